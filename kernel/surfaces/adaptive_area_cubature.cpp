#include "surfaces/adaptive_area_cubature.h"

#include "surfaces/surface.h"

#include <algorithm>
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

// Two-point rule, for the check of cells that cover many spans.
constexpr std::array<double, 2> kCheckNodes = {-0.5773502691896258, 0.5773502691896258};
constexpr std::array<double, 2> kCheckWeights = {1.0, 1.0};

template <std::size_t N>
double gaussArea(const Surface& surface, const ParameterRectangle& r, const std::array<double, N>& nodes,
                 const std::array<double, N>& weights)
{
    const double hu = 0.5 * (r.u1 - r.u0);
    const double hv = 0.5 * (r.v1 - r.v0);
    double sum = 0.0;
    for (std::size_t a = 0; a < N; ++a)
        for (std::size_t b = 0; b < N; ++b) {
            const auto e = surface.evaluateDerivatives(r.u0 + hu * (nodes[a] + 1.0), r.v0 + hv * (nodes[b] + 1.0), 1);
            if (e.valid)
                sum += weights[a] * weights[b] * e.du.cross(e.dv).magnitude();
        }
    return sum * std::abs(hu * hv);
}

double gaussArea(const Surface& surface, const ParameterRectangle& r)
{
    return gaussArea(surface, r, kNodes, kWeights);
}

// [t0, t1] cut at the breaks strictly inside it.
std::vector<double> spanEnds(double t0, double t1, const std::vector<double>& breaks)
{
    std::vector<double> ends{t0};
    ends.insert(ends.end(), std::upper_bound(breaks.begin(), breaks.end(), t0),
                std::lower_bound(breaks.begin(), breaks.end(), t1));
    ends.push_back(t1);
    return ends;
}

// The two-point rule on every span of the cell: few evaluations per span, but some in each, so a
// feature narrower than the cell's own nodes is seen.
double spanBySpanArea(const Surface& surface, const std::vector<double>& uEnds, const std::vector<double>& vEnds)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < uEnds.size(); ++i)
        for (std::size_t j = 0; j + 1 < vEnds.size(); ++j)
            sum += gaussArea(surface, {uEnds[i], uEnds[i + 1], vEnds[j], vEnds[j + 1]}, kCheckNodes, kCheckWeights);
    return sum;
}

// Where [t0, t1] splits: at its middle break when it holds any (the cell's ends are breaks or
// midpoints, so a break strictly inside is one it straddles), else at its midpoint.
double splitPoint(double t0, double t1, const std::vector<double>& breaks)
{
    const auto first = std::upper_bound(breaks.begin(), breaks.end(), t0);
    const auto last = std::lower_bound(first, breaks.end(), t1);
    if (first == last)
        return 0.5 * (t0 + t1);
    return *(first + (last - first - 1) / 2);
}

std::array<ParameterRectangle, 2> halves(const ParameterRectangle& r, bool acrossU, const SurfaceSpans& spans)
{
    if (acrossU) {
        const double um = splitPoint(r.u0, r.u1, spans.u);
        return {{{r.u0, um, r.v0, r.v1}, {um, r.u1, r.v0, r.v1}}};
    }
    const double vm = splitPoint(r.v0, r.v1, spans.v);
    return {{{r.u0, r.u1, r.v0, vm}, {r.u0, r.u1, vm, r.v1}}};
}

// Every kSpansPerStartingBlock-th break, with both ends.
std::vector<double> blockEnds(const std::vector<double>& breaks)
{
    std::vector<double> ends;
    for (std::size_t k = 0; k + 1 < breaks.size(); k += kSpansPerStartingBlock)
        ends.push_back(breaks[k]);
    ends.push_back(breaks.back());
    return ends;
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

// A cell over many spans that holds more than the tolerance could hide a narrow feature from all its
// nodes; the disagreement of the span-by-span rule with its estimate joins its error. (One that
// holds less is off by less than the tolerance unless a feature inside it outweighs the cell.)
Cell refinedCell(const Surface& surface, const ParameterRectangle& r, double coarse, const SurfaceSpans& spans,
                 double tolerance)
{
    Cell cell{r, {}, {}, 0.0, 0.0, true};
    const auto uParts = halves(r, true, spans);
    const auto vParts = halves(r, false, spans);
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
    const std::vector<double> uEnds = spanEnds(r.u0, r.u1, spans.u);
    const std::vector<double> vEnds = spanEnds(r.v0, r.v1, spans.v);
    if ((uEnds.size() > 2 || vEnds.size() > 2) && std::abs(cell.area) > tolerance)
        cell.error += std::abs(spanBySpanArea(surface, uEnds, vEnds) - cell.area);
    return cell;
}

} // namespace

CubatureResult integrateAreaAdaptively(const Surface& surface, const SurfaceSpans& spans, double tolerance,
                                       int refinementBudget)
{
    std::priority_queue<Cell> cells;
    double error = 0.0;
    const std::vector<double> uEnds = blockEnds(spans.u);
    const std::vector<double> vEnds = blockEnds(spans.v);
    for (std::size_t i = 0; i + 1 < uEnds.size(); ++i)
        for (std::size_t j = 0; j + 1 < vEnds.size(); ++j) {
            const ParameterRectangle block{uEnds[i], uEnds[i + 1], vEnds[j], vEnds[j + 1]};
            Cell cell = refinedCell(surface, block, gaussArea(surface, block), spans, tolerance);
            error += cell.error;
            cells.push(cell);
        }
    for (int split = 0; split < refinementBudget && error > tolerance && !cells.empty(); ++split) {
        const Cell worst = cells.top();
        cells.pop();
        error -= worst.error;
        const auto parts = halves(worst.rectangle, worst.splitAcrossU, spans);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const double coarse = worst.splitAcrossU ? worst.uHalves[k] : worst.vHalves[k];
            Cell child = refinedCell(surface, parts[k], coarse, spans, tolerance);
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
