/*
 * Loads a kernel shared library at run time and runs named groups of tests against it, reporting
 * to standard output. load_library has to succeed before run: the groups look up exports by name
 * through the shared handle and fail without one. Some groups call test functions exported by the
 * library and read their integer result; others build geometry through the kernel's interface and
 * measure it here. The degree elevation checks run in forked child processes with time limits. A
 * full regression run chains several groups, and a baseline file is written only after that run
 * passes.
 */
#include "kernel_test_runner/kernel_test_runner.h"

#include "../../kernel/interface/tolvane.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace {

// std::endl flushes each line, so progress shows while a long test is still running.
void print(const std::string& line) { std::cout << line << std::endl; }

std::string local_time(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// not_started means that fork failed, so nothing was learned about the kernel.
enum class CheckOutcome { passed, failed, timed_out, not_started };

// Runs the check in a forked copy of this process, so that a check that hangs can be stopped at
// its time limit without leaving anything behind in this one.
CheckOutcome run_with_time_limit(const std::function<bool()>& check, std::chrono::seconds limit)
{
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) {
        return CheckOutcome::not_started;
    }
    if (child == 0) {
        bool passed = false;
        try {
            // Only the exit code and printed text reach the parent; whatever the check changes in
            // memory, kernel objects included, ends with the child.
            passed = check();
        } catch (const std::exception& error) {
            print(std::string("    check raised: ") + error.what());
        }
        std::cout.flush();
        // _exit skips the exit handlers and static destructors copied from the parent. It does not
        // flush C++ streams either, hence the flush just before.
        _exit(passed ? 0 : 1);
    }
    // The steady clock keeps the limit right if the system time is changed during the check.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can watch the
    // deadline between polls.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // The second, blocking wait collects the killed child; without it a zombie process
            // would remain.
            waitpid(child, &status, 0);
            return CheckOutcome::timed_out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, such as a segmentation fault, has no exit code and counts as
    // failed, so a crashing check does not take the runner down.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? CheckOutcome::passed : CheckOutcome::failed;
}

// Elevation must leave every point where it was: closer than this in model units.
constexpr double elevation_tolerance = 1e-12;

} // namespace

// Only stores the paths; the library is opened by load_library and the folder is created by
// update_baseline.
KernelTestRunner::KernelTestRunner(std::filesystem::path library_path, std::filesystem::path baseline_folder)
    : library_path_(std::move(library_path)), baseline_folder_(std::move(baseline_folder))
{
}

KernelTestRunner::~KernelTestRunner() = default; // the library stays loaded until the process ends

bool KernelTestRunner::load_library()
{
    // RTLD_NOW resolves the library's function references at once, so a missing dependency is
    // reported here and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the
    // lookup for libraries loaded later.
    lib_ = dlopen(library_path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib_ == nullptr) {
        const char* reason = dlerror();
        print(std::string("❌ Failed to load library: ") + (reason != nullptr ? reason : library_path_.string()));
        return false;
    }
    return true;
}

// Looks up an export and casts it to the caller's function type. The cast is unchecked, so
// Function must match the export's real signature; callers with parameters take it by decltype
// from the kernel's header, which needs the declaration but no linking. Null means that the name
// is absent or that no library is loaded.
template <typename Function>
Function* KernelTestRunner::find(const char* name) const
{
    return lib_ == nullptr ? nullptr : reinterpret_cast<Function*>(dlsym(lib_, name));
}

// The result alone cannot tell a missing export from one that returned 0, so found carries that
// difference. Callers must look at it first.
int KernelTestRunner::call_test_export(const char* name, bool& found) const
{
    auto* function = find<int()>(name);
    found = function != nullptr;
    return found ? function() : 0;
}

bool KernelTestRunner::run(const std::string& test_type)
{
    // Maps each accepted test type to its method; a new group becomes selectable by adding a row
    // here.
    const std::pair<const char*, bool (KernelTestRunner::*)()> operations[] = {
        {"basic", &KernelTestRunner::run_basic_integration_test},
        {"quick", &KernelTestRunner::run_quick_tests},
        {"full", &KernelTestRunner::run_full_tests},
        {"comprehensive", &KernelTestRunner::run_comprehensive_tests},
        {"extended", &KernelTestRunner::run_extended_tests},
        {"geometric", &KernelTestRunner::run_geometric_foundation_tests},
        {"quick_regression", &KernelTestRunner::run_quick_regression_tests},
        {"nurbs_foundation", &KernelTestRunner::run_nurbs_foundation_tests},
        {"full_regression", &KernelTestRunner::run_full_regression_tests},
        {"update_baseline", &KernelTestRunner::update_baseline},
    };
    for (const auto& [name, operation] : operations) {
        if (test_type == name) {
            return (this->*operation)();
        }
    }
    print("❌ Unknown test type: " + test_type);
    return false;
}

