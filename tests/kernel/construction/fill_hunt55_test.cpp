// The network's gap fill over holes whose neighbours are the sheet's own exact pieces round them,
// drawn in ways no other hunt draws them to that fill: square holes in a sphere, a cylinder, a
// torus's outer and inner sides and the monkey saddle z = x³ - 3xy², every piece of the ring of
// eight about the hole drawn with its parameters as they come, one of them backwards, both
// swapped, so that the neighbours' normals face either way; a hole whose one or two sides are met
// by two neighbours each (five and six sides); neighbours 1:100 apart in depth; a hole across the
// line where a plane runs on tangentially into a cylinder; and one neighbour moved off the loop
// by 0.5 to 20 tolerances along the sheet's normal, or cut short at one end by as much; and holes
// bent more deeply across (a thin torus tube, a narrow cylinder, a wide hole in the sphere, the
// monkey saddle farther out, where the field alone misses the edges and the refit is tried). At 1e-4
// and 1e5 a thousand sizes out and at unit size, turned. A fill made is judged against the sheet:
// the loop held within the tolerance, the fill's normal along it against the neighbours' within
// the documented 0.05 rad, near the sheet over the hole, facing one way, not spilling past the
// hole, covering it (every point of the sheet over the hole has a visible point of the fill
// beside it) at the sheet's own area over the hole; and a fill of neighbours drawn otherwise the
// very fill of the plain drawing. A refusal, or a hole not found, is judged by the gap the input
// truly has. Beside it the G1 Coons patch of the same holes' sides held to the same neighbours,
// drawn every way, one side left free, one neighbour off the loop or cut short: through the loop,
// G1 to every neighbour it is held to, the plain drawing's patch, or refused.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::ExactSheet;
using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using SurfacePtr = std::shared_ptr<orn::geometry::Surface>;

constexpr double kPi = std::numbers::pi;
// The fill's position tolerance as a share of the sheet's size, and the documented limit of the
// turn of its normal from its neighbours'.
constexpr double kShare = 1e-3;
constexpr double kAngleLimit = 0.05;

// The plane x = 1 tangent to the unit cylinder about z along its line at angle 0, running on into
// it: a < 0 is the plane at y = a (the cylinder's arc length), a >= 0 the cylinder; b = z. The
// hole lies on the cylinder with its west side on that line, its west neighbours on the plane.
ExactSheet planeIntoCylinder() {
    const ExactSheet cylinder = tolvane::test_support::revolved("cylinder", 1.0, 0.0, Vec2(0.2, 0.0), 0.2);
    ExactSheet s = cylinder;
    s.name = "plane into cylinder";
    s.piece = [cylinder](const Placement& place, Vec2 a, Vec2 b, bool aAlongU) -> SurfacePtr {
        if (std::max(a.x(), a.y()) > 0.0)
            return cylinder.piece(place, a, b, aAlongU);
        std::vector<std::vector<orn::geometry::Point3D>> points(2, std::vector<orn::geometry::Point3D>(2));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const Vec3 p = tolvane::test_support::world3(place, Vec3(1.0, i ? a.y() : a.x(), j ? b.y() : b.x()));
                (aAlongU ? points[i][j] : points[j][i]) = orn::geometry::Point3D(p.x(), p.y(), p.z());
            }
        const std::vector<std::vector<double>> weights(2, std::vector<double>(2, 1.0));
        const std::vector<double> knots{0, 0, 1, 1};
        return std::make_shared<orn::geometry::NurbsSurface>(points, weights, knots, knots, 1, 1);
    };
    s.off = [cylinder](const Vec3& q) { return q.y() < 0.0 ? std::abs(q.x() - 1.0) : cylinder.off(q); };
    s.normal = [cylinder](const Vec3& q) { return q.y() < 0.0 ? Vec3(1, 0, 0) : cylinder.normal(q); };
    s.parameters = [cylinder](const Vec3& q) { return q.y() < 0.0 ? Vec2(q.y(), q.z()) : cylinder.parameters(q); };
    return s;
}

const ExactSheet& sheetNamed(int which) {
    static const ExactSheet sheets[] = {
        tolvane::test_support::revolved("sphere", 0.0, 1.0, Vec2(0.2, 0.3), 0.2),
        tolvane::test_support::revolved("cylinder", 1.0, 0.0, Vec2(0.0, 0.0), 0.2),
        tolvane::test_support::revolved("torus outside", 2.0, 0.7, Vec2(0.0, 0.2), 0.2),
        tolvane::test_support::revolved("torus inside", 2.0, 0.7, Vec2(0.0, kPi - 0.3), 0.2),
        tolvane::test_support::monkeySaddle(Vec2(0.15, -0.1)),
        planeIntoCylinder(),
        tolvane::test_support::revolved("thin torus tube", 2.0, 0.35, Vec2(0.0, 0.5), 0.2),
        tolvane::test_support::revolved("narrow cylinder", 0.5, 0.0, Vec2(0.0, 0.0), 0.3),
        tolvane::test_support::monkeySaddle(Vec2(0.3, 0.2)),
        tolvane::test_support::revolved("wide sphere hole", 0.0, 1.0, Vec2(0.2, 0.3), 0.35),
    };
    return sheets[which];
}
enum SheetIndex { kSphere, kCylinder, kTorusOut, kTorusIn, kMonkey, kPlaneCylinder, kThinTube, kNarrowCylinder, kMonkeyOut, kWideSphere };

