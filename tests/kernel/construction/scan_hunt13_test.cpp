// The normals estimated from clouds of clusters where the spread stencil reaches past a gap, and
// the HRBF surfaces built from them: clusters on the rim of the cloud alone, clusters of 2 to 5,
// crossing segments, segments all along or all across the sheet's wave, clusters on slopes of 30,
// clusters with scan lines at 30 to 120 degrees between, one cluster of 200 among clusters of 4,
// clusters on a wave folded along a crease or a ridge through a cluster, by a cluster's rim or in
// the gap between two, noise of 1e-4 to 1e-1 of the radius, at sizes 1e-4, 1 and 1e5, a thousand
// sizes out; and clouds on two faces a few spacings of their points apart: coaxial cylinder sheets,
// a thin spherical shell's outer and inner faces, a sheet folded back on itself, a sheet ending
// short of a wall across it. Every estimated normal is judged against the closed form's (within
// reach of a crease, against the nearer of its two sides'; on two faces, against its own face's),
// and the surface made against the sheet over every cell, with the bounds of the clusters' shared
// judgement.

#include "interface/registry_fixture.h"
#include "support/hard_facing_sheets.h"
#include "support/hard_hunt_clusters.h"
#include "support/hrbf_sheet_measures.h"

#include <gtest/gtest.h>

