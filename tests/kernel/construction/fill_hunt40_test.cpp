// HRBF height surfaces over clouds whose given normals no other hunt draws: weights not a number,
// infinite, denormal, 1e-300, a million to 1e300 and the largest finite, one bad among good ones
// (named by its index in either form, by the mesh too, nothing stored, a surface made before left
// as it was); a sheet given upside down (its normals facing down, one or several); given normals
// disagreeing with one another
// (up and down, or one lying in the x-y plane); planes so steep that their normals lie nearly in
// the x-y plane, finely sampled, the given normal among them; and closed or overhanging clouds (a
// sphere, a torus's tube, a sheet folded in an S) at sizes 1e-4, 1 and 1e5, the small and large a
// thousand sizes out, which must be refused for normals that truly point both ways.
// Each surface made is judged against the closed-form sheet over every cell of its net: its height
// error along the sheet's steepest normal may be 1e-3 of the size and the sheet's sagitta over the
// widest empty disc between the points, and its normal (by differences of its own points) may turn
// from the sheet's by 0.05 rad and the sheet's bend across that disc. Each refusal is checked
// against what is true of the input: the index and weight it names, the z component it names, and
// for the closed clouds the count and furthest of the normals it says face down against the true
// normals of the closed form.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/central_slopes.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfSheet;

// Over [-1, 1]²: the wave 0.2 sin 2u cos 1.5v + 0.1v, the bowl 1.5 (u⁴ + v⁴) (slope 6 at the rim),
// the plane `slope` u + 0.5 v.
enum class Sheet { wave, bowl, plane };

struct GivenNormal {
    double u = 0.37, v = -0.41;
    double weight = 1.0;
    bool down = false;  // the sheet's normal there given turned over
};

struct SheetCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    double slope = 0.0;  // of the plane along u
    int side = 20;
    std::vector<GivenNormal> normals = {GivenNormal{}};
    double size = 1.0;
    bool farOut = false;
};

double unitHeight(const SheetCase& c, double u, double v)
{
    switch (c.sheet) {
    case Sheet::wave:
        return 0.2 * std::sin(2.0 * u) * std::cos(1.5 * v) + 0.1 * v;
    case Sheet::bowl:
        return 1.5 * (std::pow(u, 4) + std::pow(v, 4));
    case Sheet::plane:
        return c.slope * u + 0.5 * v;
    }
    return 0.0;
}

// The largest bend anywhere over the square and the steepest slope.
double largestBend(const SheetCase& c)
{
    switch (c.sheet) {
    case Sheet::wave:
        return 0.2 * 4.0 + 0.2 * 2.25;
    case Sheet::bowl:
        return 18.0;
    case Sheet::plane:
        return 0.0;
    }
    return 0.0;
}

double steepest(const SheetCase& c)
{
    switch (c.sheet) {
    case Sheet::wave:
        return std::hypot(0.4, 0.3 + 0.1);
    case Sheet::bowl:
        return 6.0 * std::sqrt(2.0);
    case Sheet::plane:
        return std::hypot(c.slope, 0.5);
    }
    return 0.0;
}

std::array<double, 3> unitNormal(const SheetCase& c, double u, double v)
{
    const auto [hu, hv] =
        tolvane::test_support::centralSlopes([&](double a, double b) { return unitHeight(c, a, b); }, u, v);
    const double length = std::hypot(hu, hv, 1.0);
    return {-hu / length, -hv / length, 1.0 / length};
}

