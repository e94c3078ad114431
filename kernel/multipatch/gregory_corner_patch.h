#pragma once

// A four-sided Gregory patch over the unit square, blended from corner interpolants.
//
// Sides and their ribbons: side 0 is v = 0 (ribbon parameter s = u, distance d = v), side 1 is
// u = 1 (s = v, d = 1 − u), side 2 is v = 1 (s = 1 − u, d = 1 − v), side 3 is u = 0 (s = 1 − v,
// d = u). Ribbon i thus runs from corner i to corner i + 1 with its cross derivatives pointing into
// the square, in units of the square's parameters.
//
// Corner i sits where side i − 1 (the previous side) ends and side i (the current side) starts.
// In the corner's own coordinates s = s_i, h = d_i (so that the previous side's parameter there is
// 1 − h and its distance s) the corner interpolant is the Boolean sum
//     I_i(s, h) = R_prev(1 − h, s) + R_cur(s, h) − Q_i(s, h),
//     Q_i(s, h) = Σ_{a, b ≤ 2} s^a h^b / (a! b!) · W_ab(s, h),
// whose correction Q_i is the corner's biquadratic Taylor patch. Each coefficient W_ab has a value
// read from each ribbon (∂^a/∂s^a ∂^b/∂h^b of R_prev(1 − h, s) and of R_cur(s, h) at the corner);
// they are Gregory's rational blend of the two,
//     W_ab(s, h) = (s² · W_ab[previous] + h² · W_ab[current]) / (s² + h²),
// which is the previous ribbon's value along the current side (h = 0) and the current ribbon's
// along the previous side (s = 0), with no first derivative across either side. So Q_i cancels the
// other ribbon along each side: I_i keeps each side's points and cross tangents whatever the corner
// data, and its cross curvature too when the two ribbons agree at the corner in the derivatives
// along either side (W_10, W_20, W_01, W_02: each ribbon's cross derivatives at the corner are the
// other side's derivatives there). The twists (a, b ≥ 1) may disagree; where they agree as well
// every W_ab is constant and Q_i a polynomial.
//
// The blend: corner i gets B_i = Π (d_j³ over the two sides away from it), divided by the sum over
// the corners; on a side only its two corners keep weight (the others vanish to third order), so
// the patch reproduces each ribbon to second order along its whole side. The residual of a corner
// interpolant, S − I_i for a surface S sampled into the ribbons, is (1 − P_s)(1 − P_h) S with P the
// quadratic Taylor projector: for a bicubic it is c_i s³h³ with c_i = ±(its u³v³ coefficient),
// alternating round the corners, and the blend weights times s³h³ are all equal, so the residuals
// cancel and a bicubic patch is reproduced exactly.
//
// The multi-patch surfaces do not use this patch: their ribbons cross each curve at right angles
// in model units, so at a corner they disagree with the neighbouring curve's derivatives unless the
// curves meet square, and their faces are N-gons (see gregory_patch.h for their side blend).

#include "multipatch/ribbon_data.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::g2_system {

struct GregoryTwist {
    // (s² · from_previous + h² · from_current) / (s² + h²); the mean at s = h = 0.
    static Eigen::Vector3d blend(double s, double h, const Eigen::Vector3d& from_previous,
                                 const Eigen::Vector3d& from_current);
};

struct CornerInterpolant {
    // I(s, h) as above.
    static Eigen::Vector3d evaluate(double s, double h, const RibbonData& previous, const RibbonData& current);
};

class G2GregoryPatch {
public:
    // std::invalid_argument unless there are four ribbons, each with at least one sample.
    explicit G2GregoryPatch(std::vector<RibbonData> ribbons);

    Eigen::Vector3d evaluate(double u, double v) const;
    int num_sides() const { return static_cast<int>(ribbons_.size()); }

private:
    std::vector<RibbonData> ribbons_;
};

} // namespace tolvane::g2_system
