// HRBF height surfaces over scanned clouds no other hunt draws: a jittered grid with two to four
// outliers 10 to 100 noises off; a thin plate's two faces scanned 3 to 10 spacings apart; a dense
// patch of 400 points inside a sparse grid of 64; sheets with a crease 0.3 |u| along a line or a
// step of a tenth of the size between two columns; the sheet's own normal given at four points,
// one or two of them flipped; and grids of 100 to 784 points and, past the limit of a thousand
// records, 1,024 and 10,000 points, refused naming it. At sizes 1e-4, 1 and 1e5 and a thousand
// sizes out. Each surface made is judged against the closed-form sheet over a 121 x 121 grid of
// its parameters across the points' box: it may stand off it by 1e-3 of the size, three noises,
// the sheet's sagitta over the widest empty disc between the points and, across a crease, the
// fold over half that disc; beside an outlier it may reach out to it, beside a step climb it.
// Each refusal must name its figure.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/scan_sheet_judging.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;

// Over [-1, 1]²: a wave; the wave with a crease 0.3 |u| along v; the wave stepped up by a tenth
// for u > 0.03.
enum class Sheet { wave, crease, step };

enum class Layout {
    grid,       // `side` x `side`, jittered by a quarter spacing
    dense,      // an 8 x 8 grid and a 20 x 20 one over [0.1, 0.4] x [-0.2, 0.1]
    twoFaces,   // the grid on the sheet and again `faces` spacings above it, half a spacing across
};

struct ScanCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    Layout layout = Layout::grid;
    int side = 20;
    int outliers = 0;         // points raised by 10, 30, 100, 60 noises in turn
    double faces = 0.0;       // Layout::twoFaces only
    int flipped = -1;         // -1 one normal; else four of the sheet's normals, this many flipped
    double noise = 1e-4;      // the most a height strays, of the size
    double size = 1.0;
    bool farOut = false;      // a thousand sizes out
    std::uint64_t seed = 1;
};

constexpr double kStepAt = 0.03, kStep = 0.1, kCrease = 0.3;

double unitHeight(const ScanCase& c, double u, double v)
{
    const double wave = 0.2 * std::sin(2.0 * u) * std::cos(1.5 * v) + 0.1 * v;
    switch (c.sheet) {
    case Sheet::wave:
        return wave;
    case Sheet::crease:
        return wave + kCrease * std::abs(u);
    case Sheet::step:
        return wave + (u > kStepAt ? kStep : 0.0);
    }
    return wave;
}

double spacing(const ScanCase& c) { return 2.0 / (c.side - 1); }

struct Cloud {
    HrbfSheet sheet;
    std::vector<std::array<double, 2>> at; // the points over the unit square
    std::array<double, 4> box{};
    std::vector<std::array<double, 2>> raised; // where the outliers stand
};

