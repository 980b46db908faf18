# The day this build's sources were released, as the About box and the
# manual page show it (DD.MM.YYYY, in UTC), taken from the sources and never
# from the clock, so that a build made again gives the same program:
#   1. SOURCE_DATE_EPOCH, when the packaging sets it;
#   2. in a git checkout, the date of the last commit (a new commit
#      configures again, so the date follows it);
#   3. otherwise the date of the top-level CMakeLists.txt, which a
#      source archive keeps.
# PURRL_RELEASE_DATE set on the command line wins over all three.
if(DEFINED PURRL_RELEASE_DATE)
  return()
endif()

set(_purrl_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(_purrl_epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE _purrl_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _purrl_git_result ERROR_QUIET)
    if(_purrl_git_result EQUAL 0 AND _purrl_epoch MATCHES "^[0-9]+$")
      execute_process(
        COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --path-format=absolute
                --git-path logs/HEAD
        OUTPUT_VARIABLE _purrl_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(EXISTS "${_purrl_head_log}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_purrl_head_log}")
      endif()
    else()
      set(_purrl_epoch "")
    endif()
  endif()
endif()

if(_purrl_epoch MATCHES "^[0-9]+$")
  # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
  set(_purrl_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${_purrl_epoch}")
  string(TIMESTAMP PURRL_RELEASE_DATE "%d.%m.%Y" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${_purrl_saved_epoch}")
else()
  file(TIMESTAMP ${CMAKE_SOURCE_DIR}/CMakeLists.txt PURRL_RELEASE_DATE "%d.%m.%Y" UTC)
endif()
message(STATUS "Release date: ${PURRL_RELEASE_DATE}")
