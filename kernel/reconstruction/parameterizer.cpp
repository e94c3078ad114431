/*
 * Gives each point of a cloud a (u, v) pair, scores the assignment and improves it in small steps.
 * parameterize_points picks a layout by the stored method; the length-based layouts share
 * lengthLayout and serpentine and drop back to the uniform grid when there is no length to divide
 * by. parameterize_with_quality_control joins the parts: a first layout, its metrics, then one
 * optimize_parameters pass at a time while the distortion of the whole cloud falls. Points and
 * pairs are matched by index alone, so both lists must keep the same order. Inputs are left
 * untouched and results come back as new lists.
 */
#include "reconstruction/parameterizer.h"

#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Serves as the worst score for invalid input and as the start value when looking for a smallest
// distance.
constexpr double kLargest = std::numeric_limits<double>::max();

// NaN goes to 1: the first test fails for it.
double clampUnit(double x)
{
    const double m = x < 1.0 ? x : 1.0;
    return m > 0.0 ? m : 0.0;
}

double parameterDistance(const std::pair<double, double>& a, const std::pair<double, double>& b)
{
    return std::hypot(a.first - b.first, a.second - b.second);
}

// The serpentine layout of running lengths d (last one the total) in k = ceil(sqrt(n)) strips.
Parameterization serpentine(const std::vector<double>& running)
{
    const std::size_t n = running.size();
    // The caller has ruled out a total below 1e-12, so the division by it in the loop is defined.
    const double total = running.back();
    const int strips = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    Parameterization result;
    result.reserve(n);
    for (const double d : running) {
        // The whole part of s is the strip and its fraction the way along it. Nine points give 3
        // strips, so a point at half the total length has s = 1.5, strip 1, f = 0.5 and lands at
        // (0.5, 1/3).
        const double s = d / total * strips;
        const int strip = static_cast<int>(s);
        const double f = s - strip;
        // Odd strips run backwards so that one strip ends at the u where the next begins. The last
        // point has s = strips and f = 0, which puts it on the line v = 1: at (0, 1) for 4 points,
        // at (1, 1) for 9.
        result.emplace_back(clampUnit(strip % 2 == 0 ? f : 1.0 - f), clampUnit(strip * (1.0 / strips)));
    }
    return result;
}

// Both length-based methods differ only in the spacing chosen here. Fewer than two points, or
// points that all coincide, have no usable length and get the uniform grid instead.
Parameterization lengthLayout(const std::vector<foundation::Point3D>& points, bool square_root)
{
    if (points.size() < 2)
        return Parameterizer::uniform_parameterization(points);
    const std::vector<double> running = foundation::runningChordLengths(
        points, square_root ? foundation::ChordSpacing::Centripetal : foundation::ChordSpacing::ChordLength);
    if (running.back() < 1e-12)
        return Parameterizer::uniform_parameterization(points);
    return serpentine(running);
}

} // namespace

Parameterizer::Parameterizer(ParameterizationMethod method, bool enable_optimization)
    : method(method), enable_optimization(enable_optimization)
{
}

Parameterization Parameterizer::parameterize_points(const std::vector<foundation::Point3D>& points) const
{
    switch (method) {
    case ParameterizationMethod::UNIFORM:
        return uniform_parameterization(points);
    case ParameterizationMethod::CENTRIPETAL:
        return centripetal_parameterization(points);
    // Chord length is the default branch, so a method without a case of its own still gets a
    // complete layout.
    default:
        return chord_length_parameterization(points);
    }
}

Parameterization Parameterizer::uniform_parameterization(const std::vector<foundation::Point3D>& points)
{
    const std::size_t n = points.size();
    if (n == 0)
        return {};
    // One point would make one column and 0 / 0 for u, which the clamp would push to the edge, so
    // it is placed in the centre directly.
    if (n == 1)
        return {{0.5, 0.5}};
    // From two points on there are at least two columns, so u is defined. Five points give 3
    // columns and 2 rows: (0, 0), (0.5, 0), (1, 0), (0, 1), (0.5, 1); the last row may stay short.
    const std::size_t cols = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const std::size_t rows = (n + cols - 1) / cols;
    Parameterization result;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // One row (two points) gives 0 / 0 for v, which the clamp sends to 1.
        const double u = static_cast<double>(i % cols) / static_cast<double>(cols - 1);
        const double v = static_cast<double>(i / cols) / static_cast<double>(rows - 1);
        result.emplace_back(clampUnit(u), clampUnit(v));
    }
    return result;
}

Parameterization Parameterizer::chord_length_parameterization(const std::vector<foundation::Point3D>& points)
{
    return lengthLayout(points, false);
}

Parameterization Parameterizer::centripetal_parameterization(const std::vector<foundation::Point3D>& points)
{
    return lengthLayout(points, true);
}

std::vector<double> Parameterizer::compute_cumulative_distances(const std::vector<foundation::Point3D>& points)
{
    return foundation::runningChordLengths(points, foundation::ChordSpacing::ChordLength);
}

