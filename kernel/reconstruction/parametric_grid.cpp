/*
 * Holds the degrees, knot vectors and net size of a tensor-product B-spline surface and evaluates
 * its basis, points, derivatives and area. The control points are not stored: callers pass them
 * in, with the v index running fastest, and the size is checked before use. Basis rows go through
 * directionBasis, once per direction, and local_basis multiplies the two results; surface
 * evaluators go through evaluate_derivatives instead. Basis queries answer an invalid grid with
 * zeros, while surface evaluation throws. Replacing the knots also clears the cache state.
 */
#include "reconstruction/parametric_grid.h"

#include "foundation/debug_output.h"
#include "foundation/spline_core.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace spline = foundation::spline;

namespace {

// Degree 2 with 5 control points gives {0, 0, 0, 1/3, 2/3, 1, 1, 1}: degree + 1 equal knots at
// each end, so the surface reaches its border control points, and evenly spaced ones between.
std::vector<double> clampedKnots(int degree, int count)
{
    std::vector<double> knots(static_cast<std::size_t>(std::max(0, count + degree + 1)), 0.0);
    for (int j = 1; j <= count - degree - 1; ++j)
        knots[static_cast<std::size_t>(degree + j)] = static_cast<double>(j) / (count - degree);
    // With too few control points the ones overwrite part of the leading zeros: degree 3 with 2
    // points gives {0, 0, 1, 1, 1, 1}, which validate_knot_vector rejects.
    for (int k = std::max(0, count); k < count + degree + 1; ++k)
        knots[static_cast<std::size_t>(k)] = 1.0;
    return knots;
}

// Knot values of one direction listed once, for quadrature over the spans.
std::vector<double> breakpoints(const std::vector<double>& knots)
{
    std::vector<double> values;
    for (const double knot : knots) {
        // Each knot is compared with the last one kept, so a run of repeated knots collapses to
        // one value and leaves no empty span. The knots must ascend.
        if (values.empty() || knot - values.back() > spline::kKnotEpsilon)
            values.push_back(knot);
    }
    return values;
}

} // namespace

// Sizes are not checked here and unsuitable ones do not throw; get_validation_errors reports them.
ParametricGrid::ParametricGrid(int degree_u, int degree_v, int control_points_u, int control_points_v)
    : degree_u(degree_u), degree_v(degree_v), control_points_u(control_points_u), control_points_v(control_points_v)
{
    generate_clamped_knots();
}

// Rebuilds both directions from the degrees and counts and replaces any custom knots.
void ParametricGrid::generate_clamped_knots()
{
    u_knots = clampedKnots(degree_u, control_points_u);
    v_knots = clampedKnots(degree_v, control_points_v);
    foundation::debugLog() << "=== SE4 KNOT VECTORS ===\nU degree: " << degree_u << ", V degree: " << degree_v
                           << "\nControl points: " << control_points_u << " x " << control_points_v << "\n";
    clear_cache();
}

void ParametricGrid::generate_uniform_knots()
{
    const auto uniform = [](int degree, int count) {
        const int m = std::max(0, expected_knot_count(degree, count));
        std::vector<double> knots(static_cast<std::size_t>(m));
        // Even spacing without repeated ends: degree 2 with 5 control points gives the eight knots
        // 0, 1/7, ..., 1. A single knot is set to 0 to avoid 0 / 0.
        for (int i = 0; i < m; ++i)
            knots[static_cast<std::size_t>(i)] = m > 1 ? static_cast<double>(i) / (m - 1) : 0.0;
        return knots;
    };
    u_knots = uniform(degree_u, control_points_u);
    v_knots = uniform(degree_v, control_points_v);
    clear_cache();
}

bool ParametricGrid::set_custom_knots(const std::vector<double>& u, const std::vector<double>& v)
{
    // Both vectors are checked before either is stored, so a rejected call leaves knots and cache
    // as they were.
    if (!validate_knot_vector(u, degree_u, control_points_u) || !validate_knot_vector(v, degree_v, control_points_v))
        return false;
    u_knots = u;
    v_knots = v;
    clear_cache();
    return true;
}

