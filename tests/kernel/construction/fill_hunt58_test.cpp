// N-sided fills, plates, Coons patches and the loop checks over loops whose sides come from dense
// scan data: each side the cubic interpolant or the least-squares cubic through 50 to 500 points
// read off a curve on a closed-form sheet (a sphere, a cylinder, a saddle, a torus, z = e^x, a
// wave), or the degree-1 polyline through 20 to 300 of them; sides split into 10 to 40 curves in
// line (each the interpolant of its own run of the points, so they meet at shared points with
// whatever tangent break the runs leave), or kinked by 1e-4 rad where they meet (bowed out at every
// junction, or back in at every other); corners moved off one another by half the loop's
// tolerance, or by twice it. Loops of 3 to 8 sides at unit size, at 1e-4 and 1e5 a thousand sizes
// out and at unit size a million out, drawn either way round.
//
// The truth is the sheet's closed form and the loop's own points: the gaps at every junction read
// here from the curves' ends, judged against the loop checks' verdicts and figures; a fill (fans,
// corner quads) over every cell against the sheet (within the depth of its cap over the loop,
// facing its way, covering the loop's parameter area once) and through every side, by brute force
// along each; the RBF patch where it lies inside the loop alike and through every side within its
// position tolerance; plates and Coons patches of four-sided frames along their rims against every
// side, on the sheet and over its plan once, and a plain plate against the Coons formula of its
// sides. A refusal is judged by whether its reason is true of the loop: a gap it has, or a corner
// at which it turns back.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/curved_sheets.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/placed_sheets.h"
#include "support/refusal_figure.h"
#include "curves/curve.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Family { sphere, cylinder, saddle, torus, exponential, wave };
// How a run of scan points becomes a curve.
enum class Drawn { interpolant, fit, polyline };

using tolvane::test_support::curveAt;
using tolvane::test_support::Sheet;
using Vec3 = Eigen::Vector3d;
using Vec2 = Eigen::Vector2d;
constexpr double kPi = std::numbers::pi;

constexpr std::array<tolvane::test_support::PlacedScene, 4> kScenes{tolvane::test_support::kUnitScene, tolvane::test_support::kSmallFarScene,
                                             tolvane::test_support::kLargeFarScene,
                                             tolvane::test_support::PlacedScene{"unit a million out", 1.0, 1e6}};
const Vec3 kToward = Vec3(0.6, -0.3, 0.74).normalized();

struct Region {
    Vec2 middle, reach;
};

// The unit sheet and the region of its parameters a loop is drawn round.
Sheet unitSheet(Family family)
{
    using tolvane::test_support::heightSheet;
    switch (family) {
    case Family::sphere:
        return heightSheet([](double x, double y) { return std::sqrt(1 - x * x - y * y); },
                           [](double x, double y) {
                               const double h = std::sqrt(1 - x * x - y * y);
                               return Vec2(-x / h, -y / h);
                           },
                           1.0);
    case Family::cylinder:
        return heightSheet([](double x, double) { return std::sqrt(1 - x * x); },
                           [](double x, double) { return Vec2(-x / std::sqrt(1 - x * x), 0.0); }, 1.0);
    case Family::saddle:
        return heightSheet([](double x, double y) { return x * x - y * y; },
                           [](double x, double y) { return Vec2(2 * x, -2 * y); }, 2.0);
    case Family::torus:
        return tolvane::test_support::torus();
    case Family::exponential:
        // Its curvature e^x / (1 + e^{2x})^{3/2} stays below 0.385.
        return heightSheet([](double x, double) { return std::exp(x); },
                           [](double x, double) { return Vec2(std::exp(x), 0.0); }, 0.4);
    case Family::wave:
        // Its second derivatives stay below 0.1 (9 + 6 + 4).
        return heightSheet([](double x, double y) { return 0.1 * std::sin(3 * x + 1) * std::cos(2 * y); },
                           [](double x, double y) {
                               return Vec2(0.3 * std::cos(3 * x + 1) * std::cos(2 * y),
                                           -0.2 * std::sin(3 * x + 1) * std::sin(2 * y));
                           },
                           1.9);
    }
    return {};
}

