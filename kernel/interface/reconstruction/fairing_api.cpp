// Fairing of stored B-spline surfaces and curves: the control net is faired under the chosen
// energy with every point kept within the position tolerance, the result stored as a new object
// with the same degrees and knots, and the run's measured figures kept with it.

#include "curves/bspline_curve.h"
#include "fitting/surface_evaluators.h"
#include "interface/reconstruction/object_records.h"
#include "interface/tolvane.h"
#include "interface/reconstruction/progress_support.h"
#include "reconstruction/deviation_bound.h"
#include "reconstruction/net_fairing.h"
#include "reconstruction/surface_rebuild.h"
#include "surfaces/bspline_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

using orn::foundation::Point3D;
using orn::geometry::FairingEnergy;
using orn::geometry::NetFairingResult;
using orn::geometry::NetFairingSettings;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Fairs the control nets of stored B-spline surfaces and curves, and keeps the measured figures of
// each stored result for later queries. An exported call validates its arguments, fills a
// NetFairingSettings and runs fairNet; a surface passes its grid row by row, a curve its polygon
// as a grid one point wide. The new object reuses the source's knots and degrees, is stored, and
// then this record is filed under its handle, where the query functions find it. The analysis and
// benchmark calls run the same fairing but store nothing. Success is a handle, 0 or 1 depending on
// the function, so check the convention before reusing a return value.
struct FairingRecord {
    // Holds the faired net itself besides the energies and iteration count, so a record grows with
    // the size of its object.
    NetFairingResult run;
    double deviation = 0.0;        // largest distance of the faired object from its source
    double length_deviation = 0.0; // curves: relative change of the arc length
    double curvature_variation_improvement = 0.0; // curves: relative fall of the polygon's third differences
};

// Surfaces and curves have separate stores with one record type. Surface records leave the two
// curve figures at 0.
orn_internal::ObjectRecords<orn::geometry::Surface, FairingRecord> g_surface_fairing_results;
orn_internal::ObjectRecords<orn::geometry::Curve, FairingRecord> g_curve_fairing_results;

// Upper limit shared by the surface and curve checks; it bounds how long one call can keep
// iterating.
constexpr int kMaxFairingIterations = 100000;
constexpr int kCurveSamples = 400;

// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negative values.
bool positive(double value) { return value > 0.0 && std::isfinite(value); }

// Puts the rows one after another, so with n points per row, point (i, j) lands at i * n + j: in
// rows of 5, point (2, 3) is entry 13. fairSurface cuts the faired net back by the same rule, so
// the two must change together.
std::vector<Point3D> flatNet(const orn::geometry::BSplineSurface& surface)
{
    std::vector<Point3D> net;
    for (const auto& row : surface.getControlPoints())
        net.insert(net.end(), row.begin(), row.end());
    return net;
}

// The trial run that answers the analysis queries: defaults, tolerance generous enough to let the
// energy show how far it can fall.
NetFairingSettings analysisSettings(double size)
{
    NetFairingSettings settings;
    settings.max_iterations = 1000;
    // One percent of the net's size, so the trial behaves alike on small and large models: a net
    // of size 50 may move its points by 0.5.
    settings.position_tolerance = 0.01 * size;
    settings.convergence_tolerance = 1e-9;
    return settings;
}

// Diagonal of the box around the net: extents 3, 4 and 0 give 5. The net must not be empty,
// because the box starts from its first point.
double netSize(const std::vector<Point3D>& net)
{
    Eigen::Vector3d low = net.front().asVector();
    Eigen::Vector3d high = low;
    for (const auto& p : net) {
        low = low.cwiseMin(p.asVector());
        high = high.cwiseMax(p.asVector());
    }
    // The floor keeps the size above zero when all points coincide, so the position tolerance
    // derived from it stays positive.
    return std::max((high - low).norm(), 1e-12);
}

// Sums the chords between evenly spaced parameters. The sum approximates the arc length from
// below; the source and the faired curve are measured with the same sampling, so their ratio is
// fair to both.
double curveLength(const orn::geometry::Curve& curve, double t0, double t1)
{
    double length = 0.0;
    Point3D last = curve.evaluate(t0);
    for (int k = 1; k <= kCurveSamples; ++k) {
        // Evaluated from left to right in double, so k / kCurveSamples is not an integer division
        // and the last step ends at t1 up to rounding.
        const Point3D next = curve.evaluate(t0 + (t1 - t0) * k / kCurveSamples);
        length += next.distanceTo(last);
        last = next;
    }
    return length;
}

} // namespace

