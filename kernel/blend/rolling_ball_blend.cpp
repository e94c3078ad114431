#include "blend/rolling_ball_blend.h"

#include "blend/ball_position_solver.h"
#include "blend/blend_text.h"
#include "blend/canal_surface.h"
#include "blend/offset_surface_generator.h"
#include "blend/surface_intersection.h"
#include "blend/variable_spine_solver.h"
#include "curves/curve_fitting.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"

#include <algorithm>
#include <Eigen/Dense>

#include <cmath>
#include <limits>
#include <numbers>

namespace orn::geometry::blend {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

constexpr int kValidationSamples = 11;

Point3D domainCentre(const Surface& surface)
{
    const ParameterDomain d = surface.getParameterDomain();
    return surface.evaluate(0.5 * (d.uMin + d.uMax), 0.5 * (d.vMin + d.vMax));
}

Vector3D domainCentreNormal(const Surface& surface)
{
    const ParameterDomain d = surface.getParameterDomain();
    return surface.getNormal(0.5 * (d.uMin + d.uMax), 0.5 * (d.vMin + d.vMax));
}

// Angle between two lines (normals of either orientation), in [0, π/2].
double lineAngle(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::acos(std::clamp(std::abs(a.normalized().dot(b.normalized())), 0.0, 1.0));
}

struct GridSample {
    std::pair<double, double> uv;
    Point3D point;
    double offCentre; // distance from the domain's middle, in grid steps
};

// Parameters of the points where the two surfaces come closest: the closest pair of a sample grid
// of each (of pairs the grid cannot tell apart, as where surfaces meet along a curve, the one
// nearest the domains' middles, so that a ball there has room along the meeting curve), settled
// by projecting each point onto the other surface in turn.
std::pair<std::pair<double, double>, std::pair<double, double>> closestApproach(const Surface& surface1,
                                                                                const Surface& surface2)
{
    constexpr int kGrid = 16;
    const auto grid = [](const Surface& s) {
        const ParameterDomain d = s.getParameterDomain();
        std::vector<GridSample> samples;
        for (int i = 0; i <= kGrid; ++i) {
            for (int j = 0; j <= kGrid; ++j) {
                const double u = d.uMin + d.uLength() * i / kGrid;
                const double v = d.vMin + d.vLength() * j / kGrid;
                samples.push_back({{u, v}, s.evaluate(u, v), std::hypot(i - 0.5 * kGrid, j - 0.5 * kGrid)});
            }
        }
        return samples;
    };
    const auto samples1 = grid(surface1);
    const auto samples2 = grid(surface2);
    // Pairs within half a grid step of the closest are as close as the grid can tell.
    const double tie = 0.5 / kGrid *
                       std::max(surface1.getBoundingBox().diagonal().magnitude(),
                                surface2.getBoundingBox().diagonal().magnitude());
    std::pair<double, double> best1 = samples1.front().uv;
    std::pair<double, double> best2 = samples2.front().uv;
    double nearest = std::numeric_limits<double>::infinity();
    double bestOffCentre = std::numeric_limits<double>::infinity();
    for (const GridSample& a : samples1) {
        for (const GridSample& b : samples2) {
            const double distance = a.point.distanceTo(b.point);
            const double offCentre = a.offCentre + b.offCentre;
            if (distance < nearest - tie || (distance <= nearest + tie && offCentre < bestOffCentre)) {
                nearest = std::min(nearest, distance);
                bestOffCentre = offCentre;
                best1 = a.uv;
                best2 = b.uv;
            }
        }
    }
    for (int pass = 0; pass < 4; ++pass) {
        best1 = surface1.getClosestParameter(surface2.evaluate(best2.first, best2.second));
        best2 = surface2.getClosestParameter(surface1.evaluate(best1.first, best1.second));
    }
    return {best1, best2};
}

// Strictly inside the parameter domain, except along a periodic direction, whose seam is no edge.
bool insideDomain(const Surface& surface, double u, double v)
{
    const ParameterDomain d = surface.getParameterDomain();
    const double mu = 1e-7 * d.uLength();
    const double mv = 1e-7 * d.vLength();
    return (surface.isPeriodicU() || (u > d.uMin + mu && u < d.uMax - mu)) &&
           (surface.isPeriodicV() || (v > d.vMin + mv && v < d.vMax - mv));
}

// Whether a ball of radius r on the given sides of the surfaces (+1 where the normal points)
// touches both inside their domains at two points apart: solved from the centre that lies at
// those signed distances from the tangent planes at the points where the surfaces come closest.
// Where the surfaces touch there (a cylinder lying on a plane) those planes are one, and a ball
// may sit on the common point, touching both there: such a ball sweeps no fillet, and the solve
// starts again from centres at the ball's height over the common tangent plane, moved along it
// out to where the true balls sit beside the line of contact.
bool ballFits(const Surface& surface1, const Surface& surface2, double r, double side1, double side2,
              const std::pair<double, double>& near1, const std::pair<double, double>& near2)
{
    // Contacts nearer than this share of the radius are one point.
    constexpr double kApart = 1e-3;
    const Eigen::Vector3d p1 = surface1.evaluate(near1.first, near1.second).asVector();
    const Eigen::Vector3d p2 = surface2.evaluate(near2.first, near2.second).asVector();
    Eigen::Matrix<double, 2, 3> planes;
    planes.row(0) = surface1.getNormal(near1.first, near1.second).asVector().transpose();
    planes.row(1) = surface2.getNormal(near2.first, near2.second).asVector().transpose();
    const Eigen::Vector3d middle = 0.5 * (p1 + p2);
    const Eigen::Vector2d offsets(side1 * r + planes.row(0).dot(p1) - planes.row(0).dot(middle),
                                  side2 * r + planes.row(1).dot(p2) - planes.row(1).dot(middle));
    const Eigen::Vector3d start = middle + planes.completeOrthogonalDecomposition().solve(offsets);
    const Eigen::Vector3d n = planes.row(0).transpose();
    const Eigen::Vector3d across = n.unitOrthogonal();
    const Eigen::Vector3d along = n.cross(across);
    detail::BallPositionSolver solver(surface1, surface2, r);
    detail::BallSolveSettings settings;
    settings.residualTolerance = 1e-9 * std::max(1.0, r);
    const auto fitsFrom = [&](const Eigen::Vector3d& centre) {
        const detail::BallSolveOutcome ball = solver.solve(solver.startNear(Point3D(centre), side1, side2), settings);
        const Point3D c1 = surface1.evaluate(ball.x[0], ball.x[1]);
        const Point3D c2 = surface2.evaluate(ball.x[2], ball.x[3]);
        return ball.converged && insideDomain(surface1, ball.x[0], ball.x[1]) &&
               insideDomain(surface2, ball.x[2], ball.x[3]) && c1.distanceTo(c2) > kApart * r;
    };
    if (fitsFrom(start))
        return true;
    // Beside the contact, at the ball's height over either surface on its side.
    const Eigen::Vector3d lifts[] = {side1 * r * planes.row(0).transpose(), side2 * r * planes.row(1).transpose()};
    for (const double reach : {1.0, 2.0, 4.0, 8.0})
        for (const Eigen::Vector3d& direction : {across, Eigen::Vector3d(-across), along, Eigen::Vector3d(-along)})
            for (const Eigen::Vector3d& lift : lifts)
                if (fitsFrom(middle + lift + reach * r * direction))
                    return true;
    return false;
}

// A spine round a loop (round a whole cylinder) is the traced intersection of the offsets, whose
// ends meet only within the tracing's tolerance: where the balls close a loop, the last is the
// first again and the blend closes.
void closeTracedLoop(std::vector<ContactPoint>& contacts1, std::vector<ContactPoint>& contacts2, double radius)
{
    std::vector<Point3D> centres;
    for (const ContactPoint& contact : contacts1)
        centres.push_back(contact.center);
    if (contacts2.size() == contacts1.size() && CanalSurfaceConstructor::centresCloseALoop(centres, radius)) {
        contacts1.back() = contacts1.front();
        contacts2.back() = contacts2.front();
    }
}

// The traced length of a branch, along its points.
double tracedLength(const IntersectionCurve& branch)
{
    double length = 0.0;
    for (std::size_t k = 1; k < branch.points.size(); ++k)
        length += branch.points[k].point.distanceTo(branch.points[k - 1].point);
    return length;
}

// The curve run backwards over the same interval.
BSplineCurve reversedCurve(const BSplineCurve& curve)
{
    std::vector<Point3D> points = curve.getControlPoints();
    std::reverse(points.begin(), points.end());
    const std::vector<double> knots = curve.getKnotVector();
    std::vector<double> mirrored;
    for (auto knot = knots.rbegin(); knot != knots.rend(); ++knot)
        mirrored.push_back(knots.front() + knots.back() - *knot);
    return BSplineCurve(points, mirrored, curve.getDegree());
}

void reverseBranch(IntersectionCurve& branch)
{
    std::reverse(branch.points.begin(), branch.points.end());
    *branch.curve = reversedCurve(*branch.curve);
}

// The clamped curve `first` followed from its end by the clamped `second` of the same degree,
// joined at the midpoint of their meeting ends by a knot of the degree's multiplicity. The
// second's interval is scaled to the first's parameter per unit of length, so that even steps of
// the parameter stay near even steps along the joined run.
BSplineCurve followedBy(const BSplineCurve& first, double firstLength, const BSplineCurve& second,
                        double secondLength)
{
    const auto degree = static_cast<std::size_t>(first.getDegree());
    std::vector<double> knots = first.getKnotVector();
    const std::vector<double> next = second.getKnotVector();
    const double end = knots.back();
    const double scale = (end - knots.front()) / firstLength * secondLength / (next.back() - next.front());
    knots.pop_back();
    for (std::size_t k = degree + 1; k < next.size(); ++k)
        knots.push_back(end + scale * (next[k] - next.front()));
    std::vector<Point3D> points = first.getControlPoints();
    const std::vector<Point3D> more = second.getControlPoints();
    points.back() = points.back().midpoint(more.front());
    points.insert(points.end(), more.begin() + 1, more.end());
    return BSplineCurve(points, knots, first.getDegree());
}

// Joins the open fitted branch `next` to the open run where an end of each meets an end of the
// other within the distance (either turned as needed), their curves joined as they stand, each
// already within the tolerance of its own piece; false where no ends meet.
bool joinMeeting(IntersectionCurve& run, IntersectionCurve& next, double distance)
{
    const auto meet = [distance](const IntersectionPoint& a, const IntersectionPoint& b) {
        return a.point.distanceTo(b.point) <= distance;
    };
    if (run.is_closed || next.is_closed || run.points.empty() || next.points.empty() || !run.curve || !next.curve ||
        run.curve->getDegree() != next.curve->getDegree())
        return false;
    if (meet(run.points.front(), next.points.front()) || meet(run.points.front(), next.points.back()))
        reverseBranch(run);
    if (meet(run.points.back(), next.points.back()))
        reverseBranch(next);
    if (!meet(run.points.back(), next.points.front()))
        return false;
    const double gap = run.points.back().point.distanceTo(next.points.front().point);
    *run.curve = followedBy(*run.curve, tracedLength(run), *next.curve, tracedLength(next));
    run.fit_error = std::max(run.fit_error, next.fit_error) + 0.5 * gap;
    run.points.insert(run.points.end(), next.points.begin() + 1, next.points.end());
    run.is_closed = meet(run.points.front(), run.points.back());
    return true;
}

// The seam of a closed net cuts a run of balls into branches of the offsets' intersection, each
// ending on the seam where the next begins: those are one branch, joined end to end where their
// ends meet within the tracing's tolerance, longest first.
std::vector<IntersectionCurve> joinedAcrossSeams(std::vector<IntersectionCurve> branches, double tolerance)
{
    std::vector<IntersectionCurve> joined;
    while (!branches.empty()) {
        IntersectionCurve run = std::move(branches.front());
        branches.erase(branches.begin());
        for (auto next = branches.begin(); next != branches.end();) {
            if (joinMeeting(run, *next, tolerance)) {
                branches.erase(next);
                next = branches.begin();
            } else {
                ++next;
            }
        }
        joined.push_back(std::move(run));
    }
    std::stable_sort(joined.begin(), joined.end(), [](const IntersectionCurve& a, const IntersectionCurve& b) {
        return tracedLength(a) > tracedLength(b);
    });
    return joined;
}

} // namespace

