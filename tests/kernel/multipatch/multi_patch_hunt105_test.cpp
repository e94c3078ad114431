// Faces in rings of quads on quadrics other than the ellipsoid, small and nearly flat, so that
// their sides leave a family of quadrics open while every curve of the network lies on one:
// cylinders round and elliptic, a cone, a hyperboloid of one sheet, paraboloids round and saddled.
// Placed turned at 1e-4, 1 and 1e5, far out, drawn the other way. Judged by the closed form over
// every cell and inside the face's own patches, or refused naming the figure missed.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/ringed_faces.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;

struct QuadricFace {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    double across;
    int sides;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const QuadricFace& c, std::ostream* out) { *out << c.name; }

class MultiPatchFlatFacesOnQuadrics : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<QuadricFace> {};

TEST_P(MultiPatchFlatFacesOnQuadrics, AreOnTheSheetOrRefused)
{
    const QuadricFace& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::HuntNetwork network = tolvane_test::ringedFace(
        sheet, sheet, c.centre, c.across, tolvane_test::roundOutline(c.sides, 1.0, 1.0)(),
        tolvane_test::turnedHuntPlacement(1050001, Eigen::Vector3d(-0.3, 0.8, 0.5), c.scale, c.far));
    tolvane_test::expectManySidedOnTheSurfaceOrRefused(network, sheet, 1050002, c.sides, 10, c.other_way, {});
}

const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kEllipticCylinder = [] { return tolvane::test_support::ellipticCylinder(2.0, 0.5); };
const auto kCone = [] { return tolvane::test_support::cone(0.8); };
const auto kHyperboloid = [] { return tolvane::test_support::hyperboloid(); };
const auto kBowl = [] { return tolvane::test_support::quarticSheet({.a = 1.0, .c = 1.0}); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.a = 0.6, .c = -0.9}); };

const QuadricFace kFaces[] = {
    {"CylinderQuad", kCylinder, {0.0, 0.0}, 0.3, 4},
    {"CylinderSixTiny", kCylinder, {0.4, 1.0}, 0.6, 6, 1e-4},
    {"CylinderFiveHugeFarOtherWay", kCylinder, {0.0, 0.0}, 0.05, 5, 1e5, true, true},
    {"EllipticCylinderSeven", kEllipticCylinder, {0.5, 0.0}, 0.5, 7},
    {"EllipticCylinderQuadTinyFar", kEllipticCylinder, {1.5, 0.0}, 0.02, 4, 1e-4, true},
    {"ConeFive", kCone, {0.0, 1.5}, 0.4, 5},
    {"ConeSixHugeOtherWay", kCone, {1.0, 3.0}, 0.1, 6, 1e5, false, true},
    {"HyperboloidSix", kHyperboloid, {0.0, 0.0}, 0.5, 6},
    {"HyperboloidQuadFar", kHyperboloid, {0.7, 0.8}, 0.03, 4, 1.0, true},
    {"BowlFiveOffAxis", kBowl, {0.8, 0.3}, 0.3, 5},
    {"BowlSevenSmallTiny", kBowl, {-0.4, 1.1}, 0.05, 7, 1e-4},
    {"SaddleQuad", kSaddle, {0.0, 0.0}, 0.4, 4},
    {"SaddleEightHugeFar", kSaddle, {0.5, -0.5}, 0.1, 8, 1e5, true},
};
INSTANTIATE_TEST_SUITE_P(Faces, MultiPatchFlatFacesOnQuadrics, testing::ValuesIn(kFaces),
                         tolvane_test::caseName<QuadricFace>);

} // namespace
