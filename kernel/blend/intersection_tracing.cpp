// Branches of an intersection marched from their seeds, fitted, judged and filtered; the driver
// that chains the stages, and the plane variant.

#include "blend/intersection_solver.h"
#include "blend/surface_intersection.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "surfaces/plane_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace orn::geometry::blend {

using detail::Parameters;
using foundation::Point3D;

namespace {

constexpr double kMaxTurnCosine = 0.96; // about 16° between the tangents of one step
// Shortest step, as a fraction of the longest: a branch that needs less ends there.
constexpr double kShortestStepFraction = 1.0 / 4096.0;
// A branch starts with this fraction of the longest step, so that a seed where the branch is
// momentarily straight (a wave's inflection) cannot throw the first step across whole waves; the
// step then grows by at most kStepGrowth per step while the curvature ahead allows it.
constexpr double kFirstStepFraction = 1.0 / 8.0;
constexpr double kStepGrowth = 1.5;
// Attempts at one step, each shorter than the one before.
constexpr int kStepAttempts = 16;
// Two points within this fraction of the tolerance, one found from the other's branch, lie on
// the same branch.
constexpr double kSameBranch = 0.1;
// Or within this many units of the rounding each of them is solved to.
constexpr double kSameBranchRoundings = 4.0;

IntersectionPoint pointAt(const Surface& surface1, const Surface& surface2, const Parameters& x)
{
    const Point3D p1 = surface1.evaluate(x[0], x[1]);
    const Point3D p2 = surface2.evaluate(x[2], x[3]);
    return IntersectionPoint(p1.midpoint(p2), x[0], x[1], x[2], x[3], p1.distanceTo(p2));
}

// The point where the branch leaves the domain: the parameter that left held on its bound.
std::optional<Parameters> solveBoundaryEnd(const Surface& surface1, const Surface& surface2, Parameters guess)
{
    const int leaving = detail::confineParameters(surface1, surface2, guess);
    if (leaving < 0)
        return std::nullopt;
    detail::Constraint constraint;
    constraint.fixedIndex = leaving;
    double gap = 0.0;
    if (!detail::solveOnBothSurfaces(surface1, surface2, guess, constraint,
                                     SurfaceIntersectionGenerator::kPointTolerance, gap))
        return std::nullopt;
    return guess;
}

// Direction and curvature of the branch at one point, with the surface evaluations they came from.
struct BranchFrame {
    // Unit N1 × N2; zero where the surfaces touch tangentially or an evaluation fails.
    Eigen::Vector3d tangent = Eigen::Vector3d::Zero();
    double curvature = std::numeric_limits<double>::infinity();
    // Both surfaces there, to second order; `valid` false where an evaluation failed.
    SurfaceEvaluation on1;
    SurfaceEvaluation on2;
};

// One marching step of length about h from x (where the branch has `frame`) along t: the
// corrected parameters, or the end of the branch on the domain boundary (`atBoundary`), or nothing
// (with `atBoundary` where the branch ends at x itself).
std::optional<Parameters> marchStep(const Surface& surface1, const Surface& surface2, const Parameters& x,
                                    const BranchFrame& frame, const Eigen::Vector3d& t, double h, bool& atBoundary)
{
    atBoundary = false;
    const SurfaceEvaluation& e1 = frame.on1;
    const SurfaceEvaluation& e2 = frame.on2;
    if (!e1.valid || !e2.valid)
        return std::nullopt;
    Parameters predicted = x;
    predicted.head<2>() += detail::parameterStep(e1, h * t);
    predicted.tail<2>() += detail::parameterStep(e2, h * t);
    const Eigen::Vector3d start = e1.point.midpoint(e2.point).asVector();

    Parameters corrected = predicted;
    const bool leftDomain = detail::confineParameters(surface1, surface2, corrected) >= 0;
    if (!leftDomain && detail::solveInPlane(surface1, surface2, corrected, start + h * t, t,
                                            SurfaceIntersectionGenerator::kPointTolerance))
        return corrected;
    if (!leftDomain)
        return std::nullopt;
    // The step crosses the boundary: end the branch where it meets it, when that lies ahead.
    auto end = solveBoundaryEnd(surface1, surface2, predicted);
    if (!end)
        return std::nullopt;
    const Eigen::Vector3d reached = pointAt(surface1, surface2, *end).point.asVector() - start;
    // The branch already stands on the bound (a seed on the seam of a closed net): the end is the
    // point itself again, and a chord of rounding between them would turn the fit's tangent there.
    if (reached.norm() <= detail::roundingAt(e1.point, e2.point)) {
        atBoundary = true;
        return std::nullopt;
    }
    if (reached.dot(t) <= 0.0 || reached.norm() > 2.0 * h)
        return std::nullopt;
    atBoundary = true;
    return end;
}

// Normal curvature of a surface along the unit model direction t, tangent to it at e.
double normalCurvature(const SurfaceEvaluation& e, const Eigen::Vector3d& normal, const Eigen::Vector3d& t)
{
    const Eigen::Vector2d w = detail::parameterStep(e, t);
    const Eigen::Vector3d first = w[0] * e.du.asVector() + w[1] * e.dv.asVector();
    const double length2 = first.squaredNorm();
    if (!(length2 > 0.0))
        return 0.0;
    const Eigen::Vector3d second = w[0] * w[0] * e.duu.asVector() + 2.0 * w[0] * w[1] * e.duv.asVector() +
                                   w[1] * w[1] * e.dvv.asVector();
    return normal.dot(second) / length2;
}

// The branch's curvature vector is normal to its tangent t, so it lies in the plane of the two
// surface normals, and its component along each normal is that surface's normal curvature along
// t. The curvature stays infinite where the surfaces are (nearly) tangent: nothing then bounds the
// bending.
BranchFrame branchFrame(const Surface& surface1, const Surface& surface2, const Parameters& x)
{
    BranchFrame frame;
    frame.on1 = surface1.evaluateDerivatives(x[0], x[1], 2);
    frame.on2 = surface2.evaluateDerivatives(x[2], x[3], 2);
    const SurfaceEvaluation& e1 = frame.on1;
    const SurfaceEvaluation& e2 = frame.on2;
    frame.tangent = detail::intersectionTangent(e1, e2);
    if (frame.tangent.isZero())
        return frame;
    const Eigen::Vector3d n1 = e1.du.asVector().cross(e1.dv.asVector()).normalized();
    const Eigen::Vector3d n2 = e2.du.asVector().cross(e2.dv.asVector()).normalized();
    const double k1 = normalCurvature(e1, n1, frame.tangent);
    const double k2 = normalCurvature(e2, n2, frame.tangent);
    const double c = n1.dot(n2);
    const double sine2 = 1.0 - c * c;
    if (!(sine2 > 1e-12))
        return frame;
    const double a = (k1 - c * k2) / sine2;
    const double b = (k2 - c * k1) / sine2;
    const double curvature = std::sqrt(std::max(0.0, a * a + b * b + 2.0 * a * b * c));
    if (std::isfinite(curvature))
        frame.curvature = curvature;
    return frame;
}

// Longest chord of a curve of this curvature whose height stays within chordHeight and along
// which the tangent turns well within the largest turn of one step (bends tighter than the chord
// height would otherwise be crossed in one step).
double stepForCurvature(double curvature, double chordHeight)
{
    if (!(curvature > 0.0))
        return std::numeric_limits<double>::infinity();
    const double turn = 0.8 * std::acos(kMaxTurnCosine);
    return std::min(std::sqrt(8.0 * chordHeight / curvature), turn / curvature);
}

// Judges the interior step from x to y (length h, frames `from` and `reached`): the step length it
// should have had at most, or h itself when it stands. The point reached must lie close to the
// predicted one, the tangent must not turn sharply, the branch at y must not bend more than the
// step allows, and the branch's point in the plane bisecting the chord must lie within the chord
// height of the chord's middle.
double acceptableStep(const Surface& surface1, const Surface& surface2, const Parameters& x, const Parameters& y,
                      const Eigen::Vector3d& t, const BranchFrame& from, const BranchFrame& reached, double h,
                      double chordHeight)
{
    if (std::abs(reached.tangent.dot(t)) < kMaxTurnCosine)
        return 0.5 * h;
    double limit = stepForCurvature(reached.curvature, chordHeight);
    const Eigen::Vector3d p = from.on1.point.midpoint(from.on2.point).asVector();
    const Eigen::Vector3d q = reached.on1.point.midpoint(reached.on2.point).asVector();
    // The corrector found the branch far to the side of the step: where the branch winds, the
    // plane ahead can cut it on a later wave, and the step would skip those between.
    if ((q - p - h * t).norm() > 0.5 * h)
        return 0.5 * h;
    const Eigen::Vector3d middle = 0.5 * (p + q);
    Parameters between = detail::parametersBetween(surface1, surface2, x, y, 0.5);
    if (!detail::solveInPlane(surface1, surface2, between, middle, q - p,
                              SurfaceIntersectionGenerator::kPointTolerance))
        return 0.5 * h;
    const double height = (pointAt(surface1, surface2, between).point.asVector() - middle).norm();
    if (height > chordHeight)
        limit = std::min(limit, h * std::sqrt(chordHeight / height));
    return limit >= h ? h : std::min(limit, 0.9 * h);
}

// Whether the point lies on the chain's branch: near one of its segments in space (within the
// chord height, or a quarter of the segment where the branch may bend away from its chord); in the
// parameters of each surface (measured against its domain) no farther from the segment's middle
// than the segment's own span, so that a branch close in space only is not taken for it; and
// within `sameBranch` of the branch's own point in the plane through it across the segment, or
// within a few units of the rounding both points are solved to, which far from the origin (1e6
// out) can exceed a share of a fine tolerance: the same branch traced again is still the same.
bool chainCovers(const Surface& surface1, const Surface& surface2, const std::vector<IntersectionPoint>& chain,
                 const IntersectionPoint& point, double chordHeight, double sameBranch)
{
    const Parameters x(point.u1, point.v1, point.u2, point.v2);
    const ParameterDomain d1 = surface1.getParameterDomain();
    const ParameterDomain d2 = surface2.getParameterDomain();
    const Eigen::Array4d lengths(d1.uLength(), d1.vLength(), d2.uLength(), d2.vLength());
    constexpr double kSlack = 1e-9;
    const Eigen::Vector3d p = point.point.asVector();
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        const Eigen::Vector3d a = chain[k].point.asVector();
        const Eigen::Vector3d b = chain[k + 1].point.asVector();
        const Eigen::Vector3d ab = b - a;
        const double length2 = ab.squaredNorm();
        const double along = length2 > 0.0 ? std::clamp((p - a).dot(ab) / length2, 0.0, 1.0) : 0.0;
        if ((a + along * ab - p).norm() > std::max(2.0 * chordHeight, 0.25 * std::sqrt(length2)))
            continue;
        const Parameters pa(chain[k].u1, chain[k].v1, chain[k].u2, chain[k].v2);
        const Parameters pb(chain[k + 1].u1, chain[k + 1].v1, chain[k + 1].u2, chain[k + 1].v2);
        const Parameters halfSpan = 0.5 * detail::parameterDifference(surface1, surface2, pa, pb);
        const Eigen::Array4d span = halfSpan.array().abs() / lengths;
        const Eigen::Array4d offset =
            detail::parameterDifference(surface1, surface2, pa + halfSpan, x).array().abs() / lengths;
        const bool onFirst = offset.head<2>().maxCoeff() <= 2.0 * span.head<2>().maxCoeff() + kSlack;
        const bool onSecond = offset.tail<2>().maxCoeff() <= 2.0 * span.tail<2>().maxCoeff() + kSlack;
        if (!onFirst || !onSecond)
            continue;
        if (!(length2 > 0.0))
            continue;
        for (Parameters across : detail::guessesNearChord(surface1, surface2, pa, a, pb, b, along)) {
            if (!detail::solveInPlane(surface1, surface2, across, p, ab, SurfaceIntersectionGenerator::kPointTolerance))
                continue;
            const Point3D own = pointAt(surface1, surface2, across).point;
            const double rounding = kSameBranchRoundings * detail::roundingAt(own, point.point);
            if (own.distanceTo(point.point) <= std::max(sameBranch, rounding))
                return true;
        }
    }
    return false;
}

