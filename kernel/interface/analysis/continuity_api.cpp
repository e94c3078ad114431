// The continuity analyser through the flat interface.

#include "analysis/continuity_analyzer.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>

using orn::analysis::BoundaryEdge;
using orn::analysis::ContinuityAnalyzer;
using orn::analysis::sharedContinuityAnalyzer;
using orn::geometry::Surface;
using orn_internal::fail;

namespace {

// The scalar arguments shared by the three analysis calls. They are filled by position from a
// braced list, so the member order must match those lists; swapping two members of one type would
// still compile.
struct AnalysisRequest {
    int surface1;
    int surface2;
    int edgeType1;
    int edgeType2;
    double start1;
    double end1;
    double start2;
    double end2;
    int samples;
    double tolerance;
};

// The numbers every order hands out.
struct Measured {
    double maximum = 0.0;
    double average = 0.0;
    // Its length becomes the return value of the call. This vector and the next have the same type
    // and are filled by position, so their order matters too.
    std::vector<double> values;
    std::vector<double> parameters;
    bool continuous = false;
    std::string error; // the analyser's "Error: ..." report when it could not measure
};

// The caller's own pointers, also filled by position. The values and parameters arrays may be null
// when they are not wanted; the other three are required.
struct Outputs {
    double* maximum;
    double* average;
    double* values;
    double* parameters;
    int* continuous;
};

// Checks everything before the tolerance is stored, so a refused call changes nothing.
template <typename SetTolerance, typename Analyze>
int runAnalysis(const char* operation, const AnalysisRequest& r, const Outputs& out, SetTolerance setTolerance,
                Analyze analyze)
{
    // The three orders share this body and differ only in the two callables: setTolerance stores
    // the tolerance of its order, and analyze runs the measurement and converts its result to
    // Measured. The lambda returns either what fail gives or the number of values.
    return orn_internal::runGuarded(operation, TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (out.maximum == nullptr || out.average == nullptr || out.continuous == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output pointers");
        const Surface* s1 = orn_internal::findSurface(r.surface1);
        const Surface* s2 = orn_internal::findSurface(r.surface2);
        if (s1 == nullptr || s2 == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // Boundaries are numbered 0 to 3 on both surfaces.
        if (r.edgeType1 < 0 || r.edgeType1 > 3 || r.edgeType2 < 0 || r.edgeType2 > 3)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary type");
        // Zero is let through to the analyser; only negative counts are refused here.
        if (r.samples < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sample count must not be negative");
        // Must come before the range test: NaN is neither below 0 nor above 1, so it would pass
        // that test.
        for (double value : {r.start1, r.end1, r.start2, r.end2, r.tolerance})
            if (!std::isfinite(value))
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Boundary parameters and tolerance must be finite numbers");
        // Each fraction is tested by itself; a start greater than its end is not refused here.
        for (double value : {r.start1, r.end1, r.start2, r.end2})
            if (value < 0.0 || value > 1.0)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT,
                            "Boundary parameters are fractions of the boundary's range and must lie in [0, 1]");
        // The analyser is shared, so the tolerance set for this call outlives it and is the one
        // that get_continuity_tolerances reads afterwards.
        ContinuityAnalyzer& analyzer = sharedContinuityAnalyzer();
        setTolerance(analyzer, r.tolerance);
        // Both boundaries get the same sample count, while each keeps its own range.
        const BoundaryEdge first(r.edgeType1, r.start1, r.end1, r.samples);
        const BoundaryEdge second(r.edgeType2, r.start2, r.end2, r.samples);
        const Measured m = analyze(analyzer, s1, s2, first, second);
        // This test and the next come before the first write, so a failed measurement leaves the
        // caller's outputs untouched.
        if (!m.error.empty())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, m.error);
        if (!std::isfinite(m.maximum) || !std::isfinite(m.average))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The measure along the boundaries is not a finite number");
        *out.maximum = m.maximum;
        *out.average = m.average;
        *out.continuous = m.continuous ? 1 : 0;
        // No capacity is passed in, so the caller must provide room for every value. The count is
        // returned even when this pointer is null.
        if (out.values != nullptr)
            std::copy(m.values.begin(), m.values.end(), out.values);
        if (out.parameters != nullptr)
            std::copy(m.parameters.begin(), m.parameters.end(), out.parameters);
        return static_cast<int>(m.values.size());
    });
}

// Turns the analyser's textual report into the error field of Measured. Searching backwards from
// position 0 makes this a prefix test: "Error: x" is returned whole, while a report that mentions
// "Error:" further on gives an empty string, which runAnalysis takes as success.
template <typename Result>
std::string errorOf(const Result& result)
{
    return result.report.rfind("Error:", 0) == 0 ? result.report : std::string();
}

} // namespace

