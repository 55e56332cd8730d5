// Builds check's calls from seeded random and edge numbers, fills and lengths, and describes each.
#include "check/CallCases.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "host/FormulaValue.h"
#include "support/Counted.h"
#include "support/SplitMix64.h"
#include "text/NumberText.h"

namespace tessaryn::check {

namespace {

using Limits = std::numeric_limits<float>;

constexpr int32_t kLengths[] = {0, 1, 2, kShortLength};
constexpr Fill kFills[] = {Fill::Empty, Fill::NaN, Fill::Random, Fill::Increasing};

// Charts as long as real ones: one bar past a scratch buffer of 4,096, and a million minute bars.
// A routine's work may grow with the length times a number (a period), so these calls pass a
// small period for every number and are made once each.
struct LongCall {
    int32_t length;
    Fill fill;
};
constexpr LongCall kLongCalls[] = {{4097, Fill::Random}, {1000000, Fill::Increasing}};
constexpr float kLongCallNumber = 2.0f;

// The deepest level's further lengths, between and beyond the others (4,096 fills a scratch
// buffer of that size to its last element), and its lists of random numbers per length and fill.
constexpr int32_t kDeepLengths[] = {3, 31, 1000, 4096};
constexpr size_t kDeepRandomLists = 16;

// Half of the numbers lie near the valid bar positions, between -4 and 4 for a length of 2. The
// others are any 32 bits read as a float, so NaN, infinities and denormals can occur.
float RandomNumber(support::SplitMix64& random, int32_t length) {
    if (random.Below(2) == 0) {
        const double reach = static_cast<double>(length) + 2.0;
        return static_cast<float>(random.Uniform(-reach, reach));
    }
    const uint32_t bits = static_cast<uint32_t>(random.Next());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Without services a routine cannot learn the length, so a number drawn above it is turned
// below zero: the call stays one a sound routine can survive, and the draws stay as they were.
float ReachableNumber(support::SplitMix64& random, int32_t length, Services services) {
    const float value = RandomNumber(random, length);
    return services != Services::Given && value > static_cast<float>(length) ? -value : value;
}

// Values around zero, around the array length and at the limits of float, then two random ones.
// Unless the services are given, values above the length are left out. Both random numbers are
// drawn before that test, so the draws made here do not depend on the services.
std::vector<float> EdgeNumbers(support::SplitMix64& random, int32_t length, Services services) {
    const float all[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         2.0f,
                         static_cast<float>(length),
                         static_cast<float>(length) + 1.0f,
                         0x1p31f,
                         0x1p61f,
                         Limits::quiet_NaN(),
                         Limits::infinity(),
                         -Limits::infinity(),
                         Limits::denorm_min(),
                         EMPTY_VALUE,
                         RandomNumber(random, length),
                         RandomNumber(random, length)};
    std::vector<float> kept;
    for (float value : all) {
        // A NaN fails the test and stays.
        if (services == Services::Given || !(value > static_cast<float>(length))) {
            kept.push_back(value);
        }
    }
    return kept;
}

std::vector<std::vector<float>> NumberLists(support::SplitMix64& random, size_t count,
                                            const std::vector<float>& edges, int32_t length,
                                            Services services) {
    if (count == 0) {
        return {{}};
    }
    std::vector<std::vector<float>> lists;
    if (count <= 2) {
        for (float first : edges) {
            if (count == 1) {
                lists.push_back({first});
                continue;
            }
            for (float second : edges) {
                lists.push_back({first, second});
            }
        }
        return lists;
    }
    for (size_t position = 0; position < count; ++position) {
        for (float edge : edges) {
            std::vector<float> list;
            for (size_t k = 0; k < count; ++k) {
                list.push_back(k == position ? edge : ReachableNumber(random, length, services));
            }
            lists.push_back(list);
        }
    }
    return lists;
}

const char* FillName(Fill fill) {
    switch (fill) {
        case Fill::Empty:
            return "of empty markers";
        case Fill::NaN:
            return "with NaN";
        case Fill::Random:
            return "random";
        default:
            return "increasing";
    }
}

}  // namespace

std::vector<CallCase> BuildCases(size_t numbers, uint64_t seed, Services services, int level) {
    support::SplitMix64 random(seed);
    std::vector<CallCase> cases;
    size_t group = 0;
    for (int32_t length : kLengths) {
        for (Fill fill : kFills) {
            const std::vector<float> edges = EdgeNumbers(random, length, services);
            std::vector<std::vector<float>> lists =
                NumberLists(random, numbers, edges, length, services);
            // The quick level's one call of the group, a different list from group to group.
            const size_t quick = group++ % lists.size();
            for (size_t k = 0; k < lists.size(); ++k) {
                cases.push_back({length, fill, std::move(lists[k]), random.Next(),
                                 k == quick ? kQuickLevel : kDefaultLevel});
            }
        }
    }
    // Without services a routine cannot learn the length, so a long array is to it as a short one.
    if (services == Services::Given) {
        for (const LongCall& call : kLongCalls) {
            cases.push_back({call.length, call.fill, std::vector<float>(numbers, kLongCallNumber),
                             random.Next(), kQuickLevel});
        }
    }
    std::vector<int32_t> deepLengths(std::begin(kLengths), std::end(kLengths));
    deepLengths.insert(deepLengths.end(), std::begin(kDeepLengths), std::end(kDeepLengths));
    for (int32_t length : deepLengths) {
        for (Fill fill : kFills) {
            for (size_t n = 0; n < kDeepRandomLists; ++n) {
                std::vector<float> list;
                for (size_t k = 0; k < numbers; ++k) {
                    list.push_back(ReachableNumber(random, length, services));
                }
                cases.push_back({length, fill, std::move(list), random.Next(), kDeepestLevel});
            }
        }
    }
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [level](const CallCase& call) { return call.level > level; }),
                cases.end());
    return cases;
}

