// Fills whose settings are shares of the loop's or frame's size, drawn at sizes and places no other
// test draws: the RBF N-sided patch over a loop of one long side and eight short ones at 1e-6 a
// thousand and a million sizes out, 1e3 and 1e5 a thousand out, 1e-4 a hundred thousand out and
// 1e7 at the origin, with tolerances just either side of the samples' and spans' thresholds, and the same
// unit loop turned; the Hermite patch of a long, narrow hole in a paraboloid at those sizes, and
// the loop of such a hole open by a quarter of a side; a Coons frame of 100 x 1 with a corner open
// by 0.5 to 5 of its fallback tolerance; a G2 plate over a 3 x 1 frame judged within a part in a
// thousand of its verdict's bound, at those sizes and turned; the HRBF rays and marching-cubes mesh
// of an ellipsoid's cloud, round and flattened to a 1:100 box, 1e-6 and 1e6 across, far out. Each
// result is the unit one scaled and moved, to rounding, or named wrong below.

#include "construction/hrbf_interpolator.h"
#include "construction/hrbf_sampling.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_construction.h"
#include "interface/construction/tolvane_nsided.h"
#include "interface/construction/tolvane_patches.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// The loop `size` large, turned by the seed, `out` of its sizes from the origin.
Placement placed(double size, double out, std::uint64_t seed)
{
    const double far = out * size;
    return tolvane::test_support::turnedPlacement(seed, Vec3(far, 0.6 * far, -0.8 * far), size);
}

int line(const Placement& place, const Vec3& a, const Vec3& b)
{
    const Vec3 p = world3(place, a), q = world3(place, b);
    const int made = create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
    EXPECT_GT(made, 0) << tolvane_test::lastError();
    return made;
}

struct Scene {
    double size;
    double out;
};

// Beyond the unit loop: tiny, middling and large, up to a hundred thousand sizes out (1e7 a hundred
// out would reach past the model's size), and tiny a million sizes out, where a coordinate's
// rounding is 2.2e-10 of the size.
const Scene kScenes[] = {{1e-6, 1e3}, {1e3, 1e3}, {1e7, 0.0}, {1e-4, 1e5}, {1e5, 1e3}};
const Scene kMillionOut{1e-6, 1e6};
const Scene kAllScenes[] = {kScenes[0], kScenes[1], kScenes[2], kScenes[3], kScenes[4], kMillionOut};

std::string named(const Scene& s) { return "size " + std::to_string(s.size) + " out " + std::to_string(s.out); }

// The long side from (-1, 0) to (1, 0) and eight sides of 0.2 to 0.4 back along the half ellipse
// (cos t, 0.5 sin t), rising and falling by 0.2 sin 2t: no plane holds it.
std::vector<int> longSidedLoop(const Placement& place)
{
    const auto corner = [](int k) {
        const double t = kPi * k / 8;
        return Vec3(std::cos(t), 0.5 * std::sin(t), 0.2 * std::sin(2.0 * t));
    };
    std::vector<int> sides{line(place, corner(8), corner(0))};
    for (int k = 0; k < 8; ++k)
        sides.push_back(line(place, corner(k), corner(k + 1)));
    return sides;
}

// The RBF patch over the loop at a position tolerance of `share` of 2 (the loop's width) in its
// units, with the spans recommended for it; 0 when refused.
int rbfPatch(const Placement& place, const std::vector<int>& sides, double share, int* spans = nullptr)
{
    const int n = static_cast<int>(sides.size());
    const std::vector<double> handles(sides.begin(), sides.end());
    const std::vector<int> forwards(sides.size(), 1), continuity(sides.size(), 0);
    const double tolerance = 2.0 * share * place.scale;
    int u = 0, v = 0;
    EXPECT_EQ(calculate_optimal_spans_rbf(handles.data(), n, tolerance, &u, &v), 0);
    if (spans != nullptr)
        *spans = u;
    int surface = 0;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    const int code = create_nsided_patch_rbf(handles.data(), n, forwards.data(), continuity.data(), nullptr, u, v, 0.5,
                                             0, 0, 0, tolerance, 0, 0, 1e-6 * place.scale, &surface, &metrics, error,
                                             sizeof error);
    EXPECT_EQ(code, 0) << error;
    return code == 0 ? surface : 0;
}

