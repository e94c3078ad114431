// The constrained Coons patch against surfaces it must meet exactly: quarters of one bicubic
// Bézier surface, whose shared edges, tangent planes and curvatures are known in closed form.

#include "construction/coons_constraint_blend.h"
#include "construction/coons_patch.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/cylinder_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineCurve;
using orn::geometry::BSplineSurface;
using orn::geometry::CoonsPatch;
using orn::geometry::Curve;
using Net = std::vector<std::vector<Point3D>>;
using Vec = Eigen::Vector3d;

// Clamped knots of one cubic Bézier segment: 4 control points of degree 3 need 8 knots. Each
// quarter therefore has its own full domain [0, 1].
const std::vector<double> kBezier = {0, 0, 0, 0, 1, 1, 1, 1};

// The two halves of a cubic control polygon split at t = ½ (de Casteljau).
std::pair<std::vector<Point3D>, std::vector<Point3D>> halves(const std::vector<Point3D>& p)
{
    const auto mid = [](const Point3D& a, const Point3D& b) { return Point3D(0.5 * (a.asVector() + b.asVector())); };
    // Points at 0, 1, 2, 3 give a, b, c = 0.5, 1.5, 2.5, then d, e = 1, 2 and f = 1.5. Both halves
    // contain f itself, so adjacent quarters get identical control points along their common edge.
    const Point3D a = mid(p[0], p[1]), b = mid(p[1], p[2]), c = mid(p[2], p[3]);
    const Point3D d = mid(a, b), e = mid(b, c), f = mid(d, e);
    return {{p[0], a, d, f}, {f, e, c, p[3]}};
}

// The quarter (iu, iv) ∈ {0, 1}² of the bicubic net, itself a bicubic net.
Net quarter(const Net& net, int iu, int iv)
{
    // net[i] has constant i and runs in v, so this pass splits in v and the next one splits its
    // results in u. The surface is a tensor product, which lets the directions be split one after
    // the other.
    Net columns(4);
    for (int i = 0; i < 4; ++i) {
        const auto [low, high] = halves(net[i]);
        columns[i] = iv == 0 ? low : high;
    }
    Net result(4, std::vector<Point3D>(4));
    for (int j = 0; j < 4; ++j) {
        const auto [low, high] = halves({columns[0][j], columns[1][j], columns[2][j], columns[3][j]});
        for (int i = 0; i < 4; ++i) {
            result[i][j] = iu == 0 ? low[i] : high[i];
        }
    }
    return result;
}

std::shared_ptr<BSplineSurface> surface(const Net& net) { return std::make_shared<BSplineSurface>(net, kBezier, kBezier, 3, 3); }

std::shared_ptr<Curve> curve(std::vector<Point3D> points) { return std::make_shared<BSplineCurve>(points, kBezier, 3); }

// A strongly bent bicubic surface (twist and curvature in both directions).
Net bentNet()
{
    Net net(4, std::vector<Point3D>(4));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double z = 0.8 * std::sin(1.3 * i + 0.4) * std::cos(0.9 * j - 0.3) + 0.25 * i * j / 3.0;
            net[i][j] = Point3D(i + 0.15 * j * j / 3.0, j - 0.1 * i, z);
        }
    }
    return net;
}

// The boundary curves of a net in the patch's order: v = 0, v = 1, u = 0, u = 1.
std::vector<std::shared_ptr<Curve>> sidesOf(const Net& q)
{
    // The curves run with the rising parameter of the patch, so the ends pair up: sides 0 and 2
    // start together, side 0 ends where side 3 starts, side 2 ends where side 1 starts, and sides
    // 1 and 3 end together. A reversed curve would break a corner.
    return {curve({q[0][0], q[1][0], q[2][0], q[3][0]}), curve({q[0][3], q[1][3], q[2][3], q[3][3]}),
            curve({q[0][0], q[0][1], q[0][2], q[0][3]}), curve({q[3][0], q[3][1], q[3][2], q[3][3]})};
}

std::unique_ptr<CoonsPatch> patchWith(const std::vector<std::shared_ptr<Curve>>& c,
                                      const CoonsPatch::BoundaryConstraints& constraints, CoonsPatch::ContinuityType g)
{
    return CoonsPatch::createWithConstraints(c[0], c[1], c[2], c[3], constraints, 1e-9, g, 4);
}

