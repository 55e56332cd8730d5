# Fails the build when the plug-in takes any of the C++ runtime's exception machinery: throwing,
# catching, the personality routine that unwinds through C++ frames, the throwing operator new
# and the runtime's std::__throw_* helpers. On Windows these are linked in from the static
# runtime, and with them its emergency exception pool (allocated at every load, never freed) and
# its thread-local key for the exception globals (taken on the first throw, never given back).
#
#   cmake -DLINKED=<map file or shared library> -DNM=<nm> -DWINDOWS=<1 or empty> -P ...
cmake_policy(SET CMP0057 NEW)

if(WINDOWS)
  # The link map lists each archive member that the link took, with the symbol that pulled it.
  file(STRINGS ${LINKED} members REGEX "^[^ ].*\\.a\\([^)]+\\.o\\)$")
  set(forbidden
    eh_alloc eh_globals eh_throw eh_catch eh_personality eh_terminate functexcept new_op
    new_opv emutls unwind-seh)
  set(found "")
  foreach(member IN LISTS members)
    string(REGEX MATCH "\\(([^)]+)\\.o\\)$" ignored ${member})
    if(CMAKE_MATCH_1 IN_LIST forbidden)
      list(APPEND found ${member})
    endif()
  endforeach()
else()
  execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${LINKED}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LINKED}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(found "")
  foreach(symbol IN LISTS symbols)
    # __cxa_* of exceptions, the personality routine, unwinding, operator new and new[],
    # std::__throw_*.
    if(symbol MATCHES "^(__cxa_(allocate_exception|free_exception|throw|rethrow|begin_catch|end_catch|get_globals)|__gxx_personality|_Unwind_Resume|_Zn[wa]m|_ZSt[0-9]+__throw_)")
      list(APPEND found ${symbol})
    endif()
  endforeach()
endif()

if(found)
  list(JOIN found "\n  " found)
  message(FATAL_ERROR
    "${LINKED}: the plug-in takes the C++ runtime's exception machinery:\n  ${found}")
endif()
