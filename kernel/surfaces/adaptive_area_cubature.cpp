#include "surfaces/adaptive_area_cubature.h"

#include "surfaces/surface.h"

#include <array>
#include <cmath>
#include <queue>

namespace orn::geometry {

namespace {

// Four-point Gauss–Legendre rule on [-1, 1].
constexpr std::array<double, 4> kNodes = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                          0.8611363115940526};
constexpr std::array<double, 4> kWeights = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                            0.3478548451374538};

double gaussArea(const Surface& surface, const ParameterRectangle& r)
{
    const double hu = 0.5 * (r.u1 - r.u0);
    const double hv = 0.5 * (r.v1 - r.v0);
    double sum = 0.0;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            const auto e = surface.evaluateDerivatives(r.u0 + hu * (kNodes[a] + 1.0), r.v0 + hv * (kNodes[b] + 1.0), 1);
            if (e.valid)
                sum += kWeights[a] * kWeights[b] * e.du.cross(e.dv).magnitude();
        }
    return sum * std::abs(hu * hv);
}

std::array<ParameterRectangle, 2> halves(const ParameterRectangle& r, bool acrossU)
{
    if (acrossU) {
        const double um = 0.5 * (r.u0 + r.u1);
        return {{{r.u0, um, r.v0, r.v1}, {um, r.u1, r.v0, r.v1}}};
    }
    const double vm = 0.5 * (r.v0 + r.v1);
    return {{{r.u0, r.u1, r.v0, vm}, {r.u0, r.u1, vm, r.v1}}};
}

// A cell with its four-point rule refined once in each direction on its own. A rational weight
// crowds the area along one direction at a time, so a cell is split only across the direction
// whose halving changes its estimate more, into two.
struct Cell {
    ParameterRectangle rectangle;
    std::array<double, 2> uHalves;
    std::array<double, 2> vHalves;
    double area;
    double error;
    bool splitAcrossU;

    bool operator<(const Cell& other) const { return error < other.error; }
};

Cell refinedCell(const Surface& surface, const ParameterRectangle& r, double coarse)
{
    Cell cell{r, {}, {}, 0.0, 0.0, true};
    const auto uParts = halves(r, true);
    const auto vParts = halves(r, false);
    for (std::size_t k = 0; k < 2; ++k) {
        cell.uHalves[k] = gaussArea(surface, uParts[k]);
        cell.vHalves[k] = gaussArea(surface, vParts[k]);
    }
    const double uChange = cell.uHalves[0] + cell.uHalves[1] - coarse;
    const double vChange = cell.vHalves[0] + cell.vHalves[1] - coarse;
    // Each halving removes most of the error along its direction: both corrections together.
    cell.area = coarse + uChange + vChange;
    cell.error = std::abs(uChange) + std::abs(vChange);
    cell.splitAcrossU = std::abs(uChange) >= std::abs(vChange);
    return cell;
}

} // namespace

CubatureResult integrateAreaAdaptively(const Surface& surface, const std::vector<ParameterRectangle>& pieces,
                                       double tolerance, int refinementBudget)
{
    std::priority_queue<Cell> cells;
    double error = 0.0;
    for (const auto& piece : pieces) {
        Cell cell = refinedCell(surface, piece, gaussArea(surface, piece));
        error += cell.error;
        cells.push(cell);
    }
    for (int split = 0; split < refinementBudget && error > tolerance && !cells.empty(); ++split) {
        const Cell worst = cells.top();
        cells.pop();
        error -= worst.error;
        const auto parts = halves(worst.rectangle, worst.splitAcrossU);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            Cell child =
                refinedCell(surface, parts[k], worst.splitAcrossU ? worst.uHalves[k] : worst.vHalves[k]);
            error += child.error;
            cells.push(child);
        }
    }
    // Summed afresh: the running error drifts by rounding over many splits.
    CubatureResult result;
    for (; !cells.empty(); cells.pop()) {
        result.area += cells.top().area;
        result.errorEstimate += cells.top().error;
    }
    result.settled = result.errorEstimate <= tolerance;
    return result;
}

} // namespace orn::geometry
