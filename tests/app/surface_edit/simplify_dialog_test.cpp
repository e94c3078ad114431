#include "surface_edit/surface_edit_test_support.h"

#include "dialogs/surface_edit/simplify_surface_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// A gently curved bicubic 10 x 10 net, which a smaller net approximates well.
int make_fine_surface()
{
    std::array<double, 300> net{};
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const int at = 3 * (i * 10 + j);
            net[at] = 10.0 + 0.5 * i;
            net[at + 1] = 0.5 * j;
            net[at + 2] = 0.02 * (i - 4.5) * (i - 4.5) - 0.01 * (j - 4.5) * (j - 4.5);
        }
    }
    return kernel_api().create_surface_bspline_clamped(net.data(), 10, 10, 3, 3);
}

TEST_F(SurfaceEditTest, SimplifyingMakesASmallerNetWithinTheToleranceAsPreviewed)
{
    constexpr double tolerance = 0.05;
    const int fine = registered(make_fine_surface());
    // The original as it was, since replacing takes it away.
    const Domain d = domain_of(fine);
    std::vector<std::array<double, 5>> original;
    for (int a = 0; a <= 20; ++a) {
        for (int b = 0; b <= 20; ++b) {
            const double u = d.u0 + a / 20.0 * (d.u1 - d.u0), v = d.v0 + b / 20.0 * (d.v1 - d.v0);
            const Eigen::Vector3d p = point_of(fine, u, v);
            original.push_back({u, v, p.x(), p.y(), p.z()});
        }
    }
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "as a new surface");
        auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(fine));
        EXPECT_EQ(dialog->current_net_label->text(), "10 x 10");
        // The preview follows the controls.
        dialog->u_reduction_spin->setValue(40);
        dialog->v_reduction_spin->setValue(30);
        EXPECT_TRUE(dialog->preview_label->text().startsWith("6 x 7")) << dialog->preview_label->text().toStdString();
        dialog->position_tolerance_spin->setValue(tolerance);
        dialog->replace_original_check->setChecked(replace);
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog).toStdString(), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        const auto net = test_kernel().get_surface_control_points(made.front());
        ASSERT_TRUE(net);
        EXPECT_EQ(net->u_count, 6);
        EXPECT_EQ(net->v_count, 7);
        double largest = 0.0;
        for (const auto& [u, v, x, y, z] : original) {
            largest = std::max(largest, (point_of(made.front(), u, v) - Eigen::Vector3d(x, y, z)).norm());
        }
        EXPECT_LE(largest, tolerance);
        EXPECT_EQ(registry_->get_entity(fine) == nullptr, replace);
    }
}

TEST_F(SurfaceEditTest, ASimplificationBeyondTheToleranceFailsVisiblyAndKeepsTheModel)
{
    auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    dialog->position_tolerance_spin->setValue(0.0001);
    dialog->replace_original_check->setChecked(true);
    const auto surfaces_before = kernel_api().get_surfaces_count();
    const auto before = handles_now();
    EXPECT_TRUE(apply_answering(dialog).startsWith("Simplification failed: Simplified surface deviates by"));
    EXPECT_TRUE(new_handles(before).empty());
    EXPECT_NE(registry_->get_entity(bicubic_), nullptr);
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

} // namespace
