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

// a (a − 1) … (a − k + 1): the factor the k-th derivative of x^a brings down (0 where a < k).
double falling(int a, int k)
{
    double f = 1.0;
    for (int m = 0; m < k; ++m)
        f *= a - m;
    return f;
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

// How far into the face (over its size) the sheet is read against the ribbons, to tell a height
// that follows them from one that rings between them.
constexpr double kInsideDepth = 0.15;

// A height of degree six or more is also fitted with its derivatives of that order held down over
// the face, by kBending against the points' weight, on a grid of 2 kBendingGrid + 1 points a side
// over the unit square. Nine sides wrapped 120° round a cylinder kept their ribbons across a plain
// octic, which rang between them 0.0885 rad off the cylinder inside (its ribbons 1.8e-3 of the
// size off it 0.15 of the size in); so held, 0.0082. Of nine sides 1:2 long there, no plain
// octic kept the ribbons and the plain blend stood 0.0696 rad off; the held octic, 0.0067.
constexpr int kBendingOrder = 6;
constexpr double kBending = 1e-4;
constexpr int kBendingGrid = 10;

} // namespace

std::optional<std::vector<RibbonSheet::Sample>> RibbonSheet::set_plane(const std::vector<Ribbon>& ribbons,
                                                                         const std::vector<Eigen::Vector3d>& ribbon_origins)
{
    centre_ = Eigen::Vector3d::Zero();
    const auto n = ribbons.size();
    std::vector<Sample> samples;
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < kSamplesPerSide; ++k) {
            const double s = static_cast<double>(k) / kSamplesPerSide;
            samples.push_back({ribbons[i].evaluate_from_origin(s, 0.0) + ribbon_origins[i], ribbons[i].frame(s)});
            normal += samples.back().frame.normal;
            centre_ += samples.back().position / static_cast<double>(kSamplesPerSide * n);
        }
    if (!(normal.norm() > 0.0))
        return std::nullopt;
    normal_ = normal.normalized();
    e1_ = normal_.unitOrthogonal();
    e2_ = normal_.cross(e1_);
    size_ = 0.0;
    for (const Sample& sample : samples)
        size_ = std::max(size_, (sample.position - centre_).norm());
    if (!(size_ > 0.0))
        return std::nullopt;
    for (const Sample& sample : samples)
        if (!(sample.frame.normal.dot(normal_) > kLeastNormalCosine))
            return std::nullopt;
    return samples;
}

std::optional<RibbonSheet> RibbonSheet::on_surface(const std::vector<Ribbon>& ribbons,
                                                   const std::vector<Eigen::Vector3d>& ribbon_origins,
                                                   const gregory_patch::HeldSurface& surface,
                                                   const Eigen::Vector3d& origin)
{
    RibbonSheet sheet;
    if (!sheet.set_plane(ribbons, ribbon_origins))
        return std::nullopt;
    sheet.surface_ = surface;
    sheet.surface_->middle -= origin;
    return sheet;
}

std::optional<RibbonSheet> RibbonSheet::fit(const std::vector<Ribbon>& ribbons,
                                            const std::vector<Eigen::Vector3d>& ribbon_origins)
{
    RibbonSheet sheet;
    const auto n = ribbons.size();
    const auto framed = sheet.set_plane(ribbons, ribbon_origins);
    if (!framed)
        return std::nullopt;
    const std::vector<Sample>& samples = *framed;

    // The least degree with a height that keeps to the ribbons' data; of its heights, plain and
    // held against bending, the one that keeps closer to the ribbons a little way into the face,
    // where a height that keeps to them only at their curves rings.
    for (int degree = leastDegreeFor(n); degree <= mostDegreeFor(n); degree += 2) {
        std::optional<RibbonSheet> best;
        double best_miss = 0.0;
        for (const double bending : {0.0, kBending}) {
            if (bending > 0.0 && degree < kBendingOrder)
                continue;
            if (!sheet.fit_height(samples, degree, bending))
                continue;
            const double miss = sheet.miss_inside(ribbons, ribbon_origins);
            if (!best || miss < best_miss) {
                best = sheet;
                best_miss = miss;
            }
        }
        if (best)
            return best;
    }
    return std::nullopt;
}