void grid(int n, double u0, double u1, double v0, double v1, double jitter, HardInputRandom& random,
          std::vector<std::array<double, 2>>& at)
{
    const double du = (u1 - u0) / (n - 1), dv = (v1 - v0) / (n - 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            at.push_back({std::clamp(u0 + i * du + jitter * du * random.uniform(-1, 1), u0, u1),
                          std::clamp(v0 + j * dv + jitter * dv * random.uniform(-1, 1), v0, v1)});
}

Cloud cloudOf(const ScanCase& c)
{
    HardInputRandom random(c.seed);
    Cloud cloud;
    if (c.layout == Layout::dense) {
        grid(8, -1, 1, -1, 1, 0.25, random, cloud.at);
        grid(20, 0.1, 0.4, -0.2, 0.1, 0.25, random, cloud.at);
    } else {
        grid(c.side, -1, 1, -1, 1, 0.25, random, cloud.at);
    }
    const std::size_t lower = cloud.at.size();
    if (c.layout == Layout::twoFaces)
        for (std::size_t k = 0; k < lower; ++k)
            cloud.at.push_back({std::clamp(cloud.at[k][0] + 0.5 * spacing(c), -1.0, 1.0), cloud.at[k][1]});
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    const double rises[] = {10, 30, 100, 60};
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    for (std::size_t k = 0; k < cloud.at.size(); ++k) {
        const auto [u, v] = cloud.at[k];
        double z = unitHeight(c, u, v) + random.uniform(-c.noise, c.noise);
        if (k >= lower)
            z += c.faces * spacing(c);
        // Outliers at points spread through the grid's inside.
        const int outlier = static_cast<int>(k) / 97;
        if (k % 97 == 50 && outlier < c.outliers) {
            z += rises[outlier] * c.noise;
            cloud.raised.push_back({u, v});
        }
        cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    const auto height = [c](double u, double v) { return unitHeight(c, u, v); };
    tolvane::test_support::placeUnitSheet(cloud.sheet, height, o, s, c.noise, low, high, 0.37, -0.41);
    if (c.flipped >= 0) {
        // The sheet's own normal at four more places off the points, the first `flipped` turned over.
        const double places[4][2] = {{-0.55, -0.62}, {0.61, -0.48}, {0.52, 0.66}, {-0.63, 0.57}};
        for (int k = 0; k < 4; ++k) {
            HrbfSheet at;
            tolvane::test_support::placeUnitSheet(at, height, o, s, c.noise, low, high, places[k][0], places[k][1]);
            if (k < c.flipped)
                for (int d = 3; d < 6; ++d)
                    at.constraint[d] = -at.constraint[d];
            cloud.sheet.constraint.insert(cloud.sheet.constraint.end(), at.constraint.begin(), at.constraint.end());
        }
    }
    cloud.box = {low[0], high[0], low[1], high[1]};
    return cloud;
}

// How far the surface stands off the sheet (of the size, along z) over a 121 x 121 grid of its
// parameters over the points' box, leaving out the points within `reach` (unit) of a place given,
// or, when `besideStep`, within `reach` of the step's line.
struct Standing {
    double off = 0.0;
    double offAway = 0.0;
    double highest = -std::numeric_limits<double>::infinity(); // of the size, above the sheet
};

Standing standing(const orn::geometry::BSplineSurface& surface, const ScanCase& c, const Cloud& cloud, double reach)
{
    const auto u = surface.getUKnotVector(), v = surface.getVKnotVector();
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    Standing st;
    for (int i = 0; i <= 120; ++i)
        for (int j = 0; j <= 120; ++j) {
            const auto p = surface.evaluate(u.front() + (u.back() - u.front()) * i / 120.0,
                                            v.front() + (v.back() - v.front()) * j / 120.0);
            const double x = (p.x() - o) / s, y = (p.y() - o) / s;
            if (x < cloud.box[0] || x > cloud.box[1] || y < cloud.box[2] || y > cloud.box[3])
                continue;
            const double above = (p.z() - o) / s - unitHeight(c, x, y);
            st.off = std::max(st.off, std::abs(above));
            st.highest = std::max(st.highest, above);
            bool away = c.sheet != Sheet::step || std::abs(x - kStepAt) > reach;
            for (const auto& r : cloud.raised)
                away = away && std::hypot(x - r[0], y - r[1]) > reach;
            if (away)
                st.offAway = std::max(st.offAway, std::abs(above));
        }
    return st;
}

// What a sound surface may stand off the sheet: 1e-3 of the size, three noises, the sagitta of
// the sheet's bend over the widest empty disc and, across the crease, the fold over half of it.
double allowance(const ScanCase& c, double gap)
{
    const double bend = 0.2 * 4.0 + 0.2 * 2.25; // the wave's bends along u and v at their most
    const double fold = c.sheet == Sheet::crease ? 2.0 * kCrease * 0.5 * gap : 0.0;
    return 1e-3 + 3.0 * c.noise + bend * gap * gap / 8.0 + fold;
}

struct Outcome {
    bool made = false;
    Standing st;
    double allowed = 0.0;
    double gap = 0.0;
    std::string reason;
};

Outcome outcomeOf(const ScanCase& c)
{
    const Cloud cloud = cloudOf(c);
    Outcome out;
    out.gap = tolvane::test_support::widestGap(cloud.at, cloud.box, 60);
    out.allowed = allowance(c, out.gap);
    const int surface = tolvane::test_support::createHrbf(cloud.sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    out.made = spline != nullptr;
    out.reason = std::to_string(cloud.sheet.count()) + " points, " + std::to_string(cloud.sheet.constraints()) +
                 " normals: " + (out.made ? "made" : tolvane_test::lastError());
    if (out.made)
        out.st = standing(*spline, c, cloud, 2.0 * spacing(c));
    return out;
}

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<ScanCase>& drawn) { return drawn.param.name; }

class ScanHunt19 : public tolvane_test::RegistryTest, public testing::WithParamInterface<ScanCase> {};

// Standing on the sheet within what is allowed away from outliers and steps; by an outlier no
// farther off than it stands, by a step no farther than its height.
void expectStanding(const ScanCase& c, const Outcome& out)
{
    EXPECT_LE(out.st.offAway, out.allowed) << out.reason << ": " << out.st.offAway << " of the size off, "
                                           << out.allowed << " allowed";
    const double reachOut = c.outliers > 0 ? 100.0 * c.noise : 0.0, climb = c.sheet == Sheet::step ? kStep : 0.0;
    EXPECT_LE(out.st.off, out.allowed + reachOut + climb) << out.reason << ": " << out.st.off << " of the size off";
}

class ScanHunt19Made : public ScanHunt19 {};

// Made (off the sheet away from outliers and steps, of the size, against what is allowed): two
// outliers 4.3e-4 against 6.2e-3, reaching 3.0e-3 at the one 30 noises up; four at 1e-4 far out
// 4.7e-4, reaching 1.0e-2, the one 100 noises up, which the sheet meets; the dense patch in the
// sparse grid 6.1e-3 to 6.7e-3 against 3.1e-2 to 3.3e-2; the crease 1.6e-2 to 1.8e-2 against 5.8e-2
// to 6.3e-2; the step 2.8e-3 to 4.3e-3 against 5.9e-3 to 6.3e-3 two spacings off its line, climbing
// it within 8.6e-2 to 9.6e-2 of its foot; four normals given 3.8e-4; 100 points 3.6e-3; 784 at 1e5
// far out 2.8e-4.
TEST_P(ScanHunt19Made, StandOnTheSheetBetweenThePoints)
{
    const ScanCase& c = GetParam();
    const Outcome out = outcomeOf(c);
    ASSERT_TRUE(out.made) << out.reason;
    expectStanding(c, out);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt19Made,
    testing::Values(ScanCase{.name = "TwoOutliers", .outliers = 2, .seed = 3},
                    ScanCase{.name = "FourOutliersSmallFar", .outliers = 4, .size = 1e-4, .farOut = true, .seed = 4},
                    ScanCase{.name = "DensePatchInSparse", .layout = Layout::dense, .seed = 6},
                    ScanCase{.name = "DensePatchInSparseLargeFar", .layout = Layout::dense, .size = 1e5,
                        .farOut = true, .seed = 7},
                    ScanCase{.name = "Crease", .sheet = Sheet::crease, .seed = 9},
                    ScanCase{.name = "CreaseSmallFar", .sheet = Sheet::crease, .size = 1e-4, .farOut = true,
                        .seed = 10},
                    ScanCase{.name = "CreaseLargeFar", .sheet = Sheet::crease, .noise = 1e-3, .size = 1e5,
                        .farOut = true, .seed = 11},
                    ScanCase{.name = "Step", .sheet = Sheet::step, .seed = 12},
                    ScanCase{.name = "StepSmallFar", .sheet = Sheet::step, .size = 1e-4, .farOut = true, .seed = 13},
                    ScanCase{.name = "StepLargeFar", .sheet = Sheet::step, .size = 1e5, .farOut = true, .seed = 14},
                    ScanCase{.name = "FourNormalsNoneFlipped", .flipped = 0, .seed = 15},
                    ScanCase{.name = "Grid10", .side = 10, .seed = 16},
                    ScanCase{.name = "Grid28LargeFar", .side = 28, .size = 1e5, .farOut = true, .seed = 17}),
    caseName);

class ScanHunt19LoudOutliers : public ScanHunt19 {};

// Outliers of 1e-2 to 1e-1 of the size (noise 1e-3): made, the surface stands as above; refused,
// the refusal names the loudest and how far it stands off its neighbours' quadratic, its rise to a
// tenth. At 1 and at 1e5 far out alike it is refused naming fit point 244 (the outlier 100 noises
// up) 0.095 of the size off, three such points (those 30, 60 and 100 noises up). Four outliers of
// a tenth of that at noise 1e-4 are met instead (above).
TEST_P(ScanHunt19LoudOutliers, StandOnTheSheetOrAreRefusedNamingThePoint)
{
    const ScanCase& c = GetParam();
    const Outcome out = outcomeOf(c);
    if (out.made) {
        expectStanding(c, out);
        return;
    }
    const std::string stands = " stands ";
    const auto at = out.reason.find(stands);
    ASSERT_NE(at, std::string::npos) << out.reason;
    EXPECT_NE(out.reason.find(" off the quadratic through its nearest neighbours"), std::string::npos) << out.reason;
    // The loudest, 100 noises up, against the sheet's own bend across its neighbours.
    const double loudest = 100.0 * c.noise * c.size;
    EXPECT_NEAR(std::stod(out.reason.substr(at + stands.size())), loudest, 0.1 * loudest) << out.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt19LoudOutliers,
    testing::Values(ScanCase{.name = "FourOutliers", .outliers = 4, .noise = 1e-3, .seed = 5},
                    ScanCase{.name = "FourOutliersLargeFar", .outliers = 4, .noise = 1e-3, .size = 1e5,
                        .farOut = true, .seed = 5}),
    caseName);

class ScanHunt19TwoFaces : public ScanHunt19 {};

// A thin plate's two faces lie on no one height sheet: refused naming how far the surface misses
// the points, half the faces' distance apart (to a percent), as at every scene here.
TEST_P(ScanHunt19TwoFaces, AreRefusedNamingHalfTheirDistance)
{
    const ScanCase& c = GetParam();
    const Outcome out = outcomeOf(c);
    ASSERT_FALSE(out.made) << out.reason;
    const std::string by = "points by ";
    const auto at = out.reason.find(by);
    ASSERT_NE(at, std::string::npos) << out.reason;
    const double half = 0.5 * c.faces * spacing(c) * c.size;
    EXPECT_NEAR(std::stod(out.reason.substr(at + by.size())), half, 1e-2 * half) << out.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt19TwoFaces,
    testing::Values(ScanCase{.name = "ThreeApart", .layout = Layout::twoFaces, .side = 12, .faces = 3.0, .seed = 20},
                    ScanCase{.name = "TenApartLargeFar", .layout = Layout::twoFaces, .side = 12, .faces = 10.0,
                        .size = 1e5, .farOut = true, .seed = 21},
                    ScanCase{.name = "FiveApartSmallFar", .layout = Layout::twoFaces, .side = 12, .faces = 5.0,
                        .size = 1e-4, .farOut = true, .seed = 22}),
    caseName);

class ScanHunt19NormalsBothWays : public ScanHunt19 {};

// The sheet's normal given at four points, one or two of them flipped: no height sheet faces both
// ways, and the refusal says so.
TEST_P(ScanHunt19NormalsBothWays, AreRefusedSayingSo)
{
    const Outcome out = outcomeOf(GetParam());
    ASSERT_FALSE(out.made) << out.reason;
    EXPECT_NE(out.reason.find("the given normals point both up and down the z axis"), std::string::npos)
        << out.reason;
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanHunt19NormalsBothWays,
                         testing::Values(ScanCase{.name = "OneFlipped", .flipped = 1, .seed = 23},
                                         ScanCase{.name = "TwoFlippedLargeFar", .flipped = 2, .size = 1e5,
                                             .farOut = true, .seed = 24}),
                         caseName);

class ScanHunt19PastTheLimit : public ScanHunt19 {};

// 1,024 points and ten thousand are refused naming the limit.
TEST_P(ScanHunt19PastTheLimit, AreRefusedNamingTheLimit)
{
    const Outcome out = outcomeOf(GetParam());
    ASSERT_FALSE(out.made) << out.reason;
    EXPECT_NE(out.reason.find("1000"), std::string::npos) << out.reason;
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanHunt19PastTheLimit,
                         testing::Values(ScanCase{.name = "Grid100", .side = 100, .seed = 30},
                                         ScanCase{.name = "Grid32LargeFar", .side = 32, .size = 1e5, .farOut = true,
                                             .seed = 31}),
                         caseName);

}  // namespace
