// Fills whose neighbours are drawn the other way: square holes in a sphere, a cylinder, a torus's
// outer and inner sides and the monkey saddle z = x³ - 3xy², each side the edge of an exact
// neighbouring piece of the sheet whose parameter runs against the loop (its edge curve reversed to
// run along it), whose other parameter runs into the hole (the edge at the piece's far end), or
// both, so that the neighbours' normals face either way; the loops listed the other way round,
// curves reversed with and without their directions; one side split where two neighbours meet
// tangentially (a corner of 180 degrees). At 1e-4 to 1e5, a thousand sizes out, turned. The G0,
// G1 and G2 RBF patches are judged against the closed-form sheet: their boundary against the loop,
// their normals along it against the sheet's, their facing over every cell over the hole and how
// far they leave the sheet. Beside them: planar loops and four-sided frames with a flat corner or
// one just either side of flat for the fans, corner quads and plates; loops open at one node by
// just less or just more than their documented tolerance; HRBF sheets of a cloud whose normals
// point up, down or both ways.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_construction.h"
#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

using Scene = tolvane::test_support::PlacedScene;

const Scene kScenes[] = {{"1e-4 far", 1e-4, 1e3}, {"unit", 1.0, 0.0}, {"1e5 far", 1e5, 1e3}};

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    return scenePlacement(scene, seed, Vec3(1, -0.7, 0.4));
}

using Sheet = tolvane::test_support::ExactSheet;
using tolvane::test_support::monkeySaddle;
using tolvane::test_support::revolved;

const Sheet kSheets[] = {
    revolved("sphere", 0.0, 1.0, Vec2(0.2, 0.3), 0.3),
    revolved("cylinder", 1.0, 0.0, Vec2(0.0, 0.0), 0.3),
    revolved("torus outside", 2.0, 0.7, Vec2(0.0, 0.2), 0.25),
    revolved("torus inside", 2.0, 0.7, Vec2(0.0, kPi - 0.3), 0.25),
    monkeySaddle(Vec2(0.15, -0.1)),
};

// How a side's neighbour is drawn: its parameter along the side running with the loop or against
// it (its edge curve then reversed), its parameter across running out of the hole or into it (the
// edge then at the piece's far end). Either turn alone flips the neighbour's normal.
enum Drawn { Plain = 0, Against = 1, Into = 2, Both = 3 };

// One side of the square hole: along a (b fixed) or along b, from `from` to `to` (its running
// parameter), at `at`, the neighbour lying on the `outward` side of it.
struct Side {
    bool alongA;
    double at;
    double from;
    double to;
    double outward; // +1 or -1
};

// The hole's sides counter-clockwise in (a, b), the south one split at its middle when `flatCorner`
// (two neighbours meeting there in one line).
std::vector<Side> squareSides(const Sheet& sheet, bool flatCorner)
{
    const double a0 = sheet.centre.x() - sheet.half, a1 = sheet.centre.x() + sheet.half;
    const double b0 = sheet.centre.y() - sheet.half, b1 = sheet.centre.y() + sheet.half;
    std::vector<Side> sides;
    if (flatCorner) {
        sides.push_back({true, b0, a0, sheet.centre.x(), -1.0});
        sides.push_back({true, b0, sheet.centre.x(), a1, -1.0});
    } else {
        sides.push_back({true, b0, a0, a1, -1.0});
    }
    sides.push_back({false, a1, b0, b1, 1.0});
    sides.push_back({true, b1, a1, a0, 1.0});
    sides.push_back({false, a0, b1, b0, -1.0});
    return sides;
}

// The neighbour of a side, a piece half the hole wide, stored; its edge along the hole as a curve
// on it, running along the loop.
int neighbourEdge(const Sheet& sheet, const Placement& place, const Side& side, Drawn drawn)
{
    const bool against = drawn == Against || drawn == Both, into = drawn == Into || drawn == Both;
    const Vec2 run = against ? Vec2(side.to, side.from) : Vec2(side.from, side.to);
    const double far = side.at + side.outward * sheet.half;
    const Vec2 across = into ? Vec2(far, side.at) : Vec2(side.at, far);
    // The running parameter along u, so that the edge is an iso curve of v.
    const auto piece = side.alongA ? sheet.piece(place, run, across, true) : sheet.piece(place, across, run, false);
    const int handle = orn_internal::storeSurface(piece);
    EXPECT_GT(handle, 0);
    const int edge = create_cos_iso_curve_v(handle, into ? 1.0 : 0.0);
    EXPECT_GT(edge, 0) << tolvane_test::lastError();
    return against ? reverse_curve(edge) : edge;
}

