/*
 * Answers questions about a filled-in validation result and turns it into text. The queries filter
 * or count the three finding lists and hand back copies, so a caller may change what it receives
 * without touching the result. The reports read the flags and counters stored in the result
 * instead of working them out from the lists, so these must be set before a report is asked for.
 * The detailed report begins with the summary, while the repair report stands by itself. The name
 * lookups near the end depend on the numeric order of the enums in the header.
 */
#include "trimming/trimmed_surface/topology_validation.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace orn::geometry::trimmed_surface {

namespace {

std::size_t countSeverity(const std::vector<ValidationError>& list, ValidationSeverity severity)
{
    return std::count_if(list.begin(), list.end(), [&](const ValidationError& e) { return e.severity == severity; });
}

} // namespace

std::uint64_t TopologyValidationResult::getCriticalErrorCount() const
{
    // Only the errors list is searched, because ERROR and FATAL findings are both kept there. Two
    // ERROR findings and one FATAL give 3.
    return countSeverity(errors, ValidationSeverity::ERROR) + countSeverity(errors, ValidationSeverity::FATAL);
}

// Infos count as well, so a mere note that a check is not implemented makes this true for the type
// the note carries.
bool TopologyValidationResult::hasErrorType(ValidationErrorType type) const { return !getErrorsByType(type).empty(); }

std::vector<ValidationError> TopologyValidationResult::getErrorsByType(ValidationErrorType type) const
{
    std::vector<ValidationError> found;
    for (const auto* list : {&errors, &warnings, &infos})
        std::copy_if(list->begin(), list->end(), std::back_inserter(found),
                     [&](const ValidationError& e) { return e.type == type; });
    return found;
}

std::vector<ValidationError> TopologyValidationResult::getErrorsBySeverity(ValidationSeverity severity) const
{
    // Asking for FATAL also brings back the ERROR entries, so a caller who wants just one of them
    // must still look at each severity. The empty list after the switch serves values outside the
    // enum.
    switch (severity) {
    case ValidationSeverity::INFO:
        return infos;
    case ValidationSeverity::WARNING:
        return warnings;
    case ValidationSeverity::ERROR:
    case ValidationSeverity::FATAL:
        return errors;
    }
    return {};
}

std::string TopologyValidationResult::generateSummaryReport() const
{
    std::ostringstream out;
    out << "=== Topology Validation Summary Report ===\n"
        << "Overall Status: " << (isValid ? "VALID" : "INVALID") << "\n"
        << "Validation Time: " << validationTimeMs << " ms\n"
        << "Tests Performed: " << testsPerformed << "\n"
        << "Tests Passed: " << testsPassed << "\n"
        << "Tests Failed: " << testsFailed << "\n";
    if (hasFatalErrors)
        out << "⚠️ FATAL ERRORS: " << countSeverity(errors, ValidationSeverity::FATAL) << "\n";
    if (hasErrors)
        out << "❌ ERRORS: " << countSeverity(errors, ValidationSeverity::ERROR) << "\n";
    if (hasWarnings)
        out << "⚠️ WARNINGS: " << warnings.size() << "\n";
    // Auto-repaired findings are mentioned only inside this block, so with no repairable errors
    // that count is not printed.
    if (repairableErrors > 0) {
        out << "🔧 Repairable Issues: " << repairableErrors << "\n";
        if (autoRepairedErrors > 0)
            out << "✅ Auto-Repaired: " << autoRepairedErrors << "\n";
    }
    return out.str();
}

