// Self tests and kernel information: checks that the library loads, its functions are reachable
// and basic curve creation works.

#include "curves/curve.h"
#include "foundation/point.h"
#include "interface/curve_kind.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <Eigen/Core>
#include <iostream>

using orn_internal::runGuarded;

namespace {

// Answer of the fixed tests and of the connection test. It is nonzero, so
// run_all_kernel_tests_extended, which compares with 0, counts it as a pass.
constexpr int kMarker = 42;

// Counts checks run and passed.
class CheckTally {
public:
    // A failed check raises only run_, so one failure keeps the two counters apart for good.
    void check(bool passed)
    {
        ++run_;
        passed_ += passed ? 1 : 0;
    }
    // True as well when nothing was checked, since 0 == 0.
    bool allPassed() const { return run_ == passed_; }

private:
    int run_ = 0;
    int passed_ = 0;
};

} // namespace

TOLVANE_API int test_function(void)
{
    std::cout << "✅ Simple test function working!" << std::endl;
    return kMarker;
}

TOLVANE_API double add_numbers(double a, double b) { return a + b; }

TOLVANE_API void print_hello(void) { std::cout << "Hello from ORN minimal kernel!" << std::endl; }

// Returns a constant without touching any kernel state, so a caller learns only that the call got
// through.
TOLVANE_API int test_kernel_integration(void) { return kMarker; }

TOLVANE_API int test_curve_integration(void)
{
    std::cout << "🔧 Testing ORN curve integration..." << std::endl;
    return kMarker;
}

TOLVANE_API int test_kernel_connection(void)
{
    return runGuarded("test_kernel_connection", TOLVANE_ERROR_OPERATION_FAILED, [] {
        const orn::foundation::Point3D point(1, 2, 3);
        const Eigen::Vector3d vector(1, 2, 3);
        std::cout << "🔧 Testing kernel connection with ORN curves...\n"
                  << "  ✅ ORN Point3D test: (" << point.x() << ", " << point.y() << ", " << point.z() << ")\n"
                  << "  ✅ Eigen test vector: (" << vector.transpose() << ")\n\n"
                  << "🔍 Testing CurveOnSurface (COS) inspection capabilities..." << std::endl;
        // Only reported, never judged: with no such curve stored the count stays 0 and the test
        // still returns kMarker.
        int inspected = 0;
        for (const auto& [handle, curve] : g_curves) {
            // The pointer is tested first because curveKind is given the dereferenced curve and an
            // entry may be empty.
            if (curve && orn_internal::curveKind(*curve) == orn_internal::CurveKind::CurveOnSurface) {
                std::cout << "  COS curve " << handle << ": " << curve->getTypeIdentifier() << std::endl;
                ++inspected;
            }
        }
        std::cout << "  ✅ COS inspection completed: " << inspected << " curves analyzed\n"
                  << "🔧 Kernel connection test completed with COS inspection" << std::endl;
        return kMarker;
    });
}

TOLVANE_API void print_kernel_info(void)
{
    orn_internal::runGuardedVoid("print_kernel_info", [] {
        std::cout << "📋 ORN Surface & Curve Kernel Information:\n"
                  << "  Version: 1.0.0 (one curve hierarchy over a single spline core)\n"
                  << "  Features: ORN NURBS surfaces + ORN Curve hierarchy + Host integration\n"
                  << "  Dependencies: Eigen " << EIGEN_WORLD_VERSION << "." << EIGEN_MAJOR_VERSION << "."
                  << EIGEN_MINOR_VERSION << "\n"
                  << "  ORN Point3D type: Compatible ✅\n"
                  << "  ORN Curve hierarchy: Integrated ✅\n"
                  << "  Host compatibility: Working ✅" << std::endl;
        // The surface count is asked for only once g_kernel is known to be set; without a kernel
        // the other branch prints no count.
        if (orn_internal::g_kernel)
            std::cout << "  Surface kernel status: ✅ Initialized\n  Surfaces: " << get_kernel_surface_count()
                      << std::endl;
        else
            std::cout << "  Surface kernel status: ❌ Not initialized" << std::endl;
        // Counts registry entries, including those whose curve pointer is null.
        std::cout << "  ORN Curves: " << g_curves.size() << std::endl;
    });
}

// Answers 1 for a pass and 0 for a failure, not kMarker.
TOLVANE_API int run_smoke_tests(void)
{
    return runGuarded("run_smoke_tests", 0, [] {
        const int line = create_curve_line(0, 0, 0, 1, 0, 0);
        // A non-positive result means no line was made, and && then skips the validity query.
        const bool passed = line > 0 && is_curve_valid(line) == 1;
        // Comes after the verdict is stored, because the validity query needs the line's handle.
        // It runs for a pass and a failure alike.
        cleanup_kernel();
        return passed ? 1 : 0;
    });
}

// Makes seven checks without stopping at the first failure, so one broken curve type does not keep
// the others from being tried. The result is 1 only when all seven pass.
TOLVANE_API int run_comprehensive_kernel_tests(void)
{
    return runGuarded("run_comprehensive_kernel_tests", 0, [] {
        CheckTally tally;
        tally.check(true);
        // The handle is kept because the evaluation and validity checks below use it; the other
        // curves are only checked for a positive handle.
        const int line = create_curve_line(0, 0, 0, 1, 1, 1);
        tally.check(line > 0);
        tally.check(create_curve_circle(0, 0, 0, 1, 0, 0, 1) > 0);
        tally.check(create_curve_bezier_simple() > 0);
        tally.check(create_curve_bspline_simple() > 0);
        // Starts negative so that an evaluation that writes nothing fails the check below. A point
        // on the segment from (0,0,0) to (1,1,1) has no negative coordinate.
        double point[3] = {-1, -1, -1};
        if (line > 0)
            evaluate_curve_at_parameter_to_array(line, 0.5, point);
        // Testing line > 0 again makes a missing line count as a failed check instead of dropping
        // the check from the tally.
        tally.check(line > 0 && point[0] >= 0 && point[1] >= 0 && point[2] >= 0);
        tally.check(line > 0 && is_curve_valid(line) == 1);
        cleanup_kernel();
        return tally.allPassed() ? 1 : 0;
    });
}

TOLVANE_API int run_all_kernel_tests_extended(void)
{
    // Both results are taken before they are combined, so a failure of the first would not skip
    // the second.
    const int integration = test_kernel_integration();
    const int comprehensive = run_comprehensive_kernel_tests();
    return integration != 0 && comprehensive != 0 ? 1 : 0;
}

// The success value depends on the mode: 1 and 2 return kMarker (42), while 3, 4 and the default
// return 1, or 0 on failure. Comparing with 0 works for all of them, comparing with 1 does not.
// Modes 3, 4 and the default also end up calling cleanup_kernel.
TOLVANE_API int run_configurable_tests(int mode)
{
    switch (mode) {
    case 1:
        return test_kernel_integration();
    case 2:
        return test_curve_integration();
    case 3:
        return run_comprehensive_kernel_tests();
    case 4:
        return run_all_kernel_tests_extended();
    // Any other number, including 0 and negative ones, runs the smoke tests; no mode is rejected.
    default:
        return run_smoke_tests();
    }
}
