/*
 * Evaluates a point of the unit square as a weighted mean of four corner interpolants, each built
 * from the two ribbons meeting at its corner. An interpolant adds both ribbons' points and
 * subtracts the Taylor terms they share, with the rational blend settling coefficients on which
 * they differ. The constructor fixes the ribbon count, so evaluation indexes the ribbons
 * unchecked.
 */
#include "multipatch/gregory_corner_patch.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tolvane::g2_system {

namespace {

constexpr std::array<double, 3> kFactorial = {1.0, 1.0, 2.0};

} // namespace

Eigen::Vector3d GregoryTwist::blend(double s, double h, const Eigen::Vector3d& from_previous,
                                    const Eigen::Vector3d& from_current)
{
    const double weight = s * s + h * h;
    // Avoids 0/0 at the corner, and also where s and h are so small that their squares underflow.
    if (weight == 0.0)
        return 0.5 * (from_previous + from_current);
    return (s * s * from_previous + h * h * from_current) / weight;
}

Eigen::Vector3d CornerInterpolant::evaluate(double s, double h, const RibbonData& previous,
                                            const RibbonData& current)
{
    // The previous ribbon ends at the corner and is read backwards from it: its parameter there is
    // 1 − h, so each derivative by h is one by its parameter with the sign of (−1)^b.
    const RibbonJet end_of_previous = previous.jet_at(1.0);
    const RibbonJet start_of_current = current.jet_at(0.0);
    Eigen::Vector3d correction = Eigen::Vector3d::Zero();
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = 0; b < 3; ++b) {
            const double sign = b % 2 == 0 ? 1.0 : -1.0;
            // The first index counts derivatives across a ribbon, the second along it; s runs
            // across the previous ribbon but along the current one, hence the swap.
            const Eigen::Vector3d coefficient = GregoryTwist::blend(
                s, h, sign * end_of_previous.derivative[a][b], start_of_current.derivative[b][a]);
            correction += std::pow(s, static_cast<double>(a)) * std::pow(h, static_cast<double>(b)) /
                          (kFactorial[a] * kFactorial[b]) * coefficient;
        }
    return previous.evaluate(1.0 - h, s) + current.evaluate(s, h) - correction;
}

G2GregoryPatch::G2GregoryPatch(std::vector<RibbonData> ribbons) : ribbons_(std::move(ribbons))
{
    // The checks read the member because the parameter has already been moved from.
    if (ribbons_.size() != 4)
        throw std::invalid_argument("A corner-blended Gregory patch takes four ribbons, one per side of its square");
    for (const RibbonData& ribbon : ribbons_)
        if (ribbon.sample_count() == 0)
            throw std::invalid_argument("RibbonData: no samples available");
}

Eigen::Vector3d G2GregoryPatch::evaluate(double u, double v) const
{
    const std::array<double, 4> along = {u, v, 1.0 - u, 1.0 - v};
    const std::array<double, 4> distance = {v, 1.0 - u, 1.0 - v, u};
    std::array<double, 4> weight{};
    double total = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        // At (0.25, 0) the products are 0.75, 0.25, 0, 0; cubed and normalised, corners 0 and 1
        // get 27/28 and 1/28.
        const double away = distance[(i + 1) % 4] * distance[(i + 2) % 4];
        weight[i] = away * away * away;
        total += weight[i];
    }
    Eigen::Vector3d result = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < 4; ++i)
        if (weight[i] > 0.0)
            result += weight[i] / total *
                      CornerInterpolant::evaluate(along[i], distance[i], ribbons_[(i + 3) % 4], ribbons_[i]);
    return result;
}

} // namespace tolvane::g2_system
