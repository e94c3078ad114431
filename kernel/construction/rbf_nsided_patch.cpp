#include "construction/rbf_nsided_patch.h"

#include "construction/model_diameter.h"
#include "curves/length_stations.h"

#include "foundation/golden_section.h"
#include "foundation/model_size.h"
#include "foundation/spline_space.h"
#include "surfaces/curve_on_surface.h"
#include "foundation/spline_core.h"
#include "surfaces/surface_projection.h"

#include <Eigen/Eigenvalues>
#include <Eigen/SparseQR>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

const char* const kNotCreatedText = "N-sided patch surface not yet created";
// At most this many surface samples per curve next to curves on surfaces, so that the Hermite
// system stays small.
constexpr int kSurfaceCurveSamples = 4;
// Samples per curve at which the B-spline is held to the boundary (and, next to a neighbouring
// surface, to its tangent plane), as a multiple of the curve's sample count, and at least.
constexpr int kBoundaryFitSampleFactor = 3;
constexpr int kMinBoundaryFitSamples = 30;
// How much more a boundary equation counts than one of the field's heights in the final fit.
constexpr double kBoundaryFitWeight = 1e3;
// Points along each boundary curve at which a patch's deviation is measured: the fit's samples
// say little of the curves between them.
constexpr int kQualityStations = 100;
// Golden sections for a peak of the miss between two stations, and the share of their span it is
// found to: a tenth of a percent of a span near a peak changes the miss by far less.
constexpr int kPeakRefinements = 30;
constexpr double kPeakResolution = 1e-3;
// Points along each boundary curve from which the loop's area vector is summed.
constexpr int kAreaStations = 50;
// The cosine of the largest turn of the samples' plane off the loop's spanning plane (30 degrees)
// at which the field still stands on the samples' plane.
constexpr double kLeastSampleFrameCosine = 0.866;
// The share of the samples' widest spread within which another direction's counts as as wide.
constexpr double kEvenSpread = 1e-6;

} // namespace

void NSidedPatchParameters::updateRBFParameters(double loopSize)
{
    regularization = (1.0 - regularization_blend) * 0.01 + regularization_blend * 1e-4;
    const double share = position_tolerance / loopSize;
    samples_per_curve = share < 0.001 ? 20 : share < 0.01 ? 15 : 10;
    if (auto_select_method) {
        const bool smooth = std::any_of(continuity_levels.begin(), continuity_levels.end(),
                                        [](int level) { return level == 1 || level == 2; });
        interpolation_method = smooth ? 1 : 0;
    }
}

RBFNSidedPatch::RBFNSidedPatch(const std::vector<std::shared_ptr<Curve>>& curves, double tolerance)
    : BoundarySurface(curves, tolerance)
{
    parameters.curve_directions.assign(curves.size(), true);
    parameters.continuity_levels.assign(curves.size(), 1);
    parameters.curve_weights.assign(curves.size(), 1.0);
    initializeInterpolationEngine();
}

RBFNSidedPatch::RBFNSidedPatch(const std::vector<std::shared_ptr<Curve>>& curves, const NSidedPatchParameters& p)
    : BoundarySurface(curves, p.gap_tolerance), parameters(p)
{
    parameters.curve_directions.resize(curves.size(), true);
    parameters.continuity_levels.resize(curves.size(), 1);
    parameters.curve_weights.resize(curves.size(), 1.0);
    initializeInterpolationEngine();
}

RBFNSidedPatch::RBFNSidedPatch(const RBFNSidedPatch& other)
    : RBFNSidedPatch(other.getBoundaryCurves(), other.parameters)
{
    if (other.validated) {
        validation_results = other.validation_results;
        validated = true;
    }
    if (!other.boundary_constraints.positions.empty())
        boundary_constraints = other.boundary_constraints;
    quality_metrics = other.quality_metrics;
}

void RBFNSidedPatch::initializeInterpolationEngine()
{
    parameters.updateRBFParameters(loopSize());
    rbf_engine = std::make_unique<RBFThinPlateSpline>();
}

double RBFNSidedPatch::loopSize() const
{
    return curvesDiameter(getBoundaryCurves());
}

void RBFNSidedPatch::setParameters(const NSidedPatchParameters& p)
{
    parameters = p;
    parameters.updateRBFParameters(loopSize());
    invalidateCache();
}

void RBFNSidedPatch::invalidateCache()
{
    validated = false;
    rbf_engine->ClearConstraints();
    if (hrbf_engine)
        hrbf_engine->Clear();
    bspline_surface.reset();
    fitted = false;
}

bool RBFNSidedPatch::hasCurveOnSurface() const
{
    const auto& curves = getBoundaryCurves();
    return std::any_of(curves.begin(), curves.end(),
                       [](const auto& c) { return dynamic_cast<const CurveOnSurface*>(c.get()) != nullptr; });
}

