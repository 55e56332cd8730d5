// The probe's hold on the plug-in: loading it, its set-up calls, its table, and the verdicts sent.
#include "check/ProbedPlugin.h"

#include <cstdio>
#include <cstring>

#include "host/EntryPoints.h"
#include "probe/HostState.h"
#include "standin/RecordRules.h"
#include "support/Counted.h"

namespace tessaryn::check {

namespace {

std::string Hex(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

}  // namespace

// Both records are globals, so a plug-in that keeps the pointer it was given can still use it in
// later calls.
RoomySite g_site{standin::HostSite(), {}};
RoomySite g_nullSite{};

void Pass(Property property) {
    Send({"pass", PropertyField(property)});
}

void Fail(Property property, const std::string& where, Placement placement,
          const std::string& detail) {
    Send({"fail", PropertyField(property), where,
          placement == Placement::StartAtGuard ? "start" : "end", detail});
}

void Start(size_t index, Placement placement) {
    Send({"start", std::to_string(index), placement == Placement::StartAtGuard ? "start" : "end"});
}

// The comma expression sets the crash property before the library is loaded, since its start-up
// code may fault there. The exports are resolved from the library, so library_ must be initialised
// before exports_.
Loaded::Loaded(const CheckSettings& settings)
    : library_(
          (SetCrashProperty(Property::Load, "loading the library"),
           std::make_unique<standin::PluginLibrary>(settings.pluginPath, settings.pluginFile))),
      exports_(standin::ResolveExports(*library_)) {}

PluginInfo Loaded::ReadInfo() const {
    // Far larger than the record, so a plug-in that writes somewhat too much does not damage the
    // probe here; InfoBoundsProbe judges that. Being static, the buffer is shared between calls.
    alignas(8) static unsigned char buffer[4096];
    // Refilled on each call, so bytes that the plug-in leaves unwritten show as 0xFF and not as
    // remains of an earlier call.
    std::memset(buffer, 0xFF, sizeof buffer);
    Guarded(Property::Load, kEntryPointNames[kGetPluginInfoEntry],
            [&] { return exports_.GetPluginInfo(reinterpret_cast<PluginInfo*>(buffer)); });
    PluginInfo info;
    std::memcpy(&info, buffer, sizeof info);
    return info;
}

void Loaded::Init() const {
    Guarded(Property::Load, kEntryPointNames[kInitEntry], [&] { return exports_.Init(); });
    ReadBackHostState("after Init");
}

// Before makes no call at all, while the null state passes a valid pointer to a record that is
// itself empty.
void Loaded::Site(Services services) const {
    const SiteInterface* site = services == Services::Given ? &g_site.site : &g_nullSite.site;
    if (services != Services::Before) {
        Guarded(Property::Load, kEntryPointNames[kSetSiteInterfaceEntry],
                [&] { return exports_.SetSiteInterface(site); });
    }
}

Table Loaded::GetTable(Property property) const {
    Table table;
    table.count = Guarded(property, kEntryPointNames[kGetFunctionTableEntry],
                          [&] { return exports_.GetFunctionTable(&table.entries); });
    return table;
}

// The index is not checked here: the caller must pass one below the count of a readable table. The
// returned entry is the plug-in's own, not a copy.
const FunctionEntry& Loaded::SetUp(Services services, int function) {
    ReadInfo();
    Init();
    Site(services);
    Remember(GetTable(Property::Load));
    SetCrashProperty(Property::Returns);
    return first_.entries[function];
}

// Keeps both the address and a copy of the bytes, since entries changed in place would still look
// the same by address. The count must not be negative, as the cast would turn it into a huge size.
void Loaded::Remember(const Table& table) {
    first_ = table;
    snapshot_.assign(reinterpret_cast<const char*>(table.entries),
                     static_cast<size_t>(table.count) * sizeof(FunctionEntry));
}

std::string Loaded::Change(const Table& now) const {
    const bool same = now.entries == first_.entries && now.count == first_.count;
    // Bytes are compared only when address and count match the first table, so the snapshot's
    // length also fits the table being read.
    if (same && std::memcmp(now.entries, snapshot_.data(), snapshot_.size()) == 0) {
        return "";
    }
    return "GetFunctionTable gave " + Hex(now.entries) + " with " +
           support::Counted(now.count, "entry", "entries") +
           (same ? ", and other entries than on its first call"
                 : ", not " + Hex(first_.entries) + " with " + std::to_string(first_.count) +
                       " as on its first call");
}

// A changed table is reported once, at the first call after which it shows; later calls would only
// repeat it.
void Loaded::CompareTable(const std::string& where, Placement placement) {
    if (tableChanged_) {
        return;
    }
    const std::string change = Change(GetTable(Property::TableAddress));
    // Fetching the table was done under TableAddress; this puts faults of the following routine
    // calls back under Returns.
    SetCrashProperty(Property::Returns);
    if (!change.empty()) {
        tableChanged_ = true;
        Fail(Property::TableAddress, where, placement, "after this call " + change);
    }
}

}  // namespace tessaryn::check
