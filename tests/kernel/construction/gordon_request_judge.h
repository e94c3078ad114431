// Curvature requests on advanced Gordon surfaces over networks of iso-curves of polynomial height
// sheets z = h(x, y), each curve drawn exactly as a Bézier of degree 5, so that the network's own
// curvature across a boundary is known in closed form at the crossing curves; and the judge of one
// set of requests on such a network against that closed form, shared by the Gordon hunts.

#pragma once

#include "construction/advanced_gordon_surface.h"
#include "interface/registry_fixture.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/surface_grid.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gordon_requests {


using Vec3 = Eigen::Vector3d;
using tolvane::test_support::Placement;
using tolvane_test::lastError;

constexpr int kDegree = 5;
constexpr double kPassage = 1e-6;

// h(x, y) = sum of c[i][j] x^i y^j, i, j up to 5.
using Coefficients = std::array<std::array<double, kDegree + 1>, kDegree + 1>;

// The coefficients of a polynomial in one variable with these roots, times `factor`.
inline std::array<double, kDegree + 1> withRoots(const std::vector<double>& roots, double factor)
{
    std::array<double, kDegree + 1> p{};
    p[0] = factor;
    for (const double r : roots)
        for (int k = kDegree; k >= 0; --k)
            p[k] = (k > 0 ? p[k - 1] : 0.0) - r * p[k];
    return p;
}

// ½ x² (K + A p(y)) + ½ y² (L + B q(x)), p vanishing at `yRoots` and q at `xRoots`: across x = 0
// the sheet bends by K where p vanishes (and is flat across it in x when L = 0 there); across
// y = 0 by L where q does.
inline Coefficients bending(double k, double a, const std::vector<double>& yRoots, double l, double b, const std::vector<double>& xRoots)
{
    Coefficients c{};
    c[2][0] += 0.5 * k;
    c[0][2] += 0.5 * l;
    const auto p = withRoots(yRoots, 0.5 * a), q = withRoots(xRoots, 0.5 * b);
    for (int j = 0; j <= kDegree; ++j) {
        c[2][j] += p[j];
        c[j][2] += q[j];
    }
    return c;
}

// The sheet tilted by slopes sx along x and sy along y, so that the boundaries x = 0 and y = 0
// meet at `degrees` in it: cos = sx sy / sqrt((1 + sx²)(1 + sy²)) with |sx| = |sy|.
inline Coefficients tilted(Coefficients c, double degrees)
{
    const double cosine = std::cos(degrees * std::numbers::pi / 180.0);
    const double slope = std::sqrt(std::abs(cosine) / (1.0 - std::abs(cosine)));
    c[1][0] += slope;
    c[0][1] += cosine < 0.0 ? -slope : slope;
    return c;
}

// h and its derivatives: {h, hx, hy, hxx, hyy, hxy}.
inline std::array<double, 6> height(const Coefficients& c, double x, double y)
{
    std::array<double, 6> r{};
    for (int i = 0; i <= kDegree; ++i)
        for (int j = 0; j <= kDegree; ++j) {
            const double w = c[i][j];
            if (w == 0.0)
                continue;
            const auto pw = [](double s, int n) { return n < 0 ? 0.0 : std::pow(s, n); };
            r[0] += w * pw(x, i) * pw(y, j);
            r[1] += w * i * pw(x, i - 1) * pw(y, j);
            r[2] += w * j * pw(x, i) * pw(y, j - 1);
            r[3] += w * i * (i - 1) * pw(x, i - 2) * pw(y, j);
            r[4] += w * j * (j - 1) * pw(x, i) * pw(y, j - 2);
            r[5] += w * i * j * pw(x, i - 1) * pw(y, j - 1);
        }
    return r;
}

// Boundaries 0 x = 0, 1 x = 1, 2 y = 0, 3 y = 1 (the network's u is x and its v is y); t runs
// along the boundary.
inline Eigen::Vector2d onBoundary(int b, double t) { return b < 2 ? Eigen::Vector2d(b == 0 ? 0.0 : 1.0, t) : Eigen::Vector2d(t, b == 2 ? 0.0 : 1.0); }

