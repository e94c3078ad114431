// Sums and differences of stored surfaces, control point by control point, after bringing every
// operand to one B-spline structure (common degrees, merged knot vectors).

#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "interface/bspline_form.h"
#include "surfaces/knot_merging.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using orn::geometry::BSplineSurface;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// The message for a too high degree spells this limit out as 29×29, so the two have to change
// together.
constexpr int kMaxArithmeticDegree = 29;
// Absolute, in units of the knot values, and strict: knots exactly this far apart count as
// different.
constexpr double kKnotTolerance = 1e-10;

// One input surface with its own set of failure codes, so that the shared loops can report which
// operand failed and at which step without branching on its number.
struct Operand {
    int handle;
    int index; // 1, 2 or 3
    int unknownCode;
    int formCode;
    int uElevationCode;
    int vElevationCode;
    int refinementCode;
    // Null until the conversion to B-spline form. Elevation and refinement then replace it with
    // their results, so each phase sees the output of the one before.
    std::unique_ptr<BSplineSurface> working;

    std::string label() const { return "S" + std::to_string(index); }
};

// Needs a converted operand, since working is dereferenced. A dump that fails or is switched off
// only leaves out the log line and never affects the arithmetic.
void dump(const Operand& operand, const char* stage, const char* title)
{
    const std::string prefix = "s" + std::to_string(operand.index) + "_" + stage;
    const std::string path = orn::foundation::timestampedFilename(prefix, "torvex");
    if (orn_internal::dumpSurfaceForDebugging(*operand.working, path, operand.label() + " " + title, ""))
        orn::foundation::debugLog() << "   💾 Saved " << operand.label() << " " << stage << ": " << path << std::endl;
}

bool sameKnots(const std::vector<double>& a, const std::vector<double>& b)
{
    // The sizes are compared first because this form of std::equal reads as many elements from b
    // as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) { return std::abs(x - y) < kKnotTolerance; });
}

// Raises the operand to degrees (P, Q); 0 or the operand's failure code.
int elevate(Operand& operand, int P, int Q)
{
    // Both degrees are read before the loop, so each direction's raise is counted from the
    // operand's original degree.
    const int p = operand.working->getUDegree();
    const int q = operand.working->getVDegree();
    if (p >= P && q >= Q)
        return 0;
    orn::foundation::debugLog() << "   Elevating " << operand.label() << ": (" << p << "×" << q << ") → (" << P << "×"
                                << Q << ")" << std::endl;
    for (const bool uDirection : {true, false}) {
        // Zero when this direction already has the target degree: going from (2×3) to (3×3) raises
        // U by 1 and skips V.
        const int by = uDirection ? P - p : Q - q;
        if (by <= 0)
            continue;
        auto raised = uDirection ? operand.working->elevateUDegree(by) : operand.working->elevateVDegree(by);
        // The cast of a null pointer is null, so a failed elevation and a result of another type
        // end in the same check.
        auto* bspline = dynamic_cast<BSplineSurface*>(raised.get());
        if (bspline == nullptr)
            return fail(uDirection ? operand.uElevationCode : operand.vElevationCode,
                        operand.label() + (uDirection ? " U" : " V") + " degree elevation failed");
        // Ownership passes from the base pointer to working. Releasing only after the null check
        // lets raised still free its surface on the failure path, and without the release both
        // pointers would delete the same object.
        raised.release();
        operand.working.reset(bspline);
    }
    return 0;
}

} // namespace