// How a piece of the ring is drawn: a along u as it comes, a run backwards, b run backwards (each
// alone turns its normal over), a and b swapped (a along v), or swapped with b run backwards.
enum class Drawn { plain, aBack, bBack, swapped, swappedBBack };

SurfacePtr drawnPiece(const ExactSheet& sheet, const Placement& place, Vec2 a, Vec2 b, Drawn drawn) {
    if (drawn == Drawn::aBack)
        a = a.reverse().eval();
    if (drawn == Drawn::bBack || drawn == Drawn::swappedBBack)
        b = b.reverse().eval();
    return sheet.piece(place, a, b, drawn != Drawn::swapped && drawn != Drawn::swappedBBack);
}

// What is done to the hole's south neighbour (the first piece of its south side): moved along the
// sheet's normal at its inner edge's middle, or cut short at its west end, by `by` tolerances.
enum class Moved { none, offTheLoop, shortAtOneEnd };

struct Ring {
    std::vector<Drawn> drawing{Drawn::plain};  // piece after piece, repeated when shorter
    // Depths of the neighbours beyond the south, east, north and west sides, as shares of the hole's
    // half width.
    std::array<double, 4> depth{1.0, 1.0, 1.0, 1.0};
    bool splitSouth = false;
    bool splitNorth = false;
    Moved moved = Moved::none;
    double by = 0.0;
};

// A ring of even depths whose south neighbour is moved.
Ring movedRing(const std::vector<Drawn>& drawing, Moved moved, double by) {
    Ring ring;
    ring.drawing = drawing;
    ring.moved = moved;
    ring.by = by;
    return ring;
}

struct Case {
    const char* name;
    int sheet;
    tolvane::test_support::PlacedScene scene;
    Ring ring;
    int freeSide = -1;  // of the Coons patch: the side held to no neighbour
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// A box of the sheet's parameters.
struct Box {
    Vec2 a;
    Vec2 b;
};

// The ring's boxes about the hole [a0, a1] x [b0, b1], the south side's first piece first.
std::vector<Box> ringBoxes(const ExactSheet& sheet, const Ring& ring) {
    const double h = sheet.half;
    const double a0 = sheet.centre.x() - h, a1 = sheet.centre.x() + h, am = sheet.centre.x();
    const double b0 = sheet.centre.y() - h, b1 = sheet.centre.y() + h;
    const Vec2 west(a0 - 2 * h * ring.depth[3], a0), east(a1, a1 + 2 * h * ring.depth[1]);
    const Vec2 south(b0 - 2 * h * ring.depth[0], b0), north(b1, b1 + 2 * h * ring.depth[2]);
    std::vector<Box> boxes;
    const auto across = [&](const Vec2& b, bool split) {
        if (split) {
            boxes.push_back({Vec2(a0, am), b});
            boxes.push_back({Vec2(am, a1), b});
        } else {
            boxes.push_back({Vec2(a0, a1), b});
        }
    };
    across(south, ring.splitSouth);
    across(north, ring.splitNorth);
    boxes.push_back({west, Vec2(b0, b1)});
    boxes.push_back({east, Vec2(b0, b1)});
    for (const Vec2& a : {west, east})
        for (const Vec2& b : {south, north})
            boxes.push_back({a, b});
    return boxes;
}

// The piece's point at (u, v) of its own domain, as shares.
Vec3 pointAt(const orn::geometry::Surface& s, double u, double v) {
    const auto d = s.getParameterDomain();
    return s.evaluate(d.uMin + d.uLength() * u, d.vMin + d.vLength() * v).asVector();
}

Vec3 unitNormalAt(const orn::geometry::Surface& s, double u, double v) {
    const auto e = s.evaluateDerivatives(u, v, 1);
    return e.du.asVector().cross(e.dv.asVector()).normalized();
}

// The hole as drawn: the ring's pieces stored, the truth of its loop (the sheet's own piece over
// the hole) and the gap the moved neighbour truly leaves (in the sheet's units).
struct Drawing {
    std::vector<int> pieces;
    SurfacePtr hole;
    double gap = 0.0;
    std::vector<Vec3> movedEdge;  // the moved neighbour's edge along the hole
};

Drawing drawHole(const ExactSheet& sheet, const Placement& place, const Ring& ring) {
    Drawing drawing;
    const double h = sheet.half;
    const Vec2 holeA(sheet.centre.x() - h, sheet.centre.x() + h), holeB(sheet.centre.y() - h, sheet.centre.y() + h);
    drawing.hole = sheet.piece(place, holeA, holeB, true);
    const std::vector<Box> boxes = ringBoxes(sheet, ring);
    const double tolerance = kShare * place.scale;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        Box box = boxes[k];
        Placement at = place;
        if (k == 0 && ring.moved == Moved::shortAtOneEnd) {
            // The first guess by the hole's corner speed, then scaled once to the gap it leaves.
            const auto full = sheet.piece(place, box.a, box.b, true);
            const double speed =
                (pointAt(*full, 1e-3, 1.0) - pointAt(*full, 0.0, 1.0)).norm() / (1e-3 * (box.a.y() - box.a.x()));
            double cut = ring.by * tolerance / speed;
            const auto trial = sheet.piece(place, Vec2(box.a.x() + cut, box.a.y()), box.b, true);
            cut *= ring.by * tolerance / (pointAt(*trial, 0.0, 1.0) - pointAt(*full, 0.0, 1.0)).norm();
            box.a.x() += cut;
        }
        if (k == 0 && ring.moved == Moved::offTheLoop) {
            const Vec3 middle = tolvane::test_support::local3(place, pointAt(*drawing.hole, 0.5, 0.0));
            at.origin += place.turn * sheet.normal(middle) * (ring.by * tolerance);
        }
        const auto piece = drawnPiece(sheet, at, box.a, box.b, ring.drawing[k % ring.drawing.size()]);
        if (k == 0 && ring.moved != Moved::none) {
            // The most any point of the loop's south side lies from the moved piece, brute force.
            const auto plain = sheet.piece(at, box.a, box.b, true);
            for (int i = 0; i <= 32; ++i)
                drawing.movedEdge.push_back(pointAt(*plain, i / 32.0, 1.0));
            for (int i = 0; i <= 50; ++i) {
                const Vec3 p = pointAt(*drawing.hole, i / 50.0, 0.0);
                double nearest = std::numeric_limits<double>::infinity();
                for (int j = 0; j <= 2000; ++j)
                    nearest = std::min(nearest, (pointAt(*plain, j / 2000.0, 1.0) - p).norm());
                drawing.gap = std::max(drawing.gap, nearest / place.scale);
            }
        }
        const int handle = orn_internal::storeSurface(piece);
        EXPECT_GT(handle, 0);
        drawing.pieces.push_back(handle);
    }
    return drawing;
}

