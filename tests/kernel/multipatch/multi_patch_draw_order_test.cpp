// The hunt generators name their cases by seed, so a seed must draw one input whatever the
// compiler. The names below, which print the drawn figures, are those the GCC builds always drew;
// a draw left to the compiler's order of arguments or operands draws other figures elsewhere.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/hard_hunt10.h"
#include "support/hard_hunt3.h"
#include "support/hard_input_random.h"

namespace {

using tolvane::test_support::HardInputRandom;

struct DrawnName {
    std::uint64_t seed;
    std::string (*draw)(HardInputRandom&);
    std::string name;
};

std::string saddleFan(HardInputRandom& random)
{
    return tolvane::test_support::hardHunt10Network(random, tolvane::test_support::Hunt10Shape::SaddleFan).name;
}

std::string ellipsoid(HardInputRandom& random)
{
    return tolvane::test_support::hardHunt3Net(random, tolvane::test_support::Hunt3Shape::Ellipsoid).network.name;
}

std::string skewGrid(HardInputRandom& random)
{
    return tolvane::test_support::hardHunt3Net(random, tolvane::test_support::Hunt3Shape::SkewGrid).network.name;
}

TEST(MultiPatchDrawOrder, ASeedDrawsOneHuntNetworkOnEveryCompiler)
{
    const DrawnName drawn[] = {
        {1, saddleFan,
         "fan of 6 triangles round (-0.178922 -0.574771) on the saddle z = 0.463688 (x² − y²), scale 0.0786741 at  "
         "-2.38236 -0.781926   1.75306"},
        {2, saddleFan, "fan of 8 triangles round (-0.296516  0.510381) on the saddle z = -1.32028 (x² − y²), scale 0.677482"},
        {1, ellipsoid, "octants of the ellipsoid of radii        1 0.554563 0.296857, scale 1.15063"},
        {2, ellipsoid, "octants of the ellipsoid of radii        1 0.840094 0.566261, scale 1133.4 at  830.445  1001.61 -223.911"},
        {1, skewGrid, "2 x 2 rulings of z = 0.531892 x y, scale 0.000154603"},
        {2, skewGrid, "3 x 3 rulings of z = -1.7454 x y, scale 21274.2 at  1.31594e+06       432898 -1.99492e+06"},
    };
    for (const DrawnName& d : drawn) {
        HardInputRandom random(d.seed);
        EXPECT_EQ(d.draw(random), d.name) << "seed " << d.seed;
    }
}

} // namespace