bool KernelTestRunner::run_basic_integration_test()
{
    if (lib_ == nullptr) {
        return false;
    }
    bool found = false;
    const int result = call_test_export("test_kernel_integration", found);
    if (found) {
        // This export signals success with 42, unlike the other test exports, which use 1.
        if (result == 42) {
            print("✅ Basic integration test passed (returned " + std::to_string(result) + ")");
            return true;
        }
        print("❌ Basic integration test failed (expected 42, got " + std::to_string(result) + ")");
        return false;
    }
    print("⚠️ test_kernel_integration function not available");
    // Reached only when the test export is absent. Being able to call the function is enough to
    // pass, whatever count it returns; a wrong result from the test export itself never gets this
    // second chance.
    if (auto* count = find<int()>("get_curve_count")) {
        print("✅ Basic library loading test passed (curve count: " + std::to_string(count()) + ")");
        return true;
    }
    print("⚠️ Even basic functions not available");
    return false;
}

// Shared path for groups that consist of one export returning 1 on success. The fallback runs only
// if the export is missing, not if it fails; with a null fallback a missing export fails the
// group.
bool KernelTestRunner::run_single_export_group(const char* heading, const char* name, const char* error_prefix,
                                               bool (KernelTestRunner::*fallback)())
{
    if (lib_ == nullptr) {
        return false;
    }
    print(heading);
    try {
        bool found = false;
        const int result = call_test_export(name, found);
        if (found) {
            return result == 1;
        }
        print(std::string("⚠️ ") + name + " function not available");
        return fallback != nullptr && (this->*fallback)();
    } catch (const std::exception& error) {
        print(error_prefix + std::string(error.what()));
        return false;
    }
}

bool KernelTestRunner::run_quick_tests()
{
    if (lib_ == nullptr) {
        return false;
    }
    print("💨 Running Quick Tests...");
    bool found = false;
    int result = call_test_export("run_quick_kernel_tests", found);
    if (!found) {
        // The smoke tests stand in only for a missing quick export. If the quick export exists and
        // fails, its result stands.
        result = call_test_export("run_smoke_tests", found);
    }
    if (found) {
        return result == 1;
    }
    print("⚠️ Quick test functions not available");
    return run_basic_integration_test();
}

bool KernelTestRunner::run_full_tests()
{
    return run_single_export_group("🚀 Running Full Test Suite...", "run_all_kernel_tests", "❌ Full tests failed: ",
                                   nullptr);
}

bool KernelTestRunner::run_comprehensive_tests()
{
    return run_single_export_group("🧪 Running Comprehensive API Tests...", "run_comprehensive_kernel_tests",
                                   "❌ Comprehensive tests failed: ", nullptr);
}

bool KernelTestRunner::run_extended_tests()
{
    // A library without the extended export is judged by the basic and comprehensive groups
    // together.
    return run_single_export_group("🚀 Running Extended Test Suite...", "run_all_kernel_tests_extended",
                                   "❌ Extended tests failed: ", &KernelTestRunner::run_basic_and_comprehensive);
}

bool KernelTestRunner::run_basic_and_comprehensive()
{
    // Both results are taken before they are combined, so the comprehensive tests run and report
    // even after a basic failure.
    const bool basic = run_basic_integration_test();
    const bool comprehensive = run_comprehensive_tests();
    return basic && comprehensive;
}