// The sheet's normal curvature across boundary b at t, in the world (signed along S_x x S_y).
inline double sheetCurvature(const Coefficients& c, const Placement& place, int b, double t)
{
    const Eigen::Vector2d p = onBoundary(b, t);
    const auto h = height(c, p.x(), p.y());
    const double w = std::sqrt(1.0 + h[1] * h[1] + h[2] * h[2]);
    const double k = b < 2 ? h[3] / (w * (1.0 + h[1] * h[1])) : h[4] / (w * (1.0 + h[2] * h[2]));
    return k / place.scale;
}

inline Vec3 sheetPoint(const Coefficients& c, const Placement& place, double x, double y)
{
    return tolvane::test_support::world3(place, Vec3(x, y, height(c, x, y)[0]));
}

// The Bézier of degree 5 through the line at six even parameters: the very line, a polynomial
// of degree 5 or less.
inline int exactBezier(const std::function<Vec3(double)>& line)
{
    Eigen::Matrix<double, kDegree + 1, kDegree + 1> bernstein;
    Eigen::Matrix<double, kDegree + 1, 3> values;
    for (int k = 0; k <= kDegree; ++k) {
        const double s = static_cast<double>(k) / kDegree;
        for (int j = 0; j <= kDegree; ++j) {
            double binomial = 1.0;
            for (int m = 1; m <= j; ++m)
                binomial = binomial * (kDegree - j + m) / m;
            bernstein(k, j) = binomial * std::pow(s, j) * std::pow(1.0 - s, kDegree - j);
        }
        values.row(k) = line(s).transpose();
    }
    const Eigen::Matrix<double, kDegree + 1, 3> control = bernstein.partialPivLu().solve(values);
    std::vector<double> points;
    for (int j = 0; j <= kDegree; ++j)
        points.insert(points.end(), {control(j, 0), control(j, 1), control(j, 2)});
    std::vector<double> knots(kDegree + 1, 0.0);
    knots.insert(knots.end(), kDegree + 1, 1.0);
    return create_curve_bspline(points.data(), kDegree + 1, knots.data(), static_cast<int>(knots.size()), kDegree);
}

// A sheet drawn as a network: U curves at y = uAt[i], V curves at x = vAt[j].
struct Network {
    Coefficients sheet;
    std::vector<double> uAt, vAt;
    Placement place;
    std::vector<int> u, v;

    int make()
    {
        return create_advanced_gordon_surface(static_cast<int>(u.size()), static_cast<int>(v.size()), u.data(), v.data(), uAt.data(),
                                              vAt.data());
    }
    // The other family's curves cross boundary b here.
    const std::vector<double>& crossings(int b) const { return b < 2 ? uAt : vAt; }
    // How far a correction of boundary b reaches in: to the nearest curve beside it, 0.2 at most.
    double reach(int b) const
    {
        const double edge = (b == 0 || b == 2) ? 0.0 : 1.0;
        double nearest = 0.2;
        for (const double at : b < 2 ? vAt : uAt)
            if (at != edge)
                nearest = std::min(nearest, std::abs(at - edge));
        return nearest;
    }
    // The step of measuredCurvature across boundary b: five of them well within its reach.
    double step(int b) const { return std::min(4e-3, reach(b) / 10.0); }
};

inline Network drawNetwork(const Coefficients& sheet, const std::vector<double>& uAt, const std::vector<double>& vAt, const Placement& place)
{
    Network n{sheet, uAt, vAt, place, {}, {}};
    for (const double y : uAt)
        n.u.push_back(exactBezier([&, y](double x) { return sheetPoint(sheet, place, x, y); }));
    for (const double x : vAt)
        n.v.push_back(exactBezier([&, x](double y) { return sheetPoint(sheet, place, x, y); }));
    return n;
}

inline Vec3 pointOf(int surface, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    return {p.x, p.y, p.z};
}