// The keys are the side numbers in the order of sidesOf. With g2 set, a side asks the same
// neighbour for tangent plane and curvature together; sides left out get no request.
CoonsPatch::BoundaryConstraints neighbours(const std::vector<std::pair<int, std::shared_ptr<BSplineSurface>>>& sides,
                                           bool g2)
{
    CoonsPatch::BoundaryConstraints c;
    for (const auto& [b, n] : sides) {
        c.g1Constraints[b].enabled = true;
        c.g1Constraints[b].adjacentSurface = n;
        if (g2) {
            c.g2Constraints[b].enabled = true;
            c.g2Constraints[b].adjacentSurface = n;
        }
    }
    return c;
}

// Zero for parallel and for opposite vectors alike, so normals are compared as tangent planes
// whichever way they point. For small angles the sine is practically the angle in radians.
double sine(const Vector3D& a, const Vector3D& b) { return a.asVector().normalized().cross(b.asVector().normalized()).norm(); }

// The normal curvature of s across (u, v) in the direction `direction`.
double curvature(const orn::geometry::Surface& s, double u, double v, const Vec& direction)
{
    return *orn::geometry::normalCurvatureAlong(s.evaluateDerivatives(u, v, 2), direction);
}

// Members are initialised in the order of declaration and later ones read earlier ones: patchNet,
// below and left need whole, and sides needs patchNet. Reordering them would read an object that
// is not yet built.
class ConstrainedCoons : public ::testing::Test {
protected:
    // The patch is the quarter (1, 1); below it (sharing its side v = 0) the quarter (1, 0), to its
    // left (sharing its side u = 0) the quarter (0, 1) with its twist changed, so that the two
    // neighbours disagree at their common corner.
    Net whole = bentNet();
    Net patchNet = quarter(whole, 1, 1);
    std::shared_ptr<BSplineSurface> below = surface(quarter(whole, 1, 0));
    std::shared_ptr<BSplineSurface> left = [this] {
        Net n = quarter(whole, 0, 1);
        // Row n[3] is the edge shared with the patch and stays, as do n[2][0] and n[2][3], so the
        // tangent planes at the corners still agree. Only the twist changes: at the corner shared
        // with the neighbour below it is 9 · (n[3][1] − n[3][0] − n[2][1] + n[2][0]), which shifts
        // by −9 · (0, 0.05, 0.3) = (0, −0.45, −2.7). No single twist vector at that corner fits
        // both neighbours.
        n[2][1] = Point3D(n[2][1].asVector() + Vec(0.0, 0.05, 0.3));
        n[2][2] = Point3D(n[2][2].asVector() + Vec(0.05, 0.0, -0.2));
        return surface(n);
    }();
    std::vector<std::shared_ptr<Curve>> sides = sidesOf(patchNet);
};

TEST_F(ConstrainedCoons, G1SidesTakeTheirNeighboursNormalsAndKeepAllFourCurves)
{
    // The control: the same requests on a G0 patch. Its worst angle has to exceed 1e-3, which
    // shows that the plain blend does not meet the neighbour by itself and that the tight bounds
    // on the G1 patch mean something.
    const auto plain = patchWith(sides, neighbours({{0, below}, {2, left}}, false), CoonsPatch::G0);
    const auto tangent = patchWith(sides, neighbours({{0, below}, {2, left}}, false), CoonsPatch::G1);
    ASSERT_NE(tangent, nullptr);
    double plainWorst = 0.0;
    for (int k = 0; k <= 20; ++k) {
        const double s = k / 20.0;
        // The neighbours share the patch's parametrisation along the common edges.
        EXPECT_LT(sine(tangent->evaluateDerivatives(s, 0, 1).normal, below->evaluateDerivatives(s, 1, 1).normal), 1e-9) << s;
        // The patch's side u = 0 is the left neighbour's u = 1. s includes both ends, so the
        // corner where the neighbours disagree is tested against each of them.
        EXPECT_LT(sine(tangent->evaluateDerivatives(0, s, 1).normal, left->evaluateDerivatives(1, s, 1).normal), 1e-9) << s;
        plainWorst = std::max(plainWorst, sine(plain->evaluateDerivatives(s, 0, 1).normal,
                                               below->evaluateDerivatives(s, 1, 1).normal));
        for (int b = 0; b < 4; ++b) {
            const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
            const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
            EXPECT_LT(tangent->evaluate(u, v).distanceTo(sides[b]->evaluate(s)), 1e-9) << b << " " << s;
        }
    }
    EXPECT_GT(plainWorst, 1e-3);
    EXPECT_LT(tangent->getMeasuredG1Angle(0), 1e-9);
    EXPECT_LT(tangent->getMeasuredG1Angle(2), 1e-9);
    // Side 1 has no request, so there is nothing to measure and the angle is exactly zero.
    EXPECT_EQ(tangent->getMeasuredG1Angle(1), 0.0);
}