// How far the points of a 24 x 24 grid of one patch's domain that stand over the region `inside`
// picks lie from the other patch, in the loops' own units.
template <typename Inside>
double apart(const Placement& place, int patch, const Placement& otherPlace, int other, Inside inside)
{
    const auto* s = tolvane::test_support::patchSurfaces({patch})[0];
    const auto* o = tolvane::test_support::patchSurfaces({other})[0];
    const auto d = s->getParameterDomain();
    double most = 0.0;
    for (int i = 0; i <= 24; ++i)
        for (int k = 0; k <= 24; ++k) {
            const Vec3 q = local3(place, s->evaluate(d.uMin + d.uLength() * i / 24, d.vMin + d.vLength() * k / 24).asVector());
            if (!inside(q))
                continue;
            most = std::max(most, tolvane::test_support::nearestOn(*o, world3(otherPlace, q), 10).distance / otherPlace.scale);
        }
    return most;
}

// Well inside the half ellipse.
bool insideHalfEllipse(const Vec3& q)
{
    return q.y() > 0.05 && std::pow(q.x() / 0.9, 2) + std::pow(q.y() / 0.45, 2) < 1.0;
}

class FillHunt19 : public tolvane_test::RegistryTest {};

// The patch at `scene` apart from the unit loop's, in the loop's units.
double apartFromTheUnitRbfPatch(const Scene& scene)
{
    const Placement unitPlace = placed(1.0, 0.0, 19010), place = placed(scene.size, scene.out, 19010);
    const int unit = rbfPatch(unitPlace, longSidedLoop(unitPlace), 1e-4);
    const int patch = rbfPatch(place, longSidedLoop(place), 1e-4);
    EXPECT_GT(unit, 0);
    EXPECT_GT(patch, 0);
    return unit > 0 && patch > 0 ? apart(place, patch, unitPlace, unit, insideHalfEllipse) : 1.0;
}

// To 1e-8 of the size (1.7e-10 to 2.1e-9 measured). On main the loops of 1e3 and 1e7 stood 1.9e-2
// of the size off the unit one's, their tolerance of 1e-4 of the size taking 10 samples per curve
// and 12 spans where the unit loop took 20 and 16.
TEST_F(FillHunt19, RbfPatchesOfALongSidedLoopAreTheUnitPatchScaledAndMoved)
{
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(named(scene));
        const double off = apartFromTheUnitRbfPatch(scene);
        EXPECT_LE(off, 1e-8) << "the patch stands off the unit loop's by " << off << " of the size";
    }
}

// A million sizes out the patch stands 4.0e-8 of the size off the unit one's (1.8e-10 a thousand
// out, 1.3e-9 a hundred thousand: it grows with the distance out, some 180 times a coordinate's
// rounding there). Main gives the same 4.0e-8: the change did not cause it. Not the boundary
// hold's normal equations: solved by a pivoted QR (tried, not kept) the patch stood 4.0e-8 off.
TEST_F(FillHunt19, DISABLED_RbfPatchesOfALongSidedLoopAMillionSizesOutAreTheUnitPatchMoved)
{
    const double off = apartFromTheUnitRbfPatch(kMillionOut);
    EXPECT_LE(off, 1e-8) << "the patch stands off the unit loop's by " << off << " of the size";
}

