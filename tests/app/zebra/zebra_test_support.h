/*
 * A test gets a real application window here, with short ways to create kernel surfaces, register
 * them with the window and look up what its 3-D view holds. SetUp skips on the offscreen platform
 * before anything is built, so window_ is still null when TearDown runs. A surface starts as a
 * kernel call, its handle passes through add(), and the same handle then finds its actor in the
 * view. window_ is built on a raw pointer to settings_, so the settings must be created first and
 * outlive it.
 */
#pragma once

#include "viewport/viewport_test_support.h"

#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/status_system.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkRenderer.h>

#include <QGuiApplication>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

// The real window with its 3-D view, and surfaces made through the real kernel.
class ZebraWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        REQUIRE_KERNEL();
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override
    {
        if (window_) {
            // The prompt is answered in advance, so close() needs nobody at a dialog even though
            // the test has created surfaces.
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
    }

    EnhancedVTKWidget& view() const { return *window_->vtk_widget; }
    vtkRenderer* renderer() const { return view().renderer(); }
    // at() throws for a handle without an actor, so a surface that never reached the view ends the
    // test instead of yielding a null pointer.
    vtkActor* surface_actor(int handle) const { return view().entity_actors.at(handle); }

    int add(int handle, const std::string& type)
    {
        // These are EXPECT checks because an ASSERT cannot be used in a function that returns a
        // value; a bad handle is reported and still returned.
        EXPECT_GT(handle, 0);
        EXPECT_TRUE(window_->entity_lifecycle_manager->on_entity_created(handle, type));
        return handle;
    }

    // Radius 1 about the z axis, from z = -1 to 1.
    int add_cylinder() { return add(kernel_api().create_surface_cylinder(0, 0, -1, 1, 0, 0, 1, 2), "cylinder"); }
    int add_plane() { return add(kernel_api().create_surface_plane(-1, -1, 0, 2, 0, 0, 0, 2, 0), "plane"); }

    // Two bilinear patches over x in [-1, 0] and [0, 1], y in [-1, 1], sharing the edge x = 0;
    // the first lies in z = 0, the second rises at 20 degrees.
    std::pair<int, int> add_creased_patches()
    {
        const double rise = std::tan(20.0 * std::numbers::pi / 180.0);
        const double flat[] = {-1, -1, 0, -1, 1, 0, 0, -1, 0, 0, 1, 0};
        const double tilted[] = {0, -1, 0, 0, 1, 0, 1, -1, rise, 1, 1, rise};
        return {add(kernel_api().create_surface_bspline_clamped(flat, 2, 2, 1, 1), "bspline_surface"),
                add(kernel_api().create_surface_bspline_clamped(tilted, 2, 2, 1, 1), "bspline_surface")};
    }

    // Actors in the view that carry a texture: the stripe actors.
    int stripe_actors_in_view() const
    {
        int count = 0;
        vtkActorCollection* actors = renderer()->GetActors();
        actors->InitTraversal();
        while (vtkActor* actor = actors->GetNextActor()) {
            count += actor->GetTexture() != nullptr ? 1 : 0;
        }
        return count;
    }

    bool in_view(vtkActor* actor) const { return renderer()->GetActors()->IsItemPresent(actor) != 0; }

    std::string status_text() const { return window_->status_system->current_message().toStdString(); }

    // Members are destroyed in reverse order of declaration, so window_ goes before the settings
    // it points to. Keep this order.
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
};
