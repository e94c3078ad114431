/*
 * Fits one B-spline curve to a mix of points it must pass through and points it should only come
 * near. A run validates the constraints, sorts their indices by type, fixes degree, count and
 * knots, gives each constraint a parameter, solves one sparse system for the control points and
 * measures what was reached. The steps hand their results on through members, so each relies on
 * the ones before it having succeeded. The static helpers start from two separate point lists,
 * which they first merge into one order along the curve.
 */
#include "fitting/constrained_bspline_engine.h"

#include "fitting/fitting_trace.h"
#include "foundation/spline_core.h"

#include <Eigen/SparseLU>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;

namespace {

// Corrections until they move the net by this share of it, at most this many: directions the
// points see only faintly come back slowly.
constexpr int kCorrections = 60;
// Between four and five times the double epsilon of about 2.2e-16, so the corrections stop early
// only when they are down to rounding noise.
constexpr double kSettled = 1e-15;

} // namespace

// The engine works on its own copy of the constraints; automatic parameters are written into that
// copy, and the caller's list stays as it was.
ConstrainedBSplineEngine::ConstrainedBSplineEngine(const std::vector<PointConstraint>& constraints_)
    : constraints(constraints_)
{
}

ConstrainedBSplineEngine::ConstrainedBSplineEngine(const std::vector<PointConstraint>& constraints_,
                                                   const ConstrainedFittingOptions& options_)
    : constraints(constraints_), options(options_)
{
}

std::unique_ptr<BSplineCurve> ConstrainedBSplineEngine::create_geometry()
{
    return geometryOf(fit_with_detailed_info());
}

bool ConstrainedBSplineEngine::validate_inputs() const
{
    const int n = static_cast<int>(constraints.size());
    if (n == 0) {
        set_error("No constraints provided");
        return false;
    }
    if (n < 2) {
        set_error("At least 2 constraint points required");
        return false;
    }
    const auto count = [&](ConstraintType type) {
        return std::count_if(constraints.begin(), constraints.end(), [&](const auto& c) { return c.type == type; });
    };
    const auto interpolations = count(INTERPOLATION);
    // Only these two types contribute equations to the solve, so a list without either has nothing
    // to fit.
    if (interpolations == 0 && count(APPROXIMATION) == 0) {
        set_error("No interpolation or approximation constraints found");
        return false;
    }
    if (options.degree < 1) {
        set_error("Degree must be at least 1");
        return false;
    }
    // Approximation points alone may be fewer than degree + 1, since the bending term in the solve
    // settles what they leave open: 3 of them at degree 3 are accepted. As soon as one point is
    // held, the degree must stay below the number of constraints.
    if (options.degree > spline::kMaxDegree || (interpolations > 0 && options.degree >= n)) {
        set_error("Degree " + std::to_string(options.degree) + " too high for " + std::to_string(n) + " constraints");
        return false;
    }
    if (options.control_point_count != 0 && options.control_point_count < options.degree + 1) {
        set_error("Control point count " + std::to_string(options.control_point_count) +
                  " is below the degree + 1 = " + std::to_string(options.degree + 1) +
                  " a curve of degree " + std::to_string(options.degree) + " needs (0 lets the engine choose)");
        return false;
    }
    // Has to run before the sort below: a NaN in x would break the ordering std::sort relies on,
    // and its behaviour would be undefined.
    for (int i = 0; i < n; ++i) {
        const auto& c = constraints[static_cast<std::size_t>(i)];
        if (!c.position.asVector().allFinite() || !std::isfinite(c.weight) || !std::isfinite(c.parameter)) {
            set_error("Constraint " + std::to_string(i) + " has a non-finite position, weight or parameter");
            return false;
        }
    }
    // Duplicates through the points ordered by x: only neighbours within 1e-12 in x can coincide,
    // so the search takes the time of a sort. The pair named is the one whose later index is the
    // smallest, as a scan in input order would find it.
    std::vector<int> byX(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        byX[static_cast<std::size_t>(i)] = i;
    const auto x = [&](int i) { return constraints[static_cast<std::size_t>(i)].position.x(); };
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return x(a) < x(b); });
    // A pair holds the later index first, and {n, n} stands for none found, as it is larger than
    // any real pair. With duplicates at 0 and 5 and at 2 and 3, the pairs are {5, 0} and {3, 2};
    // the second is smaller, so the message names 2 and 3.
    std::pair<int, int> duplicate{n, n};
    for (std::size_t a = 0; a < byX.size(); ++a) {
        for (std::size_t b = a + 1; b < byX.size() && x(byX[b]) - x(byX[a]) < 1e-12; ++b) {
            const int i = std::max(byX[a], byX[b]);
            const int j = std::min(byX[a], byX[b]);
            if (constraints[static_cast<std::size_t>(i)].position.distanceTo(constraints[static_cast<std::size_t>(j)].position) <
                    1e-12 &&
                std::make_pair(i, j) < duplicate)
                duplicate = {i, j};
        }
    }
    if (duplicate.first < n) {
        set_error("Duplicate constraint points detected at indices " + std::to_string(duplicate.second) + " and " +
                  std::to_string(duplicate.first));
        return false;
    }
    return true;
}

