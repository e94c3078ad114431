/*
 * Maps the constraint enumerations to and from names and values, and implements the checks and
 * factories of the constraint records. Three constant tables pair each enumerator with its name
 * and value, and listing, naming and parsing all read them. The *_from_value functions throw on an
 * unknown value, while the validate_* functions for text ignore letter case and fall back to a
 * fixed member. The factories store targets and a level unchecked; G1G2Constraint::validate()
 * tells afterwards whether the targets suffice for that level.
 */
#include "support/constraint_types.h"

#include "support/text_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace constraint_system {

namespace {

// Value is text for two enumerations and int for ConstraintLevel, hence the templates below. The
// views point at string literals, so names and values handed out stay valid for the whole run.
template <typename Member, typename Value>
struct MemberRow {
    Member member;
    std::string_view name;
    Value value;
};

constexpr std::array<MemberRow<SurfaceType, std::string_view>, 5> surface_type_rows{{
    {SurfaceType::COONS, "COONS", "coons"},
    {SurfaceType::NSIDED, "NSIDED", "nsided"},
    {SurfaceType::GORDON, "GORDON", "gordon"},
    {SurfaceType::BSPLINE, "BSPLINE", "bspline"},
    {SurfaceType::UNKNOWN, "UNKNOWN", "unknown"},
}};

constexpr std::array<MemberRow<ConstraintLevel, int>, 3> constraint_level_rows{{
    {ConstraintLevel::G0, "G0", 0},
    {ConstraintLevel::G1, "G1", 1},
    {ConstraintLevel::G2, "G2", 2},
}};

constexpr std::array<MemberRow<SolverMethod, std::string_view>, 5> solver_method_rows{{
    {SolverMethod::LBFGS, "LBFGS", "lbfgs"},
    {SolverMethod::CONJUGATE_GRADIENT, "CONJUGATE_GRADIENT", "cg"},
    {SolverMethod::LEVENBERG_MARQUARDT, "LEVENBERG_MARQUARDT", "lm"},
    {SolverMethod::DIFFERENTIAL_EVOLUTION, "DIFFERENTIAL_EVOLUTION", "de"},
    {SolverMethod::HYBRID, "HYBRID", "hybrid"},
}};

// Every enumerator needs a row in its table: the search result is dereferenced without a test for
// end(). The reference returned points into the table.
template <typename Rows, typename Member>
const auto& row_of(const Rows& rows, Member member)
{
    return *std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.member == member; });
}

// Compares exactly, with no change of letter case: for SolverMethod "cg" is found, while "CG" and
// "CONJUGATE_GRADIENT" throw.
template <typename Rows, typename Value>
auto member_with_value(const Rows& rows, const Value& value, std::string_view enumeration)
{
    for (const auto& row : rows) {
        if (row.value == value) {
            return row.member;
        }
    }
    throw std::invalid_argument("no member of " + std::string(enumeration) + " has that value");
}

template <typename Member, std::size_t N, typename Rows>
std::array<Member, N> members_of(const Rows& rows)
{
    std::array<Member, N> members{};
    // N must equal the number of rows. transform writes one member per row without a bounds check,
    // and a shorter table would leave value-initialized members at the end.
    std::transform(rows.begin(), rows.end(), members.begin(), [](const auto& row) { return row.member; });
    return members;
}

std::string lower_case(std::string_view text)
{
    std::string lowered(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::array<double, 3> first_three(std::span<const double> arr)
{
    // Checked first because span's operator[] need not check bounds. Elements after the third are
    // ignored.
    if (arr.size() < 3) {
        throw std::out_of_range("an array of " + std::to_string(arr.size()) + " elements has no element 2");
    }
    return {arr[0], arr[1], arr[2]};
}

std::string coordinates_text(std::string_view record, double x, double y, double z)
{
    using text_format::format_real;
    return std::string(record) + "(x=" + format_real(x) + ", y=" + format_real(y) + ", z=" + format_real(z) + ")";
}

} // namespace

// The members come in table order. The array is built once, on the first call, so the returned
// reference stays valid afterwards.
const std::array<SurfaceType, 5>& surface_type_members()
{
    static const auto members = members_of<SurfaceType, 5>(surface_type_rows);
    return members;
}

const std::array<ConstraintLevel, 3>& constraint_level_members()
{
    static const auto members = members_of<ConstraintLevel, 3>(constraint_level_rows);
    return members;
}

const std::array<SolverMethod, 5>& solver_method_members()
{
    static const auto members = members_of<SolverMethod, 5>(solver_method_rows);
    return members;
}

std::string_view member_name(SurfaceType member) { return row_of(surface_type_rows, member).name; }
std::string_view member_name(ConstraintLevel member) { return row_of(constraint_level_rows, member).name; }
std::string_view member_name(SolverMethod member) { return row_of(solver_method_rows, member).name; }
std::string_view member_value(SurfaceType member) { return row_of(surface_type_rows, member).value; }
int member_value(ConstraintLevel member) { return row_of(constraint_level_rows, member).value; }
std::string_view member_value(SolverMethod member) { return row_of(solver_method_rows, member).value; }

std::string to_text(SurfaceType member) { return "SurfaceType." + std::string(member_name(member)); }
std::string to_text(ConstraintLevel member) { return "ConstraintLevel." + std::string(member_name(member)); }
std::string to_text(SolverMethod member) { return "SolverMethod." + std::string(member_name(member)); }

SurfaceType surface_type_from_value(std::string_view value)
{
    return member_with_value(surface_type_rows, value, "SurfaceType");
}

ConstraintLevel constraint_level_from_value(int value)
{
    return member_with_value(constraint_level_rows, value, "ConstraintLevel");
}

SolverMethod solver_method_from_value(std::string_view value)
{
    return member_with_value(solver_method_rows, value, "SolverMethod");
}

SurfaceType validate_surface_type(std::string_view surface_type)
{
    const std::string lowered = lower_case(surface_type);
    for (const auto& row : surface_type_rows) {
        // Only the input is lowered, so the table's values must stay in lower case. "Gordon" gives
        // GORDON; text that matches no row gives UNKNOWN.
        if (row.value == lowered) {
            return row.member;
        }
    }
    return SurfaceType::UNKNOWN;
}

// Compares with the names, since this table's values are numbers: "g2" gives G2, but "2" matches
// nothing and becomes G1.
ConstraintLevel validate_constraint_level(std::string_view level)
{
    const std::string lowered = lower_case(level);
    for (const auto& row : constraint_level_rows) {
        if (lower_case(row.name) == lowered) {
            return row.member;
        }
    }
    return ConstraintLevel::G1;
}

Point3D Point3D::from_array(std::span<const double> arr)
{
    const auto [x, y, z] = first_three(arr);
    return {x, y, z};
}

Vector3D Vector3D::from_array(std::span<const double> arr)
{
    const auto [x, y, z] = first_three(arr);
    return {x, y, z};
}

Vector3D Vector3D::normalize() const
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A vector of length 1e-12 or less comes
    // back unchanged, which avoids dividing by zero, so callers cannot count on unit length.
    if (length > 1e-12) {
        return {x / length, y / length, z / length};
    }
    return *this;
}