Region regionOf(Family family)
{
    switch (family) {
    case Family::sphere:
        return {{0.05, -0.02}, {0.5, 0.45}};
    case Family::cylinder:
        return {{0.1, 0.0}, {0.55, 0.5}};
    case Family::saddle:
        return {{0.2, -0.1}, {0.5, 0.4}};
    case Family::torus:
        // Round the inside of the tube, where the torus is a saddle.
        return {{0.3, 2.6}, {0.5, 0.5}};
    case Family::exponential:
    case Family::wave:
        return {{0.0, 0.1}, {0.6, 0.5}};
    }
    return {};
}

struct ScanCase {
    const char* name;
    Family family;
    int sides;
    Drawn drawn;
    int samples;         // scan points along each side
    int curvesPerSide;   // curves each side is given as
    double kink;         // the turn at every junction between them, radians in the parameters: out
                         // of the loop where positive, every other one back into it where negative
    double gap;          // how far every side's end is moved off the next one's start, in tolerances
    bool backwards;      // the loop drawn clockwise in the parameters
    int scene;
};

// A loop as drawn: its curves in loop order, the polygon of its corners in the sheet's parameters
// (counter-clockwise), the tolerance of the fans and corner quads (1e-6 of the diameter of its
// points), the largest gap between the end of a curve and the next one's start, and how far the
// sides' points stand off the sheet.
struct ScanLoop {
    Sheet sheet;
    tolvane::test_support::Placement place;
    std::vector<int> curves;
    std::vector<Vec2> corners;
    double tolerance = 0.0, gap = 0.0, sideOff = 0.0;
    double reach = 0.0, halfWidth = 0.0;
};

// A run of points as one curve: the interpolant or least-squares cubic through them, or the
// degree-1 polyline with even knots.
int curveThrough(const std::vector<Vec3>& points, Drawn drawn)
{
    std::vector<double> flat;
    for (const Vec3& p : points)
        flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    const int n = static_cast<int>(points.size());
    if (drawn == Drawn::interpolant)
        return interpolate_bspline_curve(flat.data(), n, 3);
    if (drawn == Drawn::fit)
        return fit_bspline_curve_simple(flat.data(), n, 3);
    std::vector<double> knots{0.0};
    for (int k = 0; k < n; ++k)
        knots.push_back(static_cast<double>(k) / (n - 1));
    knots.push_back(1.0);
    return tolvane::test_support::placedNurbs3(tolvane::test_support::Placement{}, points, std::vector<double>(points.size(), 1.0), knots, 1);
}

double diameterOf(const std::vector<Vec3>& points)
{
    double diameter = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            diameter = std::max(diameter, (points[i] - points[j]).norm());
    return diameter;
}

