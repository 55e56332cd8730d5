// Sends a probe's messages as frames on its channel, one thread at a time.
#include "probe/Channel.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "system/EndProcess.h"
#include "system/WriteAll.h"

namespace tessaryn::check {

namespace {

// Holds the one channel of the process: a token that opens each frame, and either a handle or a
// string that takes the bytes. OpenChannel or KeepChannelInMemory sets it up without locking, so
// that comes before any thread sends. Send and SendFault both end in Write, which ends the process
// when the handle does not take the bytes.
tool::NativeFile g_handle = tool::kNoFile;
Token g_token{};
std::mutex g_sending;
bool g_inMemory = false;
std::string g_kept;

void Write(const char* bytes, size_t length) {
    if (g_inMemory) {
        g_kept.append(bytes, length);
    } else if (tool::WriteAll(g_handle, bytes, length) != tool::WriteStatus::Written) {
        EndForLostChannel();
    }
}

// Appends a field (its length, then its bytes) to a fixed buffer, cut short rather than
// overrun; returns the new fill.
size_t AddField(char* buffer, size_t size, size_t at, const char* bytes, size_t length) {
    // Without room for the length the field is dropped whole. With 24 bytes left, a 50-byte field
    // is cut to 20 and its length says 20, so the frame stays readable.
    if (at + 4 > size) {
        return at;
    }
    length = std::min(length, size - at - 4);
    for (int k = 0; k < 4; ++k) {
        buffer[at + static_cast<size_t>(k)] = static_cast<char>((length >> (8 * k)) & 0xFF);
    }
    std::memcpy(buffer + at + 4, bytes, length);
    return at + 4 + length;
}

}  // namespace

void OpenChannel(intptr_t handle, const Token& token) {
    g_handle = handle;
    g_token = token;
}

void KeepChannelInMemory(const Token& token) {
    g_inMemory = true;
    g_token = token;
}

std::string TakeKeptFrames() {
    const std::lock_guard<std::mutex> lock(g_sending);
    // Leaves an empty string behind under the same lock as Send, so no frame is lost or returned
    // twice.
    return std::exchange(g_kept, {});
}

intptr_t ChannelHandle() {
    return g_handle;
}

void EndForLostChannel() {
    tool::EndProcess(kChannelLostStatus);
}

void Send(const std::vector<std::string>& fields) {
    // Encoded before locking, so other threads wait only for the write.
    const std::string frame = EncodeFrame(g_token, fields);
    const std::lock_guard<std::mutex> lock(g_sending);
    Write(frame.data(), frame.size());
}

std::string PropertyField(Property property) {
    return std::to_string(static_cast<int>(property));
}

// Takes no lock, because the faulting thread may already hold g_sending inside Send and would wait
// for itself.
void SendFault(Property property, const char* detail, size_t length) {
    char frame[1024];
    const size_t header = g_token.size() + 4;
    std::memcpy(frame, g_token.data(), g_token.size());
    char number[4] = {};
    int value = static_cast<int>(property);
    // Room for two digits, so property numbers must stay below 100. They are filled from the
    // right: 12 stores `2`, then `1`.
    const size_t digits = value >= 10 ? 2 : 1;
    for (size_t k = digits; k-- > 0; value /= 10) {
        number[k] = static_cast<char>('0' + value % 10);
    }
    size_t at = AddField(frame, sizeof frame, header, "fault", 5);
    at = AddField(frame, sizeof frame, at, number, digits);
    at = AddField(frame, sizeof frame, at, detail, length);
    // Known only once the fields are in, so the length, low byte first, goes into the gap left
    // after the token. A one-digit property and a 10-byte detail give 9 + 5 + 14 = 28.
    const size_t payload = at - header;
    for (int k = 0; k < 4; ++k) {
        frame[g_token.size() + static_cast<size_t>(k)] =
            static_cast<char>((payload >> (8 * k)) & 0xFF);
    }
    Write(frame, at);
}

}  // namespace tessaryn::check
