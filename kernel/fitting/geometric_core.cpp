/*
 * Supplies the stages of a curve fit through ordered points: one parameter per point, a knot
 * vector, basis values over those knots and a guarded solve of the resulting system. The stages
 * don't call one another, so the caller carries parameters into the knots and the basis values
 * into a matrix. Nothing is kept between calls. Knot functions report failure through is_valid and
 * error_message, solvers through a false return. Parameterisation has no error channel: when a
 * geometric method can't be used, it falls back to spacing by distance, by its square root or
 * evenly.
 */
#include "fitting/geometric_core.h"

#include "fitting/fitting_trace.h"
#include "foundation/spline_core.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace orn::geometry::GeometricCore {

namespace spline = foundation::spline;

KnotVectorInfo create_clamped_knots(int n, int p)
{
    KnotVectorInfo info;
    // A clamped vector needs at least p + 1 control points. With exactly that many there are no
    // interior knots, and the curve is a single Bézier segment.
    if (p < 0 || n < p + 1) {
        info.error_message = "Not enough control points for degree " + std::to_string(p);
        return info;
    }
    info.knots.assign(static_cast<std::size_t>(n + p + 1), 0.0);
    const int interior = n - p - 1;
    for (int j = 0; j < interior; ++j) {
        // For n = 6 and p = 3 there are two interior knots, at indices 4 and 5, with values 1/3
        // and 2/3. The zeros before them come from the assign above.
        info.knots[static_cast<std::size_t>(p + 1 + j)] = static_cast<double>(j + 1) / (interior + 1);
    }
    // The last p + 1 entries, indices n to n + p, become the repeated end knot.
    for (int k = n; k < n + p + 1; ++k) {
        info.knots[static_cast<std::size_t>(k)] = 1.0;
    }
    info.is_valid = true;
    info.is_clamped = true;
    return info;
}

KnotVectorInfo create_approximation_knots(const std::vector<double>& unsorted, int n, int p)
{
    // Works on a sorted copy, because the averaging below takes neighbours by index and needs
    // ascending values to give non-decreasing knots.
    std::vector<double> parameters = unsorted;
    std::sort(parameters.begin(), parameters.end());
    const int points = static_cast<int>(parameters.size());
    // More points than control points makes the step below greater than 1, which keeps the index i
    // - 1 from going below zero.
    if (p < 0 || n < p + 1 || points <= n) {
        KnotVectorInfo info;
        info.error_message = "Approximation knots need more points than the " + std::to_string(n) +
                             " control points of degree " + std::to_string(p);
        return info;
    }
    // Supplies the size, the clamped ends and the valid flags; only the n - p - 1 interior knots
    // are then overwritten.
    KnotVectorInfo info = create_clamped_knots(n, p);
    const double step = static_cast<double>(points) / (n - p);
    for (int j = 1; j < n - p; ++j) {
        // Seven points with n = 5 and p = 3 give a step of 3.5. For j = 1, i is 3 and share is
        // 0.5, so knot 4 lies midway between the sorted parameters 2 and 3. Since j stays below n
        // - p, i stays below the number of points.
        const int i = static_cast<int>(std::floor(j * step));
        const double share = j * step - i;
        info.knots[static_cast<std::size_t>(p + j)] =
            (1.0 - share) * parameters[static_cast<std::size_t>(i - 1)] + share * parameters[static_cast<std::size_t>(i)];
    }
    return info;
}

KnotVectorInfo create_uniform_knots(int n, int p)
{
    KnotVectorInfo info;
    if (p < 0 || n < p + 1) {
        info.error_message = "Not enough control points for degree " + std::to_string(p);
        return info;
    }
    for (int k = 0; k < n + p + 1; ++k) {
        info.knots.push_back(static_cast<double>(k));
    }
    // is_clamped keeps its default of false, as the end knots are not repeated.
    info.is_valid = true;
    return info;
}

