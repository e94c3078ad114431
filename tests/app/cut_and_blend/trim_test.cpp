// Trimming through the dialog's widgets: rectangular windows and boundary loops, the trimmed
// surfaces re-read from the kernel.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "dialogs/cut_and_blend/trim_surface_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

#include <vtkActor.h>

#include <cstdlib>

namespace {

class TrimSurfaceTest : public SurfaceEditsTest {
protected:
    // The circle of radius 1 about (0, 0) on the fixture plane z = 1, registered as a curve.
    int plane_circle(double cx = 0.0, double cy = 0.0)
    {
        return registered(kernel_api().create_curve_circle(cx, cy, 1.0, 1.0, 0.0, 0.0, 1.0), "circle");
    }

    static void choose_curves(TrimSurfaceDialog& dialog, int curve)
    {
        for (int row = 0; row < dialog.available_curves_list->count(); ++row) {
            QListWidgetItem* item = dialog.available_curves_list->item(row);
            item->setSelected(item->data(Qt::UserRole).toInt() == curve);
        }
    }

    // The fixture plane's parameters of its point above (x, y): it runs from (-4, -4) over 8 in x
    // and y.
    Eigen::Vector2d plane_parameters(double x, double y) const
    {
        const Domain domain = domain_of(plane_);
        return {domain.u0 + (x + 4.0) / 8.0 * (domain.u1 - domain.u0), domain.v0 + (y + 4.0) / 8.0 * (domain.v1 - domain.v0)};
    }

    // Trims the fixture plane by the circle through the dialog, keeping inside or outside; the
    // registered trimmed surface.
    // With `cancel`, the run is cancelled while the kernel works.
    int wire_trimmed_plane(int circle, bool keep_inside, bool cancel = false)
    {
        messages_.clear();
        TrimSurfaceDialog dialog(window_.get());
        if (cancel) {
            cancel_next_run(dialog);
        }
        record_messages(dialog);
        choose_surface(*dialog.surface_group, plane_);
        dialog.wire_radio->setChecked(true);
        EXPECT_EQ(dialog.param_stack->currentIndex(), 1);
        EXPECT_EQ(dialog.status_label->text(), "Please select at least one outer boundary curve");
        choose_curves(dialog, circle);
        QTest::mouseClick(button_named(dialog, "Add to Boundary →"), Qt::LeftButton);
        (keep_inside ? dialog.keep_inside_radio : dialog.keep_outside_radio)->setChecked(true);
        EXPECT_TRUE(dialog.create_button->isEnabled()) << dialog.status_label->text().toStdString();
        const auto before = entity_handles();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        EXPECT_TRUE(messages_.empty()) << messages_.front().text;
        const std::vector<int> made = new_entities(before);
        EXPECT_EQ(made.size(), cancel ? 0U : 1U);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !cancel);
        return made.size() == 1 ? made[0] : 0;
    }

    // Whether the trimmed surface shows the point of the plane above (x, y).
    bool plane_point_visible(int trimmed, double x, double y) const
    {
        const Eigen::Vector2d uv = plane_parameters(x, y);
        const TrimmedPointVisibility visibility = test_kernel().is_point_visible_in_trimmed_surface(trimmed, uv.x(), uv.y());
        EXPECT_TRUE(visibility.success) << visibility.error;
        return visibility.visible;
    }
};

TEST_F(TrimSurfaceTest, ChoosingASurfaceSuggestsAWindowInsideItsDomain)
{
    TrimSurfaceDialog dialog(window_.get());
    EXPECT_FALSE(dialog.create_button->isEnabled());
    EXPECT_EQ(dialog.status_label->text(), "Please select a base surface");
    choose_surface(*dialog.surface_group, bicubic_);
    const Domain domain = domain_of(bicubic_);
    const double u_width = domain.u1 - domain.u0;
    EXPECT_NEAR(dialog.u_min_spin->value(), domain.u0 + 0.1 * u_width, 1e-4);
    EXPECT_NEAR(dialog.u_max_spin->value(), domain.u1 - 0.1 * u_width, 1e-4);
    EXPECT_NEAR(dialog.u_min_spin->minimum(), domain.u0 - u_width, 1e-4);
    EXPECT_TRUE(dialog.create_button->isEnabled());
    EXPECT_FALSE(dialog.user_has_modified_params);

    // A typed window stays when another surface is chosen.
    dialog.u_min_spin->setValue(0.3);
    EXPECT_TRUE(dialog.user_has_modified_params);
    choose_surface(*dialog.surface_group, plane_);
    EXPECT_DOUBLE_EQ(dialog.u_min_spin->value(), 0.3);

    struct Case {
        double u_min, u_max;
        bool trim_u, trim_v;
        const char* status;
    };
    const Case refusals[] = {
        {0.6, 0.4, true, true, "U Min must be less than U Max"},
        {0.2, 0.8, false, false, "At least one trim direction must be selected"},
    };
    for (const Case& row : refusals) {
        SCOPED_TRACE(row.status);
        dialog.u_min_spin->setValue(row.u_min);
        dialog.u_max_spin->setValue(row.u_max);
        dialog.trim_u_check->setChecked(row.trim_u);
        dialog.trim_v_check->setChecked(row.trim_v);
        EXPECT_EQ(dialog.status_label->text(), row.status);
        EXPECT_FALSE(dialog.create_button->isEnabled());
    }
}

