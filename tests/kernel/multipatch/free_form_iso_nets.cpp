/*
 * Builds test networks of curves from a seeded random NURBS sheet and measures them against that
 * same sheet. isoNet picks parameters in both directions, drops the pieces a case leaves out, cuts
 * what remains into runs between nodes, and extracts each run as a NURBS curve by knot insertion.
 * Points stay homogeneous until they are placed or compared, so weights pass through every step
 * unchanged in meaning. The network's distance, normal and overreach functions search the source
 * sheet and share one cached answer. Placement must come before the curves are drawn, because they
 * go through network.world. Two further functions take the finished net and measure what a Coons
 * patch misses and how curvature jumps.
 */
#include "multipatch/free_form_iso_nets.h"

#include "multipatch/hunt_made.h"
#include "support/hard_input_random.h"

#include <Eigen/Dense>

#include <algorithm>
#include <memory>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>

namespace tolvane_test {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntCurve;

namespace {

// Every basis function of degree `degree` over `knots` at t (zero off its span).
std::vector<double> basis(const std::vector<double>& knots, int degree, double t)
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    // The search stops at the last span that carries functions, so t at the end knot of a clamped
    // vector still falls in it and the last function comes out as 1. For t outside the domain the
    // polynomial of the outermost span simply runs on.
    int span = degree;
    while (span + 1 < count && knots[static_cast<std::size_t>(span + 1)] <= t)
        ++span;
    // The Cox–de Boor recurrence in place: pass j turns the j functions of degree j − 1 into j + 1
    // of degree j, with `saved` carrying the share that belongs to the next one. Degree 2 over {0,
    // 0, 0, 1, 1, 1} at t = 0.5 goes from {1} to {0.5, 0.5} to {0.25, 0.5, 0.25}.
    std::vector<double> left(static_cast<std::size_t>(degree + 1)), right(left.size()), n(left.size());
    n[0] = 1.0;
    for (int j = 1; j <= degree; ++j) {
        left[static_cast<std::size_t>(j)] = t - knots[static_cast<std::size_t>(span + 1 - j)];
        right[static_cast<std::size_t>(j)] = knots[static_cast<std::size_t>(span + j)] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double temp = n[static_cast<std::size_t>(r)] /
                                (right[static_cast<std::size_t>(r + 1)] + left[static_cast<std::size_t>(j - r)]);
            n[static_cast<std::size_t>(r)] = saved + right[static_cast<std::size_t>(r + 1)] * temp;
            saved = left[static_cast<std::size_t>(j - r)] * temp;
        }
        n[static_cast<std::size_t>(j)] = saved;
    }
    // The recurrence yields just the degree + 1 functions alive on the span; spreading them into a
    // full row lets callers pair entry i with control point i without knowing the span.
    std::vector<double> all(static_cast<std::size_t>(count), 0.0);
    for (int j = 0; j <= degree; ++j)
        all[static_cast<std::size_t>(span - degree + j)] = n[static_cast<std::size_t>(j)];
    return all;
}

// A NURBS curve in homogeneous control points.
struct HomogeneousCurve {
    int degree = 3;
    // Ascending, and points.size() + degree + 1 of them: evaluation, insertion and cutting all
    // index the two arrays on that footing.
    std::vector<double> knots;
    std::vector<Eigen::Vector4d> points;

    Eigen::Vector4d at(double t) const
    {
        const std::vector<double> n = basis(knots, degree, t);
        Eigen::Vector4d sum = Eigen::Vector4d::Zero();
        for (std::size_t i = 0; i < points.size(); ++i)
            sum += n[i] * points[i];
        return sum;
    }

    // Compares exactly, which suffices because insert stores the very double it was given; the
    // loops in `over` rely on this to end.
    int multiplicity(double t) const { return static_cast<int>(std::count(knots.begin(), knots.end(), t)); }

