# The cat's tick (erase and draw) and its sprite reload, with the art built
# into the program.
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_tick_bench.cpp)
target_link_libraries(engine_bench PRIVATE purrl_engine purrl_appmodule benchmark::benchmark)