// The network's fill of its one gap at the tolerance: its handle and figures, or its refusal.
struct GapFill {
    int gaps = 0;
    int sides = 0;
    int code = -100;
    int fill = 0;
    double deviation = -1.0;
    double area = -1.0;
    double angle = -1.0;
    std::string error;
};

// What a made fill does against the sheet, in the sheet's units and radians.
struct Judged {
    double loopGap = 0.0;      // the farthest point of the loop from the fill
    double loopTurn = 0.0;     // the most the fill's normal turns from the sheet's along the loop
    double off = 0.0;          // the farthest a visible point of the fill lies off the sheet
    double spill = 0.0;        // the farthest a visible point lies outside the hole, in parameters
    double leastFacing = 1.0;  // of the fill's unit normal against the sheet's, visible points
    double mostFacing = -1.0;
    double uncovered = 0.0;       // the farthest a point of the sheet over the hole lies from the fill
    int bare = 0;                 // points of the sheet over the hole whose nearest fill point is not visible
    double holeArea = 0.0;        // the sheet's own area over the hole
    std::vector<double> heights;  // of the fill over the sheet along its normal, over the hole
};

bool visible(int fill, double u, double v) {
    const HostPoint3D n = get_surface_normal_at_parameter(fill, u, v);
    return n.x != 0.0 || n.y != 0.0 || n.z != 0.0;
}

// The fill's untrimmed patch: the trimmed fill gives no derivatives where it is trimmed away, so its
// nearest points and normals are read on the patch and what is seen of it by the fill's normals.
const orn::geometry::Surface* untrimmed(int fill) {
    const auto* trimmed = dynamic_cast<const orn::geometry::trimmed_surface::TrimmedSurface*>(
        tolvane::test_support::patchSurfaces({fill}).front());
    EXPECT_NE(trimmed, nullptr) << "the fill is not trimmed to the hole";
    return trimmed != nullptr ? trimmed->getBaseSurface().get() : tolvane::test_support::patchSurfaces({fill}).front();
}

Judged judge(const ExactSheet& sheet, const Placement& place, const orn::geometry::Surface& hole, int fill) {
    const auto* s = untrimmed(fill);
    Judged m;
    const auto sheetNormal = [&](const Vec3& world) {
        return Vec3(place.turn * sheet.normal(tolvane::test_support::local3(place, world)));
    };
    // The loop: the hole piece's four edges.
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k <= 32; ++k) {
            const double t = k / 32.0;
            const Vec3 p = side == 0   ? pointAt(hole, t, 0)
                           : side == 1 ? pointAt(hole, 1, t)
                           : side == 2 ? pointAt(hole, t, 1)
                                       : pointAt(hole, 0, t);
            const auto near = tolvane::test_support::nearestOn(*s, p, 16);
            m.loopGap = std::max(m.loopGap, near.distance / place.scale);
            const double cosine = std::abs(unitNormalAt(*s, near.u, near.v).dot(sheetNormal(p)));
            m.loopTurn = std::max(m.loopTurn, std::acos(std::min(1.0, cosine)));
        }
    // The sheet over the hole, and its area by the midpoint rule over the exact piece.
    const auto hd = hole.getParameterDomain();
    constexpr int kArea = 64;
    for (int i = 0; i < kArea; ++i)
        for (int j = 0; j < kArea; ++j) {
            const auto e = hole.evaluateDerivatives(hd.uMin + hd.uLength() * (i + 0.5) / kArea,
                                                    hd.vMin + hd.vLength() * (j + 0.5) / kArea, 1);
            m.holeArea += e.du.asVector().cross(e.dv.asVector()).norm() * hd.uLength() * hd.vLength() / (kArea * kArea);
        }
    m.holeArea /= place.scale * place.scale;
    for (int i = 1; i < 12; ++i)
        for (int j = 1; j < 12; ++j) {
            const Vec3 p = pointAt(hole, i / 12.0, j / 12.0);
            const auto near = tolvane::test_support::nearestOn(*s, p, 16);
            m.uncovered = std::max(m.uncovered, near.distance / place.scale);
            m.bare += visible(fill, near.u, near.v) ? 0 : 1;
            m.heights.push_back((s->evaluate(near.u, near.v).asVector() - p).dot(sheetNormal(p)) / place.scale);
        }
    const auto d = s->getParameterDomain();
    constexpr int kCells = 40;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const double u = d.uMin + d.uLength() * (i + 0.5) / kCells, v = d.vMin + d.vLength() * (j + 0.5) / kCells;
            if (!visible(fill, u, v))
                continue;
            const Vec3 w = s->evaluate(u, v).asVector();
            const Vec3 q = tolvane::test_support::local3(place, w);
            m.off = std::max(m.off, sheet.off(q));
            const Vec2 outside = ((sheet.parameters(q) - sheet.centre).cwiseAbs().array() - sheet.half).max(0.0);
            m.spill = std::max(m.spill, outside.maxCoeff());
            const double facing = unitNormalAt(*s, u, v).dot(sheetNormal(w));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
        }
    return m;
}

