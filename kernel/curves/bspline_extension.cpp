// Extension and offset of B-spline curves.

#include "curves/bspline_curve.h"
#include "curves/normal_offset.h"
#include "curves/nurbs_curve.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"

#include <exception>
#include <iostream>
#include <stdexcept>

namespace orn::geometry {

namespace {

// Writes the piece of `extended` beyond the original interval as a debug document.
void dumpExtensionSegment(const BSplineCurve& extended, const ParameterInterval& original, bool atStart,
                          bool linear)
{
    const std::string file = std::string(linear ? "debug_extension_segment_" : "debug_natural_segment_") +
                             (atStart ? "start" : "end") + ".torvex";
    try {
        const ParameterInterval grown = extended.getParameterInterval();
        const auto segment =
            atStart ? extended.trim(grown.start, original.start) : extended.trim(original.end, grown.end);
        const auto* piece = dynamic_cast<const BSplineCurve*>(segment.get());
        if (piece == nullptr) {
            throw std::runtime_error("no extension segment");
        }
        if (linear) {
            foundation::dumpCurve(*piece, file, "LinearExtensionSegment",
                                  "DEBUG: Linear extension segment for curve extension analysis");
            orn::foundation::debugLog() << "🔧 DEBUG: Saved extension segment to " << file << std::endl;
        } else {
            foundation::dumpCurve(*piece, file, "NaturalExtensionSegment",
                                  "DEBUG: Natural extension segment for curve extension analysis");
        }
    } catch (const std::exception&) {
        if (linear) {
            orn::foundation::debugLog() << "⚠️  Could not save debug extension segment" << std::endl;
        }
    }
}

} // namespace

// A B-spline is a NURBS curve with unit weights, and the NURBS extension keeps them at 1: the
// straight or curvature-following segment is built and joined (G1, junction knot of full
// multiplicity) there, and the result comes back as a B-spline.
std::unique_ptr<Curve> BSplineCurve::extend(double distance, bool atStart, int continuity) const
{
    if (!(distance > 0.0) || !isValid()) {
        return nullptr;
    }
    const auto extended = NurbsCurve::fromBSpline(*this).extend(distance, atStart, continuity);
    const auto* nurbs = dynamic_cast<const NurbsCurve*>(extended.get());
    if (nurbs == nullptr || nurbs->isRational()) {
        return nullptr;
    }
    auto result = std::make_unique<BSplineCurve>(nurbs->getControlPoints(), nurbs->getKnotVector(), nurbs->getDegree());
    if (foundation::debugOutputEnabled()) {
        dumpExtensionSegment(*result, getParameterInterval(), atStart, continuity == 0);
    }
    return result;
}

// Every point moves by `distance` along n × T, n the normal of the curve's plane (Z, or Y for a
// tangent along Z, when the curve is straight or not planar), and the moved curve is
// approximated by a B-spline of this degree in the same parameter within tolerance (1e-6 for 0
// or less). Empty when no such approximation exists, for example across a corner of the curve.
std::unique_ptr<Curve> BSplineCurve::offset(double distance, double tolerance) const
{
    if (!isValid()) {
        return nullptr;
    }
    if (distance == 0.0) {
        return clone();
    }
    return approximateNormalOffset(*this, distance, degree, tolerance);
}

} // namespace orn::geometry
