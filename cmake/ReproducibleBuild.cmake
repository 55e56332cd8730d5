# The Windows build gives the same Tessaryn.dll byte for byte from any build folder at any
# time. The linker writes no time stamp into the PE header, and the compiler writes the
# source and build folders as "." into debug information and file-name macros; of two
# matching folders GCC takes the one given last, so the build folder, which may lie inside
# the source folder, comes second. Included before the targets are defined.
if(WIN32)
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
  add_link_options(-Wl,--no-insert-timestamp)
endif()