namespace {

// Shared body of the surface fairing calls with and without progress. The checks run in a fixed
// order with a code of their own for each group, so a call with several bad arguments reports the
// first group that fails.
int fairSurface(const char* operation, int surface_handle, int algorithm_type, double smoothness_u, double smoothness_v,
                double fairness_weight, int max_iterations, int boundary_condition_type, double convergence_tolerance,
                double position_tolerance, int preserve_boundaries, int maintain_tangency,
                const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, TOLVANE_FAIRING_FAILED, [&] {
        if (surface_handle <= 0)
            return fail(TOLVANE_FAIRING_BAD_HANDLE, "Invalid surface handle");
        // The number is cast to FairingEnergy below, so this range test is what keeps the cast
        // within the four algorithms.
        if (algorithm_type < 0 || algorithm_type > 3)
            return fail(TOLVANE_FAIRING_BAD_ALGORITHM, "Invalid algorithm type (must be 0-3)");
        if (!positive(smoothness_u) || !positive(smoothness_v) || !positive(fairness_weight))
            return fail(TOLVANE_FAIRING_BAD_WEIGHTS, "Smoothness and fairness parameters must be positive");
        if (max_iterations < 1 || max_iterations > kMaxFairingIterations || !positive(convergence_tolerance) ||
            !positive(position_tolerance))
            return fail(TOLVANE_FAIRING_BAD_ITERATIONS, "Iterations and tolerance parameters must be positive");
        // Tested apart from the fetch below, which gives null for a surface of another kind too;
        // the split lets the two cases have different codes.
        if (g_surfaces.count(surface_handle) == 0)
            return fail(TOLVANE_FAIRING_UNKNOWN_HANDLE, "Original surface not found in registry - handle " + std::to_string(surface_handle) +
                                " not found");
        const auto source = orn_internal::getSurfaceShared<orn::geometry::BSplineSurface>(surface_handle);
        if (!source)
            return fail(TOLVANE_FAIRING_NOT_BSPLINE, "Surface fairing currently only supports B-spline surfaces");
        const auto rows = source->getControlPoints();
        NetFairingSettings settings;
        settings.energy = static_cast<FairingEnergy>(algorithm_type);
        // Both directions share one step, the smaller smoothness capped at 1: 0.4 and 2.0 give
        // 0.4, while 3.0 and 5.0 give 1.0.
        settings.step_factor = std::min({smoothness_u, smoothness_v, 1.0});
        settings.max_iterations = max_iterations;
        settings.convergence_tolerance = convergence_tolerance;
        settings.position_tolerance = position_tolerance;
        // A boundary condition other than 0 asks for tangency even when maintain_tangency is 0.
        settings.keep_tangency = maintain_tangency != 0 || boundary_condition_type != 0;
        (void)preserve_boundaries; // the boundary never moves
        return orn_internal::unlessCancelled("Surface fairing", TOLVANE_FAIRING_CANCELLED, [&] {
            FairingRecord record;
            // fairNet sees a flat list, so the row count and row length must be passed with it and
            // must match the order used by flatNet.
            record.run = orn::geometry::fairNet(flatNet(*source), static_cast<int>(rows.size()),
                                                static_cast<int>(rows.front().size()), settings, gate);
            std::vector<std::vector<Point3D>> net(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Start of row i in the flat net: in rows of 5, row 2 starts at entry 10 and takes
                // entries 10 to 14.
                const auto first = record.run.net.begin() + static_cast<long>(i * rows.front().size());
                net[i].assign(first, first + static_cast<long>(rows.front().size()));
            }
            auto faired = std::make_shared<orn::geometry::BSplineSurface>(
                net, source->getUKnotVector(), source->getVKnotVector(), source->getUDegree(), source->getVDegree());
            // Source and result share knots and degrees, so they differ in their nets alone and
            // the deviation is worked out from the two nets.
            record.deviation = orn::geometry::boundedSurfaceDeviation(net, rows, source->getUKnotVector(),
                                                                      source->getVKnotVector(), source->getUDegree(),
                                                                      source->getVDegree());
            // Last look at the gate before the surface is stored, so a cancellation noticed here
            // leaves neither surface nor record.
            gate.check(1.0);
            // The pointer is moved into the store and is empty afterwards, so whatever needs the
            // surface has to come before this line.
            const int handle = orn_internal::storeSurface(std::move(faired));
            if (handle <= 0)
                return fail(TOLVANE_FAIRING_STORING_FAILED, "Failed to store faired surface in registry");
            // Filed after storing because the new handle is the key.
            g_surface_fairing_results.put(handle, record);
            return handle;
        });
    });
}

} // namespace

