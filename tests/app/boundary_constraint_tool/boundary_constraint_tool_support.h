#pragma once

#include "continuity/continuity_test_support.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/step_widgets.h"
#include "gui/model_tree_selection.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// Bicubic patches over one unit of y with closed-form shapes, and the boundary tool over the real
// window. Nets run i along u (x) and j along v (y): the edge u = u_max of a patch at x in [0, 1]
// is the line x = 1, which is the edge u = u_min of a patch starting at x = 1.
namespace boundary_tool_test {

using ControlPoint = Eigen::Vector3d (*)(int i, int j);

// The plane z = 0 over [0, 1] x [0, 1].
inline Eigen::Vector3d flat_point(int i, int j) { return {i / 3.0, j / 3.0, 0.0}; }

// A plane rising at 20 degrees from the line x = 1: a crease against the flat patch.
inline Eigen::Vector3d crease_point(int i, int j)
{
    const double angle = 20.0 * std::numbers::pi / 180.0;
    return {1.0 + i / 3.0 * std::cos(angle), j / 3.0, i / 3.0 * std::sin(angle)};
}

// z = 0.5 (x - 1)^2 over [1, 2]: tangent to the flat patch along x = 1, with normal curvature 1
// across that edge against the flat patch's 0. The cubic Bernstein coefficients of s^2 are 0, 0,
// 1/3, 1.
inline Eigen::Vector3d bowl_point(int i, int j)
{
    const double coefficients[] = {0.0, 0.0, 1.0 / 3.0, 1.0};
    return {1.0 + i / 3.0, j / 3.0, 0.5 * coefficients[i]};
}

// The plane z = 0 over [1, 2] x [0, 1] with the two inner points of row 1 raised: the edge x = 1
// creases against the flat patch, by 20 degrees at its middle and not at all at its corners, so
// lowering those two points is a join that moves no edge.
inline Eigen::Vector3d inner_crease_point(int i, int j)
{
    const double lift = std::tan(20.0 * std::numbers::pi / 180.0) / 2.25;
    return {1.0 + i / 3.0, j / 3.0, i == 1 && (j == 1 || j == 2) ? lift : 0.0};
}

// The same plane with the two inner points of row 2 raised by 0.25: tangent to the flat patch
// along x = 1, with normal curvature up to 1.125 across that edge and none at its corners.
inline Eigen::Vector3d inner_bump_point(int i, int j)
{
    return {1.0 + i / 3.0, j / 3.0, i == 2 && (j == 1 || j == 2) ? 0.25 : 0.0};
}

inline Eigen::Vector3d shifted_flat_point(int i, int j) { return flat_point(i, j) + Eigen::Vector3d(5.0, 0.0, 0.0); }

inline int make_patch(ControlPoint point)
{
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const Eigen::Vector3d p = point(i, j);
            net.insert(net.end(), {p.x(), p.y(), p.z()});
        }
    }
    return kernel_api().create_surface_bspline_clamped(net.data(), 4, 4, 3, 3);
}

inline PointRows net_of(int surface)
{
    const auto net = test_kernel().get_surface_control_points(surface);
    EXPECT_TRUE(net);
    return net ? net->control_points : PointRows();
}

constexpr int edge_samples = 11;

// Points of the edit surface's edge u = u_min.
inline std::vector<Eigen::Vector3d> edge_points(int edit)
{
    const ParameterBox box = ParameterBox::of(edit);
    std::vector<Eigen::Vector3d> points;
    for (int k = 0; k < edge_samples; ++k) {
        points.push_back(SurfaceFrame::at(edit, box.u0, box.v0 + (box.v1 - box.v0) * k / (edge_samples - 1)).point);
    }
    return points;
}

// The largest angle (degrees) between the two surfaces' normals along the shared edge: the edit
// surface's u = u_min against the constraint surface's u = u_max.
inline double max_normal_angle(int edit, int constraint)
{
    const ParameterBox e = ParameterBox::of(edit);
    const ParameterBox c = ParameterBox::of(constraint);
    double largest = 0.0;
    for (int k = 0; k < edge_samples; ++k) {
        const double t = double(k) / (edge_samples - 1);
        const SurfaceFrame a = SurfaceFrame::at(edit, e.u0, e.v0 + (e.v1 - e.v0) * t);
        const SurfaceFrame b = SurfaceFrame::at(constraint, c.u1, c.v0 + (c.v1 - c.v0) * t);
        EXPECT_LT((a.point - b.point).norm(), 1e-9) << "the edges coincide";
        const Eigen::Vector3d na = a.normal();
        const Eigen::Vector3d nb = b.normal();
        largest = std::max(largest, std::atan2(na.cross(nb).norm(), std::abs(na.dot(nb))) * 180.0 / std::numbers::pi);
    }
    return largest;
}