TEST_F(TrimSurfaceTest, RectangularWindowKeepsTheTypedRangeAndTheShape)
{
    TrimSurfaceDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, bicubic_);
    const Domain whole = domain_of(bicubic_);
    const double u0 = whole.u0 + 0.2 * (whole.u1 - whole.u0);
    const double u1 = whole.u0 + 0.7 * (whole.u1 - whole.u0);
    const double v0 = whole.v0 + 0.15 * (whole.v1 - whole.v0);
    const double v1 = whole.v0 + 0.55 * (whole.v1 - whole.v0);
    dialog.u_min_spin->setValue(u0);
    dialog.u_max_spin->setValue(u1);
    dialog.v_min_spin->setValue(v0);
    dialog.v_max_spin->setValue(v1);
    const auto before = entity_handles();
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_.front().text);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(dialog.created_surface, made[0]);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The window as the spin boxes hold it (rounded to their decimals).
    const double typed[] = {dialog.u_min_spin->value(), dialog.u_max_spin->value(), dialog.v_min_spin->value(),
                            dialog.v_max_spin->value()};
    const TrimmedSurfaceDomain domain = test_kernel().get_trimmed_surface_parameter_domain(made[0]);
    ASSERT_TRUE(domain.success) << domain.error;
    EXPECT_DOUBLE_EQ(domain.u_min, typed[0]);
    EXPECT_DOUBLE_EQ(domain.u_max, typed[1]);
    EXPECT_DOUBLE_EQ(domain.v_min, typed[2]);
    EXPECT_DOUBLE_EQ(domain.v_max, typed[3]);
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const double u = typed[0] + (typed[1] - typed[0]) * i / 6.0;
            const double v = typed[2] + (typed[3] - typed[2]) * j / 6.0;
            EXPECT_LT((surface_point(made[0], u, v) - surface_point(bicubic_, u, v)).norm(), 1e-12);
        }
    }
    // The drawn mesh lies on the kept window only.
    const auto drawn = test_kernel().get_surface_tessellation(made[0], 12);
    ASSERT_TRUE(drawn.has_value());
    const auto& mesh = *drawn;
    ASSERT_GT(mesh.vertices.rows(), 0);
    const Eigen::Vector3d corner_low = surface_point(bicubic_, typed[0], typed[2]);
    const Eigen::Vector3d corner_high = surface_point(bicubic_, typed[1], typed[3]);
    for (Eigen::Index k = 0; k < mesh.vertices.rows(); ++k) {
        // The bicubic's x grows with u alone, so the window's x range bounds every vertex.
        EXPECT_GE(mesh.vertices(k, 0), std::min(corner_low.x(), corner_high.x()) - 1e-9);
        EXPECT_LE(mesh.vertices(k, 0), std::max(corner_low.x(), corner_high.x()) + 1e-9);
    }
}

// A direction left open keeps the surface's whole range, whatever its spin boxes hold.
TEST_F(TrimSurfaceTest, AnOpenDirectionKeepsTheWholeRangeWhateverItsSpinBoxesHold)
{
    TrimSurfaceDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, bicubic_);
    const Domain whole = domain_of(bicubic_);
    const double u_width = whole.u1 - whole.u0;
    const double v_width = whole.v1 - whole.v0;
    dialog.u_min_spin->setValue(whole.u0 + 0.6 * u_width);
    dialog.u_max_spin->setValue(whole.u0 + 0.4 * u_width);
    dialog.v_min_spin->setValue(whole.v0 + 0.25 * v_width);
    dialog.v_max_spin->setValue(whole.v0 + 0.75 * v_width);
    dialog.trim_u_check->setChecked(false);
    EXPECT_FALSE(dialog.u_min_spin->isEnabled());
    const auto before = entity_handles();
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_.front().text);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1U);

    const TrimmedSurfaceDomain domain = test_kernel().get_trimmed_surface_parameter_domain(made[0]);
    ASSERT_TRUE(domain.success) << domain.error;
    EXPECT_DOUBLE_EQ(domain.u_min, whole.u0);
    EXPECT_DOUBLE_EQ(domain.u_max, whole.u1);
    EXPECT_DOUBLE_EQ(domain.v_min, dialog.v_min_spin->value());
    EXPECT_DOUBLE_EQ(domain.v_max, dialog.v_max_spin->value());
    const double v_mid = whole.v0 + 0.5 * v_width;
    for (const double fraction : {0.05, 0.5, 0.95}) {
        const double u = whole.u0 + fraction * u_width;
        EXPECT_TRUE(test_kernel().is_point_visible_in_trimmed_surface(made[0], u, v_mid).visible) << fraction;
        EXPECT_FALSE(test_kernel().is_point_visible_in_trimmed_surface(made[0], u, whole.v0 + 0.1 * v_width).visible);
    }
}

