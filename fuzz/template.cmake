# template_fuzz: libFuzzer target for the readers of resource text (dialog
# and menu templates), with AddressSanitizer and UndefinedBehaviorSanitizer.
#   cmake --build build-fuzz --target template_fuzz && fuzz/smoke build-fuzz/fuzz/template_fuzz
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "template_fuzz needs clang with libFuzzer; not built with ${CMAKE_CXX_COMPILER_ID}")
  return()
endif()
set(_purrl_template_fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
                               -fno-omit-frame-pointer)
foreach(_lib purrl_window_dialog purrl_window purrl_module)
  target_compile_options(${_lib} PRIVATE ${_purrl_template_fuzz_flags} -fsanitize=fuzzer-no-link)
endforeach()
add_executable(template_fuzz ${CMAKE_CURRENT_LIST_DIR}/template_fuzz.cpp)
target_link_libraries(template_fuzz PRIVATE purrl_window_dialog)
target_compile_options(template_fuzz PRIVATE ${_purrl_template_fuzz_flags} -fsanitize=fuzzer)
target_link_options(template_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