// The largest normal curvature of the edit surface across its edge u = u_min.
inline double max_cross_curvature(int edit)
{
    const ParameterBox e = ParameterBox::of(edit);
    double largest = 0.0;
    for (int k = 0; k < edge_samples; ++k) {
        const SurfaceFrame f = SurfaceFrame::at(edit, e.u0, e.v0 + (e.v1 - e.v0) * k / (edge_samples - 1));
        largest = std::max(largest, std::abs(f.normal_curvature(f.su)));
    }
    return largest;
}

// Calls `action`, answering the modal box it opens; returns the box's title and text.
inline std::pair<QString, QString> answering_box(const std::function<void()>& action)
{
    std::pair<QString, QString> shown;
    // Polled: the box may open only after other events of the action were handled.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = {box->windowTitle(), box->text()};
            box->accept();
        }
    });
    poll.start();
    action();
    return shown;
}

// The tool with its own forms for Tabs 2 and 3 and no results widget, as when the step widgets
// cannot be made; StepWidgetWorkflow below has the step widgets.
class BoundaryConstraintWorkflow : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        step_widgets::offered() = {false, false, false};
        SelectionWindowTest::SetUp();
    }

    void TearDown() override
    {
        dialog.reset();
        SelectionWindowTest::TearDown();
        step_widgets::offered() = {};
    }

    void open_tool()
    {
        dialog = std::make_unique<BoundaryVisualizationDialog>(*window_);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    static void select(QListWidget* list, int handle)
    {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == handle) {
                list->item(row)->setSelected(true);
            }
        }
    }

    // Tab 1: the edit surface and its neighbour selected.
    void choose(int edit, int constraint)
    {
        select(dialog->target_surface_list, edit);
        select(dialog->neighbor_surface_list, constraint);
    }

    // Tab 1: the pair selected, its boundaries extracted and matched.
    void analyse(int edit, int constraint)
    {
        choose(edit, constraint);
        dialog->extract_button->click();
        dialog->analyze_button->click();
        ASSERT_TRUE(dialog->best_boundary_match);
        ASSERT_EQ(dialog->best_boundary_match->target_surface, edit);
    }

    // Tabs 1 and 2 done: the crease pair matched and its G1 constraints extracted. Returns the
    // edit surface, by default the one whose edge row the kernel's solution moves.
    int configure_g1_on_crease(ControlPoint edit_point = crease_point)
    {
        const int constraint = registered(make_patch(flat_point), "bspline_surface");
        const int edit = registered(make_patch(edit_point), "bspline_surface");
        open_tool();
        analyse(edit, constraint);
        dialog->g1_radio->setChecked(true);
        dialog->extract_constraints_btn->click();
        EXPECT_TRUE(dialog->extracted_constraints);
        return edit;
    }

    std::string log_text() const { return dialog->results_area->toPlainText().toStdString(); }
    bool logged(const QString& part) const { return dialog->results_area->toPlainText().contains(part); }

    // The entity's drawing spans what the kernel's geometry spans.
    void expect_drawing_follows_kernel(int handle) const
    {
        std::array<double, 6> drawn{};
        view_->entity_actors.at(handle)->GetBounds(drawn.data());
        const PointRows truth = test_kernel().get_surface_tessellation(handle, 50)->vertices;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(drawn[std::size_t(2 * axis)], truth.col(axis).minCoeff(), 1e-6) << "axis " << axis;
            EXPECT_NEAR(drawn[std::size_t(2 * axis + 1)], truth.col(axis).maxCoeff(), 1e-6) << "axis " << axis;
        }
    }

    void expect_listed_in_model_tree(int handle) const
    {
        // The Model Explorer lists entities in one batch 100 ms after the last change.
        QTest::qWait(150);
        QTreeWidget* tree = window_->selection_manager->_model_tree();
        ASSERT_NE(tree, nullptr);
        EXPECT_NE(model_tree_selection::find_item(*tree, handle), nullptr);
    }

    std::unique_ptr<BoundaryVisualizationDialog> dialog;
};

class StepWidgetWorkflow : public BoundaryConstraintWorkflow {
protected:
    void SetUp() override { SelectionWindowTest::SetUp(); }
};

} // namespace boundary_tool_test