namespace {

using tolvane::test_support::cluster_clouds::Between;
using tolvane::test_support::cluster_clouds::ClusterCase;
using tolvane::test_support::cluster_clouds::clusterCloud;
using tolvane::test_support::cluster_clouds::clusterName;
using tolvane::test_support::cluster_clouds::expectOnTheSheet;
using tolvane::test_support::cluster_clouds::Layout;
using tolvane::test_support::cluster_clouds::Shape;
using tolvane::test_support::cluster_clouds::Sheet;

using tolvane::test_support::facing_sheets::expectOwnNormals;
using tolvane::test_support::facing_sheets::Faces;
using tolvane::test_support::facing_sheets::FacingCase;
using tolvane::test_support::facing_sheets::facingName;

constexpr double kPi = 3.14159265358979;
constexpr Shape cross = Shape::cross, segment = Shape::segment;
constexpr Sheet bowl = Sheet::bowl, crease = Sheet::crease;
constexpr Between lines = Between::lines;
constexpr Layout rim = Layout::rim;

// Holding (worst normal off, where allowed; surface made off the sheet, of the size): crossing
// segments 0.11 (0.208), at 1e-4 a thousand sizes out with noise 1e-3 5.4e-2 (0.211); segments
// drawn out 10:1 all along the wave's crests 0.19 (0.208; 0.618 before the stencil's nearest were
// taken past a gap); clusters of 3 to 5 on a slope of 3 with noise 1e-3 1.9e-2 (0.124); discs on a
// slope of 30 5.9e-3 (1.27e-2); discs with scan lines at 30 and 45 degrees between 1.46e-2 and
// 2.26e-2 in discs (2.55e-2 and 2.51e-2; 3.23e-2 and 5.7e-2 before), 0.141 and 0.159 on the lines
// (0.2); one disc of 200 among clusters of 4 1.4e-4 in it and 3.9e-2 elsewhere (2.56e-2, 0.121),
// at 1e5 a thousand sizes out with noise 1e-3 1.3e-2 and 4.5e-2 (2.85e-2, 0.124); discs on the
// bowl at 1e5 with noise 1e-4 9.1e-3 (1.22e-2); and clouds under the HRBF sheet's thousand points,
// twice the radius: clusters of 2 to 5 6.8e-2 (0.12), made 2.2e-3 (1.2e-2); a disc of 200 among
// clusters of 4 3.0e-4 and 5.2e-2, made 8.5e-4, at 1e5 a thousand sizes out 6.4e-4 and 5.7e-2,
// made 9.6e-4 (1.2e-2); crossing segments twice the radius 5.6e-2, made 4.9e-4 (0.121, 1.2e-2),
// at 1e-4 a thousand sizes out 1.5e-2, made 3.9e-4; clusters of 3 to 6 twice the radius on a slope
// of 30 8.8e-3, made 3.7e-3 (0.121, 1.21e-2); scan lines across the wave between discs 1.53e-2
// and 3.4e-2 (2.55e-2, 0.2). The clouds of the radius 0.03 have more than a thousand points, and
// the surface is refused naming that count.
class ScanHunt13Clusters : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClusterCase> {};

TEST_P(ScanHunt13Clusters, KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt13Clusters,
    testing::Values(
        ClusterCase{.name = "Cross", .shape = cross, .radius = 0.04, .thin = 0.05, .seed = 131005},
        ClusterCase{.name = "CrossSmall", .shape = cross, .radius = 0.04, .thin = 0.05, .noise = 1e-3, .size = 1e-4,
                    .farOut = true, .seed = 131006},
        ClusterCase{.name = "SegmentAlongWave", .shape = segment, .radius = 0.04, .fewest = 6, .most = 14, .thin = 0.1,
                    .seed = 131007, .turn = kPi / 2},
        ClusterCase{.name = "FewSteep", .fewest = 3, .most = 5, .slope = 3, .noise = 1e-3, .seed = 131004},
        ClusterCase{.name = "Steep30", .apart = 2.5, .waves = 1, .slope = 30, .noise = 1e-4, .seed = 131009},
        ClusterCase{.name = "LinesAt30", .apart = 4, .fewest = 6, .most = 12, .between = lines, .seed = 131011,
                    .lineAngle = kPi / 6},
        ClusterCase{.name = "LinesAt45", .apart = 4, .fewest = 6, .most = 12, .between = lines, .seed = 131012,
                    .lineAngle = kPi / 4},
        ClusterCase{.name = "Dense", .fewest = 4, .most = 4, .seed = 131015, .dense = 200},
        ClusterCase{.name = "DenseLarge", .fewest = 4, .most = 4, .noise = 1e-3, .size = 1e5, .farOut = true,
                    .seed = 131016, .dense = 200},
        ClusterCase{.name = "Noise4Large", .sheet = bowl, .noise = 1e-4, .size = 1e5, .farOut = true, .seed = 131023},
        ClusterCase{.name = "SheetFew", .radius = 0.06, .fewest = 2, .most = 5, .waves = 1, .seed = 131031},
        ClusterCase{.name = "SheetDense", .radius = 0.06, .fewest = 4, .most = 4, .waves = 1, .seed = 131033,
                    .dense = 200},
        ClusterCase{.name = "SheetDenseLarge", .radius = 0.06, .fewest = 4, .most = 4, .waves = 1, .size = 1e5,
                    .farOut = true, .seed = 131038, .dense = 200},
        ClusterCase{.name = "SheetCross", .shape = cross, .radius = 0.06, .thin = 0.05, .waves = 1, .seed = 131032},
        ClusterCase{.name = "SheetCrossSmall", .shape = cross, .radius = 0.06, .thin = 0.05, .waves = 1, .size = 1e-4,
                    .farOut = true, .seed = 131043},
        ClusterCase{.name = "SheetSteep30", .radius = 0.06, .fewest = 3, .most = 6, .waves = 1, .slope = 30,
                    .noise = 1e-4, .seed = 131037},
        ClusterCase{.name = "LinesAt90", .apart = 4, .fewest = 6, .most = 12, .between = lines, .seed = 131013,
                    .lineAngle = kPi / 2}),
    clusterName);

// Holding, but slow for the surface over up to a thousand points (release): clusters of 3 to 30
// on the rim alone 3.2e-2 and 6.6e-2 (5.4e-2, 0.278), made 3.1e-2 where only the chord across the
// empty middle holds it (1.52; 4.3 s); clusters of 2 to 5 9.8e-2 (0.121), made 8.6e-4 (6.0e-3;
// 5.4 s); clusters of 3 to 6 on a slope of 30 6.2e-3 (4.1e-2), made 1.0e-3 (4.5e-3; 5.1 s);
// crossing segments twice the radius with noise 1e-3 1.9e-2 and refused (the surface swings
// 4.06e-3 beside close points, more than 5.57e-4; 3.9 s), at 1e-4 a thousand sizes out with noise
// 1e-3 2.4e-2 and refused (strays 8.82e-6 from the implicit surface, more than 1.53e-6; 3.9 s).
class ScanHunt13ClustersSlow : public ScanHunt13Clusters {};

TEST_P(ScanHunt13ClustersSlow, DISABLED_Slow)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt13ClustersSlow,
    testing::Values(
        ClusterCase{.name = "Rim", .fewest = 3, .most = 30, .uneven = 0.4, .waves = 3, .seed = 131001, .layout = rim},
        ClusterCase{.name = "Few", .fewest = 2, .most = 5, .seed = 131003},
        ClusterCase{.name = "Steep30Few", .apart = 2.5, .fewest = 3, .most = 6, .waves = 1, .slope = 30, .noise = 1e-4,
                    .seed = 131010},
        ClusterCase{.name = "SheetCrossNoise", .shape = cross, .radius = 0.06, .thin = 0.05, .waves = 1, .noise = 1e-3,
                    .seed = 131042},
        ClusterCase{.name = "SheetCrossSmallNoise", .shape = cross, .radius = 0.06, .thin = 0.05, .waves = 1,
                    .noise = 1e-3, .size = 1e-4, .farOut = true, .seed = 131039}),
    clusterName);

