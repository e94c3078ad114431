#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// Open-ended dictionaries (settings, entity properties, geometry data) keep key order,
// null versus absent, and integer versus real.
using Json = nlohmann::ordered_json;

// Reads an object's member without inserting it: `fallback` when the value is no object or lacks the key.
inline Json json_get(const Json& object, std::string_view key, const Json& fallback = nullptr)
{
    if (!object.is_object()) {
        return fallback;
    }
    const auto found = object.find(key);
    return found == object.end() ? fallback : *found;
}