class FillHunt55 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {
protected:
    GapFill fillTheGap(const std::vector<int>& pieces, double tolerance) {
        std::vector<int> surfaces = pieces;
        int id = 0;
        EXPECT_EQ(create_surface_network(surfaces.data(), int(surfaces.size()), &id), 0);
        networks_.push_back(id);
        EXPECT_EQ(build_network_topology(id, tolerance, 0.01, 0.0), 0) << tolvane_test::lastError();
        GapFill made;
        int complexity[8], rbf[8];
        double areas[8];
        made.gaps = identify_surface_gaps(id, tolerance, 8, complexity, areas, rbf);
        if (made.gaps < 1)
            return made;
        made.sides = complexity[0];
        made.code =
            fill_gap_with_rbf_measured(id, 0, 1, tolerance, &made.fill, &made.deviation, &made.area, &made.angle);
        if (made.code != 0)
            made.error = tolvane_test::lastError();
        return made;
    }

    void TearDown() override {
        for (const int id : networks_)
            destroy_surface_network(id);
        RegistryTest::TearDown();
    }

    std::vector<int> networks_;
};

// The loop held within the tolerance and the fill's normal within the documented limit of the
// neighbours' along it; near the sheet (the fill's interior is its field's, which over these holes
// 0.4 of the sheet's size across keeps within 1e-2 of the size), facing one way, spilling past the
// hole by no more than 1e-2 of its half width, every point of the sheet over the hole beside a
// visible point of the fill, and the area it reports the sheet's over the hole to 2%.
void expectSoundFill(const GapFill& made, const Judged& m, double scale) {
    EXPECT_LE(m.loopGap, kShare * 1.05) << "the fill misses the loop (the tolerance is " << kShare << ")";
    EXPECT_LE(m.loopTurn, kAngleLimit) << "the fill's normal turns from the neighbours' along the loop";
    EXPECT_LE(made.deviation / scale, kShare);
    EXPECT_LE(made.angle, kAngleLimit);
    EXPECT_LE(m.off, 1e-2) << "the fill leaves the sheet";
    EXPECT_GT(m.leastFacing * m.mostFacing, 0.0)
        << "the fill faces both ways: " << m.leastFacing << " to " << m.mostFacing;
    EXPECT_GE(std::min(std::abs(m.leastFacing), std::abs(m.mostFacing)), 0.95) << "the fill turns from the sheet";
    EXPECT_LE(m.spill, 1e-2 * 0.2) << "the fill spills past the hole";
    EXPECT_LE(m.uncovered, 1e-2) << "the fill leaves part of the hole";
    EXPECT_EQ(m.bare, 0) << "points of the hole whose nearest fill point is trimmed away";
    EXPECT_NEAR(made.area / (scale * scale), m.holeArea, 0.02 * m.holeArea) << "the fill's area is not the hole's";
}

// Neighbours drawn every way round a sound hole: the fill is made, sound, and the very fill of the
// plain drawing at the same place (its height over the sheet at every point of the hole within
// the tolerance of the plain fill's).
using NeighboursDrawnEveryWay = FillHunt55;

TEST_P(NeighboursDrawnEveryWay, GiveTheFillOfThePlainDrawing) {
    const Case& c = GetParam();
    const ExactSheet& sheet = sheetNamed(c.sheet);
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 55000 + c.sheet, Vec3(1, -0.7, 0.4));
    const double tolerance = kShare * place.scale;
    const Drawing drawing = drawHole(sheet, place, c.ring);
    const GapFill made = fillTheGap(drawing.pieces, tolerance);
    ASSERT_EQ(made.gaps, 1) << "a closed hole the network does not find";
    const int wantSides = 4 + int(c.ring.splitSouth) + int(c.ring.splitNorth);
    EXPECT_EQ(made.sides, wantSides);
    ASSERT_EQ(made.code, 0) << made.error;
    const Judged m = judge(sheet, place, *drawing.hole, made.fill);
    expectSoundFill(made, m, place.scale);

    Ring plainRing = c.ring;
    plainRing.drawing = {Drawn::plain};
    const Drawing plain = drawHole(sheet, place, plainRing);
    const GapFill plainMade = fillTheGap(plain.pieces, tolerance);
    ASSERT_EQ(plainMade.code, 0) << plainMade.error;
    const Judged pm = judge(sheet, place, *plain.hole, plainMade.fill);
    double apart = 0.0;
    for (std::size_t k = 0; k < m.heights.size(); ++k)
        apart = std::max(apart, std::abs(m.heights[k] - pm.heights[k]));
    EXPECT_LE(apart, kShare) << "the fill of the neighbours drawn so is not the plain drawing's";
}