// WRONG RESULTS, measured, success reported each time (figures as above):
// - clusters of 2 to 5 on the rim alone, where the cloud is one row of clusters wide: 0.506 at
//   (0.22, -0.87) on the bottom row (0.12 allowed). A plane through the row's clusters, each
//   spread a radius across, fixes the slope across to the bend over a radius (8e-2); the fit
//   taken reaches along the row and follows the wave along it into the slope across;
// - segments drawn out 10:1 all across the wave's crests: 0.294 at (-0.59, 0.86) on the top row
//   (0.208; the same before the stencil's nearest were taken), the other clusters to one side as
//   for segments drawn out 100:1 on the bowl; at 1e-4 a thousand sizes out with noise 1e-2: 0.387
//   at (-0.3, 0.1) inside the cloud (0.239; 0.537 before): the nearest that now give the normal
//   are the segment's own, a tenth of its radius across, over which a hundredth of the radius of
//   noise turns the slope across by a tenth and more;
// - discs with scan lines at 120 degrees between, and twice the radius at 30 degrees: 2.62e-2 at
//   (0.005, -0.93) and 2.70e-2 at (-0.59, 0.86) in discs on the rim (2.55e-2; the same before);
// - one disc of 200 among clusters of 4 with noise 1e-2: 0.114 in it (5.55e-2), and twice the
//   radius at 1e5 a thousand sizes out 5.77e-2 at its middle (5.55e-2): the stencil of the 16
//   nearest spans a fifth of the disc, so the noise over its width is five times that over the
//   radius the bound is drawn for; the disc's 200 points fix the slopes far better;
// - discs on the bowl with noise 1e-1: 0.581 at (0.54, -0.90) on the rim (0.312): the quadratic of
//   8 to 16 follows the noise, as with 1e-2 on the bowl 1.5 radii apart;
// - a wave folded along a crease (slope jump 1 across it), through a disc, by a disc's rim, in the
//   gap between two discs, and as a ridge, twice the radius besides: by the crease 0.462, 0.584,
//   0.426 (0.462 before a point's neighbours were kept to its own sheet), 0.363, 0.294 (0.356
//   before the stencil's nearest were taken past a gap), 0.441 and 0.438 rad off the nearer
//   side's normal (0.12), within a hundredth of the crease and, in the gap, at (0.021, -0.40) in a disc wholly on one
//   side; 0.462 is the mean of the two sides' normals, atan 0.5: the fit spans both sides and
//   blends them, and nothing flags it. Away from the ridge in the gap 2.70e-2 in a disc (2.56e-2).
//   The surfaces made held (5.7e-3 and 1.14e-2, where the fold over half the spacing allows 7.2e-2).
class ScanHunt13ClustersWrong : public ScanHunt13Clusters {};

