#pragma once
// Cutting a curve with boundary curves and keeping the part inside (or outside) the region they
// enclose in the XY plane. The curve and the boundaries are never changed.

#include "curves/curve.h"
#include "foundation/parameter_records.h"
#include "trimming/curve_intersection_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

enum class TrimMode : int { KeepInside = 0, KeepOutside = 1 };

struct TrimOptions {
    double tolerance = 1e-6;          // distance at which the curve meets a boundary
    double parameterTolerance = 1e-8; // parameter distance under which two cuts are one
    TrimMode mode = TrimMode::KeepInside;
    bool reservedFlag = true; // carried only; changes nothing in a trim
    // Off, kept pieces that touch (a boundary that meets the curve without crossing its side, such
    // as a tangent one) stay apart in keptIntervals; the curve is made from them all the same.
    bool mergeIntervals = true;
    // How the curve is intersected with each boundary (Projected: a straight boundary, or a straight
    // curve, cuts along its whole infinite line).
    IntersectionMode intersectionMode = IntersectionMode::Real;
};

struct TrimResult {
    std::shared_ptr<Curve> curve; // the kept part; empty when nothing is kept
    bool success = false;
    std::string errorMessage;
    double computationTimeMs = 0.0;               // wall time of the whole trim, refusals included
    std::vector<ParameterInterval> keptIntervals; // in the curve's own parameters, touching ones merged when asked
    int intersectionCount = 0;                    // distinct cuts inside the curve
};

class CurveTrimEngine {
public:
    // The kept pieces must form one stretch of the curve (for a full circle, possibly over its
    // joint); several separate pieces are refused, since one curve cannot hold them.
    static TrimResult trim(const Curve& curve, const std::vector<const Curve*>& boundaries,
                           const TrimOptions& options);
};

} // namespace orn::geometry