// Needs interpolation_indices to be filled, because the automatic count depends on how many points
// are held.
bool ConstrainedBSplineEngine::setup_curve_parameters()
{
    const int n = static_cast<int>(constraints.size());
    degree = options.degree;
    if (options.control_point_count == 0) {
        // About two thirds of the constraints plus the degree, and at least degree more than the
        // held points, so that holding them doesn't use up all freedom of the net. Nine
        // constraints at degree 3 give 6 + 3 = 9 control points; if 8 of them are held, 8 + 3 =
        // 11.
        int m = std::max(degree + 1, (2 * n) / 3 + degree);
        control_point_count = std::max(m, static_cast<int>(interpolation_indices.size()) + degree);
    } else {
        control_point_count = options.control_point_count;
    }
    if (options.knot_vector.empty()) {
        // These knots depend on count and degree only, not on where the points lie, so a control
        // point may have no point in its reach; the bending term in the solve is what then places
        // it.
        const auto info = GeometricCore::create_clamped_knots(control_point_count, degree);
        if (!info.is_valid) {
            set_error("Failed to generate knot vector: " + info.error_message);
            return false;
        }
        knots = info.knots;
    } else {
        // A supplied vector is checked against the count settled above, also when that count was
        // the engine's own choice.
        const auto info = GeometricCore::validate_knot_vector(options.knot_vector, control_point_count, degree);
        if (!info.is_valid) {
            set_error("Invalid provided knot vector: " + info.error_message);
            return false;
        }
        knots = options.knot_vector;
    }
    trace("   🎲 ENGINE3: Degree ", degree, ", ", control_point_count, " control points, ", knots.size(), " knots");
    return true;
}

bool ConstrainedBSplineEngine::setup_constraint_parameters()
{
    // Automatic parameters replace whatever the caller stored in the constraints. Without them a
    // negative parameter means that none was assigned, and the run ends.
    if (options.auto_parameterize) {
        std::vector<Point3D> positions;
        positions.reserve(constraints.size());
        for (const auto& c : constraints) {
            positions.push_back(c.position);
        }
        const std::vector<double> t = compute_smart_parameters(positions);
        for (std::size_t i = 0; i < constraints.size() && i < t.size(); ++i) {
            constraints[i].parameter = t[i];
        }
    } else if (std::any_of(constraints.begin(), constraints.end(), [](const auto& c) { return c.parameter < 0.0; })) {
        set_error("Parameter assignment required but constraint has invalid parameter");
        return false;
    }
    // Rebuilt on each run, so that a second run of the same engine doesn't append to the first.
    parameters.clear();
    for (const auto& c : constraints) {
        parameters.push_back(c.parameter);
    }
    return true;
}