// Whether every point lies within `distance` of the chain's polyline.
bool allNearChain(const std::vector<IntersectionPoint>& points, const std::vector<IntersectionPoint>& chain,
                  double distance)
{
    return std::all_of(points.begin(), points.end(), [&](const IntersectionPoint& point) {
        const Eigen::Vector3d p = point.point.asVector();
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            const Eigen::Vector3d a = chain[k].point.asVector();
            const Eigen::Vector3d ab = chain[k + 1].point.asVector() - a;
            const double length2 = ab.squaredNorm();
            const double along = length2 > 0.0 ? std::clamp((p - a).dot(ab) / length2, 0.0, 1.0) : 0.0;
            if ((a + along * ab - p).norm() <= distance)
                return true;
        }
        return false;
    });
}

double boxDiagonal(const Surface& surface)
{
    return surface.getBoundingBox().diagonal().magnitude();
}

void saveDebugPoints(const std::vector<IntersectionPoint>& points, const SurfaceIntersectionConfig& config)
{
    if (!foundation::debugOutputEnabled() || !config.debug_save_points || points.empty())
        return;
    std::vector<Point3D> coordinates;
    for (const auto& p : points)
        coordinates.push_back(p.point);
    foundation::dumpIntersectionPoints(
        coordinates, foundation::timestampedFilename("debug_intersection_points", "torvex"),
        "SSI Module - " + std::to_string(points.size()) + " intersection points before curve tracing");
}

} // namespace

