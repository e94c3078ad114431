/*
 * Tests the spline kernel on a fixed set of curves and surfaces by comparing geometry and not
 * control points, except where a removed knot must give the old points back. Curves are built in
 * homogeneous form, changed by one operation and sampled again at matching parameters. View-based
 * evaluation goes through small stores that keep the arrays behind a view, with points and weights
 * apart. Derivatives are checked against central differences, and the random data comes from fixed
 * seeds, so a failure can be repeated.
 */
#include "foundation/spline_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace orn::foundation;
using namespace orn::foundation::spline;

namespace {

// The name goes into the failure messages, since one loop runs over the whole table.
struct CurveCase {
    std::string name;
    HCurve curve;
};

// Stores each point as (x w, y w, z w, w). An empty weight list means weight 1 throughout;
// otherwise it needs one entry for each point. The knots are taken as given, so the caller must
// supply points + degree + 1 of them.
HCurve make(int p, std::vector<double> U, const std::vector<Eigen::Vector3d>& points, std::vector<double> weights = {})
{
    HCurve c;
    c.degree = p;
    c.knots = std::move(U);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        c.points.emplace_back(points[i].x() * w, points[i].y() * w, points[i].z() * w, w);
    }
    return c;
}

// The unit circle as nine rational quadratic control points.
HCurve unitCircle()
{
    // The corner points carry the weight cos 45 degrees = sqrt(0.5), which makes each quadratic
    // piece an exact quarter arc. The double interior knots are where the quarters meet.
    const double s = std::sqrt(0.5);
    return make(2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
                {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}},
                {1, s, 1, s, 1, s, 1, s, 1});
}

// Covers degrees 1, 2, 3 and 5, repeated interior knots, a domain that does not start at 0, and
// both plain and rational curves. The random cases share one generator, so adding a case before
// another changes the points of the later one.
std::vector<CurveCase> curveTable()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-3.0, 3.0);
    auto randomPoints = [&](int n) {
        std::vector<Eigen::Vector3d> pts;
        for (int i = 0; i < n; ++i) {
            // Drawn in separate statements because the order in which function arguments are
            // evaluated is not fixed, and with it the coordinates would depend on the compiler.
            const double z = coord(rng);
            const double y = coord(rng);
            const double x = coord(rng);
            pts.emplace_back(x, y, z);
        }
        return pts;
    };
    return {
        {"polyline", make(1, {0, 0, 1, 2.5, 2.5}, {{0, 0, 0}, {1, 1, 0}, {3, 0, 1}})},
        {"cubic_repeated_interior", make(3, {0, 0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1, 1}, randomPoints(7))},
        {"quintic_shifted_domain", make(5, {2, 2, 2, 2, 2, 2, 2.4, 3.1, 4, 4, 4, 4, 4, 4}, randomPoints(8))},
        {"rational_circle", unitCircle()},
        {"rational_cubic", make(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, randomPoints(5), {1, 0.5, 2, 0.8, 1.3})},
    };
}

// The domain runs from knots[p] to knots[n] for n points, not simply over the raw array. For the
// quintic case these are knots[5] = 2 and knots[8] = 4.
double domainStart(const HCurve& c) { return c.knots[c.degree]; }
double domainEnd(const HCurve& c) { return c.knots[c.points.size()]; }

// Spreads the samples evenly with both domain ends included. The count must be at least 2, since
// the step divides by count - 1.
std::vector<double> samples(const HCurve& c, int count = 41)
{
    std::vector<double> ts;
    for (int i = 0; i < count; ++i) {
        ts.push_back(domainStart(c) + (domainEnd(c) - domainStart(c)) * i / (count - 1));
    }
    return ts;
}

// Compares the curves at equal parameters, so an operation that kept the outline but changed the
// speed along it would fail as well. The samples come from the domain of a, which b has to cover.
void expectSameShape(const HCurve& a, const HCurve& b, const std::string& what)
{
    for (double t : samples(a)) {
        EXPECT_LT((hcurvePoint(a, t) - hcurvePoint(b, t)).norm(), 1e-12) << what << " at t = " << t;
    }
}

