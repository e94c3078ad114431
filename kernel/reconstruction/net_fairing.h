#pragma once

// Fairing of a control net (a surface's rows x cols net, or a curve's polygon as rows x 1) by
// projected gradient descent on a quadratic energy of the net, each control point kept within
// `position_tolerance` of where it started: since every point of a B-spline is a convex
// combination of its control points, the faired geometry then stays within that distance of the
// source. Boundary points (a curve's ends) never move.
//
// The energies, each a sum of squared difference stencils of the net:
//   BENDING              second differences in each direction and the mixed one (thin plate)
//   CURVATURE_VARIATION  third differences in each direction
//   MEMBRANE             first differences (what Laplacian smoothing minimises)
//   HYBRID               bending plus membrane, with the first interior ring fixed as well so
//                        that the boundary tangents stay
// The chosen energy is weighted against optional terms: a membrane term, a pull of every point
// toward where it started, a pull of every edge of the net toward its starting vector (which holds
// the polygon's length against the shrinking that fairing causes) and a curvature-variation term
// (third differences), which straightens the turning where it changes direction (inflections).
// The reported energies are always those of the chosen energy alone.

#include "foundation/point.h"
#include "reconstruction/progress_gate.h"

#include <vector>

namespace orn::geometry {

enum class FairingEnergy : int { BENDING = 0, CURVATURE_VARIATION = 1, MEMBRANE = 2, HYBRID = 3 };

struct NetFairingSettings {
    FairingEnergy energy = FairingEnergy::BENDING;
    // Fraction (0, 1] of the largest stable gradient step.
    double step_factor = 1.0;
    int max_iterations = 100;
    // The loop stops when one iteration lowers the energy by less than this share of the
    // starting energy (so the same wherever and however large the model is).
    double convergence_tolerance = 1e-6;
    double position_tolerance = 1e-3;
    bool keep_tangency = false;
    // The boundary ring stays where it is; false lets it move within the tolerance.
    bool fix_boundary = true;
    // When not empty (one flag a point), these points stay and the boundary rule above is not used.
    std::vector<bool> fixed_points;
    double fairness_weight = 1.0;
    double laplacian_weight = 0.0;
    double attraction_weight = 0.0;
    double edge_weight = 0.0;
    double curvature_variation_weight = 0.0;
};

struct NetFairingResult {
    std::vector<foundation::Point3D> net;
    double initial_energy = 0.0;
    double final_energy = 0.0;
    double improvement_ratio = 0.0; // 0 when the initial energy is 0
    double max_displacement = 0.0;  // largest control-point move
    int iterations = 0;
    bool converged = false;
};

// `net` holds rows x cols points, point (i, j) at i * cols + j.
double netFairnessEnergy(const std::vector<foundation::Point3D>& net, int rows, int cols, FairingEnergy energy);
// Reports each iteration's share of the most iterations to `gate`, which may stop the run
// (OperationCancelled).
NetFairingResult fairNet(const std::vector<foundation::Point3D>& net, int rows, int cols,
                         const NetFairingSettings& settings, const ProgressGate& gate = {});

} // namespace orn::geometry