TOLVANE_API int fair_surface_advanced(int surface_handle, int algorithm_type, double smoothness_u, double smoothness_v,
                                      double fairness_weight, int max_iterations, int boundary_condition_type,
                                      double convergence_tolerance, double position_tolerance,
                                      int preserve_boundaries, int maintain_tangency)
{
    // The empty braces make a default gate, with no callback behind it.
    return fairSurface("fair_surface_advanced", surface_handle, algorithm_type, smoothness_u, smoothness_v,
                       fairness_weight, max_iterations, boundary_condition_type, convergence_tolerance,
                       position_tolerance, preserve_boundaries, maintain_tangency, {});
}

TOLVANE_API int fair_surface_advanced_with_progress(int surface_handle, int algorithm_type, double smoothness_u,
                                                    double smoothness_v, double fairness_weight, int max_iterations,
                                                    int boundary_condition_type, double convergence_tolerance,
                                                    double position_tolerance, int preserve_boundaries,
                                                    int maintain_tangency, tolvane_progress_callback progress,
                                                    void* user)
{
    return fairSurface("fair_surface_advanced_with_progress", surface_handle, algorithm_type, smoothness_u,
                       smoothness_v, fairness_weight, max_iterations, boundary_condition_type, convergence_tolerance,
                       position_tolerance, preserve_boundaries, maintain_tangency, orn_internal::gateOf(progress, user));
}

// Short form with energy 0 and no request for tangency, though a nonzero boundary condition still
// turns it on in fairSurface. The position tolerance is a plain 1.0 and does not scale with the
// surface, unlike the one analysisSettings derives.
TOLVANE_API int fair_surface(int surface_handle, double smoothness_u, double smoothness_v,
                             int boundary_condition_type, int max_iterations, double convergence_tolerance)
{
    return fair_surface_advanced(surface_handle, 0, smoothness_u, smoothness_v, 1.0, max_iterations,
                                 boundary_condition_type, convergence_tolerance, 1.0, 1, 0);
}

// Runs a trial fairing and reports what it achieved; the trial's net is dropped and the stored
// surface stays as it is. Null outputs are skipped.
TOLVANE_API int analyze_surface_fairness(int surface_handle, double* fairness_energy, double* estimated_improvement,
                                         int* recommended_iterations)
{
    return runGuarded("analyze_surface_fairness", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const auto source = orn_internal::getSurfaceShared<orn::geometry::BSplineSurface>(surface_handle);
        if (!source)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No B-spline surface under handle " + std::to_string(surface_handle));
        const auto rows = source->getControlPoints();
        const auto net = flatNet(*source);
        const auto trial = orn::geometry::fairNet(net, static_cast<int>(rows.size()),
                                                  static_cast<int>(rows.front().size()), analysisSettings(netSize(net)));
        // The energy before the first step, which is that of the stored surface.
        if (fairness_energy != nullptr)
            *fairness_energy = trial.initial_energy;
        if (estimated_improvement != nullptr)
            *estimated_improvement = trial.improvement_ratio;
        // The iterations the trial used, under its own limit of 1000 and its own tolerances, so a
        // run with other settings may need a different number.
        if (recommended_iterations != nullptr)
            *recommended_iterations = trial.iterations;
        return 0;
    });
}

// Finds a record for surfaces that fairSurface stored; a source surface has none and gets the
// failure code. Null outputs are skipped.
TOLVANE_API int get_fairing_result_info(int faired_handle, double* final_energy, double* improvement_ratio,
                                        int* iterations, int* converged)
{
    return runGuarded("get_fairing_result_info", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const auto* record = g_surface_fairing_results.find(faired_handle);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No fairing result for surface " + std::to_string(faired_handle));
        if (final_energy != nullptr)
            *final_energy = record->run.final_energy;
        if (improvement_ratio != nullptr)
            *improvement_ratio = record->run.improvement_ratio;
        if (iterations != nullptr)
            *iterations = record->run.iterations;
        if (converged != nullptr)
            *converged = record->run.converged ? 1 : 0;
        return 0;
    });
}