// The scan points of every curve of every side: the sheet's points at uneven steps along a run in
// its parameters from a junction to the next, the junctions off the chord so that the runs turn by
// the kink at each, the last point of each side moved off by `gap` tolerances.
ScanLoop drawScanLoop(const ScanCase& c)
{
    ScanLoop loop;
    loop.place = tolvane::test_support::scenePlacement(kScenes[c.scene], 5858 + c.sides, kToward);
    loop.sheet = tolvane::test_support::placedSheet(unitSheet(c.family), loop.place);
    const Region region = regionOf(c.family);
    loop.corners = tolvane::test_support::parameterPolygon(region.middle, region.reach, c.sides);
    loop.halfWidth = std::min(region.reach.x(), region.reach.y()) * std::cos(kPi / c.sides);
    std::vector<Vec2> drawnCorners = loop.corners;
    if (c.backwards)
        std::reverse(drawnCorners.begin(), drawnCorners.end());
    const int perCurve = std::max(c.drawn == Drawn::polyline ? 1 : 4, c.samples / c.curvesPerSide);
    std::vector<std::vector<std::vector<Vec3>>> runs;  // [side][curve] points
    std::vector<Vec3> all;
    for (int k = 0; k < c.sides; ++k) {
        const Vec2 p = drawnCorners[k], q = drawnCorners[(k + 1) % c.sides];
        const Vec2 along = (q - p) / c.curvesPerSide, left = Vec2(-along.y(), along.x()).normalized();
        const Vec2 outward = (0.5 * (p + q) - region.middle).dot(left) > 0 ? left : Vec2(-left);
        // Convex kinks: the junctions on an arc bowing out, each chord turning by the kink from the
        // last; reflex ones (a negative kink): every other junction moved in off the chord.
        const double turn = c.curvesPerSide * c.kink, radius = (q - p).norm() / (2 * std::sin(0.5 * turn));
        const auto junction = [&](int i) {
            if (c.kink > 0) {
                const double angle = -0.5 * turn + i * c.kink;
                return Vec2(0.5 * (p + q) + radius * std::sin(angle) * (q - p).normalized() +
                            radius * (std::cos(angle) - std::cos(0.5 * turn)) * outward);
            }
            const double in = i % 2 == 1 && i < c.curvesPerSide ? -0.5 * c.kink * along.norm() : 0.0;
            return Vec2(p + i * along - in * outward);
        };
        runs.emplace_back();
        for (int i = 0; i < c.curvesPerSide; ++i) {
            const Vec2 a = junction(i), b = junction(i + 1);
            std::vector<Vec3> points;
            for (int j = 0; j <= perCurve; ++j) {
                // Scan steps a third uneven, the ends kept.
                const double t = j == 0 || j == perCurve ? static_cast<double>(j) / perCurve
                                                         : (j + 0.3 * std::sin(1.7 * (j + 7 * i + 31 * k))) / perCurve;
                points.push_back(loop.sheet.at(a + std::clamp(t, 0.0, 1.0) * (b - a)));
            }
            all.insert(all.end(), points.begin(), points.end());
            runs.back().push_back(points);
        }
    }
    loop.tolerance = 1e-6 * diameterOf(all);
    const Vec3 middle = loop.sheet.at(region.middle);
    for (const Vec3& p : all)
        loop.reach = std::max(loop.reach, (p - middle).norm());
    for (auto& side : runs) {
        const Vec3 end = side.back().back();
        side.back().back() += c.gap * loop.tolerance * loop.sheet.normal(end).cross(Vec3(0.3, 0.5, 0.81)).normalized();
        for (const auto& stretch : side)
            loop.curves.push_back(curveThrough(stretch, c.drawn));
    }
    for (std::size_t k = 0; k < loop.curves.size(); ++k)
        loop.gap = std::max(loop.gap, (curveAt(loop.curves[k], 1.0) - curveAt(loop.curves[(k + 1) % loop.curves.size()], 0.0)).norm());
    for (const int curve : loop.curves)
        for (int k = 0; k <= 400; ++k)
            loop.sideOff = std::max(loop.sideOff, loop.sheet.distance(curveAt(curve, k / 400.0)));
    return loop;
}

// The cosine a cell must face the sheet's normal by: within 60 degrees, and half the widest angle
// between the sheet's normals round the loop besides, to 90 at most.
double leastFacing(const Sheet& sheet, const std::vector<Vec2>& corners)
{
    std::vector<Vec3> normals;
    for (std::size_t k = 0; k < corners.size(); ++k)
        for (int j = 0; j < 20; ++j) {
            const Vec2 p = corners[k] + j / 20.0 * (corners[(k + 1) % corners.size()] - corners[k]);
            normals.push_back(sheet.normal(sheet.at(p)));
        }
    double spread = 0.0;
    for (const Vec3& a : normals)
        for (const Vec3& b : normals)
            spread = std::max(spread, std::atan2(a.cross(b).norm(), a.dot(b)));
    return std::cos(std::min(kPi / 3 + 0.5 * spread, 0.5 * kPi));
}

