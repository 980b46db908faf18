# registry_fuzz, profile_fuzz and scan_fuzz: libFuzzer targets for the two settings
# stores (the REGEDIT4 text, the initialisation-file functions and the
# number scanning), with AddressSanitizer and UndefinedBehaviorSanitizer.
# Needs clang (clang-14 with libclang-rt):
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPURRL_FUZZ=ON \
#     -DPURRL_QT=OFF -DPURRL_TESTS=OFF -DPURRL_BENCH=OFF
#   cmake --build build-fuzz --target registry_fuzz profile_fuzz scan_fuzz && fuzz/smoke-stores build-fuzz
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "registry_fuzz, profile_fuzz and scan_fuzz need clang with libFuzzer; not built with ${CMAKE_CXX_COMPILER_ID}")
  return()
endif()

set(_purrl_store_fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer)
# The stores and what they call are instrumented for coverage, so the fuzzer
# can steer through their checks.
foreach(_lib purrl_store purrl_base)
  target_compile_options(${_lib} PRIVATE ${_purrl_store_fuzz_flags} -fsanitize=fuzzer-no-link)
endforeach()

foreach(_target registry_fuzz profile_fuzz scan_fuzz)
  add_executable(${_target} ${CMAKE_CURRENT_LIST_DIR}/${_target}.cpp)
  target_link_libraries(${_target} PRIVATE purrl_store)
  target_compile_options(${_target} PRIVATE ${_purrl_store_fuzz_flags} -fsanitize=fuzzer)
  target_link_options(${_target} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