std::shared_ptr<BSplineSurface> RBFNSidedPatch::createFromBoundaries(const std::vector<std::shared_ptr<Curve>>& curves,
                                                                     const NSidedPatchParameters& p)
{
    setBoundaryCurves(curves);
    setParameters(p);
    ValidationResults results;
    if (!validateBoundaryConfiguration(results)) {
        validation_results.error_message = results.error_message;
        return nullptr;
    }
    onSpanningPlane = false;
    if (!fitToBoundary() || !convertToBSpline())
        return nullptr;
    analyzeSurfaceQuality();
    if (quality_metrics.meets_tolerances)
        return bspline_surface;
    // The samples' plane may stand a little off the spanning plane, yet far enough that the sides
    // fold over it: the spanning plane's patch is tried, and the one nearer its sides kept.
    const double sampledMiss = quality_metrics.max_deviation;
    onSpanningPlane = true;
    if (fitToBoundary() && convertToBSpline() && analyzeSurfaceQuality().max_deviation < sampledMiss)
        return bspline_surface;
    onSpanningPlane = false;
    if (!fitToBoundary() || !convertToBSpline())
        return nullptr;
    analyzeSurfaceQuality();
    return bspline_surface;
}

bool RBFNSidedPatch::fitToBoundary()
{
    int samples = parameters.samples_per_curve;
    const auto& curves = getBoundaryCurves();
    for (std::size_t i = 0; i < curves.size() && i < parameters.continuity_levels.size(); ++i) {
        if (dynamic_cast<const CurveOnSurface*>(curves[i].get()) != nullptr && parameters.continuity_levels[i] >= 1)
            samples = std::min(samples, kSurfaceCurveSamples);
    }
    return extractBoundaryConstraints(samples) && buildConstraintSystem() && fitRBFSurface();
}

bool RBFNSidedPatch::extractBoundaryConstraints(int samplesPerCurve)
{
    try {
        boundary_constraints = BoundaryConstraintExtractor::extractFromCurves(
            getBoundaryCurves(), parameters.continuity_levels, samplesPerCurve, parameters.curve_weights);
    } catch (const std::exception& error) {
        validation_results.error_message = std::string("Constraint extraction failed: ") + error.what();
        return false;
    }
    if (boundary_constraints.total_constraints() < 1) {
        validation_results.error_message = "The boundary gave no constraints";
        return false;
    }
    return true;
}

bool RBFNSidedPatch::buildConstraintSystem()
{
    placeFrame();
    // A G1 request on a curve without a surface has no normal to follow: such a boundary is fitted
    // through its points by the thin-plate field, whatever method was asked for.
    if (!boundary_constraints.has_normal_constraints())
        parameters.interpolation_method = 0;
    else if (parameters.auto_select_method)
        parameters.interpolation_method = 1;
    return isUsingHRBF() || buildThinPlateSplineConstraints();
}

void RBFNSidedPatch::placeFrame()
{
    const auto& c = boundary_constraints;
    std::vector<Eigen::Vector3d> points;
    for (const auto& p : c.positions)
        points.push_back(p.asVector());
    for (const auto& p : c.derivative_points)
        points.push_back(p.asVector());
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const auto& p : points)
        centroid += p;
    centroid /= static_cast<double>(points.size());
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    for (const auto& p : points)
        covariance += (p - centroid) * (p - centroid).transpose();
    // The samples' least-variance plane, unless it stands far across the loop's spanning plane:
    // a loop whose heights spread wider than its plan folds over it.
    Eigen::Vector3d normal = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(covariance).eigenvectors().col(0);
    const Eigen::Vector3d spanning = loopAreaNormal();
    if (!spanning.isZero() && (onSpanningPlane || std::abs(normal.dot(spanning)) < kLeastSampleFrameCosine))
        normal = spanning;
    // The samples' widest direction within that plane.
    const Eigen::Matrix3d across = Eigen::Matrix3d::Identity() - normal * normal.transpose();
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(across * covariance * across);
    Eigen::Vector3d up = Eigen::Vector3d::UnitZ();
    if (c.has_normal_constraints()) {
        up = Eigen::Vector3d::Zero();
        for (const auto& n : c.normals)
            up += n.asVector().dot(normal) >= 0.0 ? n.asVector() : Eigen::Vector3d(-n.asVector());
    }
    if (normal.dot(up) < 0.0)
        normal = -normal;
    // Of samples spread alike every way (a regular polygon's) the widest direction is rounding's
    // choice, which moves with the loop's place; the direction to the first sample moves with the
    // loop itself, so the patch's box turns with it.
    const Eigen::Vector3d spread = solver.eigenvalues();
    const Eigen::Vector3d widest = spread(2) - spread(1) > kEvenSpread * spread(2) ? Eigen::Vector3d(solver.eigenvectors().col(2))
                                                                                   : Eigen::Vector3d(points.front() - centroid);
    const Eigen::Vector3d xAxis = (across * widest).normalized();
    frame.origin = centroid;
    frame.axes.row(0) = xAxis;
    frame.axes.row(1) = normal.cross(xAxis);
    frame.axes.row(2) = normal;

    Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::max());
    Eigen::Vector3d high = -low;
    for (const auto& p : points) {
        const Eigen::Vector3d q = frame.axes * (p - centroid);
        low = low.cwiseMin(q);
        high = high.cwiseMax(q);
    }
    // The box of the samples widened by a tenth each way, so that the loop lies inside the patch.
    const Eigen::Vector3d margin = 0.1 * (high - low);
    x0 = low.x() - margin.x();
    x1 = high.x() + margin.x();
    y0 = low.y() - margin.y();
    y1 = high.y() + margin.y();
    z0 = low.z();
    z1 = high.z();
}

