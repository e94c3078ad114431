#include "multipatch/ribbon_sheet.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tolvane::g2_system {

namespace {

// The height's least degree over a face of `sides` sides: a quartic could not follow a torus across
// a face of eleven sides nor a cubic sheet across one of nine (0.267 and 0.159 rad off its normal
// inside, though within its ribbons' data round the sides).
int leastDegreeFor(std::size_t sides)
{
    return sides >= 9 ? 6 : 4;
}

// The most: where the least degree misses the ribbons the next is tried. A face wrapped 120° round
// a cylinder, steep over its mean plane at both ends, has its ribbons missed by a quartic over
// eight sides and a sextic over nine (4.6e-3 and 1.3e-3 of the size) and kept by an octic
// (3.3e-4); blended plainly its patch stood 0.0647 rad off the cylinder over eight sides, across
// the octic 0.0123. A face of six sides or fewer is held by too few data for more than a quartic:
// across a sextic, the faces of bands a third of the way round a cylinder stood 5.7e-3 of the size
// off it, where blended plainly they are the cylinder. A height of degree ten kept the ribbons of
// a lone face of ten sides wrapped 115° round a cylinder, but rang between them (0.27 rad off
// inside).
int mostDegreeFor(std::size_t sides)
{
    return sides >= 7 ? 8 : 4;
}

// The powers (a, b) of a height's monomials x^a y^b up to `degree`.
std::vector<std::array<int, 2>> powers(int degree)
{
    std::vector<std::array<int, 2>> p;
    for (int total = 0; total <= degree; ++total)
        for (int a = total; a >= 0; --a)
            p.push_back({a, total - a});
    return p;
}

// x^a, or 0 for a below 0.
double power(double x, int a)
{
    return a < 0 ? 0.0 : std::pow(x, a);
}

// Samples per side where the ribbons' data are read.
constexpr int kSamplesPerSide = 16;

// The rows' weights: the curves are the network's own, their ribbons' normals and curvatures
// across are read off the nodes' frames, and the curvatures the least closely.
constexpr std::array<double, 4> kWeights = {100.0, 10.0, 10.0, 1.0};

// The steepest a ribbon's normal may lean from the face's mean normal for a height over its plane
// (its cosine).
constexpr double kLeastNormalCosine = 0.2;

// How closely the sheet must keep to the ribbons' data: points over the face's size, slopes, and
// curvatures across times the size. On paraboloids of radius 3 to 0.31 of their faces the ribbons
// of faces of five and eight sides keep the sheet to 1.5e-4, 3.7e-3 and 0.085 (their curvatures
// across are read off the nodes' frames, and miss the most).
constexpr double kPointsTo = 1e-3;
constexpr double kSlopesTo = 2e-2;
constexpr double kCurvaturesTo = 1e-1;

} // namespace

std::optional<RibbonSheet> RibbonSheet::fit(const std::vector<Ribbon>& ribbons,
                                            const std::vector<Eigen::Vector3d>& ribbon_origins)
{
    RibbonSheet sheet;
    sheet.centre_ = Eigen::Vector3d::Zero();
    const auto n = ribbons.size();
    std::vector<Sample> samples;
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < kSamplesPerSide; ++k) {
            const double s = static_cast<double>(k) / kSamplesPerSide;
            samples.push_back({ribbons[i].evaluate_from_origin(s, 0.0) + ribbon_origins[i], ribbons[i].frame(s)});
            normal += samples.back().frame.normal;
            sheet.centre_ += samples.back().position / static_cast<double>(kSamplesPerSide * n);
        }
    if (!(normal.norm() > 0.0))
        return std::nullopt;
    sheet.normal_ = normal.normalized();
    sheet.e1_ = sheet.normal_.unitOrthogonal();
    sheet.e2_ = sheet.normal_.cross(sheet.e1_);
    sheet.size_ = 0.0;
    for (const Sample& sample : samples)
        sheet.size_ = std::max(sheet.size_, (sample.position - sheet.centre_).norm());
    if (!(sheet.size_ > 0.0))
        return std::nullopt;
    for (const Sample& sample : samples)
        if (!(sample.frame.normal.dot(sheet.normal_) > kLeastNormalCosine))
            return std::nullopt;

    for (int degree = leastDegreeFor(n); degree <= mostDegreeFor(n); degree += 2)
        if (sheet.fit_height(samples, degree))
            return sheet;
    return std::nullopt;
}

