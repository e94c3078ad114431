// Exported functions given extreme numbers (angles of 1e300, weights near 1e308, huge and
// negative counts, non-finite directions, tolerances from 1e-300 to 1e300, fractions far outside
// [0, 1]), the same object twice and arrays of one object return, hand back no non-finite figure,
// and store nothing non-finite, degenerate or out of range, each call within a bound: a call whose
// work grows with a value fails the run, naming itself, instead of holding it.

#include "registry_fixture.h"
#include "support/hard_numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <limits>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HardNumbers;
using tolvane_test::lastError;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ExtremeNumbersInBoundedTime : public tolvane_test::RegistryTest {
protected:
    // A cubic B-spline curve and a bicubic B-spline surface for the functions that take handles.
    static std::pair<int, int> liveObjects()
    {
        const double points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 0.5};
        const double knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
        const int curve = create_curve_bspline(points, 5, knots, 9, 3);
        std::vector<double> net;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                net.insert(net.end(), {double(i), double(j), 0.2 * std::sin(i + 2.0 * j)});
            }
        }
        const double uv[] = {0, 0, 0, 0, 1, 1, 1, 1};
        const int surface = create_surface_bspline(net.data(), 4, 4, uv, 8, uv, 8, 3, 3);
        return {curve, surface};
    }
};

// The values one call gets: every double the same extreme number, every int a live handle or an
// extreme count.
struct Extremes {
    double number;
    std::array<int, 2> ints; // for even and odd positions
};

// Angles, tolerances from 1e-300 to 1e300 (non-finite ones among them), and fractions far
// outside [0, 1].
std::vector<double> extremeNumbers()
{
    std::vector<double> numbers = HardNumbers::angles();
    for (const double tolerance : HardNumbers::tolerances()) {
        numbers.push_back(tolerance);
    }
    for (const double number : {1e308, 1e-16, 1e-40, 1e20, 1e300, -1e20, 1.5, -0.5}) {
        numbers.push_back(number);
    }
    return numbers;
}

// Each number meets each set of ints in turn, so that every set meets numbers of every kind.
std::vector<Extremes> combined(const std::vector<std::array<int, 2>>& ints)
{
    const std::vector<double> numbers = extremeNumbers();
    std::vector<Extremes> sets;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        for (std::size_t j = 0; j < 2; ++j) {
            sets.push_back({numbers[k], ints[(k + j * (numbers.size() + 1)) % ints.size()]});
        }
    }
    return sets;
}

// Live handles (a curve and a surface, either way round, or the same object twice) and counts
// past any use.
std::vector<Extremes> extremeSets(int curve, int surface)
{
    return combined({{curve, surface},
                     {surface, curve},
                     {curve, curve},
                     {surface, surface},
                     {std::numeric_limits<int>::max(), -1},
                     {std::numeric_limits<int>::min(), 1 << 30},
                     {curve, std::numeric_limits<int>::max()},
                     {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}});
}

template <typename Argument>
Argument valueAt(const Extremes& values, std::size_t position)
{
    if constexpr (std::is_floating_point_v<Argument>) {
        return static_cast<Argument>(values.number);
    } else if constexpr (std::is_same_v<Argument, bool>) {
        return position % 2 == 0;
    } else {
        return static_cast<Argument>(values.ints[position % 2]);
    }
}

// Self-tests run canned work whose length does not depend on their arguments; the loader's probe
// (add_numbers) is plain IEEE arithmetic on what it is given.
bool isSelfTest(std::string_view name)
{
    return name.starts_with("run_") || name.starts_with("test_") || name.find("_test") != std::string_view::npos ||
           name == "add_numbers";
}

// The longest one call may take: far above the slowest (a quarter of a second in an optimised
// build, some seconds under the sanitizers on a loaded machine) and well within the suite's time
// limit, so that a call whose work grows with a value is named rather than left to the limit.
constexpr std::chrono::seconds kCallBound{10};

// Times every call, keeping the slowest, and watches each while it runs: one that has not
// returned within the bound (its loop bounded by nothing) ends the run, naming itself and its
// values, since the failure of a call that never returns cannot wait for it.
class CallWatch {
public:
    struct Call {
        std::string name;
        std::string values;
        double seconds = 0.0;
    };