TEST_F(TrimSurfaceTest, KeepInsideAndKeepOutsideGiveComplementaryRegions)
{
    const Eigen::Vector2d centre = plane_parameters(0.0, 0.0);
    ASSERT_LT((surface_point(plane_, centre.x(), centre.y()) - Eigen::Vector3d(0.0, 0.0, 1.0)).norm(), 1e-12);
    const int circle = plane_circle();
    std::vector<int> trimmed;
    for (const bool keep_inside : {true, false}) {
        SCOPED_TRACE(keep_inside ? "inside" : "outside");
        trimmed.push_back(wire_trimmed_plane(circle, keep_inside));
        ASSERT_NE(trimmed.back(), 0);
    }
    // Each sample off the circle lies in exactly one of the two regions.
    const Eigen::Vector2d samples[] = {{0.0, 0.0}, {0.5, -0.3}, {-0.6, 0.6}, {2.0, 0.0}, {-3.0, 3.5}, {0.0, -1.5}};
    for (const Eigen::Vector2d& p : samples) {
        SCOPED_TRACE(testing::Message() << p.transpose());
        const bool inside = p.norm() < 1.0;
        EXPECT_EQ(plane_point_visible(trimmed[0], p.x(), p.y()), inside);
        EXPECT_EQ(plane_point_visible(trimmed[1], p.x(), p.y()), !inside);
    }
    // The kept disc has the circle's area.
    const TrimmedSurfaceInfo disc = test_kernel().get_trimmed_surface_info(trimmed[0]);
    ASSERT_TRUE(disc.success) << disc.error;
    EXPECT_NEAR(disc.area, M_PI, 0.05);
    // Neither drawn mesh has a vertex in its removed region; the loop is drawn as a polygon, so a
    // vertex may sit inside the circle by the sag of its chords.
    for (int k = 0; k < 2; ++k) {
        // The mesh the view draws, through the binding's route for every trimmed kind.
        const auto mesh = test_kernel().get_surface_tessellation(trimmed[k], 30);
        ASSERT_TRUE(mesh.has_value());
        ASSERT_GT(mesh->vertices.rows(), 0);
        for (Eigen::Index i = 0; i < mesh->vertices.rows(); ++i) {
            const double r = std::hypot(mesh->vertices(i, 0), mesh->vertices(i, 1));
            if (k == 0) {
                EXPECT_LE(r, 1.0 + 1e-6);
            } else {
                EXPECT_GE(r, 1.0 - 0.02);
            }
        }
    }
}

TEST_F(TrimSurfaceTest, CancellingTheTrimLeavesNoSurface)
{
    const int circle = plane_circle();
    for (const bool keep_inside : {true, false}) {
        SCOPED_TRACE(keep_inside ? "inside" : "outside");
        const int surfaces_before = kernel_surface_count();
        EXPECT_EQ(wire_trimmed_plane(circle, keep_inside, true), 0);
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
    }
}

TEST_F(TrimSurfaceTest, TheViewShowsTheBackgroundThroughTheHole)
{
    const int holed = wire_trimmed_plane(plane_circle(), false);
    ASSERT_NE(holed, 0);
    // Only the holed plane is drawn, seen from above.
    for (const auto& [handle, actor] : view_->entity_actors) {
        actor->SetVisibility(handle == holed);
    }
    look_from_top(5.0);
    const QImage image = frame().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const double ratio = view_->devicePixelRatioF();
    const auto pixel = [&](double x, double y) {
        const QPoint at = widget_position(Eigen::Vector3d(x, y, 1.0));
        return QColor(image.pixel(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)));
    };
    const auto difference = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The background beside the plane, on the same rows as the samples (its gradient runs
    // vertically). The circle's markers sit at its centre and on it, so the hole is sampled
    // between them.
    const QColor background_in_row = pixel(-4.7, -0.5);
    const QColor background_below = pixel(-4.7, -2.0);
    // Through the hole: the background; on the plane around it: the surface.
    EXPECT_LT(difference(pixel(-0.5, -0.5), background_in_row), 12);
    EXPECT_LT(difference(pixel(0.4, -0.5), background_in_row), 12);
    EXPECT_GT(difference(pixel(2.5, -0.5), background_in_row), 60);
    EXPECT_GT(difference(pixel(0.0, -2.0), background_below), 60);
}

TEST_F(TrimSurfaceTest, ABoundaryOffTheSurfaceIsRefusedAndNothingIsMade)
{
    const int far_circle = plane_circle(10.0, 10.0);
    TrimSurfaceDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, plane_);
    dialog.wire_radio->setChecked(true);
    choose_curves(dialog, far_circle);
    QTest::mouseClick(button_named(dialog, "Add to Boundary →"), Qt::LeftButton);
    const auto before = entity_handles();
    const int surfaces_before = kernel_surface_count();
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
    EXPECT_NE(messages_[0].text.find("lie off the surface"), std::string::npos) << messages_[0].text;
    EXPECT_EQ(entity_handles(), before);
    EXPECT_EQ(kernel_surface_count(), surfaces_before);
    EXPECT_TRUE(dialog.isVisible() || dialog.result() != QDialog::Accepted);
}

} // namespace
