/*
 * Writes a probe's report lines to the one pipe handle that OpenChannel stores, so OpenChannel
 * must come before the first Send. Send joins the line and its break in one buffer and holds the
 * lock until SendRaw is done, so lines from two sending threads cannot mix.
 */
#include "check/Channel.h"

#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tessaryn::check {

namespace {

intptr_t g_handle = -1;
std::mutex g_sending;

}  // namespace

void OpenChannel(intptr_t handle) {
    g_handle = handle;
}

void SendRaw(const char* text, size_t length) {
    while (length > 0) {
#if defined(_WIN32)
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(g_handle), text, static_cast<DWORD>(length),
                       &written, nullptr)) {
            return;
        }
#else
        const ssize_t written = write(static_cast<int>(g_handle), text, length);
        if (written <= 0) {
            return;
        }
#endif
        // A pipe may take only part of the text, so the next round goes on from the first
        // unwritten byte.
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void Send(const std::string& line) {
    const std::string whole = line + "\n";
    const std::lock_guard<std::mutex> lock(g_sending);
    SendRaw(whole.data(), whole.size());
}

}  // namespace tessaryn::check
