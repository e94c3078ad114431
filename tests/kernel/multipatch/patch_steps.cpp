/*
 * Looks for steps in a surface's patches by taking third differences of points and unit normals
 * along lines across each square, then reading the largest again at finer widths. The check makes
 * a network's surface, judges it on its sheet, looks the surface up by its handle and passes it to
 * the step reading. Its limits add the caller's crease allowance and a share of rounding. The
 * handle is deleted last, after everything read through it.
 */
#include "multipatch/patch_steps.h"

#include "interface/multipatch/multipatch_registry.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace tolvane_test {

Step widestStep(const tolvane::g2_system::MultiPatchSurface& surface, double unit)
{
    constexpr int kSamples = 400;
    constexpr int kFiner = 8;
    constexpr int kPlaces = 3;
    Step widest;
    for (int id = 0; id < surface.num_patches(); ++id) {
        const auto& patch = surface.patch(id);
        for (int way = 0; way < 2; ++way)
            for (const double across : {0.0731, 0.19, 0.333, 0.5, 0.614, 0.777, 0.937}) {
                const auto q = [&](double t) {
                    return way == 0 ? Eigen::Vector2d(t, across) : Eigen::Vector2d(across, t);
                };
                // The stated return type makes Eigen evaluate the quotient here; a deduced one
                // could be a lazy expression referring to a temporary already gone.
                const auto point = [&](double t) -> Eigen::Vector3d {
                    return patch.evaluate(q(t).x(), q(t).y()) / unit;
                };
                const auto normal = [&](double t) -> Eigen::Vector3d {
                    return patch.evaluate_normal(q(t).x(), q(t).y()).normalized();
                };
                for (const auto& read_into :
                     {std::pair{std::function<Eigen::Vector3d(double)>(point), &widest.points},
                      std::pair{std::function<Eigen::Vector3d(double)>(normal), &widest.normals}}) {
                    // Named apart, not bound as a pair: clang 14 lets no lambda capture a binding.
                    const std::function<Eigen::Vector3d(double)>& reading = read_into.first;
                    auto* const widest_of = read_into.second;
                    // The third differences over [from, from + count w] in steps of w.
                    const auto thirds = [&](double from, double w, int count) {
                        std::vector<Eigen::Vector3d> r;
                        for (int k = 0; k <= count; ++k)
                            r.push_back(reading(from + k * w));
                        // A third difference needs four readings, so count steps give count - 2 of
                        // them: 398 for the 400 coarse steps, 22 for the 24 of a finer reading.
                        std::vector<double> d;
                        for (int k = 0; k + 3 <= count; ++k)
                            d.push_back((r[k + 3] - 3 * r[k + 2] + 3 * r[k + 1] - r[k]).norm());
                        return d;
                    };
                    // The largest third difference, read finer over the three steps of the largest.
                    const auto finer = [&](double from, double w, const std::vector<double>& d) {
                        const int k = static_cast<int>(std::max_element(d.begin(), d.end()) - d.begin());
                        // Entry k spans three steps from from + k * w, so the finer reading covers
                        // just that stretch in 24 steps an eighth as wide.
                        return std::pair{from + k * w, thirds(from + k * w, w / kFiner, 3 * kFiner)};
                    };
                    const double w = 1.0 / kSamples;
                    std::vector<double> coarse = thirds(0.0, w, kSamples);
                    for (int place = 0; place < kPlaces; ++place) {
                        // Two refinements from w = 1/400 leave widths of 1/3200 and 1/25600. With
                        // a kink the two largest differences might be 8e-6 and 1e-6, and (8 * 1e-6
                        // - 8e-6) / 7 is 0; a lasting 1e-6 in both gives 1e-6. A smooth stretch
                        // comes out at or below nought, and the maximum with the starting 0.0
                        // drops it.
                        const auto [from, fine] = finer(0.0, w, coarse);
                        const std::vector<double> finest = finer(from, w / kFiner, fine).second;
                        const double at_fine = *std::max_element(fine.begin(), fine.end());
                        const double at_finest = *std::max_element(finest.begin(), finest.end());
                        *widest_of = std::max(*widest_of, (kFiner * at_finest - at_fine) / (kFiner - 1));
                        // Norms are never negative, so -1 keeps this entry from being picked again
                        // and the next place takes the next largest. Its neighbours stay in play,
                        // so places may overlap. Rounding from / w recovers the index, since from
                        // was made as k * w.
                        coarse[static_cast<std::size_t>(std::lround(from / w))] = -1.0;
                    }
                }
            }
    }
    return widest;
}

void expectMadeWithoutAStep(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way,
                            Crease crease)
{
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = other_way;
    const HuntMade m =
        makeHuntSurface(network, seed, 12, drawing, tolvane::test_support::SeamDifferences::Extrapolated, true, true);
    printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << "refused a grid on a smooth sheet: " << m.made.reason;
    expectOnTheSurface(network, m, 1e-3, 1e-2);
    const auto surface = orn_internal::findMultiPatchSurface(m.made.surface);
    ASSERT_TRUE(surface);
    // Points are divided by scale times size, so their step is a share of the network's size and
    // one limit serves networks of any scale. Normals have no length unit and ignore it.
    const Step step = widestStep(*surface, network.scale * m.measure.size);
    std::printf("widest step %.3g of the size, normals %.3g rad\n", step.points, step.normals);
    const double round = rounding(network);
    EXPECT_LE(step.points, 1e-10 + crease.points + 1e2 * round) << "the patches' points step inside a square";
    // The normals' reading of a kink falls short of taking it out wholly (by up to 3e-4 rad beside
    // a fillet of radius 0.05), where a step of the map turns them by a large share of a radian.
    EXPECT_LE(step.normals, 1e-3 + crease.normals + 1e4 * round) << "the patches' normals step inside a square";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

} // namespace tolvane_test
