#pragma once

#include "exchange/step_parser.h"

#include <string>
#include <vector>

// Checks a STEP file against the exchange-structure rules of ISO 10303-21 and the AP214 entity
// definitions it uses, independently of the writer: syntax and references (through the parser),
// the schema named in the header, the attribute count of every entity, complex instances in
// alphabetical order, knot multiplicities summing to control points + degree + 1, one positive
// weight per control point, a shape representation whose context carries units and an
// uncertainty, and the topology of faces: advanced faces on surfaces of the allowed kinds with at
// most one outer bound, edge loops that close vertex to vertex, edges between vertex points along
// curves, parameter-space curves in a parametric context, closed shells whose every edge is used
// once in each direction. Returns one line per violation; empty when the file conforms.
std::vector<std::string> step_conformance_faults(const std::string& text);