// Points that advance along x like the graph of a function take their parameter from x; all others
// take it from chord length. The points must be in the order of the curve.
std::vector<double> ConstrainedBSplineEngine::compute_smart_parameters(const std::vector<Point3D>& points)
{
    const std::size_t n = points.size();
    if (n < 2) {
        return {};
    }
    bool monotonic = true;
    Eigen::Vector3d low = points[0].asVector();
    Eigen::Vector3d high = low;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && points[i].x() < points[i - 1].x()) {
            monotonic = false;
        }
        low = low.cwiseMin(points[i].asVector());
        high = high.cwiseMax(points[i].asVector());
    }
    const Eigen::Vector3d range = high - low;
    trace("🔍 SMART PARAMETERIZATION: X-monotonic=", monotonic ? "YES" : "NO", ", X-range=", range.x(),
          ", Y-range=", range.y(), ", Z-range=", range.z());
    // The x range also has to be large enough to divide by, and y or z has to spread over more
    // than a tenth of it. With x from 0 to 10 and y spreading over 2, x decides and a point at x =
    // 2.5 gets 0.25; with y spreading over 0.5 and z flat, chord length is used.
    if (monotonic && range.x() > 1e-6 && (range.y() > 0.1 * range.x() || range.z() > 0.1 * range.x())) {
        std::vector<double> t;
        t.reserve(n);
        for (const auto& p : points) {
            t.push_back((p.x() - low.x()) / range.x());
        }
        return t;
    }
    return GeometricCore::parameterize_points(points, CHORD_LENGTH);
}

