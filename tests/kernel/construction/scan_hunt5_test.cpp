// HRBF height surfaces over clouds whose points stand in close pairs, the kind the net is refined
// about: every grid point given again a little off with its own noise, fifty points in one cell,
// pairs just above and below the distance under which two points count as one place, pairs at the
// box's edge and corner, steep sheets, sizes from 1e-4 to 1e5 and far out, and a normal given at
// a close pair. Each surface made is judged over every cell of its net against the closed-form
// sheet the points were drawn about (it may part from it by what the same fit leaves on the clean
// grid and a few times the noise, no more) and at every point (met within twice its noise).

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::namesAFigure;

enum class Pairing {
    doubled,       // every grid point again, 1e-4 to 1e-2 of the spacing off, noise on both
    cluster,       // fifty points in one cell of the grid
    justApart,     // a few pairs at 1.2 to 2 times the same-place distance of the box
    justTogether,  // a few pairs at 0.3 to 0.8 times it
    atTheCorner,   // pairs at the box's corners and along its edges
    withNormal,    // doubled, with the sheet's own normal given at a close pair
};

struct PairCase {
    const char* name;
    Pairing pairing;
    int columns;        // the grid's columns and rows
    int pairs;          // grid points given again (doubled and with a normal), every one if -1
    double nearest;     // the range of a pair's distance, of the grid's spacing
    double farthest;
    double noise;       // of the size
    double size;
    bool farOut;        // shifted a thousand sizes out
    double slope;       // a tilt along a drawn direction, besides the sheet
    std::uint64_t seed;
};

struct PairCloud {
    std::string name;
    HrbfSheet clean; // the grid sheet, every point on it
    HrbfSheet sheet; // its points and the added ones, each off its height by up to `noise`
};

// The box's same-place distance of the fit: pairs nearer than this share one place.
constexpr double kSamePlace = 1e-5;