Parameterization Parameterizer::projection_parameterization(const std::vector<foundation::Point3D>& points,
                                                            const std::vector<foundation::Point3D>& control_points,
                                                            const ParametricGrid& grid)
{
    Parameterization result;
    result.reserve(points.size());
    // surface_of checks the net and throws before any point is projected. The foot parameters are
    // taken over as they come, without clampUnit.
    for (const SurfaceFoot& foot : closestPointsOnSurface(grid.surface_of(control_points), points))
        result.emplace_back(foot.u, foot.v);
    return result;
}

std::pair<double, double> Parameterizer::compute_coverage(const Parameterization& params)
{
    if (params.empty())
        return {0.0, 0.0};
    // The seeds are the opposite ends of the unit interval, so for pairs inside the square the
    // first one replaces them all. A single pair therefore gives extents of 0.
    double uMin = 1.0, uMax = 0.0, vMin = 1.0, vMax = 0.0;
    for (const auto& [u, v] : params) {
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    return {uMax - uMin, vMax - vMin};
}

std::vector<int> Parameterizer::detect_clustering(const Parameterization& params, double threshold)
{
    std::vector<int> clustered;
    for (std::size_t i = 0; i < params.size(); ++i) {
        int close = 0;
        for (std::size_t j = 0; j < params.size(); ++j) {
            if (j != i && parameterDistance(params[i], params[j]) < threshold)
                ++close;
        }
        // The point itself is not counted, so a cluster needs at least five members: five equal
        // pairs are all listed for a positive threshold, four equal pairs are not.
        if (close > 3)
            clustered.push_back(static_cast<int>(i));
    }
    return clustered;
}

ParameterizationMetrics Parameterizer::evaluate_quality(const std::vector<foundation::Point3D>& points,
                                                        const Parameterization& params)
{
    ParameterizationMetrics metrics;
    const std::size_t n = points.size();
    // Each field is filled with a failing or neutral value here, so callers can read the metrics
    // without comparing the sizes first.
    if (n == 0 || params.size() != n) {
        metrics.distortion_measure = kLargest;
        metrics.uniformity_ratio = kLargest;
        metrics.coverage_ratio = 0.0;
        metrics.aspect_ratio = 1.0;
        metrics.clustered_points = static_cast<int>(n);
        metrics.is_good_quality = false;
        metrics.report = "Invalid input: size mismatch or empty data";
        return metrics;
    }
    double distortion = 0.0;
    std::size_t counted = 0;
    double smallest = kLargest;
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const double s = points[i].distanceTo(points[j]);
            const double t = parameterDistance(params[i], params[j]);
            // A pair that coincides in space would divide by zero, and one that coincides in the
            // square is left out as well. A pair at s = 2 and t = 0.5 adds |0.25 - 1| = 0.75; the
            // ratio is not scaled to the size of the cloud.
            if (s > 1e-12 && t > 1e-12) {
                distortion += std::abs(t / s - 1.0);
                ++counted;
            }
            // Coinciding parameters are skipped, which keeps the smallest distance above zero for
            // the ratio below.
            if (t > 1e-12) {
                smallest = std::min(smallest, t);
                largest = std::max(largest, t);
            }
        }
    }
    metrics.distortion_measure = counted > 0 ? distortion / static_cast<double>(counted) : 0.0;
    // If all pairs coincide in the square, nothing was recorded and the ratio is 1. The distortion
    // is then 0 too, and it is the coverage of 0 that keeps such a result from being rated good.
    metrics.uniformity_ratio = largest > 0.0 ? largest / smallest : 1.0;
    const auto [uExtent, vExtent] = compute_coverage(params);
    metrics.coverage_ratio = uExtent * vExtent;
    metrics.aspect_ratio = vExtent > 1e-12 ? uExtent / vExtent : 1.0;
    metrics.clustered_points = static_cast<int>(detect_clustering(params, 0.01).size());
    // All four limits must hold. n / 10 is an integer division: 25 points give 2 and so allow one
    // clustered point, while fewer than ten points give 0, which no count is below.
    metrics.is_good_quality = metrics.distortion_measure < 0.5 && metrics.uniformity_ratio < 10.0 &&
                              metrics.coverage_ratio > 0.1 && metrics.clustered_points < static_cast<int>(n / 10);
    std::ostringstream report;
    report << "Parameterization Quality Report:\n"
           << "  Distortion measure: " << metrics.distortion_measure << "\n"
           << "  Uniformity ratio: " << metrics.uniformity_ratio << "\n"
           << "  Coverage ratio: " << metrics.coverage_ratio << "\n"
           << "  Aspect ratio: " << metrics.aspect_ratio << "\n"
           << "  Clustered points: " << metrics.clustered_points << "/" << n << "\n"
           << "  Overall quality: " << (metrics.is_good_quality ? "GOOD" : "POOR");
    metrics.report = report.str();
    return metrics;
}

