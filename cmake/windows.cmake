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

find_package(Threads REQUIRED)

# Windows 7 API level: the oldest server the module is meant for that still has every
# call the platform layer makes.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
# The runtime's localtime_r and gmtime_r, which the portable date code uses.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

foreach(dir src/platform src/vcl src/ui
            plugins/LdResD5
            tools/formtool)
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
  add_subdirectory(tests/vcl/windows)
  add_subdirectory(tests/grid/windows)
  add_subdirectory(tests/components/windows)
endif()
