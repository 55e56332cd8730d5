# Cross-builds the plug-in and its tests for 64-bit Windows with Debian's mingw-w64 (posix
# threads). When wine is present, CTest runs every test executable under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSARYN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSARYN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARYN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARYN_MINGW_TRIPLET}-windres)
find_program(CMAKE_OBJDUMP ${TESSARYN_MINGW_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSARYN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A Windows machine has no libgcc_s, libstdc++ or libwinpthread DLL: all three are linked into
# every binary, which then imports from system DLLs only.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The 64-bit loader itself: Debian's /usr/bin/wine looks for the 32-bit one first. The wine
# prefix lives in the build folder, so tests depend on nothing in the user's home.
find_program(TESSARYN_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(TESSARYN_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
if(TESSARYN_WINE AND TESSARYN_WINESERVER)
  set(TESSARYN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${TESSARYN_WINE_PREFIX} ${TESSARYN_WINE})
endif()
