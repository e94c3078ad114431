/*
 * Gives tests their sampling parameters and walks surfaces, looked up by handle, cell by cell,
 * handing the four corners of each cell to a callback that does the judging.
 */
#include "support/surface_grid.h"

#include "interface/registry.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tolvane::test_support {

std::vector<double> evenFractions(int steps)
{
    std::vector<double> fractions;
    // Both ends count: steps = 4 gives five fractions, and steps must be above zero.
    for (int i = 0; i <= steps; ++i)
        fractions.push_back(static_cast<double>(i) / steps);
    return fractions;
}

std::vector<double> cellParameters(const std::vector<double>& knots)
{
    std::vector<double> at;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        // Repeated knots span nothing: {0, 0, 0, 1, 1, 1} yields 0, 0.2, 0.4, 0.6, 0.8 and the
        // closing 1.
        if (!(knots[k + 1] > knots[k]))
            continue;
        for (int s = 0; s < 5; ++s)
            at.push_back(knots[k] + (knots[k + 1] - knots[k]) * s / 5.0);
    }
    at.push_back(knots.back());
    return at;
}

void forEveryCell(const std::vector<int>& surfaces, const std::vector<double>& us, const std::vector<double>& vs,
                  const std::function<void(const Eigen::Vector3d&, const Eigen::Vector3d&, const Eigen::Vector3d&,
                                           const Eigen::Vector3d&)>& cell)
{
    for (const int handle : surfaces) {
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
        EXPECT_NE(s, nullptr) << "surface " << handle;
        if (s == nullptr)
            continue;
        // us and vs are fractions of this domain, so knot values from cellParameters fit only
        // where it runs from 0 to 1.
        const auto d = s->getParameterDomain();
        const auto row = [&](double u) {
            std::vector<Eigen::Vector3d> points;
            for (const double v : vs)
                points.push_back(s->evaluate(d.uMin + d.uLength() * u, d.vMin + d.vLength() * v).asVector());
            return points;
        };
        std::vector<Eigen::Vector3d> before = row(us.front());
        for (std::size_t i = 1; i < us.size(); ++i) {
            const std::vector<Eigen::Vector3d> after = row(us[i]);
            for (std::size_t j = 0; j + 1 < vs.size(); ++j)
                cell(before[j], after[j], after[j + 1], before[j + 1]);
            // The far row becomes the next strip's near row, so no row is evaluated twice.
            before = after;
        }
    }
}

} // namespace tolvane::test_support
