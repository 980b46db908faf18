# Helpers shared by the folders.

# Test code in an optimised build is compiled for debugging (-Og): the code
# under test keeps the build type's optimisation, while the test bodies, long
# runs of expanded assertions, compile in half the time they take at -O2 and
# step through plainly in a debugger. Debug builds stay at -O0.
set(PURRL_TEST_CODE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-Og>)

# The headers nearly every test includes, parsed once per build into a
# precompiled header that the test programs share (tests/CMakeLists.txt makes
# the two hosts: one for the toolkit-free tests, one with Qt for the toolkit's
# tests, which compile with -fPIC and the Qt macros).
set(PURRL_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <cstdint> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <optional> <string> <vector>)
set(PURRL_QT_TEST_PCH_HEADERS ${PURRL_TEST_PCH_HEADERS}
  <QApplication> <QImage> <QMouseEvent> <QScreen> <QTimer> <QWidget> <QWindow>)

# purrl_test_pch_host(NAME HEADERS... LIBS libs...): a target that only
# precompiles HEADERS with the flags of the tests that link LIBS.
function(purrl_test_pch_host name)
  cmake_parse_arguments(H "" "" "HEADERS;LIBS" ${ARGN})
  set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${_src} CONTENT "// Holds the tests' precompiled header.\n")
  add_library(${name} OBJECT ${_src})
  target_link_libraries(${name} PRIVATE ${H_LIBS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${PURRL_TEST_CODE_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()

# purrl_test_code(TARGET [QT]): compiles a test program's own sources as test
# code, with the shared precompiled header (QT: the one with the toolkit's).
function(purrl_test_code name)
  cmake_parse_arguments(C "QT" "" "" ${ARGN})
  target_compile_options(${name} PRIVATE ${PURRL_TEST_CODE_OPTIONS})
  if(C_QT)
    set(_host purrl_qt_test_pch)
  else()
    set(_host purrl_test_pch)
  endif()
  if(TARGET ${_host})
    target_precompile_headers(${name} REUSE_FROM ${_host})
  endif()
endfunction()

# purrl_test(NAME SOURCES... LIBS libs...): one GoogleTest executable, its
# tests registered with CTest. Tests never touch the real home: each runs with
# XDG_CONFIG_HOME pointing into the build tree and no session bus.
function(purrl_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # A test program with a *_main.cpp of its own brings its main(); only the
  # file names count, never the folders above them.
  set(_own_main FALSE)
  foreach(_src IN LISTS T_SOURCES)
    get_filename_component(_file ${_src} NAME)
    if(_file MATCHES "_main\\.cpp$")
      set(_own_main TRUE)
    endif()
  endforeach()
  if(NOT _own_main)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(T_LIBS MATCHES "Qt6::")
    purrl_test_code(${name} QT)
  else()
    purrl_test_code(${name})
  endif()
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  # The environment goes through `env` in front of the test program, for
  # the listing of its tests and for each test: the discovered tests'
  # ENVIRONMENT property would keep only the first of several entries.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;XDG_CONFIG_HOME=${_home}/config;HOME=${_home};DBUS_SESSION_BUS_ADDRESS=disabled:;QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;${T_ENV}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
