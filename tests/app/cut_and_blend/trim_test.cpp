// Trimming through the dialog's widgets: rectangular windows and boundary loops, the trimmed
// surfaces re-read from the kernel.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "dialogs/cut_and_blend/trim_surface_dialog.h"
#include "dialogs/surface_curves/projection_direction_group.h"
#include "entities/display_resolution.h"
#include "gui/list_rows.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCell.h>
#include <vtkIdList.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <Eigen/Geometry>

#include <cstdlib>
#include <functional>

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
    // The boxes after a trim that made `made`: only the success report, naming the new surface.
    void expect_only_success(const std::vector<int>& made) const
    {
        ASSERT_EQ(messages_.size(), made.empty() ? 0U : 1U) << (messages_.empty() ? "" : messages_.front().text);
        if (!made.empty()) {
            EXPECT_EQ(messages_[0].title, "Success");
            EXPECT_EQ(messages_[0].text,
                      "Trimmed surface created successfully (Handle: " + std::to_string(made.back()) + ")");
        }
    }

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
        const std::vector<int> made = new_entities(before);
        expect_only_success(made);
        EXPECT_EQ(made.size(), cancel ? 0U : 1U);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !cancel);
        // Drawn in the same place, the base would flicker through its trimmed surface.
        EXPECT_EQ(window_->entity_lifecycle_manager->entities.at(plane_).visible, cancel);
        return made.size() == 1 ? made[0] : 0;
    }

    // Lines at the plane's height z = 1 through the corners in turn (the last back to the first
    // unless `open_end` leaves it short), registered as curves.
    std::vector<int> plane_polygon(const std::vector<Eigen::Vector2d>& corners, const Eigen::Vector2d* open_end = nullptr)
    {
        std::vector<int> lines;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Eigen::Vector2d& from = corners[k];
            const Eigen::Vector2d to = k + 1 < corners.size() ? corners[k + 1] : (open_end ? *open_end : corners[0]);
            lines.push_back(registered(kernel_api().create_curve_line(from.x(), from.y(), 1.0, to.x(), to.y(), 1.0), "line"));
        }
        return lines;
    }

    // The dialog on the fixture plane in wire mode with `boundary` as the outer curves, keeping the
    // inside.
    void wire_setup(TrimSurfaceDialog& dialog, const std::vector<int>& boundary)
    {
        record_messages(dialog);
        choose_surface(*dialog.surface_group, plane_);
        dialog.wire_radio->setChecked(true);
        for (const int curve : boundary) {
            choose_curves(dialog, curve);
            QTest::mouseClick(button_named(dialog, "Add to Boundary →"), Qt::LeftButton);
        }
    }

    // Presses Create: the trimmed surface it registered, or 0 with the message it showed.
    int press_create(TrimSurfaceDialog& dialog)
    {
        messages_.clear();
        const auto before = entity_handles();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        const std::vector<int> made = new_entities(before);
        return made.size() == 1 ? made[0] : 0;
    }

    // The area in the plane's model units of a trimmed surface of it (the kernel measures its
    // parameter plane, which spans 8 x 8 units).
    double plane_area(int trimmed) const
    {
        const TrimmedSurfaceInfo info = test_kernel().get_trimmed_surface_info(trimmed);
        EXPECT_TRUE(info.success) << info.error;
        const Domain domain = domain_of(plane_);
        return info.area * 64.0 / ((domain.u1 - domain.u0) * (domain.v1 - domain.v0));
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

// The boundary lists are picked with the mouse as a user does: each shows several whole rows at
// the dialog's own size, and grows when the dialog does.
TEST_F(TrimSurfaceTest, BoundaryListsShowSeveralRowsAndArePickedWithTheMouse)
{
    const std::vector<int> square = plane_polygon({{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}});
    TrimSurfaceDialog dialog(window_.get());
    record_messages(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    choose_surface(*dialog.surface_group, plane_);
    // On its mark: a radio button takes clicks on its circle and label only.
    QTest::mouseClick(dialog.wire_radio, Qt::LeftButton, Qt::NoModifier, QPoint(8, dialog.wire_radio->height() / 2));
    ASSERT_EQ(dialog.param_stack->currentIndex(), 1);
    QApplication::processEvents();
    QListWidget* lists[] = {dialog.available_curves_list, dialog.selected_outer_list, dialog.selected_holes_list};
    std::vector<int> heights;
    for (QListWidget* list : lists) {
        EXPECT_GE(list->height(), list_rows::rows_height(*list, 3)) << list->height();
        heights.push_back(list->height());
    }
    // A row picked with the mouse, then added with the button, fills the boundary list.
    for (const int curve : square) {
        QListWidget* available = dialog.available_curves_list;
        for (int row = 0; row < available->count(); ++row) {
            if (available->item(row)->data(Qt::UserRole).toInt() != curve) {
                continue;
            }
            available->scrollToItem(available->item(row));
            const QRect rect = available->visualItemRect(available->item(row));
            ASSERT_TRUE(available->viewport()->rect().contains(rect.center())) << "row " << row << " is not shown";
            QTest::mouseClick(available->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        }
        QTest::mouseClick(button_named(dialog, "Add to Boundary →"), Qt::LeftButton);
    }
    EXPECT_EQ(TrimSurfaceDialog::list_handles(*dialog.selected_outer_list), square);
    EXPECT_TRUE(dialog.status_label->text().startsWith("Ready to create wire-trimmed surface"))
        << dialog.status_label->text().toStdString();
    // Taller than its whole form, the dialog gives the extra height to its lists.
    dialog.resize(dialog.width() + 200, 2200);
    QApplication::processEvents();
    for (std::size_t k = 0; k < heights.size(); ++k) {
        EXPECT_GT(lists[k]->height(), heights[k]) << "list " << k << " did not grow with the dialog";
    }
}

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
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1U) << (messages_.empty() ? "" : messages_.front().text);
    expect_only_success(made);
    EXPECT_EQ(dialog.created_surface, made[0]);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The kernel names no trimmed kind; the model records it as what it is.
    EXPECT_EQ(window_->entity_lifecycle_manager->get_entity(made[0])->type, "trimmed_surface");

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
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1U) << (messages_.empty() ? "" : messages_.front().text);
    expect_only_success(made);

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

// The view's mesh of a plane with a small round hole has more vertices than its grid (the loop's
// points outnumber the grid points it removes): the trim says nothing on the console, and the view
// draws the whole region, its triangles covering the plane's area less the hole's polygon.
TEST_F(TrimSurfaceTest, AHoledMeshLargerThanItsGridIsDrawnWholeWithoutAWordOnTheConsole)
{
    const double r = 0.3;
    const int circle = registered(kernel_api().create_curve_circle(0.0, 0.0, 1.0, r, 0.0, 0.0, 1.0), "circle");
    testing::internal::CaptureStderr();
    const int holed = wire_trimmed_plane(circle, false);
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_NE(holed, 0);
    EXPECT_EQ(console.find("buffer"), std::string::npos) << console;
    const auto drawn = view_->entity_actors.find(holed);
    ASSERT_NE(drawn, view_->entity_actors.end());
    // The mapper may draw through a filter that gives the mesh its normals: what it draws, updated.
    drawn->second->GetMapper()->Update();
    auto* mesh = vtkPolyData::SafeDownCast(drawn->second->GetMapper()->GetInput());
    ASSERT_NE(mesh, nullptr);
    // A flat face, whose loops are polygons, is drawn on the coarsest grid.
    EXPECT_GT(mesh->GetNumberOfPoints(), display_resolution::kCoarsest * display_resolution::kCoarsest);
    double area = 0.0;
    for (vtkIdType cell = 0; cell < mesh->GetNumberOfCells(); ++cell) {
        double a[3], b[3], c[3];
        vtkIdList* ids = mesh->GetCell(cell)->GetPointIds();
        mesh->GetPoint(ids->GetId(0), a);
        mesh->GetPoint(ids->GetId(1), b);
        mesh->GetPoint(ids->GetId(2), c);
        area += 0.5 * ((Eigen::Vector3d(b) - Eigen::Vector3d(a)).cross(Eigen::Vector3d(c) - Eigen::Vector3d(a))).norm();
    }
    // The hole's polygon lies inside its circle and follows it closely at this resolution.
    EXPECT_GE(area, 64.0 - M_PI * r * r - 1e-9);
    EXPECT_NEAR(area, 64.0 - M_PI * r * r, 0.01);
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

// The square of side 2 about the origin with its last corner left open by a gap along its side:
// the tolerance decides which gaps close, healing bridges wider ones, and without either the
// trim is refused with the gap's width.
TEST_F(TrimSurfaceTest, TheToleranceAndHealingDecideWhichGapsCloseTheLoop)
{
    const std::vector<Eigen::Vector2d> corners = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
    struct Case {
        double gap, tolerance;
        bool heal;
        const char* refusal; // empty when the square is trimmed
    };
    // Ends meet within ten tolerances; healing bridges gaps up to twice that.
    const Case cases[] = {
        {0.005, 0.0001, false, "a gap of 0.005 is wider than the 0.001"},
        {0.005, 0.001, false, ""},
        {0.015, 0.001, false, "a gap of 0.015 is wider than the 0.01 within which curve ends meet"},
        {0.015, 0.001, true, ""},
        {0.025, 0.001, true, "and than the 0.02 that healing bridges"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.gap << " " << row.tolerance << " " << row.heal);
        const Eigen::Vector2d short_end(-1.0, -1.0 + row.gap);
        const std::vector<int> square = plane_polygon(corners, &short_end);
        TrimSurfaceDialog dialog(window_.get());
        wire_setup(dialog, square);
        dialog.tolerance_spin->setValue(row.tolerance);
        dialog.auto_heal_check->setChecked(row.heal);
        EXPECT_DOUBLE_EQ(dialog.trimmed_surface_options().position_tolerance, row.tolerance);
        EXPECT_EQ(dialog.trimmed_surface_options().auto_heal_gaps, row.heal);
        const int surfaces_before = kernel_surface_count();
        if (*row.refusal != '\0') {
            // The loop's own check runs before the dialog calls it ready: Create stays off, and
            // the status says which gap is too wide.
            const std::string status = dialog.status_label->text().toStdString();
            EXPECT_FALSE(dialog.create_button->isEnabled()) << status;
            EXPECT_NE(status.find("The boundary does not make a closed loop on the surface"), std::string::npos)
                << status;
            EXPECT_NE(status.find(row.refusal), std::string::npos) << status;
            EXPECT_EQ(press_create(dialog), 0);
            EXPECT_EQ(kernel_surface_count(), surfaces_before);
            continue;
        }
        EXPECT_TRUE(dialog.status_label->text().startsWith("Ready to create")) << dialog.status_label->text().toStdString();
        const int trimmed = press_create(dialog);
        ASSERT_NE(trimmed, 0) << (messages_.empty() ? "" : messages_[0].text);
        // The gap lies along the square's side, so the closed loop bounds the whole square.
        EXPECT_NEAR(plane_area(trimmed), 4.0, 1e-6);
        EXPECT_TRUE(plane_point_visible(trimmed, 0.0, 0.0));
        EXPECT_TRUE(plane_point_visible(trimmed, -0.99, -0.99));
        EXPECT_FALSE(plane_point_visible(trimmed, 1.5, 0.0));
    }
}

// A loop whose curves come within the join distance of each other where they do not join: the
// region it bounds is well defined, so it is trimmed as it stands unless topology validation is
// asked for, which refuses it.
TEST_F(TrimSurfaceTest, TopologyValidationRefusesALoopThatTouchesItself)
{
    // The second side runs back just above the first and leaves it 0.004 below the third side's
    // start: within 0.01, ten times the tolerance.
    const std::vector<int> pinched = plane_polygon({{-2.0, -1.0}, {2.0, -1.0}, {0.0, -0.996}, {0.0, 2.0}});
    for (const bool validate : {true, false}) {
        SCOPED_TRACE(validate ? "validated" : "not validated");
        TrimSurfaceDialog dialog(window_.get());
        wire_setup(dialog, pinched);
        dialog.validate_topology_check->setChecked(validate);
        EXPECT_EQ(dialog.trimmed_surface_options().validate_topology, validate);
        const int surfaces_before = kernel_surface_count();
        const int trimmed = press_create(dialog);
        if (validate) {
            EXPECT_EQ(trimmed, 0);
            ASSERT_EQ(messages_.size(), 1U);
            EXPECT_NE(messages_[0].text.find("Topology validation: "), std::string::npos) << messages_[0].text;
            EXPECT_NE(messages_[0].text.find("self-intersections"), std::string::npos) << messages_[0].text;
            EXPECT_EQ(kernel_surface_count(), surfaces_before);
        } else {
            ASSERT_NE(trimmed, 0) << (messages_.empty() ? "" : messages_[0].text);
            // The quadrilateral's own area (shoelace): 3.004.
            EXPECT_NEAR(plane_area(trimmed), 3.004, 1e-6);
            EXPECT_TRUE(plane_point_visible(trimmed, -0.5, 0.0));
        }
    }
}

// A circle above the plane lands where the chosen direction takes it: straight down for the
// nearest points, one unit on in x along (1, 0, -1), typed or as the view's direction.
TEST_F(TrimSurfaceTest, TheProjectionDirectionPlacesTheBoundaryOnTheSurface)
{
    const int high_circle = registered(kernel_api().create_curve_circle(0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 1.0), "circle");
    vtkCamera* camera = view_->renderer()->GetActiveCamera();
    camera->SetPosition(-4.0, 0.0, 6.0);
    camera->SetFocalPoint(0.0, 0.0, 2.0);
    struct Case {
        const char* name;
        int direction_id;
        double centre_x;
    };
    const Case cases[] = {{"closest point", 0, 0.0}, {"view", 1, 1.0}, {"surface normal", 2, 0.0}, {"custom", 3, 1.0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TrimSurfaceDialog dialog(window_.get());
        wire_setup(dialog, {high_circle});
        dialog.projection_group->button_group->button(row.direction_id)->setChecked(true);
        EXPECT_EQ(dialog.projection_group->vector_frame->isEnabled(), row.direction_id == 3);
        dialog.projection_group->vector_x->setText("1");
        dialog.projection_group->vector_y->setText("0");
        dialog.projection_group->vector_z->setText("-1");
        const int curves_before = kernel_curve_count();
        const int trimmed = press_create(dialog);
        ASSERT_NE(trimmed, 0) << (messages_.empty() ? "" : messages_[0].text);
        // The projected boundary served the trim only.
        EXPECT_EQ(kernel_curve_count(), curves_before);
        EXPECT_NEAR(plane_area(trimmed), M_PI, 0.05);
        for (const double dx : {-0.9, 0.0, 0.9}) {
            EXPECT_TRUE(plane_point_visible(trimmed, row.centre_x + dx, 0.0)) << dx;
        }
        EXPECT_FALSE(plane_point_visible(trimmed, row.centre_x - 1.1, 0.0));
        EXPECT_FALSE(plane_point_visible(trimmed, row.centre_x + 1.1, 0.0));
    }
    // A custom vector that is not one is refused before the kernel is asked.
    TrimSurfaceDialog dialog(window_.get());
    wire_setup(dialog, {high_circle});
    dialog.projection_group->custom_vector_radio->setChecked(true);
    for (const auto& [x, text] : {std::pair{"one", "must be three numbers"}, std::pair{"0", "cannot be zero"}}) {
        dialog.projection_group->vector_x->setText(x);
        dialog.projection_group->vector_z->setText("0");
        EXPECT_EQ(press_create(dialog), 0);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_NE(messages_[0].text.find(text), std::string::npos) << messages_[0].text;
    }
}

// The preview draws the trimmed surface the inputs make without keeping it, goes when the inputs
// change, and is gone however the dialog ends.
TEST_F(TrimSurfaceTest, ThePreviewIsATemporaryDisplayGoneOnEveryWayOut)
{
    const std::function<void(TrimSurfaceDialog&)> ways_out[] = {
        [](TrimSurfaceDialog& dialog) { QTest::mouseClick(button_named(dialog, "Cancel"), Qt::LeftButton); },
        [](TrimSurfaceDialog& dialog) { dialog.close(); },
        [](TrimSurfaceDialog& dialog) { QTest::mouseClick(dialog.create_button, Qt::LeftButton); },
    };
    for (std::size_t way = 0; way < std::size(ways_out); ++way) {
        SCOPED_TRACE(way);
        TrimSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        dialog.show();
        choose_surface(*dialog.surface_group, bicubic_);
        const Domain whole = domain_of(bicubic_);
        dialog.u_min_spin->setValue(whole.u0 + 0.2 * (whole.u1 - whole.u0));
        dialog.u_max_spin->setValue(whole.u0 + 0.5 * (whole.u1 - whole.u0));
        const auto entities_before = entity_handles();
        const int surfaces_before = kernel_surface_count();
        ASSERT_TRUE(dialog.preview_button->isEnabled());
        QTest::mouseClick(dialog.preview_button, Qt::LeftButton);
        EXPECT_TRUE(messages_.empty()) << messages_.front().text;
        vtkActor* shown = dialog.preview.actor();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(view_->shows_temporary_actor(shown));
        EXPECT_EQ(entity_handles(), entities_before);
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
        // The drawn window: the bicubic's x grows with one parameter alone, so the window's corners
        // bound the x of the mesh and reach it.
        double x_low = 1e300, x_high = -1e300;
        for (const double u : {dialog.u_min_spin->value(), dialog.u_max_spin->value()}) {
            for (const double v : {dialog.v_min_spin->value(), dialog.v_max_spin->value()}) {
                x_low = std::min(x_low, surface_point(bicubic_, u, v).x());
                x_high = std::max(x_high, surface_point(bicubic_, u, v).x());
            }
        }
        double bounds[6];
        shown->GetBounds(bounds);
        EXPECT_NEAR(bounds[0], x_low, 1e-6);
        EXPECT_NEAR(bounds[1], x_high, 1e-6);
        if (way == 0) {
            // A changed window leaves the preview stale: it goes at once.
            dialog.u_max_spin->setValue(whole.u0 + 0.6 * (whole.u1 - whole.u0));
            EXPECT_FALSE(view_->shows_temporary_actor(shown));
            EXPECT_EQ(dialog.preview.actor(), nullptr);
            QTest::mouseClick(dialog.preview_button, Qt::LeftButton);
            shown = dialog.preview.actor();
            ASSERT_NE(shown, nullptr);
        }
        ways_out[way](dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(view_->shows_temporary_actor(shown));
        EXPECT_EQ(dialog.preview.actor(), nullptr);
        EXPECT_EQ(kernel_surface_count(), surfaces_before + (way == 2 ? 1 : 0));
    }
}

} // namespace
