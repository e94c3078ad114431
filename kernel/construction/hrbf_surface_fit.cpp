#include "construction/hrbf_surface_fit.h"

#include "foundation/spline_core.h"

#include <Eigen/Geometry>
#include <Eigen/Sparse>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orn::geometry {

namespace {

namespace spline = orn::foundation::spline;

constexpr int kDegree = 3;
// Point and tangency rows against sample rows: squared in the normal equations this is 1e10, far
// above the samples yet well inside double precision for a basis bounded by 1.
constexpr double kConditionWeight = 1e5;
// A light second-difference smoothing keeps control points without samples nearby determined.
constexpr double kSmoothing = 1e-6;

struct Basis {
    int span;
    double values[2][kDegree + 1]; // value and first derivative
};

Basis basisAt(double t, const std::vector<double>& knots)
{
    Basis b{};
    b.span = spline::findSpan(kDegree, t, knots);
    double ders[2 * (kDegree + 1)];
    spline::basisFunctionDerivatives(b.span, t, kDegree, 1, knots, ders);
    for (int k = 0; k < 2; ++k)
        std::copy(ders + k * (kDegree + 1), ders + (k + 1) * (kDegree + 1), b.values[k]);
    return b;
}

class NormalEquations {
public:
    explicit NormalEquations(int n) : n(n) {}

    // Adds weight² (Σ c_k z_k - rhs)² over the row (index, coefficient) pairs.
    void addRow(const std::vector<std::pair<int, double>>& row, double rhs, double weight)
    {
        const double w2 = weight * weight;
        for (const auto& [i, ci] : row) {
            b(i) += w2 * ci * rhs;
            for (const auto& [j, cj] : row)
                triplets.emplace_back(i, j, w2 * ci * cj);
        }
    }

    std::optional<Eigen::VectorXd> solve()
    {
        Eigen::SparseMatrix<double> m(n * n, n * n);
        m.setFromTriplets(triplets.begin(), triplets.end());
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(m);
        if (ldlt.info() != Eigen::Success)
            return std::nullopt;
        Eigen::VectorXd z = ldlt.solve(b);
        if (ldlt.info() != Eigen::Success || !z.allFinite())
            return std::nullopt;
        return z;
    }

