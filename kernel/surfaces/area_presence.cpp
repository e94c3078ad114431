#include "surfaces/area_presence.h"

#include "foundation/model_size.h"
#include "surfaces/surface.h"
#include "surfaces/surface_spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orn::geometry {

namespace {

// Samples per smooth piece and direction; pieces that are a whole domain get more, since a
// swept or ruled surface can hide a short stretch with area inside one piece.
constexpr int kSamplesPerSpan = 4;
constexpr int kSamplesPerWholeDomain = 24;

// |Su × Sv| at (u, v); NaN where the surface cannot be evaluated there.
double areaDensity(const Surface& surface, double u, double v)
{
    try {
        const auto e = surface.evaluateDerivatives(u, v, 1);
        return e.valid ? e.du.cross(e.dv).magnitude() : std::numeric_limits<double>::quiet_NaN();
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace

bool hasNoArea(const Surface& surface)
{
    const BoundingBox box = surface.getBoundingBox();
    if (box.isEmpty())
        return false;
    const double size = box.diagonal().magnitude();
    if (!(size > 0.0))
        return std::isfinite(size);
    const double widthRatio = std::max(kNoAreaRatio, foundation::coordinateRounding(box) / size);
    const ParameterDomain d = surface.getParameterDomain();
    const double domainArea = std::abs((d.uMax - d.uMin) * (d.vMax - d.vMin));
    // |Su × Sv| · domain area is the area the density at a sample would give the whole domain.
    const double threshold = widthRatio * size * size / domainArea;

    const SurfaceSpans spans = creaseFreeSpans(surface);
    const int uSamples = spans.u.size() == 2 ? kSamplesPerWholeDomain : kSamplesPerSpan;
    const int vSamples = spans.v.size() == 2 ? kSamplesPerWholeDomain : kSamplesPerSpan;
    bool evaluated = false;
    for (std::size_t i = 0; i + 1 < spans.u.size(); ++i)
        for (std::size_t j = 0; j + 1 < spans.v.size(); ++j)
            for (int a = 0; a < uSamples; ++a)
                for (int b = 0; b < vSamples; ++b) {
                    // Inside the piece, off its edges, where collapsed edges and poles lie.
                    const double s = (a + 0.5) / uSamples;
                    const double t = (b + 0.5) / vSamples;
                    const double density = areaDensity(surface, spans.u[i] + s * (spans.u[i + 1] - spans.u[i]),
                                                       spans.v[j] + t * (spans.v[j + 1] - spans.v[j]));
                    if (!std::isfinite(density))
                        continue;
                    evaluated = true;
                    if (density > threshold)
                        return false;
                }
    return evaluated;
}

} // namespace orn::geometry
