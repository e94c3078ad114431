// Lines far out whose ends are 8 to 64 epsilons of their farthest coordinate apart: valid lines
// since LineCurve::isValid took 8 epsilons for 64. Each is read through the flat interface where
// a length known to a few bits could be divided by (evaluation, tangent, curvature, length,
// split, reverse, extension, sampling, a crossing) and judged against its own closed form, its
// exact ends taken in long double; the degree-1 NURBS through the same ends is judged by the same
// truth. Then loops far out holding such a line across a corner (a cut square and a quad cut into
// a near triangle) are filled by fans, corner quads, the RBF patch and the plate, and the fills
// measured over every cell against the loop's plane and outline (the RBF patch, a rectangle about
// the loop, against its plane only); a square whose corner runs on by such a line straight at its
// middle must be refused by the fans as seeing that line edge-on.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "interface/trimming/tolvane_trimming.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using Exact = Eigen::Matrix<long double, 3, 1>;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct FarLine {
    double out;   // distance of its start from the origin
    double apart; // its length in epsilons of its start's distance
    unsigned seed;
};

void PrintTo(const FarLine& c, std::ostream* out) { *out << c.apart << " epsilons, " << c.out << " out"; }

std::string farLineName(const testing::TestParamInfo<FarLine>& info)
{
    return support::identifier(std::to_string(static_cast<long long>(std::log10(info.param.out))) + "_" +
                               std::to_string(static_cast<long long>(info.param.apart)) + "eps_" +
                               std::to_string(info.param.seed));
}

struct Ends {
    Vec3 from, to;
    double farthest; // the largest magnitude of any of their coordinates
    double apart;    // how many epsilons of it they are apart
};

Ends endsOf(const FarLine& c)
{
    std::mt19937_64 random(c.seed);
    std::normal_distribution<double> normal;
    const auto direction = [&] { return Vec3(normal(random), normal(random), normal(random)).normalized(); };
    Ends e;
    e.from = c.out * direction();
    const Vec3 along = direction();
    e.to = e.from + c.apart * kEps * e.from.cwiseAbs().maxCoeff() * along;
    e.farthest = std::max(e.from.cwiseAbs().maxCoeff(), e.to.cwiseAbs().maxCoeff());
    e.apart = (e.to - e.from).norm() / (kEps * e.farthest);
    return e;
}

Exact exact(const Vec3& p) { return p.cast<long double>(); }

Vec3 pointOf(int curve, double t)
{
    double p[3] = {NAN, NAN, NAN};
    EXPECT_EQ(evaluate_curve_position(curve, t, &p[0], &p[1], &p[2]), 0);
    return Vec3(p[0], p[1], p[2]);
}

// The angle between a direction and the exact one, 4 (more than any angle) where it is not finite.
double angleFrom(const Vec3& d, const Exact& truth)
{
    if (!d.allFinite() || d.norm() == 0.0)
        return 4.0;
    const Exact u = exact(d).normalized(), w = truth.normalized();
    return static_cast<double>(std::atan2(u.cross(w).norm(), u.dot(w)));
}

Vec3 tangentOf(int curve, double t)
{
    double d[3] = {NAN, NAN, NAN};
    EXPECT_EQ(get_curve_tangent(curve, t, &d[0], &d[1], &d[2]), 0);
    return Vec3(d[0], d[1], d[2]);
}

// How far a point lies from the exact segment's closed form at t, in epsilons of the farthest
// coordinate.
double offAt(const Vec3& p, const Ends& e, long double t)
{
    const Exact truth = exact(e.from) + t * (exact(e.to) - exact(e.from));
    if (!p.allFinite())
        return std::numeric_limits<double>::infinity();
    return static_cast<double>((exact(p) - truth).norm()) / (kEps * e.farthest);
}