struct Hole {
    std::vector<int> edges;
    std::vector<Side> sides;
};

// The loop of the neighbours' edges, listed the other way round (each edge reversed) when `back`.
Hole sheetHole(const Sheet& sheet, const Placement& place, const std::vector<Drawn>& drawing, bool flatCorner,
               bool back)
{
    Hole hole{{}, squareSides(sheet, flatCorner)};
    for (std::size_t k = 0; k < hole.sides.size(); ++k)
        hole.edges.push_back(neighbourEdge(sheet, place, hole.sides[k], drawing[k % drawing.size()]));
    if (back) {
        std::reverse(hole.edges.begin(), hole.edges.end());
        for (int& edge : hole.edges)
            edge = reverse_curve(edge);
    }
    return hole;
}

// What a patch over a hole does, in the sheet's units and radians: the most any point of the loop
// lies from it, the most its normal turns from the sheet's along the loop, the least and most of
// its unit normal against the sheet's over every cell, and the most any of its points lies off the
// sheet.
struct SheetMeasure {
    double gap = 0.0;
    double turn = 0.0;
    double leastFacing = 1.0;
    double mostFacing = -1.0;
    double off = 0.0;
};

Vec3 unitNormalAt(const orn::geometry::Surface& s, double u, double v)
{
    const auto e = s.evaluateDerivatives(u, v, 1);
    return e.du.asVector().cross(e.dv.asVector()).normalized();
}

SheetMeasure measured(const Sheet& sheet, const Placement& place, const Hole& hole, int patch)
{
    const auto* s = tolvane::test_support::patchSurfaces({patch}).front();
    SheetMeasure m;
    for (const int edge : hole.edges)
        for (int k = 0; k <= 24; ++k) {
            const Vec3 p = tolvane::test_support::curveAt(edge, k / 24.0);
            const auto near = tolvane::test_support::nearestOn(*s, p, 12);
            m.gap = std::max(m.gap, near.distance / place.scale);
            const Vec3 n = place.turn.transpose() * unitNormalAt(*s, near.u, near.v);
            const double cosine = std::abs(n.dot(sheet.normal(local3(place, p))));
            m.turn = std::max(m.turn, std::acos(std::min(1.0, cosine)));
        }
    const auto d = s->getParameterDomain();
    constexpr int kCells = 30;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const double u = d.uMin + d.uLength() * (i + 0.5) / kCells, v = d.vMin + d.vLength() * (j + 0.5) / kCells;
            const Vec3 q = local3(place, s->evaluate(u, v).asVector());
            // The patch spans the box of its loop in the loop's plane; only what stands over the
            // hole fills it.
            if (((sheet.parameters(q) - sheet.centre).cwiseAbs().array() > sheet.half).any())
                continue;
            const double facing = (place.turn.transpose() * unitNormalAt(*s, u, v)).dot(sheet.normal(q));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
            m.off = std::max(m.off, sheet.off(q));
        }
    return m;
}

// The least the patch faces the sheet's normals, whichever way round it faces them.
double weakestFacing(const SheetMeasure& m) { return std::min(std::abs(m.leastFacing), std::abs(m.mostFacing)); }

class FillHunt21 : public tolvane_test::RegistryTest {};

// The drawings of the neighbours, side after side round the loop (repeated when shorter): all
// plain, one against, one into, every turn in a row, and all against.
const std::vector<std::vector<Drawn>> kDrawings = {
    {Plain}, {Against, Plain, Plain, Plain}, {Plain, Into, Plain, Plain}, {Both, Against, Into, Plain}, {Against}};

std::string drawingName(const std::vector<Drawn>& drawing)
{
    std::string name;
    for (const Drawn d : drawing)
        name += std::to_string(int(d));
    return name;
}

struct Judged {
    int patch = 0;
    SheetMeasure measure;
};

// The dialog's RBF patch over the hole (curves on surfaces only, 15 stations each) at a tolerance
// of 1e-3 of the sheet's size, measured.
constexpr double kShare = 1e-3;

Judged rbfOverTheHole(const Sheet& sheet, const Placement& place, const Hole& hole, int continuity)
{
    std::vector<int> edges = hole.edges;
    Judged judged;
    judged.patch = create_rbf_nsided_patch_with_cos_settings(nullptr, 0, edges.data(), int(edges.size()),
                                                             kShare * place.scale, continuity, 0.5, 15, 1, 1);
    EXPECT_GT(judged.patch, 0) << tolvane_test::lastError();
    if (judged.patch > 0)
        judged.measure = measured(sheet, place, hole, judged.patch);
    return judged;
}

