# The wine prefix the cross-built tests run in, created once at build time: wine processes
# that start together in a prefix that does not exist yet would each try to create it.
set(TESSARYN_WINE_PREFIX_READY ${TESSARYN_WINE_PREFIX}/tessaryn-ready)
add_custom_command(OUTPUT ${TESSARYN_WINE_PREFIX_READY}
  COMMAND ${CMAKE_COMMAND} -DWINE=${TESSARYN_WINE} -DWINESERVER=${TESSARYN_WINESERVER}
          -DPREFIX=${TESSARYN_WINE_PREFIX} -DREADY=${TESSARYN_WINE_PREFIX_READY}
          -P ${CMAKE_CURRENT_LIST_DIR}/CreateWinePrefix.cmake
  COMMENT "Creating the wine prefix for the tests"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${TESSARYN_WINE_PREFIX_READY})
