#pragma once

// A value (radius or distance) given at increasing fractions t in [0, 1] of a parameter range,
// interpolated linearly between them and held constant beyond the first and the last.

#include <vector>

namespace orn::geometry::blend {

class RadiusProfile {
public:
    // The caller has checked: at least one entry, equal lengths, fractions strictly increasing.
    RadiusProfile(std::vector<double> fractions, std::vector<double> values);
    RadiusProfile(const double* fractions, const double* values, int count);

    double at(double t) const;
    double mean() const;
    double largest() const;

private:
    std::vector<double> fractions;
    std::vector<double> values;
};

} // namespace orn::geometry::blend
