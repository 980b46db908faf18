# The release date comes from the sources: SOURCE_DATE_EPOCH first, then the
# last commit's date, shown as the About box shows dates.
#   cmake -DSOURCE=<source tree> -P release_date_test.cmake
set(CMAKE_SOURCE_DIR ${SOURCE})
function(release_date out)
  unset(PURRL_RELEASE_DATE)
  include(${SOURCE}/cmake/ReleaseDate.cmake)
  set(${out} "${PURRL_RELEASE_DATE}" PARENT_SCOPE)
endfunction()

# 3 October 2016, 23:59:59 UTC: late in the day, so a local time zone
# would show the next day.
set(ENV{SOURCE_DATE_EPOCH} 1475539199)
set(ENV{TZ} Pacific/Kiritimati)
release_date(date)
if(NOT date STREQUAL "03.10.2016")
  message(FATAL_ERROR "with SOURCE_DATE_EPOCH the date is ${date}, not 03.10.2016")
endif()

unset(ENV{SOURCE_DATE_EPOCH})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE}/.git)
  set(ENV{TZ} UTC)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} log -1 --format=%cd
                          --date=format-local:%d.%m.%Y
                  OUTPUT_VARIABLE want OUTPUT_STRIP_TRAILING_WHITESPACE)
  release_date(date)
  if(NOT date STREQUAL want)
    message(FATAL_ERROR "in a git checkout the date is ${date}, not the last commit's ${want}")
  endif()
endif()
