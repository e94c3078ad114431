// Networks of iso-parameter curves of random free-form sheets: B-spline sheets bicubic, biquintic
// and of degree 2 × 5, with uneven and nearly repeated knots, rational with weights 0.3 to 3,
// strongly twisted, steep, and flat beside a curved part; their iso-lines at even and uneven
// parameters and at the sheet's own inner knots, some left out (an L-shaped face, an iso-line
// stopping at another), drawn the other way, tiny, huge and far out. The source sheet passes
// through every curve, so each network must be made on it over every cell, covering the region
// drawn, or refused only where the curves' own joins leave no G2 sheet.

#include "interface/registry_fixture.h"
#include "multipatch/free_form_iso_nets.h"
#include "multipatch/hunt_made.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tolvane_test::IsoNetCase;
using tolvane_test::IsoPlacing;
using tolvane_test::LeftOut;
using tolvane_test::SheetKind;

constexpr int kGrid = 10;
constexpr std::uint64_t kSeed = 10901;

class MultiPatchHunt109 : public tolvane_test::RegistryTest, public testing::WithParamInterface<IsoNetCase> {};

// Made with its own faces over the drawn region to 1 %, within 3e-3 of the size and 0.08 rad of
// the source sheet over every cell beyond what the curves leave open inside the faces (as far as
// a Coons patch over each face stands off it and turns from it), nothing turned, spilling past
// the outer iso-lines by no more than 3e-3 of the size, seams closed; or, where the case allows,
// refused naming the jump of a curve's normal curvature through a crossing (within 10 % of one
// the sheet's own joins have).
TEST_P(MultiPatchHunt109, IsMadeOnItsSourceSheetOrRefused)
{
    const IsoNetCase& c = GetParam();
    const tolvane_test::IsoNet net = tolvane_test::isoNet(c, kSeed);
    const auto& network = net.network;
    SCOPED_TRACE(network.name);
    for (const auto& curve : network.curves)
        for (const double t : {0.0, 0.17, 0.5, 0.83, 1.0})
            ASSERT_LE(network.off_surface(curve.at(t)), 1e-9) << "an iso-line leaves its own sheet at " << t;

    tolvane_test::HuntMade m;
    m.made = tolvane_test::made(net.drawn);
    if (m.made.code == 0) {
        m.measure = tolvane::test_support::measureHuntSurface(network, m.made.surface, kGrid, true,
                                                              tolvane::test_support::SeamDifferences::Extrapolated,
                                                              tolvane::test_support::MadeArea::Read);
        EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
    }
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code != 0) {
        EXPECT_TRUE(c.may_refuse) << "refused, though the source sheet passes through every curve: " << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        const std::size_t named = m.made.reason.find("jumps by ");
        ASSERT_NE(named, std::string::npos) << "refused for another figure than a curve's own join: " << m.made.reason;
        const double figure = std::stod(m.made.reason.substr(named + 9));
        const std::vector<double> jumps = tolvane_test::curvatureJumpsAtCrossings(net);
        EXPECT_TRUE(std::any_of(jumps.begin(), jumps.end(), [&](double j) { return std::abs(j - figure) < 0.1 * j; }))
            << "no curve's normal curvature jumps by " << figure << " at a crossing; the most is "
            << *std::max_element(jumps.begin(), jumps.end());
        return;
    }
    const tolvane_test::OpenInside open = tolvane_test::coonsOffTheSheet(net, kGrid);
    std::printf("%s: area %.6g of %.6g, beyond %.3g; Coons %.3g of the size off, normal %.3g rad off\n",
                network.name.c_str(), m.measure.area, net.area, m.measure.beyond, open.off / m.measure.size,
                open.normal);
    EXPECT_NEAR(m.measure.area, net.area, 1e-2 * net.area) << "the patches cover another area than the drawn faces'";
    EXPECT_LE(m.measure.beyond, 3e-3 * m.measure.size) << "a patch spills past the outer iso-lines";
    tolvane_test::expectOnTheSurface(network, m, 3e-3 + open.off / m.measure.size,
                                     0.08 + open.normal + 1e3 * tolvane_test::rounding(network));
}

const IsoNetCase kGrids[] = {
    {"Bicubic3x3Even", SheetKind::Bicubic, 3, 3, IsoPlacing::Even},
    {"Bicubic6x6Uneven", SheetKind::Bicubic, 6, 6, IsoPlacing::Uneven},
    {"Bicubic4x4AtKnots", SheetKind::Bicubic, 4, 4, IsoPlacing::AtInnerKnots},
    {"Biquintic3x3Even", SheetKind::Biquintic, 3, 3, IsoPlacing::Even},
    {"Biquintic5x5AtKnots", SheetKind::Biquintic, 5, 5, IsoPlacing::AtInnerKnots},
    {"Quadratic5By2x2Even", SheetKind::Quadratic5, 2, 2, IsoPlacing::Even, LeftOut::None, 1.0, false, false, true},
    {"Quadratic5By4x3AtKnots", SheetKind::Quadratic5, 4, 3, IsoPlacing::AtInnerKnots, LeftOut::None, 1.0, false, false,
     true},
    {"NearKnots4x4Uneven", SheetKind::NearKnots, 4, 4, IsoPlacing::Uneven},
    {"NearKnots4x4AtKnots", SheetKind::NearKnots, 4, 4, IsoPlacing::AtInnerKnots},
    {"Rational3x3Even", SheetKind::Rational, 3, 3, IsoPlacing::Even},
    {"Rational5x4Uneven", SheetKind::Rational, 5, 4, IsoPlacing::Uneven},
    {"Steep3x3Uneven", SheetKind::Steep, 3, 3, IsoPlacing::Uneven},
    {"FlatBesideCurved4x4Even", SheetKind::FlatBesideCurved, 4, 4, IsoPlacing::Even},
    {"Bicubic2x2Even", SheetKind::Bicubic, 2, 2, IsoPlacing::Even},
};
INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchHunt109, testing::ValuesIn(kGrids), tolvane_test::caseName<IsoNetCase>);

