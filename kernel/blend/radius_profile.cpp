/*
 * Gives a radius along a fraction t from two parallel lists, under the law chosen at construction.
 * For the spline law the constructor solves the second derivatives once, so at() then only finds a
 * span and blends its two ends. The Bezier law has no spans: its lists are control points, and
 * bezierAt() searches the curve for t. The code relies on both lists being non-empty, equally long
 * and in increasing order of fraction.
 */
#include "blend/radius_profile.h"

#include <algorithm>
#include <numeric>

namespace orn::geometry::blend {

namespace {

// Second derivatives of the natural cubic spline through (x[k], y[k]): the tridiagonal system of
// the continuous first derivative, solved by elimination, with zero at both ends.
std::vector<double> naturalSplineCurvatures(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t n = x.size();
    std::vector<double> m(n, 0.0);
    // Without an interior point there is nothing to solve, and zero curvatures reduce the spline
    // to a straight line.
    if (n < 3)
        return m;
    std::vector<double> diagonal(n, 0.0);
    std::vector<double> right(n, 0.0);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double h0 = x[k] - x[k - 1];
        const double h1 = x[k + 1] - x[k];
        diagonal[k] = 2.0 * (h0 + h1);
        right[k] = 6.0 * ((y[k + 1] - y[k]) / h1 - (y[k] - y[k - 1]) / h0);
    }
    // The matrix is symmetric, so the same h serves as the entry below and above the diagonal.
    for (std::size_t k = 2; k + 1 < n; ++k) {
        const double h = x[k] - x[k - 1];
        const double factor = h / diagonal[k - 1];
        diagonal[k] -= factor * h;
        right[k] -= factor * right[k - 1];
    }
    // Starts from the zero end curvature m[n - 1]. Points (0, 1), (0.5, 2), (1, 1) give diagonal
    // 2, right -24 and m[1] = -12.
    for (std::size_t k = n - 2; k >= 1; --k) {
        const double h = x[k + 1] - x[k];
        m[k] = (right[k] - h * m[k + 1]) / diagonal[k];
    }
    return m;
}

} // namespace

RadiusProfile::RadiusProfile(std::vector<double> fractions_, std::vector<double> values_, RadiusLaw law_)
    : fractions(std::move(fractions_)), values(std::move(values_)), law(law_)
{
    // Reads the members, because the parameters have already been moved from.
    if (law == RadiusLaw::CubicSpline)
        curvatures = naturalSplineCurvatures(fractions, values);
}

RadiusProfile::RadiusProfile(const double* fractions_, const double* values_, int count, RadiusLaw law_)
    : RadiusProfile(std::vector<double>(fractions_, fractions_ + count), std::vector<double>(values_, values_ + count),
                    law_)
{
}

double RadiusProfile::at(double t) const
{
    // These two exits hold the end values outside the range and ensure that the search below finds
    // a span with both ends.
    if (t <= fractions.front())
        return values.front();
    if (t >= fractions.back())
        return values.back();
    if (law == RadiusLaw::Bezier)
        return bezierAt(t);
    // A t on an inner fraction belongs to the span that starts there, so h is never zero even
    // where fractions repeat.
    const auto upper = std::upper_bound(fractions.begin(), fractions.end(), t);
    const std::size_t k = static_cast<std::size_t>(upper - fractions.begin()) - 1;
    const double h = fractions[k + 1] - fractions[k];
    const double s = (t - fractions[k]) / h;
    switch (law) {
    case RadiusLaw::Smooth:
        // The slope is zero at both ends of each span; s = 0.25 gives a weight of 0.15625.
        return values[k] + (values[k + 1] - values[k]) * s * s * (3.0 - 2.0 * s);
    case RadiusLaw::CubicSpline:
        return (1.0 - s) * values[k] + s * values[k + 1] +
               h * h / 6.0 * (((1.0 - s) * (1.0 - s) * (1.0 - s) - (1.0 - s)) * curvatures[k] +
                              (s * s * s - s) * curvatures[k + 1]);
    default:
        return values[k] + s * (values[k + 1] - values[k]);
    }
}

double RadiusProfile::bezierAt(double t) const
{
    // The curve's t grows with its own parameter w (the control fractions increase), so w is
    // found by bisection; each point by de Casteljau.
    const auto point = [this](double w) {
        // Copies, since each level overwrites the points in place.
        std::vector<double> x = fractions;
        std::vector<double> y = values;
        for (std::size_t level = 1; level < x.size(); ++level) {
            for (std::size_t k = 0; k + level < x.size(); ++k) {
                x[k] = (1.0 - w) * x[k] + w * x[k + 1];
                y[k] = (1.0 - w) * y[k] + w * y[k + 1];
            }
        }
        return std::pair{x.front(), y.front()};
    };
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 60; ++step) {
        const double middle = 0.5 * (low + high);
        (point(middle).first < t ? low : high) = middle;
    }
    return point(0.5 * (low + high)).second;
}

double RadiusProfile::mean() const
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double RadiusProfile::largest() const
{
    // Under the Bezier law this is a bound the curve may not reach: values 1, 3, 1 at even
    // fractions peak at 2.
    return *std::max_element(values.begin(), values.end());
}

std::vector<double> RadiusProfile::joints() const
{
    std::vector<double> result;
    // The other laws have no slope or curvature jumps at inner fractions.
    if (law != RadiusLaw::Linear && law != RadiusLaw::Smooth)
        return result;
    for (const double t : fractions) {
        if (t > 0.0 && t < 1.0)
            result.push_back(t);
    }
    return result;
}

} // namespace orn::geometry::blend
