#pragma once

#include "selection/selection_test_support.h"

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>
#include <QMessageBox>

#include <cmath>
#include <set>
#include <string>
#include <vector>

// A box the dialog showed: its icon, title and text.
struct ShownMessage {
    QMessageBox::Icon icon;
    std::string title;
    std::string text;
};

// The real window and kernel, with the fixture surfaces of these tests registered: a bicubic
// patch with non-uniform knots, the plane z = 1, a sphere of radius 2 at the origin and a
// cylinder of radius 1 along Z from z = 0 to z = 2.
class SurfaceCurvesTest : public SelectionWindowTest {
protected:
    static constexpr double sphere_radius = 2.0;
    static constexpr double cylinder_radius = 1.0;

    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        bicubic_ = registered(make_bicubic(), "bspline_surface");
        plane_ = registered(kernel_api().create_surface_plane(-4.0, -4.0, 1.0, 8.0, 0.0, 0.0, 0.0, 8.0, 0.0), "plane");
        sphere_ = registered(kernel_api().create_surface_sphere(0.0, 0.0, 0.0, sphere_radius), "sphere");
        cylinder_ = registered(
            kernel_api().create_surface_cylinder(0.0, 0.0, 0.0, cylinder_radius, 0.0, 0.0, 1.0, 2.0), "cylinder");
    }

    // 5 x 4 control points, degree 3 in both directions, u knots not evenly spaced.
    static int make_bicubic()
    {
        std::vector<double> points;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                points.push_back(i * 1.0);
                points.push_back(j * 1.2);
                points.push_back(0.3 * std::sin(i + 0.7 * j) + 0.1 * i * j);
            }
        }
        const double u_knots[] = {0.0, 0.0, 0.0, 0.0, 0.3, 1.0, 1.0, 1.0, 1.0};
        const double v_knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
        return kernel_api().create_surface_bspline(points.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3);
    }

    // Replaces the dialog's boxes by a record of them.
    template <typename Dialog>
    void record_messages(Dialog& dialog)
    {
        dialog.show_message = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            messages_.push_back({icon, title.toStdString(), text.toStdString()});
        };
    }

    static Eigen::Vector3d curve_point(int curve, double t)
    {
        double x = 0.0, y = 0.0, z = 0.0;
        EXPECT_EQ(kernel_api().evaluate_curve_position(curve, t, &x, &y, &z), 0);
        return {x, y, z};
    }

    struct Range {
        double start = 0.0;
        double end = 0.0;
    };
    static Range curve_range(int curve)
    {
        Range range;
        EXPECT_EQ(kernel_api().get_curve_parameter_range(curve, &range.start, &range.end), 1);
        return range;
    }

    // `count` points spread evenly over the curve's own parameter interval, ends included.
    static std::vector<Eigen::Vector3d> curve_samples(int curve, int count = 21)
    {
        const Range range = curve_range(curve);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i < count; ++i) {
            points.push_back(curve_point(curve, range.start + (range.end - range.start) * i / (count - 1)));
        }
        return points;
    }

    std::string registered_type(int handle) const
    {
        const auto found = registry_->entities.find(handle);
        return found == registry_->entities.end() ? std::string("(not registered)") : found->second.type;
    }

    std::set<int> entity_handles() const
    {
        std::set<int> handles;
        for (const auto& [handle, entity] : registry_->entities) {
            handles.insert(handle);
        }
        return handles;
    }

    // Handles registered since `before`, in creation order.
    std::vector<int> new_entities(const std::set<int>& before) const
    {
        std::vector<int> made;
        for (const int handle : entity_handles()) {
            if (!before.contains(handle)) {
                made.push_back(handle);
            }
        }
        return made;
    }

    int kernel_curve_count() const { return kernel_api().get_curves_count(); }

    // The menu action opens a visible, non-modal dialog of the class, listed among the
    // application's active dialogs until it is rejected.
    void expect_action_opens(const char* action, const char* dialog_class)
    {
        SCOPED_TRACE(action);
        const std::size_t open = window_->_active_dialogs.size();
        window_->handle_action(action);
        ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
        QDialog* dialog = window_->_active_dialogs.back();
        EXPECT_STREQ(dialog->metaObject()->className(), dialog_class);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_NE(last_line().find(std::string(action) + " completed"), std::string::npos) << last_line();
        dialog->reject();
        EXPECT_EQ(window_->_active_dialogs.size(), open);
    }

    int bicubic_ = 0;
    int plane_ = 0;
    int sphere_ = 0;
    int cylinder_ = 0;
    std::vector<ShownMessage> messages_;
};