KnotVectorInfo validate_knot_vector(const std::vector<double>& knots, int n, int p)
{
    KnotVectorInfo info;
    // The input is copied before any check, so a rejected result still carries the knots next to
    // its message.
    info.knots = knots;
    const long expected = static_cast<long>(n) + p + 1;
    if (static_cast<long>(knots.size()) != expected) {
        info.error_message = "Knot vector size mismatch. Expected " + std::to_string(expected) + ", got " +
                             std::to_string(knots.size());
        return info;
    }
    for (std::size_t i = 0; i < knots.size(); ++i) {
        // This has to come before the order test: comparisons with NaN are false, so a NaN would
        // pass as non-decreasing.
        if (!std::isfinite(knots[i])) {
            info.error_message = "Knot vector contains a non-finite value at index " + std::to_string(i);
            return info;
        }
        if (i > 0 && knots[i - 1] > knots[i]) {
            info.error_message = "Knot vector not in non-decreasing order at index " + std::to_string(i);
            return info;
        }
    }
    info.is_valid = true;
    info.is_clamped = !knots.empty();
    const std::size_t last = knots.size() - 1;
    // Compares the p neighbours of each end knot with that knot, using an absolute tolerance of
    // 1e-12 that does not scale with the knot range. Degree 0 has no neighbours to compare, so a
    // non-empty vector counts as clamped.
    for (int i = 1; i <= p && info.is_clamped; ++i) {
        if (std::abs(knots[static_cast<std::size_t>(i)] - knots[0]) > 1e-12 ||
            std::abs(knots[last - static_cast<std::size_t>(i)] - knots[last]) > 1e-12) {
            info.is_clamped = false;
        }
    }
    return info;
}

double basis_function_cox_deboor(int i, int p, double t, const std::vector<double>& knots)
{
    // Evaluates the whole row to pick out one value. Code that needs several functions at the same
    // t does less work by calling basis_functions_all once. An index outside the row gives 0.
    const std::vector<double> all = basis_functions_all(p, t, knots);
    return i >= 0 && i < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(i)] : 0.0;
}

std::vector<double> basis_functions_all(int p, double t, const std::vector<double>& knots)
{
    const int n = static_cast<int>(knots.size()) - p - 1;
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    // The upper bound on p protects the fixed-size array N below. A degree or knot count that
    // can't be evaluated gives a row of zeros, or an empty one, instead of an error.
    if (n < 1 || p < 0 || p > spline::kMaxDegree) {
        return values;
    }
    const int span = spline::findSpan(p, t, knots);
    double N[spline::kMaxDegree + 1];
    spline::basisFunctions(span, t, p, knots, N);
    // At most p + 1 functions are non-zero on a knot span, namely those numbered span - p to span.
    // For p = 3 and span 5 these are entries 2 to 5; the rest keep their zeros.
    for (int j = 0; j <= p; ++j) {
        values[static_cast<std::size_t>(span - p + j)] = N[j];
    }
    return values;
}

namespace {

void setMessage(std::string* message, const std::string& text)
{
    if (message != nullptr) {
        *message = text;
    }
}

std::string rankText(Eigen::Index rank, Eigen::Index needed)
{
    return "system is rank deficient (rank " + std::to_string(rank) + " of " + std::to_string(needed) + ")";
}

} // namespace

