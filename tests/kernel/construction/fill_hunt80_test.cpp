// The loop check (validate_nsided_boundary_loop, and the RBF N-sided patch's own) on a square
// whose bottom side is a directional offset one, two or three deep of a base drawn below it: the
// steps go every way (across the chord, off the plane and back, one of them a negative distance
// along the reversed direction) and add up to the shift that lays the side on the bottom. The
// bases: a degree-1 polyline with steps of zero length that spikes up exactly at right angles to
// its chord and back (into the square or out of it), its weights 1 or 1e-3 to 1e3; a mesa, up and
// down at right angles to the chord with a repeated point at each, which never meets itself; sides
// that run straight along the chord (degree 1 with repeated points, and rational of degree 3 with
// wild weights), which must pass; and a rational bump of degree 4 raised to a gap from the top.
//
// The truth is measured, not assumed: the side read densely (every knot among the samples) is
// first held to its base moved by the total shift, and then the whole loop is searched by brute
// force for its longest stretch doubling back: the arc, the shorter way round, between a sample
// and a point of the sampled outline within the contact of it. A loop that never meets itself
// keeps that arc under the contact's √2 at its square corners; a spike of height h doubles back
// 2h, a bump a gap g under the top side half the loop when g is under the contact. The measure
// is held to the closed form as well.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
namespace support = tolvane::test_support;

enum class Base { Spike, WeightedSpike, Straight, WeightedStraight, RationalStraight, RationalBump, Mesa };

struct ChainCase {
    const char* name;
    Base base;
    double height = 0.0; // spikes and mesas: in contacts, below the side if negative; the bump: its gap to the top
                         // side, in contacts
    double weight = 1.0; // the bump's middle weight
    int depth = 1;
    double shift = 1.0; // the total shift, in sizes
    double contact = 1e-3; // as a share of the loop's size
    support::PlacedScene scene = support::kUnitScene;
    bool mirrored = false;
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << c.name << ", depth " << c.depth << ", shift " << c.shift << " sizes, contact " << c.contact << ", "
         << c.scene.name << (c.mirrored ? ", mirrored" : "");
}

constexpr double kSize = 2.0 * 1.4142135623730951;

// Weights spread over 1e-3 to 1e3, neighbours far apart.
std::vector<double> wildWeights(std::size_t count)
{
    std::vector<double> weights;
    for (std::size_t i = 0; i < count; ++i)
        weights.push_back(std::pow(10.0, 3.0 * std::cos(1.7 * static_cast<double>(i))));
    return weights;
}

std::vector<double> clampedUniformKnots(int count, int degree)
{
    std::vector<double> knots(degree + 1, 0.0);
    const int spans = count - degree;
    for (int k = 1; k < spans; ++k)
        knots.push_back(static_cast<double>(k) / spans);
    knots.insert(knots.end(), degree + 1, 1.0);
    return knots;
}

// How high the bump's apex stands above its ends for a highest point 2 up.
double apexReach(double weight) { return 2.0 * (10.0 + 6.0 * weight) / (6.0 * weight); }

// The base at height y: seven spans for degree 1, so samples every 1/280 hold each knot.
int baseSide(const ChainCase& c, const support::Placement& place, double y, double height)
{
    std::vector<Vec3> control;
    int degree = 1;
    switch (c.base) {
    case Base::Spike:
    case Base::WeightedSpike:
        control = {{-1, y, 0}, {-0.5, y, 0}, {-0.5, y, 0}, {0, y, 0}, {0, y + height, 0}, {0, y, 0}, {0, y, 0}, {1, y, 0}};
        break;
    case Base::Mesa:
        control = {{-1, y, 0},           {-0.5, y, 0}, {-0.5, y + height, 0}, {-0.5, y + height, 0},
                   {0.5, y + height, 0}, {0.5, y, 0},  {0.5, y, 0},           {1, y, 0}};
        break;
    case Base::Straight:
    case Base::WeightedStraight:
        control = {{-1, y, 0}, {-0.5, y, 0}, {-0.5, y, 0}, {0, y, 0}, {0, y, 0}, {0, y, 0}, {0.5, y, 0}, {1, y, 0}};
        break;
    case Base::RationalStraight:
        degree = 3;
        control = {{-1, y, 0}, {-0.6, y, 0}, {-0.6, y, 0}, {0, y, 0}, {0, y, 0}, {0.6, y, 0}, {1, y, 0}};
        break;
    case Base::RationalBump: {
        // Its height is the apex's times wB / (1 - B + wB), B the apex's Bernstein weight, which
        // peaks (at 6 / 16) in the middle; ends along the chord meet the square's sides square on.
        const double apex = (2.0 - height) * apexReach(c.weight) / 2.0;
        return support::placedNurbs3(place, {{-1, y, 0}, {-0.5, y, 0}, {0, y + apex, 0}, {0.5, y, 0}, {1, y, 0}},
                                     {1.0, 1.0, c.weight, 1.0, 1.0}, clampedUniformKnots(5, 4), 4);
    }
    }
    const bool weighted = c.base == Base::WeightedSpike || c.base == Base::WeightedStraight ||
                          c.base == Base::RationalStraight;
    const std::vector<double> weights = weighted ? wildWeights(control.size()) : std::vector<double>(control.size(), 1.0);
    return support::placedNurbs3(place, control, weights, clampedUniformKnots(static_cast<int>(control.size()), degree),
                                 degree);
}

