#include "analysis/boundary_stitching.h"

#include "analysis/continuity_analyzer.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/parametric_surface.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orn::surface_stitching {

namespace {

using orn::geometry::BSplineSurface;
using orn::geometry::NurbsSurface;
using orn::geometry::ParametricSurface;
using orn::geometry::SplineSurface;

constexpr int kQualitySamples = 50;
constexpr double kKnotTolerance = 1e-9;

bool isBoundary(int b) { return b >= 0 && b <= 3; }

// The control rows of one boundary of a spline surface: row 0 is the boundary itself, rows 1 and 2
// the next ones inwards.
class BoundaryRows {
public:
    BoundaryRows(SplineSurface& surface, int boundary) : surface_(surface), boundary_(boundary) {}

    bool runsAlongU() const { return boundary_ < 2; }
    int length() const { return runsAlongU() ? surface_.getUControlPointCount() : surface_.getVControlPointCount(); }
    int depth() const { return runsAlongU() ? surface_.getVControlPointCount() : surface_.getUControlPointCount(); }
    int degreeAlong() const { return runsAlongU() ? surface_.getUDegree() : surface_.getVDegree(); }

    Point3D get(int row, int k) const
    {
        const auto [i, j] = index(row, k);
        return surface_.getControlPoint(i, j);
    }
    void set(int row, int k, const Point3D& p)
    {
        const auto [i, j] = index(row, k);
        surface_.setControlPoint(i, j, p);
    }

    // Knots along the boundary scaled to [0, 1].
    std::vector<double> normalizedKnotsAlong() const
    {
        std::vector<double> knots = runsAlongU() ? surface_.getUKnotVector() : surface_.getVKnotVector();
        const double first = knots.front();
        const double span = knots.back() - first;
        for (double& k : knots)
            k = span > 0.0 ? (k - first) / span : 0.0;
        return knots;
    }

    // The boundary row is the boundary curve only when the knots across the seam are clamped there.
    bool clampedAtSeam() const
    {
        const std::vector<double> knots = runsAlongU() ? surface_.getVKnotVector() : surface_.getUKnotVector();
        const int degree = runsAlongU() ? surface_.getVDegree() : surface_.getUDegree();
        if (static_cast<int>(knots.size()) < degree + 1)
            return false;
        const bool atStart = boundary_ % 2 == 0;
        const auto first = atStart ? knots.begin() : knots.end() - (degree + 1);
        return std::all_of(first, first + degree + 1, [&](double k) { return std::abs(k - *first) <= kKnotTolerance; });
    }

    // Degree across the seam and the distances from the seam of the next two knots across, read
    // from the seam inwards: a clamped end's first and second cross derivatives are
    //   C' = p / h1 (P1 − P0),  C'' = p (p − 1) / h1 ((P2 − P1) / h2 − (P1 − P0) / h1).
    struct CrossSpans {
        int degree;
        double h1;
        double h2;
    };
    CrossSpans crossSpans() const
    {
        const std::vector<double> knots = runsAlongU() ? surface_.getVKnotVector() : surface_.getUKnotVector();
        const int p = runsAlongU() ? surface_.getVDegree() : surface_.getUDegree();
        const std::size_t last = knots.size() - 1;
        const auto fromSeam = [&](std::size_t i) {
            return boundary_ % 2 == 0 ? knots[i] - knots.front() : knots.back() - knots[last - i];
        };
        return {p, fromSeam(p + 1), fromSeam(p + 2)};
    }

private:
    std::pair<int, int> index(int row, int k) const
    {
        const int nu = surface_.getUControlPointCount();
        const int nv = surface_.getVControlPointCount();
        switch (boundary_) {
        case 0: return {k, row};
        case 1: return {k, nv - 1 - row};
        case 2: return {row, k};
        default: return {nu - 1 - row, k};
        }
    }

