// G2 multi-patch surfaces over bands and grids of quads on one quadric, some of their quads split
// into two triangles by either diagonal, drawn at random: round cones near and away from their
// apex, the unit cylinder, a long ellipsoid, across a saddle; at sizes from 1e-4 to 1e5. A split
// quad near a cone's apex leaves a triangle whose corner there is far sharper than the face seen
// along its mean normal shows. Judged by the faces made against the faces drawn, the area they
// cover against the closed form's over the grid's cells, and the closed form over every cell and
// across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::GridFaces;
using tolvane::test_support::QuadGrid;

struct SplitCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    QuadGrid grid;
    std::uint64_t seed;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

// The two triangles a quad's diagonal from its corner `from` (0 or 1) splits it into.
void splitQuad(const std::vector<int>& q, int from, std::vector<std::vector<int>>& into)
{
    const int a = q[static_cast<std::size_t>(from)];
    const int b = q[static_cast<std::size_t>(from + 1)];
    const int c = q[static_cast<std::size_t>(from + 2)];
    const int d = q[static_cast<std::size_t>((from + 3) % 4)];
    into.push_back({a, b, c});
    into.push_back({a, c, d});
}

// A size between 1e-4 and 1e5, even in its logarithm, and which quads are split and by which
// diagonal, each drawn off the case's seed; at least one is split, and one is left whole where the
// grid has more than one.
struct Drawn {
    double scale;
    GridFaces faces;
    std::string splits;
};

Drawn draw(const SplitCase& c)
{
    std::mt19937_64 random(c.seed);
    const auto fraction = [&] { return static_cast<double>(random() >> 11) * 0x1.0p-53; };
    Drawn d{std::pow(10.0, -4.0 + 9.0 * fraction()), tolvane::test_support::gridFaces({c.grid}), {}};
    const std::vector<std::vector<int>> quads = d.faces.faces;
    const int count = static_cast<int>(quads.size());
    std::vector<int> split_by(static_cast<std::size_t>(count), -1);
    for (int& by : split_by)
        by = fraction() < 0.5 ? static_cast<int>(random() % 2) : -1;
    const int surely = static_cast<int>(random() % static_cast<std::uint64_t>(count));
    split_by[static_cast<std::size_t>(surely)] = static_cast<int>(random() % 2);
    if (count > 1)
        split_by[static_cast<std::size_t>((surely + 1) % count)] = -1;
    d.faces.faces.clear();
    for (int k = 0; k < count; ++k) {
        const int by = split_by[static_cast<std::size_t>(k)];
        if (by < 0)
            d.faces.faces.push_back(quads[static_cast<std::size_t>(k)]);
        else
            splitQuad(quads[static_cast<std::size_t>(k)], by, d.faces.faces);
        d.splits += by < 0 ? '-' : by == 0 ? '\\' : '/';
    }
    return d;
}

class MultiPatchSplitQuads : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

// Made with its own faces and no other, covering the grid's cells' area to 1 %, on the surface
// within 1e-3 of the size and 2e-2 rad over every cell (the curves lie on the quadric, and their
// ribbons are read off it), no cell turned, its seams closed, their normals together and the form
// across them within 5e-2 over the size.
TEST_P(MultiPatchSplitQuads, MakeTheirOwnFacesOnTheQuadric)
{
    const SplitCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const Drawn d = draw(c);
    const Eigen::Vector3d out(0.4, -0.7, 0.6);
    const tolvane::test_support::HuntPlacement placed = tolvane_test::turnedHuntPlacement(c.seed, out, d.scale, false);
    const tolvane::test_support::HuntNetwork network =
        tolvane::test_support::carriedFaces(surface, d.faces.nodes, d.faces.faces, placed, {}, d.faces.period);
    SCOPED_TRACE(std::string(c.name) + " split " + d.splits + ": " + network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, c.seed + 1, 10, {},
                                                                    tolvane::test_support::SeamDifferences::Extrapolated);
    std::printf("%s split %s: ", c.name, d.splits.c_str());
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const double truth = tolvane::test_support::cellsArea(surface, d.faces);
    const double area = tolvane::test_support::madeArea(m.measure, 10);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2);
}

const auto kRoundCone = [] { return tolvane::test_support::cone(1.0); };
const auto kSteepCone = [] { return tolvane::test_support::cone(2.5); };
const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kLongEllipsoid = [] { return tolvane::test_support::ellipsoid(0.4, 0.5, 2.0); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.p = 0.3, .a = 0.8, .b = 0.2, .c = -0.6}); };

const SplitCase kCases[] = {
    {"ConeBand4NearApex", kRoundCone, tolvane_test::gridBand(4, 0.05, 0.5), 8101},
    {"ConeBand5NearApex", kRoundCone, tolvane_test::gridBand(5, 0.05, 0.5), 8102},
    {"ConeBand6TwoRows", kRoundCone, tolvane_test::gridBand(6, 0.1, 0.8, 2), 8103},
    {"SteepConeBand5", kSteepCone, tolvane_test::gridBand(5, 0.2, 0.4), 8104},
    {"CylinderBand4", kCylinder, tolvane_test::gridBand(4, 0.0, 1.0), 8105},
    {"CylinderBand6TwoRows", kCylinder, tolvane_test::gridBand(6, -0.5, 1.0, 2), 8106},
    {"LongEllipsoidBand5", kLongEllipsoid, tolvane_test::gridBand(5, -0.3, 0.6), 8107},
    {"LongEllipsoidGrid3", kLongEllipsoid, tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.3}, 3, 3), 8108},
    {"SaddleGrid3", kSaddle, tolvane_test::centredGrid({0.0, 0.0}, {0.6, 0.6}, 3, 3), 8109},
    {"SaddleGrid4x2", kSaddle, tolvane_test::centredGrid({0.1, -0.1}, {0.4, 0.5}, 4, 2), 8110},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchSplitQuads, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