    CallWatch() : watcher_([this] { watch(); }) {}
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;
    ~CallWatch()
    {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }

    template <typename Function>
    auto time(const char* name, const Extremes& values, Function&& call)
    {
        {
            const std::lock_guard lock(mutex_);
            running_ = {name, describe(values), 0.0};
            started_ = std::chrono::steady_clock::now();
            ++calls_;
        }
        changed_.notify_all();
        struct Stop {
            CallWatch& watch;
            ~Stop() { watch.stop(); }
        } stop{*this};
        return call();
    }

    Call slowest() const
    {
        const std::lock_guard lock(mutex_);
        return slowest_;
    }

private:
    static std::string describe(const Extremes& values)
    {
        std::ostringstream text;
        text << values.number << " with " << values.ints[0] << ", " << values.ints[1];
        return text.str();
    }

    void stop()
    {
        const std::lock_guard lock(mutex_);
        running_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        if (running_.seconds > slowest_.seconds)
            slowest_ = running_;
        running_.name.clear();
    }

    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!finished_) {
            if (running_.name.empty()) {
                changed_.wait(lock);
                continue;
            }
            const long long call = calls_;
            const bool moved_on = changed_.wait_until(lock, started_ + kCallBound, [&] {
                return finished_ || calls_ != call || running_.name.empty();
            });
            if (!moved_on) {
                std::cerr << "Failure: " << running_.name << " has not returned within " << kCallBound.count()
                          << " s for " << running_.values << std::endl;
                std::abort();
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Call running_;
    Call slowest_;
    std::chrono::steady_clock::time_point started_;
    long long calls_ = 0;
    bool finished_ = false;
    std::thread watcher_; // last: it starts on the members above
};

// Calls the function under the watch; a figure it hands back is a measurement or the error value
// 0, never a non-finite number.
template <typename Result, typename... Arguments>
void callAndJudge(const char* name, const Extremes& values, CallWatch& watch, Result (*function)(Arguments...),
                  std::type_identity_t<Arguments>... arguments)
{
    if constexpr (std::is_floating_point_v<Result>) {
        const Result figure = watch.time(name, values, [&] { return function(arguments...); });
        EXPECT_TRUE(std::isfinite(figure)) << name << " gave " << figure << " for " << values.number << " with "
                                           << values.ints[0] << ", " << values.ints[1];
    } else {
        watch.time(name, values, [&] { function(arguments...); });
    }
}

// What the watch saw, judged: the slowest call within the bound.
void expectEveryCallWithinTheBound(const CallWatch& watch)
{
    const CallWatch::Call slowest = watch.slowest();
    EXPECT_LT(slowest.seconds, std::chrono::duration<double>(kCallBound).count())
        << slowest.name << " for " << slowest.values;
    std::cout << "slowest call: " << slowest.name << " " << slowest.seconds << " s for " << slowest.values << "\n";
}

// Functions that take back arrays the kernel handed out cannot be given the caller's own.
bool takesBackKernelArrays(std::string_view name) { return name.starts_with("free_"); }

template <typename Result, typename... Arguments, std::size_t... Positions>
void callWith(const char* name, Result (*function)(Arguments...), const Extremes& values, CallWatch& watch,
              std::index_sequence<Positions...>)
{
    callAndJudge(name, values, watch, function, valueAt<Arguments>(values, Positions)...);
}

// Calls a function of numbers only with every set of extreme values; functions taking buffers
// cannot be given counts larger than their buffers and are judged by their own tests.
template <typename Result, typename... Arguments>
void callWithExtremes(const char* name, Result (*function)(Arguments...), const std::pair<int, int>& live,
                      CallWatch& watch)
{
    if constexpr ((std::is_arithmetic_v<Arguments> && ...) && sizeof...(Arguments) > 0) {
        if (isSelfTest(name)) {
            return;
        }
        for (const Extremes& values : extremeSets(live.first, live.second)) {
            callWith(name, function, values, watch, std::index_sequence_for<Arguments...>{});
        }
    }
}

// The arrays of one call: more room than any count of the small sets asks for, the numbers
// arrays hold all the call's extreme number, the handle arrays one live curve again and again (a
// list of curves that are all the same curve), and strings are empty.
class CallBuffers {
public:
    static constexpr std::size_t kRoom = std::size_t{1} << 15;

    CallBuffers(const Extremes& values, int handle)
        : doubles_(kRoom, values.number), floats_(kRoom, static_cast<float>(values.number)), ints_(kRoom, handle),
          chars_(kRoom, '\0')
    {
    }

    template <typename Pointer>
    Pointer pointer()
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<Pointer>>;
        if constexpr (std::is_same_v<Pointee, double>) {
            return doubles_.data();
        } else if constexpr (std::is_same_v<Pointee, float>) {
            return floats_.data();
        } else if constexpr (std::is_same_v<Pointee, int>) {
            return ints_.data();
        } else if constexpr (std::is_same_v<Pointee, char>) {
            return chars_.data();
        } else {
            return nullptr; // records, evaluators and callbacks are judged by their own tests
        }
    }

private:
    std::vector<double> doubles_;
    std::vector<float> floats_;
    std::vector<int> ints_;
    std::vector<char> chars_;
};

