#pragma once

#include <QString>

class SafeTolvane;

// Making two surface boundaries compatible for stitching, exactly: the surface whose degree along
// its boundary is lower is degree-elevated, and each surface gets the other's knots along its
// boundary (mapped onto its own parameter range, following the boundary's direction), so both
// boundaries end with the same degree, knots and control-point count while every surface keeps its
// shape. Boundaries are numbered as the dialogs' lists show them (0 U Min, 1 U Max, 2 V Min,
// 3 V Max).
namespace boundary_compatibility {

struct Outcome {
    bool changed = false;  // the surfaces were replaced by their compatible forms
    QString text;          // what was done, or why nothing was
};

// Replaces both surfaces in the kernel (same handles) only when every step succeeded and both still
// have their shapes; otherwise leaves them as they were. Nothing the steps made stays behind.
Outcome make_compatible(SafeTolvane& kernel, int surface1, int boundary1, int surface2, int boundary2);

} // namespace boundary_compatibility
