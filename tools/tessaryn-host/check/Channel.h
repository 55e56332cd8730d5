#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaryn::check {

// A probe process reports to the checking process in text lines on a pipe: a file descriptor
// on Linux, a handle on Windows. Lines go out whole, from any thread and from a fault handler.
void OpenChannel(intptr_t handle);

// One line; the line break is added. Safe from several threads at once.
void Send(const std::string& line);

// Bytes as they are, with no lock and no allocation: what a fault handler may do.
void SendRaw(const char* text, size_t length);

}  // namespace tessaryn::check