bool solve_least_squares(const Eigen::MatrixXd& A, const Eigen::VectorXd& b, Eigen::VectorXd& x, std::string* message)
{
    if (A.rows() != b.size() || A.cols() == 0 || !A.allFinite() || !b.allFinite()) {
        setMessage(message, "system has mismatched sizes or non-finite entries");
        return false;
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(A);
    // A matrix with fewer rows than columns also ends here, since its rank cannot exceed its row
    // count.
    if (qr.rank() < A.cols()) {
        setMessage(message, rankText(qr.rank(), A.cols()));
        return false;
    }
    // Solved into a local and moved out only after the finite check, so that a failure leaves the
    // caller's x as it was.
    Eigen::VectorXd solution = qr.solve(b);
    if (!solution.allFinite()) {
        setMessage(message, "solution is not finite");
        return false;
    }
    x = std::move(solution);
    return true;
}

bool solve_linear_system(const Eigen::MatrixXd& A, const Eigen::VectorXd& b, Eigen::VectorXd& x, std::string* message)
{
    if (A.rows() != A.cols()) {
        return solve_least_squares(A, b, x, message);
    }
    if (A.rows() != b.size() || A.rows() == 0 || !A.allFinite() || !b.allFinite()) {
        setMessage(message, "system has mismatched sizes or non-finite entries");
        return false;
    }
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(A);
    // Full pivoting makes the rank decision dependable, at a higher cost than partial pivoting.
    // Without this test a singular matrix would still yield some vector from solve.
    if (!lu.isInvertible()) {
        setMessage(message, rankText(lu.rank(), A.cols()));
        return false;
    }
    Eigen::VectorXd solution = lu.solve(b);
    if (!solution.allFinite()) {
        setMessage(message, "solution is not finite");
        return false;
    }
    x = std::move(solution);
    return true;
}

// Each column of R is a separate right-hand side and gives the matching column of X, so the
// coordinates of control points can share one factorisation. Only shape and finiteness are
// checked; the symmetry of M is left to the caller.
bool solve_normal_equations(const Eigen::MatrixXd& M, const Eigen::MatrixXd& R, Eigen::MatrixXd& X, std::string* message)
{
    if (M.rows() != M.cols() || M.rows() != R.rows() || M.rows() == 0 || !M.allFinite() || !R.allFinite()) {
        setMessage(message, "system has mismatched sizes or non-finite entries");
        return false;
    }
    // Pivoted QR on the (small) normal matrix reveals its rank; the threshold is relative to the
    // largest pivot, so a column no data point touches is caught.
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(M);
    // Eigen applies the threshold when rank() is called, not during factorisation, so it may be
    // set after the constructor but must be set before the rank test.
    qr.setThreshold(1e-13);
    if (qr.rank() < M.cols()) {
        setMessage(message, rankText(qr.rank(), M.cols()));
        return false;
    }
    Eigen::MatrixXd solution = qr.solve(R);
    if (!solution.allFinite()) {
        setMessage(message, "solution is not finite");
        return false;
    }
    X = std::move(solution);
    return true;
}

DegreeRecommendation recommend_degree(int n, double complexity_hint)
{
    DegreeRecommendation r;
    if (n < 2) {
        r.degree = 1;
        r.reason = "Too few points, defaulting to linear";
        return r;
    }
    if (n < 4) {
        // Two points give degree 1 and three give degree 2, the highest degree that n control
        // points can carry.
        r.degree = std::min(n - 1, 2);
        r.reason = "Limited points, using degree " + std::to_string(r.degree);
        return r;
    }
    // Hints of exactly 0.5 or 2.0 match neither outer case and get the cubic default, as does a
    // NaN hint.
    if (complexity_hint < 0.5) {
        r.degree = 2;
        r.reason = "Low complexity hint, using quadratic curves";
        r.alternative_degrees = {3};
    } else if (complexity_hint > 2.0) {
        // The degree grows with the number of points: 12 points give 4, and from 15 points on it
        // stays at 5.
        r.degree = std::min(n / 3, 5);
        r.reason = "High complexity hint, using degree " + std::to_string(r.degree);
        r.alternative_degrees = {3, 4};
    } else {
        r.degree = 3;
        r.reason = "Default cubic curves for good balance of smoothness and control";
        r.alternative_degrees = {2, 4};
    }
    r.degree = std::min(r.degree, n - 1);
    return r;
}

std::string check_point_sequence(const std::vector<foundation::Point3D>& points)
{
    // Finiteness is checked for the whole list first, because a NaN distance would slip through
    // the closeness test below.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].asVector().allFinite()) {
            return "Point " + std::to_string(i) + " has a non-finite coordinate";
        }
    }
    // Only neighbours are compared, so a closed curve whose last point repeats the first is
    // accepted.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].distanceTo(points[i - 1]) < 1e-12) {
            return "Duplicate consecutive points detected at indices " + std::to_string(i - 1) + " and " +
                   std::to_string(i);
        }
    }
    return {};
}