    // Boehm's insertion of t once.
    void insert(double t)
    {
        const int n = static_cast<int>(points.size());
        // k is the span holding t, the last index with knots[k] <= t, so the new knot goes
        // directly after it and the vector stays ascending.
        int k = degree;
        while (k + 1 < n && knots[static_cast<std::size_t>(k + 1)] <= t)
            ++k;
        const int s = multiplicity(t);
        std::vector<Eigen::Vector4d> q(static_cast<std::size_t>(n + 1));
        // Points up to k − degree keep their place, those past k − s move up by one, and the ones
        // between are blended. For a cubic on {0, 0, 0, 0, 1, 1, 1, 1} with t = 0.5, k = 3 and s =
        // 0: q[0] is the old first point, q[1] to q[3] are midpoints of neighbours, q[4] is the
        // old last point.
        for (int i = 0; i <= n; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (i <= k - degree)
                q[at] = points[at];
            else if (i <= k - s) {
                // The divisor is positive: in this range knots[i] lies below t and knots[i +
                // degree] above it. Blending homogeneous points keeps the curve the same where
                // weights differ, which blending projected points would not.
                const double alpha = (t - knots[at]) / (knots[at + static_cast<std::size_t>(degree)] - knots[at]);
                q[at] = (1 - alpha) * points[at - 1] + alpha * points[at];
            } else
                q[at] = points[at - 1];
        }
        points = q;
        knots.insert(knots.begin() + k + 1, t);
    }

    // The same curve over [a, b] only, its ends clamped.
    HomogeneousCurve over(double a, double b) const
    {
        HomogeneousCurve whole = *this;
        // At multiplicity `degree` the curve passes through a control point at that parameter, so
        // the net can be cut there. A clamped end already has one knot more and gets no insertion.
        for (const double t : {a, b})
            while (whole.multiplicity(t) < degree)
                whole.insert(t);
        const auto last_a = static_cast<int>(std::upper_bound(whole.knots.begin(), whole.knots.end(), a) -
                                             whole.knots.begin()) - 1;
        const auto first_b =
            static_cast<int>(std::lower_bound(whole.knots.begin(), whole.knots.end(), b) - whole.knots.begin());
        HomogeneousCurve part;
        part.degree = degree;
        // Keeps the points whose functions live between the last knot a and the first knot b. A
        // cubic on {0, 0, 0, 0, 1, 1, 1, 1} cut to [0.25, 0.75] has 14 knots after the insertions,
        // with last_a = 6 and first_b = 7, so points 3 to 6 remain: four, as a single cubic span
        // needs.
        part.points.assign(whole.points.begin() + (last_a - degree), whole.points.begin() + first_b);
        part.knots.assign(static_cast<std::size_t>(degree + 1), a);
        for (const double k : whole.knots)
            if (k > a && k < b)
                part.knots.push_back(k);
        part.knots.insert(part.knots.end(), static_cast<std::size_t>(degree + 1), b);
        return part;
    }

    // Runs the curve the other way over the same interval: each knot is mirrored about the middle,
    // then the order is turned to stay ascending. Knots {0, 0.25, 1} become {0, 0.75, 1}.
    void reverse()
    {
        std::reverse(points.begin(), points.end());
        const double sum = knots.front() + knots.back();
        for (double& k : knots)
            k = sum - k;
        std::reverse(knots.begin(), knots.end());
    }
};

// The iso-line of the sheet at `fixed` of the other parameter, running along u where `along_u`.
HomogeneousCurve isoCurve(const FreeFormSheet& sheet, bool along_u, double fixed)
{
    HomogeneousCurve curve;
    curve.degree = along_u ? sheet.u_degree : sheet.v_degree;
    curve.knots = along_u ? sheet.u_knots : sheet.v_knots;
    // In a tensor product the fixed parameter's basis values are constants along the line, so they
    // collapse the net's other direction into one control point per row or column. The sum runs
    // over homogeneous points, so the weights of the iso-line come out with it.
    const std::vector<double> other =
        along_u ? basis(sheet.v_knots, sheet.v_degree, fixed) : basis(sheet.u_knots, sheet.u_degree, fixed);
    const std::size_t count = along_u ? sheet.net.size() : sheet.net.front().size();
    for (std::size_t i = 0; i < count; ++i) {
        Eigen::Vector4d sum = Eigen::Vector4d::Zero();
        for (std::size_t j = 0; j < other.size(); ++j)
            sum += other[j] * (along_u ? sheet.net[i][j] : sheet.net[j][i]);
        curve.points.push_back(sum);
    }
    return curve;
}