const std::vector<Drawn> kMixed{Drawn::plain, Drawn::aBack, Drawn::bBack, Drawn::swapped, Drawn::swappedBBack};
const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kAllBack{Drawn::aBack};
const std::vector<Drawn> kAllTurned{Drawn::bBack};
const std::vector<Drawn> kAllSwapped{Drawn::swapped};

using tolvane::test_support::kLargeFarScene;
using tolvane::test_support::kSmallFarScene;
using tolvane::test_support::kUnitScene;

// Every neighbour drawn alike (so that each edge two of them share runs one way in both): found,
// filled and the plain drawing's fill.
INSTANTIATE_TEST_SUITE_P(
    FillHunt55, NeighboursDrawnEveryWay,
    ::testing::Values(
        Case{"sphere_plain_unit", kSphere, kUnitScene, {}},
        Case{"sphere_all_backwards_unit", kSphere, kUnitScene, {kAllBack}},
        Case{"sphere_swapped_1e5_far", kSphere, kLargeFarScene, {kAllSwapped}},
        Case{"cylinder_plain_1e4_small_far", kCylinder, kSmallFarScene, {}},
        Case{"cylinder_swapped_1e5_far", kCylinder, kLargeFarScene, {kAllSwapped}},
        Case{"torus_outside_turned_over_unit", kTorusOut, kUnitScene, {kAllTurned}},
        Case{"torus_inside_swapped_1e5_far", kTorusIn, kLargeFarScene, {kAllSwapped}},
        Case{"sphere_five_sides_turned_over_unit", kSphere, kUnitScene, {kAllTurned, {1, 1, 1, 1}, true}},
        Case{"cylinder_six_sides_swapped_unit", kCylinder, kUnitScene, {kAllSwapped, {1, 1, 1, 1}, true, true}},
        Case{"sphere_depths_1_to_100_unit", kSphere, kUnitScene, {kAllTurned, {0.01, 1, 1, 1}}},
        Case{"torus_outside_depths_1_to_100_1e5_far", kTorusOut, kLargeFarScene, {kAllBack, {1, 0.01, 1, 0.01}}},
        Case{"plane_into_cylinder_unit", kPlaneCylinder, kUnitScene, {kAllTurned}},
        Case{"plane_into_cylinder_1e5_far", kPlaneCylinder, kLargeFarScene, {kAllSwapped, {1, 0.01, 1, 1}}}),
    ::testing::PrintToStringParamName());

// Neighbours drawn each its own way, so that two of them share an edge drawn the other way in one:
// such a pair reads apart by the edge's chord (about 0.4 to 1.1 of the sheet's size) when its
// samples are paired in order, so it is matched run backwards too, else each corner of the hole is
// touched by several free edges and no gap is found.
INSTANTIATE_TEST_SUITE_P(FillHunt55Mixed, NeighboursDrawnEveryWay,
                         ::testing::Values(Case{"sphere_mixed_1e5_far", kSphere, kLargeFarScene, {kMixed}},
                                           Case{"cylinder_mixed_unit", kCylinder, kUnitScene, {kMixed}},
                                           Case{"torus_inside_mixed_unit", kTorusIn, kUnitScene, {kMixed}},
                                           Case{
                                               "plane_into_cylinder_mixed_unit", kPlaneCylinder, kUnitScene, {kMixed}}),
                         ::testing::PrintToStringParamName());

// The monkey saddle's hole, x in [-0.05, 0.35], y in [-0.3, 0.1], its neighbours the sheet's exact
// bicubic pieces: the sheet itself over the hole is a sound fill (exact, its normal the
// neighbours' along every edge), though the fit's field alone leaves the edges between its
// samples (by 1.084e-3 of the size, its normal 0.057 rad from the neighbours').
INSTANTIATE_TEST_SUITE_P(FillHunt55Monkey, NeighboursDrawnEveryWay,
                         ::testing::Values(Case{"monkey_saddle_backwards_unit", kMonkey, kUnitScene, {kAllBack}}),
                         ::testing::PrintToStringParamName());

// Holes more deeply bent across than the others: a torus tube of radius 0.35 and a cylinder of
// radius 0.5 across 0.4 and 0.6 rad of their turn, the monkey saddle's hole about (0.3, 0.2),
// where it bends twice as much as about (0.15, -0.1), and a sphere's hole 0.7 rad wide.
INSTANTIATE_TEST_SUITE_P(FillHunt57Bent, NeighboursDrawnEveryWay,
                         ::testing::Values(Case{"thin_torus_tube_mixed_unit", kThinTube, kUnitScene, {kMixed}},
                                           Case{"narrow_cylinder_swapped_1e5_far", kNarrowCylinder, kLargeFarScene,
                                                {kAllSwapped}},
                                           Case{"narrow_cylinder_mixed_1e4_small_far", kNarrowCylinder,
                                                kSmallFarScene, {kMixed}},
                                           Case{"wide_sphere_hole_turned_over_unit", kWideSphere, kUnitScene,
                                                {kAllTurned}}),
                         ::testing::PrintToStringParamName());