bool ParametricGrid::validate_knot_vector(const std::vector<double>& knots, int degree, int count)
{
    // The sum is formed in long long so that large counts cannot overflow int.
    if (degree < 0 || static_cast<long long>(knots.size()) != static_cast<long long>(count) + degree + 1)
        return false;
    // The finiteness test is needed beside the order test, since comparisons with NaN are false
    // and is_sorted can let one through.
    if (!std::is_sorted(knots.begin(), knots.end()) ||
        !std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); }))
        return false;
    const auto near = [&](double value) {
        return std::count_if(knots.begin(), knots.end(), [&](double k) { return std::abs(k - value) <= 1e-12; });
    };
    // Both ends must repeat degree + 1 times, within 1e-12. For degree 2 and 4 control points {0,
    // 0, 0, 0.5, 1, 1, 1} passes, while {0, 0, 0.2, 0.5, 1, 1, 1} fails at the front.
    return near(knots.front()) >= degree + 1 && near(knots.back()) >= degree + 1;
}

// Collects every failed rule instead of stopping at the first. A message naming both directions
// appears once even if both break the rule.
std::vector<std::string> ParametricGrid::get_validation_errors() const
{
    std::vector<std::string> errors;
    if (degree_u < 1 || degree_v < 1)
        errors.emplace_back("Degrees must be at least 1");
    // The basis code uses fixed arrays of kMaxDegree + 1 values, so a higher degree would overrun
    // them. The number in the text has to follow that constant.
    if (degree_u > spline::kMaxDegree || degree_v > spline::kMaxDegree)
        errors.emplace_back("Degrees must be at most 31");
    if (control_points_u < 2 || control_points_v < 2)
        errors.emplace_back("Must have at least 2 control points in each direction");
    if (control_points_u <= degree_u || control_points_v <= degree_v)
        errors.emplace_back("Number of control points must exceed degree");
    if (!validate_knot_vector(u_knots, degree_u, control_points_u))
        errors.emplace_back("Invalid U-direction knot vector");
    if (!validate_knot_vector(v_knots, degree_v, control_points_v))
        errors.emplace_back("Invalid V-direction knot vector");
    return errors;
}

// Writes the degree + 1 basis values of one direction that can be non-zero at t; out[a] belongs to
// function first + a. Nothing is checked here: callers need a valid grid, an order of at most
// kMaxDerivative and room for degree + 1 values in out.
void ParametricGrid::directionBasis(bool inU, int order, double t, int& first, double* out) const
{
    const int degree = inU ? degree_u : degree_v;
    const std::vector<double>& knots = inU ? u_knots : v_knots;
    const int span = spline::findSpan(degree, t, knots);
    first = span - degree;
    // Within a span the basis functions are polynomials of this degree, so higher derivatives
    // vanish. first is already set, so callers can still place the zeros.
    if (order > degree) {
        std::fill_n(out, degree + 1, 0.0);
        return;
    }
    std::array<double, (spline::kMaxDerivative + 1) * (spline::kMaxDegree + 1)> table{};
    spline::basisFunctionDerivatives(span, t, degree, order, knots, table.data());
    // The table holds one row of degree + 1 values per order, packed without gaps. For degree 2
    // the first derivatives are entries 3 to 5.
    std::copy_n(table.begin() + order * (degree + 1), degree + 1, out);
}

// Works on any knot vector passed in, independent of the grid's own. An index, degree, order or
// parameter outside its range gives 0, not an error.
double ParametricGrid::basis_derivative(int i, int degree, int order, double t, const std::vector<double>& knots)
{
    // The number of functions follows from the knots: 8 knots of degree 2 carry 5.
    const int count = static_cast<int>(knots.size()) - degree - 1;
    if (degree < 0 || degree > spline::kMaxDegree || order < 0 || order > degree || order > spline::kMaxDerivative ||
        i < 0 || i >= count || !std::isfinite(t))
        return 0.0;
    const int span = spline::findSpan(degree, t, knots);
    // Only the functions span - degree to span can be non-zero at t. With degree 2 and span 4
    // those are 2, 3 and 4, and the first derivative of function 3 sits at entry 3 + 3 - 2 = 4 of
    // the table.
    if (i < span - degree || i > span)
        return 0.0;
    std::array<double, (spline::kMaxDerivative + 1) * (spline::kMaxDegree + 1)> table{};
    spline::basisFunctionDerivatives(span, t, degree, order, knots, table.data());
    return table[static_cast<std::size_t>(order * (degree + 1) + i - (span - degree))];
}

namespace {

// Whether the local scheme can run: a degree the core holds and a span with degree knots on each side.
bool localSchemeFits(int degree, const std::vector<double>& knots, int span)
{
    // The recurrence reads knots up to span + degree. The test for span >= degree comes first, so
    // the sum is not negative when it is cast.
    return degree >= 0 && degree <= spline::kMaxDegree && span >= degree &&
           static_cast<std::size_t>(span + degree) < knots.size();
}

} // namespace

