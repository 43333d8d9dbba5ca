# Renders the manual page PAGE with groff and fails on any warning or error, so a page that
# man would show garbled (a bad macro, an unescaped dash or dot from --help) is caught.
#   cmake -DPAGE=build/man/batchhost.1 -P cmake/CheckManPage.cmake
if(NOT PAGE OR NOT EXISTS "${PAGE}")
  message(FATAL_ERROR "no manual page at '${PAGE}': build the target manpages first")
endif()
find_program(GROFF_EXECUTABLE groff REQUIRED)
execute_process(
  COMMAND ${GROFF_EXECUTABLE} -man -Tutf8 -ww -z "${PAGE}"
  RESULT_VARIABLE status
  ERROR_VARIABLE complaints)
if(NOT status EQUAL 0 OR NOT complaints STREQUAL "")
  message(FATAL_ERROR "${PAGE} does not render cleanly (groff status ${status}):\n${complaints}")
endif()
message(STATUS "${PAGE} renders without warnings")
