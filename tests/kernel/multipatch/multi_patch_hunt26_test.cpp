// G2 multi-patch surfaces over single faces with one to five reflex corners whose sides lie on a
// sphere (L, T, U, staircase, cross and star faces and notched caps, a tenth to most of a
// hemisphere across, their sides great circles or small circles bulging out or in), at 1e-4 to
// 1e5 and far out; and the same faces on spheroids 1:1.001 to 1:1.1, which no sphere holds. The
// sphere, a G2 surface through every curve, is the truth over every cell and across every seam
// between the pieces the face is cut into; a refusal names how far a piece leaves the sphere.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt26.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::ReflexOutline;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;

constexpr int kGrid = 12;
constexpr const char* kSphereTurnRefusal = " rad from the sphere its sides lie on";

struct ReflexCase {
  const char* name;
  ReflexOutline outline;
  double extent = 0.5;     // out in the gnomonic map: 0.15 a tenth of a hemisphere across, 2 most of it
  double bulge = 0.0;      // of the sides, times their length
  double alternate = 1.0;  // every other side's bulge, times `bulge`
  double c = 1.0;          // the spheroid's stretch
  double scale = 1.0;
  bool far = false;
};

void PrintTo(const ReflexCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork reflexNetwork(const ReflexCase& c) {
  HardInputRandom random(126000);
  HuntPlacement placed = tolvane::test_support::huntPlacement(random, 1e3);
  placed.origin = c.far ? Eigen::Vector3d(Eigen::Vector3d(0.6, -0.5, 0.7) * 1e3 * c.scale) : Eigen::Vector3d::Zero();
  placed.scale = c.scale;
  return tolvane::test_support::reflexSphereFace(c.outline, c.c, c.extent, c.bulge, c.alternate, placed);
}

Made make(const HuntNetwork& network) {
  return tolvane_test::makeHuntSurface(network, 126999, kGrid, {}, tolvane::test_support::SeamDifferences::Extrapolated);
}

void print(const HuntNetwork& network, const Made& m) { tolvane_test::printHuntSurface(network, m, false); }

// The turn a refusal names, or a negative figure where it names none.
double namedSphereTurn(const std::string& reason) {
  const std::size_t at = reason.find(kSphereTurnRefusal);
  if (at == std::string::npos) return -1.0;
  const std::size_t from = reason.rfind(' ', at - 1);
  return std::strtod(reason.c_str() + from + 1, nullptr);
}

class MultiPatchHunt26ReflexSphereFaces : public tolvane_test::RegistryTest,
                                          public testing::WithParamInterface<ReflexCase> {};

std::string caseName(const testing::TestParamInfo<ReflexCase>& info) { return info.param.name; }

// Made within 1e-3 of the size and 2e-2 rad of the sphere's normal over every cell (the bound the
// faces of MultiPatchHunt21 are held to), no cell turned over, the pieces' seams closed to 1e-9 of
// the size, their own normals there within 1e-4 rad and the form across them within 5e-2 over the
// size; or refused naming how far a piece leaves the sphere, more than 5e-2 rad.
TEST_P(MultiPatchHunt26ReflexSphereFaces, AreTheSphereOrRefusedNamingTheTurn) {
  const ReflexCase& c = GetParam();
  const HuntNetwork n = reflexNetwork(c);
  SCOPED_TRACE(n.name);
  const Made m = make(n);
  print(n, m);
  if (m.made.code != 0) {
    EXPECT_GT(namedSphereTurn(m.made.reason), 5e-2) << m.made.reason;
    return;
  }
  const HuntMeasure& x = m.measure;
  EXPECT_EQ(x.faces, 1);
  EXPECT_LE(x.off, (1e-3 + rounding(n)) * x.size) << "a patch leaves the sphere";
  EXPECT_LE(x.normal_angle, 2e-2) << "a patch's normal leaves the sphere's";
  EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
  EXPECT_LE(x.seam_gap, (1e-9 + rounding(n)) * x.size) << "a seam is open";
  EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
  EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
}

const ReflexCase kReflexCases[] = {
    {"L", ReflexOutline::L},
    {"LSmall", ReflexOutline::L, 0.15},
    {"LOut", ReflexOutline::L, 0.5, 0.06},
    {"LIn", ReflexOutline::L, 0.5, -0.06},
    {"LOut12", ReflexOutline::L, 0.5, 0.12},
    {"LMixed", ReflexOutline::L, 0.5, 0.08, -1.0},
    {"LTiny", ReflexOutline::L, 0.5, 0.0, 1.0, 1.0, 1e-4, true},
    {"LHuge", ReflexOutline::L, 0.5, 0.0, 1.0, 1.0, 1e5, true},
    {"T", ReflexOutline::T},
    {"TOut", ReflexOutline::T, 0.5, 0.05},
    {"TIn", ReflexOutline::T, 0.5, -0.05},
    {"U", ReflexOutline::U},
    {"ULarge", ReflexOutline::U, 1.5},
    {"UOut", ReflexOutline::U, 0.5, 0.04},
    {"UInTiny", ReflexOutline::U, 0.5, -0.04, 1.0, 1.0, 1e-4, true},
    {"Staircase", ReflexOutline::Staircase},
    {"StaircaseLarge", ReflexOutline::Staircase, 1.5},
    {"StaircaseOut", ReflexOutline::Staircase, 0.5, 0.06},
    {"Star", ReflexOutline::Star},
    {"StarLarge", ReflexOutline::Star, 1.5},
    {"StarIn", ReflexOutline::Star, 0.5, -0.03},
    {"FourStar", ReflexOutline::FourStar},
    {"FourStarSmall", ReflexOutline::FourStar, 0.15},
    {"FourStarOut", ReflexOutline::FourStar, 0.5, 0.02},
    {"FourStarInTiny", ReflexOutline::FourStar, 0.5, -0.05, 1.0, 1.0, 1e-4, true},
    {"NotchedCap", ReflexOutline::NotchedCap},
    {"NotchedCapHuge", ReflexOutline::NotchedCap, 0.5, 0.05, 1.0, 1.0, 1e5, true},
    {"LSpheroid1001", ReflexOutline::L, 0.5, 0.0, 1.0, 1.001},
    {"LSpheroid101", ReflexOutline::L, 0.5, 0.0, 1.0, 1.01},
    {"LSpheroid11", ReflexOutline::L, 0.5, 0.0, 1.0, 1.1},
    {"USpheroid101Out", ReflexOutline::U, 0.5, 0.05, 1.0, 1.01},
    {"StaircaseSpheroid101In", ReflexOutline::Staircase, 0.5, -0.06, 1.0, 1.01},
    {"StarSpheroid1001", ReflexOutline::Star, 0.5, 0.0, 1.0, 1.001},
    {"FourStarSpheroid11", ReflexOutline::FourStar, 0.5, 0.0, 1.0, 1.1},
    {"NotchedCapSpheroid1001", ReflexOutline::NotchedCap, 0.5, 0.05, 1.0, 1.001},
    {"Cross", ReflexOutline::Cross},
    {"CrossSmall", ReflexOutline::Cross, 0.15},
    {"CrossLarge", ReflexOutline::Cross, 1.5},
    {"CrossOut", ReflexOutline::Cross, 0.5, 0.05},
    {"NotchedCapLarge", ReflexOutline::NotchedCap, 1.5, 0.05},
    {"LLarge", ReflexOutline::L, 2.0},
    {"TLarge", ReflexOutline::T, 1.5},
    {"FourStarLarge", ReflexOutline::FourStar, 1.5},
    {"NotchedCapOut", ReflexOutline::NotchedCap, 0.5, 0.08},
    {"CrossSpheroid11", ReflexOutline::Cross, 0.5, 0.0, 1.0, 1.1},
    {"TSpheroid11", ReflexOutline::T, 0.5, 0.0, 1.0, 1.1},
};

// Made on the sphere, their sides' ribbons keeping its normal within 2.6e-8 rad where the sides are
// great circles (5e-4 to 2.3e-3 where they bulge; on the spheroids, which no sphere holds, 7e-5,
// 7e-4 and 7.6e-3 for 1:1.001, 1:1.01 and 1:1.1) and their pieces' seams G2 (form within 2.2e-3).
// Their pieces are held to the sphere found from the sides' points, and cut further where they
// leave it by 1e-2 rad: L faces stand 6.6e-4 rad off it (sides bulging 0.08 either way) to 6.7e-3
// (bulging 0.12, 1.4e-2 before the hold), 2.7e-6 at 2 out in the gnomonic map (0.0179 before); T
// 1e-3 to 2.7e-3 (1.8e-2 before), 1.5e-3 at 1.5 out (0.0339); U 6.4e-3 to 8.5e-3; staircases 5.6e-3
// to 8.9e-3, made at 1.5 out (refused naming 0.14 before); five-pointed stars 2.2e-3 to 9e-3;
// four-pointed 2.1e-8 to 4.6e-3, 1.8e-6 at 1.5 out (0.0242); notched caps 2.6e-3 to 7.6e-3, bulging
// 0.08 7.6e-3 (0.024, its form jumping 2.2e-3 across a seam) and 1.5 out 5e-3 (refused naming
// 0.0853 before); crosses of twelve sides, cut at their four reflex corners into pieces a patch
// takes, 1.1e-3 (a tenth of a hemisphere) to 8.2e-3 (1.5 out); 3e-8 to 4.6e-4 of the size off, at
// 1e-4 and 1e5 far out as at 1. The same faces on the spheroids, whose sides' points fit no sphere,
// are held to nothing but the hunt's bound: L faces 4.1e-3 to 9.2e-3 rad off them, a four-pointed
// star on 1:1.1 1.29e-2, a five-pointed star on 1:1.001 3.3e-4; a T and a cross on 1:1.1 hold as
// well, 7.3e-3 and 4.1e-3.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt26ReflexSphereFaces, testing::ValuesIn(kReflexCases), caseName);

}  // namespace
