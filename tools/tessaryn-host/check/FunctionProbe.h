// A probe of one function: its calls, each once and again, and the calls made beside them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "check/ProbedPlugin.h"
#include "check/RoutineCall.h"

namespace tessaryn::check {

class FunctionProbe {
  public:
    FunctionProbe(Loaded& plugin, const FunctionEntry& entry, const std::vector<CallCase>& cases,
                  Services services);

    // With `firstOnly`, each call is made once, against the guard after its end.
    void Calls(const std::vector<size_t>& list, bool firstOnly);

    // Pairs (a, b) of calls of one length: b is made in a's arguments, refilled, and must give
    // what it gives in arguments of its own.
    void Distinct(const std::vector<size_t>& pairs);

    // With `serialRounds` above 0, the same rounds made one thread after the other instead,
    // each call announced: a fault that shows there is no fault of calls at once.
    void Threads(const std::vector<size_t>& selected, int threadCount, size_t serialRounds,
                 int level);

    void Copy(const std::vector<size_t>& selected);

    // Call k made again and again in the same arguments, its result arrays freed after each:
    // the process's memory after the warm-up calls against that after the measured ones, more of
    // them at the deepest level.
    void Memory(size_t k, int level);

  private:
    // The second call gave other bits: when a third, whose result arrays hold what the
    // first's did, gives the first's bits, the routine read its result before writing it.
    void Repeat(size_t k, const CallOutcome& once);

    std::string Describe(size_t k) const;

    Loaded& plugin_;
    const FunctionEntry& entry_;
    const std::vector<CallCase>& cases_;
    Services services_;
    std::string name_;
};

}  // namespace tessaryn::check