TEST_F(ConstrainedCoons, G2SideTakesItsNeighboursNormalCurvature)
{
    const auto tangent = patchWith(sides, neighbours({{0, below}}, false), CoonsPatch::G1);
    const auto curved = patchWith(sides, neighbours({{0, below}}, true), CoonsPatch::G2);
    ASSERT_NE(curved, nullptr);
    double tangentWorst = 0.0;
    for (int k = 0; k <= 20; ++k) {
        const double s = k / 20.0;
        const auto e = curved->evaluateDerivatives(s, 0, 2);
        // The neighbour is measured along the patch's own dv. Only the direction counts, so the
        // two surfaces may cross the edge at different speeds and still agree in curvature.
        const double wanted = curvature(*below, s, 1, e.dv.asVector());
        EXPECT_LT(sine(e.normal, below->evaluateDerivatives(s, 1, 1).normal), 1e-9) << s;
        // The tolerance is absolute up to curvature 1 and relative above it: 1e-6 for 0.2, but
        // 5e-6 for 5.
        EXPECT_NEAR(curvature(*curved, s, 0, e.dv.asVector()), wanted, 1e-6 * std::max(1.0, std::abs(wanted))) << s;
        const auto t = tangent->evaluateDerivatives(s, 0, 2);
        tangentWorst = std::max(tangentWorst, std::abs(curvature(*tangent, s, 0, t.dv.asVector()) -
                                                       curvature(*below, s, 1, t.dv.asVector())));
        EXPECT_LT(curved->evaluate(s, 0).distanceTo(sides[0]->evaluate(s)), 1e-9);
        EXPECT_LT(curved->evaluate(0, s).distanceTo(sides[2]->evaluate(s)), 1e-9);
    }
    EXPECT_GT(tangentWorst, 1e-3);
    EXPECT_LT(curved->getMeasuredG2CurvatureError(0), 1e-6);
}

TEST_F(ConstrainedCoons, DerivativesMatchFiniteDifferences)
{
    for (const auto g : {CoonsPatch::G1, CoonsPatch::G2}) {
        const auto patch = patchWith(sides, neighbours({{0, below}, {2, left}}, g == CoonsPatch::G2), g);
        ASSERT_NE(patch, nullptr);
        // The error of a central difference scales with h² = 1e-8, and a second difference divides
        // rounding of about 1e-16 by that same h². Both stay well below the bounds of 1e-5 and
        // 1e-3.
        const double h = 1e-4;
        const auto p = [&](double u, double v) { return patch->evaluate(u, v).asVector(); };
        // The point (0.05, 0.08) lies close to the corner where the two neighbours meet. All four
        // points keep more than h from the border, since evaluation clamps to the unit square and
        // a clamped sample would spoil the difference.
        for (const auto& [u, v] : {std::pair{0.3, 0.6}, std::pair{0.71, 0.13}, std::pair{0.05, 0.08}, std::pair{0.5, 0.5}}) {
            SCOPED_TRACE(testing::Message() << g << ": " << u << ", " << v);
            const auto e = patch->evaluateDerivatives(u, v, 2);
            EXPECT_LT((e.point.asVector() - p(u, v)).norm(), 1e-15);
            EXPECT_LT((e.du.asVector() - (p(u + h, v) - p(u - h, v)) / (2 * h)).norm(), 1e-5);
            EXPECT_LT((e.dv.asVector() - (p(u, v + h) - p(u, v - h)) / (2 * h)).norm(), 1e-5);
            EXPECT_LT((e.duu.asVector() - (p(u + h, v) - 2 * p(u, v) + p(u - h, v)) / (h * h)).norm(), 1e-3);
            EXPECT_LT((e.dvv.asVector() - (p(u, v + h) - 2 * p(u, v) + p(u, v - h)) / (h * h)).norm(), 1e-3);
            const Vec mixed = (p(u + h, v + h) - p(u + h, v - h) - p(u - h, v + h) + p(u - h, v - h)) / (4 * h * h);
            EXPECT_LT((e.duv.asVector() - mixed).norm(), 1e-3);
        }
    }
}