// Steps in the loop's own space (z off its plane) adding up to (0, s, 0).
std::vector<Vec3> chainSteps(int depth, double s)
{
    switch (depth) {
    case 1:
        return {{0, s, 0}};
    case 2:
        return {{s, 0.5 * s, 0}, {-s, 0.5 * s, 0}};
    default:
        return {{s, 0.5 * s, s}, {-2 * s, 0, 0}, {s, 0.5 * s, -s}};
    }
}

struct Chain {
    int base = 0;
    int side = 0;
};

Chain offsetChain(const ChainCase& c, const support::Placement& place, double height)
{
    const double s = c.shift * kSize;
    Chain chain;
    chain.base = baseSide(c, place, -1.0 - s, height);
    chain.side = chain.base;
    const std::vector<Vec3> steps = chainSteps(c.depth, s);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Vec3 step = support::world3(place, steps[k]) - support::world3(place, Vec3::Zero());
        // The middle step goes a negative distance along the reversed direction.
        const double sign = k == 1 ? -1.0 : 1.0;
        const Vec3 direction = sign * step;
        chain.side = create_curve_directional_offset(chain.side, sign * step.norm(), direction.x(), direction.y(),
                                                     direction.z());
        EXPECT_GT(chain.side, 0) << "step " << k << ": " << tolvane_test::lastError();
        if (chain.side <= 0)
            return chain;
    }
    return chain;
}

constexpr int kSamples = 280;

std::vector<Vec2> sampled(int curve, const support::Placement& place)
{
    std::vector<Vec2> points;
    for (int k = 0; k <= kSamples; ++k)
        points.push_back(support::curvePoint(curve, place, static_cast<double>(k) / kSamples));
    return points;
}

// The longest stretch of the loop doubling back: the arc, the shorter way round, between a sample
// and the nearest point of a chord between two others within `contact` of it.
double doubledBack(const std::vector<Vec2>& loop, double contact)
{
    const std::size_t n = loop.size();
    std::vector<double> arc{0.0};
    for (std::size_t k = 1; k <= n; ++k)
        arc.push_back(arc.back() + (loop[k % n] - loop[k - 1]).norm());
    const double around = arc.back();
    double longest = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const Vec2 a = loop[j], chord = loop[(j + 1) % n] - a;
            const double squared = chord.squaredNorm();
            const double u = squared > 0.0 ? std::clamp((loop[i] - a).dot(chord) / squared, 0.0, 1.0) : 0.0;
            if ((loop[i] - a - u * chord).norm() >= contact)
                continue;
            const double along = std::abs(arc[i] - (arc[j] + u * (arc[j + 1] - arc[j])));
            longest = std::max(longest, std::min(along, around - along));
        }
    return longest;
}

class FillHunt80OffsetChains : public tolvane_test::RegistryTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(FillHunt80OffsetChains, MeetsItselfExactlyWhereItsSampledSideDoes)
{
    const ChainCase& c = GetParam();
    support::Placement place = support::scenePlacement(c.scene, 80, Vec3(0.52, -0.64, 0.56));
    // Flipped in its turn rather than by `mirrored`, which the points drawn off the plane do not read.
    if (c.mirrored)
        place.turn.col(1) = -place.turn.col(1);
    const double contact = c.contact * kSize;
    const Chain chain = offsetChain(c, place, c.height * contact);
    ASSERT_GT(chain.side, 0);

    const std::vector<Vec2> side = sampled(chain.side, place), base = sampled(chain.base, place);
    // The bump's points are sums of its apex's, which stands far off at a small weight.
    const double reach = c.base == Base::RationalBump ? apexReach(c.weight) : 2.0;
    const double rounding = 64 * std::numeric_limits<double>::epsilon() * (c.scene.out + c.shift + reach) * kSize;
    double moved = 0.0;
    for (std::size_t k = 0; k < side.size(); ++k)
        moved = std::max(moved, (side[k] - base[k] - Vec2(0, c.shift * kSize)).norm());
    ASSERT_LT(moved, rounding) << "the offset chain is not its base moved by the total shift";

