#include "trimming/projection/projection_engine.h"

#include "curves/bspline_curve.h"
#include "curves/bspline_curve_2d.h"
#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/spline_interpolation.h"
#include "foundation/model_size.h"
#include "surfaces/surface.h"
#include "surfaces/surface_projection.h"
#include "trimming/projection/affine_projection.h"
#include "trimming/projection/projection_solvers.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace orn::projection {

using foundation::Point2D;
using foundation::Point3D;
using geometry::Curve;
using geometry::Surface;
namespace spline = foundation::spline;

namespace {

constexpr int kPreviewSamples = 20;
// Relative parameter resolution to which a crossing of the surface's boundary is solved.
constexpr double kExitResolution = 1e-13;
// A crossing within this part of the sample spacing replaces the sample beside it.
constexpr double kMergedCrossing = 1e-3;

// The surface a trimmed surface lies on. Its loops bound a region of the base's parameters, and a
// curve projected onto it lands on the base wherever the loops run: evaluating through the trim
// would also classify every step of every search against the loops.
const Surface& untrimmed(const Surface& surface)
{
    const Surface* base = &surface;
    while (const auto* trimmed = dynamic_cast<const geometry::trimmed_surface::TrimmedSurface*>(base))
        base = trimmed->getBaseSurface().get();
    return *base;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Moves a periodic parameter by whole periods to lie within half a period of the reference.
double unwrap(double value, double reference, double period)
{
    return value - period * std::round((value - reference) / period);
}

bool followsNormal(ProjectionType type)
{
    return type == ProjectionType::CLOSEST_POINT || type == ProjectionType::SURFACE_NORMAL;
}

// The nearest surface point of p; after a previous sample, the foot that the held Newton search
// from it reaches, so that the projection of a curve keeps to one of two equally near stretches,
// runs along a collapsed edge without jumping, and costs one local search a sample.
UVS nearestFoot(const Point3D& p, const Surface& surface, const SamplePoint* previous)
{
    if (previous != nullptr) {
        const auto [u, v] = geometry::refineClosestParameter(surface, p, {previous->uvs.u, previous->uvs.v});
        return {u, v, 0.0, true};
    }
    const geometry::SurfaceFoot foot = ProjectionSolvers::closest_surface_point(p, surface);
    return {foot.u, foot.v, 0.0, foot.found};
}

// One point onto the surface; invalid when the solve fails or misses. Closest point and surface
// normal take the nearest surface point (the offset is normal to the surface, or the foot lies on
// an edge or at a corner); view and custom vector follow the ray from the previous hit, else from
// the nearest surface point. Periodic parameters follow the previous hit so that a stretch runs on
// without jumps.
SamplePoint projectFollowing(double t, const Point3D& p, const Surface& surface, const UnifiedProjectionParams& params,
                             const SamplePoint* previous)
{
    const auto along = [&](std::pair<double, double> guess) {
        const auto direction =
            ProjectionSolvers::resolve_projection_direction(params.projection_type, params.direction, surface, guess);
        return ProjectionSolvers::newton_directional_projection(p, direction, surface, guess.first, guess.second,
                                                                params);
    };
    SamplePoint sample;
    sample.parameter = t;
    sample.curve_point = p;
    const auto lands = [&] {
        return sample.uvs.valid && ProjectionSolvers::is_within_surface_bounds(sample.uvs.u, sample.uvs.v, surface);
    };
    if (followsNormal(params.projection_type)) {
        sample.uvs = nearestFoot(p, surface, previous);
    } else {
        if (previous != nullptr)
            sample.uvs = along({previous->uvs.u, previous->uvs.v});
        if (!lands())
            sample.uvs = along(ProjectionSolvers::find_initial_uv_guess(p, surface));
    }
    sample.valid = lands();
    if (!sample.valid)
        return sample;
    sample.surface_point = surface.evaluate(sample.uvs.u, sample.uvs.v);
    if (previous != nullptr) {
        const auto d = surface.getParameterDomain();
        if (surface.isPeriodicU())
            sample.uvs.u = unwrap(sample.uvs.u, previous->uvs.u, d.uLength());
        if (surface.isPeriodicV())
            sample.uvs.v = unwrap(sample.uvs.v, previous->uvs.v, d.vLength());
    }
    return sample;
}

// Where the projection of the curve crosses the surface's boundary between a sample that lands
// and one that misses: bisection on the curve parameter down to the curve's parameter resolution,
// giving the landing sample nearest the crossing.
SamplePoint solveExit(const Curve& curve, const Surface& surface, const UnifiedProjectionParams& params,
                      const SamplePoint& landing, double missingParameter)
{
    SamplePoint inside = landing;
    double outside = missingParameter;
    const double resolution = kExitResolution * std::max(1.0, std::abs(inside.parameter) + std::abs(outside));
    while (std::abs(outside - inside.parameter) > resolution) {
        const double t = 0.5 * (inside.parameter + outside);
        const SamplePoint probe = projectFollowing(t, curve.evaluate(t), surface, params, &inside);
        if (probe.valid)
            inside = probe;
        else
            outside = t;
    }
    return inside;
}

// The samples with the crossing of the boundary added wherever the projection enters or leaves
// the surface between two of them; a crossing closer to its neighbour than a small part of the
// spacing takes that neighbour's place, so the fit sees no near-double points.
std::vector<SamplePoint> withExits(const std::vector<SamplePoint>& samples, const Curve& curve, const Surface& surface,
                                   const UnifiedProjectionParams& params)
{
    std::vector<SamplePoint> result;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const SamplePoint& s = samples[k];
        bool skip = false;
        if (k > 0 && samples[k - 1].valid != s.valid) {
            const SamplePoint& landing = s.valid ? s : samples[k - 1];
            const SamplePoint& missing = s.valid ? samples[k - 1] : s;
            const SamplePoint crossing = solveExit(curve, surface, params, landing, missing.parameter);
            const bool merged = std::abs(crossing.parameter - landing.parameter) <
                                kMergedCrossing * std::abs(s.parameter - samples[k - 1].parameter);
            if (merged && !s.valid && !result.empty() && result.back().parameter == landing.parameter)
                result.pop_back();
            result.push_back(crossing);
            skip = merged && s.valid;
        }
        if (!skip)
            result.push_back(s);
    }
    return result;
}

// Runs of consecutive valid samples, each of at least two.
std::vector<std::vector<SamplePoint>> stretches(const std::vector<SamplePoint>& samples)
{
    std::vector<std::vector<SamplePoint>> runs;
    std::vector<SamplePoint> current;
    for (const SamplePoint& s : samples) {
        if (s.valid) {
            current.push_back(s);
            continue;
        }
        if (current.size() >= 2)
            runs.push_back(current);
        current.clear();
    }
    if (current.size() >= 2)
        runs.push_back(current);
    return runs;
}

struct Interpolant {
    std::vector<Point3D> controlPoints;
    std::vector<double> knots; // over the samples' own curve parameters
    int degree = 1;
};

// The interpolating spline through the values at the samples' curve parameters.
Interpolant interpolate(const std::vector<Point3D>& values, const std::vector<double>& parameters)
{
    const double t0 = parameters.front();
    const double t1 = parameters.back();
    std::vector<double> unit(parameters.size());
    for (std::size_t k = 0; k < parameters.size(); ++k)
        unit[k] = (parameters[k] - t0) / (t1 - t0);
    Interpolant result;
    result.degree = std::min<int>(3, static_cast<int>(values.size()) - 1);
    const std::vector<double> unitKnots = spline::averagedKnots(unit, result.degree);
    result.controlPoints = spline::interpolationControlPoints(values, unit, unitKnots, result.degree);
    for (double k : unitKnots)
        result.knots.push_back(t0 + k * (t1 - t0));
    return result;
}

struct StretchFit {
    std::shared_ptr<geometry::CurveOnSurface> onSurface;
    std::shared_ptr<Curve> curve3d;
    double deviation = 0.0;
    bool complete = true; // false when a check between samples missed the surface
};

// Fits one stretch and measures both fits against projections halfway between the samples.
StretchFit fitStretch(const std::vector<SamplePoint>& run, const Curve& curve, const UnifiedProjectionEngine::Target& target,
                      const UnifiedProjectionParams& params)
{
    const Surface& surface = untrimmed(*target.surface);
    std::vector<double> ts;
    std::vector<Point3D> uvs;
    std::vector<Point3D> points;
    for (const SamplePoint& s : run) {
        ts.push_back(s.parameter);
        uvs.emplace_back(s.uvs.u, s.uvs.v, 0.0);
        points.push_back(s.surface_point);
    }
    const Interpolant domain = interpolate(uvs, ts);
    std::vector<Point2D> domainPoles;
    for (const Point3D& p : domain.controlPoints)
        domainPoles.emplace_back(p.x(), p.y());
    StretchFit fit;
    fit.onSurface = std::make_shared<geometry::CurveOnSurface>(
        std::make_shared<geometry::BSplineCurve2D>(domainPoles, domain.knots, domain.degree), target.surfaceId,
        target.surface);
    const Interpolant space = interpolate(points, ts);
    fit.curve3d = std::make_shared<geometry::BSplineCurve>(space.controlPoints, space.knots, space.degree);

    for (std::size_t k = 0; k + 1 < run.size(); ++k) {
        const double tm = 0.5 * (ts[k] + ts[k + 1]);
        const SamplePoint truth = projectFollowing(tm, curve.evaluate(tm), surface, params, &run[k]);
        if (!truth.valid) {
            fit.complete = false;
            return fit;
        }
        // Only the fits asked for are judged: over a pole the parameters jump while the curve in
        // space runs on smoothly.
        if (params.result_type != ResultType::CURVE_3D) {
            const Point2D uv = fit.onSurface->getDomainCurve()->evaluate(tm);
            fit.deviation = std::max(fit.deviation, surface.evaluate(uv.x(), uv.y()).distanceTo(truth.surface_point));
        }
        if (params.result_type != ResultType::CURVE_ON_SURFACE)
            fit.deviation = std::max(fit.deviation, fit.curve3d->evaluate(tm).distanceTo(truth.surface_point));
    }
    return fit;
}

} // namespace

