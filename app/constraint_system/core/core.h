#pragma once

// The core of the constraint system: boundary detection, constraint extraction and the solving
// pipeline that applies the constraints to a surface.
#include "constraint_system/core/boundary_detector.h"
#include "constraint_system/core/constraint_extractor.h"
#include "constraint_system/core/surface_constraint_system.h"
