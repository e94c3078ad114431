#pragma once

// The core of the constraint system: boundary detection and constraint extraction. The solving
// classes join this interface as they are built.
#include "constraint_system/core/boundary_detector.h"
#include "constraint_system/core/constraint_extractor.h"
