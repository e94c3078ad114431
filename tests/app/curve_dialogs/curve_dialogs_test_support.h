#pragma once

#include "selection/selection_test_support.h"

#include "dialogs/curves/curve_dialog_base.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The real window with the real kernel, and what a dialog would show in its boxes.
class CurveDialogTest : public SelectionWindowTest {
protected:
    struct Box {
        QString title;
        QString text;
    };

    // Keeps the dialog's boxes instead of showing them; questions get `answer`.
    void capture_boxes(CurveDialogBase& dialog, bool answer = true)
    {
        boxes_.clear();
        const auto keep = [this](const QString& title, const QString& text) { boxes_.push_back({title, text}); };
        dialog.show_critical = keep;
        dialog.show_warning = keep;
        dialog.show_information = keep;
        dialog.ask_question = [this, answer](const QString& title, const QString& text) {
            boxes_.push_back({title, text});
            return answer;
        };
    }

    // What the model holds: kernel curve and surface counts and the registry's handles.
    struct ModelState {
        int curves;
        int surfaces;
        std::vector<int> entities;
        bool operator==(const ModelState&) const = default;
    };
    ModelState model_state()
    {
        std::vector<int> handles;
        for (const auto& [handle, record] : registry_->entities) {
            handles.push_back(handle);
        }
        return {kernel_api().get_curves_count(), test_kernel().get_surfaces_count(), handles};
    }

    // The one entity registered since `before`, or 0.
    int new_entity(const ModelState& before) const
    {
        int found = 0;
        for (const auto& [handle, record] : registry_->entities) {
            if (std::find(before.entities.begin(), before.entities.end(), handle) == before.entities.end()) {
                found = found == 0 ? handle : -1;
            }
        }
        return found;
    }

    // Points of a curve at `count` evenly spaced parameters over its whole range.
    static std::vector<Eigen::Vector3d> curve_samples(int handle, int count = 64)
    {
        double t0 = 0.0;
        double t1 = 0.0;
        EXPECT_EQ(kernel_api().get_curve_parameter_range(handle, &t0, &t1), 1);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i < count; ++i) {
            Eigen::Vector3d p;
            const double t = t0 + (t1 - t0) * i / (count - 1);
            kernel_api().evaluate_curve_position(handle, t, &p.x(), &p.y(), &p.z());
            points.push_back(p);
        }
        return points;
    }

    // Points of a surface on a grid over its parameter domain.
    static std::vector<Eigen::Vector3d> surface_samples(int handle, int count = 12)
    {
        const auto domain = test_kernel().get_surface_parameter_domain(handle);
        EXPECT_TRUE(domain);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i < count && domain; ++i) {
            for (int j = 0; j < count; ++j) {
                const double u = domain->u_min + (domain->u_max - domain->u_min) * i / (count - 1);
                const double v = domain->v_min + (domain->v_max - domain->v_min) * j / (count - 1);
                if (const auto p = test_kernel().evaluate_surface_at_parameter(handle, u, v)) {
                    points.push_back(*p);
                }
            }
        }
        EXPECT_EQ(points.size(), static_cast<std::size_t>(count * count));
        return points;
    }

    std::vector<Box> boxes_;
};
