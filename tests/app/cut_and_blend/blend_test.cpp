// Rolling-ball blends and constant-radius fillets through the dialogs' widgets, between the planes
// y = 0 and z = 0, which meet at 90 degrees along the x axis.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "dialogs/cut_and_blend/rolling_ball_blend_dialog.h"

#include <QDoubleSpinBox>

#include <Eigen/Geometry>

#include <memory>

namespace {

class BlendTest : public SurfaceEditsTest {
protected:
    void SetUp() override
    {
        SurfaceEditsTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Normals +z and +y: the ball rolls in the quadrant y, z > 0.
        floor_ = registered(kernel_api().create_surface_plane(-2.0, 0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 4.0, 0.0), "plane");
        wall_ = registered(kernel_api().create_surface_plane(-2.0, 0.0, 0.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0), "plane");
    }

    // Creates through the dialog's widgets; the registered blend, or 0.
    int blend_through(RollingBallBlendDialog& dialog, int first, int second, double radius)
    {
        record_messages(dialog);
        if (first != 0) {
            choose_surface(*dialog.first_surface_group, first);
        }
        if (second != 0) {
            choose_surface(*dialog.second_surface_group, second);
        }
        dialog.radius_spin->setValue(radius);
        const auto before = entity_handles();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        const std::vector<int> made = new_entities(before);
        return made.size() == 1 ? made[0] : 0;
    }

    int floor_ = 0;
    int wall_ = 0;
};

TEST_F(BlendTest, TheBlendIsAQuarterTubeOfTheRadiusAboutTheSpine)
{
    const double radius = 0.5;
    std::unique_ptr<RollingBallBlendDialog> dialogs[] = {std::make_unique<RollingBallBlendDialog>(window_.get()),
                                                         std::make_unique<ConstantRadiusFilletDialog>(window_.get())};
    for (auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        messages_.clear();
        const int blend = blend_through(*dialog, floor_, wall_, radius);
        ASSERT_TRUE(messages_.empty()) << messages_.front().text;
        ASSERT_NE(blend, 0);
        EXPECT_EQ(dialog->created_surface, blend);
        const Domain domain = domain_of(blend);
        double lowest_y = 1e9;
        double lowest_z = 1e9;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const Eigen::Vector3d p = surface_point(blend, domain.u0 + (domain.u1 - domain.u0) * i / 10.0,
                                                        domain.v0 + (domain.v1 - domain.v0) * j / 10.0);
                // On the tube about the spine y = z = r, on the side facing the edge.
                EXPECT_NEAR(std::hypot(p.y() - radius, p.z() - radius), radius, 1e-3) << p.transpose();
                // Its normal is the tube's radial direction, so where the tube meets a plane it is
                // that plane's normal: the blend is tangent to both planes along its contacts.
                const double u = domain.u0 + (domain.u1 - domain.u0) * i / 10.0;
                const double v = domain.v0 + (domain.v1 - domain.v0) * j / 10.0;
                const SurfacePointDerivatives frame = test_kernel().evaluate_surface_derivatives_at_uv(blend, u, v);
                ASSERT_TRUE(frame.success) << frame.error;
                EXPECT_LT((frame.position - p).norm(), 1e-12);
                const Eigen::Vector3d normal = frame.du_tangent.cross(frame.dv_tangent).normalized();
                const Eigen::Vector3d radial = Eigen::Vector3d(0.0, p.y() - radius, p.z() - radius).normalized();
                EXPECT_GT(std::abs(normal.dot(radial)), 1.0 - 1e-4) << p.transpose();
                EXPECT_LE(p.y(), radius + 1e-3);
                EXPECT_LE(p.z(), radius + 1e-3);
                lowest_y = std::min(lowest_y, p.y());
                lowest_z = std::min(lowest_z, p.z());
            }
        }
        // It reaches both planes, where the tube is tangent to them.
        EXPECT_NEAR(lowest_y, 0.0, 1e-3);
        EXPECT_NEAR(lowest_z, 0.0, 1e-3);
    }
}

TEST_F(BlendTest, RefusalsShowABoxAndLeaveTheModelAsItWas)
{
    struct Case {
        const char* name;
        int first;
        int second;
        double radius;
        const char* expected_text;
    };
    const Case cases[] = {
        {"one surface", floor_, 0, 0.5, "Please select two surfaces"},
        {"the same surface twice", floor_, floor_, 0.5, "two different surfaces"},
        {"radius 0", floor_, wall_, 0.0, "greater than 0"},
        // Parallel planes 1 apart: no ball of radius 5 touches both.
        {"too large a ball", plane_, floor_, 5.0, "No blend of radius"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        messages_.clear();
        ConstantRadiusFilletDialog dialog(window_.get());
        const int surfaces_before = kernel_surface_count();
        const auto before = entity_handles();
        EXPECT_EQ(blend_through(dialog, row.first, row.second, row.radius), 0);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_NE(messages_[0].text.find(row.expected_text), std::string::npos) << messages_[0].text;
        EXPECT_EQ(entity_handles(), before);
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
    }
}

} // namespace
