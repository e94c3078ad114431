// Extension of a B-spline surface across one of its four boundaries.
//
// Along the boundary b(v) every cross-boundary iso-curve is continued from its own unit tangent
// T(v) and curvature vector K(v) (the surface's derivatives across the edge, not the control
// polygon's) as the arc-length parabola
//     E(σ, v) = b(v) + σ·T(v) + c·σ²/2·K(v),   σ in [0, μ(v)],
// c = 0 (linear), 1 (natural: the curvature goes on) or -1 (reflected: the bend mirrored, the
// point reflection through the edge to second order). μ(v) makes the arc length of that parabola
// the asked distance at every v. The tangent plane is continuous wherever the surface's is, the
// natural kind also carries the curvature of the iso-curves across.
//
// μ(v)·T(v) and μ(v)²·K(v) are not splines in v; they are interpolated on the boundary's own knots,
// refined where needed until both the reach and the crease across the edge are within a tight
// tolerance, measured between the interpolation points. The surface is refined exactly with the
// same knots so that the extension shares them.

#include "foundation/spline_space.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"

#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// Relative to the distance: reach and position error of the interpolated extension; the crease
// angle in radians.
constexpr double kRelativeTolerance = 1e-6;
constexpr double kCreaseTolerance = 1e-6;
constexpr int kMaxRefinements = 12;
constexpr int kMaxBoundaryControlPoints = 2000;
constexpr int kChecksPerSpan = 6;
constexpr int kMostPiecesPerSpan = 16;

// The surface with the extended direction as u: its columns net[*][j] run across the boundary.
spline::HSurface familyOf(const BSplineSurface& s, bool uDirection)
{
    spline::HSurface h = toHomogeneousSurface(s.getControlPoints(), {}, s.getUKnotVector(), s.getVKnotVector(),
                                              s.getUDegree(), s.getVDegree());
    h = spline::mapSurfaceRows(h, true, [](const spline::HCurve& c) { return spline::clampedCurve(c); });
    h = spline::mapSurfaceRows(h, false, [](const spline::HCurve& c) { return spline::clampedCurve(c); });
    return uDirection ? h : spline::transposeSurface(h);
}

std::unique_ptr<BSplineSurface> surfaceOf(const spline::HSurface& family, bool uDirection)
{
    const spline::HSurface h = uDirection ? family : spline::transposeSurface(family);
    ControlNet net;
    fromHomogeneousSurface(h, net, nullptr);
    return std::make_unique<BSplineSurface>(net, h.uKnots, h.vKnots, h.uDegree, h.vDegree);
}

// Arc length of σ ↦ σ·T + σ²/2·K (T a unit vector, K ⟂ T of length k) over [0, μ].
double parabolaLength(double mu, double k)
{
    const double km = k * mu;
    if (km < 1e-8) {
        return mu;
    }
    return 0.5 * mu * std::sqrt(1.0 + km * km) + std::asinh(km) / (2.0 * k);
}

// The μ whose parabola is `distance` long; its length grows at least as fast as μ and is convex,
// so Newton from μ = distance comes down to it monotonically.
double parabolaReach(double distance, double k)
{
    double mu = distance;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double step = (parabolaLength(mu, k) - distance) / std::sqrt(1.0 + k * k * mu * mu);
        mu -= step;
        if (std::abs(step) <= 1e-15 * distance) {
            break;
        }
    }
    return mu;
}

// What the extension needs at one boundary point: the first two rows of its Taylor form over
// s = σ/μ in [0, 1] (first = μ·T, second = c·μ²/2·K), the surface normal there and the parameter
// length that keeps the surface's parameter speed.
struct EdgeSample {
    Eigen::Vector3d first;
    Eigen::Vector3d second;
    Eigen::Vector3d normal;
    double parameterLength = 0.0;
};

