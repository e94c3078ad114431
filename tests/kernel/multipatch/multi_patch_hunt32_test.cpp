// G2 multi-patch surfaces over faces whose sides are split at several nodes where two curves meet
// in one line: lone triangles, quads and pentagons with one, two or every side split in 2 to 8
// curves at uneven places (1:10, 1:100, a curve of 1e-3 of the side, split nodes beside a corner),
// sides bent by 1° or 2° at their split node, rings of quads round a hole whose inner and outer
// rims are split at different places, and faces so given 12 to 18 corners; on the plane, a
// sphere, a cylinder, a saddle, a cone and a torus, drawn the other way, at 1e-4 and 1e5 far out
// as at 1. Each judged beside the same network with its sides whole and by the closed-form
// surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt32.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SplitFaces;
using tolvane::test_support::SplitSide;

constexpr int kGrid = 12;

enum class Sheet { Plane, Sphere, Cylinder, Saddle, Cone, Torus };

struct SplitCase {
    const char* name;
    Sheet sheet;
    tolvane_test::RingOrLone face;
    std::uint64_t seed = 132000;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface surfaceOf(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Plane:
        return tolvane::test_support::quarticSheet({});
    case Sheet::Sphere:
        return tolvane::test_support::spheroid(1.0);
    case Sheet::Cylinder:
        return tolvane::test_support::unitCylinder();
    case Sheet::Saddle: {
        tolvane::test_support::QuarticSheet saddle;
        saddle.a = 0.6;
        saddle.c = -0.6;
        return tolvane::test_support::quarticSheet(saddle);
    }
    case Sheet::Cone:
        return tolvane::test_support::cone(1.0);
    case Sheet::Torus:
        return tolvane::test_support::torus(2.0, 0.7);
    }
    return {};
}

// From (s, t) into the surface's parameters: a lone face's plane about its centre, or a ring's
// (angle, radius) round its hole (the sphere's pole, or a point of the others).
Eigen::Vector2d carried(Sheet sheet, bool ring, const Eigen::Vector2d& q)
{
    if (ring && sheet == Sheet::Sphere)
        return {q.x(), std::numbers::pi / 2 - 0.6 * q.y()};
    const Eigen::Vector2d p = ring ? Eigen::Vector2d(0.5 * q.y() * std::cos(q.x()), 0.5 * q.y() * std::sin(q.x())) : q;
    switch (sheet) {
    case Sheet::Plane:
    case Sheet::Saddle:
    case Sheet::Cylinder:
    case Sheet::Sphere:
        return 0.5 * p;
    case Sheet::Cone:
        return {0.35 * p.x(), 1.0 + 0.3 * p.y()};
    case Sheet::Torus:
        return {0.2 * p.x(), 1.2 + 0.4 * p.y()};
    }
    return p;
}

// The case's network, its sides split as it says, or whole.
HuntNetwork network(const SplitCase& c, bool split)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    const auto splitsOf = [&](std::size_t k) {
        return split && k < c.face.splits.size() ? c.face.splits[k] : std::vector<double>{};
    };
    SplitFaces f =
        tolvane_test::ringOrLoneFace(random, c.face.ring, c.face.count, splitsOf, split ? c.face.bend : 0.0, false);
    const Sheet sheet = c.sheet;
    const bool ring = c.face.ring;
    f.map = [sheet, ring](const Eigen::Vector2d& q) { return carried(sheet, ring, q); };
    return tolvane::test_support::carriedSplitFaces(
        surfaceOf(c.sheet), f, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(0.6, 0.3, -0.7), c.scale, c.far));
}

class MultiPatchHunt32SplitSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

// Every curve lies on the surface, a G2 surface through them: the network whole and split are both
// made within 1e-3 of the size and 2e-2 rad of its normal (on the plane, to rounding), turned
// nowhere, with closed seams; and splitting the sides in line turns the patches' normals off the
// surface by no more than 5e-3 rad beyond the whole's.
TEST_P(MultiPatchHunt32SplitSides, AreMadeAsWhole)
{
    const SplitCase& c = GetParam();
    tolvane_test::expectSplitAsWhole(network(c, false), network(c, true), c.seed + 999, kGrid, c.other_way,
                                     c.sheet == Sheet::Plane, c.face.bend != 0.0);
}

const std::vector<double> kHalf{0.5};
const std::vector<double> kThirds{0.3, 0.7};
const std::vector<double> kFourths{0.2, 0.45, 0.75};
const std::vector<double> kFourthsUneven{0.01, 0.1, 0.55};
const std::vector<double> kFourthsAtCorners{1e-3, 0.5, 0.999};
const std::vector<double> kFifths{0.1, 0.3, 0.5, 0.8};
const std::vector<double> kEighths{0.05, 0.1, 0.3, 0.35, 0.5, 0.62, 0.8};
const std::vector<double> kTenth{1.0 / 11};
const std::vector<double> kHundredth{1.0 / 101};
const std::vector<double> kThousandth{1e-3};
const std::vector<double> kBesideCorner{0.995};
constexpr double kDegree = std::numbers::pi / 180;

