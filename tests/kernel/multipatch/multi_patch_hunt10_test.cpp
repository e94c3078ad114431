// G2 multi-patch surfaces over networks the other hunts do not draw (faces across a torus's inner
// equator, fans of high valence on a saddle and the same fans with their rims split, sphere caps
// of arcs of nearly half a turn, notched caps, lenses of two faces sharing two curves, faces of
// two sides, bands on an elliptic cone), each judged by the closed form its curves lie on: over
// every cell of every patch how far it stands off, how far its normal leaves the surface's, how
// many cells turn over and how far it reaches beyond the network's boundary; across every seam
// the gap, the normals' angle and the jump of the second fundamental form.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt10.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Hunt10Shape;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;

class MultiPatchHunt10 : public tolvane_test::RegistryTest {};

constexpr int kGrid = 16;

struct Draw {
    HuntNetwork network;
    tolvane_test::Made made;
    HuntMeasure measure;
};

// Draw k of a shape comes from seed 106000 + k whatever the shape, so that a fan and the same fan
// with its rims split are drawn alike and placed alike.
Draw draw(Hunt10Shape shape, int k)
{
    HardInputRandom random(106000 + static_cast<std::uint64_t>(k));
    Draw d;
    d.network = tolvane::test_support::hardHunt10Network(random, shape);
    d.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(d.network, random, {}));
    if (d.made.code == 0) {
        d.measure = tolvane::test_support::measureHuntSurface(d.network, d.made.surface, kGrid, true);
        EXPECT_EQ(delete_g2_multi_patch_surface(d.made.surface), 0);
    }
    return d;
}

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const HuntNetwork& network)
{
    return 64 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
}

struct Figures {
    int made = 0, refused = 0, folded = 0;
    double off = 0.0, normal = 0.0, beyond = 0.0, gap = 0.0, own = 0.0, angle = 0.0, jump = 0.0;
    std::string reasons;
    std::string report() const
    {
        std::ostringstream out;
        out << made << " made, " << refused << " refused; most off " << off << " of the size, normal " << normal
            << " rad off, beyond the boundary " << beyond << ", seam gap " << gap << ", seam angle " << own << " rad ("
            << angle << " two thousandths in), form jump " << jump << ", cells turned " << folded;
        return out.str();
    }
};

Figures drawAll(Hunt10Shape shape, int draws, const std::function<void(const Draw&)>& check)
{
    Figures f;
    for (int k = 0; k < draws; ++k) {
        const Draw d = draw(shape, k);
        SCOPED_TRACE("draw " + std::to_string(k) + ": " + d.network.name);
        check(d);
        if (d.made.code != 0) {
            ++f.refused;
            f.reasons += d.made.reason;
            continue;
        }
        const HuntMeasure& x = d.measure;
        ++f.made;
        f.off = std::max(f.off, x.off / x.size);
        f.normal = std::max(f.normal, x.normal_angle);
        f.beyond = std::max(f.beyond, x.beyond / x.size);
        f.gap = std::max(f.gap, x.seam_gap / x.size);
        f.own = std::max(f.own, x.own_seam_angle);
        f.angle = std::max(f.angle, x.seam_angle);
        f.jump = std::max(f.jump, x.seam_jump);
        f.folded = std::max(f.folded, x.folded + x.folded_small);
    }
    return f;
}

// Made with its own faces and the surface its curves lie on: within 1e-3 of the size and 1e-2 rad
// of its normal, no cell turned over nor beyond the boundary by 1e-3; its seams closed to 1e-7
// of the size, their normals within 1e-4 rad (at the seam and two thousandths in) and the form
// across them within 2e-2 over the size.
void expectTheSurface(const Draw& d)
{
    ASSERT_EQ(d.made.code, 0) << d.made.reason;
    const HuntMeasure& x = d.measure;
    const double rounded = rounding(d.network);
    EXPECT_EQ(x.faces, d.network.faces);
    EXPECT_LE(x.off, 1e-3 * x.size + rounded) << "a patch leaves the surface";
    EXPECT_LE(x.normal_angle, 1e-2) << "a patch's normal leaves the surface's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.beyond, 1e-3 * x.size + rounded) << "a patch spills beyond the boundary";
    EXPECT_LE(x.seam_gap, 1e-7 * x.size + rounded) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    EXPECT_LE(x.seam_angle, 1e-4) << "the normals part a step in from a seam";
    EXPECT_LE(x.seam_jump, 2e-2) << "the form jumps across a seam, times the size";
}