class EdgeExtension {
public:
    EdgeExtension(const spline::HSurface& family, bool atStart, double distance, double bend)
        : surface(surfaceOf(family, true)), atStart(atStart), distance(distance), bend(bend),
          boundary(atStart ? family.uKnots.front() : family.uKnots.back())
    {
    }

    std::optional<EdgeSample> at(double v) const
    {
        const SurfaceEvaluation e = surface->evaluateDerivatives(boundary, v, 2);
        const Eigen::Vector3d du = e.du.asVector();
        const double speed = du.norm();
        const Eigen::Vector3d normal = du.cross(e.dv.asVector());
        if (!e.valid || !(speed > 1e-12) || !(normal.norm() > 1e-12 * speed * e.dv.magnitude())) {
            return std::nullopt; // no cross direction or no tangent plane at this boundary point
        }
        const Eigen::Vector3d unit = du / speed;
        const Eigen::Vector3d duu = e.duu.asVector();
        const Eigen::Vector3d curvature = (duu - unit * duu.dot(unit)) / (speed * speed);
        const double mu = parabolaReach(distance, bend == 0.0 ? 0.0 : curvature.norm());
        const Eigen::Vector3d outward = atStart ? -unit : unit;
        return EdgeSample{mu * outward, bend * 0.5 * mu * mu * curvature, normal.normalized(), mu / speed};
    }

private:
    std::unique_ptr<BSplineSurface> surface;
    bool atStart;
    double distance;
    double bend;
    double boundary;
};

// Interpolation of the two Taylor rows on knots of degree q at the Greville points.
struct EdgeRows {
    std::vector<Eigen::Vector3d> first;
    std::vector<Eigen::Vector3d> second;
    double parameterLength = 0.0;
};

std::optional<EdgeRows> interpolateRows(const EdgeExtension& edge, const std::vector<double>& knots, int q)
{
    const SplineSpace space{q, knots};
    const std::vector<double> at = space.greville();
    const int count = static_cast<int>(at.size());
    Eigen::MatrixXd values(count, 6);
    EdgeRows rows;
    for (int i = 0; i < count; ++i) {
        const std::optional<EdgeSample> sample = edge.at(at[i]);
        if (!sample) {
            return std::nullopt;
        }
        values.row(i) << sample->first.transpose(), sample->second.transpose();
        rows.parameterLength += sample->parameterLength / count;
    }
    // Banded: each row holds at most q + 1 basis functions.
    const Eigen::SparseMatrix<double> basis = space.collocation(at).sparseView();
    Eigen::SparseLU<Eigen::SparseMatrix<double>> solver(basis);
    if (solver.info() != Eigen::Success) {
        return std::nullopt;
    }
    const Eigen::MatrixXd control = solver.solve(values);
    if (!control.allFinite()) {
        return std::nullopt;
    }
    for (int i = 0; i < count; ++i) {
        rows.first.emplace_back(control.block<1, 3>(i, 0).transpose());
        rows.second.emplace_back(control.block<1, 3>(i, 3).transpose());
    }
    return rows;
}

Eigen::Vector3d combination(const std::vector<Eigen::Vector3d>& points, const std::vector<double>& basis)
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < points.size(); ++i) {
        sum += basis[i] * points[i];
    }
    return sum;
}

// How far the interpolated rows stand from the wanted ones at their worst, as a fraction of what
// is allowed (reach and position against the distance, the crease against its angle), and where.
struct RowMiss {
    double ratio = 0.0;
    double miss = 0.0;
    double crease = 0.0;
    double at = 0.0;
};