bool RollingBallBlendOrchestrator::acceptConfig(const RollingBallBlendConfig& config, RollingBallBlendResult& result)
{
    if (validateConfig(config))
        return true;
    result.message = "Invalid configuration parameters";
    result.errors.push_back("Configuration validation failed");
    return false;
}

bool RollingBallBlendOrchestrator::validateConfig(const RollingBallBlendConfig& c)
{
    return c.offset_resolution >= 3 && c.offset_resolution <= 200 && c.intersection_tolerance > 0.0 &&
           c.intersection_resolution >= 5 && c.intersection_resolution <= 100 && c.curve_resolution >= 3 &&
           c.curve_resolution <= 1000 && c.cross_section_resolution >= 3 && c.cross_section_resolution <= 100 &&
           c.degree_u >= 1 && c.degree_u <= 7 && c.degree_v >= 1 && c.degree_v <= 7;
}

std::pair<double, double> RollingBallBlendOrchestrator::computeSmartOffsetDirections(const Surface& surface1,
                                                                                      const Surface& surface2,
                                                                                      double radius)
{
    const double r = std::abs(radius);
    const auto [near1, near2] = closestApproach(surface1, surface2);
    // The sides both normals point to first: the fillet of a concave corner whose normals point out
    // of the material.
    for (const auto& [side1, side2] : {std::pair(1.0, 1.0), {-1.0, -1.0}, {1.0, -1.0}, {-1.0, 1.0}}) {
        if (ballFits(surface1, surface2, r, side1, side2, near1, near2))
            return {side1 * r, side2 * r};
    }
    // No ball fits where the surfaces come closest: the sides their middles face each other with;
    // the blend then reports that no ball of the radius exists.
    const Vector3D n1 = domainCentreNormal(surface1);
    const Vector3D n2 = domainCentreNormal(surface2);
    const double dot = n1.dot(n2);
    if (dot > 0.1)
        return {r, r};
    if (dot < -0.1)
        return {-r, -r};
    const Eigen::Vector3d between = domainCentre(surface2) - domainCentre(surface1);
    return {n1.asVector().dot(between) > 0.0 ? r : -r, n2.asVector().dot(-between) > 0.0 ? r : -r};
}

