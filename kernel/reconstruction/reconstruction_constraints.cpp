/*
 * Holds the constraints a surface should meet, checks them, reports on them and moves them to and
 * from a text file. Constraints enter a set through adding or importing, and both paths apply the
 * same validity test. Conflicts between constraints are not refused on entry but found later by
 * comparing pairs. Queries work on the list in insertion order and hand out indices into it, which
 * removal and import make stale. Export and import share one line format of eleven fields, so a
 * change to either side must be made in both.
 */
#include "reconstruction/reconstruction_constraints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Indexed by the integer value of ConstraintType, so the entry order must match the enum's values.
// The same integers are written to files, which means that renumbering the types would change the
// meaning of existing files.
constexpr const char* kTypeTexts[] = {"G0_POSITION",     "G1_TANGENT_U",    "G1_TANGENT_V",
                                      "G2_CURVATURE_UU", "G2_CURVATURE_UV", "G2_CURVATURE_VV"};
constexpr int kTypeCount = 6;
// Both header lines begin with '#', which is what makes the import skip them.
constexpr const char* kFileHeader = "# ZevovidOzidur4 ConstraintSet Export";
constexpr const char* kFileColumns =
    "# Format: type u v position_x position_y position_z target_x target_y target_z weight active";

// Guards each use of the type as an index into kTypeTexts, since a type may come from an integer
// in a file.
bool knownType(ConstraintType type) { return static_cast<int>(type) >= 0 && static_cast<int>(type) < kTypeCount; }

// Both ends are included. NaN fails both comparisons and is refused.
bool unitParameter(double value) { return value >= 0.0 && value <= 1.0; }

// One line of a constraint-set file: eleven fields, nothing after them but blanks.
bool parseLine(const std::string& line, Constraint& constraint, std::string& why)
{
    std::istringstream in(line);
    // Fixes the decimal point to '.', whatever the program's global locale is. The export sets the
    // same locale; without it, a file written under one locale might not read back under another.
    in.imbue(std::locale::classic());
    int type = 0;
    double values[9] = {};
    int active = 0;
    in >> type;
    for (double& value : values)
        in >> value;
    in >> active;
    // After the first failed extraction the later ones do nothing, so this single test covers all
    // eleven fields, including a line that ends too early.
    if (!in) {
        why = "expected an integer type, nine numbers and an active flag";
        return false;
    }
    std::string rest;
    // Reading a string skips blanks, so trailing spaces pass while a twelfth field is refused.
    if (in >> rest) {
        why = "unexpected text after the eleventh field: " + rest;
        return false;
    }
    // The output is written before the checks are finished, so on false its contents are partly
    // set and the caller must discard them.
    constraint.type = static_cast<ConstraintType>(type);
    if (!knownType(constraint.type)) {
        why = "unknown constraint type " + std::to_string(type);
        return false;
    }
    if (active != 0 && active != 1) {
        why = "active flag must be 0 or 1";
        return false;
    }
    // The order of values follows the column line: u, v, three for position, three for target,
    // then weight. Ranges are not checked here; that is left to is_valid, so that a bad value
    // drops one line instead of failing the whole file.
    constraint.u = values[0];
    constraint.v = values[1];
    constraint.position = foundation::Point3D(values[2], values[3], values[4]);
    constraint.target = foundation::Vector3D(values[5], values[6], values[7]);
    constraint.weight = values[8];
    constraint.active = active != 0;
    return true;
}

} // namespace

// The point is stored twice, as position and as target. Evaluation compares the surface with the
// target, so changing only the position later would not move the constraint.
Constraint Constraint::position_constraint(const foundation::Point3D& position, double u, double v, double weight)
{
    return {ConstraintType::G0_POSITION, position, u, v, foundation::Vector3D(position.asVector()), weight, true};
}

// The target is the full derivative vector, not just a direction, so its length matters when the
// constraint is measured.
Constraint Constraint::tangent_constraint(const foundation::Point3D& position, double u, double v,
                                          const foundation::Vector3D& tangent, bool u_direction, double weight)
{
    return {u_direction ? ConstraintType::G1_TANGENT_U : ConstraintType::G1_TANGENT_V, position, u, v, tangent, weight,
            true};
}