bool KernelTestRunner::run_geometric_foundation_tests()
{
    if (lib_ == nullptr) {
        return false;
    }
    print("🔍 Running Geometric Foundation Tests...");
    // The function types come from the kernel's header, so a changed declaration there also
    // changes how these pointers are called.
    auto* create_line = find<decltype(create_curve_line)>("create_curve_line");
    auto* position = find<decltype(evaluate_curve_position)>("evaluate_curve_position");
    auto* range = find<decltype(get_curve_parameter_range)>("get_curve_parameter_range");
    if (create_line == nullptr || position == nullptr || range == nullptr) {
        print("❌ Geometric foundation tests need create_curve_line, evaluate_curve_position and "
              "get_curve_parameter_range");
        return false;
    }
    print("📐 Testing geometric foundations: the middle of a line is the midpoint of its ends...");
    // The ends (0, 0, 0) and (2, 4, 6) put the midpoint at (1, 2, 3), which the error below is
    // measured from.
    const int line = create_line(0, 0, 0, 2, 4, 6);
    double t0 = 0, t1 = 0, x = 0, y = 0, z = 0;
    // Success is signalled differently by each call: a positive handle, 1 from the range query and
    // 0 from the evaluation. The && chain stops at the first failure, so no later call gets an
    // invalid handle or an unset range.
    const bool evaluated = line > 0 && range(line, &t0, &t1) == 1 && position(line, 0.5 * (t0 + t1), &x, &y, &z) == 0;
    const double error = std::hypot(x - 1, y - 2, z - 3);
    if (auto* count = find<int()>("get_curve_count")) {
        print("  Current curve count: " + std::to_string(count()));
    }
    // Written as a negated comparison so that a NaN error, which compares false with everything,
    // also fails the test.
    if (!evaluated || !(error < 1e-12)) {
        print("❌ Geometric foundation tests failed: the line's middle lies " + std::to_string(error) +
              " from (1, 2, 3)");
        return false;
    }
    print("✅ Geometric foundation tests completed");
    return true;
}

bool KernelTestRunner::run_quick_regression_tests()
{
    if (lib_ == nullptr) {
        return false;
    }
    print("⚡ Running Quick Regression Tests...");
    // Both groups run before the results are joined, so a quick failure does not hide the basic
    // result.
    const bool quick = run_quick_tests();
    const bool basic = run_basic_integration_test();
    print(quick && basic ? "✅ Quick regression tests passed" : "❌ Quick regression tests failed");
    return quick && basic;
}

// Elevates a cubic B-spline curve and compares it with the original at matching parameters. It
// works on real geometry and does not rely on a verdict from the library. Every missing export,
// kernel refusal or failed evaluation returns false.
bool KernelTestRunner::curve_elevation_keeps_the_curve() const
{
    auto* create = find<decltype(create_curve_bspline_clamped)>("create_curve_bspline_clamped");
    auto* elevate = find<decltype(elevate_curve_degree)>("elevate_curve_degree");
    auto* position = find<decltype(evaluate_curve_position)>("evaluate_curve_position");
    auto* range = find<decltype(get_curve_parameter_range)>("get_curve_parameter_range");
    if (create == nullptr || elevate == nullptr || position == nullptr || range == nullptr) {
        print("    the library lacks a curve creation, elevation or evaluation function");
        return false;
    }
    const std::vector<double> points = {0, 0, 0, 1, 2, 0.5, 2, -1, 1, 3, 3, 0, 4, 0, -1, 5, 1.5, 2, 6, 0, 0};
    // The array holds 21 numbers, x, y and z for each of 7 control points; the last argument is
    // the degree, 3.
    const int curve = create(points.data(), 7, 3);
    int elevated = 0;
    // A zero status is not enough: the new handle must be positive too, because it is evaluated
    // below.
    if (curve <= 0 || elevate(curve, 2, &elevated) != 0 || elevated <= 0) {
        print("    the kernel did not elevate a clamped cubic of 7 control points");
        return false;
    }
    double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    if (range(curve, &a0, &a1) != 1 || range(elevated, &b0, &b1) != 1) {
        return false;
    }
    double worst = 0.0;
    // Takes 201 samples, both ends included. The fraction s is mapped into each curve's own range,
    // so the ranges need not be equal: at s = 0.25, a range of 0 to 1 gives 0.25 and a range of 0
    // to 2 gives 0.5.
    for (int i = 0; i <= 200; ++i) {
        const double s = i / 200.0;
        double p[3], q[3];
        if (position(curve, a0 + s * (a1 - a0), &p[0], &p[1], &p[2]) != 0 ||
            position(elevated, b0 + s * (b1 - b0), &q[0], &q[1], &q[2]) != 0) {
            return false;
        }
        // Keeps the largest distance seen, so a deviation at a single sample is enough to fail.
        worst = std::max(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
    }
    print("    largest distance from the original curve: " + std::to_string(worst));
    return worst <= elevation_tolerance;
}

// Surface counterpart of the curve check: elevates in U, then in V, and compares the result with
// the untouched original on a grid.
bool KernelTestRunner::surface_elevation_keeps_the_surface() const
{
    auto* create = find<decltype(create_bspline_surface)>("create_bspline_surface");
    auto* elevate_u = find<decltype(elevate_surface_u_degree)>("elevate_surface_u_degree");
    auto* elevate_v = find<decltype(elevate_surface_v_degree)>("elevate_surface_v_degree");
    auto* point = find<decltype(evaluate_surface_at_parameter)>("evaluate_surface_at_parameter");
    auto* domain = find<decltype(get_surface_parameter_domain)>("get_surface_parameter_domain");
    if (create == nullptr || elevate_u == nullptr || elevate_v == nullptr || point == nullptr || domain == nullptr) {
        print("    the library lacks a surface creation, elevation or evaluation function");
        return false;
    }
    // A clamped bicubic without interior knots, then one with a double interior knot in U and V.
    const std::vector<std::vector<double>> knot_vectors = {{0, 0, 0, 0, 1, 1, 1, 1},
                                                           {0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1}};
    bool all_kept = true;
    for (const auto& knots : knot_vectors) {
        // A cubic direction has as many control points as knots minus degree minus one: 8 knots
        // give 4 and 10 knots give 6. The same knots serve U and V, so the net is square.
        const int n = int(knots.size()) - 4;
        std::vector<double> net;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // The V index j runs fastest, with three numbers a point. The sine and cosine
                // heights bend the net, so the comparison is not made on a mere plane.
                net.insert(net.end(), {double(i), double(j), std::sin(1.3 * i) * std::cos(0.7 * j)});
            }
        }
        const int surface = create(net.data(), n, n, 3, 3, knots.data(), int(knots.size()), knots.data(),
                                   int(knots.size()));
        int in_u = 0, in_both = 0;
        // V elevation starts from the U result, so in_both carries both changes while surface
        // stays as the reference.
        if (surface <= 0 || elevate_u(surface, 1, &in_u) != 0 || in_u <= 0 || elevate_v(in_u, 1, &in_both) != 0 ||
            in_both <= 0) {
            print("    the kernel did not elevate a " + std::to_string(n) + " x " + std::to_string(n) + " bicubic");
            return false;
        }
        double a[4], b[4];
        // The first pair of values is the U range and the second the V range, as the sampling
        // below uses them.
        if (domain(surface, &a[0], &a[1], &a[2], &a[3]) != 0 || domain(in_both, &b[0], &b[1], &b[2], &b[3]) != 0) {
            return false;
        }
        double worst = 0.0;
        // The grid has 31 by 31 points, 961 for each surface, edges and corners included.
        for (int i = 0; i <= 30; ++i) {
            for (int j = 0; j <= 30; ++j) {
                const double s = i / 30.0, t = j / 30.0;
                const HostPoint3D p = point(surface, a[0] + s * (a[1] - a[0]), a[2] + t * (a[3] - a[2]));
                const HostPoint3D q = point(in_both, b[0] + s * (b[1] - b[0]), b[2] + t * (b[3] - b[2]));
                worst = std::max(worst, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
            }
        }
        print(std::string("    ") + (n == 4 ? "TEST 1: CLAMPED SURFACE" : "TEST 2: DOUBLE INTERIOR KNOTS") +
              ", largest distance from the original surface: " + std::to_string(worst));
        // A surface that drifts too far does not end the loop, so the other knot vector is still
        // measured; a refusal by the kernel above does end it.
        all_kept = all_kept && worst <= elevation_tolerance;
    }
    return all_kept;
}

