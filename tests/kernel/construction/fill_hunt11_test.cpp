// N-sided fills and their loop checks over pinched loops: two arcs of one radius bulging towards
// each other, a few tolerances apart at their apexes or crossing by as little (1e-6 to 1e-3 of
// their radius), closed by two straight sides, with the apexes at a point of the loop checks'
// polyline or midway between two of them, one arc also drawn as a cubic spline of 150 control
// points; at sizes 1e-4 to 1e5, turned and far out; and with an arc drawn the other way. Each is
// judged by its closed-form truth: the circles' gap or crossing points, the outline's area, and
// the loop's gaps where a side runs backwards. Horns closing in a cusp of 0 to 1 degree, or whose
// arc leaves the tip just under the closing side and crosses it, judged by where the arc lies and
// what the centre sees. Domes whose two arcs meet at 180 degrees or 1e-4 to 0.01 degree either
// side, judged by their outline's area and which way the corner turns. And great-circle polygons
// on a sphere filled by the dialog's RBF patch, judged by their exact sides.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::curvePoint;
using tolvane::test_support::drawnOutline;
using tolvane::test_support::FillOutcome;
using tolvane::test_support::filled;
using tolvane::test_support::loopValid;
using tolvane::test_support::outsideOf;
using tolvane::test_support::Placement;
using tolvane::test_support::placedArc;
using tolvane::test_support::placedLine;
using tolvane::test_support::RbfCheck;
using tolvane::test_support::rbfChecked;
using tolvane::test_support::shoelace;
using tolvane::test_support::turnedPlacement;
using tolvane::test_support::worldPoints;

class FillHunt11 : public tolvane_test::RegistryTest {};

constexpr double kDegree = std::numbers::pi / 180.0;
// The arcs span 90 degrees; their apexes lie a1 from their right ends. The loop checks follow an
// arc in 64 even steps, so 45 puts an apex at a point of the polyline and 44.297 (31.5 steps)
// midway between two, where the chords lie 7.5e-5 of the radius inside the arcs.
constexpr double kSpan = 90.0;
constexpr double kApexAtAPoint = 45.0;
constexpr double kApexMidway = 44.297;
constexpr int kSplinePoints = 150;
constexpr int kDrawnPerCurve = 2000;

// The pinched loop in its own plane: the lower arc about (0, -d) from its right end to its left,
// the left side up, the upper arc about (0, d) from left to right and the right side down, both
// arcs of radius 1, d = 1 + gap / 2, so their apexes lie `gap` apart (crossing where it is negative).
struct Pinch {
    double gap = 0.0;
    double a1 = kApexAtAPoint;

    double d() const { return 1.0 + 0.5 * gap; }
    double a2() const { return (kSpan - a1) * kDegree; }
    double right() const { return std::sin(a1 * kDegree); }
    double left() const { return -std::sin(a2()); }
    Eigen::Vector2d lowerCentre() const { return {0.0, -d()}; }
    Eigen::Vector2d upperCentre() const { return {0.0, d()}; }
    Eigen::Vector2d onLower(double angle) const { return lowerCentre() + Eigen::Vector2d(std::cos(angle), std::sin(angle)); }
    Eigen::Vector2d onUpper(double angle) const { return upperCentre() + Eigen::Vector2d(std::cos(angle), std::sin(angle)); }
    // The lower arc's angles from its right end to its left; the upper arc's from left to right.
    double lowerFrom() const { return (90.0 - a1) * kDegree; }
    double lowerTo() const { return 90.0 * kDegree + a2(); }
    double upperFrom() const { return 270.0 * kDegree - a2(); }
    double upperTo() const { return (270.0 + a1) * kDegree; }

    // How far a point lies outside the outline (0 inside): inside either circle or past a straight side.
    double outside(const Eigen::Vector2d& q) const
    {
        return std::max({0.0, 1.0 - (q - lowerCentre()).norm(), 1.0 - (q - upperCentre()).norm(), q.x() - right(),
                         left() - q.x()});
    }
    // Between the straight sides, above the lower arc and below the upper: 2 d w - 2 ∫ √(1 - x²).
    double area() const
    {
        const auto underCircle = [](double x) { return 0.5 * (x * std::sqrt(1.0 - x * x) + std::asin(x)); };
        return 2.0 * d() * (right() - left()) - 2.0 * (underCircle(right()) - underCircle(left()));
    }
    // Where the circles cross (the x of one of the two points, on the axis y = 0), for gap < 0.
    double crossing() const { return std::sqrt(1.0 - d() * d()); }
};

struct PinchCase {
    const char* name;
    double gap;
    double a1;
    // The lower arc as a clamped cubic spline of kSplinePoints control points on its circle.
    bool splineBelow;
    double scale;
    double far;
};

// The arcs are all of radius 1.
int arc(const Placement& place, const Eigen::Vector2d& centre, double from, double to)
{
    return placedArc(place, centre, 1.0, from, to);
}

int splineArc(const Placement& place, const Pinch& pinch)
{
    std::vector<Eigen::Vector2d> onCircle;
    for (int k = 0; k < kSplinePoints; ++k)
        onCircle.push_back(
            pinch.onLower(pinch.lowerFrom() + (pinch.lowerTo() - pinch.lowerFrom()) * k / (kSplinePoints - 1)));
    return create_curve_bspline_clamped(worldPoints(place, onCircle).data(), kSplinePoints, 3);
}