namespace {

// fair_curve's settings: the chosen algorithm weighted against a membrane term (0.3), the pull of
// every control point toward the source (0.5), of every polygon edge toward its source vector
// (0.8, which holds the length) and the curvature-variation term that removes inflections.
NetFairingSettings defaultCurveSettings(int algorithm, double smoothness, int max_iterations)
{
    NetFairingSettings settings;
    settings.energy = static_cast<FairingEnergy>(algorithm);
    // A smoothness above 1 has no further effect: 2.5 gives the same step as 1.0.
    settings.step_factor = std::min(smoothness, 1.0);
    settings.max_iterations = max_iterations;
    settings.convergence_tolerance = 1e-6;
    // An absolute distance, not scaled to the curve. fairCurve replaces it with the caller's
    // value; the boundary-preserving, constrained, batch and benchmark calls keep it.
    settings.position_tolerance = 0.001;
    settings.laplacian_weight = 0.3;
    settings.attraction_weight = 0.5;
    settings.edge_weight = 0.8;
    settings.curvature_variation_weight = 1.0;
    return settings;
}

// The checks common to the curve calls that take these arguments. It must pass before
// defaultCurveSettings, which casts the algorithm number without a test.
bool validCurveRun(int algorithm, double smoothness, int max_iterations)
{
    return algorithm >= 0 && algorithm <= 3 && positive(smoothness) && max_iterations >= 1 &&
           max_iterations <= kMaxFairingIterations;
}

// The curvature variation of a polygon, whose fall tells how much smoother the turning became.
double curvatureVariation(const std::vector<Point3D>& points)
{
    // Uses the curvature-variation energy whichever algorithm did the fairing, so the figures of
    // different algorithms can be compared.
    return orn::geometry::netFairnessEnergy(points, static_cast<int>(points.size()), 1,
                                            FairingEnergy::CURVATURE_VARIATION);
}

// Carries the faired curve together with its figures until there is a handle to file them under;
// the benchmark lets both go.
struct CurveRun {
    std::shared_ptr<orn::geometry::BSplineCurve> curve;
    FairingRecord record;
};

// Fairs the curve's control polygon; the curve keeps its degree and knots, and the record holds
// the figures measured against the source.
CurveRun fairCurvePolygon(const orn::geometry::BSplineCurve& source, const NetFairingSettings& settings,
                          const orn::geometry::ProgressGate& gate = {})
{
    const auto points = source.getControlPoints();
    CurveRun run;
    // A polygon of n points goes in as n rows of one point, so curves and surfaces share the same
    // fairing routine.
    run.record.run = orn::geometry::fairNet(points, static_cast<int>(points.size()), 1, settings, gate);
    // The net is copied into the curve, not moved, because the measurements below still read it
    // and the record keeps it.
    run.curve = std::make_shared<orn::geometry::BSplineCurve>(run.record.run.net, source.getKnotVector(),
                                                              source.getDegree());
    const auto interval = source.getParameterInterval();
    const double t0 = interval.start;
    const double t1 = interval.end;
    run.record.deviation =
        orn::geometry::boundedCurveDeviation(run.record.run.net, points, source.getKnotVector(), source.getDegree());
    const double length = curveLength(source, t0, t1);
    // The size of the change without its direction: a length of 10 becoming 10.2 or 9.8 gives 0.02
    // either way. A source of zero length gives 0 instead of a division by zero.
    run.record.length_deviation = length > 0.0 ? std::abs(curveLength(*run.curve, t0, t1) - length) / length : 0.0;
    const double variation = curvatureVariation(points);
    // A fall from 8 to 2 gives 0.75, and a rise gives a negative figure. A source with no
    // variation has nothing to improve and gives 0, which also avoids dividing by zero.
    run.record.curvature_variation_improvement =
        variation > 0.0 ? (variation - curvatureVariation(run.record.run.net)) / variation : 0.0;
    return run;
}

// 0 for a stored B-spline curve, else -1 (unknown handle) or -2 (another kind of curve).
int unusableCurve(int curve_handle)
{
    // The registry is asked first so that an unknown handle and a curve of another kind get
    // different codes; the typed fetch alone could not tell them apart.
    if (g_curves.count(curve_handle) == 0)
        return fail(TOLVANE_CURVE_FAIRING_UNKNOWN_HANDLE, "Curve handle " + std::to_string(curve_handle) + " not found");
    if (!orn_internal::getCurveShared<orn::geometry::BSplineCurve>(curve_handle))
        return fail(TOLVANE_CURVE_FAIRING_NOT_BSPLINE, "Curve fairing currently supports B-spline curves only");
    return 0;
}

// Fairs and stores: the new handle, -1 unknown handle, -2 not a B-spline curve or storing failed.
int fairAndStoreCurve(int curve_handle, const NetFairingSettings& settings, const orn::geometry::ProgressGate& gate = {})
{
    // Repeated here although some callers have already checked, because fair_curves_batch passes
    // its handles straight in. The pointer fetched below relies on it.
    if (const int code = unusableCurve(curve_handle); code != 0)
        return code;
    const auto source = orn_internal::getCurveShared<orn::geometry::BSplineCurve>(curve_handle);
    CurveRun run = fairCurvePolygon(*source, settings, gate);
    // Last look at the gate before storing, so a cancellation noticed here leaves no curve and no
    // record.
    gate.check(1.0);
    // Moves just the curve out of run; the record is a separate member and can still be read
    // below.
    const int handle = orn_internal::storeCurve(std::move(run.curve));
    if (handle <= 0)
        return fail(TOLVANE_CURVE_FAIRING_NOT_STORED, "Failed to store the faired curve");
    g_curve_fairing_results.put(handle, run.record);
    return handle;
}

// Dereferences the fetched curve without a test, so unusableCurve must have returned 0 for the
// handle first.
int controlPointCount(int curve_handle)
{
    return static_cast<int>(
        orn_internal::getCurveShared<orn::geometry::BSplineCurve>(curve_handle)->getControlPoints().size());
}

} // namespace

