// Closed grids whose normals turn far along their curves, so that most comparisons orienting the
// nodes are doubtful: bands round a circle twisted by whole turns (two-sided) and by odd half
// turns (one-sided), whole tori coarse and fine, a Klein bottle's figure-eight grid, an open
// ribbon of one full turn across a helicoid's axis and grids across a sharp fold; one and several
// rows, curves run at an uneven pace, up to 200 faces, at 1, 1e-4 far out and 1e5, drawn either
// way. The two-sided are made on the closed form or refused naming a figure, never for want of
// two sides; the one-sided are refused.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 860000;
constexpr int kGrid = 10;

// Over (u, v): ((1 + v cos(h u / 2)) cos u, (1 + v cos(h u / 2)) sin u, v sin(h u / 2)), its rungs
// turning by h half turns round the circle, on (ρ − 1) sin(h u / 2) = z cos(h u / 2) with ρ, u the
// polar place of (x, y). For odd h the band is one-sided, (u + 2π, v) is (u, −v), and the form is
// read on one branch of u.
CarriedSurface twistedBand(int half_turns)
{
    const double m = half_turns / 2.0;
    std::ostringstream name;
    name << "band twisted by " << half_turns << " half turns";
    return {name.str(),
            [m](const Eigen::Vector2d& q) {
                const double rho = 1 + q.y() * std::cos(m * q.x());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y() * std::sin(m * q.x()));
            },
            [m](const Eigen::Vector3d& p) {
                const double u = std::atan2(p.y(), p.x());
                return (std::hypot(p.x(), p.y()) - 1) * std::sin(m * u) - p.z() * std::cos(m * u);
            },
            [m](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                const double u = std::atan2(p.y(), p.x());
                const double along_u = m * ((rho - 1) * std::cos(m * u) + p.z() * std::sin(m * u));
                const Eigen::Vector3d radial(p.x() / rho, p.y() / rho, 0.0);
                const Eigen::Vector3d round(-p.y() / (rho * rho), p.x() / (rho * rho), 0.0);
                return (std::sin(m * u) * radial + along_u * round - std::cos(m * u) * Eigen::Vector3d::UnitZ()).eval();
            }};
}

// The figure-eight Klein bottle over (u, v): ((3 + cos(u/2) sin v − sin(u/2) sin 2v) cos u, … sin u,
// sin(u/2) sin v + cos(u/2) sin 2v); (u + 2π, v) is (u, −v), v round a full turn. It crosses
// itself, so it has no form to judge by: it may only be refused.
CarriedSurface kleinBottle()
{
    return {"figure-eight Klein bottle",
            [](const Eigen::Vector2d& q) {
                const double c = std::cos(q.x() / 2), s = std::sin(q.x() / 2);
                const double rho = 3 + c * std::sin(q.y()) - s * std::sin(2 * q.y());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()),
                                       s * std::sin(q.y()) + c * std::sin(2 * q.y()));
            },
            [](const Eigen::Vector3d&) { return 0.0; }, [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ(); }};
}

// A grid of `columns` × `rows` quads round the first parameter, the rows from v0 by `step`, or
// round the second too where `round_v`; where `flip`, going round u joins node v to node −v. Each
// curve carried straight in the parameters, at an uneven pace t + `pace` t (1 − t) where set.
struct ClosedGrid {
    int columns = 4;
    int rows = 1;
    double v0 = 0.0;
    double step = 1.0;
    bool round_v = false;
    bool flip = false;
    double pace = 0.0;
};

