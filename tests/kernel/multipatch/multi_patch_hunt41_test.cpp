// G2 multi-patch surfaces over faces of more sides than a patch takes that turn one way at every
// corner, drawn irregular: sides of very unequal length, corners nearly straight beside sharp
// ones, one corner of 10°, long thin polygons, sides bowed out of the face or into it; alone, in a
// ring of triangles or quads sharing every side, or two such faces sharing a chord; on the plane,
// an ellipsoid of three axes, the hyperboloid of one sheet, an elliptic cylinder and a sphere
// reaching past its equator; at 1e-4, 1 and 1e5 and 1e3 sizes out, and drawn the other way
// round. The closed-form surface is the truth over every cell, across every seam (between the
// pieces a face is cut into as between faces), on the plane beyond the rim, and on the sphere in
// the area the faces cover.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt41.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::caseName;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;
using Outline = std::vector<Eigen::Vector2d>;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

double radians(double degrees) { return degrees * kPi / 180; }

// ---- The outlines, counter-clockwise within [−1, 1]²

// Corners round the unit circle `steps` apart, in proportion (the polygon's sides as unequal).
Outline unevenPolygon(const std::vector<double>& steps)
{
    double total = 0.0;
    for (const double s : steps)
        total += s;
    Outline corners;
    double angle = -kPi / 2;
    for (const double s : steps) {
        corners.emplace_back(std::cos(angle), std::sin(angle));
        angle += 2 * kPi * s / total;
    }
    return corners;
}

Outline regularPolygon(int sides, double height = 1.0)
{
    Outline corners;
    for (int k = 0; k < sides; ++k) {
        const double angle = -kPi / 2 + (k + 0.5) * 2 * kPi / sides;
        corners.emplace_back(std::cos(angle), height * std::sin(angle));
    }
    return corners;
}