namespace {

// Shared body of the two advanced curve calls. It starts from defaultCurveSettings and then
// overwrites the weights and tolerances with the caller's arguments, so changing those defaults
// does not affect this path.
int fairCurve(const char* operation, int curve_handle, int algorithm, double smoothness, double fairness_weight,
              double length_preservation, int max_iterations, int boundary_condition, double convergence_tolerance,
              double position_tolerance, int preserve_endpoints, int maintain_tangency, double laplacian_weight,
              double auxiliary_weight, int remove_inflections, const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, TOLVANE_CURVE_FAIRING_FAILED, [&] {
        if (const int code = unusableCurve(curve_handle); code != 0)
            return code;
        // The weights are tested as !(w >= 0.0), which refuses NaN and allows 0 to switch a term
        // off. length_preservation just has to be finite, since a negative value is raised to 0
        // below.
        if (!validCurveRun(algorithm, smoothness, max_iterations) || !positive(fairness_weight) ||
            !positive(convergence_tolerance) || !positive(position_tolerance) || !std::isfinite(length_preservation) ||
            !(laplacian_weight >= 0.0) || !std::isfinite(laplacian_weight) || !(auxiliary_weight >= 0.0) ||
            !std::isfinite(auxiliary_weight))
            return fail(TOLVANE_CURVE_FAIRING_BAD_PARAMETERS, "Fairing parameters must be finite, weights not negative, iterations and tolerances "
                            "positive, the algorithm 0-3");
        NetFairingSettings settings = defaultCurveSettings(algorithm, smoothness, max_iterations);
        settings.fairness_weight = fairness_weight;
        // The pull on the polygon's edges is what holds the length: -0.5 becomes 0 and switches it
        // off, while 0.8 passes unchanged.
        settings.edge_weight = std::max(length_preservation, 0.0);
        settings.laplacian_weight = laplacian_weight;
        settings.attraction_weight = auxiliary_weight;
        // Removing inflections has no weight of its own; it borrows the fairness weight or is left
        // out with 0.
        settings.curvature_variation_weight = remove_inflections != 0 ? fairness_weight : 0.0;
        settings.convergence_tolerance = convergence_tolerance;
        settings.position_tolerance = position_tolerance;
        // Condition 2 asks for tangency by itself. Condition 1 is the one that can free the ends,
        // and it does so just when preserve_endpoints is 0.
        settings.keep_tangency = maintain_tangency != 0 || boundary_condition == 2;
        // Natural boundaries let the ends move unless they are asked to stay.
        settings.fix_boundary = preserve_endpoints != 0 || boundary_condition != 1;
        return orn_internal::unlessCancelled("Curve fairing", TOLVANE_CURVE_FAIRING_CANCELLED,
                                             [&] { return fairAndStoreCurve(curve_handle, settings, gate); });
    });
}

} // namespace

TOLVANE_API int fair_curve_advanced(int curve_handle, int algorithm, double smoothness, double fairness_weight,
                                    double length_preservation, int max_iterations, int boundary_condition,
                                    double convergence_tolerance, double position_tolerance, int preserve_endpoints,
                                    int maintain_tangency, double laplacian_weight, double auxiliary_weight,
                                    int remove_inflections)
{
    // The long argument list is passed on by position with many neighbours of the same type, so a
    // swapped pair would compile; keep the order in step with fairCurve.
    return fairCurve("fair_curve_advanced", curve_handle, algorithm, smoothness, fairness_weight, length_preservation,
                     max_iterations, boundary_condition, convergence_tolerance, position_tolerance, preserve_endpoints,
                     maintain_tangency, laplacian_weight, auxiliary_weight, remove_inflections, {});
}