// Evaluate through the public view, the path every curve class takes.
struct ViewStore {
    // Splits the homogeneous points into Cartesian points and weights, the form a view takes. The
    // body can fill both vectors because members are constructed before it runs.
    explicit ViewStore(const HCurve& c) : degree(c.degree), knots(c.knots) { fromHomogeneous(c.points, points, weights); }
    CurveView view() const { return {degree, knots, points, weights, {}}; }
    int degree;
    std::vector<double> knots;
    std::vector<Point3D> points;
    std::vector<double> weights;
};

} // namespace

TEST(SplineCoreTest, DerivativesMatchCentralDifferences)
{
    for (const CurveCase& c : curveTable()) {
        const ViewStore store(c.curve);
        const double h = 1e-5;
        for (double t : samples(c.curve, 17)) {
            // Skips samples whose neighbours at distance h would fall outside the domain, which
            // concerns the two ends; there a central difference has no valid second point.
            if (t - h < domainStart(c.curve) || t + h > domainEnd(c.curve)) {
                continue;
            }
            Eigen::Vector3d d[3];
            curveDerivatives(store.view(), t, 2, d);
            // Entry 0 of the derivatives is the point itself and must agree with plain evaluation,
            // because it is used in the second difference below.
            EXPECT_LT((d[0] - curvePoint(store.view(), t)).norm(), 1e-13) << c.name;
            const Eigen::Vector3d plus = curvePoint(store.view(), t + h);
            const Eigen::Vector3d minus = curvePoint(store.view(), t - h);
            const Eigen::Vector3d first = (plus - minus) / (2 * h);
            const Eigen::Vector3d second = (plus - 2 * d[0] + minus) / (h * h);
            // Across a knot the second derivative may jump, which costs a central difference O(h).
            const bool onKnot = knotMultiplicity(t, c.curve.knots) > 0;
            const double firstTolerance = onKnot ? 1e-3 : 1e-6;
            EXPECT_LT((d[1] - first).norm(), firstTolerance * (1 + d[1].norm())) << c.name << " t = " << t;
            // At a knot the two sides may have different second derivatives, and the difference
            // would give a mixture of them, so that comparison is left out.
            if (!onKnot) {
                EXPECT_LT((d[2] - second).norm(), 1e-3 * (1 + d[2].norm())) << c.name << " t = " << t;
            }
        }
    }
}

TEST(SplineCoreTest, StructuralOperationsKeepTheShape)
{
    for (const CurveCase& c : curveTable()) {
        const double a = domainStart(c.curve);
        const double b = domainEnd(c.curve);
        // The fraction 0.37 misses the existing knots of these curves, for example 0.925 beside
        // the polyline's knot at 1, so the inserted knot is new.
        const double inner = a + 0.37 * (b - a);

        const HCurve once = insertKnot(c.curve, inner, 2);
        // A knot can be inserted up to the degree. The polyline therefore takes one of the two and
        // goes from 3 to 4 points, while the others gain two.
        EXPECT_EQ(once.points.size(), c.curve.points.size() + std::min(2, c.curve.degree));
        expectSameShape(c.curve, once, c.name + " insert");

        // The list is in ascending order and holds one value twice, so that a repeated new knot is
        // covered as well.
        const std::vector<double> X{a + 0.1 * (b - a), inner, inner, a + 0.8 * (b - a)};
        expectSameShape(c.curve, refineKnots(c.curve, X), c.name + " refine");

        const HCurve raised = elevateDegree(c.curve, 2);
        EXPECT_EQ(raised.degree, c.curve.degree + 2);
        // The invariant that ties the arrays together: knots = points + degree + 1.
        EXPECT_EQ(raised.knots.size(), raised.points.size() + raised.degree + 1);
        expectSameShape(c.curve, raised, c.name + " elevate");

        const HCurve reversed = reverseCurve(c.curve);
        for (double t : samples(c.curve)) {
            // Reversal keeps the domain and mirrors the parameter. On the domain from 2 to 4, the
            // point at t = 2.5 turns up at 2 + 4 - 2.5 = 3.5.
            EXPECT_LT((hcurvePoint(reversed, a + b - t) - hcurvePoint(c.curve, t)).norm(), 1e-12) << c.name;
        }

        HCurve left;
        HCurve right;
        splitCurve(c.curve, inner, left, right);
        // The pieces keep the parameters of the original curve and are not rescaled to 0 to 1,
        // which is why the loop can evaluate them at the same t.
        EXPECT_DOUBLE_EQ(domainEnd(left), inner);
        EXPECT_DOUBLE_EQ(domainStart(right), inner);
        for (double t : samples(c.curve)) {
            const HCurve& piece = t <= inner ? left : right;
            EXPECT_LT((hcurvePoint(piece, t) - hcurvePoint(c.curve, t)).norm(), 1e-12) << c.name << " split " << t;
        }

        // For the quintic case this gives 2 + 0.2 * 2 = 2.4, where the curve already has a knot,
        // so cutting at an existing knot is tried too.
        const double t0 = a + 0.2 * (b - a);
        const double t1 = a + 0.6 * (b - a);
        const HCurve middle = extractCurve(c.curve, t0, t1);
        EXPECT_DOUBLE_EQ(domainStart(middle), t0);
        EXPECT_DOUBLE_EQ(domainEnd(middle), t1);
        for (int i = 0; i <= 10; ++i) {
            const double t = t0 + (t1 - t0) * i / 10.0;
            EXPECT_LT((hcurvePoint(middle, t) - hcurvePoint(c.curve, t)).norm(), 1e-12) << c.name;
        }
    }
}

