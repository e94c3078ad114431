#pragma once
// Points where two curves meet, in the parameters of each curve's own interval.

#include "curves/curve.h"

#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

// Real: only points within both curves. Projected and Extrapolated (treated alike): a straight
// line counts as the whole infinite line through its ends, so crossings beyond its ends count too,
// whatever kind of curve it meets.
enum class IntersectionMode : int { Real = 0, Projected = 1, Extrapolated = 2 };

// Pairs of lines, circles and B-spline curves (line–line, line–circle, circle–circle, and a line or
// a B-spline with a B-spline) are always searched whole. Every other pair (a circle with a
// B-spline, and any pair with another kind: ellipse, NURBS, Bézier, offset) is searched whole when
// useSubdivision is set, and otherwise by seeding: each curve is sampled where its tangent turns
// (so that its chords follow it however often it waves), and every pair of chords, one of each
// curve, that come closer than a quarter of their lengths starts Newton's method on the distance
// at their closest points, for at most maxIterations steps; it counts when it ends within
// tolerance (with the mode Real), and meetings between which the curves stay within tolerance
// (a touching contact reached from several seeds, or a stretch along which they lie together)
// are one. A seeding that finds no such pair fails with "No intersection algorithm available for
// curve combination"; a seed that does not converge within its steps is lost, so seeding may miss
// meetings that the whole search finds.
struct IntersectionOptions {
    double tolerance = 1e-6;          // distance below which the two curves meet
    double parameterTolerance = 1e-8; // parameter distance below which two meetings are one
    int maxIterations = 100;          // Newton steps per seed, at most 1000 (below 1: none, a seed counts as it is)
    bool useSubdivision = true;
};

struct IntersectionPoint {
    foundation::Point3D point; // midpoint of the two curve points
    double parameter1 = 0.0;   // on the first curve
    double parameter2 = 0.0;   // on the second curve
    IntersectionMode mode = IntersectionMode::Real;
    double accuracy = 0.0; // measured distance between the two curve points
};

struct IntersectionResult {
    std::vector<IntersectionPoint> points; // ordered along the first curve
    bool success = false;
    std::string errorMessage;
    double computationTimeMs = 0.0; // wall time of the whole run, refusals included
    int reserved = 0;               // written by no operation
};

class CurveIntersectionEngine {
public:
    // Why the curves cannot be intersected to this tolerance (not positive and finite, or below
    // what rounding leaves resolvable at their size), or nothing.
    static std::optional<std::string> toleranceRefusal(double tolerance, const Curve& curve1, const Curve& curve2);
    static IntersectionResult computeIntersections(const Curve& curve1, const Curve& curve2, IntersectionMode mode,
                                                   const IntersectionOptions& options);
};

} // namespace orn::geometry
