#include "surfaces/surface_area.h"

#include "curves/curve.h"
#include "surfaces/parametric_surface.h"
#include "surfaces/surface.h"
#include "surfaces/sweep_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orn::geometry {

namespace {

constexpr int kFirstCells = 1;
// Gauss cells per direction on the whole domain at most; a surface of many spans shares them out.
constexpr int kLastCells = 128;
constexpr int kFewestLastCells = 8;

// Four-point Gauss–Legendre rule on [-1, 1].
constexpr std::array<double, 4> kNodes = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                          0.8611363115940526};
constexpr std::array<double, 4> kWeights = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                            0.3478548451374538};

struct Rectangle {
    double u0, u1, v0, v1;
};

// Gauss quadrature of |Su × Sv| on a grid of cells × cells over the rectangle.
double areaOver(const orn::geometry::Surface& surface, const Rectangle& r, int cells)
{
    const double du = (r.u1 - r.u0) / cells;
    const double dv = (r.v1 - r.v0) / cells;
    double area = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    const double u = r.u0 + du * (i + 0.5 * (kNodes[a] + 1.0));
                    const double v = r.v0 + dv * (j + 0.5 * (kNodes[b] + 1.0));
                    const auto e = surface.evaluateDerivatives(u, v, 1);
                    if (e.valid)
                        area += kWeights[a] * kWeights[b] * e.du.cross(e.dv).magnitude();
                }
    return area * 0.25 * std::abs(du * dv);
}

// The domain's ends with every distinct knot strictly between them.
std::vector<double> spanBreaks(double start, double end, const std::vector<double>& knots)
{
    std::vector<double> breaks{start};
    for (double knot : knots)
        if (knot > breaks.back() && knot < end)
            breaks.push_back(knot);
    breaks.push_back(end);
    return breaks;
}

// Where the surface may crease: between knot spans of a spline surface, and in u between the
// spans of a swept spline profile. Everything else is smooth over its whole domain.
std::pair<std::vector<double>, std::vector<double>> creaseFreeSpans(const orn::geometry::Surface& surface)
{
    const auto d = surface.getParameterDomain();
    std::vector<double> uKnots, vKnots;
    if (const auto* spline = dynamic_cast<const orn::geometry::SplineSurface*>(&surface)) {
        uKnots = spline->getUKnotVector();
        vKnots = spline->getVKnotVector();
    } else if (const auto* sweep = dynamic_cast<const orn::geometry::SweepSurface*>(&surface)) {
        if (const auto* profile = dynamic_cast<const orn::geometry::SplineCurve*>(sweep->getProfileCurve()))
            uKnots = profile->getKnotVector();
    }
    return {spanBreaks(d.uMin, d.uMax, uKnots), spanBreaks(d.vMin, d.vMax, vKnots)};
}

} // namespace

AreaEstimate integrateSurfaceArea(const orn::geometry::Surface& surface, double tolerance)
{
    const auto [uBreaks, vBreaks] = creaseFreeSpans(surface);
    const std::size_t uSpans = uBreaks.size() - 1;
    const std::size_t vSpans = vBreaks.size() - 1;
    const double spanTolerance = tolerance / double(uSpans * vSpans);
    const int lastCells = std::max(kFewestLastCells, kLastCells / int(std::max(uSpans, vSpans)));
    AreaEstimate estimate{0.0, true};
    for (std::size_t i = 0; i < uSpans; ++i) {
        for (std::size_t j = 0; j < vSpans; ++j) {
            const Rectangle span{uBreaks[i], uBreaks[i + 1], vBreaks[j], vBreaks[j + 1]};
            double area = areaOver(surface, span, kFirstCells);
            bool settled = false;
            for (int cells = 2 * kFirstCells; cells <= lastCells && !settled; cells *= 2) {
                const double refined = areaOver(surface, span, cells);
                settled = std::abs(refined - area) <= spanTolerance;
                area = refined;
            }
            estimate.area += area;
            estimate.converged = estimate.converged && settled;
        }
    }
    return estimate;
}

} // namespace orn::geometry