std::string to_text(const Point3D& point) { return coordinates_text("Point3D", point.x, point.y, point.z); }
std::string to_text(const Vector3D& vector) { return coordinates_text("Vector3D", vector.x, vector.y, vector.z); }

bool BoundaryMatch::is_high_confidence() const
{
    // A side lying on the neighbour's along its whole length is a shared edge whatever the normals
    // and curvatures do there: a crease or a curvature jump is what a constraint removes.
    const bool shared_by_position = sample_points.size() > 1 && average_distance < 0.01 && max_distance < 0.01;
    // The second way sets no limit on max_distance but asks for more elsewhere: an average of
    // 0.005 with a maximum of 0.05 needs a score above 0.8 and an alignment above 0.9. The limits
    // are strict, so a score of exactly 0.8 fails. A match with a single sample can pass only this
    // way.
    return shared_by_position || (match_score > 0.8 && average_distance < 0.01 && normal_alignment > 0.9);
}

// One target is enough, and only its presence counts: a zero vector passes as well.
bool G1G2Constraint::has_g1_constraints() const
{
    return target_tangent_u.has_value() || target_tangent_v.has_value() || target_normal.has_value();
}

bool G1G2Constraint::has_g2_constraints() const
{
    return target_curvature_u.has_value() || target_curvature_v.has_value() || target_twist.has_value();
}

bool G1G2Constraint::validate() const
{
    switch (level) {
    case ConstraintLevel::G1:
        return has_g1_constraints();
    case ConstraintLevel::G2:
        // Curvature or twist targets do not stand in for the first-order ones: a G2 constraint
        // with curvatures but no tangent or normal is invalid.
        return has_g1_constraints() && has_g2_constraints();
    case ConstraintLevel::G0:
        return true;
    }
    // Reached only when level holds none of the three values above; such a constraint passes, as
    // G0 does.
    return true;
}

bool ConstraintMask::is_point_adjustable(int row, int col) const
{
    const auto listed = [](const std::vector<int>& list, int index) {
        return std::find(list.begin(), list.end(), index) != list.end();
    };
    // An empty list means opposite things in the two modes: here it rules out every point, below
    // it sets no limit. With rows {1, 2} and no columns listed, point (1, 7) is adjustable only
    // while interior_adjustable is set.
    if (!interior_adjustable) {
        return listed(adjustable_rows, row) && listed(adjustable_cols, col);
    }
    return (adjustable_rows.empty() || listed(adjustable_rows, row)) &&
           (adjustable_cols.empty() || listed(adjustable_cols, col));
}

// Does not validate: with both tangents empty, the result passes validate() only if a normal
// target is set.
G1G2Constraint create_g1_constraint(const Point3D& position, std::optional<Vector3D> tangent_u,
                                    std::optional<Vector3D> tangent_v, double weight)
{
    G1G2Constraint constraint(position);
    constraint.target_tangent_u = tangent_u;
    constraint.target_tangent_v = tangent_v;
    constraint.level = ConstraintLevel::G1;
    constraint.weight = weight;
    return constraint;
}

G1G2Constraint create_g2_constraint(const Point3D& position, std::optional<Vector3D> tangent_u,
                                    std::optional<Vector3D> tangent_v, std::optional<double> curvature_u,
                                    std::optional<double> curvature_v, std::optional<double> twist, double weight)
{
    G1G2Constraint constraint = create_g1_constraint(position, tangent_u, tangent_v, weight);
    constraint.target_curvature_u = curvature_u;
    constraint.target_curvature_v = curvature_v;
    constraint.target_twist = twist;
    // Must follow the call to create_g1_constraint, which leaves the level at G1; validate() would
    // then ignore the curvature and twist targets.
    constraint.level = ConstraintLevel::G2;
    return constraint;
}

} // namespace constraint_system
