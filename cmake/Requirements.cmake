# What the build needs from the system, and what to do when it is missing: the configure step
# stops and names the Debian package that brings it (debian-packages.txt lists them all, and
# ./setup installs them), rather than leaving out what depends on it.

# Stops the configure step: WHAT is not installed; PACKAGE is the Debian package that brings it;
# any further words say how to do without.
function(tessaryn_missing what package)
  list(JOIN ARGN " " otherwise)
  if(otherwise)
    set(otherwise "\nOr ${otherwise}.")
  endif()
  message(FATAL_ERROR "${what} not found. On Debian: apt-get install ${package} (./setup test "
                      "installs every package that the tests and benchmarks need).${otherwise}")
endfunction()

# tessaryn_find_python_with(VARIABLE MODULE): the first python3 on the path that imports MODULE
# into VARIABLE, or VARIABLE-NOTFOUND. Debian's Python packages are the system python3's, which
# need not be the first python3 on the path.
function(tessaryn_python_imports result candidate)
  execute_process(COMMAND ${candidate} -c "import ${tessaryn_python_module}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
macro(tessaryn_find_python_with variable module)
  set(tessaryn_python_module ${module})
  find_program(${variable} python3 VALIDATOR tessaryn_python_imports)
endmacro()

# Warnings as errors for the project's own code (CI sets this); code built from other projects'
# sources turns it off for itself.
set(CMAKE_COMPILE_WARNING_AS_ERROR ${TESSARYN_WERROR})