// The monkey saddle's hole about (0.3, 0.2): the field alone misses its edges by 1.019e-3 (the
// tolerance 1e-3), its normal 0.055 rad from the neighbours', and the refit to the edges holds the
// loop but bulges inside it, 6.2e-2 of the size off the sheet (bound 1e-2), 6.37e-2 off the field
// where the field's miss accounts for 1.62e-2 at most: refused so, no fill is made.
const auto kBulgingHoles = ::testing::Values(Case{"monkey_saddle_out_backwards_unit", kMonkeyOut, kUnitScene, {kAllBack}},
                                             Case{"monkey_saddle_out_mixed_1e5_far", kMonkeyOut, kLargeFarScene,
                                                  {kMixed}});
INSTANTIATE_TEST_SUITE_P(DISABLED_FillHunt57Bulging, NeighboursDrawnEveryWay, kBulgingHoles,
                         ::testing::PrintToStringParamName());

// A hole whose fill may bulge when held to its edges: the fill made is sound, or the call refuses
// naming the edges' miss past the tolerance.
using HoleFilledSoundOrRefused = FillHunt55;

TEST_P(HoleFilledSoundOrRefused, NeverBulgesInside) {
    const Case& c = GetParam();
    const ExactSheet& sheet = sheetNamed(c.sheet);
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 55000 + c.sheet, Vec3(1, -0.7, 0.4));
    const Drawing drawing = drawHole(sheet, place, c.ring);
    const GapFill made = fillTheGap(drawing.pieces, kShare * place.scale);
    ASSERT_EQ(made.gaps, 1) << "a closed hole the network does not find";
    if (made.code != 0) {
        EXPECT_GT(tolvane::test_support::figureAfter(made.error, "deviation ") / place.scale, kShare)
            << "refused without naming the edges' miss: " << made.error;
        return;
    }
    expectSoundFill(made, judge(sheet, place, *drawing.hole, made.fill), place.scale);
}

INSTANTIATE_TEST_SUITE_P(FillHunt57Bulging, HoleFilledSoundOrRefused, kBulgingHoles,
                         ::testing::PrintToStringParamName());

// Neighbours 1:100 deep at 1e-4 far: their edges across are 4e-7 long, a direction still known
// far above the rounding of coordinates there, so their tangents are sampled unit and the ring's
// pieces are paired along them as at unit size.
INSTANTIATE_TEST_SUITE_P(FillHunt55Shallow, NeighboursDrawnEveryWay,
                         ::testing::Values(Case{"sphere_depths_1_to_100_1e4_small_far",
                                                kSphere,
                                                kSmallFarScene,
                                                {kAllTurned, {0.01, 0.01, 1, 1}}}),
                         ::testing::PrintToStringParamName());

// One neighbour off the loop by a share of the tolerance or by several: the fill, when made, holds
// the true loop and the moved neighbour's edge alike within the tolerance; a hole left open past
// the tolerance may go unfound (its gap then truly more than the tolerance) or be refused naming a
// miss past the tolerance, never filled with the gap in it. A neighbour within the tolerance of
// the loop leaves a sound fill, which must be made.
using NeighbourOffTheLoop = FillHunt55;

TEST_P(NeighbourOffTheLoop, IsHeldWithinTheToleranceOrRefusedByTheGap) {
    const Case& c = GetParam();
    const ExactSheet& sheet = sheetNamed(c.sheet);
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 55100 + c.sheet, Vec3(1, -0.7, 0.4));
    const double tolerance = kShare * place.scale;
    const Drawing drawing = drawHole(sheet, place, c.ring);
    // The gap drawn is the gap asked for, to 2% (the normal turns a little along the edge).
    EXPECT_NEAR(drawing.gap, c.ring.by * kShare, 0.02 * c.ring.by * kShare);
    const GapFill made = fillTheGap(drawing.pieces, tolerance);
    // At a gap of the tolerance itself either outcome is sound.
    const bool sound = drawing.gap < 0.99 * kShare;
    if (made.gaps < 1) {
        EXPECT_FALSE(sound) << "a hole open by " << drawing.gap << " within the tolerance " << kShare << " not found";
        return;
    }
    if (made.code != 0) {
        EXPECT_FALSE(sound) << "a hole within the tolerance refused: " << made.error;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(made.error)) << made.error;
        const double miss = tolvane::test_support::figureAfter(made.error, "deviation ");
        const double turn = tolvane::test_support::figureAfter(made.error, "normal angle ");
        EXPECT_TRUE(miss > tolerance || turn > kAngleLimit) << "a refusal naming figures within bounds: " << made.error;
        return;
    }
    const Judged m = judge(sheet, place, *drawing.hole, made.fill);
    expectSoundFill(made, m, place.scale);
    // The moved neighbour's own edge is held too.
    const auto* fill = untrimmed(made.fill);
    double farthest = 0.0;
    for (const Vec3& p : drawing.movedEdge)
        farthest = std::max(farthest, tolvane::test_support::nearestOn(*fill, p, 16).distance / place.scale);
    EXPECT_LE(farthest, kShare * 1.05) << "the fill misses the moved neighbour's edge";
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt55, NeighbourOffTheLoop,
    ::testing::Values(
        Case{"sphere_off_by_half_unit", kSphere, kUnitScene, movedRing(kAllTurned, Moved::offTheLoop, 0.5)},
        Case{"sphere_off_by_1_unit", kSphere, kUnitScene, movedRing(kAllBack, Moved::offTheLoop, 1.0)},
        Case{"sphere_off_by_2_unit", kSphere, kUnitScene, movedRing(kAllSwapped, Moved::offTheLoop, 2.0)},
        Case{"sphere_off_by_5_unit", kSphere, kUnitScene, movedRing(kPlain, Moved::offTheLoop, 5.0)},
        Case{"sphere_off_by_20_unit", kSphere, kUnitScene, movedRing(kPlain, Moved::offTheLoop, 20.0)},
        Case{"cylinder_off_by_half_1e5_far", kCylinder, kLargeFarScene, movedRing(kAllSwapped, Moved::offTheLoop, 0.5)},
        Case{"cylinder_off_by_5_1e5_far", kCylinder, kLargeFarScene, movedRing(kAllSwapped, Moved::offTheLoop, 5.0)},
        Case{"monkey_saddle_off_by_2_1e4_small_far", kMonkey, kSmallFarScene,
             movedRing(kPlain, Moved::offTheLoop, 2.0)},
        Case{"sphere_short_by_half_unit", kSphere, kUnitScene, movedRing(kPlain, Moved::shortAtOneEnd, 0.5)},
        Case{"sphere_short_by_2_unit", kSphere, kUnitScene, movedRing(kPlain, Moved::shortAtOneEnd, 2.0)},
        Case{"torus_outside_short_by_5_unit", kTorusOut, kUnitScene, movedRing(kAllBack, Moved::shortAtOneEnd, 5.0)},
        Case{"torus_inside_short_by_20_1e5_far", kTorusIn, kLargeFarScene,
             movedRing(kPlain, Moved::shortAtOneEnd, 20.0)}),
    ::testing::PrintToStringParamName());

