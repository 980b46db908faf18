# Runs when installing: writes the menu entry with the installed program's
# full path in Exec= and installs it (so it is in install_manifest.txt).
# Set by the caller: PURRL_DESKTOP_TEMPLATE, PURRL_DESKTOP_STAGED,
# PURRL_BINDIR, PURRL_APPLICATIONS_DIR.
if(IS_ABSOLUTE "${PURRL_BINDIR}")
  set(_program "${PURRL_BINDIR}/purrl")
else()
  set(_program "${CMAKE_INSTALL_PREFIX}/${PURRL_BINDIR}/purrl")
endif()
# The desktop entry's quoting: a path with a reserved character is put in
# double quotes, with " ` $ \ escaped by a backslash; the string escape of
# the file then doubles every backslash. A % is always written %%.
set(_exec "${_program}")
string(REPLACE "%" "%%" _exec "${_exec}")
set(_reserved " " "\t" "\"" "'" "\\" ">" "<" "~" "|" "&" "$" "*" "?" "#" "(" ")" "`")
# A semicolon cannot be an element of a CMake list: looked for on its own.
string(FIND "${_exec}" "\;" _at)
set(_quote FALSE)
if(NOT _at EQUAL -1)
  set(_quote TRUE)
endif()
foreach(c IN LISTS _reserved)
  string(FIND "${_exec}" "${c}" _at)
  if(NOT _at EQUAL -1)
    set(_quote TRUE)
  endif()
endforeach()
if(_quote)
  string(REPLACE "\\" "\\\\\\\\" _exec "${_exec}")
  string(REPLACE "\"" "\\\\\"" _exec "${_exec}")
  string(REPLACE "`" "\\\\`" _exec "${_exec}")
  string(REPLACE "$" "\\\\$" _exec "${_exec}")
  set(_exec "\"${_exec}\"")
endif()
file(READ "${PURRL_DESKTOP_TEMPLATE}" _entry)
string(REPLACE "@PURRL_EXEC@" "${_exec}" _entry "${_entry}")
file(WRITE "${PURRL_DESKTOP_STAGED}" "${_entry}")
if(IS_ABSOLUTE "${PURRL_APPLICATIONS_DIR}")
  set(_dest "${PURRL_APPLICATIONS_DIR}")
else()
  set(_dest "${CMAKE_INSTALL_PREFIX}/${PURRL_APPLICATIONS_DIR}")
endif()
file(INSTALL DESTINATION "${_dest}" TYPE FILE FILES "${PURRL_DESKTOP_STAGED}")
