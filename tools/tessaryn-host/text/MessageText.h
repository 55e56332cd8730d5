// How messages show text: quoted and shortened fields, lists of names, and the one rule that
// makes input safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::tool {

// A field quoted for a message: 'text', or its first characters and its length when it is too
// long to repeat whole.
std::string QuotedField(std::string_view text);

// The text, or its first `shown` characters, "..." and its length when it is longer.
std::string Shortened(std::string_view text, size_t shown);

// Whether the line breaks of a text are kept: those that part a message's lines are; one in a
// name, a path or a table's cell is input like any other control byte.
enum class LineBreaks { Kept, Escaped };

// Text from input made safe to show on a terminal: a control byte (but a line break that is
// kept), a C1 control character and every byte of a sequence that is not UTF-8 are written
// \xNN, so that no input reaches the terminal as a command and a NUL cannot cut the message.
// Text without such bytes comes back as it was.
std::string Printable(std::string_view text, LineBreaks breaks = LineBreaks::Kept);

// The same rule for a fault handler, which may not allocate: writes the shown text into
// `room` bytes at `out`, whole characters and escapes while they fit, and returns how many
// bytes it wrote. Printable is made by it, so that the two cannot differ.
size_t PrintableInto(std::string_view text, LineBreaks breaks, char* out, size_t room);

// Names joined by ", ", the first `shown` of them and then "and N more".
std::string NameList(const std::vector<std::string>& names, size_t shown = 10);

}  // namespace tessaryn::tool