// The least of f over [0, 1]: the best of dense samples, then a golden-section search about it.
double least(const std::function<double(double)>& f)
{
    constexpr int kSamples = 4000;
    int best = 0;
    for (int k = 1; k <= kSamples; ++k)
        if (f(static_cast<double>(k) / kSamples) < f(static_cast<double>(best) / kSamples))
            best = k;
    double low = std::max(0.0, (best - 1.0) / kSamples);
    double high = std::min(1.0, (best + 1.0) / kSamples);
    const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int step = 0; step < 60; ++step) {
        const double left = high - golden * (high - low);
        const double right = low + golden * (high - low);
        if (f(left) < f(right))
            high = right;
        else
            low = left;
    }
    return f(0.5 * (low + high));
}

struct PinchLoop {
    Pinch pinch;
    Placement place;
    std::vector<int> curves;
    // The lower side's least distance from the upper circle (negative inside it, where the sides
    // cross), in the loop's units: the gap itself for an arc, brute force over a spline.
    double gap = 0.0;
};

PinchLoop pinchLoop(const PinchCase& c, std::uint64_t seed)
{
    PinchLoop loop;
    loop.pinch = Pinch{c.gap, c.a1};
    const Pinch& p = loop.pinch;
    loop.place = turnedPlacement(seed, c.far * Eigen::Vector3d(1.0, -2.0, 3.0), c.scale);
    const Eigen::Vector2d lowerRight = p.onLower(p.lowerFrom()), lowerLeft = p.onLower(p.lowerTo());
    const Eigen::Vector2d upperLeft = p.onUpper(p.upperFrom()), upperRight = p.onUpper(p.upperTo());
    loop.curves = {c.splineBelow ? splineArc(loop.place, p) : arc(loop.place, p.lowerCentre(), p.lowerFrom(), p.lowerTo()),
                   placedLine(loop.place, lowerLeft, upperLeft),
                   arc(loop.place, p.upperCentre(), p.upperFrom(), p.upperTo()),
                   placedLine(loop.place, upperRight, lowerRight)};
    for (const int curve : loop.curves)
        EXPECT_GT(curve, 0) << tolvane_test::lastError();
    // The arcs as drawn: their ends where the pinch puts them.
    const double rounding = 1e-12 * (1.0 + c.far / c.scale);
    EXPECT_LE((curvePoint(loop.curves[0], loop.place, 0.0) - lowerRight).norm(), rounding);
    EXPECT_LE((curvePoint(loop.curves[0], loop.place, 1.0) - lowerLeft).norm(), rounding);
    EXPECT_LE((curvePoint(loop.curves[2], loop.place, 0.0) - upperLeft).norm(), rounding);
    EXPECT_LE((curvePoint(loop.curves[2], loop.place, 1.0) - upperRight).norm(), rounding);
    loop.gap = c.gap;
    if (c.splineBelow) {
        loop.gap = least([&](double share) {
            return (curvePoint(loop.curves[0], loop.place, share) - p.upperCentre()).norm() - 1.0;
        });
    }
    return loop;
}

// The fills' own tolerance: 1e-6 of the loop's box diagonal, in its units.
double fillTolerance(const Pinch& p)
{
    const double height = 2.0 * (p.d() - std::cos(p.a2()));
    return 1e-6 * std::hypot(p.right() - p.left(), height);
}

// The point named in "... meets curve j at (x, y, z)", in the loop's own coordinates.
Eigen::Vector2d namedPoint(const std::string& reason, const Placement& place)
{
    const std::size_t at = reason.find(" at (");
    EXPECT_NE(at, std::string::npos) << reason;
    if (at == std::string::npos)
        return Eigen::Vector2d::Constant(std::numeric_limits<double>::quiet_NaN());
    std::istringstream text(reason.substr(at + 5));
    Eigen::Vector3d p;
    char comma = 0;
    text >> p.x() >> comma >> p.y() >> comma >> p.z();
    return place.local(p);
}

// The RBF patch over the loop at a position tolerance of 1e-3 and a gap tolerance of 1e-6 of its
// size: its code, the stored surface's handle and the reason of a refusal.
int rbfPatch(const std::vector<int>& curves, const int* directions, double scale, int& surface, std::string& error)
{
    const std::vector<double> handles(curves.begin(), curves.end());
    NSidedQualityMetrics metrics{};
    char text[512] = {};
    surface = 0;
    const int code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), directions, nullptr,
                                             nullptr, 8, 8, 0.5, 0, 0.0, 0, 1e-3 * scale, 0.0, 0.0, 1e-6 * scale,
                                             &surface, &metrics, text, sizeof text);
    error = text;
    return code;
}

class PinchedLoops : public FillHunt11, public ::testing::WithParamInterface<PinchCase> {};

