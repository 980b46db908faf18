# Presenting the cat window's changes on a real X server, straight from the
# store against the toolkit's backing store (run under one; skipped without).
if(PURRL_QT)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(view_present_bench ${CMAKE_CURRENT_LIST_DIR}/view_present_bench.cpp)
  target_link_libraries(view_present_bench PRIVATE purrl_window_qt Qt6::Widgets benchmark::benchmark)
endif()