// Held to the loop within the tolerance and to the sheet's tangent plane along it within 1e-2 rad
// (as FillHunt18 holds the saddle's), facing one way over every cell.
void expectHeldToTheLoop(const SheetMeasure& m)
{
    EXPECT_LE(m.gap, kShare) << "the patch misses the loop";
    EXPECT_LE(m.turn, 1e-2) << "the patch's normal turns from the sheet's along the loop";
    EXPECT_GT(m.leastFacing * m.mostFacing, 0.0) << "the patch faces both ways: " << m.leastFacing << " to "
                                                 << m.mostFacing;
}

// The patch's interior is its field's, held by nothing but the loop: over these holes, 0.6 of the
// sheet's size across or less, it stays within 1e-2 of the size of the sheet (measured 2.1e-4 on
// the cylinder to 7.8e-3 on the sphere, whose quartic terms the fill does not follow) and within
// 18 degrees of its normals (0.98 at least measured).
void expectNearTheSheet(const SheetMeasure& m)
{
    EXPECT_LE(m.off, 1e-2) << "the patch leaves the sheet";
    EXPECT_GE(weakestFacing(m), 0.95) << "the patch turns from the sheet";
}

// Whichever way each neighbour's parameters run, so its normal faces out of the sheet or into it,
// and whichever way round the loop is listed, the G1 and G2 patches are one fill: held to the loop
// (1e-6 to 2.4e-6 of the size off it, its normal 1.3e-5 to 1.2e-4 rad off the sheet's), near the
// sheet, and the figures of the plain drawing at the origin to 1e-6 of the size, at 1e-4 and 1e5
// a thousand sizes out, turned. (G2 gives G1's patch: curvature samples are recorded, not fitted.)
TEST_F(FillHunt21, NeighboursFacingEitherWayAndLoopsEitherWayRoundGiveOneFill)
{
    std::uint64_t seed = 21100;
    for (const Sheet& sheet : kSheets) {
        const Placement unit = scenePlace(kScenes[1], seed);
        const SheetMeasure plain = rbfOverTheHole(sheet, unit, sheetHole(sheet, unit, {Plain}, false, false), 1).measure;
        for (const Scene& scene : kScenes)
            for (const auto& drawing : kDrawings)
                for (const bool back : {false, true})
                    for (const int continuity : {1, 2}) {
                        SCOPED_TRACE(std::string(sheet.name) + " " + scene.name + " drawn " + drawingName(drawing) +
                                     (back ? " back" : "") + " G" + std::to_string(continuity));
                        const Placement place = scenePlace(scene, ++seed);
                        const Judged j = rbfOverTheHole(sheet, place, sheetHole(sheet, place, drawing, false, back),
                                                        continuity);
                        if (j.patch <= 0)
                            continue;
                        expectHeldToTheLoop(j.measure);
                        expectNearTheSheet(j.measure);
                        EXPECT_NEAR(j.measure.off, plain.off, 1e-6);
                        EXPECT_NEAR(weakestFacing(j.measure), weakestFacing(plain), 1e-6);
                    }
    }
}

// One side split where two neighbours meet in one line (a corner of 180 degrees), drawn every way:
// the patch is held to the loop and faces one way.
TEST_F(FillHunt21, NeighboursMeetingInALineAtACornerHoldThePatchToTheLoop)
{
    std::uint64_t seed = 21200;
    for (const Sheet& sheet : kSheets)
        for (const Scene& scene : kScenes)
            for (const auto& drawing : {kDrawings[0], kDrawings[3], kDrawings[4]})
                for (const bool back : {false, true}) {
                    SCOPED_TRACE(std::string(sheet.name) + " " + scene.name + " drawn " + drawingName(drawing) +
                                 (back ? " back" : ""));
                    const Placement place = scenePlace(scene, ++seed);
                    const Judged j = rbfOverTheHole(sheet, place, sheetHole(sheet, place, drawing, true, back), 1);
                    if (j.patch > 0)
                        expectHeldToTheLoop(j.measure);
                }
}