Eigen::Vector3d RBFNSidedPatch::loopAreaNormal() const
{
    // The loop's area vector, summed over dense points taken along it in loop order: the plane
    // over which it spans the most. Each curve is read the way that continues from the one before,
    // as a loop with curves on surfaces is closed without its directions.
    const auto& curves = getBoundaryCurves();
    std::vector<std::vector<Eigen::Vector3d>> sides;
    for (const auto& curve : curves) {
        if (!curve)
            return Eigen::Vector3d::Zero();
        std::vector<Eigen::Vector3d> side;
        for (const double parameter : evenLengthParameters(*curve, kAreaStations))
            side.push_back(curve->evaluate(parameter).asVector());
        sides.push_back(std::move(side));
    }
    const auto nearestEnd = [](const std::vector<Eigen::Vector3d>& side, const Eigen::Vector3d& p) {
        return std::min((side.front() - p).norm(), (side.back() - p).norm());
    };
    if (nearestEnd(sides[1], sides[0].front()) < nearestEnd(sides[1], sides[0].back()))
        std::reverse(sides[0].begin(), sides[0].end());
    std::vector<Eigen::Vector3d> loop = sides[0];
    for (std::size_t k = 1; k < sides.size(); ++k) {
        if ((sides[k].back() - loop.back()).norm() < (sides[k].front() - loop.back()).norm())
            std::reverse(sides[k].begin(), sides[k].end());
        loop.insert(loop.end(), sides[k].begin(), sides[k].end());
    }
    Eigen::Vector3d area = Eigen::Vector3d::Zero();
    double reach = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        area += (loop[i] - loop[0]).cross(loop[(i + 1) % loop.size()] - loop[0]);
        reach = std::max(reach, (loop[i] - loop[0]).norm());
    }
    // A loop that spans next to nothing (one doubling back on itself) leaves the choice to the samples.
    return area.norm() > 1e-6 * reach * reach ? Eigen::Vector3d(area.normalized()) : Eigen::Vector3d::Zero();
}

bool RBFNSidedPatch::buildThinPlateSplineConstraints()
{
    const auto& c = boundary_constraints;
    rbf_engine->ClearConstraints();
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        const Eigen::Vector3d q = frame.toLocal(c.positions[i]);
        rbf_engine->AddPositionConstraint(Point3D(q), q.z(), c.position_values[i]);
    }
    // Points of curves on surfaces are on the boundary too: the field passes through them.
    for (const auto& p : c.derivative_points) {
        const Eigen::Vector3d q = frame.toLocal(p);
        rbf_engine->AddPositionConstraint(Point3D(q), q.z(), 1.0);
    }
    for (std::size_t i = 0; i < c.normal_points.size() && i < c.normals.size(); ++i) {
        const Eigen::Vector3d n = frame.axes * c.normals[i].asVector();
        rbf_engine->AddNormalConstraint(Point3D(frame.toLocal(c.normal_points[i])), Vector3D(n), n.norm());
    }
    return rbf_engine->ValidateConstraintSystem();
}

bool RBFNSidedPatch::fitRBFSurface()
{
    try {
        // A stiffness in model units would weigh a hundred million times more against a loop of
        // 1e-4 than of 1: the patch of a loop scaled is to be the patch scaled.
        fitted = isUsingHRBF() ? fitHRBFSurface()
                               : rbf_engine->FitAtEverySize(parameters.regularization, parameters.use_polynomial_terms);
    } catch (const std::exception&) {
        fitted = false;
    }
    return fitted;
}

bool RBFNSidedPatch::isFitted() const { return fitted; }

