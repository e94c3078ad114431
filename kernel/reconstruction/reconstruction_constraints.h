#pragma once

// Conditions a reconstructed surface must meet at a parameter pair (u, v) in [0, 1]²: pass
// through a point, or have a given first or second derivative there. A set of them is validated
// (invalid records, two of one kind at one place), listed, and kept in a plain-text file.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

enum class ConstraintType : int {
    G0_POSITION = 0,
    G1_TANGENT_U = 1,
    G1_TANGENT_V = 2,
    G2_CURVATURE_UU = 3,
    G2_CURVATURE_UV = 4,
    G2_CURVATURE_VV = 5,
};

struct Constraint {
    ConstraintType type = ConstraintType::G0_POSITION;
    foundation::Point3D position;
    double u = 0.0;
    double v = 0.0;
    foundation::Vector3D target;
    double weight = 1.0;
    bool active = true;

    static Constraint position_constraint(const foundation::Point3D& position, double u, double v, double weight);
    static Constraint tangent_constraint(const foundation::Point3D& position, double u, double v,
                                         const foundation::Vector3D& tangent, bool u_direction, double weight);
    static Constraint curvature_constraint(const foundation::Point3D& position, double u, double v,
                                           const foundation::Vector3D& curvature, ConstraintType type, double weight);

    // u and v in [0, 1], weight > 0, a finite target (of length at least 1e-12 for the derivative
    // kinds) and a known type. Not-a-number parameters or weights are invalid.
    bool is_valid() const;
    std::string type_string() const;
};

// The outcome of reading a constraint-set file.
struct ConstraintFileResult {
    bool ok = false;
    std::string error;                 // why the file was refused (with its line number)
    std::vector<int> dropped_lines;    // lines of well-formed but invalid constraints, not added
};

class ConstraintSet {
public:
    explicit ConstraintSet(double parameter_tolerance) : parameter_tolerance(parameter_tolerance) {}

    bool add_constraint(const Constraint& constraint);
    bool remove_constraint(std::size_t index);
    void clear_all() { constraints.clear(); }
    bool set_constraint_active(std::size_t index, bool active);

    std::size_t size() const { return constraints.size(); }
    bool empty() const { return constraints.empty(); }
    std::size_t active_count() const;
    int count_by_type(ConstraintType type) const;
    std::vector<std::size_t> get_constraints_by_type(ConstraintType type) const;
    std::vector<Constraint> get_active_constraints() const;
    const std::vector<Constraint>& all() const { return constraints; }
    double tolerance() const { return parameter_tolerance; }

    bool get_parameter_bounds(double& u_min, double& u_max, double& v_min, double& v_max) const;
    bool get_weight_statistics(double& min, double& max, double& mean) const;
    // "Constraint i (TYPE) is invalid" and "Constraints i and j conflict at same parameter
    // location (u, v)" for two of one type closer than the tolerance in u and in v.
    std::vector<std::string> get_validation_errors() const;
    bool validate_constraints() const { return get_validation_errors().empty(); }
    bool has_parameter_conflicts() const;
    bool is_over_constrained(int control_points) const;

    std::string to_string(bool include_inactive) const;
    std::string generate_summary_report() const;

    // Writes every constraint with full precision; the file appears whole or not at all.
    bool export_to_file(const std::string& path) const;
    // Replaces the content from a file. A file that cannot be opened, a line that is not eleven
    // numbers or names an unknown type refuses the whole file (the set stays as it was); a
    // well-formed constraint that is invalid is left out and its line listed.
    ConstraintFileResult import_from_file(const std::string& path);

private:
    std::vector<Constraint> constraints;
    double parameter_tolerance;
};

namespace constraint_utils {

std::string constraint_type_to_string(ConstraintType type);
// Exact, case-sensitive match of a display text; anything else is G0_POSITION.
ConstraintType constraint_type_from_string(const std::string& text);
int estimate_degrees_of_freedom(int control_points, const ConstraintSet& set);
bool validate_parameter_coverage(const ConstraintSet& set);

} // namespace constraint_utils

} // namespace orn::geometry::zevovid_ozidur4
