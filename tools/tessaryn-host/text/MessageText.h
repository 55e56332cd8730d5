// The text of messages: quoted fields, shortened text, input shown escaped.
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

// Text from input made safe to show on a terminal: a control byte (but the line break that
// parts a message's lines), a C1 control character and every byte of a sequence that is not
// UTF-8 are written \xNN, so that no input reaches the terminal as a command and a NUL
// cannot cut the message. Text without such bytes comes back as it was.
std::string Printable(std::string_view text);

// Names joined by ", ", the first `shown` of them and then "and N more".
std::string NameList(const std::vector<std::string>& names, size_t shown = 10);

}  // namespace tessaryn::tool