// What every read of a valid line must give: its points within 2 epsilons of the closed form, its
// tangent, curvature's tangent and length those of the exact ends to 1e-9.
void expectTheLinesClosedForm(int line, const Ends& e)
{
    const Exact chord = exact(e.to) - exact(e.from);
    for (const double t : {0.0, 0.125, 0.5, 0.875, 1.0}) {
        SCOPED_TRACE(testing::Message() << "t " << t);
        EXPECT_LE(offAt(pointOf(line, t), e, t), 2.0);
        EXPECT_LE(angleFrom(tangentOf(line, t), chord), 1e-9);
        double position[3], tangent[3], normal[3], curvature = NAN;
        ASSERT_EQ(evaluate_curve_curvature(line, t, position, tangent, normal, &curvature), 1)
            << tolvane_test::lastError();
        EXPECT_LE(angleFrom(Vec3(tangent[0], tangent[1], tangent[2]), chord), 1e-9);
        EXPECT_EQ(curvature, 0.0);
    }
    double length = NAN;
    ASSERT_EQ(get_total_length(line, &length), 0);
    EXPECT_NEAR(length, static_cast<double>(chord.norm()), 1e-9 * static_cast<double>(chord.norm()));
    std::vector<double> samples(3 * 64, NAN);
    const int count = sample_curve_advanced(line, 0, 64, samples.data(), 64);
    ASSERT_GT(count, 1);
    for (int k = 0; k < count; ++k) {
        const Vec3 p(samples[3 * k], samples[3 * k + 1], samples[3 * k + 2]);
        ASSERT_TRUE(p.allFinite()) << "sample " << k;
        const long double t = (exact(p) - exact(e.from)).dot(chord) / chord.squaredNorm();
        EXPECT_LE(offAt(p, e, std::clamp(t, 0.0L, 1.0L)), 2.0) << "sample " << k;
    }
}

class FillHunt77FarLine : public tolvane_test::RegistryTest, public testing::WithParamInterface<FarLine> {};

// A line 8 epsilons long and more is valid, and every read of it keeps to its closed form.
TEST_P(FillHunt77FarLine, ReadsAsItsExactEnds)
{
    const Ends e = endsOf(GetParam());
    SCOPED_TRACE(testing::Message() << "ends " << e.apart << " epsilons apart");
    const int line = create_curve_line(e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z());
    ASSERT_GT(line, 0) << tolvane_test::lastError();
    ASSERT_EQ(is_curve_valid(line), e.apart > 8.0 ? 1 : 0);
    expectTheLinesClosedForm(line, e);
}

// Reversed, the line is the same segment run back; extended by its own length at either end, it
// reaches one length further along itself, by the exact direction to the rounding of the far point.
TEST_P(FillHunt77FarLine, ReversesAndExtendsAlongItself)
{
    const Ends e = endsOf(GetParam());
    SCOPED_TRACE(testing::Message() << "ends " << e.apart << " epsilons apart");
    const int line = create_curve_line(e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z());
    ASSERT_GT(line, 0);
    const int back = reverse_curve(line);
    ASSERT_GT(back, 0) << tolvane_test::lastError();
    EXPECT_EQ(pointOf(back, 0.0), e.to);
    EXPECT_EQ(pointOf(back, 1.0), e.from);
    EXPECT_EQ(is_curve_valid(back), 1);
    const Ends reversed{e.to, e.from, e.farthest, e.apart};
    expectTheLinesClosedForm(back, reversed);

    const Exact chord = exact(e.to) - exact(e.from);
    const double length = static_cast<double>(chord.norm());
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at its start" : "at its end");
        const int longer = extend_curve(line, length, atStart, 0);
        ASSERT_GT(longer, 0) << tolvane_test::lastError();
        const Vec3 moved = atStart ? pointOf(longer, 0.0) : pointOf(longer, 1.0);
        const Vec3 kept = atStart ? pointOf(longer, 1.0) : pointOf(longer, 0.0);
        EXPECT_EQ(kept, atStart ? e.to : e.from);
        const Exact reach = exact(moved) - (atStart ? exact(e.from) : exact(e.to));
        EXPECT_LE(std::abs(static_cast<double>(reach.norm()) - length), 4 * kEps * e.farthest);
        // The far point rounds by an epsilon of its coordinates, so its direction is known to about
        // one over the line's length in epsilons.
        EXPECT_LE(angleFrom(Vec3((atStart ? -reach : reach).cast<double>()), chord), 4.0 / e.apart);
    }
}

