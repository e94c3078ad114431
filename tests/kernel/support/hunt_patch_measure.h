// What the patches of a G2 multi-patch surface made over a hunt network do, measured from outside
// against the network's own truth (the closed form its curves lie on), over every cell of every
// patch and across every seam between patches: shared by the hunts, so that each judges its
// inputs with the same figures.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <functional>
#include <cstddef>
#include <vector>

namespace tolvane::test_support {

// What the patches do over grid × grid cells each, in the network's own units: how far they stand
// off the sheet, the most their normal leaves its normal (either way) inside them and along their
// sides (where the curves' ribbons and the cuts' lie), how many cells' triangles face against the
// rest of their patch; across the seams (a sample of a patch's side within 1e-6
// of the size of another patch's side; left out unless `seams`) the largest gap, the angle of the
// patches' own normals at the seam and of their points' normals a step in, and the jump of the
// second fundamental form there (times the network's size); and that size. Where the network says
// where its boundary lies, how far the patches reach beyond it.
struct HuntMeasure {
    int faces = 0;
    double off = 0.0;
    double beyond = 0.0;
    double normal_angle = 0.0;
    double side_normal_angle = 0.0;
    int folded = 0;
    int folded_small = 0;  // of those below 1e-3 of the size, turned against the patch
    int seam_samples = 0;
    double seam_gap = 0.0;
    double seam_angle = 0.0;
    double own_seam_angle = 0.0;  // between the patches' own normals
    double seam_jump = 0.0;
    double size = 0.0;
    double area = 0.0;  // of every patch, over cells a quarter and a half of the grid's across, where read
    std::vector<Eigen::Vector3d> points;  // every patch's grid points
};


// Of a patch's grid × grid cells, sampled at `points` (row by row in u, then v) and at any (u, v)
// by `at`, how many triangles face against the rest of the patch by the sheet's `outward` normal
// (more than 120° from it), and of those below 1e-3 of `extent`, how many face against the
// patch's larger ones. A triangle of three points on the square's rim about its corner is judged
// by the patch inside it.
struct GridFacing {
    int folded = 0;
    int folded_small = 0;
};
GridFacing gridFacing(const std::vector<Eigen::Vector3d>& points, int grid,
                      const std::function<Eigen::Vector3d(double, double)>& at,
                      const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& outward, double extent);

// How the seams' jets are read (see hunt_patch_measure.cpp): by one difference of the points, or
// extrapolated from two smaller steps of the points less the patch's origin.
enum class SeamDifferences { Single, Extrapolated };

// Whether the measure reads the patches' area: on sixteen times the grid's points, it costs more
// than the rest of the cells' figures, so only a caller that judges it asks.
enum class MadeArea { Skipped, Read };

// The surface `surface` names (it fails the calling test if there is none), sampled over grid ×
// grid cells of every patch.
HuntMeasure measureHuntSurface(const HuntNetwork& network, int surface, int grid, bool seams,
                               SeamDifferences differences = SeamDifferences::Single,
                               MadeArea area = MadeArea::Skipped);

// The area of every patch, the measure's points sampled over grid × grid cells, each cell's the
// area its tangents at its middle span. Its cells' chords fall short of a patch bending far across
// them: a patch wrapping once round a cone reads 0.935 of its area at 10 cells round (the ratio of
// a decagon to its circle), which the measure's `area`, read finer, does not.
double madeArea(const HuntMeasure& measure, std::size_t grid);
// The same area read from the patches' points alone, for a caller that needs no more of a measure.
double madeAreaOf(const HuntNetwork& network, int surface, std::size_t grid);

// The parameter in [lo, hi] where a distance that falls and then rises there is least, narrowed
// by thirds the given number of times.
double leastDistanceAt(const std::function<double(double)>& distance, double lo, double hi, int steps);

}  // namespace tolvane::test_support
