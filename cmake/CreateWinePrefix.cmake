# cmake -DWINE=... -DWINESERVER=... -DPREFIX=... -DREADY=... -P CreateWinePrefix.cmake
# Creates the wine prefix quietly (wine reports its first start even with WINEDEBUG=-all) and
# waits for the wine server to write it out; shows wine's words only when it fails.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
# Headless: no offer to install the .NET and HTML engines.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
execute_process(COMMAND ${WINE} wineboot --init
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wineboot failed in ${PREFIX}:\n${output}")
endif()
execute_process(COMMAND ${WINESERVER} --wait)
file(TOUCH ${READY})