HuntNetwork closedGrid(const CarriedSurface& surface, const ClosedGrid& g, const tolvane::test_support::HuntPlacement& placed)
{
    const int levels = g.round_v ? g.rows : g.rows + 1;
    const double u_step = 2 * kPi / g.columns;
    const auto id = [&](int k, int j) { return 1 + k * levels + j; };
    // −v of level j: the mirrored level where rows run from −v to v, the level half a step off
    // where they wrap round v from half a step.
    const auto mirrored = [&](int j) { return g.round_v ? g.rows - 1 - j : g.rows - j; };
    const auto paced = [pace = g.pace](double t) { return t + pace * t * (1 - t); };
    HuntNetwork network;
    for (int k = 0; k < g.columns; ++k) {
        const double u = k * u_step;
        const bool last = k + 1 == g.columns;
        for (int j = 0; j < levels; ++j) {
            const double v = g.v0 + j * g.step;
            if (j + 1 < levels || g.round_v)
                network.curves.push_back(tolvane::test_support::carriedCurve(
                    surface, [=](double t) { return Eigen::Vector2d(u, v + paced(t) * g.step); }, 0.0, 11, id(k, j),
                    id(k, (j + 1) % levels)));
            const int to = last ? id(0, g.flip ? mirrored(j) : j) : id(k + 1, j);
            network.curves.push_back(tolvane::test_support::carriedCurve(
                surface, [=](double t) { return Eigen::Vector2d(u + paced(t) * u_step, v); }, 0.0, 11, id(k, j), to));
        }
    }
    network.faces = g.columns * g.rows;
    tolvane::test_support::setCarriedTruth(network, surface);
    std::ostringstream name;
    name << g.columns << " × " << g.rows << " quads round the " << surface.name;
    tolvane::test_support::placeHuntNetwork(network, placed, name);
    return network;
}

// The closed form's area over the grid's cells, as the faces drawn cover it.
double closedGridArea(const CarriedSurface& surface, const ClosedGrid& g)
{
    tolvane::test_support::GridFaces cells;
    const double u_step = 2 * kPi / g.columns;
    for (int k = 0; k < g.columns; ++k)
        for (int j = 0; j < g.rows; ++j)
            cells.cells.emplace_back(k * u_step, g.v0 + j * g.step, (k + 1) * u_step, g.v0 + (j + 1) * g.step);
    return tolvane::test_support::cellsArea(surface, cells);
}

struct ClosedCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    ClosedGrid grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

tolvane_test::HuntMade makeClosedCase(const ClosedCase& c, HuntNetwork& n)
{
    n = closedGrid(c.surface(), c.grid, tolvane_test::gridPlacement(c.place, kSeed, {0.45, 0.7, -0.55}));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        n, kSeed + 1, kGrid, {.other_way = c.other_way}, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    return m;
}

// The sides of the first face a reason names, counted from the curves it lists or as it says,
// or −1 where it names none.
int sidesOfTheNamedFace(const std::string& reason)
{
    std::smatch found;
    if (std::regex_search(reason, found, std::regex("has ([0-9]+) sides")))
        return std::stoi(found[1]);
    if (!std::regex_search(reason, found, std::regex("\\(curves ([0-9 ]+)\\)")))
        return -1;
    std::istringstream listed(found[1]);
    int count = 0;
    for (int curve; listed >> curve;)
        ++count;
    return count;
}