namespace {

using Points = std::vector<foundation::Point3D>;

// Five values come out as 0, 0.25, 0.5, 0.75 and 1. With n = 1 the loop doesn't run, so the
// division by n - 1 never meets zero.
std::vector<double> uniformValues(std::size_t n)
{
    std::vector<double> t(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        t[i] = static_cast<double>(i) / static_cast<double>(n - 1);
    }
    return t;
}

// Running sum of the point distances, or of their square roots, divided by the total. Points at 0,
// 1 and 5 on a line give 0, 0.2, 1 by distance and 0, 1/3, 1 by square root, which evens out
// unequal gaps. The list must not be empty.
std::vector<double> cumulative(const Points& p, bool squareRoot)
{
    const std::size_t n = p.size();
    std::vector<double> t(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        const double d = p[i].distanceTo(p[i - 1]);
        t[i] = t[i - 1] + (squareRoot ? std::sqrt(d) : d);
    }
    const double total = t[n - 1];
    // Written as a negated comparison so that a NaN total also takes the uniform values, as does a
    // list of coinciding points.
    if (!(total > 1e-12)) {
        return uniformValues(n);
    }
    for (std::size_t i = 1; i < n; ++i) {
        t[i] /= total;
    }
    return t;
}

// Spread of the points about their centroid. The eigenvalues are variances, so they scale with the
// square of the length unit. They and the axes mean something only when ok is true.
struct PrincipalAxes {
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    Eigen::Vector3d eigenvalues = Eigen::Vector3d::Zero(); // ascending
    Eigen::Matrix3d axes = Eigen::Matrix3d::Identity();    // column k belongs to eigenvalue k
    bool ok = false;
};

PrincipalAxes principalAxes(const Points& p)
{
    PrincipalAxes a;
    const double n = static_cast<double>(p.size());
    for (const auto& q : p) {
        a.centroid += q.asVector();
    }
    a.centroid /= n;
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    for (const auto& q : p) {
        const Eigen::Vector3d d = q.asVector() - a.centroid;
        covariance += d * d.transpose();
    }
    // Needs at least two points; parameterize_points turns shorter lists away before they get
    // here.
    covariance /= (n - 1.0);
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(covariance);
    if (solver.info() != Eigen::Success || !covariance.allFinite()) {
        return a;
    }
    a.eigenvalues = solver.eigenvalues();
    a.axes = solver.eigenvectors();
    a.ok = true;
    return a;
}

// (s - min) / (max - min), or the uniform values for a range of zero. The values are first turned
// so that they grow from the first point to the last: an eigenvector's sign says nothing about the
// order of the points, and a falling parameter list would reverse the fitted curve.
std::vector<double> normalizedAlongPoints(std::vector<double> s)
{
    if (s.back() < s.front()) {
        // Values 3, 1, 0 become -3, -1, 0 and are then scaled to 0, 2/3, 1.
        for (double& value : s) {
            value = -value;
        }
    }
    const auto [low, high] = std::minmax_element(s.begin(), s.end());
    const double range = *high - *low;
    if (!(range > 1e-12)) {
        return uniformValues(s.size());
    }
    // Copied because low points into s: the loop rewrites that element, and reading through the
    // iterator afterwards would subtract the wrong minimum.
    const double start = *low;
    for (double& value : s) {
        value = (value - start) / range;
    }
    return s;
}

// Parameters projected onto an axis or an angle follow the points only while they grow from point
// to point; where the data folds back over itself (an arc of more than a half turn seen along a
// line, say) they would run the fitted curve back and forth, so chord length takes over.
std::vector<double> followingThePoints(const Points& p, std::vector<double> projected)
{
    for (std::size_t i = 1; i < projected.size(); ++i) {
        // Equal neighbours also count as a fold, for instance two points that differ only at right
        // angles to the axis. Two data points would otherwise share one parameter.
        if (!(projected[i] > projected[i - 1])) {
            trace("   ↩️ Projected parameters fold back at point ", i, ": chord length instead");
            return cumulative(p, false);
        }
    }
    return projected;
}

std::vector<double> lineProjection(const Points& p)
{
    const PrincipalAxes a = principalAxes(p);
    if (!a.ok) {
        return cumulative(p, false);
    }
    std::vector<double> s;
    s.reserve(p.size());
    for (const auto& q : p) {
        // Column 2 belongs to the largest eigenvalue, so s is the signed position along the
        // direction in which the points spread most.
        s.push_back((q.asVector() - a.centroid).dot(a.axes.col(2)));
    }
    return followingThePoints(p, normalizedAlongPoints(std::move(s)));
}

// Takes each point's angle about the centroid in the plane of the two widest axes, unwraps the
// angles into a continuous sequence and scales them to 0 to 1. The angle is about the centroid of
// the points, not a fitted circle centre.
std::vector<double> circularArc(const Points& p, const PrincipalAxes& a)
{
    const double twoPi = 2.0 * std::numbers::pi;
    std::vector<double> theta;
    theta.reserve(p.size());
    for (const auto& q : p) {
        const Eigen::Vector3d d = q.asVector() - a.centroid;
        double angle = std::atan2(d.dot(a.axes.col(2)), d.dot(a.axes.col(1)));
        if (angle < 0.0) {
            angle += twoPi;
        }
        theta.push_back(angle);
    }
    double shift = 0.0;
    for (std::size_t i = 1; i < theta.size(); ++i) {
        // theta[i - 1] already carries its shift, so both sides are on the unwrapped scale. Angles
        // 6.0, 0.2, 0.5 give a first delta of -5.8, the shift becomes 2π, and the result is about
        // 6.0, 6.48, 6.78. This relies on neighbouring points being less than half a turn apart.
        const double delta = (theta[i] + shift) - theta[i - 1];
        if (delta > std::numbers::pi) {
            shift -= twoPi;
        } else if (delta < -std::numbers::pi) {
            shift += twoPi;
        }
        theta[i] += shift;
    }
    return followingThePoints(p, normalizedAlongPoints(std::move(theta)));
}

std::vector<double> adaptive(const Points& p)
{
    std::vector<double> c = cumulative(p, false);
    double largest = 0.0;
    for (std::size_t i = 2; i < c.size(); ++i) {
        const double a = c[i - 1] - c[i - 2];
        const double b = c[i] - c[i - 1];
        // Skips steps of nearly zero length, which would make the ratio meaningless. The values in
        // c are already scaled, so the limit is relative to the total length.
        if (a > 1e-12 && b > 1e-12) {
            largest = std::max(largest, std::max(b / a, a / b));
        }
    }
    // Neighbouring gaps of 1 and 200 give a ratio of 200 and switch to square-root spacing; gaps
    // of 1 and 50 keep chord length.
    return largest > 100.0 ? cumulative(p, true) : c;
}

std::vector<double> adaptiveAuto(const Points& p)
{
    if (p.size() < 3) {
        return cumulative(p, false);
    }
    const PrincipalAxes a = principalAxes(p);
    if (!a.ok) {
        return cumulative(p, true);
    }
    const double ev1 = a.eigenvalues[0];
    const double ev2 = a.eigenvalues[1];
    const double ev3 = a.eigenvalues[2];
    const double planarRatio = ev2 > 1e-12 ? ev1 / ev2 : 1.0;
    const double circularRatio = ev3 > 1e-12 ? ev2 / ev3 : 0.0;
    // A small planar ratio means the points lie close to a plane, and a circular ratio near 1
    // means they spread equally both ways within it. An evenly sampled full circle gives about 0
    // and 1. Eigenvalues 0, 0.01 and 1 give 0 and 0.01, which is flat. The limits of 0.6 and 0.3
    // keep the two cases from overlapping.
    const bool circular = planarRatio < 0.01 && circularRatio > 0.6;
    const bool flat = planarRatio < 0.2 && circularRatio < 0.3;
    trace("🔍 ADAPTIVE_AUTO GEOMETRIC ANALYSIS: ev1=", ev1, ", ev2=", ev2, ", ev3=", ev3, ", planar ratio ",
          planarRatio, ", circular ratio ", circularRatio);
    if (circular) {
        trace("   🎯 DECISION: Using CIRCULAR_ARC parameterization for smooth circles");
        return circularArc(p, a);
    }
    if (flat) {
        trace("   🎯 DECISION: Using LINE_PROJECTION parameterization for flat curves");
        return lineProjection(p);
    }
    trace("   🎯 DECISION: Using CENTRIPETAL parameterization for complex 3D geometry");
    return cumulative(p, true);
}

} // namespace

std::vector<double> parameterize_points(const Points& points, ParameterizationMethod method)
{
    const std::size_t n = points.size();
    // The helpers rely on this check: they read the first and last elements and divide by one less
    // than the number of points.
    if (n < 2) {
        return {};
    }
    switch (method) {
    case UNIFORM:
        return uniformValues(n);
    case CHORD_LENGTH:
        return cumulative(points, false);
    case CENTRIPETAL:
        return cumulative(points, true);
    case ADAPTIVE:
        return adaptive(points);
    case LINE_PROJECTION:
        return lineProjection(points);
    case CIRCULAR_ARC: {
        if (n < 3) {
            return cumulative(points, false);
        }
        const PrincipalAxes a = principalAxes(points);
        // Without usable axes this falls back to square-root spacing, while lineProjection falls
        // back to chord length.
        return a.ok ? circularArc(points, a) : cumulative(points, true);
    }
    case ADAPTIVE_AUTO:
        return adaptiveAuto(points);
    }
    // Every enumerator returns inside the switch, so only a value cast from outside the
    // enumeration arrives here.
    return std::vector<double>(n, 0.0);
}

} // namespace orn::geometry::GeometricCore