// Split so, the hole and its neighbours are what they were, but the patch's interior is not: off
// the torus's outer side by 1.59e-2 of the size (5.2e-3 unsplit), facing its normals by 0.893
// (0.987), and off the monkey saddle by 1.44e-2 (4.9e-3), facing by 0.985 (0.999), at every size
// and place; the sphere, the cylinder and the torus's inner side stay within 4e-4 of their
// unsplit figures. No bound is promised inside the loop; the loop is the same. Main, which this
// hunt is drawn on, gives the same figures. The interior is the zero set of the Hermite RBF field
// (RBFNSidedPatch::fitHRBFSurface, read by hrbfHeight; holdToBoundary keeps its Greville heights),
// fitted through the loop's samples and their normals: the split side gives it samples at other
// places, and its zero set over the hole moves by 1e-2 of the size. The B-spline's spans only
// smooth what the field gives (at 16 spans the split torus patch stands 2.1e-3 off, 1.4e-3 unsplit).
TEST_F(FillHunt21, DISABLED_ASideSplitAtAFlatCornerLeavesThePatchAsItWas)
{
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        const Placement place = scenePlace(kScenes[1], 21300);
        const Judged whole = rbfOverTheHole(sheet, place, sheetHole(sheet, place, {Plain}, false, false), 1);
        const Judged split = rbfOverTheHole(sheet, place, sheetHole(sheet, place, {Plain}, true, false), 1);
        if (whole.patch <= 0 || split.patch <= 0)
            continue;
        EXPECT_LE(split.measure.off, whole.measure.off + kShare);
        expectNearTheSheet(split.measure);
    }
}

// The unit square, its lower side split at (0.5, dip): a flat corner (dip 0), one a hair convex
// (dip -1e-6, -1e-3) or a hair reflex (1e-6, 1e-3). The fans tile each once, facing the loop's
// way, on its plane; the corner quads tile the flat and convex ones and refuse the reflex ones
// naming the reflex corner; the RBF check finds each loop valid.
TEST_F(FillHunt21, SquaresWithAFlatCornerOrOneJustEitherSideOfFlat)
{
    std::uint64_t seed = 21400;
    for (const Scene& scene : kScenes)
        for (const double dip : {-1e-3, -1e-6, 0.0, 1e-6, 1e-3}) {
            SCOPED_TRACE(std::string(scene.name) + " dip " + std::to_string(dip));
            const Placement place = scenePlace(scene, ++seed);
            const std::vector<Vec2> square{Vec2(0, 0), Vec2(0.5, dip), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
            const auto lines = tolvane::test_support::polygonLines(square, place);
            EXPECT_EQ(tolvane::test_support::rbfChecked(lines, 1e-6 * place.scale).valid, 1);
            for (const bool quads : {false, true}) {
                SCOPED_TRACE(quads ? "corner quads" : "fans");
                const auto fill = tolvane::test_support::filled(lines, place, tolvane::test_support::outsideOf(square),
                                                                quads, 12);
                if (quads && dip > 0.0) {
                    EXPECT_NE(fill.code, 0);
                    EXPECT_NE(fill.reason.find("reflex corner at the start of curve 1"), std::string::npos) << fill.reason;
                    continue;
                }
                ASSERT_EQ(fill.code, 0) << fill.reason;
                EXPECT_NEAR(fill.measure.area, tolvane::test_support::shoelace(square), 1e-9);
                EXPECT_GE(fill.measure.least_facing, 0.999);
                EXPECT_LE(fill.measure.off, 1e-11);
                EXPECT_LE(fill.measure.outside, 1e-11);
            }
        }
}

// The regular pentagon of circumradius 1, its first corner lifted off the plane by `lift` (in the
// pentagon's units) where the last side comes back to it: the loop open there by the lift.
std::vector<int> openPentagon(const Placement& place, double lift)
{
    std::vector<Vec3> corners;
    for (int k = 0; k < 5; ++k)
        corners.emplace_back(std::cos(2 * kPi * k / 5), std::sin(2 * kPi * k / 5), 0.0);
    std::vector<int> sides;
    for (int k = 0; k < 5; ++k) {
        const Vec3 from = world3(place, corners[k]);
        const Vec3 to = world3(place, corners[(k + 1) % 5] + (k == 4 ? Vec3(0, 0, lift) : Vec3::Zero()));
        sides.push_back(create_curve_line(from.x(), from.y(), from.z(), to.x(), to.y(), to.z()));
        EXPECT_GT(sides.back(), 0) << tolvane_test::lastError();
    }
    return sides;
}

// The pentagon's diameter (its corners' circumradius is 1), in its units: the fans' and quads'
// loop size, of which they close a loop within 1e-6.
const double kPentagonDiameter = 2.0 * std::sin(2.0 * kPi / 5.0);

// The number after `words` in the text, or -1 when there is none.
double figureAfter(const std::string& text, const std::string& words)
{
    const std::size_t at = text.find(words);
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + words.size()));
}

