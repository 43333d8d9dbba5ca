# Where `cmake --install` puts things, and how the installed programs find the modules.
#
#   <prefix>/bin                     the programs
#   <prefix>/lib/baltrove            the batch module and the plug-ins it loads by bare name
#   <prefix>/share/man/man1          the programs' manual pages
#   <prefix>/share/doc/baltrove      README.md and docs/
#   <sysconfdir>/baltrove            registry.reg.example (/etc/baltrove with the prefix /usr)
#
# The build tree keeps every binary in one bin folder; installed, modules and plug-ins live
# apart from the programs. Bare library names are searched beside the executable, beside the
# calling module, then by the system's search, which reads the caller's RUNPATH. So each
# installed program carries RUNPATH $ORIGIN/../lib/baltrove (it finds the module and the
# libraries it links), and each installed module or plug-in $ORIGIN (it finds its siblings
# when it links them; what it loads at run time is found beside it anyway).
include(GNUInstallDirs)

set(BALTROVE_INSTALL_PLUGINDIR lib/baltrove)
set(BALTROVE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/baltrove)
# Under the prefix, so that --prefix moves it too; with the prefix /usr (the package), in /etc.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR IS_ABSOLUTE ${CMAKE_INSTALL_SYSCONFDIR})
  set(BALTROVE_INSTALL_CONFDIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/baltrove)
else()
  set(BALTROVE_INSTALL_CONFDIR ${CMAKE_INSTALL_SYSCONFDIR}/baltrove)
endif()

# The programs a user runs.
set(BALTROVE_PROGRAMS batchhost formtool baltrove-password)
# The batch module and the plug-ins. A target defined elsewhere joins them without an edit
# here: set_property(TARGET BaltroveCairo PROPERTY BALTROVE_PLUGIN ON)
set(BALTROVE_PLUGINS ZENK07S Ravodurura LdResD5 SampleBackends BaltroveCairo)

# Every target of the source tree whose BALTROVE_PLUGIN property is set.
function(baltrove_marked_plugins out)
  set(found)
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(marked ${target} BALTROVE_PLUGIN)
      if(marked)
        list(APPEND found ${target})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

baltrove_marked_plugins(marked_plugins)
list(APPEND BALTROVE_PLUGINS ${marked_plugins})
list(REMOVE_DUPLICATES BALTROVE_PLUGINS)

cmake_path(RELATIVE_PATH BALTROVE_INSTALL_PLUGINDIR BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE plugins_from_programs)
set_target_properties(${BALTROVE_PROGRAMS} PROPERTIES INSTALL_RPATH "\$ORIGIN/${plugins_from_programs}")
set_target_properties(${BALTROVE_PLUGINS} PROPERTIES INSTALL_RPATH "\$ORIGIN")

install(TARGETS ${BALTROVE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${BALTROVE_PLUGINS}
        LIBRARY DESTINATION ${BALTROVE_INSTALL_PLUGINDIR}
        RUNTIME DESTINATION ${BALTROVE_INSTALL_PLUGINDIR})

install(FILES README.md DESTINATION ${BALTROVE_INSTALL_DOCDIR})
# Beside the README as in the source tree, so its links hold.
install(DIRECTORY docs DESTINATION ${BALTROVE_INSTALL_DOCDIR})

# An example, never the live file: an upgrade must not replace a user's registry file.
install(FILES ${CMAKE_SOURCE_DIR}/dist/registry.reg.example DESTINATION ${BALTROVE_INSTALL_CONFDIR})

include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
