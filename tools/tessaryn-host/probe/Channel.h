// The channel on which a probe process reports to the checking process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "probe/Frames.h"
#include "probe/Properties.h"

namespace tessaryn::check {

// A probe process reports to the checking process in frames (Frames.h) on a pipe of its own: a
// file descriptor on Linux, a handle on Windows, never standard output or error, which are the
// plug-in's. Frames go out whole, from any thread and from a fault handler.
void OpenChannel(intptr_t handle, const Token& token);

// A channel that keeps its frames in this process's memory, for a probe run in the checking
// process itself; TakeKeptFrames gives them back and empties it.
void KeepChannelInMemory(const Token& token);
std::string TakeKeptFrames();

// The channel's descriptor or handle, which the plug-in must leave open and in place.
intptr_t ChannelHandle();

// The exit status of a probe that lost its channel, and what the checking process reports
// for it: a plug-in closed the probe's descriptors, or put another file in the channel's place.
constexpr int kChannelLostStatus = 97;
constexpr const char* kChannelLost =
    "the plug-in closed the probe's descriptors: the channel on which the probe reports to the "
    "checking process was closed or replaced";

// Ends the probe with kChannelLostStatus, once a message cannot be sent or the channel is seen
// closed or replaced: nothing more the probe finds could reach the checking process.
// Async-signal-safe.
[[noreturn]] void EndForLostChannel();

// One message: its word, then its fields. Safe from several threads at once. A message that
// cannot be written ends the probe (EndForLostChannel); so does a fault's.
void Send(const std::vector<std::string>& fields);

// The message "fault PROPERTY DETAIL" that ends a probe, built without allocating or locking:
// what a fault handler may do.
void SendFault(Property property, const char* detail, size_t length);

// A property as a field of a message: its number in kProperties.
std::string PropertyField(Property property);

}  // namespace tessaryn::check
