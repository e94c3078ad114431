#include "surfaces/held_surface_fit.h"

#include "foundation/debug_output.h"
#include "foundation/model_size.h"
#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface_spans.h"

#include <Eigen/Sparse>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;

namespace {

constexpr int kDegree = 3;
constexpr int kFirstSpans = 4; // per piece and direction
// Bicubic interpolation gains about 16 times per halving: past these sizes the map is not smooth
// enough (or rounding stops the gain) and more spans would not help.
constexpr std::size_t kMostControlPoints = 1024; // per direction
constexpr std::size_t kMostNet = 1 << 18;
// How often a cell whose bound is too coarse is quartered before the fit counts as missing there.
constexpr int kCellSplits = 2;
// Samples per direction of the image whose box gives its size.
constexpr int kSizeSamples = 32;

// The knots of one direction: uniform spans over each piece, the pieces meeting in knots of
// multiplicity kDegree; the cell ends (distinct knots) and the Greville points.
struct Layout {
    std::vector<double> knots;
    std::vector<double> cellEnds;
    std::vector<double> nodes;
};

Layout layout(const std::vector<double>& ends, int spansPerPiece)
{
    Layout l;
    l.knots.assign(kDegree + 1, ends.front());
    l.cellEnds.push_back(ends.front());
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        for (int s = 1; s < spansPerPiece; ++s) {
            const double t = ends[k] + (ends[k + 1] - ends[k]) * s / spansPerPiece;
            l.knots.push_back(t);
            l.cellEnds.push_back(t);
        }
        l.knots.insert(l.knots.end(), k + 2 == ends.size() ? kDegree + 1 : kDegree, ends[k + 1]);
        l.cellEnds.push_back(ends[k + 1]);
    }
    const std::size_t count = l.knots.size() - kDegree - 1;
    for (std::size_t i = 0; i < count; ++i)
        l.nodes.push_back((l.knots[i + 1] + l.knots[i + 2] + l.knots[i + 3]) / kDegree);
    return l;
}

// Values at the Greville points to control points: the collocation matrix, banded, factored once.
class Interpolation {
public:
    explicit Interpolation(const Layout& l)
    {
        const int n = static_cast<int>(l.nodes.size());
        Eigen::SparseMatrix<double> collocation(n, n);
        std::vector<Eigen::Triplet<double>> entries;
        double basis[kDegree + 1];
        for (int i = 0; i < n; ++i) {
            const int span = spline::findSpan(kDegree, l.nodes[i], l.knots);
            spline::basisFunctions(span, l.nodes[i], kDegree, l.knots, basis);
            for (int j = 0; j <= kDegree; ++j)
                if (basis[j] != 0.0)
                    entries.emplace_back(i, span - kDegree + j, basis[j]);
        }
        collocation.setFromTriplets(entries.begin(), entries.end());
        solver_.compute(collocation);
        if (solver_.info() != Eigen::Success)
            throw std::runtime_error("The interpolation points do not fix the spline");
    }
    Eigen::MatrixXd solve(const Eigen::MatrixXd& values) { return solver_.solve(values); }

private:
    Eigen::SparseLU<Eigen::SparseMatrix<double>> solver_;
};

std::unique_ptr<BSplineSurface> interpolate(const std::function<Point3D(double, double)>& map, const Layout& u,
                                            const Layout& v)
{
    const Eigen::Index nu = static_cast<Eigen::Index>(u.nodes.size());
    const Eigen::Index nv = static_cast<Eigen::Index>(v.nodes.size());
    std::array<Eigen::MatrixXd, 3> values;
    values.fill(Eigen::MatrixXd(nu, nv));
    for (Eigen::Index i = 0; i < nu; ++i)
        for (Eigen::Index j = 0; j < nv; ++j) {
            const Point3D p = map(u.nodes[i], v.nodes[j]);
            for (int c = 0; c < 3; ++c)
                values[c](i, j) = p[c];
        }
    Interpolation alongU(u);
    Interpolation alongV(v);
    std::vector<std::vector<Point3D>> net(static_cast<std::size_t>(nu), std::vector<Point3D>(nv));
    for (int c = 0; c < 3; ++c) {
        const Eigen::MatrixXd controls = alongV.solve(alongU.solve(values[c]).transpose()).transpose();
        for (Eigen::Index i = 0; i < nu; ++i)
            for (Eigen::Index j = 0; j < nv; ++j)
                net[i][j][c] = controls(i, j);
    }
    return std::make_unique<BSplineSurface>(net, u.knots, v.knots, kDegree, kDegree);
}

