#include "blend/radius_profile.h"

#include <algorithm>
#include <numeric>

namespace orn::geometry::blend {

RadiusProfile::RadiusProfile(std::vector<double> fractions_, std::vector<double> values_)
    : fractions(std::move(fractions_)), values(std::move(values_))
{
}

RadiusProfile::RadiusProfile(const double* fractions_, const double* values_, int count)
    : fractions(fractions_, fractions_ + count), values(values_, values_ + count)
{
}

double RadiusProfile::at(double t) const
{
    if (t <= fractions.front())
        return values.front();
    if (t >= fractions.back())
        return values.back();
    const auto upper = std::upper_bound(fractions.begin(), fractions.end(), t);
    const std::size_t k = static_cast<std::size_t>(upper - fractions.begin()) - 1;
    const double s = (t - fractions[k]) / (fractions[k + 1] - fractions[k]);
    return values[k] + s * (values[k + 1] - values[k]);
}

double RadiusProfile::mean() const
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double RadiusProfile::largest() const
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace orn::geometry::blend
