// The table of check's properties with their names and descriptions.
#include "probe/Properties.h"

#include <stdexcept>

namespace tessaryn::check {

// Holds the properties in one constant table and finds a row by enum value, by number or by name.
// TextOf uses the enum's value as the index, so the rows must stand in the order of the Property
// enum; NameOf goes through it and shares its check. PropertyNumbered and PropertyNamed accept
// input that matches no row and answer it with an empty optional, where TextOf throws on a
// misplaced row. The table lives as long as the program, so the references and name pointers
// handed out stay valid.
const PropertyText kProperties[19] = {
    {Property::Load, PropertyScope::Plugin, "load",
     "the library loads, and `Init`, `GetPluginInfo`, `SetSiteInterface` and "
     "`GetFunctionTable` return, within 10 seconds, without a crash and without ending the "
     "process"},
    {Property::InfoRecord, PropertyScope::Plugin, "info-record",
     "`GetPluginInfo` writes a record length of 152 and a name and vendor with their NUL within "
     "their 64 bytes"},
    {Property::InfoBounds, PropertyScope::Plugin, "info-bounds",
     "`GetPluginInfo` touches no byte outside the 152-byte record (once against a no-access "
     "page after its end, once against one before its start)"},
    {Property::SiteBounds, PropertyScope::Plugin, "site-bounds",
     "`SetSiteInterface` touches no byte outside the 80-byte services record (against a "
     "no-access page after its end, then before its start)"},
    {Property::Table, PropertyScope::Plugin, "table",
     "the count is 1..1000; every entry can be read and has a name, NUL-terminated, UTF-8, "
     "one that a formula can write (an ASCII letter or `_`, then letters, digits and `_`), "
     "unique without regard to case, a routine, and zero reserved bytes (17, 19, 20-23, and a "
     "null pointer at 24)"},
    {Property::TableAddress, PropertyScope::Plugin, "table-address",
     "`GetFunctionTable` gives the same address, count and entries on every call: 64 calls in "
     "a row, and again after every routine call"},
    {Property::Processes, PropertyScope::Plugin, "processes",
     "no process that the plug-in starts is still running when its probe ends (a host that "
     "unloads the plug-in would keep it)"},
    {Property::HostState, PropertyScope::Plugin, "host-state",
     "after loading, after `Init` and after every call the host finds what it owns as it left "
     "it: the floating-point environment, the numeric locale, its signal handlers, signal mask "
     "and alternate signal stack, the no-access pages around its memory, the standard "
     "descriptors and the probe's channel"},
    {Property::Returns, PropertyScope::Function, "returns",
     "no call crashes (a fault outside the host's memory, an abort) or ends the process"},
    {Property::Bounds, PropertyScope::Function, "bounds",
     "no call reads or writes outside the host's arrays, its result arrays or the argument "
     "list, or writes an argument array"},
    {Property::Exceptions, PropertyScope::Function, "exceptions", "no exception leaves a routine"},
    {Property::Time, PropertyScope::Function, "time",
     "every call returns within 2 seconds, and 4 more for each million elements of its arrays"},
    {Property::Memory, PropertyScope::Function, "memory",
     "20 identical calls, the host's result arrays freed after each, do not grow the probe's "
     "memory by 1 MiB a call or more (measured over the last 16, after 4 to warm up), and no probe "
     "of the function reaches the probe's memory limit of 1024 MiB"},
    {Property::Result, PropertyScope::Function, "result",
     "the result record has a type the host knows (1, a number, or the host's array type), and "
     "an array result is one that the host handed out during that call"},
    {Property::Filled, PropertyScope::Function, "filled",
     "an array result has every element written"},
    {Property::Repeatable, PropertyScope::Function, "repeatable",
     "the same call twice gives the same bits"},
    {Property::DistinctInputs, PropertyScope::Function, "distinct-inputs",
     "a call whose arrays and argument list lie where an earlier call's did, refilled with "
     "other values, gives the other values' result (no cache keyed by address)"},
    {Property::Threads, PropertyScope::Function, "threads",
     "calls made at once on `--threads` threads give the bits they give alone, over rounds "
     "repeated until enough calls were seen to overlap"},
    {Property::SiteCopy, PropertyScope::Function, "site-copy",
     "calls still work once the host's services record, handed to `SetSiteInterface`, is gone "
     "(the plug-in keeps a copy, not the pointer)"},
};

// The value is used as an index before anything is compared, so a new enumerator needs its row
// here and a larger array size in both the header and this file.
const PropertyText& TextOf(Property property) {
    const PropertyText& text = kProperties[static_cast<size_t>(property)];
    // Catches a misplaced row when it is looked up, not at start-up. It also catches a row left
    // out: the array's size is fixed, so the end is filled with zeros, and a zeroed row's property
    // reads as Load.
    if (text.property != property) {
        throw std::logic_error("the property table is out of order");
    }
    return text;
}

const char* NameOf(Property property) {
    return TextOf(property).name;
}

std::optional<Property> PropertyNumbered(size_t number) {
    // The bound comes from the array itself, so it follows a change of its size: 0 gives Load, 18
    // gives SiteCopy, and 19 gives nothing.
    if (number >= std::size(kProperties)) {
        return std::nullopt;
    }
    return kProperties[number].property;
}

// Compares whole names, case included: "bounds" is found, "Bounds" and "bound" are not. The answer
// is the property stored in the row, not the row's place, so this lookup does not depend on the
// table's order. If two rows had the same name, the first would win.
std::optional<Property> PropertyNamed(std::string_view name) {
    for (const PropertyText& text : kProperties) {
        if (name == text.name) {
            return text.property;
        }
    }
    return std::nullopt;
}

}  // namespace tessaryn::check
