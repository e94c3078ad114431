/*
 * Samples a curve at even parameter steps, or a surface on a u-v grid, and turns each evaluated
 * sample into a point with curvature, radius and comb vector. The backend supplies the parameter
 * range and the evaluations: a missing range ends the analysis, while a missing evaluation only
 * skips that sample. finish then runs once per result, because the comb gain and the statistics
 * need the full set of points. Curves also get a list of curvature sign changes, thinned out by
 * _filter_inflection_points.
 */
#include "analysis/curvature_computation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

// Both neighbours of a sign change must exceed this magnitude, so a flicker around zero on a
// nearly straight stretch, such as 0.0004 to -0.0006, is not taken for an inflection.
constexpr double inflection_threshold = 0.001;

// Records the request before any sampling, so that a failed result still tells which entity, type
// and scale it was for.
CurvatureAnalysisPtr empty_result(int handle, std::string entity_type, CurvatureType type, SamplingMethod method,
                                  double scale_factor)
{
    auto result = std::make_shared<CurvatureAnalysisResult>();
    result->entity_handle = handle;
    result->entity_type = std::move(entity_type);
    result->curvature_type = type;
    result->sampling_method = method;
    result->scale_factor = scale_factor;
    return result;
}

// Tooth length per unit of curvature at scale 1: the square of a quarter of the diagonal of the
// samples' box (1 for a single point). Teeth of |curvature| model units would be lost on a model of
// ordinary size (a radius-100 arc gets teeth of 0.01); with this gain the comb of an entity looks
// the same at any size, a circle's teeth being half its radius at scale 1.
double comb_gain_of(const std::vector<CurvaturePoint>& points)
{
    if (points.empty()) {
        return 1.0;
    }
    Eigen::Vector3d low = points.front().position;
    Eigen::Vector3d high = low;
    for (const auto& point : points) {
        low = low.cwiseMin(point.position);
        high = high.cwiseMax(point.position);
    }
    // A full circle of radius 100 has a box of 200 by 200, a diagonal of about 282.8 and a quarter
    // of about 70.7, so the gain is about 5000; times the curvature 0.01 that gives teeth of 50.
    // Coincident points give a zero diagonal and fall back to 1, as does a diagonal that is not
    // finite, which would otherwise spoil every comb vector.
    const double quarter = 0.25 * (high - low).norm();
    return quarter > 0.0 && std::isfinite(quarter) ? quarter * quarter : 1.0;
}

// Fills sample_count, the comb gain and statistics, and makes a result without points an error
// with `reason`.
void finish(CurvatureAnalysisResult& result, const std::string& reason)
{
    result.comb_gain = comb_gain_of(result.points);
    // make_point leaves the gain out because the box is known only after the last sample. The
    // vectors are multiplied in place, so running finish twice on one result would apply the gain
    // twice.
    for (auto& point : result.points) {
        point.comb_vector *= result.comb_gain;
    }
    result.sample_count = static_cast<int>(result.points.size());
    std::vector<double> curvatures;
    curvatures.reserve(result.points.size());
    for (const auto& point : result.points) {
        curvatures.push_back(point.curvature);
    }
    result.statistics = CurvatureComputationEngine::_compute_statistics(curvatures);
    // Without points the statistics are absent and the gain is 1. The reason is stored only in
    // this case, so an analysis that merely skipped some samples does not count as failed.
    if (result.points.empty()) {
        result.error = reason;
    }
}

// Picks the one value of the evaluation that becomes the point's curvature, and with it drives the
// comb, the radius and the statistics. CURVE_CURVATURE has no meaning of its own on a surface and
// yields the mean, as does any value outside the enumerators.
double surface_value(const SurfaceCurvatureEvaluation& e, CurvatureType type)
{
    switch (type) {
    case CurvatureType::SURFACE_GAUSSIAN:
        return e.gaussian;
    case CurvatureType::SURFACE_PRINCIPAL_MIN:
        return e.principal_min;
    case CurvatureType::SURFACE_PRINCIPAL_MAX:
        return e.principal_max;
    case CurvatureType::SURFACE_U_DIRECTION:
        return e.u_direction;
    case CurvatureType::SURFACE_V_DIRECTION:
        return e.v_direction;
    case CurvatureType::SURFACE_MEAN:
    case CurvatureType::CURVE_CURVATURE:
        break;
    }
    return e.mean;
}

} // namespace

