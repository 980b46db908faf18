# Client code for Wayland protocols, generated at build time with
# wayland-scanner from their XML descriptions: the vendored wlroots ones in
# third-party/wlr-protocols and the stable and unstable ones of Debian's
# wayland-protocols. The glue is C (its interfaces are const objects that
# C++ would keep file-local).
#   purrl_wayland_protocol(OUT_VAR XML_FILE): appends the generated C file
#   and its header <name>-client-protocol.h to OUT_VAR, both in the
#   current binary folder's wayland-protocols/ (add it to the includes).
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PURRL_WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(PURRL_WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT PURRL_WAYLAND_SCANNER)
  find_program(PURRL_WAYLAND_SCANNER wayland-scanner REQUIRED)
endif()
pkg_get_variable(PURRL_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT PURRL_WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols is missing (Debian package wayland-protocols)")
endif()
set(PURRL_WLR_PROTOCOLS_DIR ${PROJECT_SOURCE_DIR}/third-party/wlr-protocols)

function(purrl_wayland_protocol out xml)
  get_filename_component(name ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${dir})
  set(header ${dir}/${name}-client-protocol.h)
  set(code ${dir}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${PURRL_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${PURRL_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "wayland-scanner ${name}"
    VERBATIM)
  set(${out} ${${out}} ${header} ${code} PARENT_SCOPE)
endfunction()