std::vector<HRBFInterpolator::ConstraintPoint> RBFNSidedPatch::convertToHRBFConstraints() const
{
    const auto& c = boundary_constraints;
    std::vector<HRBFInterpolator::ConstraintPoint> out;
    if (!c.has_normal_constraints())
        return out;
    const Eigen::Vector3d up = frame.axes.row(2).transpose();
    // Neighbouring surfaces may face either way: every normal is turned to the patch's side. It
    // carries its curve's weight as its length, which goes to the constraint beside its direction.
    const auto oriented = [&](const Vector3D& n) {
        const Eigen::Vector3d unit = n.asVector().normalized();
        return Vector3D(unit.dot(up) >= 0.0 ? unit : Eigen::Vector3d(-unit));
    };
    for (std::size_t i = 0; i < c.normal_points.size(); ++i)
        out.emplace_back(c.normal_points[i], oriented(c.normals[i]), c.normals[i].magnitude());
    // Points of plain curves carry the normal of the nearest surface sample: they hold the zero set
    // to the boundary, the normals only orient it.
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        std::size_t nearest = 0;
        for (std::size_t k = 1; k < c.normal_points.size(); ++k) {
            if (c.positions[i].distanceTo(c.normal_points[k]) < c.positions[i].distanceTo(c.normal_points[nearest]))
                nearest = k;
        }
        out.emplace_back(c.positions[i], oriented(c.normals[nearest]), c.position_values[i]);
    }
    return out;
}

bool RBFNSidedPatch::fitHRBFSurface()
{
    const auto constraints = convertToHRBFConstraints();
    if (constraints.empty())
        return false;
    if (!hrbf_engine) {
        foundation::ToleranceContext tolerances;
        tolerances.setGeometricTolerance(getTolerance());
        hrbf_engine = std::make_unique<HRBFInterpolator>(tolerances);
    }
    return hrbf_engine->FitToConstraints(constraints, parameters.regularization);
}

