/*
 * Evaluates planes and tensor-product B-spline surfaces from their Json records, and builds,
 * evaluates and cuts rational splines in a surface's (u, v) plane. A surface record becomes a
 * callable from (u, v) to a space point, which the closest-point search composes with a plane
 * curve to measure distances in space. Evaluation and cutting of plane splines are borrowed from
 * the three-dimensional spline code by adding a zero z and dropping it afterwards. No state is
 * kept between calls.
 */
#include "exchange/step_plane_curves.h"

#include "exchange/trimmable_spline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace step_plane {

namespace {

using vec3::Vec;

// The non-zero basis functions of degree p at t on the knots' span (Cox and de Boor), and that
// span's index: the last k with knots[k] <= t, below the count of control points.
std::size_t basis(int p, const std::vector<double>& knots, std::size_t count, double t, std::vector<double>& n)
{
    const auto degree = static_cast<std::size_t>(p);
    const double low = knots[degree], high = knots[count];
    // A parameter outside the knots' valid range takes the value at the nearer end; nothing is
    // extrapolated.
    t = std::clamp(t, low, high);
    // Searching only the first `count` knots closes the last span at its upper end: with knots
    // 0,0,0,0,1,1,1,1 and count 4, t = 1 finds index 3, not 7.
    std::size_t span = static_cast<std::size_t>(std::upper_bound(knots.begin(), knots.begin() + static_cast<long>(count), t) -
                                                knots.begin()) - 1;
    span = std::clamp(span, degree, count - 1);
    n.assign(degree + 1, 0.0);
    std::vector<double> left(degree + 1), right(degree + 1);
    n[0] = 1.0;
    // Raises the degree by one each round, in place; `saved` carries the part of the old n[r] that
    // belongs to the next function. On return n[r] weighs control point span - degree + r.
    for (std::size_t j = 1; j <= degree; ++j) {
        left[j] = t - knots[span + 1 - j];
        right[j] = knots[span + j] - t;
        double saved = 0.0;
        for (std::size_t r = 0; r < j; ++r) {
            // This knot interval always contains the span itself, so it is zero only when the span
            // is empty; the share is then 0 instead of a division by zero.
            const double denominator = right[r + 1] + left[j - r];
            const double share = denominator != 0.0 ? n[r] / denominator : 0.0;
            n[r] = saved + right[r + 1] * share;
            saved = left[j - r] * share;
        }
        n[j] = saved;
    }
    return span;
}

// Knots of a single Bézier span: count 4 gives 0,0,0,0,1,1,1,1. They fit only a degree of count -
// 1.
std::vector<double> clamped_bezier(std::size_t count)
{
    std::vector<double> knots(count, 0.0);
    knots.resize(2 * count, 1.0);
    return knots;
}

std::vector<double> knots_of(const Json& fields, const char* key, std::size_t count)
{
    const Json& knots = fields[key];
    return knots.is_null() ? clamped_bezier(count) : knots.get<std::vector<double>>();
}

TrimmableSpline lifted(const StepPlaneSpline& spline)
{
    TrimmableSpline curve{spline.degree, spline.knots, {}, spline.weights};
    for (const Uv& p : spline.points) {
        curve.points.push_back({p[0], p[1], 0.0});
    }
    return curve;
}

} // namespace

// Yields nothing for a record that is neither a plane nor has control points with a u_count. The
// callables capture by value, so they may outlive the Json.
std::optional<SurfacePoint> surface_point(const Json& surface)
{
    if (surface.value("type", "") == "plane") {
        const Vec origin = surface["origin"].get<Vec>();
        const Vec x = surface["x"].get<Vec>();
        const Vec y = surface["y"].get<Vec>();
        return [origin, x, y](const Uv& uv) { return vec3::plus(origin, vec3::plus(vec3::scaled(x, uv[0]), vec3::scaled(y, uv[1]))); };
    }
    if (!surface.contains("properties")) {
        return std::nullopt;
    }
    const Json& fields = surface["properties"]["properties"];
    if (!fields.contains("control_points") || !fields.contains("u_count")) {
        return std::nullopt;
    }
    const auto u_count = fields["u_count"].get<std::size_t>();
    const auto v_count = fields["v_count"].get<std::size_t>();
    const int p = fields["u_degree"].get<int>();
    const int q = fields["v_degree"].get<int>();
    const auto points = fields["control_points"].get<std::vector<Vec>>();
    const std::vector<double> weights = fields.contains("weights") ? fields["weights"].get<std::vector<double>>()
                                                                   : std::vector<double>(points.size(), 1.0);
    const std::vector<double> u_knots = knots_of(fields, "u_knots", u_count);
    const std::vector<double> v_knots = knots_of(fields, "v_knots", v_count);
    return [=](const Uv& uv) {
        std::vector<double> nu, nv;
        const std::size_t su = basis(p, u_knots, u_count, uv[0], nu);
        const std::size_t sv = basis(q, v_knots, v_count, uv[1], nv);
        std::array<double, 4> sum{0.0, 0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < nu.size(); ++i) {
            for (std::size_t j = 0; j < nv.size(); ++j) {
                // Control points are stored with v running fastest. With su = 3, sv = 4, four
                // functions each way and v_count 5, i = 1 and j = 2 give 1 * 5 + 3 = 8. The
                // unsigned su - nu.size() may wrap, but the + 1 brings it back.
                const std::size_t k = (su - nu.size() + 1 + i) * v_count + (sv - nv.size() + 1 + j);
                const double w = nu[i] * nv[j] * weights[k];
                for (int c = 0; c < 3; ++c) {
                    sum[static_cast<std::size_t>(c)] += w * points[k][static_cast<std::size_t>(c)];
                }
                sum[3] += w;
            }
        }
        // Dividing by the summed weights makes the surface rational; with unit weights the sum is
        // 1 up to rounding.
        return Vec{sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3]};
    };
}

