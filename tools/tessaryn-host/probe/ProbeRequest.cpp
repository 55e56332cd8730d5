// Encodes a probe's request as text for its command line and decodes it there.
#include "probe/ProbeRequest.h"

#include <sstream>

#include "text/InputError.h"

namespace tessaryn::check {

namespace {

// Turns a probe request into one colon-separated word and back, with two word tables that both
// directions share. Encoding indexes a table by the enum's value and decoding casts the found
// index back, so each table must list its words in the order of its enum. For example, kind Calls,
// function 3, services Given, first 0 and cases 1 and 2 become "calls:3:given:0:1,2".
constexpr const char* kKinds[] = {"load",     "info-bounds", "site-bounds", "calls",
                                  "distinct", "threads",     "copy",        "memory"};
constexpr const char* kServices[] = {"given", "before", "null"};

template <size_t N>
int IndexOf(const char* const (&words)[N], const std::string& word) {
    for (size_t i = 0; i < N; ++i) {
        if (word == words[i]) {
            return static_cast<int>(i);
        }
    }
    throw tool::InputError("not a probe: " + word);
}

}  // namespace

std::string EncodeRequest(const ProbeRequest& request) {
    std::string text = std::string(kKinds[static_cast<int>(request.kind)]) + ":" +
                       std::to_string(request.function) + ":" +
                       kServices[static_cast<int>(request.services)] + ":" +
                       std::to_string(request.first) + ":";
    for (size_t i = 0; i < request.cases.size(); ++i) {
        text += (i > 0 ? "," : "") + std::to_string(request.cases[i]);
    }
    return text + (request.firstOnly ? ":first" : "");
}

ProbeRequest DecodeRequest(const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, ':')) {
        fields.push_back(field);
    }
    // getline yields no field after a final colon, so an empty case list, as in "load:0:given:0:",
    // splits into four fields and the empty fifth is put back here. With ":first" behind it the
    // empty list is already a field of its own.
    if (fields.size() == 4) {
        fields.emplace_back();
    }
    const bool firstOnly = fields.size() == 6 && fields[5] == "first";
    if (fields.size() != (firstOnly ? 6 : 5)) {
        throw tool::InputError("not a probe: " + text);
    }
    ProbeRequest request;
    request.kind = static_cast<ProbeKind>(IndexOf(kKinds, fields[0]));
    request.services = static_cast<Services>(IndexOf(kServices, fields[2]));
    request.firstOnly = firstOnly;
    // stoi and stoul throw on a field that does not start with a number or is out of range; the
    // caller gets the same InputError as for a wrong field count.
    try {
        request.function = std::stoi(fields[1]);
        request.first = std::stoul(fields[3]);
        std::stringstream list(fields[4]);
        while (std::getline(list, field, ',')) {
            request.cases.push_back(std::stoul(field));
        }
    } catch (const std::exception&) {
        throw tool::InputError("not a probe: " + text);
    }
    return request;
}

}  // namespace tessaryn::check
