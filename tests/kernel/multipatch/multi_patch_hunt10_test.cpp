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
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SeamDifferences;

class MultiPatchHunt10 : public tolvane_test::RegistryTest {};

constexpr int kGrid = 16;

struct Draw {
    HuntNetwork network;
    tolvane_test::Made made;
    HuntMeasure measure;
};

// Draw k of a shape comes from seed 106000 + k whatever the shape, so that a fan and the same fan
// with its rims split are drawn alike and placed alike, and a network drawn another way is the
// one drawn plainly.
Draw draw(Hunt10Shape shape, int k, const HuntDrawing& drawing, SeamDifferences differences)
{
    HardInputRandom random(106000 + static_cast<std::uint64_t>(k));
    Draw d;
    d.network = tolvane::test_support::hardHunt10Network(random, shape);
    d.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(d.network, random, drawing));
    if (d.made.code == 0) {
        d.measure = tolvane::test_support::measureHuntSurface(d.network, d.made.surface, kGrid, true, differences);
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
    double off = 0.0, normal = 0.0, side_normal = 0.0, beyond = 0.0, gap = 0.0, own = 0.0, angle = 0.0, jump = 0.0;
    std::string report() const
    {
        std::ostringstream out;
        out << made << " made, " << refused << " refused; most off " << off << " of the size, normal " << normal
            << " rad off (" << side_normal << " along the patches' sides), beyond the boundary " << beyond
            << ", seam gap " << gap << ", seam angle " << own << " rad (" << angle << " two thousandths in), form jump "
            << jump << ", cells turned " << folded;
        return out.str();
    }
};