bool RibbonSheet::fit_height(const std::vector<Sample>& samples, int degree)
{
    // Rows per sample: the height, its two slopes and the curvature across, all in the face's size.
    powers_ = powers(degree);
    const auto& terms = powers_;
    const auto count = static_cast<Eigen::Index>(terms.size());
    const auto rows = static_cast<Eigen::Index>(4 * samples.size());
    Eigen::MatrixXd a(rows, count);
    Eigen::VectorXd b(rows);
    Eigen::Index row = 0;
    for (const Sample& sample : samples) {
        const Eigen::Vector3d r = (sample.position - centre_) / size_;
        const double x = r.dot(e1_);
        const double y = r.dot(e2_);
        const Eigen::Vector3d& m = sample.frame.normal;
        const double up = m.dot(normal_);
        const Eigen::Vector2d across(sample.frame.cross_tangent.dot(e1_), sample.frame.cross_tangent.dot(e2_));
        for (Eigen::Index t = 0; t < count; ++t) {
            const auto [i, j] = terms[static_cast<std::size_t>(t)];
            a(row, t) = power(x, i) * power(y, j);
            a(row + 1, t) = i * power(x, i - 1) * power(y, j);
            a(row + 2, t) = j * power(x, i) * power(y, j - 1);
            // A height's curvature along a unit tangent is its Hessian on the tangent's plane
            // coordinates over the length of (−∇h, 1), which is 1 / up.
            a(row + 3, t) = (across.x() * across.x() * i * (i - 1) * power(x, i - 2) * power(y, j) +
                             2 * across.x() * across.y() * i * j * power(x, i - 1) * power(y, j - 1) +
                             across.y() * across.y() * j * (j - 1) * power(x, i) * power(y, j - 2)) *
                            up;
        }
        b(row) = r.dot(normal_);
        b(row + 1) = -m.dot(e1_) / up;
        b(row + 2) = -m.dot(e2_) / up;
        b(row + 3) = sample.frame.cross_curvature * size_;
        for (int k = 0; k < 4; ++k) {
            a.row(row + k) *= kWeights[static_cast<std::size_t>(k)];
            b(row + k) *= kWeights[static_cast<std::size_t>(k)];
        }
        row += 4;
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    if (qr.rank() < count)
        return false;
    coefficients_ = qr.solve(b);
    Eigen::VectorXd miss = a * coefficients_ - b;
    for (Eigen::Index k = 0; k < rows; ++k)
        miss(k) /= kWeights[static_cast<std::size_t>(k % 4)];
    for (Eigen::Index k = 0; k < rows; k += 4) {
        const double slope_miss = std::hypot(miss(k + 1), miss(k + 2));
        if (!(std::abs(miss(k)) <= kPointsTo && slope_miss <= kSlopesTo && std::abs(miss(k + 3)) <= kCurvaturesTo))
            return false;
    }
    return true;
}

Eigen::Vector3d RibbonSheet::step_onto(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d r = (point - centre_) / size_;
    const double x = r.dot(e1_);
    const double y = r.dot(e2_);
    double height = 0.0;
    for (Eigen::Index t = 0; t < coefficients_.size(); ++t)
        height += coefficients_(t) * power(x, powers_[static_cast<std::size_t>(t)][0]) *
                  power(y, powers_[static_cast<std::size_t>(t)][1]);
    return (height - r.dot(normal_)) * size_ * normal_;
}

} // namespace tolvane::g2_system
