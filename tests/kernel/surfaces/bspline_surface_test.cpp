/*
 * Tests the B-spline surface class itself: construction and its error texts, copying and editing,
 * basis functions, knot insertion, refinement, splitting, reversal and normals at a pole. Expected
 * values come from closed forms, from summing basis functions over the net, or from comparing two
 * surfaces at matching parameters. Operations that reshape the knots return new surfaces, and a
 * refused one is recognised by a null pointer, whereas bad constructor input throws
 * std::invalid_argument.
 */
#include "spline_surface_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace orn::geometry::testing {
namespace {

TEST(BSplineSurface, CreateClampedBuildsUniformKnotsAndRejectsBadNets)
{
    // In u, 4 points + degree 3 + 1 = 8 knots are all taken by the ends. In v, 5 + 2 + 1 = 8
    // leaves two inner knots, evenly placed at 1/3 and 2/3.
    const BSplineSurface s = BSplineSurface::createClamped(wavyNet(4, 5), 3, 2);
    EXPECT_EQ(s.getUKnotVector(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    const std::vector<double> v = s.getVKnotVector();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_DOUBLE_EQ(v[3], 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(v[4], 2.0 / 3.0);
    EXPECT_EQ(s.getTypeIdentifier(), "BSplineSurface");

    // Returns the text of the std::invalid_argument thrown by build, or a fixed phrase if nothing
    // is thrown. A missing exception and a wrong message thus both fail the same comparison; an
    // exception of another type escapes to the test framework.
    const auto message = [](const auto& build) {
        try {
            build();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // Degree 3 needs at least four points each way, and this net has three.
    EXPECT_EQ(message([] { BSplineSurface::createClamped(wavyNet(3, 3), 3, 3); }), "Invalid B-spline surface parameters");
    EXPECT_EQ(message([] { BSplineSurface::createClamped({}, 2, 2); }), "Control points cannot be empty");
    Net ragged = wavyNet(4, 4);
    ragged[2].pop_back();
    EXPECT_EQ(message([&] { BSplineSurface(ragged, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2, 2); }),
              "Invalid B-spline surface parameters");
    // The knot count is right, 3 + 2 + 1 = 6, so the step down from 1 to 0.5 is what gets
    // rejected.
    EXPECT_EQ(message([] { BSplineSurface(wavyNet(3, 3), {0, 0, 1, 0.5, 1, 1}, {0, 0, 0, 1, 1, 1}, 2, 2); }),
              "Invalid B-spline surface parameters");
}

// A surface keeps the spline core's view of its own arrays: a copy or an assignment must view the
// copied arrays, not the source's (which here is edited and then destroyed), and every edit must
// show in the next evaluation. The net (i, j, i j) has linear precision: S = (3u, 3v, 9uv).
TEST(BSplineSurface, CopiesAndEditsEvaluateTheirOwnNet)
{
    Net net(4, std::vector<Point3D>(4));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            net[i][j] = Point3D(i, j, i * j);
    const auto expectShape = [](const Surface& surface, const std::function<Point3D(double, double)>& truth) {
        // Steps of 0.125 are exact in binary, so the loops reach 1.0 itself and the far edges are
        // among the 81 samples.
        for (double u = 0.0; u <= 1.0; u += 0.125)
            for (double v = 0.0; v <= 1.0; v += 0.125)
                EXPECT_LT(surface.evaluate(u, v).distanceTo(truth(u, v)), 1e-13) << "u " << u << " v " << v;
    };
    const auto bilinear = [](double u, double v) { return Point3D(3 * u, 3 * v, 9 * u * v); };

    const std::vector<double> bezier = {0, 0, 0, 0, 1, 1, 1, 1};
    auto source = std::make_unique<BSplineSurface>(net, bezier, bezier, 3, 3);
    BSplineSurface copied(*source);
    // The target starts with another net size and other degrees, so the assignment has to replace
    // points, knots and degrees together.
    BSplineSurface assigned = BSplineSurface::createClamped(wavyNet(5, 6), 2, 2);
    assigned = *source;
    // The edit comes after both copies were made. Checking before and after the source is
    // destroyed separates the two mistakes: a view of the edited array, and a view of freed
    // memory.
    source->setControlPoint(1, 2, Point3D(5, -4, 8));
    expectShape(copied, bilinear);
    expectShape(assigned, bilinear);
    source.reset();
    expectShape(copied, bilinear);
    expectShape(assigned, bilinear);

    copied.applyTransformToGeometry(Transform3D::translation(Vector3D(1, -2, 0.5)));
    expectShape(copied, [&](double u, double v) { return bilinear(u, v) + Vector3D(1, -2, 0.5); });
    assigned.setControlPoint(2, 1, Point3D(2, 1, 6));
    // The same edit on the plain net gives a freshly built reference surface, since the edited
    // shape no longer follows the bilinear formula.
    net[2][1] = Point3D(2, 1, 6);
    const BSplineSurface edited = BSplineSurface::createClamped(net, 3, 3);
    expectShape(assigned, [&](double u, double v) { return edited.evaluate(u, v); });
}

TEST(BSplineSurface, ClampedSurfaceMatchesTheUniformBasisHelpers)
{
    const Net net = wavyNet(6, 5);
    const BSplineSurface s = BSplineSurface::createClamped(net, 3, 2);
    // The point and its second u derivative are summed over the whole net from the standalone
    // helpers, giving a reference that does not use the surface's evaluation.
    for (const auto& [u, v] : interiorSamples(s)) {
        Eigen::Vector3d point = Eigen::Vector3d::Zero();
        Eigen::Vector3d duu = Eigen::Vector3d::Zero();
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 5; ++j) {
                point += computeUniformBasisFunction(i, 3, u, 6) * computeUniformBasisFunction(j, 2, v, 5) *
                         net[i][j].asVector();
                duu += computeUniformBasisSecondDerivative(i, 3, u, 6) * computeUniformBasisFunction(j, 2, v, 5) *
                       net[i][j].asVector();
            }
        }
        EXPECT_LT((point - s.evaluate(u, v).asVector()).norm(), 1e-13);
        // Exact also near the clamped ends.
        EXPECT_LT((duu - s.second_derivative_uu(u, v).asVector()).norm(), 1e-11);
    }
    // Degree 0 functions are 1 on one span and 0 elsewhere. With half-open spans t = 1 would
    // belong to none, so the last function has to take it, and its neighbour must stay 0.
    EXPECT_DOUBLE_EQ(computeUniformBasisFunction(3, 0, 1.0, 4), 1.0);
    EXPECT_DOUBLE_EQ(computeUniformBasisFunction(2, 0, 1.0, 4), 0.0);
    EXPECT_DOUBLE_EQ(computeUniformBasisFunction(3, 0, 1.0 - 1e-13, 4), 1.0);
    EXPECT_NEAR(computeUniformBasisDerivative(0, 2, 0.0, 3), -2.0, 1e-12); // N0 = (1 − t)² over (0, 0, 0, 1, 1, 1)
    // On these knots the function is simply t, hence 0.5.
    EXPECT_DOUBLE_EQ(coxDeBoorBasis(1, 1, 0.5, {0, 0, 1, 1}), 0.5);
}

TEST(BSplineSurface, BernsteinHelpers)
{
    // 3 * 0.5 * 0.5² = 0.375. An index above the degree, as two lines below, gives 0.
    EXPECT_DOUBLE_EQ(bernsteinBasis(3, 1, 0.5), 0.375);
    EXPECT_DOUBLE_EQ(bernsteinBasis(0, 0, 0.3), 1.0);
    EXPECT_DOUBLE_EQ(bernsteinBasis(2, 3, 0.3), 0.0);
    // B(3,1) = 3t(1 − t)²: B' = 3(1 − t)² − 6t(1 − t), B'' = −12(1 − t) + 6t.
    const double t = 0.3;
    EXPECT_NEAR(bernsteinBasisDerivative(3, 1, t, 1), 3 * (1 - t) * (1 - t) - 6 * t * (1 - t), 1e-14);
    EXPECT_NEAR(bernsteinBasisDerivative(3, 1, t, 2), -12 * (1 - t) + 6 * t, 1e-13);
    EXPECT_DOUBLE_EQ(bernsteinBasisDerivative(3, 1, t, 3), 0.0);
}

TEST(BSplineSurface, KnotInsertionIsExactAndCappedAtTheDegree)
{
    const BSplineSurface s = BSplineSurface::createClamped(wavyNet(4, 4), 3, 3);
    const auto once = s.insertUKnot(0.5, 1);
    ASSERT_TRUE(once);
    EXPECT_EQ(once->getUKnotVector(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    // Single insertion into a Bézier column: P0, (P0 + P1)/2, (P1 + P2)/2, (P2 + P3)/2, P3.
    for (int j = 0; j < 4; ++j) {
        const Eigen::Vector3d expected = 0.5 * (s.getControlPoint(1, j).asVector() + s.getControlPoint(2, j).asVector());
        EXPECT_LT((once->getControlPoint(2, j).asVector() - expected).norm(), 1e-15);
    }
    // Five insertions are asked for but only three fit, giving 4 + 3 = 7 rows. Starting from the
    // surface that already has the knot once, two fit, and 5 + 2 = 7 again.
    EXPECT_EQ(s.insertUKnot(0.5, 5)->getUControlPointCount(), 7);  // multiplicity stops at 3
    EXPECT_EQ(once->insertUKnot(0.5, 5)->getUControlPointCount(), 7);
    EXPECT_EQ(s.insertUKnot(1.0, 1)->getUControlPointCount(), 4); // a clamped end is full already
    EXPECT_EQ(s.insertUKnot(1.5, 1), nullptr);                    // outside the domain
}

TEST(BSplineSurface, RefinementAndSplitKeepTheShapeAndTheKnotValues)
{
    const auto s = std::make_unique<BSplineSurface>(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    // Four new knots bring four new rows, 8 + 4 = 12. The list has to be in ascending order.
    const auto refined = s->refineUKnots({-0.5, 0.2, 1.0, 2.0});
    ASSERT_TRUE(refined);
    EXPECT_EQ(refined->getUControlPointCount(), 12);
    expectSameShape(*s, *refined, identityMap);
    EXPECT_EQ(s->refineUKnots({1.0, 0.5}), nullptr); // not sorted

    // Both parts keep the original knot values instead of being rescaled to 0..1, which is why
    // they can be compared with the source at unchanged parameters.
    const auto [left, right] = s->splitV(1.7);
    ASSERT_TRUE(left && right);
    EXPECT_DOUBLE_EQ(left->getParameterDomain().vMax, 1.7);
    EXPECT_DOUBLE_EQ(right->getParameterDomain().vMin, 1.7);
    EXPECT_DOUBLE_EQ(right->getParameterDomain().vMax, 4.0);
    expectSameShape(*left, *s, identityMap);
    expectSameShape(*right, *s, identityMap);
    // A refused split gives two null pointers, never one part alone.
    const auto [none, nothing] = s->splitU(2.5);
    EXPECT_FALSE(none || nothing);
}

TEST(BSplineSurface, ReversalMirrorsTheKnots)
{
    const BSplineSurface s(wavyNet(3, 3), {0, 0, 0.3, 1, 1}, {0, 0, 0, 1, 1, 1}, 1, 2);
    const auto r = s.reverseU();
    // The cast borrows the object that r owns, so r has to outlive rb.
    const auto rb = dynamic_cast<const BSplineSurface*>(r.get());
    ASSERT_TRUE(rb);
    const std::vector<double> knots = rb->getUKnotVector();
    ASSERT_EQ(knots.size(), 5u);
    // Mirroring within the domain maps a knot k to 0 + 1 - k, so 0.3 becomes 0.7, and row 2 moves
    // to row 0.
    EXPECT_DOUBLE_EQ(knots[2], 0.7);
    EXPECT_EQ(rb->getControlPoint(0, 1).distanceTo(s.getControlPoint(2, 1)), 0.0);
}

TEST(BSplineSurface, AccessorsAndConversion)
{
    BSplineSurface s = BSplineSurface::createClamped(wavyNet(4, 3), 2, 2);
    // The net has four rows, so row 9 does not exist: reading it yields the origin and writing to
    // it changes nothing.
    EXPECT_EQ(s.getControlPoint(9, 0).distanceTo(Point3D::origin()), 0.0);
    s.setControlPoint(9, 0, Point3D(1, 1, 1)); // ignored
    s.setControlPoint(1, 1, Point3D(5, 5, 5));
    EXPECT_EQ(s.getControlPoint(1, 1).distanceTo(Point3D(5, 5, 5)), 0.0);
    // The surface does not pass through the inner point (1, 1), so a box that reaches (5, 5, 5)
    // encloses the control net, not just the surface.
    EXPECT_LT(s.getBoundingBox().maxPoint().distanceTo(Point3D(5, 5, 5)), 1e-15);

    // Neither the tolerance of 1.0 nor the degrees {5, 5} may have an effect, as the comparison
    // allows no difference at all.
    const auto copy = s.toNurbs({1.0, 1.0}, {5, 5});
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &s);
    expectSameShape(s, *copy, identityMap, 0.0);
    const auto [tolerances, degrees] = s.getRecommendedNurbsParameters();
    EXPECT_EQ(tolerances[0], 1e-12);
    EXPECT_EQ(degrees, (std::array<int, 2>{2, 2}));

    const auto basis = s.evaluateUBasisFunctions(0.3);
    // One value for each of the four rows, including those that are zero at this parameter.
    // Together they sum to 1.
    ASSERT_EQ(basis.size(), 4u);
    double sum = 0.0;
    for (double b : basis) {
        sum += b;
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    const auto ders = s.evaluateVBasisDerivatives(0.3, 3);
    // Orders 0 to 3 give four lists. The v degree is 2, so the third derivative is zero for all
    // three columns.
    ASSERT_EQ(ders.size(), 4u);
    EXPECT_EQ(ders[3], std::vector<double>(3, 0.0)); // above the degree
}

TEST(BSplineSurface, NormalAtAPoleIsTheLimitOfItsNeighbours)
{
    // All points of the first row coincide: a pole at u = 0, where Sv vanishes.
    Net net = wavyNet(4, 4);
    for (auto& p : net[0]) {
        p = Point3D(0, 0, 0);
    }
    const BSplineSurface s = BSplineSurface::createClamped(net, 3, 3);
    const SurfaceEvaluation e = s.evaluateDerivatives(0.0, 0.5, 1);
    // The evaluation record holds (0, 0, 1) at the pole, where du × dv vanishes. getNormal instead
    // has to give the limit, checked below against the normal 1e-7 away.
    EXPECT_EQ(e.normal.asVector(), Eigen::Vector3d(0, 0, 1));
    EXPECT_EQ(e.dv.magnitude(), 0.0);
    for (double v : {0.0, 0.5, 1.0}) {
        EXPECT_NEAR(s.getNormal(0.0, v).magnitude(), 1.0, 1e-15);
        EXPECT_LT((s.getNormal(0.0, v) - s.getNormal(1e-7, v)).magnitude(), 1e-6) << v;
    }
    // The same pole at the far end of u is approached from below.
    Net flipped(net.rbegin(), net.rend());
    // Reversing the rows puts the collapsed one last, so the pole is at u = 1 and its neighbours
    // exist only at smaller u.
    const BSplineSurface t = BSplineSurface::createClamped(flipped, 3, 3);
    EXPECT_LT((t.getNormal(1.0, 0.5) - t.getNormal(1.0 - 1e-7, 0.5)).magnitude(), 1e-6);
}

} // namespace
} // namespace orn::geometry::testing
