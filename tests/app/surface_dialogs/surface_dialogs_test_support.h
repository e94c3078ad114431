#pragma once

#include "selection/selection_test_support.h"

#include "binding/safe_tolvane.h"
#include "support/entity_types.h"
#include "dialogs/surfaces/surface_dialog_support.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

// The real window and kernel; dialogs made on it record the failures they show.
class SurfaceDialogTest : public SelectionWindowTest {
protected:
    // The kernel's point of the surface at (u, v).
    static Eigen::Vector3d at(int surface, double u, double v)
    {
        const HostPoint3D p = kernel_api().evaluate_surface_at_parameter(surface, u, v);
        return {p.x, p.y, p.z};
    }
    static std::array<double, 4> domain(int surface)
    {
        std::array<double, 4> d{};
        EXPECT_EQ(kernel_api().get_surface_parameter_domain(surface, &d[0], &d[1], &d[2], &d[3]), 0);
        return d;
    }
    // (u, v) samples across the whole domain, ends included.
    static std::vector<std::pair<double, double>> samples(int surface, int n = 7)
    {
        const auto d = domain(surface);
        std::vector<std::pair<double, double>> uv;
        for (int a = 0; a <= n; ++a) {
            for (int b = 0; b <= n; ++b) {
                uv.emplace_back(d[0] + (d[1] - d[0]) * a / n, d[2] + (d[3] - d[2]) * b / n);
            }
        }
        return uv;
    }
    static Eigen::Vector3d curve_at(int curve, double t)
    {
        double x = 0, y = 0, z = 0;
        kernel_api().evaluate_curve_position(curve, t, &x, &y, &z);
        return {x, y, z};
    }
    static int surface_count() { return kernel_api().get_surfaces_count(); }
    static int curve_count() { return kernel_api().get_curves_count(); }

    // The one surface registered since `before` (the registry's handles then).
    int new_surface(const std::vector<int>& before) const
    {
        std::vector<int> added;
        for (const auto& [handle, entity] : registry_->entities) {
            if (std::find(before.begin(), before.end(), handle) == before.end() &&
                !entity_types::is_curve(entity.type)) {
                added.push_back(handle);
            }
        }
        EXPECT_EQ(added.size(), 1u);
        return added.empty() ? 0 : added.front();
    }
    std::vector<int> handles() const
    {
        std::vector<int> all;
        for (const auto& [handle, entity] : registry_->entities) {
            all.push_back(handle);
        }
        return all;
    }

    // Silences the dialog's error box and keeps what it would have said.
    template <typename Dialog>
    void watch(Dialog& dialog)
    {
        dialog.failure.show_error = [this](const QString&, const QString& text) {
            shown_.push_back(text.toStdString());
        };
    }
    template <typename Dialog>
    static void press_create(Dialog& dialog)
    {
        auto* button = dialog.template findChild<QPushButton*>("create_button");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Takes the model's size as the one refused presses must leave.
    void remember_model()
    {
        surfaces_before_ = surface_count();
        curves_before_ = curve_count();
        entities_before_ = registry_->entities.size();
    }
    // A press that is refused: its reason shown, in the box and in the dialog, the dialog open and
    // the model as remember_model found it.
    template <typename Dialog>
    void expect_refused(Dialog& dialog, const std::string& words)
    {
        watch(dialog);
        press_create(dialog);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_FALSE(shown_.empty());
        EXPECT_NE(shown_.back().find(words), std::string::npos) << shown_.back();
        EXPECT_TRUE(dialog.failure.label()->isVisibleTo(&dialog));
        EXPECT_EQ(surface_count(), surfaces_before_);
        EXPECT_EQ(curve_count(), curves_before_);
        EXPECT_EQ(registry_->entities.size(), entities_before_);
        shown_.clear();
    }
    // Runs `body` with a binding of the given library candidates in place of the window's.
    template <typename Body>
    void with_kernel_library(const std::vector<std::filesystem::path>& candidates, Body&& body)
    {
        std::unique_ptr<SafeTolvane> loaded = std::move(window_->safe_kernel);
        window_->safe_kernel = std::make_unique<SafeTolvane>(candidates);
        body();
        window_->safe_kernel = std::move(loaded);
    }
    template <typename Body>
    void without_kernel_library(Body&& body)
    {
        with_kernel_library({}, body);
    }

    // A registered B-spline curve through the points (clamped, uniform knots).
    int registered_curve(const std::vector<Eigen::Vector3d>& points, int degree)
    {
        std::vector<double> xyz;
        for (const auto& p : points) {
            xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
        }
        const int n = int(points.size());
        std::vector<double> knots(std::size_t(n + degree + 1));
        for (int k = 0; k < n + degree + 1; ++k) {
            knots[std::size_t(k)] = std::clamp(double(k - degree) / double(n - degree), 0.0, 1.0);
        }
        return registered(kernel_api().create_curve_bspline(xyz.data(), n, knots.data(), int(knots.size()), degree));
    }

    std::vector<std::string> shown_;
    int surfaces_before_ = 0;
    int curves_before_ = 0;
    std::size_t entities_before_ = 0;
};
