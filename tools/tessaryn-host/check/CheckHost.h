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
    const support::GuardedBuffer& Buffer() const { return buffer_; }

  private:
    support::GuardedBuffer buffer_;
    WatchedRegion watch_;
};

// What a result array holds before the routine writes it. A call finds standin::kUnwritten
// everywhere; its repeat finds other NaN payloads and finite values of both signs, so that a
// routine that reads its result before writing it gives other bits the second time.
enum class Prefill { Unwritten, Mixed };

// The bits element `index` of a result array holds before the routine writes it.
uint32_t PrefillBits(Prefill prefill, size_t index);

// One formula call as the checking host makes it: ArrayLength reports the bar count, and
// NewArrayResult and the built-in functions hand out guarded arrays of that many elements,
// filled as `prefill` says. The stand-in's services (standin::HostSite) answer for it. At the
// host's limits (standin::LimitFor, with as many arrays as the fault watch holds, or memory)
// NewArray ends the probe with the limit (ReportHostLimit) and never returns or throws.
class CheckCall : public standin::CurrentCall {
  public:
    CheckCall(int32_t barCount, const float* close, Placement placement, Prefill prefill);
    // The result arrays are freed, their ranges kept without access (ReturnedArray).
    ~CheckCall();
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
    Prefill prefill_;
    std::deque<std::unique_ptr<HostArray>> arrays_;
    size_t elements_ = 0;
};

}  // namespace tessaryn::check
