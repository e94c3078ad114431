/*
 * Tests the manager that checks a request, passes it to the constraint system and keeps a record
 * of the last operation. The main fixture builds two patches that share an edge with a crease of
 * known angle, and the tests measure that angle from the kernel's derivatives, independently of
 * the manager's own figures. Other tests cover the registry record after a change and the requests
 * turned down before the constraint system is involved. The remaining ones need no kernel and look
 * at grading, advice and parameter conversion.
 */
#include "constraint_system/boundary_fixtures.h"

#include "constraint_system/frontend/surface_constraint_manager.h"
#include "entities/entity_lifecycle_manager.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace boundary_fixtures;
using constraint_system::frontend::SurfaceConstraintManager;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

Eigen::Vector3d unit_normal(int handle, double u, double v)
{
    const auto first = kernel().get_surface_first_derivatives(handle, u, v);
    // The normal is the normalised cross product of the two first derivatives, or the zero vector
    // if the kernel returns none. The explicit Vector3d gives both branches of the conditional one
    // type.
    return first ? Eigen::Vector3d(first->su.cross(first->sv).normalized()) : Eigen::Vector3d::Zero();
}

// A flat neighbour over x in [-1, 0] and an edit patch over x in [0, 1] sharing the line x = 0.
// The middle points of the edit patch's second row are raised so that the patches meet with a
// crease of 20 degrees at the middle of the shared line (cubic Bernstein weight 0.75 there).
class CreasedPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kernel().is_kernel_ready()) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        neighbor = make_surface(flat_net({-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
        Net edit_net = flat_net({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
        // At u = 0 a cubic patch rises by 3 times the step from the first row to the second, and
        // at v = 0.5 the two raised points weigh 3/8 + 3/8 = 0.75. The slope is therefore 2.25 *
        // lift. Setting that to tan(20°) = 0.364 gives a lift of about 0.162.
        const double lift = std::tan(20.0 * std::numbers::pi / 180.0) / (3.0 * 0.75);
        // Only the second row moves. The first row, which alone fixes the shared edge, stays flat,
        // so the patches still touch along the whole line.
        edit_net[1][1].z() = lift;
        edit_net[1][2].z() = lift;
        edit = make_surface(edit_net);
        ASSERT_GT(neighbor, 0);
        ASSERT_GT(edit, 0);
    }

    // The largest angle between the two surfaces' normals along the shared line, from the
    // kernel's first derivatives.
    double max_join_angle_degrees() const
    {
        double worst = 0.0;
        // The 41 samples include k = 20, that is v = 0.5, where the crease is steepest. An odd
        // count of steps would miss the peak.
        for (int k = 0; k <= 40; ++k) {
            // The shared line is u = 0 on the edit patch and u = 1 on the neighbour, and equal v
            // gives the same point on both.
            const Eigen::Vector3d a = unit_normal(edit, 0.0, k / 40.0);
            const Eigen::Vector3d b = unit_normal(neighbor, 1.0, k / 40.0);
            // The absolute dot product makes normals that point opposite ways count as aligned, so
            // the orientation of the patches does not matter. atan2 stays accurate for tiny
            // angles, where an arc cosine would lose digits.
            worst = std::max(worst, std::atan2(a.cross(b).norm(), std::abs(a.dot(b))));
        }
        return degrees(worst);
    }

    int neighbor = 0;
    int edit = 0;
};

TEST_F(CreasedPair, G1RemovesTheCreaseAndValidationMeasuresIt)
{
    // Confirms the construction before anything else: if the starting angle were off, the later
    // figures would mean little.
    ASSERT_NEAR(max_join_angle_degrees(), 20.0, 1e-9) << "the constructed crease";
    SurfaceConstraintManager manager(&kernel());

    const Json before = manager.validate_continuity(edit, {neighbor}, "G1");
    ASSERT_FALSE(before.contains("error")) << before.dump();
    EXPECT_FALSE(before["passes_g1"].get<bool>());
    // The validation samples the line at its own points, which need not include the middle.
    EXPECT_NEAR(before["g1_max_angle_error"].get<double>(), 20.0, 0.1);

    // Type and level are accepted in either case, and the record below keeps the caller's
    // spelling, "Coons" and "g1".
    ASSERT_TRUE(manager.apply_g1g2_constraints(edit, "Coons", {neighbor}, "g1"));
    const Json record = manager.get_last_operation_results();
    EXPECT_EQ(record["surface_type"], "Coons");
    EXPECT_EQ(record["continuity_level"], "g1");
    EXPECT_TRUE(record["success"].get<bool>());
    EXPECT_EQ(record["status"], "applied");
    EXPECT_GT(record["boundary_matches"].get<int>(), 0);
    EXPECT_GT(record["constraints_applied"].get<int>(), 0);

    // The handle is the same as before, since the constraint step rewrites the surface in place;
    // the angle is read afresh from the kernel.
    const double measured = max_join_angle_degrees();
    EXPECT_LT(measured, 1.0);
    // What the system measured on the written surface agrees with the measurement here.
    const Json& judged = record["measured_join"];
    // The crease has to go by bending the patch behind the edge. The edge itself may not move, and
    // no gap may open.
    EXPECT_LT(judged["edge_movement"].get<double>(), 1e-9);
    EXPECT_LT(judged["max_position_gap"].get<double>(), 1e-9);
    EXPECT_NEAR(judged["max_normal_angle_degrees"].get<double>(), measured, 1e-3);
    const Json after = manager.validate_continuity(edit, {neighbor}, "G1");
    EXPECT_TRUE(after["passes_g1"].get<bool>()) << after.dump();
    // Looser than the 1e-3 above because validation samples at points of its own and may miss the
    // exact maximum.
    EXPECT_NEAR(after["g1_max_angle_error"].get<double>(), measured, 0.05);
}

// The registry re-reads the changed surface, so its record shows the new net.
TEST_F(CreasedPair, TheRegistryRecordFollowsTheChangedSurface)
{
    EntityLifecycleManager registry(&kernel());
    ASSERT_TRUE(registry.on_entity_created(edit, "bspline_surface"));
    // A copy of the net as registered, taken before the change. It must hold something, or the
    // comparison afterwards would show nothing.
    const Json before = registry.get_entity_properties(edit)["control_points"];
    ASSERT_FALSE(before.empty());

    SurfaceConstraintManager manager(&kernel(), &registry);
    ASSERT_TRUE(manager.apply_g1g2_constraints(edit, "coons", {neighbor}, "G1"));
    const Json after = registry.get_entity_properties(edit)["control_points"];
    EXPECT_NE(after, before);
    // A second registry that reads the surface only now. Equality with it shows that the first
    // record is not merely different from before but matches what the kernel holds.
    EntityLifecycleManager fresh(&kernel());
    ASSERT_TRUE(fresh.on_entity_created(edit, "bspline_surface"));
    EXPECT_EQ(after, fresh.get_entity_properties(edit)["control_points"]) << "the record holds the kernel's net";
}

// Each refusal happens before the constraint system is asked: it logs nothing and the
// operation record stays empty.
TEST_F(CreasedPair, RefusalsNeverReachTheConstraintSystem)
{
    // Created and then deleted, so the handle was once valid and now refers to nothing.
    const int deleted = make_surface(flat_net({5.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
    ASSERT_GT(deleted, 0);
    api().delete_surface(deleted);

    struct Case {
        const char* name;
        int target;
        std::string type;
        std::vector<int> neighbors;
        std::string message;
    };
    // Each case has a single thing wrong with it. In the last one a good neighbour comes first, so
    // checking only the start of the list would not be enough.
    const std::vector<Case> cases{
        {"unknown type", edit, "plane", {neighbor}, "Unknown surface type: plane"},
        {"deleted target", deleted, "bspline", {neighbor}, "Surface " + std::to_string(deleted) + " does not exist"},
        {"deleted neighbour", edit, "coons", {neighbor, deleted},
         "Neighbor surface " + std::to_string(deleted) + " does not exist"},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so an empty record cannot be confused with one left by an
        // earlier case.
        SurfaceConstraintManager manager(&kernel());
        LogCapture log;
        EXPECT_FALSE(manager.apply_g1g2_constraints(c.target, c.type, c.neighbors, "G1")) << c.name;
        EXPECT_TRUE(log.has(LogLevel::error, c.message)) << c.name;
        EXPECT_TRUE(manager.get_last_operation_results().empty()) << c.name;
        // Goes through every captured line, whatever its level, because a single line from this
        // logger would mean the request had got through.
        for (const LogLine& line : log.lines) {
            EXPECT_NE(line.logger, "constraint_system.core.surface_constraint_system") << c.name << ": " << line.text;
        }
    }
}

TEST(SurfaceConstraintManagerChecks, WithoutAKernelNothingIsAssumedToExist)
{
    SurfaceConstraintManager manager(nullptr);
    EXPECT_FALSE(manager.apply_g1g2_constraints(40000, "coons", {40001}));
    EXPECT_EQ(manager.validate_continuity(40000, {40001}), Json({{"error", "Surface does not exist"}}));
    // An empty neighbour list counts as success even without a kernel, so this shortcut is taken
    // before the target's existence is checked.
    EXPECT_TRUE(manager.apply_g1g2_constraints(40000, "coons", {})) << "no neighbours: nothing to do";
}

TEST(SurfaceConstraintManagerChecks, MatchQualityAndAdvice)
{
    // The lower bounds belong to the better grade: 0.8 is still Excellent and 0.79 is Good. NaN
    // fails every comparison and so ends up in the lowest grade.
    const std::vector<std::pair<double, std::string>> words{
        {0.8, "Excellent"}, {0.79, "Good"}, {0.6, "Good"}, {0.4, "Fair"}, {0.2, "Poor"}, {0.19, "Very Poor"},
        {std::nan(""), "Very Poor"}};
    for (const auto& [score, word] : words) {
        EXPECT_EQ(SurfaceConstraintManager::_classify_match_quality(score), word) << score;
    }
    // Every value sits exactly on its limit, which still counts as acceptable, so the only advice
    // is the neutral line.
    const Json at_bounds{{"average_distance", 0.01}, {"normal_alignment", 0.5}, {"curvature_similarity", 0.5},
                         {"match_score", 0.3}};
    EXPECT_EQ(SurfaceConstraintManager::_generate_match_recommendations(at_bounds),
              std::vector<std::string>{"Match quality is acceptable"});
    // All four values are now past their limits, and each adds one recommendation of its own.
    const Json poor{{"average_distance", 0.02}, {"normal_alignment", 0.4}, {"curvature_similarity", 0.4},
                    {"match_score", 0.2}};
    EXPECT_EQ(SurfaceConstraintManager::_generate_match_recommendations(poor).size(), 4u);
}

TEST(SurfaceConstraintManagerChecks, ParametersAreConvertedFromTheirDefaults)
{
    SurfaceConstraintManager manager(nullptr);
    // The three values cover the conversions: text is parsed as a number, 20.7 is cut to 20 where
    // rounding would give 21, and a non-empty text becomes true whatever it says.
    manager.configure_detection_parameters({{"distance_threshold", "0.02"}, {"sampling_density", 20.7},
                                            {"use_adaptive_sampling", "false"}});
    EXPECT_EQ(manager.default_detection_params.distance_threshold, 0.02);
    EXPECT_EQ(manager.default_detection_params.sampling_density, 20);
    EXPECT_TRUE(manager.default_detection_params.use_adaptive_sampling) << "a non-empty text is true";
    // The parameters live in two places, the manager's defaults and the constraint system it owns,
    // and a configure call has to update both.
    EXPECT_EQ(manager.constraint_system.detection_params, manager.default_detection_params);

    // Each call starts from the built-in defaults and not from the previous settings, so the 0.02
    // set above is gone.
    manager.configure_detection_parameters({{"sampling_density", 30}});
    EXPECT_EQ(manager.default_detection_params.distance_threshold, 0.01) << "an unnamed field takes its default";

    LogCapture log;
    // A copy, since auto drops any reference; it must not follow the member if the next call
    // changes it.
    const auto kept = manager.default_detection_params;
    // The text cannot be parsed as a number, so the call logs the error and leaves both sets of
    // parameters as they were, with no partial update.
    manager.configure_detection_parameters({{"distance_threshold", "abc"}});
    EXPECT_TRUE(log.has(LogLevel::error, "Error configuring detection parameters: "));
    EXPECT_EQ(manager.default_detection_params, kept);
    EXPECT_EQ(manager.constraint_system.detection_params, kept);
}

} // namespace