// A knot vector on [0, 1] for `count` control points, both ends repeated degree + 1 times. There
// are inner + 1 steps, scaled to sum to 1; the last is never added, as it leads to the end knot.
// Degree 3 with 7 points and even steps gives inner knots 0.25, 0.5 and 0.75, 11 knots in all.
std::vector<double> clampedKnots(HardInputRandom& random, int degree, int count, bool uneven, bool near_pair)
{
    const int inner = count - degree - 1;
    std::vector<double> steps(static_cast<std::size_t>(inner + 1));
    for (double& s : steps)
        s = uneven ? random.logUniform(1.0, 4.0) : 1.0;
    const double total = std::accumulate(steps.begin(), steps.end(), 0.0);
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    double at = 0.0;
    for (int i = 0; i < inner; ++i)
        knots.push_back(at += steps[static_cast<std::size_t>(i)] / total);
    // Pulls the second inner knot to 1e-3 past the first, leaving a very short span. The end knots
    // are not appended yet, so the vector must hold two inner knots for the index to exist.
    if (near_pair && inner >= 2)
        knots[static_cast<std::size_t>(degree + 2)] = knots[static_cast<std::size_t>(degree + 1)] + 1e-3;
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

// The mean of the knots i + 1 to i + degree. Control values set to these means reproduce the
// parameter itself, so a net laid on them has x = u when its weights are equal. With cubic inner
// knots 0.25, 0.5, 0.75, point 1 sits at 0.25 / 3 ≈ 0.083.
double greville(const std::vector<double>& knots, int degree, int i)
{
    double sum = 0.0;
    for (int k = 1; k <= degree; ++k)
        sum += knots[static_cast<std::size_t>(i + k)];
    return sum / degree;
}

// How far the net's points stand off its mean sheet: waves any fewer iso-lines than a 2 × 2 grid's
// would leave open inside the faces (a Coons patch off by more than the judging bounds).
constexpr double kWaves = 0.05;

constexpr double kLow = 0.08;
constexpr double kHigh = 0.92;

// The iso-line parameters in [kLow, kHigh], `faces` + 1 of them.
std::vector<double> isoParameters(HardInputRandom& random, IsoPlacing placing, int faces,
                                  const std::vector<double>& knots)
{
    std::vector<double> at{kLow, kHigh};
    // Takes inner knots in ascending order, passing over one within 0.05 of a parameter already
    // chosen, so no face becomes a sliver. Where too few qualify, the halving below supplies the
    // rest.
    if (placing == IsoPlacing::AtInnerKnots)
        for (const double k : knots)
            if (static_cast<int>(at.size()) < faces + 1 && k > kLow && k < kHigh &&
                std::all_of(at.begin(), at.end(), [&](double a) { return std::abs(a - k) > 0.05; }))
                at.push_back(k);
    std::sort(at.begin(), at.end());
    if (placing == IsoPlacing::Uneven) {
        // The steps share out the whole width, but the last is not added since kHigh is already in
        // the list; `faces` steps thus give faces − 1 inner parameters.
        std::vector<double> steps(static_cast<std::size_t>(faces));
        for (double& s : steps)
            s = random.logUniform(1.0, 4.0);
        const double total = std::accumulate(steps.begin(), steps.end(), 0.0);
        double sum = kLow;
        for (int i = 0; i + 1 < faces; ++i)
            at.push_back(sum += (kHigh - kLow) * steps[static_cast<std::size_t>(i)] / total);
    } else
        while (static_cast<int>(at.size()) < faces + 1) {
            // Halves the widest gap until there are enough lines, which needs the list sorted
            // after each addition. Starting from the two ends, four faces give 0.08, 0.29, 0.5,
            // 0.71, 0.92; three faces split one half and leave the other whole.
            std::size_t widest = 0;
            for (std::size_t i = 1; i + 1 < at.size(); ++i)
                if (at[i + 1] - at[i] > at[widest + 1] - at[widest])
                    widest = i;
            at.push_back(0.5 * (at[widest] + at[widest + 1]));
            std::sort(at.begin(), at.end());
        }
    std::sort(at.begin(), at.end());
    return at;
}

// A stretch of one iso-line between two neighbouring nodes. `from` and `to` index crossings along
// the running parameter, with from < to.
struct Run {
    bool along_u = true;
    int line = 0;  // index of the fixed parameter
    int from = 0;
    int to = 0;
};

} // namespace

Eigen::Vector4d FreeFormSheet::homogeneous(double u, double v) const
{
    const std::vector<double> nu = basis(u_knots, u_degree, u);
    const std::vector<double> nv = basis(v_knots, v_degree, v);
    Eigen::Vector4d sum = Eigen::Vector4d::Zero();
    // At most u_degree + 1 of these are nonzero, so whole rows of the net drop out of the sum.
    for (std::size_t i = 0; i < nu.size(); ++i)
        if (nu[i] != 0.0)
            for (std::size_t j = 0; j < nv.size(); ++j)
                sum += nu[i] * nv[j] * net[i][j];
    return sum;
}

