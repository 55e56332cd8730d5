// The part of a probe process common to every system: its kept output and its messages.
#include "probe/ProbeProcess.h"

#include <algorithm>

namespace tessaryn::check {

namespace {

using namespace std::chrono_literals;

constexpr size_t kKeptOutput = 64 * 1024;

}  // namespace

void ProbeProcess::KeepOutput(const char* bytes, size_t count) {
    output_.append(bytes, std::min(count, kKeptOutput - std::min(kKeptOutput, output_.size())));
    outputBytes_ += count;
}

const std::string& ProbeProcess::ChannelProblem() const {
    return frames_.Problem();
}

ProbeProcess::Next ProbeProcess::Read(std::vector<std::string>& fields,
                                      std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        switch (frames_.Take(fields)) {
            case FrameReader::Next::Message:
                return Next::Message;
            case FrameReader::Next::Garbled:
                return Next::Garbled;
            default:
                break;
        }
        if (exited_) {
            // Once the probe has ended, what its pipes hold is all it sent: read once, so that
            // a process it left cannot keep the reading going.
            if (drainedAfterExit_) {
                return Next::Ended;
            }
            Drain();
            drainedAfterExit_ = true;
            continue;
        }
        if (Drain()) {
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return Next::TimedOut;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        exited_ = Wait(std::max<std::chrono::milliseconds>(left, 1ms));
    }
}

}  // namespace tessaryn::check
