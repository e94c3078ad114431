#pragma once

#include "binding/kernel_results.h"

#include <Eigen/Core>

// Settings and results of the binding's rolling-ball blend methods.

// How finely a rolling-ball blend is sampled: the offset surfaces' samples per direction (3 to
// 200), the intersection's seeding grid (5 to 100), the balls along the spine (3 to 1000) and the
// points of each section (3 to 100).
struct BlendResolutions {
    int offset = 20;
    int intersection = 20;
    int curve = 50;
    int cross_section = 20;
};

// A radius control point: the ball's radius at a fraction (0 to 1) of the spine's length.
struct RadiusPoint {
    double parameter = 0.0;
    double radius = 0.0;
};

// How the radius runs between control points; the numbers are the kernel's codes.
enum class RadiusInterpolation { linear = 0, smooth = 1, cubic_spline = 2, bezier = 3 };

// The ball's side of each surface, chosen by hand: +1 along the surface's normal, -1 against it.
struct BallSides {
    int surface1 = 1;
    int surface2 = 1;
};

// A blend the kernel made (handle above 0), or why it made none.
struct BlendCreation : KernelStatus {
    int handle = 0;
};

// One ball of the contact solver: its centre and its contacts (the surfaces' own parameters and
// the points), with the solver's residuals. `success` when the call ran; `converged` when the
// ball touches both surfaces within the tolerance (otherwise the values are its last iterate).
struct SpineContact : KernelStatus {
    bool converged = false;
    Eigen::Vector2d contact1_uv = Eigen::Vector2d::Zero();
    Eigen::Vector2d contact2_uv = Eigen::Vector2d::Zero();
    Eigen::Vector3d center = Eigen::Vector3d::Zero();
    Eigen::Vector3d contact1 = Eigen::Vector3d::Zero();
    Eigen::Vector3d contact2 = Eigen::Vector3d::Zero();
    double residual_norm = 0.0;
    int iterations = 0;
};