TOLVANE_API int fair_curve_advanced_with_progress(int curve_handle, int algorithm, double smoothness,
                                                  double fairness_weight, double length_preservation,
                                                  int max_iterations, int boundary_condition,
                                                  double convergence_tolerance, double position_tolerance,
                                                  int preserve_endpoints, int maintain_tangency,
                                                  double laplacian_weight, double auxiliary_weight,
                                                  int remove_inflections, tolvane_progress_callback progress,
                                                  void* user)
{
    return fairCurve("fair_curve_advanced_with_progress", curve_handle, algorithm, smoothness, fairness_weight,
                     length_preservation, max_iterations, boundary_condition, convergence_tolerance,
                     position_tolerance, preserve_endpoints, maintain_tangency, laplacian_weight, auxiliary_weight,
                     remove_inflections, orn_internal::gateOf(progress, user));
}

// Spells out the weights that defaultCurveSettings also holds: 0.8 for the edges, 0.3, 0.5 and a
// position tolerance of 0.001. fairCurve overwrites the defaults with these, so a change to one
// place has to be made in the other to keep the calls alike. Endpoints are preserved, so boundary
// condition 1 does not free them here, while condition 2 still keeps tangency.
TOLVANE_API int fair_curve(int curve_handle, double smoothness, int max_iterations, int boundary_condition,
                           double convergence_tolerance)
{
    return fair_curve_advanced(curve_handle, 0, smoothness, 1.0, 0.8, max_iterations, boundary_condition,
                               convergence_tolerance, 0.001, 1, 0, 0.3, 0.5, 1);
}

TOLVANE_API int fair_curve_boundary_preserving(int curve_handle, int endpoint_flag_1, int endpoint_flag_2,
                                               int tangency_flag_1, int tangency_flag_2, int algorithm,
                                               double smoothness)
{
    return runGuarded("fair_curve_boundary_preserving", TOLVANE_CURVE_FAIRING_FAILED, [&] {
        if (const int code = unusableCurve(curve_handle); code != 0)
            return code;
        // The count of 100 is within the limits, so a refusal here comes from the algorithm or the
        // smoothness, as the message says.
        if (!validCurveRun(algorithm, smoothness, 100))
            return fail(TOLVANE_CURVE_FAIRING_BAD_PARAMETERS, "Invalid fairing algorithm (must be 0-3) or smoothness not positive");
        NetFairingSettings settings = defaultCurveSettings(algorithm, smoothness, 100);
        // Each end on its own: a kept tangent keeps that end and its neighbour.
        const int count = controlPointCount(curve_handle);
        const auto last = static_cast<std::size_t>(count - 1);
        // One flag per control point, and the size must match the curve's count. All start free,
        // and the lines below fix the ends and neighbours asked for.
        settings.fixed_points.assign(static_cast<std::size_t>(count), false);
        // A tangent at an end is set by the end point and its neighbour together, so keeping the
        // tangent fixes the end even when its own flag is 0.
        settings.fixed_points[0] = endpoint_flag_1 != 0 || tangency_flag_1 != 0;
        settings.fixed_points[last] = endpoint_flag_2 != 0 || tangency_flag_2 != 0;
        // A single control point has no neighbour, and last - 1 would wrap around to a huge index.
        if (count > 1) {
            // Combined with the old value because on short curves the neighbour has a second role.
            // With 3 points, index 1 neighbours both ends, so a tangent kept at the first end must
            // survive a 0 flag for the other; with 2 points each neighbour is the opposite end.
            settings.fixed_points[1] = settings.fixed_points[1] || tangency_flag_1 != 0;
            settings.fixed_points[last - 1] = settings.fixed_points[last - 1] || tangency_flag_2 != 0;
        }
        return fairAndStoreCurve(curve_handle, settings);
    });
}

// Fairs with energy 0 while the listed control points and both ends stay fixed. The list is read
// in full before the fairing starts, so one bad index refuses the call and nothing is stored.
TOLVANE_API int fair_curve_constrained(int curve_handle, const int* constraints, int constraint_count,
                                       double smoothness, int max_iterations)
{
    return runGuarded("fair_curve_constrained", TOLVANE_CURVE_FAIRING_FAILED, [&] {
        if (const int code = unusableCurve(curve_handle); code != 0)
            return code;
        const int count = controlPointCount(curve_handle);
        // A null list is accepted together with a count of 0, which leaves just the two ends
        // fixed.
        if (constraint_count < 0 || (constraint_count > 0 && constraints == nullptr) ||
            !validCurveRun(0, smoothness, max_iterations))
            return fail(TOLVANE_CURVE_FAIRING_BAD_PARAMETERS, "Invalid constraint list, smoothness or iteration count");
        NetFairingSettings settings = defaultCurveSettings(0, smoothness, max_iterations);
        settings.fixed_points.assign(static_cast<std::size_t>(count), false);
        settings.fixed_points.front() = true;
        settings.fixed_points.back() = true;
        for (int k = 0; k < constraint_count; ++k) {
            // Indices start at 0, so a curve with 6 control points accepts 0 to 5. The message
            // gives the position in the list as well as the offending index.
            if (constraints[k] < 0 || constraints[k] >= count)
                return fail(TOLVANE_CURVE_FAIRING_BAD_PARAMETERS, "Constraint " + std::to_string(k) + " names control point " +
                                    std::to_string(constraints[k]) + " of a curve with " + std::to_string(count));
            // Naming a point twice, or naming an end, sets a flag that is already true and changes
            // nothing.
            settings.fixed_points[static_cast<std::size_t>(constraints[k])] = true;
        }
        return fairAndStoreCurve(curve_handle, settings);
    });
}