bool KernelTestRunner::run_nurbs_foundation_tests()
{
    if (lib_ == nullptr) {
        return false;
    }
    print("🔬 Running NURBS Foundation Tests...");
    print("  Testing NURBS curve functionality...");
    // The lookup only asks whether the name exists. The pointer is never called, so the void()
    // type does not matter, and a missing name here is reported without failing the group.
    print(find<void()>("create_curve_nurbs") != nullptr ? "  NURBS curve creation available"
                                                        : "  ⚠️ NURBS curve creation not available");
    print(find<void()>("evaluate_curve_position") != nullptr ? "  NURBS curve evaluation available"
                                                             : "  ⚠️ NURBS curve evaluation not available");
    print("");
    print("📈 Running B-spline Degree Elevation Tests (every point checked against the shape before elevation)...");
    // One elevation check: the line printed before it, the name used in its verdict, the method to
    // run and the time it may take.
    struct Check {
        const char* heading;
        const char* name;
        bool (KernelTestRunner::*check)() const;
        std::chrono::seconds limit;
    };
    const Check checks[] = {
        {"  Test 1: Curve Degree Elevation (Clamped)...", "Curve", &KernelTestRunner::curve_elevation_keeps_the_curve,
         std::chrono::seconds(30)},
        {"  Test 2: Surface Degree Elevation (Clamped + Double Interior Knots)...", "Surface",
         &KernelTestRunner::surface_elevation_keeps_the_surface, std::chrono::seconds(60)},
    };
    bool test_passed = true;
    for (const Check& check : checks) {
        print(check.heading);
        // The check runs in a child process, so a hang or crash in the kernel costs only this
        // check and the loop goes on to the next.
        const CheckOutcome outcome = run_with_time_limit([&] { return (this->*check.check)(); }, check.limit);
        const std::string subject = std::string("    ") + (outcome == CheckOutcome::passed ? "✅ " : "❌ ") +
                                    check.name + " degree elevation test ";
        switch (outcome) {
        case CheckOutcome::passed:
            print(subject + "PASSED");
            break;
        case CheckOutcome::failed:
            print(subject + "FAILED");
            break;
        case CheckOutcome::timed_out:
            print(subject + "TIMEOUT");
            break;
        case CheckOutcome::not_started:
            print(subject + "ERROR: the check could not be started");
            break;
        }
        // Everything but passed counts against the group, including a check that could not be
        // started.
        test_passed = test_passed && outcome == CheckOutcome::passed;
    }
    print("");
    if (test_passed) {
        print("✅ NURBS foundation tests completed successfully");
        print("   - Degree elevation leaves every sampled point where it was (to 1e-12)");
        print("   - Curve elevation: Clamped knot vectors ✅");
        print("   - Surface elevation: Clamped + Double interior knots ✅");
    } else {
        print("❌ Some NURBS foundation tests failed");
    }
    return test_passed;
}