// The sheet's points on a side x side grid, evenly, placed at shift + size · (u, v, h), and its
// given normals; the box and height of the placed sheet for the measures.
HrbfSheet cloudOf(const SheetCase& c)
{
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    HrbfSheet cloud;
    for (int i = 0; i < c.side; ++i)
        for (int j = 0; j < c.side; ++j) {
            const double u = -1.0 + 2.0 * i / (c.side - 1), v = -1.0 + 2.0 * j / (c.side - 1);
            cloud.points.insert(cloud.points.end(), {o + s * u, o + s * v, o + s * unitHeight(c, u, v)});
        }
    const double low[2] = {-1, -1}, high[2] = {1, 1};
    tolvane::test_support::placeUnitSheet(cloud, [c](double u, double v) { return unitHeight(c, u, v); }, o, s, 0.0,
                                          low, high, 0.0, 0.0);
    cloud.constraint.clear();
    for (const GivenNormal& g : c.normals) {
        const auto n = unitNormal(c, g.u, g.v);
        const double turn = g.down ? -1.0 : 1.0;
        cloud.constraint.insert(cloud.constraint.end(), {o + s * g.u, o + s * g.v, o + s * unitHeight(c, g.u, g.v),
                                                         turn * n[0], turn * n[1], turn * n[2], g.weight});
    }
    return cloud;
}

// The records form: the given normals first, then the fit points (the zero normal, weight 0.5).
std::vector<double> recordsOf(const HrbfSheet& cloud)
{
    std::vector<double> records(cloud.constraint);
    for (int i = 0; i < cloud.count(); ++i)
        records.insert(records.end(), {cloud.points[3 * i], cloud.points[3 * i + 1], cloud.points[3 * i + 2], 0.0,
                                       0.0, 0.0, 0.5});
    return records;
}

int fromRecords(const HrbfSheet& cloud)
{
    const auto records = recordsOf(cloud);
    return create_rbf_surface_with_point_normal_constraints(records.data(), static_cast<int>(records.size() / 7));
}

// The most the surface's normal, by differences of its own points, turns from the sheet's over every
// cell of its net within the points' box (either facing alike).
double worstNormalTurn(const orn::geometry::BSplineSurface& surface, const SheetCase& c, const HrbfSheet& cloud)
{
    const auto uk = surface.getUKnotVector(), vk = surface.getVKnotVector();
    const double du = 1e-6 * (uk.back() - uk.front()), dv = 1e-6 * (vk.back() - vk.front());
    const double o = cloud.shift[0], s = c.size;
    double worst = 0.0;
    for (const double a : tolvane::test_support::cellParameters(uk))
        for (const double b : tolvane::test_support::cellParameters(vk)) {
            const auto p = surface.evaluate(a, b);
            const double u = (p.x() - o) / s, v = (p.y() - o) / s;
            if (std::abs(u) > 1.0 || std::abs(v) > 1.0)
                continue;
            const Eigen::Vector3d tu = (surface.evaluate(std::min(a + du, uk.back()), b).asVector() -
                             surface.evaluate(std::max(a - du, uk.front()), b).asVector());
            const Eigen::Vector3d tv = (surface.evaluate(a, std::min(b + dv, vk.back())).asVector() -
                             surface.evaluate(a, std::max(b - dv, vk.front())).asVector());
            const Eigen::Vector3d m = tu.cross(tv).normalized();
            const auto n = unitNormal(c, u, v);
            const double cosine = std::abs(m.x() * n[0] + m.y() * n[1] + m.z() * n[2]);
            worst = std::max(worst, std::acos(std::min(1.0, cosine)));
        }
    return worst;
}

void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<SheetCase>& drawn) { return drawn.param.name; }

class FillHunt40 : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

// The grid's widest empty disc is its cell's diagonal.
double widestGap(const SheetCase& c) { return 2.0 * std::sqrt(2.0) / (c.side - 1); }

// A cloud drawn on a sheet is made, standing on it and facing as it does within the allowance.
void expectMadeOnTheSheet(const SheetCase& c, int surface, const HrbfSheet& cloud)
{
    const double gap = widestGap(c), bend = largestBend(c);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    ASSERT_NE(spline, nullptr) << cloud.count() << " points refused: " << tolvane_test::lastError();
    const double off = tolvane::test_support::heightErrorOverEveryCell(*spline, cloud) /
                       std::sqrt(1.0 + steepest(c) * steepest(c)) / c.size;
    const double offAllowed = 1e-3 + bend * gap * gap / 8.0;
    EXPECT_LE(off, offAllowed) << off << " of the size off the sheet, " << offAllowed << " allowed";
    const double turned = worstNormalTurn(*spline, c, cloud), turnAllowed = 0.05 + std::atan(bend * gap);
    EXPECT_LE(turned, turnAllowed) << "the normal turned " << turned << " rad from the sheet's, " << turnAllowed
                                   << " allowed";
}

