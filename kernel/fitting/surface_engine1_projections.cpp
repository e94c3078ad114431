// The planar projections of surface engine 1 that give every point its (u, v).

#include "fitting/surface_engine1.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace orn::geometry {

using foundation::Point3D;

namespace {

struct Eigen3 {
    Eigen::Vector3d values;  // descending
    Eigen::Matrix3d vectors; // column k belongs to values[k]
    bool ok = false;
};

// Eigen-decomposition of a symmetric 3 × 3 matrix, pairs sorted greatest first (value, then index).
Eigen3 descending(const Eigen::Matrix3d& matrix)
{
    Eigen3 result;
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(matrix);
    if (solver.info() != Eigen::Success || !matrix.allFinite()) {
        return result;
    }
    std::array<int, 3> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const double va = solver.eigenvalues()[a];
        const double vb = solver.eigenvalues()[b];
        return va != vb ? va > vb : a > b;
    });
    for (int k = 0; k < 3; ++k) {
        result.values[k] = solver.eigenvalues()[order[static_cast<std::size_t>(k)]];
        result.vectors.col(k) = solver.eigenvectors().col(order[static_cast<std::size_t>(k)]);
    }
    result.ok = true;
    return result;
}

Eigen::Vector3d centroidOf(const std::vector<Point3D>& points)
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const auto& p : points) {
        sum += p.asVector();
    }
    return sum / static_cast<double>(points.size());
}

Eigen::Matrix3d covarianceOf(const std::vector<Point3D>& points, const Eigen::Vector3d& centre)
{
    Eigen::Matrix3d c = Eigen::Matrix3d::Zero();
    for (const auto& p : points) {
        const Eigen::Vector3d d = p.asVector() - centre;
        c += d * d.transpose();
    }
    return c / (static_cast<double>(points.size()) - 1.0);
}

// Stores the frame (v axis turned so that u × v points along the normal).
void storeFrame(ParameterizationResult& r, const Eigen::Vector3d& origin, const Eigen::Vector3d& uAxis, Eigen::Vector3d vAxis,
                const Eigen::Vector3d& normal)
{
    if (uAxis.cross(vAxis).dot(normal) < 0.0) {
        vAxis = -vAxis;
    }
    r.origin = Point3D(origin);
    r.normal = Point3D(normal);
    r.axes = {Point3D(uAxis), Point3D(vAxis)};
}

// Projected coordinates along the frame; false when either range is degenerate. `margin` is the
// share of the range left free on each side.
bool projectInto(ParameterizationResult& r, const std::vector<Point3D>& points, double margin)
{
    const Eigen::Vector3d o = r.origin.asVector();
    const Eigen::Vector3d a = r.axes[0].asVector();
    const Eigen::Vector3d b = r.axes[1].asVector();
    std::vector<double> s;
    std::vector<double> t;
    s.reserve(points.size());
    t.reserve(points.size());
    for (const auto& p : points) {
        s.push_back((p.asVector() - o).dot(a));
        t.push_back((p.asVector() - o).dot(b));
    }
    const auto [sLow, sHigh] = std::minmax_element(s.begin(), s.end());
    const auto [tLow, tHigh] = std::minmax_element(t.begin(), t.end());
    const double ru = *sHigh - *sLow;
    const double rv = *tHigh - *tLow;
    if (ru < 1e-12 || rv < 1e-12) {
        return false;
    }
    const double mu = margin * ru;
    const double mv = margin * rv;
    r.parameters.clear();
    r.parameters.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        r.parameters.emplace_back(std::clamp((s[i] - *sLow + mu) / (ru + 2 * mu), 0.0, 1.0),
                                  std::clamp((t[i] - *tLow + mv) / (rv + 2 * mv), 0.0, 1.0));
    }
    return true;
}

// Area of the bounding box of the flat points in axes turned by `angle`.
double boxArea(const std::vector<Eigen::Vector2d>& flat, double angle)
{
    const Eigen::Vector2d a(std::cos(angle), std::sin(angle));
    const Eigen::Vector2d b(-a.y(), a.x());
    double a_low = HUGE_VAL, a_high = -HUGE_VAL, b_low = HUGE_VAL, b_high = -HUGE_VAL;
    for (const Eigen::Vector2d& q : flat) {
        a_low = std::min(a_low, q.dot(a));
        a_high = std::max(a_high, q.dot(a));
        b_low = std::min(b_low, q.dot(b));
        b_high = std::max(b_high, q.dot(b));
    }
    return (a_high - a_low) * (b_high - b_low);
}