double RibbonSheet::miss_inside(const std::vector<Ribbon>& ribbons,
                                const std::vector<Eigen::Vector3d>& ribbon_origins) const
{
    double miss = 0.0;
    for (std::size_t i = 0; i < ribbons.size(); ++i)
        for (int k = 0; k < kSamplesPerSide; ++k) {
            const double s = (k + 0.5) / kSamplesPerSide;
            const Eigen::Vector3d p = ribbons[i].evaluate_from_origin(s, kInsideDepth * size_) + ribbon_origins[i];
            miss = std::max(miss, step_onto(p).norm());
        }
    return miss / size_;
}

std::vector<Eigen::Vector2d> RibbonSheet::inside_points(const std::vector<Sample>& samples) const
{
    std::vector<Eigen::Vector2d> rim;
    for (const Sample& sample : samples) {
        const Eigen::Vector3d r = (sample.position - centre_) / size_;
        rim.emplace_back(r.dot(e1_), r.dot(e2_));
    }
    // The rim lies within the unit disc of the sheet's plane; the grid's points within the rim, by
    // how often a ray from each crosses it.
    std::vector<Eigen::Vector2d> inside;
    for (int gx = -kBendingGrid; gx <= kBendingGrid; ++gx)
        for (int gy = -kBendingGrid; gy <= kBendingGrid; ++gy) {
            const Eigen::Vector2d q(static_cast<double>(gx) / kBendingGrid, static_cast<double>(gy) / kBendingGrid);
            bool in = false;
            for (std::size_t k = 0, l = rim.size() - 1; k < rim.size(); l = k++)
                if ((rim[k].y() > q.y()) != (rim[l].y() > q.y()) &&
                    q.x() < rim[k].x() + (rim[l].x() - rim[k].x()) * (q.y() - rim[k].y()) / (rim[l].y() - rim[k].y()))
                    in = !in;
            if (in)
                inside.push_back(q);
        }
    return inside;
}

bool RibbonSheet::fit_height(const std::vector<Sample>& samples, int degree, double bending)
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
    if (bending > 0.0) {
        // Rows that hold the height's derivatives of kBendingOrder down over the face, each
        // weighed as its share of the whole: a height's highest terms take up only what the
        // ribbons ask of them.
        const std::vector<Eigen::Vector2d> inside = inside_points(samples);
        const double weight = bending / std::sqrt(static_cast<double>(inside.size()));
        const auto per_point = static_cast<Eigen::Index>(kBendingOrder + 1);
        Eigen::MatrixXd held(rows + per_point * static_cast<Eigen::Index>(inside.size()), count);
        held.topRows(rows) = a;
        Eigen::Index at = rows;
        for (const Eigen::Vector2d& q : inside)
            for (int dy = 0; dy <= kBendingOrder; ++dy, ++at) {
                const int dx = kBendingOrder - dy;
                // The mixed derivatives counted as often as they occur in the full tensor.
                const double share = std::sqrt(falling(kBendingOrder, dy) / falling(dy, dy));
                for (Eigen::Index t = 0; t < count; ++t) {
                    const auto [i, j] = terms[static_cast<std::size_t>(t)];
                    held(at, t) = weight * share * falling(i, dx) * falling(j, dy) * power(q.x(), i - dx) *
                                  power(q.y(), j - dy);
                }
            }
        Eigen::VectorXd target = Eigen::VectorXd::Zero(held.rows());
        target.head(rows) = b;
        coefficients_ = Eigen::ColPivHouseholderQR<Eigen::MatrixXd>(held).solve(target);
    } else {
        coefficients_ = qr.solve(b);
    }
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
    if (surface_)
        return surface_->step_along(point, normal_);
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