TEST(SplineCoreTest, KnotRemovalUndoesInsertionAndRefusesEssentialKnots)
{
    for (const CurveCase& c : curveTable()) {
        const double a = domainStart(c.curve);
        const double b = domainEnd(c.curve);
        const double inner = a + 0.43 * (b - a);
        const HCurve inserted = insertKnot(c.curve, inner, 1);
        HCurve removed;
        // The return value is the number of knots actually removed. A knot that was just inserted
        // adds no shape of its own, so it must come out within a tight tolerance.
        EXPECT_EQ(removeKnot(inserted, inner, 1, 1e-9, removed), 1) << c.name;
        EXPECT_EQ(removed.points.size(), c.curve.points.size());
        expectSameShape(c.curve, removed, c.name + " remove");
    }
    // The interior knot of a curve with a corner cannot go.
    const HCurve corner = make(1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    HCurve out;
    // Without the knot the curve would be the straight line from (0, 0, 0) to (2, 0, 0), a
    // distance of 1 from the corner. The removal is refused, and the output still holds the three
    // points.
    EXPECT_EQ(removeKnot(corner, 0.5, 1, 1e-6, out), 0);
    EXPECT_EQ(out.points.size(), 3u);
    EXPECT_EQ(removeKnot(corner, 0.0, 1, 1e-6, out), 0); // end knots are not interior
}

// A knot put beside the end of a span blends the points it rewrites almost wholly from one side:
// removed again, those points are to come back to the rounding of their place, not to it divided
// by the knot's share of the span (1e6 times over at 1e-6).
TEST(SplineCoreTest, KnotRemovalBesideASpansEndGivesBackItsPoints)
{
    for (const CurveCase& c : curveTable()) {
        double reach = 0.0;
        for (const HPoint& h : c.curve.points) {
            // The largest homogeneous point sets the scale for the rounding limit below, so the
            // limit suits curves of any size.
            reach = std::max(reach, h.norm());
        }
        // Runs over the spans inside the domain, from index p to n - 1; repeated knots give empty
        // spans, which have no inside to put a knot in.
        for (std::size_t k = static_cast<std::size_t>(c.curve.degree); k < c.curve.points.size(); ++k) {
            const double a = c.curve.knots[k];
            const double b = c.curve.knots[k + 1];
            if (!(b > a)) {
                continue;
            }
            // Places the knot close to either end of the span, as the blend leans on a different
            // neighbour at each end.
            for (const double share : {1e-6, 1e-3, 1 - 1e-3, 1 - 1e-6}) {
                const double knot = a + share * (b - a);
                HCurve removed;
                ASSERT_EQ(removeKnot(insertKnot(c.curve, knot, 1), knot, 1, 1e-9, removed), 1)
                    << c.name << " at " << knot;
                ASSERT_EQ(removed.knots, c.curve.knots) << c.name << " at " << knot;
                double moved = 0.0;
                for (std::size_t i = 0; i < removed.points.size(); ++i) {
                    moved = std::max(moved, (removed.points[i] - c.curve.points[i]).norm());
                }
                // The limit is 64 * 2.2e-16, about 1.4e-14 of the scale. A rounding error of 1e-16
                // divided by a share of 1e-6 would be 1e-10 and miss it by far.
                EXPECT_LE(moved, 64 * std::numeric_limits<double>::epsilon() * reach) << c.name << " at " << knot;
            }
        }
    }
}

TEST(SplineCoreTest, RationalCircleIsExact)
{
    const ViewStore store(unitCircle());
    // The 401 parameters include 0.25, 0.5 and 0.75, where the arcs join, so the radius is also
    // checked at the double knots.
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        EXPECT_NEAR(curvePoint(store.view(), t).norm(), 1.0, 1e-15);
        Eigen::Vector3d d[3];
        curveDerivatives(store.view(), t, 2, d);
        EXPECT_NEAR(d[0].dot(d[1]), 0.0, 1e-12); // tangent perpendicular to the radius
    }
}