// Both loop checks call the loop valid exactly where its sides stay apart by more than their
// tolerance (at half and twice the gap; the RBF check meets what comes within a tenth of its own,
// so at half and twenty times), and never where they cross; so do the fills at their own 1e-6 of
// the loop's size. A loop whose sides cross, or come within that, is refused by the centre, both
// fills and the RBF patch, naming a point within the tolerance of both circles; one whose sides
// stay apart is spanned by its Coons patch, which faces one way in every cell, keeps to the plane
// and the outline and covers the closed-form area once, and refused by the fans, which no centre
// past so deep a pinch lets see the whole loop. Before the loop checks measured the curves between
// their polylines' points, arcs crossing by 1e-4 or 3e-5 of their radius with their apexes midway
// between two points were called valid by both checks and filled by the RBF patch, and arcs 1e-5
// apart were called valid at a tolerance of 2e-5.
TEST_P(PinchedLoops, AreValidExactlyWhereTheirSidesStayApartAndFilledOnce)
{
    const PinchCase c = GetParam();
    const PinchLoop loop = pinchLoop(c, 11100);
    const Pinch& p = loop.pinch;
    const std::vector<int>& curves = loop.curves;
    const double g = loop.gap;
    if (c.splineBelow) {
        // The spline keeps within its polygon's sag of the circle, so the pinch is what was drawn.
        EXPECT_NEAR(g, c.gap, 2e-5) << "the spline strays from its circle";
    }
    const bool crossing = g < 0.0;
    for (const double share : {0.5, 2.0}) {
        int valid = -1;
        double worst = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(std::vector<int>(curves).data(), 4, share * std::abs(g) * c.scale,
                                                &valid, &worst),
                  0);
        EXPECT_EQ(valid, !crossing && share < 1.0 ? 1 : 0) << "at " << share << " times the gap " << g;
        EXPECT_LE(worst, 1e-9 * (c.scale + c.far));
    }
    for (const double share : {0.5, 20.0}) {
        const RbfCheck rbf = rbfChecked(curves, share * std::abs(g) * c.scale);
        EXPECT_EQ(rbf.closed, 1);
        EXPECT_EQ(rbf.intersections, crossing || share > 1.0 ? 1 : 0) << "at " << share << " times the gap " << g;
    }

    const double tolerance = fillTolerance(p);
    const bool meets = g <= tolerance;
    const double rounding = 1e-12 * (1.0 + c.far / c.scale);
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "fans");
        // Over the spline, the outline drawn through its points, whose chords lie inside it by
        // the sag of 2000 on a quarter circle.
        const std::vector<Eigen::Vector2d> drawn = drawnOutline(curves, loop.place, kDrawnPerCurve);
        const double sag = c.splineBelow ? 1.5 * std::pow(0.5 * std::numbers::pi / kDrawnPerCurve, 2) / 8.0 : 0.0;
        const FillOutcome outcome =
            filled(curves, loop.place,
                   c.splineBelow ? outsideOf(drawn)
                                 : tolvane::test_support::Outside([&](const Eigen::Vector2d& q) { return p.outside(q); }),
                   quads, 320);
        if (meets) {
            ASSERT_NE(outcome.code, 0);
            EXPECT_NE(outcome.reason.find("The loop meets itself: curve 0 meets curve 2 at ("), std::string::npos)
                << outcome.reason;
            // The text gives six digits of each coordinate.
            const Eigen::Vector2d at = namedPoint(outcome.reason, loop.place);
            const double digits = 1e-5 * (4.0 * c.far + c.scale) / c.scale;
            EXPECT_LE(std::abs((at - p.upperCentre()).norm() - 1.0), tolerance + digits) << "off the upper side";
            if (!c.splineBelow) {
                EXPECT_LE(std::abs((at - p.lowerCentre()).norm() - 1.0), tolerance + digits) << "off the lower side";
            }
            if (crossing && !c.splineBelow) {
                EXPECT_NEAR(std::abs(at.x()), p.crossing(), 0.5 * p.crossing()) << "not where the arcs cross";
            }
            continue;
        }
        if (!quads) {
            EXPECT_NE(outcome.reason.find("which bends inward"), std::string::npos) << outcome.reason;
            continue;
        }
        ASSERT_EQ(outcome.code, 0) << outcome.reason;
        const auto& m = outcome.measure;
        EXPECT_GT(m.least_facing * m.most_facing, 0.0) << "a cell turns over: " << m.least_facing;
        EXPECT_LE(m.off, 1e-9 + rounding) << "the fill leaves the plane";
        EXPECT_LE(m.outside, 1e-9 + sag + rounding) << "the fill leaves the outline";
        // The midpoint rule's error falls fourfold with each halving of the cells (over the
        // spline, whose clamped end spans run at other speeds, 1.1e-4 of the area at 320): the
        // area extrapolated from 320 and 640 cells.
        const auto nowhere = [](const Eigen::Vector2d&) { return 0.0; };
        const double finer = filled(curves, loop.place, nowhere, quads, 640).measure.area;
        const double covered = (4.0 * finer - m.area) / 3.0;
        const double area = c.splineBelow ? std::abs(shoelace(drawn)) : p.area();
        EXPECT_NEAR(covered, area, 1e-5 * area) << "the fill overlaps or leaves gaps";
    }
    if (crossing) {
        std::string error;
        int surface = 0;
        EXPECT_EQ(rbfPatch(curves, nullptr, c.scale, surface, error), TOLVANE_NSIDED_INVALID_BOUNDARY);
        EXPECT_NE(error.find("intersections"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pinches, PinchedLoops,
    ::testing::Values(PinchCase{"crossing_1e-3_midway", -1e-3, kApexMidway, false, 1.0, 0.0},
                      PinchCase{"crossing_1e-4_midway", -1e-4, kApexMidway, false, 1.0, 0.0},
                      PinchCase{"crossing_1e-4_at_a_point", -1e-4, kApexAtAPoint, false, 1.0, 0.0},
                      PinchCase{"crossing_3e-5_midway_size_1e-4", -3e-5, kApexMidway, false, 1e-4, 0.0},
                      PinchCase{"crossing_1e-5_midway_size_1e5_far", -1e-5, kApexMidway, false, 1e5, 1e5},
                      PinchCase{"within_tolerance_1e-6_midway", 1e-6, kApexMidway, false, 1.0, 0.0},
                      PinchCase{"apart_1e-5_midway", 1e-5, kApexMidway, false, 1.0, 0.0},
                      PinchCase{"apart_1e-5_at_a_point_size_1e-4_far", 1e-5, kApexAtAPoint, false, 1e-4, 10.0},
                      PinchCase{"apart_1e-4_midway_size_1e5", 1e-4, kApexMidway, false, 1e5, 0.0},
                      PinchCase{"apart_1e-3_midway_far", 1e-3, kApexMidway, false, 1.0, 1e4},
                      PinchCase{"spline_crossing_1e-4", -1e-4, kApexMidway, true, 1.0, 0.0},
                      PinchCase{"spline_crossing_3e-5_size_1e5_far", -3e-5, kApexMidway, true, 1e5, 1e5},
                      PinchCase{"spline_apart_1e-4", 1e-4, kApexMidway, true, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<PinchCase>& drawn) {
        std::string name = drawn.param.name;
        std::replace(name.begin(), name.end(), '-', 'm');
        return name;
    });

} // namespace

namespace {

struct ReversedCase {
    const char* name;
    double gap;
    // The arc drawn the other way: 0 the lower, 2 the upper.
    int reversed;
    double scale;
    double far;
};

class ReversedArcs : public FillHunt11, public ::testing::WithParamInterface<ReversedCase> {};

// The largest distance between two surfaces at the same parameters over a 20 × 20 grid.
double apart(int first, int second)
{
    const auto* a = orn_internal::getSurfaceAs<orn::geometry::Surface>(first);
    const auto* b = orn_internal::getSurfaceAs<orn::geometry::Surface>(second);
    EXPECT_TRUE(a != nullptr && b != nullptr);
    if (a == nullptr || b == nullptr)
        return std::numeric_limits<double>::infinity();
    const auto d = a->getParameterDomain();
    EXPECT_EQ(d.uMin, b->getParameterDomain().uMin);
    EXPECT_EQ(d.vMax, b->getParameterDomain().vMax);
    double most = 0.0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double u = d.uMin + d.uLength() * i / 20.0, v = d.vMin + d.vLength() * j / 20.0;
            most = std::max(most, a->evaluate(u, v).distanceTo(b->evaluate(u, v)));
        }
    return most;
}

// An arc of the pinched loop drawn the other way opens the loop at both its ends by the chord
// between them: the loop check reports that gap, the centre and both fills refuse the loop naming
// the first junction that opens and its gap, and the RBF check, without the arc's direction,
// calls it open with that gap. Told the arc runs backwards, the RBF check closes the loop and
// finds the crossing of arcs that cross (and none between arcs apart), and the RBF patch is
// refused over crossing arcs and made over arcs apart, the same as over the loop drawn forwards.
TEST_P(ReversedArcs, OpenTheLoopByTheirChordUnlessToldTheirDirection)
{
    const ReversedCase r = GetParam();
    const PinchLoop forward = pinchLoop(PinchCase{r.name, r.gap, kApexMidway, false, r.scale, r.far}, 11200);
    const Pinch& p = forward.pinch;
    const std::size_t k = static_cast<std::size_t>(r.reversed);
    std::vector<int> curves = forward.curves;
    curves[k] = reverse_curve(curves[k]);
    ASSERT_GT(curves[k], 0) << tolvane_test::lastError();
    const double chord = r.scale * (k == 0 ? (p.onLower(p.lowerFrom()) - p.onLower(p.lowerTo())).norm()
                                           : (p.onUpper(p.upperFrom()) - p.onUpper(p.upperTo())).norm());
    const double rounding = 1e-12 * (r.scale + r.far);

    int valid = -1;
    double worst = -1.0;
    ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 4, 1e-6 * r.scale, &valid, &worst), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_NEAR(worst, chord, rounding);
    // The junctions either side of the reversed arc open; the first of them in loop order is named.
    const std::string opens =
        "The curves do not close into a loop: curve " + std::to_string(k == 0 ? 0 : k - 1) + " ends ";
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "fans");
        const FillOutcome outcome = filled(curves, forward.place, [](const Eigen::Vector2d&) { return 0.0; }, quads, 8);
        ASSERT_NE(outcome.code, 0);
        const std::size_t at = outcome.reason.find(opens);
        ASSERT_NE(at, std::string::npos) << outcome.reason;
        EXPECT_NEAR(std::stod(outcome.reason.substr(at + opens.size())), chord, 5e-3 * chord) << outcome.reason;
    }
    const RbfCheck plain = rbfChecked(curves, 1e-6 * r.scale);
    EXPECT_EQ(plain.closed, 0);
    EXPECT_NEAR(plain.gap, chord, rounding);

    std::vector<int> directions{1, 1, 1, 1};
    directions[k] = 0;
    const std::vector<double> handles(curves.begin(), curves.end());
    NSidedValidationResult told{};
    validate_nsided_boundary_rbf(handles.data(), 4, directions.data(), 1e-6 * r.scale, &told, nullptr, nullptr, nullptr,
                                 0);
    const bool crossing = r.gap < 0.0;
    EXPECT_EQ(told.is_closed, 1);
    EXPECT_EQ(told.has_intersections, crossing ? 1 : 0);
    EXPECT_EQ(told.is_valid, crossing ? 0 : 1);
    free_nsided_validation_results(&told);

    std::string error;
    int drawnForwards = 0, toldBackwards = 0;
    const int code = rbfPatch(curves, directions.data(), r.scale, toldBackwards, error);
    if (crossing) {
        EXPECT_EQ(code, TOLVANE_NSIDED_INVALID_BOUNDARY);
        EXPECT_NE(error.find("intersections"), std::string::npos) << error;
        return;
    }
    ASSERT_EQ(code, 0) << error;
    ASSERT_EQ(rbfPatch(forward.curves, nullptr, r.scale, drawnForwards, error), 0) << error;
    const double off = apart(drawnForwards, toldBackwards);
    EXPECT_LE(off, 1e-9 * r.scale) << "the arc's direction changes the patch";
}

