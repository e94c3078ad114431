#include "multipatch/patch_tears.h"

#include <algorithm>
#include <vector>

namespace tolvane_test {

Tear widestTear(const tolvane::g2_system::MultiPatchSurface& surface, double unit)
{
    constexpr int kSteps = 500;
    constexpr int kHalvings = 36;
    Tear widest;
    for (int face = 0; face < surface.num_faces(); ++face) {
        const auto [first, count] = surface.face_patches(face);
        for (int id = first; id < first + count; ++id) {
            const auto& patch = surface.patch(id);
            if (count == 1 && patch.num_sides() < 5)
                continue;
            for (int way = 0; way < 2; ++way)
                for (const double across : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                    const auto at = [&](double t) {
                        return way == 0 ? Eigen::Vector2d(t, across) : Eigen::Vector2d(across, t);
                    };
                    const auto point = [&](double t) {
                        const Eigen::Vector2d q = at(t);
                        return patch.evaluate(q.x(), q.y());
                    };
                    std::vector<double> steps;
                    for (int k = 0; k < kSteps; ++k)
                        steps.push_back((point((k + 1.0) / kSteps) - point(double(k) / kSteps)).norm());
                    for (int k = 1; k + 1 < kSteps; ++k) {
                        if (steps[k] <= steps[k - 1] || steps[k] <= steps[k + 1])
                            continue;
                        double lo = double(k) / kSteps, hi = (k + 1.0) / kSteps;
                        double jump = steps[k];
                        for (int h = 0; h < kHalvings; ++h) {
                            const double mid = (lo + hi) / 2;
                            const double left = (point(mid) - point(lo)).norm();
                            const double right = (point(hi) - point(mid)).norm();
                            (left > right ? hi : lo) = mid;
                            jump = std::max(left, right);
                        }
                        if (jump / unit > widest.jump)
                            widest = {jump / unit, id, at(lo)};
                    }
                }
        }
    }
    return widest;
}

} // namespace tolvane_test
