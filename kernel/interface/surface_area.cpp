/*
 * Estimates a surface's area by summing |du × dv| at 16 Gauss points per cell and repeating the
 * sum on ever finer grids. Each pass starts afresh, and only the previous total is kept for
 * comparison.
 */
#include "interface/surface_area.h"

#include "surfaces/surface.h"

#include <array>
#include <cmath>

namespace orn_internal {

namespace {

constexpr int kFirstGrid = 4;
constexpr int kLastGrid = 128;

// Four-point Gauss–Legendre rule on [-1, 1].
constexpr std::array<double, 4> kNodes = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                          0.8611363115940526};
constexpr std::array<double, 4> kWeights = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                            0.3478548451374538};

double areaOnGrid(const orn::geometry::Surface& surface, int cells)
{
    const auto d = surface.getParameterDomain();
    const double du = d.uLength() / cells;
    const double dv = d.vLength() / cells;
    double area = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    // Maps a node from [-1, 1] into cell i: the first node lies about 0.069 of a
                    // cell past its start.
                    const double u = d.uMin + du * (i + 0.5 * (kNodes[a] + 1.0));
                    const double v = d.vMin + dv * (j + 0.5 * (kNodes[b] + 1.0));
                    const auto e = surface.evaluateDerivatives(u, v, 1);
                    // A sample without valid derivatives adds nothing.
                    if (e.valid)
                        area += kWeights[a] * kWeights[b] * e.du.cross(e.dv).magnitude();
                }
    // The factor 0.25 is ½ × ½, from mapping each cell to [-1, 1] in both directions.
    return std::abs(area * 0.25 * du * dv);
}

} // namespace

AreaEstimate integrateSurfaceArea(const orn::geometry::Surface& surface, double tolerance)
{
    AreaEstimate estimate{areaOnGrid(surface, kFirstGrid), false};
    // Tries 8, 16, 32, 64 and 128 cells per direction; without agreement the finest estimate is
    // returned with converged false.
    for (int cells = 2 * kFirstGrid; cells <= kLastGrid && !estimate.converged; cells *= 2) {
        const double refined = areaOnGrid(surface, cells);
        estimate.converged = std::abs(refined - estimate.area) <= tolerance;
        estimate.area = refined;
    }
    return estimate;
}

} // namespace orn_internal