std::optional<double> RBFNSidedPatch::hrbfHeight(double x, double y) const
{
    const double size = std::max({x1 - x0, y1 - y0, z1 - z0});
    const double reach = std::max(z1 - z0, 0.25 * std::max(x1 - x0, y1 - y0));
    const double middle = 0.5 * (z0 + z1);
    const Eigen::Vector3d up = frame.axes.row(2).transpose();
    const auto field = [&](double z) { return hrbf_engine->Evaluate(frame.toWorld(Eigen::Vector3d(x, y, z))); };
    const auto converged = [&](const HRBFInterpolator::EvaluationResult& e) {
        return std::abs(e.value) <= 1e-10 * size * std::max(e.gradient.magnitude(), 1e-300);
    };
    // Newton along the plane's normal from the middle of the samples' heights.
    double z = middle;
    for (int k = 0; k < 30; ++k) {
        const auto e = field(z);
        if (converged(e))
            return z;
        const double slope = e.gradient.asVector().dot(up);
        if (std::abs(slope) < 1e-12 * std::max(e.gradient.magnitude(), 1e-300))
            break;
        z -= std::clamp(e.value / slope, -reach, reach);
        if (std::abs(z - middle) > 2.0 * reach)
            break;
    }
    // Otherwise the sign change nearest to the middle, located by bisection.
    constexpr int kSteps = 64;
    std::optional<double> best;
    double previousZ = middle - 2.0 * reach;
    double previous = field(previousZ).value;
    for (int k = 1; k <= kSteps; ++k) {
        const double nextZ = middle - 2.0 * reach + 4.0 * reach * k / kSteps;
        const double next = field(nextZ).value;
        if ((previous <= 0.0) != (next <= 0.0)) {
            double a = previousZ, b = nextZ, fa = previous;
            for (int it = 0; it < 60; ++it) {
                const double m = 0.5 * (a + b);
                const double fm = field(m).value;
                if ((fa <= 0.0) == (fm <= 0.0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            const double root = 0.5 * (a + b);
            if (!best || std::abs(root - middle) < std::abs(*best - middle))
                best = root;
        }
        previousZ = nextZ;
        previous = next;
    }
    return best;
}

std::optional<double> RBFNSidedPatch::heightAt(double x, double y) const
{
    if (isUsingHRBF())
        return hrbfHeight(x, y);
    return rbf_engine->EvaluateAt(x, y);
}

Eigen::Vector2d RBFNSidedPatch::planePoint(double u, double v) const
{
    return {x0 + u * (x1 - x0), y0 + v * (y1 - y0)};
}

Point3D RBFNSidedPatch::evaluateDirect(double u, double v) const
{
    if (!fitted)
        throw std::runtime_error(kNotCreatedText);
    const Eigen::Vector2d xy = planePoint(u, v);
    const std::optional<double> z = heightAt(xy.x(), xy.y());
    if (!z)
        throw std::runtime_error("The fitted zero set does not cross the patch at this parameter");
    return frame.toWorld(Eigen::Vector3d(xy.x(), xy.y(), *z));
}

SurfaceEvaluation RBFNSidedPatch::evaluateDirectDerivatives(double u, double v, int order) const
{
    if (!fitted)
        throw std::runtime_error(kNotCreatedText);
    const Eigen::Vector2d xy = planePoint(u, v);
    // Height and its derivatives (h, hx, hy, hxx, hyy, hxy) in the plane.
    std::array<double, 6> jet{};
    if (!isUsingHRBF()) {
        jet = rbf_engine->EvaluateWithSecondDerivatives(xy.x(), xy.y());
    } else {
        // Slopes of the zero set by implicit differentiation; their own slopes by central
        // differences, as the implicit function gives no second derivatives.
        const auto slopes = [&](double x, double y) -> std::array<double, 3> {
            const std::optional<double> z = hrbfHeight(x, y);
            if (!z)
                throw std::runtime_error("The fitted zero set does not cross the patch at this parameter");
            const Eigen::Vector3d g =
                frame.axes * hrbf_engine->EvaluateGradient(frame.toWorld(Eigen::Vector3d(x, y, *z))).asVector();
            if (std::abs(g.z()) < 1e-12 * g.norm())
                throw std::runtime_error("The fitted zero set stands upright over the patch's plane");
            return {*z, -g.x() / g.z(), -g.y() / g.z()};
        };
        const auto s = slopes(xy.x(), xy.y());
        jet[0] = s[0];
        jet[1] = s[1];
        jet[2] = s[2];
        if (order >= 2) {
            const double h = 1e-5 * std::max(x1 - x0, y1 - y0);
            const auto xp = slopes(xy.x() + h, xy.y()), xm = slopes(xy.x() - h, xy.y());
            const auto yp = slopes(xy.x(), xy.y() + h), ym = slopes(xy.x(), xy.y() - h);
            jet[3] = (xp[1] - xm[1]) / (2 * h);
            jet[4] = (yp[2] - ym[2]) / (2 * h);
            jet[5] = 0.5 * ((xp[2] - xm[2]) + (yp[1] - ym[1])) / (2 * h);
        }
    }
    const double dx = x1 - x0, dy = y1 - y0;
    SurfaceEvaluation e;
    e.point = frame.toWorld(Eigen::Vector3d(xy.x(), xy.y(), jet[0]));
    if (order >= 1) {
        e.du = frame.directionToWorld(Eigen::Vector3d(dx, 0.0, jet[1] * dx));
        e.dv = frame.directionToWorld(Eigen::Vector3d(0.0, dy, jet[2] * dy));
        e.normal = unitNormal(e.du, e.dv);
    }
    if (order >= 2) {
        e.duu = frame.directionToWorld(Eigen::Vector3d(0.0, 0.0, jet[3] * dx * dx));
        e.dvv = frame.directionToWorld(Eigen::Vector3d(0.0, 0.0, jet[4] * dy * dy));
        e.duv = frame.directionToWorld(Eigen::Vector3d(0.0, 0.0, jet[5] * dx * dy));
    }
    e.valid = true;
    return e;
}

bool RBFNSidedPatch::convertToBSpline()
{
    if (!fitted)
        return false;
    try {
        const SplineSpace u = SplineSpace::clampedUniform(3, std::clamp(parameters.u_spans + 3, 4, 200));
        const SplineSpace v = SplineSpace::clampedUniform(3, std::clamp(parameters.v_spans + 3, 4, 200));
        auto net = interpolateOnGrevilleGrid(u, v, [&](double s, double t) { return evaluateDirect(s, t); });
        bspline_surface = std::make_shared<BSplineSurface>(net, u.knots, v.knots, 3, 3);
        // The field meets the sides only at its samples, and off a plane it bends away from them in
        // between by many tolerances: such a net is pulled onto its sides as well.
        if (parameters.hold_tangent_boundaries &&
            (hasTangentBoundary() ||
             boundaryDeviation(*bspline_surface, boundaryFitSamples()) > parameters.position_tolerance)) {
            holdToBoundary(u, v, net);
            bspline_surface = std::make_shared<BSplineSurface>(std::move(net), u.knots, v.knots, 3, 3);
        }
        return bspline_surface->isValid();
    } catch (const std::exception& error) {
        bspline_surface.reset();
        validation_results.error_message = std::string("B-spline conversion failed: ") + error.what();
        return false;
    }
}

bool RBFNSidedPatch::hasTangentBoundary() const
{
    const auto& curves = getBoundaryCurves();
    for (std::size_t i = 0; i < curves.size() && i < parameters.continuity_levels.size(); ++i) {
        if (parameters.continuity_levels[i] >= 1 && dynamic_cast<const CurveOnSurface*>(curves[i].get()) != nullptr)
            return true;
    }
    return false;
}

int RBFNSidedPatch::boundaryFitSamples() const
{
    return std::max(kBoundaryFitSampleFactor * parameters.samples_per_curve, kMinBoundaryFitSamples);
}

void RBFNSidedPatch::holdToBoundary(const SplineSpace& u, const SplineSpace& v,
                                    std::vector<std::vector<Point3D>>& net) const
{
    namespace spline = foundation::spline;
    // The net interpolates a linear function exactly in x and y, so the patch is the height field
    // z(s, t) = Σ c_ij N_i(s) M_j(t) over the box: the heights c are the unknowns of a weighted
    // least-squares fit. The field's heights at the Greville grid keep the interior's shape; the
    // boundary's points, and next to a neighbouring surface the slopes of its tangent plane, are
    // held far more firmly. The fitted field meets the boundary only at its few samples, and the
    // interpolating B-spline less exactly still: this is what makes the patch meet its neighbours
    // tangentially all along the shared curves.
    const int nu = u.size(), nv = v.size();
    const double dx = x1 - x0, dy = y1 - y0;
    const double size = std::hypot(dx, dy);
    std::vector<Eigen::Triplet<double>> entries;
    std::vector<double> rhs;
    // One equation: the (du, dv)-th derivative of the height at (s, t), times weight, equals value.
    const auto addEquation = [&](double s, double t, int du, int dv, double weight, double value) {
        const int su = spline::findSpan(u.degree, s, u.knots), sv = spline::findSpan(v.degree, t, v.knots);
        double bu[2 * 4], bv[2 * 4];
        spline::basisFunctionDerivatives(su, s, u.degree, 1, u.knots, bu);
        spline::basisFunctionDerivatives(sv, t, v.degree, 1, v.knots, bv);
        const int row = static_cast<int>(rhs.size());
        for (int a = 0; a <= u.degree; ++a) {
            for (int b = 0; b <= v.degree; ++b) {
                const int column = (su - u.degree + a) * nv + (sv - v.degree + b);
                entries.emplace_back(row, column, weight * bu[du * (u.degree + 1) + a] * bv[dv * (v.degree + 1) + b]);
            }
        }
        rhs.push_back(weight * value);
    };
    // The field's heights at the Greville grid, which the net interpolates.
    const std::vector<double> gu = u.greville(), gv = v.greville();
    Eigen::MatrixXd netHeights(nu, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j)
            netHeights(i, j) = frame.toLocal(net[i][j]).z();
    }
    const Eigen::MatrixXd fieldHeights = u.collocation(gu) * netHeights * v.collocation(gv).transpose();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j)
            addEquation(gu[i], gv[j], 0, 0, 1.0, fieldHeights(i, j));
    }
    const int samples = boundaryFitSamples();
    const auto& curves = getBoundaryCurves();
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const int level = k < parameters.continuity_levels.size() ? parameters.continuity_levels[k] : 1;
        if (!curves[k] || level == kLeaveCurveOut)
            continue;
        const auto* onSurface = level >= 1 ? dynamic_cast<const CurveOnSurface*>(curves[k].get()) : nullptr;
        const double weight = kBoundaryFitWeight * (k < parameters.curve_weights.size() ? parameters.curve_weights[k] : 1.0);
        const int stations = onSurface != nullptr && parameters.surface_curve_samples > 0
                                 ? kBoundaryFitSampleFactor * parameters.surface_curve_samples
                                 : samples;
        // A plain side is held at points spread along its length, which its drawing does not
        // move; a curve on a neighbour at its own parameters, as its surface samples are.
        const std::vector<double> along = onSurface != nullptr
                                              ? BoundaryConstraintExtractor::sampleParameters(*curves[k], stations)
                                              : evenLengthParameters(*curves[k], stations);
        for (double parameter : along) {
            const Eigen::Vector3d q = frame.toLocal(curves[k]->evaluate(parameter));
            const double s = std::clamp((q.x() - x0) / dx, 0.0, 1.0), t = std::clamp((q.y() - y0) / dy, 0.0, 1.0);
            addEquation(s, t, 0, 0, weight, q.z());
            if (onSurface == nullptr)
                continue;
            const Vector3D normal =
                onSurface->getSurfaceDerivativeU(parameter).cross(onSurface->getSurfaceDerivativeV(parameter));
            const Eigen::Vector3d n = frame.axes * normal.asVector();
            // Where the neighbour stands upright over the plane its slopes are unbounded: left to
            // the points.
            if (std::abs(n.z()) < 1e-3 * n.norm() || n.norm() <= 0.0)
                continue;
            // The patch's normal (-z_x, -z_y, 1) parallel to n: z_x = -n_x / n_z, z_y = -n_y / n_z,
            // each slope equation scaled by the patch's size to weigh like a distance.
            addEquation(s, t, 1, 0, weight * size / dx, -n.x() / n.z() * dx);
            addEquation(s, t, 0, 1, weight * size / dy, -n.y() / n.z() * dy);
        }
    }
    Eigen::SparseMatrix<double> a(static_cast<int>(rhs.size()), nu * nv);
    a.setFromTriplets(entries.begin(), entries.end());
    const Eigen::Map<const Eigen::VectorXd> b(rhs.data(), static_cast<Eigen::Index>(rhs.size()));
    // Through the normal equations the weighing squares the condition, and a rounding of the
    // coordinates of a moved or scaled hole grew to 1e-6 of its size; a QR of the rows keeps it near
    // 1e-12.
    a.makeCompressed();
    const Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> solver(a);
    if (solver.info() != Eigen::Success)
        throw std::runtime_error("The boundary fit of the patch could not be solved");
    const Eigen::VectorXd heights = solver.solve(b);
    if (solver.info() != Eigen::Success || !heights.allFinite())
        throw std::runtime_error("The boundary fit of the patch could not be solved");
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j)
            net[i][j] = frame.toWorld(Eigen::Vector3d(x0 + gu[i] * dx, y0 + gv[j] * dy, heights(i * nv + j)));
    }
}