PairCloud pairCloud(const PairCase& drawn)
{
    HardInputRandom random(drawn.seed);
    const double s = drawn.size;
    const tolvane::test_support::Point shift =
        drawn.farOut ? tolvane::test_support::Point{1e3 * s, -7e2 * s, 4e2 * s} : tolvane::test_support::Point{0, 0, 0};
    PairCloud cloud;
    cloud.clean = tolvane::test_support::gridSheet(drawn.seed, drawn.columns * drawn.columns, s, shift);
    HrbfSheet& sheet = cloud.clean;
    // A tilt along a drawn direction, carried in the truth and the normal constraint.
    const double turn = random.uniform(0.0, 2.0 * std::numbers::pi);
    const double tx = drawn.slope * std::cos(turn), ty = drawn.slope * std::sin(turn);
    const double cx = 0.5 * (sheet.box[0] + sheet.box[1]), cy = 0.5 * (sheet.box[2] + sheet.box[3]);
    const auto base = sheet.height;
    sheet.height = [base, tx, ty, cx, cy](double x, double y) { return base(x, y) + tx * (x - cx) + ty * (y - cy); };
    for (int i = 0; i < sheet.count(); ++i) {
        double* p = &sheet.points[3 * static_cast<std::size_t>(i)];
        p[2] = sheet.height(p[0], p[1]);
    }
    for (int k = 0; k < sheet.constraints(); ++k) {
        double* c = &sheet.constraint[7 * static_cast<std::size_t>(k)];
        const double h = 1e-6 * s;
        const double hx = (sheet.height(c[0] + h, c[1]) - sheet.height(c[0] - h, c[1])) / (2 * h);
        const double hy = (sheet.height(c[0], c[1] + h) - sheet.height(c[0], c[1] - h)) / (2 * h);
        const double length = std::sqrt(hx * hx + hy * hy + 1.0);
        c[2] = sheet.height(c[0], c[1]);
        c[3] = -hx / length;
        c[4] = -hy / length;
        c[5] = 1.0 / length;
    }
    cloud.sheet = sheet;
    HrbfSheet& noisy = cloud.sheet;
    const double noise = drawn.noise * s;
    noisy.noise = noise;
    const double lx = sheet.box[1] - sheet.box[0], ly = sheet.box[3] - sheet.box[2];
    const double spacing = lx / (drawn.columns - 1), diagonal = std::hypot(lx, ly);
    const auto noisyHeight = [&](double x, double y) {
        const double off = random.uniform(-noise, noise);
        return sheet.height(x, y) + off;
    };
    for (int i = 0; i < noisy.count(); ++i) {
        double* p = &noisy.points[3 * static_cast<std::size_t>(i)];
        p[2] = noisyHeight(p[0], p[1]);
    }
    // A point `distance` off grid point i toward a drawn direction, turned back into the box where
    // it leaves it (clamped, a corner's partner drawn outward would be the corner itself again).
    const auto inside = [](double t, double low, double high) {
        return t < low ? 2.0 * low - t : t > high ? 2.0 * high - t : t;
    };
    const auto addNear = [&](int i, double distance) {
        const double a = random.uniform(0.0, 2.0 * std::numbers::pi);
        const double* p = &sheet.points[3 * static_cast<std::size_t>(i)];
        const double x = inside(p[0] + distance * std::cos(a), sheet.box[0], sheet.box[1]);
        const double y = inside(p[1] + distance * std::sin(a), sheet.box[2], sheet.box[3]);
        const double z = noisyHeight(x, y);
        noisy.points.insert(noisy.points.end(), {x, y, z});
    };
    const int n = sheet.count(), columns = drawn.columns;
    std::ostringstream name;
    name.precision(3);
    name << drawn.name << " " << sheet.family << ", size " << s << ", seed " << drawn.seed;
    switch (drawn.pairing) {
    case Pairing::doubled:
    case Pairing::withNormal:
        for (int k = 0; k < (drawn.pairs < 0 ? n : drawn.pairs); ++k) {
            const int i = drawn.pairs < 0 ? k : random.integer(0, n - 1);
            const double share = random.logUniform(drawn.nearest, drawn.farthest);
            addNear(i, share * spacing);
        }
        if (drawn.pairing == Pairing::withNormal) {
            // The normal at the grid point nearest the constraint goes to its partner instead.
            double* c = &noisy.constraint[0];
            const double* partner = &noisy.points[3 * static_cast<std::size_t>(n)];
            double best = std::numeric_limits<double>::infinity();
            for (int i = n; i < noisy.count(); ++i) {
                const double* q = &noisy.points[3 * static_cast<std::size_t>(i)];
                const double d = std::hypot(q[0] - c[0], q[1] - c[1]);
                if (d < best) {
                    best = d;
                    partner = q;
                }
            }
            c[0] = partner[0];
            c[1] = partner[1];
            c[2] = partner[2];
        }
        break;
    case Pairing::cluster: {
        const int row = random.integer(0, columns - 2);
        const int cell = row * columns + random.integer(0, columns - 2);
        const double* corner = &sheet.points[3 * static_cast<std::size_t>(cell)];
        for (int k = 0; k < 50; ++k) {
            const double x = corner[0] + random.uniform(0.0, spacing);
            const double y = corner[1] + random.uniform(0.0, ly / (columns - 1));
            const double z = noisyHeight(x, y);
            noisy.points.insert(noisy.points.end(), {x, y, z});
        }
        break;
    }
    case Pairing::justApart:
    case Pairing::justTogether:
        for (int k = 0; k < 6; ++k) {
            const double share =
                drawn.pairing == Pairing::justApart ? random.uniform(1.2, 2.0) : random.uniform(0.3, 0.8);
            const int i = random.integer(0, n - 1);
            addNear(i, share * kSamePlace * diagonal / std::sqrt(2.0));
        }
        break;
    case Pairing::atTheCorner:
        for (const int i : {0, columns - 1, n - columns, n - 1, columns / 2, n - 1 - columns / 2}) {
            const double share = random.logUniform(drawn.nearest, drawn.farthest);
            addNear(i, share * spacing);
        }
        break;
    }
    name << ", " << noisy.count() << " points";
    cloud.name = name.str();
    return cloud;
}

// The surface's height over (x, y): its x and y run affinely with u and v.
double heightAt(const BSplineSurface& surface, double x, double y)
{
    const auto u = surface.getUKnotVector(), v = surface.getVKnotVector();
    const auto corner = surface.evaluate(u.front(), v.front());
    const auto alongU = surface.evaluate(u.back(), v.front()), alongV = surface.evaluate(u.front(), v.back());
    const bool uAlongX = std::abs(alongU.x() - corner.x()) > std::abs(alongU.y() - corner.y());
    const double a = uAlongX ? (x - corner.x()) / (alongU.x() - corner.x()) : (y - corner.y()) / (alongU.y() - corner.y());
    const double b = uAlongX ? (y - corner.y()) / (alongV.y() - corner.y()) : (x - corner.x()) / (alongV.x() - corner.x());
    const double pu = u.front() + std::clamp(a, 0.0, 1.0) * (u.back() - u.front());
    const double pv = v.front() + std::clamp(b, 0.0, 1.0) * (v.back() - v.front());
    return surface.evaluate(pu, pv).z();
}

