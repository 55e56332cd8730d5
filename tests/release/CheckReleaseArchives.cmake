# cmake -DCPACK=cpack -DCONFIGS="linux/CPackConfig.cmake;windows/CPackConfig.cmake"
#       -DOUTPUT=dir -DVERSION=1.0.0 -DPROCESSOR=x86_64 -DDOCS=docs -DHEADERS=src/host
#       -DDLL=Tessaryn.dll
#       -P CheckReleaseArchives.cmake
# Makes the release archives as the target release_archives does, into OUTPUT, and fails
# unless each holds exactly the files a release promises, the zip's DLL is the built DLL, and
# its README.txt carries the version, the manual's Windows steps, every option of `run` and
# every formula function, with no Markdown link left.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DCPACK=${CPACK} "-DCONFIGS=${CONFIGS}" -DOUTPUT=${OUTPUT}
          -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/MakeReleaseArchives.cmake
  COMMAND_ERROR_IS_FATAL ANY)

set(linuxTop tessaryn-${VERSION}-linux-${PROCESSOR})
set(expected_Tessaryn-${VERSION}-win64.zip README.txt Tessaryn.dll dygraphs-licence.txt
                                           tessaryn-host.exe)
set(expected_${linuxTop}.tar.gz
  ${linuxTop}/bin/tessaryn-host
  ${linuxTop}/lib/tessaryn/libTessaryn.so
  ${linuxTop}/share/doc/Tessaryn/README.md
  ${linuxTop}/share/doc/Tessaryn/CONTRIBUTING.md)
file(GLOB pages RELATIVE ${DOCS} ${DOCS}/*)
foreach(page IN LISTS pages)
  list(APPEND expected_${linuxTop}.tar.gz ${linuxTop}/share/doc/Tessaryn/docs/${page})
endforeach()
# The interface's headers, for plug-in authors, in both.
file(GLOB headers RELATIVE ${HEADERS} ${HEADERS}/*.h)
foreach(header IN LISTS headers)
  list(APPEND expected_Tessaryn-${VERSION}-win64.zip include/tessaryn/host/${header})
  list(APPEND expected_${linuxTop}.tar.gz ${linuxTop}/include/tessaryn/host/${header})
endforeach()
list(SORT expected_Tessaryn-${VERSION}-win64.zip)
list(SORT expected_${linuxTop}.tar.gz)

set(archives Tessaryn-${VERSION}-win64.zip ${linuxTop}.tar.gz)
file(GLOB made RELATIVE ${OUTPUT} ${OUTPUT}/*)
list(SORT made)
set(sortedArchives ${archives})
list(SORT sortedArchives)
if(NOT made STREQUAL sortedArchives)
  message(FATAL_ERROR "${OUTPUT} holds ${made}, not ${sortedArchives}")
endif()

foreach(archive IN LISTS archives)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${OUTPUT}/${archive}
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" entries "${listing}")
  # Folders are the layout, not files.
  list(FILTER entries EXCLUDE REGEX "/$")
  list(SORT entries)
  if(NOT entries STREQUAL expected_${archive})
    list(JOIN entries "\n  " shown)
    list(JOIN expected_${archive} "\n  " wanted)
    message(FATAL_ERROR "${archive} holds\n  ${shown}\nnot\n  ${wanted}")
  endif()
endforeach()

set(unpacked ${OUTPUT}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${OUTPUT}/Tessaryn-${VERSION}-win64.zip
  WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DLL} ${unpacked}/Tessaryn.dll
  RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the zip's Tessaryn.dll is not ${DLL}")
endif()
# Byte by byte, since file(READ) drops the carriage returns.
file(READ ${unpacked}/README.txt bytes HEX)
string(REGEX REPLACE "(..)" "<\\1>" bytes "${bytes}")
string(REPLACE "<0d><0a>" "" bytes "${bytes}")
if(bytes MATCHES "<0a>")
  message(FATAL_ERROR "README.txt has a line end without a carriage return")
endif()
file(READ ${unpacked}/README.txt text)
if(NOT text MATCHES "^Tessaryn ${VERSION} for 64-bit Windows\n")
  message(FATAL_ERROR "README.txt does not begin with the version ${VERSION}")
endif()
if(NOT text MATCHES "Unpack `Tessaryn-${VERSION}-win64.zip`" OR text MATCHES "<version>")
  message(FATAL_ERROR "README.txt does not name the archive Tessaryn-${VERSION}-win64.zip")
endif()
if(text MATCHES "\\]\\(")
  message(FATAL_ERROR "README.txt holds a Markdown link, which leads nowhere in a text file")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ReadmeSection.cmake)
tessaryn_page_section(${DOCS}/run.md "### Options of `run`" run)
string(REGEX MATCHALL "\n\\| `--[a-z-]+" options "${run}")
list(REMOVE_DUPLICATES options)
file(READ ${DOCS}/functions.md functions)
string(REGEX MATCHALL "\n## `[A-Za-z]+" names "${functions}")
foreach(wanted "## Installing Tessaryn.dll" "## Trying a function with tessaryn-host.exe"
               ${options} ${names})
  string(REGEX REPLACE "^\n(\\| |## )" "" wanted "${wanted}")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt lacks ${wanted}")
  endif()
endforeach()
message(STATUS "${archives}: the files a release promises")
file(REMOVE_RECURSE ${unpacked})
