# The shipped background pictures: each scene of res/pictures is rendered
# into the build tree's data directory (the program's working directory when
# run from the build tree) and installed with the program's data.
# The one writer of bitmap bytes, shared by the generators, the tests and the
# benchmarks.
add_library(purrl_dib_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/pictures/dib_writer.cpp)
target_include_directories(purrl_dib_writer PUBLIC ${CMAKE_CURRENT_LIST_DIR}/pictures)

add_executable(purrl_picture_gen ${CMAKE_CURRENT_LIST_DIR}/pictures/picture_gen.cpp)
target_link_libraries(purrl_picture_gen PRIVATE purrl_dib_writer)
target_include_directories(purrl_picture_gen PRIVATE ${PROJECT_SOURCE_DIR})
# Rendering supersamples every shape: keep it quick in debug builds too.
target_compile_options(purrl_picture_gen PRIVATE -O2)

set(PURRL_PICTURE_DIR ${CMAKE_BINARY_DIR}/data)
file(GLOB _purrl_scenes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/pictures/*.scene)
set(PURRL_PICTURES)
foreach(_scene ${_purrl_scenes})
  get_filename_component(_name ${_scene} NAME_WE)
  set(_out ${PURRL_PICTURE_DIR}/${_name}.pur)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PURRL_PICTURE_DIR}
    COMMAND purrl_picture_gen ${_scene} ${_out}
    DEPENDS purrl_picture_gen ${_scene}
    COMMENT "Rendering picture ${_name}.pur")
  list(APPEND PURRL_PICTURES ${_out})
endforeach()
add_custom_target(purrl_pictures ALL DEPENDS ${PURRL_PICTURES})
install(FILES ${PURRL_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/purrl)
