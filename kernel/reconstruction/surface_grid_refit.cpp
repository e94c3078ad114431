#include "reconstruction/surface_grid_refit.h"

#include "foundation/spline_core.h"
#include "reconstruction/knot_layout.h"

#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kPasses = 40;
// Intervals shorter than this share of the range are not cut further.
constexpr double kShortestShare = 1e-9;
// v samples measured together: a strip of the source grid small enough to stay in the cache.
constexpr std::size_t kStripColumns = 32;

using knot_layout::SpanSample;

Eigen::SparseMatrix<double> basisMatrix(const std::vector<double>& knots, int degree,
                                        const std::vector<SpanSample>& samples)
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(samples.size() * static_cast<std::size_t>(degree + 1));
    std::vector<double> values(static_cast<std::size_t>(degree + 1));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        foundation::spline::basisFunctions(samples[i].span, samples[i].parameter, degree, knots, values.data());
        for (int j = 0; j <= degree; ++j)
            entries.emplace_back(static_cast<int>(i), samples[i].span - degree + j, values[static_cast<std::size_t>(j)]);
    }
    Eigen::SparseMatrix<double> basis(static_cast<Eigen::Index>(samples.size()), count);
    basis.setFromTriplets(entries.begin(), entries.end());
    return basis;
}

// The least-squares coefficients of every column of `values` (one row per sample) in the basis,
// the basis factored once for all the columns given to it.
class LeastSquares {
public:
    explicit LeastSquares(const Eigen::SparseMatrix<double>& basis_)
        : basis(basis_), factor(Eigen::SparseMatrix<double>(basis.transpose() * basis))
    {
        conditioned = factor.info() == Eigen::Success &&
                      factor.vectorD().minCoeff() > 1e-12 * factor.vectorD().maxCoeff();
    }

    Eigen::MatrixXd solve(const Eigen::MatrixXd& values)
    {
        if (conditioned) {
            Eigen::MatrixXd solution = factor.solve(Eigen::MatrixXd(basis.transpose() * values));
            if (solution.allFinite())
                return solution;
        }
        if (!orthogonal)
            orthogonal = Eigen::MatrixXd(basis).colPivHouseholderQr();
        return orthogonal->solve(values);
    }

private:
    const Eigen::SparseMatrix<double>& basis;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factor;
    bool conditioned = false;
    std::optional<Eigen::ColPivHouseholderQR<Eigen::MatrixXd>> orthogonal;
};

// The net's v curves at the v samples (u-count x v-samples), with the basis kept sparse.
Eigen::MatrixXd atSamples(const Eigen::SparseMatrix<double>& bv, const Eigen::MatrixXd& coordinate)
{
    return (bv * coordinate.transpose()).transpose();
}

// The source at every (u, v) of the two sample lists, one matrix per coordinate.
std::array<Eigen::MatrixXd, 3> sourceGrid(const FitSurfaceInterface& source, const std::vector<SpanSample>& us,
                                          const std::vector<SpanSample>& vs, const ProgressGate& gate)
{
    std::array<Eigen::MatrixXd, 3> grid;
    for (auto& coordinate : grid)
        coordinate.resize(static_cast<Eigen::Index>(us.size()), static_cast<Eigen::Index>(vs.size()));
    // Column by column, as the matrices are stored: row by row, every write would land a column's
    // length away from the last, and at large grids most of them would miss the cache.
    for (std::size_t j = 0; j < vs.size(); ++j) {
        gate.check(static_cast<double>(j) / static_cast<double>(vs.size()));
        for (std::size_t i = 0; i < us.size(); ++i) {
            foundation::Point3D point;
            if (!source.evaluate(us[i].parameter, vs[j].parameter, point, nullptr, 0, EvaluateSurfaceQuadrant::ANY))
                throw std::runtime_error("Surface evaluation failed");
            for (int c = 0; c < 3; ++c)
                grid[static_cast<std::size_t>(c)](static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                    point.asVector()(c);
        }
    }
    return grid;
}

// Largest length of the three-coordinate residual in every interval along u and along v.
void recordResiduals(const std::array<Eigen::MatrixXd, 3>& residual, const std::vector<SpanSample>& us,
                     const std::vector<SpanSample>& vs, std::vector<double>* alongU, std::vector<double>* alongV)
{
    // Column by column, in the matrices' storage order.
    for (std::size_t j = 0; j < vs.size(); ++j) {
        for (std::size_t i = 0; i < us.size(); ++i) {
            const auto r = static_cast<Eigen::Index>(i);
            const auto s = static_cast<Eigen::Index>(j);
            const double length = std::sqrt(residual[0](r, s) * residual[0](r, s) + residual[1](r, s) * residual[1](r, s) +
                                            residual[2](r, s) * residual[2](r, s));
            if (alongU != nullptr)
                (*alongU)[static_cast<std::size_t>(us[i].piece)] =
                    std::max((*alongU)[static_cast<std::size_t>(us[i].piece)], length);
            if (alongV != nullptr)
                (*alongV)[static_cast<std::size_t>(vs[j].piece)] =
                    std::max((*alongV)[static_cast<std::size_t>(vs[j].piece)], length);
        }
    }
}

// Consecutive strips of v samples, each small enough for its part of the source grid to stay in
// the cache however large the grid grows: `visit(first, last, strip, gate)` for each.
template <class Visit>
void forEachStrip(const std::vector<SpanSample>& vs, const ProgressGate& gate, Visit visit)
{
    const std::size_t columns = vs.size();
    for (std::size_t first = 0; first < columns; first += kStripColumns) {
        const std::size_t last = std::min(columns, first + kStripColumns);
        const std::vector<SpanSample> strip(vs.begin() + static_cast<std::ptrdiff_t>(first),
                                            vs.begin() + static_cast<std::ptrdiff_t>(last));
        visit(static_cast<Eigen::Index>(first), static_cast<Eigen::Index>(last - first), strip,
              gate.slice(static_cast<double>(first) / static_cast<double>(columns),
                         static_cast<double>(last) / static_cast<double>(columns)));
    }
}

} // namespace

