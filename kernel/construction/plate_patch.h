#pragma once

// The plate patch of four boundary curves: the Coons patch of the curves, made fair by a thin-plate
// solve. The patch is a bicubic B-spline on clamped uniform knots. Its boundary rows interpolate
// the boundary curves at the Greville points; rows next to the boundary that the continuity order
// fixes take the Coons patch's values (G0: none, G1: one, G2: two on each side: the Coons patch's
// cross-boundary tangents, and second derivatives, are kept); every other control point minimises
// the surface's own thin-plate energy ∫∫ |Suu|² + 2 |Suv|² + |Svv|² du dv, a quadratic form in the
// control net, reached by at most `maxIterations` preconditioned conjugate-gradient steps from the
// Coons patch's interpolant: each step lowers the energy, so the faired plate bends no more than
// that interpolant and comes nearer the fairest one with every step allowed. The control
// count grows (8, 16, 32, 64 each way, then the same counts with the Coons patch's own cubic knots
// added, those of polynomial boundary curves, so that a side of many spans is met exactly) until
// the boundary meets the curves within the position tolerance, measured at five points per knot
// span; beyond that the construction fails with the error reached. Coplanar boundaries give a
// plane; boundaries that are cubic polynomials are met exactly.
//
// The curves may come in the Coons order (v = 0, v = 1, u = 0, u = 1) or as a loop, either way
// round: they are arranged so that their ends meet at the corners within the position tolerance.

#include "construction/coons_patch.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <memory>
#include <string>

namespace orn::geometry {

class PlateCoonsPatch {
public:
    enum ContinuityOrder { G0 = 0, G1 = 1, G2 = 2 };

    // Measured on the finished patch, at 20 samples per boundary.
    struct Quality {
        double positionError = 0.0;  // largest distance from a boundary curve
        double tangentError = 0.0;   // largest difference of cross-boundary first derivatives from the Coons patch's (G1, G2)
        double curvatureError = 0.0; // the same for second cross derivatives (G2)
        std::array<double, 4> boundaryCurvatureError{}; // per boundary, in the arranged order
        double bendingEnergy = 0.0;  // thin-plate bending energy of the patch
    };

    // Null with the reason in `error` when the curves do not close into four corners, the
    // boundary cannot be met within the tolerance or the iteration count is negative. Without
    // fairing (or with no iteration) the plate is the B-spline interpolant of the Coons patch itself.
    static std::unique_ptr<PlateCoonsPatch> construct(const std::array<std::shared_ptr<Curve>, 4>& curves,
                                                      ContinuityOrder order, double positionTolerance, bool fair,
                                                      int maxIterations, std::string& error);

    const std::shared_ptr<BSplineSurface>& getSurface() const { return surface; }
    const Quality& getQuality() const { return quality; }
    ContinuityOrder getContinuityOrder() const { return order; }
    // The largest per-boundary second-derivative difference (G2 quality); 0 for G0 and G1 plates.
    double getMaxCurvatureDiscontinuity() const;
    // At most one boundary whose second-derivative difference exceeds the tolerance.
    bool validateG2Continuity(double tolerance) const;

private:
    PlateCoonsPatch() = default;

    std::shared_ptr<CoonsPatch> coons;
    std::shared_ptr<BSplineSurface> surface;
    ContinuityOrder order = G2;
    Quality quality;
};

} // namespace orn::geometry
