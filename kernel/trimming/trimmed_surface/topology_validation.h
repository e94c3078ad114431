/*
 * Holds the data passed from the validators to whoever reads their verdict. A validator builds
 * findings, puts them into the list for their severity, then sets the flags and counters, which
 * nothing here keeps in step with the lists by itself. The query and report methods only read that
 * state, so they make sense once the validator has finished.
 */
#pragma once

// What the topology validators find in a trimmed surface: findings with their severity and kind,
// gathered in one result with counts, timing and three plain-text reports.

#include "foundation/point.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orn::geometry::trimmed_surface {

// The values must keep rising with severity, since findings are compared by them and they also
// index a name table.
enum class ValidationSeverity : int { INFO = 0, WARNING = 1, ERROR = 2, FATAL = 3 };

// Values run from 0 to 23 without gaps and index a name table, so a new entry must not shift the
// others unless that table changes too.
enum class ValidationErrorType : int {
    NON_MANIFOLD_VERTEX = 0,
    NON_MANIFOLD_EDGE,
    MANIFOLD_BOUNDARY_INCONSISTENCY,
    INCONSISTENT_LOOP_ORIENTATION,
    INVERTED_SURFACE_NORMAL,
    MIXED_CURVE_DIRECTIONS,
    C0_DISCONTINUITY,
    C1_DISCONTINUITY,
    G1_DISCONTINUITY,
    TANGENT_DISCONTINUITY,
    LOOP_NOT_CLOSED,
    EXCESSIVE_CLOSURE_GAP,
    CURVE_ENDPOINT_MISMATCH,
    SELF_INTERSECTION,
    OVERLAPPING_LOOPS,
    INVALID_LOOP_NESTING,
    DEGENERATE_GEOMETRY,
    INVALID_BOOLEAN_RESULT,
    NON_WATERTIGHT_RESULT,
    BOOLEAN_TOPOLOGY_CORRUPTION,
    INVALID_PARAMETER_DOMAIN,
    PARAMETER_SPACE_DISTORTION,
    SINGULAR_PARAMETERIZATION,
    UNKNOWN_ERROR,
};

struct ValidationError {
    ValidationError(ValidationErrorType t, ValidationSeverity s, std::string text)
        : type(t), severity(s), message(std::move(text))
    {
    }

    ValidationErrorType type;
    ValidationSeverity severity;
    std::string message;
    std::string description;
    // Location and index fields are optional because 0 is a real index and the origin a real
    // point; empty means the finding is not tied to one.
    std::optional<foundation::Point2D> parameterLocation;
    std::optional<foundation::Point3D> location;
    std::optional<std::uint64_t> loopIndex;
    std::optional<std::uint64_t> curveIndex;
    std::map<std::string, double> numericData;
    std::map<std::string, std::string> textData;
    std::vector<std::string> suggestions;
    bool repairable = false;
};

struct TopologyValidationResult {
    // A fresh result counts as valid, so this says nothing until a validation has run.
    bool isValid = true;
    bool hasWarnings = false;
    bool hasErrors = false;
    bool hasFatalErrors = false;
    std::vector<ValidationError> errors;   // ERROR and FATAL findings
    std::vector<ValidationError> warnings; // WARNING findings
    std::vector<ValidationError> infos;    // INFO findings
    double validationTimeMs = 0.0;
    std::uint64_t testsPerformed = 0;
    std::uint64_t testsPassed = 0;
    std::uint64_t testsFailed = 0;
    // The validator counts entries of errors alone here; a repairable warning is not included.
    std::uint64_t repairableErrors = 0;
    std::uint64_t autoRepairedErrors = 0;
    std::vector<std::string> repairLog;

    std::uint64_t getCriticalErrorCount() const;
    bool hasErrorType(ValidationErrorType type) const;
    // From errors, then warnings, then infos.
    std::vector<ValidationError> getErrorsByType(ValidationErrorType type) const;
    // The list that holds that severity (ERROR and FATAL share one).
    std::vector<ValidationError> getErrorsBySeverity(ValidationSeverity severity) const;
    std::string generateSummaryReport() const;
    std::string generateDetailedReport() const;
    std::string generateRepairReport() const;
};

namespace topology_utils {

bool isValidTolerance(double tolerance);
std::string severityToString(ValidationSeverity severity);
std::string errorTypeToString(ValidationErrorType type);
ValidationSeverity combineSevertities(ValidationSeverity a, ValidationSeverity b);

} // namespace topology_utils

double distance(const foundation::Point3D& a, const foundation::Point3D& b);

} // namespace orn::geometry::trimmed_surface