// Split at its middle, the line gives two halves that meet where the closed form's middle rounds,
// ending at the exact ends; a half still 8 epsilons long is a valid line that runs the line's way,
// a shorter one is refused as one.
TEST_P(FillHunt77FarLine, SplitsIntoHalvesOfItself)
{
    const Ends e = endsOf(GetParam());
    SCOPED_TRACE(testing::Message() << "ends " << e.apart << " epsilons apart");
    const int line = create_curve_line(e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z());
    ASSERT_GT(line, 0);
    const double middle[1] = {0.5};
    int halves[2] = {0, 0};
    const int made = split_curve(line, middle, 1, halves);
    ASSERT_EQ(made, 2) << tolvane_test::lastError();
    EXPECT_EQ(pointOf(halves[0], 0.0), e.from);
    EXPECT_EQ(pointOf(halves[1], 1.0), e.to);
    EXPECT_LE(offAt(pointOf(halves[0], 1.0), e, 0.5L), 1.0);
    EXPECT_EQ(pointOf(halves[0], 1.0), pointOf(halves[1], 0.0));
    const Exact chord = exact(e.to) - exact(e.from);
    for (const int half : halves) {
        const Vec3 a = pointOf(half, 0.0), b = pointOf(half, 1.0);
        const double farthest = std::max(a.cwiseAbs().maxCoeff(), b.cwiseAbs().maxCoeff());
        const double apart = static_cast<double>((exact(b) - exact(a)).norm()) / (kEps * farthest);
        SCOPED_TRACE(testing::Message() << "half " << apart << " epsilons long");
        EXPECT_EQ(is_curve_valid(half), apart > 8.0 ? 1 : 0);
        if (is_curve_valid(half) == 1) {
            EXPECT_LE(angleFrom(tangentOf(half, 0.5), chord), 2.0 / apart);
        }
    }
}

// A long line across the short one, square to it through the point at t along it, meets it once
// there: within the tolerance and the rounding of the crossing's own ends, at t to the few bits the
// short line's direction is known to.
void expectMetOnceWhereCrossed(const Ends& e, double t, int mode)
{
    const int line = create_curve_line(e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z());
    ASSERT_GT(line, 0);
    const Exact chord = exact(e.to) - exact(e.from);
    const Vec3 across = chord.cast<double>().unitOrthogonal() * (1e6 * kEps * e.farthest);
    const double tolerance = 8 * kEps * e.farthest; // above the least the call takes, 4 epsilons
    const Exact crossingTruth = exact(e.from) + static_cast<long double>(t) * chord;
    const Vec3 at = crossingTruth.cast<double>();
    const int crossing = create_curve_line(at.x() - across.x(), at.y() - across.y(), at.z() - across.z(),
                                           at.x() + across.x(), at.y() + across.y(), at.z() + across.z());
    ASSERT_GT(crossing, 0);
    double records[7 * 4] = {};
    int count = -1;
    ASSERT_EQ(compute_curve_intersections(line, crossing, mode, tolerance, 1e-12, 100, 1, 0, records, &count, 4), 0)
        << tolvane_test::lastError();
    ASSERT_EQ(count, 1) << "the second at " << records[10] << " along the short line, " << records[11]
                        << " along the crossing, " << records[12] << " apart; the first at " << records[3];
    const Vec3 met(records[0], records[1], records[2]);
    EXPECT_LE(static_cast<double>((exact(met) - crossingTruth).norm()), tolerance + 4 * kEps * e.farthest);
    EXPECT_NEAR(records[3], t, 8.0 * t / e.apart);
    EXPECT_NEAR(records[4], 0.5, 1e-5);
}