template <typename Argument>
Argument bufferedValueAt(CallBuffers& buffers, const Extremes& values, std::size_t position)
{
    if constexpr (std::is_pointer_v<Argument>) {
        return buffers.template pointer<Argument>();
    } else {
        return valueAt<Argument>(values, position);
    }
}

template <typename Result, typename... Arguments, std::size_t... Positions>
void callWithBuffers(const char* name, Result (*function)(Arguments...), const Extremes& values, int handle,
                     CallWatch& watch, std::index_sequence<Positions...>)
{
    CallBuffers buffers(values, handle);
    callAndJudge(name, values, watch, function, bufferedValueAt<Arguments>(buffers, values, Positions)...);
}

template <typename Argument>
Argument nullOrValueAt(const Extremes& values, std::size_t position)
{
    if constexpr (std::is_pointer_v<Argument>) {
        return nullptr;
    } else {
        return valueAt<Argument>(values, position);
    }
}

template <typename Result, typename... Arguments, std::size_t... Positions>
void callWithNulls(const char* name, Result (*function)(Arguments...), const Extremes& values, CallWatch& watch,
                   std::index_sequence<Positions...>)
{
    callAndJudge(name, values, watch, function, nullOrValueAt<Arguments>(values, Positions)...);
}

template <typename Argument>
constexpr bool isScalarOrPointer = std::is_arithmetic_v<Argument> || std::is_pointer_v<Argument>;

// Calls a function that takes arrays with every set of extreme values: with arrays larger than
// any of the small counts given, and with null arrays and counts past any array (whose checks
// must compute the sizes they compare without overflowing).
template <typename Result, typename... Arguments>
void callWithArrays(const char* name, Result (*function)(Arguments...), const std::pair<int, int>& live,
                    CallWatch& watch)
{
    if constexpr ((isScalarOrPointer<Arguments> && ...) && (std::is_pointer_v<Arguments> || ...)) {
        if (isSelfTest(name)) {
            return;
        }
        const auto [curve, surface] = live;
        // Handles grow over the run, so a handle passed where a size is read could exceed any
        // array: the ints of calls with arrays are small counts, and the handle arrays hold the
        // live curve.
        for (const Extremes& values : combined({{1, 2}, {2, 1}, {3, 4}, {16, 16}})) {
            if (!takesBackKernelArrays(name)) {
                callWithBuffers(name, function, values, curve, watch, std::index_sequence_for<Arguments...>{});
            }
        }
        for (const Extremes& values : extremeSets(curve, surface)) {
            callWithNulls(name, function, values, watch, std::index_sequence_for<Arguments...>{});
        }
    }
}

// Switches the sweep turned (the debug output among them) go back for the tests after it, and
// so do the plate module's settings, which take any value they are given.
void restoreSwitches()
{
    set_kernel_debug_output(0);
    initialize_plate_module();
}