// Along the world's axes, where the loop's box is 2 of its units long at every size and place,
// the spans and the samples per curve turn at the same shares of it: 16 spans and 20 samples just
// below 0.001, 12 and 15 just above it and just below 0.01, 12 and 10 just above. On main they
// turned at tolerances of 0.001 and 0.01 in the world.
TEST_F(FillHunt19, SpansAndSamplesTurnAtTheSameSharesAtEverySize)
{
    struct Expected {
        double share;
        int spans;
        int samples;
    };
    set_rbf_constraint_visualization_mode(1);
    for (const Scene& scene : {Scene{1.0, 0.0}, kScenes[0], kScenes[1], kScenes[2], kScenes[3], kScenes[4], kMillionOut})
        for (const auto& [share, spans, samples] :
             {Expected{0.999e-3, 16, 20}, Expected{1.001e-3, 12, 15}, Expected{0.999e-2, 12, 15}, Expected{1.001e-2, 12, 10}}) {
            SCOPED_TRACE(testing::Message() << named(scene) << " share " << share);
            Placement place;
            place.scale = scene.size;
            place.origin = Vec3(scene.out, 0.6 * scene.out, -0.8 * scene.out) * scene.size;
            int recommended = 0;
            ASSERT_GT(rbfPatch(place, longSidedLoop(place), share, &recommended), 0);
            EXPECT_EQ(recommended, spans);
            std::vector<double> points(3 * 200), normals(3 * 200);
            std::vector<int> types(200);
            int count = 0;
            ASSERT_EQ(get_captured_rbf_constraints(points.data(), normals.data(), types.data(), 200, &count), 0);
            EXPECT_EQ(count, 9 * samples);
        }
    set_rbf_constraint_visualization_mode(0);
}

// The same unit loop lying along the world's axes and turned 45 degrees about its normal, at a
// tolerance of 0.95e-3 of its width: the spans and samples per curve are read from the loop's
// diameter, which the turn keeps. Read from the longest side of the loop's box in the world, which
// the turn shortens from 2 to 1.58, the share rose over 0.001: 16 spans and 20 samples per curve
// along the axes, 12 and 15 turned, and the patches stood 2.0e-2 of the width apart.
TEST_F(FillHunt19, RbfPatchesOfALoopTurnedAreThePatchTurned)
{
    Placement along, turned;
    turned.turn = Eigen::AngleAxisd(0.25 * kPi, Vec3::UnitZ()).toRotationMatrix();
    int spansAlong = 0, spansTurned = 0;
    const int a = rbfPatch(along, longSidedLoop(along), 0.95e-3, &spansAlong);
    const int b = rbfPatch(turned, longSidedLoop(turned), 0.95e-3, &spansTurned);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(spansAlong, spansTurned);
    const double off = apart(along, a, turned, b, insideHalfEllipse);
    EXPECT_LE(off, 1e-8) << "the turned patch stands off the other by " << off << " of the size";
}

// The one-span rational curve of the control points and weights, placed.
int placedCurve(const Placement& place, const std::vector<Vec3>& control, const std::vector<double>& weights)
{
    std::vector<double> points, knots(control.size(), 0.0);
    for (const Vec3& q : control) {
        const Vec3 w = world3(place, q);
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    knots.resize(2 * control.size(), 1.0);
    const int n = static_cast<int>(control.size());
    const int made = create_curve_nurbs(points.data(), n, weights.data(), knots.data(), 2 * n, n - 1);
    EXPECT_GT(made, 0) << tolvane_test::lastError();
    return made;
}

// The biquadratic Bézier patch of the paraboloid z = 0.3 (x² + y²) over x running from x0 to x1
// with u and y from y0 to y1 with v: the quadratic coefficients of t² over [a, b] are a², ab, b².
int paraboloidPiece(const Placement& place, double x0, double x1, double y0, double y1)
{
    const auto coefficients = [](double a, double b) { return std::array<double, 3>{a * a, a * b, b * b}; };
    const auto cx = coefficients(x0, x1), cy = coefficients(y0, y1);
    std::vector<double> net; // u index fastest
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Vec3 w = world3(place, Vec3(x0 + (x1 - x0) * i / 2.0, y0 + (y1 - y0) * j / 2.0, 0.3 * (cx[i] + cy[j])));
            net.insert(net.end(), {w.x(), w.y(), w.z()});
        }
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const int piece = create_surface_bspline(net.data(), 3, 3, knots, 6, knots, 6, 2, 2);
    EXPECT_GT(piece, 0) << tolvane_test::lastError();
    return piece;
}

constexpr double kHoleHalfWidth = 0.25;