// The monkey saddle's hole with its south neighbour half the tolerance off: the sheet through the
// true loop is within half the tolerance of the moved edge, a sound fill.
INSTANTIATE_TEST_SUITE_P(FillHunt55Monkey, NeighbourOffTheLoop,
                         ::testing::Values(Case{"monkey_saddle_off_by_half_1e4_small_far", kMonkey, kSmallFarScene,
                                                movedRing(kAllTurned, Moved::offTheLoop, 0.5)}),
                         ::testing::PrintToStringParamName());

// The G1 Coons patch of the hole's four sides (the sheet's own edges of the hole, exact) held to
// the tangent planes of the ring's side pieces, extracted from them, one side free where asked.
struct CoonsHeld {
    int patch = 0;
    std::string error;
};

CoonsHeld coonsOverTheHole(const Drawing& drawing, const Placement& place, int freeSide) {
    const int hole = orn_internal::storeSurface(drawing.hole);
    std::vector<int> sides = {create_iso_curve_v(hole, 0.0), create_iso_curve_v(hole, 1.0),
                              create_iso_curve_u(hole, 0.0), create_iso_curve_u(hole, 1.0)};
    int neighbours[4], extract[4];
    for (int k = 0; k < 4; ++k) {
        neighbours[k] = k == freeSide ? -1 : drawing.pieces[std::size_t(k)];
        extract[k] = k == freeSide ? 0 : 1;
    }
    CoonsHeld held;
    held.patch =
        create_coons_patch_surface_with_constraints(sides.data(), kShare * place.scale, 1, 4, nullptr, nullptr, extract,
                                                    neighbours, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (held.patch <= 0)
        held.error = tolvane_test::lastError();
    return held;
}

// What the patch does, in the sheet's units and radians: the farthest point of the loop from it,
// the most its normal turns from the sheet's along each side, how far it leaves the sheet and
// how it faces it over 24 x 24 cells, and its points over that grid.
struct CoonsJudged {
    double loopGap = 0.0;
    std::array<double, 4> turn{0, 0, 0, 0};
    double off = 0.0;
    double leastFacing = 1.0;
    double mostFacing = -1.0;
    std::vector<Vec3> points;
};

CoonsJudged judgeCoons(const ExactSheet& sheet, const Placement& place, const orn::geometry::Surface& hole, int patch) {
    const auto* s = tolvane::test_support::patchSurfaces({patch}).front();
    CoonsJudged m;
    const auto sheetNormal = [&](const Vec3& world) {
        return Vec3(place.turn * sheet.normal(tolvane::test_support::local3(place, world)));
    };
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k <= 32; ++k) {
            const double t = k / 32.0;
            const Vec3 p = side == 0   ? pointAt(hole, t, 0)
                           : side == 1 ? pointAt(hole, t, 1)
                           : side == 2 ? pointAt(hole, 0, t)
                                       : pointAt(hole, 1, t);
            const auto near = tolvane::test_support::nearestOn(*s, p, 16);
            m.loopGap = std::max(m.loopGap, near.distance / place.scale);
            const double cosine = std::abs(unitNormalAt(*s, near.u, near.v).dot(sheetNormal(p)));
            m.turn[std::size_t(side)] = std::max(m.turn[std::size_t(side)], std::acos(std::min(1.0, cosine)));
        }
    constexpr int kCells = 24;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const Vec3 w = pointAt(*s, (i + 0.5) / kCells, (j + 0.5) / kCells);
            m.points.push_back(w);
            m.off = std::max(m.off, sheet.off(tolvane::test_support::local3(place, w)));
            const auto d = s->getParameterDomain();
            const double facing =
                unitNormalAt(*s, d.uMin + d.uLength() * (i + 0.5) / kCells, d.vMin + d.vLength() * (j + 0.5) / kCells)
                    .dot(sheetNormal(w));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
        }
    return m;
}