// Reads the knots, the parameters and both index lists set earlier in the run. controlPoints is
// written only on success; otherwise the reason is in the engine's message.
bool ConstrainedBSplineEngine::solve_constrained_system(std::vector<Point3D>& controlPoints)
{
    const int m = control_point_count;
    const int ni = static_cast<int>(interpolation_indices.size());
    // The saddle-point system of the weighted least squares under the interpolation points:
    //   [H + b B  C^T] [x]   [g]
    //   [C        0  ] [l] = [d]
    // H and B are banded and each row of C has degree + 1 entries, so the system is sparse and
    // solves in time near the number of points. The interpolation points hold exactly whatever
    // the approximation asks; B (squared second differences of the net), weighted far below H,
    // settles only what no point sees, which so takes the smoothest form.
    // H and B are assembled in a band of their own width before the sparse matrix is filled column
    // by column: the points add their (degree + 1)² products there in one pass, where a list of
    // entries would grow to many times the net's size and be sorted into the matrix.
    const int width = std::max(degree, 2);
    // The width is at least 2 because a second difference ties control points two apart, which a
    // basis of degree 1 doesn't reach. Each column keeps the rows from column - width to column +
    // width, and nothing outside them may be addressed. With width 3, row 5 of column 4 is entry 4
    // * 7 + 5 - 4 + 3 = 32.
    const int stride = 2 * width + 1;
    std::vector<double> normal(static_cast<std::size_t>(m) * static_cast<std::size_t>(stride), 0.0);
    const auto at = [&](std::vector<double>& band, int row, int column) -> double& {
        return band[static_cast<std::size_t>(column) * static_cast<std::size_t>(stride) +
                    static_cast<std::size_t>(row - column + width)];
    };
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(m + ni, 3);
    std::vector<double> values(static_cast<std::size_t>(degree + 1));
    // Fills the shared values with the degree + 1 basis functions that are not zero at t and
    // returns the index of the first control point they belong to. The next call overwrites
    // values, so they must be used before it.
    const auto basisAt = [&](double t) {
        const int span = spline::findSpan(degree, t, knots);
        spline::basisFunctions(span, t, degree, knots, values.data());
        return span - degree;
    };
    // Solved about the points' centre: far from the origin the offset would swamp the shape.
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const auto& c : constraints)
        centre += c.position.asVector() / static_cast<double>(constraints.size());
    for (const int index : approximation_indices) {
        const auto& c = constraints[static_cast<std::size_t>(index)];
        const int first = basisAt(c.parameter);
        // The weight multiplies the distance before squaring, so it enters the equations squared:
        // a point of weight 3 counts as much as nine of weight 1.
        const double w2 = c.weight * c.weight;
        for (int a = 0; a <= degree; ++a) {
            const double va = w2 * values[static_cast<std::size_t>(a)];
            for (int b = 0; b <= degree; ++b)
                at(normal, first + a, first + b) += va * values[static_cast<std::size_t>(b)];
            rhs.row(first + a) += va * (c.position.asVector() - centre).transpose();
        }
    }
    // Stays zero when no approximation point adds to H, and the steps below use that to tell
    // whether there is anything to approximate.
    double largest = 0.0;
    for (int j = 0; j < m; ++j)
        largest = std::max(largest, at(normal, j, j));
    // Taken relative to H, so scaling all weights together doesn't shift the balance between fit
    // and bending. With H empty, the bending is the whole objective and its size is free.
    const double bending = largest > 0.0 ? 1e-9 * largest : 1.0;
    // The bending goes into a copy; the band without it is needed again for the corrections.
    std::vector<double> bent = normal;
    // Each triple of neighbouring control points adds the square of x0 - 2 x1 + x2, which is zero
    // when they are evenly spaced on a line. A net of two points has no triple and gets no
    // bending.
    for (int r = 0; r + 2 < m; ++r) {
        constexpr double coefficient[3] = {1.0, -2.0, 1.0};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                at(bent, r + a, r + b) += bending * coefficient[a] * coefficient[b];
    }
    // Rows of C scaled to the weight of H, so the system's pivots are of one size.
    const double scale = largest > 0.0 ? largest : 1.0;
    std::vector<int> held(static_cast<std::size_t>(ni));
    std::vector<double> heldValues(static_cast<std::size_t>(ni) * static_cast<std::size_t>(degree + 1));
    // Counts how many held points touch each control point, so that assemble can reserve the exact
    // room per column.
    std::vector<int> heldPerColumn(static_cast<std::size_t>(m), 0);
    for (int k = 0; k < ni; ++k) {
        const auto& c = constraints[static_cast<std::size_t>(interpolation_indices[static_cast<std::size_t>(k)])];
        const int first = basisAt(c.parameter);
        held[static_cast<std::size_t>(k)] = first;
        for (int a = 0; a <= degree; ++a) {
            heldValues[static_cast<std::size_t>(k * (degree + 1) + a)] = scale * values[static_cast<std::size_t>(a)];
            ++heldPerColumn[static_cast<std::size_t>(first + a)];
        }
        // Scaled by the same factor as the row of C, so the equation still says that the curve
        // passes through the point.
        rhs.row(m + k) = scale * (c.position.asVector() - centre).transpose();
    }
    // Builds the full matrix from a band and the rows of C. The entire band is stored, zeros
    // included, so the matrices with and without bending have the same pattern.
    const auto assemble = [&](std::vector<double>& band) {
        Eigen::SparseMatrix<double> matrix(m + ni, m + ni);
        Eigen::VectorXi perColumn(m + ni);
        // The band is cut off at the ends of the net: with m = 10 and width 3, column 0 has 4 band
        // entries and column 5 has 7. Reserving them in advance keeps the inserts from moving
        // entries already stored.
        for (int j = 0; j < m; ++j)
            perColumn(j) = std::min(m - 1, j + width) - std::max(0, j - width) + 1 +
                           heldPerColumn[static_cast<std::size_t>(j)];
        perColumn.tail(ni).setConstant(degree + 1);
        matrix.reserve(perColumn);
        for (int j = 0; j < m; ++j)
            for (int i = std::max(0, j - width); i <= std::min(m - 1, j + width); ++i)
                matrix.insert(i, j) = at(band, i, j);
        for (int k = 0; k < ni; ++k) {
            for (int a = 0; a <= degree; ++a) {
                const double value = heldValues[static_cast<std::size_t>(k * (degree + 1) + a)];
                matrix.insert(m + k, held[static_cast<std::size_t>(k)] + a) = value;
                matrix.insert(held[static_cast<std::size_t>(k)] + a, m + k) = value;
            }
        }
        matrix.makeCompressed();
        return matrix;
    };
    const Eigen::SparseMatrix<double> system = assemble(bent);
    // Each multiplier is placed right after the last control point its held point moves, so the
    // system stays banded and its factor takes no more than the band: placed after all control
    // points, the multipliers' rows fill the factor across the whole net.
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order(m + ni);
    {
        std::vector<int> byLast(static_cast<std::size_t>(ni));
        std::iota(byLast.begin(), byLast.end(), 0);
        // Sorting by first control point is also sorting by last, since every held point reaches
        // over degree + 1 of them. Points with equal reach keep their input order.
        std::stable_sort(byLast.begin(), byLast.end(), [&](int a, int b) {
            return held[static_cast<std::size_t>(a)] < held[static_cast<std::size_t>(b)];
        });
        int next = 0;
        std::size_t k = 0;
        // With 5 control points, degree 3 and held points starting at 0 and 1, the order becomes
        // x0 x1 x2 x3 l0 x4 l1.
        for (int j = 0; j < m; ++j) {
            order.indices()(j) = next++;
            for (; k < byLast.size() && held[static_cast<std::size_t>(byLast[k])] + degree <= j; ++k)
                order.indices()(m + byLast[k]) = next++;
        }
        for (; k < byLast.size(); ++k)
            order.indices()(m + byLast[k]) = next++;
    }
    // Rows and columns are permuted alike, which keeps the matrix symmetric. The zero block under
    // C makes it indefinite, so it needs an LU and not a Cholesky factorisation. NaturalOrdering
    // keeps the solver from replacing the order just built with one of its own.
    const Eigen::SparseMatrix<double> banded = order * system * order.transpose();
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> lu;
    lu.compute(banded);
    // Takes and returns vectors in the original order; the transpose of a permutation is its
    // inverse.
    const auto solve = [&](const Eigen::MatrixXd& b) -> Eigen::MatrixXd {
        return order.transpose() * Eigen::MatrixXd(lu.solve(order * b));
    };
    Eigen::MatrixXd solution;
    // Corrections towards the system without the bending take back what it moved of the net the
    // points see; what they do not see keeps the bending's form. Without approximation points the
    // bending is all there is to minimise, and stays.
    const Eigen::SparseMatrix<double> solved = largest > 0.0 ? assemble(normal) : system;
    if (lu.info() == Eigen::Success) {
        solution = solve(rhs);
        Eigen::MatrixXd residual(m + ni, 3);
        Eigen::MatrixXd correction(m + ni, 3);
        // Each pass measures the residual against the system without bending but solves with the
        // factor that has it, so one factorisation serves all passes. A direction the points weigh
        // nine times as strongly as the bending keeps roughly a tenth of its error per pass; one
        // they barely see needs many, hence the limit.
        for (int step = 0; largest > 0.0 && step < kCorrections && solution.allFinite(); ++step) {
            residual.noalias() = solved * solution;
            residual = rhs - residual;
            correction = solve(residual);
            solution += correction;
            if (correction.norm() <= kSettled * solution.norm())
                break;
        }
    }
    // A singular system may show as a failed factorisation, as non-finite numbers or only as a
    // residual that stays large, so all three are tested. The first test also guards the product,
    // since solution is still empty when the factorisation failed. The tiny constant keeps the
    // bound above zero for a zero right side.
    const bool consistent = lu.info() == Eigen::Success && solution.allFinite() &&
                            (solved * solution - rhs).norm() <= 1e-8 * std::max(rhs.norm(), 1e-300);
    if (!consistent) {
        set_error("The interpolation constraints are rank deficient: two of them share a parameter or the curve has "
                  "too few control points (" + std::to_string(m) + " for " + std::to_string(ni) + " held points)");
        return false;
    }
    controlPoints.clear();
    // Only the first m rows are control points; the rest are multipliers and are dropped. Adding
    // the centre to every control point moves the curve by exactly that much, because the basis
    // functions sum to one.
    for (int j = 0; j < m; ++j) {
        controlPoints.emplace_back(Eigen::Vector3d(solution.row(j).transpose()) + centre);
    }
    return true;
}