std::string_view curvature_type_value(CurvatureType type)
{
    switch (type) {
    case CurvatureType::CURVE_CURVATURE:
        return "curve_curvature";
    case CurvatureType::SURFACE_GAUSSIAN:
        return "surface_gaussian";
    case CurvatureType::SURFACE_MEAN:
        return "surface_mean";
    case CurvatureType::SURFACE_PRINCIPAL_MIN:
        return "surface_principal_min";
    case CurvatureType::SURFACE_PRINCIPAL_MAX:
        return "surface_principal_max";
    case CurvatureType::SURFACE_U_DIRECTION:
        return "surface_u_direction";
    case CurvatureType::SURFACE_V_DIRECTION:
        return "surface_v_direction";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new enumerator has no name here.
    return "curve_curvature";
}

std::string_view sampling_method_value(SamplingMethod method)
{
    switch (method) {
    case SamplingMethod::UNIFORM_PARAMETER:
        return "uniform_parameter";
    case SamplingMethod::UNIFORM_ARC_LENGTH:
        return "uniform_arc_length";
    case SamplingMethod::ADAPTIVE:
        return "adaptive";
    }
    return "uniform_parameter";
}

CurvatureComputationEngine::CurvatureComputationEngine(SafeTolvane* kernel)
    : backend_fallback(create_curvature_backend_fallback(kernel))
{
}

// From 0 to 1 with a count of 5 the step is 0.25, giving 0, 0.25, 0.5, 0.75 and 1. A count of 0
// gives an empty list, and a negative one throws before it could be turned into a huge unsigned
// size for reserve.
std::vector<double> CurvatureComputationEngine::_generate_curve_parameters(double start, double end, int count,
                                                                           SamplingMethod /*method*/)
{
    if (count < 0) {
        throw std::invalid_argument("the sample count cannot be negative");
    }
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count));
    const double step = count > 1 ? (end - start) / (count - 1) : 0.0;
    for (int k = 0; k < count; ++k) {
        // The last value is end itself, not start + k * step, because rounding could put the sum
        // slightly outside the parameter range.
        values.push_back(k == count - 1 && count > 1 ? end : start + k * step);
    }
    return values;
}

std::optional<CurvatureStatistics>
CurvatureComputationEngine::_compute_statistics(const std::vector<double>& curvatures)
{
    if (curvatures.empty()) {
        return std::nullopt;
    }
    // This check must come before minmax_element and sort: both need a consistent ordering, which
    // comparisons with NaN do not provide.
    if (std::any_of(curvatures.begin(), curvatures.end(), [](double value) { return std::isnan(value); })) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return CurvatureStatistics{nan, nan, nan, nan, nan, nan};
    }
    const auto n = static_cast<double>(curvatures.size());
    const auto [lowest, highest] = std::minmax_element(curvatures.begin(), curvatures.end());
    const double mean = std::accumulate(curvatures.begin(), curvatures.end(), 0.0) / n;
    // The squares are divided by n, not n - 1, so this is the deviation of the samples themselves,
    // and a single value gives 0.
    double squares = 0.0;
    for (const double value : curvatures) {
        squares += (value - mean) * (value - mean);
    }
    std::vector<double> sorted = curvatures;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    // With an even count the two middle values are averaged: 1, 2, 4, 10 gives (2 + 4) / 2 = 3.
    const double median = sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    // The values are matched to the fields by position and are all doubles, so reordering
    // CurvatureStatistics would swap them without a compile error.
    return CurvatureStatistics{*lowest, *highest, mean, std::sqrt(squares / n), median, *highest - *lowest};
}

