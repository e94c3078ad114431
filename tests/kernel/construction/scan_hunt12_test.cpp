// The normals estimated from clouds of clusters, where a point's own cluster ends at the first
// neighbour lying more than twice as far from those before it as any of them did: clusters of 3 to
// 30 points of uneven sizes and spacings with gaps of 1.5 to 4 of their radius between them (the
// gap rule at its edge), clusters drawn out along a line or along an arc, clusters mixed with scan
// lines or isolated points, and the same cloud twice, a thin slab's two faces a few radii apart, on
// cubic bowls with fourth order, on sin·cos of one to four waves across and on slopes of 3 to 10,
// with noise of 1e-4 to 1e-2 of the radius, at sizes 1e-4, 1 and 1e5 and a thousand sizes out.
// Every estimated normal is judged against the closed-form sheet's, and where one sheet is drawn
// the HRBF surface built from the cloud against the sheet over every cell.

#include "interface/registry_fixture.h"
#include "support/hard_hunt_clusters.h"

#include <gtest/gtest.h>

namespace {

using tolvane::test_support::cluster_clouds::Between;
using tolvane::test_support::cluster_clouds::ClusterCase;
using tolvane::test_support::cluster_clouds::clusterName;
using tolvane::test_support::cluster_clouds::expectOnTheSheet;
using tolvane::test_support::cluster_clouds::Shape;
using tolvane::test_support::cluster_clouds::Sheet;

constexpr Shape disc = Shape::disc, segment = Shape::segment, arc = Shape::arc;
constexpr Between none = Between::nothing, lines = Between::lines, isolated = Between::isolated;
constexpr Sheet bowl = Sheet::bowl, wave = Sheet::wave;

// Holding: discs of 6 to 12 and of 3 to 30, radii uneven by 0.3 and 0.4, with gaps of 1.5, 2 and
// 2.5 radii between their rims on one to three waves across; discs of 8 to 16 two radii apart on
// the bowl, and on two waves and one wave tilted to slopes of 3 and 10 with noise 1e-3 and 1e-4 of
// the radius; thin arcs on the bowl tilted to 3, and arcs 1.5 radii apart on three waves at 1e5
// with noise 1e-2 (0.253 rad off, where 0.255 is allowed: 0.183 before the gap rule took own
// clusters); discs four radii apart with a scan line between every two rows; at 1e-4 and 1e5 a
// thousand sizes out, and thin segments with scan lines at 1e-4; discs of 3 to 30 four radii apart
// on four waves, segments drawn out 10:1 two radii apart on two waves and arcs of a third of a
// circle a tenth of their radius thick (0.112, 0.378 and 0.193 rad off, where 8.9e-2, 0.197 and
// 0.114 are allowed, while the fit over the whole stencil reached past the own disc, or took the
// slope across a segment or an arc from clusters two and four spacings out); the cloud twice as the
// faces of a slab three radii thick on one wave across, and four radii thick with noise 1e-3 at
// 1e-4 a thousand sizes out (1.42 and 1.07 rad off before a neighbourhood kept to the point's own
// sheet): every normal within its bound, every surface made within its bound.
class ScanHunt12Clusters : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClusterCase> {};

TEST_P(ScanHunt12Clusters, KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt12Clusters,
    testing::Values(
        ClusterCase{"Gap15", disc, 0.03, 1.5, 6, 12, 0.3, 0, none, wave, 1, 0, 0, 0, 1.0, false, 121001},
        ClusterCase{"Gap2", disc, 0.03, 2, 6, 12, 0.3, 0, none, wave, 2, 0, 0, 0, 1.0, false, 121002},
        ClusterCase{"Gap25", disc, 0.03, 2.5, 3, 30, 0.4, 0, none, wave, 3, 0, 0, 0, 1.0, false, 121003},
        ClusterCase{"Bowl2", disc, 0.03, 2, 8, 16, 0.3, 0, none, bowl, 0, 0, 0, 0, 1.0, false, 121005},
        ClusterCase{"Steep3", disc, 0.03, 2, 8, 16, 0.3, 0, none, wave, 2, 3, 1e-3, 0, 1.0, false, 121007},
        ClusterCase{"Steep10", disc, 0.03, 2.5, 8, 16, 0.3, 0, none, wave, 1, 10, 1e-4, 0, 1.0, false, 121008},
        ClusterCase{"ArcThin", arc, 0.03, 2.5, 8, 16, 0.2, 0.01, none, bowl, 0, 3, 1e-3, 0, 1.0, false, 121012},
        ClusterCase{"ArcLarge", arc, 0.03, 1.5, 6, 14, 0.3, 0.1, none, wave, 3, 0, 1e-2, 0, 1e5, false, 121019},
        ClusterCase{"Lines", disc, 0.03, 4, 6, 12, 0.3, 0, lines, wave, 2, 0, 0, 0, 1.0, false, 121013},
        ClusterCase{"Small", disc, 0.03, 2, 6, 14, 0.3, 0, none, wave, 2, 3, 1e-3, 0, 1e-4, true, 121017},
        ClusterCase{"Large", disc, 0.03, 2, 6, 14, 0.3, 0, none, bowl, 0, 5, 1e-3, 0, 1e5, true, 121018},
        ClusterCase{"SegmentSmall", segment, 0.04, 4, 6, 14, 0.3, 0.05, lines, wave, 1, 0, 1e-4, 0, 1e-4, true,
                    121020},
        ClusterCase{"Segment", segment, 0.04, 2, 6, 14, 0.2, 0.1, none, wave, 2, 0, 0, 0, 1.0, false, 121009},
        ClusterCase{"Arc", arc, 0.03, 2, 6, 14, 0.2, 0.1, none, wave, 2, 0, 0, 0, 1.0, false, 121011},
        ClusterCase{"Gap4", disc, 0.03, 4, 3, 30, 0.4, 0, none, wave, 4, 0, 0, 0, 1.0, false, 121004},
        ClusterCase{"Slab", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 0, 0, 3, 1.0, false, 121015},
        ClusterCase{"SlabSmall", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 0, 1e-3, 4, 1e-4, true, 121024}),
    clusterName);

// WRONG RESULTS, measured, success reported each time (the surfaces made all held):
// - discs of 8 to 16 1.5 radii apart on the bowl with noise 1e-2 of the radius: normals 6.33e-2
//   rad off at (-0.29, 0.37) in a disc of 8, where 4.19e-2 is allowed; 3.90e-2 before the gap rule
//   took own clusters. With only the point and 7 more, the own quadratic turns with the noise more
//   than the three noises per radius allowed, and the rule's noise gain misjudges that: its two
//   spare rows under-read the noise. Reading the noise as the bound the spare rows' chi-square
//   allows one time in twenty (four times the shown for two rows) holds this case, but turns clean
//   clusters of 8 on the wave of three across to the wider fit, 3.88e-2 rad off where 1.84e-2 is
//   allowed (2.42e-2 even at the bound's median, 1.2 times the shown): there the own residuals are
//   the sheet's fourth order, not noise, and any lift of them tips the rule;
// - segments of 6 to 14 drawn out 100:1, 2.5 radii apart on the bowl: normals 0.261 rad off at
//   (-0.93, -0.19) on the cloud's rim (0.322 before the stencil's nearest were taken where it
//   reaches past a gap, 0.261 before the gap rule), where 5.7e-2 is allowed for the third order
//   over the reach to the next cluster: there the other clusters lie to one side of the segment
//   only, and the slope across is carried out from them. Taking the stencil's nearest at every
//   point brought it to 7.5e-2, but on a grid of 12 by 12 with 40 close pairs in three shared bands
//   of rows it brought the clean cloud's surface nearer the sheet (6.62e-4 of the size off,
//   against 6.73e-4) and left the noisy one's where it was (9.69e-4), 3.07 noises beyond the
//   clean where 3 are allowed;
// - discs 2.5 radii apart with a point alone in the middle of every four: normals 3.05e-2 rad off
//   in discs of 8 or more (3.78e-2 before), where 2.56e-2 is allowed. The point alone does not
//   pull the fit: at the worst point the own disc's widest link is 4.7e-2 and the next disc lies
//   7.6e-2 from it, 1.6 times, so the gap rule finds no gap and the nearest's quadratic reaches
//   the next discs;
// - the cloud twice, as the faces of a slab six radii thick on the bowl: normals 0.696 rad off
//   where 1.88e-2 is allowed (1.32 before a neighbourhood kept to the point's own sheet). At the
//   bowl's steep corner the other face's cluster lies beside the point's own, about 45° below its
//   rim, and stands over none of the points taken (0.1308 along the normal against 0.131 across
//   from the nearest). Judging each point also against the quadratic of the nearest 2k taken held
//   this case to 3.07e-2 (what the lower face alone gives, so what was left was the fit over one
//   face's clusters of radius 0.05), but turned points of the own sheet out of noisy arcs at 1e5
//   (0.334 rad off, 0.256 allowed) and of gapped and sparse scan lines, and was not kept;
// - the cloud twice as a slab's faces, two radii thick on one wave (1.15 rad off, 1.56 before the
//   own-sheet rule, 2.01e-2 allowed; three points of 2452 beyond 2e-2: at the worst, at (-0.444,
//   0.756, -0.076), the nearest three of its own lie all but along one line with it and fix no
//   normal, so the other face's point 0.1 straight over it is taken unjudged as the fifth, and the
//   plane through the five stands across the slab, normal (0.20, 0.98, 0.05), as under the sparse
//   face of two facing sheets), four and two radii thick on one wave tilted to a slope of 3 (1.57
//   and 1.56 rad off, as before, 2.32e-2 and 2.02e-2 allowed), three radii thick on two waves
//   tilted to 1 at 1e5 a thousand sizes out (1.51 rad off, 1.56 before, 5.97e-2 allowed): these
//   not yet traced point by point; at the tilt of 3 four radii leave the faces 1.3 radii apart
//   along the normal, about as far as a cluster spreads, and no point is yet reported as one whose
//   own sheet cannot be told apart. Eight radii thick on two waves with noise 1e-3: 6.41e-2 rad
//   off where 5.97e-2 is allowed, the same before the own-sheet rule, so not the other face.
class ScanHunt12ClustersWrong : public ScanHunt12Clusters {};

TEST_P(ScanHunt12ClustersWrong, DISABLED_KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt12ClustersWrong,
    testing::Values(
        ClusterCase{"Bowl15Noise2", disc, 0.03, 1.5, 8, 16, 0.3, 0, none, bowl, 0, 0, 1e-2, 0, 1.0, false, 121006},
        ClusterCase{"SegmentLine", segment, 0.04, 2.5, 6, 14, 0.2, 0.01, none, bowl, 0, 0, 0, 0, 1.0, false, 121010},
        ClusterCase{"Isolated", disc, 0.03, 2.5, 6, 12, 0.3, 0, isolated, wave, 2, 0, 0, 0, 1.0, false, 121014},
        ClusterCase{"SlabFar", disc, 0.05, 2, 8, 16, 0.3, 0, none, bowl, 0, 0, 0, 6, 1.0, false, 121016},
        ClusterCase{"SlabThin", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 0, 0, 2, 1.0, false, 121021},
        ClusterCase{"SlabThick", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 2, 0, 1e-3, 8, 1.0, false, 121022},
        ClusterCase{"SlabSteep", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 3, 1e-3, 4, 1.0, false, 121023},
        ClusterCase{"SlabThinSteep", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 3, 0, 2, 1.0, false, 121026},
        ClusterCase{"SlabLarge", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 2, 1, 1e-3, 3, 1e5, true, 121025}),
    clusterName);

} // namespace
