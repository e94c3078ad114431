// Clouds of clusters over closed-form height sheets, and how the normals estimated from them and
// the HRBF surface built from them are judged: clusters of a few to hundreds of points, of uneven
// sizes and spacings, drawn as discs, segments, crossing segments or arcs, over a grid or its rim
// alone, with scan lines at any angle or isolated points between, on cubic bowls, on waves and on
// waves folded along a crease, tilted, noisy, at any size and far out.
#pragma once

#include "foundation/point.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::test_support::cluster_clouds {

// How a cluster's points lie about its centre, within its radius r:
// - disc: evenly over the square of half-width r;
// - segment: along a direction, r along and `thin` r across;
// - arc: along a third of the circle of radius r about a point r beyond the centre, `thin` r
//   across it;
// - cross: as a segment, every other point along the direction a third of a half turn further.
enum class Shape { disc, segment, arc, cross };
// What lies between the clusters besides: nothing, a scan line at every half spacing between two
// rows of clusters (turned by the case's line angle), or one point alone in the middle of every
// four clusters.
enum class Between { nothing, lines, isolated };
// The sheet in units of the size: a bowl with third and fourth order, a bend with a wave of
// `waves` across, or that wave folded along the line u = creaseAt, its slope along u jumping by
// twice the fold there; each tilted by `slope`.
enum class Sheet { bowl, wave, crease };
// Where the clusters lie: over the whole grid, or on its outer rows and columns alone.
enum class Layout { grid, rim };

struct ClusterCase {
    const char* name = "";
    Shape shape = Shape::disc;
    double radius = 0.03;  // of the size
    double apart = 2.0;    // the gap between neighbouring clusters' rims, in radii
    int fewest = 8;        // members of a cluster, drawn evenly between
    int most = 16;
    double uneven = 0.3;   // each cluster's radius drawn within this share about the radius
    double thin = 0.0;     // across a segment or an arc, in radii
    Between between = Between::nothing;
    Sheet sheet = Sheet::wave;
    double waves = 2.0;
    double slope = 0.0;
    double noise = 0.0;    // of the radius, on every height
    double slab = 0.0;     // the cloud again this many radii above the sheet; none where 0
    double size = 1.0;
    bool farOut = false;   // shifted a thousand sizes out
    std::uint64_t seed = 1;
    double turn = -1.0;      // every segment's direction from u; drawn per cluster where negative
    double lineAngle = 0.0;  // of the scan lines between, from u
    int dense = 0;           // the members of the cluster nearest the middle, where above 0
    Layout layout = Layout::grid;
    double fold = 0.0;       // half the jump of the slope across the crease
    double creaseAt = 0.0;
};

struct UnitSheet {
    Sheet kind;
    double waves;
    double slope;
    double fold;
    double creaseAt;
    double height(double u, double v) const;
    // dz/du and dz/dv; on the crease's far side where `farSide` (u above creaseAt takes the fold's
    // sign, below its opposite; farSide turns it).
    std::array<double, 2> slopes(double u, double v, bool farSide = false) const;
    // The largest third derivative along any direction over [-1.1, 1.1]², off the crease.
    double thirdOrder() const;
    // The largest second derivative along any direction, off the crease.
    double secondOrder() const;
};

// The points over the unit square (clusters centred at most 0.9 out), and the widest span the own
// fit of a point reaches over (its cluster's).
struct Places {
    std::vector<std::array<double, 2>> at;
    std::vector<int> members; // of each point's cluster; 0 on a scan line or alone
    double widestCluster = 0.0;
    double spacing = 0.0; // between cluster centres
};

struct ClusterCloud {
    HrbfSheet sheet;
    std::vector<orn::foundation::Point3D> points;
    // In a disc of at least 8, which fixes a quadratic through a point and 7 more; a segment's or an
    // arc's points all but lie on one conic, which leaves a quadratic through them unfixed.
    std::vector<bool> inOwnCluster;
    UnitSheet unit;
    double shift;
    Places places;
};

ClusterCloud clusterCloud(const ClusterCase& c);

// Every normal within 8e-3 rad of the sheet's, three noise-to-radius ratios, and the sheet's third
// order over the widest cluster (which no quadratic through one cluster follows) at the points of
// discs of 8 or more, and over the reach to the next cluster besides at the others (a disc of
// fewer, a segment or an arc fixes no quadratic of its own). Within that reach of a crease, the
// normal within the reach's bound of either side's: one side's, not a blend of both. With one
// sheet drawn, the surface made from the cloud within 1e-3 of the size, three noises, the sheet's
// bend over the spacing of the clusters and, across a crease, the fold over half that spacing
// along its normal, or refused naming the figure.
void expectOnTheSheet(const ClusterCase& c);

std::string clusterName(const ::testing::TestParamInfo<ClusterCase>& drawn);

}  // namespace tolvane::test_support::cluster_clouds