TEST(SplineCoreTest, MalformedDataEvaluatesToNaNWithoutReadingOutside)
{
    const std::vector<double> U{0, 0, 1};
    const std::vector<Point3D> P{Point3D(0, 0, 0), Point3D(1, 0, 0)};
    // Degree 1 with two points needs four knots and gets three. The evaluation has to notice this
    // and answer with NaN.
    const CurveView bad{1, U, P, {}, {}};
    EXPECT_TRUE(curvePoint(bad, 0.5).hasNaN());
    EXPECT_FALSE(isValidKnotVector(1, 2, U));
    EXPECT_TRUE(isValidKnotVector(1, 2, std::vector<double>{0, 0, 1, 1}));
    // The count is right here, but the domain from knots[1] to knots[2] is empty; the next case
    // has a knot that decreases.
    EXPECT_FALSE(isValidKnotVector(1, 2, std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(isValidKnotVector(1, 2, std::vector<double>{0, 1, 0.5, 1}));
}

namespace {

// Holds the net as one flat array in which v runs fastest: point (i, j) sits at i * nv + j. An
// empty W stands for a surface without weights.
struct SurfaceStore {
    int p = 0, q = 0, nu = 0, nv = 0;
    std::vector<double> U, V, W;
    std::vector<Point3D> P;
    SurfaceView view() const { return {p, q, U, V, nu, nv, P, W}; }
};

SurfaceStore randomSurface(bool rational)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-2.0, 2.0);
    std::uniform_real_distribution<double> weight(0.5, 2.0);
    SurfaceStore s;
    s.p = 3;
    s.q = 2;
    // The lengths follow from the net: 6 + 3 + 1 = 10 knots in u and 4 + 2 + 1 = 7 in v. The knot
    // 0.4 is double, and v starts at -1 so that the two domains differ.
    s.U = {0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1};
    s.V = {-1, -1, -1, 0, 2, 2, 2};
    s.nu = 6;
    s.nv = 4;
    for (int i = 0; i < s.nu * s.nv; ++i) {
        const double z = coord(rng);
        const double dy = coord(rng);
        const double dx = coord(rng);
        // Integer division and remainder recover the row and column, so i = 9 lies near (2, 1).
        // The shift of up to 0.6 makes the grid uneven.
        s.P.emplace_back(i / s.nv + dx * 0.3, i % s.nv + dy * 0.3, z);
        if (rational) {
            s.W.push_back(weight(rng));
        }
    }
    return s;
}

HSurface toHSurface(const SurfaceStore& s)
{
    HSurface h;
    h.uDegree = s.p;
    h.vDegree = s.q;
    h.uKnots = s.U;
    h.vKnots = s.V;
    h.net.assign(s.nu, {});
    for (int i = 0; i < s.nu; ++i) {
        for (int j = 0; j < s.nv; ++j) {
            const int k = i * s.nv + j;
            const double w = s.W.empty() ? 1.0 : s.W[k];
            h.net[i].emplace_back(s.P[k].x() * w, s.P[k].y() * w, s.P[k].z() * w, w);
        }
    }
    return h;
}

// Reverses toHSurface by dividing the weight out again, so no weight may be 0. It reads the row
// length from the first row, which therefore must exist and be as long as the others.
SurfaceStore fromHSurface(const HSurface& h)
{
    SurfaceStore s;
    s.p = h.uDegree;
    s.q = h.vDegree;
    s.U = h.uKnots;
    s.V = h.vKnots;
    s.nu = static_cast<int>(h.net.size());
    s.nv = static_cast<int>(h.net[0].size());
    for (const auto& row : h.net) {
        for (const HPoint& x : row) {
            s.P.emplace_back(Eigen::Vector3d(x.head<3>() / x.w()));
            s.W.push_back(x.w());
        }
    }
    return s;
}

} // namespace

