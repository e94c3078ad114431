#include "analysis/boundary_stitching.h"

#include "analysis/continuity_analyzer.h"
#include "analysis/stitch_fold_check.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/parametric_surface.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <optional>
#include <sstream>
#include <tuple>

namespace orn::surface_stitching {

namespace {

using orn::geometry::BSplineSurface;
using orn::geometry::NurbsSurface;
using orn::geometry::ParametricSurface;
using orn::geometry::SplineSurface;

constexpr int kQualitySamples = 50;
constexpr int kSeamSamplesMinimum = 64;
constexpr int kSeamSamplesPerControlPoint = 16;
constexpr double kKnotTolerance = 1e-9;

bool isBoundary(int b) { return b >= 0 && b <= 3; }

// The control rows of one boundary of a spline surface: row 0 is the boundary itself, rows 1 and 2
// the next ones inwards.
class BoundaryRows {
public:
    BoundaryRows(SplineSurface& surface, int boundary) : surface_(surface), boundary_(boundary) {}

    // Reads the rows from their far end, so that point k pairs with a neighbour running the other way.
    void reverse() { reversed_ = !reversed_; }
    bool reversed() const { return reversed_; }

    int boundary() const { return boundary_; }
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

    // Knots along the boundary scaled to [0, 1], in reading order.
    std::vector<double> normalizedKnotsAlong() const
    {
        std::vector<double> knots = runsAlongU() ? surface_.getUKnotVector() : surface_.getVKnotVector();
        const double first = knots.front();
        const double span = knots.back() - first;
        for (double& k : knots)
            k = span > 0.0 ? (k - first) / span : 0.0;
        if (reversed_) {
            std::reverse(knots.begin(), knots.end());
            for (double& k : knots)
                k = 1.0 - k;
        }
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

    std::pair<int, int> netIndex(int row, int k) const { return index(row, k); }
    const SplineSurface& surface() const { return surface_; }

private:
    std::pair<int, int> index(int row, int k) const
    {
        if (reversed_)
            k = length() - 1 - k;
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
    bool reversed_ = false;
};

// Whether the rows pair more closely end to start than start to start, summed over every point,
// so that a closed row (a ring) is read by its whole run rather than its coinciding ends.
bool runOpposite(const BoundaryRows& first, const BoundaryRows& second)
{
    const int n = first.length();
    double same = 0.0;
    double opposite = 0.0;
    for (int k = 0; k < n; ++k) {
        same += first.get(0, k).distanceTo(second.get(0, k));
        opposite += first.get(0, k).distanceTo(second.get(0, n - 1 - k));
    }
    return opposite < same;
}

// The two boundaries as control rows that can be paired point for point, each point with the one
// it faces (the second read backwards when it runs the other way), or the reason they cannot.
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
    if (pair.first->length() == pair.second->length() && runOpposite(*pair.first, *pair.second))
        pair.second->reverse();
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

namespace {

// The weights of a boundary row in running order: 1 for a non-rational surface.
std::vector<double> rowWeights(const geometry::Surface& surface, const BoundaryRows& rows)
{
    std::vector<double> weights(static_cast<std::size_t>(rows.length()), 1.0);
    if (const auto* nurbs = dynamic_cast<const NurbsSurface*>(&surface))
        for (int k = 0; k < rows.length(); ++k) {
            const auto [i, j] = rows.netIndex(0, k);
            weights[static_cast<std::size_t>(k)] = nurbs->getWeight(i, j);
        }
    return weights;
}

// All equal to a relative 1e-12: the row is then its polynomial curve, whatever its weights.
bool uniformWeights(const std::vector<double>& weights)
{
    const auto [low, high] = std::minmax_element(weights.begin(), weights.end());
    return *high - *low <= 1e-12 * *high;
}

// Puts the boundary row onto `points` with `weights`; a non-rational surface is given uniform
// weights only, which leave its row the same curve.
void placeRow(geometry::Surface& surface, BoundaryRows& rows, const std::vector<Point3D>& points,
              const std::vector<double>& weights)
{
    auto* nurbs = dynamic_cast<NurbsSurface*>(&surface);
    if (nurbs == nullptr) {
        for (int k = 0; k < rows.length(); ++k)
            rows.set(0, k, points[static_cast<std::size_t>(k)]);
        return;
    }
    auto net = nurbs->getControlPoints();
    auto netWeights = nurbs->getWeights();
    for (int k = 0; k < rows.length(); ++k) {
        const auto [i, j] = rows.netIndex(0, k);
        net[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = points[static_cast<std::size_t>(k)];
        netWeights[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = weights[static_cast<std::size_t>(k)];
    }
    *nurbs = NurbsSurface(net, netWeights, nurbs->getUKnotVector(), nurbs->getVKnotVector(), nurbs->getUDegree(),
                          nurbs->getVDegree());
}

// A whole surface as it was before a stitch, to put back when the stitch is refused.
class SavedSurface {
public:
    explicit SavedSurface(geometry::Surface& surface) : surface_(surface), copy_(surface.clone()) {}
    const geometry::Surface& original() const { return *copy_; }
    void restore() const
    {
        if (auto* nurbs = dynamic_cast<NurbsSurface*>(&surface_))
            *nurbs = dynamic_cast<const NurbsSurface&>(*copy_);
        else if (auto* bspline = dynamic_cast<BSplineSurface*>(&surface_))
            *bspline = dynamic_cast<const BSplineSurface&>(*copy_);
    }

private:
    geometry::Surface& surface_;
    std::unique_ptr<geometry::Surface> copy_;
};

// A point of the boundary at fraction t of its parameter range, running as its control row does.
Point3D boundaryPoint(const geometry::Surface& surface, int boundary, double t)
{
    const auto d = surface.getParameterDomain();
    const double u = d.uMin + t * (d.uMax - d.uMin);
    const double v = d.vMin + t * (d.vMax - d.vMin);
    switch (boundary) {
    case 0: return surface.evaluate(u, d.vMin);
    case 1: return surface.evaluate(u, d.vMax);
    case 2: return surface.evaluate(d.uMin, v);
    default: return surface.evaluate(d.uMax, v);
    }
}

// The largest distance between the two boundaries at matching fractions (the second's counted
// from its far end when it runs the other way), sampled densely enough for every knot span of the
// rows to be crossed many times.
double measuredSeamGap(const geometry::Surface& s1, int boundary1, const geometry::Surface& s2, int boundary2,
                       bool reversed, int samples)
{
    double gap = 0.0;
    for (int s = 0; s <= samples; ++s) {
        const double t = static_cast<double>(s) / samples;
        gap = std::max(gap, boundaryPoint(s1, boundary1, t).distanceTo(boundaryPoint(s2, boundary2, reversed ? 1.0 - t : t)));
    }
    return gap;
}

int seamSamples(int rowLength) { return std::max(kSeamSamplesMinimum, kSeamSamplesPerControlPoint * rowLength); }

// Round-off of evaluating two equal rows on domains of their own, which no tolerance can ask below.
double roundOffFloor(const BoundaryRows& r1, const BoundaryRows& r2)
{
    double extent = 1.0;
    for (const BoundaryRows* rows : {&r1, &r2})
        for (int k = 0; k < rows->length(); ++k)
            extent = std::max(extent, rows->get(0, k).asVector().cwiseAbs().maxCoeff());
    return 1e-13 * extent;
}

std::string figure(double value)
{
    std::ostringstream text;
    text << std::setprecision(3) << value;
    return text.str();
}

StitchOutcome refused(int code, std::string reason) { return {code, std::move(reason), 0.0}; }

std::string pairingReason(int code, int continuity)
{
    switch (code) {
    case STITCH_UNKNOWN_SURFACE: return "a surface is missing";
    case STITCH_NOT_SPLINE:
        return continuity == 0 ? "a surface is not a B-spline or NURBS surface"
                               : "G1 and G2 take B-spline surfaces only";
    case STITCH_BOUNDARIES_NOT_PAIRED: return "the boundaries are not both from 0, 1 or both from 2, 3";
    default:
        return "the boundary rows do not pair (other count, degree or knots along the seam, or not clamped at it)";
    }
}

// The boundary rows made one curve, points and weights alike: homogeneous mid points under
// TO_MIDDLE, which are the plain mid points when the weights agree.
StitchOutcome closeRows(geometry::Surface& s1, BoundaryRows& r1, geometry::Surface& s2, BoundaryRows& r2, int mode)
{
    const std::vector<double> w1 = rowWeights(s1, r1);
    const std::vector<double> w2 = rowWeights(s2, r2);
    std::vector<Point3D> points;
    std::vector<double> weights;
    for (int k = 0; k < r1.length(); ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        if (mode == TO_MIDDLE) {
            const double w = w1[at] + w2[at];
            points.emplace_back((w1[at] * r1.get(0, k).asVector() + w2[at] * r2.get(0, k).asVector()) / w);
            weights.push_back(0.5 * w);
        } else {
            points.push_back(mode == TO_RIGHT ? r2.get(0, k) : r1.get(0, k));
            weights.push_back(mode == TO_RIGHT ? w2[at] : w1[at]);
        }
    }
    const bool firstMoves = mode != TO_LEFT;
    const bool secondMoves = mode != TO_RIGHT;
    const auto cannotTake = [&](const char* which) {
        return refused(STITCH_ROWS_DIFFER, std::string("the ") + which +
                                               " surface is not rational and cannot take the rational seam "
                                               "(its weights run from " +
                                               figure(*std::min_element(weights.begin(), weights.end())) + " to " +
                                               figure(*std::max_element(weights.begin(), weights.end())) + ")");
    };
    if (firstMoves && dynamic_cast<NurbsSurface*>(&s1) == nullptr && !uniformWeights(weights))
        return cannotTake("first");
    if (secondMoves && dynamic_cast<NurbsSurface*>(&s2) == nullptr && !uniformWeights(weights))
        return cannotTake("second");
    if (firstMoves)
        placeRow(s1, r1, points, weights);
    if (secondMoves)
        placeRow(s2, r2, points, weights);
    return {STITCH_OK, {}, 0.0};
}

// The moving surface's leg across the seam over the fixed one's at k = 0 (1 when either has no
// length).
double legRatio(const BoundaryRows& fixed, const BoundaryRows& moving)
{
    const double legFixed = (at(fixed, 0, 0) - at(fixed, 1, 0)).norm();
    const double legMoving = (at(moving, 1, 0) - at(moving, 0, 0)).norm();
    return legMoving > 1e-10 && legFixed > 1e-10 ? legMoving / legFixed : 1.0;
}

// The moving surface's first inner row on the prolongation of the fixed surface's legs, keeping
// the moving surface's leg length at k = 0. Rows count from the seam inwards, so the same move
// serves boundaries of either end.
void alignFirstInnerRow(const BoundaryRows& fixed, BoundaryRows& moving)
{
    const double f = legRatio(fixed, moving);
    for (int k = 0; k < fixed.length(); ++k)
        moving.set(1, k, Point3D(at(moving, 0, k) + f * (at(fixed, 0, k) - at(fixed, 1, k))));
}

// After the G1 step the moving surface's cross derivative is −λ times the fixed one's (λ from the
// legs, degrees and first spans); the same normal curvature then needs λ² times the fixed
// surface's second cross derivative, which the moving surface's second inner row sets.
void alignSecondInnerRow(const BoundaryRows& fixed, BoundaryRows& moving)
{
    const auto a = fixed.crossSpans();
    const auto b = moving.crossSpans();
    const double lambda = (b.degree * legRatio(fixed, moving) / b.h1) / (a.degree / a.h1);
    for (int k = 0; k < fixed.length(); ++k) {
        const Eigen::Vector3d leg1 = at(fixed, 1, k) - at(fixed, 0, k);
        const Eigen::Vector3d second1 =
            a.degree * (a.degree - 1) / a.h1 * ((at(fixed, 2, k) - at(fixed, 1, k)) / a.h2 - leg1 / a.h1);
        const Eigen::Vector3d leg2 = at(moving, 1, k) - at(moving, 0, k);
        const Eigen::Vector3d second2 = lambda * lambda * second1;
        moving.set(2, k, Point3D(at(moving, 1, k) + b.h2 * (second2 * b.h1 / (b.degree * (b.degree - 1)) + leg2 / b.h1)));
    }
}

// Why the seam misses the continuity asked, measured along its whole length by the continuity
// analyser (normal lines at G1, normal curvature across the seam at G2), or nothing when it holds.
// A curvature jump is judged against the angular tolerance times the larger of the two curvatures
// and the seam's own inverse length, so the check means the same at every size.
std::string seamShortfall(const geometry::Surface& s1, int boundary1, const geometry::Surface& s2, int boundary2,
                          bool reversed, int continuity, double angularTolerance, int samples)
{
    using orn::analysis::BoundaryEdge;
    if (continuity == 0)
        return {};
    const orn::analysis::ContinuityAnalyzer analyzer;
    // At the middles of equal cells, never on a knot: there a surface only C0 along the seam has
    // two tangents, and two surfaces read from opposite ends would each give the other's.
    const double first = 0.5 / samples;
    const BoundaryEdge edge1(analyserEdge(static_cast<BoundaryType>(boundary1)), first, 1.0 - first, samples);
    const BoundaryEdge edge2(analyserEdge(static_cast<BoundaryType>(boundary2)), reversed ? 1.0 - first : first,
                             reversed ? first : 1.0 - first, samples);
    const auto g1 = analyzer.analyze_g1_continuity(&s1, &s2, edge1, edge2);
    if (g1.angle_deviations.empty())
        return "the seam cannot be measured: a point of it has no tangent plane";
    const auto worstAngle = std::max_element(g1.angle_deviations.begin(), g1.angle_deviations.end());
    const double along = g1.parameters[static_cast<std::size_t>(worstAngle - g1.angle_deviations.begin())];
    if (!(*worstAngle <= angularTolerance))
        return "the normals across the seam differ by " + figure(*worstAngle) + " rad at t = " + figure(along) +
               ", beyond the angular tolerance " + figure(angularTolerance);
    if (continuity == 1)
        return {};
    const auto g2 = analyzer.analyze_g2_continuity(&s1, &s2, edge1, edge2);
    if (g2.curvatures1.empty())
        return "the seam cannot be measured: a point of it has no curvature";
    double length = 0.0;
    for (std::size_t i = 1; i < g1.sample_points.size(); ++i)
        length += g1.sample_points[i].distanceTo(g1.sample_points[i - 1]);
    for (std::size_t i = 0; i < g2.curvatures1.size(); ++i) {
        const double k1 = g2.curvatures1[i];
        const double k2 = g2.curvatures2[i];
        const double allowed = angularTolerance * std::max({std::abs(k1), std::abs(k2), 1.0 / length});
        if (!(std::abs(k1 - k2) <= allowed))
            return "the normal curvature across the seam jumps from " + figure(k1) + " to " + figure(k2) +
                   " at t = " + figure(g2.parameters[i]) + ", beyond the allowed " + figure(allowed);
    }
    return {};
}

// What the rows across the seam must offer for the order asked, checked before anything moves.
int crossRowsFit(const BoundaryRows& r1, const BoundaryRows& r2, int continuity)
{
    if (continuity >= 1 && (r1.depth() < continuity + 1 || r2.depth() < continuity + 1))
        return STITCH_ROWS_DIFFER;
    if (continuity == 2) {
        const auto a = r1.crossSpans();
        const auto b = r2.crossSpans();
        if (a.degree < 2 || b.degree < 2 || !(a.h1 > 0.0 && a.h2 > 0.0 && b.h1 > 0.0 && b.h2 > 0.0))
            return STITCH_ROWS_DIFFER;
    }
    return STITCH_OK;
}

} // namespace

StitchOutcome stitch_boundaries(geometry::Surface* surface1, int boundary1, geometry::Surface* surface2, int boundary2,
                                int mode, int continuity, const SeamTolerances& tolerances)
{
    if (continuity < 0 || continuity > 2 || mode < TO_LEFT || mode > BRIDGE || !std::isfinite(tolerances.position) ||
        tolerances.position < 0.0 || !std::isfinite(tolerances.angle) || tolerances.angle < 0.0)
        return refused(STITCH_BAD_REQUEST, "continuity must be 0 to 2, the mode 0 to 3 and the tolerances finite "
                                           "and not negative");
    RowPair pair = pairRows(surface1, boundary1, surface2, boundary2, continuity >= 1);
    if (pair.code != STITCH_OK)
        return refused(pair.code, pairingReason(pair.code, continuity));
    BoundaryRows& r1 = *pair.first;
    BoundaryRows& r2 = *pair.second;
    if (const int code = crossRowsFit(r1, r2, continuity); code != STITCH_OK)
        return refused(code, continuity == 2 ? "a surface has too few rows or a degree below 2 across the seam"
                                             : "a surface has too few rows across the seam");
    const SavedSurface saved1(*surface1);
    const SavedSurface saved2(*surface2);
    const auto refuseRestored = [&](int code, std::string reason, double gap) {
        saved1.restore();
        saved2.restore();
        return StitchOutcome{code, std::move(reason), gap};
    };
    if (mode != BRIDGE) {
        if (StitchOutcome closed = closeRows(*surface1, r1, *surface2, r2, mode); closed.code != STITCH_OK)
            return closed;
        // The first surface moves only under TO_RIGHT: then it follows the second across the seam.
        BoundaryRows& moving = mode == TO_RIGHT ? r1 : r2;
        const BoundaryRows& fixed = mode == TO_RIGHT ? r2 : r1;
        if (continuity >= 1)
            alignFirstInnerRow(fixed, moving);
        if (continuity == 2)
            alignSecondInnerRow(fixed, moving);
    }
    const int samples = seamSamples(r1.length());
    const double gap = measuredSeamGap(*surface1, boundary1, *surface2, boundary2, r2.reversed(), samples);
    const double allowed = std::max(tolerances.position, roundOffFloor(r1, r2));
    if (!(gap <= allowed))
        return refuseRestored(STITCH_SEAM_OPEN,
                              std::string(mode == BRIDGE ? "nothing moves in this mode and " : "") +
                                  "the seam stays open by " + figure(gap) + ", beyond the tolerance " +
                                  figure(tolerances.position),
                              gap);
    const std::tuple<bool, const SavedSurface*, const BoundaryRows*> moved[] = {
        {mode == TO_RIGHT || mode == TO_MIDDLE, &saved1, &r1}, {mode == TO_LEFT || mode == TO_MIDDLE, &saved2, &r2}};
    for (const auto& [moves, saved, rows] : moved) {
        if (!moves)
            continue;
        const auto& before = dynamic_cast<const SplineSurface&>(saved->original());
        if (const auto fold = findFold(before, rows->surface(), rows->boundary()); fold)
            return refuseRestored(STITCH_FOLDS,
                                  std::string("the ") + (rows == &r1 ? "first" : "second") +
                                      " surface would fold: its normal turns by " +
                                      figure(fold->turn * 180.0 / std::numbers::pi) + " degrees next to (" +
                                      figure(fold->u) + ", " + figure(fold->v) +
                                      "), where it turns over the seam's tangent plane",
                                  gap);
    }
    if (std::string shortfall = seamShortfall(*surface1, boundary1, *surface2, boundary2, r2.reversed(), continuity,
                                              tolerances.angle, samples);
        !shortfall.empty())
        return refuseRestored(STITCH_NOT_SMOOTH,
                              std::string(mode == BRIDGE ? "nothing moves in this mode and " : "") + shortfall, gap);
    return {STITCH_OK, {}, gap};
}

bool stitch_surfaces_direct_manipulation(geometry::Surface* surface1, BoundaryType boundary1,
                                         geometry::Surface* surface2, BoundaryType boundary2,
                                         const StitchingParams& params)
{
    if (params.mode < TO_LEFT || params.mode > TO_MIDDLE)
        return false;
    return stitch_boundaries(surface1, boundary1, surface2, boundary2, params.mode, params.continuity,
                             {params.position_tolerance, params.angular_tolerance})
               .code == STITCH_OK;
}

ContinuityMetrics verify_stitching_quality(const geometry::Surface* surface1, BoundaryType boundary1,
                                           const geometry::Surface* surface2, BoundaryType boundary2,
                                           const StitchingParams& params)
{
    using orn::analysis::BoundaryEdge;
    ContinuityMetrics metrics;
    if (surface1 == nullptr || surface2 == nullptr || !isBoundary(boundary1) || !isBoundary(boundary2))
        return metrics;
    orn::analysis::ContinuityAnalyzer analyzer;
    // Each point measured against the one it faces, as a stitch pairs them: the second boundary
    // read backwards when that brings its samples nearer the first's.
    double same = 0.0;
    double opposite = 0.0;
    for (int k = 0; k <= kQualitySamples; ++k) {
        const double t = static_cast<double>(k) / kQualitySamples;
        const Point3D p = boundaryPoint(*surface1, boundary1, t);
        same += p.distanceTo(boundaryPoint(*surface2, boundary2, t));
        opposite += p.distanceTo(boundaryPoint(*surface2, boundary2, 1.0 - t));
    }
    const bool reversed = opposite < same;
    const BoundaryEdge edge1(analyserEdge(boundary1), 0.0, 1.0, kQualitySamples);
    const BoundaryEdge edge2(analyserEdge(boundary2), reversed ? 1.0 : 0.0, reversed ? 0.0 : 1.0, kQualitySamples);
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
