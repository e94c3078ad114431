// Loops with a side that stands still: a spline of any degree, knots and weights whose control
// points all stand on one corner of a convex polygon of lines. Far out such a side's points differ
// by their rounding only, which no halving of its steps shortens: its polyline grew to thousands
// of points of noise (2,324 at 1e-4 a thousand sizes out, beside 65 at the origin), and the search
// of its stretches for crossings halved each of them 24 times over, so the loop check of a flat
// triangle with such a side took some 200 s. Held here: the side is followed at the steps it is
// followed at where its points are exact, and the loop meets itself nowhere.

#include "construction/nsided_loop.h"
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using orn::foundation::Point3D;
using orn::geometry::Curve;
using orn::geometry::SidePolyline;
using Vec = Eigen::Vector3d;

// The tolerance in the loop's own units, as the fills take it: a millionth of the loop's size.
constexpr double kTolerance = 1e-6;

struct StillCase {
    std::string name;
    support::PlacedScene scene;
    std::uint64_t seed;
};

std::ostream& operator<<(std::ostream& out, const StillCase& c) { return out << c.name; }

// A side standing on `at`: `degree` 1 to 5 over 1 to 4 spans at random knots, rational with
// weights 1e-2 to 1e2 or plain.
std::shared_ptr<Curve> standingSide(const Point3D& at, support::HardInputRandom& random)
{
    const int degree = random.integer(1, 5), spans = random.integer(1, 4);
    std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
    std::vector<double> inner;
    for (int k = 1; k < spans; ++k)
        inner.push_back(random.uniform(0.05, 0.95));
    std::sort(inner.begin(), inner.end());
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, 1.0);
    const std::vector<Point3D> control(static_cast<std::size_t>(degree + spans), at);
    if (!random.chance(0.5))
        return std::make_shared<orn::geometry::BSplineCurve>(control, knots, degree);
    std::vector<double> weights;
    for (std::size_t i = 0; i < control.size(); ++i)
        weights.push_back(random.logUniform(1e-2, 1e2));
    return std::make_shared<orn::geometry::NurbsCurve>(control, weights, knots, degree);
}

// A side that rests on `from` over its first span, a share of 0.2 to 0.6 of its parameter, before
// it runs along the line to `to`: `degree` 1 to 5, its control points past the first degree + 1
// moving on along the line, so that it runs one way.
std::shared_ptr<Curve> restingSide(const Point3D& from, const Point3D& to, support::HardInputRandom& random)
{
    const int degree = random.integer(1, 5), moving = random.integer(1, 3);
    std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
    const double rest = random.uniform(0.2, 0.6);
    for (int k = 0; k < moving; ++k)
        knots.push_back(rest + (1.0 - rest) * k / moving);
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, 1.0);
    std::vector<Point3D> control(static_cast<std::size_t>(degree) + 1, from);
    for (int k = 1; k < moving; ++k)
        control.emplace_back(from.asVector() + (static_cast<double>(k) / moving) * (to.asVector() - from.asVector()));
    control.push_back(to);
    return std::make_shared<orn::geometry::BSplineCurve>(control, knots, degree);
}

struct Polygon {
    support::Placement place;
    std::vector<Point3D> corners;
    int chosen = 0; // the corner the odd side stands on or leaves
};

// A convex polygon of 3 to 6 corners near the unit circle, placed as the scene asks.
Polygon polygonOf(const StillCase& c, support::HardInputRandom& random)
{
    Polygon polygon;
    const int corners = random.integer(3, 6);
    polygon.chosen = random.integer(0, corners - 1);
    polygon.place = support::scenePlacement(c.scene, c.seed, Vec(random.uniform(-1, 1), random.uniform(-1, 1), 1.0));
    for (int k = 0; k < corners; ++k) {
        const double a = random.uniform(-0.2, 0.2) + 2 * std::numbers::pi * k / static_cast<double>(corners);
        polygon.corners.emplace_back(support::world3(polygon.place, Vec(std::cos(a), std::sin(a), 0.0)));
    }
    return polygon;
}

// The polygon's lines, the side from its chosen corner drawn by `chosenSide` in place of its line
// (or, for a side standing still, before it), and where the loop meets itself.
std::optional<orn::geometry::LoopContact> contactOf(const Polygon& polygon, const std::shared_ptr<Curve>& chosenSide,
                                                    bool keepsTheLine)
{
    std::vector<std::shared_ptr<Curve>> loop;
    const std::size_t n = polygon.corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const bool chosen = k == static_cast<std::size_t>(polygon.chosen);
        if (chosen)
            loop.push_back(chosenSide);
        if (!chosen || keepsTheLine)
            loop.push_back(std::make_shared<orn::geometry::LineCurve>(polygon.corners[k], polygon.corners[(k + 1) % n]));
    }
    std::vector<SidePolyline> sides;
    for (const auto& side : loop)
        sides.push_back(orn::geometry::curvePolyline(*side, true));
    return orn::geometry::loopSelfContact(sides, kTolerance * polygon.place.scale);
}

class StandingSideLoopInBoundedTime : public ::testing::TestWithParam<StillCase> {};

TEST_P(StandingSideLoopInBoundedTime, IsFollowedAsAtTheOriginAndMeetsItselfNowhere)
{
    support::HardInputRandom random(GetParam().seed);
    const Polygon polygon = polygonOf(GetParam(), random);
    // The same drawing drawn again on the origin, where its points are exactly that point.
    support::HardInputRandom again = random;
    const std::shared_ptr<Curve> still = standingSide(polygon.corners[static_cast<std::size_t>(polygon.chosen)], random);
    const std::shared_ptr<Curve> exact = standingSide(Point3D(0.0, 0.0, 0.0), again);

    const SidePolyline followed = orn::geometry::curvePolyline(*still, true);
    const SidePolyline truth = orn::geometry::curvePolyline(*exact, true);
    EXPECT_EQ(followed.parameters, truth.parameters) << "followed at " << followed.parameters.size()
                                                     << " parameters, at the origin at " << truth.parameters.size();
    const auto contact = contactOf(polygon, still, true);
    EXPECT_FALSE(contact) << contact->describe();
}

// Resting far out, the side's stretches over its first span are points of its rounding: searched
// for crossings, each was halved 24 times over.
TEST_P(StandingSideLoopInBoundedTime, ThatRestsBeforeItRunsMeetsItselfNowhere)
{
    support::HardInputRandom random(GetParam().seed);
    const Polygon polygon = polygonOf(GetParam(), random);
    const std::size_t from = static_cast<std::size_t>(polygon.chosen);
    const auto contact =
        contactOf(polygon, restingSide(polygon.corners[from], polygon.corners[(from + 1) % polygon.corners.size()], random),
                  false);
    EXPECT_FALSE(contact) << contact->describe();
}

std::vector<StillCase> stillCases()
{
    const support::PlacedScene aMillionOut{"1e-4 a million out", 1e-4, 1e6};
    std::vector<StillCase> cases;
    std::uint64_t seed = 9100;
    for (const support::PlacedScene& scene :
         {support::kUnitScene, support::kSmallFarScene, support::kLargeFarScene, aMillionOut})
        for (int k = 0; k < 6; ++k, ++seed)
            cases.push_back({support::identifier(std::string(scene.name) + "_" + std::to_string(k)), scene, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Generated, StandingSideLoopInBoundedTime, ::testing::ValuesIn(stillCases()),
                         [](const ::testing::TestParamInfo<StillCase>& drawn) { return drawn.param.name; });

} // namespace