IntersectionCurve SurfaceIntersectionGenerator::traceIntersectionCurve(const Surface& surface1,
                                                                       const Surface& surface2,
                                                                       const IntersectionPoint& start, double step,
                                                                       double chordHeight, int maxSteps)
{
    IntersectionCurve curve;
    if (!start.valid || !(step > 0.0) || !(chordHeight > 0.0))
        return curve;
    const Parameters origin(start.u1, start.v1, start.u2, start.v2);
    const Eigen::Vector3d startTangent = detail::intersectionTangent(surface1, surface2, origin);
    curve.points.push_back(start);
    if (startTangent.isZero())
        return curve;
    const double shortest = kShortestStepFraction * step;

    std::vector<IntersectionPoint> backward;
    for (const double direction : {1.0, -1.0}) {
        std::vector<IntersectionPoint>& chain = direction > 0.0 ? curve.points : backward;
        Parameters x = origin;
        BranchFrame frame = branchFrame(surface1, surface2, x);
        Eigen::Vector3d previousTangent = direction * startTangent;
        double h = kFirstStepFraction * step;
        double travelled = 0.0;
        // The budget counts longest steps: shorter ones, where the branch bends, do not use it up
        // faster, and each step advances at least the shortest step.
        const double reach = maxSteps * step;
        for (int k = 0; travelled < reach && k < maxSteps / kShortestStepFraction; ++k) {
            Eigen::Vector3d t = frame.tangent;
            if (t.isZero())
                break;
            if (t.dot(previousTangent) < 0.0)
                t = -t;
            h = std::clamp(std::min(kStepGrowth * h, stepForCurvature(frame.curvature, chordHeight)), shortest, step);
            // The start lies within this step ahead after going round: the branch is a closed loop,
            // and its last chord is no longer than the step the curvature allows here. Within two
            // steps, the next step goes half way, so that the last chord is no longer either.
            const Eigen::Vector3d toStart = start.point - (chain.empty() ? start.point : chain.back().point);
            if (direction > 0.0 && travelled > 3.0 * step && toStart.dot(t) > 0.0) {
                if (toStart.norm() <= 1.01 * h) {
                    curve.points.push_back(start);
                    curve.is_closed = true;
                    break;
                }
                if (toStart.norm() <= 2.0 * h)
                    h = 0.5 * toStart.norm();
            }
            bool atBoundary = false;
            std::optional<Parameters> next;
            BranchFrame nextFrame;
            for (int attempt = 0; attempt < kStepAttempts && !next; ++attempt) {
                next = marchStep(surface1, surface2, x, frame, t, h, atBoundary);
                if (next)
                    nextFrame = branchFrame(surface1, surface2, *next);
                if (next && !atBoundary && h > shortest) {
                    const double allowed =
                        acceptableStep(surface1, surface2, x, *next, t, frame, nextFrame, h, chordHeight);
                    if (allowed < h) {
                        next.reset();
                        h = std::max(shortest, allowed);
                    }
                } else if (!next) {
                    if (atBoundary || h <= shortest)
                        break;
                    h = std::max(shortest, 0.5 * h);
                }
            }
            if (!next)
                break;
            const IntersectionPoint reached = pointAt(surface1, surface2, *next);
            travelled += reached.point.distanceTo(chain.empty() ? start.point : chain.back().point);
            // Past the start after going round: the branch is a closed loop.
            if (direction > 0.0 && travelled > 3.0 * step && reached.point.distanceTo(start.point) < 1.5 * h &&
                (start.point - reached.point).dot(t) <= 0.0) {
                curve.points.push_back(start);
                curve.is_closed = true;
                break;
            }
            chain.push_back(reached);
            if (atBoundary)
                break;
            x = *next;
            frame = nextFrame;
            previousTangent = t;
        }
        if (curve.is_closed)
            break;
    }
    curve.points.insert(curve.points.begin(), backward.rbegin(), backward.rend());
    return curve;
}