INSTANTIATE_TEST_SUITE_P(Reversals, ReversedArcs,
                         ::testing::Values(ReversedCase{"lower_apart", 1e-4, 0, 1.0, 0.0},
                                           ReversedCase{"upper_apart_size_1e5_far", 1e-4, 2, 1e5, 1e5},
                                           ReversedCase{"upper_crossing_size_1em4_far", -1e-4, 2, 1e-4, 10.0},
                                           ReversedCase{"lower_crossing_size_1e5_far", -1e-4, 0, 1e5, 1e5}),
                         [](const ::testing::TestParamInfo<ReversedCase>& drawn) { return std::string(drawn.param.name); });

} // namespace

namespace {

struct SphereCase {
    const char* name;
    int sides;
    // The corners' angle from the pole.
    double cap;
    double radius;
    double far;
};

class SphereLoops : public FillHunt11, public ::testing::WithParamInterface<SphereCase> {};

// The figure that follows `label` in the text.
double figureAfter(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? std::numeric_limits<double>::quiet_NaN() : std::stod(text.substr(at + label.size()));
}

// Great-circle polygons round the pole of a sphere (corners 30 and 60 degrees from it) filled by the
// dialog's RBF patch at a tolerance of 1e-3 of the radius: a patch made meets every side, exact arcs
// of the sphere, within the tolerance at 500 points each, measured by the nearest point of the
// patch; a refusal names the patch's miss, more than the tolerance, and the tolerance itself.
// Before the figures were written to six decimals, a loop of radius 1e-4 was refused "by 0.000000
// (RMS 0.000000), more than the tolerance 0.000000". At radius 1e-4 the triangle, square and
// pentagon 60 degrees out are refused (missing by 8.8e-7, 2.6e-7 and 1.0e-7), while at radius 1
// and 1e5 the square and pentagon are made: the samples per curve follow the tolerance itself (20
// below 1e-3, 15 below 1e-2, else 10), not its share of the loop. The square 60 degrees out is
// made at the origin but refused 1e4 out (missing by 1.3e-3, and by 1.0e-3 to 1.3e-3 as it is
// turned about the pole there): a regular polygon spreads alike every way in its plane, so the
// axis along which the patch's box is laid is any.
TEST_P(SphereLoops, AreMetWithinTheToleranceOrRefusedNamingTheMiss)
{
    const SphereCase c = GetParam();
    const Eigen::Vector3d centre = c.far * Eigen::Vector3d(1.0, -2.0, 3.0);
    std::vector<Eigen::Vector3d> corners;
    for (int k = 0; k < c.sides; ++k) {
        const double around = 2.0 * std::numbers::pi * k / c.sides, down = c.cap * kDegree;
        corners.emplace_back(std::sin(down) * std::cos(around), std::sin(down) * std::sin(around), std::cos(down));
    }
    std::vector<int> curves;
    for (int k = 0; k < c.sides; ++k) {
        const Eigen::Vector3d& a = corners[static_cast<std::size_t>(k)];
        const Eigen::Vector3d& b = corners[static_cast<std::size_t>((k + 1) % c.sides)];
        const Eigen::Vector3d n = a.cross(b).normalized();
        curves.push_back(create_arc_enhanced(centre.x(), centre.y(), centre.z(), c.radius, n.x(), n.y(), n.z(), a.x(),
                                             a.y(), a.z(), 0.0, std::acos(a.dot(b))));
        ASSERT_GT(curves.back(), 0) << tolvane_test::lastError();
    }
    const double tolerance = 1e-3 * c.radius;
    const int surface = create_rbf_nsided_patch_with_cos(curves.data(), c.sides, nullptr, 0, tolerance, 0, 0.5);
    if (surface <= 0) {
        EXPECT_EQ(surface, TOLVANE_ERROR_PATCH_NOT_MADE);
        const std::string reason = tolvane_test::lastError();
        const bool misses = reason.find("misses its boundary constraints by ") != std::string::npos;
        const double miss = misses ? figureAfter(reason, "misses its boundary constraints by ")
                                   : figureAfter(reason, "departs from its boundary curves by up to ");
        EXPECT_NEAR(figureAfter(reason, "more than the tolerance "), tolerance, 1e-6 * tolerance) << reason;
        EXPECT_GT(miss, tolerance) << reason;
        return;
    }
    const auto* patch = orn_internal::getSurfaceAs<orn::geometry::Surface>(surface);
    ASSERT_NE(patch, nullptr);
    double worst = 0.0;
    for (const int curve : curves) {
        double start = 0.0, end = 1.0;
        ASSERT_EQ(get_curve_parameter_range(curve, &start, &end), 1);
        for (int i = 0; i <= 500; ++i) {
            Eigen::Vector3d p;
            ASSERT_EQ(evaluate_curve_position(curve, start + (end - start) * i / 500.0, &p.x(), &p.y(), &p.z()), 0);
            EXPECT_NEAR((p - centre).norm(), c.radius, 1e-12 * (c.radius + c.far)) << "the side leaves the sphere";
            worst = std::max(worst, tolvane::test_support::nearestOn(*patch, p, 60).distance);
        }
    }
    EXPECT_LE(worst, tolerance) << "the patch misses its sides";
}

INSTANTIATE_TEST_SUITE_P(
    GreatCircles, SphereLoops,
    ::testing::Values(SphereCase{"triangle_30", 3, 30.0, 1.0, 0.0}, SphereCase{"triangle_60", 3, 60.0, 1.0, 0.0},
                      SphereCase{"square_30_size_1em4", 4, 30.0, 1e-4, 0.0},
                      SphereCase{"square_60_size_1em4", 4, 60.0, 1e-4, 0.0},
                      SphereCase{"square_60", 4, 60.0, 1.0, 0.0}, SphereCase{"square_60_far", 4, 60.0, 1.0, 1e4},
                      SphereCase{"pentagon_30_size_1e5_far", 5, 30.0, 1e5, 1e5},
                      SphereCase{"pentagon_60_size_1em4_far", 5, 60.0, 1e-4, 1.0},
                      SphereCase{"pentagon_60_size_1e5", 5, 60.0, 1e5, 0.0}),
    [](const ::testing::TestParamInfo<SphereCase>& drawn) { return std::string(drawn.param.name); });

} // namespace

