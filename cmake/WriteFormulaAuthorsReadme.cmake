# cmake -DDOCS=docs -DVERSION=1.0.0 -DOUTPUT=README.txt -P WriteFormulaAuthorsReadme.cmake
# The README.txt of the Windows archive: a title with the version, then the manual's own
# sections on installing the DLL and trying a function with the tool, the options of `run` and
# the formula functions, taken from the pages when the archive is made so that the two texts
# cannot drift apart. The archive's name carries the version; links, which lead nowhere in a
# text file, keep their words. Windows line ends, for any editor there.
include(${CMAKE_CURRENT_LIST_DIR}/ReadmeSection.cmake)

tessaryn_page_section(${DOCS}/windows.md "## Installing Tessaryn.dll" installing)
tessaryn_page_section(${DOCS}/windows.md "## Trying a function with tessaryn-host.exe" trying)
tessaryn_page_section(${DOCS}/run.md "### Options of `run`" options)
tessaryn_page_section(${DOCS}/functions.md "# Formula functions" functions)
# Every section one level below the title, as they stand in the text.
string(SUBSTRING "${options}" 1 -1 options)
string(REPLACE "\n#" "\n##" functions "#${functions}")

set(title "Tessaryn ${VERSION} for 64-bit Windows")
string(REGEX REPLACE "." "=" underline "${title}")
set(text "${title}\n${underline}\n\n${installing}\n${trying}\n${options}\n${functions}")
string(REPLACE "<version>" "${VERSION}" text "${text}")
string(REGEX REPLACE "\\[([^]\n]*)\\]\\([^)\n]*\\)" "\\1" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