SurfaceQualityMetrics RBFNSidedPatch::analyzeSurfaceQuality()
{
    quality_metrics = bspline_surface ? measureQuality(*bspline_surface) : SurfaceQualityMetrics();
    return quality_metrics;
}

std::vector<double> RBFNSidedPatch::distancesTo(const Surface& surface, std::span<const Point3D> points) const
{
    // The plane's reading of a point is only a start: where the sheet leans over the plane its
    // foot lies off to the side, and the straight reading overstates the distance by the lean.
    std::vector<std::pair<double, double>> starts;
    starts.reserve(points.size());
    for (const Point3D& p : points) {
        const Eigen::Vector3d q = frame.toLocal(p);
        starts.emplace_back(std::clamp((q.x() - x0) / (x1 - x0), 0.0, 1.0), std::clamp((q.y() - y0) / (y1 - y0), 0.0, 1.0));
    }
    const std::vector<std::pair<double, double>> feet = refineClosestParameters(surface, points, starts);
    std::vector<double> distances;
    distances.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double read = surface.evaluate(starts[k].first, starts[k].second).distanceTo(points[k]);
        const double found = surface.evaluate(feet[k].first, feet[k].second).distanceTo(points[k]);
        distances.push_back(std::min(read, found));
    }
    return distances;
}