    const auto line = [&](Vec2 a, Vec2 b) { return support::placedLine(place, a, b); };
    const std::vector<int> curves{chain.side, line({1, -1}, {1, 1}), line({1, 1}, {-1, 1}), line({-1, 1}, {-1, -1})};
    ASSERT_TRUE(std::all_of(curves.begin(), curves.end(), [](int h) { return h > 0; }));
    std::vector<Vec2> loop;
    for (const int curve : curves) {
        const std::vector<Vec2> points = sampled(curve, place);
        loop.insert(loop.end(), points.begin(), points.end() - 1);
    }
    const double doubled = doubledBack(loop, contact);
    const double corner = std::sqrt(2.0) * contact;
    ASSERT_TRUE(doubled < corner * 1.01 || doubled > 2.0 * contact * 1.01) << "a doubling back at the contact is no case";
    const bool meets = doubled > 2.0 * contact;
    const bool spike = c.base == Base::Spike || c.base == Base::WeightedSpike;
    const bool closedFormMeets = c.base == Base::RationalBump ? c.height < 1.0 : spike && std::abs(c.height) > 1.0;
    ASSERT_EQ(meets, closedFormMeets) << doubled / contact << " contacts doubled back";

    support::LoopChecksFound found = support::expectLoopChecksFind(
        curves, contact * place.scale, meets, std::to_string(doubled / contact) + " contacts doubled back");
    free_nsided_validation_results(&found.told);
}

constexpr support::PlacedScene kLargeNear{"1e5 1e3 out", 1e5, 1e3};
// 1e5 a million sizes out would stand past the model's reach (1e9).
constexpr support::PlacedScene kUnitFar{"unit 1e6 out", 1.0, 1e6};
constexpr support::PlacedScene kSmallNear{"1e-4 1e3 out", 1e-4, 1e3};
constexpr support::PlacedScene kSmallFar{"1e-4 1e6 out", 1e-4, 1e6};

// Every base at every depth, shift, contact and scene where each step is long enough for the
// interface (1e-4) and the contact stands clear of the points' rounding; either way round.
std::vector<ChainCase> casesOf(const std::vector<ChainCase>& bases)
{
    const std::vector<support::PlacedScene> scenes{support::kUnitScene, kLargeNear, kUnitFar, kSmallNear, kSmallFar};
    std::vector<ChainCase> cases;
    for (ChainCase c : bases)
        for (const int depth : {1, 2, 3})
            for (const double shift : {1e-6, 1e-2, 10.0})
                for (const double contact : {1e-3, 1e-6})
                    for (const support::PlacedScene& scene : scenes) {
                        const double far = (scene.out + shift + 2.0) * 1e-13;
                        if (shift * kSize * scene.scale < 1e-4 || contact < 100 * far)
                            continue;
                        c.depth = depth;
                        c.shift = shift;
                        c.contact = contact;
                        c.scene = scene;
                        c.mirrored = (depth + static_cast<int>(cases.size())) % 2 == 1;
                        cases.push_back(c);
                    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<ChainCase>& info)
{
    const ChainCase& c = info.param;
    return support::identifier(std::string(c.name) + "_depth" + std::to_string(c.depth) + "_shift" +
                               std::to_string(static_cast<int>(-std::log10(c.shift))) + "_contact" +
                               std::to_string(static_cast<int>(-std::log10(c.contact))) + "_" + c.scene.name +
                               (c.mirrored ? "_mirrored" : "")) +
           "_" + std::to_string(info.index);
}

// A bump of middle weight 1e3 hugs its polygon's tent, whose tip folds within a contact of itself
// over 1.4 to 2 contacts: no case either way, so the bump's weights are 10 and 1e-3.
// All 765 hold: each chain is its base moved to rounding, and both checks find the spikes of 3 and
// 100 contacts (doubling back 6 to 7 and 200 contacts) and the bumps 0.3 contacts under the top,
// and pass the spikes of 0.1, the mesas, the straight sides and the bumps 3 contacts under (all
// doubling back under the corners' 1.43 contacts), at 1e-4 to 1e5 and up to a million sizes out;
// the whole table runs in about 1.2 s over four processes.
INSTANTIATE_TEST_SUITE_P(OffsetChains, FillHunt80OffsetChains,
                         testing::ValuesIn(casesOf({{"spike 0.1", Base::Spike, 0.1},
                                                    {"spike 3", Base::Spike, 3.0},
                                                    {"spike 100", Base::Spike, 100.0},
                                                    {"spike down 0.1", Base::Spike, -0.1},
                                                    {"spike down 3", Base::Spike, -3.0},
                                                    {"weighted spike 0.1", Base::WeightedSpike, 0.1},
                                                    {"weighted spike 3", Base::WeightedSpike, 3.0},
                                                    {"mesa 0.1", Base::Mesa, 0.1},
                                                    {"mesa 100", Base::Mesa, 100.0},
                                                    {"mesa down 3", Base::Mesa, -3.0},
                                                    {"straight", Base::Straight},
                                                    {"weighted straight", Base::WeightedStraight},
                                                    {"rational straight", Base::RationalStraight},
                                                    {"bump gap 0.3 weight 10", Base::RationalBump, 0.3, 10.0},
                                                    {"bump gap 3 weight 10", Base::RationalBump, 3.0, 10.0},
                                                    {"bump gap 0.3 weight 1e-3", Base::RationalBump, 0.3, 1e-3},
                                                    {"bump gap 3 weight 1e-3", Base::RationalBump, 3.0, 1e-3}})),
                         caseName);

} // namespace