Eigen::Vector3d FreeFormSheet::at(double u, double v) const
{
    // The division needs w other than zero. Inside the domain the basis values are nonnegative and
    // sum to 1, so positive net weights keep w positive.
    const Eigen::Vector4d h = homogeneous(u, v);
    return h.head<3>() / h.w();
}

namespace {
// The parameter step of the central differences, also used for the Coons patch; `closest` keeps
// its result two steps off the border so that both samples lie in the domain.
constexpr double kStep = 1e-6;
Eigen::Matrix<double, 3, 2> tangents(const FreeFormSheet& s, double u, double v)
{
    Eigen::Matrix<double, 3, 2> j;
    j.col(0) = (s.at(u + kStep, v) - s.at(u - kStep, v)) / (2 * kStep);
    j.col(1) = (s.at(u, v + kStep) - s.at(u, v - kStep)) / (2 * kStep);
    return j;
}
} // namespace

Eigen::Vector3d FreeFormSheet::normal(double u, double v) const
{
    const Eigen::Matrix<double, 3, 2> j = tangents(*this, u, v);
    return j.col(0).cross(j.col(1)).normalized();
}

Eigen::Vector2d FreeFormSheet::closest(const Eigen::Vector3d& p, const Eigen::Vector4d& window) const
{
    // 49 samples, window borders included, choose the start. It decides which foot the steps
    // settle on when several parts of the sheet are near p.
    constexpr int kCoarse = 6;
    Eigen::Vector2d best(window(0), window(2));
    double nearest = 1e300;
    for (int i = 0; i <= kCoarse; ++i)
        for (int j = 0; j <= kCoarse; ++j) {
            const Eigen::Vector2d w(window(0) + (window(1) - window(0)) * i / kCoarse,
                                    window(2) + (window(3) - window(2)) * j / kCoarse);
            const double d = (at(w.x(), w.y()) - p).squaredNorm();
            if (d < nearest) {
                nearest = d;
                best = w;
            }
        }
    for (int step = 0; step < 20; ++step) {
        const Eigen::Matrix<double, 3, 2> j = tangents(*this, best.x(), best.y());
        // A Gauss–Newton step: it solves for the parameter move whose tangent displacement best
        // matches p − S, leaving out second derivatives. At the foot the residual is normal to
        // both tangents, so the step vanishes.
        const Eigen::Vector2d d = (j.transpose() * j).ldlt().solve(j.transpose() * (p - at(best.x(), best.y())));
        // The limit is the sheet's domain, not the window, so the foot may lie outside the window;
        // the overreach function in isoNet depends on that.
        best = (best + d).cwiseMax(2 * kStep).cwiseMin(1 - 2 * kStep);
        if (d.norm() < 1e-15)
            break;
    }
    return best;
}

FreeFormSheet freeFormSheet(SheetKind kind, std::uint64_t seed)
{
    // Draws come from one generator in a fixed order, knots before net, so adding or moving a draw
    // changes the sheets that existing seeds give.
    HardInputRandom random(seed);
    FreeFormSheet s;
    int nu = 7, nv = 7;
    if (kind == SheetKind::Biquintic) {
        s.u_degree = s.v_degree = 5;
        nu = nv = 9;
    } else if (kind == SheetKind::Quadratic5) {
        s.u_degree = 2;
        s.v_degree = 5;
        nu = 6;
        nv = 8;
    } else if (kind == SheetKind::NearKnots)
        nu = nv = 8;
    const bool near = kind == SheetKind::NearKnots;
    s.u_knots = clampedKnots(random, s.u_degree, nu, near, near);
    s.v_knots = clampedKnots(random, s.v_degree, nv, near, near);
    // With 7 points this is about 0.021. Without it, equal weights would make x = u and y = v
    // exactly, and the iso-lines would be straight when seen from above.
    const double jitter = 0.15 / nu;
    s.net.assign(static_cast<std::size_t>(nu), std::vector<Eigen::Vector4d>(static_cast<std::size_t>(nv)));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double x = greville(s.u_knots, s.u_degree, i) + random.uniform(-jitter, jitter);
            const double y = greville(s.v_knots, s.v_degree, j) + random.uniform(-jitter, jitter);
            // Drawn for all kinds before the kind reshapes it, so Bicubic, Twisted, Steep and
            // FlatBesideCurved share x, y and raw waves under one seed. FlatBesideCurved then
            // scales the waves to at most 1e-4 where x < 0.5 and to at most 0.1 elsewhere.
            double z = random.uniform(-kWaves, kWaves);
            if (kind == SheetKind::Twisted)
                z = 1.5 * (2 * x - 1) * (2 * y - 1) + 0.2 * z;
            else if (kind == SheetKind::Steep)
                z = 2.5 * x + z;
            else if (kind == SheetKind::FlatBesideCurved)
                z = x < 0.5 ? 2e-3 * z : 2 * z;
            const double w = kind == SheetKind::Rational ? random.logUniform(0.3, 3.0) : 1.0;
            // Stored already multiplied by w, the form in which sums of net points stay valid.
            s.net[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = Eigen::Vector4d(w * x, w * y, w * z, w);
        }
    return s;
}