    SplineSurface& surface_;
    int boundary_;
};

// The two boundaries as control rows that can be paired point for point, or the reason they cannot.
struct RowPair {
    std::optional<BoundaryRows> first;
    std::optional<BoundaryRows> second;
    int code = STITCH_OK;
};

RowPair pairRows(geometry::Surface* s1, int boundary1, geometry::Surface* s2, int boundary2, bool bsplineOnly)
{
    RowPair pair;
    if (s1 == nullptr || s2 == nullptr) {
        pair.code = STITCH_UNKNOWN_SURFACE;
        return pair;
    }
    const auto accepted = [&](orn::geometry::Surface* s) -> SplineSurface* {
        if (dynamic_cast<BSplineSurface*>(s) != nullptr || (!bsplineOnly && dynamic_cast<NurbsSurface*>(s) != nullptr))
            return dynamic_cast<SplineSurface*>(s);
        return nullptr;
    };
    SplineSurface* spline1 = accepted(s1);
    SplineSurface* spline2 = accepted(s2);
    if (spline1 == nullptr || spline2 == nullptr) {
        pair.code = STITCH_NOT_SPLINE;
        return pair;
    }
    if (!isBoundary(boundary1) || !isBoundary(boundary2) || (boundary1 < 2) != (boundary2 < 2)) {
        pair.code = STITCH_BOUNDARIES_NOT_PAIRED;
        return pair;
    }
    pair.first.emplace(*spline1, boundary1);
    pair.second.emplace(*spline2, boundary2);
    const auto k1 = pair.first->normalizedKnotsAlong();
    const auto k2 = pair.second->normalizedKnotsAlong();
    const bool sameKnots = k1.size() == k2.size() && std::equal(k1.begin(), k1.end(), k2.begin(), [](double a, double b) {
                               return std::abs(a - b) <= kKnotTolerance;
                           });
    if (pair.first->length() != pair.second->length() || pair.first->degreeAlong() != pair.second->degreeAlong() ||
        !sameKnots || !pair.first->clampedAtSeam() || !pair.second->clampedAtSeam())
        pair.code = STITCH_ROWS_DIFFER;
    return pair;
}

Eigen::Vector3d at(const BoundaryRows& rows, int row, int k) { return rows.get(row, k).asVector(); }

// Maps a boundary of these functions onto the analyser's numbering (0 u minimum ... 3 v maximum).
int analyserEdge(BoundaryType b)
{
    switch (b) {
    case U_MIN: return 2;
    case U_MAX: return 3;
    case V_MIN: return 0;
    default: return 1;
    }
}

} // namespace

BoundaryInfo analyze_surface_boundary(const geometry::Surface* surface, BoundaryType type)
{
    BoundaryInfo info;
    info.boundary_type = type;
    auto* spline = dynamic_cast<const SplineSurface*>(surface);
    if (spline == nullptr || !isBoundary(type))
        return info;
    const BoundaryRows rows(const_cast<SplineSurface&>(*spline), type); // read through const rows only
    const auto domain = spline->getParameterDomain();
    info.degree = rows.degreeAlong();
    info.num_control_points = rows.length();
    info.parameter_range = rows.runsAlongU() ? std::pair{domain.uMin, domain.uMax} : std::pair{domain.vMin, domain.vMax};
    info.is_valid = true;
    return info;
}

CompatibilityResult check_boundary_compatibility(const BoundaryInfo& first, const BoundaryInfo& second)
{
    CompatibilityResult result;
    if (!first.is_valid || !second.is_valid) {
        result.message = "One or both boundaries are invalid";
        return result;
    }
    result.unified_degree = std::max(first.degree, second.degree);
    result.unified_control_points = std::max(first.num_control_points, second.num_control_points);
    result.unified_parameter_range = {std::min(first.parameter_range.first, second.parameter_range.first),
                                      std::max(first.parameter_range.second, second.parameter_range.second)};
    result.needs_degree_elevation_1 = first.degree < result.unified_degree;
    result.needs_degree_elevation_2 = second.degree < result.unified_degree;
    result.needs_reparameterization_1 = first.parameter_range != result.unified_parameter_range;
    result.needs_reparameterization_2 = second.parameter_range != result.unified_parameter_range;
    result.compatible = true;
    return result;
}

bool make_boundaries_compatible(BoundaryInfo& first, BoundaryInfo& second)
{
    const CompatibilityResult result = check_boundary_compatibility(first, second);
    if (!result.compatible)
        return false;
    for (BoundaryInfo* info : {&first, &second}) {
        info->degree = result.unified_degree;
        info->parameter_range = result.unified_parameter_range;
        info->num_control_points = result.unified_control_points;
    }
    return true;
}

