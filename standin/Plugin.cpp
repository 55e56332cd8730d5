// Loads a plug-in, sets it up and calls it, each call guarded and checked for what it changed.
#include "standin/Plugin.h"

#include <cstdio>
#include <cstring>

#include "standin/CallScope.h"
#include "standin/HostError.h"
#include "standin/Names.h"
#include "standin/PluginCallMark.h"

namespace tessaryn::standin {

namespace {

// A symbol's address as the entry point's type.
template <typename Function>
Function* As(void* symbol) {
    return reinterpret_cast<Function*>(symbol);
}

// Calls into the plug-in: whatever it throws, of any type, becomes a PluginFault naming the
// library and the function, so that a throwing plug-in never terminates its host. The call is
// marked for a crash handler to name, should the plug-in crash instead.
template <typename Call>
auto Guarded(const PluginLibrary& library, const char* function, Call call) {
    const PluginCallMark mark(library.Path().c_str(), function);
    const auto fault = [&](const std::string& what) {
        return PluginFault("plug-in " + library.Path() + ": " + function + " threw " + what);
    };
    try {
        // Serves calls that return nothing as well, since a deduced return type lets a void
        // expression be returned.
        return call();
    } catch (const std::exception& error) {
        // The text is copied into the new error here, because the plug-in's exception object goes
        // once this handler is left.
        throw fault("an exception: " + std::string(error.what()));
    } catch (...) {
        throw fault("something that is not a standard exception");
    }
}

}  // namespace

PluginExports FindExports(const std::string& path, const std::function<void*(const char*)>& find) {
    void* symbols[kEntryPointCount];
    for (int entryPoint = 0; entryPoint < kEntryPointCount; ++entryPoint) {
        symbols[entryPoint] = find(kEntryPointNames[entryPoint]);
        if (symbols[entryPoint] == nullptr) {
            throw MissingExport(path, kEntryPointNames[entryPoint]);
        }
    }
    PluginExports exports{};
    exports.Init = As<InitFunction>(symbols[kInitEntry]);
    exports.Release = As<ReleaseFunction>(symbols[kReleaseEntry]);
    exports.GetPluginInfo = As<GetPluginInfoFunction>(symbols[kGetPluginInfoEntry]);
    exports.SetSiteInterface = As<SetSiteInterfaceFunction>(symbols[kSetSiteInterfaceEntry]);
    exports.GetFunctionTable = As<GetFunctionTableFunction>(symbols[kGetFunctionTableEntry]);
    return exports;
}

PluginExports ResolveExports(const PluginLibrary& library) {
    return FindExports(library.Path(), [&](const char* name) { return library.Symbol(name); });
}

Plugin::Plugin(const std::string& path)
    : hostEnvironment_(ReadFloatEnvironment()),
      library_(path),
      exports_(ResolveExports(library_)),
      info_{},
      table_(nullptr),
      tableCount_(0) {
    // Start-up code built with fast-math options sets flush-to-zero as the library loads.
    RequireFloatEnvironment("loading", hostEnvironment_);
    const auto setUp = [&](int entryPoint, auto call) {
        const auto result = Guarded(library_, kEntryPointNames[entryPoint], call);
        RequireFloatEnvironment(kEntryPointNames[entryPoint], hostEnvironment_);
        return result;
    };
    setUp(kGetPluginInfoEntry, [&] { return exports_.GetPluginInfo(&info_); });
    setUp(kInitEntry, [&] { return exports_.Init(); });
    const SiteInterface site = HostSite();
    setUp(kSetSiteInterfaceEntry, [&] { return exports_.SetSiteInterface(&site); });
    tableCount_ = setUp(kGetFunctionTableEntry, [&] { return exports_.GetFunctionTable(&table_); });
}

void Plugin::RequireFloatEnvironment(const char* function, const FloatEnvironment& before) const {
    const std::string changes = FloatChanges(before, ReadFloatEnvironment());
    if (!changes.empty()) {
        throw PluginFault("plug-in " + library_.Path() + ": " + function +
                          " changed the host's floating-point environment: " + changes);
    }
}

void Plugin::RequireUnchanged(const FunctionEntry& entry, const std::vector<Argument>& args,
                              bool all) const {
    for (size_t i = 0; i < args.size(); ++i) {
        const Argument& arg = args[i];
        if (arg.isArray && (all || arg.checkedAfterCall) &&
            ArrayChecksum(arg.array, arg.arrayLength) != arg.checksum) {
            throw PluginFault("plug-in " + library_.Path() + ": " + entry.name +
                              " changed its argument " + std::to_string(i + 1) +
                              ", an array of the host's");
        }
    }
}

void Plugin::AfterEveryCall(std::function<void(const char* function)> check) {
    afterCall_ = std::move(check);
}

Plugin::~Plugin() {
    // A destructor may not throw: a fault in Release is reported and otherwise let go.
    try {
        Guarded(library_, kEntryPointNames[kReleaseEntry], [&] { return exports_.Release(); });
    } catch (const PluginFault& fault) {
        std::fprintf(stderr, "%s\n", fault.what());
    }
}

bool Plugin::TableUsable() const {
    // EntriesReadable looks at the pointer and the count alone, so an empty entry list will do and
    // the table's memory is not touched.
    return EntriesReadable({table_ == nullptr, tableCount_, {}});
}

RecordsCopy Plugin::Records() const {
    return {info_, CopyTable(table_, tableCount_)};
}

std::vector<std::string> Plugin::Problems() const {
    return RecordProblems(Records());
}

const FunctionEntry* Plugin::Find(std::string_view name) const {
    if (!TableUsable()) {
        return nullptr;
    }
    for (int32_t i = 0; i < tableCount_; ++i) {
        const FunctionEntry& entry = table_[i];
        // Entries with a null name or routine are passed over, so a returned entry has both. Of
        // several matching names the first wins.
        if (entry.name != nullptr && entry.routine != nullptr &&
            SameNameIgnoringCase(name, entry.name)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string Plugin::Signature(const FunctionEntry& entry) {
    return standin::Signature(entry.name, entry.arrayArgCount, entry.numberArgCount);
}

ArgumentFit FitOf(const FunctionEntry& entry, size_t index, bool isArray) {
    // With 1 array and 2 numbers declared, index 0 takes an array and indexes 1 and 2 take
    // numbers. An index past the end also counts as a number's place, so CheckArguments compares
    // the counts first.
    const bool takesArray = index < entry.arrayArgCount;
    if (isArray == takesArray) {
        return ArgumentFit::Fits;
    }
    return takesArray ? ArgumentFit::NumberForArray : ArgumentFit::ArrayForNumber;
}

size_t ArgumentCount(const FunctionEntry& entry) {
    return size_t{entry.arrayArgCount} + entry.numberArgCount;
}

void Plugin::CheckArguments(const FunctionEntry& entry, const std::vector<Argument>& args,
                            int32_t barCount) {
    bool kindsMatch = args.size() == ArgumentCount(entry);
    for (size_t i = 0; kindsMatch && i < args.size(); ++i) {
        kindsMatch = FitOf(entry, i, args[i].isArray) == ArgumentFit::Fits;
    }
    if (!kindsMatch) {
        throw HostError(Signature(entry));
    }
    // The kinds have matched by now, so the first arrayArgCount arguments are exactly the arrays
    // and each index is in range.
    for (size_t i = 0; i < entry.arrayArgCount; ++i) {
        if (args[i].arrayLength != static_cast<size_t>(barCount)) {
            throw HostError(std::string(entry.name) + ": array argument " + std::to_string(i + 1) +
                            " holds " + std::to_string(args[i].arrayLength) + " elements, not " +
                            std::to_string(barCount));
        }
    }
}

CallResult Plugin::Call(const FunctionEntry& entry, const std::vector<Argument>& args,
                        int32_t barCount, const float* close) const {
    CheckArguments(entry, args, barCount);
    std::vector<FormulaValue> records(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].isArray) {
            records[i].type = kArrayType;
            records[i].array = const_cast<float*>(args[i].array);
        } else {
            records[i] = NumberValue(args[i].number);
        }
    }
    CallScope scope(barCount, close);
    CallResult result{};
    const FloatEnvironment before = ReadFloatEnvironment();
    result.record = Guarded(library_, entry.name, [&] {
        return entry.routine(static_cast<int32_t>(records.size()), records.data());
    });
    const auto fault = [&](const std::string& what) {
        return PluginFault("plug-in " + library_.Path() + ": " + entry.name + what);
    };
    if (scope.LimitReached() != HostLimit::None) {
        throw fault(": host limit reached: " + LimitText(scope.LimitReached()));
    }
    for (size_t i = 0; i < entry.arrayArgCount; ++i) {
        if (records[i].array != args[i].array) {
            throw fault(" changed its argument list");
        }
    }
    RequireUnchanged(entry, args, false);
    RequireFloatEnvironment(entry.name, before);
    if (afterCall_) {
        afterCall_(entry.name);
    }
    if (result.record.type == kNumberType) {
        return result;
    }
    std::optional<std::vector<float>> values = scope.Take(result.record.array);
    if (!values) {
        throw HostError(std::string(entry.name) + " returned an array the host never handed out");
    }
    result.isArray = true;
    result.values = std::move(*values);
    return result;
}

}  // namespace tessaryn::standin
