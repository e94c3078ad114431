#pragma once

#include "constraint_system/core/optimization_types.h"
#include "support/constraint_types.h"

// Turns a constraint model into an optimisation problem over the displacements of the adjustable
// control points: objective constraint_weight * (sum of squared constraint residuals) +
// smoothness_weight * (bending energy of the displacement), its gradient (the residuals' Jacobian
// by differences over the points each constraint reaches, the energy's exactly), the stacked
// residuals for Levenberg-Marquardt, bounds of +-bound_factor times the surface's size, and a
// start at no displacement.
namespace constraint_system {

class ConstraintModel;
struct LoadedSurface;

class ConstraintFormulator {
public:
    // The problem refers to the model and the settings: both must outlive it.
    OptimizationProblem formulate_constraint_problem(const ConstraintModel& model, const LoadedSurface& surface,
                                                     const ConstraintMask& mask,
                                                     const SolverParameters& params) const;
};

} // namespace constraint_system