// The farthest any of `perSide` even points along each side (spread over its curves) lies from the
// nearest patch's rim: read against 401 even points along every edge of each patch whose rim's
// box (widened by a tenth) holds it, all patches where none does, and narrowed by thirds about the
// nearest. The sides of these fills are their patches' edges, and a nearest-point search over the
// whole of a patch stops short at the kinks of a polyline's 300 spans (it read 2.9e-3 off).
double farthestSideOffTheRims(const std::vector<int>& curves, const std::vector<int>& patches, int perSide,
                              int sides)
{
    struct Edge {
        std::function<Vec3(double)> at;
        std::vector<Vec3> points;
    };
    struct Rim {
        std::vector<Edge> edges;
        Eigen::AlignedBox3d box;
    };
    std::vector<Rim> rims;
    for (const auto* s : tolvane::test_support::patchSurfaces(patches)) {
        const auto d = s->getParameterDomain();
        Rim rim;
        const auto edgeOf = [&](bool alongU, double fixed) {
            Edge e{[s, d, alongU, fixed](double f) {
                       return alongU ? s->evaluate(d.uMin + d.uLength() * f, fixed).asVector()
                                     : s->evaluate(fixed, d.vMin + d.vLength() * f).asVector();
                   },
                   {}};
            for (int k = 0; k <= 400; ++k) {
                e.points.push_back(e.at(k / 400.0));
                rim.box.extend(e.points.back());
            }
            rim.edges.push_back(std::move(e));
        };
        edgeOf(true, d.vMin);
        edgeOf(true, d.vMax);
        edgeOf(false, d.uMin);
        edgeOf(false, d.uMax);
        const Vec3 widen = Vec3::Constant(0.1 * rim.box.diagonal().norm());
        rim.box = Eigen::AlignedBox3d(rim.box.min() - widen, rim.box.max() + widen);
        rims.push_back(std::move(rim));
    }
    const int perCurve = std::max(4, perSide * sides / static_cast<int>(curves.size()));
    double farthest = 0.0;
    for (const int curve : curves)
        for (int k = 0; k <= perCurve; ++k) {
            const Vec3 p = curveAt(curve, static_cast<double>(k) / perCurve);
            const bool held = std::any_of(rims.begin(), rims.end(), [&](const Rim& r) { return r.box.contains(p); });
            double nearest = std::numeric_limits<double>::infinity();
            for (const Rim& rim : rims) {
                if (held && !rim.box.contains(p))
                    continue;
                for (const Edge& e : rim.edges) {
                    const auto at = static_cast<int>(std::min_element(e.points.begin(), e.points.end(), [&](const Vec3& a, const Vec3& b) {
                                                          return (a - p).squaredNorm() < (b - p).squaredNorm();
                                                      }) - e.points.begin());
                    const auto away = [&](double f) { return (e.at(f) - p).norm(); };
                    double low = std::max(0.0, (at - 1.0) / 400), high = std::min(1.0, (at + 1.0) / 400);
                    for (int step = 0; step < 60; ++step) {
                        const double a = low + (high - low) / 3.0, b = high - (high - low) / 3.0;
                        (away(a) < away(b) ? high : low) = away(a) < away(b) ? b : a;
                    }
                    nearest = std::min({nearest, away(0.5 * (low + high)), (e.points[at] - p).norm()});
                }
            }
            farthest = std::max(farthest, nearest);
        }
    return farthest;
}

