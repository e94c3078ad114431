#pragma once

#include "support/json.h"
#include "exchange/step_reader.h"

#include <string>
#include <vector>

class SafeTolvane;

// Faces read from a STEP file made trimmed surfaces by the kernel's trimmed-surface engine, over
// their surface rebuilt as the kernel's B-spline (a plane as a bilinear patch over its loops,
// whose parameters are the plane's). Loops of (u, v) points go in as they are, where each edge's
// start lies on its vertex: as their parameter-plane curves, held exactly, where every loop has
// them, else as polygons. Loops of points in space are placed on the surface at their closest
// points. Both must hold within `tolerance` or a millionth of the face's size, whichever is
// larger. The outer loop is the face's outer bound, or the loop of largest area when none is
// marked. Each surface becomes a native entry holding the kernel's record of it, keyed by the
// face's instance id; the kernel keeps nothing of the import.
struct BuiltFaces {
    Json entities = Json::object();
    // "ADVANCED_FACE #12 'lid' (line 40): <reason>" for each face the kernel refused.
    std::vector<std::string> refused;
};

BuiltFaces build_step_faces(SafeTolvane& kernel, const std::vector<StepFace>& faces, double tolerance);