namespace {

// A horn closing in a cusp: the arc of radius 1 leaving the corner P = (0, 0) at `angle` to the
// x axis and bending up through 60 degrees to S, the line from S down to Q = (1, 0) and the line
// back along the x axis to P. Above the axis, below the arc: the arc bends into the horn, and no
// point inside sees its tip past it. Turned below the axis (a negative angle) the arc dips under
// the closing side and crosses it 2 sin |angle| from P.
struct Horn {
    double angle = 0.0;

    Eigen::Vector2d centre() const { return {-std::sin(angle), std::cos(angle)}; }
    double from() const { return angle - 0.5 * std::numbers::pi; }
    double to() const { return from() + 60.0 * kDegree; }
    Eigen::Vector2d tip() const { return Eigen::Vector2d::Zero(); }
    Eigen::Vector2d foot() const { return {1.0, 0.0}; }
    Eigen::Vector2d top() const { return centre() + Eigen::Vector2d(std::cos(to()), std::sin(to())); }
    bool inside(const Eigen::Vector2d& q) const
    {
        const Eigen::Vector2d side = foot() - top(), off = q - top();
        return q.y() >= 0.0 && (q - centre()).norm() >= 1.0 && side.x() * off.y() - side.y() * off.x() <= 0.0;
    }
    // Where the arc crosses the x axis again, for a negative angle.
    double crossing() const { return 2.0 * std::sin(-angle); }
};

struct HornLoop {
    Horn horn;
    Placement place;
    std::vector<int> curves;
};

HornLoop hornLoop(double angleDegrees, double scale, double far)
{
    HornLoop loop;
    loop.horn = Horn{angleDegrees * kDegree};
    const Horn& h = loop.horn;
    loop.place = turnedPlacement(11300, far * Eigen::Vector3d(-3.0, 1.0, 2.0), scale);
    loop.curves = {arc(loop.place, h.centre(), h.from(), h.to()), placedLine(loop.place, h.top(), h.foot()),
                   placedLine(loop.place, h.foot(), h.tip())};
    for (const int curve : loop.curves)
        EXPECT_GT(curve, 0) << tolvane_test::lastError();
    return loop;
}

// Whether every segment from the point to the arc (at 400 points) stays inside the horn, read at
// 400 points each.
bool seesTheArc(const Horn& h, const Eigen::Vector2d& from)
{
    for (int i = 1; i < 400; ++i) {
        const double a = h.from() + (h.to() - h.from()) * i / 400.0;
        const Eigen::Vector2d to = h.centre() + Eigen::Vector2d(std::cos(a), std::sin(a));
        for (int k = 1; k < 400; ++k)
            if (!h.inside(from + (to - from) * k / 400.0))
                return false;
    }
    return true;
}

struct HornCase {
    const char* name;
    double angle;
    double scale;
    double far;
};

class HornCusps : public FillHunt11, public ::testing::WithParamInterface<HornCase> {};

// Horns whose arc leaves the tip along the closing side or 0.01 to 1 degree above it do not meet
// themselves: both loop checks call them valid at 1e-9 of their size, the centre lies inside, and
// the fans and corner quads are refused saying the arc bends inward, which it does: the centre
// does not see the arc past it.
TEST_P(HornCusps, AreValidAndRefusedForTheArcBendingInward)
{
    const HornCase c = GetParam();
    const HornLoop loop = hornLoop(c.angle, c.scale, c.far);
    std::vector<int> curves = loop.curves;
    EXPECT_EQ(loopValid(curves, 1e-9 * c.scale), 1);
    EXPECT_EQ(rbfChecked(curves, 1e-9 * c.scale).intersections, 0);
    double centre[3] = {};
    ASSERT_EQ(calculate_nsided_centroid(curves.data(), 3, centre), 0) << tolvane_test::lastError();
    const Eigen::Vector2d seen = loop.place.local(Eigen::Vector3d(centre[0], centre[1], centre[2]));
    EXPECT_TRUE(loop.horn.inside(seen)) << "the centre lies outside the horn";
    EXPECT_FALSE(seesTheArc(loop.horn, seen)) << "the centre sees the whole arc";
    for (const bool quads : {false, true}) {
        const FillOutcome outcome = filled(curves, loop.place, [](const Eigen::Vector2d&) { return 0.0; }, quads, 8);
        EXPECT_NE(outcome.code, 0) << (quads ? "quads" : "fans") << " made";
        EXPECT_NE(outcome.reason.find("along curve 0, which bends inward"), std::string::npos) << outcome.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Horns, HornCusps,
                         ::testing::Values(HornCase{"tangent", 0.0, 1.0, 0.0},
                                           HornCase{"above_0_01_size_1em4", 0.01, 1e-4, 0.0},
                                           HornCase{"above_0_1_size_1e5_far", 0.1, 1e5, 1e5},
                                           HornCase{"above_1_far", 1.0, 1.0, 1e4}),
                         [](const ::testing::TestParamInfo<HornCase>& drawn) { return std::string(drawn.param.name); });

// A horn whose arc leaves the tip 0.5 degree below the closing side crosses it 2 sin 0.5° from the
// tip: both loop checks call it invalid at 1e-9 of its size, and the centre, both fills and the
// RBF patch refuse it, the fills naming the crossing.
TEST_F(FillHunt11, AHornWhoseArcCrossesItsClosingSideIsRefused)
{
    for (const double scale : {1e-4, 1.0, 1e5}) {
        SCOPED_TRACE("size " + std::to_string(scale));
        const HornLoop loop = hornLoop(-0.5, scale, scale);
        std::vector<int> curves = loop.curves;
        EXPECT_EQ(loopValid(curves, 1e-9 * scale), 0);
        EXPECT_EQ(rbfChecked(curves, 1e-9 * scale).intersections, 1);
        for (const bool quads : {false, true}) {
            const FillOutcome outcome = filled(curves, loop.place, [](const Eigen::Vector2d&) { return 0.0; }, quads, 8);
            ASSERT_NE(outcome.reason.find("The loop meets itself: curve 0 meets curve 2 at ("), std::string::npos)
                << outcome.reason;
            // Six digits of each coordinate, placed as far out as the horn is large.
            const Eigen::Vector2d at = namedPoint(outcome.reason, loop.place);
            const double digits = 1e-5 * (4.0 * scale + scale) / scale;
            EXPECT_NEAR(at.x(), loop.horn.crossing(), 1e-9 + digits) << outcome.reason;
            EXPECT_NEAR(at.y(), 0.0, 1e-9 + digits) << outcome.reason;
        }
        std::string error;
        int surface = 0;
        EXPECT_EQ(rbfPatch(curves, nullptr, scale, surface, error), TOLVANE_NSIDED_INVALID_BOUNDARY) << error;
    }
}

// Horns whose arc leaves the tip 0.1 and 0.01 degree below the closing side cross it 3.49e-3 and
// 3.49e-4 from the tip, dipping 1.52e-6 and 1.52e-8 under it, within the first step of the loop
// checks' polyline (1/64 of each side): both loop checks call them invalid at 1e-9 of their size,
// and the RBF patch refuses them. Before the checks compared neighbouring segments' curves where
// they cross, both called these horns valid (at 1e-6 too) and the RBF patch was made over them.
TEST_F(FillHunt11, HornsWhoseArcCrossesItsClosingSideWithinAStepAreInvalid)
{
    for (const double angle : {-0.1, -0.01})
        for (const double scale : {1e-4, 1.0, 1e5}) {
            SCOPED_TRACE("arc leaving " + std::to_string(angle) + " degrees below, size " + std::to_string(scale));
            const HornLoop loop = hornLoop(angle, scale, scale);
            std::vector<int> curves = loop.curves;
            EXPECT_EQ(loopValid(curves, 1e-9 * scale), 0);
            EXPECT_EQ(rbfChecked(curves, 1e-9 * scale).intersections, 1);
            std::string error;
            int surface = 0;
            EXPECT_EQ(rbfPatch(curves, nullptr, scale, surface, error), TOLVANE_NSIDED_INVALID_BOUNDARY) << error;
        }
}

} // namespace

namespace {

// A dome on a base from (-1, 0) to (1, 0) (two lines, meeting straight at (0.1, 0)): the unit arc
// from (1, 0) through 70 degrees to P, a second unit arc on from P through 90 degrees, its centre
// turned about P by `turn` (radians) so that the corner at P is 180 degrees less `turn` (reflex
// where the turn is negative), and the line from its end back to the base's start. Read as a
// polygon of kOutlinePerCurve points a curve, whose chords lie inside the arcs by (pi / 2 /
// kOutlinePerCurve)² / 8 at most, and whose area falls short of the dome's by less than 1e-6.
constexpr int kOutlinePerCurve = 1000;

struct Dome {
    double turn = 0.0;