class FillHunt40Made : public FillHunt40 {};

// Made, in both forms (off the sheet along its normal, of the size; the normal's most turn, rad):
// the wave given upside down, once or three times, and so 1e5 far out, 2.4e-4 / 4.5e-3, 0.019 /
// 0.23, alike with weights 1e-7 and 1e-3; the bowl of slope 6 at its rim on 24 x 24 points, given
// down 1e-4 far out or given on the rim, 4.1e-3 / 3.5e-2, 0.08 and 0.11 / 1.2, and on 30 x 30 given
// on the rim 2.9e-3 / 2.2e-2, 0.21 / 1.1 (refused "strays 0.146 from the implicit surface" where
// the net's samples were sought from the sample before, and followed the zero set in from beyond
// the rim onto a second sheet of it 2 above the bowl); planes of slope 40,
// 200 given down and 500 1e5 far out (normals' z 0.025 to 0.002) 3e-6 to 4.5e-6 / 1e-3, 1.8e-4 /
// 0.05.
TEST_P(FillHunt40Made, StandOnTheSheetBetweenThePoints)
{
    const HrbfSheet cloud = cloudOf(GetParam());
    {
        SCOPED_TRACE("points and normals");
        expectMadeOnTheSheet(GetParam(), tolvane::test_support::createHrbf(cloud), cloud);
    }
    SCOPED_TRACE("records");
    expectMadeOnTheSheet(GetParam(), fromRecords(cloud), cloud);
}

constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt40Made,
    testing::Values(
        SheetCase{.name = "WaveGivenDown", .normals = {{.down = true}}},
        SheetCase{.name = "WaveThreeGivenDown",
                  .normals = {{.down = true}, {.u = -0.8, .v = 0.6, .down = true}, {.u = 0.9, .v = 0.9, .down = true}}},
        SheetCase{.name = "WaveGivenDownLargeFar", .normals = {{.down = true}}, .size = 1e5, .farOut = true},
        SheetCase{.name = "BowlGivenDownSmallFar", .sheet = Sheet::bowl, .side = 24, .normals = {{.down = true}},
                  .size = 1e-4, .farOut = true},
        SheetCase{.name = "BowlNormalOnTheRim", .sheet = Sheet::bowl, .side = 24, .normals = {{.u = 0.95, .v = 0.1}}},
        SheetCase{.name = "BowlNormalOnTheRim30", .sheet = Sheet::bowl, .side = 30, .normals = {{.u = 0.95, .v = 0.1}}},
        SheetCase{.name = "PlaneSlope40", .sheet = Sheet::plane, .slope = 40, .normals = {{.u = 0.1, .v = 0.2}}},
        SheetCase{.name = "PlaneSlope200Down", .sheet = Sheet::plane, .slope = 200,
                  .normals = {{.u = 0.1, .v = 0.2, .down = true}}},
        SheetCase{.name = "PlaneSlope500LargeFar", .sheet = Sheet::plane, .slope = 500,
                  .normals = {{.u = 0.1, .v = 0.2}}, .size = 1e5, .farOut = true},
        SheetCase{.name = "WeightTenMillionth", .normals = {{.weight = 1e-7}}},
        SheetCase{.name = "WeightThousandthAmongOnes", .normals = {{}, {.u = -0.5, .v = 0.5, .weight = 1e-3}}}),
    caseName);

class FillHunt40Extreme : public FillHunt40 {};

