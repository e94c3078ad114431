// G2 multi-patch surfaces over faces whose sides are split at nodes where two curves meet in one
// line (or bent 1° there) until they have 12 to 18 corners, more than a patch takes, so that they
// are cut between their corners: lone triangles, quads and pentagons, and rings of quads round a
// hole sharing their sides, on a tilted saddle, a hyperboloid of one sheet, a cone and
// the sphere over its stereographic plane; on nearly quadric sheets (a saddle and a bowl with
// cubic terms 1e-3, a triaxial ellipsoid bumped off by 1e-5); and on a wavy sheet, a helicoid, a
// catenoid, a torus's inside, a quartic bowl and a cubic sheet, which no quadric holds. Faces
// turned aslant their sheet's parameters, at 1e-4 to 1e5, 1e3 sizes out, drawn the other way.
// Each judged by the closed-form sheet over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt32.h"
#include "support/hard_hunt40.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt42.h"
#include "support/hard_input_random.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::QuarticSheet;
using tolvane::test_support::SplitFaces;

enum class Sheet {
    TiltedSaddle,
    Hyperboloid,
    Cone,
    StereographicSphere,
    SaddleCubic,
    BowlFaintCubic,
    BumpedEllipsoid,
    Wavy,
    Helicoid,
    Catenoid,
    TorusInside,
    QuarticBowl,
    Cubic,
};

struct PastElevenCase {
    const char* name;
    Sheet sheet;
    tolvane_test::RingOrLone face;
    double aslant = 0.0;  // the face's turn across its sheet's parameters, rad
    std::uint64_t seed = 174000;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
    bool alternate = false;  // bent at the split nodes of every other side only, the rest in line
};

void PrintTo(const PastElevenCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface heights(double a, double b, double c, double cubic, double quartic, double p = 0.0, double q = 0.0)
{
    QuarticSheet sheet;
    sheet.p = p;
    sheet.q = q;
    sheet.a = a;
    sheet.b = b;
    sheet.c = c;
    sheet.cubic = cubic;
    sheet.quartic = quartic;
    return tolvane::test_support::quarticSheet(sheet);
}

CarriedSurface surfaceOf(Sheet sheet)
{
    namespace s = tolvane::test_support;
    switch (sheet) {
    case Sheet::TiltedSaddle:
        return heights(0.2, 0.7, -0.4, 0.0, 0.0, 0.5, -0.3);
    case Sheet::Hyperboloid:
        return s::hyperboloid();
    case Sheet::Cone:
        return s::cone(1.0);
    case Sheet::StereographicSphere:
        return s::stereographicSphere();
    case Sheet::SaddleCubic:
        return heights(0.6, 0.0, -0.6, 1e-3, 0.0);
    case Sheet::BowlFaintCubic:
        return heights(0.4, 0.0, 0.4, 1e-3, 0.0);
    case Sheet::BumpedEllipsoid:
        return s::nearlyOn(s::ellipsoid(1.0, 1.6, 0.7), 1e-5);
    case Sheet::Wavy:
        return s::wavySheet(0.3, 1.0, 1.0);
    case Sheet::Helicoid:
        return s::helicoid(0.5);
    case Sheet::Catenoid:
        return s::catenoid(1.0);
    case Sheet::TorusInside:
        return s::torus(2.0, 0.7);
    case Sheet::QuarticBowl:
        return heights(0.3, 0.0, 0.3, 0.0, 0.5);
    case Sheet::Cubic:
        return heights(0.4, 0.0, 0.2, 0.3, 0.0);
    }
    return {};
}

// From the face's plane, turned by `aslant` about its centre, into the sheet's parameters.
Eigen::Vector2d carried(Sheet sheet, double aslant, const Eigen::Vector2d& q)
{
    const Eigen::Vector2d p(std::cos(aslant) * q.x() - std::sin(aslant) * q.y(),
                            std::sin(aslant) * q.x() + std::cos(aslant) * q.y());
    switch (sheet) {
    case Sheet::Hyperboloid:
        return {0.4 * p.x(), 0.5 * p.y()};
    case Sheet::Cone:
        return {0.35 * p.x(), 1.0 + 0.3 * p.y()};
    case Sheet::StereographicSphere:
        return Eigen::Vector2d(0.3, -0.2) + 0.6 * p;
    case Sheet::Wavy:
        return Eigen::Vector2d(0.4, 0.2) + 0.8 * p;
    case Sheet::Helicoid:
        return {0.5 * p.x(), 1.0 + 0.4 * p.y()};
    case Sheet::TorusInside:
        return {0.25 * p.x(), std::numbers::pi + 0.5 * p.y()};
    default:
        return 0.5 * p;
    }
}

HuntNetwork network(const PastElevenCase& c)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    const Sheet sheet = c.sheet;
    const double aslant = c.aslant;
    const auto splitsOf = [&](std::size_t k) {
        return k < c.face.splits.size() ? c.face.splits[k] : std::vector<double>{};
    };
    SplitFaces f = tolvane_test::ringOrLoneFace(random, c.face.ring, c.face.count, splitsOf, c.face.bend, c.alternate);
    if (c.face.ring)
        f.map = [sheet, aslant](const Eigen::Vector2d& q) {
            return carried(sheet, aslant, 0.5 * q.y() * Eigen::Vector2d(std::cos(q.x()), std::sin(q.x())));
        };
    else
        f.map = [sheet, aslant](const Eigen::Vector2d& q) { return carried(sheet, aslant, q); };
    return tolvane::test_support::carriedSplitFaces(
        surfaceOf(c.sheet), f, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(0.6, 0.3, -0.7), c.scale, c.far));
}