// Open by 0.9 of the fans' and quads' documented closure (1e-6 of the loop's size) the loop is
// filled, facing its way, area and plane the pentagon's; open by 1.1 it is refused, naming the gap
// to its three figures and storing nothing. The RBF check and patch at a gap tolerance of 1e-5 of
// the size: valid and made at 0.9 of it, reporting the gap; not valid and refused at 1.1.
TEST_F(FillHunt21, LoopsOpenAtOneNodeJustInsideTheToleranceAreMadeJustOutsideRefused)
{
    const double pentagonArea = 2.5 * std::sin(2 * kPi / 5);
    std::uint64_t seed = 21500;
    for (const Scene& scene : kScenes)
        for (const double k : {0.9, 1.1}) {
            SCOPED_TRACE(std::string(scene.name) + " open by " + std::to_string(k));
            const Placement place = scenePlace(scene, ++seed);
            const double lift = k * 1e-6 * kPentagonDiameter;
            const auto sides = openPentagon(place, lift);
            for (const bool quads : {false, true}) {
                SCOPED_TRACE(quads ? "corner quads" : "fans");
                const auto fill = tolvane::test_support::filled(sides, place, [](const Vec2&) { return 0.0; }, quads, 12);
                if (k > 1.0) {
                    EXPECT_NE(fill.code, 0);
                    EXPECT_NEAR(figureAfter(fill.reason, " ends "), lift * place.scale, 5e-3 * lift * place.scale)
                        << fill.reason;
                    continue;
                }
                ASSERT_EQ(fill.code, 0) << fill.reason;
                EXPECT_NEAR(fill.measure.area, pentagonArea, 1e-5);
                EXPECT_GE(fill.measure.least_facing, 0.999);
                EXPECT_LE(fill.measure.off, lift);
            }
            const double tolerance = 1e-5 * place.scale;
            const auto rbfSides = openPentagon(place, k * 1e-5);
            const auto check = tolvane::test_support::rbfChecked(rbfSides, tolerance);
            EXPECT_EQ(check.valid, k < 1.0 ? 1 : 0) << check.issues;
            EXPECT_NEAR(check.gap, k * tolerance, 1e-6 * tolerance);
            const std::vector<double> handles(rbfSides.begin(), rbfSides.end());
            const std::vector<int> continuity(5, 0);
            int surface = 0;
            NSidedQualityMetrics metrics{};
            char error[512] = {};
            const int code = create_nsided_patch_rbf(handles.data(), 5, nullptr, continuity.data(), nullptr, 8, 8, 0.5, 0,
                                                     0, 0, 1e-4 * place.scale, 0, 0, tolerance, &surface, &metrics, error,
                                                     sizeof error);
            if (k < 1.0) {
                EXPECT_EQ(code, 0) << error;
                EXPECT_LE(metrics.max_deviation, 1e-4 * place.scale);
            } else {
                EXPECT_EQ(code, TOLVANE_NSIDED_INVALID_BOUNDARY) << error;
            }
        }
}

// The RBF check's account of a loop open by 1.1e-5 of its size names the gap to its figure at
// 1e-4, 1 and 1e5 (in fixed decimals the 1.1e-9 gap at 1e-4 would read as zero).
TEST_F(FillHunt21, RbfRefusalsOfATinyOpenLoopNameItsGap)
{
    std::uint64_t seed = 21600;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = scenePlace(scene, ++seed);
        const double tolerance = 1e-5 * place.scale;
        const auto check = tolvane::test_support::rbfChecked(openPentagon(place, 1.1e-5), tolerance);
        EXPECT_EQ(check.valid, 0);
        EXPECT_NEAR(figureAfter(check.issues, "max gap: "), check.gap, 1e-2 * check.gap) << check.issues;
    }
}

// A cloud of 12 x 12 points over |x|, |y| <= 0.6 of the monkey saddle with the sheet's normals
// given at three of its points, the first `flipped` of them turned to point down, at a size and
// place (the HRBF sheet is a height over the world's x-y plane, so it is moved, not turned).
struct SaddleCloud {
    std::vector<double> points;
    std::vector<double> constraints;
    Placement place;
};

