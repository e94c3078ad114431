/*
 * Moves points of one surface's control net and checks that the kernel's net, the registry's JSON
 * record and the sphere in the view agree afterwards. Each test starts from a newly built surface
 * and plane, then goes in by one route: a single move, the end of a drag, a batch or a selection
 * report. One flat index addresses a point in all three places, so the helpers can compare them by
 * plain distance. The status line is checked as well, since it tells a move from a refusal.
 */
#include "selection/selection_test_support.h"

#include "gui/viewport_control_point_drag.h"

#include <limits>

namespace {

Eigen::Vector3d point_of(const Json& xyz)
{
    // at() throws on a missing element, so a triple that is too short fails the test instead of
    // reading as zero.
    return {xyz.at(0).get<double>(), xyz.at(1).get<double>(), xyz.at(2).get<double>()};
}

// A 4 x 3 B-spline surface registered with its control points shown. The record keeps its net
// with the U index outer, so point (2, 1) is entry 2 * 3 + 1 = 7.
class ControlPointEventsTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // A skip in the base class only returns from its own SetUp, so this one has to stop by
        // itself before it touches the kernel.
        if (IsSkipped()) {
            return;
        }
        // Twelve points of three coordinates. Point (i, j) lies at (i, j, 0.1 * i * j), which
        // makes each one distinct: index 7 is (2, 1, 0.2).
        double points[36];
        int at = 0;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                points[at++] = i;
                points[at++] = j;
                points[at++] = 0.1 * i * j;
            }
        }
        surface_ = registered(kernel_api().create_surface_bspline_clamped(points, 4, 3, 2, 2), "bspline_surface");
        // Has no control net, so a move aimed at it must be refused.
        plane_ = registered(kernel_api().create_surface_plane(5, 5, 0, 1, 0, 0, 0, 1, 0));
    }

    // Asks the kernel anew on each call, so it sees the net as it is now. ASSERT_TRUE cannot be
    // used in a function that returns a value; a failed read is recorded and gives zero.
    Eigen::Vector3d kernel_point(int index) const
    {
        const auto net = test_kernel().get_surface_control_points(surface_);
        EXPECT_TRUE(net);
        return net ? Eigen::Vector3d(net->control_points.row(index).transpose()) : Eigen::Vector3d::Zero();
    }

    Eigen::Vector3d record_point(int index) const
    {
        return point_of(json_get(registry_->entities.at(surface_).geometry_data, "control_points").at(index));
    }

    Eigen::Vector3d sphere_point(int index) const
    {
        // value() throws if the view holds no sphere for this pair of handle and index.
        return view_->control_points.position({surface_, index}).value();
    }

    int surface_ = 0;
    int plane_ = 0;
};

TEST_F(ControlPointEventsTest, AHandedOnMoveChangesKernelRecordAndSphereAlike)
{
    const Eigen::Vector3d target(2.0, 1.0, 1.5);
    window_->on_control_point_moved(surface_, 7, target);
    EXPECT_LT((kernel_point(7) - target).norm(), 1e-12);
    EXPECT_LT((record_point(7) - target).norm(), 1e-12);
    EXPECT_LT((sphere_point(7) - target).norm(), 1e-9);
    // Its neighbours in either direction stay where they were.
    EXPECT_LT((kernel_point(6) - Eigen::Vector3d(2.0, 0.0, 0.0)).norm(), 1e-12);
    // 7 - 3 = 4 is one step back in U, point (1, 1) with z = 0.1 * 1 * 1; 7 - 1 = 6 above is the
    // step back in V.
    EXPECT_LT((kernel_point(4) - Eigen::Vector3d(1.0, 1.0, 0.1)).norm(), 1e-12);
    EXPECT_EQ(last_line(), "Moved control point 7 of entity " + std::to_string(surface_));
}