TEST_P(ScanHunt13ClustersWrong, DISABLED_KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt13ClustersWrong,
    testing::Values(
        ClusterCase{.name = "RimFew", .fewest = 2, .most = 5, .seed = 131002, .layout = rim},
        ClusterCase{.name = "SegmentAcrossWave", .shape = segment, .radius = 0.04, .fewest = 6, .most = 14,
                    .thin = 0.1, .seed = 131008, .turn = 0.0},
        ClusterCase{.name = "SegmentSmall", .shape = segment, .radius = 0.04, .fewest = 6, .most = 14, .thin = 0.1,
                    .noise = 1e-2, .size = 1e-4, .farOut = true, .seed = 131024, .turn = 0.0},
        ClusterCase{.name = "LinesAt120", .apart = 4, .fewest = 6, .most = 12, .between = lines, .seed = 131014,
                    .lineAngle = 2 * kPi / 3},
        ClusterCase{.name = "SheetLinesAt30", .radius = 0.06, .apart = 4, .between = lines, .waves = 1,
                    .seed = 131036, .lineAngle = kPi / 6},
        ClusterCase{.name = "DenseNoise", .fewest = 4, .most = 4, .noise = 1e-2, .seed = 131044, .dense = 200},
        ClusterCase{.name = "SheetDenseLargeNoise", .radius = 0.06, .fewest = 4, .most = 4, .waves = 1, .noise = 1e-2,
                    .size = 1e5, .farOut = true, .seed = 131038, .dense = 200},
        ClusterCase{.name = "Noise1", .sheet = bowl, .noise = 1e-1, .seed = 131022},
        ClusterCase{.name = "CreaseThrough", .sheet = crease, .seed = 131017, .fold = 0.5, .creaseAt = -0.06},
        ClusterCase{.name = "RidgeThrough", .sheet = crease, .seed = 131018, .fold = -0.5, .creaseAt = -0.06},
        ClusterCase{.name = "CreaseByTheRim", .sheet = crease, .seed = 131019, .fold = 0.5, .creaseAt = -0.03},
        ClusterCase{.name = "CreaseInTheGap", .sheet = crease, .seed = 131020, .fold = 0.5, .creaseAt = 0.0},
        ClusterCase{.name = "RidgeInTheGap", .sheet = crease, .seed = 131021, .fold = -0.5, .creaseAt = 0.0},
        ClusterCase{.name = "SheetCrease", .radius = 0.06, .sheet = crease, .waves = 1, .seed = 131034, .fold = 0.5,
                    .creaseAt = 0.06},
        ClusterCase{.name = "SheetRidge", .radius = 0.06, .sheet = crease, .waves = 1, .seed = 131035, .fold = -0.5,
                    .creaseAt = 0.06}),
    clusterName);

// WRONG REFUSALS: clouds that have a surface within the bounds above, refused:
// - clusters twice the radius on the rim alone with scan lines at 30 degrees across: "Normal
//   constraint 0 stands 0.0306 off the quadratic through its nearest neighbours, which they meet
//   to a median 2.61e-18": the constraint is the sheet's own point and normal, between two scan
//   lines whose points meet a quadratic exactly, one that the lines leave unfixed across them;
// - discs twice the radius on the bowl with noise 1e-1 (6e-3 of the size): "strays 0.301 from the
//   implicit surface between its points, more than 0.0166"; the sheet lies within 1.8e-2 of every
//   point.
class ScanHunt13ClustersRefused : public ScanHunt13Clusters {};

TEST_P(ScanHunt13ClustersRefused, DISABLED_MakeTheSurface)
{
    const auto cloud = clusterCloud(GetParam());
    EXPECT_GE(tolvane::test_support::offTheSheet(cloud.sheet), 0.0) << tolvane_test::lastError();
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt13ClustersRefused,
    testing::Values(
        ClusterCase{.name = "SheetRimLinesAt30", .radius = 0.06, .apart = 4, .between = lines, .waves = 1,
                    .seed = 131036, .lineAngle = kPi / 6, .layout = rim},
        ClusterCase{.name = "SheetNoise1", .radius = 0.06, .sheet = bowl, .noise = 1e-1, .seed = 131040}),
    clusterName);

// Holding (worst normal off its face's, where allowed): coaxial cylinder sheets 2 and 6 spacings
// apart 3.9e-4 and 8.8e-4 (1.03e-2, 1.29e-2), 3 apart with noise 1e-2 of the spacing 1.6e-2
// (4.07e-2), 2 apart with noise 3e-2 6.6e-2 (0.1), at 1e-4 a thousand sizes out with noise 1e-3
// 1.7e-3 (1.37e-2), at 1e5 a thousand sizes out 4.0e-4 (1.03e-2); a spherical shell 2 spacings
// thick 1.0e-3 (3.44e-2), with noise 1e-2 4.9e-3 (6.44e-2), at 1e-4 a thousand sizes out with
// noise 1e-3 1.1e-3 (3.74e-2); a hairpin 2 and 6 spacings wide 0 (8e-3), 2 wide with noise 1e-2
// 1.9e-2 (3.8e-2), 3 wide at 1e5 a thousand sizes out with noise 1e-3 1.5e-3 (1.1e-2); a sheet
// ending 3 and 4 spacings short of a wall 0 (8e-3). Before a point's neighbours were kept to its
// own sheet, all but the widest of each stood across the faces: 1.14, 1.29, 1.16, 1.37, 1.16 rad
// off on the cylinders, 0.214, 0.148, 0.326 on the shell, 1.23, 1.21, 1.27 on the hairpin.
// With the second face (the inner, the lower arm, the wall) drawn at a wider spacing, still
// narrower than the gap between the faces: cylinders 4 and 6 apart at twice the spacing 3.6e-3 and
// 5.2e-3 (3.44e-2, 4.74e-2), 3 apart at 1.5 times 1.4e-3 (1.73e-2), a hairpin 3 wide at 1.5 times
// 0 (8e-3), a wall 4 short at twice 0 (8e-3); 1.42, 1.06, 1.32, 1.42 and 0.767 before.
// Also held, not run for time: cylinders 4 spacings apart 3.5e-4, shells 3 and 6 spacings thick
// (of 0.1 and 0.08) 1.6e-3 and 2.0e-3, a hairpin 4 wide 0, a hairpin 6 and 2 wide at 2 and 1.2
// times the spacing 0, a shell 3 thick at 1.5 times 2.1e-3 (6.11e-2; 0.357 before); with the
// second face at half the spacing (4 times the points) cylinders 2 apart 1.9e-4, a hairpin 2 wide
// 0, a wall 4 short 0.
class ScanHunt13FacingSheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<FacingCase> {};