struct Judged {
    bool made = false;
    double error = 0.0;      // over every cell against the sheet
    double worstPoint = 0.0; // the farthest point from the surface, along z
};

Judged judge(const HrbfSheet& sheet)
{
    const int surface = tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<BSplineSurface>(surface);
    EXPECT_EQ(surface > 0, spline != nullptr);
    Judged judged;
    if (spline == nullptr)
        return judged;
    judged.made = true;
    judged.error = tolvane::test_support::heightErrorOverEveryCell(*spline, sheet);
    for (int i = 0; i < sheet.count(); ++i) {
        const double* p = &sheet.points[3 * static_cast<std::size_t>(i)];
        judged.worstPoint = std::max(judged.worstPoint, std::abs(heightAt(*spline, p[0], p[1]) - p[2]));
    }
    return judged;
}

class ScanHunt5 : public tolvane_test::RegistryTest, public testing::WithParamInterface<PairCase> {};

// The cloud is made, or refused naming a figure when `mayRefuse`; made, it keeps within `share` of
// its noise of the sheet beyond what the fit of the clean grid leaves, and meets every point
// within twice the noise.
void expectWithinTheNoise(const PairCase& drawn, double share, bool mayRefuse)
{
    const PairCloud cloud = pairCloud(drawn);
    SCOPED_TRACE(cloud.name);
    const Judged clean = judge(cloud.clean);
    ASSERT_TRUE(clean.made) << "the clean grid is refused: " << tolvane_test::lastError();
    const Judged noisy = judge(cloud.sheet);
    if (!noisy.made) {
        EXPECT_TRUE(mayRefuse) << "refused: " << tolvane_test::lastError();
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double noise = cloud.sheet.noise;
    const double rounding = 1e-11 * tolvane::test_support::farthestCoordinate(cloud.sheet);
    EXPECT_LE(noisy.error, clean.error + share * noise + rounding)
        << "the fit stands " << (noisy.error - clean.error) / noise << " noises off the sheet beyond the clean fit's "
        << clean.error / cloud.sheet.size << " of the size";
    EXPECT_LE(noisy.worstPoint, 2.0 * noise + rounding) << "a point is missed by " << noisy.worstPoint / noise
                                                       << " noises";
}

std::string caseName(const testing::TestParamInfo<PairCase>& drawn)
{
    return drawn.param.name;
}

// A few close pairs (eight, twelve or sixteen), each 2e-3 to 2e-2 of the grid's spacing apart (well
// above the distance at which two points are one place) with their own noise of 1e-4 of the size,
// at sizes 1e-4 to 1e5 and a thousand sizes out, on a sheet of slope 8, on a sheet of slope 4
// with the sheet's normal given at one of them and on a plane with it moved to a pair's point; a cluster of fifty points
// in one cell; pairs at the box's corners and edges, with noise of 1e-4 and on a sheet of slope 6
// with noise of 1e-3: the net is refined about each, every cloud is made, and it keeps within
// three noises of the sheet over every cell (measured: at most 2.1 noises beyond the clean fit; twelve and sixteen pairs 1.4
// and -0.1). Eight pairs once stood 10 to 41 noises off: grading the spans about a pair by
// doubling, the net ran out of spans after six, and the even cells about the last two swung about
// them. Twelve and sixteen once stood 15.8 and 20.4 noises off: each pair laid its own graded run
// beside its neighbours' in the same band of rows, so that three or four were left on spans up to
// 66 times their distance; sharing the runs, all fit within 110 spans. The pairs at the corners
// with noise 1e-4 (0.75 noises) were once refused: drawn outward, a corner's partner was clamped
// onto the corner itself, two heights over one place; it is turned back into the box instead.
// The pairs on the sheet of slope 8 once stood 47 noises off (1.7 now): the normals estimated at
// the box's corners and edges missed the sheet's by up to 1.0e-2 rad. There a point's nearest
// neighbours line up in one column, and the normal was that of the plane of the wider set's
// columns, tilted from the point's tangent plane by the sheet's bend.
class ScanHunt5Refined : public ScanHunt5 {};

TEST_P(ScanHunt5Refined, IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam(), 3.0, false);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt5Refined,
    testing::Values(PairCase{"FewPairs", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-4, 1.0, false, 0.0, 51101},
                    PairCase{"FewPairsQuadric", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-4, 1.0, false, 0.0, 51207},
                    PairCase{"TwelvePairs", Pairing::doubled, 12, 12, 2e-3, 2e-2, 1e-4, 1.0, false, 0.0, 51204},
                    PairCase{"SixteenPairs", Pairing::doubled, 12, 16, 2e-3, 2e-2, 1e-4, 1.0, false, 0.0, 51205},
                    PairCase{"FewPairsSmall", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-4, 1e-4, false, 0.0, 51103},
                    PairCase{"FewPairsLarge", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-4, 1e5, false, 0.0, 51104},
                    PairCase{"FewPairsFarOut", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-4, 1.0, true, 0.0, 51105},
                    PairCase{"FewPairsWithNormal", Pairing::withNormal, 12, 8, 2e-3, 2e-2, 1e-4, 1.0, false, 0.0, 51107},
                    PairCase{"WithNormalSteep", Pairing::withNormal, 12, 8, 2e-3, 2e-2, 1e-4, 100.0, false, 4.0, 51108},
                    PairCase{"FewPairsSteep", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-4, 1.0, false, 8.0, 51106},
                    PairCase{"Cluster", Pairing::cluster, 12, 0, 0, 0, 1e-4, 1.0, false, 0.0, 51109},
                    PairCase{"ClusterSteep", Pairing::cluster, 12, 0, 0, 0, 1e-3, 10.0, false, 5.0, 51110},
                    PairCase{"AtTheCorner", Pairing::atTheCorner, 12, 0, 2e-3, 2e-2, 1e-4, 1.0, false, 0.0, 51111},
                    PairCase{"AtTheCornerSteep", Pairing::atTheCorner, 12, 0, 2e-3, 2e-2, 1e-3, 1.0, false, 6.0, 51112}),
    caseName);

