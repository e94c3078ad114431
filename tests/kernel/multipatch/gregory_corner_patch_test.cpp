// The corner-blended Gregory patch against a bicubic polynomial patch: ribbons sampled from the
// bicubic's sides give back the bicubic everywhere; a ribbon whose twist disagrees with its
// neighbour's is still followed along both sides.

#include "multipatch/gregory_corner_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using tolvane::g2_system::G2GregoryPatch;
using tolvane::g2_system::RibbonData;
using tolvane::g2_system::RibbonSample;
using Eigen::Vector3d;

// S(u, v) = Σ a_mn u^m v^n, m, n ≤ 3, with coefficients that make every term count.
struct Bicubic {
    std::array<std::array<Vector3d, 4>, 4> a;

    Bicubic()
    {
        for (int m = 0; m < 4; ++m)
            for (int n = 0; n < 4; ++n)
                a[m][n] = Vector3d(std::sin(1.0 + m + 4 * n), std::cos(2.0 * m - n), 0.3 * (m + 1) * (n - 1.5));
        a[1][0] += Vector3d(1, 0, 0);
        a[0][1] += Vector3d(0, 1, 0);
    }

    // ∂^i/∂u^i ∂^j/∂v^j S(u, v).
    Vector3d at(double u, double v, int i = 0, int j = 0) const
    {
        Vector3d result = Vector3d::Zero();
        for (int m = i; m < 4; ++m)
            for (int n = j; n < 4; ++n) {
                double factor = 1.0;
                for (int k = 0; k < i; ++k)
                    factor *= m - k;
                for (int k = 0; k < j; ++k)
                    factor *= n - k;
                result += factor * std::pow(u, m - i) * std::pow(v, n - j) * a[m][n];
            }
        return result;
    }
};

// Side i of the square as (u, v) at ribbon parameter s and distance d, and the direction of d.
Eigen::Vector2d sidePoint(int side, double s)
{
    switch (side) {
    case 0: return {s, 0};
    case 1: return {1, s};
    case 2: return {1 - s, 1};
    default: return {0, 1 - s};
    }
}

RibbonData ribbonOf(const Bicubic& surface, int side, int samples)
{
    RibbonData ribbon(side, RibbonData::PARABOLIC);
    for (int k = 0; k < samples; ++k) {
        RibbonSample sample;
        sample.s = static_cast<double>(k) / (samples - 1);
        const Eigen::Vector2d p = sidePoint(side, sample.s);
        sample.position = surface.at(p.x(), p.y());
        // The distance runs along +v, −u, −v, +u from sides 0 to 3.
        const bool along_u = side % 2 == 1;
        const double sign = side == 1 || side == 2 ? -1.0 : 1.0;
        sample.cross_tangent = sign * surface.at(p.x(), p.y(), along_u ? 1 : 0, along_u ? 0 : 1);
        sample.cross_curvature = surface.at(p.x(), p.y(), along_u ? 2 : 0, along_u ? 0 : 2);
        ribbon.add_sample(sample);
    }
    return ribbon;
}

std::vector<RibbonData> ribbonsOf(const Bicubic& surface)
{
    std::vector<RibbonData> ribbons;
    for (int side = 0; side < 4; ++side)
        ribbons.push_back(ribbonOf(surface, side, 5));
    return ribbons;
}

TEST(GregoryCornerPatch, ReproducesABicubicPatch)
{
    const Bicubic surface;
    const G2GregoryPatch patch(ribbonsOf(surface));
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) {
            const double u = i / 12.0;
            const double v = j / 12.0;
            EXPECT_LT((patch.evaluate(u, v) - surface.at(u, v)).norm(), 1e-12) << u << ", " << v;
        }
}

// Sampled cubic data is the cubic between the samples, derivatives along the side included.
TEST(GregoryCornerPatch, RibbonSamplesFollowCubicData)
{
    const Bicubic surface;
    const RibbonData ribbon = ribbonOf(surface, 0, 6);
    for (double s : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        EXPECT_LT((ribbon.get_sample_at(s).position - surface.at(s, 0)).norm(), 1e-12);
        const auto jet = ribbon.jet_at(s);
        EXPECT_LT((jet.derivative[1][1] - surface.at(s, 0, 1, 1)).norm(), 1e-11);
        EXPECT_LT((jet.derivative[0][2] - surface.at(s, 0, 2, 0)).norm(), 1e-10);
        EXPECT_LT((ribbon.evaluate(s, 0.2) - (surface.at(s, 0) + 0.2 * surface.at(s, 0, 0, 1) +
                                              0.02 * surface.at(s, 0, 0, 2)))
                      .norm(),
                  1e-12);
    }
    RibbonData reversed = ribbon;
    reversed.reverse_samples();
    EXPECT_LT((reversed.get_sample_at(0.3).position - surface.at(0.7, 0)).norm(), 1e-12);
}

// Side 0's cross tangent bent by 0.3 s(1 − s) along z: its twist at corners 0 and 1 no longer
// matches sides 3 and 1. The rational twists still let every side keep its ribbon: the points and
// the first and second cross derivatives of the sides.
TEST(GregoryCornerPatch, IncompatibleTwistsStillFollowEveryRibbon)
{
    const Bicubic surface;
    std::vector<RibbonData> ribbons = ribbonsOf(surface);
    for (RibbonSample& sample : ribbons[0].samples)
        sample.cross_tangent.z() += 0.3 * sample.s * (1 - sample.s);
    const G2GregoryPatch patch(ribbons);
    constexpr double h = 1e-4;
    for (int side = 0; side < 4; ++side)
        for (int k = 1; k < 10; ++k) {
            SCOPED_TRACE(side);
            const double s = k / 10.0;
            const Eigen::Vector2d p = sidePoint(side, s);
            const Eigen::Vector2d inward = side == 0 ? Eigen::Vector2d(0, 1)
                                           : side == 1 ? Eigen::Vector2d(-1, 0)
                                           : side == 2 ? Eigen::Vector2d(0, -1)
                                                       : Eigen::Vector2d(1, 0);
            const auto at = [&](double d) {
                const Eigen::Vector2d q = p + d * inward;
                return patch.evaluate(q.x(), q.y());
            };
            EXPECT_LT((at(0) - ribbons[side].evaluate(s, 0)).norm(), 1e-12);
            const Vector3d across = (-3 * at(0) + 4 * at(h) - at(2 * h)) / (2 * h);
            EXPECT_LT((across - ribbons[side].get_sample_at(s).cross_tangent).norm(), 1e-6);
            constexpr double H = 4e-4;
            const Vector3d bending = (2 * at(0) - 5 * at(H) + 4 * at(2 * H) - at(3 * H)) / (H * H);
            EXPECT_LT((bending - ribbons[side].get_sample_at(s).cross_curvature).norm(), 1e-4);
        }
}

TEST(GregoryCornerPatch, RefusesOtherSideCountsAndEmptyRibbons)
{
    const Bicubic surface;
    std::vector<RibbonData> three = ribbonsOf(surface);
    three.pop_back();
    EXPECT_THROW(G2GregoryPatch{three}, std::invalid_argument);
    std::vector<RibbonData> empty = ribbonsOf(surface);
    empty[2].samples.clear();
    EXPECT_THROW(G2GregoryPatch{empty}, std::invalid_argument);
    EXPECT_THROW(RibbonData(1, RibbonData::LINEAR).get_sample_at(0.5), std::runtime_error);
}

} // namespace