// The corners are the knots at the degree and at the count, the same limits to which evaluation
// clamps.
std::optional<std::array<Uv, 2>> surface_domain(const Json& surface)
{
    if (!surface.contains("properties") || !surface["properties"]["properties"].contains("u_count")) {
        return std::nullopt;
    }
    const Json& fields = surface["properties"]["properties"];
    const auto u_count = fields["u_count"].get<std::size_t>();
    const auto v_count = fields["v_count"].get<std::size_t>();
    const auto p = fields["u_degree"].get<std::size_t>();
    const auto q = fields["v_degree"].get<std::size_t>();
    const std::vector<double> u = knots_of(fields, "u_knots", u_count);
    const std::vector<double> v = knots_of(fields, "v_knots", v_count);
    return std::array<Uv, 2>{Uv{u[p], v[q]}, Uv{u[u_count], v[v_count]}};
}

// Expects t0 < t1, so that the knots ascend. The spline's parameter equals the conic's angle at
// each piece's ends and middle only: a quarter of the way along a 90° arc of a circle it stands at
// about 21.6°, not 22.5°.
StepPlaneSpline conic_spline(const Uv& centre, const Uv& x, const Uv& y, double a, double b, double t0, double t1)
{
    // A piece spans at most a quarter turn, which keeps the middle weight well above zero. The
    // slack stops rounding from adding a piece to an exact multiple: 0 to 3π/2 gives 3 pieces, 7
    // points and 10 knots.
    const int pieces = std::max(1, static_cast<int>(std::ceil((t1 - t0) / (std::numbers::pi / 2) - 1e-9)));
    const double step = (t1 - t0) / pieces;
    const auto at = [&](double t, double reach) {
        return Uv{centre[0] + reach * (a * std::cos(t) * x[0] + b * std::sin(t) * y[0]),
                  centre[1] + reach * (a * std::cos(t) * x[1] + b * std::sin(t) * y[1])};
    };
    StepPlaneSpline spline;
    spline.degree = 2;
    spline.knots = {t0, t0, t0};
    // Each piece's middle control point is where the tangents at its ends meet, weighted by the
    // cosine of half its sweep: the exact conic.
    const double middle_weight = std::cos(step / 2);
    for (int k = 0; k < pieces; ++k) {
        const double from = t0 + step * k;
        if (k == 0) {
            spline.points.push_back(at(from, 1.0));
            spline.weights.push_back(1.0);
        }
        spline.points.push_back(at(from + step / 2, 1.0 / middle_weight));
        spline.weights.push_back(middle_weight);
        spline.points.push_back(at(k + 1 == pieces ? t1 : from + step, 1.0));
        spline.weights.push_back(1.0);
        const double knot = k + 1 == pieces ? t1 : from + step;
        // A double inner knot makes the curve pass through the joint; the triple last one clamps
        // the end, exactly at t1.
        spline.knots.insert(spline.knots.end(), k + 1 == pieces ? 3 : 2, knot);
    }
    return spline;
}

Uv spline_at(const StepPlaneSpline& spline, double t)
{
    const Vec p = lifted(spline).at(t);
    return {p[0], p[1]};
}

double spline_start(const StepPlaneSpline& spline) { return spline.knots[static_cast<std::size_t>(spline.degree)]; }
double spline_end(const StepPlaneSpline& spline)
{
    return spline.knots[spline.knots.size() - 1 - static_cast<std::size_t>(spline.degree)];
}

StepPlaneSpline spline_between(const StepPlaneSpline& spline, double t0, double t1)
{
    const TrimmableSpline piece = ::spline_between(lifted(spline), t0, t1);
    StepPlaneSpline cut{piece.degree, piece.knots, {}, piece.weights};
    for (const Vec& p : piece.points) {
        cut.points.push_back({p[0], p[1]});
    }
    return cut;
}

// Samples evenly, then narrows by golden section around the best sample. Needs at least one
// sample, and a closer dip lying wholly between two samples can be missed.
double nearest_parameter(const std::function<Uv(double)>& curve, double low, double high, int samples,
                         const SurfacePoint& surface, const Vec& p)
{
    // The squared distance has its minimum at the same place and spares a root.
    const auto gap = [&](double t) {
        const Vec d = vec3::minus(surface(curve(t)), p);
        return vec3::dot(d, d);
    };
    const double step = (high - low) / samples;
    double best = low;
    double best_gap = gap(low);
    for (int k = 1; k <= samples; ++k) {
        const double t = k == samples ? high : low + step * k;
        const double g = gap(t);
        if (g < best_gap) {
            best = t;
            best_gap = g;
        }
    }
    // One step to either side of the best sample, cut off at the ends of the range.
    double a = std::max(low, best - step), b = std::min(high, best + step);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double gc = gap(c), gd = gap(d);
    while (b - a > 1e-13 * (high - low)) {
        // The golden ratio lets one probe serve again, so each round costs one evaluation: on [0,
        // 1] the probes are 0.382 and 0.618, and cutting to [0, 0.618] leaves 0.382 as the new
        // upper probe.
        if (gc < gd) {
            b = d;
            d = c;
            gd = gc;
            c = b - ratio * (b - a);
            gc = gap(c);
        } else {
            a = c;
            c = d;
            gc = gd;
            d = a + ratio * (b - a);
            gd = gap(d);
        }
    }
    const double middle = 0.5 * (a + b);
    // Where the minimum is at an end of the range, the bracket only closes in on it, so the sample
    // taken exactly there is kept.
    return gap(middle) < best_gap ? middle : best;
}

} // namespace step_plane
