/*
 * Collects constraints on a B-spline surface at parameters in [0, 1] and turns them into linear
 * systems for its control points. The adders that return a bool check their input and append a
 * record; the counting methods then size the matrices that the builders fill from the same lists,
 * so the filters of a count and of its fill loop must agree. build_constraint_system picks between
 * a plain weighted least-squares system and a square Lagrange system. In both, control point (i,
 * j) is unknown j · nu + i, and x, y and z share one matrix with three right-hand sides.
 */
#include "fitting/surface_constraint_set.h"

#include "fitting/fitting_trace.h"
#include "fitting/surface_basis_utilities.h"
#include "fitting/surface_engine3_records.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;
using foundation::Vector3D;

// The 1e-12 slack lets round-off such as 1.0 + 2e-16 pass. NaN fails the comparisons and is
// therefore refused.
bool validate_parameter_range(double u, double v)
{
    const auto inside = [](double t) { return t >= -1e-12 && t <= 1.0 + 1e-12; };
    return inside(u) && inside(v);
}

namespace {

// std::clamp passes NaN through unchanged, so callers test their parameters before they clamp
// them.
double clampUnit(double t) { return std::clamp(t, 0.0, 1.0); }

bool finiteValues(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

// The non-zero tensor-product basis values (or derivatives of orders ku, kv) at (u, v): products
// for the (p + 1) × (q + 1) control points (su - p + a, sv - q + b).
struct TensorBasis {
    // Knot span indices in u and v. The support in u runs from su - p to su: p = 3 and su = 5
    // reach control columns 2 to 5.
    int su = 0;
    int sv = 0;
    int p = 0;
    int q = 0;
    // Fixed buffers, so p and q must not exceed kMaxDegree; build_lagrange_multiplier_system tests
    // this before it creates a TensorBasis.
    double nu[spline::kMaxDegree + 1] = {};
    double nv[spline::kMaxDegree + 1] = {};

    TensorBasis(double u, double v, const std::vector<double>& U, const std::vector<double>& V, int p_, int q_, int ku,
                int kv)
        : p(p_), q(q_)
    {
        // Flat table in which row k holds the k-th derivatives of the p + 1 functions. With p = 3
        // and ku = 1 the wanted values are entries 4 to 7. The table is reused for v, so the u
        // values must be copied out first.
        double ders[(spline::kMaxDerivative + 1) * (spline::kMaxDegree + 1)];
        su = spline::findSpan(p, u, U);
        spline::basisFunctionDerivatives(su, u, p, ku, U, ders);
        std::copy_n(ders + ku * (p + 1), p + 1, nu);
        sv = spline::findSpan(q, v, V);
        spline::basisFunctionDerivatives(sv, v, q, kv, V, ders);
        std::copy_n(ders + kv * (q + 1), q + 1, nv);
    }

    // Calls f(variable, value) for every control point of the support; variable = j · nuCount + i.
    template <typename F>
    void forEach(int nuCount, F&& f) const
    {
        for (int b = 0; b <= q; ++b) {
            for (int a = 0; a <= p; ++a) {
                // With nuCount = 6, p = q = 3, su = 5 and sv = 3, the variables start at 0 · 6 + 2
                // = 2 and end at 3 · 6 + 5 = 23.
                f((sv - q + b) * nuCount + (su - p + a), nu[a] * nv[b]);
            }
        }
    }
};

// Largest eigenvalue of a symmetric positive semi-definite matrix by power iteration.
double largestEigenvalue(const Eigen::MatrixXd& H)
{
    if (H.rows() == 0) {
        return 0.0;
    }
    // The start vector has unit length and x is renormalised after each step, which lets x · Hx
    // below serve as the Rayleigh quotient without a division by x · x.
    Eigen::VectorXd x = Eigen::VectorXd::Ones(H.rows()).normalized();
    double value = 0.0;
    for (int iteration = 0; iteration < 1000; ++iteration) {
        const Eigen::VectorXd y = H * x;
        const double norm = y.norm();
        // Written as a negation so that a NaN norm also ends here. A zero matrix gives 0 before
        // anything is divided by the norm.
        if (!(norm > 0.0)) {
            return 0.0;
        }
        // Must be taken before x is overwritten, because the quotient needs the vector that
        // produced y.
        const double next = x.dot(y);
        x = y / norm;
        // The test is relative, so convergence does not depend on the scale of the point weights.
        if (std::abs(next - value) <= 1e-12 * std::abs(next)) {
            return next;
        }
        value = next;
    }
    // Without convergence in 1000 steps the last estimate is returned. Apart from round-off, a
    // Rayleigh quotient does not exceed the true largest eigenvalue.
    return value;
}

} // namespace

// Refuses non-finite input and weights that are not positive, leaving the list unchanged. Finite
// parameters outside [0, 1] are moved to the nearest edge instead of being refused: u = 1.2 is
// stored as 1.0.
bool SurfaceConstraintSet::add_point(const Point3D& p, double u, double v, double weight, ConstraintType type)
{
    if (!p.asVector().allFinite() || !finiteValues({u, v, weight}) || !(weight > 0.0)) {
        return false;
    }
    point_constraints.emplace_back(p, clampUnit(u), clampUnit(v), type);
    point_constraints.back().weight = weight;
    return true;
}

// The weight must be positive here too, but the Lagrange rows for interpolation points do not read
// it: the condition is met exactly, not traded against others.
bool SurfaceConstraintSet::add_interpolation_point(const Point3D& p, double u, double v, double weight)
{
    return add_point(p, u, v, weight, INTERPOLATION);
}

bool SurfaceConstraintSet::add_approximation_point(const Point3D& p, double u, double v, double weight)
{
    return add_point(p, u, v, weight, APPROXIMATION);
}

// Stricter than add_point: parameters beyond the 1e-12 slack are refused, and the clamp merely
// trims what the slack let through. The degrees are not known here, so an order from 0 to 3 that
// exceeds them is accepted now and rejected when the Lagrange system is built.
bool SurfaceConstraintSet::add_tangent_constraint(const Vector3D& d, double u, double v, int order_u, int order_v,
                                                  double weight)
{
    if (!validate_parameter_range(u, v) || !d.asVector().allFinite() || !std::isfinite(weight) || order_u < 0 ||
        order_u > 3 || order_v < 0 || order_v > 3) {
        return false;
    }
    derivative_constraints.emplace_back(d, clampUnit(u), clampUnit(v), order_u, order_v);
    derivative_constraints.back().weight = weight;
    return true;
}

// Prescribes the whole second derivative vector in u, orders (2, 0), so the Lagrange system needs
// a u degree of at least 2.
bool SurfaceConstraintSet::add_curvature_constraint(const Vector3D& d, double u, double v, double weight)
{
    return add_tangent_constraint(d, u, v, 2, 0, weight);
}

bool SurfaceConstraintSet::add_normal_constraint(const Vector3D& n, double u, double v, double weight)
{
    return add_tangent_constraint(n, u, v, 1, 1, weight);
}

bool SurfaceConstraintSet::add_continuity_requirement(double u, double v, ContinuityType c, double weight)
{
    if (!validate_parameter_range(u, v) || !std::isfinite(weight)) {
        return false;
    }
    continuity_requirements.emplace_back(u, v, c);
    continuity_requirements.back().weight = weight;
    return true;
}

void SurfaceConstraintSet::add_boundary_condition(SurfaceEngine3BoundaryType b, ConstraintType t, double weight)
{
    boundary_conditions.emplace_back(b, t);
    boundary_conditions.back().weight = weight;
}

bool SurfaceConstraintSet::add_g1_tangent_constraint(const Point3D& p, const Vector3D& tu, const Vector3D& tv, double u,
                                                     double v, double weight)
{
    G1Constraint c;
    c.position = p;
    c.tangent_u = tu;
    c.tangent_v = tv;
    c.u = u;
    c.v = v;
    c.weight = weight;
    // The record's own test decides, after the fields are filled in. A refused record is dropped
    // and the list stays as it was.
    if (!c.is_valid()) {
        return false;
    }
    g1_constraints.push_back(c);
    return true;
}

// A normal fixes just the tangent plane, so two perpendicular unit tangents are chosen in it and
// stored as a tangent constraint. Their cross product t1 × t2 gives the unit normal back: for (0,
// 0, 1), t1 = (0, 1, 0) and t2 = (-1, 0, 0).
bool SurfaceConstraintSet::add_g1_normal_constraint(const Point3D& p, const Vector3D& normal, double u, double v,
                                                    double weight)
{
    const Eigen::Vector3d n = normal.asVector();
    // A shorter vector has no dependable direction to normalise.
    if (!n.allFinite() || !(n.norm() > 1e-12)) {
        return false;
    }
    const Eigen::Vector3d unit = n.normalized();
    Eigen::Vector3d axis(1.0, 0.0, 0.0);
    // Within about 26 degrees of the x axis the cross product with that axis becomes short and its
    // direction inaccurate, so the y axis takes over.
    if (std::abs(unit.dot(axis)) > 0.9) {
        axis = Eigen::Vector3d(0.0, 1.0, 0.0);
    }
    const Eigen::Vector3d t1 = unit.cross(axis).normalized();
    const Eigen::Vector3d t2 = unit.cross(t1).normalized();
    return add_g1_tangent_constraint(p, Vector3D(t1), Vector3D(t2), u, v, weight);
}

bool SurfaceConstraintSet::add_g2_curvature_constraint(const Point3D& p, double kappa_1, double kappa_2, double u,
                                                       double v, double weight)
{
    G2Constraint c;
    c.position = p;
    c.u = u;
    c.v = v;
    c.weight = weight;
    c.principal_curvature_1 = kappa_1;
    c.principal_curvature_2 = kappa_2;
    c.target_gaussian_curvature = kappa_1;
    c.target_mean_curvature = kappa_2;
    if (!c.is_valid() || !finiteValues({kappa_1, kappa_2})) {
        return false;
    }
    g2_constraints.push_back(c);
    return true;
}

bool SurfaceConstraintSet::add_g2_principal_curvature_constraint(const Point3D& p, double k1, double k2, double u,
                                                                 double v, double weight,
                                                                 const std::optional<Vector3D>& direction)
{
    G2Constraint c;
    c.position = p;
    c.u = u;
    c.v = v;
    c.weight = weight;
    c.curvature_type = 1;
    c.principal_curvature_1 = k1;
    c.principal_curvature_2 = k2;
    // Both targets follow from the principal curvatures: k1 = 2 and k2 = 4 give a Gaussian
    // curvature of 8 and a mean curvature of 3.
    c.target_gaussian_curvature = k1 * k2;
    c.target_mean_curvature = (k1 + k2) / 2.0;
    c.principal_direction = direction;
    if (!c.is_valid() || !finiteValues({k1, k2})) {
        return false;
    }
    g2_constraints.push_back(c);
    return true;
}

// Counts stored records, not equations, and includes inactive ones. A set whose points are all
// switched off is thus not reported as empty by get_validation_warnings.
int SurfaceConstraintSet::get_total_constraint_count() const
{
    return static_cast<int>(point_constraints.size() + derivative_constraints.size() + continuity_requirements.size() +
                            boundary_conditions.size() + g0_constraints.size() + g1_constraints.size() +
                            g2_constraints.size());
}

// Gives the number of interpolation rows in the Lagrange system. A change to this filter must also
// be made in the loop that fills those rows, or the row index no longer matches the matrix size.
int SurfaceConstraintSet::get_interpolation_constraint_count() const
{
    return static_cast<int>(std::count_if(point_constraints.begin(), point_constraints.end(),
                                          [](const auto& c) { return c.active && c.type == INTERPOLATION; }));
}

// Sets the row count of the plain least-squares system, so the same filter must stand in its fill
// loop.
int SurfaceConstraintSet::get_approximation_constraint_count() const
{
    return static_cast<int>(std::count_if(point_constraints.begin(), point_constraints.end(),
                                          [](const auto& c) { return c.active && c.type == APPROXIMATION; }));
}

int SurfaceConstraintSet::get_derivative_constraint_count() const
{
    return static_cast<int>(
        std::count_if(derivative_constraints.begin(), derivative_constraints.end(), [](const auto& c) { return c.active; }));
}

int SurfaceConstraintSet::count_hard_constraints() const
{
    int count = get_interpolation_constraint_count();
    for (const auto& c : g0_constraints) {
        count += c.is_valid() ? 1 : 0;
    }
    for (const auto& c : g1_constraints) {
        count += c.is_valid() ? c.get_constraint_count() : 0;
    }
    for (const auto& c : g2_constraints) {
        count += c.is_valid() ? c.get_constraint_count() : 0;
    }
    return count;
}

// Counts scalar equations over the stored records, active or not: two points and one derivative
// give 9. The assembled matrices have fewer rows, because there one row serves x, y and z.
std::size_t SurfaceConstraintSet::get_total_equation_count() const
{
    std::size_t count = 3 * (point_constraints.size() + g0_constraints.size() + derivative_constraints.size());
    for (const auto& c : g1_constraints) {
        count += static_cast<std::size_t>(c.get_constraint_count());
    }
    for (const auto& c : g2_constraints) {
        count += static_cast<std::size_t>(c.get_constraint_count());
    }
    return count;
}

std::tuple<std::size_t, std::size_t, std::size_t> SurfaceConstraintSet::get_constraint_counts_by_type() const
{
    return {point_constraints.size() + g0_constraints.size(), g1_constraints.size(), g2_constraints.size()};
}

// The mere presence of a record sets the level, whether or not it is valid. An empty set yields
// G0.
int SurfaceConstraintSet::get_max_continuity_level() const
{
    return !g2_constraints.empty() ? ContinuityLevelValue::G2
                                   : (!g1_constraints.empty() ? ContinuityLevelValue::G1 : ContinuityLevelValue::G0);
}

bool SurfaceConstraintSet::validate_constraints() const
{
    const bool points = std::all_of(point_constraints.begin(), point_constraints.end(), [](const auto& c) {
        return validate_parameter_range(c.parameter[0], c.parameter[1]);
    });
    const bool derivatives = std::all_of(derivative_constraints.begin(), derivative_constraints.end(), [](const auto& c) {
        return validate_parameter_range(c.parameter[0], c.parameter[1]) && c.order_u >= 0 && c.order_u <= 3 &&
               c.order_v >= 0 && c.order_v <= 3;
    });
    return points && derivatives;
}

// An empty set passes, since all_of is true for an empty list. Emptiness is reported by
// get_validation_warnings instead.
bool SurfaceConstraintSet::validate_all_constraints() const
{
    return validate_constraints() &&
           std::all_of(g0_constraints.begin(), g0_constraints.end(), [](const auto& c) { return c.is_valid(); }) &&
           std::all_of(g1_constraints.begin(), g1_constraints.end(), [](const auto& c) { return c.is_valid(); }) &&
           std::all_of(g2_constraints.begin(), g2_constraints.end(), [](const auto& c) { return c.is_valid(); });
}

// Gives at most one warning per category, however many records fail.
std::vector<std::string> SurfaceConstraintSet::get_validation_warnings() const
{
    std::vector<std::string> warnings;
    if (!std::all_of(point_constraints.begin(), point_constraints.end(),
                     [](const auto& c) { return validate_parameter_range(c.parameter[0], c.parameter[1]); })) {
        warnings.emplace_back("Point constraints contain invalid parameter values");
    }
    if (!std::all_of(derivative_constraints.begin(), derivative_constraints.end(), [](const auto& c) {
            return validate_parameter_range(c.parameter[0], c.parameter[1]) && c.order_u >= 0 && c.order_u <= 3 &&
                   c.order_v >= 0 && c.order_v <= 3;
        })) {
        warnings.emplace_back("Derivative constraints contain invalid configurations");
    }
    if (get_total_constraint_count() == 0) {
        warnings.emplace_back("No constraints defined - consider adding approximation points");
    }
    return warnings;
}

std::vector<std::string> SurfaceConstraintSet::get_validation_messages() const
{
    std::vector<std::string> messages = get_validation_warnings();
    // Works for the three lists because their records share is_valid and get_validation_message.
    // The number in the message is the zero-based position in the record's own list.
    const auto collect = [&](const auto& list, const std::string& name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_valid()) {
                messages.push_back(name + " constraint " + std::to_string(i) + ": " + list[i].get_validation_message());
            }
        }
    };
    collect(g0_constraints, "G0");
    collect(g1_constraints, "G1");
    collect(g2_constraints, "G2");
    return messages;
}