const SplitCase kCases[] = {
    {"PlaneQuadFourths", Sheet::Plane, {false, 4, {kFourths}}},
    {"PlaneQuadFourthsUneven", Sheet::Plane, {false, 4, {kFourthsUneven}}},
    {"PlaneQuadFourthsAtCorners", Sheet::Plane, {false, 4, {kFourthsAtCorners}}},
    {"PlaneQuadFifths", Sheet::Plane, {false, 4, {kFifths}}},
    {"PlaneQuadEighths", Sheet::Plane, {false, 4, {kEighths}}},
    {"PlaneQuadTwoFourths", Sheet::Plane, {false, 4, {kFourths, {}, kFourthsUneven}}},
    {"PlaneTriangleFourths", Sheet::Plane, {false, 3, {kFourths}}},
    {"PlaneTriangleTwoFourths", Sheet::Plane, {false, 3, {kFourths, kThirds}}},
    {"PlanePentagonFourths", Sheet::Plane, {false, 5, {kFourths}}},
    {"PlanePentagonThousandth", Sheet::Plane, {false, 5, {kThousandth, {}, kHundredth}}},
    {"PlaneQuadFourthsBent179", Sheet::Plane, {false, 4, {kFourths}, kDegree}},
    {"PlaneQuadHalfBent178", Sheet::Plane, {false, 4, {kHalf}, 2 * kDegree}},
    {"PlaneRing", Sheet::Plane, {true, 4, {kFourths, kThirds}}},
    {"PlaneQuadFourthsTiny", Sheet::Plane, {false, 4, {kFourths}, 0.0}, 132001, 1e-4, true},
    {"PlaneQuadFourthsFar1e5", Sheet::Plane, {false, 4, {kFourths}, 0.0}, 132002, 1e5, true},
    {"SphereQuadFourths", Sheet::Sphere, {false, 4, {kFourths}}},
    {"SpherePentagonFourths", Sheet::Sphere, {false, 5, {kFourths, {}, kTenth}}},
    {"SphereTriangleTwoFourths", Sheet::Sphere, {false, 3, {kFourths, kFourthsUneven}}},
    {"SphereQuadFourthsOtherWay", Sheet::Sphere, {false, 4, {kFourths}, 0.0}, 132000, 1.0, false, true},
    {"SphereQuadFourthsTiny", Sheet::Sphere, {false, 4, {kFourths}, 0.0}, 132004, 1e-4, true},
    {"SphereQuadFourthsFar1e5", Sheet::Sphere, {false, 4, {kFourths}, 0.0}, 132005, 1e5, true},
    {"CylinderQuadFourthsBent179", Sheet::Cylinder, {false, 4, {kFourths}, kDegree}},
    {"SphereRingUneven", Sheet::Sphere, {true, 5, {kFourthsUneven, kTenth}}},
    {"CylinderQuadThirds", Sheet::Cylinder, {false, 4, {kThirds}}},
    {"CylinderQuadFourths", Sheet::Cylinder, {false, 4, {kFourths}}},
    {"ConeQuadBesideCorner", Sheet::Cone, {false, 4, {kBesideCorner, kThousandth}}},
    {"TorusQuadFourthsTiny", Sheet::Torus, {false, 4, {kFourths}, 0.0}, 132009, 1e-4, true},
    {"TorusTriangleFourthsBent178", Sheet::Torus, {false, 3, {kFourths, kHalf}, 2 * kDegree}},
    {"CylinderQuadFifths", Sheet::Cylinder, {false, 4, {kFifths}}},
    {"SaddleQuadHalf", Sheet::Saddle, {false, 4, {kHalf}}},
    {"SaddleQuadFourths", Sheet::Saddle, {false, 4, {kFourths}}},
    {"SaddleQuadTwoFourths", Sheet::Saddle, {false, 4, {kFourths, {}, kFourthsUneven}}},
    {"ConeQuadFourthsFar1e5", Sheet::Cone, {false, 4, {kFourths}, 0.0}, 132008, 1e5, true},
};