// Made on the closed form with its own faces covering the drawn faces' area, or refused naming a
// figure of a drawn face (every face drawn is a quad): never for want of two sides or faces the
// tracing cannot find.
void expectTwoSidedMadeOrRefused(const HuntNetwork& n, const tolvane_test::HuntMade& m, const std::function<double()>& area)
{
    if (m.made.code != 0) {
        const std::string& reason = m.made.reason;
        EXPECT_EQ(reason.find("no two sides"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("cannot all be traced"), std::string::npos) << reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
        const int named = sidesOfTheNamedFace(reason);
        EXPECT_TRUE(named == -1 || named == 4) << "names a face of " << named << " sides, none drawn: " << reason;
        return;
    }
    const double truth = area();
    const double made = tolvane::test_support::madeArea(m.measure, kGrid);
    std::printf("area %.6g of %.6g\n", made, truth);
    EXPECT_NEAR(made, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(n, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(n));
}

class MultiPatchHunt86TwoSided : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(MultiPatchHunt86TwoSided, IsMadeOnTheClosedFormOrRefusedNamingAFigure)
{
    const ClosedCase& c = GetParam();
    HuntNetwork n;
    const tolvane_test::HuntMade m = makeClosedCase(c, n);
    SCOPED_TRACE(n.name.substr(0, 300));
    const CarriedSurface surface = c.surface();
    expectTwoSidedMadeOrRefused(n, m, [&] { return closedGridArea(surface, c.grid); });
}

class MultiPatchHunt86OneSided : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(MultiPatchHunt86OneSided, IsRefusedAsHavingNoTwoSides)
{
    const ClosedCase& c = GetParam();
    HuntNetwork n;
    const tolvane_test::HuntMade m = makeClosedCase(c, n);
    SCOPED_TRACE(n.name.substr(0, 300));
    ASSERT_NE(m.made.code, 0) << "made " << m.measure.faces << " faces of the " << n.faces << " drawn";
    EXPECT_NE(m.made.reason.find("no two sides"), std::string::npos) << m.made.reason;
}

auto band(int half_turns) { return [half_turns] { return twistedBand(half_turns); }; }
auto torus(double big, double small) { return [=] { return tolvane::test_support::torus(big, small); }; }
auto klein() { return [] { return kleinBottle(); }; }

// `columns` quads round, `rows` across from v = −half to half, flipped going round where the
// twist is odd.
ClosedGrid across(int columns, int rows, double half, bool flip, double pace = 0.0)
{
    return {columns, rows, -half, 2 * half / rows, false, flip, pace};
}
// Round both parameters of a torus.
ClosedGrid roundBoth(int columns, int rows, double pace = 0.0)
{
    return {columns, rows, 0.0, 2 * kPi / rows, true, false, pace};
}

// A band twisted by a full turn is two-sided: its rungs turn by 2π / columns each quad, and across
// a rung of half width 0.9 the normal turns by up to 2 atan(0.9 h / 2) ≈ 84° for h of 2 half turns.
// A whole torus's tube turns its normal by 2π / rows along each rung: 120° for three rows. Some are
// refused, as from main, naming a drawn face's turning or a jump of the form at a node.
INSTANTIATE_TEST_SUITE_P(
    Holds, MultiPatchHunt86TwoSided,
    testing::Values(
        ClosedCase{"full_twist_six_round_wide", band(2), across(6, 1, 0.9, false)},
        ClosedCase{"full_twist_five_round_uneven_tiny_far", band(2), across(5, 1, 0.7, false, 0.4), GridPlace::TinyFar},
        ClosedCase{"full_twist_four_round_1_6_wide", band(2), across(4, 1, 0.8, false)},
        ClosedCase{"full_twist_four_round_1_9_wide_huge_other_way", band(2), across(4, 1, 0.95, false), GridPlace::Huge,
                   true},
        ClosedCase{"two_full_twists_twelve_round", band(4), across(12, 1, 0.6, false)},
        ClosedCase{"untwisted_ring_four_round_wide", band(0), across(4, 2, 0.9, false)},
        ClosedCase{"torus_three_by_three", torus(2.0, 1.0), roundBoth(3, 3)},
        ClosedCase{"torus_four_by_three_huge_other_way", torus(2.0, 1.0), roundBoth(4, 3), GridPlace::Huge, true},
        ClosedCase{"torus_three_by_four_tiny_far", torus(2.5, 1.0), roundBoth(3, 4), GridPlace::TinyFar},
        ClosedCase{"torus_three_by_five_uneven_other_way", torus(3.0, 1.0), roundBoth(3, 5, 0.4), GridPlace::Unit, true},
        ClosedCase{"torus_six_by_four_uneven_other_way", torus(2.0, 0.8), roundBoth(6, 4, -0.35), GridPlace::Unit,
                   true},
        ClosedCase{"fat_torus_five_by_three_tiny_far", torus(1.5, 1.0), roundBoth(5, 3), GridPlace::TinyFar},
        ClosedCase{"fat_torus_three_by_three", torus(1.2, 1.0), roundBoth(3, 3)}),
    tolvane_test::caseName<ClosedCase>);

// Not yet, and the same figures from main: made with their own faces, facing one way, but off
// the closed form inside the faces (over 10 × 10 cells): a full twist four round 0.6 wide, 3.92e-2
// of the size and 0.264 rad; two full twists eight round, two rows 1.8 wide, drawn the other way,
// 1.83e-2 and 0.140 rad; a torus of radii 1.2 and 1, 4 × 3 quads, 7.39e-2 and 1.03 rad.
// Every node's normal is the form's to 2e-8 rad; what is off is the ribbons between them, or the
// patches between good ribbons. Round the narrow band a rim's normal turns about it by 1.84 rad
// over a quad, its twist running from 1.72 to 0.92 along it, and its ribbon stands 0.193 rad off
// at the rim (turned evenly 0.158, the end normals blended 0.243; 0.098 the other rim, 0.034 a
// rung), the patches 0.274 inside: the nodes' twists, read off the mean turns of their curves
// (1.4 and 0.975), are not taken as measured, and the cubic of the true twists would keep the rim
// within 0.022 rad. Round the twice-twisted band the node forms are the form's exactly (its rungs
// are rulings read through three nodes), yet the outer and inner rims' ribbons, their normals
// carried by the rungs' directions turned evenly along them, stand 0.060 and 0.056 rad off (the
// middle rim 0.012), the patches 0.144 inside; the cubic of their twists would keep to the form
// within 8e-4 rad. Taking those forms as measured and turning the rims' normals by their twists
// brought the rims only to 0.041, left the patches 0.125 off (a quad whose four sides kept within
// 8.6e-3 rad bulged 0.126 off inside), and took the band of one full twist eight round, two rows
// at 1e5, from 0.073 to 0.081 rad. On the fat torus every network curve's ribbon keeps to the form
// within 2e-8 rad: four of its quads are cut into two or three pieces, and the cuts' ribbons,
// their ends' normals blended with no form known there, stand up to 0.395 rad off it and the
// pieces 1.05 inside. Those quads' whole patches fold at 20 to 87 of 625 samples and leave their
// boundaries by 0.012 to 0.185; every cut runs between points of halved sides, where no node's
// form is known, and the cut's ribbon takes no twist there as measured, so its normal is never
// turned by one. No height of higher degree fits a whole quad's sides (see fitted_height), nor a
// quadric near a cut (see local_quadric). Taking the twist the side's own normals turn by at
// each end as measured brought the torus only to 4.59e-2 of the size and 0.944 rad, left the
// helicoid's ribbon as it was, and had three quads with split sides on a cylinder (hunt 37's
// CylinderQuadNearCorner, its Only and Tiny) refused, their patches folding 3.14 rad off it.
// A full twist eight round in two rows 1.6 wide at 1e5, drawn the other way, stood 0.0791 rad off
// (0.0655 along the sides), just within; with the sections across its rungs stretched as the
// lines beside them part, which keeps Plücker's conoids on their sheet, 2.48e-3 of the size and
// 0.0831 rad (0.0682 along the sides): its rims' ribbons, turned evenly, are this band's fault.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_OffTheForm, MultiPatchHunt86TwoSided,
    testing::Values(
        ClosedCase{"full_twist_eight_round_two_rows_huge_other_way", band(2), across(8, 2, 0.8, false), GridPlace::Huge,
                   true},
        ClosedCase{"full_twist_four_round_narrow", band(2), across(4, 1, 0.3, false)},
        ClosedCase{"two_full_twists_eight_round_wide_other_way", band(4), across(8, 2, 0.9, false), GridPlace::Unit,
                   true},
        ClosedCase{"fat_torus_four_by_three", torus(1.2, 1.0), roundBoth(4, 3)}),
    tolvane_test::caseName<ClosedCase>);

// Not yet, and as from main: the node normals trace other faces than the drawn quads, and the
// refusal names one of those or none. A full twist three round 0.6, 1.0 and 1.3 wide (the last at
// 1e5): a face of six curves wrapping round more than a right angle, a side turning 1.79, 1.84 and
// 1.88 rad; two rows three round 1.6 wide, a face of eleven curves, 1.73 rad; two full twists four
// round, a face of six curves turning back at a node; six round two rows 1.8 wide, the other way,
// a face of eight curves, 1.77 rad; three full twists six round, a face of twelve sides. And
// faces that cannot all be traced: a full twist three round, three rows 1.8 wide, the other way;
// two full twists five round, two rows 1.4 wide at 1e5, and six round 1.6 wide; three full twists
// eight round 1.4 wide at 1e5.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_TracedOtherFaces, MultiPatchHunt86TwoSided,
    testing::Values(
        ClosedCase{"full_twist_three_round_narrow", band(2), across(3, 1, 0.3, false)},
        ClosedCase{"full_twist_three_round_1_0_wide", band(2), across(3, 1, 0.5, false)},
        ClosedCase{"full_twist_three_round_1_3_wide_huge", band(2), across(3, 1, 0.65, false), GridPlace::Huge},
        ClosedCase{"full_twist_three_round_two_rows", band(2), across(3, 2, 0.8, false)},
        ClosedCase{"two_full_twists_four_round", band(4), across(4, 1, 0.6, false)},
        ClosedCase{"two_full_twists_six_round_two_rows_other_way", band(4), across(6, 2, 0.9, false), GridPlace::Unit,
                   true},
        ClosedCase{"three_full_twists_six_round", band(6), across(6, 1, 0.6, false)},
        ClosedCase{"full_twist_three_round_three_rows_other_way", band(2), across(3, 3, 0.9, false), GridPlace::Unit,
                   true},
        ClosedCase{"two_full_twists_five_round_two_rows_huge", band(4), across(5, 2, 0.7, false), GridPlace::Huge},
        ClosedCase{"two_full_twists_six_round_1_6_wide", band(4), across(6, 1, 0.8, false)},
        ClosedCase{"three_full_twists_eight_round_huge", band(6), across(8, 1, 0.7, false), GridPlace::Huge}),
    tolvane_test::caseName<ClosedCase>);

