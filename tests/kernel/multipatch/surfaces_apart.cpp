/*
 * Measures a one-sided distance between two registered surfaces in two passes. First the patches
 * of `to` are sampled and boxed in the network's local coordinates; then points of `from`, brought
 * into the same coordinates, are held against the patches whose box contains them, from the
 * nearest sample onwards by Gauss-Newton. The least distance for each point feeds the largest over
 * them all. Swapping the handles can change the answer, as only `from` is walked.
 */
#include "multipatch/surfaces_apart.h"

#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace tolvane_test {

double standsOff(const tolvane::test_support::HuntNetwork& network, int from, int to)
{
    const auto a = orn_internal::findMultiPatchSurface(from);
    const auto b = orn_internal::findMultiPatchSurface(to);
    // A handle that finds no surface gives infinity, so an upper bound set on the distance fails.
    if (a == nullptr || b == nullptr)
        return std::numeric_limits<double>::infinity();
    constexpr int kGrid = 24;
    struct Sample {
        Eigen::Vector3d point;
        int patch;
        double u;
        double v;
    };
    std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(b->num_patches()));
    std::vector<Eigen::AlignedBox3d> boxes(samples.size());
    for (int k = 0; k < b->num_patches(); ++k) {
        for (int i = 0; i <= kGrid; ++i)
            for (int j = 0; j <= kGrid; ++j) {
                const double u = double(i) / kGrid, v = double(j) / kGrid;
                const Eigen::Vector3d p = network.local(b->patch(k).evaluate(u, v));
                samples[static_cast<std::size_t>(k)].push_back({p, k, u, v});
                boxes[static_cast<std::size_t>(k)].extend(p);
            }
        auto& box = boxes[static_cast<std::size_t>(k)];
        // The margin goes by the diagonal, so a flat patch's box gains thickness too. The second
        // line sees the box already grown: a cube of side 1 gains 0.346 above, then 0.466 below.
        box.extend(box.max() + 0.2 * box.diagonal().norm() * Eigen::Vector3d::Ones());
        box.extend(box.min() - 0.2 * box.diagonal().norm() * Eigen::Vector3d::Ones());
    }
    double worst = 0.0;
    for (int k = 0; k < a->num_patches(); ++k)
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 12; ++j) {
                const Eigen::Vector3d q = network.local(a->patch(k).evaluate(i / 12.0, j / 12.0));
                // Stays infinite where no box holds q, and the result is then infinite as well.
                double best = std::numeric_limits<double>::infinity();
                for (std::size_t c = 0; c < samples.size(); ++c) {
                    if (!boxes[c].contains(q))
                        continue;
                    const Sample* nearest = nullptr;
                    for (const Sample& s : samples[c])
                        if (nearest == nullptr || (s.point - q).squaredNorm() < (nearest->point - q).squaredNorm())
                            nearest = &s;
                    Eigen::Vector2d uv(nearest->u, nearest->v);
                    const auto& patch = b->patch(nearest->patch);
                    const auto at = [&](const Eigen::Vector2d& w) { return network.local(patch.evaluate(w.x(), w.y())); };
                    for (int step = 0; step < 12; ++step) {
                        constexpr double h = 1e-6;
                        const Eigen::Vector3d p = at(uv);
                        Eigen::Matrix<double, 3, 2> jacobian;
                        for (int d = 0; d < 2; ++d) {
                            Eigen::Vector2d w = uv;
                            // Steps back where a step forward would leave the patch: from 1 it
                            // reads 1 - 1e-6, and dividing by the signed difference keeps the
                            // derivative's sign.
                            w(d) = w(d) + h <= 1 ? w(d) + h : w(d) - h;
                            jacobian.col(d) = (at(w) - p) / (w(d) - uv(d));
                        }
                        const Eigen::Vector2d move = (jacobian.transpose() * jacobian).ldlt().solve(jacobian.transpose() * (q - p));
                        uv = (uv + move).cwiseMax(0.0).cwiseMin(1.0);
                    }
                    // The starting sample stays in the running, so a refinement that wanders off
                    // cannot worsen the distance.
                    best = std::min({best, (at(uv) - q).norm(), (nearest->point - q).norm()});
                }
                worst = std::max(worst, best);
            }
    return worst;
}

} // namespace tolvane_test