void SurfaceConstraintSet::clear_all_constraints()
{
    point_constraints.clear();
    derivative_constraints.clear();
    continuity_requirements.clear();
    boundary_conditions.clear();
}

// Removes matching points whether active or not. Later points move down, so an index kept for
// set_constraint_active may then mean another point.
void SurfaceConstraintSet::clear_constraint_type(ConstraintType t)
{
    std::erase_if(point_constraints, [t](const auto& c) { return c.type == t; });
}

// The index runs over interpolation and approximation points together, in stored order. An index
// out of range is ignored without notice.
void SurfaceConstraintSet::set_constraint_active(int index, bool active)
{
    if (index >= 0 && index < static_cast<int>(point_constraints.size())) {
        point_constraints[static_cast<std::size_t>(index)].active = active;
    }
}

// Fills one row of basis values per active approximation point and returns the row count. On a
// return of 0 the output arguments are left untouched, so callers must test the result before they
// use them.
int SurfaceConstraintSet::build_least_squares_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by,
                                                     Eigen::VectorXd& bz, Eigen::VectorXd& w,
                                                     const std::vector<double>& U, const std::vector<double>& V, int p,
                                                     int q) const
{
    const int m = get_approximation_constraint_count();
    // A knot vector of length L and degree p carries L - p - 1 control points: 10 knots of degree
    // 3 give 6.
    const int nu = static_cast<int>(U.size()) - p - 1;
    const int nv = static_cast<int>(V.size()) - q - 1;
    if (m == 0 || nu < 1 || nv < 1) {
        return 0;
    }
    A = Eigen::MatrixXd::Zero(m, nu * nv);
    bx.resize(m);
    by.resize(m);
    bz.resize(m);
    w.resize(m);
    int row = 0;
    for (const auto& c : point_constraints) {
        if (!c.active || c.type != APPROXIMATION) {
            continue;
        }
        TensorBasis(c.parameter[0], c.parameter[1], U, V, p, q, 0, 0).forEach(nu, [&](int k, double value) {
            A(row, k) = value;
        });
        bx(row) = c.position.x();
        by(row) = c.position.y();
        bz(row) = c.position.z();
        // Weights are handed back separately and are not multiplied into A or the right-hand
        // sides, so applying them falls to the caller.
        w(row) = c.weight;
        ++row;
    }
    trace("   Pure least squares system: ", m, " equations, ", nu * nv, " unknowns");
    return m;
}

