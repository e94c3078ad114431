#include "surfaces/parameter_keeping_image.h"

#include "surfaces/held_surface_fit.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Transform3D;

bool keepsParameters(const Surface& surface, const Transform3D& t, const Surface& image, double* gap,
                     double* tolerance)
{
    // A change of parameters leaves the image on the mapped surface but moves points along it by
    // a fraction of its size, far past the model tolerance a held image keeps; the grid is odd so
    // that it does not fall only on the knots, where an exact form's parameters agree.
    const ParameterDomain d = surface.getParameterDomain();
    constexpr int kSteps = 23;
    double largest = 0.0;
    double farthest = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const double u = d.uMin + (d.uMax - d.uMin) * i / kSteps;
            const double v = d.vMin + (d.vMax - d.vMin) * j / kSteps;
            const Point3D mapped = t.transform(surface.evaluate(u, v));
            largest = std::max(largest, mapped.distanceTo(image.evaluate(u, v)));
            farthest = std::max(farthest, mapped.asVector().norm());
        }
    }
    const double size = image.getBoundingBox().diagonal().magnitude();
    const double allowed = std::max(10.0 * kRelativeModelTolerance * size,
                                    64.0 * std::numeric_limits<double>::epsilon() * farthest);
    if (gap != nullptr)
        *gap = largest;
    if (tolerance != nullptr)
        *tolerance = allowed;
    return largest <= allowed;
}

std::unique_ptr<Surface> imageAtSameParameters(const Surface& surface, const Transform3D& t, const std::string& holder,
                                               std::string& refusal)
{
    std::unique_ptr<Surface> image = surface.transform(t);
    if (image == nullptr)
        return nullptr;
    double gap = 0.0;
    double tolerance = 0.0;
    if (keepsParameters(surface, t, *image, &gap, &tolerance))
        return image;
    std::ostringstream text;
    text << holder << " cannot follow this transform: its surface's image takes other parameters, lying " << gap
         << " from the transformed surface at the same parameters (tolerance " << tolerance
         << "), so what it holds in those parameters would lie elsewhere";
    refusal = text.str();
    return nullptr;
}

std::unique_ptr<Surface> requireImageAtSameParameters(const Surface& surface, const Transform3D& t,
                                                      const std::string& holder)
{
    std::string refusal;
    std::unique_ptr<Surface> image = imageAtSameParameters(surface, t, holder, refusal);
    if (image == nullptr && !refusal.empty())
        throw std::invalid_argument(refusal);
    return image;
}

} // namespace orn::geometry