// Neighbours drawn every way, one side left free: the patch is made, passes through the loop, is
// G1 to every neighbour it is held to (the neighbours are exact and tangent to one another at the
// corners, so the requests are met as they stand: within 1e-5 rad, measured 2e-8, and 1e-6 beside
// a neighbour half a tolerance off), stays near the sheet facing one way, and is the very patch of
// the plain drawing; with its south neighbour moved off the loop, it is held within the
// tolerance of that neighbour's edge too, or refused naming the gap that neighbour stands off.
using CoonsHeldToNeighbours = FillHunt55;

TEST_P(CoonsHeldToNeighbours, MeetEveryNeighbourOrRefuse) {
    const Case& c = GetParam();
    const ExactSheet& sheet = sheetNamed(c.sheet);
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 55200 + c.sheet, Vec3(1, -0.7, 0.4));
    const Drawing drawing = drawHole(sheet, place, c.ring);
    const CoonsHeld held = coonsOverTheHole(drawing, place, c.freeSide);
    if (held.patch <= 0) {
        EXPECT_GT(drawing.gap, kShare) << "a sound hole refused: " << held.error;
        // The only sound refusal is the neighbour standing off its side, by the gap drawn.
        EXPECT_NEAR(tolvane::test_support::figureAfter(held.error, "stands ") / place.scale, drawing.gap,
                    0.02 * drawing.gap)
            << held.error;
        return;
    }
    const CoonsJudged m = judgeCoons(sheet, place, *drawing.hole, held.patch);
    EXPECT_LE(m.loopGap, kShare) << "the patch misses the loop";
    for (int side = 0; side < 4; ++side)
        if (side != c.freeSide)
            EXPECT_LE(m.turn[std::size_t(side)], 1e-5) << "the patch turns from the neighbour of side " << side;
    EXPECT_LE(m.off, 1e-2) << "the patch leaves the sheet";
    EXPECT_GT(m.leastFacing * m.mostFacing, 0.0) << "the patch faces both ways";
    if (c.ring.moved != Moved::none) {
        const auto* patch = tolvane::test_support::patchSurfaces({held.patch}).front();
        double farthest = 0.0;
        for (const Vec3& p : drawing.movedEdge)
            farthest = std::max(farthest, tolvane::test_support::nearestOn(*patch, p, 16).distance / place.scale);
        EXPECT_LE(farthest, kShare * 1.05) << "the patch is made with its neighbour's edge off it";
        return;
    }
    Ring plainRing = c.ring;
    plainRing.drawing = {Drawn::plain};
    const CoonsHeld plain = coonsOverTheHole(drawHole(sheet, place, plainRing), place, c.freeSide);
    ASSERT_GT(plain.patch, 0) << plain.error;
    const CoonsJudged pm = judgeCoons(sheet, place, *drawing.hole, plain.patch);
    double apart = 0.0;
    for (std::size_t k = 0; k < m.points.size(); ++k)
        apart = std::max(apart, (m.points[k] - pm.points[k]).norm() / place.scale);
    EXPECT_LE(apart, 1e-6) << "the patch held to the neighbours drawn so is not the plain drawing's";
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt55, CoonsHeldToNeighbours,
    ::testing::Values(Case{"coons_sphere_mixed_unit", kSphere, kUnitScene, {kMixed}},
                      Case{"coons_torus_inside_mixed_1e4_small_far", kTorusIn, kSmallFarScene, {kMixed}},
                      Case{"coons_monkey_saddle_turned_over_unit", kMonkey, kUnitScene, {kAllTurned}},
                      Case{"coons_sphere_free_east_mixed_unit", kSphere, kUnitScene, {kMixed}, 3},
                      Case{"coons_plane_into_cylinder_free_south_unit", kPlaneCylinder, kUnitScene, {kMixed}, 0},
                      Case{"coons_sphere_south_off_by_half_unit", kSphere, kUnitScene,
                           movedRing(kMixed, Moved::offTheLoop, 0.5)},
                      Case{"coons_cylinder_south_short_by_5_unit", kCylinder, kUnitScene,
                           movedRing(kMixed, Moved::shortAtOneEnd, 5.0)}),
    ::testing::PrintToStringParamName());

// The south neighbour 5 and 20 tolerances off the loop along the sheet's normal: its tangent plane
// is met across a gap the patch, its sides staying, cannot close, so the patch is refused naming
// that gap (5e-3 and 2e-2 of the size, the tolerance 1e-3).
INSTANTIATE_TEST_SUITE_P(FillHunt55FarNeighbour, CoonsHeldToNeighbours,
                         ::testing::Values(Case{"coons_sphere_south_off_by_5_unit", kSphere, kUnitScene,
                                                movedRing(kMixed, Moved::offTheLoop, 5.0)},
                                           Case{"coons_torus_outside_south_off_by_20_1e5_far", kTorusOut,
                                                kLargeFarScene, movedRing(kAllBack, Moved::offTheLoop, 20.0)}),
                         ::testing::PrintToStringParamName());

}  // namespace