int SurfaceConstraintSet::build_constraint_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by,
                                                  Eigen::VectorXd& bz, Eigen::VectorXd& w, const std::vector<double>& U,
                                                  const std::vector<double>& V, int p, int q, double regularization,
                                                  bool adaptive_regularization) const
{
    // The two paths return different shapes. Here A has one row per point and one column per
    // control point, and regularization plays no part; the Lagrange path returns a square matrix
    // that already contains weights and regularization.
    if (get_interpolation_constraint_count() == 0) {
        return build_least_squares_system(A, bx, by, bz, w, U, V, p, q);
    }
    // No builder is passed, so the callee makes its own if tangents need one. No error string is
    // passed either, so a failure shows only as a return of 0.
    return build_lagrange_multiplier_system(A, bx, by, bz, w, U, V, p, q, regularization, adaptive_regularization,
                                            nullptr);
}

// Accumulates H = BᵀWB and top = BᵀWP, where B holds the basis values, W the weights and P the
// positions, without ever storing B in full. With no active approximation points both stay zero.
void SurfaceConstraintSet::add_approximation_normal_block(const std::vector<double>& U, const std::vector<double>& V,
                                                          int p, int q, int nu, int nv, Eigen::MatrixXd& H,
                                                          Eigen::MatrixXd& top) const
{
    const int n = nu * nv;
    H = Eigen::MatrixXd::Zero(n, n);
    top = Eigen::MatrixXd::Zero(n, 3);
    // Each point touches the (p + 1)(q + 1) unknowns of its knot cell only. The points are taken
    // cell by cell (a counting sort by cell) and each cell's block is formed as one product and
    // enters the normal matrix once: point by point, the scattered updates cost more than the fit.
    const int cellsU = nu - p;
    const int support = (p + 1) * (q + 1);
    // Pointers into point_constraints, valid because this const method leaves the list alone.
    // records and spans run in parallel: entry i of both belongs to the same point.
    std::vector<const PointConstraint*> records;
    std::vector<std::array<int, 2>> spans;
    records.reserve(point_constraints.size());
    spans.reserve(point_constraints.size());
    // One entry more than there are cells. Counts go in at cell + 1, so the running sum turns them
    // into start positions: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5, and
    // cell k owns the range from start[k] up to start[k + 1].
    std::vector<std::size_t> start(static_cast<std::size_t>(cellsU) * static_cast<std::size_t>(nv - q) + 1, 0);
    const auto cellOf = [&](const std::array<int, 2>& span) {
        return static_cast<std::size_t>((span[1] - q) * cellsU + (span[0] - p));
    };
    // Carries the previous point's spans into the next findSpanFrom call, beginning with p and q,
    // the spans of the first cell.
    std::array<int, 2> span{p, q};
    for (const auto& c : point_constraints) {
        if (c.active && c.type == APPROXIMATION) {
            span = {spline::findSpanFrom(span[0], p, c.parameter[0], U), spline::findSpanFrom(span[1], q, c.parameter[1], V)};
            records.push_back(&c);
            spans.push_back(span);
            ++start[cellOf(span) + 1];
        }
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::size_t> order(records.size());
    {
        // A copy is advanced here because start is still needed for the cell ranges below. Taking
        // i in ascending order keeps the points of a cell in their stored order.
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            order[next[cellOf(spans[i])]++] = i;
        }
    }
    // Each point's basis products, weighted products and position are one column apiece, written
    // in place; the products below read them transposed, which changes no sum's order.
    Eigen::MatrixXd basis;
    Eigen::MatrixXd weighted;
    Eigen::MatrixXd positions;
    double nuValues[spline::kMaxDegree + 1];
    double nvValues[spline::kMaxDegree + 1];
    const std::vector<double> uReciprocals = spline::knotReciprocals(p, U);
    const std::vector<double> vReciprocals = spline::knotReciprocals(q, V);
    for (std::size_t k = 0; k + 1 < start.size(); ++k) {
        const auto count = static_cast<Eigen::Index>(start[k + 1] - start[k]);
        if (count == 0) {
            continue;
        }
        // resize leaves the entries unspecified, which is harmless because the loop below writes
        // each column in full before the products read it.
        basis.resize(support, count);
        weighted.resize(support, count);
        positions.resize(3, count);
        for (Eigen::Index r = 0; r < count; ++r) {
            const std::size_t i = order[start[k] + static_cast<std::size_t>(r)];
            const PointConstraint& c = *records[i];
            spline::basisFunctions(spans[i][0], c.parameter[0], p, U, uReciprocals, nuValues);
            spline::basisFunctions(spans[i][1], c.parameter[1], q, V, vReciprocals, nvValues);
            // Eigen stores matrices by column unless told otherwise, so a column is contiguous and
            // can be written through a plain pointer. The pointer must not be kept across the next
            // resize.
            double* products = basis.col(r).data();
            double* weightedProducts = weighted.col(r).data();
            for (int b = 0; b <= q; ++b) {
                for (int a = 0; a <= p; ++a) {
                    const int column = b * (p + 1) + a;
                    products[column] = nuValues[a] * nvValues[b];
                    // The weight goes into one factor only, so the product below sums w · b · bᵀ;
                    // putting it into both would square it.
                    weightedProducts[column] = c.weight * products[column];
                }
            }
            positions.col(r) = c.position.asVector();
        }
        const Eigen::MatrixXd block = weighted * basis.transpose();
        const Eigen::MatrixXd right = weighted * positions.transpose();
        // Local column b (p + 1) + a of the cell is control point (first u + a, first v + b).
        const int firstU = static_cast<int>(k % static_cast<std::size_t>(cellsU));
        // Reverses the numbering of cellOf. With cellsU = 3, k = 4 is the cell at firstU = 1,
        // firstV = 1; for p = 3 and nu = 6 its local column 5 has a = 1, b = 1 and maps to
        // variable 2 · 6 + 2 = 14.
        const int firstV = static_cast<int>(k / static_cast<std::size_t>(cellsU));
        const auto variable = [&](int column) { return (firstV + column / (p + 1)) * nu + firstU + column % (p + 1); };
        for (int a = 0; a < support; ++a) {
            const int row = variable(a);
            for (int b = 0; b < support; ++b) {
                // Adds instead of assigning, because neighbouring cells share control points and
                // their blocks overlap in H.
                H(row, variable(b)) += block(a, b);
            }
            top.row(row) += right.row(a);
        }
    }
}