SurfaceGridRefit::SurfaceGridRefit(const FitSurfaceInterface& source_, const ParameterBox& box,
                                   const std::array<int, 2>& degrees, ProgressGate gate_)
    : source(source_), gate(std::move(gate_))
{
    directions[0] = {degrees[0], {box.u_min(), box.u_max()}, {}, source.getPieceJointsU()};
    directions[1] = {degrees[1], {box.v_min(), box.v_max()}, {}, source.getPieceJointsV()};
    directions[0].knots = knot_layout::withBreaks(degrees[0], directions[0].range, source.getDiscontinuityInfoU());
    directions[1].knots = knot_layout::withBreaks(degrees[1], directions[1].range, source.getDiscontinuityInfoV());
}

SurfaceGridRefit::SampleGrid SurfaceGridRefit::sampleLayout(bool between) const
{
    SampleGrid grid;
    const Direction& u = directions[0];
    const Direction& v = directions[1];
    grid.us = knot_layout::sampleSpans(u.knots, u.degree, u.degree + 2, between);
    grid.vs = knot_layout::sampleSpans(v.knots, v.degree, v.degree + 2, between);
    grid.bu = basisMatrix(u.knots, u.degree, grid.us);
    grid.bv = basisMatrix(v.knots, v.degree, grid.vs);
    return grid;
}

SurfaceGridRefit::IntervalErrors SurfaceGridRefit::noErrors() const
{
    return {std::vector<double>(knot_layout::distinct(directions[0].knots).size() - 1, 0.0),
            std::vector<double>(knot_layout::distinct(directions[1].knots).size() - 1, 0.0)};
}

SurfaceGridRefit::IntervalErrors SurfaceGridRefit::fit(const ProgressGate& step)
{
    // degree + 2 samples an interval keep every control point seen. The fits along u and what
    // they miss are taken a strip of v samples at a time, the fits along v then over all of them.
    const SampleGrid grid = sampleLayout(false);
    IntervalErrors errors = noErrors();
    LeastSquares alongU(grid.bu);
    std::array<Eigen::MatrixXd, 3> rows; // u-count x v-samples
    for (auto& coordinate : rows)
        coordinate.resize(grid.bu.cols(), static_cast<Eigen::Index>(grid.vs.size()));
    forEachStrip(grid.vs, step.slice(0.0, 0.8),
                 [&](Eigen::Index first, Eigen::Index width, const std::vector<SpanSample>& strip,
                     const ProgressGate& part) {
                     std::array<Eigen::MatrixXd, 3> missed = sourceGrid(source, grid.us, strip, part);
                     for (std::size_t c = 0; c < 3; ++c) {
                         rows[c].middleCols(first, width) = alongU.solve(missed[c]);
                         missed[c] = grid.bu * rows[c].middleCols(first, width) - missed[c];
                     }
                     recordResiduals(missed, grid.us, strip, &errors.u, nullptr);
                 });
    LeastSquares alongV(grid.bv);
    std::array<Eigen::MatrixXd, 3> netAtV;
    for (std::size_t c = 0; c < 3; ++c) {
        net[c] = alongV.solve(rows[c].transpose()).transpose(); // u-count x v-count
        netAtV[c] = atSamples(grid.bv, net[c]);
    }
    step.check(0.9);
    // What the v fits add.
    forEachStrip(grid.vs, step.slice(0.9, 1.0),
                 [&](Eigen::Index first, Eigen::Index width, const std::vector<SpanSample>& strip,
                     const ProgressGate& part) {
                     part.check(0.0);
                     std::array<Eigen::MatrixXd, 3> added;
                     for (std::size_t c = 0; c < 3; ++c)
                         added[c] = grid.bu * Eigen::MatrixXd(rows[c].middleCols(first, width) -
                                                              netAtV[c].middleCols(first, width));
                     recordResiduals(added, grid.us, strip, nullptr, &errors.v);
                 });
    return errors;
}

