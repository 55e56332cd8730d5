// Which probes each property needs, the properties a check was asked for, and their list.
#include "check/PropertyChoice.h"

#include <algorithm>

#include "output/TableWriter.h"
#include "text/JsonText.h"

namespace tessaryn::check {

namespace {

bool Judges(ProbeKind kind, Property property) {
    const std::vector<Property>& judged = JudgedBy(kind);
    return std::find(judged.begin(), judged.end(), property) != judged.end();
}

// A description as a terminal shows it: without the code marks of the manual's tables.
std::string Plain(const char* description) {
    std::string plain(description);
    plain.erase(std::remove(plain.begin(), plain.end(), '`'), plain.end());
    return plain;
}

}  // namespace

const char* const kNotChosen = "left out: not one of the properties asked for";
const char* const kOtherFunction = "left out: not the function asked for";

// The lists are static, so the references stay valid. table-address stands in two of them:
// choosing it brings in the calls probes as well as the load probe.
const std::vector<Property>& JudgedBy(ProbeKind kind) {
    static const std::vector<Property> kLoad = {Property::Load, Property::InfoRecord,
                                                Property::Table, Property::TableAddress};
    static const std::vector<Property> kInfoBounds = {Property::InfoBounds};
    static const std::vector<Property> kSiteBounds = {Property::SiteBounds};
    // Calls compare the table after each one.
    static const std::vector<Property> kCalls = {
        Property::Returns, Property::Bounds, Property::Exceptions, Property::Time,
        Property::Result,  Property::Filled, Property::Repeatable, Property::TableAddress};
    static const std::vector<Property> kDistinct = {Property::DistinctInputs};
    static const std::vector<Property> kThreads = {Property::Threads};
    static const std::vector<Property> kCopy = {Property::SiteCopy};
    static const std::vector<Property> kMemory = {Property::Memory};
    switch (kind) {
        case ProbeKind::Load:
            return kLoad;
        case ProbeKind::InfoBounds:
            return kInfoBounds;
        case ProbeKind::SiteBounds:
            return kSiteBounds;
        case ProbeKind::Calls:
            return kCalls;
        case ProbeKind::Distinct:
            return kDistinct;
        case ProbeKind::Threads:
            return kThreads;
        case ProbeKind::Copy:
            return kCopy;
        // Any kind without a case above is taken to judge memory, so a new kind needs a case of
        // its own.
        default:
            return kMemory;
    }
}

// Sets only_ even when `only` is empty, which then means load and table alone; only the default
// constructor leaves it unset, meaning every property. The set drops duplicates.
PropertyChoice::PropertyChoice(const std::vector<Property>& only)
    : only_(std::set<Property>(only.begin(), only.end())) {
    only_->insert({Property::Load, Property::Table});
}

// An unset only_ chooses everything.
bool PropertyChoice::Chosen(Property property) const {
    return !only_ || only_->count(property) > 0;
}

// The load probe is always needed, since the others build on a plug-in that loads and has a table.
// host-state and processes are judged by every probe, so choosing either one needs them all.
bool PropertyChoice::Needs(ProbeKind kind, Services services) const {
    if (!only_ || kind == ProbeKind::Load || Chosen(Property::HostState) ||
        Chosen(Property::Processes)) {
        return true;
    }
    // The load and table that the constructor adds bring in no further probes here, as only the
    // load probe's list holds them.
    for (const Property property : *only_) {
        if (Judges(kind, property)) {
            return true;
        }
    }
    // Asked for threads alone, the calls probe judges nothing chosen, yet it must run with
    // Services::Given to find the calls that the threads probe repeats. Calls with other services
    // are left out, as they supply none.
    return kind == ProbeKind::Calls && services == Services::Given &&
           (Chosen(Property::DistinctInputs) || Chosen(Property::Threads) ||
            Chosen(Property::SiteCopy));
}

void WritePropertyList(std::ostream& out, bool json) {
    if (json) {
        out << "{\"properties\": [";
        // The comma is written ahead of each entry but the first, so none trails the last one,
        // which JSON would not allow.
        for (size_t k = 0; k < std::size(kProperties); ++k) {
            const PropertyText& text = kProperties[k];
            out << (k > 0 ? "," : "") << "\n  {\"property\": " << tool::JsonString(text.name)
                << ", \"of\": "
                << tool::JsonString(text.scope == PropertyScope::Plugin ? "plug-in" : "function")
                << ", \"description\": " << tool::JsonString(Plain(text.description)) << "}";
        }
        out << "]}\n";
        return;
    }
    // One pass over kProperties for each scope keeps the declared order within each table, even
    // where the scopes are mixed.
    for (const PropertyScope scope : {PropertyScope::Plugin, PropertyScope::Function}) {
        out << (scope == PropertyScope::Plugin ? "The plug-in's own properties\n"
                                               : "\nThe properties of each function\n");
        tool::Table table{{"  property", "what holds"}, {}};
        for (const PropertyText& text : kProperties) {
            if (text.scope == scope) {
                table.rows.push_back({std::string("  ") + text.name, Plain(text.description)});
            }
        }
        tool::WriteAligned(out, table, 2);
    }
}

}  // namespace tessaryn::check