int ParametricGrid::find_span(int degree, double t, const std::vector<double>& knots)
{
    // Needs room for two full ends of degree + 1 knots. The -1 also fails localSchemeFits, so
    // passing it on to the evaluate functions yields zeros.
    if (degree < 0 || knots.size() < static_cast<std::size_t>(2 * degree + 2) || !std::isfinite(t))
        return -1;
    return spline::findSpan(degree, t, knots);
}

void ParametricGrid::evaluate_basis_functions(int degree, double t, const std::vector<double>& knots, int span,
                                              std::vector<double>& values)
{
    // The output has degree + 1 entries even when the scheme cannot run, and is then all zero.
    // Entry a belongs to function span - degree + a.
    values.assign(static_cast<std::size_t>(std::max(0, degree + 1)), 0.0);
    if (localSchemeFits(degree, knots, span))
        spline::basisFunctions(span, t, degree, knots, values.data());
}

void ParametricGrid::evaluate_basis_derivatives(int degree, double t, const std::vector<double>& knots, int span,
                                                int order, std::vector<std::vector<double>>& derivatives)
{
    const int width = std::max(0, degree + 1);
    derivatives.assign(static_cast<std::size_t>(std::max(0, order + 1)),
                       std::vector<double>(static_cast<std::size_t>(width), 0.0));
    if (order < 0 || !localSchemeFits(degree, knots, span))
        return;
    // Rows beyond the computed orders keep their zeros. Degree 2 with order 4 returns five rows,
    // of which rows 3 and 4 are zero.
    const int computed = std::min({order, degree, spline::kMaxDerivative});
    std::vector<double> table(static_cast<std::size_t>((computed + 1) * width));
    spline::basisFunctionDerivatives(span, t, degree, computed, knots, table.data());
    for (int k = 0; k <= computed; ++k)
        std::copy_n(table.begin() + k * width, width, derivatives[static_cast<std::size_t>(k)].begin());
}

double ParametricGrid::basis_function(int i, int degree, double t, const std::vector<double>& knots)
{
    return basis_derivative(i, degree, 0, t, knots);
}

double ParametricGrid::basis_derivative_u(int i, int order, double u) const
{
    // The validity test has to come before directionBasis, which relies on it for its array sizes.
    // Orders above 2 give 0 here whatever the degree.
    if (i < 0 || i >= control_points_u || order < 0 || order > 2 || !is_valid())
        return 0.0;
    int first = 0;
    std::array<double, spline::kMaxDegree + 1> values{};
    directionBasis(true, order, u, first, values.data());
    // Functions outside the current span's block have no support at u.
    return i >= first && i <= first + degree_u ? values[static_cast<std::size_t>(i - first)] : 0.0;
}

double ParametricGrid::basis_derivative_v(int j, int order, double v) const
{
    // Same rules as in the u direction, with the v degree, count and knots.
    if (j < 0 || j >= control_points_v || order < 0 || order > 2 || !is_valid())
        return 0.0;
    int first = 0;
    std::array<double, spline::kMaxDegree + 1> values{};
    directionBasis(false, order, v, first, values.data());
    return j >= first && j <= first + degree_v ? values[static_cast<std::size_t>(j - first)] : 0.0;
}

double ParametricGrid::basis_function_u(int i, double u) const { return basis_derivative_u(i, 0, u); }
double ParametricGrid::basis_function_v(int j, double v) const { return basis_derivative_v(j, 0, v); }

// B-spline basis functions add up to 1 at each parameter in their range. An invalid grid yields a
// zero row with sum 0 and so fails for any tolerance up to 1.
bool ParametricGrid::check_partition_of_unity(double u, double v, double tolerance) const
{
    std::vector<double> row;
    fill_basis_row(u, v, row);
    double sum = 0.0;
    for (const double value : row)
        sum += value;
    return std::abs(sum - 1.0) < tolerance;
}

