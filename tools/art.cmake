# The asset generators: the cat's bitmaps, the About picture, the icons and the
# three miaows, all from text sources in res/; and the sprite-sheet renderer.
add_library(purrl_artkit STATIC
  art/image_io.cpp art/pixel_source.cpp art/sprite_build.cpp art/miaow.cpp art/dib_read.cpp)
target_include_directories(purrl_artkit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/art)
target_link_libraries(purrl_artkit PUBLIC purrl_dib_writer)

add_executable(purrl_artgen art/artgen_main.cpp)
target_include_directories(purrl_artgen PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(purrl_artgen PRIVATE purrl_artkit)

add_executable(purrl_miaow art/miaow_main.cpp)
target_include_directories(purrl_miaow PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(purrl_miaow PRIVATE purrl_artkit)

# Renders every sprite as users see it, from the embedded resources.
add_executable(purrl_spritesheet art/spritesheet_main.cpp art/sheet_modes.cpp
  art/engine_painter.cpp art/preview_painter.cpp)
target_include_directories(purrl_spritesheet PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(purrl_spritesheet PRIVATE purrl_artkit purrl_engine purrl_appmodule)