// The type is stored as given and must be one of the three G2 types. With another known type the
// vector would be taken as a point or a tangent.
Constraint Constraint::curvature_constraint(const foundation::Point3D& position, double u, double v,
                                            const foundation::Vector3D& curvature, ConstraintType type, double weight)
{
    return {type, position, u, v, curvature, weight, true};
}

// Decides what may enter a set: a known type, parameters within [0, 1], a positive finite weight
// and a finite target.
bool Constraint::is_valid() const
{
    // Writing !(weight > 0.0) instead of weight <= 0.0 also refuses NaN, for which both
    // comparisons are false.
    if (!knownType(type) || !unitParameter(u) || !unitParameter(v) || !(weight > 0.0) || !std::isfinite(weight))
        return false;
    if (!target.asVector().allFinite())
        return false;
    // A position target may be the origin. For tangents and curvatures a target shorter than 1e-12
    // is refused, so a zero second derivative cannot be requested this way.
    return type == ConstraintType::G0_POSITION || target.magnitude() >= 1e-12;
}

std::string Constraint::type_string() const { return constraint_utils::constraint_type_to_string(type); }

// An invalid constraint leaves the set unchanged and is reported only through the return value. A
// duplicate is accepted and shows up later in get_validation_errors.
bool ConstraintSet::add_constraint(const Constraint& constraint)
{
    if (!constraint.is_valid())
        return false;
    constraints.push_back(constraint);
    return true;
}

// Later constraints move down by one: after removing index 1 of four, the former 2 and 3 are 1 and
// 2. Indices obtained earlier must be fetched again.
bool ConstraintSet::remove_constraint(std::size_t index)
{
    if (index >= constraints.size())
        return false;
    constraints.erase(constraints.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Switches a constraint off without moving the others, so indices stay valid, unlike with removal.
bool ConstraintSet::set_constraint_active(std::size_t index, bool active)
{
    if (index >= constraints.size())
        return false;
    constraints[index].active = active;
    return true;
}

std::size_t ConstraintSet::active_count() const
{
    return static_cast<std::size_t>(
        std::count_if(constraints.begin(), constraints.end(), [](const Constraint& c) { return c.active; }));
}

// Counts inactive constraints too, so the sum over all types can exceed active_count.
int ConstraintSet::count_by_type(ConstraintType type) const
{
    return static_cast<int>(
        std::count_if(constraints.begin(), constraints.end(), [&](const Constraint& c) { return c.type == type; }));
}

// Returns positions in the full list, inactive ones included, suitable for remove_constraint and
// set_constraint_active. When removing several, go from the highest index down.
std::vector<std::size_t> ConstraintSet::get_constraints_by_type(ConstraintType type) const
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (constraints[i].type == type)
            indices.push_back(i);
    }
    return indices;
}

// Returns copies in list order. Changing them does not affect the set, and their positions differ
// from the set's indices as soon as an inactive constraint precedes them.
std::vector<Constraint> ConstraintSet::get_active_constraints() const
{
    std::vector<Constraint> active;
    std::copy_if(constraints.begin(), constraints.end(), std::back_inserter(active),
                 [](const Constraint& c) { return c.active; });
    return active;
}

// Covers inactive constraints as well. For an empty set it returns false and leaves the four
// outputs as they were, so the caller must test the result or initialise them.
bool ConstraintSet::get_parameter_bounds(double& u_min, double& u_max, double& v_min, double& v_max) const
{
    if (constraints.empty())
        return false;
    // Starting from opposite infinities lets the first constraint set both ends without a special
    // case.
    u_min = v_min = std::numeric_limits<double>::infinity();
    u_max = v_max = -std::numeric_limits<double>::infinity();
    for (const Constraint& c : constraints) {
        u_min = std::min(u_min, c.u);
        u_max = std::max(u_max, c.u);
        v_min = std::min(v_min, c.v);
        v_max = std::max(v_max, c.v);
    }
    return true;
}