CurveQualityMetrics SurfaceIntersectionGenerator::assessCurveQuality(const std::vector<IntersectionPoint>& points,
                                                                     double tolerance)
{
    CurveQualityMetrics metrics;
    if (points.size() < 2) {
        metrics.is_redundant = true;
        return metrics;
    }
    metrics.point_count = static_cast<std::int32_t>(points.size());
    double turning = 0.0;
    int turns = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        metrics.arc_length += points[k].point.distanceTo(points[k + 1].point);
        if (k == 0)
            continue;
        const Eigen::Vector3d a = points[k].point - points[k - 1].point;
        const Eigen::Vector3d b = points[k + 1].point - points[k].point;
        const double local = 0.5 * (a.norm() + b.norm());
        if (local > 1e-12 && a.norm() > 0.0 && b.norm() > 0.0) {
            turning += std::acos(std::clamp(a.normalized().dot(b.normalized()), -1.0, 1.0)) / local;
            ++turns;
        }
    }
    metrics.chord_length = points.front().point.distanceTo(points.back().point);
    metrics.curvature_variation = turns > 0 ? turning / turns : 0.0;
    if (metrics.arc_length > 0.0) {
        metrics.point_density = metrics.point_count / metrics.arc_length;
        metrics.chord_ratio = metrics.chord_length / metrics.arc_length;
    }
    metrics.is_redundant = metrics.arc_length < tolerance;
    if (!metrics.is_redundant) {
        metrics.quality_score = 0.4 * std::min(1.0, metrics.arc_length / (50.0 * tolerance)) +
                                0.3 * std::min(1.0, metrics.point_density / 100.0) +
                                0.2 * std::min(1.0, metrics.curvature_variation / 0.5) +
                                0.1 * std::max(0.0, 1.0 - metrics.chord_ratio);
    }
    return metrics;
}

