#pragma once

#include "support/json.h"

#include <string>
#include <string_view>

// The native document's JSON dialect: two-space indentation, characters outside ASCII unescaped,
// and non-finite doubles as the bare words NaN, Infinity and -Infinity (plain JSON has no form
// for them, and writing null would lose the value). Other JSON exports keep writing null.
namespace native_json {

std::string dump(const Json& document);

// Throws Json::parse_error (with position) for text that is not JSON in this dialect.
Json parse(std::string_view text);
// The same, with every key/value pair the filter refuses left out as it is read (the library's
// parser callback: depth, event, value so far; false drops it), so that large members a reader
// does not use never take memory.
Json parse(std::string_view text, const Json::parser_callback_t& keep);

} // namespace native_json
