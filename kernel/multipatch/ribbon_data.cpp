/*
 * Evaluates a sampled ribbon by local polynomial interpolation along the side and a Taylor sum
 * across it. Positions come from a sample's index in the vector, and the stored s is not read when
 * blending, so insertion order defines the geometry. A query clamps s, scales it to sample steps
 * and blends a window of up to four neighbours with Lagrange weights. Surface points go through
 * the jet, while whole-sample queries blend the fields directly. At least one sample must be added
 * before a query.
 */
#include "multipatch/ribbon_data.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tolvane::g2_system {

namespace {

// Lagrange weights of the samples first … first + count − 1 at the sample position x (in sample
// steps), with their first and second derivatives by x.
struct Weights {
    int first = 0;
    int count = 0;
    std::array<std::array<double, 4>, 3> of{}; // of[k][j]: k-th derivative of sample j's weight
};

Weights lagrangeWeights(double x, int samples)
{
    Weights w;
    w.count = std::min(4, samples);
    // Centres the window on the interval holding x, then shifts it inward at the ends. With 10
    // samples, x = 5.3 gives samples 4 to 7, and x = 9 gives 8 clamped to 6, so samples 6 to 9.
    w.first = std::clamp(static_cast<int>(std::floor(x)) - (w.count / 2 - 1), 0, samples - w.count);
    const auto node = [&](int j) { return static_cast<double>(w.first + j); };
    for (int j = 0; j < w.count; ++j) {
        double denominator = 1.0;
        for (int m = 0; m < w.count; ++m)
            if (m != j)
                denominator *= node(j) - node(m);
        // The product Π (x − x_m) over m ≠ j and its derivatives by the product rule.
        double value = 1.0;
        double first = 0.0;
        double second = 0.0;
        for (int m = 0; m < w.count; ++m) {
            if (m == j)
                continue;
            const double factor = x - node(m);
            // Highest derivative first, since each update needs the lower ones from before this
            // factor. Two factors a and b end with second = 2, first = a + b, value = ab.
            second = second * factor + 2.0 * first;
            first = first * factor + value;
            value *= factor;
        }
        w.of[0][static_cast<std::size_t>(j)] = value / denominator;
        w.of[1][static_cast<std::size_t>(j)] = first / denominator;
        w.of[2][static_cast<std::size_t>(j)] = second / denominator;
    }
    return w;
}

void requireSamples(const std::vector<RibbonSample>& samples)
{
    if (samples.empty())
        throw std::runtime_error("RibbonData: no samples available");
}

} // namespace

void RibbonData::add_sample(const RibbonSample& sample)
{
    samples.push_back(sample);
}

RibbonJet RibbonData::jet_at(double s) const
{
    requireSamples(samples);
    RibbonJet jet;
    for (auto& across : jet.derivative)
        across.fill(Eigen::Vector3d::Zero());
    const int n = static_cast<int>(samples.size());
    // A single sample gives a ribbon constant along s, so the derivatives along s stay zero.
    if (n == 1) {
        jet.derivative[0][0] = samples[0].position;
        jet.derivative[1][0] = samples[0].cross_tangent;
        jet.derivative[2][0] = type == LINEAR ? Eigen::Vector3d::Zero() : samples[0].cross_curvature;
        return jet;
    }
    const double steps = n - 1;
    const Weights w = lagrangeWeights(std::clamp(s, 0.0, 1.0) * steps, n);
    for (int k = 0; k < 3; ++k) {
        // With 5 samples the factors are 1, 4 and 16 for k = 0, 1, 2.
        const double scale = std::pow(steps, k); // d/ds = (n − 1) d/dx
        for (int j = 0; j < w.count; ++j) {
            const RibbonSample& sample = samples[static_cast<std::size_t>(w.first + j)];
            const double weight = scale * w.of[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
            jet.derivative[0][static_cast<std::size_t>(k)] += weight * sample.position;
            jet.derivative[1][static_cast<std::size_t>(k)] += weight * sample.cross_tangent;
            if (type != LINEAR)
                jet.derivative[2][static_cast<std::size_t>(k)] += weight * sample.cross_curvature;
        }
    }
    return jet;
}

RibbonSample RibbonData::get_sample_at(double s) const
{
    requireSamples(samples);
    const int n = static_cast<int>(samples.size());
    if (n == 1)
        return samples[0];
    const double clamped = std::clamp(s, 0.0, 1.0);
    const Weights w = lagrangeWeights(clamped * (n - 1), n);
    RibbonSample result;
    result.s = clamped;
    for (int j = 0; j < w.count; ++j) {
        const RibbonSample& sample = samples[static_cast<std::size_t>(w.first + j)];
        const double weight = w.of[0][static_cast<std::size_t>(j)];
        result.position += weight * sample.position;
        result.cross_tangent += weight * sample.cross_tangent;
        result.normal += weight * sample.normal;
        // Blended whatever the ribbon type, unlike in jet_at, which leaves the curvature row zero
        // for LINEAR.
        result.cross_curvature += weight * sample.cross_curvature;
        result.transverse_curvature += weight * sample.transverse_curvature;
    }
    // A blend of unit vectors is generally shorter than one; a zero sum stays zero.
    if (result.normal.norm() > 0.0)
        result.normal.normalize();
    return result;
}

Eigen::Vector3d RibbonData::evaluate(double s, double d) const
{
    const RibbonJet jet = jet_at(s);
    // For a LINEAR ribbon the last term vanishes because jet_at returns zero there.
    return jet.derivative[0][0] + d * jet.derivative[1][0] + 0.5 * d * d * jet.derivative[2][0];
}

void RibbonData::reverse_samples()
{
    std::reverse(samples.begin(), samples.end());
    const auto n = samples.size();
    // Renumbers s to ascend from 0 to 1 again; a lone sample gets 0, avoiding 0 / 0.
    for (std::size_t k = 0; k < n; ++k)
        samples[k].s = n == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(n - 1);
}

} // namespace tolvane::g2_system
