#pragma once

#include "support/json.h"

#include <string>
#include <string_view>
#include <vector>

class SafeTolvane;

// The defining values of lines, circles, arcs, ellipses and analytic and constructed surfaces in
// a native document: what re-creation needs to build the same object again.
namespace document_parameters {

// The defining keys of `type` in the order the document writes them; empty for a type whose
// entry is written from its spline form or its record alone.
const std::vector<std::string>& keys_of(std::string_view type);

// Keys an entry of `type` must hold to be rebuilt (a subset of keys_of).
const std::vector<std::string>& required_keys(std::string_view type);

// Keys whose values are handles of curves the object is built on.
const std::vector<std::string>& curve_handle_keys();

// What the kernel holds now for the object under `handle`, under the keys of keys_of; an empty
// map for a type the kernel cannot describe (cone, torus, extruded surface: their record's
// creation values are all there is), and without a revolution's profile when the kernel cannot
// name the curve it revolves. Throws std::runtime_error when the kernel has no such object or
// refuses to describe it.
Json kernel_values(SafeTolvane& kernel, std::string_view type, int handle);

} // namespace document_parameters
