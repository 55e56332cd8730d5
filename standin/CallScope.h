// One formula call of the stand-in host: its bar count, close prices and result arrays.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/FormulaValue.h"
#include "host/SiteInterface.h"
#include "standin/Builtins.h"

namespace tessaryn::standin {

// A formula call in progress. It is current on its own thread from construction to
// destruction, so that the services of HostSite() answer for it and calls on several threads do
// not see one another; what it reports and hands out is the derived class's.
class CurrentCall : public BuiltinCall {
  protected:
    CurrentCall();
    ~CurrentCall();

  private:
    CurrentCall* previous_;
};

// The most result arrays one call may ask for, and the most elements they may hold together:
// the host's limits, past which NewArrayResult hands out the scratch area instead.
constexpr size_t kMostResultArrays = size_t{1} << 20;
constexpr size_t kMostResultElements = size_t{1} << 30;

// Which of the host's limits a request for a result array met.
enum class HostLimit { None, Arrays, Elements, Memory };

// The limit that one more result array of `length` elements would pass, in a call that holds
// `arrays` result arrays of `elements` elements in all; None when the host can give it. A host
// that holds fewer arrays than kMostResultArrays says how many as `mostArrays`.
HostLimit LimitFor(size_t arrays, size_t elements, size_t length,
                   size_t mostArrays = kMostResultArrays);

// The limit as a message says it: "more than 1048576 result arrays in one call".
std::string LimitText(HostLimit limit, size_t mostArrays = kMostResultArrays);

// One formula call as the stand-in host sees it: the bar count that ArrayLength reports, the
// close prices its built-in functions read, and the result arrays that NewArrayResult hands
// out, owned by the scope.
class CallScope : public CurrentCall {
  public:
    CallScope(int32_t barCount, const float* close);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    int32_t BarCount() const override { return barCount_; }
    const float* Close() const override { return close_; }

    // A fresh array of BarCount() elements, filled with kUnwritten so that an element the
    // plug-in fails to write stands out. Never throws: the interface gives NewArrayResult no
    // failure value and nothing may unwind through the plug-in's frames, so past a limit (or
    // when memory runs out) it notes the limit and gives a scratch area that the plug-in may
    // write harmlessly, and the caller throws the call's results away on LimitReached(). Only
    // when not even the scratch area of a first request can be had is that a null array.
    FormulaValue NewArray() override;
    // The host's limit that a request for an array met, if any.
    HostLimit LimitReached() const { return limit_; }
    // The elements of an array this scope handed out, or null for any other pointer.
    const std::vector<float>* Find(const float* array) const;
    // Moves out an array this scope handed out; nothing for any other pointer.
    std::optional<std::vector<float>> Take(const float* array);

  private:
    int32_t barCount_;
    const float* close_;
    std::deque<std::vector<float>> arrays_;
    size_t elements_ = 0;
    HostLimit limit_ = HostLimit::None;
    std::unique_ptr<float[]> scratch_;
};

// A quiet NaN with a payload of its own: the content of a new result array.
extern const float kUnwritten;

// The services record the stand-in host hands to SetSiteInterface: ArrayLength, NewArrayResult
// and CallHostFunction answer for the current call of the calling thread.
SiteInterface HostSite();

}  // namespace tessaryn::standin
