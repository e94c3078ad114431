#pragma once

// Intersection of two surfaces, and of a surface with a plane, as traced and fitted curves.
//
// Entry points for other kernel code:
//  - computeIntersectionCurves(s1, s2, config): every branch of S1 ∩ S2 as an IntersectionCurve.
//    Each branch holds its ordered points, each on both surfaces within kPointTolerance with its
//    parameters (u1, v1) on S1 and (u2, v2) on S2, and a cubic B-spline within config.tolerance
//    of the branch, at its points and between them. A closed branch repeats its first point at
//    the end and has is_closed set. Throws std::runtime_error, naming the tolerance, when a
//    branch cannot be fitted that closely.
//  - intersectWithPlane(surface, origin, normal, config): the same for a surface and an unbounded
//    plane (u2, v2 are then coordinates in the plane).
// Parameters are the surfaces' own (their parameter domains, periodic directions wrapped), never a
// unit square. Nothing is registered; the caller owns the curves.
//
// How: both surfaces are sampled on a grid over their domains, close sample pairs found through a
// KD-tree are pulled onto both surfaces by a minimum-norm Newton iteration, and from each seed not
// lying on a branch already traced (in space and in both parameter domains) a branch is marched in
// both directions (predictor along N1 × N2, corrector on both surfaces in the plane normal to the
// step, step length from the chord height) until it closes on itself or reaches a boundary, where
// the end point is solved on the boundary itself.

#include "blend/intersection_records.h"
#include "surfaces/surface.h"

#include <optional>
#include <vector>

namespace orn::geometry::blend {

class SurfaceIntersectionGenerator {
public:
    // Distance from both surfaces within which a point counts as an intersection point; far from
    // the origin, a few units in the last place of the point's coordinates where those are coarser.
    static constexpr double kPointTolerance = 1e-9;

    static std::vector<IntersectionCurve> computeIntersectionCurves(const Surface& surface1, const Surface& surface2,
                                                                    const SurfaceIntersectionConfig& config);
    // A plane normal of length 0 (or non-finite data) gives no curve.
    static std::vector<IntersectionCurve> intersectWithPlane(const Surface& surface, const foundation::Point3D& origin,
                                                             const foundation::Vector3D& normal,
                                                             const SurfaceIntersectionConfig& config);

    // Settings with the automatic (negative) values replaced; nullopt when they are out of range:
    // tolerance > 0, grid 5..500, maximum grid from the grid to 1000, at least 10 iterations, step
    // strictly inside (0, 1), chord height in (0, 100 × tolerance], 1..10000 steps.
    static std::optional<SurfaceIntersectionConfig> resolveConfiguration(const SurfaceIntersectionConfig& config);

    // The point pulled onto both surfaces from its parameters: `valid` only when the gap fell
    // below kPointTolerance, with the point then the midpoint of the two surface points.
    static IntersectionPoint refineIntersectionPoint(const Surface& surface1, const Surface& surface2,
                                                     const IntersectionPoint& start);

    // Seed points of both surfaces (converged, one per crossing region of the sample grids).
    static std::vector<IntersectionPoint> findIntersectionPoints(const Surface& surface1, const Surface& surface2,
                                                                 int resolution);
    // Points of the surface on the plane: sign changes of the signed distance along isoCount
    // iso-parameter lines in each direction, located by bisection to kPointTolerance; u2, v2 are 0.
    static std::vector<IntersectionPoint> findPlaneIntersectionPointsFast(const Surface& surface,
                                                                          const foundation::Point3D& origin,
                                                                          const foundation::Vector3D& normal,
                                                                          int isoCount);

    // One branch through the start point, marched both ways for up to maxSteps × step each, with
    // steps of at most `step`, each short enough that the branch stays within chordHeight of the
    // chord (judged from the curvature of the branch, which follows from the normal curvatures of
    // both surfaces, and by the branch's point at the chord's middle).
    static IntersectionCurve traceIntersectionCurve(const Surface& surface1, const Surface& surface2,
                                                    const IntersectionPoint& start, double step, double chordHeight,
                                                    int maxSteps);

    // A cubic (lower for fewer than 4 points) B-spline within tolerance of every point; empty
    // when no such fit exists.
    static std::unique_ptr<BSplineCurve> fitBSplineThroughPoints(const std::vector<IntersectionPoint>& points,
                                                                 double tolerance);
    // Fits the traced branch (its `curve` and `fit_error`), checked between each two neighbouring
    // points against the branch's point in the curve's normal plane; where it strays beyond the
    // tolerance, the branch's point between the two is added to its points and the fit repeated.
    // False, with no curve, when that does not reach the tolerance.
    static bool fitBranch(const Surface& surface1, const Surface& surface2, IntersectionCurve& branch,
                          double tolerance);

    static CurveQualityMetrics assessCurveQuality(const std::vector<IntersectionPoint>& points, double tolerance);
    // Keeps every distinct branch: drops a curve shorter than the tolerance that has no length or
    // lies within the tolerance of a longer kept curve, or one whose points all lie on the branch
    // of a longer kept curve (near it in space and in both parameter domains, and found again from
    // it within a tenth of the tolerance).
    static std::vector<IntersectionCurve> filterRedundantCurves(const Surface& surface1, const Surface& surface2,
                                                                std::vector<IntersectionCurve> curves,
                                                                double tolerance, double chordHeight);
};

} // namespace orn::geometry::blend