    Eigen::Vector2d start() const { return {-1.0, 0.0}; }
    Eigen::Vector2d middle() const { return {0.1, 0.0}; }
    Eigen::Vector2d end() const { return {1.0, 0.0}; }
    double first() const { return 70.0 * kDegree; }
    Eigen::Vector2d corner() const { return {std::cos(first()), std::sin(first())}; }
    Eigen::Vector2d secondCentre() const { return corner() + Eigen::Rotation2Dd(turn) * (-corner()); }
    double secondFrom() const
    {
        const Eigen::Vector2d out = corner() - secondCentre();
        return std::atan2(out.y(), out.x());
    }
    double secondTo() const { return secondFrom() + 90.0 * kDegree; }
    Eigen::Vector2d top() const { return secondCentre() + Eigen::Vector2d(std::cos(secondTo()), std::sin(secondTo())); }

    std::vector<Eigen::Vector2d> outline() const
    {
        std::vector<Eigen::Vector2d> points;
        const auto straight = [&](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
            for (int k = 0; k < kOutlinePerCurve; ++k)
                points.push_back(a + (b - a) * k / kOutlinePerCurve);
        };
        const auto round = [&](const Eigen::Vector2d& centre, double from, double to) {
            for (int k = 0; k < kOutlinePerCurve; ++k) {
                const double a = from + (to - from) * k / kOutlinePerCurve;
                points.push_back(centre + Eigen::Vector2d(std::cos(a), std::sin(a)));
            }
        };
        straight(start(), middle());
        straight(middle(), end());
        round(Eigen::Vector2d::Zero(), 0.0, first());
        round(secondCentre(), secondFrom(), secondTo());
        straight(top(), start());
        return points;
    }
};

struct DomeCase {
    const char* name;
    double turnDegrees;
    double scale;
    double far;
};

class DomeCorners : public FillHunt11, public ::testing::WithParamInterface<DomeCase> {};

// Domes whose arcs meet at 180 degrees, or 1e-4 and 0.01 degree either side of it: the fans about
// the centre are made, and so are the corner quads where the corner is convex or straight; each
// faces the loop's way in every cell, keeps to the plane and the outline and covers its area once.
// Where the corner is reflex the quad there folds (its corner opens past 180 degrees), and the
// quads are refused naming that reflex corner. Before corners were read along the curves' tangents,
// the chords of the arcs' end steps (turning half a step of 1.1 and 1.4 degrees each) hid the
// reflex corner, and the quads were refused as "the hole turns back about this centre".
TEST_P(DomeCorners, AreTiledOnceOrRefusedNamingTheReflexCorner)
{
    const DomeCase c = GetParam();
    const Dome dome{c.turnDegrees * kDegree};
    const Placement place = turnedPlacement(11400, c.far * Eigen::Vector3d(2.0, 3.0, -1.0), c.scale);
    std::vector<int> curves{placedLine(place, dome.start(), dome.middle()),
                            placedLine(place, dome.middle(), dome.end()),
                            arc(place, Eigen::Vector2d::Zero(), 0.0, dome.first()),
                            arc(place, dome.secondCentre(), dome.secondFrom(), dome.secondTo()),
                            placedLine(place, dome.top(), dome.start())};
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    const std::vector<Eigen::Vector2d> outline = dome.outline();
    const double area = shoelace(outline);
    const double sag = std::pow(0.5 * std::numbers::pi / kOutlinePerCurve, 2) / 8.0;
    const double rounding = 1e-12 * (1.0 + c.far / c.scale);
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "fans");
        // The outline read over 60 cells a patch; their facing and area over 120 and 240, the
        // area extrapolated from both (the midpoint rule's error falls fourfold a halving).
        const FillOutcome outcome = filled(curves, place, outsideOf(outline), quads, 60);
        if (quads && c.turnDegrees < 0.0) {
            EXPECT_NE(outcome.code, 0);
            EXPECT_NE(outcome.reason.find("folds over itself: the loop turns back at its reflex corner at the start "
                                          "of curve 3"),
                      std::string::npos)
                << outcome.reason;
            continue;
        }
        ASSERT_EQ(outcome.code, 0) << outcome.reason;
        const auto& m = outcome.measure;
        EXPECT_LE(m.off, 1e-9 + rounding) << "the fill leaves the plane";
        EXPECT_LE(m.outside, 1e-9 + sag + rounding) << "the fill leaves the outline";
        const auto nowhere = [](const Eigen::Vector2d&) { return 0.0; };
        const auto fine = filled(curves, place, nowhere, quads, 120).measure;
        const auto finer = filled(curves, place, nowhere, quads, 240).measure;
        EXPECT_GT(std::min({m.least_facing, fine.least_facing, finer.least_facing}), 0.0) << "a cell turns over";
        EXPECT_NEAR((4.0 * finer.area - fine.area) / 3.0, area, 1e-5 * area) << "the fill overlaps or leaves gaps";
    }
}

INSTANTIATE_TEST_SUITE_P(Domes, DomeCorners,
                         ::testing::Values(DomeCase{"reflex_0_01", -0.01, 1.0, 0.0},
                                           DomeCase{"reflex_1em4_size_1e5_far", -1e-4, 1e5, 1e5},
                                           DomeCase{"straight_size_1em4", 0.0, 1e-4, 0.0},
                                           DomeCase{"convex_1em4_far", 1e-4, 1.0, 1e4},
                                           DomeCase{"convex_0_01_size_1e5", 0.01, 1e5, 0.0}),
                         [](const ::testing::TestParamInfo<DomeCase>& drawn) { return std::string(drawn.param.name); });

} // namespace
