/*
 * Samples two surface boundaries at matching parameters and judges how well they join. The three
 * analyses share one path: samplePair turns the two edges into index-aligned samples through
 * parameterize_boundary_edge and evaluate_boundary, or into an error text that becomes the report.
 * Otherwise each analysis fills its per-sample lists, condenses them with maxAndMean, compares the
 * maximum with its tolerance and writes the report. The tolerances are the analyser's only state,
 * so they must be set before the analysis they are meant for. validate_edge_adjacency reuses the
 * G0 analysis, once for each running direction of the second boundary.
 */
#include "analysis/continuity_analyzer.h"

#include "surfaces/surface.h"
#include "surfaces/surface_curvature.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <variant>

namespace orn::analysis {

namespace {

using orn::geometry::ParameterDomain;
using orn::geometry::Surface;
using orn::geometry::SurfaceEvaluation;

// Floor for the three tolerances: at zero, round-off alone would fail a matching seam, and below
// zero even a perfect match would fail, since the maxima start from 0.
constexpr double kMinimumTolerance = 1e-6;
constexpr double kPi = 3.141592653589793;

// Both boundaries sampled at matching parameters, or the reason they cannot be.
struct SampledPair {
    // Entry i of all three lists belongs to the same pair of samples; the analyses index them
    // together.
    std::vector<BoundarySample> first;
    std::vector<BoundarySample> second;
    std::vector<double> parameters; // of the first boundary
};

// The surfaces and edge types are checked before anything is evaluated. The caller tells the
// outcomes apart by the alternative held: a string is a refusal and is copied into the report as
// it stands.
std::variant<SampledPair, std::string> samplePair(const Surface* s1, const Surface* s2, const BoundaryEdge& edge1,
                                                  const BoundaryEdge& edge2)
{
    if (s1 == nullptr || s2 == nullptr)
        return std::string("Error: Missing surface");
    if (edge1.edge_type < 0 || edge1.edge_type > 3 || edge2.edge_type < 0 || edge2.edge_type > 3)
        return std::string("Error: Invalid boundary type");
    // The two edges may cover different fractions or run in opposite directions; only their sample
    // counts have to agree, because samples are paired by index. Two empty lists agree as well and
    // give an empty pair, not an error.
    SampledPair pair;
    pair.parameters = ContinuityAnalyzer::parameterize_boundary_edge(edge1);
    const std::vector<double> parameters2 = ContinuityAnalyzer::parameterize_boundary_edge(edge2);
    if (pair.parameters.size() != parameters2.size())
        return std::string("Error: Boundary sample counts don't match");
    for (std::size_t i = 0; i < parameters2.size(); ++i) {
        auto a = ContinuityAnalyzer::evaluate_boundary(*s1, edge1, pair.parameters[i]);
        auto b = ContinuityAnalyzer::evaluate_boundary(*s2, edge2, parameters2[i]);
        // One failing sample refuses the whole pair. Skipping it instead would shift the later
        // samples against the parameters list.
        if (!a || !b)
            return std::string("Error: A boundary sample has no tangent plane");
        pair.first.push_back(*a);
        pair.second.push_back(*b);
    }
    return pair;
}

// Maximum (from 0) and mean of the values; 0 and 0 for none.
std::pair<double, double> maxAndMean(const std::vector<double>& values)
{
    double max = 0.0;
    double sum = 0.0;
    for (double v : values) {
        max = std::max(max, v);
        sum += v;
    }
    // The empty case is handled apart to avoid dividing zero by zero.
    return {max, values.empty() ? 0.0 : sum / static_cast<double>(values.size())};
}

// A value equal to the tolerance is not counted, in line with the analyses, which accept a maximum
// equal to it.
long countAbove(const std::vector<double>& values, double tolerance)
{
    return std::count_if(values.begin(), values.end(), [&](double v) { return v > tolerance; });
}

std::ostringstream reportHeader(const char* title, bool continuous)
{
    // The underline of 29 characters is as long as the titles the analyses pass. The fixed
    // six-decimal format stays with the returned stream, so the figures appended later are written
    // in it too.
    std::ostringstream out;
    out << std::fixed << std::setprecision(6) << title << "\n"
        << std::string(29, '=') << "\n"
        << "Status: " << (continuous ? "CONTINUOUS" : "DISCONTINUOUS") << "\n";
    return out;
}

void reportFooter(std::ostringstream& out, const std::vector<double>& values, double tolerance, bool continuous)
{
    out << "Sample Points: " << values.size() << "\n";
    if (!continuous)
        out << "Violations: " << countAbove(values, tolerance) << "\n";
}

std::string angleText(double radians)
{
    // A local stream keeps the formatting independent of the report's. For example 0.017453 gives
    // "0.017453 rad (0.999983 deg)".
    std::ostringstream out;
    out << std::fixed << std::setprecision(6) << radians << " rad (" << radians * 180.0 / kPi << " deg)";
    return out.str();
}

} // namespace

void ContinuityAnalyzer::set_g0_tolerance(double value) { g0_tolerance_ = std::max(value, kMinimumTolerance); }
void ContinuityAnalyzer::set_g1_tolerance(double value) { g1_tolerance_ = std::max(value, kMinimumTolerance); }
void ContinuityAnalyzer::set_g2_tolerance(double value) { g2_tolerance_ = std::max(value, kMinimumTolerance); }

std::vector<double> ContinuityAnalyzer::parameterize_boundary_edge(const BoundaryEdge& edge)
{
    std::vector<double> parameters;
    for (int i = 0; i < edge.num_samples; ++i) {
        // A single sample would divide by zero, so it sits at the start. Five samples from 1 to 0
        // give 1, 0.75, 0.5, 0.25 and 0, which is how a boundary is read backwards.
        const double s = edge.num_samples == 1 ? 0.0 : static_cast<double>(i) / (edge.num_samples - 1);
        parameters.push_back(edge.start_param + s * (edge.end_param - edge.start_param));
    }
    return parameters;
}

std::optional<BoundarySample> ContinuityAnalyzer::evaluate_boundary(const Surface& surface, const BoundaryEdge& edge,
                                                                    double t)
{
    if (edge.edge_type < 0 || edge.edge_type > 3 || !std::isfinite(t))
        return std::nullopt;
    const bool runsInV = edge.edge_type < 2; // u fixed
    const auto [u, v] = boundaryToSurfaceParameters(surface, edge.edge_type, t);
    // Second derivatives are requested because the normal curvature below needs them; point,
    // tangent and normal would do with the first.
    const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
    if (!e.valid)
        return std::nullopt;
    const Eigen::Vector3d along = (runsInV ? e.dv : e.du).asVector();
    const Eigen::Vector3d normal = e.du.asVector().cross(e.dv.asVector());
    // The first test catches a boundary that shrinks to a point, where no direction along it
    // exists; the second catches parallel or vanishing derivatives, which leave no normal. Both
    // must come before the normalisations, which would otherwise work on almost zero vectors.
    if (along.norm() < 1e-14 || normal.norm() < 1e-14)
        return std::nullopt;
    const Eigen::Vector3d unitNormal = normal.normalized();
    const Eigen::Vector3d unitAlong = along.normalized();
    // Normal × tangent lies in the tangent plane at a right angle to the boundary. Taking this
    // direction rather than the other parameter's derivative makes the curvature independent of
    // how slanted the parameter lines meet the seam. Its sign does not matter, since normal
    // curvature is the same in opposite directions.
    const auto cross = orn::geometry::normalCurvature(e, Vector3D(unitNormal.cross(unitAlong)));
    if (!cross)
        return std::nullopt;
    // The tangent follows the surface's own increasing parameter, also when the edge is sampled
    // from 1 to 0.
    return BoundarySample{e.point, Vector3D(unitAlong), Vector3D(unitNormal), *cross};
}

G0Result ContinuityAnalyzer::analyze_g0_continuity(const Surface* surface1, const Surface* surface2,
                                                   const BoundaryEdge& edge1, const BoundaryEdge& edge2) const
{
    G0Result result;
    // Set before sampling, so a refused result still carries the tolerance in force.
    result.tolerance = g0_tolerance_;
    auto sampled = samplePair(surface1, surface2, edge1, edge2);
    if (auto* error = std::get_if<std::string>(&sampled)) {
        result.report = *error;
        return result;
    }
    auto& pair = std::get<SampledPair>(sampled);
    double squares = 0.0;
    for (std::size_t i = 0; i < pair.first.size(); ++i) {
        const double gap = (pair.first[i].point.asVector() - pair.second[i].point.asVector()).norm();
        result.gap_distances.push_back(gap);
        result.sample_points.push_back(pair.first[i].point);
        // Squares are summed here because maxAndMean gives no root mean square. Gaps of 3 and 4
        // give an average of 3.5 and an RMS of about 3.54, which weighs large gaps more.
        squares += gap * gap;
    }
    std::tie(result.max_gap, result.average_gap) = maxAndMean(result.gap_distances);
    const auto n = static_cast<double>(result.gap_distances.size());
    result.rms_gap = n > 0 ? std::sqrt(squares / n) : 0.0;
    // The list can be moved out because nothing reads the pair's parameters after this.
    result.parameters = std::move(pair.parameters);
    result.is_continuous = g0_tolerance_ >= result.max_gap;
    auto out = reportHeader("G0 Continuity Analysis Report", result.is_continuous);
    out << "Maximum Gap: " << result.max_gap << "\n"
        << "Average Gap: " << result.average_gap << "\n"
        << "RMS Gap: " << result.rms_gap << "\n"
        << "Tolerance: " << result.tolerance << "\n";
    reportFooter(out, result.gap_distances, g0_tolerance_, result.is_continuous);
    result.report = out.str();
    return result;
}

G1Result ContinuityAnalyzer::analyze_g1_continuity(const Surface* surface1, const Surface* surface2,
                                                   const BoundaryEdge& edge1, const BoundaryEdge& edge2) const
{
    G1Result result;
    result.tolerance = g1_tolerance_;
    auto sampled = samplePair(surface1, surface2, edge1, edge2);
    if (auto* error = std::get_if<std::string>(&sampled)) {
        result.report = *error;
        return result;
    }
    auto& pair = std::get<SampledPair>(sampled);
    for (std::size_t i = 0; i < pair.first.size(); ++i) {
        const BoundarySample& a = pair.first[i];
        const BoundarySample& b = pair.second[i];
        // atan2 of sine and cosine keeps small angles accurate, where the arc cosine near 1 does not.
        const Eigen::Vector3d& n1 = a.normal.asVector();
        const Eigen::Vector3d& n2 = b.normal.asVector();
        // The absolute cosine folds the angle into 0 to pi/2: normals (0, 0, 1) and (0, 0, -1)
        // have sine 0 and cosine -1, and give 0 instead of pi.
        result.angle_deviations.push_back(std::atan2(n1.cross(n2).norm(), std::abs(n1.dot(n2))));
        result.sample_points.push_back(a.point);
        result.tangents1.push_back(a.tangent);
        result.tangents2.push_back(b.tangent);
        result.normals1.push_back(a.normal);
        result.normals2.push_back(b.normal);
    }
    std::tie(result.max_angle, result.average_angle) = maxAndMean(result.angle_deviations);
    result.parameters = std::move(pair.parameters);
    // Only the angle decides; a positional gap does not affect this verdict, so a caller wanting a
    // full G1 joint has to run the G0 analysis too.
    result.is_continuous = g1_tolerance_ >= result.max_angle;
    auto out = reportHeader("G1 Continuity Analysis Report", result.is_continuous);
    out << "Maximum Angle Deviation: " << angleText(result.max_angle) << "\n"
        << "Average Angle Deviation: " << angleText(result.average_angle) << "\n"
        << "Tolerance: " << angleText(result.tolerance) << "\n";
    reportFooter(out, result.angle_deviations, g1_tolerance_, result.is_continuous);
    result.report = out.str();
    return result;
}

G2Result ContinuityAnalyzer::analyze_g2_continuity(const Surface* surface1, const Surface* surface2,
                                                   const BoundaryEdge& edge1, const BoundaryEdge& edge2) const
{
    G2Result result;
    result.tolerance = g2_tolerance_;
    auto sampled = samplePair(surface1, surface2, edge1, edge2);
    if (auto* error = std::get_if<std::string>(&sampled)) {
        result.report = *error;
        return result;
    }
    auto& pair = std::get<SampledPair>(sampled);
    std::vector<double> differences;
    for (std::size_t i = 0; i < pair.first.size(); ++i) {
        const BoundarySample& a = pair.first[i];
        const BoundarySample& b = pair.second[i];
        // A normal curvature changes sign with the normal it is measured against. With opposed
        // normals, 0.5 on the first surface and -0.5 on the second describe the same bend: the
        // factor -1 turns the second into 0.5 and the difference is 0.
        const double orientation = a.normal.asVector().dot(b.normal.asVector()) < 0.0 ? -1.0 : 1.0;
        result.sample_points.push_back(a.point);
        result.curvatures1.push_back(a.crossCurvature);
        result.curvatures2.push_back(orientation * b.crossCurvature);
        differences.push_back(std::abs(result.curvatures1.back() - result.curvatures2.back()));
    }
    std::tie(result.max_curvature_difference, result.average_curvature_difference) = maxAndMean(differences);
    result.parameters = std::move(pair.parameters);
    // Compared as an absolute difference of curvatures, in units of inverse length, so the same
    // tolerance is stricter or looser depending on the scale of the model.
    result.is_continuous = g2_tolerance_ >= result.max_curvature_difference;
    auto out = reportHeader("G2 Continuity Analysis Report", result.is_continuous);
    out << "Maximum Curvature Difference: " << result.max_curvature_difference << "\n"
        << "Average Curvature Difference: " << result.average_curvature_difference << "\n"
        << "Tolerance: " << result.tolerance << "\n";
    reportFooter(out, differences, g2_tolerance_, result.is_continuous);
    result.report = out.str();
    return result;
}

bool ContinuityAnalyzer::validate_edge_adjacency(const Surface* surface1, const Surface* surface2,
                                                 const BoundaryEdge& edge1, const BoundaryEdge& edge2) const
{
    // Rejects unequal counts before any evaluation, and counts below 1 because an empty pair has a
    // maximum gap of 0 and would pass as continuous.
    if (edge1.num_samples != edge2.num_samples || edge1.num_samples < 1)
        return false;
    // Swapping the ends runs the second boundary backwards, so its first sample faces the first
    // boundary's last one. The caller's edge is left alone.
    BoundaryEdge reversed = edge2;
    std::swap(reversed.start_param, reversed.end_param);
    // The direction as given is tried first and the second analysis is skipped when it fits. An
    // error leaves the gap list empty and counts as no match.
    for (const BoundaryEdge& other : {edge2, reversed}) {
        const G0Result result = analyze_g0_continuity(surface1, surface2, edge1, other);
        if (!result.gap_distances.empty() && result.is_continuous)
            return true;
    }
    return false;
}

// Does not check edge_type: a value below 2 other than 0 is treated as 1 and one above 2 as 3, so
// callers test the range first. With u from 0 to 4, edge 3 at t = 0.25 gives u = 1 and v at its
// largest.
std::pair<double, double> boundaryToSurfaceParameters(const Surface& surface, int edge_type, double t)
{
    const ParameterDomain d = surface.getParameterDomain();
    const bool runsInV = edge_type < 2;
    const double fixed = runsInV ? (edge_type == 0 ? d.uMin : d.uMax) : (edge_type == 2 ? d.vMin : d.vMax);
    const double running = runsInV ? d.vMin + t * (d.vMax - d.vMin) : d.uMin + t * (d.uMax - d.uMin);
    return runsInV ? std::pair{fixed, running} : std::pair{running, fixed};
}

ContinuityAnalyzer& sharedContinuityAnalyzer()
{
    // Built on first use and kept until the program ends. The reference is mutable, so a tolerance
    // set through it holds for later users of the shared analyser as well.
    static ContinuityAnalyzer analyzer;
    return analyzer;
}

} // namespace orn::analysis