TEST_F(ConstrainedCoons, ManualTangentSetsTheCrossDerivativeDirection)
{
    // Sides u = 0 and u = 1 leave the edge v = 0 straight up: a request for that direction fits the corners.
    const std::vector<std::shared_ptr<Curve>> c = {
        curve({Point3D(0, 0, 0), Point3D(1, 0.6, 0), Point3D(2, -0.4, 0), Point3D(3, 0, 0)}),
        curve({Point3D(0.3, 0.5, 2), Point3D(1, 1.6, 2.4), Point3D(2, 0.2, 1.7), Point3D(3.2, 0.4, 2)}),
        curve({Point3D(0, 0, 0), Point3D(0, 0, 1), Point3D(0.3, 0.2, 1.5), Point3D(0.3, 0.5, 2)}),
        curve({Point3D(3, 0, 0), Point3D(3, 0, 0.5), Point3D(3.1, 0.3, 1.4), Point3D(3.2, 0.4, 2)})};
    CoonsPatch::BoundaryConstraints constraints;
    // At the corners dv is fixed by the sides, which have to be kept. Side 2 starts with 3 · (0,
    // 0, 1) and side 3 with 3 · (0, 0, 0.5): different speeds but both along z, so the requested
    // direction can hold up to both ends.
    constraints.g1Constraints[0] = CoonsPatch::G1Constraint(Vector3D(0, 0, 2), 1.0);
    const auto plain = patchWith(c, {}, CoonsPatch::G1);
    const auto patch = patchWith(c, constraints, CoonsPatch::G1);
    ASSERT_NE(patch, nullptr);
    EXPECT_GT(sine(plain->evaluateDerivatives(0.5, 0, 1).dv, Vector3D(0, 0, 1)), 1e-2);
    for (int k = 0; k <= 20; ++k) {
        const double s = k / 20.0;
        const auto e = patch->evaluateDerivatives(s, 0, 1);
        EXPECT_LT(sine(e.dv, Vector3D(0, 0, 1)), 1e-9) << s;
        // The sine cannot tell up from down, so the sign of dv is tested separately.
        EXPECT_GT(e.dv.z(), 0.0);
        EXPECT_LT(e.point.distanceTo(c[0]->evaluate(s)), 1e-12);
        EXPECT_LT(patch->evaluate(s, 1).distanceTo(c[1]->evaluate(s)), 1e-12);
    }
    EXPECT_LT(patch->getMeasuredG1Angle(0), 1e-9);
}

TEST_F(ConstrainedCoons, MovedReversedSwappedAndClonedPatchesKeepTheirRequests)
{
    const auto patch = patchWith(sides, neighbours({{0, below}, {2, left}}, true), CoonsPatch::G2);
    ASSERT_NE(patch, nullptr);
    const orn::foundation::Transform3D motion = orn::foundation::Transform3D::translation(Vector3D(1, -2, 0.5))
                                                    .compose(orn::foundation::Transform3D::rotation(Vector3D(1, 1, 0), 0.7));
    // Each derived patch has to carry its requests along with its sides: the one at v = 0 moves to
    // v = 1 under reverseV and to u = 0 under swapUV. A request on the wrong side, or a neighbour
    // left behind by the motion, would change the blend at the interior samples.
    const auto moved = patch->transform(motion);
    const auto reversedU = patch->reverseU();
    const auto reversedV = patch->reverseV();
    const auto swapped = patch->swapUV();
    const auto copy = patch->clone();
    for (double u : {0.0, 0.23, 0.5, 0.81}) {
        for (double v : {0.0, 0.37, 0.66, 1.0}) {
            SCOPED_TRACE(testing::Message() << u << ", " << v);
            const Point3D p = patch->evaluate(u, v);
            EXPECT_LT(moved->evaluate(u, v).distanceTo(motion.transform(p)), 1e-9);
            EXPECT_LT(reversedU->evaluate(1 - u, v).distanceTo(p), 1e-9);
            EXPECT_LT(reversedV->evaluate(u, 1 - v).distanceTo(p), 1e-9);
            EXPECT_LT(swapped->evaluate(v, u).distanceTo(p), 1e-9);
            EXPECT_EQ(copy->evaluate(u, v).distanceTo(p), 0.0);
        }
    }
}

TEST_F(ConstrainedCoons, WithoutRequestsItIsThePlainPatchAndItsFormStaysExact)
{
    const auto plain = patchWith(sides, {}, CoonsPatch::G0);
    const auto unconstrained = patchWith(sides, {}, CoonsPatch::G2);
    const auto constrained = patchWith(sides, neighbours({{0, below}}, true), CoonsPatch::G2);
    for (double u : {0.0, 0.3, 0.77, 1.0}) {
        for (double v : {0.0, 0.41, 1.0}) {
            // A G2 patch without requests has to give the very values of the plain one, hence the
            // comparison with exactly zero.
            EXPECT_EQ(unconstrained->evaluate(u, v).distanceTo(plain->evaluate(u, v)), 0.0);
        }
    }
    EXPECT_TRUE(unconstrained->isBSplineFormExact());
    // The constrained patch is no polynomial: its form is an interpolant with its measured deviation.
    const auto form = constrained->toBSpline();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(constrained->isBSplineFormExact());
    EXPECT_GT(constrained->getBSplineDeviation(), 0.0);
    EXPECT_LT(constrained->getBSplineDeviation(), 1e-2);
}

