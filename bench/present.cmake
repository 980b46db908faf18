# Presenting the cat's pixels through the cat window and the desktop surface,
# and the desktop surface's memory (bench/present_bench.sh runs it under Xvfb
# at several screen sizes).
if(PURRL_QT)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PURRL_BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
  # The X server's memory per client (BM_DesktopSurfaceServerMemory).
  pkg_check_modules(PURRL_BENCH_XRES QUIET IMPORTED_TARGET xcb-res)
  add_executable(present_bench ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
  target_link_libraries(present_bench PRIVATE purrl_window_qt Qt6::Widgets
    PkgConfig::PURRL_BENCH_XCB benchmark::benchmark)
  if(TARGET PkgConfig::PURRL_BENCH_XRES)
    target_link_libraries(present_bench PRIVATE PkgConfig::PURRL_BENCH_XRES)
  endif()
endif()
