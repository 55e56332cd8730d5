# cmake -DREADME=README.md -DVERSION=1.0.0 -DOUTPUT=README.txt -P WriteFormulaAuthorsReadme.cmake
# The README.txt of the Windows archive: a title with the version, then the README's own
# sections on installing the DLL, on trying a function with the tool and on the formula
# functions, word for word, so that the two texts cannot drift apart. Windows line ends, for any
# editor there.
include(${CMAKE_CURRENT_LIST_DIR}/ReadmeSection.cmake)

file(READ ${README} readme)
tessaryn_readme_section("${readme}" "### Installing Tessaryn.dll" installing)
tessaryn_readme_section("${readme}" "### Trying a function with tessaryn-host.exe" trying)
tessaryn_readme_section("${readme}" "## Formula functions" functions)

set(title "Tessaryn ${VERSION} for 64-bit Windows")
string(REGEX REPLACE "." "=" underline "${title}")
set(text "${title}\n${underline}\n\n${installing}\n${trying}\n${functions}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