void expectEveryDrawTheSurface(Hunt10Shape shape, int draws)
{
    std::printf("%s\n", drawAll(shape, draws, expectTheSurface).report().c_str());
}

// Refused naming the reason, or made and the surface.
void expectEveryDrawTheSurfaceOrRefused(Hunt10Shape shape, int draws)
{
    const Figures f = drawAll(shape, draws, [](const Draw& d) {
        if (d.made.code != 0)
            EXPECT_FALSE(d.made.reason.empty()) << "refused without a reason";
        else
            expectTheSurface(d);
    });
    std::printf("%s\n", f.report().c_str());
}

// Grids of 2 × 2 to 3 × 3 faces, each 0.3 to 0.9 rad round the axis and 0.5 to 1 rad round the
// tube, reaching across the torus's inner equator (radii 1.5 to 4 and 1) at every size and
// place: measured within 2.6e-4 of the size and 6.3e-3 rad of the torus's normal, the seams'
// form within 1e-3 over the size.
TEST_F(MultiPatchHunt10, TorusGridsAcrossTheInnerEquatorLieOnTheTorus)
{
    expectEveryDrawTheSurface(Hunt10Shape::InnerTorusGrid, 6);
}

// Open bands of 2 to 4 × 1 to 2 faces, 0.4 to 1 rad of the sections' angle each, on elliptic
// cones of aspect 1.25 to 2: measured within 2.3e-4 of the size and 9.2e-3 rad of the cone's
// normal, the seams' form within 2e-3 over the size.
TEST_F(MultiPatchHunt10, OpenEllipticConeBandsLieOnTheCone)
{
    expectEveryDrawTheSurface(Hunt10Shape::EllipticConeBand, 6);
}

// Caps with a notch or a tab of sides 1e-3 to 1e-2 of their rim, lenses of two faces sharing both
// meridians (one face turning back at the pole, a node of valence 2), and caps bounded by two arcs
// are all refused now, each naming why: "turns back at node … and no curve from there to another
// of its corners stays inside it", and "Face 0 has 2 sides; a patch takes 3 to 11". Whatever is
// made must be the sphere.
TEST_F(MultiPatchHunt10, NotchedCapsLensesAndTwoSidedCapsAreTheSphereOrRefusedNamingWhy)
{
    for (const Hunt10Shape shape : {Hunt10Shape::NotchedCap, Hunt10Shape::SphereLens, Hunt10Shape::TwoSidedCap})
        expectEveryDrawTheSurfaceOrRefused(shape, 8);
}

// Fans of 3 to 8 triangles round a node off the saddle point of z = c (x² − y²), |c| 0.3 to 1.5,
// their spokes and rims the saddle's lifts of segments (quadratics, exact): all 12 draws are
// made, and none is the saddle. The seams are closed (gap 7e-14 of the size, normals 2e-6 rad
// apart at the seam) and every patch keeps to its curves (1.5e-14 beyond the boundary), so the
// fault lies inside the triangles' patches: they stand up to 1.9e-2 of the size off the saddle
// (draw 3, 5 triangles, c = −1.27; every draw 2.8e-3 or more), their normals up to 0.54 rad off
// its normal (draw 4, 3 triangles), and two thousandths in from the seams the normals part by
// 7.6e-4 rad and the second form jumps by up to 0.17 times the size (draw 6, 7 triangles), above
// the 0.02 the engine's own seam check holds it to.
TEST_F(MultiPatchHunt10, DISABLED_SaddleFansLieOnTheSaddle)
{
    expectEveryDrawTheSurface(Hunt10Shape::SaddleFan, 12);
}