// The bound over one cell and how much of it each direction's bending holds.
struct CellBound {
    double bound = 0.0;
    double alongU = 0.0;
    double alongV = 0.0;
};

using Gaps = std::array<std::array<Eigen::Vector3d, 3>, 3>;

// The bound from the gaps at a cell's corners, edge middles and centre ([a][b]: a along u).
CellBound boundOf(const Gaps& g, double& largest)
{
    largest = 0.0;
    CellBound cell;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            largest = std::max(largest, g[a][b].norm());
    for (int k = 0; k < 3; ++k) {
        cell.alongU = std::max(cell.alongU, (g[1][k] - 0.5 * (g[0][k] + g[2][k])).norm());
        cell.alongV = std::max(cell.alongV, (g[k][1] - 0.5 * (g[k][0] + g[k][2])).norm());
    }
    cell.bound = largest + 2.0 * (cell.alongU + cell.alongV);
    if (!std::isfinite(cell.bound))
        cell.bound = std::numeric_limits<double>::infinity();
    return cell;
}

std::vector<double> withMiddles(const std::vector<double>& ends)
{
    std::vector<double> all = {ends.front()};
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        all.push_back(0.5 * (ends[k] + ends[k + 1]));
        all.push_back(ends[k + 1]);
    }
    return all;
}

class Measure {
public:
    Measure(const std::function<Point3D(double, double)>& map, const BSplineSurface& fit, double tolerance)
        : map_(map), fit_(fit), tolerance_(tolerance)
    {
    }

    // The bound over every cell between the ends, with the largest of each direction's bending
    // over the cells that miss. The cells share their samples, taken on one grid.
    CellBound overCells(const std::vector<double>& uEnds, const std::vector<double>& vEnds) const
    {
        const std::vector<double> us = withMiddles(uEnds);
        const std::vector<double> vs = withMiddles(vEnds);
        std::vector<Eigen::Vector3d> gaps(us.size() * vs.size());
        fit_.evaluateGrid(us, vs, false, [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D>) {
            for (std::size_t j = 0; j < points.size(); ++j)
                gaps[i * vs.size() + j] = points[j].asVector() - map_(us[i], vs[j]).asVector();
        });
        CellBound whole;
        for (std::size_t i = 0; i + 1 < uEnds.size(); ++i)
            for (std::size_t j = 0; j + 1 < vEnds.size(); ++j) {
                Gaps g;
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        g[a][b] = gaps[(2 * i + a) * vs.size() + 2 * j + b];
                const CellBound cell = refined(g, uEnds[i], uEnds[i + 1], vEnds[j], vEnds[j + 1], kCellSplits);
                whole.bound = std::max(whole.bound, cell.bound);
                if (!(cell.bound <= tolerance_)) {
                    whole.alongU = std::max(whole.alongU, cell.alongU);
                    whole.alongV = std::max(whole.alongV, cell.alongV);
                }
            }
        return whole;
    }

private:
    // The bound over [u0, u1] × [v0, v1] from its gaps, the cell quartered while the bound is too
    // coarse.
    CellBound refined(const Gaps& g, double u0, double u1, double v0, double v1, int splits) const
    {
        double largest = 0.0;
        const CellBound cell = boundOf(g, largest);
        if (cell.bound <= tolerance_ || largest > tolerance_ || splits == 0)
            return cell;
        const double um = 0.5 * (u0 + u1);
        const double vm = 0.5 * (v0 + v1);
        CellBound finer;
        for (int qa = 0; qa < 2; ++qa)
            for (int qb = 0; qb < 2; ++qb) {
                const double ua = qa == 0 ? u0 : um, ub = qa == 0 ? um : u1;
                const double va = qb == 0 ? v0 : vm, vb = qb == 0 ? vm : v1;
                // The quarter's corners are samples of the cell; the rest are new.
                Gaps quarter;
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) {
                        if (a % 2 == 0 && b % 2 == 0) {
                            quarter[a][b] = g[qa + a / 2][qb + b / 2];
                            continue;
                        }
                        const double u = ua + 0.5 * a * (ub - ua);
                        const double v = va + 0.5 * b * (vb - va);
                        quarter[a][b] = fit_.evaluate(u, v).asVector() - map_(u, v).asVector();
                    }
                const CellBound part = refined(quarter, ua, ub, va, vb, splits - 1);
                finer.bound = std::max(finer.bound, part.bound);
                finer.alongU = std::max(finer.alongU, part.alongU);
                finer.alongV = std::max(finer.alongV, part.alongV);
            }
        return finer;
    }

    const std::function<Point3D(double, double)>& map_;
    const BSplineSurface& fit_;
    double tolerance_;
};

} // namespace

