/*
 * Fits a B-spline surface to samples of an evaluated surface by least squares and halves knot
 * spans until the deviation on a finer check grid is within tolerance. initialize sets up the
 * breaks of both directions; approximate then repeats fitAndCheck, which samples, solves for the
 * control net, measures the result and, on a miss, has splitSpans add knots for the next pass. The
 * breaks, the last fit and its deviation stay in the object between calls, so a second approximate
 * goes on from the refined knots, while initialize starts afresh.
 */
#include "surfaces/surface_refit.h"

#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"

#include <Eigen/QR>

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

namespace {

// A span shorter than this fraction of its direction's range is not split any further.
constexpr double kSmallestSpan = 1e-9;
// More spans than this in one direction ends the refinement.
constexpr std::size_t kMaxSpans = 128;

// Parameters of one direction, `perSpan` evenly spaced in every span between distinct knot
// values, the last value included; spanOf[k] is the span of parameter k.
struct SampleLine {
    std::vector<double> parameters;
    std::vector<int> spanOf;
};

// A parameter on an inner break counts to the span that starts there and the last value to the
// last span, so every spanOf entry indexes an existing span. Values {0, 1, 3} with perSpan 2 give
// parameters 0, 0.5, 1, 2, 3 and spans 0, 0, 1, 1, 1. At least two values are needed.
SampleLine sampleLine(const std::vector<double>& values, int perSpan)
{
    SampleLine line;
    for (std::size_t s = 0; s + 1 < values.size(); ++s) {
        for (int k = 0; k < perSpan; ++k) {
            line.parameters.push_back(values[s] + (values[s + 1] - values[s]) * k / perSpan);
            line.spanOf.push_back(static_cast<int>(s));
        }
    }
    line.parameters.push_back(values.back());
    line.spanOf.push_back(static_cast<int>(values.size()) - 2);
    return line;
}

// One row per parameter and one column per control point, so the matrix times a column of control
// coordinates gives the curve at all the parameters at once.
Eigen::MatrixXd basisMatrix(const std::vector<double>& knots, int degree, const std::vector<double>& parameters)
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    Eigen::MatrixXd N(static_cast<Eigen::Index>(parameters.size()), count);
    for (std::size_t a = 0; a < parameters.size(); ++a) {
        const std::vector<double> row = basisValuesAt(knots, degree, count, parameters[a]);
        for (int i = 0; i < count; ++i) {
            N(static_cast<Eigen::Index>(a), i) = row[i];
        }
    }
    return N;
}

// One matrix per coordinate.
using Grid = std::array<Eigen::MatrixXd, 3>;

// Rows follow u and columns follow v; fitAndCheck relies on this when it transposes the samples to
// solve in v.
Grid sampleGrid(const FitSurfaceInterface& evaluator, const SampleLine& us, const SampleLine& vs)
{
    const auto rows = static_cast<Eigen::Index>(us.parameters.size());
    const auto cols = static_cast<Eigen::Index>(vs.parameters.size());
    Grid grid;
    for (auto& coordinate : grid) {
        coordinate.resize(rows, cols);
    }
    for (Eigen::Index a = 0; a < rows; ++a) {
        for (Eigen::Index b = 0; b < cols; ++b) {
            foundation::Point3D point;
            // A single non-finite coordinate would spread through the least-squares solve into the
            // control net, so it ends the fit just as a failed evaluation does.
            if (!evaluator.evaluate(us.parameters[a], vs.parameters[b], point, nullptr, 0,
                                    EvaluateSurfaceQuadrant::ANY) ||
                !point.asVector().allFinite()) {
                throw std::runtime_error("Surface evaluation failed");
            }
            for (int c = 0; c < 3; ++c) {
                grid[c](a, b) = point[c];
            }
        }
    }
    return grid;
}

Eigen::Vector3d pointAt(const Grid& grid, std::size_t row, std::size_t col)
{
    const auto r = static_cast<Eigen::Index>(row);
    const auto c = static_cast<Eigen::Index>(col);
    return {grid[0](r, c), grid[1](r, c), grid[2](r, c)};
}

} // namespace

// The multiplicities decide the size of the net: degree 3 with values {0, 0.5, 1} and
// multiplicities {4, 3, 4} gives 11 knots, hence 11 - 3 - 1 = 7 control points.
std::vector<double> SurfaceRefit::Breaks::knotVector() const
{
    std::vector<double> knots;
    for (std::size_t k = 0; k < values.size(); ++k) {
        knots.insert(knots.end(), multiplicities[k], values[k]);
    }
    return knots;
}