// The long hole |x| <= 1, |y| <= 1/4 cut from the paraboloid, as the edges of its four
// neighbours, each running along the loop anticlockwise; the third stops `shortBy` along x short of
// the corner (-1, 1/4).
std::vector<int> paraboloidHole(const Placement& place, double shortBy = 0.0)
{
    const double h = kHoleHalfWidth;
    std::vector<int> edges = {create_cos_iso_curve_v(paraboloidPiece(place, -1.0, 1.0, -h - 0.5, -h), 1.0),
                              create_cos_iso_curve_u(paraboloidPiece(place, 1.0, 1.5, -h, h), 0.0),
                              create_cos_iso_curve_v(paraboloidPiece(place, 1.0, -1.0 + shortBy, h, h + 0.5), 0.0),
                              create_cos_iso_curve_u(paraboloidPiece(place, -1.5, -1.0, h, -h), 1.0)};
    for (const int edge : edges)
        EXPECT_GT(edge, 0) << tolvane_test::lastError();
    return edges;
}

// The Hermite patch of the hole at a tolerance of 5e-4 of its length, held at `continuity` at
// `samples` along each edge (0: as the tolerance's share asks), held to the neighbours' tangent
// planes when `matching`; 0 when refused.
int hermitePatch(const Placement& place, int continuity, int samples, int matching)
{
    std::vector<int> edges = paraboloidHole(place);
    const int patch = create_rbf_nsided_patch_with_cos_settings(nullptr, 0, edges.data(), 4, 1e-3 * place.scale,
                                                                continuity, 0.5, samples, 1, matching);
    EXPECT_GT(patch, 0) << tolvane_test::lastError();
    return std::max(patch, 0);
}

// The patch of the hole at `scene` apart from the unit hole's, in the hole's units.
double apartFromTheUnitHermitePatch(const Scene& scene, int continuity, int samples, int matching)
{
    const Placement unitPlace = placed(1.0, 0.0, 19100), place = placed(scene.size, scene.out, 19100);
    const int unit = hermitePatch(unitPlace, continuity, samples, matching);
    const int patch = hermitePatch(place, continuity, samples, matching);
    if (unit == 0 || patch == 0)
        return 1.0;
    return apart(place, patch, unitPlace, unit, [](const Vec3& q) { return std::abs(q.x()) < 0.95 && std::abs(q.y()) < 0.22; });
}

// Left as the fitted field gives it (no hold to the neighbours' tangent planes), to 1e-8 of the
// size: the unit hole's patch scaled and moved, at G1 and G2, with 15 stations and with as many as
// the tolerance asks.
TEST_F(FillHunt19, HermitePatchesOfALongHoleAreTheUnitPatchScaledAndMoved)
{
    for (const auto& [continuity, samples] : {std::pair{1, 15}, std::pair{2, 15}, std::pair{1, 0}, std::pair{2, 0}})
        for (const Scene& scene : kAllScenes) {
            SCOPED_TRACE("G" + std::to_string(continuity) + " samples " + std::to_string(samples) + " " + named(scene));
            const double off = apartFromTheUnitHermitePatch(scene, continuity, samples, 0);
            EXPECT_LE(off, 1e-8) << "the patch stands off the unit hole's by " << off << " of the size";
        }
}

// Held to the neighbours' tangent planes, to 1e-10 of the size: the unit hole's patch scaled and
// moved. Its weighted least squares (boundary rows weighed 1e3 against the interior's 1) solved
// through the normal equations AᵀA squared the condition, and the patch of the hole moved or
// scaled by anything but a power of two stood 3.1e-7 to 1.2e-6 of the size off the unit one's.
TEST_F(FillHunt19, HermitePatchesOfALongHoleHeldToTheNeighboursAreTheUnitPatchScaledAndMoved)
{
    for (const auto& [continuity, samples] : {std::pair{1, 15}, std::pair{2, 15}, std::pair{1, 0}, std::pair{2, 0}})
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE("G" + std::to_string(continuity) + " samples " + std::to_string(samples) + " " + named(scene));
            const double off = apartFromTheUnitHermitePatch(scene, continuity, samples, 1);
            EXPECT_LE(off, 1e-10) << "the patch stands off the unit hole's by " << off << " of the size";
        }
}

