# The wayland/ room: the desktop surface of a Wayland session on a
# connection of the program's own (libwayland-client), its protocols'
# client code generated at build time.
include(${PROJECT_SOURCE_DIR}/cmake/WaylandProtocols.cmake)
set(_wl_gen)
purrl_wayland_protocol(_wl_gen ${PURRL_WLR_PROTOCOLS_DIR}/wlr-layer-shell-unstable-v1.xml)
purrl_wayland_protocol(_wl_gen ${PURRL_WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml)
purrl_wayland_protocol(_wl_gen
  ${PURRL_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml)
# The layer-shell description refers to xdg-shell's popups.
purrl_wayland_protocol(_wl_gen ${PURRL_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
list(FILTER _wl_gen INCLUDE REGEX "\\.c$")
set_source_files_properties(${_wl_gen} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
target_sources(purrl_window_qt PRIVATE
  wayland/layer_shell.cpp
  wayland/layer_surface.cpp
  wayland/shm_buffer.cpp
  wayland/sprite_layout.cpp
  wayland/wayland_display.cpp
  ${_wl_gen})
target_include_directories(purrl_window_qt PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
target_link_libraries(purrl_window_qt PRIVATE PkgConfig::PURRL_WAYLAND)
