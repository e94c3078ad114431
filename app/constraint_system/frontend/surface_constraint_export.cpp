/*
 * Presents what SurfaceConstraintInput has gathered: a readable report of the boundary matches and
 * a JSON file of the extracted constraints. Both read members filled elsewhere, the report after
 * auto_detect_boundaries() and the export after extract_constraints(), and neither changes them.
 * export_constraints() checks its input, lets constraints_document() build the whole document and
 * then hands the text to the file writer. Non-finite numbers become null on the way and are
 * reported in the log by constraint index.
 */
#include "constraint_system/frontend/frontend_log.h"
#include "constraint_system/frontend/surface_constraint_input.h"

#include "support/file_io.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <set>

// The match report and the constraint export file of SurfaceConstraintInput.
namespace constraint_system::frontend {

namespace {

// Builds the numbers of one constraint's record; JSON has no NaN or Infinity, so a non-finite
// value is written as null and the constraint is remembered for the log.
class RecordNumbers {
public:
    // One instance serves one constraint, while the set is shared by all of them and must outlive
    // each instance.
    RecordNumbers(std::set<std::size_t>& non_finite, std::size_t index) : non_finite_(non_finite), index_(index) {}

    // The index goes into a set, so a constraint with several bad values is still reported once.
    Json number(double value)
    {
        if (std::isfinite(value)) {
            return value;
        }
        non_finite_.insert(index_);
        return nullptr;
    }
    // Each coordinate is judged separately: (1, NaN, 2) becomes [1, null, 2], which keeps the
    // array at three entries.
    Json triple(double x, double y, double z) { return Json::array({number(x), number(y), number(z)}); }

private:
    std::set<std::size_t>& non_finite_;
    std::size_t index_;
};

} // namespace

// Writes to standard output when no stream is given. An exception is logged rather than passed on,
// and whatever was already written stays in the stream.
void SurfaceConstraintInput::visualize_boundary_matches(bool detailed, std::ostream* out) const
{
    std::ostream& stream = out != nullptr ? *out : std::cout;
    try {
        if (boundary_matches.empty()) {
            stream << "No boundary matches to visualize. Run auto_detect_boundaries() first.\n";
            return;
        }
        stream << "\n🔍 Boundary Match Analysis:\n" << std::string(50, '=') << '\n';
        for (std::size_t i = 0; i < boundary_matches.size(); ++i) {
            const BoundaryMatch& match = boundary_matches[i];
            // Matches are numbered from 1 for the reader, whereas constraint numbers in the logs
            // start at 0.
            stream << "\nMatch " << i + 1 << ":\n"
                   << "  Target Boundary: " << match.target_boundary_id << '\n'
                   << "  Neighbor Surface: " << match.neighbor_surface_handle << '\n'
                   << "  Neighbor Boundary: " << match.neighbor_boundary_id << '\n'
                   << "  Quality: " << _rate_match_quality(match.match_score) << " ("
                   << text_format::format_fixed(match.match_score, 3) << ")\n"
                   << "  Distance: " << text_format::format_fixed(match.average_distance, 4) << '\n'
                   << "  Normal Alignment: " << text_format::format_fixed(match.normal_alignment, 3) << '\n'
                   << "  Curvature Similarity: " << text_format::format_fixed(match.curvature_similarity, 3) << '\n'
                   << "  Sample Points: " << match.sample_points.size() << '\n';
            if (detailed) {
                stream << "  Recommendations:\n";
                for (const std::string& advice : _generate_boundary_recommendations(match)) {
                    stream << "    • " << advice << '\n';
                }
            }
        }
        if (!detection_stats.empty()) {
            // A missing key reads as 0, so partial statistics still print. The total counts the
            // candidates before the score filter and can exceed the number of matches listed above
            // it: five candidates with three accepted show a total of 5.
            const auto stat = [this](const char* key) { return json_get(detection_stats, key, 0); };
            stream << "\n📊 Detection Summary:\n"
                   << "  Total Matches Found: " << stat("total_potential_matches").get<long long>() << '\n'
                   << "  High Confidence: " << stat("high_confidence_matches").get<long long>() << '\n'
                   << "  Average Score: " << text_format::format_fixed(stat("average_match_score").get<double>(), 3)
                   << '\n';
        }
    } catch (...) {
        input_log.error("Error visualizing boundary matches: " + guarded::current_exception_text());
    }
}

// Optional targets leave their key out when unset, so an absent key means "no target" and a null
// means "not finite". The exception is boundary_parameter, which is written in each record and is
// null in both cases.
Json SurfaceConstraintInput::constraints_document() const
{
    // Ordered, so the warnings come out by ascending constraint index.
    std::set<std::size_t> non_finite;
    Json records = Json::array();
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const G1G2Constraint& c = constraints[i];
        RecordNumbers numbers(non_finite, i);
        Json record{{"position", numbers.triple(c.position.x, c.position.y, c.position.z)},
                    {"level", std::string(member_name(c.level))},
                    {"weight", numbers.number(c.weight)},
                    {"boundary_parameter", c.boundary_parameter ? numbers.number(*c.boundary_parameter) : Json()}};
        if (c.target_tangent_u) {
            record["tangent_u"] = numbers.triple(c.target_tangent_u->x, c.target_tangent_u->y, c.target_tangent_u->z);
        }
        if (c.target_tangent_v) {
            record["tangent_v"] = numbers.triple(c.target_tangent_v->x, c.target_tangent_v->y, c.target_tangent_v->z);
        }
        if (c.target_curvature_u) {
            record["curvature_u"] = numbers.number(*c.target_curvature_u);
        }
        if (c.target_curvature_v) {
            record["curvature_v"] = numbers.number(*c.target_curvature_v);
        }
        records.push_back(std::move(record));
    }
    // Logged after the loop, when each record is complete, to give one line per affected
    // constraint.
    for (const std::size_t index : non_finite) {
        input_log.warning("Constraint " + std::to_string(index) + " holds a value that is not finite; written as null");
    }
    // For the matches only their number is written, not their contents.
    return Json{{"target_surface_handle", target_handle},
                {"neighbor_surface_handles", neighbor_handles},
                {"boundary_matches", boundary_matches.size()},
                {"constraints", std::move(records)}};
}

// Refuses an empty constraint list or an unknown format before the path is touched. False also
// covers a failed write; the log tells the cases apart.
bool SurfaceConstraintInput::export_constraints(const std::filesystem::path& file_path, std::string_view format) const
{
    if (constraints.empty()) {
        input_log.error("No constraints to export");
        return false;
    }
    // Compared in lower case, so "JSON" works too; the error message quotes the format as the
    // caller wrote it.
    std::string lowered(format);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (lowered != "json") {
        input_log.error("Unsupported export format: " + std::string(format));
        return false;
    }
    try {
        // The document is complete before the writer is called, so an exception while building it
        // leaves an existing file as it was.
        file_io::write_text_atomically(file_path, constraints_document().dump(2));
        input_log.info("Exported " + std::to_string(constraints.size()) + " constraints to " + file_path.string());
        return true;
    } catch (...) {
        input_log.error("Error exporting constraints: " + guarded::current_exception_text());
        return false;
    }
}

} // namespace constraint_system::frontend
