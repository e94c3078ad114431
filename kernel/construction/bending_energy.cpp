/*
 * Sums the squared second derivatives of a surface at 9 x panels² Gauss points (576 for the
 * default 8), measured in parameter space, so the same shape parametrised differently gives a
 * different figure.
 */
#include "construction/bending_energy.h"

#include <array>

namespace orn::geometry {

double bendingEnergy(const Surface& surface, int panels)
{
    static constexpr std::array<double, 3> nodes = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static constexpr std::array<double, 3> weights = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    const ParameterDomain d = surface.getParameterDomain();
    const double hu = d.uLength() / panels;
    const double hv = d.vLength() / panels;
    double energy = 0.0;
    for (int i = 0; i < panels; ++i) {
        for (int j = 0; j < panels; ++j) {
            for (std::size_t a = 0; a < nodes.size(); ++a) {
                for (std::size_t b = 0; b < nodes.size(); ++b) {
                    // Maps a node from [-1, 1] into panel i: with hu = 0.25, i = 2 and node 0 the
                    // sample lies 2.5 x 0.25 = 0.625 past uMin, the panel's middle.
                    const double u = d.uMin + hu * (i + 0.5 * (nodes[a] + 1.0));
                    const double v = d.vMin + hv * (j + 0.5 * (nodes[b] + 1.0));
                    const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
                    if (!e.valid) {
                        continue;
                    }
                    const double density = e.duu.asVector().squaredNorm() + 2.0 * e.duv.asVector().squaredNorm() +
                                           e.dvv.asVector().squaredNorm();
                    energy += weights[a] * weights[b] * density;
                }
            }
        }
    }
    // The weights sum to 2 each way, so 0.25 scales their product to the area of one panel.
    return energy * 0.25 * hu * hv;
}

} // namespace orn::geometry