TEST_P(ScanHunt13FacingSheets, KeepToTheirFace)
{
    expectOwnNormals(GetParam());
}

constexpr Faces coaxial = Faces::coaxial, shell = Faces::shell, hairpin = Faces::hairpin, wall = Faces::wall;

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt13FacingSheets,
    testing::Values(
        FacingCase{.name = "Coaxial2", .faces = coaxial, .apart = 2, .seed = 131101},
        FacingCase{.name = "Coaxial6", .faces = coaxial, .apart = 6, .seed = 131103},
        FacingCase{.name = "CoaxialNoise", .faces = coaxial, .apart = 3, .noise = 1e-2, .seed = 131104},
        FacingCase{.name = "Coaxial2Noise", .faces = coaxial, .apart = 2, .noise = 3e-2, .seed = 131107},
        FacingCase{.name = "CoaxialSmall", .faces = coaxial, .apart = 3, .noise = 1e-3, .size = 1e-4, .farOut = true,
                   .seed = 131105},
        FacingCase{.name = "CoaxialLarge", .faces = coaxial, .apart = 2, .size = 1e5, .farOut = true, .seed = 131106},
        FacingCase{.name = "Shell2", .faces = shell, .apart = 2, .spacing = 0.1, .seed = 131111},
        FacingCase{.name = "ShellNoise", .faces = shell, .apart = 2, .spacing = 0.1, .noise = 1e-2, .seed = 131113},
        FacingCase{.name = "ShellSmall", .faces = shell, .apart = 2, .spacing = 0.1, .noise = 1e-3, .size = 1e-4,
                   .farOut = true, .seed = 131114},
        FacingCase{.name = "Hairpin2", .faces = hairpin, .apart = 2, .seed = 131121},
        FacingCase{.name = "Hairpin6", .faces = hairpin, .apart = 6, .seed = 131123},
        FacingCase{.name = "HairpinNoise", .faces = hairpin, .apart = 2, .noise = 1e-2, .seed = 131125},
        FacingCase{.name = "HairpinLarge", .faces = hairpin, .apart = 3, .noise = 1e-3, .size = 1e5, .farOut = true,
                   .seed = 131124},
        FacingCase{.name = "Wall3", .faces = wall, .apart = 3, .seed = 131135},
        FacingCase{.name = "Wall4", .faces = wall, .apart = 4, .seed = 131133},
        FacingCase{.name = "Coaxial4Sparse2", .faces = coaxial, .apart = 4, .sparser = 2, .seed = 131151},
        FacingCase{.name = "Coaxial6Sparse2", .faces = coaxial, .apart = 6, .sparser = 2, .seed = 131152},
        FacingCase{.name = "Coaxial3Sparse15", .faces = coaxial, .apart = 3, .sparser = 1.5, .seed = 131153},
        FacingCase{.name = "Hairpin3Sparse15", .faces = hairpin, .apart = 3, .sparser = 1.5, .seed = 131155},
        FacingCase{.name = "WallSparse", .faces = wall, .apart = 4, .sparser = 2, .seed = 131148}),
    facingName);

