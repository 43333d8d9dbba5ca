# The Windows build (preset `windows`, toolchain cmake/mingw-i686.cmake): the layers that
# run on the real platform so far, and their tests under Wine. Included by the top
# CMakeLists.txt in place of the Linux set-up.
#
# Debian ships no MinGW builds of fmt or GoogleTest, so both come from the host's
# packages as sources: fmt's headers in header-only mode, GoogleTest from
# /usr/src/googletest compiled with the cross compiler.

# fmt: a copy of the host's headers only (never /usr/include itself, whose C library
# headers must not reach the cross compiler).
set(BALTROVE_FMT_HEADERS /usr/include/fmt CACHE PATH "Folder of fmt's headers (libfmt-dev)")
if(NOT EXISTS ${BALTROVE_FMT_HEADERS}/format-inl.h)
  message(FATAL_ERROR "fmt headers not found in ${BALTROVE_FMT_HEADERS}: install libfmt-dev "
                      "(scripts/deps.sh) or set BALTROVE_FMT_HEADERS")
endif()
file(COPY ${BALTROVE_FMT_HEADERS}/ DESTINATION ${CMAKE_BINARY_DIR}/third_party/include/fmt)
add_library(baltrove_fmt INTERFACE)
target_include_directories(baltrove_fmt SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/third_party/include)
target_compile_definitions(baltrove_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS baltrove_fmt)

# CLI11 and nlohmann/json (the tools' command lines and JSON): header-only, copied the
# same way from the host's packages.
foreach(library CLI nlohmann)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} not found: install libcli11-dev and nlohmann-json3-dev "
                        "(scripts/deps.sh)")
  endif()
  file(COPY /usr/include/${library}/ DESTINATION ${CMAKE_BINARY_DIR}/third_party/include/${library})
endforeach()
add_library(baltrove_header_only INTERFACE)
target_include_directories(baltrove_header_only SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/third_party/include)
add_library(CLI11::CLI11 ALIAS baltrove_header_only)
add_library(nlohmann_json::nlohmann_json ALIAS baltrove_header_only)

find_package(Threads REQUIRED)

# Windows 7 API level: the oldest server the module is meant for that still has every
# call the platform layer makes.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
# GCC 12 for i686 reports copies inside std::string's own inline code as overlapping
# (-Wrestrict) in many units; it is a false report of that compiler (GCC bug 105651), not
# of this code, and would bury real warnings.
add_compile_options(-Wno-restrict)
# The runtime's localtime_r and gmtime_r, which the portable date code uses.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# Every tool says which release it belongs to (--version).
add_compile_definitions(BALTROVE_VERSION="${PROJECT_VERSION}")

# The subsystems built for Windows so far, lowest first.
foreach(dir
    src/platform
    src/db
    src/vcl
    src/config
    src/lang
    src/ui
    src/batch
    src/entry
    src/job
    tools/batchhost
    tools/baltrove-password
    plugins/Ravodurura
    plugins/backends
    plugins/LdResD5
    tools/formtool
    )
  add_subdirectory(${dir})
endforeach()

if(BALTROVE_TESTS)
  enable_testing()
  set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (googletest package)")
  if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${GOOGLETEST_SOURCE_DIR}: install googletest "
                        "(scripts/deps.sh) or set GOOGLETEST_SOURCE_DIR")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)  # makes GTest::gtest
  add_subdirectory(tests/platform/windows)
  add_subdirectory(tests/entry/windows)
  add_subdirectory(tests/lang/windows)
  add_subdirectory(tests/support)
  add_subdirectory(tests/db/windows)
  add_subdirectory(tests/config/windows)
  add_subdirectory(tests/batch/windows)
  add_subdirectory(tests/job/windows)
  add_subdirectory(tests/vcl/windows)
  add_subdirectory(tests/grid/windows)
  add_subdirectory(tests/components/windows)
  add_subdirectory(tests/convert/windows)
endif()