// Fills only the block of control points that act at (u, v). The caller provides (degree_u + 1) *
// (degree_v + 1) doubles and a valid grid.
void ParametricGrid::local_basis(double u, double v, int order_u, int order_v, int& first_u, int& first_v,
                                 double* values) const
{
    std::array<double, spline::kMaxDegree + 1> bu{};
    std::array<double, spline::kMaxDegree + 1> bv{};
    directionBasis(true, order_u, u, first_u, bu.data());
    directionBasis(false, order_v, v, first_v, bv.data());
    for (int a = 0; a <= degree_u; ++a) {
        // The v index runs fastest, as in the control net: for degree 3 in both directions a = 1,
        // b = 2 goes to entry 6.
        for (int b = 0; b <= degree_v; ++b)
            values[a * (degree_v + 1) + b] = bu[static_cast<std::size_t>(a)] * bv[static_cast<std::size_t>(b)];
    }
}

// Spreads the local block over a row with one entry per control point, so that the sum of entry
// times control point gives the requested surface derivative. An invalid grid leaves the row at
// zero.
void ParametricGrid::fill_derivative_row(double u, double v, int order_u, int order_v, std::vector<double>& row) const
{
    row.assign(static_cast<std::size_t>(std::max(0, total_control_points())), 0.0);
    if (!is_valid())
        return;
    int first_u = 0;
    int first_v = 0;
    std::vector<double> values(static_cast<std::size_t>(local_basis_size()));
    local_basis(u, v, order_u, order_v, first_u, first_v, values.data());
    for (int a = 0; a <= degree_u; ++a) {
        for (int b = 0; b <= degree_v; ++b) {
            // For a 6 x 5 net of degree 3 with first_u = 1 and first_v = 0, a = 2 and b = 3 mean
            // control point (3, 3) at entry 3 * 5 + 3 = 18, taken from local value 11.
            const int index = (first_u + a) * control_points_v + first_v + b;
            row[static_cast<std::size_t>(index)] = values[static_cast<std::size_t>(a * (degree_v + 1) + b)];
        }
    }
}

void ParametricGrid::fill_basis_row(double u, double v, std::vector<double>& row) const
{
    fill_derivative_row(u, v, 0, 0, row);
}

// The row has full length but only the entry of control point (i, j) is set. Indices outside the
// net leave it all zero.
void ParametricGrid::fill_control_point_basis_row(int i, int j, double u, double v, std::vector<double>& row) const
{
    row.assign(static_cast<std::size_t>(std::max(0, total_control_points())), 0.0);
    if (i < 0 || i >= control_points_u || j < 0 || j >= control_points_v)
        return;
    row[static_cast<std::size_t>(i * control_points_v + j)] = basis_function_u(i, u) * basis_function_v(j, v);
}

// d[k][l] receives the k-th derivative in u and l-th in v. Only entries with k + l <= 2 are
// written; the other three keep what the caller had in them.
void ParametricGrid::evaluate_derivatives(const std::vector<foundation::Point3D>& control_points, double u, double v,
                                          foundation::Vector3D d[3][3]) const
{
    if (static_cast<int>(control_points.size()) != total_control_points() || !is_valid())
        throw std::invalid_argument("Control net does not match the grid");
    const spline::SurfaceView view{degree_u, degree_v, u_knots, v_knots, control_points_u, control_points_v,
                                   control_points, {}};
    spline::SurfaceDerivatives out;
    spline::surfaceDerivatives(view, u, v, 2, out);
    for (int k = 0; k <= 2; ++k) {
        for (int l = 0; k + l <= 2; ++l)
            d[k][l] = foundation::Vector3D(out.d[k][l]);
    }
}

// The single-value evaluators each compute all derivatives up to order 2 and keep one entry. Code
// that needs several at the same (u, v) does the work once by calling evaluate_derivatives.
foundation::Point3D ParametricGrid::evaluate_surface(const std::vector<foundation::Point3D>& control_points, double u,
                                                     double v) const
{
    foundation::Vector3D d[3][3];
    evaluate_derivatives(control_points, u, v, d);
    return foundation::Point3D(d[0][0].asVector());
}

foundation::Vector3D ParametricGrid::evaluate_surface_derivative_u(
    const std::vector<foundation::Point3D>& control_points, double u, double v) const
{
    foundation::Vector3D d[3][3];
    evaluate_derivatives(control_points, u, v, d);
    return d[1][0];
}

foundation::Vector3D ParametricGrid::evaluate_surface_derivative_v(
    const std::vector<foundation::Point3D>& control_points, double u, double v) const
{
    foundation::Vector3D d[3][3];
    evaluate_derivatives(control_points, u, v, d);
    return d[0][1];
}

foundation::Vector3D ParametricGrid::evaluate_surface_derivative_uv(
    const std::vector<foundation::Point3D>& control_points, double u, double v) const
{
    foundation::Vector3D d[3][3];
    evaluate_derivatives(control_points, u, v, d);
    return d[1][1];
}