// Up to two raw entries are returned untouched, even if they lie close together. Otherwise the
// list is sorted and cut into groups, and each group adds one entry, which keeps the output
// ascending.
std::vector<int> CurvatureComputationEngine::_filter_inflection_points(const std::vector<CurvaturePoint>& points,
                                                                       std::vector<int> raw)
{
    if (raw.size() <= 2) {
        return raw;
    }
    const int point_count = static_cast<int>(points.size());
    const int distance = std::max(3, point_count / 20);
    std::sort(raw.begin(), raw.end());
    std::vector<int> kept;
    std::size_t head = 0;
    while (head < raw.size()) {
        std::size_t end = head + 1;
        // The distance is measured from the group's first member, not from its neighbour. With 100
        // points it is 5, so 10, 12, 14, 16 splits into 10, 12, 14 and a new group starting at 16.
        while (end < raw.size() && raw[end] - raw[head] < distance) {
            ++end;
        }
        int best = raw[head];
        double best_change = 0.0;
        if (end - head > 1) {
            for (std::size_t k = head; k < end; ++k) {
                const int idx = raw[k];
                // The first and last points lack a neighbour on one side, so no change can be
                // measured across them.
                if (idx <= 0 || idx >= point_count - 1) {
                    continue;
                }
                const double before = std::abs(points[idx - 1].curvature);
                const double after = std::abs(points[idx + 1].curvature);
                const double change = std::abs(before - after);
                // The strict comparison keeps the earliest member on a tie, and a group in which
                // no change is found keeps its first member.
                if (change > best_change) {
                    best = idx;
                    best_change = change;
                }
            }
        }
        kept.push_back(best);
        head = end;
    }
    return kept;
}

// The comb vector uses |curvature|, so teeth stay on the normal's side, while the sign survives in
// curvature and radius. Curvature -0.5 at scale 2 gives a comb vector of one normal length and a
// radius of -2.
CurvaturePoint CurvatureComputationEngine::make_point(CurvatureParameter parameter, const Eigen::Vector3d& position,
                                                      double curvature, const Eigen::Vector3d& normal,
                                                      const Eigen::Vector3d& tangent, double scale_factor)
{
    const double radius = curvature != 0.0 ? 1.0 / curvature : std::numeric_limits<double>::infinity();
    return {parameter, position, curvature, normal, tangent, normal * (std::abs(curvature) * scale_factor), radius};
}

CurvatureAnalysisPtr CurvatureComputationEngine::analyze_curve_curvature(int curve_handle,
                                                                         std::optional<int> sample_count,
                                                                         SamplingMethod sampling_method,
                                                                         double scale_factor) const
{
    auto result = empty_result(curve_handle, "curve", CurvatureType::CURVE_CURVATURE, sampling_method, scale_factor);
    const int count = sample_count.value_or(default_sample_count);
    // Refusing such counts here turns a negative request into a failed result;
    // _generate_curve_parameters would throw on it.
    if (count < 1) {
        finish(*result, "no samples were requested");
        return result;
    }
    const auto range = backend_fallback->get_curve_parameter_range(curve_handle);
    if (!range.value) {
        finish(*result, range.reason);
        return result;
    }
    const auto parameters = _generate_curve_parameters(range.value->start, range.value->end, count, sampling_method);
    const int total = static_cast<int>(parameters.size());
    // Sign changes near either end are ignored. For 100 samples the margin is 5, so i runs from 6
    // to 94 in the test below; with fewer than 6 samples no i passes it.
    const int margin = std::max(2, total / 20);
    std::vector<int> raw_inflections;
    std::string last_reason;
    for (int i = 0; i < total; ++i) {
        const auto evaluation = backend_fallback->evaluate_curve_curvature(curve_handle, parameters[i]);
        if (!evaluation.value) {
            ++result->skipped_count;
            // Overwritten by each skipped sample, so if none yields a point the result reports the
            // reason of the last one.
            last_reason = evaluation.reason;
            continue;
        }
        const auto& e = *evaluation.value;
        result->points.push_back(
            make_point({parameters[i], std::nullopt}, e.position, e.curvature, e.normal, e.tangent, scale_factor));
        if (i == 0 || result->points.size() < 2) {
            continue;
        }
        // The comparison is with the last sample that gave a point, which is not always sample i -
        // 1.
        const double previous = result->points[result->points.size() - 2].curvature;
        const double current = e.curvature;
        if (std::abs(previous) > inflection_threshold && std::abs(current) > inflection_threshold && margin < i &&
            i < total - margin && (previous > 0.0) != (current > 0.0)) {
            // Stores the position before the sign change, counted in requested samples.
            raw_inflections.push_back(i - 1);
        }
    }
    finish(*result, last_reason);
    result->inflection_points = _filter_inflection_points(result->points, std::move(raw_inflections));
    return result;
}

