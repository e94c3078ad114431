// Plain plates of four-sided frames drawn at random over a curved sheet, whose sides run their
// parameter unevenly: each a clamped spline of degree 2 to 5 over 1 to 6 spans, polynomial or
// rational, its controls on the sheet at Greville shares carried through
// t ↦ (e^{rush t} - 1) / (e^{rush} - 1), so that one side runs at speeds 10 to 1000 apart and the
// others evenly or up to 1000 apart; at unit size and at 1e-4 and 1e5 a thousand sizes out.
//
// The truth is the sides as drawn: a plate made, whether of the sides at their own parameters or
// read by their length, meets every side along its rim and its rim keeps to the sides, both ways
// over the sides' own points, no farther than the miss it reports itself (its own figure bounds
// the miss, read here more finely than it reads it), and no cell of it turns back against the
// sheet; a plate refused
// names the fold or the miss, and a miss named is a real one: the plate made at half as much again
// misses the sides by more than the tolerance.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/sheet_cells.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

struct Sheet {
    double bend;
    double height(const Vec2& at) const { return bend * (at.x() * at.x() - 0.7 * at.x() * at.y() + 0.4 * at.y() * at.y()); }
    Vec3 normal(const Vec2& at) const
    {
        return Vec3(-bend * (2 * at.x() - 0.7 * at.y()), -bend * (0.8 * at.y() - 0.7 * at.x()), 1.0).normalized();
    }
};

// The side from p to q drawn by `random`, its parameter rushing by `rush`.
int drawnSide(tolvane::test_support::HardInputRandom& random, const tolvane::test_support::Placement& place,
              const Sheet& sheet, const Vec2& p, const Vec2& q, double rush)
{
    const int degree = random.integer(2, 5), spans = random.integer(1, 6);
    const bool rational = random.chance(0.5);
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    for (int s = 1; s < spans; ++s)
        knots.push_back((s + random.uniform(-0.3, 0.3)) / spans);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    const int count = static_cast<int>(knots.size()) - degree - 1;
    std::vector<Vec3> control;
    std::vector<double> weights;
    for (int i = 0; i < count; ++i) {
        double greville = 0.0;
        for (int j = 1; j <= degree; ++j)
            greville += knots[static_cast<std::size_t>(i + j)] / degree;
        const Vec2 at = p + (rush == 0.0 ? greville : std::expm1(rush * greville) / std::expm1(rush)) * (q - p);
        control.emplace_back(at.x(), at.y(), sheet.height(at));
        const bool inner = i > 0 && i + 1 < count;
        weights.push_back(rational && inner ? random.logUniform(1.0 / 3.0, 3.0) : 1.0);
    }
    return tolvane::test_support::placedNurbs3(place, control, weights, knots, degree);
}

// A rush of a speed ratio drawn log-evenly from `least` to `most`, either way along the side.
double rushOf(tolvane::test_support::HardInputRandom& random, double least, double most)
{
    return random.eitherSign(std::log(random.logUniform(least, most)));
}

class PlateRushingSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(PlateRushingSides, PlateMeetsTheSidesAsDrawnOrNamesWhatItMisses)
{
    const auto& [seed, sceneIndex] = GetParam();
    const auto& scene = tolvane::test_support::kPlateScenes[static_cast<std::size_t>(sceneIndex)];
    const tolvane::test_support::Placement place =
        tolvane::test_support::scenePlacement(scene, 7100 + seed, Vec3(-0.3, 0.8, 0.52).normalized());
    tolvane::test_support::HardInputRandom random(static_cast<std::uint64_t>(9100 + seed));
    const Sheet sheet{random.uniform(0.0, 1.0)};
    const std::array<Vec2, 4> corners{Vec2(-0.5, -0.5) + Vec2(random.uniform(-0.05, 0.05), random.uniform(-0.05, 0.05)),
                                      Vec2(0.5, -0.5) + Vec2(random.uniform(-0.05, 0.05), random.uniform(-0.05, 0.05)),
                                      Vec2(0.5, 0.5) + Vec2(random.uniform(-0.05, 0.05), random.uniform(-0.05, 0.05)),
                                      Vec2(-0.5, 0.5) + Vec2(random.uniform(-0.05, 0.05), random.uniform(-0.05, 0.05))};
    std::vector<int> sides;
    for (std::size_t k = 0; k < 4; ++k) {
        const double rush = k == 0 ? rushOf(random, 10.0, 1000.0) : random.chance(0.5) ? rushOf(random, 1.0, 1000.0) : 0.0;
        sides.push_back(drawnSide(random, place, sheet, corners[k], corners[(k + 1) % 4], rush));
    }
    const double tolerance = 1e-5 * place.scale;
    const double rounding = place.scale * tolvane::test_support::farRounding(place);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + scene.name);

    const int plate = tolvane::test_support::plateOf(sides, tolerance, 0, false);
    if (plate <= 0) {
        const std::string reason = tolvane::test_support::plateError();
        if (reason.find("folds") != std::string::npos)
            return;
        const double miss = tolvane::test_support::figureAfter(reason, "misses its boundary by ");
        ASSERT_GT(miss, tolerance) << "refused naming no fold and no miss: " << reason;
        const int looser = tolvane::test_support::plateOf(sides, 1.5 * miss, 0, false);
        ASSERT_GT(looser, 0) << "refused again at half as much again as the miss named: "
                             << tolvane::test_support::plateError();
        const auto* made = orn_internal::getSurfaceAs<orn::geometry::Surface>(looser);
        ASSERT_NE(made, nullptr);
        EXPECT_GT(tolvane::test_support::farthestOffTheRim(*made, sides), tolerance) << "a plate meeting the tolerance refused";
        return;
    }
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(surface, nullptr);
    PlateQualityMetrics reported{};
    ASSERT_EQ(analyze_surface_quality(plate, &reported), 1) << tolvane::test_support::plateError();
    EXPECT_LE(reported.max_position_error, tolerance);
    const double offTheRim = tolvane::test_support::farthestOffTheRim(*surface, sides);
    const double offTheSides = tolvane::test_support::farthestRimPointOffTheSides(*surface, sides);
    EXPECT_LE(offTheRim, tolerance + rounding) << "a side is not met";
    EXPECT_LE(offTheSides, tolerance + rounding) << "the rim leaves the sides";
    EXPECT_LE(std::max(offTheRim, offTheSides), reported.max_position_error + rounding)
        << "the plate reports missing its sides by less than it does";
    const auto cells = tolvane::test_support::measureSheetCells(
        *surface, place, [&](const Vec3& q) { return sheet.normal(q.head<2>()); }, [](const Vec3&) { return 0.0; }, 64);
    EXPECT_GT(cells.facing(), 0.0) << "the plate turns back against the sheet";
}

std::string caseName(const testing::TestParamInfo<std::tuple<int, int>>& info)
{
    const auto& scene = tolvane::test_support::kPlateScenes[static_cast<std::size_t>(std::get<1>(info.param))];
    return tolvane::test_support::identifier("seed " + std::to_string(std::get<0>(info.param)) + " " + scene.name);
}

INSTANTIATE_TEST_SUITE_P(DrawnAtRandom, PlateRushingSides,
                         testing::Combine(testing::Range(0, 16), testing::Range(0, 3)), caseName);

}  // namespace