std::string TopologyValidationResult::generateDetailedReport() const
{
    std::ostringstream out;
    out << generateSummaryReport() << "\n";
    if (!errors.empty()) {
        out << "\n=== ERRORS ===\n";
        // Numbers start at 1 for readers and start again at 1 for the warnings. The loop and curve
        // indices below are printed as stored. Infos are not listed in any of the three reports.
        for (std::size_t k = 0; k < errors.size(); ++k) {
            const ValidationError& e = errors[k];
            out << "[" << k + 1 << "] " << e.message << "\n";
            if (e.loopIndex)
                out << "    Loop: " << *e.loopIndex << "\n";
            if (e.curveIndex)
                out << "    Curve: " << *e.curveIndex << "\n";
            if (e.parameterLocation)
                out << "    Parameter: (" << e.parameterLocation->x() << ", " << e.parameterLocation->y() << ")\n";
            if (!e.suggestions.empty()) {
                out << "    Suggestions: ";
                for (const std::string& s : e.suggestions)
                    out << s << "; ";
                out << "\n";
            }
        }
    }
    if (!warnings.empty()) {
        out << "\n=== WARNINGS ===\n";
        for (std::size_t k = 0; k < warnings.size(); ++k)
            out << "[" << k + 1 << "] " << warnings[k].message << "\n";
    }
    return out.str();
}

std::string TopologyValidationResult::generateRepairReport() const
{
    std::ostringstream out;
    out << "=== Topology Repair Report ===\n"
        << "Repairable Errors: " << repairableErrors << "\n"
        << "Auto-Repaired Errors: " << autoRepairedErrors << "\n";
    if (!repairLog.empty()) {
        out << "\n=== REPAIR LOG ===\n";
        for (const std::string& entry : repairLog)
            out << "- " << entry << "\n";
    }
    return out.str();
}

namespace topology_utils {

// Both ends are excluded: 0.001 passes, while 0.0 and 1.0 fail. NaN fails too, as each comparison
// with it is false.
bool isValidTolerance(double tolerance) { return tolerance > 0.0 && tolerance < 1.0; }

std::string severityToString(ValidationSeverity severity)
{
    static constexpr std::array<const char*, 4> kNames = {"INFO", "WARNING", "ERROR", "FATAL"};
    const int index = static_cast<int>(severity);
    // The range test guards against integers cast to the enum: 2 gives "ERROR", 7 gives "UNKNOWN".
    return index >= 0 && index < 4 ? kNames[index] : "UNKNOWN";
}

std::string errorTypeToString(ValidationErrorType type)
{
    // Entry k must name the enumerator with value k, for example 13 for SELF_INTERSECTION. A new
    // enumerator needs its name at the same position, and both the array size and the bound below
    // must grow with it.
    static constexpr std::array<const char*, 24> kNames = {
        "NON_MANIFOLD_VERTEX",     "NON_MANIFOLD_EDGE",     "MANIFOLD_BOUNDARY_INCONSISTENCY",
        "INCONSISTENT_LOOP_ORIENTATION", "INVERTED_SURFACE_NORMAL", "MIXED_CURVE_DIRECTIONS",
        "C0_DISCONTINUITY",        "C1_DISCONTINUITY",      "G1_DISCONTINUITY",
        "TANGENT_DISCONTINUITY",   "LOOP_NOT_CLOSED",       "EXCESSIVE_CLOSURE_GAP",
        "CURVE_ENDPOINT_MISMATCH", "SELF_INTERSECTION",     "OVERLAPPING_LOOPS",
        "INVALID_LOOP_NESTING",    "DEGENERATE_GEOMETRY",   "INVALID_BOOLEAN_RESULT",
        "NON_WATERTIGHT_RESULT",   "BOOLEAN_TOPOLOGY_CORRUPTION", "INVALID_PARAMETER_DOMAIN",
        "PARAMETER_SPACE_DISTORTION", "SINGULAR_PARAMETERIZATION", "UNKNOWN_ERROR"};
    const int index = static_cast<int>(type);
    return index >= 0 && index < 24 ? kNames[index] : "UNKNOWN";
}

// Works because the enumerators rise with severity: WARNING (1) and ERROR (2) combine to ERROR.
ValidationSeverity combineSevertities(ValidationSeverity a, ValidationSeverity b) { return std::max(a, b); }

} // namespace topology_utils

double distance(const foundation::Point3D& a, const foundation::Point3D& b) { return a.distanceTo(b); }

} // namespace orn::geometry::trimmed_surface
