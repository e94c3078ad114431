#pragma once

#include "surface_curves/surface_curves_test_support.h"

#include "dialogs/surface_curves/surface_pick_group.h"

#include <QDialog>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>

// The real window and kernel with the surface-curve fixtures, and the steps the split, snip and
// trim dialog tests share.
class SurfaceEditsTest : public SurfaceCurvesTest {
protected:
    static QPushButton* button_named(QWidget& dialog, const QString& text)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    static void choose_surface(SurfacePickGroup& group, int handle)
    {
        const auto found = std::find(group.surface_handles.begin(), group.surface_handles.end(), handle);
        ASSERT_NE(found, group.surface_handles.end());
        group.surface_list->setCurrentRow(static_cast<int>(found - group.surface_handles.begin()));
    }

    struct Domain {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    };
    static Domain domain_of(int surface)
    {
        Domain domain;
        EXPECT_EQ(kernel_api().get_surface_parameter_ranges(surface, &domain.u0, &domain.u1, &domain.v0, &domain.v1), 1);
        return domain;
    }

    static Eigen::Vector3d surface_point(int surface, double u, double v)
    {
        const auto point = test_kernel().evaluate_surface_at_parameter(surface, u, v);
        EXPECT_TRUE(point.has_value());
        return point.value_or(Eigen::Vector3d::Constant(1e300));
    }

    int kernel_surface_count() const { return kernel_api().get_surfaces_count(); }

    // Presses Cancel on the dialog's next run off the GUI thread as soon as it waits for the
    // kernel, before the call can have ended.
    static void cancel_next_run(QDialog& dialog)
    {
        QTimer::singleShot(0, &dialog, [&dialog] {
            auto* progress = dialog.findChild<QProgressDialog*>("kernel_run_progress");
            ASSERT_NE(progress, nullptr);
            progress->cancel();
        });
    }
};