class MultiPatchHunt74PastEleven : public tolvane_test::RegistryTest,
                                   public testing::WithParamInterface<PastElevenCase> {};

// Every curve lies on the sheet, so a surface through them is sound: a lone face is made on the
// sheet as expectOnTheSheet says, a ring as expectOnTheSurface says within 1e-3 of the size and
// 2e-2 rad; or either is refused naming the figure a piece missed.
TEST_P(MultiPatchHunt74PastEleven, AreMadeOnTheSheetOrRefusedNamingTheFigure)
{
    const PastElevenCase& c = GetParam();
    const HuntNetwork drawn = network(c);
    SCOPED_TRACE(drawn.name);
    const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(drawn, c.seed + 999, c.other_way);
    if (m.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    if (c.face.ring)
        tolvane_test::expectOnTheSurface(drawn, m, 1e-3, 2e-2);
    else
        tolvane_test::expectOnTheSheet(c.name, drawn, m);
}

const std::vector<double> kThirds{0.3, 0.7};
const std::vector<double> kFourths{0.2, 0.45, 0.75};
const std::vector<double> kFifths{0.1, 0.3, 0.5, 0.8};
const std::vector<double> kEighths{0.05, 0.1, 0.3, 0.35, 0.5, 0.62, 0.8};
constexpr double kDegree = std::numbers::pi / 180;

// Made on the sheet, each where main refused it naming its count ("Face 0 has 15 sides; a patch
// takes 3 to 11"): a tilted saddle's pentagon cut in three all round at 1e-4 far out within 1.5e-13
// of the size and 3.0e-6 rad, its quad cut in four all round turned 45° across its parameters at
// 1e5 far out 2.6e-6 rad; a hyperboloid's pentagon cut in four on three sides, 1e3 sizes out and
// drawn the other way, 1.1e-6 rad; a cone's quad cut in four and five 2.0e-4 of the size and
// 3.2e-3 rad (4.7e-3 along the sides); a quad cut in four all round on the sphere over its
// stereographic plane, whose curves' speeds are uneven, 9.2e-5 of the size and 1.5e-3 rad; on a
// saddle with a cubic term 1e-3 a quad cut in four all round 1.5e-5 of the size and 6.0e-4 rad; a
// triaxial ellipsoid bumped off by 1e-5, a triangle cut in five all round at 1e3 far out, 3.2e-5
// rad. Where no quadric holds the sides, lone (a bowl with a cubic term 1e-3, a wavy sheet, a
// helicoid, a catenoid, a torus's inside, a quartic bowl) or as rings of quads sharing their sides
// (a torus's inside, a cubic sheet, a wavy sheet), each face keeps the count's refusal, as on main.
// Four quads round a hole on the hyperboloid, the inner rim cut in eight and the outer in four (14
// sides each), 3.5e-9 of the size and 1.0e-6 rad, and a cone's quad cut in four and five, the
// second and fourth sides bent 1° at each split node (18 sides), 2.3e-4 of the size and 3.3e-3 rad
// (5.2e-3 along the sides): each was read turned at a corner of a piece's square, where the
// triangle's three points lay on a rim about a split node (179.0° to 179.6°), until the measure
// judged such a triangle by the patch inside it.
const PastElevenCase kCases[] = {
    {"TiltedSaddlePentagonThirdsTiny", Sheet::TiltedSaddle,
     {false, 5, {kThirds, kThirds, kThirds, kThirds, kThirds}, 0.0}, 0.0, 174001, 1e-4, true},
    {"TiltedSaddleQuadFourthsAslantFar1e5", Sheet::TiltedSaddle,
     {false, 4, {kFourths, kFourths, kFourths, kFourths}, 0.0}, 0.785, 174002, 1e5, true},
    {"HyperboloidPentagonFourthsFarOtherWay", Sheet::Hyperboloid, {false, 5, {kFourths, kFourths, kFourths}, 0.0}, 0.0,
     174003, 1.0, true, true},
    {"ConeQuadFourthsFifths", Sheet::Cone, {false, 4, {kFourths, kFifths, kFourths}}},
    {"StereographicSphereQuadAllFourths", Sheet::StereographicSphere,
     {false, 4, {kFourths, kFourths, kFourths, kFourths}}},
    {"SaddleCubicQuadAllFourths", Sheet::SaddleCubic, {false, 4, {kFourths, kFourths, kFourths, kFourths}}},
    {"BumpedEllipsoidTriangleAllFifths", Sheet::BumpedEllipsoid, {false, 3, {kFifths, kFifths, kFifths}, 0.0}, 0.0,
     174004, 1e3, true},
    {"BowlFaintCubicPentagonThirds", Sheet::BowlFaintCubic, {false, 5, {kThirds, kThirds, kThirds, kThirds, kThirds}}},
    {"WavyQuadAllFourths", Sheet::Wavy, {false, 4, {kFourths, kFourths, kFourths, kFourths}}},
    {"HelicoidQuadEighthsFifths", Sheet::Helicoid, {false, 4, {kEighths, {}, kFifths}}},
    {"CatenoidQuadAllFourths", Sheet::Catenoid, {false, 4, {kFourths, kFourths, kFourths, kFourths}}},
    {"TorusInsidePentagonThirds", Sheet::TorusInside, {false, 5, {kThirds, kThirds, kThirds, kThirds, kThirds}}},
    {"QuarticBowlTriangleAllFifths", Sheet::QuarticBowl, {false, 3, {kFifths, kFifths, kFifths}}},
    {"TorusInsideRingEighthsFifths", Sheet::TorusInside, {true, 4, {kEighths, kFifths}}},
    {"CubicRingEighthsFifths", Sheet::Cubic, {true, 4, {kEighths, kFifths}}},
    {"WavyRingEighthsFourths", Sheet::Wavy, {true, 4, {kEighths, kFourths}}},
    {"HyperboloidRingEighthsFourths", Sheet::Hyperboloid, {true, 4, {kEighths, kFourths}}},
    {"ConeQuadFourthsFifthsAlternateBent1", Sheet::Cone, {false, 4, {kFourths, kFifths, kFourths, kFifths}, kDegree},
     0.0, 174000, 1.0, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt74PastEleven, testing::ValuesIn(kCases),
                         tolvane_test::caseName<PastElevenCase>);

} // namespace