// Same contract as get_parameter_bounds: inactive constraints count, and on an empty set the
// outputs stay untouched, which also avoids dividing by zero.
bool ConstraintSet::get_weight_statistics(double& min, double& max, double& mean) const
{
    if (constraints.empty())
        return false;
    min = std::numeric_limits<double>::infinity();
    max = -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (const Constraint& c : constraints) {
        min = std::min(min, c.weight);
        max = std::max(max, c.weight);
        sum += c.weight;
    }
    mean = sum / static_cast<double>(constraints.size());
    return true;
}

// Reports each invalid constraint, then compares it with those after it, so each conflicting pair
// appears once; three constraints of one type at one spot give three messages. Inactive
// constraints take part. The work grows with the square of the set's size.
std::vector<std::string> ConstraintSet::get_validation_errors() const
{
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const Constraint& a = constraints[i];
        if (!a.is_valid())
            messages.push_back("Constraint " + std::to_string(i) + " (" + a.type_string() + ") is invalid");
        for (std::size_t j = i + 1; j < constraints.size(); ++j) {
            const Constraint& b = constraints[j];
            // Only equal types conflict. A position and a tangent at the same parameters ask for
            // different things and may stand together. Both distances must lie strictly below the
            // tolerance.
            if (a.type == b.type && std::abs(a.u - b.u) < parameter_tolerance &&
                std::abs(a.v - b.v) < parameter_tolerance) {
                std::ostringstream text;
                text << "Constraints " << i << " and " << j << " conflict at same parameter location (" << a.u
                     << ", " << a.v << ")";
                messages.push_back(text.str());
            }
        }
    }
    return messages;
}

// Recognises conflicts by the word "conflict" in the message text, so rewording that message in
// get_validation_errors would make this return false. Messages about invalid constraints do not
// contain the word.
bool ConstraintSet::has_parameter_conflicts() const
{
    const auto messages = get_validation_errors();
    return std::any_of(messages.begin(), messages.end(),
                       [](const std::string& m) { return m.find("conflict") != std::string::npos; });
}

// Equality already counts: 16 active constraints on 16 control points return true. Both sides are
// widened to a signed type so that a negative count is not turned into a huge unsigned number.
bool ConstraintSet::is_over_constrained(int control_points) const
{
    return static_cast<long long>(active_count()) >= static_cast<long long>(control_points);
}

// The number in brackets is the index in the full list, so hidden inactive constraints leave gaps.
// The first line gives both counts either way.
std::string ConstraintSet::to_string(bool include_inactive) const
{
    std::ostringstream out;
    out << "ConstraintSet (" << size() << " constraints, " << active_count() << " active):\n";
    out << std::fixed << std::setprecision(3);
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const Constraint& c = constraints[i];
        if (!c.active && !include_inactive)
            continue;
        out << "  [" << i << "] " << c.type_string() << " at (" << c.u << ", " << c.v << ")"
            << (c.type == ConstraintType::G0_POSITION ? " -> (" : " tangent/curvature: (") << c.target.x() << ", "
            << c.target.y() << ", " << c.target.z() << ")"
            << " weight=" << c.weight << (c.active ? "" : " [INACTIVE]") << "\n";
    }
    return out.str();
}

std::string ConstraintSet::generate_summary_report() const
{
    std::ostringstream out;
    out << "=== ConstraintSet Summary Report ===\n\n";
    out << "Total constraints: " << size() << "\nActive constraints: " << active_count() << "\n\n";
    out << "Constraint Type Breakdown:\n";
    for (int type = 0; type < kTypeCount; ++type) {
        if (const int count = count_by_type(static_cast<ConstraintType>(type)); count > 0)
            out << "  " << kTypeTexts[type] << ": " << count << "\n";
    }
    out << "\n";
    // These four are shared by two queries: first the bounds of u and v, then minimum, maximum and
    // mean of the weights. Each use depends on the query having returned true, so an empty set
    // prints neither section.
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    if (get_parameter_bounds(a, b, c, d))
        out << "Parameter Space Coverage:\n  U range: [" << a << ", " << b << "]\n  V range: [" << c << ", " << d
            << "]\n\n";
    if (get_weight_statistics(a, b, c))
        out << "Weight Statistics:\n  Range: [" << a << ", " << b << "]\n  Average: " << c << "\n\n";
    const auto messages = get_validation_errors();
    if (messages.empty()) {
        out << "Validation Status: PASSED\n";
    } else {
        out << "Validation Status: FAILED (" << messages.size() << " errors)\n";
        for (const auto& message : messages)
            out << "  - " << message << "\n";
    }
    return out.str();
}

