#pragma once

#include "viewport/viewport_test_support.h"

#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/professional_right_panel.h"
#include "gui/right_panel_integration.h"
#include "gui/status_system.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A flat 3 x 3 B-spline patch over [-0.5, 0.5]^2 around (cx, cy) at z = 0.
inline int make_flat_patch_at(double cx, double cy)
{
    double points[27];
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            points[at++] = cx - 0.5 + 0.5 * i;
            points[at++] = cy - 0.5 + 0.5 * j;
            points[at++] = 0.0;
        }
    }
    return kernel_api().create_surface_bspline_clamped(points, 3, 3, 2, 2);
}

// The real main window with its view and the real kernel, seen from the top.
class SelectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        REQUIRE_KERNEL();
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
        asking_prompt_ = window_->clear_all_prompt;
        window_->clear_all_prompt = [](std::size_t) { return true; };
        // Earlier tests of this program leave kernel objects behind; start from an empty model.
        window_->clear_all();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        view_ = window_->vtk_widget;
        registry_ = window_->entity_lifecycle_manager.get();
    }

    void TearDown() override
    {
        if (window_) {
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
    }

    // Registers a kernel handle through the registry, as a dialog does.
    int registered(int handle, const std::optional<std::string>& type = std::nullopt)
    {
        EXPECT_GT(handle, 0);
        EXPECT_TRUE(registry_->on_entity_created(handle, type));
        return handle;
    }

    // Waits until the Model Explorer lists what was registered: it rebuilds a moment after the
    // last registration, later on a loaded machine, so the wait is for that and generously bounded.
    void wait_for_model_tree()
    {
        const QTimer& rebuild = window_->dock_manager->right_panel_integration->right_panel->update_timer;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rebuild.isActive(); }, 10000)) << "the model tree never rebuilt";
    }

    // The camera looks down on the origin from above and sees the given half-width.
    void look_from_top(double half_width = 5.0)
    {
        window_->handle_action("set_view", Json{{"view", "top"}});
        vtkCamera* camera = view_->renderer()->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetParallelScale(half_width);
        view_->renderer()->ResetCameraClippingRange();
        frame();
    }

    QImage frame() { return view_->grabFramebuffer(); }

    QPoint widget_position(const Eigen::Vector3d& world) const
    {
        return widget_position_in(*view_, world);
    }

    void click(const QPoint& position, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(view_, position);
        QTest::mouseClick(view_, Qt::LeftButton, modifiers, position);
    }

    void click_at(const Eigen::Vector3d& world, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        click(widget_position(world), modifiers);
    }

    // How many frames the view draws while `body` runs and the events it posts are handled.
    template <typename Body>
    int frames_drawn(Body&& body)
    {
        frame();
        QTest::qWait(30);
        int frames = 0;
        auto counter = vtkSmartPointer<vtkCallbackCommand>::New();
        counter->SetClientData(&frames);
        counter->SetCallback([](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
        const unsigned long tag = view_->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter);
        body();
        QTest::qWait(30);
        view_->GetRenderWindow()->RemoveObserver(tag);
        return frames;
    }

    std::set<int> selection() const
    {
        return {view_->selected_handles.begin(), view_->selected_handles.end()};
    }

    bool shown(int handle) const { return view_->entity_actors.at(handle)->GetVisibility() != 0; }

    std::array<double, 3> colour_of(int handle) const
    {
        std::array<double, 3> colour{};
        view_->entity_actors.at(handle)->GetProperty()->GetColor(colour.data());
        return colour;
    }

    // The user log's newest line as the status bar shows it (marks "✅", "❌", "⚠️" removed).
    std::string last_line() const { return window_->status_system->status_label->text().toStdString(); }
    void forget_last_line() { window_->status_system->status_label->clear(); }

    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
    EnhancedVTKWidget* view_ = nullptr;
    EntityLifecycleManager* registry_ = nullptr;
    // The Clear All question as the window asks it.
    std::function<bool(std::size_t)> asking_prompt_;
};
