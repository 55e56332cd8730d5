// Encodes messages into frames with the probe's token and reads them back, refusing a bad frame.
#include "probe/Frames.h"

#include <cstring>
#include <random>

#include "text/MessageText.h"

namespace tessaryn::check {

namespace {

// Writes the low four bytes of `length`, lowest first: 300 becomes 2C 01 00 00. Higher bits are
// dropped, so a length must fit in 32 bits.
void AppendLength(std::string& out, size_t length) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((length >> shift) & 0xFF);
    }
}

// The caller must have checked that four bytes exist at `at`.
size_t LengthAt(const std::string& bytes, size_t at) {
    size_t length = 0;
    for (int k = 3; k >= 0; --k) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed,
        // and would spoil the higher bits.
        length = length << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
    }
    return length;
}

// The first bytes of what was refused, shown as every message shows input, for the report.
std::string Shown(std::string_view bytes) {
    return "'" + tool::Printable(bytes.substr(0, 40), tool::LineBreaks::Escaped) +
           (bytes.size() > 40 ? "...'" : "'");
}

}  // namespace

Token NewToken() {
    std::random_device device;
    Token token;
    for (size_t k = 0; k < token.size(); k += 4) {
        const uint32_t word = device();
        std::memcpy(&token[k], &word, 4);
    }
    return token;
}

std::string TokenText(const Token& token) {
    std::string text;
    for (unsigned char byte : token) {
        text += "0123456789abcdef"[byte >> 4];
        text += "0123456789abcdef"[byte & 0xF];
    }
    return text;
}

// Takes lower-case digits only, as TokenText writes them. On a bad digit, `token` keeps the bytes
// already read.
bool ParseToken(std::string_view text, Token& token) {
    if (text.size() != 2 * token.size()) {
        return false;
    }
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t k = 0; k < token.size(); ++k) {
        const int high = digit(text[2 * k]);
        const int low = digit(text[2 * k + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        token[k] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// Neither length counts its own four bytes: the single field "ok" gives a payload of 6 and a frame
// of 16 + 4 + 6 = 26 bytes. A payload over kLongestPayload is refused by Take.
std::string EncodeFrame(const Token& token, const std::vector<std::string>& fields) {
    std::string payload;
    for (const std::string& field : fields) {
        AppendLength(payload, field.size());
        payload += field;
    }
    std::string frame(reinterpret_cast<const char*>(token.data()), token.size());
    AppendLength(frame, payload.size());
    return frame + payload;
}

// `why` must not be empty: a non-empty problem_ is what makes every later Take return Garbled.
FrameReader::Next FrameReader::Refuse(const std::string& why) {
    problem_ = why;
    return Next::Garbled;
}

FrameReader::Next FrameReader::Take(std::vector<std::string>& fields) {
    if (!problem_.empty()) {
        return Next::Garbled;
    }
    const size_t header = token_.size() + 4;
    // Comparing only what has arrived refuses foreign bytes at the first mismatch, without waiting
    // for a whole header.
    const size_t compared = std::min(pending_.size(), token_.size());
    if (std::memcmp(pending_.data(), token_.data(), compared) != 0) {
        return Refuse("bytes that are not a message of the probe: " + Shown(pending_));
    }
    if (pending_.size() < header) {
        return Next::NeedMore;
    }
    const size_t length = LengthAt(pending_, token_.size());
    // Checked before waiting for the payload, or a huge length would leave the reader asking for
    // more bytes.
    if (length > kLongestPayload) {
        return Refuse("a frame of " + std::to_string(length) + " bytes, more than a probe sends");
    }
    if (pending_.size() < header + length) {
        return Next::NeedMore;
    }
    fields.clear();
    for (size_t at = header; at < header + length;) {
        // The first test keeps LengthAt inside the frame and the unsigned subtraction from
        // wrapping. With 6 bytes left, a field may have at most 2.
        if (header + length - at < 4 || LengthAt(pending_, at) > header + length - at - 4) {
            return Refuse("a frame whose fields overrun it");
        }
        const size_t size = LengthAt(pending_, at);
        fields.push_back(pending_.substr(at + 4, size));
        at += 4 + size;
    }
    pending_.erase(0, header + length);
    // A payload length of 0 skips the loop and ends here.
    if (fields.empty()) {
        return Refuse("an empty frame");
    }
    return Next::Message;
}

}  // namespace tessaryn::check
