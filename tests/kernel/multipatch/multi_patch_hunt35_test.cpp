// G2 multi-patch surfaces over single faces with reflex corners whose sides lie on a sphere, drawn
// from outlines the other hunts leave out: combs of three and four teeth, caps with a tab standing
// out, L faces whose reflex corner is a short step, L faces with thin arms, and stars, crosses, U
// faces and notched caps out to 2.5 in the gnomonic map (most of a hemisphere); their sides great
// circles or small circles bulging out and in side by side; on spheroids 1:1.0001 to 1:1.05; drawn
// the other way, turned as several seeds say, at 1e-4, 1 and 1e5 and far out. The sphere is the
// truth over every cell, across every seam between the pieces a face is cut into, and beyond the
// face's rim; a refusal names how far a piece leaves the sphere.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt35.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ReflexOutline;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;

constexpr int kGrid = 12;
constexpr const char* kSphereTurnRefusal = " rad from the sphere its sides lie on";

enum class Outline { Comb, TabbedCap, SteppedL, ThinL, Star, Cross, U, NotchedCap, T, InterlockedL };

struct SphereCase {
  const char* name;
  Outline outline;
  double shape = 0.0;             // the comb's teeth, the tab's reach, the step, the arms' width
  double extent = 0.5;            // out in the gnomonic map
  std::vector<double> bulges{0};  // of the sides in turn, times their length
  double c = 1.0;                 // the spheroid's stretch
  double scale = 1.0;
  bool far = false;
  bool other_way = false;
  std::uint64_t seed = 135000;
};

void PrintTo(const SphereCase& c, std::ostream* out) { *out << c.name; }

std::vector<Eigen::Vector2d> corners(const SphereCase& c) {
  switch (c.outline) {
  case Outline::Comb:
    return tolvane::test_support::combOutline(static_cast<int>(c.shape), 1.4);
  case Outline::TabbedCap:
    return tolvane::test_support::tabbedCapOutline(c.shape);
  case Outline::SteppedL:
    return tolvane::test_support::steppedLOutline(c.shape);
  case Outline::ThinL:
    return tolvane::test_support::thinLOutline(c.shape);
  case Outline::Star:
    return tolvane::test_support::reflexOutline(ReflexOutline::Star);
  case Outline::Cross:
    return tolvane::test_support::reflexOutline(ReflexOutline::Cross);
  case Outline::U:
    return tolvane::test_support::reflexOutline(ReflexOutline::U);
  case Outline::NotchedCap:
    return tolvane::test_support::reflexOutline(ReflexOutline::NotchedCap);
  case Outline::T:
    return tolvane::test_support::reflexOutline(ReflexOutline::T);
  case Outline::InterlockedL:
    return tolvane::test_support::interlockedLCorners();
  }
  return {};
}

HuntNetwork sphereNetwork(const SphereCase& c) {
  const auto placed = tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(-0.4, 0.8, 0.5), c.scale, c.far);
  if (c.outline == Outline::InterlockedL)
    return tolvane::test_support::outlinedSphereFaces(c.name, corners(c), tolvane::test_support::interlockedLFaces(),
                                                      c.bulges, c.c, c.extent, placed);
  return tolvane::test_support::outlinedSphereFace(c.name, corners(c), c.bulges, c.c, c.extent, placed);
}

class MultiPatchHunt35SphereOutlines : public tolvane_test::RegistryTest,
                                       public testing::WithParamInterface<SphereCase> {};