// The turn of the loop at the start of curve k (from the end of the curve before), in the sheet's
// tangent plane there: positive where it turns the loop's own way round, negative at a reflex corner.
double turnAtStartOf(const ScanLoop& loop, std::size_t k, bool backwards)
{
    const auto tangent = [](int curve, bool atEnd) {
        const auto* c = orn_internal::getCurveAs<orn::geometry::Curve>(curve);
        const auto interval = c->getParameterInterval();
        return Vec3(c->evaluateDerivatives(atEnd ? interval.end : interval.start, 1).derivatives[0].asVector().normalized());
    };
    const std::size_t n = loop.curves.size();
    const Vec3 in = tangent(loop.curves[(k + n - 1) % n], true), out = tangent(loop.curves[k], false);
    const Vec3 normal = (backwards ? -1.0 : 1.0) * loop.sheet.normal(curveAt(loop.curves[k], 0.0));
    return std::atan2(in.cross(out).dot(normal), in.dot(out));
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

class FillHunt58Scan : public tolvane_test::RegistryTest, public testing::WithParamInterface<ScanCase> {};

// Both loop checks read the gaps as drawn: valid exactly where every junction's gap (read here
// from the curves' own ends) is within the tolerance, reporting that gap to a hundredth of the
// tolerance beyond the coordinates' rounding; the RBF check closed alike.
class FillHunt58LoopChecks : public FillHunt58Scan {};
TEST_P(FillHunt58LoopChecks, VerdictFollowsTheGapsAsDrawn)
{
    ScanLoop loop = drawScanLoop(GetParam());
    const double rounding = loop.place.scale * tolvane::test_support::farRounding(loop.place);
    int valid = -1;
    double reported = -1.0;
    ASSERT_EQ(validate_nsided_boundary_loop(loop.curves.data(), static_cast<int>(loop.curves.size()), loop.tolerance,
                                            &valid, &reported),
              0)
        << tolvane_test::lastError();
    EXPECT_EQ(valid, loop.gap <= loop.tolerance ? 1 : 0) << "gap " << loop.gap << " tolerance " << loop.tolerance;
    EXPECT_NEAR(reported, loop.gap, 1e-2 * loop.tolerance + rounding);
    const auto rbf = tolvane::test_support::rbfChecked(loop.curves, loop.tolerance);
    EXPECT_EQ(rbf.closed, loop.gap <= loop.tolerance ? 1 : 0) << rbf.issues;
    EXPECT_NEAR(rbf.gap, loop.gap, 1e-2 * loop.tolerance + rounding) << rbf.issues;
}

// Fans and corner quads of a closed loop keep to the sheet (within the depth of the sheet's cap over
// the loop's reach, which their centre in the loop's plane may stand off it, plus the sides' own
// miss), face its way, cover the loop's parameter area once to 2%
// and pass through every side; of a loop open by more than the tolerance, they are refused naming
// a gap the loop has.
class FillHunt58Fills : public FillHunt58Scan {};
TEST_P(FillHunt58Fills, KeepToTheSheetOrRefuseAnOpenLoop)
{
    const ScanLoop loop = drawScanLoop(GetParam());
    const double rounding = loop.place.scale * tolvane::test_support::farRounding(loop.place);
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::fillPatches(loop.curves, quads);
        if (loop.gap > loop.tolerance) {
            EXPECT_NE(made.code, 0) << "a loop open by " << loop.gap << " was filled";
            EXPECT_TRUE(tolvane::test_support::namesAFigure(made.reason)) << made.reason;
            continue;
        }
        const double reflex = tolvane::test_support::figureAfter(made.reason, "reflex corner at the start of curve ");
        if (quads && made.code != 0 && reflex >= 0) {
            // Refused where a quad's corner turns back: sound only where the loop does so there.
            const double turn = turnAtStartOf(loop, static_cast<std::size_t>(reflex), GetParam().backwards);
            EXPECT_LT(turn, 0.0) << made.reason << "; the loop turns by " << turn << " rad there";
            continue;
        }
        ASSERT_EQ(made.code, 0) << made.reason;
        // A loop drawn clockwise is filled facing the other way, its parameter area run backwards.
        const Sheet facing = GetParam().backwards ? tolvane::test_support::flipped(loop.sheet) : loop.sheet;
        const auto m = tolvane::test_support::measureOnSheet(facing, made.patches,
                                                             tolvane::test_support::outsideOf(loop.corners));
        const double area = (GetParam().backwards ? -1.0 : 1.0) * tolvane::test_support::shoelace(loop.corners);
        EXPECT_LE(farthestSideOffTheRims(loop.curves, made.patches, 120, GetParam().sides), loop.tolerance + rounding)
            << "a side is not met";
        EXPECT_LE(m.off, 0.5 * loop.sheet.bend * loop.reach * loop.reach + loop.sideOff) << "the fill leaves the sheet";
        EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
        EXPECT_GT(m.leastFacing, leastFacing(loop.sheet, loop.corners)) << "a cell's normal strays from the sheet's";
        EXPECT_LE(m.outside, 0.02 * loop.halfWidth) << "the fill spills outside the loop";
        EXPECT_NEAR(m.area, area, 0.02 * std::abs(area)) << "the loop is not covered once";
    }
}