std::vector<Point3D> extract_boundary_control_points(const geometry::Surface* surface, BoundaryType type)
{
    auto* spline = dynamic_cast<const SplineSurface*>(surface);
    if (spline == nullptr || !isBoundary(type))
        return {};
    const BoundaryRows rows(const_cast<SplineSurface&>(*spline), type); // read through const rows only
    std::vector<Point3D> points;
    for (int k = 0; k < rows.length(); ++k)
        points.push_back(rows.get(0, k));
    return points;
}

bool replace_boundary_control_points(geometry::Surface* surface, BoundaryType type, const std::vector<Point3D>& points)
{
    auto* spline = dynamic_cast<SplineSurface*>(surface);
    if (spline == nullptr || !isBoundary(type))
        return false;
    BoundaryRows rows(*spline, type);
    if (static_cast<int>(points.size()) != rows.length())
        return false;
    for (int k = 0; k < rows.length(); ++k)
        rows.set(0, k, points[k]);
    return true;
}

std::vector<Point3D> calculate_middle_boundary(const std::vector<Point3D>& first, const std::vector<Point3D>& second)
{
    std::vector<Point3D> middle;
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i)
        middle.emplace_back(0.5 * (first[i].asVector() + second[i].asVector()));
    return middle;
}

int correct_g0(geometry::Surface* surface1, int boundary1, geometry::Surface* surface2, int boundary2, int mode)
{
    RowPair pair = pairRows(surface1, boundary1, surface2, boundary2, false);
    if (pair.code != STITCH_OK)
        return pair.code;
    BoundaryRows& r1 = *pair.first;
    BoundaryRows& r2 = *pair.second;
    for (int k = 0; k < r1.length(); ++k) {
        if (mode == TO_RIGHT)
            r1.set(0, k, r2.get(0, k));
        else if (mode == TO_MIDDLE)
            r1.set(0, k, Point3D(0.5 * (at(r1, 0, k) + at(r2, 0, k))));
        if (mode == TO_LEFT || mode == TO_MIDDLE)
            r2.set(0, k, r1.get(0, k));
    }
    return STITCH_OK;
}

namespace {

// The part of a G1 or G2 step that follows the lower step: two B-spline surfaces with `rowsNeeded`
// rows across the seam each; `move` gets both row sets and the ratio of the second surface's leg to
// the first's at k = 0 (1 when either leg has no length). Rows count from the seam inwards, so the
// same moves serve boundaries of either end.
template <typename Move>
int correctAcrossSeam(geometry::Surface* surface1, int boundary1, geometry::Surface* surface2, int boundary2,
                      int rowsNeeded, Move&& move)
{
    RowPair pair = pairRows(surface1, boundary1, surface2, boundary2, true);
    if (pair.code != STITCH_OK)
        return pair.code;
    BoundaryRows& r1 = *pair.first;
    BoundaryRows& r2 = *pair.second;
    if (r1.depth() < rowsNeeded || r2.depth() < rowsNeeded)
        return STITCH_ROWS_DIFFER;
    const double leg1 = (at(r1, 0, 0) - at(r1, 1, 0)).norm();
    const double leg2 = (at(r2, 1, 0) - at(r2, 0, 0)).norm();
    return move(r1, r2, leg2 > 1e-10 && leg1 > 1e-10 ? leg2 / leg1 : 1.0);
}

} // namespace

int correct_g1(geometry::Surface* surface1, int boundary1, geometry::Surface* surface2, int boundary2, int mode)
{
    if (const int g0 = correct_g0(surface1, boundary1, surface2, boundary2, mode); g0 != STITCH_OK)
        return g0;
    return correctAcrossSeam(surface1, boundary1, surface2, boundary2, 2,
                             [](const BoundaryRows& r1, BoundaryRows& r2, double f) {
                                 for (int k = 0; k < r1.length(); ++k)
                                     r2.set(1, k, Point3D(at(r2, 0, k) + f * (at(r1, 0, k) - at(r1, 1, k))));
                                 return STITCH_OK;
                             });
}