    int n;
    Eigen::VectorXd b = Eigen::VectorXd::Zero(n * n);
    std::vector<Eigen::Triplet<double>> triplets;
};

// Row of Σ B_i^(du)(u) B_j^(dv)(v) z_ij.
std::vector<std::pair<int, double>> tensorRow(const Basis& bu, int du, const Basis& bv, int dv, int n)
{
    std::vector<std::pair<int, double>> row;
    for (int a = 0; a <= kDegree; ++a)
        for (int c = 0; c <= kDegree; ++c)
            row.emplace_back((bu.span - kDegree + a) * n + (bv.span - kDegree + c),
                             bu.values[du][a] * bv.values[dv][c]);
    return row;
}

// Adds four samples to every cell of the cells × cells grid over the box: the zero set where lines
// along z through the cell's quarter points meet it, each found from the height of the sample
// before. A cubic's mode that alternates from one control point to the next vanishes at the
// middle of every cell, so one sample there, or a sampler's grid coarser than the net, leaves it
// free to bend between samples; at the quarter points it shows in both directions. Which cells
// hold samples then, cell (i, j) at i · cells + j.
std::vector<bool> sampleEveryCell(const HRBFInterpolator& hrbf,
                                  const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                  const SampleBox& box, int cells, double startHeight,
                                  std::vector<SphericalSample>& samples)
{
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double cx = (box.maxCorner.x() - x0) / cells, cy = (box.maxCorner.y() - y0) / cells;
    std::vector<int> held(static_cast<std::size_t>(cells * cells), 0);
    const auto cellOf = [&](const Point3D& p) -> std::optional<std::size_t> {
        const double i = std::floor((p.x() - x0) / cx), j = std::floor((p.y() - y0) / cy);
        if (!(i >= 0 && i < cells && j >= 0 && j < cells))
            return std::nullopt;
        return static_cast<std::size_t>(i * cells + j);
    };
    for (const SphericalSample& s : samples)
        if (const auto cell = cellOf(s.position))
            ++held[*cell];
    const SampleBox rays = hrbfRayBox(constraints);
    double nearZ = startHeight;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (const double a : {0.25, 0.75})
                for (const double b : {0.25, 0.75})
                    if (auto sample = sampleHRBF_AlongZNear(hrbf, rays, x0 + (i + a) * cx, y0 + (j + b) * cy, nearZ)) {
                        nearZ = sample->position.z();
                        samples.push_back(*sample);
                        if (const auto cell = cellOf(sample->position))
                            ++held[*cell];
                    }
    std::vector<bool> sampled(held.size());
    std::transform(held.begin(), held.end(), sampled.begin(), [](int count) { return count > 0; });
    return sampled;
}

// How far the height surface strays from the zero set: |f| / |∇f| at the corners, side middles
// and centres of its cells over the constraints' own x-y box (beyond it the zero set bends away
// as it likes) that hold samples of the zero set (elsewhere it has none to follow).
double zeroSetDistance(const HRBFInterpolator& hrbf, const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                       const BSplineSurface& surface, int cells, const std::vector<bool>& sampled)
{
    Eigen::AlignedBox2d data;
    for (const auto& c : constraints)
        data.extend(Eigen::Vector2d(c.position.x(), c.position.y()));
    double worst = 0.0;
    for (int i = 0; i <= 2 * cells; ++i)
        for (int j = 0; j <= 2 * cells; ++j) {
            const auto cell = static_cast<std::size_t>(std::min(i / 2, cells - 1) * cells + std::min(j / 2, cells - 1));
            if (!sampled[cell])
                continue;
            const Point3D p = surface.evaluate(static_cast<double>(i) / (2 * cells), static_cast<double>(j) / (2 * cells));
            if (!data.contains(Eigen::Vector2d(p.x(), p.y())))
                continue;
            const auto e = hrbf.Evaluate(p);
            const double slope = e.gradient.magnitude();
            worst = std::max(worst, slope > 0.0 ? std::abs(e.value) / slope : std::numeric_limits<double>::infinity());
        }
    return worst;
}

} // namespace

