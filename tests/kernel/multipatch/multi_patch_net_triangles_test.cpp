// G2 multi-patch surfaces over closed nets of triangles on ellipsoids: the nets of bipyramids of 3
// to 7 sides and of a tetrahedron laid round the unit sphere from its centre, carried onto the
// sphere, the flat ellipsoids 1 : 1 : 0.25 and 1 : 1 : 0.1, the long 3 : 1 : 1 and the triaxial
// 2 : 1.5 : 1, at 1, at 1e-4 far out and at 1e5, drawn either way. Judged against the ellipsoid
// in closed form (its normal from the gradient) over every cell and across every seam, and by the
// area the patches cover against the ellipsoid's; or refused naming the figure missed. The
// triangles of bipyramids of 4 to 7 sides, each within a right angle of its mean normal on a
// smooth ellipsoid whose sides read it, are made.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane_test::GridPlace;

struct TriangleNetCase {
    std::string name;
    int sides; // of the bipyramid; 0 for the tetrahedron
    Eigen::Vector3d axes;
    GridPlace place;
    HuntDrawing drawing;
    bool made;
};

void PrintTo(const TriangleNetCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchNetTriangles : public tolvane_test::RegistryTest,
                               public testing::WithParamInterface<TriangleNetCase> {};

TEST_P(MultiPatchNetTriangles, AreMadeOnTheEllipsoidOrRefusedNamingTheFigure)
{
    const TriangleNetCase& c = GetParam();
    const tolvane_test::SphereNet net = c.sides == 0 ? tolvane_test::tetrahedron() : tolvane_test::bipyramid(c.sides);
    tolvane_test::expectRoundTheEllipsoidOrRefused(net, c.axes, c.place, c.drawing, 790000, 20, c.made);
}

struct Ellipsoid {
    const char* name;
    Eigen::Vector3d axes;
    // The nets laid on it: bipyramids of so many sides, 0 for the tetrahedron.
    std::vector<int> nets;
    // Whether the triangles of bipyramids of 4 to 7 sides are made on it, and whether those of 4
    // and 5 sides are also laid at 1e-4 far out drawn the other way and at 1e5.
    bool made;
    bool placed;
};

// Made now on 1 : 1 : 0.25 within 9.8e-8 rad (the bipyramid of 4 sides; 0.693 rad off as sound
// when its triangles kept their plain blend, the bipyramid of 5 sides 0.361), on 3 : 1 : 1 and
// 2 : 1.5 : 1 within 1.2e-6. On 1 : 1 : 0.1 the triangles wrap the rim, where the normal turns by
// nearly a half turn within a face, and fold blended across it: refused naming the fold (every net
// alike; the octahedron there, and these nets of 3 to 5 sides on the sphere, in hunt 78). The
// bipyramid of 3 sides on 1 : 1 : 0.25, left out for its time (5.6 s), is refused naming
// normal curvatures 0.025 over the size apart along a cut.
std::vector<TriangleNetCase> triangleNetCases()
{
    const std::vector<int> every = {0, 3, 4, 5, 6, 7};
    const Ellipsoid ellipsoids[] = {{"Round", {1.0, 1.0, 1.0}, {6, 7}, true, false},
                                    {"FlatBy4", {1.0, 1.0, 0.25}, {0, 4, 5, 6, 7}, true, true},
                                    {"FlatBy10", {1.0, 1.0, 0.1}, {5}, false, false},
                                    {"LongBy3", {3.0, 1.0, 1.0}, every, true, true},
                                    {"Triaxial", {2.0, 1.5, 1.0}, every, true, true}};
    struct Placed {
        const char* name;
        GridPlace place;
        HuntDrawing drawing;
    };
    const Placed placed[] = {{"TinyFarOtherWay", GridPlace::TinyFar, {.other_way = true}}, {"Huge", GridPlace::Huge, {}}};
    std::vector<TriangleNetCase> cases;
    for (const Ellipsoid& e : ellipsoids)
        for (int sides : e.nets) {
            const std::string net = sides == 0 ? "Tetrahedron" : "Bipyramid" + std::to_string(sides);
            const bool made = sides >= 4 && e.made;
            cases.push_back({net + e.name, sides, e.axes, GridPlace::Unit, {}, made});
            if ((sides == 4 || sides == 5) && made && e.placed)
                for (const Placed& p : placed)
                    cases.push_back({net + e.name + p.name, sides, e.axes, p.place, p.drawing, true});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchNetTriangles, testing::ValuesIn(triangleNetCases()),
                         tolvane_test::caseName<TriangleNetCase>);

} // namespace