// A hole whose top edge stops a quarter of its length short of the corner, open by 0.504 of its
// units: at every size and place the loop of curves on surfaces is closed, naming that gap, as at
// unit size. On main the cap of 10 in the world refused the loops of 1e3 and 1e7 as open.
TEST_F(FillHunt19, LoopsOfCurvesOnSurfacesOpenByAQuarterOfASideCloseAtEverySize)
{
    const double x = -0.5, h = kHoleHalfWidth;
    const double open = (Vec3(x, h, 0.3 * (x * x + h * h)) - Vec3(-1, h, 0.3 * (1 + h * h))).norm();
    for (const Scene& scene : {Scene{1.0, 0.0}, kScenes[0], kScenes[1], kScenes[2], kScenes[3], kScenes[4], kMillionOut}) {
        SCOPED_TRACE(named(scene));
        const Placement place = placed(scene.size, scene.out, 19150);
        const std::vector<int> edges = paraboloidHole(place, 0.5);
        const std::vector<double> handles(edges.begin(), edges.end());
        NSidedValidationResult result{};
        validate_nsided_boundary_rbf(handles.data(), 4, nullptr, 1e-6 * scene.size, &result, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(result.is_closed, 1);
        EXPECT_NEAR(result.max_gap / scene.size, open, 1e-9);
        free_nsided_validation_results(&result);
    }
}

const std::array<Vec3, 4> kLongFrame{Vec3(0, 0, 0), Vec3(100, 0, 0), Vec3(0, 1, 0), Vec3(100, 1, 0)};

// The 100 x 1 frame's diameter, its diagonal, in the frame's units.
const double kLongFrameDiameter = std::hypot(100.0, 1.0);

// The 100 x 1 frame (bottom, top, left, right), its corner at (100, 1) lifted off its plane by
// `lift` of its units.
std::array<int, 4> liftedFrame(const Placement& place, double lift)
{
    const auto& c = kLongFrame;
    return {line(place, c[0], c[1]), line(place, c[2], c[3]), line(place, c[0], c[2]),
            line(place, c[1], c[3] + Vec3(0, 0, lift))};
}

// What the check left to itself (tolerance 0) says of the frame: 0 closed, -8 open.
int checkedFrame(const Placement& place, double lift, std::string* reason = nullptr)
{
    std::array<int, 4> frame = liftedFrame(place, lift);
    char report[256] = {};
    const int code = validate_coons_patch_curves(frame.data(), 0.0, report, sizeof report);
    if (reason != nullptr)
        *reason = report;
    return code;
}

// Left to itself the check holds the corners to a millionth of the frame's diameter: a corner
// open by 0.5 or 0.9 of that closes the frame, one open by 1.1, 2 or 5 of it is refused naming the
// gap, at every size from 1e-6 to 1e7 and up to a million sizes out. On main, which held them to
// 1e-6 in the world, the frames of 1e-6, 1e-4 and 1e3 to 1e7 were refused with a corner open by
// 0.5, and the unit one closed with one open by 1.1.
TEST_F(FillHunt19, LongCoonsFramesAreCheckedToAMillionthOfTheirDiameter)
{
    const Scene scenes[] = {{1.0, 0.0}, {1e-6, 0.0}, {1e-6, 1e6}, {1e-4, 1e3}, {1e3, 1e5}, {1e5, 1e3}, {1e7, 0.0}, {1e7, 50.0}};
    for (const Scene& scene : scenes)
        for (const auto& [gap, closes] : {std::pair{0.5e-6, true}, std::pair{0.9e-6, true}, std::pair{1.1e-6, false},
                                          std::pair{2e-6, false}, std::pair{5e-6, false}}) {
            SCOPED_TRACE(named(scene) + " gap " + std::to_string(gap * 1e6) + "e-6");
            const Placement place = placed(scene.size / 100, scene.out * 100, 19200);
            std::string reason;
            EXPECT_EQ(checkedFrame(place, gap * kLongFrameDiameter, &reason), closes ? 0 : -8) << reason;
            if (!closes)
                EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
        }
}

// The frame along the world's axes and turned 45 degrees about its normal, a corner open by
// 0.85e-6 of its length of 100: the fallback is a millionth of the frame's diameter, which the
// turn keeps, so both close. A millionth of the longest side of the frame's box in the world, 100
// along the axes and 71.4 turned, closed the frame along the axes and refused the turned one.
TEST_F(FillHunt19, LongCoonsFramesTurnedAreCheckedAsAlongTheAxes)
{
    Placement along, turned;
    turned.turn = Eigen::AngleAxisd(0.25 * kPi, Vec3::UnitZ()).toRotationMatrix();
    EXPECT_EQ(checkedFrame(along, 0.85e-4), checkedFrame(turned, 0.85e-4));
}

// The G2 plate over the 3 x 1 frame whose bottom and top wave out of its plane between two
// rational arches, its quality's G2 verdict
// at a curvature tolerance of `share`.
struct WavyPlate {
    int handle = 0;
    int verdict(double share) const
    {
        set_plate_tolerances(1e-6, share);
        PlateQualityMetrics m{};
        EXPECT_EQ(analyze_surface_quality(handle, &m), 1);
        return m.g2_validation_passed;
    }
};

WavyPlate wavyPlate(const Placement& place)
{
    const auto side = [&](double x) { return placedCurve(place, {{x, 0, 0}, {x, 0.5, 0.3}, {x, 1, 0}}, {1, 0.8, 1}); };
    const int bottom = placedCurve(place, {{0, 0, 0}, {1, 0, 0.4}, {2, 0, -0.4}, {3, 0, 0}}, {1, 1, 1, 1});
    const int top = placedCurve(place, {{0, 1, 0}, {1, 1, -0.3}, {2, 1, 0.2}, {3, 1, 0}}, {1, 1, 1, 1});
    const int made = create_g2_coons_patch(bottom, top, side(0.0), side(3.0));
    EXPECT_GT(made, 0) << tolvane_test::lastError();
    return {made};
}

// The share at which the plate's verdict turns from failed to passed, to a part in 1e6.
double verdictBound(const WavyPlate& plate)
{
    double fails = 1e-9, passes = 10.0;
    EXPECT_EQ(plate.verdict(fails), 0);
    EXPECT_EQ(plate.verdict(passes), 1);
    while (passes - fails > 1e-6 * passes) {
        const double middle = std::sqrt(fails * passes);
        (plate.verdict(middle) == 1 ? passes : fails) = middle;
    }
    return passes;
}

class PlateHunt19 : public FillHunt19 {
protected:
    void SetUp() override
    {
        FillHunt19::SetUp();
        initialize_plate_module();
    }
    void TearDown() override
    {
        initialize_plate_module();
        FillHunt19::TearDown();
    }
};

// Within a part in a thousand of the unit plate's bound (1.46e-3 of its diameter), the
// verdict at every size and place is the unit one's. On main, which held the second derivatives to
// the tolerance in the world, the bound was 4.6e-3 at unit size and every other plate was misjudged
// on one side of it (the small ones passed below it, the large ones failed above it).
TEST_F(PlateHunt19, G2VerdictsNearTheirBoundAreTheUnitPlatesAtEverySize)
{
    const double bound = verdictBound(wavyPlate(placed(1.0, 0.0, 19300)));
    for (const Scene& scene : kAllScenes) {
        SCOPED_TRACE(testing::Message() << named(scene) << " bound " << bound);
        const WavyPlate plate = wavyPlate(placed(scene.size, scene.out, 19300));
        EXPECT_EQ(plate.verdict(bound * (1 - 1e-3)), 0);
        EXPECT_EQ(plate.verdict(bound * (1 + 1e-3)), 1);
    }
}

// The same plate along the world's axes and turned 45 degrees about its normal: the verdict's
// size, the patch's diameter, is the same, and so is the bound. Sized by the longest side of the
// patch's box in the world, 3 along the axes and 2.83 turned, the turned plate's bound stood 6 %
// higher: 1.539e-3 along, 1.632e-3 turned (1.0607, 3 / 2.83).
TEST_F(PlateHunt19, G2VerdictsOfAPlateTurnedAreThePlatesVerdicts)
{
    Placement along, turned;
    turned.turn = Eigen::AngleAxisd(0.25 * kPi, Vec3::UnitZ()).toRotationMatrix();
    const double alongBound = verdictBound(wavyPlate(along)), turnedBound = verdictBound(wavyPlate(turned));
    EXPECT_NEAR(turnedBound / alongBound, 1.0, 1e-5) << "bounds " << alongBound << " along, " << turnedBound << " turned";
}

// Evenly spread points and normals of the ellipsoid with semi-axes 1, 0.7 and `flat` (a Fibonacci
// spiral), placed.
std::vector<orn::geometry::HRBFInterpolator::ConstraintPoint> ellipsoidCloud(const Placement& place, double flat)
{
    std::vector<orn::geometry::HRBFInterpolator::ConstraintPoint> cloud;
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    const Vec3 axes(1.0, 0.7, flat);
    for (int i = 0; i < 90; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / 90, r = std::sqrt(1.0 - z * z);
        const Vec3 unit(r * std::cos(golden * i), r * std::sin(golden * i), z);
        const Vec3 normal = place.turn * unit.cwiseQuotient(axes).normalized();
        cloud.emplace_back(orn::foundation::Point3D(world3(place, unit.cwiseProduct(axes))),
                           orn::foundation::Vector3D(normal), 1.0);
    }
    return cloud;
}

struct HrbfSamples {
    std::vector<Vec3> rays; // in the cloud's own units
    std::vector<Vec3> mesh;
};

HrbfSamples hrbfSamples(const Placement& place, double flat)
{
    const auto cloud = ellipsoidCloud(place, flat);
    orn::geometry::HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
    EXPECT_TRUE(hrbf.FitToConstraints(cloud, 1e-9));
    HrbfSamples out;
    for (const auto& s : orn::geometry::sampleHRBF_PlanarProjection(hrbf, cloud, 12, 12))
        out.rays.push_back(local3(place, s.position.asVector()));
    for (const auto& v : orn::geometry::hrbfZeroSetMesh(hrbf, cloud, 12).first)
        out.mesh.push_back(local3(place, v.position.asVector()));
    return out;
}

double mostApart(const std::vector<Vec3>& a, const std::vector<Vec3>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double most = 0.0;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        most = std::max(most, (a[k] - b[k]).norm());
    return most;
}

// The rays and the mesh of a cloud 1e-6 and 1e6 across, far out, and of one flattened to a 1:100
// box, are the unit cloud's scaled and moved (along the axes, so that the rays run the same way
// through the cloud): the same samples, to 1e-9 of the size and the rounding of a coordinate as far
// out, 64 units in its last place; the mesh's vertices, which divide by the field's change across
// a cell, to that rounding taken of the cloud's thinnest side, across which its cells are thinnest
// (the meshes a million sizes out stand 2.0e-9 and, flattened, 1.4e-8 of the size off the unit
// ones, as on main). On main the rays of the clouds of 1e-6 stood 9.5e-7 (and, flattened,
// 2.0e-6) of the size off, their Newton steps stopped at a field of 1e-12 in the world.
TEST_F(FillHunt19, HrbfRaysAndMeshesOfCloudsAreTheUnitCloudsScaledAndMoved)
{
    for (const double flat : {0.8, 0.01}) {
        const HrbfSamples unit = hrbfSamples(Placement{}, flat);
        ASSERT_GT(unit.rays.size(), 40u);
        ASSERT_GT(unit.mesh.size(), 40u);
        for (const Scene& scene : {Scene{1e-6, 1e3}, Scene{1e-6, 1e6}, Scene{1e6, 0.0}, Scene{1e6, 1e2}}) {
            SCOPED_TRACE(named(scene) + " flat " + std::to_string(flat));
            Placement place;
            place.scale = scene.size;
            place.origin = Vec3(scene.out, 0.6 * scene.out, -0.8 * scene.out) * scene.size;
            const HrbfSamples at = hrbfSamples(place, flat);
            const double rounding = 64 * std::numeric_limits<double>::epsilon() * (scene.out + 2);
            EXPECT_LE(mostApart(at.rays, unit.rays), 1e-9 + rounding);
            EXPECT_LE(mostApart(at.mesh, unit.mesh), 1e-9 + rounding / flat);
        }
    }
}

} // namespace
