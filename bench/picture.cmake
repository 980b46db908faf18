# The cat window's erase of one sprite rectangle over the background
# picture: no picture, 640 x 480 and 1920 x 1080, side by side.
if(TARGET purrl_window_qt)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(picture_bench ${CMAKE_CURRENT_LIST_DIR}/picture_erase_bench.cpp)
  target_link_libraries(picture_bench PRIVATE purrl_ui purrl_window_qt purrl_dib_writer Qt6::Widgets benchmark::benchmark)
endif()