std::vector<float> ArrayElements(const CallCase& call, size_t which) {
    // Adding the array's index gives each array of a call its own contents, which can be rebuilt
    // from the case alone.
    support::SplitMix64 random(call.arraySeed + which);
    std::vector<float> elements(static_cast<size_t>(call.length));
    // Drawn for every fill, though only Increasing uses it, so removing it elsewhere would shift
    // the values of the random fills.
    float rising = static_cast<float>(random.Uniform(-100.0, 100.0));
    for (size_t k = 0; k < elements.size(); ++k) {
        switch (call.fill) {
            case Fill::Empty:
                elements[k] = EMPTY_VALUE;
                break;
            case Fill::NaN:
                // Elements 0, 3, 6 and so on are NaN, so even an array of length 1 holds one.
                elements[k] = k % 3 == 0 ? Limits::quiet_NaN()
                                         : static_cast<float>(random.Uniform(-1e3, 1e3));
                break;
            case Fill::Random:
                elements[k] = static_cast<float>(random.Uniform(-1e3, 1e3));
                break;
            case Fill::Increasing:
                // Steps of 0.25 or more stay distinct as floats at these sizes, so no two
                // neighbours are equal.
                rising += static_cast<float>(random.Uniform(0.25, 4.0));
                elements[k] = rising;
                break;
        }
    }
    return elements;
}

std::string ServicesText(Services services) {
    switch (services) {
        case Services::Before:
            return "before SetSiteInterface";
        case Services::NullSlots:
            return "with null service slots";
        default:
            return "with the host's services";
    }
}

std::string DescribeCall(const std::string& name, size_t arrays, const CallCase& call,
                         Services services, Placement placement) {
    std::string text = name + "(";
    for (size_t i = 0; i < arrays; ++i) {
        text += (i > 0 ? ", array[" : "array[") + std::to_string(call.length) + "] " +
                FillName(call.fill);
    }
    for (size_t i = 0; i < call.numbers.size(); ++i) {
        text += (arrays + i > 0 ? ", " : "") + tool::FormatValue(call.numbers[i], "EMPTY_VALUE");
    }
    text += ")";
    text += " " + (services == Services::Given ? "with " + support::Counted(call.length, "bar")
                                               : ServicesText(services));
    text += placement == Placement::StartAtGuard ? ", host memory starts at a guard page"
                                                 : ", host memory ends at a guard page";
    return text;
}

}  // namespace tessaryn::check