// The mean length of the second derivative at 51 evenly spaced parameters, both ends included. It
// is taken with respect to the parameter, so it grows with the size of the shape: a curve twice as
// large has twice the value. Lower means smoother.
double ConstrainedBSplineEngine::compute_smoothness_energy(const BSplineCurve& curve)
{
    const spline::CurveView view = curve.splineView();
    if (view.degree < 1) {
        return 0.0;
    }
    const auto interval = curve.getParameterInterval();
    double sum = 0.0;
    for (int i = 0; i <= 50; ++i) {
        const double t = interval.start + (interval.end - interval.start) * i / 50.0;
        Eigen::Vector3d d[spline::kMaxDerivative + 1];
        spline::curveDerivatives(view, t, 2, d);
        sum += d[2].norm();
    }
    return sum / 51.0;
}

// Appends one error and one verdict per constraint, in the order of the constraints, so the result
// must come in with both lists empty. Errors are taken at each constraint's own parameter. A
// missed tolerance shows only in the verdicts and doesn't make the fit fail.
void ConstrainedBSplineEngine::compute_quality_metrics(const BSplineCurve& curve, ConstrainedFittingResult& result) const
{
    const spline::CurveView view = curve.splineView();
    double sumI = 0.0;
    double sumA = 0.0;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const auto& c = constraints[i];
        const double error = (spline::curvePoint(view, c.parameter) - c.position.asVector()).norm();
        result.constraint_errors.push_back(error);
        bool satisfied = false;
        if (c.type == INTERPOLATION) {
            satisfied = error <= options.interpolation_tolerance;
            result.max_interpolation_error = std::max(result.max_interpolation_error, error);
            sumI += error * error;
        } else if (c.type == APPROXIMATION) {
            satisfied = error <= options.approximation_tolerance;
            result.max_approximation_error = std::max(result.max_approximation_error, error);
            sumA += error * error;
        }
        result.constraints_satisfied.push_back(satisfied);
    }
    // The lists filled at the start of the run give the number of points in each sum, and a type
    // without points keeps its default instead of dividing by zero.
    if (!interpolation_indices.empty()) {
        result.rms_interpolation_error = std::sqrt(sumI / static_cast<double>(interpolation_indices.size()));
    }
    if (!approximation_indices.empty()) {
        result.rms_approximation_error = std::sqrt(sumA / static_cast<double>(approximation_indices.size()));
    }
    result.smoothness_energy = compute_smoothness_energy(curve);
}