int correct_g2(geometry::Surface* surface1, int boundary1, geometry::Surface* surface2, int boundary2, int mode)
{
    if (const int g1 = correct_g1(surface1, boundary1, surface2, boundary2, mode); g1 != STITCH_OK)
        return g1;
    // After the G1 step the second surface's cross derivative is −λ times the first's (λ from the
    // legs, degrees and first spans); the same normal curvature then needs λ² times the first's
    // second cross derivative, which the second inner row sets.
    return correctAcrossSeam(surface1, boundary1, surface2, boundary2, 3,
                             [](const BoundaryRows& r1, BoundaryRows& r2, double f) {
                                 const auto a = r1.crossSpans();
                                 const auto b = r2.crossSpans();
                                 if (a.degree < 2 || b.degree < 2 || !(a.h1 > 0.0 && a.h2 > 0.0 && b.h1 > 0.0 && b.h2 > 0.0))
                                     return static_cast<int>(STITCH_ROWS_DIFFER);
                                 const double lambda = (b.degree * f / b.h1) / (a.degree / a.h1);
                                 for (int k = 0; k < r1.length(); ++k) {
                                     const Eigen::Vector3d leg1 = at(r1, 1, k) - at(r1, 0, k);
                                     const Eigen::Vector3d second1 = a.degree * (a.degree - 1) / a.h1 *
                                                                     ((at(r1, 2, k) - at(r1, 1, k)) / a.h2 - leg1 / a.h1);
                                     const Eigen::Vector3d leg2 = at(r2, 1, k) - at(r2, 0, k);
                                     const Eigen::Vector3d second2 = lambda * lambda * second1;
                                     r2.set(2, k, Point3D(at(r2, 1, k) +
                                                          b.h2 * (second2 * b.h1 / (b.degree * (b.degree - 1)) + leg2 / b.h1)));
                                 }
                                 return static_cast<int>(STITCH_OK);
                             });
}

bool stitch_surfaces_direct_manipulation(geometry::Surface* surface1, BoundaryType boundary1,
                                         geometry::Surface* surface2, BoundaryType boundary2,
                                         const StitchingParams& params)
{
    if (params.mode < TO_LEFT || params.mode > TO_MIDDLE)
        return false;
    switch (params.continuity) {
    case 0: return correct_g0(surface1, boundary1, surface2, boundary2, params.mode) == STITCH_OK;
    case 1: return correct_g1(surface1, boundary1, surface2, boundary2, params.mode) == STITCH_OK;
    case 2: return correct_g2(surface1, boundary1, surface2, boundary2, params.mode) == STITCH_OK;
    default: return false;
    }
}

ContinuityMetrics verify_stitching_quality(const geometry::Surface* surface1, BoundaryType boundary1,
                                           const geometry::Surface* surface2, BoundaryType boundary2,
                                           const StitchingParams& params)
{
    using orn::analysis::BoundaryEdge;
    ContinuityMetrics metrics;
    orn::analysis::ContinuityAnalyzer analyzer;
    const BoundaryEdge edge1(analyserEdge(boundary1), 0.0, 1.0, kQualitySamples);
    const BoundaryEdge edge2(analyserEdge(boundary2), 0.0, 1.0, kQualitySamples);
    const auto g0 = analyzer.analyze_g0_continuity(surface1, surface2, edge1, edge2);
    const auto g1 = analyzer.analyze_g1_continuity(surface1, surface2, edge1, edge2);
    const auto g2 = analyzer.analyze_g2_continuity(surface1, surface2, edge1, edge2);
    if (g0.gap_distances.empty() || g1.angle_deviations.empty() || g2.curvatures1.empty())
        return metrics;
    metrics.max_position_gap = g0.max_gap;
    metrics.max_tangent_angle = g1.max_angle;
    metrics.max_curvature_deviation = g2.max_curvature_difference;
    metrics.sample_count = static_cast<int>(g0.gap_distances.size());
    metrics.position_ok = params.position_tolerance >= metrics.max_position_gap;
    metrics.tangent_ok = params.angular_tolerance >= metrics.max_tangent_angle;
    return metrics;
}

} // namespace orn::surface_stitching