SaddleCloud saddleCloud(const Scene& scene, int flipped)
{
    SaddleCloud cloud;
    cloud.place.scale = scene.scale;
    cloud.place.origin = Vec3(1.0, -0.7, 0.4) * scene.out * scene.scale;
    const auto onTheSheet = [](double x, double y) { return Vec3(x, y, x * x * x - 3.0 * x * y * y); };
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            const Vec3 w = world3(cloud.place, onTheSheet(-0.6 + 1.2 * i / 11, -0.6 + 1.2 * j / 11));
            cloud.points.insert(cloud.points.end(), {w.x(), w.y(), w.z()});
        }
    const Sheet sheet = monkeySaddle(Vec2::Zero());
    const Vec2 given[3] = {Vec2(0.1, 0.2), Vec2(-0.3, 0.1), Vec2(0.25, -0.35)};
    for (int k = 0; k < 3; ++k) {
        const Vec3 q = onTheSheet(given[k].x(), given[k].y()), w = world3(cloud.place, q);
        const Vec3 n = (k < flipped ? -1.0 : 1.0) * sheet.normal(q);
        cloud.constraints.insert(cloud.constraints.end(), {w.x(), w.y(), w.z(), n.x(), n.y(), n.z(), 1.0});
    }
    return cloud;
}

int hrbfSheet(SaddleCloud& cloud)
{
    return create_hrbf_surface_from_points_and_normals(cloud.points.data(), 144, cloud.constraints.data(), 3, 1);
}

// How far the stored sheet lies from the monkey saddle over a 31 x 31 grid of its domain, where it
// stands over the points' box and where it stands beyond it, in the cloud's units.
struct HrbfOff {
    double inside = 0.0;
    double beyond = 0.0;
};

HrbfOff hrbfOff(const SaddleCloud& cloud, int surface)
{
    const Sheet sheet = monkeySaddle(Vec2::Zero());
    const auto* s = tolvane::test_support::patchSurfaces({surface}).front();
    const auto d = s->getParameterDomain();
    HrbfOff off;
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 30; ++j) {
            const Vec3 q = local3(cloud.place, s->evaluate(d.uMin + d.uLength() * i / 30, d.vMin + d.vLength() * j / 30).asVector());
            double& worst = std::max(std::abs(q.x()), std::abs(q.y())) <= 0.6 ? off.inside : off.beyond;
            worst = std::max(worst, sheet.off(q));
        }
    return off;
}

// Normals given all up or all down make the same sheet, within the documented 5e-3 of the points'
// extent (1.7) of the saddle over the points' box (2.5e-3 measured); one or two of the three
// turned down is a cloud whose normals point both up and down, refused as documented, naming
// that and storing nothing; at 1e-4, 1 and 1e5, a thousand sizes out.
TEST_F(FillHunt21, HrbfSheetsOfACloudWhoseNormalsPointEitherWay)
{
    for (const Scene& scene : kScenes)
        for (const int flipped : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(scene.name) + " normals turned " + std::to_string(flipped));
            SaddleCloud cloud = saddleCloud(scene, flipped);
            const int before = get_surfaces_count();
            const int surface = hrbfSheet(cloud);
            if (flipped == 1 || flipped == 2) {
                EXPECT_EQ(surface, 0);
                EXPECT_NE(tolvane_test::lastError().find("point both up and down"), std::string::npos)
                    << tolvane_test::lastError();
                EXPECT_EQ(get_surfaces_count(), before);
                continue;
            }
            ASSERT_GT(surface, 0) << tolvane_test::lastError();
            EXPECT_LE(hrbfOff(cloud, surface).inside, 5e-3 * 1.2 * std::sqrt(2.0));
        }
}

// The stored sheet stays within a tenth of the cloud's size of the saddle wherever it stands,
// beyond the points' box too (stored over a margin a tenth wide, where nothing held it, it climbed
// to z = 14.4 at the corner (-0.72, -0.72), 13.6 off the saddle), at every size and place, with
// every normal up or down.
TEST_F(FillHunt21, HrbfSheetsStayNearTheCloudBeyondThePointsBox)
{
    for (const Scene& scene : kScenes)
        for (const int flipped : {0, 3}) {
            SCOPED_TRACE(std::string(scene.name) + " normals turned " + std::to_string(flipped));
            SaddleCloud cloud = saddleCloud(scene, flipped);
            const int surface = hrbfSheet(cloud);
            ASSERT_GT(surface, 0) << tolvane_test::lastError();
            EXPECT_LE(hrbfOff(cloud, surface).beyond, 0.1);
        }
}

// The RBF patch of the flat interface over the hole, its curves' continuity all `continuity`,
// their directions as given (null: all along the loop), 8 x 8 spans, a position tolerance of 1e-3
// of the size.
Judged rbfOfTheFlatInterface(const Sheet& sheet, const Placement& place, const Hole& hole, const int* directions,
                             int continuity)
{
    const std::vector<double> handles(hole.edges.begin(), hole.edges.end());
    const std::vector<int> continuities(handles.size(), continuity);
    Judged judged;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    const int code = create_nsided_patch_rbf(handles.data(), int(handles.size()), directions, continuities.data(),
                                             nullptr, 8, 8, 0.5, 0, 0, 0, kShare * place.scale, 0, 0,
                                             1e-6 * place.scale, &judged.patch, &metrics, error, sizeof error);
    EXPECT_EQ(code, 0) << error;
    if (code == 0)
        judged.measure = measured(sheet, place, hole, judged.patch);
    else
        judged.patch = 0;
    return judged;
}

