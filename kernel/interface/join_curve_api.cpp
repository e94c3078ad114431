// Connectors from the end of one stored curve to the start of another: a straight line or one of
// the blend curves. The input curves are never changed.

#include "curves/line_curve.h"
#include "foundation/debug_output.h"
#include "interface/curve_ends.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

bool bothStored(int first, int second)
{
    return orn_internal::isValidCurveId(first) && orn_internal::isValidCurveId(second);
}

orn_internal::CurveEnds positionEnds(int first, int second)
{
    return *orn_internal::curveEnds(first, second, 0);
}

int storeConnectorLine(const orn_internal::CurveEnds& ends)
{
    const int handle = orn_internal::storeCurve(std::make_shared<geometry::LineCurve>(ends.p0, ends.p1));
    orn::foundation::debugLog() << "✅ Simple connector line created with handle: " << handle << std::endl;
    return handle;
}

} // namespace

TOLVANE_API int join_curves_c0(int first_curve, int second_curve, double tolerance)
{
    return runGuarded("Error joining curves C0", -4, [&] {
        orn::foundation::debugLog() << "🔗 Joining curves C0: " << first_curve << " + " << second_curve << std::endl;
        if (!bothStored(first_curve, second_curve))
            return fail(-3, "Invalid curve handle(s) for joining");
        if (!(tolerance > 0))
            return fail(-1, "Tolerance must be positive");
        const auto ends = positionEnds(first_curve, second_curve);
        const double gap = ends.gap();
        orn::foundation::debugLog() << "🔧 Gap distance: " << gap << ", tolerance: " << tolerance << std::endl;
        if (gap > tolerance) {
            orn::foundation::debugLog() << "🔧 Gap too large (" << gap << "), creating simple connecting line"
                                        << std::endl;
            return storeConnectorLine(ends);
        }
        const int result = create_g0_blend_curve(first_curve, second_curve, 0.1, 0.5);
        if (result > 0)
            orn::foundation::debugLog() << "✅ C0 join completed with handle: " << result << std::endl;
        return result;
    });
}

TOLVANE_API int connect_curves_simple(int first_curve, int second_curve)
{
    return runGuarded("Error creating simple connector", -4, [&] {
        orn::foundation::debugLog() << "🔗 Simple curve connector: " << first_curve << " -> " << second_curve
                                    << std::endl;
        if (!bothStored(first_curve, second_curve))
            return fail(-3, "Invalid curve handle(s) for connecting");
        const auto ends = positionEnds(first_curve, second_curve);
        orn::foundation::debugLog() << "🔧 Creating connecting line, gap distance: " << ends.gap() << std::endl;
        const int handle = storeConnectorLine(ends);
        orn::foundation::debugLog() << "   Connecting point 1: (" << ends.p0.x() << ", " << ends.p0.y() << ", "
                                    << ends.p0.z() << ")\n"
                                    << "   Connecting point 2: (" << ends.p1.x() << ", " << ends.p1.y() << ", "
                                    << ends.p1.z() << ")" << std::endl;
        return handle;
    });
}

TOLVANE_API int join_curves_advanced(int first_curve, int second_curve, int continuity, double tolerance,
                                     double /*unused*/, bool auto_extend)
{
    return runGuarded("Error in advanced curve join", -4, [&] {
        orn::foundation::debugLog() << "🔗 Advanced curve join: handles " << first_curve << " -> " << second_curve
                                    << ", continuity=" << continuity << ", auto_extend=" << (auto_extend ? 1 : 0)
                                    << std::endl;
        if (!bothStored(first_curve, second_curve))
            return fail(-3, "Invalid curve handle(s) for joining");
        if (continuity < 0 || continuity > 2)
            return fail(-1, "Continuity type must be 0 (C0), 1 (C1/G1), or 2 (C2/G2)");
        if (std::isnan(tolerance))
            return fail(-1, "Tolerance must be a number");
        const double gap = positionEnds(first_curve, second_curve).gap();
        orn::foundation::debugLog() << "🔧 Gap analysis: distance=" << gap << ", tolerance=" << tolerance << "\n"
                                    << "🔧 PHASE 1: Creating connecting blend curve (handles: " << first_curve << ", "
                                    << second_curve << ")" << std::endl;
        double tension = 1.0;
        if (tolerance >= gap) {
            orn::foundation::debugLog() << "🔧 Curves are close enough, using direct continuity join" << std::endl;
        } else if (auto_extend) {
            orn::foundation::debugLog() << "🔧 Creating bridging curve to span gap of " << gap << std::endl;
            tension = continuity == 0 ? 1.0 : std::max(1.5 * gap, 0.1);
        } else {
            orn::foundation::debugLog() << "🔧 Gap too large (" << gap << "), creating best-fit blend curve"
                                        << std::endl;
            tension = gap;
        }
        int result = 0;
        if (continuity == 0)
            result = tolerance >= gap ? join_curves_c0(first_curve, second_curve, tolerance)
                                      : create_g0_blend_curve(first_curve, second_curve, tension, 0.5);
        else if (continuity == 1)
            result = create_g1_blend_curve(first_curve, second_curve, tension, 0.5, 1);
        else
            result = create_g2_blend_curve(first_curve, second_curve, tension, 0.5, 1);
        if (result > 0)
            orn::foundation::debugLog() << "✅ Advanced join completed with handle: " << result << std::endl;
        else
            std::cerr << "❌ Advanced join failed" << std::endl;
        return result;
    });
}
