#pragma once

#include "selection/selection_test_support.h"

#include "dialogs/surface_edit/surface_choice.h"
#include "dialogs/surface_edit/surface_edit_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

// The real window with three registered surfaces apart from each other in the top view: a 2 x 1
// plane at z = 0 (normal +z), a sphere of radius 2 about the origin and a bicubic patch with
// non-uniform knots.
class SurfaceEditTest : public SelectionWindowTest {
protected:
    static constexpr double sphere_radius = 2.0;

    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        const double plane_points[] = {0, -5, 0, 0, -4, 0, 2, -5, 0, 2, -4, 0};
        plane_ = registered(kernel_api().create_surface_bspline_clamped(plane_points, 2, 2, 1, 1));
        sphere_ = registered(kernel_api().create_surface_sphere(0.0, 0.0, 0.0, sphere_radius));
        std::array<double, 75> net{};
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                const int at = 3 * (j * 5 + i);
                net[at] = 5.0 + i;
                net[at + 1] = j;
                net[at + 2] = 0.3 * std::sin(1.1 * i) * std::cos(0.7 * j);
            }
        }
        const double u_knots[] = {0, 0, 0, 0, 0.3, 1, 1, 1, 1};
        const double v_knots[] = {0, 0, 0, 0, 0.7, 1, 1, 1, 1};
        bicubic_ = registered(kernel_api().create_surface_bspline(net.data(), 5, 5, u_knots, 9, v_knots, 9, 3, 3));
        for (const int handle : {plane_, sphere_, bicubic_}) {
            registry_->set_control_points_visibility(handle, false);
        }
    }

    template <typename Dialog>
    Dialog* open_dialog(const std::string& handler)
    {
        window_->run_named_command(handler);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                return dialog;
            }
        }
        ADD_FAILURE() << "the command " << handler << " opened no dialog";
        return nullptr;
    }

    // Presses the dialog's apply button, answering the first box it opens, also one that follows a
    // kernel run off the GUI thread; the box's text or "".
    static QString apply_answering(SurfaceEditDialog* dialog)
    {
        QString text;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&text, &answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
                answer.stop();
            }
        });
        answer.start(10);
        QTest::mouseClick(dialog->apply_button, Qt::LeftButton);
        return text;
    }

    // Presses the apply button and cancels the kernel run as soon as it waits for the kernel,
    // before the call can have ended; the text of the box that follows.
    static QString apply_cancelling(SurfaceEditDialog* dialog)
    {
        QTimer::singleShot(0, dialog, [dialog] {
            auto* progress = dialog->findChild<QProgressDialog*>("kernel_run_progress");
            ASSERT_NE(progress, nullptr);
            progress->cancel();
        });
        return apply_answering(dialog);
    }

    std::vector<int> handles_now() const
    {
        std::vector<int> handles;
        for (const auto& [handle, entity] : registry_->entities) {
            handles.push_back(handle);
        }
        return handles;
    }

    // Registered handles that are not in `before`.
    std::vector<int> new_handles(const std::vector<int>& before) const
    {
        std::vector<int> made;
        for (const int handle : handles_now()) {
            if (std::find(before.begin(), before.end(), handle) == before.end()) {
                made.push_back(handle);
            }
        }
        return made;
    }

    struct Domain {
        double u0, u1, v0, v1;
    };
    static Domain domain_of(int surface)
    {
        Domain d{};
        EXPECT_EQ(kernel_api().get_surface_parameter_ranges(surface, &d.u0, &d.u1, &d.v0, &d.v1), 1);
        return d;
    }
    static Eigen::Vector3d point_of(int surface, double u, double v)
    {
        const HostPoint3D p = kernel_api().evaluate_surface_at_parameter(surface, u, v);
        return {p.x, p.y, p.z};
    }

    int plane_ = 0;
    int sphere_ = 0;
    int bicubic_ = 0;
};