TEST_F(ExtremeNumbersInBoundedTime, EveryFunctionOfArraysReturns)
{
    CallWatch watch;
#define EXPORTED_FUNCTION(name)                                                                                        \
    {                                                                                                                  \
        resetRegistries();                                                                                             \
        callWithArrays(#name, &name, liveObjects(), watch);                                                            \
        set_kernel_debug_output(0);                                                                                    \
    }
#include "exported_functions.inc"
#undef EXPORTED_FUNCTION
    restoreSwitches();
    resetRegistries();
    expectEveryCallWithinTheBound(watch);
}

TEST_F(ExtremeNumbersInBoundedTime, EveryFunctionOfNumbersReturns)
{
    CallWatch watch;
    int called = 0;
#define EXPORTED_FUNCTION(name)                                                                                        \
    {                                                                                                                  \
        resetRegistries();                                                                                             \
        callWithExtremes(#name, &name, liveObjects(), watch);                                                          \
        ++called;                                                                                                      \
    }
#include "exported_functions.inc"
#undef EXPORTED_FUNCTION
    restoreSwitches();
    resetRegistries();
    EXPECT_GT(called, 0) << "the list of exported functions is empty";
    expectEveryCallWithinTheBound(watch);
}

// Counts of 2^31 - 1 against small arrays are refused by checks that size them without
// overflowing (under the sanitizers an overflowing check stops the run), before any array is read.
TEST_F(ExtremeNumbersInBoundedTime, CountsPastAnyArrayAreRefusedWithoutOverflow)
{
    constexpr int kMost = std::numeric_limits<int>::max();
    std::vector<double> points(64, 0.5);
    char text[64] = {};
    const int curves = get_curve_count();
    const int surfaces = get_surfaces_count();
    struct Row {
        const char* name;
        int result;
    };
    const Row rows[] = {
        {"clamped spline of degree 2^31 - 1", create_curve_bspline_clamped(points.data(), 4, kMost)},
        {"uniform spline of degree 2^31 - 1", create_curve_bspline_uniform(points.data(), 4, kMost)},
        {"diagnosed spline of degree 2^31 - 1", debug_create_clamped_bspline(points.data(), 4, kMost, text, 64)},
        {"surface net of 2^31 - 1 squared", create_surface_bezier(points.data(), kMost, kMost)},
        {"spline surface net of 2^31 - 1 squared",
         create_surface_bspline(points.data(), kMost, kMost, points.data(), 8, points.data(), 8, 3, 3)},
        {"constrained fit of twice 2^31 - 1 points",
         fit_constrained_bspline_curve(points.data(), kMost, points.data(), kMost, 9)},
        {"patch of twice 2^30 curves", create_rbf_nsided_patch_with_cos(nullptr, 1 << 30, nullptr, 1 << 30, 1e-3, 1, 0.5)},
    };
    for (const Row& row : rows) {
        EXPECT_LT(row.result, 0) << row.name;
    }
    EXPECT_EQ(get_curve_count(), curves);
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

// Arcs and ellipses whose angles run past any turn are refused at once with the reason, and
// nothing is stored.
TEST_F(ExtremeNumbersInBoundedTime, HugeAnglesAreRefused)
{
    for (const double angle : HardNumbers::angles()) {
        SCOPED_TRACE(angle);
        const int curves = get_curve_count();
        EXPECT_EQ(create_arc(0, 0, 0, 1, 0, 0, 1, 0, angle), -1);
        EXPECT_NE(lastError().find("Angles must lie within"), std::string::npos) << lastError();
        EXPECT_EQ(create_arc_enhanced(0, 0, 0, 1, 0, 0, 1, 1, 0, 0, -angle, angle), -1);
        EXPECT_EQ(create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, -std::abs(angle), std::abs(angle)), -1);
        EXPECT_EQ(create_ellipse_enhanced(0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, -1, -angle), -1);
        EXPECT_EQ(get_curve_count(), curves);
    }
    // Just over a turn is refused too; a full turn and any arc within one are made.
    EXPECT_EQ(create_arc(0, 0, 0, 1, 0, 0, 1, 0, 2 * std::numbers::pi + 1e-3), -1);
    EXPECT_NE(lastError().find("more than one full turn"), std::string::npos) << lastError();
    EXPECT_GT(create_arc(0, 0, 0, 1, 0, 0, 1, 9990.0, 9990.0 + 2 * std::numbers::pi), 0) << lastError();
    EXPECT_GT(create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, -9999.0, -9995.0), 0) << lastError();
}

// A loft's fitted form follows its twist turn by turn: beyond the two turns a loft may hold, and
// for scales that carry its sections past the model size, it is refused before any fit.
TEST_F(ExtremeNumbersInBoundedTime, LoftsTwistedOrScaledBeyondTheirRangeAreRefused)
{
    int sections[] = {create_curve_line(-1, 0, 0, 1, 0, 0), create_curve_line(-1, 0, 1, 1, 0, 1),
                      create_curve_line(-1, 0, 2, 1, 0, 2)};
    const int surfaces = get_surfaces_count();
    for (const double twist : HardNumbers::angles()) {
        EXPECT_LT(create_loft_surface(sections, 3, 1, 1, 0, twist, 1.0), 0) << twist;
        EXPECT_NE(lastError().find("two turns"), std::string::npos) << lastError();
    }
    for (const double scale : {1e300, 1e10}) {
        EXPECT_LT(create_loft_surface(sections, 3, 1, 1, 0, 0.5, scale), 0) << scale;
        EXPECT_NE(lastError().find("model size"), std::string::npos) << lastError();
    }
    EXPECT_EQ(get_surfaces_count(), surfaces);
    EXPECT_GT(create_loft_surface(sections, 3, 1, 1, 0, 4 * std::numbers::pi, 2.0), 0) << lastError();
}

// A NURBS curve ends at its last control point: weights whose products overflow are refused,
// and those the kernel takes evaluate to finite points there.
TEST_F(ExtremeNumbersInBoundedTime, WeightsNearTheDoubleLimitAreRefusedOrEvaluateFinitely)
{
    const double points[] = {0, 0, 0, 1, 2, 0, 3, 0, 1};
    const double knots[] = {0, 0, 0, 1, 1, 1};
    std::vector<double> weights = HardNumbers::weights();
    weights.push_back(1e100);
    weights.push_back(1e-100);
    for (const double weight : weights) {
        SCOPED_TRACE(weight);
        const double w[] = {1.0, weight, 1.0};
        const int curve = create_curve_nurbs(points, 3, w, knots, 6, 2);
        if (curve <= 0) {
            EXPECT_NE(lastError().find("1e100"), std::string::npos) << lastError();
            continue;
        }
        for (const double t : {0.0, 0.25, 0.5, 0.999, 1.0}) {
            double x = kNaN, y = kNaN, z = kNaN;
            evaluate_curve_position(curve, t, &x, &y, &z);
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) << t;
        }
        double x = 0, y = 0, z = 0;
        evaluate_curve_position(curve, 1.0, &x, &y, &z);
        EXPECT_NEAR(x, 3.0, 1e-12);
        EXPECT_NEAR(y, 0.0, 1e-12);
        EXPECT_NEAR(z, 1.0, 1e-12);
    }
}

