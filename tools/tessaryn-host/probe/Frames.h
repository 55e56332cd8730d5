// The frames in which a probe's messages travel, and the token that makes them its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::check {

// The messages of a probe to the checking process travel as frames:
//   the run's token (16 random bytes), a payload length (4 bytes, little-endian), the payload;
// a payload is a list of fields, each a length (4 bytes) and its bytes, the first field a word
// that says what the message is. A plug-in that writes to the probe's channel, by accident or
// on purpose, cannot make its bytes pass for a message without the token; whatever does not
// parse as a frame is reported against the probe that wrote it.
using Token = std::array<unsigned char, 16>;

// A token that no earlier run had: random bytes from the platform.
Token NewToken();
std::string TokenText(const Token& token);
// Reads TokenText's form back; false when the text is not one.
bool ParseToken(std::string_view text, Token& token);

// The longest payload a probe sends; a longer length is not a frame.
constexpr size_t kLongestPayload = 1 << 20;

std::string EncodeFrame(const Token& token, const std::vector<std::string>& fields);

// Frames taken apart as their bytes arrive.
class FrameReader {
  public:
    explicit FrameReader(const Token& token) : token_(token) {}

    void Add(const char* bytes, size_t count) { pending_.append(bytes, count); }

    enum class Next { Message, NeedMore, Garbled };
    // The next whole message, once its bytes are in; Garbled once bytes arrived that are not
    // a frame of this run, and from then on (Problem() says what they were).
    Next Take(std::vector<std::string>& fields);
    const std::string& Problem() const { return problem_; }
    // Bytes that arrived but make no whole frame yet.
    size_t Pending() const { return pending_.size(); }

  private:
    Next Refuse(const std::string& why);

    Token token_;
    std::string pending_;
    std::string problem_;
};

}  // namespace tessaryn::check
