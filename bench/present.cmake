# Presenting the cat window's changes on a real X server (run under one;
# skipped without).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(present_bench ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
target_link_libraries(present_bench PRIVATE purrl_window_qt Qt6::Widgets benchmark::benchmark)
