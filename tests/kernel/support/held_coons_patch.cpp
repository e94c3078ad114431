/*
 * Turns a set of held sides into the flat interface's constrained Coons call, and measures how far
 * apart two surfaces lie by reading both on one even grid of [0, 1]² and keeping the largest
 * distance.
 */
#include "support/held_coons_patch.h"

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"

#include <algorithm>

namespace tolvane::test_support {

HeldCoons heldCoonsPatch(const std::array<int, 4>& sides, const std::array<int, 4>& neighbours,
                         const std::array<bool, 4>& held, double weight, double tolerance, int continuity)
{
    // The tangents, values and directions stay zero: a held side sets its extract flag instead,
    // and a free side has flag and weight both 0.
    double g1Tangents[12] = {}, g1Weights[4], g2Values[8] = {}, g2Directions[24] = {}, g2Weights[4];
    int extract[4];
    for (std::size_t k = 0; k < 4; ++k) {
        extract[k] = held[k] ? 1 : 0;
        g1Weights[k] = g2Weights[k] = held[k] ? weight : 0.0;
    }
    int sideHandles[4] = {sides[0], sides[1], sides[2], sides[3]};
    int neighbourHandles[4] = {neighbours[0], neighbours[1], neighbours[2], neighbours[3]};
    const bool g2 = continuity == 2;
    HeldCoons made;
    made.patch = create_coons_patch_surface_with_constraints(
        sideHandles, tolerance, continuity, 4, g1Tangents, g1Weights, extract, neighbourHandles,
        g2 ? g2Values : nullptr, g2 ? g2Directions : nullptr, g2 ? g2Weights : nullptr, g2 ? extract : nullptr,
        g2 ? neighbourHandles : nullptr);
    // The error is read straight after the refusal and stays empty where a patch was made.
    if (made.patch <= 0)
        made.error = tolvane_test::lastError();
    return made;
}

double farthestApart(const orn::geometry::Surface& a, const orn::geometry::Surface& b, int cells)
{
    double apart = 0.0;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            // `cells` must be at least 1, as it divides here; i = cells gives exactly 1, so the
            // far sides are read too.
            const double u = double(i) / cells, v = double(j) / cells;
            apart = std::max(apart, (a.evaluate(u, v).asVector() - b.evaluate(u, v).asVector()).norm());
        }
    return apart;
}

}  // namespace tolvane::test_support
