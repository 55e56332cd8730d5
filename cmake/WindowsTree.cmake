# On a native build: the same sources cross-built for 64-bit Windows in build/windows, and its
# tests run under wine as the test `windows`. Without the cross compiler, wine or the GoogleTest
# sources, `windows` is a skipped test that says which is missing.
find_program(TESSARYN_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(TESSARYN_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(TESSARYN_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
option(TESSARYN_REQUIRE_WINDOWS_TESTS "Fail to configure rather than skip the Windows tests" OFF)
set(TESSARYN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources to build for the cross-compiled tests")

set(missing "")
if(NOT TESSARYN_MINGW_CXX)
  list(APPEND missing "x86_64-w64-mingw32-g++-posix (package g++-mingw-w64-x86-64-posix)")
endif()
if(NOT TESSARYN_WINE OR NOT TESSARYN_WINESERVER)
  list(APPEND missing "wine64 (package wine64)")
endif()
if(NOT EXISTS ${TESSARYN_GTEST_SOURCE_DIR}/CMakeLists.txt)
  list(APPEND missing "GoogleTest sources in ${TESSARYN_GTEST_SOURCE_DIR} (package googletest)")
endif()

if(missing)
  list(JOIN missing ", " missing)
  if(TESSARYN_REQUIRE_WINDOWS_TESTS)
    message(FATAL_ERROR "Windows tests required, but not found: ${missing}. "
                        "./setup test installs them.")
  endif()
  message(STATUS "Windows tests skipped: not found: ${missing}")
  add_test(NAME windows
    COMMAND ${CMAKE_COMMAND} -E echo "Windows tests skipped: not found: ${missing}")
  set_tests_properties(windows PROPERTIES SKIP_REGULAR_EXPRESSION "Windows tests skipped")
  return()
endif()

include(ExternalProject)
set(TESSARYN_WINDOWS_BINARY_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows_tree
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${TESSARYN_WINDOWS_BINARY_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DTESSARYN_GTEST_SOURCE_DIR=${TESSARYN_GTEST_SOURCE_DIR}
    -DTESSARYN_WERROR=${TESSARYN_WERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# The prefix's wine server runs for the whole of the tests (RunWindowsTests.sh) and is
# stopped after them, however they end. A wine process still now and then dies at start on a
# loaded machine, with the server up (exit status 1, no output, in a few hundredths of a
# second: once in eight runs of the suite): so a failed test is run once more, a start that
# failed does not fail the run, a test that fails twice does, and the log keeps both outputs.
add_test(NAME windows
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/RunWindowsTests.sh ${TESSARYN_WINESERVER}
          ${TESSARYN_WINE} ${TESSARYN_WINDOWS_BINARY_DIR}/wineprefix
          ${CMAKE_CTEST_COMMAND} --test-dir ${TESSARYN_WINDOWS_BINARY_DIR}
          --output-on-failure --parallel 4 --repeat until-pass:2)
# Among them the Windows build writes its plugin_results.txt, which tests/ compares.
set_tests_properties(windows PROPERTIES PROCESSORS 4 FIXTURES_SETUP windows_plugin_results)