// Operation 0 is S1 + S2, 1 is S1 - S2 and 2 is S1 + S2 - S3; the third handle is ignored unless
// the operation is 2. The result is a new stored surface, and its handle is returned.
TOLVANE_API int surface_arithmetic_operation(int s1_handle, int s2_handle, int s3_handle, int operation_type)
{
    return runGuarded("Exception creating result surface", TOLVANE_ARITHMETIC_EXCEPTION, [&] {
        orn::foundation::debugLog() << "\n🔧 Surface Arithmetic Operation\n   Operation: S" << s1_handle
                                    << (operation_type == 1 ? " - S" : " + S") << s2_handle;
        if (operation_type == 2)
            orn::foundation::debugLog() << " - S" << s3_handle;
        orn::foundation::debugLog() << std::endl;

        // The order is fixed: the arithmetic below takes S1 from the front, S2 from position 1 and
        // S3, if present, from position 2.
        std::vector<Operand> operands;
        operands.push_back({s1_handle, 1, TOLVANE_ARITHMETIC_UNKNOWN_S1, TOLVANE_ARITHMETIC_S1_NO_BSPLINE, TOLVANE_ARITHMETIC_S1_U_ELEVATION, TOLVANE_ARITHMETIC_S1_V_ELEVATION, TOLVANE_ARITHMETIC_S1_REFINEMENT, nullptr});
        operands.push_back({s2_handle, 2, TOLVANE_ARITHMETIC_UNKNOWN_S2, TOLVANE_ARITHMETIC_S2_NO_BSPLINE, TOLVANE_ARITHMETIC_S2_U_ELEVATION, TOLVANE_ARITHMETIC_S2_V_ELEVATION, TOLVANE_ARITHMETIC_S2_REFINEMENT, nullptr});
        if (operation_type == 2)
            operands.push_back({s3_handle, 3, TOLVANE_ARITHMETIC_UNKNOWN_S3, TOLVANE_ARITHMETIC_S3_NO_BSPLINE, TOLVANE_ARITHMETIC_S3_U_ELEVATION, TOLVANE_ARITHMETIC_S3_V_ELEVATION, TOLVANE_ARITHMETIC_S3_REFINEMENT, nullptr});
        // Every handle is checked before any conversion starts, and also before the operation
        // type, so an unknown surface is reported ahead of a bad operation number.
        for (const Operand& operand : operands)
            if (orn_internal::findSurface(operand.handle) == nullptr)
                return fail(operand.unknownCode, "Invalid surface handle: " + std::to_string(operand.handle));
        if (operation_type < 0 || operation_type > 2)
            return fail(TOLVANE_ARITHMETIC_BAD_OPERATION, "Invalid operation type: " + std::to_string(operation_type));

        for (Operand& operand : operands) {
            // Filled by the conversion and passed on in the failure message.
            std::string reason;
            operand.working = orn_internal::bsplineFormOf(*orn_internal::findSurface(operand.handle), reason);
            if (!operand.working)
                return fail(operand.formCode, "Surface " + std::to_string(operand.handle) +
                                                  " is not a B-spline and cannot be converted: " + reason);
        }

        orn::foundation::debugLog() << "\n📐 Degree Analysis:" << std::endl;
        // The targets are the highest degrees per direction, taken separately: (3×2) and (2×5)
        // give (3×5), which neither operand has. Degrees are only ever raised, as that keeps the
        // shape exactly.
        int P = 0;
        int Q = 0;
        for (const Operand& operand : operands) {
            orn::foundation::debugLog() << "   " << operand.label() << ": (" << operand.working->getUDegree() << "×"
                                        << operand.working->getVDegree() << ")" << std::endl;
            P = std::max(P, operand.working->getUDegree());
            Q = std::max(Q, operand.working->getVDegree());
        }
        orn::foundation::debugLog() << "   Target: (" << P << "×" << Q << ")" << std::endl;
        // Checked before any elevation work is done.
        if (P > kMaxArithmeticDegree || Q > kMaxArithmeticDegree)
            return fail(TOLVANE_ARITHMETIC_DEGREE_TOO_HIGH, "Target degree too high (" + std::to_string(P) + "×" + std::to_string(Q) +
                                ") - max supported: 29×29");

        orn::foundation::debugLog() << "\n⬆️ Degree Elevation Phase:" << std::endl;
        // Must come before the knots are merged, because elevation changes the knot vectors: the
        // ends 0, 0, 1, 1 of degree 1 become 0, 0, 0, 1, 1, 1 at degree 2.
        for (Operand& operand : operands) {
            if (const int code = elevate(operand, P, Q); code != 0)
                return code;
            dump(operand, "elevated", "After Degree Elevation");
        }

        orn::foundation::debugLog() << "\n🔗 Knot Vector Merging Phase:" << std::endl;
        const std::vector<double> none;
        auto knotsOf = [&](std::size_t k, bool u) -> std::vector<double> {
            // With two operands the third knot vector is empty, which lets the same three-argument
            // merge serve every operation.
            if (k >= operands.size())
                return none;
            return u ? operands[k].working->getUKnotVector() : operands[k].working->getVKnotVector();
        };
        const auto KU = orn_internal::mergeKnotVectors(knotsOf(0, true), knotsOf(1, true), knotsOf(2, true));
        const auto KV = orn_internal::mergeKnotVectors(knotsOf(0, false), knotsOf(1, false), knotsOf(2, false));
        orn::foundation::debugLog() << "      Unified U knots: " << KU.size()
                                    << "\n      Unified V knots: " << KV.size() << std::endl;

        orn::foundation::debugLog() << "\n🔧 Knot Refinement Phase:" << std::endl;
        for (Operand& operand : operands) {
            // Every operand is refined to the same merged vectors. The old surface is still alive
            // while it is read, as the assignment frees it only after the call has returned.
            operand.working = orn_internal::refineSurfaceToKnots(*operand.working, KU, KV);
            if (!operand.working)
                return fail(operand.refinementCode, operand.label() + " refinement failed");
            dump(operand, "refined", "After Knot Refinement");
        }
        // The nets correspond one to one only on identical knot vectors.
        const BSplineSurface& first = *operands.front().working;
        // Comparing each operand with the first is enough to line up all the nets. Equal degrees
        // and knot counts also mean equal net sizes, knots - degree - 1 per direction, so 8 knots
        // at degree 3 give 4 points; the loops below index the other nets by the size of the
        // first.
        for (std::size_t k = 1; k < operands.size(); ++k) {
            const BSplineSurface& other = *operands[k].working;
            if (!sameKnots(first.getUKnotVector(), other.getUKnotVector()) ||
                !sameKnots(first.getVKnotVector(), other.getVKnotVector()))
                return k == 1 ? fail(TOLVANE_ARITHMETIC_S1_S2_GRID_MISMATCH, "S1 and S2 control point grid size mismatch")
                              : fail(TOLVANE_ARITHMETIC_S3_GRID_MISMATCH, "Control point grid size mismatch with S3");
        }

        orn::foundation::debugLog() << "\n➕➖ Control Point Arithmetic Phase:" << std::endl;
        // A copy, so the sums can be written into it while the first operand keeps its own points.
        // Adding points adds the surfaces themselves, since all operands now share the same basis
        // functions.
        auto net = first.getControlPoints();
        const auto second = operands[1].working->getControlPoints();
        // Only operation 1 subtracts S2; operation 2 adds it here and subtracts S3 in a second
        // pass.
        const double sign = operation_type == 1 ? -1.0 : 1.0;
        for (std::size_t i = 0; i < net.size(); ++i)
            for (std::size_t j = 0; j < net[i].size(); ++j)
                net[i][j] = net[i][j] + sign * second[i][j].asVector();
        // For points (1,2,3), (4,5,6) and (1,1,1) the first pass gives (5,7,9) and this one
        // (4,6,8).
        if (operation_type == 2) {
            const auto third = operands[2].working->getControlPoints();
            for (std::size_t i = 0; i < net.size(); ++i)
                for (std::size_t j = 0; j < net[i].size(); ++j)
                    net[i][j] = net[i][j] - third[i][j].asVector();
        }
        // Adding finite coordinates can still overflow to infinity, so the net is checked before a
        // surface is built from it.
        for (std::size_t i = 0; i < net.size(); ++i)
            for (std::size_t j = 0; j < net[i].size(); ++j)
                if (!orn_internal::finite3(net[i][j].x(), net[i][j].y(), net[i][j].z()))
                    return fail(TOLVANE_ARITHMETIC_INVALID_POINTS, "Control point arithmetic produced invalid results at control point [" +
                                         std::to_string(i) + "][" + std::to_string(j) + "]");

        // Takes the knots of S1, which the other operands match within the tolerance, and the
        // target degrees, which every operand has after elevation.
        auto result = std::make_unique<BSplineSurface>(net, first.getUKnotVector(), first.getVKnotVector(), P, Q);
        if (!result->isValid())
            return fail(TOLVANE_ARITHMETIC_INVALID_RESULT, "Result surface is invalid");
        const int stored = orn_internal::storeSurface(std::move(result));
        orn::foundation::debugLog() << "✅ Surface Arithmetic COMPLETE\n   Result: Surface " << stored
                                    << "\n   Degree: (" << P << "×" << Q << ")" << std::endl;
        return stored;
    });
}
