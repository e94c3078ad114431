// The long calls' progress and cancel forms: each reports a share that never falls and ends at 1,
// and a stop asked for part way leaves no object behind and says "cancelled".

#include "interface/registry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records each fraction it hears; asks to stop once it has heard `stopAfter` of them (0: never).
struct ProgressLog {
    std::vector<double> fractions;
    std::size_t stopAfter = 0;
    // A static member converts to a plain function pointer, which a lambda with captures would
    // not. The log to write to therefore travels through the user pointer.
    static int hear(double fraction, void* user)
    {
        auto* log = static_cast<ProgressLog*>(user);
        log->fractions.push_back(fraction);
        // The fraction is stored before the decision, so with stopAfter = 2 the second call
        // records its value and returns 1. The >= keeps asking to stop if the callback is called
        // again, and the log then shows the extra entry.
        return log->stopAfter > 0 && log->fractions.size() >= log->stopAfter ? 1 : 0;
    }
};

// A wavy cubic curve of 40 control points.
int wavyCurve()
{
    std::vector<double> points;
    for (int i = 0; i < 40; ++i)
        points.insert(points.end(), {0.1 * i, 0.2 * std::sin(0.7 * i) + (i % 3 == 0 ? 0.05 : 0.0), 0.0});
    return create_curve_bspline_clamped(points.data(), 40, 3);
}

// A bumpy bicubic surface of 12 x 12 control points.
int bumpySurface()
{
    std::vector<double> net;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j)
            net.insert(net.end(), {double(i), double(j), ((i + j) % 2 ? 0.2 : -0.2) + 0.1 * std::sin(i)});
    }
    return create_surface_bspline_clamped(net.data(), 12, 12, 3, 3);
}

// Samples of a saddle on a 30 x 30 grid.
std::vector<double> saddleCloud()
{
    // Gives 900 points as 2700 doubles; the reconstruction case passes that 900 as a literal, so
    // the two must change together.
    std::vector<double> xyz;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) {
            const double x = i / 29.0;
            const double y = j / 29.0;
            xyz.insert(xyz.end(), {x, y, 0.3 * (x * x - y * y)});
        }
    }
    return xyz;
}

class LongCallProgressTest : public tolvane_test::RegistryTest {
protected:
    // One long call in a common form, so that each test can run the whole list with its own
    // callback.
    struct Case {
        std::string name;
        // Runs the call with the callback; its result.
        std::function<int(tolvane_progress_callback, void*)> call;
        // The exact result expected after a cancel. It differs between the calls: the
        // reconstruction gives 0 and the others negative codes.
        int cancelledCode;
    };

    // Creates the source objects anew on each call. In the cancel test this happens before the
    // loop body reads the object counts, so the sources are not mistaken for leftovers.
    std::vector<Case> cases()
    {
        const int curve = wavyCurve();
        const int surface = bumpySurface();
        const int cylinder = create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 3.0);
        EXPECT_GT(curve, 0);
        EXPECT_GT(surface, 0);
        const int reconstructor = create_zevovid_ozidur4_reconstructor(1, 0, 8, 8, 1e-3, 0.1);
        // Noted here so that TearDown can delete it, whichever way the test ends.
        reconstructors.push_back(reconstructor);
        // The lambdas run after this function has returned, so they capture the handles by value;
        // references to these locals would dangle.
        return {
            {"curve rebuild to a count",
             [=](auto progress, void* user) { return rebuild_curve_with_progress(curve, 3, 12, progress, user); },
             -4},
            {"curve rebuild to a tolerance",
             [=](auto progress, void* user) {
                 return rebuild_existing_curve_with_progress(curve, 1e-6, 1e-4, 3, progress, user);
             },
             -4},
            {"surface rebuild to counts",
             [=](auto progress, void* user) {
                 return rebuild_surface_with_control_points_with_progress(cylinder, 30, 30, 3, 3, progress, user);
             },
             -4},
            {"surface rebuild to tolerances",
             [=](auto progress, void* user) {
                 return rebuild_surface_from_handle_with_progress(cylinder, 1e-5, 1e-3, 3, 3, progress, user);
             },
             -4},
            {"surface fairing",
             [=](auto progress, void* user) {
                 return fair_surface_advanced_with_progress(surface, 0, 1.0, 1.0, 1.0, 200, 0, 1e-12, 0.1, 1, 0,
                                                            progress, user);
             },
             -7},
            {"curve fairing",
             [=](auto progress, void* user) {
                 return fair_curve_advanced_with_progress(curve, 0, 1.0, 1.0, 0.8, 200, 0, 1e-12, 0.1, 1, 0, 0.3, 0.5,
                                                          1, progress, user);
             },
             -5},
            {"point-cloud reconstruction",
             [=](auto progress, void* user) {
                 // The cloud is local to the lambda and lives until the call returns, so the
                 // pointer stays valid throughout the reconstruction.
                 auto cloud = saddleCloud();
                 int handle = 0;
                 double score = 0, error = 0, violation = 0;
                 return zevovid_ozidur4_reconstruct_constrained_with_progress(
                     reconstructor, cloud.data(), 900, 0, &handle, &score, &error, &violation, progress, user);
             },
             0},
        };
    }

    void TearDown() override
    {
        // The reconstructors are deleted before the base fixture's own teardown runs.
        for (const int id : reconstructors)
            delete_zevovid_ozidur4_reconstructor(id);
        RegistryTest::TearDown();
    }

    std::vector<int> reconstructors;
};

TEST_F(LongCallProgressTest, ProgressRisesToOne)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ProgressLog heard;
        const int result = c.call(ProgressLog::hear, &heard);
        EXPECT_GT(result, 0) << tolvane_test::lastError();
        // At least two reports are needed for the cancel test to mean anything, since it stops at
        // the second. The fatal check also protects front() and back() from an empty list.
        ASSERT_GE(heard.fractions.size(), 2u);
        // Equal neighbours pass: 0.2, 0.2, 0.5 is sorted, while 0.5, 0.4 is not.
        EXPECT_TRUE(std::is_sorted(heard.fractions.begin(), heard.fractions.end()));
        EXPECT_GE(heard.fractions.front(), 0.0);
        // Compared exactly, so the last report must be 1 itself and not a sum of steps that ends
        // at 0.9999999.
        EXPECT_EQ(heard.fractions.back(), 1.0);
    }
}

TEST_F(LongCallProgressTest, ACancelLeavesNothingAndSaysSo)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ProgressLog stopping;
        stopping.stopAfter = 2;
        // Read afresh for each case, so an object left by one call is charged to that case and not
        // to the ones after it.
        const int curves = get_curve_count();
        const int surfaces = get_surfaces_count();
        EXPECT_EQ(c.call(ProgressLog::hear, &stopping), c.cancelledCode);
        // The return codes alone don't say why a call ended, so the message must name the cancel.
        EXPECT_NE(tolvane_test::lastError().find("cancelled"), std::string::npos) << tolvane_test::lastError();
        EXPECT_EQ(stopping.fractions.size(), 2u); // nothing more is heard once stopped
        EXPECT_EQ(get_curve_count(), curves);
        EXPECT_EQ(get_surfaces_count(), surfaces);
    }
}

TEST_F(LongCallProgressTest, WithoutACallbackTheCallsRunAsBefore)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Both the callback and the user pointer are null here. The call must then simply skip
        // reporting and still return a positive result.
        EXPECT_GT(c.call(nullptr, nullptr), 0) << tolvane_test::lastError();
    }
}

} // namespace
