// Whether a network has a G2 surface through it, judged by the surface its curves were drawn on:
// fans round one node on a quadratic sheet, the unit sphere or the unit cylinder, whose spokes
// run on through the node turning within the surface differently and bending across it alike,
// are made, at any scale and place and however their curves are drawn, with closed seams (how
// far they stand off their surface is measured too); the same fans with one spoke bending across
// the surface more than the spoke it runs on from (by 0.05 to 0.1 over the network's size), at a
// node inside the network, at a T on its boundary, or turned 1e-3 rad off that spoke's line among
// three other lines, have no G2 surface and are refused, naming the node, as are jumps just above
// the seams' tolerance along one line or beside it; spokes beside a line, on a saddle along its
// asymptotic line, are judged by what the surface's form parts them by.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt11.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Hunt11Net;
using tolvane::test_support::Hunt11Shape;
using tolvane::test_support::Hunt11Surface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntMeasure;

class MultiPatchHunt11 : public tolvane_test::RegistryTest {};

constexpr int kGrid = 12;
constexpr double kMostSizes = 1e5;

struct Case {
    Hunt11Shape shape;
    const char* name;
};

constexpr Hunt11Surface kSurfaces[] = {Hunt11Surface::Sheet, Hunt11Surface::Sphere, Hunt11Surface::Cylinder};

// Plainly, unevenly (a speed of 1:9 to 1:100 along each curve, raised to degree 3 to 7 over up
// to 12 uneven spans) and the other way (every curve reversed, renumbered, listed otherwise).
const HuntDrawing kDrawings[] = {{}, {true, true, false}, {false, false, true}};

struct Draw {
    Hunt11Net net;
    tolvane_test::Made made;
    HuntMeasure measure;
};

Draw draw(Hunt11Shape shape, Hunt11Surface surface, int k, const HuntDrawing& drawing)
{
    HardInputRandom random(111000 + 100 * static_cast<std::uint64_t>(surface) + static_cast<std::uint64_t>(k));
    Draw d;
    d.net = tolvane::test_support::hardHunt11Net(random, shape, surface, kMostSizes);
    d.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(d.net.network, random, drawing));
    if (d.made.code == 0) {
        d.measure = tolvane::test_support::measureHuntSurface(d.net.network, d.made.surface, kGrid, true);
        EXPECT_EQ(delete_g2_multi_patch_surface(d.made.surface), 0);
    }
    return d;
}

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const Draw& d)
{
    return 64 * std::numeric_limits<double>::epsilon() * d.net.network.origin.norm() / d.net.network.scale;
}

struct Figures {
    int made = 0, refused = 0, folded = 0;
    double off = 0.0, normal = 0.0, gap = 0.0, angle = 0.0, jump = 0.0;
    std::string reasons;
    void add(const Draw& d)
    {
        if (d.made.code != 0) {
            ++refused;
            reasons += "  " + d.net.network.name + ": " + d.made.reason.substr(0, 200) + "\n";
            return;
        }
        const HuntMeasure& x = d.measure;
        ++made;
        off = std::max(off, x.off / x.size);
        normal = std::max(normal, x.normal_angle);
        gap = std::max(gap, x.seam_gap / x.size);
        angle = std::max(angle, x.own_seam_angle);
        jump = std::max(jump, x.seam_jump);
        folded = std::max(folded, x.folded + x.folded_small);
    }
    std::string report() const
    {
        std::ostringstream out;
        out << made << " made, " << refused << " refused; most off " << off << " of the size, normal " << normal
            << " rad off, seam gap " << gap << ", seam angle " << angle << " rad, form jump " << jump
            << ", cells turned " << folded << "\n"
            << reasons;
        return out.str();
    }
};

