# cmake -DLIBRARY=dir -DPAGE_SCRIPT=chart-page.js -DOUTPUT=PageFiles.cpp -P EmbedPage.cmake
# Writes the source that carries the page's scripts and style into tessaryn-host: the charting
# library (dygraphs, from LIBRARY, Debian's /usr/share/javascript/dygraphs), its crosshair extra
# and the page's own script, each with the SHA-256 hash that the page's security policy allows
# it by. The library's source-map comments, which would point outside the page, are dropped;
# a file that would close its element early stops the build.

# The base64 form of a digest written in hex, as a security policy names it.
function(hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    set(group 0)
    set(bytes 0)
    foreach(k 0 1 2)
      math(EXPR pos "${at} + ${k} * 2")
      set(byte 0)
      if(pos LESS length)
        string(SUBSTRING "${hex}" ${pos} 2 pair)
        math(EXPR byte "0x${pair}")
        math(EXPR bytes "${bytes} + 1")
      endif()
      math(EXPR group "${group} * 256 + ${byte}")
    endforeach()
    foreach(k 0 1 2 3)
      math(EXPR index "(${group} >> (18 - 6 * ${k})) & 63")
      if(k GREATER bytes)
        string(APPEND text "=")
      else()
        string(SUBSTRING "${alphabet}" ${index} 1 char)
        string(APPEND text "${char}")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The C++ definition of one embedded file: its bytes, and the hash of a script.
function(embed path element name out)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "cannot read ${path}: tessaryn-host embeds the charting library "
                        "dygraphs (Debian package libjs-dygraphs)")
  endif()
  file(READ "${path}" text)
  string(REGEX REPLACE "//# sourceMappingURL=[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*# sourceMappingURL=[^\n]*\\*/" "" text "${text}")
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</${element}" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} cannot be embedded: it holds a closing </${element}> tag")
  endif()
  string(SHA256 digest "${text}")
  hex_to_base64(${digest} hash)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']+',){24})" "\\1\n" bytes "${bytes}")
  set(${out} "// ${path}\nconst char ${name}[] = {\n${bytes}};\n" PARENT_SCOPE)
  set(${out}_hash "sha256-${hash}" PARENT_SCOPE)
endfunction()

embed(${LIBRARY}/dygraph.min.js script kLibrary library)
embed(${LIBRARY}/extras/crosshair.js script kCrosshair crosshair)
embed(${PAGE_SCRIPT} script kPage page)
embed(${LIBRARY}/dygraph.min.css style kStyle style)

file(WRITE "${OUTPUT}.new" "// Written by EmbedPage.cmake: do not edit.
#include \"chart/PageFiles.h\"

namespace tessaryn::tool {

namespace {

${library}
${crosshair}
${page}
${style}
}  // namespace

const PageScript kPageScripts[kPageScriptCount] = {
    {{kLibrary, sizeof kLibrary}, \"${library_hash}\"},
    {{kCrosshair, sizeof kCrosshair}, \"${crosshair_hash}\"},
    {{kPage, sizeof kPage}, \"${page_hash}\"},
};
const std::string_view kPageStyle{kStyle, sizeof kStyle};

}  // namespace tessaryn::tool
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
