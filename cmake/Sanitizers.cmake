# Sanitizer builds. TESSARYN_SANITIZE lists the sanitizers as -fsanitize takes them (for instance
# "address,undefined" or "thread"); empty for an ordinary build. The whole tree is instrumented:
# the plug-in and the host programs that load it, since a sanitizer runtime has to be in the
# executable for a library it loads to use it.
set(TESSARYN_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
if(TESSARYN_SANITIZE)
  add_compile_options(-fsanitize=${TESSARYN_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TESSARYN_SANITIZE} -fno-sanitize-recover=all)
endif()

# Coverage instrumentation for libFuzzer (clang only): every object feeds the fuzzer's coverage,
# the plug-in's included; the fuzz targets link the fuzzer itself.
option(TESSARYN_LIBFUZZER "Instrument for libFuzzer and link the fuzz targets with it" OFF)
if(TESSARYN_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# An instrumented build runs the checks on this platform only: no Windows tree, no benchmarks.
if(TESSARYN_SANITIZE OR TESSARYN_LIBFUZZER)
  set(TESSARYN_INSTRUMENTED ON)
else()
  set(TESSARYN_INSTRUMENTED OFF)
endif()

# A clang build leaves the sanitizer and fuzzer runtimes out of shared libraries: their symbols
# are resolved from the executable that loads the plug-in.
if(TESSARYN_INSTRUMENTED AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(TESSARYN_RUNTIME_IN_HOST ON)
else()
  set(TESSARYN_RUNTIME_IN_HOST OFF)
endif()