// Returns the number of gap values on success. The gap distances and their parameters are copied
// out as the analyser gives them, and the tolerance goes to the G0 setting alone.
TOLVANE_API int analyze_g0_continuity(int surface1, int surface2, int edge_type1, int edge_type2, double start1,
                                      double end1, double start2, double end2, int num_samples, double tolerance,
                                      double* max_gap, double* average_gap, double* gap_values, double* parameters,
                                      int* is_continuous)
{
    return runAnalysis(
        "G0 continuity analysis",
        {surface1, surface2, edge_type1, edge_type2, start1, end1, start2, end2, num_samples, tolerance},
        {max_gap, average_gap, gap_values, parameters, is_continuous},
        [](ContinuityAnalyzer& a, double t) { a.set_g0_tolerance(t); },
        [](const ContinuityAnalyzer& a, const Surface* s1, const Surface* s2, const BoundaryEdge& e1,
           const BoundaryEdge& e2) {
            const auto r = a.analyze_g0_continuity(s1, s2, e1, e2);
            return Measured{r.max_gap, r.average_gap, r.gap_distances, r.parameters, r.is_continuous, errorOf(r)};
        });
}

// Same course as the G0 call, with angle deviations as the values and the G1 tolerance as the one
// replaced.
TOLVANE_API int analyze_g1_continuity(int surface1, int surface2, int edge_type1, int edge_type2, double start1,
                                      double end1, double start2, double end2, int num_samples, double tolerance,
                                      double* max_angle, double* average_angle, double* angle_values,
                                      double* parameters, int* is_continuous)
{
    return runAnalysis(
        "G1 continuity analysis",
        {surface1, surface2, edge_type1, edge_type2, start1, end1, start2, end2, num_samples, tolerance},
        {max_angle, average_angle, angle_values, parameters, is_continuous},
        [](ContinuityAnalyzer& a, double t) { a.set_g1_tolerance(t); },
        [](const ContinuityAnalyzer& a, const Surface* s1, const Surface* s2, const BoundaryEdge& e1,
           const BoundaryEdge& e2) {
            const auto r = a.analyze_g1_continuity(s1, s2, e1, e2);
            return Measured{r.max_angle, r.average_angle, r.angle_deviations, r.parameters, r.is_continuous,
                            errorOf(r)};
        });
}

// Unlike the other two orders, the per-sample values are worked out here, because the analyser's
// result holds the curvatures of the two surfaces separately.
TOLVANE_API int analyze_g2_continuity(int surface1, int surface2, int edge_type1, int edge_type2, double start1,
                                      double end1, double start2, double end2, int num_samples, double tolerance,
                                      double* max_curvature_difference, double* average_curvature_difference,
                                      double* curvature_difference_values, double* parameters, int* is_continuous)
{
    return runAnalysis(
        "G2 continuity analysis",
        {surface1, surface2, edge_type1, edge_type2, start1, end1, start2, end2, num_samples, tolerance},
        {max_curvature_difference, average_curvature_difference, curvature_difference_values, parameters,
         is_continuous},
        [](ContinuityAnalyzer& a, double t) { a.set_g2_tolerance(t); },
        [](const ContinuityAnalyzer& a, const Surface* s1, const Surface* s2, const BoundaryEdge& e1,
           const BoundaryEdge& e2) {
            const auto r = a.analyze_g2_continuity(s1, s2, e1, e2);
            std::vector<double> differences;
            // Curvatures 0.5 and 0.2 at one sample give 0.3; the sign is dropped, so the order of
            // the surfaces does not matter. The index runs over the first list and reads the
            // second, which must be at least as long.
            for (std::size_t i = 0; i < r.curvatures1.size(); ++i)
                differences.push_back(std::abs(r.curvatures1[i] - r.curvatures2[i]));
            return Measured{r.max_curvature_difference, r.average_curvature_difference, differences, r.parameters,
                            r.is_continuous, errorOf(r)};
        });
}

// Changes the defaults held by the shared analyser. Each value is handled separately, so passing
// NaN or an infinity for one order leaves its tolerance as it was: (NaN, 0.01, NaN) sets G1 alone.
// Finite values go to the setters without a sign check here.
TOLVANE_API void set_continuity_tolerances(double g0, double g1, double g2)
{
    orn_internal::runGuardedVoid("set_continuity_tolerances", [&] {
        ContinuityAnalyzer& analyzer = sharedContinuityAnalyzer();
        if (std::isfinite(g0))
            analyzer.set_g0_tolerance(g0);
        if (std::isfinite(g1))
            analyzer.set_g1_tolerance(g1);
        if (std::isfinite(g2))
            analyzer.set_g2_tolerance(g2);
    });
}

TOLVANE_API void get_continuity_tolerances(double* g0, double* g1, double* g2)
{
    orn_internal::runGuardedVoid("get_continuity_tolerances", [&] {
        // All three pointers are required; if one is null, none of the others is written.
        if (g0 == nullptr || g1 == nullptr || g2 == nullptr) {
            orn_internal::reportFailure("Invalid output pointers");
            return;
        }
        const ContinuityAnalyzer& analyzer = sharedContinuityAnalyzer();
        *g0 = analyzer.get_g0_tolerance();
        *g1 = analyzer.get_g1_tolerance();
        *g2 = analyzer.get_g2_tolerance();
    });
}