// A directional offset with a non-finite direction is refused as such; a finite direction whose
// length overflows still offsets along it.
TEST_F(ExtremeNumbersInBoundedTime, OffsetDirectionsAreFiniteOrRefusedForIt)
{
    const int base = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 3, 0);
    ASSERT_GT(base, 0);
    for (const auto& d : HardNumbers::directions()) {
        SCOPED_TRACE(std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]));
        const int surfaces = get_surfaces_count();
        const int offset = create_directional_offset_surface(base, 0.5, d[0], d[1], d[2]);
        const bool finite = std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]);
        if (!finite) {
            EXPECT_LT(offset, 0);
            EXPECT_NE(lastError().find("finite"), std::string::npos) << lastError();
            EXPECT_EQ(get_surfaces_count(), surfaces);
            continue;
        }
        if (offset <= 0) {
            EXPECT_EQ(get_surfaces_count(), surfaces);
            EXPECT_NE(lastError().find("zero"), std::string::npos) << lastError();
            continue;
        }
        // The unit direction, scaled before squaring so that its length cannot overflow.
        const double largest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
        const double length = std::hypot(d[0] / largest, d[1] / largest, d[2] / largest);
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{0.5, 0.25}, std::pair{1.0, 1.0}}) {
            const HostPoint3D onBase = evaluate_surface_at_parameter(base, u, v);
            const HostPoint3D moved = evaluate_surface_at_parameter(offset, u, v);
            EXPECT_NEAR(moved.x - onBase.x, 0.5 * d[0] / largest / length, 1e-12);
            EXPECT_NEAR(moved.y - onBase.y, 0.5 * d[1] / largest / length, 1e-12);
            EXPECT_NEAR(moved.z - onBase.z, 0.5 * d[2] / largest / length, 1e-12);
        }
    }
}