// The RBF patch at a position tolerance of 1e-3 of the loop's reach and the loop's gap tolerance:
// where made, it keeps to the sheet inside the loop as the fills must, covers the loop but for its
// rim, and passes within its position tolerance of every side at 41 points along each; where
// refused, the reason is true of the loop: a miss named past the tolerance, or a gap the loop has.
class FillHunt58Rbf : public FillHunt58Scan {};
TEST_P(FillHunt58Rbf, PatchMeetsItsSidesOrNamesATrueMiss)
{
    const ScanLoop loop = drawScanLoop(GetParam());
    const double tolerance = 1e-3 * loop.reach;
    const auto patch = tolvane::test_support::rbfPatchOf(loop.curves, tolerance, loop.tolerance);
    if (loop.gap > loop.tolerance) {
        EXPECT_EQ(patch.code, TOLVANE_NSIDED_INVALID_BOUNDARY) << patch.error;
        return;
    }
    if (patch.code != 0) {
        EXPECT_EQ(patch.code, TOLVANE_NSIDED_FIT_FAILED) << patch.error;
        EXPECT_GT(tolvane::test_support::figureAfter(patch.error, "misses its boundary samples by "), tolerance)
            << patch.error;
        return;
    }
    EXPECT_LE(tolvane::test_support::farthestSideFrom(loop.curves, {patch.surface}), tolerance) << "a side is not met";
    tolvane::test_support::expectSpanningPatchOnSheet(loop.sheet, patch.surface, loop.corners, loop.reach,
                                                      leastFacing(loop.sheet, loop.corners));
}

// Four-sided frames of single scan curves: the plain and faired plates and the Coons patch at a
// tolerance of 1e-4 of the loop's diameter (in the world's units) pass through every side along
// their rims within it, keep to the sheet within the sag of the Coons patch's straight blends plus
// the sides' miss, face its way within 60 degrees and cover the frame's plan once to 1e-2; the
// plain plate is the Coons formula of its sides within the tolerance.
class FillHunt58Frames : public FillHunt58Scan {};
TEST_P(FillHunt58Frames, PlateAndCoonsMeetTheScanSides)
{
    const ScanLoop loop = drawScanLoop(GetParam());
    ASSERT_EQ(loop.curves.size(), 4u);
    const double rounding = loop.place.scale * tolvane::test_support::farRounding(loop.place);
    const double tolerance = 100 * loop.tolerance;
    const double sag = 0.25 * loop.sheet.bend * loop.reach * loop.reach + loop.sideOff;
    const auto judge = [&](int surface, bool plainPlate) {
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(surface);
        ASSERT_NE(s, nullptr);
        EXPECT_LE(tolvane::test_support::farthestOffTheRim(*s, loop.curves), tolerance + rounding) << "a side is not met";
        const auto stray = tolvane::test_support::plateStray(*s, loop.curves, loop.sheet);
        EXPECT_LE(stray.off_sheet, sag) << "the patch leaves the sheet";
        if (plainPlate) {
            EXPECT_LE(stray.from_coons, tolerance + rounding) << "the plain plate is not its sides' Coons patch";
        }
        tolvane::test_support::expectCoversThePlanOnce(loop.sheet, surface, loop.corners, 60.0, 0.02 * loop.halfWidth,
                                                       1e-2);
    };
    for (const auto& [order, fair] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}}) {
        SCOPED_TRACE("plate of order " + std::to_string(order) + (fair ? " faired" : " plain"));
        const int plate = tolvane::test_support::plateOf(loop.curves, tolerance, order, fair);
        ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
        judge(plate, !fair);
    }
    SCOPED_TRACE("Coons patch");
    // Its sides as it takes them: v = 0 and v = 1 running in u, u = 0 and u = 1 running in v.
    std::array<int, 4> coons{loop.curves[0], 0, 0, loop.curves[1]};
    for (const int k : {2, 3}) {
        coons[k - 1] = reverse_curve(loop.curves[k]);
        ASSERT_GT(coons[k - 1], 0) << tolvane_test::lastError();
        EXPECT_LE((curveAt(coons[k - 1], 0.3) - curveAt(loop.curves[k], 0.7)).norm(), loop.tolerance) << "not reversed";
    }
    const int patch = create_coons_patch_surface(coons.data(), tolerance, 0, 3);
    ASSERT_GT(patch, 0) << tolvane_test::lastError();
    judge(patch, false);
}