class FillHunt77CrossedWithin : public tolvane_test::RegistryTest, public testing::WithParamInterface<FarLine> {};
class FillHunt77CrossedBeyond : public tolvane_test::RegistryTest, public testing::WithParamInterface<FarLine> {};

// Crossed at its middle, the line is met there once.
TEST_P(FillHunt77CrossedWithin, AtItsMiddleOnce)
{
    const Ends e = endsOf(GetParam());
    SCOPED_TRACE(testing::Message() << "ends " << e.apart << " epsilons apart");
    expectMetOnceWhereCrossed(e, 0.5, 0);
}

// Crossed at three times its length from its start, the line taken as the whole line through its
// ends is met there once.
TEST_P(FillHunt77CrossedBeyond, ThreeLengthsOutOnce)
{
    const Ends e = endsOf(GetParam());
    SCOPED_TRACE(testing::Message() << "ends " << e.apart << " epsilons apart");
    expectMetOnceWhereCrossed(e, 3.0, 1);
}

class FillHunt77FarNurbs : public tolvane_test::RegistryTest, public testing::WithParamInterface<FarLine> {};

// The degree-1 NURBS through the same two ends is the same segment: it reads as the line's closed
// form and has the line's verdict.
TEST_P(FillHunt77FarNurbs, IsTheLineThroughItsEnds)
{
    const Ends e = endsOf(GetParam());
    SCOPED_TRACE(testing::Message() << "ends " << e.apart << " epsilons apart");
    const double points[6] = {e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z()};
    const double weights[2] = {1.0, 1.0};
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    const int nurbs = create_curve_nurbs(points, 2, weights, knots, 4, 1);
    ASSERT_GT(nurbs, 0) << tolvane_test::lastError();
    for (const double t : {0.0, 0.25, 0.5, 1.0})
        EXPECT_LE(offAt(pointOf(nurbs, t), e, t), 2.0) << "t " << t;
    const int line = create_curve_line(e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z());
    EXPECT_EQ(is_curve_valid(nurbs), is_curve_valid(line)) << "the line's verdict is " << is_curve_valid(line);

    // Extended by its own length, it carries on along itself as the line does, by the exact
    // direction to the rounding of the far point.
    const Exact chord = exact(e.to) - exact(e.from);
    const double length = static_cast<double>(chord.norm());
    const int longer = extend_curve(nurbs, length, false, 0);
    ASSERT_GT(longer, 0) << tolvane_test::lastError();
    double start = NAN, end = NAN;
    ASSERT_EQ(get_curve_parameter_range(longer, &start, &end), 1);
    const Exact reach = exact(pointOf(longer, end)) - exact(e.to);
    EXPECT_LE(std::abs(static_cast<double>(reach.norm()) - length), 4 * kEps * e.farthest);
    EXPECT_LE(angleFrom(Vec3(reach.cast<double>()), chord), 4.0 / e.apart);
}

std::vector<FarLine> farLines(std::initializer_list<double> outs, std::initializer_list<double> aparts)
{
    std::vector<FarLine> cases;
    unsigned seed = 7700;
    for (const double out : outs)
        for (const double apart : aparts)
            for (int k = 0; k < 2; ++k)
                cases.push_back({out, apart, seed++});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ShortFarLines, FillHunt77FarLine,
                         testing::ValuesIn(farLines({1e3, 1e5, 1e8}, {9, 12, 20, 40, 63, 100})), farLineName);
INSTANTIATE_TEST_SUITE_P(ShortFarLines, FillHunt77CrossedBeyond,
                         testing::ValuesIn(farLines({1e3, 1e5, 1e8}, {9, 12, 20, 40, 63, 100})), farLineName);
INSTANTIATE_TEST_SUITE_P(ShortFarLines, FillHunt77CrossedWithin,
                         testing::ValuesIn(farLines({1e3, 1e5, 1e8}, {9, 12, 20, 40, 63, 100})), farLineName);