// Writes to a side file and renames it at the end, so a failed write leaves a file already at the
// path as it was. Inactive constraints are written too, with flag 0.
bool ConstraintSet::export_to_file(const std::string& path) const
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.imbue(std::locale::classic());
        // 17 significant digits are enough to bring every finite double back to the same value on
        // import.
        out << std::setprecision(17);
        out << kFileHeader << "\n" << kFileColumns << "\n";
        for (const Constraint& c : constraints) {
            out << static_cast<int>(c.type) << ' ' << c.u << ' ' << c.v << ' ' << c.position.x() << ' '
                << c.position.y() << ' ' << c.position.z() << ' ' << c.target.x() << ' ' << c.target.y() << ' '
                << c.target.z() << ' ' << c.weight << ' ' << (c.active ? 1 : 0) << "\n";
        }
        // Buffered output may fail only when it reaches the disk. Flushing first makes the test
        // below see such an error before the rename.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The inner block has ended, so the stream is closed and its data handed over before the file
    // gets its final name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Reads into a separate list and replaces the set only after the whole file was read, so any error
// leaves the set as it was. Lines that cannot be parsed abort the import. Lines that parse but
// fail is_valid are skipped and listed, and the result is still ok. A file without constraint
// lines empties the set.
ConstraintFileResult ConstraintSet::import_from_file(const std::string& path)
{
    ConstraintFileResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot open constraint file " + path;
        return result;
    }
    std::vector<Constraint> read;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so a Windows line ending leaves its '\r' behind;
        // without this step an otherwise empty line would reach the parser and fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        Constraint constraint;
        std::string why;
        if (!parseLine(line, constraint, why)) {
            result.error = "Constraint file line " + std::to_string(number) + ": " + why;
            return result;
        }
        if (constraint.is_valid())
            read.push_back(constraint);
        else
            result.dropped_lines.push_back(number);
    }
    // The loop ends on end of file as well as on a read error. Only bad() tells them apart, and
    // without it a partly read file could replace the set.
    if (in.bad()) {
        result.error = "Cannot read constraint file " + path;
        return result;
    }
    constraints = std::move(read);
    result.ok = true;
    return result;
}

namespace constraint_utils {

std::string constraint_type_to_string(ConstraintType type)
{
    return knownType(type) ? kTypeTexts[static_cast<int>(type)] : "UNKNOWN";
}

// Matches exactly, including case. Unrecognised text, even the "UNKNOWN" of the function above,
// yields G0_POSITION, so a caller cannot tell it from a real match.
ConstraintType constraint_type_from_string(const std::string& text)
{
    for (int type = 0; type < kTypeCount; ++type) {
        if (text == kTypeTexts[type])
            return static_cast<ConstraintType>(type);
    }
    return ConstraintType::G0_POSITION;
}

// Each control point has three free coordinates and each active constraint fixes three equations:
// 16 points with 5 constraints leave 48 - 15 = 33. The result stops at 0 when constraints
// outnumber points.
int estimate_degrees_of_freedom(int control_points, const ConstraintSet& set)
{
    return std::max(0, 3 * control_points - 3 * static_cast<int>(set.active_count()));
}

// A spread above 0.1 in one direction is enough. Constraints at (0.2, 0.5) and (0.25, 0.55) span
// 0.05 both ways and fail; moving the second to u = 0.4 passes. Inactive ones count, and fewer
// than two pass because they have no spread to judge.
bool validate_parameter_coverage(const ConstraintSet& set)
{
    if (set.size() < 2)
        return true;
    double u_min = 0.0;
    double u_max = 0.0;
    double v_min = 0.0;
    double v_max = 0.0;
    set.get_parameter_bounds(u_min, u_max, v_min, v_max);
    return (u_max - u_min) > 0.1 || (v_max - v_min) > 0.1;
}

} // namespace constraint_utils

} // namespace orn::geometry::zevovid_ozidur4