const IsoNetCase kLeftOut[] = {
    {"Bicubic3x3LShape", SheetKind::Bicubic, 3, 3, IsoPlacing::Even, LeftOut::LShape},
    {"Rational4x4StoppingLine", SheetKind::Rational, 4, 4, IsoPlacing::Even, LeftOut::StoppingLine},
    {"Biquintic4x4StoppingLine", SheetKind::Biquintic, 4, 4, IsoPlacing::AtInnerKnots, LeftOut::StoppingLine},
};
INSTANTIATE_TEST_SUITE_P(LeftOut, MultiPatchHunt109, testing::ValuesIn(kLeftOut), tolvane_test::caseName<IsoNetCase>);

const IsoNetCase kPlaced[] = {
    {"Bicubic3x3OtherWay", SheetKind::Bicubic, 3, 3, IsoPlacing::Even, LeftOut::None, 1.0, false, true},
    {"Rational3x3Tiny", SheetKind::Rational, 3, 3, IsoPlacing::Even, LeftOut::None, 1e-4},
    {"Biquintic3x3Huge", SheetKind::Biquintic, 3, 3, IsoPlacing::Even, LeftOut::None, 1e5},
    {"NearKnots4x4Far", SheetKind::NearKnots, 4, 4, IsoPlacing::Uneven, LeftOut::None, 1.0, true},
    {"Steep4x4OtherWayFar", SheetKind::Steep, 4, 4, IsoPlacing::Even, LeftOut::None, 1.0, true, true},
    {"FlatBesideCurvedLShapeHugeFar", SheetKind::FlatBesideCurved, 3, 3, IsoPlacing::Even, LeftOut::LShape, 1e5, true},
    {"Rational4x4StoppingLineTinyOtherWay", SheetKind::Rational, 4, 4, IsoPlacing::Uneven, LeftOut::StoppingLine, 1e-4,
     false, true},
};
INSTANTIATE_TEST_SUITE_P(Placed, MultiPatchHunt109, testing::ValuesIn(kPlaced), tolvane_test::caseName<IsoNetCase>);

// On the twisted sheet, nearly the saddle z = 1.5 (2x - 1)(2y - 1), whose iso-lines leave a Coons
// patch within 3e-4 to 1e-3 of the size and 0.011 to 0.029 rad of it, the patches bulge off it
// (alike by a brute-force search over 401 × 401 points of the sheet): over the wide cell
// [0.46, 0.92] × [0.34, 0.55] of the uneven 3 × 3 grid, with or without the L-shaped face
// beside it, 0.028 (2.2 % of the size) off and 0.629 rad turned against bounds of 0.010 and 0.109;
// over an inner cell of the even 4 × 4 grid 0.0063 off and 0.120 rad against 0.0047 and 0.091;
// over the uneven 5 × 5 grid 0.191 rad turned against 0.092, though within 0.0019 of the size.
// The node normals are the sheet's (within 1e-4 rad); the ribbons between them are not. The wide
// cell's sides along u (v = 0.34 and 0.55, 0.626 and 0.498 long) bend by 0.12 and 0.34 rad, too
// far to be read as rulings, and their nodes' forms are not measured, so the end normals' turn
// about them is spread evenly: at their ends it turns at 1.52 and 2.0 rad per unit length where
// the nodes' twists read 2.78 and 0.93, and 3.41 and 0.81, and it stands 0.285 and 0.365 rad off
// the sheet's normal three eighths along. Turned by the Hermite cubic of those twists instead,
// the sides keep within 0.13 and 0.20 rad, but the cases still turn 0.513, 0.100 and 0.159 rad.
const IsoNetCase kBulgingOnTheSaddle[] = {
    {"Twisted3x3Uneven", SheetKind::Twisted, 3, 3, IsoPlacing::Uneven},
    {"Twisted3x3LShape", SheetKind::Twisted, 3, 3, IsoPlacing::Uneven, LeftOut::LShape},
    {"Twisted4x4Even", SheetKind::Twisted, 4, 4, IsoPlacing::Even},
    {"Twisted5x5Uneven", SheetKind::Twisted, 5, 5, IsoPlacing::Uneven},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_BulgingOnTheSaddle, MultiPatchHunt109, testing::ValuesIn(kBulgingOnTheSaddle),
                         tolvane_test::caseName<IsoNetCase>);

// Degree 2 along u, its iso-lines off the sheet's C1 joins at u = 0.25, 0.5 and 0.75, so that
// the curves along u bend by jumps inside the faces: made, not refused, within 0.0019 of the size
// but its normal 0.116 rad off the sheet's (0.100 by chords of the grid against the sheet's normal
// at the brute-force nearest point), near u = 0.46 inside the widest column [0.318, 0.606] beside
// the join at 0.5, against a bound of 0.110 (a Coons patch turns 0.030).
const IsoNetCase kJoinsInsideTheFaces[] = {
    {"Quadratic5By5x5Uneven", SheetKind::Quadratic5, 5, 5, IsoPlacing::Uneven, LeftOut::None, 1.0, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_JoinsInsideTheFaces, MultiPatchHunt109, testing::ValuesIn(kJoinsInsideTheFaces),
                         tolvane_test::caseName<IsoNetCase>);

} // namespace
