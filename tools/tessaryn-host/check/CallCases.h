// The calls that check makes of each routine: services given, array contents and lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/PluginRecords.h"
#include "probe/ProbeRequest.h"
#include "support/GuardedBuffer.h"

namespace tessaryn::check {

// The contents of every host array of one call.
enum class Fill { Empty, NaN, Random, Increasing };

// How deep the check goes: a quick smoke check, the default, and the deepest. Each level makes
// every call of the level below it, and more.
constexpr int kQuickLevel = 1;
constexpr int kDefaultLevel = 2;
constexpr int kDeepestLevel = 3;

// One call of a routine with the argument kinds its table entry declares: arrays of `length`
// elements, then `numbers`; made from `level` on.
struct CallCase {
    int32_t length;
    Fill fill;
    std::vector<float> numbers;
    uint64_t arraySeed;
    int level;
};

// Where the arrays, the result arrays and the argument list of a call lie: each call of a case
// is made twice, once against a no-access page after the end of each and once against one
// before the start, so that every case meets both edges.
using Placement = support::GuardedBuffer::Placement;

// The longest arrays of the calls that try every fill and edge number; longer ones are made once.
constexpr int32_t kShortLength = 300;

// Every call of a routine that takes `numbers` numbers (and any number of arrays): each length of
// 0, 1, 2 and a few hundred, each fill, and the numbers of the edge list (among them the
// length and the length + 1) and random ones, all combinations for up to two numbers and one
// number at a time beyond that; with services, then one call of 4,097 and one of 1,000,000
// elements, every number 2. Without services a routine cannot learn the arrays' length, so
// the host passes no number above it then. The same seed and level give the same calls.
// The calls of every level are drawn as one list, the deepest level's own at its end, and a
// level makes those of its level and below: so each level's calls are the level below's and
// more, in the same order. Level 1 makes one call of each length and fill and the long ones;
// level 3 adds random numbers at every short length and at more lengths.
std::vector<CallCase> BuildCases(size_t numbers, uint64_t seed, Services services,
                                 int level = kDefaultLevel);

// The elements of array `which` of the call.
std::vector<float> ArrayElements(const CallCase& call, size_t which);

// "before SetSiteInterface", "with null service slots", "with the host's services".
std::string ServicesText(Services services);

// For the report: "ExampleMA(array[2] random, nan)", what the plug-in had of the services, and
// which edge of the host's memory was guarded.
std::string DescribeCall(const std::string& name, size_t arrays, const CallCase& call,
                         Services services, Placement placement);

}  // namespace tessaryn::check