// A patch standing on a horizontal arc of the unit cylinder about z, centred at the angle `centre`
// from the cylinder's seam, running up and out to an arc of radius 1.5. Its sides leave the
// cylinder straight up without curving, so both requests can hold up to the corners.
std::vector<std::shared_ptr<Curve>> onCylinderArc(const orn::geometry::CylinderSurface& cylinder, double centre)
{
    // Angles are counted from where the cylinder itself puts parameter zero, so a centre of 0 lays
    // the seam in the middle of the arc whatever reference direction the cylinder uses.
    const Vector3D seam(cylinder.getBaseCenter(), cylinder.evaluate(0.0, 0.0));
    const Vector3D z(0, 0, 1);
    const auto arc = [&](double radius, double height) {
        return std::make_shared<orn::geometry::CircleCurve>(Point3D(0, 0, height), radius, z, seam, centre - 0.5,
                                                            centre + 0.5);
    };
    const auto low = arc(1.0, 1.0), high = arc(1.5, 2.0);
    const auto rising = [](const Point3D& a, const Point3D& b) {
        // The first three control points are evenly spaced on a vertical line, so the start has
        // derivative 3 · (0, 0, 0.3) and second derivative 6 · (P2 − 2 · P1 + P0) = 0. A vertical
        // line on the cylinder is straight too, so side and request agree at the corners.
        return curve({a, a + Vector3D(0, 0, 0.3), a + Vector3D(0, 0, 0.6), b});
    };
    return {low, high, rising(low->evaluate(0.0), high->evaluate(0.0)), rising(low->evaluate(1.0), high->evaluate(1.0))};
}

TEST(ConstrainedCoonsOnAPeriodicNeighbour, MeetsItAcrossItsSeamAsAnywhereElse)
{
    const auto cylinder = std::make_shared<orn::geometry::CylinderSurface>(Point3D(0, 0, 0), Vector3D(0, 0, 1), 1.0, 3.0);
    // Closed forms on the unit cylinder: the normal is radial and the normal curvature in a unit
    // tangent direction d is −(d · e_θ)² along the outward normal.
    const auto radial = [](const Point3D& p) { return Vector3D(p.x(), p.y(), 0.0); };
    // The arcs span one radian. Centres 0, 0.03 and −0.04 cross the seam at s = 0.5, 0.47 and
    // 0.54, which the 200 steps below hit up to rounding. Centre 3.0 covers 2.5 to 3.5, clear of
    // the seam, and gives the ordinary case.
    for (const double centre : {0.0, 0.03, -0.04, 3.0}) {
        SCOPED_TRACE(centre);
        const auto c = onCylinderArc(*cylinder, centre);
        CoonsPatch::BoundaryConstraints requests;
        requests.g1Constraints[0].enabled = true;
        requests.g1Constraints[0].adjacentSurface = cylinder;
        requests.g2Constraints[0].enabled = true;
        requests.g2Constraints[0].adjacentSurface = cylinder;
        const auto patch = patchWith(c, requests, CoonsPatch::G2);
        ASSERT_NE(patch, nullptr);
        for (int k = 0; k <= 200; ++k) {
            const double s = k / 200.0;
            const auto e = patch->evaluateDerivatives(s, 0.0, 2);
            ASSERT_LT(e.point.distanceTo(c[0]->evaluate(s)), 1e-12);
            EXPECT_LT(sine(e.normal, radial(e.point)), 1e-9) << s;
            const Vec outward = radial(e.point).asVector().normalized();
            const Vec around = Vec(0, 0, 1).cross(outward);
            const Vec across = (e.dv.asVector() - e.dv.asVector().dot(outward) * outward).normalized();
            // A direction straight up gives 0, one at 45° gives −0.5 and one around the cylinder
            // −1, the inverse of the radius. The last factor is 1 or −1 up to rounding and turns
            // the sign if the patch's normal points inwards.
            const double wanted = -std::pow(across.dot(around), 2) * e.normal.asVector().dot(outward);
            EXPECT_NEAR(curvature(*patch, s, 0.0, e.dv.asVector()), wanted, 1e-7) << s;
        }
        EXPECT_LT(patch->getMeasuredG1Angle(0), 1e-9);
        EXPECT_LT(patch->getMeasuredG2CurvatureError(0), 1e-7);
    }
}

} // namespace