// Made within 1e-3 of the size and 2e-2 rad of the sphere's normal over every cell, no point of it
// beyond the face's rim by more than 1e-4 of the sphere's radius, no cell turned over, the pieces'
// seams closed to 1e-9 of the size, their own normals there within 1e-4 rad and the form across
// them within 5e-2 over the size; or refused naming how far a piece leaves the sphere.
TEST_P(MultiPatchHunt35SphereOutlines, AreTheSphereOrRefusedNamingTheTurn) {
  const SphereCase& c = GetParam();
  const HuntNetwork n = sphereNetwork(c);
  SCOPED_TRACE(n.name);
  tolvane::test_support::HuntDrawing drawing;
  drawing.other_way = c.other_way;
  const Made m = tolvane_test::makeHuntSurface(n, c.seed + 1, kGrid, drawing,
                                               tolvane::test_support::SeamDifferences::Extrapolated);
  tolvane_test::printHuntSurface(n, m, true);
  if (m.made.code != 0) {
    EXPECT_NE(m.made.reason.find(kSphereTurnRefusal), std::string::npos) << m.made.reason;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
    return;
  }
  const HuntMeasure& x = m.measure;
  std::printf("  beyond the rim %.3g\n", x.beyond);
  EXPECT_EQ(x.faces, n.faces);
  EXPECT_LE(x.off, (1e-3 + rounding(n)) * x.size) << "a patch leaves the sphere";
  EXPECT_LE(x.normal_angle, 2e-2) << "a patch's normal leaves the sphere's";
  EXPECT_LE(x.beyond, 1e-4 + rounding(n)) << "a patch spills past the face's rim";
  EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
  EXPECT_LE(x.seam_gap, (1e-9 + rounding(n)) * x.size) << "a seam is open";
  EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
  EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
}

const SphereCase kSphereCases[] = {
    {"Comb3Large", Outline::Comb, 3, 1.5},
    {"Comb4", Outline::Comb, 4, 0.5},
    {"Comb3Mixed", Outline::Comb, 3, 0.8, {0.05, -0.05}},
    {"Comb3Tiny", Outline::Comb, 3, 0.8, {0}, 1.0, 1e-4, true},
    {"Tab", Outline::TabbedCap, 0.4},
    {"TabLong", Outline::TabbedCap, 1.0, 0.8},
    {"TabLarge", Outline::TabbedCap, 0.4, 1.5},
    {"TabOut", Outline::TabbedCap, 0.4, 0.5, {0.06}},
    {"TabMixed", Outline::TabbedCap, 0.4, 0.8, {0.06, -0.04, 0.02}},
    {"TabHuge", Outline::TabbedCap, 0.4, 0.8, {0}, 1.0, 1e5, true},
    {"Step02Large", Outline::SteppedL, 0.02, 2.0},
    {"Step02Out", Outline::SteppedL, 0.02, 0.5, {0.06}},
    {"Step001TinyOtherWay", Outline::SteppedL, 1e-3, 0.8, {0}, 1.0, 1e-4, true, true},
    {"Thin01", Outline::ThinL, 0.1},
    {"Thin01Large", Outline::ThinL, 0.1, 2.0},
    {"Thin003", Outline::ThinL, 0.03, 1.0},
    {"Thin01Mixed", Outline::ThinL, 0.1, 1.0, {0.004, -0.004}},
    {"Star25", Outline::Star, 0, 2.5},
    {"Star1Seed", Outline::Star, 0, 1.0, {0.03, -0.03}, 1.0, 1.0, false, false, 135023},
    {"Cross25", Outline::Cross, 0, 2.5},
    {"U25", Outline::U, 0, 2.5},
    {"U2OtherWay", Outline::U, 0, 2.0, {0}, 1.0, 1.0, false, true, 135017},
    {"T08", Outline::T, 0, 0.8},
    {"T25", Outline::T, 0, 2.5},
    {"NotchedCap2", Outline::NotchedCap, 0, 2.0},
    {"NotchedCap25", Outline::NotchedCap, 0, 2.5},
    {"Interlocked", Outline::InterlockedL, 0, 0.3},
    {"InterlockedLarge", Outline::InterlockedL, 0, 0.7},
    {"InterlockedMixed", Outline::InterlockedL, 0, 0.5, {0.04, -0.03}},
    {"InterlockedTinyOtherWay", Outline::InterlockedL, 0, 0.5, {0}, 1.0, 1e-4, true, true, 135041},
    {"InterlockedHuge", Outline::InterlockedL, 0, 0.5, {0}, 1.0, 1e5, true, false, 135043},
    {"LSpheroid10001", Outline::ThinL, 1.0, 0.5, {0}, 1.0001},
    {"Star25Spheroid1001", Outline::Star, 0, 2.5, {0}, 1.001},
    {"TabSpheroid10001", Outline::TabbedCap, 0.4, 0.8, {0}, 1.0001},
    {"TabSpheroid1001", Outline::TabbedCap, 0.4, 0.8, {0}, 1.001},
    {"NotchedCapSpheroid10001Large", Outline::NotchedCap, 0, 2.0, {0}, 1.0001},
    {"StepSpheroid101", Outline::SteppedL, 0.02, 0.8, {0}, 1.01},
    {"TSpheroid105", Outline::T, 0, 0.8, {0}, 1.05},
    {"InterlockedSpheroid1001", Outline::InterlockedL, 0, 0.5, {0}, 1.001},
    {"CombSpheroid10001", Outline::Comb, 3, 0.8, {0}, 1.0001},
    {"CrossSpheroid105", Outline::Cross, 0, 0.8, {0}, 1.05},
    {"NotchedCap2Out", Outline::NotchedCap, 0, 2.0, {0.05}},
};