std::optional<HrbfSurfaceFit> fitHrbfHeightSurface(const HRBFInterpolator& hrbf, std::vector<SphericalSample> samples,
                                                   const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                   const std::vector<bool>& normalGiven, int controlCount)
{
    const SampleBox box = hrbfSampleBox(constraints);
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double lx = box.maxCorner.x() - x0, ly = box.maxCorner.y() - y0;
    if (!(lx > 0.0 && ly > 0.0) || constraints.size() != normalGiven.size())
        return std::nullopt;
    const int n = std::max(controlCount, kDegree + 1);
    const int cells = n - kDegree;
    const std::vector<double> knots = spline::clampedUniformKnots(kDegree, n);
    const auto parameter = [](double value, double start, double length) {
        return std::clamp((value - start) / length, 0.0, 1.0);
    };
    // Heights are solved about the constraints' mean: absolute heights far from the origin would
    // leave the solve's rounding (its condition times their size) in the fit.
    double reference = 0.0;
    for (const auto& c : constraints)
        reference += c.position.z() / static_cast<double>(constraints.size());
    const std::vector<bool> sampled = sampleEveryCell(hrbf, constraints, box, cells, reference, samples);

    NormalEquations equations(n);
    for (const auto& s : samples) {
        // Samples beyond the box (rays from the origin reach far) would pile up on its edges.
        const double sx = (s.position.x() - x0) / lx, sy = (s.position.y() - y0) / ly;
        if (!(sx >= 0.0 && sx <= 1.0 && sy >= 0.0 && sy <= 1.0))
            continue;
        const Basis bu = basisAt(parameter(s.position.x(), x0, lx), knots);
        const Basis bv = basisAt(parameter(s.position.y(), y0, ly), knots);
        equations.addRow(tensorRow(bu, 0, bv, 0, n), s.position.z() - reference, 1.0);
    }
    // The derivative of h along u is lx · ∂h/∂x; the tangent plane normal to (nx, ny, nz) has
    // ∂h/∂x = -nx / nz, so h_u = -lx nx / nz (and likewise along v). A basis derivative grows
    // with the cells per unit parameter, so the tangency rows are weighed down by that many to
    // keep them at the point rows' weight: at full weight they left the normal equations so
    // ill-conditioned that the net bent away from the sheet around a normal given near a corner.
    for (std::size_t k = 0; k < constraints.size(); ++k) {
        const auto& c = constraints[k];
        const Basis bu = basisAt(parameter(c.position.x(), x0, lx), knots);
        const Basis bv = basisAt(parameter(c.position.y(), y0, ly), knots);
        equations.addRow(tensorRow(bu, 0, bv, 0, n), c.position.z() - reference, kConditionWeight);
        const Vector3D nrm = c.normal;
        if (normalGiven[k] && std::abs(nrm.z()) > 1e-12) {
            equations.addRow(tensorRow(bu, 1, bv, 0, n), -lx * nrm.x() / nrm.z(), kConditionWeight / cells);
            equations.addRow(tensorRow(bu, 0, bv, 1, n), -ly * nrm.y() / nrm.z(), kConditionWeight / cells);
        }
    }
    const double smoothing = kSmoothing * std::max<double>(1.0, static_cast<double>(samples.size()) / (n * n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j + 2 < n; ++j) {
            equations.addRow({{i * n + j, 1.0}, {i * n + j + 1, -2.0}, {i * n + j + 2, 1.0}}, 0.0, smoothing);
            equations.addRow({{j * n + i, 1.0}, {(j + 1) * n + i, -2.0}, {(j + 2) * n + i, 1.0}}, 0.0, smoothing);
        }
    }
    const auto heights = equations.solve();
    if (!heights)
        return std::nullopt;

    // x and y are linear in u and v: control points at the Greville abscissae reproduce them.
    std::vector<std::vector<Point3D>> net(n, std::vector<Point3D>(n));
    for (int i = 0; i < n; ++i) {
        const double gu = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3.0;
        for (int j = 0; j < n; ++j) {
            const double gv = (knots[j + 1] + knots[j + 2] + knots[j + 3]) / 3.0;
            net[i][j] = Point3D(x0 + lx * gu, y0 + ly * gv, reference + (*heights)(i * n + j));
        }
    }
    HrbfSurfaceFit fit{BSplineSurface(net, knots, knots, kDegree, kDegree), 0.0, 0.0, 0.0};
    fit.maxZeroSetDistance = zeroSetDistance(hrbf, constraints, fit.surface, cells, sampled);
    for (std::size_t k = 0; k < constraints.size(); ++k) {
        const auto& c = constraints[k];
        const double u = parameter(c.position.x(), x0, lx), v = parameter(c.position.y(), y0, ly);
        const Basis bu = basisAt(u, knots), bv = basisAt(v, knots);
        double h = reference, hu = 0.0, hv = 0.0;
        for (const auto& [index, coefficient] : tensorRow(bu, 0, bv, 0, n))
            h += coefficient * (*heights)(index);
        for (const auto& [index, coefficient] : tensorRow(bu, 1, bv, 0, n))
            hu += coefficient * (*heights)(index);
        for (const auto& [index, coefficient] : tensorRow(bu, 0, bv, 1, n))
            hv += coefficient * (*heights)(index);
        const Eigen::Vector3d onSurface(x0 + lx * u, y0 + ly * v, h);
        fit.maxPointDistance = std::max(fit.maxPointDistance, (onSurface - c.position.asVector()).norm());
        if (normalGiven[k]) {
            const Eigen::Vector3d normal = Eigen::Vector3d(-hu / lx, -hv / ly, 1.0).normalized();
            const Eigen::Vector3d given = c.normal.asVector().normalized();
            const double angle = std::atan2(normal.cross(given).norm(), std::abs(normal.dot(given)));
            fit.maxNormalAngle = std::max(fit.maxNormalAngle, angle);
        }
    }
    return fit;
}

} // namespace orn::geometry