Figures drawAll(Hunt10Shape shape, int draws, const std::function<void(const Draw&)>& check,
                const HuntDrawing& drawing = {}, SeamDifferences differences = SeamDifferences::Single)
{
    Figures f;
    for (int k = 0; k < draws; ++k) {
        const Draw d = draw(shape, k, drawing, differences);
        SCOPED_TRACE("draw " + std::to_string(k) + ": " + d.network.name);
        check(d);
        if (d.made.code != 0) {
            ++f.refused;
            continue;
        }
        const HuntMeasure& x = d.measure;
        ++f.made;
        f.off = std::max(f.off, x.off / x.size);
        f.normal = std::max(f.normal, x.normal_angle);
        f.side_normal = std::max(f.side_normal, x.side_normal_angle);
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

void expectEveryDrawTheSurface(Hunt10Shape shape, int draws, const HuntDrawing& drawing = {},
                               SeamDifferences differences = SeamDifferences::Single)
{
    std::printf("%s\n", drawAll(shape, draws, expectTheSurface, drawing, differences).report().c_str());
}

// Refused naming the reason, or made and the surface.
void expectEveryDrawTheSurfaceOrRefused(Hunt10Shape shape, int draws, SeamDifferences differences)
{
    const Figures f = drawAll(
        shape, draws,
        [](const Draw& d) {
            if (d.made.code != 0)
                EXPECT_FALSE(d.made.reason.empty()) << "refused without a reason";
            else
                expectTheSurface(d);
        },
        {}, differences);
    std::printf("%s\n", f.report().c_str());
}

// Grids of 2 × 2 to 3 × 3 faces, each 0.3 to 0.9 rad round the axis and 0.5 to 1 rad round the
// tube, reaching across the torus's inner equator (radii 1.5 to 4 and 1) at every size and
// place: measured within 2.5e-4 of the size and 6.2e-3 rad of the torus's normal, the seams'
// form within 1e-3 over the size.
TEST_F(MultiPatchHunt10, TorusGridsAcrossTheInnerEquatorLieOnTheTorus)
{
    expectEveryDrawTheSurface(Hunt10Shape::InnerTorusGrid, 6);
}

// The same grids laid as bricks, each odd row's rulings half a face round from the others', so
// that every node of an inner rim is a T (the rim runs on through it, a ruling ends there), are
// made, all 6, within 2.4e-4 of the size and 8e-3 rad of the torus's normal, no cell turned over,
// the form across the seams within 4.1e-3 over the size two thousandths of the domain in (it was
// 3.7 while the ribbon of a rim beyond the T ran on past its curve into its neighbour's face).
// They are not yet G2 to the hunt's figure: two thousandths in from the seams the normals part
// by 1.5e-3 rad, where at the seam itself they agree to 8.5e-7.
TEST_F(MultiPatchHunt10, DISABLED_TorusBricksAcrossTheInnerEquatorLieOnTheTorus)
{
    expectEveryDrawTheSurface(Hunt10Shape::InnerTorusBricks, 6);
}

// Open bands of 2 to 4 × 1 to 2 faces, 0.4 to 1 rad of the sections' angle each, on elliptic
// cones of aspect 1.25 to 2: measured within 6.5e-6 of the size and 5.4e-4 rad of the cone's
// normal (3.9e-4 and 9.5e-3 while their faces were blended across no quadric), the seams' form
// within 1.1e-3 over the size.
TEST_F(MultiPatchHunt10, OpenEllipticConeBandsLieOnTheCone)
{
    expectEveryDrawTheSurface(Hunt10Shape::EllipticConeBand, 6);
}

// Grids on the torus and open bands on the elliptic cone drawn the other way (every curve
// reversed, the nodes renumbered, the curves listed in another order), and the grids drawn
// unevenly (each curve reparametrised to run 1:9 to 1:100 along itself, raised to degree 3 to 7
// and given as up to 12 spans over another domain), are their surface as the networks drawn
// plainly are, to the same figures.
TEST_F(MultiPatchHunt10, TorusGridsAndConeBandsDrawnAnotherWayLieOnTheirSurface)
{
    for (const Hunt10Shape shape : {Hunt10Shape::InnerTorusGrid, Hunt10Shape::EllipticConeBand})
        expectEveryDrawTheSurface(shape, 3, {.other_way = true});
    expectEveryDrawTheSurface(Hunt10Shape::InnerTorusGrid, 4, {.uneven_speed = true, .uneven_spans = true});
}

// The open cone bands drawn unevenly are their cone as drawn plainly: all six made within 6.5e-6
// of the size and 5.4e-4 rad of its normal (2e-7 along the patches' sides), each face blended
// across the quadric its sides fit. Blended across none, a patch of draw 1 (aspect 1.95, 2 × 2
// faces) stood 0.025 rad off inside, its interior following the curves' parameters.
TEST_F(MultiPatchHunt10, ConeBandsDrawnUnevenlyLieOnTheCone)
{
    expectEveryDrawTheSurface(Hunt10Shape::EllipticConeBand, 6, {.uneven_speed = true, .uneven_spans = true});
}

// Caps with a notch or a tab of sides 1e-3 to 1e-2 of their rim are refused, each naming why (the
// notch 0.0039 of the rim of draw 4 too, its pieces' curvatures 1.05 apart across a cut; see
// below), and lenses of two faces sharing both meridians (one face turning back at the pole, a node
// of valence 2) are made; ringed by a band of two faces beyond the rim (0.2 to 0.5 rad wide), so
// that the rim's arc the turning-back face would be cut to is a side of a band face too, they are
// refused naming the shared curve the cut would end inside. Whatever is made must be the sphere,
// whose tangent plane the curves fix at every corner. The seams are read extrapolated: beside the
// notch a piece of five sides has its form move fast across its parameter square, and a single
// difference of 2e-3 read the sphere's form there 0.138 off (0.036, 0.009 and 2.3e-3 at 1e-3, 5e-4
// and 2.5e-4, falling as the step squared), a jump of 0.34 across the cut that the extrapolated
// reading puts at 5.4e-4.
TEST_F(MultiPatchHunt10, NotchedCapsAndLensesAreTheSphereOrRefusedNamingWhy)
{
    for (const Hunt10Shape shape :
         {Hunt10Shape::NotchedCap, Hunt10Shape::SphereLens, Hunt10Shape::RingedSphereLens})
        expectEveryDrawTheSurfaceOrRefused(shape, 8, SeamDifferences::Extrapolated);
}

// A cap bounded by two arcs of its rim has no corner, so its curves fix no tangent plane and the
// sphere is no truth for it: it is refused naming the count ("Face 0 has 2 sides; a patch takes 3
// to 11"), or made as one face whose cells keep one way and keep within the rim.
TEST_F(MultiPatchHunt10, CapsOfTwoArcsAreOneUnfoldedFaceOrRefusedNamingWhy)
{
    const Figures f = drawAll(Hunt10Shape::TwoSidedCap, 8, [](const Draw& d) {
        if (d.made.code != 0) {
            EXPECT_FALSE(d.made.reason.empty()) << "refused without a reason";
            return;
        }
        EXPECT_EQ(d.measure.faces, 1);
        EXPECT_EQ(d.measure.folded + d.measure.folded_small, 0) << "cells turned over";
        EXPECT_LE(d.measure.beyond, 1e-3 * d.measure.size + rounding(d.network)) << "the face spills beyond its rim";
    });
    std::printf("%s\n", f.report().c_str());
}

// Fans of 3 to 8 triangles round a node off the saddle point of z = c (x² − y²), |c| 0.3 to 1.5,
// their spokes and rims the saddle's lifts of segments (quadratics, exact): all 12 draws are
// made, and 10 are not the saddle. The network fixes the saddle's tangent plane and form at every
// node (three or more curves meet there), the seams are closed (gap 7.3e-14 of the size, normals
// 1.4e-7 rad apart at the seam and 3.2e-5 two thousandths in), the form across them keeps within
// 0.0124 times the size (draw 6, 7 triangles; 0.019 before) and every patch keeps to its curves
// (1.5e-14 beyond the boundary). The lifts are neither lines of curvature nor asymptotic lines,
// so the saddle's normal twists about them at a rate that peaks between the nodes; the ribbons
// now read the ends' forms as the saddle's one Hessian over the plane square to its axis, and
// along the curves the patches' normal keeps within 1.9e-4 rad of the saddle's in 11 draws (0.16
// before, on the cubic turn between the ends' twists), and 0.037 in draw 6 (not located; the lifts
// that bend little, nearly along the saddle's lines, are read as lines). What is left is inside
// the patches: their normals up to 0.053 rad off the saddle's (0.076 while every strip's section
// was its circle, 0.32 before), standing up to 1.9e-3 of the size off (2.8e-3 on the circles,
// 1.1e-2 before; 7 draws within 1e-3) between ribbons that are the saddle's; a curve read as a
// line has no height for its sections to follow, which keep their circles (not located here). Four
// triangles round the saddle point with spokes along its axes (lines of curvature) keep to it
// (9.6e-6 of the size at c = 0.1).
TEST_F(MultiPatchHunt10, DISABLED_SaddleFansLieOnTheSaddle)
{
    expectEveryDrawTheSurface(Hunt10Shape::SaddleFan, 12);
}

// The same 12 fans at the same places with every rim split by a node of valence 2 (the same
// network and the same saddle): 6 are refused naming the patch that folds or the cut across
// which the form jumps (all 12 were made before the ribbons read the saddle's Hessian), and the
// 6 made lie farther off it than the fans drawn whole: up to 4.8e-2 of the size off, normals up
// to 0.94 rad off the saddle's (0.84 along the patches' sides), one cell turned over, and the
// form across a seam jumping by up to 0.29 times the size. Splitting a rim turns each triangle
// into a four-sided face with a straight corner, where the split node's frame has only the rim's
// two halves, in line, to read the tangent plane from, and its form in one direction only, so
// that no end of a half-rim gives the saddle's whole form: the halves turn on the cubic between
// the ends' twists, as before. Now all 12 are made within 3.8e-14 of the size and 1.2e-6 rad of
// the saddle, their seams' normals 2.4e-5 rad apart two thousandths in (3.7 s in release).
TEST_F(MultiPatchHunt10, SaddleFansWithSplitRimsLieOnTheSaddle)
{
    expectEveryDrawTheSurface(Hunt10Shape::SplitRimSaddleFan, 12);
}

// Sphere caps cut by meridians from the pole into three faces, their rim two arcs of nearly half a
// turn (middle weights 1e-3 to 3e-2) and one 1:50 to 1:1000 as long, so that two of the pole's
// corners lie within 2° of straight and the third is a sliver: 6 of 10 are refused as "not G2",
// "the patches of face 0 … and face 1 … meet with normal curvatures (times the network's size)
// 0.03 to 200 apart along curve … (at 0.0625 of its length)", the shared meridian, next to the
// pole. The curves lie on the sphere, so a G2 surface through them exists; the figure grows as the
// corners near 180° (200 at weights 1.7e-3 and 1.1e-3, a sliver of 0.32°): the patches beside a
// nearly straight corner are what is not G2, not the network. The 4 made lie within 3.4e-4 of the
// size and 7.3e-3 rad of the sphere's normal, their form across the seams within 0.0195.
TEST_F(MultiPatchHunt10, DISABLED_CapsOfNearlyHalfTurnsLieOnTheSphere)
{
    expectEveryDrawTheSurface(Hunt10Shape::NearHalfArcCap, 10);
}

// Bands on elliptic cones of aspect 1.25 to 3.3, open (faces 0.4 to 1 rad of the sections' angle
// across) or closed round the cone in 3 to 6 faces, are made and leave the cone where the aspect
// is high or the faces wide: closed in 3 faces at aspect 3.1, 5e-3 of the size off, normals 0.34
// rad off and the form across a seam jumping 0.2 times the size (closed draw 1); closed in 3 faces
// at aspect 1.65, 1.35e-3 off and 0.04 rad (closed draw 5); open 2 × 2 at aspect 3.1, 1.7e-3 off
// and 0.062 rad (open draw 1). Open bands up to aspect 2 hold (above). The seams stay closed
// throughout (6e-14 of the size, 2e-6 rad) and along the patches' sides the normal is the cone's
// (to 4.5e-6 rad), so the fault lies inside the patches, between right ribbons, over wide
// sections of a slender ellipse. The jump rises linearly from the seam (closed draw 1: 0.025 a
// ten-thousandth of the domain in, 0.26 a thousandth in). Its largest (0.20, an eighth along the
// seam) lies beside a domain corner of 137°, the neighbouring side's line 0.031 of the domain
// off: that side's strip weighs (d / d')³ there (2.3e-6 at d = 4e-4, 2.3e-3 at 4e-3) and runs
// past its curve's start (s = −0.03), yet its point keeps to the cone (2.4e-6 to 1.4e-4 of the
// size off), 3.8e-3 of the size from the own strip's. The blend is not lifted here (sections
// scaled about the apex), so it cuts the chord between the two points, below a cone whose slender
// sections bend by up to 57 over the size: the sag grows as d³ and the form with d. Handing that
// strip over to the own side's by a C² step in the angle about the corner, from the neighbour's
// inward normal to the own side, brought the jump to 0.054 (every draw's down 1.1 to 8.5 times,
// normals within 40% of these), but seams along cuts then jumped: a band with a steeply cut rim
// refused at 0.056, pieces beside a cut 6.9e-3 and cut sphere polygons 1.8e-2 against the
// property sweep's 2e-3; stepping from the corner's bisector (acute corners too) brought it to
// 0.031 and broke ten other tests. The 0.054 left lies beside an acute corner of 32°, where the
// neighbour's strip (d' = 0.023) runs past its curve only by the corner's reach along (s = −0.011).
// The strips themselves are not all the cone's. Sampled a third of the face's widest side either
// way across and along their whole curves, those of the rulings keep to it (3e-8 of the size, their
// normals, leant square to the line from the apex, within 1e-6 rad), but those of the rims stand
// 0.035 to 0.37 of the size off it (closed draw 1), their normals 0.47 to 1.4 rad off: a rim's
// crossing lines meet at the apex and so its sections keep the circles of the curvature across,
// while on an elliptic cone they leave the rim aslant. Lifting the blend along those strips'
// normals made closed draw 1 worse (9.5e-3 off, 0.48 rad) while the open bands came nearer (1.6e-4,
// 4.7e-3 rad); sweeping the rims' sections along the lines to the apex (where the node forms
// neither bend the cone along them nor twist it otherwise) brought the open bands to 1.5e-5 and
// 8.1e-4 rad and closed draw 1 to 1.3e-3 and 0.14 rad, but left a slender open band 0.46 rad off
// (0.41 along the patches' sides) and refused the narrow cone band of MultiPatchHunt5 along a cut
// (form 4.07 apart at 0.0625 of it): in that slender band (open draw 1) the strips of some sides
// pass through their curves (1e-13 of the size) with normals 0.40 rad off the cone's there, not
// yet located.
TEST_F(MultiPatchHunt10, DISABLED_SlenderAndClosedEllipticConeBandsLieOnTheCone)
{
    expectEveryDrawTheSurface(Hunt10Shape::SlenderEllipticConeBand, 8);
    expectEveryDrawTheSurface(Hunt10Shape::ClosedEllipticConeBand, 8);
}

// Lenses of two faces sharing both meridians, 0.3 to 6 rad apart, to polar angles 0.5 to 1.3: the
// face turning back at the pole (a corner of more than 180°) has its other corners both beside
// the pole, so it is cut from the pole across to a point of its rim, which is split there. All 8
// are made, within 2.3e-4 of the size and 5.2e-3 rad of the sphere's normal, the form across the
// seams within 5.2e-3 over the size.
TEST_F(MultiPatchHunt10, LensesSharingBothMeridiansAreTheSphere)
{
    expectEveryDrawTheSurface(Hunt10Shape::SphereLens, 8);
}

// Ringed lenses made with the cut to the shared rim (the band face across it taking the cut's end
// as a corner running straight on): 6 of the 8 were wrong: up to 2.2e-2 of the size off the
// sphere and 0.89 rad off its normal (draw 2), the normals parting by 1.03 rad two thousandths in
// from a seam and the form across it jumping by 2.3 times the size, while at the seams themselves
// the normals kept within 4e-6 rad and no check of the engine's noticed; the other 2 were refused
// by the seam check along the cut (form 0.04 to 0.06 apart). Which patch leaves the sphere is not
// yet measured; the lenses alone, cut to a rim no other face shares, hold (above).
TEST_F(MultiPatchHunt10, DISABLED_RingedLensesAreTheSphere)
{
    expectEveryDrawTheSurface(Hunt10Shape::RingedSphereLens, 8);
}

// Every draw of these has the sphere through its curves, which fix its tangent plane at every
// corner, and all 8 are refused. A tab's corners of 270° stand on the rim, whose one
// side (the rest of the rim) is a side of each: a cut from there to any point of a side other
// than the corner's own stays inside the tab, and one across the cap to the rim closes a piece of
// two sides with it; halving that piece's rim too, to make it a triangle with a straight corner,
// 3 of the 5 tabs were made and spilled 9e-3 to 1.3e-2 of the size beyond the rim, normals 0.012
// to 0.017 rad off the sphere's, unnoticed by the patch check (the other 2 were refused: a
// ribbon's normal ran along its curve). A notch's corners of 270° stand inside the
// cap, and each is cut across to a point of the rim, the pieces held to the sphere and cut further
// where they leave it: all 3 are refused by the seam check along a cut, its patches' normal
// curvatures 0.038, 0.427 and 1.05 (times the size) apart, where a piece has the notch's side of
// 1.4e-3 to 3.9e-3 of the rim between two corners of 90°. Beside the notch of 0.0039 (draw 4) the
// cut that reads 1.05 parts a five-sided piece, blended across the quadric its sides fit to within
// 7e-9 of their size, from a triangle cut off beside the notch (sides 0.081, 0.001 and the cut's
// 0.074, bulging 0.018 and 0.012 off their chords): its corner at the cut's end away from the notch
// is 0.764 rad wide, but 0.011 rad in its domain of straight sides, which the corner's map opens
// out 68 times. The five-sided piece is not what parts: at a step of 1e-4 its curvature across the
// cut reads its ribbon's 254.093 over the size to within 2e-3 from 0.01 to 0.97 of the cut. The
// triangle stays within 5e-10 of the radius off the sphere across its wedge, but its two strips
// carry a point there to points the wedge's whole width apart (each 1.5e-3 of the radius from the
// patch's point), so its derivatives change within a tenth of that width: at 0.0625 of the cut it
// reads 260.6 at a step of 1e-4, 254.19 at 3e-5 and 254.096 at 1e-5, and the seam check's
// quotients, a quarter of the way to its far side, read 1.05 (at a sixteenth, 0.0556 in the middle
// of the cut, where the least step of 1e-4 holds). Blended across a fitted height while a quadric
// was taken only to 1e-9, the draw was cut otherwise and made on the sphere, 1.35e-4 of the size
// and 2.9e-3 rad off it.
TEST_F(MultiPatchHunt10, DISABLED_NotchedCapsAreTheSphere)
{
    expectEveryDrawTheSurface(Hunt10Shape::NotchedCap, 8, {}, SeamDifferences::Extrapolated);
}

} // namespace
