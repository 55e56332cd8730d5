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

# Warnings as errors for the project's own code (CI sets this); code built from other projects'
# sources turns it off for itself.
set(CMAKE_COMPILE_WARNING_AS_ERROR ${TESSARYN_WERROR})