// Made within 4.2e-4 of the size and 9.1e-3 rad of the sphere's normal over every cell, less than
// 6.9e-7 of the radius beyond the rim (1e-13 where the sides are great circles), their pieces' form
// within 6.2e-3 across the seams. Held to the sphere and cut further, they stand 9e-3 rad off it at
// most (a comb 1.5 out, made 0.032 off as sound before the hold; a cap with a tab 1.5 out 7.4e-4,
// 0.0333 before; a notched cap 2.5 out 2.7e-3, 0.0414 before; a T 0.8 out 1.2e-3, 0.0242 before);
// a comb bulging 0.05 either way and a T 2.5 out, refused before naming the turn, are made. Combs
// of three and four teeth 8.4e-3 to 9e-3 rad off; caps with a tab 7.4e-4 to 7.2e-3; L faces whose
// reflex corner is a step of 1e-3 or 2e-2 4.4e-4 to 5.7e-3; L faces with arms 0.03 and 0.1 wide
// 6e-5 to 1.1e-3; stars, crosses, U and T faces and notched caps 2 to 2.5 out 2.7e-3 to 5.5e-3;
// two L faces closing a square between them, sharing a chain of four sides with three nodes of two
// curves, 2.3e-3 to 4.9e-3 (0.0142 to 0.0297 before); an L on the spheroid 1:1.0001 4e-3 and a
// five-pointed star 2.5 out on 1:1.001 3.4e-3; at 1e-4 and 1e5 far out as at 1. On spheroids,
// whose sides' points fit no sphere, held to the quadric they fit: a cap with a tab 0.8 out on
// 1:1.0001 and 1:1.001 5.1e-3 and 4.6e-3 rad off (0.0134 before, unmeasured), a notched cap 2 out
// on 1:1.0001 4.3e-3 (0.0286), an L with a step of 2e-2 on 1:1.01 6.7e-3 (0.0267), a T on 1:1.05
// 8.5e-3 (0.0253), two interlocked L faces on 1:1.001 3e-3 (0.0249); a comb of three teeth on
// 1:1.0001 8.6e-3 and a cross on 1:1.05 6.2e-3, refused before naming their 12 sides. A notched
// cap 2 out whose sides bulge 0.05 out holds now too (3.3e-3 rad).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt35SphereOutlines, testing::ValuesIn(kSphereCases),
                         tolvane_test::caseName<SphereCase>);

// Not yet: a notched cap 2 out whose sides bulge 0.03 in is refused naming normal curvatures
// 0.0747 apart along a cut across it, more than 0.02; before the hold it was made 1.16e-3 of the
// size and 0.019 rad off the sphere as sound. The hold's further cuts turn a wrong result into a
// refusal of a face the sphere holds.
const SphereCase kSphereFaults[] = {
    {"NotchedCap2In", Outline::NotchedCap, 0, 2.0, {-0.03}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt35SphereOutlines, testing::ValuesIn(kSphereFaults),
                         tolvane_test::caseName<SphereCase>);

}  // namespace