SurfaceGridRefit::IntervalErrors SurfaceGridRefit::measure(const ProgressGate& step) const
{
    // Midway between the fitting samples and beside every knot: together with the fitting grid a
    // grid of twice its density, at about the cost of the fit. The source is taken a strip of v
    // samples at a time and measured against the net at once.
    const SampleGrid grid = sampleLayout(true);
    std::array<Eigen::MatrixXd, 3> netAtV;
    for (std::size_t c = 0; c < 3; ++c)
        netAtV[c] = atSamples(grid.bv, net[c]);
    IntervalErrors errors = noErrors();
    forEachStrip(grid.vs, step,
                 [&](Eigen::Index first, Eigen::Index width, const std::vector<SpanSample>& strip,
                     const ProgressGate& part) {
                     std::array<Eigen::MatrixXd, 3> residual = sourceGrid(source, grid.us, strip, part);
                     for (std::size_t c = 0; c < 3; ++c)
                         residual[c] -= grid.bu * netAtV[c].middleCols(first, width);
                     recordResiduals(residual, grid.us, strip, &errors.u, &errors.v);
                 });
    return errors;
}

void SurfaceGridRefit::fitToCounts(const std::array<int, 2>& counts)
{
    for (std::size_t d = 0; d < 2; ++d)
        knot_layout::spreadToCount(directions[d].knots, directions[d].degree, counts[d]);
    fit(gate.slice(0.0, 0.6));
    const IntervalErrors measured = measure(gate.slice(0.6, 1.0));
    largestDeviation = *std::max_element(measured.u.begin(), measured.u.end());
}

// The fits along each direction get half the tolerance; intervals of a direction whose fits miss
// that are cut. When neither does but the measurement still strays, the intervals where it strays
// are halved in both directions.
bool SurfaceGridRefit::cutIntervals(const IntervalErrors& errors, const IntervalErrors& measured, double tolerance)
{
    std::array<std::vector<std::pair<std::size_t, int>>, 2> cuts;
    for (std::size_t d = 0; d < 2; ++d) {
        const auto& stage = d == 0 ? errors.u : errors.v;
        const int order = directions[d].degree + 1;
        double needed = 0.0;
        for (std::size_t k = 0; k < stage.size(); ++k) {
            needed += knot_layout::neededPieces(stage[k], 0.5 * tolerance, order);
            if (stage[k] > 0.5 * tolerance)
                cuts[d].emplace_back(k, knot_layout::piecesFor(stage[k], 0.5 * tolerance, order));
        }
        // A tolerance that would need more control points than allowed is refused before the work.
        if (needed + directions[d].degree > kMaxControlPointsPerDirection)
            return false;
    }
    if (cuts[0].empty() && cuts[1].empty())
        return cutWhereStrayed(measured, tolerance, 0);
    bool cutAny = false;
    for (std::size_t d = 0; d < 2; ++d) {
        Direction& direction = directions[d];
        int added = 0;
        for (const auto& [interval, pieces] : cuts[d])
            added += pieces - 1;
        if (direction.count() + added > kMaxControlPointsPerDirection)
            return false;
        if (cuts[d].empty())
            continue;
        const double shortest = kShortestShare * (direction.range.second - direction.range.first);
        if (!knot_layout::cut(direction.knots, cuts[d], shortest, direction.joints))
            return false;
        cutAny = true;
    }
    return cutAny;
}