// A regular `base`-gon each of whose sides is broken at `nodes` corners evenly along an arc out of
// it, turning by `turn` degrees at each: those corners stand 180° − `turn`, the base's corners
// take the rest of the turn.
Outline archedPolygon(int base, int nodes, double turn)
{
    const Outline round = regularPolygon(base);
    const double half = radians(turn) * (nodes + 1) / 2;  // the arc's angle off its chord at each end
    Outline corners;
    for (int k = 0; k < base; ++k) {
        const Eigen::Vector2d a = round[static_cast<std::size_t>(k)];
        const Eigen::Vector2d b = round[static_cast<std::size_t>((k + 1) % base)];
        const Eigen::Vector2d middle = (a + b) / 2, out = Eigen::Vector2d((b - a).y(), -(b - a).x()).normalized();
        const double radius = (b - a).norm() / 2 / std::sin(half);
        const Eigen::Vector2d centre = middle - radius * std::cos(half) * out;
        // Counter-clockwise round the arc's centre, as round the polygon's.
        const double start = std::atan2((a - centre).y(), (a - centre).x());
        for (int j = 0; j <= nodes; ++j) {
            const double angle = start + 2 * half * j / (nodes + 1);
            corners.push_back(centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
        }
    }
    return corners;
}

// A cone of ice cream: a corner of 10° at (−1, 0), its sides running 1.6 to a half circle of 10
// sides round its far end.
Outline sharpCornerPolygon()
{
    const Eigen::Vector2d apex(-1, 0);
    const double half = radians(5), length = 1.6;
    const Eigen::Vector2d centre = apex + Eigen::Vector2d(length * std::cos(half), 0);
    const double radius = length * std::sin(half);
    Outline corners{apex};
    for (int k = 0; k <= 10; ++k) {
        const double angle = -kPi / 2 + kPi * k / 10;
        corners.push_back(centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    }
    return corners;
}

// ---- The surfaces: the outline's [−1, 1]² times `across` about `centre` of the parameters

struct Sheet {
    CarriedSurface surface;
    Eigen::Vector2d centre;
    Eigen::Vector2d across;
    bool stereographic = false;  // the unit sphere over the plane its south pole projects it to
};

const auto kPlane = [] { return Sheet{tolvane::test_support::quarticSheet({}), {0, 0}, {1, 1}}; };
const auto kEllipsoid = [] { return Sheet{tolvane::test_support::ellipsoid(1.0, 0.8, 0.6), {0.3, 0.2}, {0.5, 0.5}}; };
const auto kHyperboloid = [] { return Sheet{tolvane::test_support::hyperboloid(), {0, 0.3}, {0.6, 0.6}}; };
const auto kEllipticCylinder = [] { return Sheet{tolvane::test_support::ellipticCylinder(1.0, 0.5), {0.7, 0}, {0.7, 0.8}}; };
// Out to |q| = 1.2, 100° from its north pole.
const auto kPastEquator = [] { return Sheet{tolvane::test_support::stereographicSphere(), {0, 0}, {1.2, 1.2}, true}; };
// Out to |q| = 0.8, 77° from it.
const auto kNorthCap = [] { return Sheet{tolvane::test_support::stereographicSphere(), {0, 0}, {0.8, 0.8}, true}; };
// Out to 120° and 150° from it.
const auto kPast120 = [] { return Sheet{tolvane::test_support::stereographicSphere(), {0, 0}, {1.732, 1.732}, true}; };
const auto kPast150 = [] { return Sheet{tolvane::test_support::stereographicSphere(), {0, 0}, {3.732, 3.732}, true}; };

enum class Place { Unit, Tiny, Huge, Far };

HuntPlacement placement(Place place)
{
    const double scale = place == Place::Tiny ? 1e-4 : place == Place::Huge ? 1e5 : 1.0;
    return tolvane_test::turnedHuntPlacement(141000, Eigen::Vector3d(0.5, -0.7, 0.4), scale, place == Place::Far);
}

// Ring: the face within 0.7 of the reach, in a ring of triangles out to all of it; QuadRing: the
// outline within 0.7 of the reach, in a ring of quads out to about all of it.
enum class Net { Alone, Ring, QuadRing, Chord };

struct ManyCase {
    const char* name;
    std::function<Outline()> outline;
    std::function<Sheet()> sheet;
    Place place = Place::Unit;
    Net net = Net::Alone;
    double bow = 0.0;  // of every side off its chord, out of the face where positive
    bool other_way = false;
};

void PrintTo(const ManyCase& c, std::ostream* out) { *out << c.name; }

// Whether the network says how far a point stands beyond its rim: the plane's lone polygons.
bool rimKnown(const ManyCase& c) { return tolvane::test_support::carriedIsPlane(c.sheet().surface) && c.net == Net::Alone && c.bow == 0.0; }

HuntNetwork network(const ManyCase& c)
{
    const Sheet sheet = c.sheet();
    const Outline outline = c.outline();
    Outline corners;
    for (const auto& q : outline)
        corners.push_back(sheet.centre + sheet.across.cwiseProduct(q));
    const int count = static_cast<int>(corners.size());
    HuntNetwork n;
    switch (c.net) {
    case Net::Alone: n = tolvane::test_support::carriedBowedFace(sheet.surface, corners, c.bow, placement(c.place)); break;
    case Net::Ring:
        n = tolvane::test_support::carriedWheel(sheet.surface, sheet.centre, count, 0.7 * sheet.across.x(),
                                                sheet.across.x(), placement(c.place));
        break;
    case Net::QuadRing: {
        Outline inner;
        for (const auto& q : outline)
            inner.push_back(sheet.centre + 0.7 * sheet.across.cwiseProduct(q));
        // The rim's nodes 0.3 of the reach beyond the corners of a regular polygon's.
        n = tolvane::test_support::carriedRing(sheet.surface, inner, 0.3 / (1.4 * std::sin(kPi / count)), placement(c.place));
        break;
    }
    case Net::Chord:
        n = tolvane::test_support::carriedCutPolygon(sheet.surface, corners, 0, count / 2, placement(c.place));
        break;
    }
    if (rimKnown(c)) {
        // How far a point stands beyond the nearest side's line, outward: the polygon is convex.
        n.outside = [corners](const Eigen::Vector3d& p) {
            double most = -1e300;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const Eigen::Vector2d a = corners[k], b = corners[(k + 1) % corners.size()];
                const Eigen::Vector2d out = Eigen::Vector2d((b - a).y(), -(b - a).x()).normalized();
                most = std::max(most, out.dot(p.head<2>() - a));
            }
            return most;
        };
    }
    return n;
}

// The outline in the sheet's parameters of all the faces of the network: of the ring where there
// is one of triangles, else of the face or faces.
Outline rim(const ManyCase& c)
{
    const Sheet sheet = c.sheet();
    const Outline outline = c.outline();
    const int count = static_cast<int>(outline.size());
    Outline corners;
    for (int k = 0; k < count; ++k) {
        const double angle = 0.2 + 2 * kPi * (k + 0.5) / count;  // as carriedWheel turns its rim
        const Eigen::Vector2d q = c.net == Net::Ring ? Eigen::Vector2d(std::cos(angle), std::sin(angle))
                                                     : outline[static_cast<std::size_t>(k)];
        corners.push_back(sheet.centre + sheet.across.cwiseProduct(q));
    }
    return corners;
}

// The area of the unit sphere over a polygon of the plane its south pole projects it to, the
// polygon seen whole from the origin: 4 / (1 + ρ²)² over each sector, integrated out along each
// ray in closed form (2ρ² / (1 + ρ²)) and across the rays by Simpson's rule.
double stereographicArea(const Outline& polygon)
{
    constexpr int kSteps = 512;
    double area = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Eigen::Vector2d a = polygon[k], b = polygon[(k + 1) % polygon.size()], along = b - a;
        const double start = std::atan2(a.y(), a.x());
        const double sweep = std::remainder(std::atan2(b.y(), b.x()) - start, 2 * kPi);
        const auto reach = [&](double angle) {
            const Eigen::Vector2d ray(std::cos(angle), std::sin(angle));
            const double rho = (a.x() * along.y() - a.y() * along.x()) / (ray.x() * along.y() - ray.y() * along.x());
            return 2 * rho * rho / (1 + rho * rho);
        };
        for (int i = 0; i <= kSteps; ++i) {
            const double weight = i == 0 || i == kSteps ? 1.0 : i % 2 == 1 ? 4.0 : 2.0;
            area += weight * reach(start + sweep * i / kSteps) * sweep / kSteps / 3;
        }
    }
    return area;
}