// The evaluator is kept as a plain pointer and not owned: it must stay alive for as long as
// initialize or approximate may be called.
SurfaceRefit::SurfaceRefit(const std::array<int, 2>& degrees_, const FitSurfaceInterface* evaluator_,
                           const ParameterBox& box_, const std::array<double, 2>& tolerances_)
    : evaluator(evaluator_), box(box_), degrees(degrees_), tolerances(tolerances_)
{
    if (evaluator == nullptr) {
        throw std::invalid_argument("Surface cannot be null");
    }
    for (int degree : degrees) {
        if (degree < 1 || degree > foundation::spline::kMaxDegree) {
            throw std::invalid_argument("Refit degrees must lie between 1 and 31");
        }
    }
    // Written as a negated comparison so that a NaN bound is rejected along with an empty or
    // reversed range.
    if (!(box.u_min() < box.u_max()) || !(box.v_min() < box.v_max())) {
        throw std::invalid_argument("Refit parameter range is empty");
    }
}

void SurfaceRefit::initialize()
{
    const auto startBreaks = [](double first, double last, const std::vector<double>& kinks, int degree) {
        Breaks breaks;
        breaks.values.push_back(first);
        breaks.multiplicities.push_back(degree + 1);
        for (double t : kinks) {
            // Kinks on or beyond the ends are left out, as the ends already carry degree + 1
            // knots. The rest are taken in the order given, so they have to arrive ascending.
            if (t > first && t < last) {
                breaks.values.push_back(t);
                // With this multiplicity the fit stays continuous at the kink but its tangent may
                // jump, so a crease is not smoothed over.
                breaks.multiplicities.push_back(degree);
            }
        }
        breaks.values.push_back(last);
        breaks.multiplicities.push_back(degree + 1);
        return breaks;
    };
    // Kind-0 breaks are the input's kinks: they stay knots of multiplicity degree.
    uBreaks = startBreaks(box.u_min(), box.u_max(), evaluator->getDiscontinuityInfoU().getDiscontinuities(0), degrees[0]);
    vBreaks = startBreaks(box.v_min(), box.v_max(), evaluator->getDiscontinuityInfoV().getDiscontinuities(0), degrees[1]);
    current.reset();
    maxDeviation = 0.0;
}

bool SurfaceRefit::approximate(int maxPasses)
{
    if (uBreaks.values.empty()) {
        throw std::runtime_error("SurfaceRefit: initialize must come before approximate");
    }
    for (int pass = 0; pass < maxPasses; ++pass) {
        bool refined = false;
        if (fitAndCheck(refined)) {
            return true;
        }
        // A missed pass has split the breaks without fitting them yet, so after a false result the
        // kept surface may belong to coarser knots than the breaks now describe.
        if (!refined) {
            return false;
        }
    }
    return false;
}