// The first and second derivative at 0 of the quintic through f(0), f(h), ..., f(5h): exact for
// the correction's blend across a boundary, a quintic in the distance from it.
inline std::pair<Vec3, Vec3> quinticDerivatives(const std::function<Vec3(int)>& f, double h)
{
    constexpr std::array<double, 6> first = {-137.0, 300.0, -300.0, 200.0, -75.0, 12.0};
    constexpr std::array<double, 6> second = {45.0, -154.0, 214.0, -156.0, 61.0, -10.0};
    Vec3 d1 = Vec3::Zero(), d2 = Vec3::Zero();
    for (int k = 0; k < 6; ++k) {
        const Vec3 p = f(k);
        d1 += first[k] * p;
        d2 += second[k] * p;
    }
    return {d1 / (60.0 * h), d2 / (12.0 * h * h)};
}

// The normal curvature across boundary b at t measured on the surface's points: derivatives
// across by the quintic through six points stepping inward by h, 4e-3 unless told (within the
// correction's reach, 0.2 at most, and within the network's first span, its rounding a thousand
// sizes out below the allowance), the derivative along by the same stepping h / 4 from t towards
// the boundary's middle.
inline double measuredCurvature(int surface, int b, double t, double h = 4e-3)
{
    const bool alongV = b < 2;
    const double edge = (b == 0 || b == 2) ? 0.0 : 1.0, inward = edge == 0.0 ? 1.0 : -1.0;
    const auto at = [&](double across, double along) { return alongV ? pointOf(surface, across, along) : pointOf(surface, along, across); };
    const auto [cross, second] = quinticDerivatives([&](int k) { return at(edge + inward * k * h, t); }, h);
    const double ahead = t < 0.5 ? 1.0 : -1.0;
    const Vec3 along = ahead * quinticDerivatives([&](int k) { return at(edge, t + ahead * k * 0.25 * h); }, 0.25 * h).first;
    const Vec3 su = alongV ? inward * cross : along, sv = alongV ? along : inward * cross;
    return second.dot(su.cross(sv).normalized()) / cross.squaredNorm();
}

// The request's allowance: add_g2_curvature_constraint's 1e-6 of the curvature beyond 1.
inline double allowance(double k) { return 1e-6 * std::max(1.0, std::abs(k)); }

// The farthest the surface stands from the network's curves, at 101 points each.
inline double passage(int surface, const Network& n)
{
    double worst = 0.0;
    for (int k = 0; k <= 100; ++k) {
        const double s = k / 100.0;
        for (std::size_t i = 0; i < n.u.size(); ++i)
            worst = std::max(worst, (pointOf(surface, s, n.uAt[i]) - tolvane::test_support::curveAt(n.u[i], s)).norm());
        for (std::size_t j = 0; j < n.v.size(); ++j)
            worst = std::max(worst, (pointOf(surface, n.vAt[j], s) - tolvane::test_support::curveAt(n.v[j], s)).norm());
    }
    return worst;
}

// A curvature asked across a boundary: constant, or read linearly between records at `at`.
struct Ask {
    int boundary;
    std::vector<double> at, values; // one value: constant
    double reading(double t) const
    {
        if (values.size() == 1)
            return values[0];
        const auto after = static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), t) - at.begin());
        const std::size_t k = std::clamp<std::size_t>(after, 1, at.size() - 1);
        const double share = std::clamp((t - at[k - 1]) / (at[k] - at[k - 1]), 0.0, 1.0);
        return values[k - 1] + share * (values[k] - values[k - 1]);
    }
    // What reading records linearly may leave, as the records request allows it: h² / 8 of the
    // second divided difference, doubled.
    double chordSlack() const
    {
        double worst = 0.0;
        for (std::size_t i = 1; i + 1 < at.size(); ++i) {
            const double second = 2.0 * ((values[i + 1] - values[i]) / (at[i + 1] - at[i]) - (values[i] - values[i - 1]) / (at[i] - at[i - 1])) /
                                  (at[i + 1] - at[i - 1]);
            const double h = std::max(at[i] - at[i - 1], at[i + 1] - at[i]);
            worst = std::max(worst, h * h / 4.0 * std::abs(second));
        }
        return worst;
    }
};

struct RequestCase {
    std::string name;
    Coefficients sheet;
    std::vector<double> uAt, vAt;
    tolvane::test_support::PlacedScene scene;
    std::vector<Ask> asks;
    bool records = false; // one records call for all asks, else add_g2_curvature_constraint in turn
};

inline const std::vector<double> kThree = {0.0, 0.5, 1.0};

