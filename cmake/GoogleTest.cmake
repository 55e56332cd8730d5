# GoogleTest for the test suite: the installed package on a native build; for a cross build,
# where no package exists for the target, the Debian source package built inside the tree.
if(CMAKE_CROSSCOMPILING)
  set(TESSARYN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
      "GoogleTest sources to build for the cross-compiled tests")
  if(NOT EXISTS ${TESSARYN_GTEST_SOURCE_DIR}/CMakeLists.txt)
    tessaryn_missing("GoogleTest sources in ${TESSARYN_GTEST_SOURCE_DIR}" googletest
                     "configure with -DTESSARYN_BUILD_TESTS=OFF to build without tests")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its warnings are not ours to fix.
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory(${TESSARYN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ${TESSARYN_WERROR})
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    tessaryn_missing(GoogleTest libgtest-dev
                     "use the demo preset, or -DTESSARYN_BUILD_TESTS=OFF, to build without tests")
  endif()
endif()
