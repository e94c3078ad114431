// Curve and surface sources of the refits: discontinuity records, evaluation against the source's
// own, shared ownership of registry objects.

#include "curves/bspline_curve.h"
#include "fitting/curve_evaluators.h"
#include "fitting/fit_interfaces.h"
#include "fitting/surface_evaluators.h"
#include "interface/registry_fixture.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using namespace orn::geometry;

// Control net for the tests below: the outer index runs along u, the inner one along v, and the
// points lie on a unit grid in x and y. The sine height bends the surface in both directions, so
// second and mixed derivatives are not trivially zero.
std::vector<std::vector<Point3D>> wavyNet(int nu, int nv)
{
    std::vector<std::vector<Point3D>> net(static_cast<std::size_t>(nu));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            net[static_cast<std::size_t>(i)].emplace_back(i, j, 0.3 * std::sin(i + 2.0 * j));
        }
    }
    return net;
}

// The outcome depends on insertion order. A new value 5e-11 below a stored one is absorbed by it,
// while one 5e-11 above a stored one becomes a second entry, so callers adding breaks in ascending
// order can end up with near duplicates.
TEST(DiscontinuityInfoTest, MergesOnlyIntoTheNextValue)
{
    DiscontinuityInfo up;
    up.addDiscontinuity(1.0, 0);
    up.addDiscontinuity(1.0 + 5e-11, 0);
    EXPECT_EQ(up.getDiscontinuities(0).size(), 2u);
    DiscontinuityInfo down;
    down.addDiscontinuity(1.0 + 5e-11, 0);
    down.addDiscontinuity(1.0, 0);
    EXPECT_EQ(down.getDiscontinuities(0).size(), 1u);
    // Adding under kind 3 must not throw, and asking for kind -1 gives an empty list instead of
    // failing.
    down.addDiscontinuity(0.5, 3);
    EXPECT_TRUE(down.getDiscontinuities(-1).empty());
    down.addDiscontinuity(0.5, 2);
    down.addDiscontinuity(0.5, 0);
    const auto all = down.getAllDiscontinuities();
    // The combined list is ordered by parameter and then by kind: 0.5 comes before the earlier
    // added value near 1.0, and its kind 0 entry before its kind 2 entry.
    EXPECT_EQ(all.front(), (std::pair<double, int>{0.5, 0}));
    // The tolerance is inclusive: 0.75 lies exactly 0.25 from the break at 0.5, and these numbers
    // are exact in binary.
    EXPECT_TRUE(down.isDiscontinuous(0.75, 2, 0.25));
}

// The kind of an interior knot is degree minus multiplicity, the order of continuity left there,
// and it is recorded only below 2. For the cubic, 0.5 (double) gives 3 - 2 = 1, 0.75 (triple)
// gives 0 and 0.25 (simple) gives 2, so it is dropped. The clamped end knots are not breaks. The
// quintic's simple knot keeps order 4 and leaves the record empty.
TEST(DiscontinuityInfoTest, KnotMultiplicitiesBecomeKinds)
{
    DiscontinuityInfo record;
    extractKnotMultiplicities({0, 0, 0, 0, 0.25, 0.5, 0.5, 0.75, 0.75, 0.75, 1, 1, 1, 1}, 3, record);
    EXPECT_TRUE(record.getDiscontinuities(2).empty()) << "a simple knot of a cubic keeps the curvature";
    EXPECT_EQ(record.getDiscontinuities(1), std::vector<double>{0.5});
    EXPECT_EQ(record.getDiscontinuities(0), std::vector<double>{0.75});
    DiscontinuityInfo quintic;
    extractKnotMultiplicities({0, 0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1, 1}, 5, quintic);
    EXPECT_TRUE(quintic.getAllDiscontinuities().empty());
}

TEST(ApproxOptionsTest, ChecksInOrder)
{
    EXPECT_THROW(ApproxOptions({4, 0}, {0.0, 1.0}), std::invalid_argument);
    try {
        // The first pair is acceptable here, which leaves the zero tolerance as the fault to be
        // named.
        ApproxOptions({4, 4}, {0.0, 1.0});
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Tolerances must be positive");
    }
    const auto options = createDefaultApproxOptions({3, 3}, {1e-3, 1e-2}, ParameterDirection::NONE);
    EXPECT_FALSE(options->quickExit());
    // A null pointer means that no starting knots were set for that direction.
    EXPECT_EQ(options->getInitialKnots(0), nullptr);
    // Directions are 0 and 1, so index 2 is refused although its knots are in order; the next call
    // has a valid index but knots that decrease from 0.6 to 0.5.
    EXPECT_THROW(options->setInitialKnots(2, {0, 1}), std::invalid_argument);
    EXPECT_THROW(options->setInitialKnots(0, {0, 0.6, 0.5}), std::invalid_argument);
}