// The Gordon hunts' placement of a scene.
inline Placement placementOf(const tolvane::test_support::PlacedScene& scene)
{
    return tolvane::test_support::scenePlacement(scene, 7, Vec3(0.6, -0.48, 0.64));
}

// The sheet's own curvature across b at each of `at`.
inline std::vector<double> ownAt(const Coefficients& sheet, const tolvane::test_support::PlacedScene& scene, int b, const std::vector<double>& at)
{
    std::vector<double> values;
    for (const double t : at)
        values.push_back(sheetCurvature(sheet, placementOf(scene), b, t));
    return values;
}

// The sheet's own curvature across b at `at`, asked all along it, or at each of `at` as records.
inline Ask constantAsk(const Coefficients& sheet, const tolvane::test_support::PlacedScene& scene, int b, double at)
{
    return {b, {}, ownAt(sheet, scene, b, {at})};
}
inline Ask recordsAsk(const Coefficients& sheet, const tolvane::test_support::PlacedScene& scene, int b, std::vector<double> at)
{
    std::vector<double> values = ownAt(sheet, scene, b, at);
    return {b, std::move(at), std::move(values)};
}

// The cases of `cases` whose names are among `failing`, or those that are not.
inline std::vector<RequestCase> among(std::vector<RequestCase> cases, const std::set<std::string>& failing, bool inside)
{
    std::erase_if(cases, [&](const RequestCase& c) { return failing.contains(tolvane::test_support::identifier(c.name)) != inside; });
    return cases;
}

// A number as a case's name shows it.
inline std::string figure(double x)
{
    std::ostringstream text;
    text << x;
    return text.str();
}

// A sheet bending across x = 0 by K + A p(y) and across y = 0 by B q(x), p and q vanishing at the
// crossings and to third order at the corner x = y = 0.
inline Coefficients cornerSheet(double k, double a, double crossingY, double b, double crossingX)
{
    return bending(k, a, {0.0, 0.0, 0.0, crossingY, 1.0}, 0.0, b, {0.0, 0.0, 0.0, crossingX, 1.0});
}

// The record of a curvature `k` across boundary b at t on the sheet: its point, tangents across
// and along, normal and second derivatives, but for the one across, which bends by k, and at a
// corner the one along, which bends by `alongK` when the other boundary there is asked that.
inline torvex::BoundaryConstraint recordOf(const Network& n, int b, double t, double k, const double* alongK)
{
    const Eigen::Vector2d p = onBoundary(b, t);
    const auto h = height(n.sheet, p.x(), p.y());
    const Vec3 sx = n.place.scale * (n.place.turn * Vec3(1.0, 0.0, h[1]));
    const Vec3 sy = n.place.scale * (n.place.turn * Vec3(0.0, 1.0, h[2]));
    const Vec3 normal = sx.cross(sy).normalized();
    const Vec3 cross = b < 2 ? sx : sy, along = b < 2 ? sy : sx;
    torvex::BoundaryConstraint r{};
    const auto put = [](double* to, const Vec3& v) { to[0] = v.x(), to[1] = v.y(), to[2] = v.z(); };
    put(r.position, sheetPoint(n.sheet, n.place, p.x(), p.y()));
    put(r.tangent_u, cross), put(r.tangent_v, along), put(r.normal, normal);
    const Vec3 sxx = n.place.scale * (n.place.turn * Vec3(0.0, 0.0, h[3]));
    const Vec3 syy = n.place.scale * (n.place.turn * Vec3(0.0, 0.0, h[4]));
    const Vec3 sxy = n.place.scale * (n.place.turn * Vec3(0.0, 0.0, h[5]));
    put(r.second_u, k * cross.squaredNorm() * normal), put(r.mixed_uv, sxy);
    put(r.second_v, alongK != nullptr ? Vec3(*alongK * along.squaredNorm() * normal) : (b < 2 ? syy : sxx));
    r.g0_valid = r.g1_valid = r.g2_valid = 1;
    return r;
}

// A correction moves points along the normal and keeps the boundary's tangent plane; the records'
// own tangent planes are taken within 1e-3 rad, so none kept may turn further.
constexpr double kTangentPlaneBound = 1e-3;