IsoNet isoNet(const IsoNetCase& c, std::uint64_t seed)
{
    const FreeFormSheet sheet = freeFormSheet(c.sheet, seed);
    // A generator of its own, so that the way the lines are placed leaves the sheet of this seed
    // untouched.
    HardInputRandom random(seed + 1);
    const std::vector<double> us = isoParameters(random, c.placing, c.u_faces, sheet.u_knots);
    const std::vector<double> vs = isoParameters(random, c.placing, c.v_faces, sheet.v_knots);
    const int m = c.u_faces, n = c.v_faces;
    // along_u[i][j]: the curve at vs[j] from us[i] to us[i + 1]; along_v[i][j]: at us[i] from vs[j].
    using Row = std::vector<bool>;
    std::vector<Row> along_u(static_cast<std::size_t>(m), Row(static_cast<std::size_t>(n + 1), true));
    std::vector<Row> along_v(static_cast<std::size_t>(m + 1), Row(static_cast<std::size_t>(n), true));
    // LShape drops the two inner sides of cell (0, 0), joining it to (1, 0) and (0, 1); this needs
    // at least two faces each way, or a border piece would go. StoppingLine keeps the line at
    // us[1] only up to vs[1], where it ends on the crossing line.
    if (c.left_out == LeftOut::LShape) {
        along_v[1][0] = false;
        along_u[0][1] = false;
    } else if (c.left_out == LeftOut::StoppingLine)
        for (int j = 1; j < n; ++j)
            along_v[1][static_cast<std::size_t>(j)] = false;
    const auto has_u = [&](int i, int j) {
        return i >= 0 && i < m && along_u[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    const auto has_v = [&](int i, int j) {
        return j >= 0 && j < n && along_v[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    // A crossing is a node where three or more pieces meet, or where one of each direction meet in
    // a corner. Two pieces of the same line and nothing else is no node: the curve runs through it
    // uncut.
    const auto is_node = [&](int i, int j) {
        const int u_ends = has_u(i - 1, j) + has_u(i, j);
        const int v_ends = has_v(i, j - 1) + has_v(i, j);
        return u_ends + v_ends >= 3 || (u_ends == 1 && v_ends == 1);
    };
    // Each iso-line cut into curves at its nodes: (line, k) is the k-th crossing along the line.
    std::vector<Run> runs;
    for (const bool u_line : {true, false}) {
        const int lines = u_line ? n : m, steps = u_line ? m : n;
        const auto has = [&](int line, int k) { return u_line ? has_u(k, line) : has_v(line, k); };
        const auto node_at = [&](int line, int k) { return u_line ? is_node(k, line) : is_node(line, k); };
        for (int line = 0; line <= lines; ++line)
            for (int k = 0; k < steps;) {
                if (!has(line, k)) {
                    ++k;
                    continue;
                }
                Run run{u_line, line, k, k + 1};
                // Ends because a line of these layouts finishes at a corner or on another line,
                // both nodes, before its pieces run out.
                while (!node_at(line, run.to))
                    ++run.to;
                runs.push_back(run);
                k = run.to;
            }
    }
    // Ids count from 1; 0 marks a crossing that is no node. Runs start and end at nodes, so 0
    // never reaches a curve's ends.
    std::vector<int> node_ids(static_cast<std::size_t>((m + 1) * (n + 1)), 0);
    int nodes = 0;
    for (int i = 0; i <= m; ++i)
        for (int j = 0; j <= n; ++j)
            if (is_node(i, j))
                node_ids[static_cast<std::size_t>(i * (n + 1) + j)] = ++nodes;
    const auto node = [&](int i, int j) { return node_ids[static_cast<std::size_t>(i * (n + 1) + j)]; };

    // Faces: cells joined where the curve between them is left out.
    std::vector<int> parent(static_cast<std::size_t>(m * n));
    std::iota(parent.begin(), parent.end(), 0);
    // Union-find with path compression. The reference into `parent` stays valid through the
    // recursion because the vector is never resized.
    const std::function<int(int)> root = [&](int a) {
        int& up = parent[static_cast<std::size_t>(a)];
        return up == a ? a : up = root(up);
    };
    const auto join = [&](int a, int b) { parent[static_cast<std::size_t>(root(a))] = root(b); };
    for (int i = 1; i < m; ++i)
        for (int j = 0; j < n; ++j)
            if (!has_v(i, j))
                join((i - 1) * n + j, i * n + j);
    for (int i = 0; i < m; ++i)
        for (int j = 1; j < n; ++j)
            if (!has_u(i, j))
                join(i * n + j - 1, i * n + j);

    IsoNet net;
    net.sheet = sheet;
    net.us = us;
    net.vs = vs;
    auto& network = net.network;
    network.shape = tolvane::test_support::HuntShape::WavySheet;
    for (int cell = 0; cell < m * n; ++cell)
        if (root(cell) == cell) {
            ++network.faces;
            // Starts inverted, low at 1 and high at 0, so the first cell replaces all four bounds;
            // this works because the parameters lie between 0.08 and 0.92. An L of three cells
            // gets the box of the full two by two block.
            Eigen::Vector4d box(1, 0, 1, 0);
            for (int other = 0; other < m * n; ++other)
                if (root(other) == cell) {
                    const auto i = static_cast<std::size_t>(other / n), j = static_cast<std::size_t>(other % n);
                    box = Eigen::Vector4d(std::min(box(0), us[i]), std::max(box(1), us[i + 1]),
                                          std::min(box(2), vs[j]), std::max(box(3), vs[j + 1]));
                }
            net.face_boxes.push_back(box);
        }
    const Eigen::Vector4d window(us.front(), us.back(), vs.front(), vs.back());
    const Eigen::Vector4d search = window + Eigen::Vector4d(-0.05, 0.05, -0.05, 0.05);
    // The measure asks the distance, the normal and the overreach of each point in turn: one search
    // answers all three.
    struct Nearest {
        FreeFormSheet sheet;
        Eigen::Vector4d search;
        // NaN compares unequal to everything, so the first query always searches.
        Eigen::Vector3d last = Eigen::Vector3d::Constant(std::nan(""));
        Eigen::Vector2d at = Eigen::Vector2d::Zero();
        Eigen::Vector2d of(const Eigen::Vector3d& p)
        {
            if (p != last) {
                at = sheet.closest(p, search);
                last = p;
            }
            return at;
        }
    };
    // The three functions hold the same pointer, so copies of them still share one cache. Queries
    // write to it and must therefore come one at a time.
    const auto nearest = std::make_shared<Nearest>(Nearest{sheet, search});
    network.off_surface = [nearest](const Eigen::Vector3d& p) {
        const Eigen::Vector2d w = nearest->of(p);
        return (nearest->sheet.at(w.x(), w.y()) - p).norm();
    };
    network.outward = [nearest](const Eigen::Vector3d& p) {
        const Eigen::Vector2d w = nearest->of(p);
        return nearest->sheet.normal(w.x(), w.y());
    };
    network.outside = [nearest, window](const Eigen::Vector3d& p) {
        const Eigen::Vector2d w = nearest->of(p);
        const Eigen::Matrix<double, 3, 2> j = tangents(nearest->sheet, w.x(), w.y());
        // How far the foot lies past the window in each parameter, turned into length by the
        // tangents there. A foot at u = 0.95 with the window ending at 0.92 and a u tangent of
        // length 2 reads 0.06; inside the window the result is 0.
        const double du = std::max({window(0) - w.x(), w.x() - window(1), 0.0});
        const double dv = std::max({window(2) - w.y(), w.y() - window(3), 0.0});
        return std::hypot(du * j.col(0).norm(), dv * j.col(1).norm());
    };
    // The midpoint rule over 80 × 80 cells, summing |S_u × S_v| du dv on the unplaced sheet.
    constexpr int kAreaCells = 80;
    for (int i = 0; i < kAreaCells; ++i)
        for (int j = 0; j < kAreaCells; ++j) {
            const double du = (window(1) - window(0)) / kAreaCells, dv = (window(3) - window(2)) / kAreaCells;
            const Eigen::Matrix<double, 3, 2> t =
                tangents(sheet, window(0) + (i + 0.5) * du, window(2) + (j + 0.5) * dv);
            net.area += t.col(0).cross(t.col(1)).norm() * du * dv;
        }
    network.area = net.area;

    std::ostringstream name;
    name << c.name;
    tolvane::test_support::placeHuntNetwork(
        network, turnedHuntPlacement(seed, Eigen::Vector3d(0.6, -0.48, 0.64), c.scale, c.far), name);

    // The other_way cases permute node labels and curve order here and reverse the drawn curves
    // below, so the same geometry arrives in a different guise.
    std::mt19937_64 shuffling(seed);
    std::vector<int> labels(static_cast<std::size_t>(nodes));
    std::iota(labels.begin(), labels.end(), 1);
    std::vector<std::size_t> order(runs.size());
    std::iota(order.begin(), order.end(), 0);
    if (c.other_way) {
        std::shuffle(labels.begin(), labels.end(), shuffling);
        std::shuffle(order.begin(), order.end(), shuffling);
    }
    for (const std::size_t index : order) {
        const Run& run = runs[index];
        const std::vector<double>& along = run.along_u ? us : vs;
        const double fixed = (run.along_u ? vs : us)[static_cast<std::size_t>(run.line)];
        const double a = along[static_cast<std::size_t>(run.from)], b = along[static_cast<std::size_t>(run.to)];
        HomogeneousCurve curve = isoCurve(sheet, run.along_u, fixed).over(a, b);
        HuntCurve hunt;
        hunt.degree = curve.degree;
        hunt.start = run.along_u ? node(run.from, run.line) : node(run.line, run.from);
        hunt.end = run.along_u ? node(run.to, run.line) : node(run.line, run.to);
        // Captures the curve by value, so reversing it later for drawing leaves this one running
        // forward. t from 0 to 1 maps onto [a, b], in the sheet's own units.
        hunt.homogeneous = [curve, a, b](double t) { return curve.at(a + t * (b - a)); };
        // Marks inner knots where the curve is in general no smoother than C1, meaning
        // multiplicity degree − 1 or more; for degree 2 a simple knot is enough. Knots ascend, so
        // comparing with the last break drops repeats. A knot at 0.25 on a run from 0.08 to 0.5
        // gives 0.17 / 0.42 ≈ 0.405.
        for (const double k : curve.knots)
            if (k > a && k < b && curve.multiplicity(k) >= curve.degree - 1 &&
                (hunt.breaks.empty() || hunt.breaks.back() != (k - a) / (b - a)))
                hunt.breaks.push_back((k - a) / (b - a));
        network.curves.push_back(hunt);
        int start = hunt.start, end = hunt.end;
        if (c.other_way) {
            curve.reverse();
            std::swap(start, end);
        }
        // The points go out projected and placed as x, y, z triples, with their weights in a
        // separate array; the placement leaves the weights alone.
        std::vector<double> points, weights;
        for (const Eigen::Vector4d& h : curve.points) {
            const Eigen::Vector3d p = network.world(Eigen::Vector3d(h.head<3>() / h.w()));
            points.insert(points.end(), {p.x(), p.y(), p.z()});
            weights.push_back(h.w());
        }
        auto& drawn = net.drawn;
        drawn.curve_ids.push_back(create_curve_nurbs(points.data(), static_cast<int>(weights.size()), weights.data(),
                                                     curve.knots.data(), static_cast<int>(curve.knots.size()),
                                                     curve.degree));
        // The end points follow the drawn direction, as do the swapped labels. The hunt curve
        // itself still runs forward, hence the exchanged parameters.
        const Eigen::Vector3d from = network.world(hunt.at(c.other_way ? 1.0 : 0.0));
        const Eigen::Vector3d to = network.world(hunt.at(c.other_way ? 0.0 : 1.0));
        drawn.points.insert(drawn.points.end(), {from.x(), from.y(), from.z(), to.x(), to.y(), to.z()});
        drawn.point_counts.push_back(2);
        drawn.endpoints.push_back(tolvane::test_support::nodeLabel(labels, start));
        drawn.endpoints.push_back(tolvane::test_support::nodeLabel(labels, end));
    }
    return net;
}

OpenInside coonsOffTheSheet(const IsoNet& net, int grid)
{
    const FreeFormSheet& sheet = net.sheet;
    OpenInside open;
    for (const Eigen::Vector4d& box : net.face_boxes) {
        const auto coons = [&](double s, double t) {
            const double u = box(0) + s * (box(1) - box(0)), v = box(2) + t * (box(3) - box(2));
            // Two ruled blends, one per pair of opposite sides, count the corners twice, so their
            // bilinear blend is taken off. At s = 0 the corner terms cancel and S(u0, v) remains.
            // Building a Vector3d here makes Eigen evaluate the sum while the temporaries still
            // exist.
            return Eigen::Vector3d(
                (1 - t) * sheet.at(u, box(2)) + t * sheet.at(u, box(3)) + (1 - s) * sheet.at(box(0), v) +
                s * sheet.at(box(1), v) -
                ((1 - s) * (1 - t) * sheet.at(box(0), box(2)) + s * (1 - t) * sheet.at(box(1), box(2)) +
                 (1 - s) * t * sheet.at(box(0), box(3)) + s * t * sheet.at(box(1), box(3))));
        };
        const Eigen::Vector4d search = box + Eigen::Vector4d(-0.05, 0.05, -0.05, 0.05);
        // Only inner grid points are tried, since the patch meets the sheet on its sides; a grid
        // of 1 or less leaves both results at 0.
        for (int i = 1; i < grid; ++i)
            for (int j = 1; j < grid; ++j) {
                const double s = double(i) / grid, t = double(j) / grid;
                const Eigen::Vector3d p = coons(s, t);
                const Eigen::Vector2d w = sheet.closest(p, search);
                open.off = std::max(open.off, (sheet.at(w.x(), w.y()) - p).norm());
                const Eigen::Vector3d along_s = coons(s + kStep, t) - coons(s - kStep, t);
                const Eigen::Vector3d along_t = coons(s, t + kStep) - coons(s, t - kStep);
                // The absolute value disregards which way either normal points, and the cap at 1
                // keeps rounding from handing acos a value outside its range.
                const double c = std::abs(along_s.cross(along_t).normalized().dot(sheet.normal(w.x(), w.y())));
                open.normal = std::max(open.normal, std::acos(std::min(1.0, c)));
            }
    }
    return open;
}

std::vector<double> curvatureJumpsAtCrossings(const IsoNet& net)
{
    const FreeFormSheet& sheet = net.sheet;
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (const auto& curve : net.network.curves)
        for (int k = 0; k <= 64; ++k) {
            const Eigen::Vector3d p = net.network.world(curve.at(k / 64.0));
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    // The box is measured on placed curves, while the curvatures below come from the unplaced
    // sheet; dividing by the scale brings both to the same units, so the product has none.
    const double size = (high - low).norm() / net.network.scale;
    constexpr double kOneSided = 1e-4;
    std::vector<double> jumps;
    for (std::size_t i = 0; i < net.us.size(); ++i)
        for (std::size_t j = 0; j < net.vs.size(); ++j)
            for (const bool along_u : {true, false}) {
                const std::vector<double>& along = along_u ? net.us : net.vs;
                const std::size_t k = along_u ? i : j;
                // A line has no second side at its own ends. A grid of 3 × 3 faces gives 16 jumps,
                // 8 in each direction.
                if (k == 0 || k + 1 == along.size())
                    continue;
                const Eigen::Vector3d n = sheet.normal(net.us[i], net.vs[j]);
                const auto curvature = [&](double side) {
                    const auto c = [&](int step) {
                        const double d = side * step * kOneSided;
                        return along_u ? sheet.at(net.us[i] + d, net.vs[j]) : sheet.at(net.us[i], net.vs[j] + d);
                    };
                    // Second-order one-sided differences, so no sample crosses to the other side
                    // of the line. The sign corrects the first derivative when stepping backwards;
                    // the second needs none. The farthest sample is 3e-4 away, less than the 1e-3
                    // between paired knots.
                    const Eigen::Vector3d first = side * (-3 * c(0) + 4 * c(1) - c(2)) / (2 * kOneSided);
                    const Eigen::Vector3d second = (2 * c(0) - 5 * c(1) + 4 * c(2) - c(3)) / (kOneSided * kOneSided);
                    // Normal curvature, S'' · n / |S'|², which does not depend on how fast the
                    // parameter runs along the line.
                    return second.dot(n) / first.squaredNorm();
                };
                jumps.push_back(std::abs(curvature(1.0) - curvature(-1.0)) * size);
            }
    return jumps;
}

} // namespace tolvane_test