ConstrainedBSplineEngine::ConstrainedFittingResult ConstrainedBSplineEngine::fit_with_detailed_info()
{
    const auto start = std::chrono::steady_clock::now();
    ConstrainedFittingResult result;
    trace("🎯 ENGINE3: Starting constrained B-spline fitting with ", constraints.size(), " constraints");
    if (!validate_inputs()) {
        result.error_message = error_message;
        return result;
    }
    // Cleared first, so that running the engine again doesn't enter each point twice.
    interpolation_indices.clear();
    approximation_indices.clear();
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (constraints[i].type == INTERPOLATION) {
            interpolation_indices.push_back(static_cast<int>(i));
        } else if (constraints[i].type == APPROXIMATION) {
            approximation_indices.push_back(static_cast<int>(i));
        }
    }
    std::vector<Point3D> controlPoints;
    // Evaluated left to right and stopped at the first failure, whose reason is then in
    // error_message. The solve needs the knots from the first step and the parameters from the
    // second.
    if (!setup_curve_parameters() || !setup_constraint_parameters() || !solve_constrained_system(controlPoints)) {
        result.error_message = error_message;
        return result;
    }
    try {
        auto curve = std::make_unique<BSplineCurve>(controlPoints, knots, degree);
        compute_quality_metrics(*curve, result);
        // Handed over last, so a result that failed through an exception carries no curve.
        result.curve = std::move(curve);
    } catch (const std::exception& error) {
        result.error_message = std::string("Exception during constrained fitting: ") + error.what();
        return result;
    }
    result.degree = degree;
    result.control_point_count = control_point_count;
    result.knot_vector = knots;
    result.parameters = parameters;
    result.success = true;
    result.computation_time_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// The order of the returned list matters, because chord length parameters are measured along it.