std::vector<SamplePoint> UnifiedProjectionEngine::sample_and_project_curve(const Curve& curve, const Surface& surface,
                                                                           const UnifiedProjectionParams& params,
                                                                           int count)
{
    const auto interval = curve.getParameterInterval();
    std::vector<SamplePoint> samples;
    samples.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t = interval.start + (interval.end - interval.start) * i / (count - 1);
        const SamplePoint* previous = !samples.empty() && samples.back().valid ? &samples.back() : nullptr;
        samples.push_back(projectFollowing(t, curve.evaluate(t), surface, params, previous));
    }
    return samples;
}

std::vector<SamplePoint> UnifiedProjectionEngine::apply_tangent_continuity(std::vector<SamplePoint> samples,
                                                                          const Curve&, const Surface&)
{
    return samples;
}

ProjectionReport UnifiedProjectionEngine::calculate_quality_metrics(const std::vector<SamplePoint>& samples)
{
    ProjectionReport report;
    report.sample_count = static_cast<int>(samples.size());
    double sum = 0.0;
    int valid = 0;
    for (const SamplePoint& s : samples) {
        if (!s.valid) {
            ++report.failed_count;
            continue;
        }
        sum += s.projection_error();
        report.max_error = std::max(report.max_error, s.projection_error());
        ++valid;
    }
    if (valid > 0) {
        report.mean_error = sum / valid;
        report.success = true;
    }
    return report;
}

