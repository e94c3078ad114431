// HRBF height surfaces over dense scan lines of one direction, as a line scanner leaves them: 8 to
// 27 lines of 20 to 60 points each, jittered along and across the line, lines missing (two, the
// edge lines, every other, half of them), and a second scan over the same ground a third of a line
// gap across and raised by 3 to 5 of its noise (a registration slip); on a wave, a plane tilted to
// a slope of 3 to 8 with a ripple, a rounded ridge and a cylinder patch; at sizes 1e-4 to 1e5 and a
// thousand sizes out; 963 points, under the thousand-record limit, and past it, 1,000 points and
// the normal to 2,400 points, refused naming the limit. Each surface made is judged
// against the closed-form sheet at five points across every cell of its net, between the lines as
// well: it may stand off it by 1e-3 of the size, three noises, the second scan's slip, and the
// sheet's sagitta over the widest empty disc between the points, no more. Each refusal must name
// its figure.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/central_slopes.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::SheetJudged;

// Over [-1, 1]²: a wave; a plane of slope `slope` along 30 degrees with a ripple; a ridge along v
// rounded over a tenth of the size; the cylinder of radius 1.5 about the v axis.
enum class Sheet { wave, steep, ridge, cylinder };

struct ScanCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    int lines = 12;
    int perLine = 40;
    double slope = 0.0;        // Sheet::steep only
    double jitter = 0.0;       // along and across, of the spacing along and of the gap between lines
    std::vector<int> missing{};  // lines left out
    double slip = 0.0;         // a second scan raised by this many noises, 0 for one scan
    double noise = 0.0;        // the most a height strays, of the size
    double size = 1.0;
    bool farOut = false;       // a thousand sizes out
    std::uint64_t seed = 1;
};

double unitHeight(const ScanCase& c, double u, double v)
{
    switch (c.sheet) {
    case Sheet::wave:
        return 0.2 * std::sin(3.0 * u) * std::cos(2.0 * v) + 0.1 * v;
    case Sheet::steep:
        return c.slope * (0.866 * u + 0.5 * v) + 0.05 * std::sin(2.0 * u + v);
    case Sheet::ridge:
        return 0.3 * std::sqrt((u - 0.1) * (u - 0.1) + 0.01) + 0.05 * v * v;
    case Sheet::cylinder:
        return std::sqrt(2.25 - u * u);
    }
    return 0.0;
}

struct Cloud {
    HrbfSheet sheet;
    std::vector<std::array<double, 2>> at; // the fit points over the unit square
    std::array<double, 4> box{};           // their u and v range: u0, u1, v0, v1
};

// Lines across u at even heights in v, `perLine` points along each; the second scan's lines a third
// of a gap further in v (those that stay on the square).
void scan(const ScanCase& c, double across, HardInputRandom& random, std::vector<std::array<double, 2>>& at)
{
    const double gap = 2.0 / (c.lines - 1), step = 2.0 / (c.perLine - 1);
    for (int r = 0; r < c.lines; ++r) {
        if (std::find(c.missing.begin(), c.missing.end(), r) != c.missing.end())
            continue;
        const double v0 = -1.0 + r * gap + across;
        for (int k = 0; k < c.perLine; ++k) {
            const double u = std::clamp(-1.0 + k * step + c.jitter * step * random.uniform(-1, 1), -1.0, 1.0);
            const double v = v0 + c.jitter * gap * random.uniform(-1, 1);
            if (v >= -1.0 && v <= 1.0)
                at.push_back({u, v});
        }
    }
}

Cloud cloudOf(const ScanCase& c)
{
    HardInputRandom random(c.seed);
    Cloud cloud;
    scan(c, 0.0, random, cloud.at);
    const std::size_t first = cloud.at.size();
    if (c.slip > 0.0)
        scan(c, 2.0 / (3.0 * (c.lines - 1)), random, cloud.at);
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    for (std::size_t k = 0; k < cloud.at.size(); ++k) {
        const auto [u, v] = cloud.at[k];
        const double raised = k >= first ? c.slip * c.noise : 0.0;
        const double z = unitHeight(c, u, v) + raised + random.uniform(-c.noise, c.noise);
        cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    // The sheet's own normal given between two lines, off the middle.
    const auto height = [c](double u, double v) { return unitHeight(c, u, v); };
    tolvane::test_support::placeUnitSheet(cloud.sheet, height, o, s, c.noise, low, high, 0.37, -0.41);
    cloud.box = {low[0], high[0], low[1], high[1]};
    return cloud;
}

// The diameter of the widest empty disc centred over the points' box, in unit coordinates.
double widestGap(const Cloud& cloud) { return tolvane::test_support::widestGap(cloud.at, cloud.box, 60); }

// The largest bend along any direction and the largest slope, by differences over a 41 x 41 grid.
std::array<double, 2> bendAndSlope(const ScanCase& c)
{
    double bend = 0.0, steepest = 0.0;
    const auto at = [c](double u, double v) { return unitHeight(c, u, v); };
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const double u = -1.0 + i / 20.0, v = -1.0 + j / 20.0;
            const auto [hu, hv] = tolvane::test_support::centralSlopes(at, u, v);
            steepest = std::max(steepest, std::hypot(hu, hv));
            bend = std::max(bend, tolvane::test_support::largestBend(at, u, v));
        }
    return {bend, steepest};
}