// The turn in [0, pi / 2) of the axes whose bounding box of the flat points is smallest: the best
// of 90 even steps, refined by a golden-section search around it.
double smallestBoxAngle(const std::vector<Eigen::Vector2d>& flat)
{
    constexpr int kSteps = 90;
    const double step = 0.5 * std::numbers::pi / kSteps;
    int best = 0;
    for (int k = 1; k < kSteps; ++k) {
        if (boxArea(flat, k * step) < boxArea(flat, best * step))
            best = k;
    }
    double low = (best - 1) * step, high = (best + 1) * step;
    const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 40; ++k) {
        const double a = high - golden * (high - low), b = low + golden * (high - low);
        if (boxArea(flat, a) < boxArea(flat, b))
            high = b;
        else
            low = a;
    }
    const double refined = 0.5 * (low + high);
    return boxArea(flat, refined) < boxArea(flat, best * step) ? refined : best * step;
}

// The box axes `first` and `second` (unit, in the plane) turned and signed into the parameter
// frame, so that it does not hang on the signs an eigensolver happens to give: the normal faces
// the positive side of the world axis it is nearest, u is the box axis nearest the next world
// axis in cyclic order (x for a plane facing z) and points along it, and v completes the
// right-handed frame. Points over the xy plane thus keep u along +x and v along +y, the axes in
// which a caller writes the derivatives it constrains; a frame turned or flipped against them
// would set the constraints against the data.
std::pair<Eigen::Vector3d, Eigen::Vector3d> parameterFrame(const Eigen::Vector3d& first, const Eigen::Vector3d& second)
{
    Eigen::Vector3d normal = first.cross(second).normalized();
    Eigen::Index facing = 0;
    normal.cwiseAbs().maxCoeff(&facing);
    if (normal(facing) < 0.0)
        normal = -normal;
    const Eigen::Index along = (facing + 1) % 3;
    Eigen::Vector3d u = std::abs(first(along)) >= std::abs(second(along)) ? first : second;
    if (u(along) < 0.0)
        u = -u;
    return {u, normal.cross(u)};
}

// The corners of the convex hull of the flat points, counter-clockwise, by the monotone chain
// (collinear and repeated points left out): the smallest box of a set is that of its hull, a few
// dozen corners where a scan has millions of points.
std::vector<int> hullCorners(const std::vector<SurfaceEngine1::Point2>& q)
{
    std::vector<int> order(q.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return q[static_cast<std::size_t>(a)] < q[static_cast<std::size_t>(b)]; });
    const auto turn = [&](int o, int a, int b) {
        const auto& [ox, oy] = q[static_cast<std::size_t>(o)];
        const auto& [ax, ay] = q[static_cast<std::size_t>(a)];
        const auto& [bx, by] = q[static_cast<std::size_t>(b)];
        return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
    };
    std::vector<int> hull(2 * q.size());
    std::size_t k = 0;
    for (const int i : order) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], i) <= 0.0)
            --k;
        hull[k++] = i;
    }
    for (std::size_t n = order.size(), lower = k + 1; n-- > 1;) {
        const int i = order[n - 1];
        while (k >= lower && turn(hull[k - 2], hull[k - 1], i) <= 0.0)
            --k;
        hull[k++] = i;
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

} // namespace

ParameterizationResult SurfaceEngine1::compute_least_squares_plane_projection() const
{
    return project_onto_least_squares_plane(points);
}

ParameterizationResult project_onto_least_squares_plane(const std::vector<Point3D>& points)
{
    ParameterizationResult r;
    r.method_name = "Least Squares Plane Projection";
    const Eigen::Vector3d centre = centroidOf(points);
    const Eigen3 e = descending(covarianceOf(points, centre));
    if (!e.ok) {
        r.warnings.emplace_back("Failed to compute plane normal via eigendecomposition");
        return r;
    }
    // Where the cloud spreads alike in two directions its principal axes may lie anywhere in the
    // plane (a square sample can turn them 45 degrees, leaving the corners of the parameter square
    // without data): the axes of the cloud's smallest bounding box follow its outline instead.
    const Eigen::Vector3d a0 = e.vectors.col(0), a1 = e.vectors.col(1);
    std::vector<SurfaceEngine1::Point2> flat;
    flat.reserve(points.size());
    for (const auto& p : points) {
        const Eigen::Vector3d d = p.asVector() - centre;
        flat.emplace_back(d.dot(a0), d.dot(a1));
    }
    std::vector<Eigen::Vector2d> corners;
    for (const int i : hullCorners(flat))
        corners.emplace_back(flat[static_cast<std::size_t>(i)].first, flat[static_cast<std::size_t>(i)].second);
    const double angle = smallestBoxAngle(corners);
    const auto [uAxis, vAxis] =
        parameterFrame(std::cos(angle) * a0 + std::sin(angle) * a1, -std::sin(angle) * a0 + std::cos(angle) * a1);
    storeFrame(r, centre, uAxis, vAxis, uAxis.cross(vAxis));
    if (!projectInto(r, points, 0.0)) {
        r.warnings.emplace_back("Degenerate point distribution - insufficient variation in U or V direction");
        return r;
    }
    const double sum = e.values.sum();
    r.quality = sum > 1e-12 ? (e.values[0] + e.values[1]) / sum : 0.0;
    if (r.quality < 0.8) {
        r.warnings.emplace_back("Low projection quality - points may not be well-suited for planar projection");
    }
    return r;
}

