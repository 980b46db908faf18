# dib_fuzz: libFuzzer target for the picture reader, with AddressSanitizer
# and UndefinedBehaviorSanitizer. Needs clang (clang-14 with libclang-rt):
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPURRL_FUZZ=ON \
#     -DPURRL_QT=OFF -DPURRL_TESTS=OFF -DPURRL_BENCH=OFF
#   cmake --build build-fuzz --target dib_fuzz && fuzz/smoke build-fuzz/fuzz/dib_fuzz
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "dib_fuzz needs clang with libFuzzer; not built with ${CMAKE_CXX_COMPILER_ID}")
  return()
endif()

set(_purrl_fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
# The reader and everything it calls are instrumented for coverage too, so
# the fuzzer can steer through their checks.
foreach(_lib purrl_picture purrl_files purrl_gdi purrl_base purrl_module)
  if(TARGET ${_lib})
    target_compile_options(${_lib} PRIVATE ${_purrl_fuzz_flags} -fsanitize=fuzzer-no-link)
  endif()
endforeach()

add_executable(dib_fuzz ${CMAKE_CURRENT_LIST_DIR}/dib_fuzz.cpp)
target_link_libraries(dib_fuzz PRIVATE purrl_picture)
target_compile_options(dib_fuzz PRIVATE ${_purrl_fuzz_flags} -fsanitize=fuzzer)
target_link_options(dib_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