// Minimises the weighted point error plus the bending term subject to C x = D, by assembling [H
// Cᵀ; C 0]. Returns the system size n + h, or 0 with the reason in error if that is given. The
// failure returns come before A, the right-hand sides and w are written, so these then keep their
// old contents.
int SurfaceConstraintSet::build_lagrange_multiplier_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by,
                                                           Eigen::VectorXd& bz, Eigen::VectorXd& w,
                                                           const std::vector<double>& U, const std::vector<double>& V,
                                                           int p, int q, double regularization,
                                                           bool adaptive_regularization,
                                                           const G1ConstraintBuilder* builder, std::string* error) const
{
    const auto failWith = [&](const std::string& text) {
        if (error != nullptr) {
            *error = text;
        }
        return 0;
    };
    const int nu = static_cast<int>(U.size()) - p - 1;
    const int nv = static_cast<int>(V.size()) - q - 1;
    // The upper degree limit protects the fixed-size basis buffers used by TensorBasis and the
    // normal block, so this test has to come before both.
    if (p < 1 || q < 1 || p > spline::kMaxDegree || q > spline::kMaxDegree || nu < 1 || nv < 1) {
        return failWith("Invalid knot vectors or degrees for the constraint system");
    }
    const int n = nu * nv;

    // Filtered once, so that the row counts, the position rows and the builder work on the same
    // records in the same order.
    std::vector<G1Constraint> validG1;
    std::copy_if(g1_constraints.begin(), g1_constraints.end(), std::back_inserter(validG1),
                 [](const auto& c) { return c.is_valid(); });
    int tangentRows = 0;
    for (const auto& c : validG1) {
        tangentRows += (c.constrain_tangent_u ? 1 : 0) + (c.constrain_tangent_v ? 1 : 0);
    }
    const int ni = get_interpolation_constraint_count();
    const int nd = get_derivative_constraint_count();
    // A G1 record holds the surface at its position as well as its tangents there.
    const int g1Positions = static_cast<int>(validG1.size());
    // One row per condition, shared by x, y and z. Two interpolation points, one derivative and
    // one G1 record with both tangents give 2 + 1 + 1 + 2 = 6.
    const int h = ni + nd + g1Positions + tangentRows;

    Eigen::MatrixXd H;
    Eigen::MatrixXd top;
    add_approximation_normal_block(U, V, p, q, nu, nv, H, top);
    double lambda = regularization;
    // Ties the factor to the size of the data term, so scaling the weights scales both alike: 1e-6
    // with a largest eigenvalue of 50 gives 5e-5. This must happen after H is filled and before
    // the bending term is added to it.
    if (adaptive_regularization) {
        lambda *= largestEigenvalue(H);
    }
    add_control_net_bending(H, nu, nv, lambda);
    trace("🔧 Added regularization factor: ", lambda);

    // Rows are written in the order interpolation, derivative, G1 position, G1 tangent, with one
    // running index that has to end at h. A row counted but not filled would stay zero and make
    // the system singular.
    Eigen::MatrixXd C = Eigen::MatrixXd::Zero(h, n);
    Eigen::MatrixXd D = Eigen::MatrixXd::Zero(h, 3);
    int row = 0;
    for (const auto& c : point_constraints) {
        if (c.active && c.type == INTERPOLATION) {
            TensorBasis(c.parameter[0], c.parameter[1], U, V, p, q, 0, 0).forEach(nu, [&](int k, double value) {
                C(row, k) = value;
            });
            D.row(row++) = c.position.asVector().transpose();
        }
    }
    for (const auto& c : derivative_constraints) {
        if (c.active) {
            // A polynomial differentiated more often than its degree vanishes, so such a condition
            // would give a zero row in C and a singular system.
            if (c.order_u > p || c.order_v > q) {
                return failWith("Derivative constraint of order (" + std::to_string(c.order_u) + ", " +
                                std::to_string(c.order_v) + ") exceeds the surface degrees");
            }
            TensorBasis(c.parameter[0], c.parameter[1], U, V, p, q, c.order_u, c.order_v)
                .forEach(nu, [&](int k, double value) { C(row, k) = value; });
            D.row(row++) = c.derivative.asVector().transpose();
        }
    }
    for (const auto& c : validG1) {
        TensorBasis(c.u, c.v, U, V, p, q, 0, 0).forEach(nu, [&](int k, double value) { C(row, k) = value; });
        D.row(row++) = c.position.asVector().transpose();
    }
    if (tangentRows > 0) {
        // Locals are destroyed in reverse order, so the builder goes before the evaluator it
        // refers to. Both must stay alive until the matrix has been built.
        std::unique_ptr<BasisDerivativeEvaluator> ownEvaluator;
        std::unique_ptr<G1ConstraintBuilder> ownBuilder;
        const SurfaceEngine3Options defaults;
        if (builder == nullptr) {
            ownEvaluator = std::make_unique<BasisDerivativeEvaluator>(U, V, p, q);
            ownBuilder = std::make_unique<G1ConstraintBuilder>(defaults, *ownEvaluator);
            builder = ownBuilder.get();
        }
        Eigen::MatrixXd G;
        Eigen::VectorXd g;
        const MatrixAssemblyResult assembly = builder->build_g1_constraint_matrix(validG1, G, g);
        if (!assembly.success) {
            return failWith("Failed to build G1 constraint matrix: " + assembly.error_message);
        }
        // The copy below indexes G by these sizes, so a builder set up for a net of another size
        // has to be stopped here.
        if (G.cols() != 3 * n || G.rows() != 3 * tangentRows) {
            return failWith("G1 matrix size mismatch: expected " + std::to_string(3 * tangentRows) + " × " +
                            std::to_string(3 * n) + ", got " + std::to_string(G.rows()) + " × " +
                            std::to_string(G.cols()));
        }
        // The builder gives three rows per tangent (x, y, z), each on its own coordinate's columns,
        // with control points numbered i · nv + j. Here the three coordinates share one matrix, so a
        // tangent is one row whose three right-hand sides are its components, and its columns are
        // renumbered to the system's j · nu + i.
        for (int t = 0; t < tangentRows; ++t, ++row) {
            for (int i = 0; i < nu; ++i) {
                for (int j = 0; j < nv; ++j) {
                    // Row 3 · t is the x row of tangent t, read at the x columns. For nu = 6, nv =
                    // 5, i = 2, j = 1, column 3 · (2 · 5 + 1) = 33 of G goes to column 1 · 6 + 2 =
                    // 8 of C.
                    C(row, j * nu + i) = G(3 * t, 3 * (i * nv + j));
                }
            }
            D.row(row) = g.segment(3 * t, 3).transpose();
        }
    }

    // The lower right block stays zero because the multipliers do not occur in the constraint
    // equations. With constraints present the matrix is symmetric but not positive definite, so a
    // plain Cholesky factorisation does not suit it.
    A = Eigen::MatrixXd::Zero(n + h, n + h);
    A.topLeftCorner(n, n) = H;
    if (h > 0) {
        A.topRightCorner(n, h) = C.transpose();
        A.bottomLeftCorner(h, n) = C;
    }
    bx.resize(n + h);
    by.resize(n + h);
    bz.resize(n + h);
    // The right-hand sides stack the data term over the constraint values. In a solution the first
    // n entries are control point coordinates and the last h are multipliers.
    bx << top.col(0), D.col(0);
    by << top.col(1), D.col(1);
    bz << top.col(2), D.col(2);
    // The point weights are already inside H and top, so unit weights are returned; applying the
    // real ones again would count them twice.
    w = Eigen::VectorXd::Ones(n + h);
    trace("   📊 System breakdown: ", n, " control points + ", h, " hard constraints = ", n + h, " total variables");
    return n + h;
}

} // namespace orn::geometry