// Held points at x = 0 and 10 with approximation points at 4 and 6 come out as 0, 4, 6, 10, a path
// of length 10.
std::vector<ConstrainedBSplineEngine::PointConstraint>
ConstrainedBSplineEngine::create_mixed_constraints(const std::vector<Point3D>& interpolation,
                                                   const std::vector<Point3D>& approximation)
{
    // Shortest polyline through both lists, each kept in its own order: cost(i, j, s) is the
    // shortest path through the first i interpolation and j approximation points ending on list s.
    // It is sought within kMergeBand points either way of the merge that takes the nearer next
    // point at every step, so that time and memory follow the number of points, not the product
    // of the lists' sizes.
    constexpr std::size_t kMergeBand = 64;
    const std::size_t ni = interpolation.size();
    const std::size_t na = approximation.size();
    const auto last = [&](std::size_t i, std::size_t j, int list) -> const Point3D& {
        return list == 0 ? interpolation[i - 1] : approximation[j - 1];
    };
    // Start reversed, so that the first visit to a row sets both ends. They then record which
    // values of j the nearest-point merge passes through while i held points are taken.
    std::vector<std::size_t> low(ni + 1, na);
    std::vector<std::size_t> high(ni + 1, 0);
    {
        std::size_t i = 0;
        std::size_t j = 0;
        const Point3D* at = nullptr;
        low[0] = high[0] = 0;
        while (i < ni || j < na) {
            // The first point comes from the interpolation list if it has one, and equal distances
            // also favour that list.
            const bool takeHeld = j == na || (i < ni && (at == nullptr || at->distanceTo(interpolation[i]) <=
                                                                              at->distanceTo(approximation[j])));
            at = takeHeld ? &interpolation[i++] : &approximation[j++];
            low[i] = std::min(low[i], j);
            high[i] = std::max(high[i], j);
        }
    }
    // Rows of different width lie one after another in cost, two cells for each j, one per list.
    // With 2 held and 3 approximation points each row has 8 cells, so the offsets are 0, 8, 16, 24
    // and cell (1, 2, 1) is 8 + 4 + 1 = 13. The merge path itself lies inside the band, so the end
    // can always be reached.
    std::vector<std::size_t> offset(ni + 2, 0);
    for (std::size_t i = 0; i <= ni; ++i) {
        low[i] = low[i] > kMergeBand ? low[i] - kMergeBand : 0;
        high[i] = std::min(na, high[i] + kMergeBand);
        offset[i + 1] = offset[i] + 2 * (high[i] - low[i] + 1);
    }
    constexpr double unreached = std::numeric_limits<double>::infinity();
    std::vector<double> cost(offset[ni + 1], unreached);
    const auto inBand = [&](std::size_t i, std::size_t j) { return j >= low[i] && j <= high[i]; };
    const auto cell = [&](std::size_t i, std::size_t j, int list) { return offset[i] + 2 * (j - low[i]) + list; };
    const auto costAt = [&](std::size_t i, std::size_t j, int list) {
        return inBand(i, j) ? cost[cell(i, j, list)] : unreached;
    };
    // A path may begin with the first point of either list at no cost. Cell (0, 0) stays
    // unreached, as no point has been taken there.
    if (ni > 0 && inBand(1, 0)) {
        cost[cell(1, 0, 0)] = 0.0;
    }
    if (na > 0 && inBand(0, 1)) {
        cost[cell(0, 1, 1)] = 0.0;
    }
    // Every move raises i or j by one, so in this order a cell has its final cost before it is
    // read.
    for (std::size_t i = 0; i <= ni; ++i) {
        for (std::size_t j = low[i]; j <= high[i]; ++j) {
            for (int list = 0; list < 2; ++list) {
                const double here = cost[cell(i, j, list)];
                // Besides saving work, this keeps last from being asked for a point of a list from
                // which none has been taken, which would index before its start.
                if (here == unreached) {
                    continue;
                }
                const Point3D& from = last(i, j, list);
                if (i < ni && inBand(i + 1, j)) {
                    double& next = cost[cell(i + 1, j, 0)];
                    next = std::min(next, here + from.distanceTo(interpolation[i]));
                }
                if (j < na && inBand(i, j + 1)) {
                    double& next = cost[cell(i, j + 1, 1)];
                    next = std::min(next, here + from.distanceTo(approximation[j]));
                }
            }
        }
    }
    // Walk back from the end, taking at every step a predecessor that gives the cost found.
    std::vector<PointConstraint> list;
    // Two empty lists skip the loop and give an empty result, which validate_inputs then reports
    // as no constraints.
    std::size_t i = ni;
    std::size_t j = na;
    int current = costAt(ni, na, 0) <= costAt(ni, na, 1) ? 0 : 1;
    while (i + j > 0) {
        const Point3D& point = last(i, j, current);
        // The weight of a held point has no effect in the solve, which meets it exactly and reads
        // weights only for approximation points.
        list.emplace_back(point, current == 0 ? INTERPOLATION : APPROXIMATION, current == 0 ? 1e6 : 1.0);
        const double here = costAt(i, j, current);
        current == 0 ? --i : --j;
        if (i + j == 0) {
            break;
        }
        int previous = -1;
        for (int candidate = 0; candidate < 2 && previous < 0; ++candidate) {
            const bool exists = candidate == 0 ? i > 0 : j > 0;
            // The cost was a sum of rounded distances, so the comparison allows a small
            // difference, relative to the cost once that exceeds 1.
            if (exists && costAt(i, j, candidate) != unreached &&
                std::abs(costAt(i, j, candidate) + last(i, j, candidate).distanceTo(point) - here) <=
                    1e-12 * std::max(1.0, here)) {
                previous = candidate;
            }
        }
        // Should no predecessor match, the walk goes on with a list that still has points, so
        // neither index can drop below zero and every point is still returned.
        current = previous < 0 ? (i > 0 ? 0 : 1) : previous;
    }
    std::reverse(list.begin(), list.end());
    return list;
}

std::unique_ptr<BSplineCurve> ConstrainedBSplineEngine::fit_constrained(const std::vector<Point3D>& interpolation,
                                                                        const std::vector<Point3D>& approximation,
                                                                        int degree)
{
    ConstrainedFittingOptions options;
    options.degree = degree;
    // The merged list only lives on in the engine's copy. A failure shows as an empty pointer;
    // fit_constrained_detailed also returns the reason.
    ConstrainedBSplineEngine engine(create_mixed_constraints(interpolation, approximation), options);
    return engine.create_geometry();
}

ConstrainedBSplineEngine::ConstrainedFittingResult
ConstrainedBSplineEngine::fit_constrained_detailed(const std::vector<Point3D>& interpolation,
                                                   const std::vector<Point3D>& approximation,
                                                   const ConstrainedFittingOptions& options)
{
    ConstrainedBSplineEngine engine(create_mixed_constraints(interpolation, approximation), options);
    return engine.fit_with_detailed_info();
}

} // namespace orn::geometry