SurfaceGridRefit::IntervalErrors SurfaceGridRefit::measureNormalAngles() const
{
    const std::vector<SpanSample> us = knot_layout::sampleSpans(directions[0].knots, directions[0].degree,
                                                                directions[0].degree + 2, true);
    const std::vector<SpanSample> vs = knot_layout::sampleSpans(directions[1].knots, directions[1].degree,
                                                                directions[1].degree + 2, true);
    const std::shared_ptr<BSplineSurface> fitted = surface();
    IntervalErrors angles = noErrors();
    for (const SpanSample& u : us) {
        for (const SpanSample& v : vs) {
            foundation::Point3D point;
            foundation::Vector3D derivatives[2];
            if (!source.evaluate(u.parameter, v.parameter, point, derivatives, 2, EvaluateSurfaceQuadrant::ANY))
                throw std::runtime_error("Surface evaluation failed");
            const Eigen::Vector3d su = derivatives[0].asVector();
            const Eigen::Vector3d sv = derivatives[1].asVector();
            const Eigen::Vector3d normal = su.cross(sv);
            // Where the source has no tangent plane (a pole, a collapsed edge) there is no angle to hold.
            if (!(normal.norm() > 1e-9 * su.norm() * sv.norm()))
                continue;
            const SurfaceEvaluation rebuilt = fitted->evaluateDerivatives(u.parameter, v.parameter, 1);
            const Eigen::Vector3d other = rebuilt.du.asVector().cross(rebuilt.dv.asVector());
            const double angle = other.norm() > 0.0 ? std::atan2(normal.cross(other).norm(), normal.dot(other))
                                                    : std::acos(-1.0);
            // The angle goes to the direction whose tangent strays more: a derivative along u
            // follows the knots along u.
            const double offU = (rebuilt.du.asVector() - su).norm() / su.norm();
            const double offV = (rebuilt.dv.asVector() - sv).norm() / sv.norm();
            auto& along = offU >= offV ? angles.u[static_cast<std::size_t>(u.piece)]
                                       : angles.v[static_cast<std::size_t>(v.piece)];
            along = std::max(along, angle);
        }
    }
    return angles;
}

// Cuts every interval of both directions whose measure strays beyond the tolerance: in halves, or,
// for a measure that falls with the interval's length to the power `order` (> 0), into the pieces
// that power asks for.
bool SurfaceGridRefit::cutWhereStrayed(const IntervalErrors& strayed, double tolerance, int order)
{
    bool cutAny = false;
    for (std::size_t d = 0; d < 2; ++d) {
        std::vector<std::pair<std::size_t, int>> cuts;
        const auto& errors = d == 0 ? strayed.u : strayed.v;
        for (std::size_t k = 0; k < errors.size(); ++k) {
            if (errors[k] > tolerance)
                cuts.emplace_back(k, order > 0 ? knot_layout::piecesFor(errors[k], tolerance, order) : 2);
        }
        Direction& direction = directions[d];
        if (cuts.empty())
            continue;
        int added = 0;
        for (const auto& cut : cuts)
            added += cut.second - 1;
        if (direction.count() + added > kMaxControlPointsPerDirection)
            return false;
        if (!knot_layout::cut(direction.knots, cuts, kShortestShare * (direction.range.second - direction.range.first),
                              direction.joints))
            return false;
        cutAny = true;
    }
    return cutAny;
}

bool SurfaceGridRefit::fitToTolerance(double tolerance, double angleTolerance)
{
    for (int pass = 0; pass < kPasses; ++pass) {
        // The passes grow the net, so each takes a slice of what is left.
        const ProgressGate step = gate.slice(1.0 - std::pow(0.8, pass), 1.0 - std::pow(0.8, pass + 1));
        const IntervalErrors stages = fit(step.slice(0.0, 0.5));
        const IntervalErrors measured = measure(step.slice(0.5, 1.0));
        largestDeviation = *std::max_element(measured.u.begin(), measured.u.end());
        if (largestDeviation > tolerance) {
            if (!cutIntervals(stages, measured, tolerance))
                return false;
            continue;
        }
        const IntervalErrors angles = measureNormalAngles();
        largestAngle = std::max(*std::max_element(angles.u.begin(), angles.u.end()),
                                *std::max_element(angles.v.begin(), angles.v.end()));
        if (largestAngle <= angleTolerance)
            return true;
        // A normal's angle falls with the interval's length to the power of the degree.
        if (!cutWhereStrayed(angles, angleTolerance, std::min(directions[0].degree, directions[1].degree)))
            return false;
    }
    return false;
}

std::shared_ptr<BSplineSurface> SurfaceGridRefit::surface() const
{
    const Direction& u = directions[0];
    const Direction& v = directions[1];
    std::vector<std::vector<foundation::Point3D>> points(static_cast<std::size_t>(u.count()));
    for (int i = 0; i < u.count(); ++i) {
        for (int j = 0; j < v.count(); ++j)
            points[static_cast<std::size_t>(i)].emplace_back(net[0](i, j), net[1](i, j), net[2](i, j));
    }
    return std::make_shared<BSplineSurface>(points, u.knots, v.knots, u.degree, v.degree);
}

} // namespace orn::geometry
