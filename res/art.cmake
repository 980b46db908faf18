# The generated art and sounds: each generator writes its files and a
# manifest under the build tree; the embedder builds them into the program.
file(GLOB _art_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/sprites/*.txt ${CMAKE_CURRENT_SOURCE_DIR}/art/*.txt)
set(_art_out ${CMAKE_CURRENT_BINARY_DIR}/art)
add_custom_command(
  OUTPUT ${_art_out}/manifest.txt
  COMMAND purrl_artgen ${CMAKE_CURRENT_SOURCE_DIR} ${_art_out}
          ${CMAKE_BINARY_DIR}/res/art/icons/hicolor ${PURRL_APP_ID}
  DEPENDS purrl_artgen ${_art_sources}
  COMMENT "Drawing the cat's sprites, the About picture and the icons")

set(_sound_out ${CMAKE_CURRENT_BINARY_DIR}/sounds)
add_custom_command(
  OUTPUT ${_sound_out}/manifest.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_sound_out}
  COMMAND purrl_miaow ${_sound_out}
  DEPENDS purrl_miaow
  COMMENT "Synthesising the three miaows")

list(APPEND PURRL_RES_MANIFESTS ${_art_out}/manifest.txt ${_sound_out}/manifest.txt)
list(APPEND PURRL_RES_DEPENDS ${_art_out}/manifest.txt ${_sound_out}/manifest.txt ${_art_sources})