// Fairs the curves one by one with the same settings and returns how many were stored. A curve
// that is refused gets its failure code in out_handles and does not stop the rest, so callers
// should test every entry and not just the count.
TOLVANE_API int fair_curves_batch(const int* curve_handles, int count, int algorithm, double smoothness,
                                  int max_iterations, int* out_handles)
{
    // Kept outside the guarded block so that the count outlives an early end. If an exception
    // stops the batch at index 3, the successes among entries 0 to 2 are still counted, and
    // entries from 3 on are left as the caller had them.
    int successes = 0;
    runGuarded("fair_curves_batch", 0, [&] {
        if (curve_handles == nullptr || out_handles == nullptr || count < 1 ||
            !validCurveRun(algorithm, smoothness, max_iterations))
            return fail(0, "Invalid batch: both arrays, a positive count, algorithm 0-3, positive smoothness "
                           "and iterations are needed");
        const NetFairingSettings settings = defaultCurveSettings(algorithm, smoothness, max_iterations);
        for (int k = 0; k < count; ++k) {
            // The result goes to the slot of its source, so the two arrays stay aligned even when
            // some curves fail.
            out_handles[k] = fairAndStoreCurve(curve_handles[k], settings);
            if (out_handles[k] > 0)
                ++successes;
        }
        return successes;
    });
    // Returned in place of what runGuarded gives, which would be the fallback 0 after an
    // exception. Refused arguments also end here with 0.
    return successes;
}

// Trial fairing of a curve with the same settings as analyze_surface_fairness, storing nothing. It
// returns 1 on success and 0 on failure, the reverse of the surface version, where 0 is success.
TOLVANE_API int analyze_curve_fairness(int curve_handle, double* current_fairness, double* improvement_potential,
                                       int* recommended_iterations)
{
    return runGuarded("analyze_curve_fairness", 0, [&] {
        const auto source = orn_internal::getCurveShared<orn::geometry::BSplineCurve>(curve_handle);
        if (!source)
            return fail(0, "No B-spline curve under handle " + std::to_string(curve_handle));
        const auto points = source->getControlPoints();
        const auto trial = orn::geometry::fairNet(points, static_cast<int>(points.size()), 1,
                                                  analysisSettings(netSize(points)));
        if (current_fairness != nullptr)
            *current_fairness = trial.initial_energy;
        if (improvement_potential != nullptr)
            *improvement_potential = trial.improvement_ratio;
        if (recommended_iterations != nullptr)
            *recommended_iterations = trial.iterations;
        return 1;
    });
}

// Returns 1 when a record exists and 0 otherwise; null outputs are skipped. Records exist for
// curves stored by fairAndStoreCurve, whichever exported call led there.
TOLVANE_API int get_curve_fairing_result_info(int faired_handle, double* initial_energy, double* final_energy,
                                              double* improvement_ratio, int* iterations, int* converged,
                                              double* length_deviation)
{
    return runGuarded("get_curve_fairing_result_info", 0, [&] {
        const auto* record = g_curve_fairing_results.find(faired_handle);
        if (record == nullptr)
            return fail(0, "No fairing result for curve " + std::to_string(faired_handle));
        if (initial_energy != nullptr)
            *initial_energy = record->run.initial_energy;
        if (final_energy != nullptr)
            *final_energy = record->run.final_energy;
        if (improvement_ratio != nullptr)
            *improvement_ratio = record->run.improvement_ratio;
        if (iterations != nullptr)
            *iterations = record->run.iterations;
        if (converged != nullptr)
            *converged = record->run.converged ? 1 : 0;
        if (length_deviation != nullptr)
            *length_deviation = record->length_deviation;
        return 1;
    });
}

