#pragma once

#include "support/json.h"

#include <optional>

// The records that dialogs read their settings back into.
namespace parameter_record {

// A value that may be absent, as a record entry: the value, or null.
template <typename T>
Json value_or_null(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace parameter_record