// An intersection asked to a tolerance below what it resolves at the model's size is refused with
// that floor named, at once; at the floor it is traced, and its points lie on both surfaces.
TEST_F(ExtremeNumbersInBoundedTime, IntersectionTolerancesBelowTheFloorAreRefused)
{
    const int plane = create_surface_plane(-2, -2, 0.3, 4, 0, 0, 0, 4, 0);
    const int sphere = create_surface_sphere(0, 0, 0, 1);
    int handles[16] = {};
    for (const double tolerance : HardNumbers::tolerances()) {
        SCOPED_TRACE(tolerance);
        const int curves = get_curve_count();
        EXPECT_LT(compute_surface_intersection_curves(plane, sphere, tolerance, 2, handles, 16), 0);
        EXPECT_LT(compute_surface_intersection(plane, sphere, tolerance), 0);
        EXPECT_FALSE(lastError().empty());
        EXPECT_EQ(get_curve_count(), curves);
    }
    EXPECT_EQ(compute_surface_intersection_curves(plane, sphere, 1e-12, 2, handles, 16), -1);
    EXPECT_NE(lastError().find("the least an intersection is traced to"), std::string::npos) << lastError();
    // The model reaches 2.83 units from the origin (the plane's corners): the floor is 2.83e-10.
    ASSERT_EQ(compute_surface_intersection_curves(plane, sphere, 1e-9, 2, handles, 16), 1) << lastError();
    const double radius = std::sqrt(1.0 - 0.3 * 0.3);
    double t0 = 0, t1 = 0;
    ASSERT_EQ(get_curve_parameter_range(handles[0], &t0, &t1), 1);
    for (int k = 0; k <= 64; ++k) {
        double x = 0, y = 0, z = 0;
        evaluate_curve_position(handles[0], t0 + (t1 - t0) * k / 64.0, &x, &y, &z);
        EXPECT_NEAR(z, 0.3, 1e-8);
        EXPECT_NEAR(std::hypot(x, y), radius, 1e-8);
    }
}