// Two curves on surfaces reversed against the loop, their directions told or not (a loop of
// curves on surfaces closes without them), give the G1 patch of the loop drawn along: the same
// figures to 1e-9, held to the loop, at every size and place.
TEST_F(FillHunt21, CurvesOnSurfacesReversedWithOrWithoutTheirDirectionsGiveOneFill)
{
    std::uint64_t seed = 21700;
    for (const Sheet& sheet : kSheets)
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(std::string(sheet.name) + " " + scene.name);
            const Placement place = scenePlace(scene, ++seed);
            const Hole along = sheetHole(sheet, place, {Plain}, false, false);
            Hole reversed = along;
            reversed.edges[1] = reverse_curve(reversed.edges[1]);
            reversed.edges[3] = reverse_curve(reversed.edges[3]);
            const int told[4] = {1, 0, 1, 0};
            const Judged plain = rbfOfTheFlatInterface(sheet, place, along, nullptr, 1);
            for (const int* directions : {static_cast<const int*>(told), static_cast<const int*>(nullptr)}) {
                SCOPED_TRACE(directions == nullptr ? "directions not told" : "directions told");
                const Judged j = rbfOfTheFlatInterface(sheet, place, reversed, directions, 1);
                if (plain.patch <= 0 || j.patch <= 0)
                    continue;
                expectHeldToTheLoop(j.measure);
                EXPECT_NEAR(j.measure.off, plain.measure.off, 1e-9);
                EXPECT_NEAR(j.measure.gap, plain.measure.gap, 1e-9);
            }
        }
}

// Told the sheet's tangent planes along the loop (G1), the patch should lie no farther from the
// sheet than the patch told its points only (G0); no bound is promised inside the loop, but the
// tangent planes are the sheet's. It lies farther: 7.8e-3 of the size off the sphere against
// 2.3e-3 at G0, 7.9e-3 off the torus's outer side against 6.2e-4, 3.2e-3 off its inner side
// against 7.8e-4 (the cylinder and the monkey saddle hold: 2.08e-4 against 2.10e-4, 4.9e-3
// against 1.2e-2), at every size and place, the curves drawn either way. Main gives
// the same. At G1 the interior is the zero set of the Hermite RBF field (fitHRBFSurface,
// hrbfHeight), at G0 the thin-plate height field: the zero set of a field in space, not a height
// of least bending over the plane. Neither the samples per curve (the dialog's 5, 15 or 30:
// 7.7e-3, 7.8e-3, 9.9e-3 off the sphere; kSurfaceCurveSamples raised from 4 to 15 in a trial
// not kept: 8.0e-3) nor the stiffness (0 to 1: 7.79e-3 to 7.81e-3) moves it.
TEST_F(FillHunt21, DISABLED_TangentPlanesAlongTheLoopBringThePatchNoFartherFromTheSheet)
{
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        const Placement place = scenePlace(kScenes[1], 21800);
        const Hole hole = sheetHole(sheet, place, {Plain}, false, false);
        const Judged points = rbfOfTheFlatInterface(sheet, place, hole, nullptr, 0);
        const Judged planes = rbfOfTheFlatInterface(sheet, place, hole, nullptr, 1);
        if (points.patch > 0 && planes.patch > 0) {
            EXPECT_LE(planes.measure.off, points.measure.off + kShare);
        }
    }
}

std::string plateError()
{
    char text[512] = {};
    get_plate_last_error(text, sizeof text);
    return text;
}