// Lines a thousand epsilons long and more, at the same places and in the same directions.
INSTANTIATE_TEST_SUITE_P(LongFarLines, FillHunt77CrossedWithin,
                         testing::ValuesIn(farLines({1e3, 1e5, 1e8}, {1e3, 1e5, 1e8, 1e12})), farLineName);
INSTANTIATE_TEST_SUITE_P(FarNurbsPast64, FillHunt77FarNurbs, testing::ValuesIn(farLines({1e3, 1e5, 1e8}, {70, 100})),
                         farLineName);
// Under 64 epsilons apart the NURBS is valid, as the line is, and reads as its closed form, but
// extend_curve refuses it: "the end moves by 3.69e-12 over the range, within the rounding 1.17e-11
// of the curve's coordinates" (20 epsilons 1e3 out), where the line through the same ends extends
// along itself. NurbsCurve::extend (kernel/curves/nurbs_curve.cpp) still takes coordinateRounding,
// 64 epsilons of the farthest coordinate, for the least movement with a direction; every case
// 9 to 63 epsilons apart, 1e3 to 1e8 out, is refused so.
INSTANTIATE_TEST_SUITE_P(DISABLED_FarNurbsUnder64, FillHunt77FarNurbs,
                         testing::ValuesIn(farLines({1e3, 1e5, 1e8}, {9, 12, 20, 40, 63})), farLineName);

// A loop far out, a square of its size cut across one corner by a line `apart` epsilons of its
// farthest coordinate long, or a quad whose fourth side is such a line (a near triangle), or a
// square whose corner runs on by such a line straight at its middle and back out (a spur).
enum class CutLoop { CutSquare, NearTriangle, Spur };

const char* loopName(CutLoop loop)
{
    return loop == CutLoop::CutSquare ? "square" : loop == CutLoop::NearTriangle ? "triangle" : "spur";
}

struct CutCorner {
    CutLoop loop;
    support::PlacedScene scene;
    double apart;
};

void PrintTo(const CutCorner& c, std::ostream* out)
{
    *out << loopName(c.loop) << ", " << c.scene.name << ", " << c.apart << " epsilons";
}

std::string cutCornerName(const testing::TestParamInfo<CutCorner>& info)
{
    return support::identifier(std::string(loopName(info.param.loop)) + "_" + info.param.scene.name + "_" +
                               std::to_string(static_cast<long long>(info.param.apart)));
}

struct DrawnLoop {
    support::Placement place;
    std::vector<Vec2> polygon;
    std::vector<int> curves;
    int tiny = -1;       // the cut's index among the curves
    double apart = 0.0;  // its length in the world, in epsilons of its farthest coordinate
};

DrawnLoop drawnLoop(const CutCorner& c)
{
    DrawnLoop d;
    d.place = support::scenePlacement(c.scene, 77, Vec3(0.6, -0.48, 0.64));
    const double farthest = (d.place.origin.cwiseAbs().array() + 2 * d.place.scale).maxCoeff();
    const double cut = c.apart * kEps * farthest / d.place.scale / std::sqrt(2.0);
    switch (c.loop) {
    case CutLoop::CutSquare:
        d.polygon = {{0, 0}, {1, 0}, {1, 1 - cut}, {1 - cut, 1}, {0, 1}};
        break;
    case CutLoop::NearTriangle:
        d.polygon = {{0, 0}, {1, 0}, {1, 1 - cut}, {1 - cut, 1}};
        break;
    case CutLoop::Spur:
        d.polygon = {{0, 0}, {1, 0}, {1, 1}, {1 - cut, 1 - cut}, {0, 1}};
        break;
    }
    d.tiny = 2;
    d.curves = support::polygonLines(d.polygon, d.place);
    const Vec3 from = support::curveAt(d.curves[2], 0.0), to = support::curveAt(d.curves[2], 1.0);
    d.apart = (to - from).norm() / (kEps * std::max(from.cwiseAbs().maxCoeff(), to.cwiseAbs().maxCoeff()));
    return d;
}