// A positive weight far from one, the gradient length asked of the implicit function, is either
// made on the sheet or refused naming a figure; never refused as though the weight were not
// positive or the points lay on no sheet. Weights 1e-300, 1e-310 and the smallest denormal are
// made 2.4e-4 off against 4.5e-3, the normal 0.019 rad off against 0.23. A weight of 1e6 or 1e14
// bends the implicit surface away from the points (the net strays 409 and 307 from it), and left
// cells of the net without samples, whose equations then lost their definiteness to the rounding:
// they were refused "the points span no area in x and y", as were weights of 1e300, which
// overflowed the fit. Past what the fit points' weight keeps above the rounding, a weight is
// refused as that, the weight and the bound named.
void expectMadeOrRefusedWithAFigure(const SheetCase& c)
{
    const HrbfSheet cloud = cloudOf(c);
    const int surface = tolvane::test_support::createHrbf(cloud);
    if (surface != 0) {
        expectMadeOnTheSheet(c, surface, cloud);
        return;
    }
    const std::string reason = tolvane_test::lastError();
    EXPECT_EQ(reason.find("positive finite"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("do not lie on"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("span no area"), std::string::npos) << reason;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
    EXPECT_TRUE(g_surfaces.empty());
    if (reason.find("has the weight ") == std::string::npos)
        return;
    using tolvane::test_support::figureAfter;
    const int named = static_cast<int>(figureAfter(reason, "Normal constraint "));
    ASSERT_TRUE(named >= 0 && named < static_cast<int>(c.normals.size())) << reason;
    const double weight = c.normals[static_cast<std::size_t>(named)].weight;
    EXPECT_NEAR(figureAfter(reason, "has the weight "), weight, 1e-5 * weight) << reason;
    EXPECT_GT(weight, figureAfter(reason, "more than ")) << reason;
    // The fit points carry the weight 0.5: the bound is where theirs falls below its rounding.
    EXPECT_GT(weight * std::numeric_limits<double>::epsilon(), 0.5) << reason;
}

TEST_P(FillHunt40Extreme, MadeOnTheSheetOrRefusedWithAFigure) { expectMadeOrRefusedWithAFigure(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt40Extreme,
    testing::Values(SheetCase{.name = "Weight1em300", .normals = {{.weight = 1e-300}}},
                    SheetCase{.name = "WeightDenormal", .normals = {{.weight = 1e-310}}},
                    SheetCase{.name = "WeightSmallestDenormal", .normals = {{.weight = kSmallest}}},
                    SheetCase{.name = "WeightMillion", .normals = {{.weight = 1e6}}},
                    SheetCase{.name = "Weight1e14", .normals = {{.weight = 1e14}}},
                    SheetCase{.name = "Weight1e16", .normals = {{.weight = 1e16}}},
                    SheetCase{.name = "Weight1e300", .normals = {{.weight = 1e300}}},
                    SheetCase{.name = "Weight1e300AmongOnes",
                              .normals = {{}, {.u = -0.5, .v = 0.5}, {.u = 0.6, .v = 0.7, .weight = 1e300}}},
                    SheetCase{.name = "LargestFiniteWeight",
                              .normals = {{.weight = std::numeric_limits<double>::max()}}}),
    caseName);

// A weight that is not a positive finite number, on the constraint `bad` of several, in the plain
// form, the records form and the mesh call.
struct BadWeight {
    const char* name;
    double weight;
    int bad;
    int of;
};

void PrintTo(const BadWeight& c, std::ostream* out) { *out << c.name; }

SheetCase withBadWeight(const BadWeight& b)
{
    SheetCase c{.name = b.name, .normals = {}};
    for (int i = 0; i < b.of; ++i)
        c.normals.push_back({.u = -0.7 + 0.35 * i, .v = 0.5 - 0.3 * i, .weight = i == b.bad ? b.weight : 1.0});
    return c;
}

class FillHunt40BadWeight : public tolvane_test::RegistryTest, public testing::WithParamInterface<BadWeight> {
protected:
    // A surface made beforehand, which the refused calls must leave as it was.
    void SetUp() override
    {
        tolvane_test::RegistryTest::SetUp();
        before = tolvane::test_support::createHrbf(cloudOf(SheetCase{.name = "before"}));
        ASSERT_NE(before, 0) << tolvane_test::lastError();
        beforeAt = g_surfaces.at(before).get();
    }
    void expectUnchanged() const
    {
        EXPECT_EQ(g_surfaces.size(), 1u);
        ASSERT_EQ(g_surfaces.count(before), 1u);
        EXPECT_EQ(g_surfaces.at(before).get(), beforeAt);
    }
    // Each call refuses naming the constraint or record that carries the bad weight, by its index.
    void expectRefusedNamingTheBadOne() const
    {
        const BadWeight& b = GetParam();
        const HrbfSheet cloud = cloudOf(withBadWeight(b));
        EXPECT_EQ(tolvane::test_support::createHrbf(cloud), 0);
        std::string reason = tolvane_test::lastError();
        EXPECT_NE(reason.find("onstraint " + std::to_string(b.bad) + " "), std::string::npos) << reason;
        expectUnchanged();

        EXPECT_EQ(fromRecords(cloud), 0);
        reason = tolvane_test::lastError();
        EXPECT_NE(reason.find("record " + std::to_string(b.bad) + " "), std::string::npos) << reason;
        expectUnchanged();

        double* vertices = nullptr;
        int* triangles = nullptr;
        int vertexCount = 0, triangleCount = 0;
        EXPECT_EQ(create_hrbf_mesh_from_samples(cloud.points.data(), cloud.count(), cloud.constraint.data(),
                                                cloud.constraints(), 1, &vertices, &vertexCount, &triangles,
                                                &triangleCount),
                  0);
        reason = tolvane_test::lastError();
        EXPECT_NE(reason.find("onstraint " + std::to_string(b.bad) + " "), std::string::npos) << reason;
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(triangles, nullptr);
        expectUnchanged();
    }
    int before = 0;
    const void* beforeAt = nullptr;
};

TEST_P(FillHunt40BadWeight, RefusedNamingTheConstraintNothingStored) { expectRefusedNamingTheBadOne(); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Clouds, FillHunt40BadWeight,
                         testing::Values(BadWeight{"ZeroThirdOfFour", 0.0, 2, 4},
                                         BadWeight{"MinusOneLastOfThree", -1.0, 2, 3},
                                         BadWeight{"NegativeDenormalSecondOfTwo", -kSmallest, 1, 2},
                                         BadWeight{"MinusZeroFirstOfThree", -0.0, 0, 3},
                                         BadWeight{"NaNSecondOfThree", kNaN, 1, 3},
                                         BadWeight{"InfinityFirstOfTwo", kInfinity, 0, 2},
                                         BadWeight{"MinusInfinityLastOfFour", -kInfinity, 3, 4}),
                         [](const testing::TestParamInfo<BadWeight>& drawn) { return std::string(drawn.param.name); });

class FillHunt40Disagreeing : public FillHunt40 {};

// Given normals of the wave, one turned over: no oriented sheet faces both ways, and the refusal
// says the given normals do so, which is true of them (though its opening words, "these points do
// not lie on one", are not true of the points, which all lie on the wave).
TEST_F(FillHunt40Disagreeing, GivenUpAndDownAreRefusedAsSuch)
{
    for (const SheetCase& c : {SheetCase{.name = "second down", .normals = {{}, {.u = -0.6, .v = 0.2, .down = true}}},
                               SheetCase{.name = "first down", .normals = {{.down = true}, {.u = -0.6, .v = 0.2}}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tolvane::test_support::createHrbf(cloudOf(c)), 0);
        const std::string reason = tolvane_test::lastError();
        EXPECT_NE(reason.find("given normals point both up and down"), std::string::npos) << reason;
        EXPECT_TRUE(g_surfaces.empty());
    }
}

// On the plane of slope 2000 the true normal's z component is 1 / √(2000² + 1.25) = 5.0e-4, under
// the 1e-3 the fit takes: the refusal names the given normal and that figure, true to 1e-6 of it.
TEST_F(FillHunt40Disagreeing, NormalInTheXYPlaneIsNamedWithItsTrueZ)
{
    const SheetCase c{.name = "slope 2000", .sheet = Sheet::plane, .slope = 2000,
                      .normals = {{.u = 0.1, .v = 0.2}, {.u = -0.3, .v = 0.4}}};
    EXPECT_EQ(tolvane::test_support::createHrbf(cloudOf(c)), 0);
    const std::string reason = tolvane_test::lastError();
    EXPECT_NE(reason.find("given normal 0 lies in the x-y plane"), std::string::npos) << reason;
    const double trueZ = 1.0 / std::hypot(2000.0, 0.5, 1.0);
    EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "its z component is "), trueZ, 1e-6 * trueZ) << reason;
    EXPECT_TRUE(g_surfaces.empty());
}

// Clouds that lie on no height sheet, their one given normal the true outward one at the top:
// points with their true outward normals, placed at shift + size · p.
struct Closed {
    const char* name;
    std::vector<std::array<double, 3>> points, normals;
    std::array<double, 3> top;
    double size = 1.0;
    bool farOut = false;
};

void PrintTo(const Closed& c, std::ostream* out) { *out << c.name; }

// The unit sphere's rings of 26 points; an odd count of them has one on the equator.
Closed sphere(int rings)
{
    Closed cloud{.name = "Sphere", .top = {0, 0, 1}};
    for (int i = 1; i < rings + 1; ++i)
        for (int k = 0; k < 26; ++k) {
            const double polar = std::numbers::pi * i / (rings + 1.0), around = 2.0 * std::numbers::pi * k / 26.0;
            const std::array<double, 3> p{std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around),
                                          std::cos(polar)};
            cloud.points.push_back(p);
            cloud.normals.push_back(p);
        }
    return cloud;
}

// A quarter of a torus (radii 1 and 0.35) round z, its tube whole, no point where its normal lies
// in the x-y plane.
Closed torusPiece()
{
    Closed cloud{.name = "TorusPiece", .top = {1, 0, 0.35}};
    for (int i = 0; i < 18; ++i)
        for (int k = 0; k < 20; ++k) {
            const double around = std::numbers::pi / 2 * i / 17.0 - std::numbers::pi / 4;
            const double tube = 2.0 * std::numbers::pi * (k + 0.5) / 20.0;
            const std::array<double, 3> n{std::cos(tube) * std::cos(around), std::cos(tube) * std::sin(around),
                                          std::sin(tube)};
            cloud.points.push_back({(1.0 + 0.35 * std::cos(tube)) * std::cos(around),
                                    (1.0 + 0.35 * std::cos(tube)) * std::sin(around), 0.35 * std::sin(tube)});
            cloud.normals.push_back(n);
        }
    return cloud;
}

// A sheet z = 0 folded in an S: back over itself round a half cylinder of radius 0.15 at x = 0.6
// to z = 0.3, then forward again round one at x = -0.6 to z = 0.6.
Closed sFold()
{
    Closed cloud{.name = "SFold", .top = {0.05, 0.05, 0.6}};
    const auto add = [&](double x, double y, double z, double nx, double nz) {
        cloud.points.push_back({x, y, z});
        cloud.normals.push_back({nx, 0.0, nz});
    };
    for (int j = 0; j < 11; ++j) {
        const double y = -0.5 + 0.1 * j;
        for (int i = 0; i <= 12; ++i) {
            const double x = -0.6 + 0.1 * i;
            add(x, y, 0.0, 0.0, 1.0);
            add(x, y, 0.3, 0.0, -1.0);
            add(x, y, 0.6, 0.0, 1.0);
        }
        for (int i = 1; i < 5; ++i) {
            const double turn = std::numbers::pi * i / 5.0;
            // Round x = 0.6 the lower layer's upper face turns to the middle layer's lower face.
            add(0.6 + 0.15 * std::sin(turn), y, 0.15 - 0.15 * std::cos(turn), -std::sin(turn), std::cos(turn));
            add(-0.6 - 0.15 * std::sin(turn), y, 0.45 - 0.15 * std::cos(turn), -std::sin(turn), -std::cos(turn));
        }
    }
    return cloud;
}

Closed placed(Closed cloud, const char* name, double size)
{
    cloud.name = name;
    cloud.size = size;
    cloud.farOut = size != 1.0;
    return cloud;
}

class FillHunt40Closed : public tolvane_test::RegistryTest, public testing::WithParamInterface<Closed> {};

// Refused under the z-up rays saying the normals point both ways, or that one estimated lies in
// the x-y plane, where one truly does (within 0.1 of it). Where it counts the estimated
// normals facing down, the count is of the fit points and within a tenth of them of those whose
// true normal faces down, and the furthest it names faces down truly, its true z component within
// 0.15 of the one named. Refused so at every size: the sphere of 12 rings, 156 of its 312 facing
// down (truly 156), the furthest -0.971 (truly cos 12π/13, -0.971); the torus piece 180 of 360
// (truly 180), -0.99 (truly -0.988); the S fold 187 of 517 (truly 187), -1; the sphere of 13 rings
// for fit point 156, on its equator, lying in the x-y plane.
TEST_P(FillHunt40Closed, RefusedForNormalsTrulyPointingBothWays)
{
    const Closed& c = GetParam();
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    std::vector<double> points;
    int down = 0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            points.push_back(o + s * c.points[i][k]);
        down += c.normals[i][2] < 0.0 ? 1 : 0;
    }
    const std::array<double, 7> normal{o + s * c.top[0], o + s * c.top[1], o + s * c.top[2], 0, 0, 1, 1};
    const int count = static_cast<int>(c.points.size());
    EXPECT_EQ(create_hrbf_surface_from_points_and_normals(points.data(), count, normal.data(), 1, 1), 0);
    const std::string reason = tolvane_test::lastError();
    EXPECT_TRUE(g_surfaces.empty());
    if (reason.find("lies in the x-y plane") != std::string::npos) {
        const int named = static_cast<int>(tolvane::test_support::figureAfter(reason, "estimated at fit point "));
        ASSERT_GE(named, 0) << reason;
        ASSERT_LT(named, count) << reason;
        EXPECT_LE(std::abs(c.normals[named][2]), 0.1) << reason;
        return;
    }
    ASSERT_NE(reason.find("point both up and down"), std::string::npos) << reason;
    const double against = tolvane::test_support::figureAfter(reason, "those estimated at ");
    EXPECT_NE(reason.find(" of the " + std::to_string(count) + " fit points"), std::string::npos) << reason;
    EXPECT_NEAR(against, down, 0.1 * count) << reason << " (" << down << " truly face down)";
    const int furthest = static_cast<int>(tolvane::test_support::figureAfter(reason, "at fit point "));
    ASSERT_GE(furthest, 0) << reason;
    ASSERT_LT(furthest, count) << reason;
    EXPECT_LT(c.normals[furthest][2], 0.0) << reason;
    EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "with the z component "), c.normals[furthest][2], 0.15)
        << reason;
}

INSTANTIATE_TEST_SUITE_P(Clouds, FillHunt40Closed,
                         testing::Values(sphere(12), placed(sphere(12), "SphereSmallFar", 1e-4),
                                         placed(sphere(12), "SphereLargeFar", 1e5),
                                         placed(sphere(13), "SphereWithItsEquator", 1.0), torusPiece(),
                                         placed(torusPiece(), "TorusPieceSmallFar", 1e-4),
                                         placed(torusPiece(), "TorusPieceLargeFar", 1e5), sFold(),
                                         placed(sFold(), "SFoldSmallFar", 1e-4), placed(sFold(), "SFoldLargeFar", 1e5)),
                         [](const testing::TestParamInfo<Closed>& drawn) { return std::string(drawn.param.name); });

}  // namespace