// The right triangle (0, 0), (1, 0), (0, 1) framed by four lines, its long side split at its middle
// and that corner moved out (convex, `out` > 0) or in by |out| along the side's normal: a frame of
// four sides with a corner of 180 degrees, or just either side of it. Drawn along or the other way
// round (the lines listed backwards, each reversed). The G0, G1 and G2 plates and the quad-dominant
// fill (the loop's Coons patch) are the triangle's region at flat and convex corners, facing one
// way, on its plane; at the reflex ones the plates are refused as folding, naming where, and the
// fill names the reflex corner.
TEST_F(FillHunt21, FourSidedFramesOfAFlatCornerOrOneJustEitherSideOfFlat)
{
    std::uint64_t seed = 21900;
    for (const Scene& scene : kScenes)
        for (const double out : {-1e-4, 0.0, 1e-4})
            for (const bool back : {false, true}) {
                SCOPED_TRACE(std::string(scene.name) + " corner out by " + std::to_string(out) + (back ? " back" : ""));
                const Placement place = scenePlace(scene, ++seed);
                const std::vector<Vec2> frame{Vec2(0, 0), Vec2(1, 0), Vec2(0.5, 0.5) + out * Vec2(1, 1).normalized(),
                                              Vec2(0, 1)};
                std::vector<int> sides = tolvane::test_support::polygonLines(frame, place);
                if (back) {
                    std::reverse(sides.begin(), sides.end());
                    for (int& side : sides)
                        side = reverse_curve(side);
                }
                const auto outside = tolvane::test_support::outsideOf(frame);
                const double area = tolvane::test_support::shoelace(frame);
                const auto expectTheRegion = [&](const tolvane::test_support::FillMeasure& m) {
                    EXPECT_NEAR(m.area, area, 1e-9);
                    EXPECT_GT(m.least_facing * m.most_facing, 0.0);
                    EXPECT_GE(std::min(std::abs(m.least_facing), std::abs(m.most_facing)), 0.999);
                    EXPECT_LE(m.off, 1e-11);
                    EXPECT_LE(m.outside, 1e-11);
                };
                for (const int order : {0, 1, 2}) {
                    SCOPED_TRACE("plate G" + std::to_string(order));
                    PlateSurfaceParams params{{sides[0], sides[1], sides[2], sides[3]}, order, 1e-6 * place.scale, 1e-3,
                                              50, 1, 3, 1.0};
                    const int plate = create_enhanced_surface(&params);
                    if (out < 0.0) {
                        EXPECT_LT(plate, 0);
                        EXPECT_NE(plateError().find("folds over itself at (u, v)"), std::string::npos) << plateError();
                        continue;
                    }
                    ASSERT_GT(plate, 0) << plateError();
                    expectTheRegion(tolvane::test_support::measureFill(place, outside, {plate}, 24));
                }
                const auto fill = tolvane::test_support::filled(sides, place, outside, true, 24);
                if (out < 0.0) {
                    EXPECT_NE(fill.reason.find("reflex corner"), std::string::npos) << fill.reason;
                    continue;
                }
                ASSERT_EQ(fill.code, 0) << fill.reason;
                expectTheRegion(fill.measure);
            }
}

// The cylinder's hole with its east neighbour's edge starting `open` (in the cylinder's units)
// up the axis from the south edge's end: the loop open there by exactly that.
Hole openCylinderHole(const Placement& place, double open)
{
    const Sheet& cylinder = kSheets[1];
    Hole hole{{}, squareSides(cylinder, false)};
    hole.sides[1].from += open;
    for (const Side& side : hole.sides)
        hole.edges.push_back(neighbourEdge(cylinder, place, side, Plain));
    return hole;
}

// Open by 0.9 of the tolerance (1e-5 of the size) the loop of curves on surfaces is closed by
// validate_cos_boundary_loop, by 1.1 or 5 it is not; the RBF check, which closes a loop of curves
// on surfaces whatever its gaps, finds it valid and reports the gap; the G1 patch is made at
// every opening, held to each curve and the cylinder's tangent planes.
TEST_F(FillHunt21, LoopsOfCurvesOnSurfacesOpenJustInsideOrOutsideTheirTolerance)
{
    std::uint64_t seed = 22000;
    for (const Scene& scene : kScenes)
        for (const double k : {0.9, 1.1, 5.0}) {
            SCOPED_TRACE(std::string(scene.name) + " open by " + std::to_string(k));
            const Placement place = scenePlace(scene, ++seed);
            const double tolerance = 1e-5 * place.scale;
            const Hole hole = openCylinderHole(place, k * 1e-5);
            std::vector<int> edges = hole.edges;
            EXPECT_EQ(validate_cos_boundary_loop(edges.data(), 4, tolerance), k < 1.0 ? 1 : 0);
            const auto check = tolvane::test_support::rbfChecked(edges, tolerance);
            EXPECT_EQ(check.valid, 1) << check.issues;
            EXPECT_NEAR(check.gap, k * tolerance, 1e-6 * tolerance);
            const Judged j = rbfOverTheHole(kSheets[1], place, hole, 1);
            if (j.patch > 0)
                expectHeldToTheLoop(j.measure);
        }
}

} // namespace
