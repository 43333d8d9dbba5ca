# Manual pages for the programs, made by help2man from their own --help and --version, so the
# pages never fall behind the options. dist/man/<program>.h2m adds what --help cannot say
# (exit statuses, environment, files). With tests on, a test per page checks that it renders
# without a warning.
# Sanitizer and fuzzing builds are never installed: they make no pages.
if(BALTROVE_SANITIZE OR BALTROVE_FUZZ)
  return()
endif()
find_program(HELP2MAN_EXECUTABLE help2man)
if(NOT HELP2MAN_EXECUTABLE)
  message(STATUS "help2man not found: no manual pages (scripts/deps.sh package installs it)")
  return()
endif()

set(man_pages)
foreach(program IN LISTS BALTROVE_PROGRAMS)
  set(include_file ${CMAKE_SOURCE_DIR}/dist/man/${program}.h2m)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  # --no-discard-stderr: CLI11 prints --help on standard output, but an error there must not
  # slip into a page that looks complete. The compressed copy is the one installed.
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info --no-discard-stderr --section=1
            --include=${include_file} --output=${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9 -n -f -k ${page}
    DEPENDS ${program} ${include_file}
    COMMENT "Manual page for ${program}"
    VERBATIM)
  list(APPEND man_pages ${page}.gz)
  if(BALTROVE_TESTS)
    add_test(NAME manpage_renders_${program}
             COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -P ${CMAKE_CURRENT_LIST_DIR}/CheckManPage.cmake)
  endif()
endforeach()

add_custom_target(manpages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