// The knots to insert where the interpolated rows miss the wanted ones: a failing span is cut into
// as many pieces as its miss needs at the interpolant's rate of convergence (h^(q+1)), so that a
// miss spread over neighbouring spans settles in a few rounds, not one knot at a time. Empty
// when every span holds; nullopt when the boundary has no cross direction somewhere. `worst`
// receives the largest miss met.
std::optional<std::vector<double>> spansToRefine(const EdgeExtension& edge, const EdgeRows& rows,
                                                 const std::vector<double>& knots, int q, double distance,
                                                 RowMiss& worst)
{
    std::vector<double> refine;
    worst = RowMiss{};
    const int count = static_cast<int>(rows.first.size());
    for (std::size_t k = static_cast<std::size_t>(q); k + 1 < knots.size() - static_cast<std::size_t>(q); ++k) {
        const double a = knots[k];
        const double b = knots[k + 1];
        if (b - a <= spline::kKnotEpsilon) {
            continue;
        }
        double spanRatio = 0.0;
        for (int c = 0; c <= kChecksPerSpan; ++c) {
            const double v = a + (b - a) * c / kChecksPerSpan;
            const std::optional<EdgeSample> wanted = edge.at(v);
            if (!wanted) {
                return std::nullopt;
            }
            const std::vector<double> basis = basisValuesAt(knots, q, count, v);
            const Eigen::Vector3d first = combination(rows.first, basis);
            const Eigen::Vector3d second = combination(rows.second, basis);
            const double miss = (first - wanted->first).norm() + (second - wanted->second).norm();
            const double crease = std::abs(first.dot(wanted->normal)) / first.norm();
            const double ratio = std::isfinite(crease) ? std::max(miss / (kRelativeTolerance * distance),
                                                                  crease / kCreaseTolerance)
                                                       : std::numeric_limits<double>::infinity();
            spanRatio = std::max(spanRatio, ratio);
            if (ratio > worst.ratio) {
                worst = {ratio, miss, crease, v};
            }
        }
        if (spanRatio > 1.0) {
            const double needed = 2.0 * std::pow(std::min(spanRatio, 1e12), 1.0 / (q + 1));
            const int pieces = std::clamp(static_cast<int>(std::ceil(needed)), 2, kMostPiecesPerSpan);
            for (int piece = 1; piece < pieces; ++piece) {
                refine.push_back(a + (b - a) * piece / pieces);
            }
        }
    }
    return refine;
}

// The extension rows of degree p across the boundary: row k = b + k/p·first + k(k-1)/(p(p-1))·second.
std::vector<std::vector<spline::HPoint>> extensionRows(const std::vector<spline::HPoint>& boundaryRow,
                                                       const EdgeRows& rows, int p)
{
    std::vector<std::vector<spline::HPoint>> result(p + 1, boundaryRow);
    for (int k = 1; k <= p; ++k) {
        const double a = static_cast<double>(k) / p;
        const double c = p > 1 ? static_cast<double>(k * (k - 1)) / (p * (p - 1)) : 0.0;
        for (std::size_t j = 0; j < boundaryRow.size(); ++j) {
            result[k][j].head<3>() += a * rows.first[j] + c * rows.second[j];
        }
    }
    return result;
}