// The same 12 fans at the same places with every rim split by a node of valence 2 (the same
// network and the same saddle) are made, and lie farther off it than the fans drawn whole: up to
// 4.9e-2 of the size off (every draw 1.2e-2 or more, two to ten times the whole fan's), normals
// up to 1.55 rad off the saddle's (draw 10), one cell turned over in draws 1 and 10, and the form
// across a seam jumping by up to 0.84 times the size (draw 4). Splitting a rim turns each triangle
// into a four-sided face with a straight corner, so the patches are of another kind.
TEST_F(MultiPatchHunt10, DISABLED_SaddleFansWithSplitRimsLieOnTheSaddle)
{
    expectEveryDrawTheSurface(Hunt10Shape::SplitRimSaddleFan, 12);
}

// Sphere caps to polar angles 0.5 to 1.3 bounded by three arcs of their rim, two of nearly half a
// turn (middle weights 1e-3 to 3e-2) and one 1:50 to 1:1000 as long. Whole, a face of three
// sides with no corner, it is made and is not the sphere: 13 % to 18 % of the size off it,
// normals up to 0.95 rad off, 3 cells turned over (draws 3, 7 and 9). Cut by meridians from the
// pole into three faces, 4 of 7 draws are refused as "not G2": "normal curvatures … 0.17 (to 200,
// draw 5, weights 1.7e-3 and 1.1e-3) apart along curve … at 0.0625 of its length", for curves on
// the sphere, which is G2; the lower the weights the larger the figure, so the seam check reads
// curvature off the rim's uneven speed near its ends. The 3 made lie within 3.4e-4 of the size.
TEST_F(MultiPatchHunt10, DISABLED_CapsOfNearlyHalfTurnsLieOnTheSphere)
{
    expectEveryDrawTheSurface(Hunt10Shape::NearHalfArcCap, 10);
}

// Bands on elliptic cones of aspect 1.25 to 3.3, open (faces 0.4 to 1 rad of the sections' angle
// across) or closed round the cone in 3 to 6 faces, are made and leave the cone where the aspect
// is high or the faces wide: closed in 3 faces at aspect 3.1, 5e-3 of the size off, normals 0.34
// rad off and the form across a seam jumping 0.2 times the size (closed draw 1); closed in 3 faces
// at aspect 1.65, 1.35e-3 off and 0.04 rad (closed draw 5); open 2 × 2 at aspect 3.1, 1.7e-3 off
// and 0.062 rad (open draw 1). Open bands up to aspect 2 hold (above); the seams stay closed
// throughout (6e-14 of the size, 2e-6 rad), so the fault lies inside the patches over wide
// sections of a slender ellipse.
TEST_F(MultiPatchHunt10, DISABLED_SlenderAndClosedEllipticConeBandsLieOnTheCone)
{
    expectEveryDrawTheSurface(Hunt10Shape::SlenderEllipticConeBand, 8);
    expectEveryDrawTheSurface(Hunt10Shape::ClosedEllipticConeBand, 8);
}

// Every draw of these has the sphere through its curves, and every one is refused (8 of 8 each):
// the notched and tabbed caps and the lenses because a face turns back at a node and the engine
// tries cuts only to the face's other corners (a lens face has two, both beside the pole; a cut
// across to the rim's middle would stay inside), the two-sided caps because a patch takes 3 to 11
// sides.
TEST_F(MultiPatchHunt10, DISABLED_NotchedCapsLensesAndTwoSidedCapsAreTheSphere)
{
    for (const Hunt10Shape shape : {Hunt10Shape::NotchedCap, Hunt10Shape::SphereLens, Hunt10Shape::TwoSidedCap})
        expectEveryDrawTheSurface(shape, 8);
}

} // namespace