TEST(SurfaceEvaluatorsTest, ExistingEvaluatorMatchesTheSurfaceAndReportsBreaks)
{
    // A C0 cubic in u (triple knot at 0.5), a double knot in v.
    const auto surface = std::make_shared<BSplineSurface>(wavyNet(7, 6), std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
                                                          std::vector<double>{0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1}, 3, 3);
    ExistingSurfaceEvaluator existing(surface);
    BSplineSurfaceEvaluator bspline(surface);
    EXPECT_EQ(existing.getDiscontinuityInfoU().getDiscontinuities(0), std::vector<double>{0.5});
    EXPECT_EQ(bspline.getDiscontinuityInfoU().getDiscontinuities(0), std::vector<double>{0.5});
    EXPECT_EQ(existing.getDiscontinuityInfoV().getDiscontinuities(1), std::vector<double>{0.4});
    Point3D p;
    Vector3D d[7];
    // Slot 0 holds the u derivative and slot 4 the mixed one. Slot 6 lies past the second-order
    // derivatives and is expected to be zero.
    ASSERT_TRUE(existing.evaluate(0.3, 0.7, p, d, 7, EvaluateSurfaceQuadrant::ANY));
    const SurfaceEvaluation truth = surface->evaluateDerivatives(0.3, 0.7, 2);
    EXPECT_LT(p.distanceTo(truth.point), 1e-14);
    EXPECT_LT((d[0].asVector() - truth.du.asVector()).norm(), 1e-12);
    EXPECT_LT((d[4].asVector() - truth.duv.asVector()).norm(), 1e-12);
    EXPECT_EQ(d[6].asVector().norm(), 0.0);
    EXPECT_FALSE(bspline.isPeriodicU());
    EXPECT_THROW(ExistingSurfaceEvaluator{std::shared_ptr<const Surface>()}, std::invalid_argument);

    // Fixes v at 0.7 and runs along u, so its first and second derivatives are the surface's du
    // and duu at (0.3, 0.7). It receives the address of a local evaluator, which is declared
    // earlier and therefore outlives it.
    IsoEvaluator iso(&existing, 0.7, true);
    Vector3D c[3];
    ASSERT_TRUE(iso.evaluate(0.3, p, c, 3, EvaluateCurveSide::EITHER));
    EXPECT_LT((c[0].asVector() - truth.du.asVector()).norm(), 1e-12);
    EXPECT_LT((c[1].asVector() - truth.duu.asVector()).norm(), 1e-10);
    EXPECT_EQ(c[2].asVector().norm(), 0.0);
    EXPECT_EQ(iso.getDiscontinuityInfo()->getDiscontinuities(0), std::vector<double>{0.5});
    // A running parameter outside [0, 1] is reported by returning false, whereas a fixed parameter
    // outside the range throws from the constructor, even when it is over by just 1e-12.
    EXPECT_FALSE(iso.evaluate(1.5, p, nullptr, 0, EvaluateCurveSide::EITHER));
    EXPECT_THROW(IsoEvaluator(&existing, 1.0 + 1e-12, true), std::out_of_range);
}

class RegistryEvaluatorsTest : public tolvane_test::RegistryTest {};

TEST_F(RegistryEvaluatorsTest, EvaluatorsShareOwnershipOfRegistryObjects)
{
    const int surfaceHandle = orn_internal::storeSurface(std::make_shared<BSplineSurface>(BSplineSurface::createClamped(wavyNet(4, 4), 3, 3)));
    // Five points of degree 2 need 5 + 2 + 1 = 8 knots. The double knot at 0.5 leaves continuity 2
    // - 2 = 0, which is the kind 0 break checked after the registry is emptied.
    const int curveHandle = orn_internal::storeCurve(std::make_shared<BSplineCurve>(
        std::vector<Point3D>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2));
    ExistingSurfaceEvaluator surface(orn_internal::getSurfaceShared<Surface>(surfaceHandle));
    ExistingCurveEvaluator curve(orn_internal::getCurveShared<Curve>(curveHandle));
    // The reference point is computed while the registry still holds the surface, since the handle
    // no longer leads to it after the clearing calls.
    const Point3D before = orn_internal::getSurfaceAs<BSplineSurface>(surfaceHandle)->evaluate(0.2, 0.8);
    clear_all_curves();
    cleanup_all_surfaces();
    Point3D p;
    // With the registry emptied, the evaluators' shared pointers are what keeps the surface and
    // the curve alive.
    ASSERT_TRUE(surface.evaluate(0.2, 0.8, p, nullptr, 0, EvaluateSurfaceQuadrant::ANY));
    EXPECT_LT(p.distanceTo(before), 1e-14);
    ASSERT_TRUE(curve.evaluate(0.25, p, nullptr, 0, EvaluateCurveSide::EITHER));
    EXPECT_EQ(curve.getDiscontinuityInfo()->getDiscontinuities(0), std::vector<double>{0.5});
    // The handles are gone, so the registry has nothing left to give an evaluator.
    EXPECT_THROW(ExistingSurfaceEvaluator{orn_internal::getSurfaceShared<Surface>(surfaceHandle)}, std::invalid_argument);
    EXPECT_THROW(ExistingCurveEvaluator{orn_internal::getCurveShared<Curve>(curveHandle)}, std::invalid_argument);
}

} // namespace