// Made as whole: on the plane, quads, triangles and pentagons with one or two sides cut in two to
// eight (in four at 0.2, 0.45, 0.75, at 0.01, 0.1, 0.55 and at 1e-3, 0.5, 0.999 of the side; a
// pentagon's curves of 1e-3 and 1:100 of their sides), bent by 1° and 2° at the split nodes, a ring
// of four quads round a hole whose inner rim is cut in four and outer in three, at 1e-4 and 1e5 far
// out as at 1: no cell turned, on the plane to 9.9e-12 of the size (1.6e-16 where no curve is
// shorter than 1e-2 of its side), normals to 2.6e-8 rad (the ring turned 5 cells while a side
// cut in four dealt its nodes at most two to a square's side); on the unit sphere, a quad with a
// side cut in four within 2.6e-4 of the size and 4.3e-3 rad (whole 3.6e-4 rad), a pentagon with
// sides cut in four and 1:10 within 4.0e-4 rad, a triangle with two sides cut in four within
// 1.0e-3 rad, as drawn the other way and at 1e-4 and 1e5 far out (3.6e-3 rad); a cylinder's quad
// whose side cut in four bends 1° at each node within 4.1e-3 rad, and five quads round the
// sphere's pole, the inner rim cut in four at 0.01, 0.1 and 0.55 and the outer 1:10, within
// 2.6e-5 of the size and 9.5e-4 rad, the form jumping 1.0e-4 of the size across a seam (whole
// 8.4e-6): read at a corner of a face that a square's side runs round, where the twists are
// rational, it jumped 12. On the other curved surfaces, where the surface twists along a split
// side: a cylinder's quad (whole 1.0e-6 of the size and 9.0e-6 rad) with a side cut in three and
// four within 1.8e-4 of the size and 3.2e-3 and 4.1e-3 rad (1.0e-5 along the sides); a cone's
// quad (whole 1.0e-3 and 0.0132 rad) with sides cut at 0.995 and 1e-3 of their way within 2.0e-4
// and 6.7e-3 rad; a torus's quad cut in four at 1e-4 far out within 2.3e-4 and 3.9e-3 rad (whole
// 9.9e-4 and 0.0126). A corner reads the twist along its side from the turn of the normal to the
// node that ends the side, the side followed through the nodes splitting it: read to the first
// split node, whose normal was then a neighbour's carried without turning, it took none along
// the cylinder's side, and these stood 0.058 to 0.669 rad off their surfaces. These hold now as
// well: a cylinder's quad with a side cut in five (8.3e-6 rad); a saddle's quad with a side cut in
// two or four and with two sides cut in four (9.5e-8); a cone's quad cut in four at 1e5 far out
// (6.3e-3); and a torus's triangle whose sides cut in four and two bend 2° at each split node
// (0.011).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt32SplitSides, testing::ValuesIn(kCases), tolvane_test::caseName<SplitCase>);

// Faces whose split sides give them more corners than a patch takes (12 to 18), cut between
// corners into pieces a patch takes, each held to the plane, sphere or quadric its sides lie on,
// each holds with no cell turned: on the plane a quad with every side cut in four to 2.0e-13 of
// the size and 2.1e-8 rad, a pentagon cut in eight and 1:100 at 1e5 far out to 7.1e-13; on the
// sphere a quad cut in four all round within 2.0e-5 of the size and 1.5e-4 rad (whole 2.6e-8), a
// triangle cut in five and four 1.3e-4 rad, a pentagon cut in three all round at 1e-4 far out
// 2.5e-4 rad, five quads round the pole whose rims are cut in eight and five 6.7e-4 rad; a
// cylinder's quad cut in three all round 6.8e-6 rad, in four and eight 5.9e-4 rad; a saddle's
// pentagon cut in eight and 1:100 2.4e-7 rad; rings of four quads on the plane whose rims are cut
// in eight and eight, or five and eight, 9.8e-16 of the size and 2.6e-8 rad, and with the outer
// rim whole (11 sides, never cut for its count) 9.1e-8 rad, its seams' form within 0.0237 (each
// read turned at a corner of a piece's square, where the triangle's three points lay on the rim
// bending into the piece, before the measure judged such a triangle by the patch inside it).
// Each was refused naming its count ("Face 0 has 16 sides; a patch takes 3 to 11"), those off the
// plane while a face whose count came with sides split in line was cut for it on the plane only.
const SplitCase kPastEleven[] = {
    {"PlaneQuadAllFourths", Sheet::Plane, {false, 4, {kFourths, kFourthsUneven, kFourths, kFourthsAtCorners}}},
    {"PlanePentagonEighthsFar1e5", Sheet::Plane, {false, 5, {kEighths, kHundredth}, 0.0}, 132010, 1e5, true},
    {"SphereQuadAllFourths", Sheet::Sphere, {false, 4, {kFourths, kFourthsUneven, kFourths, kFourthsAtCorners}}},
    {"SphereTriangleFifthsFourths", Sheet::Sphere, {false, 3, {kFifths, kFourths, kFourthsUneven}}},
    {"SpherePentagonAllThirdsTiny", Sheet::Sphere, {false, 5, {kThirds, kThirds, kThirds, kThirds, kThirds}, 0.0},
     132011, 1e-4, true},
    {"SphereRingEighths", Sheet::Sphere, {true, 5, {kEighths, kFifths}}},
    {"CylinderQuadAllThirds", Sheet::Cylinder, {false, 4, {kThirds, kThirds, kThirds, kThirds}}},
    {"CylinderQuadFourthsEighths", Sheet::Cylinder, {false, 4, {kFourths, {}, kEighths}}},
    {"SaddlePentagonEighths", Sheet::Saddle, {false, 5, {kEighths, kHundredth}}},
    {"PlaneRingEighths", Sheet::Plane, {true, 4, {kEighths, kEighths}}},
    {"PlaneRingFifthsEighths", Sheet::Plane, {true, 4, {kFifths, kEighths}}},
    {"PlaneRingEighthsOuterWhole", Sheet::Plane, {true, 4, {kEighths, {}}}},
};
INSTANTIATE_TEST_SUITE_P(PastEleven, MultiPatchHunt32SplitSides, testing::ValuesIn(kPastEleven),
                         tolvane_test::caseName<SplitCase>);

} // namespace