TOLVANE_API int get_curve_fairing_quality_metrics(int faired_handle, double* max_deviation,
                                                  double* improvement_ratio, double* length_kept,
                                                  double* curvature_variation_improvement)
{
    return runGuarded("get_curve_fairing_quality_metrics", 0, [&] {
        const auto* record = g_curve_fairing_results.find(faired_handle);
        if (record == nullptr)
            return fail(0, "No fairing result for curve " + std::to_string(faired_handle));
        if (max_deviation != nullptr)
            *max_deviation = record->deviation;
        if (improvement_ratio != nullptr)
            *improvement_ratio = record->run.improvement_ratio;
        // A relative change of 0.02 gives 0.98 whether the curve grew or shrank, since the sign
        // was dropped when it was recorded. A change of more than the full length gives a negative
        // figure.
        if (length_kept != nullptr)
            *length_kept = 1.0 - record->length_deviation;
        if (curvature_variation_improvement != nullptr)
            *curvature_variation_improvement = record->curvature_variation_improvement;
        return 1;
    });
}

TOLVANE_API int get_curve_fairing_algorithm_info(int algorithm, char* name_buffer, int name_size,
                                                 char* description_buffer, int description_size)
{
    struct Text {
        const char* name;
        const char* description;
    };
    // Indexed directly by the algorithm number, so the entries must stay in the order of
    // algorithms 0 to 3.
    static constexpr Text kTexts[] = {
        {"Energy Minimization",
         "Minimizes bending energy for optimal smoothness. Best for general fairness improvement."},
        {"Curvature Variation",
         "Reduces curvature variation across the curve. Good for eliminating bumps and irregularities."},
        {"Laplacian Smoothing",
         "Discrete smoothing using Laplacian operator. Fast but less precise than energy methods."},
        {"Hybrid Approach", "Combines energy minimization with constraint handling. Most robust for complex curves."},
    };
    // Leaves both buffers untouched, and records no failure message the way the calls using fail
    // do.
    if (algorithm < 0 || algorithm > 3)
        return 0;
    // Skips a null or empty buffer, so a caller can ask for the name or the description alone.
    const auto copy = [](const char* text, char* buffer, int size) {
        if (buffer == nullptr || size < 1)
            return;
        // Leaves one byte for the terminator: a buffer of 7 receives "Energy" from the first name,
        // and a buffer of 1 receives just the terminator. A text that is cut short is not
        // reported.
        const std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text, length);
        // memcpy copied the characters without a terminator, so it is written here.
        buffer[length] = '\0';
    };
    copy(kTexts[algorithm].name, name_buffer, name_size);
    copy(kTexts[algorithm].description, description_buffer, description_size);
    return 1;
}

// Times a run of each algorithm on the same curve, with smoothness 1.0 and at most 50 iterations,
// and gives milliseconds. No faired curve is stored.
TOLVANE_API int benchmark_curve_fairing_algorithms(int curve_handle, double* time_energy, double* time_curvature,
                                                   double* time_laplacian, double* time_hybrid)
{
    return runGuarded("benchmark_curve_fairing_algorithms", 0, [&] {
        const auto source = orn_internal::getCurveShared<orn::geometry::BSplineCurve>(curve_handle);
        if (!source)
            return fail(0, "No B-spline curve under handle " + std::to_string(curve_handle));
        // In the order of algorithm numbers, because the loop index picks both the output and the
        // algorithm.
        double* const outputs[] = {time_energy, time_curvature, time_laplacian, time_hybrid};
        for (int algorithm = 0; algorithm < 4; ++algorithm) {
            // A null output skips the run itself, so timing one algorithm does not cost the other
            // three.
            if (outputs[algorithm] == nullptr)
                continue;
            const auto start = std::chrono::steady_clock::now();
            // The time covers building the curve and measuring its deviation, length and variation
            // as well as the fairing. The result lives to the end of the loop body, so releasing
            // it is not timed.
            const CurveRun run = fairCurvePolygon(*source, defaultCurveSettings(algorithm, 1.0, 50));
            const auto stop = std::chrono::steady_clock::now();
            *outputs[algorithm] = std::chrono::duration<double, std::milli>(stop - start).count();
        }
        return 1;
    });
}

// Answers for surfaces and curves alike. The surface records are searched first, so if both stores
// hold the same handle number the surface's deviation is the one returned.
TOLVANE_API int get_fairing_deviation(int faired_handle, double* max_deviation)
{
    return runGuarded("get_fairing_deviation", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const FairingRecord* record = g_surface_fairing_results.find(faired_handle);
        if (record == nullptr)
            record = g_curve_fairing_results.find(faired_handle);
        // With a single output there is nothing to report without it, so a null pointer is refused
        // here, while the other queries skip null outputs. It shares the message for a missing
        // record.
        if (record == nullptr || max_deviation == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No fairing result for handle " + std::to_string(faired_handle));
        *max_deviation = record->deviation;
        return 0;
    });
}