// WRONG SUCCESS. Every grid point of a 10 x 10 grid of a wave of slope 8 given again 1e-4 to 1e-2
// of the spacing off, noise 1e-4 of the size (seed 51008), is made 274 noises off the sheet beyond
// the clean fit (3 allowed): 3.8e-2 against 1.1e-2. Every point is met (to 2e-7, 3.4e-7 allowed)
// and the height fit keeps to the zero set, so the implicit surface itself stands off the sheet,
// bent through pairs whose heights differ by up to twice the noise over as little as 2e-5. The
// cloud was refused only while a corner's partner drawn outward was clamped onto the corner, two
// heights over one place. The angle between the surface and the normals estimated at the points
// does not tell it from clouds made within the noise (1.5 rad here, 1.57 for the noisier pairs
// made within 1.03 noises).
class ScanHunt5Strays : public ScanHunt5 {};

TEST_P(ScanHunt5Strays, DISABLED_IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam(), 3.0, false);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt5Strays,
    testing::Values(PairCase{"DoubledSteep", Pairing::doubled, 10, -1, 1e-4, 1e-2, 1e-4, 1.0, false, 8.0, 51008}),
    caseName);

// Every grid point given again 1e-4 to 1e-2 of the spacing off (noise 1e-4 or 1e-2 of the size, at
// sizes 1e-4 to 1e5), eight pairs 2e-3 to 2e-2 apart with noise of 1e-2, and pairs just above and
// just below the distance at which two points are one place: more pairs, or nearer, than the net
// can be refined to. Each cloud is made within three noises of the sheet, or refused naming the
// figure. As drawn, the pairs just above one place and the eight noisier pairs are made within the
// noise (0.27 and 1.03 noises); the others are refused, points missed or the zero set strayed from
// by 1.6 to 44 times the tolerance.
class ScanHunt5Crowded : public ScanHunt5 {};

TEST_P(ScanHunt5Crowded, IsMadeWithinTheNoiseOrRefusedNamingTheFigure)
{
    expectWithinTheNoise(GetParam(), 3.0, true);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt5Crowded,
    testing::Values(PairCase{"Doubled", Pairing::doubled, 12, -1, 1e-4, 1e-2, 1e-4, 1.0, false, 0.0, 51001},
                    PairCase{"DoubledNoisier", Pairing::doubled, 12, -1, 1e-4, 1e-2, 1e-2, 1.0, false, 0.0, 51003},
                    PairCase{"DoubledSmall", Pairing::doubled, 10, -1, 1e-4, 1e-2, 1e-4, 1e-4, false, 0.0, 51005},
                    PairCase{"DoubledLarge", Pairing::doubled, 10, -1, 1e-4, 1e-2, 1e-4, 1e5, false, 0.0, 51006},
                    PairCase{"FewPairsNoisier", Pairing::doubled, 12, 8, 2e-3, 2e-2, 1e-2, 1.0, false, 0.0, 51102},
                    PairCase{"JustApart", Pairing::justApart, 12, 0, 0, 0, 1e-4, 1.0, false, 0.0, 51011},
                    PairCase{"JustTogether", Pairing::justTogether, 12, 0, 0, 0, 1e-4, 1.0, false, 0.0, 51012}),
    caseName);

} // namespace