ParameterizationResult SurfaceEngine1::compute_pca_based_projection() const
{
    ParameterizationResult r;
    r.method_name = "PCA-Based Projection";
    if (points.size() < 4) {
        r.warnings.emplace_back("Insufficient points for PCA analysis (need at least 4)");
        return r;
    }
    const Eigen::Vector3d centre = centroidOf(points);
    const Eigen3 e = descending(covarianceOf(points, centre));
    if (!e.ok) {
        r.warnings.emplace_back("PCA eigendecomposition failed - numerical instability");
        return r;
    }
    if (e.values.sum() < 1e-12) {
        r.warnings.emplace_back("Points are essentially coincident - no meaningful parameterization");
        return r;
    }
    const double linearity = (e.values[0] - e.values[1]) / e.values[0];
    const double planarity = (e.values[1] - e.values[2]) / e.values[0];
    if (linearity > 0.8) {
        r.warnings.emplace_back("Data is highly linear - consider using curve fitting instead");
    } else if (planarity <= 0.7) {
        r.warnings.emplace_back("Data is volumetric - projection quality may be reduced");
    }
    storeFrame(r, centre, e.vectors.col(0), e.vectors.col(1), e.vectors.col(2));
    if (!projectInto(r, points, 0.01)) {
        r.warnings.emplace_back("Degenerate point distribution in parameter space");
        return r;
    }
    r.quality = (e.values[0] + e.values[1]) / e.values.sum();
    const double aspect = e.values[1] > 0.0 ? std::sqrt(e.values[0] / e.values[1]) : HUGE_VAL;
    if (aspect > 10.0 || aspect < 0.1) {
        r.warnings.emplace_back("High aspect ratio detected - may affect surface quality");
    }
    if (r.quality < 0.85) {
        r.warnings.emplace_back("Low projection quality - consider alternative parameterization");
    }
    return r;
}

ParameterizationResult SurfaceEngine1::compute_convex_hull_projection() const
{
    ParameterizationResult r;
    r.method_name = "Convex Hull Projection";
    if (points.size() < 4) {
        r.warnings.emplace_back("Insufficient points for convex hull analysis (need at least 4)");
        return r;
    }
    ParameterizationResult pca = compute_pca_based_projection();
    if (!pca.is_valid()) {
        r.warnings.emplace_back("PCA analysis failed - cannot proceed with convex hull");
        return r;
    }
    std::vector<Point2> projected;
    projected.reserve(points.size());
    for (const auto& p : points) {
        const Eigen::Vector3d d = p.asVector() - pca.origin.asVector();
        projected.emplace_back(d.dot(pca.axes[0].asVector()), d.dot(pca.axes[1].asVector()));
    }
    const std::vector<int> hull = compute_2d_convex_hull(projected);
    if (hull.size() < 3) {
        pca.warnings.emplace_back("Degenerate convex hull - falling back to PCA projection");
        return pca;
    }
    std::vector<bool> onHull(points.size(), false);
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const int index : hull) {
        onHull[static_cast<std::size_t>(index)] = true;
        centre += points[static_cast<std::size_t>(index)].asVector();
    }
    centre /= static_cast<double>(hull.size());
    Eigen::Matrix3d weighted = Eigen::Matrix3d::Zero();
    double total = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double w = onHull[i] ? 3.0 : 1.0;
        const Eigen::Vector3d d = points[i].asVector() - centre;
        weighted += w * d * d.transpose();
        total += w;
    }
    const Eigen3 e = descending(weighted / total);
    if (!e.ok) {
        pca.warnings.emplace_back("Hull-weighted eigendecomposition failed - using PCA result");
        return pca;
    }
    storeFrame(r, centre, e.vectors.col(0), e.vectors.col(1), e.vectors.col(2));
    if (!projectInto(r, points, 0.05)) {
        pca.warnings.emplace_back("Degenerate hull projection - insufficient variation");
        return pca;
    }
    const double ratio = static_cast<double>(hull.size()) / static_cast<double>(points.size());
    r.quality = std::min(1.0, (e.values[0] + e.values[1]) / e.values.sum() * (1.0 + 0.2 * ratio));
    if (ratio < 0.2) {
        r.warnings.emplace_back("Low hull ratio - most points are interior");
    } else if (ratio > 0.8) {
        r.warnings.emplace_back("High hull ratio - data may be too sparse");
    }
    return r;
}

double SurfaceEngine1::distance_2d(const Point2& a, const Point2& b)
{
    return std::hypot(a.first - b.first, a.second - b.second);
}

std::vector<int> SurfaceEngine1::compute_2d_convex_hull(const std::vector<Point2>& q) const
{
    return q.size() < 3 ? std::vector<int>{} : hullCorners(q);
}

} // namespace orn::geometry