std::vector<Point3D> RBFNSidedPatch::boundaryStations(int stations) const
{
    std::vector<Point3D> points;
    for (const Curve* curve : measuredCurves())
        for (double parameter : BoundaryConstraintExtractor::sampleParameters(*curve, stations))
            points.push_back(curve->evaluate(parameter));
    return points;
}

std::vector<const Curve*> RBFNSidedPatch::measuredCurves() const
{
    const auto& curves = getBoundaryCurves();
    std::vector<const Curve*> measured;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const int level = k < parameters.continuity_levels.size() ? parameters.continuity_levels[k] : 1;
        if (curves[k] && level != kLeaveCurveOut)
            measured.push_back(curves[k].get());
    }
    return measured;
}

RBFNSidedPatch::BoundaryMiss RBFNSidedPatch::measureBoundary(const Surface& surface, int stations) const
{
    BoundaryMiss miss;
    const std::vector<Point3D> points = boundaryStations(stations);
    const std::vector<double> distances = distancesTo(surface, points);
    for (const double d : distances) {
        miss.max = std::max(miss.max, d);
        miss.rms += d * d;
    }
    miss.rms = distances.empty() ? 0.0 : std::sqrt(miss.rms / distances.size());
    // The net is held at fewer points than the stations, yet its miss ripples between each pair of
    // them, so it peaks between stations: each local maximum of a curve's stations is searched for
    // its peak between its neighbours.
    std::size_t first = 0;
    for (const Curve* curve : measuredCurves()) {
        const std::vector<double> at = BoundaryConstraintExtractor::sampleParameters(*curve, stations);
        const auto distanceAt = [&](double t) {
            const Point3D p = curve->evaluate(t);
            return -distancesTo(surface, std::span(&p, 1)).front();
        };
        for (std::size_t k = 0; k < at.size(); ++k) {
            const double d = distances[first + k];
            const bool leftLower = k == 0 || distances[first + k - 1] <= d;
            const bool rightLower = k + 1 == at.size() || distances[first + k + 1] <= d;
            if (!leftLower || !rightLower)
                continue;
            const double a = at[k == 0 ? 0 : k - 1], b = at[k + 1 == at.size() ? k : k + 1];
            const double peak = -foundation::goldenSectionMinimum(distanceAt, a, b, kPeakRefinements,
                                                                  kPeakResolution * (b - a))
                                     .second;
            miss.max = std::max(miss.max, peak);
        }
        first += at.size();
    }
    return miss;
}

double RBFNSidedPatch::boundaryDeviation(const Surface& surface, int stations) const
{
    return measureBoundary(surface, stations).max;
}

SurfaceQualityMetrics RBFNSidedPatch::measureQuality(const Surface& surface) const
{
    SurfaceQualityMetrics m;
    const BoundaryMiss miss = measureBoundary(surface, kQualityStations);
    m.max_deviation = miss.max;
    m.rms_deviation = miss.rms;
    m.condition_number = -1.0;
    if (isUsingHRBF()) {
        m.fitting_residual = hrbf_engine ? hrbf_engine->GetLastSolveResidual() : 0.0;
    } else if (rbf_engine->IsFitted()) {
        double maxError = 0.0;
        rbf_engine->GetFittingQuality(maxError, m.fitting_residual);
    }
    double curvature = 0.0;
    int counted = 0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            try {
                curvature += std::abs(surface.getGaussianCurvature(i / 9.0, j / 9.0));
                ++counted;
            } catch (const std::exception&) {
                // A point that does not evaluate is left out of the mean.
            }
        }
    }
    m.surface_fairness = counted > 0 ? curvature / counted : 0.0;
    m.meets_tolerances = m.max_deviation <= parameters.position_tolerance;
    return m;
}

