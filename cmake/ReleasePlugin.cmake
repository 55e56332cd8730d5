# What the released plug-in carries beyond its code, given by tessaryn_release_plugin(target)
# in the folder that defines the target. On Windows: a version resource, and no symbols or
# debug information in the DLL itself; a build with debug information keeps it in
# Tessaryn.dll.debug beside the DLL, which the DLL names in a debug link for the debugger.
set(TESSARYN_VENDOR Quendrix)
set(TESSARYN_DESCRIPTION "Tessaryn plug-in: ruxSpline and three sample formula functions")
set(TESSARYN_COPYRIGHT "Copyright (C) 2026 ${TESSARYN_VENDOR}")

if(WIN32)
  enable_language(RC)
endif()

function(tessaryn_release_plugin target)
  if(NOT WIN32)
    return()
  endif()
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}VersionResource.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/plugin/VersionResource.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})

  if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
    set(dll $<TARGET_FILE:${target}>)
    # objcopy writes the current time into a PE header it rewrites, unless SOURCE_DATE_EPOCH
    # gives one: 0, the linker's own value without a time stamp.
    set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${objcopy} --only-keep-debug ${dll} ${dll}.debug
      COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${dll}.debug ${dll}
      COMMENT "Moving the debug information of ${target} into its own file"
      VERBATIM)
  else()
    target_link_options(${target} PRIVATE -s)
  endif()
endfunction()