ProjectionResult UnifiedProjectionEngine::project_single_curve(const Curve& curve, const Target& target,
                                                               const UnifiedProjectionParams& params)
{
    const auto start = std::chrono::steady_clock::now();
    if (auto exact = projectOntoAffineSurface(curve, target, params)) {
        exact->reports.front().processing_time = millisecondsSince(start);
        return *exact;
    }
    ProjectionResult result;
    const Surface& surface = untrimmed(*target.surface);
    for (int count = params.sample_density;; count = std::min(2 * count - 1, kMaxSamples)) {
        std::vector<SamplePoint> samples =
            withExits(sample_and_project_curve(curve, surface, params, count), curve, surface, params);
        if (params.tangent_continuity)
            samples = apply_tangent_continuity(std::move(samples), curve, surface);
        const auto runs = stretches(samples);
        if (runs.empty()) {
            result.error_message = "All projections failed";
            result.failure_count = 1;
            return result;
        }
        std::vector<StretchFit> fits;
        double deviation = 0.0;
        bool complete = true;
        foundation::BoundingBox reach;
        for (const auto& run : runs) {
            fits.push_back(fitStretch(run, curve, target, params));
            deviation = std::max(deviation, fits.back().deviation);
            complete = complete && fits.back().complete;
            for (const SamplePoint& s : run)
                reach.addPoint(s.surface_point);
        }
        // Far out no deviation is known more finely than the coordinates round there.
        if (!complete || deviation > std::max(params.tolerance, foundation::coordinateRounding(reach))) {
            if (count < kMaxSamples)
                continue;
            result.error_message = "The projected curve cannot be fitted within the tolerance (deviation " +
                                   std::to_string(deviation) + ")";
            result.failure_count = 1;
            return result;
        }
        for (const StretchFit& fit : fits) {
            if (params.result_type != ResultType::CURVE_3D)
                result.curves_on_surface.push_back(fit.onSurface);
            if (params.result_type != ResultType::CURVE_ON_SURFACE)
                result.curves_3d.push_back(fit.curve3d);
        }
        ProjectionReport report = calculate_quality_metrics(samples);
        report.fitting_deviation = deviation;
        report.processing_time = millisecondsSince(start);
        result.reports.assign(fits.size(), report);
        result.success = true;
        result.success_count = 1;
        return result;
    }
}