SheetJudged judged(const ScanCase& c)
{
    const Cloud cloud = cloudOf(c);
    const double gap = widestGap(cloud);
    const auto [bend, steepest] = bendAndSlope(c);
    const double allowed = 1e-3 + 3.0 * c.noise + c.slip * c.noise + bend * gap * gap / 8.0;
    return tolvane::test_support::judgedOnTheSheet(cloud.sheet, steepest, gap, allowed);
}

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<ScanCase>& drawn) { return drawn.param.name; }

class ScanHunt18 : public tolvane_test::RegistryTest, public testing::WithParamInterface<ScanCase> {};

class ScanHunt18Made : public ScanHunt18 {};

// Made (off the sheet, of what is allowed): the wave with every other line missing 0.12, its lower
// half missing 0.17, jittered at 1e5 far out 0.58; slope 3 of 963 jittered points 0.04, slope 8 at
// 1e5 far out 0.006; the ridge 0.15, two lines missing at 1e-4 far out 0.05; the cylinder with its
// edge lines missing at 1e5 far out 0.08; two scans slipped 5 noises on slope 8 jittered 0.09, 4
// noises on the ridge at 1e-4 far out 0.36, 3 noises on slope 8 at 1e-4 and on the cylinder at
// 1e5, far out, 0.02 and 0.05.
TEST_P(ScanHunt18Made, StandOnTheSheetBetweenTheLines)
{
    tolvane::test_support::expectMadeWithinItsAllowance(judged(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt18Made,
    testing::Values(ScanCase{.name = "WaveEveryOtherMissing", .lines = 16, .missing = {1, 3, 5, 7, 9, 11, 13},
                        .seed = 7},
                    ScanCase{.name = "WaveLargeFar", .jitter = 0.2, .noise = 1e-4, .size = 1e5, .farOut = true,
                        .seed = 9},
                    ScanCase{.name = "NearTheLimitSlope3Jittered", .sheet = Sheet::steep, .lines = 27, .perLine = 37,
                        .slope = 3.0, .jitter = 0.45, .noise = 1e-4, .seed = 10},
                    ScanCase{.name = "TwoScansSlip5Slope8Jittered", .sheet = Sheet::steep, .lines = 8, .perLine = 30,
                        .slope = 8.0, .jitter = 0.45, .slip = 5.0, .noise = 1e-3, .seed = 41},
                    ScanCase{.name = "TwoScansSlip4RidgeSmallFar", .sheet = Sheet::ridge, .lines = 12, .perLine = 24,
                        .slip = 4.0, .noise = 1e-3, .size = 1e-4, .farOut = true, .seed = 42},
                    ScanCase{.name = "CylinderEdgeLinesMissingLargeFar", .sheet = Sheet::cylinder, .lines = 8,
                        .perLine = 60, .jitter = 0.45, .missing = {0, 7}, .noise = 1e-3, .size = 1e5, .farOut = true,
                        .seed = 43},
                    ScanCase{.name = "WaveHalfMissing", .perLine = 20, .missing = {0, 1, 2, 3, 4, 5}, .seed = 45},
                    ScanCase{.name = "Slope8LargeFar", .sheet = Sheet::steep, .slope = 8.0, .noise = 1e-4,
                        .size = 1e5, .farOut = true, .seed = 12},
                    ScanCase{.name = "Ridge", .sheet = Sheet::ridge, .jitter = 0.2, .seed = 13},
                    ScanCase{.name = "RidgeLinesMissingSmallFar", .sheet = Sheet::ridge, .missing = {2, 7},
                        .noise = 1e-4, .size = 1e-4, .farOut = true, .seed = 14},
                    ScanCase{.name = "TwoScansSlip3Slope8SmallFar", .sheet = Sheet::steep, .lines = 10,
                        .perLine = 30, .slope = 8.0, .slip = 3.0, .noise = 1e-4, .size = 1e-4, .farOut = true,
                        .seed = 19},
                    ScanCase{.name = "TwoScansSlip3CylinderLargeFar", .sheet = Sheet::cylinder, .lines = 10,
                        .perLine = 30, .slip = 3.0, .noise = 1e-4, .size = 1e5, .farOut = true, .seed = 20}),
    caseName);

class ScanHunt18PastTheLimit : public ScanHunt18 {};

// More than a thousand records are refused naming that limit: a thousand points and the one normal
// (1,001 records) and beyond.
TEST_P(ScanHunt18PastTheLimit, AreRefusedNamingTheLimit)
{
    tolvane::test_support::expectRefusedNamingTheLimit(judged(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt18PastTheLimit,
    testing::Values(ScanCase{.name = "Lines25Of40", .lines = 25, .perLine = 40, .seed = 29},
                    ScanCase{.name = "Lines24Of42", .lines = 24, .perLine = 42, .seed = 30},
                    ScanCase{.name = "Lines40Of60Slope8", .sheet = Sheet::steep, .lines = 40, .perLine = 60,
                        .slope = 8.0, .noise = 1e-4, .seed = 31},
                    ScanCase{.name = "TwoScansOf20By26LargeFar", .lines = 20, .perLine = 26, .slip = 3.0,
                        .noise = 1e-4, .size = 1e5, .farOut = true, .seed = 32}),
    caseName);

class ScanHunt18Mesh : public ScanHunt18 {};

// The mesh of the same scans (sampling along z, a triangulation of the samples' parameters): every
// vertex over the points' box stands on the sheet within the surface's allowance, and the
// triangles index the vertices; past the limit nothing is handed out. Slope 8 with a line missing
// at 1e-4 far out stands off by 0.002 of what is allowed, two scans of the cylinder at 1e5 by 0.03.
TEST_P(ScanHunt18Mesh, StandsOnTheSheetOrHandsOutNothing)
{
    const ScanCase& c = GetParam();
    const Cloud cloud = cloudOf(c);
    double* vertices = nullptr;
    int* triangles = nullptr;
    int vertexCount = -1, triangleCount = -1;
    const int made = create_hrbf_mesh_from_samples(cloud.sheet.points.data(), cloud.sheet.count(),
                                                   cloud.sheet.constraint.data(), cloud.sheet.constraints(), 1,
                                                   &vertices, &vertexCount, &triangles, &triangleCount);
    if (cloud.sheet.count() + cloud.sheet.constraints() > 1000) {
        EXPECT_EQ(made, 0);
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(triangles, nullptr);
        EXPECT_NE(tolvane_test::lastError().find("1000"), std::string::npos) << tolvane_test::lastError();
        return;
    }
    ASSERT_EQ(made, 1) << tolvane_test::lastError();
    ASSERT_GT(triangleCount, 0);
    const auto [bend, steepest] = bendAndSlope(c);
    const double gap = widestGap(cloud);
    const double allowed = 1e-3 + 3.0 * c.noise + c.slip * c.noise + bend * gap * gap / 8.0;
    const auto& box = cloud.sheet.box;
    double off = 0.0;
    int over = 0;
    for (int k = 0; k < vertexCount; ++k) {
        const double x = vertices[3 * k], y = vertices[3 * k + 1], z = vertices[3 * k + 2];
        if (x < box[0] || x > box[1] || y < box[2] || y > box[3])
            continue;
        ++over;
        off = std::max(off, std::abs(z - cloud.sheet.height(x, y)));
    }
    EXPECT_GT(over, cloud.sheet.count() / 2) << "few vertices over the points' box";
    off /= std::sqrt(1.0 + steepest * steepest) * c.size;
    bool indexed = true;
    for (int k = 0; k < 3 * triangleCount; ++k)
        indexed = indexed && triangles[k] >= 0 && triangles[k] < vertexCount;
    std::free(vertices);
    std::free(triangles);
    EXPECT_TRUE(indexed);
    EXPECT_LE(off, allowed) << "a vertex stands " << off << " of the size off the sheet, " << allowed << " allowed";
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt18Mesh,
    testing::Values(ScanCase{.name = "Slope8RidgeMissingSmallFar", .sheet = Sheet::steep, .lines = 10, .perLine = 30,
                        .slope = 8.0, .missing = {4}, .noise = 1e-4, .size = 1e-4, .farOut = true, .seed = 50},
                    ScanCase{.name = "TwoScansCylinderLargeFar", .sheet = Sheet::cylinder, .lines = 8, .perLine = 24,
                        .slip = 3.0, .noise = 1e-4, .size = 1e5, .farOut = true, .seed = 51},
                    ScanCase{.name = "PastTheLimit", .lines = 25, .perLine = 40, .seed = 52}),
    caseName);

}  // namespace
