# Installs the project, moves the installed tree elsewhere and runs the tool from there: it must
# find its plug-in relative to itself, with no --plugin.
#   BUILD_DIR  the build tree to install
#   WORKDIR    a folder for the two trees, made anew
file(REMOVE_RECURSE "${WORKDIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORKDIR}/installed"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(RENAME "${WORKDIR}/installed" "${WORKDIR}/moved")
file(GLOB_RECURSE readme "${WORKDIR}/moved/*/README.md")
if(NOT readme)
  message(FATAL_ERROR "README.md was not installed")
endif()
execute_process(COMMAND "${WORKDIR}/moved/bin/tessaryn-host" info
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "Plug-in ${WORKDIR}/moved/lib[^\n]*/libTessaryn.so"
   OR NOT out MATCHES "The records are well formed.")
  message(FATAL_ERROR "the moved tool did not find its plug-in (status ${status}):\n${out}${err}")
endif()
