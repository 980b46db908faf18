# Helpers shared by the folders.

# purrl_test(NAME SOURCES... LIBS libs...): one GoogleTest executable, its
# tests registered with CTest. Tests never touch the real home: each runs with
# XDG_CONFIG_HOME pointing into the build tree and no session bus.
function(purrl_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_SOURCES MATCHES "main")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  # The environment goes through `env` in front of the test program, for
  # the listing of its tests and for each test: the discovered tests'
  # ENVIRONMENT property would keep only the first of several entries.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;XDG_CONFIG_HOME=${_home}/config;HOME=${_home};DBUS_SESSION_BUS_ADDRESS=disabled:;QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;${T_ENV}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
