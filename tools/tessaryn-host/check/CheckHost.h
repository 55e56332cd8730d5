// The host that check plays inside a probe: watched arrays and the calls that use them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "check/CallCases.h"
#include "probe/FaultWatch.h"
#include "standin/CallScope.h"
#include "support/GuardedBuffer.h"

namespace tessaryn::check {

// A host array of the check: between guard pages, watched, so that an access outside it is
// reported as the routine breaking the array bounds.
class HostArray {
  public:
    HostArray(int32_t length, Placement placement, const char* name);

    float* data() const { return buffer_.as<float>(); }
    size_t size() const { return buffer_.size() / sizeof(float); }
    // Argument arrays belong to the host: the plug-in may read them, never write them.
    void MakeReadOnly() { buffer_.Protect(support::GuardedBuffer::Access::Read); }
    void MakeWritable() { buffer_.Protect(support::GuardedBuffer::Access::ReadWrite); }

  private:
    support::GuardedBuffer buffer_;
    WatchedRegion watch_;
};

// One formula call as the checking host makes it: ArrayLength reports the bar count, and
// NewArrayResult and the built-in functions hand out guarded arrays of that many elements,
// filled with standin::kUnwritten. The stand-in's services (standin::HostSite) answer for it.
class CheckCall : public standin::CurrentCall {
  public:
    CheckCall(int32_t barCount, const float* close, Placement placement);
    CheckCall(const CheckCall&) = delete;
    CheckCall& operator=(const CheckCall&) = delete;

    int32_t BarCount() const override { return barCount_; }
    const float* Close() const override { return close_; }
    FormulaValue NewArray() override;

    // The array this call handed out at that address, or null.
    const HostArray* Find(const float* array) const;

  private:
    int32_t barCount_;
    const float* close_;
    Placement placement_;
    std::deque<std::unique_ptr<HostArray>> arrays_;
};

}  // namespace tessaryn::check
