# The tool's stages are libraries layered as the plug-in's are (cmake/HeaderRoots.cmake): a
# stage sees the headers of the stages it links, written with their folder, and no others.
#
# tessaryn_tool_stage(name [COMMAND_LINE] SOURCES file... [POSIX_SOURCES file...]
#                    [WINDOWS_SOURCES file...] LINKS stage-or-target...): the library
# tessaryn_tool_<name> from the named sources of the folder <name>, with the platform halves
# (FilePosix.cpp, FileWindows.cpp) of the platform it is built for, its headers "<name>/...",
# linked to the stages (by folder name) and other targets given. Before it builds, every include
# of the folder's files is checked (CheckStageIncludes.cmake): a quoted include that names no
# folder or climbs with "../" would reach past the stage's links, so it fails the build. So does
# an include of CLI11 in a stage not declared COMMAND_LINE: CLI11 sits in the system's include
# folder, where every stage would find it whatever it links, and the stages below the command
# line must not know its options.
function(tessaryn_tool_stage name)
  cmake_parse_arguments(PARSE_ARGV 1 STAGE "COMMAND_LINE" ""
                        "SOURCES;POSIX_SOURCES;WINDOWS_SOURCES;LINKS")
  set(target tessaryn_tool_${name})
  foreach(list SOURCES POSIX_SOURCES WINDOWS_SOURCES)
    list(TRANSFORM STAGE_${list} PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${name}/)
  endforeach()
  if(WIN32)
    set(built ${STAGE_SOURCES} ${STAGE_WINDOWS_SOURCES})
  else()
    set(built ${STAGE_SOURCES} ${STAGE_POSIX_SOURCES})
  endif()
  add_library(${target} STATIC ${built})
  tessaryn_header_root(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  foreach(link ${STAGE_LINKS})
    if(TARGET tessaryn_tool_${link})
      set(link tessaryn_tool_${link})
    endif()
    target_link_libraries(${target} PUBLIC ${link})
  endforeach()

  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  # Both platforms' halves are checked, whichever is built.
  set(files ${STAGE_SOURCES} ${STAGE_POSIX_SOURCES} ${STAGE_WINDOWS_SOURCES} ${headers})
  set(refused_libraries CLI)
  if(STAGE_COMMAND_LINE)
    set(refused_libraries)
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}-includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DREFUSED_LIBRARIES=${refused_libraries}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckStageIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckStageIncludes.cmake
    COMMENT "Checking the includes of the tool's ${name} stage"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
