#pragma once

#include "exchange/step_parser.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The units a STEP file's geometry is given in. Every representation names a context, and a
// context with GLOBAL_UNIT_ASSIGNED_CONTEXT carries the units of everything its items reach: an
// SI unit with its prefix, or a CONVERSION_BASED_UNIT followed through its measure (the inch's
// LENGTH_MEASURE_WITH_UNIT of 25.4 millimetres, the degree's PLANE_ANGLE_MEASURE_WITH_UNIT of
// π/180 radians) down to an SI unit. Geometry that no representation reaches takes the units of
// the file's one unit context, and millimetres and radians when it has none or several.
struct StepUnits {
    double millimetres = 1.0; // one length unit in millimetres
    double radians = 1.0;     // one plane angle unit in radians
    std::string length_name = "millimetre";
    std::string angle_name = "radian";
    // The context's distance uncertainty in millimetres, when it states one.
    std::optional<double> uncertainty;

    // "INCH (25.4 mm)", "millimetre": the name, and the size when not the native one.
    std::string length_label() const;
    std::string angle_label() const;
};

class StepUnitMap {
public:
    // Throws std::runtime_error naming the line for a unit that cannot be followed to a size: a
    // conversion whose factor is not a positive number, a loop of conversions.
    explicit StepUnitMap(const step::File& file);

    // The units of the instance's geometry.
    const StepUnits& of(std::int64_t id) const;
    // The units of geometry no representation with units reaches.
    const StepUnits& fallback() const { return fallback_; }
    // Each distinct set of units the file's contexts carry, in file order.
    const std::map<std::int64_t, StepUnits>& contexts() const { return contexts_; }

private:
    std::map<std::int64_t, StepUnits> contexts_;
    std::map<std::int64_t, std::int64_t> context_of_; // instance -> its representation's context
    StepUnits fallback_;
};