class FillHunt77CutCorner : public tolvane_test::RegistryTest, public testing::WithParamInterface<CutCorner> {};
class FillHunt77Fans : public FillHunt77CutCorner {};
class FillHunt77CornerQuads : public FillHunt77CutCorner {};
class FillHunt77Rbf : public FillHunt77CutCorner {};
class FillHunt77Plate : public FillHunt77CutCorner {};

// The fans or the corner quads cover the loop once, facing its way, in its plane and within its
// outline, over every cell.
void expectCoveredOnce(const CutCorner& c, bool quads)
{
    const DrawnLoop d = drawnLoop(c);
    SCOPED_TRACE(testing::Message() << "the cut is " << d.apart << " epsilons long");
    ASSERT_EQ(is_curve_valid(d.curves[static_cast<std::size_t>(d.tiny)]), 1);
    SCOPED_TRACE(quads ? "corner quads" : "fans");
    const auto made = support::filled(d.curves, d.place, support::outsideOf(d.polygon), quads, 24);
    EXPECT_EQ(made.code, 0) << made.reason;
    if (made.code == 0)
        support::expectFlatRegionFilledOnce(made.measure, std::abs(support::shoelace(d.polygon)), d.place);
}

TEST_P(FillHunt77Fans, CoverTheLoopOnce)
{
    for (const bool quads : {false, true})
        expectCoveredOnce(GetParam(), quads);
}

TEST_P(FillHunt77CornerQuads, CoverTheLoopOnce) { expectCoveredOnce(GetParam(), true); }

class FillHunt77ShortSide : public FillHunt77CutCorner {};

// A side a few epsilons long is seen as it stands from the middle: the cut, across the ray, is
// covered by the corner quads; the spur, along it, is refused by the fans as seen edge-on.
TEST_P(FillHunt77ShortSide, IsSeenAsItStands)
{
    if (GetParam().loop != CutLoop::Spur) {
        expectCoveredOnce(GetParam(), true);
        return;
    }
    const DrawnLoop d = drawnLoop(GetParam());
    SCOPED_TRACE(testing::Message() << "the spur is " << d.apart << " epsilons long");
    const auto made = support::fillPatchesAbout(d.curves, d.place.world(Vec2(0.5, 0.5)), false);
    EXPECT_NE(made.code, 0) << "fans made over a side seen edge-on";
    EXPECT_NE(made.reason.find("the fan of curve 2 is seen edge-on from the centre"), std::string::npos) << made.reason;
}

// The RBF check tells the loop closed and valid, its cut a curve like any other, and the patch is
// made flat in the loop's plane, facing one way.
TEST_P(FillHunt77Rbf, PatchKeepsToTheLoopsPlane)
{
    const DrawnLoop d = drawnLoop(GetParam());
    SCOPED_TRACE(testing::Message() << "the cut is " << d.apart << " epsilons long");
    const double tolerance = support::fillTolerance(d.curves);
    const support::RbfCheck check = support::rbfChecked(d.curves, tolerance);
    EXPECT_EQ(check.closed, 1) << check.issues;
    EXPECT_EQ(check.valid, 1) << check.issues;
    const support::RbfPatch patch = support::rbfPatchOf(d.curves, tolerance, tolerance);
    ASSERT_EQ(patch.code, 0) << patch.error;
    // The patch spans a rectangle about the loop, not the loop's outline alone, so only its plane
    // and which way it faces are the loop's to judge.
    const auto m = support::measureFill(d.place, support::outsideOf(d.polygon), {patch.surface}, 24);
    EXPECT_LE(m.off, 1e-3 + support::farRounding(d.place)) << "the patch leaves the loop's plane";
    EXPECT_GT(std::abs(m.least_facing), 0.0) << "a cell stands edge-on";
    EXPECT_GT(m.least_facing * m.most_facing, 0.0) << "the patch faces both ways";
}