// The sheet's unit normal at (x, y), in the world.
inline Vec3 sheetNormal(const Coefficients& sheet, const Placement& place, double x, double y)
{
    const auto h = height(sheet, x, y);
    return (place.turn * Vec3(-h[1], -h[2], 1.0)).normalized();
}

// The angle between a surface's tangent plane at (u, v), from its points, and the sheet's: each
// derivative by the quintic through six points stepping 1e-4 towards the middle, one-sided
// across an edge and well within the shortest reach the hunts draw.
inline double tangentPlaneAngle(const std::function<Vec3(double, double)>& at, const Coefficients& sheet, const Placement& place,
                                double u, double v)
{
    const double h = 1e-4, du = u < 0.5 ? 1.0 : -1.0, dv = v < 0.5 ? 1.0 : -1.0;
    const Vec3 su = quinticDerivatives([&](int k) { return at(u + du * k * h, v); }, h).first;
    const Vec3 sv = quinticDerivatives([&](int k) { return at(u, v + dv * k * h); }, h).first;
    const Vec3 made = su.cross(sv).normalized(), truth = sheetNormal(sheet, place, u, v);
    return std::atan2(made.cross(truth).norm(), std::abs(made.dot(truth)));
}

// The requests of `asks` added to a copy of the Gordon surface behind `handle` as they are asked,
// not judged: the surface a refusal speaks of, which the interface does not keep.
inline orn::geometry::AdvancedGordonSurface askedSurface(int handle, const std::vector<Ask>& asks, bool records)
{
    orn::geometry::AdvancedGordonSurface asked = *orn_internal::getSurfaceAs<orn::geometry::AdvancedGordonSurface>(handle);
    for (const Ask& ask : asks) {
        orn::geometry::BoundaryContinuityConstraint request(static_cast<orn::geometry::BoundaryType>(ask.boundary), ask.values[0], 1.0);
        if (records) {
            for (std::size_t k = 0; k < ask.at.size(); ++k)
                request.curvature_profile.emplace_back(ask.at[k], ask.values[k]);
            request.profile_slack = ask.chordSlack();
        }
        asked.addBoundaryConstraint(request);
    }
    return asked;
}

// What one request must do against the network's curvature: its largest gap at the crossing
// curves (the curves fix the curvature there) and the slack a records reading is allowed.
struct Verdict {
    double crossingGap = 0.0, slack = 0.0, scale = 1.0;
    bool meetable(double measure) const { return crossingGap <= allowance(scale) + slack - measure; }
    bool unmeetable(double measure) const { return crossingGap > allowance(scale) + slack + measure; }
};

