# GoogleTest for the test suite: the installed package on a native build; for a cross build,
# where no package exists for the target, the Debian source package built inside the tree.
# Without those sources a cross build still makes the plug-in, only without tests.
if(CMAKE_CROSSCOMPILING)
  set(TESSARYN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
      "GoogleTest sources to build for the cross-compiled tests")
  if(EXISTS ${TESSARYN_GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TESSARYN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    message(STATUS "No GoogleTest sources in ${TESSARYN_GTEST_SOURCE_DIR}: tests not built")
    set(TESSARYN_BUILD_TESTS OFF)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