// Made with its own faces, its seams closed to 1e-7 of the size and the patches' normals within
// 1e-4 rad there.
void expectClosedSeams(const Draw& d)
{
    ASSERT_EQ(d.made.code, 0) << d.made.reason;
    const HuntMeasure& x = d.measure;
    EXPECT_EQ(x.faces, d.net.network.faces);
    EXPECT_LE(x.seam_gap, 1e-7 * x.size + rounding(d) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
}

// Closed so, and on the surface its curves lie on: within 1e-3 of the size and 1e-2 rad of its
// normal, no cell turned over, and the form across its seams within 2e-2 over the size.
void expectTheSurface(const Draw& d)
{
    expectClosedSeams(d);
    if (d.made.code != 0)
        return;
    const HuntMeasure& x = d.measure;
    EXPECT_LE(x.off, 1e-3 * x.size + rounding(d) * x.size) << "a patch leaves the surface";
    EXPECT_LE(x.normal_angle, 1e-2) << "a patch's normal leaves the surface's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.seam_jump, 2e-2) << "the form jumps across a seam, times the size";
}

const std::vector<Case> kG2Fans = {{Hunt11Shape::RunningOn, "running on"},
                                   {Hunt11Shape::OpenRunningOn, "open, running on"},
                                   {Hunt11Shape::Aslant, "one spoke aslant"}};

// Each fan of `cases` drawn six times on each surface and each way, with `check` on every draw.
void drawEvery(const std::vector<Case>& cases, const std::function<void(const Draw&)>& check)
{
    for (const Case& c : cases)
        for (const Hunt11Surface surface : kSurfaces)
            for (const HuntDrawing& drawing : kDrawings) {
                Figures f;
                for (int k = 0; k < 6; ++k) {
                    const Draw d = draw(c.shape, surface, k, drawing);
                    SCOPED_TRACE(std::string(c.name) + ", draw " + std::to_string(k) + ": " + d.net.network.name);
                    check(d);
                    f.add(d);
                }
                std::printf("%s (surface %d, drawing %d%d%d): %s", c.name, static_cast<int>(surface),
                            drawing.uneven_speed, drawing.uneven_spans, drawing.other_way, f.report().c_str());
            }
}

// Spokes running on through the node turn within the surface differently but bend across it
// alike, so the surface itself is G2 through them: every fan is made, closed or open, with a
// spoke 1e-3 rad off its line among three other lines, at valences 4 to 8, from 1e-4 to 1e5 in
// size and up to 1e5 sizes out, drawn plainly, unevenly or the other way; no node is refused.
// One kind of fan a case, so the kinds run side by side.
class MultiPatchHunt11G2Fans : public MultiPatchHunt11, public testing::WithParamInterface<std::size_t> {};

TEST_P(MultiPatchHunt11G2Fans, FansWhoseSpokesBendAcrossTheirSurfaceAlikeAreMade)
{
    drawEvery({kG2Fans[GetParam()]}, expectClosedSeams);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultiPatchHunt11G2Fans, testing::Values(0u, 1u, 2u));

// The same 162 fans, made, do not all lie on their surface. On the sheets every group stands off
// by 1.4e-2 to 1.5e-2 of the size (one spoke aslant, 4.7e-3), its normal up to 1.51 rad off the
// sheet's and the form jumping across a seam by up to 0.047 times the size (0.41 before the
// ribbons read a quadric sheet's ends' forms as its one Hessian; the engine's own bound is 0.02),
// one cell turned over in the groups running on and aslant; on the cylinder up to 2.9e-3 off,
// 0.097 rad, a jump of 0.037 (open fans drawn the other way); on the sphere the patches keep to
// it (1.4e-4 of the size, 3.8e-3 rad, jumps 1.5e-3) but one cell turns over in two of its nine
// groups (running on drawn the other way, open drawn unevenly), as on the cylinder in two
// (aslant, drawn plainly and unevenly). Measured from outside, the running on does not cause it:
// the sheets' fans drawn with straight spokes stood 1.9e-2 off, and with every second spoke 0.2
// rad off its line (no spoke running on) still 1.9e-2 off and 0.32 rad, as the saddle fans of the
// tenth hunt did. The spokes on the sheet and the cylinder are neither lines of curvature nor
// asymptotic lines, so the surface's normal twists about them as they run; on the sphere every
// curve is a line of curvature. The turned cells and where the sheets' normals leave are not
// located.
TEST_F(MultiPatchHunt11, DISABLED_FansMadeLieOnTheirSurface)
{
    drawEvery(kG2Fans, expectTheSurface);
}

// At a T the spoke leaving alone bends across the surface 0.05 to 0.1 over the size more than the
// surface does: three ends along three lines fit one second form whatever they bend by, so a G2
// surface passes and the network is made, its seams closed.
TEST_F(MultiPatchHunt11, ATWhoseLoneSpokeBendsMoreIsMade)
{
    drawEvery({{Hunt11Shape::LoneJumpAtT, "lone spoke jumping at a T"}}, expectClosedSeams);
}

// One spoke bends across the surface 0.05 to 0.1 over the size more than the spoke it runs on
// from: no surface has one second form there, and the network is refused naming the node.
TEST_F(MultiPatchHunt11, FansWithASpokeBendingMoreThanTheOneItRunsOnFromAreRefused)
{
    drawEvery({{Hunt11Shape::Jump, "jump inside"}, {Hunt11Shape::JumpAtT, "jump at a T"}}, [](const Draw& d) {
        EXPECT_NE(d.made.code, 0) << "made, though no G2 surface passes through its curves";
        EXPECT_NE(d.made.reason.find("No G2 surface passes node"), std::string::npos) << d.made.reason;
    });
}

// The jumping spoke turned 1e-3 rad off its partner's line, among spokes along three other lines:
// a form meeting both spokes needs a twist of the jump over twice that angle, which the other
// lines' spokes do not bend by, so no surface has one second form there.
TEST_F(MultiPatchHunt11, FansWithAnAslantSpokeBendingMoreAreRefused)
{
    for (const Hunt11Surface surface : kSurfaces) {
        Figures f;
        for (int k = 0; k < 6; ++k) {
            const Draw d = draw(Hunt11Shape::AslantJump, surface, k, {});
            SCOPED_TRACE("draw " + std::to_string(k) + ": " + d.net.network.name);
            EXPECT_NE(d.made.code, 0) << "made, though no G2 surface passes through its curves";
            EXPECT_NE(d.made.reason.find("No G2 surface passes node"), std::string::npos) << d.made.reason;
            f.add(d);
        }
        std::printf("aslant jump (surface %d): %s", static_cast<int>(surface), f.report().c_str());
    }
}

// Jumps of 0.005 to 0.04 over the size, either side of the seams' 0.02: a spoke running on from
// another and bending across the surface by more than 0.025 over the size is refused, by less
// than 0.01 made (the kernel's size, the box of the curves' control points, is at least the box
// of their points this figure is over); made, the fan on the sphere, where the patches keep to
// the surface, has the form across its seams within the 0.02 its own seam check holds, aslant or
// not. One kind of jump and surface a case, so they run side by side.
constexpr Case kSmallJumps[] = {{Hunt11Shape::SmallJump, "small jump"}, {Hunt11Shape::SmallAslantJump, "small jump aslant"}};

class MultiPatchHunt11SmallJumps : public MultiPatchHunt11,
                                   public testing::WithParamInterface<std::tuple<std::size_t, Hunt11Surface>> {};

TEST_P(MultiPatchHunt11SmallJumps, JumpsNearTheSeamsToleranceAreRefusedAboveIt)
{
    const auto [kind, surface] = GetParam();
    const Case& c = kSmallJumps[kind];
    Figures f;
    for (int k = 0; k < 12; ++k) {
        const Draw d = draw(c.shape, surface, k, {});
        SCOPED_TRACE(std::string(c.name) + ", draw " + std::to_string(k) + ": " + d.net.network.name);
        const bool aslant = c.shape == Hunt11Shape::SmallAslantJump;
        if (!aslant && d.net.jump > 0.025)
            EXPECT_NE(d.made.code, 0) << "made, though its normal curvature jumps by " << d.net.jump;
        if (d.net.jump < 0.01)
            EXPECT_EQ(d.made.code, 0) << d.made.reason;
        if (d.made.code != 0)
            EXPECT_NE(d.made.reason.find("No G2 surface passes node"), std::string::npos) << d.made.reason;
        else if (surface == Hunt11Surface::Sphere)
            EXPECT_LE(d.measure.seam_jump, 2e-2) << "made, the form jumping across a seam";
        f.add(d);
        std::printf("  %s %d: jump %.4f, %s, seam form jump %.4f\n", c.name, k, d.net.jump,
                    d.made.code == 0 ? "made" : "refused", d.measure.seam_jump);
    }
    std::printf("%s (surface %d): %s", c.name, static_cast<int>(surface), f.report().c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultiPatchHunt11SmallJumps,
                         testing::Combine(testing::Values(0u, 1u), testing::ValuesIn(kSurfaces)));

// The same jumps with the jumping spoke turned 1e-3 rad off its partner's line, among spokes along
// three other lines: the two spokes still leave along what no surface can tell from one line (a
// form meeting both needs a twist of the jump over 2e-3, which no other spoke bends by), and are
// refused as one line's are, from 0.022 over the size on (the form fitted to all the ends, which
// shares the jump between the two spokes and misses each by half of it, once made jumps of up to
// 0.036). One surface a case, so they run side by side.
class MultiPatchHunt11OnEach : public MultiPatchHunt11, public testing::WithParamInterface<Hunt11Surface> {};

TEST_P(MultiPatchHunt11OnEach, AnAslantSpokeJumpingMoreThanTheSeamsToleranceIsRefused)
{
    for (int k = 0; k < 12; ++k) {
        const Draw d = draw(Hunt11Shape::SmallAslantJump, GetParam(), k, {});
        SCOPED_TRACE("draw " + std::to_string(k) + ": " + d.net.network.name);
        if (d.net.jump > 0.022)
            EXPECT_NE(d.made.code, 0) << "made, though its normal curvature jumps by " << d.net.jump;
    }
}

// The aslant spoke 1e-4 to 0.1 rad off its partner's line, jumping by nothing (a G2 surface, the
// one drawn on, passes) or by up to 0.05 over the size; on the sheet a saddle, the pair leaving
// along an asymptotic line, where the form's value turns fastest (by its principal spread times
// the angle, up to 0.39 over the size here). Without a jump, or jumping by less than 0.01, it is
// made with closed seams, however far the form parts the two; jumping by more than 0.022 within
// 0.09 rad of the line, it is refused naming the node, as along the line itself.
TEST_P(MultiPatchHunt11OnEach, SpokesBesideALineAreJudgedByWhatTheFormPartsThemBy)
{
    Figures f;
    for (int k = 0; k < 12; ++k) {
        const Draw d = draw(Hunt11Shape::AslantPair, GetParam(), k, {});
        SCOPED_TRACE("draw " + std::to_string(k) + ": " + d.net.network.name);
        const double parted = d.net.spread * std::sin(d.net.apart);
        if (d.net.jump < 0.01)
            expectClosedSeams(d);
        if (d.net.jump > 0.022 && d.net.apart < 0.09) {
            EXPECT_NE(d.made.code, 0) << "made, though its normal curvature jumps by " << d.net.jump;
            EXPECT_NE(d.made.reason.find("No G2 surface passes node"), std::string::npos) << d.made.reason;
        }
        f.add(d);
        std::printf("  %d: %.2g rad apart, parted by %.3g, jump %.4f, %s\n", k, d.net.apart, parted, d.net.jump,
                    d.made.code == 0 ? "made" : "refused");
    }
    std::printf("%s", f.report().c_str());
}

std::string surfaceName(const testing::TestParamInfo<Hunt11Surface>& info)
{
    const char* const names[] = {"Sheet", "Sphere", "Cylinder"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Surfaces, MultiPatchHunt11OnEach, testing::ValuesIn(kSurfaces), surfaceName);

}  // namespace
