/*
 * Prepares caller input for the fitting methods: point lists become one flat coordinate array,
 * refused whole if any coordinate is NaN or infinite, and option words become lower case.
 */
#include "binding/fitting_support.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fitting_support {

std::optional<std::vector<double>> flat_points(const PointList& points)
{
    std::vector<double> values;
    values.reserve(points.size() * 3);
    for (const Eigen::Vector3d& point : points) {
        if (!point.allFinite()) {
            return std::nullopt;
        }
        values.insert(values.end(), {point.x(), point.y(), point.z()});
    }
    return values;
}

std::string lower_case(std::string text)
{
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace fitting_support
