/*
 * Tests the shared boundary-loop logic through a minimal concrete class, and then the surface
 * factory. The loops are four curves around a 2 by 1 rectangle, built intact, with one side
 * reversed, or with one side replaced by a cubic. From these the tests read the corner checks, the
 * cached verdict, the error text and the mapping from a 0 to 1 side parameter to the curve's own
 * interval. The factory tests cover which type each creator makes and which nets, knots and
 * weights are refused.
 */
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "surfaces/boundary_surface.h"
#include "surfaces/surface_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orn::geometry {
namespace {

// The least concrete boundary surface: a four-sided loop whose rule is corner continuity.
class FourSidedLoop : public BoundarySurface {
public:
    using BoundarySurface::BoundarySurface;
    using BoundarySurface::getBoundaryCurveTangent;
    using BoundarySurface::sampleBoundaryCurve;

    // Counts how often the rule really runs. It is mutable because the rule is a const method.
    mutable int validations = 0;

    bool validateBoundaryLoop() const override
    {
        // Only this override counts, so calling hasConsistentOrientation directly does not disturb
        // the number.
        ++validations;
        return hasConsistentOrientation();
    }
    int getExpectedBoundaryCount() const override { return 4; }

    std::string getTypeIdentifier() const override { return "FourSidedLoop"; }
    std::unique_ptr<Surface> clone() const override { return std::make_unique<FourSidedLoop>(*this); }
    ParameterDomain getParameterDomain() const override { return computeParameterDomain(); }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double, double) const override { return {}; }
    SurfaceEvaluation evaluateDerivatives(double, double, int) const override { return {}; }
    std::pair<double, double> getClosestParameter(const Point3D&) const override { return {0.0, 0.0}; }
    std::unique_ptr<Surface> transform(const Transform3D&) const override { return nullptr; }
    std::unique_ptr<Surface> trim(double, double, double, double) const override { return nullptr; }
    std::unique_ptr<Surface> reverseU() const override { return nullptr; }
    std::unique_ptr<Surface> reverseV() const override { return nullptr; }
    std::unique_ptr<Surface> swapUV() const override { return nullptr; }
    void applyTransformToGeometry(const Transform3D&) override {}
};

// Corners in the order the loop visits them; side i starts at corner i, and the last side returns
// to K0.
const Point3D K0(0, 0, 0), K1(2, 0, 0), K2(2, 1, 0), K3(0, 1, 0);

// With flipThird the third side covers the same segment but runs from K3 to K2, so the outline is
// unchanged while end no longer meets start.
std::vector<std::shared_ptr<Curve>> square(bool flipThird)
{
    return {std::make_shared<LineCurve>(K0, K1), std::make_shared<LineCurve>(K1, K2),
            flipThird ? std::make_shared<LineCurve>(K3, K2) : std::make_shared<LineCurve>(K2, K3),
            std::make_shared<LineCurve>(K3, K0)};
}

TEST(BoundarySurface, LoopChecksAndTheirCache)
{
    // A tolerance of 0 is replaced by 1e-6, as the next check shows.
    const FourSidedLoop loop(square(false), 0.0);
    EXPECT_DOUBLE_EQ(loop.getTolerance(), 1e-6);
    EXPECT_TRUE(loop.isClosed());
    EXPECT_TRUE(loop.hasConsistentOrientation());
    EXPECT_TRUE(loop.isValid());
    EXPECT_TRUE(loop.isValid());
    EXPECT_EQ(loop.validations, 1) << "the rule runs once per change";
    EXPECT_EQ(loop.getCornerPoints().size(), 4u);
    EXPECT_TRUE(loop.validateCornerContinuity({K0, K1, K2, K3}));

    FourSidedLoop broken(square(true), 1e-6);
    EXPECT_FALSE(broken.hasConsistentOrientation());
    EXPECT_FALSE(broken.validateCornerContinuity({K0, K1, K2, K3}));
    // Indices count from 0: corner 2 is (2, 1, 0), but the flipped side starts at (0, 1, 0), which
    // is 2 away.
    EXPECT_EQ(broken.getLastValidationError(), "Corner 2 does not match curve 2 start point. Distance: 2");
    EXPECT_FALSE(broken.validateCornerContinuity({K0, K1, K2}));
    EXPECT_EQ(broken.getLastValidationError(), "Corner 2 does not match curve 2 start point. Distance: 2")
        << "a wrong count leaves the text alone";
    // Four curves have the indices 0 to 3, so 4 is refused with false instead of an exception.
    EXPECT_FALSE(broken.reverseBoundaryCurve(4));
    broken.setBoundaryCurves(square(false));
    EXPECT_TRUE(broken.isValidBoundaryLoop());
}