// Of a near triangle, the plate is the Coons blend of its four sides: flat, facing the loop's way
// where it does not collapse onto the cut, and through every side.
TEST_P(FillHunt77Plate, KeepsItsSides)
{
    const DrawnLoop d = drawnLoop(GetParam());
    SCOPED_TRACE(testing::Message() << "the cut is " << d.apart << " epsilons long");
    const double tolerance = support::fillTolerance(d.curves);
    const int plate = support::plateOf(d.curves, tolerance, 0, false);
    ASSERT_GT(plate, 0) << support::plateError();
    const auto* surface = storedSurface(plate);
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(support::farthestOffTheSides(*surface, d.curves), 1e-3 * d.place.scale);
    const auto m = support::measureFill(d.place, support::outsideOf(d.polygon), {plate}, 24);
    EXPECT_LE(m.off, 1e-6 + support::farRounding(d.place));
    EXPECT_LE(m.outside, 1e-5 + support::farRounding(d.place));
    EXPECT_GE(m.least_facing, 0.0);
    EXPECT_NEAR(m.area, std::abs(support::shoelace(d.polygon)), 1e-3);
}

constexpr support::PlacedScene kOutToTheThousand[] = {{"1 at 1e3", 1.0, 1e3}, {"1e-4 at 1e3", 1e-4, 1e7}};
constexpr support::PlacedScene kOutBeyond[] = {{"1 at 1e5", 1.0, 1e5}, {"1e3 at 1e8", 1e3, 1e5}};

// The loop with a cut of each length (12, 24 and 48 epsilons unless told) in each scene; with
// `control`, also the same loop at the origin with its cut a few hundredths of it, plain to see.
std::vector<CutCorner> cutCorners(std::initializer_list<CutLoop> loops, std::initializer_list<support::PlacedScene> scenes,
                                  bool control, std::initializer_list<double> aparts = {12.0, 24.0, 48.0})
{
    std::vector<CutCorner> cases;
    for (const CutLoop loop : loops) {
        if (control)
            cases.push_back({loop, support::kUnitScene, 1e14});
        for (const support::PlacedScene& scene : scenes)
            for (const double apart : aparts)
                cases.push_back({loop, scene, apart});
    }
    return cases;
}

constexpr std::initializer_list<CutLoop> kBothLoops{CutLoop::CutSquare, CutLoop::NearTriangle};
constexpr std::initializer_list<support::PlacedScene> kFarOut{kOutToTheThousand[0], kOutToTheThousand[1], kOutBeyond[0],
                                                              kOutBeyond[1]};

INSTANTIATE_TEST_SUITE_P(CutAtTheOrigin, FillHunt77Fans, testing::ValuesIn(cutCorners(kBothLoops, {}, true)),
                         cutCornerName);
// Far out the corner quads cover the near triangle (its own Coons patch) and the square cut by 24
// and 48 epsilons: the fan check holds a side shorter than rounding as seen edge-on only where
// it stands off the ray from the centre by less than a quarter of its length.
INSTANTIATE_TEST_SUITE_P(CutFarOut, FillHunt77CornerQuads,
                         testing::ValuesIn(cutCorners({CutLoop::NearTriangle}, kFarOut, false)),
                         cutCornerName);
INSTANTIATE_TEST_SUITE_P(SquareCutFarOut, FillHunt77CornerQuads,
                         testing::ValuesIn(cutCorners({CutLoop::CutSquare}, kFarOut, false, {24.0, 48.0})), cutCornerName);
// Cut by 12 epsilons, the square's corner quads are refused: "The four curves give no corner quad:
// Boundary curve 0 is missing or invalid" (every scene). The quads at the cut's ends each take half
// of it, a line 6 epsilons long, which is no valid line (LineCurve::isValid asks for 8).
INSTANTIATE_TEST_SUITE_P(DISABLED_SquareCutFarOut, FillHunt77CornerQuads, testing::ValuesIn(cutCorners({CutLoop::CutSquare}, kFarOut, false, {12.0})),
                         cutCornerName);