TEST(SplineCoreTest, SurfaceDerivativesMatchCentralDifferences)
{
    for (bool rational : {false, true}) {
        const SurfaceStore s = randomSurface(rational);
        const double h = 1e-5;
        // The parameters stay clear of the knots at u = 0.4 and v = 0 and of the domain ends by
        // much more than h, so the differences never straddle a knot.
        for (double u : {0.1, 0.25, 0.6, 0.9}) {
            for (double v : {-0.5, 0.3, 1.2, 1.8}) {
                SurfaceDerivatives d;
                surfaceDerivatives(s.view(), u, v, 2, d);
                auto S = [&](double uu, double vv) { return surfacePoint(s.view(), uu, vv); };
                EXPECT_LT((d.d[0][0] - S(u, v)).norm(), 1e-13);
                const Eigen::Vector3d du = (S(u + h, v) - S(u - h, v)) / (2 * h);
                const Eigen::Vector3d dv = (S(u, v + h) - S(u, v - h)) / (2 * h);
                const Eigen::Vector3d duu = (S(u + h, v) - 2 * S(u, v) + S(u - h, v)) / (h * h);
                const Eigen::Vector3d dvv = (S(u, v + h) - 2 * S(u, v) + S(u, v - h)) / (h * h);
                // The mixed derivative takes the four corners of a square of side 2h with
                // alternating signs, hence the division by 4 h * h.
                const Eigen::Vector3d duv = (S(u + h, v + h) - S(u + h, v - h) - S(u - h, v + h) + S(u - h, v - h)) / (4 * h * h);
                EXPECT_LT((d.d[1][0] - du).norm(), 1e-6 * (1 + du.norm())) << rational;
                EXPECT_LT((d.d[0][1] - dv).norm(), 1e-6 * (1 + dv.norm())) << rational;
                EXPECT_LT((d.d[2][0] - duu).norm(), 1e-3 * (1 + duu.norm())) << rational;
                EXPECT_LT((d.d[0][2] - dvv).norm(), 1e-3 * (1 + dvv.norm())) << rational;
                EXPECT_LT((d.d[1][1] - duv).norm(), 1e-3 * (1 + duv.norm())) << rational;
            }
        }
    }
}

TEST(SplineCoreTest, RowOperationsKeepTheSurface)
{
    for (bool rational : {false, true}) {
        const SurfaceStore s = randomSurface(rational);
        const HSurface h = toHSurface(s);
        // Curve operations are applied to the rows of the net in one direction, and the flag
        // passed to mapSurfaceRows picks it: true for u, false for v.
        const auto insertU = [](const HCurve& c) { return insertKnot(c, 0.7, 2); };
        const auto elevateV = [](const HCurve& c) { return elevateDegree(c, 1); };
        const SurfaceStore a = fromHSurface(mapSurfaceRows(h, true, insertU));
        const SurfaceStore b = fromHSurface(mapSurfaceRows(h, false, elevateV));
        // The u degree is 3, so both copies of the new knot fit and the net grows from 6 to 8 in
        // u.
        EXPECT_EQ(a.nu, s.nu + 2);
        EXPECT_EQ(b.q, s.q + 1);
        for (double u : {0.0, 0.33, 0.7, 1.0}) {
            for (double v : {-1.0, 0.1, 1.5, 2.0}) {
                const Eigen::Vector3d expected = surfacePoint(s.view(), u, v);
                EXPECT_LT((surfacePoint(a.view(), u, v) - expected).norm(), 1e-12);
                EXPECT_LT((surfacePoint(b.view(), u, v) - expected).norm(), 1e-12);
            }
        }
        // Swapping the directions swaps the arguments: the new surface at (0.5, 0.2) is the old
        // one at (0.2, 0.5). The unequal degrees and domains would expose arrays left in the old
        // order.
        const SurfaceStore t = fromHSurface(transposeSurface(h));
        EXPECT_LT((surfacePoint(t.view(), 0.5, 0.2) - surfacePoint(s.view(), 0.2, 0.5)).norm(), 1e-12);
    }
}
