# wave_fuzz: libFuzzer target for the wave reader, with AddressSanitizer and
# UndefinedBehaviorSanitizer. Needs clang (clang-14 with libclang-rt):
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPURRL_FUZZ=ON \
#     -DPURRL_QT=OFF -DPURRL_TESTS=OFF -DPURRL_BENCH=OFF
#   cmake --build build-fuzz --target wave_fuzz && fuzz/smoke-stores build-fuzz
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "wave_fuzz needs clang with libFuzzer; not built with ${CMAKE_CXX_COMPILER_ID}")
  return()
endif()

set(_purrl_wave_fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
                           -fno-omit-frame-pointer)
# The reader is instrumented for coverage, so the fuzzer can steer through its
# checks (the SDL output beside it in the library is never called).
target_compile_options(purrl_sound PRIVATE ${_purrl_wave_fuzz_flags} -fsanitize=fuzzer-no-link)

add_executable(wave_fuzz ${CMAKE_CURRENT_LIST_DIR}/wave_fuzz.cpp)
target_link_libraries(wave_fuzz PRIVATE purrl_sound)
target_compile_options(wave_fuzz PRIVATE ${_purrl_wave_fuzz_flags} -fsanitize=fuzzer)
# The library brings SDL2 along for its output; the reader needs none of it.
target_link_options(wave_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -Wl,--as-needed)
