# Measuring the running program (tools/perf/measure.sh): the bare-Qt floor
# it is compared with, the pointer mover and the probe that times the first
# frame. None is part of the product, so none is built by default.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PURRL_PERF_XCB QUIET IMPORTED_TARGET xcb)
endif()
if(TARGET PkgConfig::PURRL_PERF_XCB)
  add_executable(purrl_perf_firstframe EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/first_frame.cpp)
  target_link_libraries(purrl_perf_firstframe PRIVATE PkgConfig::PURRL_PERF_XCB)
  add_executable(purrl_perf_pointer EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/pointer.cpp)
  target_link_libraries(purrl_perf_pointer PRIVATE PkgConfig::PURRL_PERF_XCB)
endif()
if(NOT PURRL_QT)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(purrl_perf_floor EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/floor.cpp)
target_link_libraries(purrl_perf_floor PRIVATE Qt6::Widgets)
