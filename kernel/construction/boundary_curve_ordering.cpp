/*
 * Finds an order and a direction for each curve so that they join end to end, using only their end
 * points. All searches rest on chainFrom, which builds one greedy chain from a given curve; the
 * callers vary the starting curve, its direction and the tolerance, and take the first chain that
 * passes. orderBoundaryCurves runs the searches from strictest to loosest and falls back to the
 * input order. The starts and ends lists must have equal length and correspond by index. Each
 * attempt overwrites the chain passed in, so its contents mean something only when the search
 * returns true.
 */
#include "construction/boundary_curve_ordering.h"

#include "foundation/debug_output.h"

#include <algorithm>
#include <array>
#include <limits>

namespace orn::geometry {

using foundation::debugPrintf;
using foundation::Point3D;

namespace {

using Ends = std::vector<Point3D>;

// Strictest first, so that a looser match is taken only when the tighter ones fail: t = 0.1 gives
// 0.1, 0.5, 2 and 10.
std::array<double, 4> relaxedTolerances(double t) { return {t, 5 * t, 20 * t, 100 * t}; }

// Chains every curve from curve s (forward when startForward) at tolerance tol; the closing gap
// of a complete chain in closingGap.
bool chainFrom(const Ends& starts, const Ends& ends, int s, bool startForward, double tol, CurveChain& chain,
               double& closingGap)
{
    // The choice of the next curve does not depend on tol, which only decides whether the gap is
    // accepted. Retrying from the same start with a larger tolerance therefore follows the same
    // path further and never finds a different order.
    const int n = static_cast<int>(starts.size());
    chain = {{s}, {startForward}};
    std::vector<bool> placed(n, false);
    placed[s] = true;
    Point3D current = startForward ? ends[s] : starts[s];
    for (int step = 1; step < n; ++step) {
        int best = -1;
        bool bestForward = true;
        double bestDistance = std::numeric_limits<double>::max();
        for (int j = 0; j < n; ++j) {
            if (placed[j])
                continue;
            // The strict comparison settles ties: the lower index wins, and within one curve its
            // start wins over its end.
            if (const double d = current.distanceTo(starts[j]); d < bestDistance) {
                best = j;
                bestForward = true;
                bestDistance = d;
            }
            if (const double d = current.distanceTo(ends[j]); d < bestDistance) {
                best = j;
                bestForward = false;
                bestDistance = d;
            }
        }
        // No backtracking: one gap too wide ends the attempt, even if another choice earlier on
        // would have led through.
        if (best < 0 || bestDistance > tol)
            return false;
        placed[best] = true;
        chain.order.push_back(best);
        chain.forward.push_back(bestForward);
        // The chain goes on from the end opposite to the one that was met.
        current = bestForward ? ends[best] : starts[best];
    }
    // Measured back to the free end of the first curve, which is its start when it runs forward.
    // It is not tested here, so the caller decides whether the chain counts as closed.
    closingGap = current.distanceTo(startForward ? starts[s] : ends[s]);
    return true;
}

} // namespace

double adaptiveChainTolerance(const Ends& starts, const Ends& ends)
{
    Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::max());
    // The box starts inverted, so the first point sets both corners.
    Eigen::Vector3d high = -low;
    for (const Ends* list : {&starts, &ends}) {
        for (const Point3D& p : *list) {
            low = low.cwiseMin(p.asVector());
            high = high.cwiseMax(p.asVector());
        }
    }
    const double diagonal = (high - low).norm();
    // Written as a negation so that a NaN diagonal also gets the 0.1 floor.
    if (!(diagonal > 0.1))
        return 0.1;
    // The scaled value takes over only above a diagonal of 100: 250 gives 0.25, while 50 stays at
    // 0.1.
    const double t = std::max(0.1, 0.001 * diagonal);
    debugPrintf("🔧 Adaptive Tolerance: Using %.3f mm based on geometry scale (%.2f mm diagonal)\n", t, diagonal);
    return t;
}

bool sortFourCurveLoop(const Ends& starts, const Ends& ends, double t, bool autoReverse, CurveChain& chain)
{
    if (starts.size() != 4)
        return false;
    double gap = 0.0;
    // Every gap, the closing one included, must be within the same tolerance.
    for (double tol : relaxedTolerances(t)) {
        if (chainFrom(starts, ends, 0, true, tol, chain, gap) && gap <= tol) {
            if (tol != t)
                debugPrintf("🔧 Smart Loop Detection: Found closed loop with relaxed tolerance %.2f mm (gaps up to %.3f mm)\n",
                            tol, gap);
            return true;
        }
    }
    if (!autoReverse)
        return false;
    // Reached only after curve 0 has failed at all four tolerances, so a loose loop from curve 0
    // is preferred to a tight one from another curve. Greedy choices depend on the start, which is
    // why another start can succeed.
    for (int s = 1; s < 4; ++s) {
        for (double tol : relaxedTolerances(t)) {
            if (chainFrom(starts, ends, s, true, tol, chain, gap) && gap <= tol) {
                debugPrintf("🔧 Smart Auto-Reverse: Found closed loop starting from curve %d with tolerance %.2f mm\n", s,
                            tol);
                return true;
            }
        }
    }
    return false;
}

