# The Debian package, made by CPack from the install rules: `cpack -G DEB` in a build folder
# configured with the prefix /usr (scripts/package.sh does both and checks the result).
set(CPACK_PACKAGE_NAME baltrove)
set(CPACK_PACKAGE_VENDOR "Baltrove developers")
set(CPACK_PACKAGE_CONTACT "Baltrove maintainers <maintainers@users.noreply.c-seed-af32e0e9.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ERP batch-job host, the TS005 re-sequencing module and form tools")
set(CPACK_PACKAGE_DESCRIPTION
    "batchhost runs the batch-job module ZENK07S.so (it renumbers column TS005 of table PALTS of a\n"
    "company database in two ordered passes) on companies kept in SQLite files or on database\n"
    "servers through ODBC. The package also holds the GB/BIG5 conversion and glyph plug-ins, sample\n"
    "automation back-ends, formtool for form streams, baltrove-password for stored passwords,\n"
    "their manual pages and an example registry file in /etc/baltrove.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The build carries debugging data for developers; the package does not need it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
# The libraries come from dpkg-shlibdeps (it follows the RUNPATH $ORIGIN to our own, and the
# libraries' packages bring their data: OpenCC's tables, fontconfig's set-up). Pictures of
# forms with Chinese texts want a CJK font; the demo company is made with the sqlite3 shell;
# a server database wants its ODBC driver.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3, odbc-postgresql")

# The example registry file is a configuration file: dpkg keeps a user's edits on upgrade.
file(WRITE ${CMAKE_BINARY_DIR}/deb/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/baltrove/registry.reg.example\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/deb/conffiles)

set(CPACK_GENERATOR DEB)
include(CPack)