// Runs four groups in turn and passes only if all of them do. update_baseline uses this result as
// its condition for writing a file.
bool KernelTestRunner::run_full_regression_tests()
{
    if (lib_ == nullptr) {
        return false;
    }
    print("🎯 Running Full Regression Test Suite...");
    const std::pair<const char*, bool (KernelTestRunner::*)()> steps[] = {
        {"  Step 1: Basic integration...", &KernelTestRunner::run_basic_integration_test},
        {"  Step 2: Quick tests...", &KernelTestRunner::run_quick_tests},
        {"  Step 3: Full tests...", &KernelTestRunner::run_full_tests},
        {"  Step 4: Comprehensive tests...", &KernelTestRunner::run_comprehensive_tests},
    };
    bool all = true;
    for (const auto& [line, step] : steps) {
        print(line);
        // The call stands left of && so that it is always made; with all in front, the first
        // failure would skip the remaining steps.
        all = (this->*step)() && all;
    }
    print(all ? "✅ Full regression test suite passed" : "❌ Some regression tests failed");
    return all;
}

bool KernelTestRunner::update_baseline()
{
    print("📋 Updating Regression Test Baseline...");
    // Nothing is created on disk before the tests have passed, so a failed run leaves the baseline
    // folder untouched.
    if (!run_full_regression_tests()) {
        print("❌ Cannot update baseline - tests failed");
        return false;
    }
    // Declared outside the try block so that the handler can remove a partly written file.
    std::filesystem::path temporary;
    try {
        std::filesystem::create_directories(baseline_folder_);
        // A second baseline within the same second gets a suffix instead of replacing the first.
        const std::string stamp = local_time("%Y%m%d_%H%M%S");
        std::filesystem::path target = baseline_folder_ / ("test_baseline_" + stamp + ".txt");
        // Counts up from 2 until a name is free: if test_baseline_<stamp>.txt exists, the next
        // candidate is test_baseline_<stamp>_2.txt, then _3.
        for (int n = 2; std::filesystem::exists(target); ++n) {
            target = baseline_folder_ / ("test_baseline_" + stamp + "_" + std::to_string(n) + ".txt");
        }
        // The text is written under a .part name first, so a file with the final name appears only
        // once its content is complete.
        temporary = target.string() + ".part";
        {
            // The inner block closes the stream before the rename below.
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << "Test Baseline - " << local_time("%Y-%m-%d %H:%M:%S") << "\n"
                 << std::string(50, '=') << "\n"
                 << "Full regression test suite passed\n"
                 << "This baseline can be used for future regression comparisons\n";
            // Flushing brings out errors such as a full disk while they can still stop the rename;
            // stream writes do not throw by default.
            if (!file.flush()) {
                throw std::runtime_error("cannot write " + temporary.string());
            }
        }
        std::filesystem::rename(temporary, target);
        print("✅ Baseline updated and saved to " + target.string());
        return true;
    } catch (const std::exception& error) {
        std::error_code ignored;
        // The error_code overload does not throw on a file system error, so cleanup cannot replace
        // the error being reported. If the failure came before a name was chosen, the path is
        // empty and nothing is removed.
        std::filesystem::remove(temporary, ignored);
        print(std::string("❌ Baseline update failed: ") + error.what());
        return false;
    }
}
