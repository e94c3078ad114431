#pragma once

#include <array>
#include <vector>

// Values a STEP import or export hands to the kernel's trimmed-surface engine and reads back
// from it and from its B-spline approximations.

using ParameterPoint = std::array<double, 2>;

// A B-spline of a surface's parameter plane: its knot vector in full, its (u, v) control points
// and as many weights (all 1 for a polynomial one), or no weights at all.
struct ParameterSpline {
    int degree = 1;
    std::vector<double> knots;
    std::vector<ParameterPoint> points;
    std::vector<double> weights;
};

// A new object's handle (above 0) or the kernel's code, with the deviation the kernel measured.
struct MeasuredForm {
    int result = -1;
    double deviation = 0.0;
};

// The closest points of a surface to given points, in their order: (u, v) and distance.
struct SurfacePlacement {
    std::vector<ParameterPoint> uv;
    std::vector<double> distances;
};

// One trim loop as a closed polygon of (u, v) points, its first point not repeated, and whether
// it encloses material; `code` is the kernel's (0 success).
struct TrimLoopPolygon {
    int code = -1;
    std::vector<ParameterPoint> uv;
    bool outer = false;
};

// One curve of a trim loop's chain as its exact B-spline in its own direction, and whether the
// loop walks it from its end to its start; `code` is the kernel's (0 success).
struct TrimLoopCurve {
    int code = -1;
    ParameterSpline curve;
    bool backwards = false;
};
