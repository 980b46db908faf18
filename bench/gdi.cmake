# Drawing costs that must follow the visible area, not the surface or picture.
add_executable(gdi_bench ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp)
target_link_libraries(gdi_bench PRIVATE purrl_gdi purrl_dib_writer benchmark::benchmark
  benchmark::benchmark_main)