// The family extended across its u start or u end; nullopt when the boundary has no cross
// direction somewhere or the tolerance cannot be met, with the reason in `why`.
std::optional<spline::HSurface> extendFamily(spline::HSurface family, bool atStart, double distance, double bend,
                                             int degree, std::string& why)
{
    if (degree > family.uDegree) {
        family = spline::mapSurfaceRows(family, true, [&](const spline::HCurve& c) {
            return spline::elevateDegree(c, degree - c.degree);
        });
    }
    const int p = family.uDegree;
    const int q = family.vDegree;
    const EdgeExtension edge(family, atStart, distance, bend);
    const std::string noCrossDirection = "the boundary has no cross direction or no tangent plane somewhere";
    std::vector<double> knots = family.vKnots;
    std::optional<EdgeRows> rows;
    RowMiss worst;
    for (int round = 0;; ++round) {
        if (static_cast<int>(knots.size()) - q - 1 > kMaxBoundaryControlPoints || round > kMaxRefinements) {
            std::ostringstream text;
            text << "after " << round << " refinements on " << knots.size() - q - 1
                 << " boundary control points the extension still misses its reach by " << worst.miss
                 << " (allowed " << kRelativeTolerance * distance << ") and creases by " << worst.crease
                 << " rad (allowed " << kCreaseTolerance << ") at boundary parameter " << worst.at;
            why = text.str();
            return std::nullopt;
        }
        rows = interpolateRows(edge, knots, q);
        if (!rows) {
            why = noCrossDirection;
            return std::nullopt;
        }
        const std::optional<std::vector<double>> refine = spansToRefine(edge, *rows, knots, q, distance, worst);
        if (!refine) {
            why = noCrossDirection;
            return std::nullopt;
        }
        if (refine->empty()) {
            break;
        }
        knots.insert(knots.end(), refine->begin(), refine->end());
        std::sort(knots.begin(), knots.end());
    }
    std::vector<double> added;
    std::set_difference(knots.begin(), knots.end(), family.vKnots.begin(), family.vKnots.end(),
                        std::back_inserter(added));
    family = spline::mapSurfaceRows(family, false, [&](const spline::HCurve& c) { return spline::refineKnots(c, added); });
    if (family.vKnots.size() != knots.size()) {
        why = "the surface could not take the extension's knots";
        return std::nullopt;
    }

    const double length = rows->parameterLength;
    std::vector<std::vector<spline::HPoint>> piece =
        extensionRows(atStart ? family.net.front() : family.net.back(), *rows, p);
    spline::HSurface joined = family;
    if (atStart) {
        const double start = family.uKnots.front();
        joined.uKnots.assign(p + 1, start - length);
        joined.uKnots.insert(joined.uKnots.end(), family.uKnots.begin() + 1, family.uKnots.end());
        joined.net.assign(piece.rbegin(), piece.rend() - 1);
        joined.net.insert(joined.net.end(), family.net.begin(), family.net.end());
    } else {
        const double end = family.uKnots.back();
        joined.uKnots.pop_back();
        joined.uKnots.insert(joined.uKnots.end(), p + 1, end + length);
        joined.net.insert(joined.net.end(), piece.begin() + 1, piece.end());
    }
    return joined;
}

} // namespace

std::unique_ptr<BSplineSurface> BSplineSurface::extend(double distance, int boundary, int type, std::string* why) const
{
    std::string reason = "the distance, boundary or type is out of range, or the surface is not valid";
    std::unique_ptr<BSplineSurface> result;
    if (distance > 0.0 && std::isfinite(distance) && boundary >= 0 && boundary <= 3 && type >= 0 && type <= 2 &&
        isValid()) {
        try {
            result = createExtensionSegment(distance, boundary, type, reason);
        } catch (const std::exception& error) {
            reason = error.what();
        }
    }
    if (!result && why != nullptr) {
        *why = reason;
    }
    return result;
}

std::unique_ptr<BSplineSurface> BSplineSurface::createExtensionSegment(double distance, int boundary, int type,
                                                                       std::string& why) const
{
    const bool uDirection = boundary < 2;
    const int ownDegree = uDirection ? uDegree : vDegree;
    // Type codes: 0 linear, 1 natural (raised to cubic at least), 2 reflected.
    const double bend = type == 0 ? 0.0 : (type == 1 ? 1.0 : -1.0);
    const int degree = type == 1 ? std::max(ownDegree, 3) : ownDegree;
    const std::optional<spline::HSurface> extended =
        extendFamily(familyOf(*this, uDirection), boundary % 2 == 0, distance, bend, degree, why);
    if (!extended) {
        return nullptr;
    }
    std::unique_ptr<BSplineSurface> result = surfaceOf(*extended, uDirection);
    if (boundary == 1 && type == 1 && foundation::debugOutputEnabled()) {
        foundation::dumpSurface(*result, "debug_extended_surface_G1_UMax.torvex", "Extended Surface G1 U-max",
                                "Surface Extension Debug");
    }
    return result;
}

} // namespace orn::geometry