TEST_F(ControlPointEventsTest, ARefusedMoveChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int handle;
        int index;
        Eigen::Vector3d position;
    };
    // Valid indices run from 0 to 11, so 12 is the first one past the net. The last three rows
    // carry a finite position, which leaves the handle or the index as the only ground for
    // refusal.
    const Case cases[] = {
        {"a position the kernel refuses", surface_, 7, {nan, 0.0, 0.0}},
        {"an index beyond the net", surface_, 12, {1.0, 1.0, 1.0}},
        {"a surface without control points", plane_, 0, {1.0, 1.0, 1.0}},
        {"an entity not in the model", 99999, 0, {1.0, 1.0, 1.0}},
    };
    const auto net_before = test_kernel().get_surface_control_points(surface_);
    ASSERT_TRUE(net_before);
    const Json record_before = registry_->entities.at(surface_).geometry_data;
    const Eigen::Vector3d sphere_before = sphere_point(7);
    // All rows are compared with the one snapshot taken above, so damage done by one row also
    // shows in those after it.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(window_->_regenerate_entity_geometry(row.handle, row.index, row.position));
        // A NaN that got into the net fails here too, as isApprox is false once a NaN takes part.
        EXPECT_TRUE(test_kernel().get_surface_control_points(surface_)->control_points.isApprox(net_before->control_points));
        EXPECT_EQ(registry_->entities.at(surface_).geometry_data, record_before);
        EXPECT_LT((sphere_point(7) - sphere_before).norm(), 1e-12);
        // The status bar says so.
        EXPECT_NE(last_line().find("was not moved"), std::string::npos) << last_line();
    }
}

TEST_F(ControlPointEventsTest, TheEndOfADragIsWrittenOnceAndOnlyReported)
{
    // A second write of the same position would leave the same net and record, so only this count
    // can tell one write from two.
    int updates = 0;
    QObject::connect(registry_, &EntityLifecycleManager::properties_updated, [&updates] { ++updates; });
    const Eigen::Vector3d target(2.0, 1.0, -0.5);
    view_->control_point_drag.drag_ended({{{surface_, 7}, target}});
    EXPECT_EQ(updates, 1);
    EXPECT_LT((kernel_point(7) - target).norm(), 1e-12);
    EXPECT_LT((record_point(7) - target).norm(), 1e-12);
    EXPECT_EQ(last_line(), "Moved control point 7 of entity " + std::to_string(surface_));
}

TEST_F(ControlPointEventsTest, ABatchWritesEveryMoveAndSkipsMalformedOnes)
{
    // An entry is [handle, index, [x, y, z]]. Indices 0 and 11 are the two ends of the net.
    const Json batch = Json::array({Json::array({surface_, 0, Json::array({0.0, 0.0, 1.0})}),
                                    Json::array({surface_, 11, Json::array({3.0, 2.0, 2.0})}),
                                    Json::array({surface_, "not an index", Json::array({1.0, 1.0, 1.0})})});
    window_->on_control_points_batch_moved(batch);
    EXPECT_LT((kernel_point(0) - Eigen::Vector3d(0.0, 0.0, 1.0)).norm(), 1e-12);
    EXPECT_LT((kernel_point(11) - Eigen::Vector3d(3.0, 2.0, 2.0)).norm(), 1e-12);
    // The malformed entry aims at (1, 1, 1), straight above point 4, which must still be at z =
    // 0.1.
    EXPECT_LT((kernel_point(4) - Eigen::Vector3d(1.0, 1.0, 0.1)).norm(), 1e-12);
}

TEST_F(ControlPointEventsTest, SelectionReportsCountTheirPoints)
{
    // A selection entry is [handle, index] without a position. One entry gives the singular, two
    // the plural, and an empty list its own message.
    window_->on_control_points_selected(Json::array({Json::array({surface_, 1})}));
    EXPECT_EQ(last_line(), "Selected 1 control point");
    window_->on_control_points_selected(Json::array({Json::array({surface_, 1}), Json::array({surface_, 2})}));
    EXPECT_EQ(last_line(), "Selected 2 control points");
    window_->on_control_points_selected(Json::array());
    EXPECT_EQ(last_line(), "Control point selection cleared");
}

} // namespace