// Once refused as having no two sides: the nodes as turnDoubtfulBranches leaves them trace three
// loops, joined crosswise at three curves four, and requireOneSide weighed that against the
// nodes as they faced, not against the most loops two sides reach. Three quads round a band are
// a prism's curves, which the drawn faces and rims trace as a sphere, five loops; three round a
// Möbius band are K3,3's, which traces three at most with two sides and four crosswise. At an
// uneven pace the band is now refused, as from main, for the normal curvature along two curves
// running on through node 6 jumping by 0.03 of the size, where 0.02 holds.
INSTANTIATE_TEST_SUITE_P(
    NoLongerOneSided, MultiPatchHunt86TwoSided,
    testing::Values(ClosedCase{"full_twist_three_round_wide_uneven", band(2), across(3, 1, 0.8, false, 0.4)}),
    tolvane_test::caseName<ClosedCase>);

// Not yet, no longer refused as one-sided but as from main the node normals trace other faces
// than the drawn quads: a full twist three round 1.6 wide, a face of five curves wrapping round
// more than a right angle, 1.54 rad, and at 1e-4 far out the other way, 0.0505 rad; 1.9 wide the
// other way, a face of eleven curves crossing itself; two full twists five round 1.6 wide at 1e-4
// far out, faces that cannot all be traced.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_TracedOtherFacesOnceOneSided, MultiPatchHunt86TwoSided,
    testing::Values(
        ClosedCase{"full_twist_three_round_wide", band(2), across(3, 1, 0.8, false)},
        ClosedCase{"full_twist_three_round_wide_tiny_far_other_way", band(2), across(3, 1, 0.8, false),
                   GridPlace::TinyFar, true},
        ClosedCase{"full_twist_three_round_1_9_wide_other_way", band(2), across(3, 1, 0.95, false), GridPlace::Unit,
                   true},
        ClosedCase{"two_full_twists_five_round_tiny_far", band(4), across(5, 1, 0.8, false), GridPlace::TinyFar}),
    tolvane_test::caseName<ClosedCase>);