void RollingBallBlendOrchestrator::recordPerformanceMetrics(RollingBallBlendResult& result,
                                                            std::chrono::steady_clock::time_point start)
{
    result.computation_time_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

std::unique_ptr<BSplineCurve> RollingBallBlendOrchestrator::executeModule2(const BSplineSurface& offset1,
                                                                           const BSplineSurface& offset2,
                                                                           double radius,
                                                                           const RollingBallBlendConfig& config,
                                                                           RollingBallBlendResult& result)
{
    SurfaceIntersectionConfig intersection;
    intersection.tolerance = std::min(config.intersection_tolerance, kSpineTolerance * radius);
    intersection.grid_resolution = config.intersection_resolution;
    intersection.max_grid_resolution = config.intersection_max_resolution;
    intersection.max_iterations = config.intersection_max_iterations;
    intersection.step_size = config.intersection_step_size;
    intersection.max_steps = config.intersection_max_steps;
    auto traced = SurfaceIntersectionGenerator::computeIntersectionCurves(offset1, offset2, intersection);
    auto curves = joinedAcrossSeams(std::move(traced), intersection.tolerance);
    if (curves.empty()) {
        result.errors.push_back("No intersection curves found between offset surfaces");
        return nullptr;
    }
    if (!curves.front().curve || !curves.front().curve->isValid()) {
        result.errors.push_back("Primary intersection curve is invalid");
        return nullptr;
    }
    if (curves.size() > 1)
        result.warnings.push_back("The offsets meet in " + std::to_string(curves.size()) +
                                  " branches; the blend follows the longest");
    return std::move(curves.front().curve);
}

bool RollingBallBlendOrchestrator::executeModule3Validation(const Curve& spine, const Surface& surface1,
                                                            const Surface& surface2, double radius,
                                                            const RollingBallBlendConfig& config,
                                                            RollingBallBlendResult& result,
                                                            std::vector<ContactPoint>& contacts1,
                                                            std::vector<ContactPoint>& contacts2)
{
    const int n = config.curve_resolution;
    const ParameterInterval interval = spine.getParameterInterval();
    ContactPointConfig contactConfig;
    contactConfig.position_tolerance = config.contact_position_tolerance;
    contactConfig.parameter_tolerance = config.contact_parameter_tolerance;
    contactConfig.residual_tolerance = config.contact_residual_tolerance;
    contactConfig.max_iterations = config.contact_max_iterations;
    contactConfig.step_factor = config.contact_step_factor;
    VariableSpineConfig spineConfig;
    spineConfig.residual_tolerance = config.contact_residual_tolerance;
    spineConfig.damping = 0.0;
    spineConfig.step_factor = 1.0;

    std::vector<ContactPoint> found1;
    std::vector<ContactPoint> found2;
    int successes = 0;
    for (int i = 0; i < n; ++i) {
        const double t = interval.start + interval.length() * i / (n - 1);
        const Point3D p = spine.evaluate(t);
        const CurveEvaluation e = spine.evaluateDerivatives(t, 1);
        const Vector3D direction =
            e.valid && e.derivatives[0].magnitude() > 0.0 ? e.derivatives[0] : Vector3D(1, 0, 0);
        // The ball in the section plane of the spine point; the free-centre ball near it where
        // that plane holds none.
        auto [c1, c2] = ContactPointSolver::computeContactPoints(surface1, surface2,
                                                                 ContactConstraintSystem(radius, p, direction),
                                                                 contactConfig);
        if (!c1.converged) {
            const VariableSpineResult free =
                VariableSpineContactSolver::solveVariableSpineContact(surface1, surface2, radius, &p, spineConfig);
            if (free.converged) {
                c1 = {free.contact_point1, free.normal1, free.center, free.u1, free.v1,
                      std::abs(free.center.distanceTo(free.contact_point1) - radius), free.residual_norm, true,
                      free.iterations};
                c2 = {free.contact_point2, free.normal2, free.center, free.u2, free.v2,
                      std::abs(free.center.distanceTo(free.contact_point2) - radius), free.residual_norm, true,
                      free.iterations};
            }
        }
        if (!c1.converged || !c2.converged)
            continue;
        ++successes;
        found1.push_back(c1);
        found2.push_back(c2);
        // The spine comes from fitted offsets: the ball may sit beside it by their fit tolerance.
        if (c1.center.distanceTo(p) > kRadiusTolerance * radius)
            result.warnings.push_back("Sphere center inconsistency at t=" + fixed6(t));
    }
    const bool ok = successes >= n / 2;
    double largest = 0.0;
    for (const auto* list : {&found1, &found2}) {
        for (const auto& c : *list)
            largest = std::max(largest, c.distance_error);
    }
    if (largest > 1e-3 * radius)
        result.warnings.push_back("Large distance errors in contact points (max=" + fixed6(largest) + ")");
    if (!ok)
        result.warnings.push_back("Contact constraint validation has issues (" +
                                  fixed6(100.0 * successes / n) + "% success rate)");
    contacts1 = std::move(found1);
    contacts2 = std::move(found2);
    return ok;
}

std::unique_ptr<BSplineSurface> RollingBallBlendOrchestrator::executeModule4(
    const Curve& spine, const Surface& surface1, const Surface& surface2, double radius,
    const RollingBallBlendConfig& config, RollingBallBlendResult& result, const std::vector<ContactPoint>& contacts1,
    const std::vector<ContactPoint>& contacts2)
{
    CanalSurfaceConfig canal;
    canal.curve_resolution = config.curve_resolution;
    canal.cross_section_resolution = config.cross_section_resolution;
    canal.degree_u = config.degree_u;
    canal.degree_v = config.degree_v;
    canal.position_tolerance = config.canal_tolerance;
    canal.construction_method = config.canal_method;
    canal.save_debug_curves = config.save_cross_section_curves;
    std::string reason;
    auto surface = CanalSurfaceConstructor::constructCanalSurface(spine, surface1, surface2, radius, canal, contacts1,
                                                                  contacts2, &reason);
    if (!surface) {
        result.errors.push_back("Canal surface construction failed: " + reason);
        return nullptr;
    }
    if (!surface->isValid()) {
        result.errors.push_back(config.canal_method == 0 ? "SurfaceEngine1 created surface is invalid"
                                                         : "Constructed canal surface is invalid");
        return nullptr;
    }
    return surface;
}

void RollingBallBlendOrchestrator::validateBlendResult(RollingBallBlendResult& result, const Surface& surface1,
                                                       const Surface& surface2, double radius, const Curve& spine)
{
    if (!result.blend_surface)
        return;
    const BSplineSurface& blend = *result.blend_surface;
    const ParameterDomain d = blend.getParameterDomain();
    double sum = 0.0;
    double deviation = 0.0;
    int count = 0;
    for (int i = 0; i < kValidationSamples; ++i) {
        for (int j = 0; j < kValidationSamples; ++j) {
            const Point3D p = blend.evaluate(d.uMin + d.uLength() * i / (kValidationSamples - 1),
                                             d.vMin + d.vLength() * j / (kValidationSamples - 1));
            const double distance = p.distanceTo(spine.evaluate(spine.getClosestParameter(p)));
            sum += distance;
            deviation = std::max(deviation, std::abs(distance - radius));
            ++count;
        }
    }
    result.achieved_radius = sum / count;
    result.radius_deviation = deviation;

    // Along each boundary of the blend that lies on one of the surfaces (a contact curve): the
    // angle between the blend's normal and that surface's normal.
    double angle = 0.0;
    int contactCurves = 0;
    const double onSurface = 1e-4 * radius;
    for (int side = 0; side < 4; ++side) {
        for (const Surface* surface : {&surface1, &surface2}) {
            double sideAngle = 0.0;
            bool touches = true;
            for (int k = 0; k < kValidationSamples && touches; ++k) {
                const double s = static_cast<double>(k) / (kValidationSamples - 1);
                const double u = side < 2 ? (side == 0 ? d.uMin : d.uMax) : d.uMin + s * d.uLength();
                const double v = side < 2 ? d.vMin + s * d.vLength() : (side == 2 ? d.vMin : d.vMax);
                const Point3D p = blend.evaluate(u, v);
                const auto [su, sv] = surface->getClosestParameter(p);
                touches = surface->evaluate(su, sv).distanceTo(p) < onSurface;
                const Vector3D blendNormal = blend.getNormal(u, v);
                const Vector3D surfaceNormal = surface->getNormal(su, sv);
                if (touches && blendNormal.magnitude() > 0.5 && surfaceNormal.magnitude() > 0.5)
                    sideAngle = std::max(sideAngle, lineAngle(blendNormal.asVector(), surfaceNormal.asVector()));
            }
            if (touches) {
                ++contactCurves;
                angle = std::max(angle, sideAngle);
            }
        }
    }
    result.g1_continuity_error = contactCurves > 0 ? angle : std::numbers::pi / 2.0;
    if (contactCurves < 2)
        result.warnings.push_back("The blend meets the surfaces along " + std::to_string(contactCurves) +
                                  " of its boundaries (2 expected)");
    if (result.radius_deviation >= kRadiusTolerance * radius)
        result.warnings.push_back("Radius deviation exceeds tolerance");
    if (result.g1_continuity_error >= kG1Tolerance)
        result.warnings.push_back("G1 continuity issues detected");
}

void RollingBallBlendOrchestrator::completeFromOffsets(const Surface& surface1, const Surface& surface2,
                                                       double radius, std::unique_ptr<BSplineSurface> offset1,
                                                       std::unique_ptr<BSplineSurface> offset2,
                                                       const RollingBallBlendConfig& config,
                                                       RollingBallBlendResult& result,
                                                       std::chrono::steady_clock::time_point start)
{
    auto spine = executeModule2(*offset1, *offset2, radius, config, result);
    if (!spine) {
        result.message = "Module 2 failed: No blend of radius " + fixed6(radius) +
                         " exists between the surfaces (the offsets do not intersect)";
        result.errors.push_back("Surface intersection failed");
        return;
    }
    if (foundation::debugOutputEnabled()) {
        foundation::dumpCurve(*spine, foundation::timestampedFilename("debug_spine_curve_intersection", "torvex"),
                              "SpineCurve", "Rolling Ball Blend intersection spine curve - Radius: " + fixed6(radius));
    }
    std::vector<ContactPoint> contacts1;
    std::vector<ContactPoint> contacts2;
    if (config.enable_validation) {
        if (executeModule3Validation(*spine, surface1, surface2, radius, config, result, contacts1, contacts2))
            saveContactPointTriplets(contacts1, contacts2);
        else
            result.warnings.push_back("Contact point validation warnings (proceeding anyway)");
        closeTracedLoop(contacts1, contacts2, radius);
        // The solved ball centres are the spine itself; the offsets' intersection only approached
        // it within their fit tolerance. The spine passes through them: a fit held to a tolerance
        // at these few centres alone may swing between them, most in an end span, where its
        // tangent then leaves the path of the balls and the blend's end sections stand askew to it.
        if (contacts1.size() >= 4) {
            std::vector<Point3D> centres;
            for (const auto& c : contacts1)
                centres.push_back(c.center);
            if (auto exact = CurveUtils::fitBSplineToPoints(centres, 3, 0.0, 0))
                spine = std::move(exact);
        }
    }
    auto blend = executeModule4(*spine, surface1, surface2, radius, config, result, contacts1, contacts2);
    if (!blend) {
        result.message = "Module 4 failed: Could not construct canal surface";
        result.errors.push_back("Canal surface construction failed");
        return;
    }
    result.blend_surface = std::move(blend);
    if (config.enable_validation) {
        // Judged against the path of balls solved four times as densely as the stations: the spine
        // through the stations' own centres misses that path between them by up to a hundredth of
        // the ball when they are few round a ring.
        const int stations = std::min(4 * config.curve_resolution - 3, CanalSurfaceConstructor::kMaxSections);
        const auto balls = CanalSurfaceConstructor::ballCentrePath(*spine, surface1, surface2, radius, stations);
        validateBlendResult(result, surface1, surface2, radius, balls ? *balls : *spine);
        // A fit of the section points can miss the ball by far more than the lofted arcs do.
        if (result.radius_deviation >= kRadiusTolerance * radius) {
            result.blend_surface.reset();
            result.message = "The blend strays " + fixed6(result.radius_deviation) + " from the ball of radius " +
                             fixed6(radius) + " (more than " + fixed6(kRadiusTolerance * radius) + ")";
            result.errors.push_back("Radius deviation exceeds tolerance");
            return;
        }
    }
    if (!config.cleanup_intermediate) {
        result.offset_surface1 = std::move(offset1);
        result.offset_surface2 = std::move(offset2);
        result.spine_curve = std::move(spine);
    }
    if (foundation::debugOutputEnabled()) {
        foundation::dumpSurface(*result.blend_surface, foundation::timestampedFilename("debug_blend_surface", "torvex"),
                                "BlendSurface",
                                "Rolling Ball Blend Surface - Radius: " + fixed6(radius) + ", Method: " +
                                    (config.canal_method == 0 ? "SurfaceEngine1" : "Lofting"));
    }
    recordPerformanceMetrics(result, start);
    result.success = true;
    result.message = "Rolling ball blend completed successfully";
}

RollingBallBlendResult RollingBallBlendOrchestrator::createRollingBallBlend(const Surface& surface1,
                                                                            const Surface& surface2, double radius,
                                                                            const RollingBallBlendConfig& config)
{
    RollingBallBlendResult result;
    const auto start = std::chrono::steady_clock::now();
    try {
        if (!acceptConfig(config, result))
            return result;
        if (!surface1.isValid() || !surface2.isValid()) {
            result.message = "Invalid input surfaces";
            result.errors.push_back("One or both input surfaces are invalid");
            return result;
        }
        if (!(radius > 0.0) || !std::isfinite(radius)) {
            result.message = "Invalid radius";
            result.errors.push_back("Radius must be positive");
            return result;
        }
        const auto [d1, d2] = computeSmartOffsetDirections(surface1, surface2, radius);
        auto offset1 = OffsetSurfaceGenerator::createOffsetSurface(surface1, d1, config.offset_resolution);
        auto offset2 = OffsetSurfaceGenerator::createOffsetSurface(surface2, d2, config.offset_resolution);
        if (!offset1 || !offset2) {
            result.message = "Module 1 failed: Could not create offset surfaces";
            result.errors.push_back("Failed to create one or both offset surfaces");
            result.errors.push_back("Offset surface generation failed");
            return result;
        }
        if (foundation::debugOutputEnabled()) {
            foundation::dumpOffsetSurfaces(*offset1, *offset2,
                                           foundation::timestampedFilename("debug_offset_surfaces_combined", "torvex"),
                                           "Module1_RollingBall_Both", d1, d2);
        }
        completeFromOffsets(surface1, surface2, radius, std::move(offset1), std::move(offset2), config, result, start);
    } catch (const std::exception& error) {
        result = RollingBallBlendResult{};
        result.message = std::string("Module 5 orchestration error: ") + error.what();
        result.errors.push_back(error.what());
        recordPerformanceMetrics(result, start);
    }
    return result;
}

RollingBallBlendResult RollingBallBlendOrchestrator::createRollingBallBlendWithManualOffsets(
    const Surface& surface1, const Surface& surface2, double radius, std::unique_ptr<BSplineSurface> offset1,
    std::unique_ptr<BSplineSurface> offset2, const RollingBallBlendConfig& config)
{
    RollingBallBlendResult result;
    const auto start = std::chrono::steady_clock::now();
    try {
        if (!acceptConfig(config, result))
            return result;
        if (!offset1 || !offset2 || !offset1->isValid() || !offset2->isValid()) {
            result.message = "Invalid manual offset surfaces";
            result.errors.push_back("One or both manual offset surfaces are invalid");
            return result;
        }
        completeFromOffsets(surface1, surface2, radius, std::move(offset1), std::move(offset2), config, result, start);
    } catch (const std::exception& error) {
        result = RollingBallBlendResult{};
        result.message = "Manual offset blend orchestration failed";
        result.errors.push_back(std::string("Orchestration error: ") + error.what());
        recordPerformanceMetrics(result, start);
    }
    return result;
}

} // namespace orn::geometry::blend