bool SurfaceRefit::fitAndCheck(bool& refined)
{
    const int p = degrees[0];
    const int q = degrees[1];
    const std::vector<double> U = uBreaks.knotVector();
    const std::vector<double> V = vBreaks.knotVector();

    // p + 2 samples per span keep every basis function supported by samples (a full-rank system).
    const SampleLine us = sampleLine(uBreaks.values, p + 2);
    const SampleLine vs = sampleLine(vBreaks.values, q + 2);
    const Grid samples = sampleGrid(*evaluator, us, vs);
    // Each factorisation is reused for all three coordinates, and the one in v serves both the
    // iso-curves and the net.
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> uSolver(basisMatrix(U, p, us.parameters));
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> vSolver(basisMatrix(V, q, vs.parameters));
    // Iso-curve fits in each direction, and the surface: min |Nu P Nvᵀ − S| is P = Nu⁺ S Nv⁺ᵀ.
    Grid uIso;
    Grid vIso;
    Grid control;
    for (int c = 0; c < 3; ++c) {
        uIso[c] = uSolver.solve(samples[c]);
        vIso[c] = vSolver.solve(samples[c].transpose());
        // uIso holds one row per u control point and one column per v sample; transposed, it is a
        // set of right-hand sides for the v solve, and the outer transpose brings u back to the
        // rows.
        control[c] = vSolver.solve(uIso[c].transpose()).transpose();
    }
    ControlNet net(control[0].rows(), std::vector<Point3D>(control[0].cols()));
    for (Eigen::Index i = 0; i < control[0].rows(); ++i) {
        for (Eigen::Index j = 0; j < control[0].cols(); ++j) {
            net[i][j] = Point3D(control[0](i, j), control[1](i, j), control[2](i, j));
        }
    }
    current = std::make_shared<BSplineSurface>(net, U, V, p, q);

    // Check on a grid twice as fine: entry 2k of a check line is sample k.
    const SampleLine uc = sampleLine(uBreaks.values, 2 * (p + 2));
    const SampleLine vc = sampleLine(vBreaks.values, 2 * (q + 2));
    const Grid truth = sampleGrid(*evaluator, uc, vc);
    // The deviation compares points at equal parameters, not nearest points, so a fit that slides
    // along the true surface also counts as deviating.
    maxDeviation = 0.0;
    for (std::size_t a = 0; a < uc.parameters.size(); ++a) {
        for (std::size_t b = 0; b < vc.parameters.size(); ++b) {
            const Eigen::Vector3d fitted = current->evaluate(uc.parameters[a], vc.parameters[b]).asVector();
            maxDeviation = std::max(maxDeviation, (fitted - pointAt(truth, a, b)).norm());
        }
    }
    if (maxDeviation <= tolerances[0]) {
        return true;
    }

    // Blame each direction for the deviation of its own iso-curve fits.
    const Eigen::MatrixXd uCheck = basisMatrix(U, p, uc.parameters);
    const Eigen::MatrixXd vCheck = basisMatrix(V, q, vc.parameters);
    Grid uCurves;
    Grid vCurves;
    for (int c = 0; c < 3; ++c) {
        uCurves[c] = uCheck * uIso[c]; // check u × sample v
        vCurves[c] = vCheck * vIso[c]; // check v × sample u
    }
    std::vector<double> uSpanErrors(uBreaks.values.size() - 1, 0.0);
    std::vector<double> vSpanErrors(vBreaks.values.size() - 1, 0.0);
    for (std::size_t a = 0; a < uc.parameters.size(); ++a) {
        for (std::size_t b = 0; b < vs.parameters.size(); ++b) {
            // Column b of uCurves is v sample b, which is entry 2b of the check line. Only u has
            // been fitted here, so the error cannot come from the v knots.
            const double e = (pointAt(uCurves, a, b) - pointAt(truth, a, 2 * b)).norm();
            uSpanErrors[uc.spanOf[a]] = std::max(uSpanErrors[uc.spanOf[a]], e);
        }
    }
    for (std::size_t b = 0; b < vc.parameters.size(); ++b) {
        for (std::size_t a = 0; a < us.parameters.size(); ++a) {
            const double e = (pointAt(vCurves, b, a) - pointAt(truth, 2 * a, b)).norm();
            vSpanErrors[vc.spanOf[b]] = std::max(vSpanErrors[vc.spanOf[b]], e);
        }
    }
    const double uRange = box.u_max() - box.u_min();
    const double vRange = box.v_max() - box.v_min();
    // Half the tolerance, because the errors of both directions add up in the surface. With
    // tolerance 0.01, span errors {0.002, 0.008} split only the second span.
    const double threshold = 0.5 * tolerances[0];
    // Both directions are refined in the same pass (no short-circuit).
    refined = splitSpans(uBreaks, uSpanErrors, threshold, uRange) | splitSpans(vBreaks, vSpanErrors, threshold, vRange);
    if (!refined) {
        // Each direction is nearly good enough alone: refine where either is worst.
        const double worst = std::max(*std::max_element(uSpanErrors.begin(), uSpanErrors.end()),
                                      *std::max_element(vSpanErrors.begin(), vSpanErrors.end()));
        // With worst 0.004, only spans above 0.002 are split. This also gives other spans a turn
        // when those above the first threshold were too short or their direction was full.
        refined = splitSpans(uBreaks, uSpanErrors, 0.5 * worst, uRange) |
                  splitSpans(vBreaks, vSpanErrors, 0.5 * worst, vRange);
    }
    return false;
}

// Halves each span whose error exceeds the threshold, keeping the old breaks and their
// multiplicities; spanErrors must hold one entry per span. Values {0, 1} with multiplicities {4,
// 4} become {0, 0.5, 1} with {4, 1, 4}.
bool SurfaceRefit::splitSpans(Breaks& breaks, const std::vector<double>& spanErrors, double threshold, double range)
{
    // The count is tested before splitting, so one call can still take 127 spans up to 254; the
    // next one then leaves that direction alone.
    if (breaks.values.size() - 1 >= kMaxSpans) {
        return false;
    }
    Breaks refined;
    bool split = false;
    for (std::size_t s = 0; s + 1 < breaks.values.size(); ++s) {
        refined.values.push_back(breaks.values[s]);
        refined.multiplicities.push_back(breaks.multiplicities[s]);
        const double length = breaks.values[s + 1] - breaks.values[s];
        if (spanErrors[s] > threshold && length > kSmallestSpan * range) {
            refined.values.push_back(breaks.values[s] + 0.5 * length);
            // A single knot keeps the fit as smooth at the new break as the degree allows, unlike
            // at a kink.
            refined.multiplicities.push_back(1);
            split = true;
        }
    }
    refined.values.push_back(breaks.values.back());
    refined.multiplicities.push_back(breaks.multiplicities.back());
    breaks = std::move(refined);
    return split;
}

// Returns a new surface object each time, so a later pass or initialize does not replace the one
// the caller holds.
std::shared_ptr<BSplineSurface> SurfaceRefit::getBSplineSurface() const
{
    return current ? std::make_shared<BSplineSurface>(*current) : nullptr;
}

} // namespace orn::geometry