// Odd twists and the Klein bottle: no orientation of their faces exists. Three half twists six
// round and five half twists ten round at 1e5 were refused by main as faces that cannot all be
// traced. A Klein bottle of 200 and of 210 quads is refused in 35 to 40 ms with the most loops
// two sides trace sought by turning nodes (15 to 25 ms before).
INSTANTIATE_TEST_SUITE_P(
    Refused, MultiPatchHunt86OneSided,
    testing::Values(
        ClosedCase{"mobius_six_round_two_rows_wide", band(1), across(6, 2, 0.8, true)},
        ClosedCase{"mobius_five_round_three_rows_huge_other_way", band(1), across(5, 3, 0.9, true), GridPlace::Huge,
                   true},
        ClosedCase{"mobius_four_round_uneven_tiny_far", band(1), across(4, 1, 0.8, true, 0.4), GridPlace::TinyFar},
        ClosedCase{"three_half_twists_six_round", band(3), across(6, 1, 0.6, true)},
        ClosedCase{"three_half_twists_nine_round_two_rows_other_way", band(3), across(9, 2, 0.8, true),
                   GridPlace::Unit, true},
        ClosedCase{"five_half_twists_ten_round_huge", band(5), across(10, 1, 0.5, true), GridPlace::Huge},
        ClosedCase{"klein_bottle_eight_by_four", klein(), {8, 4, kPi / 4, kPi / 2, true, true}},
        ClosedCase{"klein_bottle_six_by_six_tiny_far_other_way", klein(), {6, 6, kPi / 6, kPi / 3, true, true},
                   GridPlace::TinyFar, true},
        ClosedCase{"klein_bottle_fifty_by_four", klein(), {50, 4, kPi / 4, kPi / 2, true, true}},
        ClosedCase{"klein_bottle_seventy_by_three_huge", klein(), {70, 3, kPi / 3, 2 * kPi / 3, true, true},
                   GridPlace::Huge},
        ClosedCase{"mobius_fifty_round_four_rows", band(1), across(50, 4, 0.8, true)},
        ClosedCase{"three_half_twists_forty_round_five_rows_huge", band(3), across(40, 5, 0.7, true),
                   GridPlace::Huge}),
    tolvane_test::caseName<ClosedCase>);

