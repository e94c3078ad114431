#pragma once

// A ribbon given by samples: at evenly spaced parameters s_k = k / (n − 1) along a side it holds
// the point, the first and the second derivative across the side (in the units of the distance d
// the ribbon is evaluated at). As a surface it is
//     R(s, d) = position(s) + d · cross_tangent(s) + ½ d² · cross_curvature(s),
// the last term only for a parabolic ribbon. Between the samples every field follows the cubic
// through the four nearest samples (all of them when there are fewer), so a ribbon sampled from
// cubic data (the sides of a bicubic patch) is that data exactly, derivatives along s included.
// The cross tangent keeps its length: it is a derivative, not a direction.

#include <Eigen/Core>

#include <array>
#include <vector>

namespace tolvane::g2_system {

struct RibbonSample {
    double s = 0.0;
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    Eigen::Vector3d cross_tangent = Eigen::Vector3d::Zero();
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    Eigen::Vector3d cross_curvature = Eigen::Vector3d::Zero();
    double transverse_curvature = 0.0;
};

// derivative[a][k]: the k-th derivative along s of the a-th derivative across the side (a = 0
// the point, 1 the cross tangent, 2 the cross curvature), k and a up to 2.
struct RibbonJet {
    std::array<std::array<Eigen::Vector3d, 3>, 3> derivative;
};

class RibbonData {
public:
    enum RibbonType { LINEAR = 0, PARABOLIC = 1 };

    RibbonData(int curve_id, RibbonType type) : curve_id(curve_id), type(type) {}

    // Samples are taken as evenly spaced in the order they are added.
    void add_sample(const RibbonSample& sample);
    std::size_t sample_count() const { return samples.size(); }

    // The fields at s ∈ [0, 1] (clamped). std::runtime_error "RibbonData: no samples available"
    // without samples.
    RibbonSample get_sample_at(double s) const;
    RibbonJet jet_at(double s) const;
    Eigen::Vector3d evaluate(double s, double d) const;

    // The same ribbon run the other way: s ↦ 1 − s. The cross derivatives are unchanged (they
    // point across the side, which stays on the same hand of the surface).
    void reverse_samples();

    int curve_id;
    RibbonType type;
    std::vector<RibbonSample> samples;
};

} // namespace tolvane::g2_system
