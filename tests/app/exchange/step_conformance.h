#pragma once

#include "exchange/step_parser.h"

#include <string>
#include <vector>

// Checks a STEP file against the exchange-structure rules of ISO 10303-21 and the AP214 entity
// definitions it uses, independently of the writer: syntax and references (through the parser),
// the schema named in the header, the attribute count of every entity, complex instances in
// alphabetical order, knot multiplicities summing to control points + degree + 1, one positive
// weight per control point, and a shape representation whose context carries units and an
// uncertainty. Returns one line per violation; empty when the file conforms.
std::vector<std::string> step_conformance_faults(const std::string& text);