std::vector<IntersectionCurve>
SurfaceIntersectionGenerator::filterRedundantCurves(const Surface& surface1, const Surface& surface2,
                                                    std::vector<IntersectionCurve> curves, double tolerance,
                                                    double chordHeight)
{
    for (auto& curve : curves)
        curve.quality = assessCurveQuality(curve.points, tolerance);
    std::stable_sort(curves.begin(), curves.end(), [](const IntersectionCurve& a, const IntersectionCurve& b) {
        return a.quality.arc_length > b.quality.arc_length;
    });
    std::vector<IntersectionCurve> kept;
    for (auto& curve : curves) {
        // A branch shorter than the tolerance is still where the surfaces meet (a sliver crossed
        // over its width): it goes only when it has no length or a kept curve passes within the
        // tolerance of it.
        if (curve.quality.is_redundant &&
            (!(curve.quality.arc_length > 0.0) ||
             std::any_of(kept.begin(), kept.end(), [&](const IntersectionCurve& other) {
                 return allNearChain(curve.points, other.points, tolerance);
             })))
            continue;
        const bool covered = std::any_of(kept.begin(), kept.end(), [&](const IntersectionCurve& other) {
            return std::all_of(curve.points.begin(), curve.points.end(), [&](const IntersectionPoint& p) {
                return chainCovers(surface1, surface2, other.points, p, chordHeight, kSameBranch * tolerance);
            });
        });
        if (!covered)
            kept.push_back(std::move(curve));
    }
    return kept;
}