class MultiPatchHunt41ManySides : public tolvane_test::RegistryTest, public testing::WithParamInterface<ManyCase> {};

// Made, each face within 3e-3 of the size and 0.08 rad of the surface's normal over every cell
// (the plane 1e-9 and 1e-7 rad), no cell turned over, every seam (between the pieces of one face as
// between faces) closed to 1e-9 of the size, the normals there within 1e-4 rad and the form across
// within 5e-2 over the size; on the plane reaching no further than 1e-9 of the size beyond the rim.
// Or refused naming the count of a face's sides or the turn its patch misses by.
TEST_P(MultiPatchHunt41ManySides, AreTheSurfaceOrRefusedNamingWhatTheyMiss)
{
    const ManyCase& c = GetParam();
    const HuntNetwork n = network(c);
    SCOPED_TRACE(n.name.substr(0, 200));
    const Made m = tolvane_test::makeHuntSurface(n, 141999, kGrid, {.other_way = c.other_way},
                                                 tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    if (m.made.code != 0) {
        static const std::regex count("has [0-9]+ sides; a patch takes 3 to 11");
        static const std::regex turn("turns its normal ([0-9.e+-]+) rad from the (plane|sphere|quadric) its sides lie "
                                     "on, more than ([0-9.e+-]+)");
        static const std::regex cut("normal curvatures \\(times the size of the network's piece\\) ([0-9.e+-]+) apart along a "
                                    "cut.*more than the seams' tolerance of ([0-9.e+-]+)");
        const std::string& reason = m.made.reason;
        std::smatch figure;
        if (std::regex_search(reason, count))
            return;
        ASSERT_TRUE(std::regex_search(reason, figure, turn) || std::regex_search(reason, figure, cut)) << reason;
        EXPECT_GT(std::stod(figure[1].str()), std::stod(figure[figure.size() - 1].str())) << reason;
        return;
    }
    const bool plane = tolvane::test_support::carriedIsPlane(c.sheet().surface);
    tolvane_test::expectOnTheSurface(n, m, plane ? 1e-9 : 3e-3, (plane ? 1e-7 : 0.08) + 1e3 * rounding(n));
    // The sphere's faces tile the network's outline, not the cap beyond it.
    if (c.sheet().stereographic && c.bow == 0.0 && c.net != Net::QuadRing) {
        const double truth = stereographicArea(rim(c));
        const double area = tolvane::test_support::madeArea(m.measure, kGrid);
        std::printf("area %.6g of %.6g\n", area, truth);
        EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the network's";
    }
    if (rimKnown(c)) {
        std::printf("beyond the rim %.3g of the size\n", m.measure.beyond);
        EXPECT_LT(m.measure.beyond, 1e-9 + rounding(n));
    }
}

const auto kUneven12 = [] { return unevenPolygon({20, 1, 5, 1, 12, 1, 20, 1, 3, 1, 8, 1}); };
const auto kUneven16 = [] { return unevenPolygon({1, 20, 2, 1, 15, 1, 1, 10, 1, 20, 3, 1, 1, 12, 1, 2}); };
const auto kArched12 = [] { return archedPolygon(4, 2, 1); };
const auto kArched16 = [] { return archedPolygon(4, 3, 1); };
const auto kSharp12 = [] { return sharpCornerPolygon(); };
const auto kThin12 = [] { return regularPolygon(12, 0.1); };
const auto kGon12 = [] { return regularPolygon(12); };
const auto kGon16 = [] { return regularPolygon(16); };
const auto kGon24 = [] { return regularPolygon(24); };
const auto kGon40 = [] { return regularPolygon(40); };
const auto kGon60 = [] { return regularPolygon(60); };

// Each holds or is refused naming what it misses, 0 cells turned. On the plane to 1.1e-12 of the
// size, no normal off, reaching at most 5.1e-14 of the size beyond the rim: 12- and 16-gons whose
// sides run 1:18 (at 1e5 too), whose corners stand 179° beside corners of 87° to 88° (far out
// too), a 12-gon with one corner of 10° at the end of a 6:1 cone of ice cream, a 12-gon 10:1 thin
// at 1e-4, 12-gons whose sides bow out or in by 0.05 of their length, a 12-gon in a ring of 24
// triangles (seams 5.2e-14 open, the form across them 1.3e-5), 24- and 60-gons (far out) cut by a
// chord into two faces sharing it (the form across 2.9e-7 and 4.6e-4). On the ellipsoid of axes 1,
// 0.8, 0.6 the thin 12-gon 5.3e-5 of the size and 3.3e-3 rad. Refused naming the count (a face of
// unequal sides, one sharp corner or sides bowed in is not cut off the plane, their extra sides
// neither from a regular polygon): the uneven 12-gon, the sharp 12-gon and the 12-gon bowed in on
// the ellipsoid; the uneven 12- and the 16-gon at 1e5 on the hyperboloid; the uneven 16- and the
// sharp 12-gon round the elliptic cylinder; the 24-gon, the 12-gon at 1e5 and the 12-gon bowed in
// on the sphere past its equator. Refused naming the turn its patch misses the quadric by, over
// 0.01: on the ellipsoid the arched 12-gon 0.0288 rad, the 16-gon at 1e-4 0.0996, the 24-gon far
// out drawn the other way 0.0339, the 16-gon bowed out 0.247, the 12-gon in its ring 0.0176, the
// 40-gon cut by a chord drawn the other way 0.159; on the hyperboloid the 24-gon 0.324, in its ring
// 0.0258; round the elliptic cylinder the 24-gon 0.207. On the sphere's cap out to 77° from its
// pole, the 9-gon (not cut: it has fewer sides than a patch takes), whose sides, small circles,
// fit the sphere by their points but not with their ribbons' cross curvatures, is blended across
// that sphere: in its ring 1.8e-7 of the size and 3.2e-5 rad off it, covering its area to 0.42 %;
// alone, its corners 59° from the pole, 2.0e-5 and 4.3e-4 rad, to 0.75 % (blended across a height
// fitted to its sides, too steep over the face's plane to keep near the sphere, 0.0727 and 0.422
// rad, and 0.0866 and 0.427). The 12-gon in its ring, cut, is refused as its pieces "meet with
// normal curvatures (times the network's size) 0.0559 apart along a cut", more than the seams'
// tolerance of 0.02 (made before, 7.9e-3 rad off but with 1 cell turned over). A 9-gon in its
// ring of quads on the sphere out to 120° holds now too (1.9e-4 of the size, 8.5e-3 rad).
const auto kGon9 = [] { return regularPolygon(9); };
// The ring's inner face, turned as carriedWheel turns it.
const auto kRingGon9 = [] {
    Outline corners;
    for (int k = 0; k < 9; ++k)
        corners.emplace_back(0.7 * std::cos(0.2 + 2 * kPi * k / 9), 0.7 * std::sin(0.2 + 2 * kPi * k / 9));
    return corners;
};
const ManyCase kCases[] = {
    {"Uneven12Plane", kUneven12, kPlane},
    {"Uneven16PlaneHuge", kUneven16, kPlane, Place::Huge},
    {"Arched12Plane", kArched12, kPlane},
    {"Arched16PlaneFar", kArched16, kPlane, Place::Far},
    {"Sharp12Plane", kSharp12, kPlane},
    {"Thin12PlaneTiny", kThin12, kPlane, Place::Tiny},
    {"Uneven12Ellipsoid", kUneven12, kEllipsoid},
    {"Arched12Ellipsoid", kArched12, kEllipsoid},
    {"Sharp12Ellipsoid", kSharp12, kEllipsoid},
    {"Thin12Ellipsoid", kThin12, kEllipsoid},
    {"Gon16EllipsoidTiny", kGon16, kEllipsoid, Place::Tiny},
    {"Gon24EllipsoidFar", kGon24, kEllipsoid, Place::Far, Net::Alone, 0.0, true},
    {"Uneven12Hyperboloid", kUneven12, kHyperboloid},
    {"Gon24Hyperboloid", kGon24, kHyperboloid},
    {"Gon16HyperboloidHuge", kGon16, kHyperboloid, Place::Huge},
    {"Uneven16EllipticCylinder", kUneven16, kEllipticCylinder},
    {"Sharp12EllipticCylinder", kSharp12, kEllipticCylinder},
    {"Gon24EllipticCylinder", kGon24, kEllipticCylinder},
    {"Gon24PastEquator", kGon24, kPastEquator},
    {"Gon12PastEquatorHuge", kGon12, kPastEquator, Place::Huge, Net::Alone, 0.0, true},
    {"BowOut12Plane", kGon12, kPlane, Place::Unit, Net::Alone, 0.05},
    {"BowIn12Plane", kGon12, kPlane, Place::Unit, Net::Alone, -0.05},
    {"BowIn12Ellipsoid", kGon12, kEllipsoid, Place::Unit, Net::Alone, -0.05},
    {"BowIn12PastEquator", kGon12, kPastEquator, Place::Unit, Net::Alone, -0.05},
    {"Ring12Plane", kGon12, kPlane, Place::Unit, Net::Ring},
    {"Ring12Ellipsoid", kGon12, kEllipsoid, Place::Unit, Net::Ring},
    {"Ring24Hyperboloid", kGon24, kHyperboloid, Place::Unit, Net::Ring},
    {"Chord24Plane", kGon24, kPlane, Place::Unit, Net::Chord},
    {"Chord40EllipsoidOtherWay", kGon40, kEllipsoid, Place::Unit, Net::Chord, 0.0, true},
    {"Ring9NorthCap", kGon9, kNorthCap, Place::Unit, Net::Ring},
    {"Gon9NorthCap", kRingGon9, kNorthCap},
    {"Ring12NorthCap", kGon12, kNorthCap, Place::Unit, Net::Ring},
    {"Quads9Past120", kGon9, kPast120, Place::Unit, Net::QuadRing},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt41ManySides, testing::ValuesIn(kCases), caseName<ManyCase>);

// These hold as well, once kept out for taking 4.5 to 6.4 s each in a release build and now 3.4 to
// 4.8 s: the 60-gon far out cut by a chord on the plane, the 16-gon bowed out on the ellipsoid
// refused at 0.247 rad, and the 16-gon in a ring of triangles on the sphere's cap out to 77° from
// its pole, now made 1.1e-10 of the size and 1.5e-8 rad off it (3.4e-5 and 3.3e-3 rad once; refused
// before that, its pieces' normal curvatures 0.0245 apart along a cut).
const ManyCase kOnceSlowCases[] = {
    {"Chord60PlaneFar", kGon60, kPlane, Place::Far, Net::Chord},
    {"BowOut16Ellipsoid", kGon16, kEllipsoid, Place::Unit, Net::Alone, 0.05},
    {"Ring16NorthCap", kGon16, kNorthCap, Place::Unit, Net::Ring},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt41ManySides, testing::ValuesIn(kOnceSlowCases), caseName<ManyCase>);

// Not yet: made and reported sound, but wrong, or refused naming no figure the test reads.
// - A face in a ring on the sphere whose ring reaches past the equator (the face out to 80° from
//   the pole, the ring's rim 100°): the face's loop turns by 1.13 rad, as little as the ring's
//   outline (1.17), and is read as a hole, one face fewer made than the network has: 24 of 25
//   round a 12-gon at 1e-4, covering 2.22 of the sphere where the network covers 7.27, and 18 of
//   19 round a 9-gon at 1 and 1e5 alike, 2.22 of 7.16; 9 of 10 round a 9-gon in a ring of quads at
//   1e-4. What is made stands 3.4e-10 of the size and 4.5e-8 rad off the sphere (the 9-gon's 6.0e-8
//   and 1.5e-5, in its quads 3.7e-7 and 5.8e-5). Its corners turn the face's loop round by a full
//   turn and the outline's back by one, but reading a loop turning so little as a face by its
//   corners was tried and not kept: the rims of bands bowed into their holes and the outlines of
//   fans bulging as petals turn as little, their cusps turning them round by as much (1.30 rad and
//   6.20 at the corners round a sphere's equator), and were capped with faces nobody drew (the bands
//   and fans in multi_patch_hunt44_test.cpp).
// - Past the equator, the 12-gon in a ring of quads out to 100° is made as the ring without its
//   face, 12 faces of 13. A 9-gon in its ring of triangles out to 120° (the face to 101°) is made
//   with as many faces as the network has, but covering 5.35 of the sphere where the network
//   covers 9.22, 1.4e-4 of the size and 7.4e-3 rad off it (in its ring of quads it holds). A lone
//   9-gon whose corners stand 120° from the pole is refused as it "leaves its boundary by 1.46 and
//   folds", and one at 150° as "the faces cannot all be traced".
// - On the sphere out to 150° from its pole, a 9-gon in its ring of triangles (the face out to
//   138°) is made with as many faces as the network has, but not its faces: the face's loop turns
//   by −4.75 rad, as a face enclosing more than seven eighths of a sphere's curvature does, and is
//   read as none, while the ring's outline, its corners turning it back by a full turn, turns by
//   5.49 rad round the cap beyond the rim and is read as a face. The patches cover 1.73 of the
//   sphere where the network covers 11.66 (the 12-gon at 1e-4 1.67 of 11.69).
const ManyCase kFaults[] = {
    {"Ring12PastEquatorTiny", kGon12, kPastEquator, Place::Tiny, Net::Ring},
    {"Ring9PastEquator", kGon9, kPastEquator, Place::Unit, Net::Ring},
    {"Ring9PastEquatorHuge", kGon9, kPastEquator, Place::Huge, Net::Ring},
    {"Quads9PastEquatorTiny", kGon9, kPastEquator, Place::Tiny, Net::QuadRing},
    {"Quads12PastEquator", kGon12, kPastEquator, Place::Unit, Net::QuadRing},
    {"Ring9Past120", kGon9, kPast120, Place::Unit, Net::Ring},
    {"Gon9Past120", kGon9, kPast120},
    {"Gon9Past150", kGon9, kPast150},
    {"Ring9Past150", kGon9, kPast150, Place::Unit, Net::Ring},
    {"Ring12Past150Tiny", kGon12, kPast150, Place::Tiny, Net::Ring},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt41ManySides, testing::ValuesIn(kFaults), caseName<ManyCase>);

}  // namespace
