# The window layer on Qt 6 Widgets: on-screen windows over the window model,
# timers, menus, message boxes, the notification icon, the desktop surface
# and the session's end. Only this folder (and the program's main) includes
# Qt headers.
if(NOT PURRL_QT)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PURRL_XCB REQUIRED IMPORTED_TARGET xcb xcb-shape)

add_library(purrl_window_qt STATIC
  command.cpp
  icon.cpp
  menu.cpp
  qt_desktop_surface.cpp
  qt_frame.cpp
  qt_menu.cpp
  qt_message_box.cpp
  qt_notify_icon.cpp
  qt_pointer.cpp
  qt_session.cpp
  qt_timer.cpp
  qt_view.cpp
  qt_x11.cpp
)
target_link_libraries(purrl_window_qt
  PUBLIC purrl_wincore purrl_module purrl_base
  PRIVATE Qt6::Widgets Qt6::DBus PkgConfig::PURRL_XCB)