// Each request made where the crossing curves allow it alone (measured here) and refused where
// they do not, naming the asked curvature and one the surface reaches; every request kept on the
// surface met at 401 points within its allowance (and its records' slack), the curvature between
// the network's and the asked, the curves kept within 1e-6, and the quality query agreeing. With
// `refusalMayStand`, a refusal where the crossings allow the request is taken too, its figures
// still checked: for readings no correction follows smoothly, where only a wrong success is wrong.
// A refusal naming a turn of a request's tangent plane (another request's correction leaving a
// corner with a slope) is taken only where the points of the surface the requests make show that
// turn, within 1e-3 of it, at the named place and beyond 1e-3 rad, and where the sheet itself,
// which keeps every tangent plane, misses some request. The surface made, if any, goes to `made`.
inline void judgeRequests(const RequestCase& q, bool refusalMayStand = false, int* made = nullptr)
{
    const Placement place = placementOf(q.scene);
    Network n = drawNetwork(q.sheet, q.uAt, q.vAt, place);
    const int plain = n.make();
    ASSERT_GT(plain, 0) << lastError();
    const auto fractions = tolvane::test_support::evenFractions(400);
    // The measure's error on the network before any request, against the sheet's closed form
    // along the boundary (the network holds the sheet: a quintic in each direction over families
    // of three or four curves).
    double measure = 0.0;
    std::vector<Verdict> verdicts;
    for (const Ask& ask : q.asks) {
        Verdict v;
        v.slack = q.records ? ask.chordSlack() : 0.0;
        for (const double t : fractions)
            measure = std::max(measure, std::abs(measuredCurvature(plain, ask.boundary, t, n.step(ask.boundary)) - sheetCurvature(q.sheet, place, ask.boundary, t)));
        for (const double t : n.crossings(ask.boundary)) {
            const double own = measuredCurvature(plain, ask.boundary, t, n.step(ask.boundary));
            v.crossingGap = std::max(v.crossingGap, std::abs(own - ask.reading(t)));
            v.scale = std::max(v.scale, std::abs(own));
        }
        verdicts.push_back(v);
    }
    measure = 2.0 * measure + 2e-7 / place.scale;
    SCOPED_TRACE(testing::Message() << "the measure errs by " << measure);

    int surface = plain;
    std::vector<std::size_t> kept;
    // The sheet keeps every curve and tangent plane: where it meets every request within its
    // allowance and slack, a sound surface exists.
    double sheetExcess = -std::numeric_limits<double>::infinity(), sheetExcessAt = 0.0;
    int sheetExcessOn = 0;
    for (std::size_t j = 0; j < q.asks.size(); ++j)
        for (const double t : fractions) {
            const double reading = q.asks[j].reading(t);
            const double excess = std::abs(sheetCurvature(q.sheet, place, q.asks[j].boundary, t) - reading) - allowance(reading) - verdicts[j].slack;
            if (excess > sheetExcess)
                sheetExcess = excess, sheetExcessAt = t, sheetExcessOn = q.asks[j].boundary;
        }
    // A refusal naming a turn of request j's tangent plane, checked against the points of the
    // surface the requests `refused` make on the surface `base`.
    const auto judgeTurn = [&](std::size_t j, const std::string& reason, int base, const std::vector<Ask>& refused) {
        const double named = tolvane::test_support::figureAfter(reason, "tangent plane by ");
        const double t = tolvane::test_support::figureAfter(reason, "rad at t = ");
        const orn::geometry::AdvancedGordonSurface turned = askedSurface(base, refused, q.records);
        const Eigen::Vector2d p = onBoundary(q.asks[j].boundary, t);
        const double turn = tangentPlaneAngle([&](double u, double v) { return turned.evaluate(u, v).asVector(); }, q.sheet, place, p.x(), p.y());
        EXPECT_NEAR(turn, named, 1e-3 * named) << "the turn named at t = " << t << " against the points'";
        EXPECT_GT(turn, kTangentPlaneBound) << "the points keep the tangent plane at t = " << t;
        EXPECT_GT(sheetExcess, 0.0) << "the sheet itself meets every request, coming within " << -sheetExcess
                                    << " of its allowance at the closest, on boundary " << sheetExcessOn << " at t = " << sheetExcessAt
                                    << ": a sound surface exists, so the refusal is untrue";
    };
    const auto judgeRefusal = [&](std::size_t j, const std::string& reason, int base, const std::vector<Ask>& refused) {
        SCOPED_TRACE(testing::Message() << "request " << j << " refused: " << reason);
        if (reason.find("tangent plane by ") != std::string::npos) {
            judgeTurn(j, reason, base, refused);
            return;
        }
        if (!refusalMayStand) {
            EXPECT_FALSE(verdicts[j].meetable(measure)) << "the crossing curves allow it (gap " << verdicts[j].crossingGap << ")";
        }
        const double reached = tolvane::test_support::figureAfter(reason, "reaches ");
        const double asked = tolvane::test_support::figureAfter(reason, "against the ");
        const double t = tolvane::test_support::figureAfter(reason, "asked at t = ");
        const double allowed = tolvane::test_support::figureAfter(reason, "allowed ");
        EXPECT_NEAR(asked, q.asks[j].reading(t), 1e-5 * std::max(1.0, std::abs(asked))) << "the curvature named as asked";
        EXPECT_GT(std::abs(reached - asked), allowed) << "the curvature named as reached meets the request";
    };
    if (q.records) {
        std::vector<torvex::BoundaryConstraint> records;
        for (const Ask& ask : q.asks)
            for (std::size_t k = 0; k < ask.at.size(); ++k) {
                const Eigen::Vector2d p = onBoundary(ask.boundary, ask.at[k]);
                double other = 0.0;
                const double* alongK = nullptr;
                for (const Ask& corner : q.asks) {
                    const int c = corner.boundary;
                    if ((c < 2) != (ask.boundary < 2) && (c < 2 ? p.x() : p.y()) == (c == 0 || c == 2 ? 0.0 : 1.0))
                        other = corner.reading(c < 2 ? p.y() : p.x()), alongK = &other;
                }
                records.push_back(recordOf(n, ask.boundary, ask.at[k], ask.values[k], alongK));
            }
        surface = create_cos_enhanced_gordon_surface_c(static_cast<int>(n.u.size()), static_cast<int>(n.v.size()), n.u.data(), n.v.data(),
                                                       n.uAt.data(), n.vAt.data(), records.data(), static_cast<int>(records.size()), 2, 1.0);
        if (surface <= 0) {
            const std::string reason = lastError();
            const auto named = static_cast<int>(tolvane::test_support::figureAfter(reason, "boundary "));
            const auto ask = std::find_if(q.asks.begin(), q.asks.end(), [named](const Ask& a) { return a.boundary == named; });
            ASSERT_NE(ask, q.asks.end()) << "the refusal names no boundary asked: " << reason;
            judgeRefusal(static_cast<std::size_t>(ask - q.asks.begin()), reason, plain, q.asks);
            return;
        }
        for (std::size_t j = 0; j < q.asks.size(); ++j)
            kept.push_back(j);
    } else {
        for (std::size_t j = 0; j < q.asks.size(); ++j) {
            const int code = add_g2_curvature_constraint(surface, q.asks[j].boundary, 0.0, q.asks[j].values[0], 1.0);
            if (code == 0) {
                EXPECT_FALSE(verdicts[j].unmeetable(measure)) << "request " << j << " made where a crossing curve misses it by "
                                                              << verdicts[j].crossingGap;
                kept.push_back(j);
            } else {
                ASSERT_EQ(code, TOLVANE_G2_REQUEST_REFUSED) << lastError();
                judgeRefusal(j, lastError(), surface, {q.asks[j]});
            }
        }
    }
    // Every request kept, on the surface that holds them all.
    bool allMet = true;
    double atTwentieths = 0.0; // where the quality query reads its largest violation
    for (const std::size_t j : kept) {
        const Ask& ask = q.asks[j];
        double worst = 0.0, beyond = 0.0, worstAt = 0.0;
        for (std::size_t i = 0; i < fractions.size(); ++i) {
            const double t = fractions[i];
            const double reached = measuredCurvature(surface, ask.boundary, t, n.step(ask.boundary));
            const double network = measuredCurvature(plain, ask.boundary, t, n.step(ask.boundary));
            const double asked = ask.reading(t);
            if (i % 20 == 0)
                atTwentieths = std::max(atTwentieths, std::abs(reached - asked));
            if (std::abs(reached - asked) > worst)
                worst = std::abs(reached - asked), worstAt = t;
            beyond = std::max({beyond, std::min(network, asked) - reached, reached - std::max(network, asked)});
        }
        const double bound = allowance(verdicts[j].scale) + verdicts[j].slack + measure;
        allMet = allMet && worst <= bound;
        EXPECT_LE(worst, bound) << "request " << j << " on boundary " << ask.boundary << " missed at t = " << worstAt;
        EXPECT_LE(beyond, allowance(verdicts[j].scale) + measure) << "request " << j << " bends past the asked or away from it";
    }
    EXPECT_LE(passage(surface, n), kPassage);
    if (made != nullptr)
        *made = surface;
    if (!kept.empty()) {
        double worst = 0.0, mean = 0.0;
        int met = 0;
        ASSERT_EQ(get_gordon_constraint_quality(surface, &worst, &mean, &met), 0);
        EXPECT_EQ(met == 1, allMet) << "the quality query's verdict; largest violation " << worst;
        EXPECT_NEAR(worst, atTwentieths, measure + 1e-2 * allowance(0.0)) << "the largest violation named";
    }
}

inline std::string caseName(const testing::TestParamInfo<RequestCase>& info) { return tolvane::test_support::identifier(info.param.name); }

} // namespace gordon_requests