void RBFNSidedPatch::calculateOptimalSpans(int& uSpans, int& vSpans) const
{
    const int n = static_cast<int>(getBoundaryCurves().size());
    int s = std::max(6, std::min(2 * n, 12));
    if (parameters.position_tolerance < 0.001 * loopSize())
        s = std::min(s + 4, 20);
    uSpans = s;
    vSpans = s;
}

SurfaceMesh RBFNSidedPatch::generatePreview(int resolution) const
{
    SurfaceMesh mesh;
    if (!fitted)
        return mesh;
    const int n = resolution == 0 ? 10 : resolution == 2 ? 30 : 20;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double s = static_cast<double>(i) / (n - 1);
            const double t = static_cast<double>(j) / (n - 1);
            const SurfaceEvaluation e = evaluateDirectDerivatives(s, t, 1);
            mesh.vertices.push_back(e.point);
            mesh.normals.push_back(e.normal);
            mesh.uvCoordinates.emplace_back(s, t);
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j)
            mesh.addQuad(i * n + j, i * n + j + 1, (i + 1) * n + j + 1, (i + 1) * n + j);
    }
    return mesh;
}

// ---- Surface contract -------------------------------------------------------------------------

bool RBFNSidedPatch::isValid() const
{
    return BoundarySurface::isValid() && (!bspline_surface || bspline_surface->isValid());
}

int RBFNSidedPatch::getExpectedBoundaryCount() const
{
    return std::max(3, static_cast<int>(getBoundaryCurves().size()));
}

ParameterDomain RBFNSidedPatch::getParameterDomain() const
{
    return bspline_surface ? bspline_surface->getParameterDomain() : ParameterDomain(0.0, 1.0, 0.0, 1.0);
}

Point3D RBFNSidedPatch::evaluate(double u, double v) const
{
    return bspline_surface ? bspline_surface->evaluate(u, v) : evaluateDirect(u, v);
}

SurfaceEvaluation RBFNSidedPatch::evaluateDerivatives(double u, double v, int order) const
{
    return bspline_surface ? bspline_surface->evaluateDerivatives(u, v, order)
                           : evaluateDirectDerivatives(u, v, order);
}

std::pair<double, double> RBFNSidedPatch::getClosestParameter(const Point3D& point) const
{
    return bspline_surface ? bspline_surface->getClosestParameter(point) : closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> RBFNSidedPatch::clone() const { return std::make_unique<RBFNSidedPatch>(*this); }

std::unique_ptr<Surface> RBFNSidedPatch::transform(const Transform3D& t) const
{
    std::vector<std::shared_ptr<Curve>> moved;
    for (const auto& c : getBoundaryCurves())
        moved.push_back(c ? std::shared_ptr<Curve>(c->transform(t)) : nullptr);
    return std::make_unique<RBFNSidedPatch>(moved, parameters);
}

std::unique_ptr<Surface> RBFNSidedPatch::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    if (!bspline_surface)
        throw std::runtime_error("Cannot trim N-sided patch without B-spline representation");
    return bspline_surface->trim(uStart, vStart, uEnd, vEnd);
}

std::unique_ptr<Surface> RBFNSidedPatch::reverseU() const
{
    if (!bspline_surface)
        throw std::runtime_error("Cannot reverse N-sided patch without B-spline representation");
    return bspline_surface->reverseU();
}

std::unique_ptr<Surface> RBFNSidedPatch::reverseV() const
{
    if (!bspline_surface)
        throw std::runtime_error("Cannot reverse N-sided patch without B-spline representation");
    return bspline_surface->reverseV();
}

std::unique_ptr<Surface> RBFNSidedPatch::swapUV() const
{
    if (!bspline_surface)
        throw std::runtime_error("Cannot swap UV for N-sided patch without B-spline representation");
    return bspline_surface->swapUV();
}

void RBFNSidedPatch::applyTransformToGeometry(const Transform3D& t)
{
    std::vector<std::shared_ptr<Curve>> moved;
    for (const auto& c : getBoundaryCurves())
        moved.push_back(c ? std::shared_ptr<Curve>(c->transform(t)) : nullptr);
    // The curves may be shared with others, who keep theirs; the fit stood on the old place.
    setBoundaryCurves(moved);
    parameters.updateRBFParameters(loopSize());
    invalidateCache();
    quality_metrics = SurfaceQualityMetrics();
}

} // namespace orn::geometry
