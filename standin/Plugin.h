// The stand-in host's hold on one plug-in: its entry points, its set-up, and calls of its
// formula functions checked against its table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/EntryPoints.h"
#include "host/FormulaValue.h"
#include "standin/HostState.h"
#include "standin/PluginLibrary.h"
#include "standin/RecordRules.h"

namespace tessaryn::standin {

// The stand-in host's type code of an array record. The records leave the code to the host;
// the plug-in itself only ever makes code 1, a number, and passes array records on unchanged.
constexpr int32_t kArrayType = 2;

// The plug-in's entry points, as the host looks them up: one member for each of
// kEntryPointNames.
struct PluginExports {
    InitFunction* Init;
    ReleaseFunction* Release;
    GetPluginInfoFunction* GetPluginInfo;
    SetSiteInterfaceFunction* SetSiteInterface;
    GetFunctionTableFunction* GetFunctionTable;
};

// Looks every entry point up by its name through `find`, which gives the symbol's address or
// null; throws MissingExport for the first one the library at `path` lacks.
PluginExports FindExports(const std::string& path, const std::function<void*(const char*)>& find);

// FindExports through the library's own symbol lookup.
PluginExports ResolveExports(const PluginLibrary& library);

// One argument of a formula call: a host array of one element per bar, or a number. An
// array's checksum is taken here, once, for Plugin::Call to compare after the call; the array
// must not change while the argument is in use.
struct Argument {
    static Argument Array(const std::vector<float>& values) {
        return {
            true, values.data(), values.size(), 0.0f, ArrayChecksum(values.data(), values.size()),
            true};
    }
    // An array handed to many calls in a row, such as one per bar, whose checksum the caller
    // compares once after the last with Plugin::RequireUnchanged: a pass over the array after
    // each call would make the row cost its length squared.
    static Argument SharedArray(const std::vector<float>& values) {
        Argument argument = Array(values);
        argument.checkedAfterCall = false;
        return argument;
    }
    static Argument Number(float value) { return {false, nullptr, 0, value, 0, false}; }

    bool isArray;
    const float* array;
    size_t arrayLength;
    float number;
    uint64_t checksum;
    bool checkedAfterCall;
};

// How one argument fits its place in the list an entry declares: arrays first, then numbers.
enum class ArgumentFit {
    Fits,
    NumberForArray,  // a number where the entry takes an array
    ArrayForNumber,  // an array where the entry takes a number
};

// How argument `index` (from 0), an array or a number, fits the entry's list.
ArgumentFit FitOf(const FunctionEntry& entry, size_t index, bool isArray);

// The number of arguments the entry takes.
size_t ArgumentCount(const FunctionEntry& entry);

// What a routine returned: a number, or the elements of an array the host handed out.
struct CallResult {
    FormulaValue record;
    bool isArray;
    std::vector<float> values;
};

// A plug-in loaded and set up as the host does it: GetPluginInfo, Init, SetSiteInterface with
// the stand-in's services, GetFunctionTable. Release is called when the object goes.
class Plugin {
  public:
    // Throws HostError when the library fails to load or lacks an export; the message names it.
    // Throws PluginFault when loading it or a call of its set-up changed the floating-point
    // environment.
    explicit Plugin(const std::string& path);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const PluginExports& Exports() const { return exports_; }
    const PluginLibrary& Library() const { return library_; }
    const PluginInfo& Info() const { return info_; }

    // The table as GetFunctionTable gave it: its address and the count it returned.
    const FunctionEntry* Table() const { return table_; }
    int32_t TableCount() const { return tableCount_; }

    // The records as the rules of RecordRules.h judge them.
    RecordsCopy Records() const;
    // Everything malformed in the records, by InfoProblems and TableProblems. Empty when all
    // is well.
    std::vector<std::string> Problems() const;

    // The entry of that name, matched without regard to case; null when there is none or the
    // table is malformed.
    const FunctionEntry* Find(std::string_view name) const;

    // What the entry takes, as messages say it (standin::Signature).
    static std::string Signature(const FunctionEntry& entry);

    // Throws HostError when the arguments differ in kind or count from what the entry declares
    // or an array does not hold barCount elements, so that a caller can vet every call before
    // making the first.
    static void CheckArguments(const FunctionEntry& entry, const std::vector<Argument>& args,
                               int32_t barCount);

    // Calls the entry's routine for barCount bars. Throws HostError, before the plug-in is
    // reached, when CheckArguments does; and after it, when the routine returns an array the
    // host never handed out. Throws PluginFault, naming the function, when the routine met a
    // limit of the host's (see CallScope::NewArray), changed an argument array or changed the
    // floating-point environment: nothing may be computed from what it left.
    CallResult Call(const FunctionEntry& entry, const std::vector<Argument>& args, int32_t barCount,
                    const float* close = nullptr) const;

    // Throws PluginFault naming the entry's function when an array argument no longer has the
    // checksum it was made with; with `all` false, only those checked after each call.
    void RequireUnchanged(const FunctionEntry& entry, const std::vector<Argument>& args,
                          bool all = true) const;

    // A table that can be read: not null, with a count within 1 ... 1000.
    bool TableUsable() const;

    // Has `check` run after every call of a formula function, given the function's name: for
    // what the host keeps beyond the stand-in's own state.
    void AfterEveryCall(std::function<void(const char* function)> check);

  private:
    // Throws PluginFault naming the function when the environment is no longer `before`.
    void RequireFloatEnvironment(const char* function, const FloatEnvironment& before) const;

    // The host's, read before the library was loaded.
    FloatEnvironment hostEnvironment_;
    PluginLibrary library_;
    PluginExports exports_;
    PluginInfo info_;
    FunctionEntry* table_;
    int32_t tableCount_;
    std::function<void(const char* function)> afterCall_;
};

}  // namespace tessaryn::standin