// A plane section asked to a tolerance below what rounding leaves resolvable at the surface's
// size is refused at once with that floor named, by the single and the multiple call; at the
// floor and above, the section of a sphere is fitted, and its points lie on the plane and the
// sphere within the tolerance (checked densely against the closed form).
TEST_F(ExtremeNumbersInBoundedTime, SectionTolerancesBelowTheFloorAreRefused)
{
    for (const double centre : {0.0, 1e4}) {
        SCOPED_TRACE(centre);
        const int sphere = create_surface_sphere(centre, centre, centre, 1.0);
        ASSERT_GT(sphere, 0) << lastError();
        const double origin[] = {centre, centre, centre + 0.3};
        const double normal[] = {0, 0, 1};
        const double offsets[] = {0.0, -0.5};
        int handles[8] = {};
        // The farthest coordinate the sphere reaches, and 16 units in its last place.
        const double farthest = centre + 1.0;
        const double floor = 16.0 * std::numeric_limits<double>::epsilon() * farthest;
        for (const double tolerance : {1e-300, std::numeric_limits<double>::denorm_min(), 1e-40, 1e-20,
                                       0.5 * floor}) {
            SCOPED_TRACE(tolerance);
            const int curves = get_curve_count();
            EXPECT_EQ(create_section_curve_single(sphere, origin, normal, tolerance), -1);
            EXPECT_NE(lastError().find("the least a section is fitted to"), std::string::npos) << lastError();
            EXPECT_EQ(create_section_curves_multiple(sphere, origin, normal, tolerance, offsets, 2, handles, 8), -1);
            EXPECT_NE(lastError().find("16 units in the last place"), std::string::npos) << lastError();
            EXPECT_EQ(get_curve_count(), curves);
        }
        for (const double tolerance : {1.5 * floor, 1e-9}) {
            SCOPED_TRACE(tolerance);
            const int curve = create_section_curve_single(sphere, origin, normal, tolerance);
            ASSERT_GT(curve, 0) << lastError();
            double t0 = 0, t1 = 0;
            ASSERT_EQ(get_curve_parameter_range(curve, &t0, &t1), 1);
            const double radius = std::sqrt(1.0 - 0.3 * 0.3);
            // Rounding of the evaluated points themselves, far from the origin.
            const double slack = tolerance + 8.0 * std::numeric_limits<double>::epsilon() * farthest;
            for (int k = 0; k <= 4096; ++k) {
                double x = 0, y = 0, z = 0;
                evaluate_curve_position(curve, t0 + (t1 - t0) * k / 4096.0, &x, &y, &z);
                EXPECT_NEAR(z - centre, 0.3, slack);
                EXPECT_NEAR(std::hypot(x - centre, y - centre), radius, slack);
            }
            EXPECT_EQ(create_section_curves_multiple(sphere, origin, normal, tolerance, offsets, 2, handles, 8), 2)
                << lastError();
        }
        clear_all_curves();
    }
}

// A ball of radius 1 between two planes 6 apart touches both nowhere: its canal is refused before
// any refinement, at every resolution (it took 27 s to refuse).
TEST_F(ExtremeNumbersInBoundedTime, ACanalNoBallCanReachIsRefusedAtOnce)
{
    const int spine = create_curve_line(0, 0, 0, 0, 0, 10);
    const int first = create_surface_plane(-5, -3, -1, 10, 0, 0, 0, 0, 12);
    const int second = create_surface_plane(-5, 3, -1, 10, 0, 0, 0, 0, 12);
    const int surfaces = get_surfaces_count();
    for (const auto& [along, around] : {std::pair{20, 8}, std::pair{1000, 100}}) {
        EXPECT_LT(create_canal_surface(spine, first, second, 1.0, along, around), 0);
        // Centred on the spine, 3 from each plane, the ball misses each by 2.
        EXPECT_NE(lastError().find("misses surface 1 by at least 2 and misses surface 2 by at least 2"),
                  std::string::npos)
            << lastError();
        EXPECT_EQ(get_surfaces_count(), surfaces);
    }
    // Between two planes meeting along the spine the same ball rolls, and its canal is made.
    const int wall = create_surface_plane(-5, 0, -1, 10, 0, 0, 0, 0, 12);
    const int floor = create_surface_plane(0, -5, -1, 0, 10, 0, 0, 0, 12);
    EXPECT_GT(create_canal_surface(spine, wall, floor, 1.0, 20, 8), 0) << lastError();
}

// A record whose circle turns 1e300 rad is refused at once.
TEST_F(ExtremeNumbersInBoundedTime, RecordsOfHugeAnglesAreRefused)
{
    for (const double angle : HardNumbers::angles()) {
        const std::string record =
            "tolvane-record 2 curve circle 0 0 0 1 0 0 1 1 0 0 0 " + std::to_string(angle) + " end";
        EXPECT_EQ(read_object_record(record.c_str(), nullptr), -1) << record;
        const std::string older = "tolvane-record 1 curve circle 0 0 0 1 0 0 1 1 0 0 0 " + std::to_string(angle);
        EXPECT_EQ(read_object_record(older.c_str(), nullptr), -1) << older;
    }
    EXPECT_EQ(get_curve_count(), 0);
}

} // namespace