double Parameterizer::compute_local_distortion_cost(const std::vector<foundation::Point3D>& points,
                                                    const Parameterization& params, std::size_t i) const
{
    // The largest value ranks an index outside either list behind any real cost.
    if (i >= points.size() || i >= params.size())
        return kLargest;
    double sum = 0.0;
    std::size_t counted = 0;
    for (std::size_t j = 0; j < std::min(points.size(), params.size()); ++j) {
        if (j == i)
            continue;
        const double s = points[i].distanceTo(points[j]);
        // The reach of 0.5 is measured in space, not in the square, so the set of neighbours stays
        // the same while the optimiser moves the pairs.
        if (s >= 0.5)
            continue;
        const double t = parameterDistance(params[i], params[j]);
        if (s > 1e-12 && t > 1e-12) {
            sum += (t / s - 1.0) * (t / s - 1.0);
            ++counted;
        }
    }
    // A point without usable neighbours costs 0. No move can go below that, so the optimiser
    // leaves it where it is.
    return counted > 0 ? sum / static_cast<double>(counted) : 0.0;
}

Parameterization Parameterizer::optimize_parameters(const std::vector<foundation::Point3D>& points,
                                                    const Parameterization& params, int max_iterations) const
{
    Parameterization work = params;
    // Pairs are updated in place, so later points in a pass already see the moves of earlier ones.
    // One pass costs nine sweeps over the cloud per point and is thus quadratic; with
    // max_iterations at 0 or below the input comes back as it was.
    for (int pass = 0; pass < max_iterations; ++pass) {
        bool improved = false;
        for (std::size_t i = 0; i < std::min(points.size(), work.size()); ++i) {
            const auto start = work[i];
            auto best = start;
            double bestCost = compute_local_distortion_cost(points, work, i);
            for (int du = -1; du <= 1; ++du) {
                for (int dv = -1; dv <= 1; ++dv) {
                    if (du == 0 && dv == 0)
                        continue;
                    // All eight trials start from the same saved pair, not from the best one so
                    // far, so a coordinate moves by at most 0.01 per pass.
                    work[i] = {clampUnit(start.first + 0.01 * du), clampUnit(start.second + 0.01 * dv)};
                    const double cost = compute_local_distortion_cost(points, work, i);
                    // The strict comparison keeps the earlier candidate on a tie. A trial clamped
                    // back onto its start at the border costs the same and never counts as a move.
                    if (cost < bestCost) {
                        bestCost = cost;
                        best = work[i];
                    }
                }
            }
            work[i] = best;
            improved = improved || best != start;
        }
        // A further pass over unchanged pairs would repeat the same result.
        if (!improved)
            break;
    }
    return work;
}

Parameterization Parameterizer::parameterize_with_quality_control(const std::vector<foundation::Point3D>& points,
                                                                  ParameterizationMetrics& metrics,
                                                                  int max_iterations) const
{
    Parameterization params = parameterize_points(points);
    metrics = evaluate_quality(points, params);
    if (!enable_optimization)
        return params;
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        // One pass at a time, because the optimiser lowers costs among near neighbours only and
        // the distortion over all pairs may still rise.
        Parameterization candidate = optimize_parameters(points, params, 1);
        ParameterizationMetrics candidateMetrics = evaluate_quality(points, candidate);
        // Written as a negated comparison so that a NaN distortion also stops the loop. The
        // rejected candidate is dropped, and pairs and metrics are replaced only together.
        if (!(metrics.distortion_measure > candidateMetrics.distortion_measure))
            break;
        params = std::move(candidate);
        metrics = std::move(candidateMetrics);
    }
    return params;
}

Parameterization Parameterizer::local_parameter_adjustment(const std::vector<foundation::Point3D>& points,
                                                           const Parameterization& params,
                                                           const std::pair<double, double>& center,
                                                           double radius) const
{
    Parameterization result = params;
    std::vector<std::size_t> region;
    for (std::size_t i = 0; i < std::min(points.size(), params.size()); ++i) {
        // The border counts as inside, so radius 0 still takes pairs equal to the center.
        if (parameterDistance(params[i], center) <= radius)
            region.push_back(i);
    }
    for (const std::size_t i : region) {
        double uSum = 0.0, vSum = 0.0;
        int count = 0;
        for (const std::size_t j : region) {
            // Sums read the input pairs while results go to the copy, so the order of the points
            // has no influence on the outcome.
            if (j != i && points[i].distanceTo(points[j]) < 0.1) {
                uSum += params[j].first;
                vSum += params[j].second;
                ++count;
            }
        }
        // A point with no near neighbour in the region keeps its pair. With u = 0.2 and neighbours
        // at 0.4 and 0.6 the mean is 0.5 and the new u is 0.35.
        if (count > 0)
            result[i] = {clampUnit(0.5 * params[i].first + 0.5 * uSum / count),
                         clampUnit(0.5 * params[i].second + 0.5 * vSum / count)};
    }
    return result;
}

} // namespace orn::geometry::zevovid_ozidur4
