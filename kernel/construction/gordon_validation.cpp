/*
 * Measures a finished Gordon surface against independent references: its own curves, a closed
 * formula, the through-curve-network form, finite differences and point-by-point evaluation. Most
 * checks return the worst deviation found, and two complete runs collect them, compare each with
 * its limit and put the outcome into words. Nothing is stored between calls and the surface is not
 * changed. Evaluating an invalid surface throws; some checks turn that into a failure themselves,
 * the others leave it to the complete runs, which catch it.
 */
#include "construction/gordon_validation.h"

#include "construction/unit_parameter_curve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>
#include <vector>

namespace orn::geometry {

namespace {

bool finite(const Point3D& p) { return p.asVector().allFinite(); }

Eigen::Vector3d curvePoint(const Curve& curve, double s) { return curveAtUnitParameter(curve, s, 0)[0]; }

// Parameters of a sample spread over the square without repeating rows: a golden-ratio lattice.
std::pair<double, double> spreadParameters(int k, int count, double margin)
{
    // u jumps by the golden ratio and wraps, while v climbs by one row per sample. With count 4
    // and margin 0, k = 0 gives (0.5, 0.125) and k = 1 gives (0.118, 0.375). The margin shrinks
    // the square on all sides, so a step of that length from a sample stays in the domain. count
    // must be positive.
    constexpr double kGolden = 0.6180339887498949;
    const double u = std::fmod(0.5 + k * kGolden, 1.0);
    const double v = (k + 0.5) / count;
    return {margin + (1.0 - 2.0 * margin) * u, margin + (1.0 - 2.0 * margin) * v};
}

// The floor keeps the result above zero, so that it can be divided by even when all points
// coincide.
double surfaceSize(const BasicGordonSurface& surface)
{
    return std::max(surface.getBoundingBox().diagonal().magnitude(), 1e-300);
}

} // namespace

// Takes 51 samples per curve, both ends included, with U curve i read at v = v_i and V curve j at
// u = u_j. Exceptions from an invalid surface pass through to the caller.
double BasicGordonSurfaceValidator::testCurvePassageExtensive(const BasicGordonSurface& surface)
{
    double worst = 0.0;
    const auto& us = surface.getUCurves();
    const auto& vs = surface.getVCurves();
    for (std::size_t i = 0; i < us.size(); ++i) {
        const double v = surface.getUCurveParameters()[i];
        for (int k = 0; k <= 50; ++k)
            worst = std::max(worst, (surface.evaluate(k / 50.0, v).asVector() - curvePoint(*us[i], k / 50.0)).norm());
    }
    for (std::size_t j = 0; j < vs.size(); ++j) {
        const double u = surface.getVCurveParameters()[j];
        for (int k = 0; k <= 50; ++k)
            worst = std::max(worst, (surface.evaluate(u, k / 50.0).asVector() - curvePoint(*vs[j], k / 50.0)).norm());
    }
    return worst;
}

// With two curves per family at 0 and 1 the blends are 1 - t and t, and the surface is the
// bilinear Coons patch written out here. At u = v = 0 it gives C_0(0) + D_0(0) - P_00, which is
// P_00 since that is their midpoint. Networks of another size return 0, which the complete run
// counts as a pass.
double BasicGordonSurfaceValidator::testAnalyticalComparison(const BasicGordonSurface& surface)
{
    const auto& c = surface.getUCurves();
    const auto& d = surface.getVCurves();
    if (c.size() != 2 || d.size() != 2)
        return 0.0;
    const auto& p = surface.getIntersectionGrid(); // p[i][j]: U curve i (v = i) with V curve j (u = j)
    double worst = 0.0;
    for (int a = 0; a <= 10; ++a) {
        for (int b = 0; b <= 10; ++b) {
            const double u = a / 10.0, v = b / 10.0;
            const Eigen::Vector3d bilinear = (1 - u) * (1 - v) * p[0][0].asVector() + u * (1 - v) * p[0][1].asVector() +
                                             (1 - u) * v * p[1][0].asVector() + u * v * p[1][1].asVector();
            const Eigen::Vector3d coons = (1 - v) * curvePoint(*c[0], u) + v * curvePoint(*c[1], u) +
                                          (1 - u) * curvePoint(*d[0], v) + u * curvePoint(*d[1], v) - bilinear;
            worst = std::max(worst, (surface.evaluate(u, v).asVector() - coons).norm());
        }
    }
    return worst;
}

// Returns 0 when there is no other form to compare with, so 0 does not prove agreement. Fewer than
// 2 samples are turned away because the step divides by samples - 1.
double BasicGordonSurfaceValidator::validateAgainstTCN(const BasicGordonSurface& surface, int samples)
{
    if (surface.getTCNFoundation() == nullptr || samples < 2)
        return 0.0;
    double worst = 0.0;
    for (int a = 0; a < samples; ++a) {
        for (int b = 0; b < samples; ++b) {
            const double u = static_cast<double>(a) / (samples - 1), v = static_cast<double>(b) / (samples - 1);
            worst = std::max(worst, surface.evaluate(u, v).distanceTo(surface.getTCNFoundation()->evaluate(u, v)));
        }
    }
    return worst;
}

// Looks at the four corners and the four edge midpoints and asks only for finite coordinates, not
// for agreement with the curves. A throw counts as a failure.
bool BasicGordonSurfaceValidator::testBoundaryConditions(const BasicGordonSurface& surface)
{
    try {
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.5, 0.0}, {0.5, 1.0},
                                   {0.0, 0.5}, {1.0, 0.5}}) {
            if (!finite(surface.evaluate(u, v)))
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// At a node the sum is C_i(u_j) + D_j(v_i) - P_ij, which equals P_ij however far the two curves
// miss each other. The check therefore tests blending and indexing, not how well the curves meet.
// A throw counts as a failure.
bool BasicGordonSurfaceValidator::testMathematicalConsistency(const BasicGordonSurface& surface, double tolerance)
{
    const auto& grid = surface.getIntersectionGrid();
    try {
        for (std::size_t i = 0; i < grid.size(); ++i) {
            for (std::size_t j = 0; j < grid[i].size(); ++j) {
                const double u = surface.getVCurveParameters()[j];
                const double v = surface.getUCurveParameters()[i];
                if (surface.evaluate(u, v).distanceTo(grid[i][j]) > tolerance)
                    return false;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Returns the mean time per evaluation in microseconds, including the small cost of making the
// parameters. Fewer than one evaluation returns 0, which also avoids a division by zero.
double BasicGordonSurfaceValidator::benchmarkPerformance(const BasicGordonSurface& surface, int evaluations)
{
    if (evaluations < 1)
        return 0.0;
    // Kept so that the evaluations are not optimised away.
    volatile double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < evaluations; ++k) {
        const auto [u, v] = spreadParameters(k, evaluations, 0.0);
        sink = sink + surface.evaluate(u, v).x();
    }
    const auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    return elapsed.count() / evaluations;
}

BasicGordonSurfaceValidator::Step2ValidationResults
BasicGordonSurfaceValidator::runCompleteValidation(const BasicGordonSurface& surface, double tolerance)
{
    Step2ValidationResults r;
    std::ostringstream text;
    try {
        r.max_curve_passage_error = testCurvePassageExtensive(surface);
        // The comparisons are strict, so an error equal to the tolerance fails, and a tolerance of
        // 0 fails even an error of 0.
        r.curve_passage_passed = tolerance > r.max_curve_passage_error;
        if (!r.curve_passage_passed)
            text << "Curve passage failed. Max error: " << r.max_curve_passage_error << ". ";
        r.max_analytical_error = testAnalyticalComparison(surface);
        r.analytical_comparison_passed = tolerance > r.max_analytical_error;
        if (!r.analytical_comparison_passed)
            text << "Analytical comparison failed. Max error: " << r.max_analytical_error << ". ";
        r.max_tcn_difference = validateAgainstTCN(surface, 31);
        // This limit is fixed and ignores the caller's tolerance: with a tolerance of 1e-3, a
        // difference of 1e-5 still fails.
        r.tcn_comparison_passed = 1e-6 > r.max_tcn_difference;
        if (!r.tcn_comparison_passed)
            text << "TCN comparison failed. Max difference: " << r.max_tcn_difference << ". ";
        r.boundary_conditions_passed = testBoundaryConditions(surface);
        if (!r.boundary_conditions_passed)
            text << "Boundary conditions test failed. ";
        r.mathematical_consistency_passed = testMathematicalConsistency(surface, tolerance);
        if (!r.mathematical_consistency_passed)
            text << "Mathematical consistency test failed. ";
        r.average_evaluation_time = benchmarkPerformance(surface, 10000);
        r.error_message = text.str();
    } catch (const std::exception& error) {
        // Results from the steps before the throw stay in r, but the failure texts gathered so far
        // are replaced by this one.
        r.error_message = std::string("Exception during validation: ") + error.what();
    }
    return r;
}

// Compares the first derivatives with central differences, whose own error is of order h² = 1e-10
// from the formula and about 1e-16 / 1e-5 = 1e-11 from rounding on a surface of size one. The
// samples keep a margin of h, so u ± h and v ± h stay in the domain. Dividing by the box diagonal
// makes the result independent of the network's scale.
double Step4GordonValidator::testEnhancedDerivativeAccuracy(const BasicGordonSurface& surface, int samples)
{
    constexpr double h = 1e-5;
    double worst = 0.0;
    for (int k = 0; k < samples; ++k) {
        const auto [u, v] = spreadParameters(k, samples, h);
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
        const Eigen::Vector3d du = (surface.evaluate(u + h, v) - surface.evaluate(u - h, v)) / (2 * h);
        const Eigen::Vector3d dv = (surface.evaluate(u, v + h) - surface.evaluate(u, v - h)) / (2 * h);
        worst = std::max({worst, (e.du.asVector() - du).norm(), (e.dv.asVector() - dv).norm()});
    }
    return worst / surfaceSize(surface);
}

// Asks for finite points, du and duu at six fixed places. Unlike testBoundaryConditions it catches
// nothing, so a throw reaches the caller.
bool Step4GordonValidator::testComplexNetworks(const BasicGordonSurface& surface)
{
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {0.25, 0.75}, {0.75, 0.25}, {0.1, 0.9}}) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
        if (!finite(surface.evaluate(u, v)) || !e.valid || !e.du.asVector().allFinite() ||
            !e.duu.asVector().allFinite())
            return false;
    }
    return true;
}

// The comparison happens inside the callback because the row's buffers are reused afterwards.
// Distances and differences between unit normals go into one maximum, so a single tolerance judges
// both.
double Step4GordonValidator::testGridEvaluationAccuracy(const BasicGordonSurface& surface, int samples)
{
    const std::vector<double> ts = uniformSamples(0.0, 1.0, std::max(samples, 2));
    double worst = 0.0;
    surface.evaluateGrid(ts, ts, true, [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> normals) {
        for (std::size_t j = 0; j < points.size(); ++j) {
            worst = std::max({worst, points[j].distanceTo(surface.evaluate(ts[i], ts[j])),
                              (normals[j] - surface.getNormal(ts[i], ts[j])).magnitude()});
        }
    });
    return worst;
}

double Step4GordonValidator::testPerformanceImprovement(const BasicGordonSurface& surface, int evaluations)
{
    if (evaluations < 1)
        return 0.0;
    // Rounds up to a square grid: 1000 evaluations give a side of 32 and so 1024 points. The
    // smallest grid used is 2 × 2.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(evaluations))));
    const std::vector<double> ts = uniformSamples(0.0, 1.0, std::max(side, 2));
    volatile double sink = 0.0;
    using Clock = std::chrono::steady_clock;
    const auto pointwiseStart = Clock::now();
    for (double u : ts) {
        for (double v : ts) {
            sink = sink + surface.evaluate(u, v).x();
        }
    }
    const auto gridStart = Clock::now();
    // Normals are left out because the pointwise loop computes none; with them the two times would
    // not measure the same work.
    surface.evaluateGrid(ts, ts, false, [&](std::size_t, std::span<const Point3D> points, std::span<const Vector3D>) {
        sink = sink + points.front().x();
    });
    const auto end = Clock::now();
    const double grid = std::chrono::duration<double>(end - gridStart).count();
    const double pointwise = std::chrono::duration<double>(gridStart - pointwiseStart).count();
    // The ratio is how many times faster the grid is. If the grid's time is too short to register,
    // the result is the largest double, or 1 when neither time registers.
    return grid > 0.0 ? pointwise / grid : pointwise > 0.0 ? std::numeric_limits<double>::max() : 1.0;
}

Step4GordonValidator::Step4ValidationResults Step4GordonValidator::runCompleteValidation(
    const BasicGordonSurface& surface, double tolerance)
{
    Step4ValidationResults r;
    try {
        r.curve_passage_error = BasicGordonSurfaceValidator::testCurvePassageExtensive(surface);
        r.curve_passage_passed = tolerance > r.curve_passage_error;
        r.derivative_accuracy_error = testEnhancedDerivativeAccuracy(surface, 1000);
        // This limit applies to an error relative to the surface's size, so it is separate from
        // the caller's tolerance, which is a length.
        r.derivative_accuracy_passed = kDerivativeTolerance > r.derivative_accuracy_error;
        r.intersection_grid_passed = BasicGordonSurfaceValidator::testMathematicalConsistency(surface, tolerance);
        r.complex_networks_passed = testComplexNetworks(surface);
        r.grid_evaluation_error = testGridEvaluationAccuracy(surface, 41);
        r.grid_evaluation_passed = tolerance > r.grid_evaluation_error;
    } catch (const std::exception& error) {
        // Unlike the other complete run, this one discards the partial results, so no flag set
        // before the throw survives.
        r = Step4ValidationResults{};
        r.error_message = std::string("Step 4 validation exception: ") + error.what();
        return r;
    }
    if (r.allTestsPassed()) {
        // The text is filled on success too, so an empty message is no test for a pass; ask
        // allTestsPassed.
        r.error_message = "All Step 4 tests passed successfully";
        return r;
    }
    std::ostringstream text;
    text << "Step 4 validation failures: ";
    if (!r.curve_passage_passed)
        text << "Curve passage (" << r.curve_passage_error << " > " << tolerance << ") ";
    if (!r.derivative_accuracy_passed)
        text << "Derivative accuracy (" << r.derivative_accuracy_error << " > " << kDerivativeTolerance << ") ";
    // The grid check yields only pass or fail, so the text can name the tolerance but no measured
    // error.
    if (!r.intersection_grid_passed)
        text << "Intersection grid (beyond " << tolerance << ") ";
    if (!r.complex_networks_passed)
        text << "Complex network testing failed ";
    if (!r.grid_evaluation_passed)
        text << "Grid evaluation (" << r.grid_evaluation_error << " > " << tolerance << ") ";
    r.error_message = text.str();
    return r;
}

} // namespace orn::geometry