CurvatureAnalysisPtr CurvatureComputationEngine::analyze_surface_curvature(int surface_handle,
                                                                           CurvatureType curvature_type,
                                                                           int u_samples, int v_samples,
                                                                           double scale_factor) const
{
    auto result = empty_result(surface_handle, "surface", curvature_type, SamplingMethod::UNIFORM_PARAMETER,
                               scale_factor);
    if (u_samples < 1 || v_samples < 1) {
        finish(*result, "no samples were requested");
        return result;
    }
    const auto ranges = backend_fallback->get_surface_parameter_ranges(surface_handle);
    if (!ranges.value) {
        finish(*result, ranges.reason);
        return result;
    }
    const auto& r = *ranges.value;
    const auto us = _generate_curve_parameters(r.u_min, r.u_max, u_samples);
    const auto vs = _generate_curve_parameters(r.v_min, r.v_max, v_samples);
    result->points.reserve(us.size() * vs.size());
    std::string last_reason;
    // v varies fastest. When nothing is skipped, the sample at u index i and v index j is point i
    // * v_samples + j, so (2, 5) on a 20×20 grid is point 45; each skipped sample moves the later
    // points forward by one.
    for (const double u : us) {
        for (const double v : vs) {
            const auto evaluation = backend_fallback->evaluate_surface_curvature(surface_handle, u, v);
            if (!evaluation.value) {
                ++result->skipped_count;
                last_reason = evaluation.reason;
                continue;
            }
            const auto& e = *evaluation.value;
            // A surface sample has no single tangent, so that field is set to zero.
            result->points.push_back(make_point({u, v}, e.position, surface_value(e, curvature_type), e.normal,
                                                Eigen::Vector3d::Zero(), scale_factor));
        }
    }
    finish(*result, last_reason);
    return result;
}

std::unique_ptr<CurvatureComputationEngine> create_curvature_engine(SafeTolvane* kernel)
{
    return std::make_unique<CurvatureComputationEngine>(kernel);
}

// Builds an engine for this one call and drops it on return; the shared result outlives it.
// Callers with many entities can keep one engine instead of setting up a backend each time.
CurvatureAnalysisPtr analyze_curve_curvature(int curve_handle, SafeTolvane* kernel, std::optional<int> sample_count,
                                             SamplingMethod sampling_method, double scale_factor)
{
    return create_curvature_engine(kernel)->analyze_curve_curvature(curve_handle, sample_count, sampling_method,
                                                                    scale_factor);
}

CurvatureAnalysisPtr analyze_surface_curvature(int surface_handle, CurvatureType curvature_type, SafeTolvane* kernel,
                                               int u_samples, int v_samples, double scale_factor)
{
    return create_curvature_engine(kernel)->analyze_surface_curvature(surface_handle, curvature_type, u_samples,
                                                                      v_samples, scale_factor);
}