ProjectionResult UnifiedProjectionEngine::project_geometry(const std::vector<std::shared_ptr<Curve>>& curves,
                                                           const std::vector<Target>& surfaces,
                                                           const UnifiedProjectionParams& params)
{
    ProjectionResult result;
    if (curves.empty()) {
        result.error_message = "No source curves provided";
        return result;
    }
    if (surfaces.empty()) {
        result.error_message = "No target surfaces provided";
        return result;
    }
    if (!params.validate()) {
        result.error_message = "Invalid projection parameters";
        return result;
    }
    const auto fail = [&](std::size_t c, std::size_t s, const std::string& reason) {
        ++result.failure_count;
        result.failures.push_back({static_cast<int>(c), static_cast<int>(s), reason});
        if (result.error_message.empty())
            result.error_message = reason;
    };
    for (std::size_t c = 0; c < curves.size(); ++c) {
        for (std::size_t s = 0; s < surfaces.size(); ++s) {
            if (curves[c] == nullptr || surfaces[s].surface == nullptr) {
                fail(c, s, curves[c] == nullptr ? "No curve given" : "No surface given");
                continue;
            }
            ProjectionResult pair = project_single_curve(*curves[c], surfaces[s], params);
            if (!pair.success) {
                fail(c, s, pair.error_message);
                continue;
            }
            for (auto& piece : pair.curves_on_surface)
                result.curves_on_surface.push_back(std::move(piece));
            for (auto& piece : pair.curves_3d)
                result.curves_3d.push_back(std::move(piece));
            result.reports.insert(result.reports.end(), pair.reports.begin(), pair.reports.end());
            ++result.success_count;
        }
    }
    result.success = result.success_count >= 1;
    return result;
}

std::vector<Point3D> UnifiedProjectionEngine::generate_preview(const std::vector<std::shared_ptr<Curve>>& curves,
                                                               const std::vector<Target>& surfaces,
                                                               const UnifiedProjectionParams& params)
{
    std::vector<Point3D> points;
    const int count = std::min(params.sample_density, kPreviewSamples);
    for (const auto& curve : curves)
        for (const Target& target : surfaces)
            if (curve != nullptr && target.surface != nullptr)
                for (const SamplePoint& s : sample_and_project_curve(*curve, untrimmed(*target.surface), params, count))
                    if (s.valid)
                        points.push_back(s.surface_point);
    return points;
}

} // namespace orn::projection