std::optional<SurfaceIntersectionConfig> SurfaceIntersectionGenerator::resolveConfiguration(
    const SurfaceIntersectionConfig& config)
{
    SurfaceIntersectionConfig working = config;
    if (!(working.tolerance > 0.0) || !std::isfinite(working.tolerance))
        return std::nullopt;
    if (working.grid_resolution < 0) {
        const double scaled = 1.0 / (10.0 * working.tolerance);
        working.grid_resolution = working.coarse_auto_grid
                                      ? static_cast<int>(std::min(std::max(30.0, std::trunc(50.0 * scaled)), 100.0))
                                      : static_cast<int>(std::min(std::max(50.0, std::trunc(100.0 * scaled)), 200.0));
    }
    if (working.chord_height < 0.0)
        working.chord_height = 4.0 * working.tolerance;
    if (working.max_grid_resolution < 0)
        working.max_grid_resolution = std::min(2 * working.grid_resolution, 300);
    const bool valid = working.grid_resolution >= 5 && working.grid_resolution <= 500 &&
                       working.max_grid_resolution >= working.grid_resolution &&
                       working.max_grid_resolution <= 1000 && working.max_iterations >= 10 &&
                       working.step_size > 0.0 && working.step_size < 1.0 && working.chord_height > 0.0 &&
                       working.chord_height <= 100.0 * working.tolerance && working.max_steps >= 1 &&
                       working.max_steps <= 10000;
    if (!valid)
        return std::nullopt;
    return working;
}

std::vector<IntersectionCurve> SurfaceIntersectionGenerator::computeIntersectionCurves(
    const Surface& surface1, const Surface& surface2, const SurfaceIntersectionConfig& config)
{
    const auto working = resolveConfiguration(config);
    if (!working || !surface1.isValid() || !surface2.isValid())
        return {};
    const std::vector<IntersectionPoint> seeds = findIntersectionPoints(surface1, surface2, working->grid_resolution);
    saveDebugPoints(seeds, *working);
    const double step = working->step_size * std::min(boxDiagonal(surface1), boxDiagonal(surface2));
    if (!(step > 0.0))
        return {};

    // A seed on a traced branch is covered by it; one near it in space only (elsewhere in either
    // parameter domain, or on a distinct branch close by) starts a branch of its own.
    std::vector<IntersectionCurve> curves;
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        const bool covered = std::any_of(curves.begin(), curves.end(), [&](const IntersectionCurve& c) {
            return chainCovers(surface1, surface2, c.points, seeds[k], working->chord_height,
                               kSameBranch * working->tolerance);
        });
        if (covered)
            continue;
        IntersectionCurve curve = traceIntersectionCurve(surface1, surface2, seeds[k], step, working->chord_height,
                                                         working->max_steps);
        if (curve.points.size() < 2)
            continue;
        curve.group_index = static_cast<std::int32_t>(k);
        curves.push_back(std::move(curve));
    }
    curves = filterRedundantCurves(surface1, surface2, std::move(curves), working->tolerance, working->chord_height);
    for (auto& curve : curves) {
        if (!fitBranch(surface1, surface2, curve, working->tolerance)) {
            std::ostringstream reason;
            reason << "An intersection branch of " << curve.points.size()
                   << " traced points could not be fitted within the tolerance " << working->tolerance;
            throw std::runtime_error(reason.str());
        }
    }
    return curves;
}

std::vector<IntersectionCurve> SurfaceIntersectionGenerator::intersectWithPlane(const Surface& surface,
                                                                               const Point3D& origin,
                                                                               const foundation::Vector3D& normal,
                                                                               const SurfaceIntersectionConfig& config)
{
    const double length = normal.magnitude();
    if (!(length > 0.0) || !std::isfinite(length) || !origin.asVector().allFinite() || !surface.isValid())
        return {};
    const Eigen::Vector3d n = normal.asVector() / length;
    const Eigen::Vector3d helper = std::abs(n.x()) < 0.9 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
    const Eigen::Vector3d a = n.cross(helper).normalized();
    const Eigen::Vector3d b = n.cross(a);
    // A plane patch that covers the surface's whole box, centred under the box's centre.
    const BoundingBox box = surface.getBoundingBox();
    const Eigen::Vector3d centre = box.center().asVector();
    const Eigen::Vector3d foot = centre - n.dot(centre - origin.asVector()) * n;
    const double half = boxDiagonal(surface) + 1e-6;
    const PlaneSurface plane(Point3D(foot - half * a - half * b), foundation::Vector3D(a), foundation::Vector3D(b),
                             2.0 * half, 2.0 * half);
    return computeIntersectionCurves(surface, plane, config);
}

} // namespace orn::geometry::blend