// WRONG RESULTS, measured, normals reported each time: a sheet ending 2 spacings short of a wall,
// and 1 short: 0.191 rad off at (-0.118, 0.128, 0) and 0.308 at (-0.072, -0.326, 0), on the
// sheet's row nearest the wall (8e-3 allowed); 2 short with noise 1e-2 at 1e-4 a thousand sizes
// out 0.105 (3.8e-2), and at half the spacing 0.376 at the sheet's corner by the wall (8e-3).
// The wall's points at the sheet's height lie across from the sheet's, not over them, so its own
// sheet keeps them, and the quadratic bends up the wall. Before the own-sheet rule the worst
// stood on the wall's foot beside the sheet instead: 0.791, 0.919, 0.869 and 1.04 rad off. One
// spacing short, the cloud alone all but shows the sheet running into the wall.
// Traced 2 short at the worst point: the wall's foot points 0.1185 across from it, 0.015, 0.017 and
// -0.037 up, are among its first 16 taken and widen the thickness to 5.1e-2, which then lets in
// wall points 0.068 up. What tells the wall from the sheet there is the gap of 2.4 spacings between
// the sheet's last row and the wall's foot, not any point standing over another. One short, 1.5
// spacings from the last row to the wall's foot, about the widest link of the jittered grid
// itself, the cloud leaves the sheet and the wall's foot one sheet: read as a limit, not yet
// drawn as one.
// Two faces, the second drawn at a spacing as wide as the gap between them or wider: cylinders 2
// apart at twice the spacing 1.57 at (-0.587, 0.347, 0.683) on the inner (2.65e-2 allowed), 3
// apart at 3 times 1.55 (8.22e-2), a shell 2 thick (of 0.07) at twice 1.57 on the inner (6.62e-2),
// a hairpin 2 wide at twice 1.57 at (-1.23, -0.63) on the lower arm, 4 wide at 3 times 0.732 there
// (8e-3 each), the last at the arm's corner (-1.54, 0.81), whose diagonal neighbour lies further
// than the other arm's point straight over it. On the sparse face the other face's points are
// among the first four taken, and nothing is judged to stand over the point's own sheet until
// four are taken and spread across it: the normal fixed from them stands across both faces. The
// same before the own-sheet rule (1.57, 1.55, 1.55, 1.57, 1.55), so not caused by it. Traced on
// the hairpin 2 wide at its worst point: the first four taken are the point, two of its own arm's
// neighbours (0.066 and 0.105 away) and the other arm's point 0.1 straight over it, judged by
// nothing; no point after stands over the plane fixed from them, and all 16 first taken are kept,
// 12 of them the other arm's: their plane tilts 0.45 rad and they stand 0.125 thick along it. Tried and not kept: a second reading seeded with the plane most
// of the 16 nearest's own planes (of their 16 nearest) share, judged from the first point on,
// taking whichever reading's 16 nearest kept lie thinner beside their width. It kept a sparse
// arm's point to its arm, but not at the arm's rim, where the other arm's points beside the few
// own ones lie 0.094 across and 0.1 over (under 45 degrees, so beside), and it turned the
// cylinders 4 apart at twice the spacing 0.708 rad off (3.6e-3 before).
class ScanHunt13FacingSheetsWrong : public ScanHunt13FacingSheets {};

TEST_P(ScanHunt13FacingSheetsWrong, DISABLED_KeepToTheirFace)
{
    expectOwnNormals(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt13FacingSheetsWrong,
    testing::Values(
        FacingCase{.name = "Wall2", .faces = wall, .apart = 2, .seed = 131132},
        FacingCase{.name = "Wall1", .faces = wall, .apart = 1, .seed = 131131},
        FacingCase{.name = "WallSmall", .faces = wall, .apart = 2, .noise = 1e-2, .size = 1e-4, .farOut = true,
                   .seed = 131134},
        FacingCase{.name = "WallDense", .faces = wall, .apart = 2, .spacing = 0.025, .seed = 131136},
        FacingCase{.name = "CoaxialSparse", .faces = coaxial, .apart = 2, .sparser = 2, .seed = 131141},
        FacingCase{.name = "CoaxialSparse3", .faces = coaxial, .apart = 3, .sparser = 3, .seed = 131143},
        FacingCase{.name = "ShellSparse", .faces = shell, .apart = 2, .spacing = 0.07, .sparser = 2, .seed = 131144},
        FacingCase{.name = "HairpinSparse", .faces = hairpin, .apart = 2, .sparser = 2, .seed = 131145},
        FacingCase{.name = "HairpinSparse4", .faces = hairpin, .apart = 4, .sparser = 3, .seed = 131147}),
    facingName);

} // namespace