HeldSurfaceFit fitSurfaceToTolerance(const std::function<Point3D(double, double)>& map, const ParameterDomain& domain,
                                     const std::array<std::vector<double>, 2>& breaks, double tolerance)
{
    const std::array<std::vector<double>, 2> ends = {spanBreaks(domain.uMin, domain.uMax, breaks[0]),
                                                     spanBreaks(domain.vMin, domain.vMax, breaks[1])};
    std::array<int, 2> spans = {kFirstSpans, kFirstSpans};
    HeldSurfaceFit closest;
    closest.deviation = std::numeric_limits<double>::infinity();
    int stalls = 0;
    for (;;) {
        const Layout u = layout(ends[0], spans[0]);
        const Layout v = layout(ends[1], spans[1]);
        std::unique_ptr<BSplineSurface> fit = interpolate(map, u, v);
        const CellBound measured = Measure(map, *fit, tolerance).overCells(u.cellEnds, v.cellEnds);
        const double deviation = measured.bound;
        const double bendU = measured.alongU, bendV = measured.alongV; // of the cells that miss
        const std::array<int, 2> spanCounts = {static_cast<int>(u.cellEnds.size()) - 1,
                                               static_cast<int>(v.cellEnds.size()) - 1};
        const bool gained = deviation < 0.5 * closest.deviation;
        stalls = gained ? 0 : stalls + 1;
        if (deviation < closest.deviation) {
            closest.deviation = deviation;
            closest.spans = spanCounts;
            closest.surface = std::move(fit);
        }
        if (deviation <= tolerance)
            return closest;
        // More spans where the misses bend; both ways where neither stands out, or where more
        // spans one way gained nothing.
        const double bend = std::max(bendU, bendV);
        const std::array<bool, 2> refine = {gained ? !(bendU < 0.5 * bend) : true,
                                            gained ? !(bendV < 0.5 * bend) : true};
        std::array<int, 2> next = spans;
        for (int k = 0; k < 2; ++k)
            if (refine[k])
                next[k] *= 2;
        const std::size_t nu = layout(ends[0], next[0]).nodes.size();
        const std::size_t nv = layout(ends[1], next[1]).nodes.size();
        if (stalls >= 2 || nu > kMostControlPoints || nv > kMostControlPoints || nu * nv > kMostNet)
            break;
        spans = next;
    }
    closest.surface.reset();
    return closest;
}

std::unique_ptr<BSplineSurface> heldImage(const Surface& surface, const foundation::Transform3D& t,
                                          const std::array<std::vector<double>, 2>& breaks, const std::string& what)
{
    const auto map = [&](double u, double v) { return t.transform(surface.evaluate(u, v)); };
    // The part's size is that of the image's points: a kind's own box may hold much more.
    const ParameterDomain d = surface.getParameterDomain();
    foundation::BoundingBox box;
    for (int i = 0; i <= kSizeSamples; ++i)
        for (int j = 0; j <= kSizeSamples; ++j)
            box.addPoint(map(d.uMin + d.uLength() * i / kSizeSamples, d.vMin + d.vLength() * j / kSizeSamples));
    const double tolerance =
        std::max(kRelativeModelTolerance * box.diagonal().magnitude(), foundation::coordinateRounding(box));
    HeldSurfaceFit fit = fitSurfaceToTolerance(map, d, breaks, tolerance);
    if (!fit.surface) {
        std::ostringstream text;
        text << what << " under this transform has no exact form, and no bicubic spline holds it to " << tolerance
             << ": the closest, of " << fit.spans[0] << " x " << fit.spans[1] << " spans, misses it by "
             << fit.deviation;
        throw std::invalid_argument(text.str());
    }
    foundation::debugLog() << what << " under a transform that is no similarity: a bicubic spline of " << fit.spans[0]
                           << " x " << fit.spans[1] << " spans, within " << fit.deviation << " of it" << std::endl;
    return std::move(fit.surface);
}

} // namespace orn::geometry
