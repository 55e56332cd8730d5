# cmake -DCPACK=cpack -DCONFIGS="a/CPackConfig.cmake;b/CPackConfig.cmake" -DOUTPUT=dir
#       -P MakeReleaseArchives.cmake
# Runs CPack on each build's configuration, writing every archive into OUTPUT. The builds
# must be up to date: CPack installs from them but builds nothing. OUTPUT is emptied first, so
# it holds exactly this release's archives.
file(REMOVE_RECURSE ${OUTPUT})
foreach(config IN LISTS CONFIGS)
  execute_process(COMMAND ${CPACK} --config ${config} -B ${OUTPUT}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CPack failed on ${config}:\n${output}")
  endif()
endforeach()
# CPack's staging area is no part of the release.
file(REMOVE_RECURSE ${OUTPUT}/_CPack_Packages)
file(GLOB archives RELATIVE ${OUTPUT} ${OUTPUT}/*.zip ${OUTPUT}/*.tar.gz)
list(JOIN archives ", " archives)
message(STATUS "Release archives in ${OUTPUT}: ${archives}")
