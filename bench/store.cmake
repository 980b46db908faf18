# The exit save of the settings (both owners, both stores) and a large,
# damaged-looking store read at start-up and written at exit.
add_executable(store_bench ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
target_link_libraries(store_bench PRIVATE purrl_app_core benchmark::benchmark)