class MultiPatchHunt86Open : public tolvane_test::RegistryTest,
                             public testing::WithParamInterface<tolvane_test::GridCase> {};

TEST_P(MultiPatchHunt86Open, IsMadeOnTheClosedFormOrRefusedNamingAFigure)
{
    const tolvane_test::GridCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const HuntNetwork n = tolvane::test_support::carriedFaces(
        surface, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, kSeed, {-0.3, 0.8, 0.5}), {},
        drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        n, kSeed + 2, kGrid, {.other_way = c.other_way}, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    expectTwoSidedMadeOrRefused(n, m, [&] { return tolvane::test_support::cellsArea(surface, drawn); });
}

auto helicoid(double c) { return [c] { return tolvane::test_support::helicoid(c); }; }
// z = k √(x² + w²): two steep planes folded sharply along the y axis, within w of it.
auto fold(double k, double w)
{
    return [=] {
        return tolvane_test::heightSurface(
            "sharp fold", [=](double x, double) { return k * std::hypot(x, w); },
            [=](double x, double) { return Eigen::Vector2d(k * x / std::hypot(x, w), 0.0); });
    };
}

// A ribbon across the helicoid's axis from θ = −π to π turns by one full turn, two-sided: across
// it from r = −R to R its normal turns by 2 atan(R / c). Across the fold z = 3 √(x² + 1/16) it
// turns by nearly 2 atan 3 ≈ 143° within about a quad.
INSTANTIATE_TEST_SUITE_P(
    Holds, MultiPatchHunt86Open,
    testing::Values(
        tolvane_test::GridCase{"helicoid_ribbon_one_turn_twelve_by_two_huge_other_way", helicoid(0.3),
                               {tolvane_test::centredGrid({0.0, 0.0}, {kPi / 6, 0.5}, 12, 2)}, GridPlace::Huge, true},
        tolvane_test::GridCase{"sharp_fold_four_by_three", fold(3.0, 0.25),
                               {tolvane_test::centredGrid({0.25, 0.0}, {0.5, 0.5}, 4, 3)}},
        tolvane_test::GridCase{"sharp_fold_three_by_two_tiny_far_other_way", fold(2.0, 0.3),
                               {tolvane_test::centredGrid({0.25, 0.0}, {0.5, 0.6}, 3, 2)}, GridPlace::TinyFar, true},
        tolvane_test::GridCase{"sharp_fold_node_on_the_ridge_huge", fold(2.5, 0.3),
                               {tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.5}, 4, 2)}, GridPlace::Huge}),
    tolvane_test::caseName<tolvane_test::GridCase>);

// Not yet, and the same figures from main: a ribbon of one full turn, eight quads 1.2 wide across
// the helicoid of pitch 0.4, made off the closed form inside the faces by 1.74e-2 of the size and
// 0.435 rad. Its nodes' normals and twists are the helicoid's (0.769 along every curve) and its
// curves' ribbons keep to it within 2e-8 rad; each quad is cut into four to six pieces, whose
// cuts' ribbons, their ends' normals blended, stand 0.15 rad off it and the pieces 0.298 inside.
// Nearly all its cuts run between points of halved sides, as on the fat torus above, and no
// height fitted to a whole quad's sides nor a quadric near a cut holds to them.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_OffTheForm, MultiPatchHunt86Open,
    testing::Values(tolvane_test::GridCase{"helicoid_ribbon_one_turn_eight_quads", helicoid(0.4),
                                           {tolvane_test::centredGrid({0.0, 0.0}, {kPi / 4, 1.2}, 8, 1)}}),
    tolvane_test::caseName<tolvane_test::GridCase>);

} // namespace