// Loops of 3 to 8 sides, each side one scan curve or 10 to 40 in line, or kinked by 1e-4 rad,
// corners closed or moved off one another by half or twice the tolerance. Where a side's curves
// meet, the corner quads of five loops are refused at a reflex corner the loop has, turning back by
// 8.4e-9 rad (two interpolants on the torus at 1e5 meeting all but in line) to 1.4e-3 (a
// polyline's vertex on the sphere beside a kink), while the fans fill the same loops.
const auto kLoops = testing::Values(
    ScanCase{"SphereTriangleInterpolant500", Family::sphere, 3, Drawn::interpolant, 500, 1, 0.0, 0.0, false, 0},
    ScanCase{"CylinderPentagonFit200Backwards", Family::cylinder, 5, Drawn::fit, 200, 1, 0.0, 0.0, true, 0},
    ScanCase{"SaddleHexagonPolyline300", Family::saddle, 6, Drawn::polyline, 300, 1, 0.0, 0.0, false, 0},
    ScanCase{"TorusSquareInterpolant50SmallFar", Family::torus, 4, Drawn::interpolant, 50, 1, 0.0, 0.0, false, 1},
    ScanCase{"ExponentialOctagonPolyline20LargeFar", Family::exponential, 8, Drawn::polyline, 20, 1, 0.0, 0.0, false, 2},
    ScanCase{"WaveHeptagonInterpolant120MillionOutBackwards", Family::wave, 7, Drawn::interpolant, 120, 1, 0.0, 0.0, true, 3},
    ScanCase{"SphereSquareTenCurvesASideInterpolant400", Family::sphere, 4, Drawn::interpolant, 400, 10, 0.0, 0.0, false, 0},
    ScanCase{"SaddleTriangleFortyCurvesASidePolyline300Backwards", Family::saddle, 3, Drawn::polyline, 300, 40, 0.0, 0.0, true, 0},
    ScanCase{"TorusHexagonTwentyCurvesASideInterpolant200LargeFar", Family::torus, 6, Drawn::interpolant, 200, 20, 0.0, 0.0, false, 2},
    ScanCase{"CylinderSquareThirtyBowedKinksPolyline300", Family::cylinder, 4, Drawn::polyline, 300, 30, 1e-4, 0.0, false, 0},
    ScanCase{"WavePentagonTwelveBowedKinksInterpolant240SmallFar", Family::wave, 5, Drawn::interpolant, 240, 12, 1e-4, 0.0, false, 1},
    ScanCase{"ExponentialOctagonTenBowedKinksFit400MillionOutBackwards", Family::exponential, 8, Drawn::fit, 400, 10, 1e-4, 0.0, true, 3},
    ScanCase{"SphereSquareTwentyZigzagKinksPolyline200", Family::sphere, 4, Drawn::polyline, 200, 20, -1e-4, 0.0, false, 0},
    ScanCase{"TorusPentagonFifteenZigzagKinksInterpolant300LargeFarBackwards", Family::torus, 5, Drawn::interpolant, 300, 15, -1e-4, 0.0, true, 2},
    ScanCase{"SphereHexagonInterpolant300HalfGap", Family::sphere, 6, Drawn::interpolant, 300, 1, 0.0, 0.5, false, 0},
    ScanCase{"SaddleSquareTwentyCurvesASidePolyline100HalfGapLargeFar", Family::saddle, 4, Drawn::polyline, 100, 20, 0.0, 0.5, false, 2},
    ScanCase{"TorusTriangleInterpolant200TwiceGap", Family::torus, 3, Drawn::interpolant, 200, 1, 0.0, 2.0, false, 0},
    ScanCase{"WaveSquareTenCurvesASidePolyline50TwiceGapSmallFar", Family::wave, 4, Drawn::polyline, 50, 10, 0.0, 2.0, true, 1});