// Rows follow u and their entries v, so point (i, j) ends up at i * control_points_v + j. Each row
// length is checked, because a short row would shift all points after it.
std::vector<foundation::Point3D> ParametricGrid::flattened(const std::vector<std::vector<foundation::Point3D>>& rows) const
{
    if (static_cast<int>(rows.size()) != control_points_u ||
        std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return static_cast<int>(row.size()) != control_points_v; }))
        throw std::invalid_argument("Control net does not match the grid");
    std::vector<foundation::Point3D> points;
    for (const auto& row : rows)
        points.insert(points.end(), row.begin(), row.end());
    return points;
}

foundation::Point3D ParametricGrid::evaluate_surface(const std::vector<std::vector<foundation::Point3D>>& rows,
                                                     double u, double v) const
{
    return evaluate_surface(flattened(rows), u, v);
}

// Flattens the net once, before the many samples of the area rule.
double ParametricGrid::compute_surface_area(const std::vector<std::vector<foundation::Point3D>>& rows) const
{
    return compute_surface_area(flattened(rows));
}

void ParametricGrid::set_caching_enabled(bool enabled)
{
    caching_enabled = enabled;
    // Switching off drops the cached state, so nothing old can be reused after switching on again.
    if (!enabled)
        clear_cache();
}

// The hit and miss counters are left alone and keep counting across knot changes.
void ParametricGrid::clear_cache() const
{
    cache_valid = false;
    cached_u = -1.0;
    cached_v = -1.0;
}

void ParametricGrid::get_cache_statistics(int& hits, int& misses) const
{
    hits = cache_hits;
    misses = cache_misses;
}

// Undoes the flat layout: row i takes control_points_v consecutive points starting at i *
// control_points_v. The checks match those of evaluate_derivatives.
BSplineSurface ParametricGrid::surface_of(const std::vector<foundation::Point3D>& control_points) const
{
    if (static_cast<int>(control_points.size()) != total_control_points() || !is_valid())
        throw std::invalid_argument("Control net does not match the grid");
    std::vector<std::vector<foundation::Point3D>> net(static_cast<std::size_t>(control_points_u));
    for (int i = 0; i < control_points_u; ++i) {
        // The offset is computed in ptrdiff_t so that the product does not overflow int on a large
        // net.
        const auto row = control_points.begin() + static_cast<std::ptrdiff_t>(i) * control_points_v;
        net[static_cast<std::size_t>(i)].assign(row, row + control_points_v);
    }
    return BSplineSurface(net, u_knots, v_knots, degree_u, degree_v);
}

double ParametricGrid::compute_surface_area(const std::vector<foundation::Point3D>& control_points) const
{
    // Four-point Gauss-Legendre rule on each span pair: exact enough for smooth patches.
    static constexpr std::array<double, 4> nodes{-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                                 0.8611363115940526};
    static constexpr std::array<double, 4> weights{0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                                   0.3478548451374538};
    const auto us = breakpoints(u_knots);
    const auto vs = breakpoints(v_knots);
    double area = 0.0;
    foundation::Vector3D d[3][3];
    // The rule runs span by span because the surface is smooth inside a span but may have kinks in
    // its derivatives at the knots. Without a span of positive length the area is 0.
    for (std::size_t a = 1; a < us.size(); ++a) {
        for (std::size_t b = 1; b < vs.size(); ++b) {
            // Half the span length both maps the nodes from [-1, 1] and scales the weights. On the
            // span 0 to 0.5 it is 0.25, so the first node lands at about 0.0347.
            const double hu = 0.5 * (us[a] - us[a - 1]);
            const double hv = 0.5 * (vs[b] - vs[b - 1]);
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                for (std::size_t j = 0; j < nodes.size(); ++j) {
                    evaluate_derivatives(control_points, us[a - 1] + hu * (nodes[i] + 1.0),
                                         vs[b - 1] + hv * (nodes[j] + 1.0), d);
                    // The length of the cross product of the two tangents is the local area
                    // factor. The weights add up to 2 per direction, so a flat unit square with
                    // one span gives 4 * 0.5 * 0.5 = 1.
                    area += weights[i] * weights[j] * hu * hv * d[1][0].cross(d[0][1]).magnitude();
                }
            }
        }
    }
    return area;
}

} // namespace orn::geometry::zevovid_ozidur4
