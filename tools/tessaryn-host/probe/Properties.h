// The properties check holds a plug-in to, with their names and descriptions.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tessaryn::check {

// What the check holds a plug-in to. The plug-in's own properties come first, then those of
// each function of its table; kProperties lists them in this order, and the tables of
// docs/check.md are checked against it.
enum class Property {
    Load,
    InfoRecord,
    InfoBounds,
    SiteBounds,
    Table,
    TableAddress,
    Processes,
    HostState,
    Returns,
    Bounds,
    Exceptions,
    Time,
    Memory,
    Result,
    Filled,
    Repeatable,
    DistinctInputs,
    Threads,
    SiteCopy,
};

enum class PropertyScope { Plugin, Function };

struct PropertyText {
    Property property;
    PropertyScope scope;
    const char* name;
    // What holds when the property does, as the tables of docs/check.md say it.
    const char* description;
};

extern const PropertyText kProperties[19];

const PropertyText& TextOf(Property property);
const char* NameOf(Property property);
// The property with that number (its place in kProperties), or nothing.
std::optional<Property> PropertyNumbered(size_t number);
// The property of that name ("bounds"), or nothing.
std::optional<Property> PropertyNamed(std::string_view name);

}  // namespace tessaryn::check