// Far out the fans are refused for every loop with a cut of 12 to 48 epsilons, 1e3 to 1e8 out:
// "Triangular patch creation failed: A patch could not be stored", the store reading "The surface
// has no area". The fan check passes them, but the cut's fan is a sliver as wide as the cut is
// long, and hasNoArea (kernel/surfaces/area_presence.cpp) takes a surface narrower than
// coordinateRounding of its box, 64 epsilons of its farthest coordinate, for one with no area.
INSTANTIATE_TEST_SUITE_P(DISABLED_CutFarOut, FillHunt77Fans, testing::ValuesIn(cutCorners(kBothLoops, kFarOut, false)),
                         cutCornerName);

// Sizes 1e-4 to 1e5, 1e3 to 1e7 sizes out, where a cut of 20 epsilons is more than the trillionth
// of its reach below which a fan has no area; spurs also at the origin.
constexpr support::PlacedScene kAcrossSizes[] = {{"1e-4 at 1", 1e-4, 1e4}, {"1 at 1e4", 1.0, 1e4},
                                                 {"1e3 at 1e6", 1e3, 1e3},  {"1e5 at 1e8", 1e5, 1e3},
                                                 {"10 at 1e8", 10.0, 1e7},  {"1e-4 at 1e3", 1e-4, 1e7}};
constexpr support::PlacedScene kAtTheOrigin[] = {{"1e-4 at the origin", 1e-4, 0.0}, {"1e5 at the origin", 1e5, 0.0}};
INSTANTIATE_TEST_SUITE_P(AcrossSizes, FillHunt77ShortSide,
                         testing::ValuesIn(cutCorners({CutLoop::CutSquare, CutLoop::Spur},
                                                      {kAcrossSizes[0], kAcrossSizes[1], kAcrossSizes[2], kAcrossSizes[3],
                                                       kAcrossSizes[4], kAcrossSizes[5]},
                                                      false, {20.0, 40.0})),
                         cutCornerName);
INSTANTIATE_TEST_SUITE_P(AtTheOrigin, FillHunt77ShortSide,
                         testing::ValuesIn(cutCorners({CutLoop::Spur}, {kAtTheOrigin[0], kAtTheOrigin[1]}, false,
                                                      {20.0, 40.0})),
                         cutCornerName);

INSTANTIATE_TEST_SUITE_P(CutEverywhere, FillHunt77Rbf,
                         testing::ValuesIn(cutCorners(kBothLoops, {kOutToTheThousand[0], kOutToTheThousand[1],
                                                                   kOutBeyond[0], kOutBeyond[1]},
                                                      true)),
                         cutCornerName);

INSTANTIATE_TEST_SUITE_P(NearTriangles, FillHunt77Plate,
                         testing::ValuesIn(cutCorners({CutLoop::NearTriangle},
                                                      {kOutToTheThousand[0], kOutBeyond[0], kOutBeyond[1]}, true)),
                         cutCornerName);
// The near triangle of size 1e-4 1e3 out (1e7 sizes) is refused by the plate with a cut of 12, 24
// and 48 epsilons: "The plate folds over itself at (u, v) = (0, 0.975): its frame turns back at a
// corner or bends in too far for one patch across it". Its sides are straight and the quad convex,
// so its Coons blend, the plate's, is bilinear and folds nowhere; there the cut is 5e-8 of the
// loop and the placement rounds its coordinates to 2e-9 of it, so the fold read next to the cut
// (u = 0, the collapsing side) is that rounding. The same loop at size 1 and 1e3 is made.
INSTANTIATE_TEST_SUITE_P(DISABLED_SmallNearTriangle, FillHunt77Plate,
                         testing::ValuesIn(cutCorners({CutLoop::NearTriangle}, {kOutToTheThousand[1]}, false)),
                         cutCornerName);

}  // namespace