TEST(BoundarySurface, SamplesFollowEachCurvesOwnInterval)
{
    // A cubic over [3, 7]: boundary parameters 0 and 1 are its ends.
    const std::vector<Point3D> points = {{2, 0, 0}, {2.5, 0.3, 0}, {1.8, 0.7, 0}, {2, 1, 0}};
    // Four points of degree 3 need 4 + 3 + 1 = 8 knots. Repeating each end knot four times makes
    // the curve start and end exactly at its outer points, which are K1 and K2, so it can replace
    // the straight side.
    auto side = std::make_shared<BSplineCurve>(points, std::vector<double>{3, 3, 3, 3, 7, 7, 7, 7}, 3);
    auto curves = square(false);
    curves[1] = side;
    const FourSidedLoop loop(curves, 1e-9);
    EXPECT_TRUE(loop.hasConsistentOrientation());
    EXPECT_LT(loop.sampleBoundaryCurve(1, 1.7).distanceTo(K2), 1e-15) << "clamped to the end";
    // An index without a curve gives the default point, the origin.
    EXPECT_LT(loop.sampleBoundaryCurve(9, 0.5).distanceTo(Point3D()), 1e-15);
    // The side parameter 0.5 stands for 3 + 0.5 · 4 = 5 on this curve. The first entry of the
    // derivatives is the first derivative.
    const CurveEvaluation e = side->evaluateDerivatives(5.0, 1);
    EXPECT_LT((loop.getBoundaryCurveTangent(1, 0.5) - e.derivatives[0].normalized()).magnitude(), 1e-15);
    const BoundingBox box = loop.getBoundingBox();
    EXPECT_LT(box.minPoint().distanceTo(Point3D(0, 0, 0)), 1e-15);
    // A quarter of the way along, the cubic is already at x ≈ 2.18, so a box made from the four
    // corners alone would be too small.
    EXPECT_GT(box.maxPoint().x(), 2.0) << "the bulging side widens the box";
}

TEST(SurfaceFactory, MakesEachPrimitive)
{
    EXPECT_EQ(SurfaceFactory::createPlane({}, Vector3D::unitX(), Vector3D::unitY(), 1, 2)->getTypeIdentifier(),
              "PlaneSurface");
    EXPECT_EQ(SurfaceFactory::createSphere({}, 1.0, Vector3D::unitZ())->getTypeIdentifier(), "SphereSurface");
    EXPECT_EQ(SurfaceFactory::createCylinder({}, Vector3D::unitZ(), 1, 2)->getTypeIdentifier(), "CylinderSurface");
    EXPECT_EQ(SurfaceFactory::createCone({}, Vector3D::unitZ(), 1, 2)->getTypeIdentifier(), "ConeSurface");
    const auto torus = SurfaceFactory::createTorus(Point3D(1, 1, 1), Vector3D::unitZ(), 3, 1);
    // The torus starts at its outer rim, 3 + 1 = 4 from the centre.
    EXPECT_NEAR(torus->evaluate(0.0, 0.0).distanceTo(Point3D(1, 1, 1)), 4.0, 1e-15);
    const std::vector<std::vector<Point3D>> net = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 1}}};
    EXPECT_EQ(SurfaceFactory::createBezier(net)->getTypeIdentifier(), "BezierSurface");
    EXPECT_THROW(SurfaceFactory::createSphere({}, -1.0, Vector3D::unitZ()), std::invalid_argument);
    EXPECT_THROW(SurfaceFactory::createBezier({{{0, 0, 0}}}), std::invalid_argument);
}

TEST(SurfaceFactory, RejectsBadNets)
{
    using Net = std::vector<std::vector<Point3D>>;
    const Net ragged = {std::vector<Point3D>(4), std::vector<Point3D>(4), std::vector<Point3D>(3)};
    // The numbers are the least row and column counts. Two rows of four points would satisfy 2 and
    // 2, but the short third row makes the net ragged.
    EXPECT_FALSE(SurfaceFactory::validateControlPoints(ragged, 2, 2));
    // An empty net is refused even when the minimum asked for is 0.
    EXPECT_FALSE(SurfaceFactory::validateControlPoints({}, 0, 0));
    EXPECT_FALSE(SurfaceFactory::validateControlPoints(Net(2, std::vector<Point3D>(4)), 3, 2));
    EXPECT_TRUE(SurfaceFactory::validateControlPoints(Net(3, std::vector<Point3D>(4)), 3, 4));

    const std::vector<double> u = {0, 0, 0, 0.5, 1, 1, 1};
    const std::vector<double> v = {0, 0, 1, 1};
    // The counts come first and the degrees after them. Each direction needs count + degree + 1
    // knots: 4 + 2 + 1 = 7 in u and 2 + 1 + 1 = 4 in v.
    EXPECT_TRUE(SurfaceFactory::validateKnotVectors(u, v, 4, 2, 2, 1));
    std::vector<double> tooMany = u;
    tooMany.push_back(1);
    EXPECT_FALSE(SurfaceFactory::validateKnotVectors(tooMany, v, 4, 2, 2, 1));
    // The number of knots is right here, but 0.5 followed by 0.4 breaks the rule that knots never
    // decrease.
    EXPECT_FALSE(SurfaceFactory::validateKnotVectors({0, 0, 0, 0.5, 0.4, 1, 1}, v, 4, 2, 2, 1));

    EXPECT_TRUE(SurfaceFactory::validateWeights({{1, 2}, {0.5, 1}}));
    // A weight of zero is refused, and so are rows of unequal length and an empty table.
    EXPECT_FALSE(SurfaceFactory::validateWeights({{1, 0}, {1, 1}}));
    EXPECT_FALSE(SurfaceFactory::validateWeights({{1, 1}, {1}}));
    EXPECT_FALSE(SurfaceFactory::validateWeights({}));
}

} // namespace
} // namespace orn::geometry