INSTANTIATE_TEST_SUITE_P(ScanLoops, FillHunt58LoopChecks, kLoops, kName);
INSTANTIATE_TEST_SUITE_P(ScanLoops, FillHunt58Fills, kLoops, kName);
INSTANTIATE_TEST_SUITE_P(ScanLoops, FillHunt58Rbf, kLoops, kName);

INSTANTIATE_TEST_SUITE_P(
    ScanFrames, FillHunt58Frames,
    testing::Values(ScanCase{"SphereInterpolant120", Family::sphere, 4, Drawn::interpolant, 120, 1, 0.0, 0.0, false, 0},
                    ScanCase{"CylinderFit300Backwards", Family::cylinder, 4, Drawn::fit, 300, 1, 0.0, 0.0, true, 0},
                    ScanCase{"TorusInterpolant50SmallFar", Family::torus, 4, Drawn::interpolant, 50, 1, 0.0, 0.0, false, 1},
                    ScanCase{"WaveInterpolant80MillionOutBackwards", Family::wave, 4, Drawn::interpolant, 80, 1, 0.0, 0.0, true, 3},
                    ScanCase{"SaddleInterpolant90HalfGap", Family::saddle, 4, Drawn::interpolant, 90, 1, 0.0, 0.5, false, 0}),
    kName);

// Polyline frames: at a tolerance of 1e-4 of the diameter a net of 32 or 64 controls met the sides
// along its rim (1.4e-4 where 1.74e-4 is asked, 20 points; 2.7e-5, 300 points) but stood off their
// Coons patch inside, read at the same parameters over 41 x 41, by 8.24e-3 (47 tolerances) with 20
// points on z = e^x at unit size, 2.14e-3 (12) with 300 there, and 138 (12.8 tolerances of 10.8)
// with 300 on the saddle at 1e5 a thousand sizes out: a bicubic net that coarse smooths the creases
// the polylines' kinks run across the Coons patch. The plain plate is now held to the Coons patch
// over every cell too, and these are the Coons patch to the coordinates' rounding.
INSTANTIATE_TEST_SUITE_P(
    PolylineFrames, FillHunt58Frames,
    testing::Values(ScanCase{"SaddlePolyline300LargeFar", Family::saddle, 4, Drawn::polyline, 300, 1, 0.0, 0.0, false, 2},
                    ScanCase{"ExponentialPolyline20", Family::exponential, 4, Drawn::polyline, 20, 1, 0.0, 0.0, false, 0},
                    ScanCase{"ExponentialPolyline300", Family::exponential, 4, Drawn::polyline, 300, 1, 0.0, 0.0, false, 0}),
    kName);

}  // namespace