bool sortCurveChain(const Ends& starts, const Ends& ends, double t, bool autoReverse, bool requireClosed,
                    CurveChain& chain)
{
    const int n = static_cast<int>(starts.size());
    if (n < 3)
        return false;
    // Capping the starts at five bounds the work on large inputs, as each attempt compares every
    // placed curve's free end with all the curves left.
    const int startCount = autoReverse ? std::min(n, 5) : 1;
    double gap = 0.0;
    for (int s = 0; s < startCount; ++s) {
        for (double tol : relaxedTolerances(t)) {
            if (!chainFrom(starts, ends, s, true, tol, chain, gap))
                continue;
            const bool announce = tol != t || s != 0;
            // An open chain is accepted whatever its closing gap. It grows from one end only, so
            // it must start at an outer curve: with three segments in a row and curve 0 in the
            // middle, starting there reaches one neighbour and then stops at a wide gap.
            if (!requireClosed) {
                if (announce)
                    debugPrintf("🔧 Smart General Sequence: Found curve sequence starting from curve %d with tolerance %.2f mm\n",
                                s, tol);
                return true;
            }
            if (gap <= tol) {
                if (announce)
                    debugPrintf("🔧 Smart General Loop: Found closed loop starting from curve %d with tolerance %.2f mm "
                                "(final gap: %.3f mm)\n",
                                s, tol, gap);
                return true;
            }
        }
        // The reversed start is tried for curve 0 only, right after its forward attempts and
        // before curve 1. It lets the chain leave through the start of curve 0.
        if (!autoReverse || s != 0)
            continue;
        for (double tol : relaxedTolerances(t)) {
            if (!chainFrom(starts, ends, 0, false, tol, chain, gap))
                continue;
            if (!requireClosed) {
                debugPrintf("🔧 Smart Reverse Sequence: Found curve sequence starting reversed with tolerance %.2f mm\n",
                            tol);
                return true;
            }
            if (gap <= tol) {
                debugPrintf("🔧 Smart Reverse Start: Found closed loop starting reversed with tolerance %.2f mm\n", tol);
                return true;
            }
        }
    }
    return false;
}

CurveOrdering orderBoundaryCurves(const Ends& starts, const Ends& ends)
{
    const int n = static_cast<int>(starts.size());
    const double t = adaptiveChainTolerance(starts, ends);
    debugPrintf("🔍 Smart Loop Detection: Analyzing %d boundary curves for connectivity\n", n);
    CurveOrdering result;
    if (n == 4) {
        debugPrintf("🔧 Trying rectangular arrangement detection for 4 curves\n");
        // The four-curve search accepts closed loops only, so one result sets both flags.
        result.sorted = result.closed = sortFourCurveLoop(starts, ends, t, true, result.chain);
        if (result.sorted)
            debugPrintf("✅ Successfully sorted 4 curves as rectangular arrangement\n");
    }
    // Also reached by four curves whose loop search failed; this search adds the reversed start of
    // curve 0.
    if (!result.sorted) {
        debugPrintf("🔧 Trying general curve connectivity analysis\n");
        result.sorted = result.closed = sortCurveChain(starts, ends, t, true, true, result.chain);
        if (result.sorted)
            debugPrintf("✅ Successfully found connected curve sequence\n");
    }
    // Three curves either close into a loop or keep their input order. On success here closed
    // stays false from the search before.
    if (!result.sorted && n > 3) {
        debugPrintf("🔧 Closed loop failed, trying open curve sequence\n");
        result.sorted = sortCurveChain(starts, ends, t, true, false, result.chain);
        if (result.sorted)
            debugPrintf("⚠️ Found open curve sequence (not closed loop)\n");
    }
    // Fewer than three curves also end here, because sortCurveChain refuses them. The chain may
    // hold part of a failed attempt, so both lists are rebuilt in full and callers can index them
    // for all n curves.
    if (!result.sorted) {
        debugPrintf("⚠️ Smart sorting failed, using original curve order as fallback\n");
        result.chain.order.clear();
        for (int i = 0; i < n; ++i)
            result.chain.order.push_back(i);
        result.chain.forward.assign(n, true);
        return result;
    }
    debugPrintf("✅ Final curve ordering: ");
    for (std::size_t k = 0; k < result.chain.order.size(); ++k)
        debugPrintf("C%d%s ", result.chain.order[k], result.chain.forward[k] ? "→" : "←");
    debugPrintf("\n");
    return result;
}

} // namespace orn::geometry
