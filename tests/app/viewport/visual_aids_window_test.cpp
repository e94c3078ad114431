// The registry's actors in the real window: what the viewport knows follows creation, redraws and
// deletion, and the normal arrow shows where the surface's normal projects.
#include "viewport_test_support.h"

#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkRenderer.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Each test builds its own application window, changes a surface through the registry and then
// checks that the places which know its actors still tell the same story. Those places are the
// registry's entity and actor lists, the view's entity_actors map and the renderer's own actor
// collection. The helper expect_consistent compares them for one handle, and renderer_holds
// answers for the renderer. One test walks a surface from creation to deletion; the other reads
// pixels of a grabbed frame to see where the normal arrow was drawn.
class VisualAidsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves the test body out but TearDown still runs, which is why TearDown
        // tests window_ for null.
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        REQUIRE_KERNEL();
        ASSERT_TRUE(home_.isValid());
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
        window_->show();
        // Showing a window only asks the window system for it; the wait makes sure it is really on
        // screen before a test renders or grabs a frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        view_ = window_->vtk_widget;
        registry_ = window_->entity_lifecycle_manager.get();
        ASSERT_NE(registry_, nullptr);
    }

    void TearDown() override
    {
        if (window_) {
            // The tests leave unsaved surfaces behind, so the question asked on closing is
            // answered here with discard; no user is there to answer it.
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
    }

    bool renderer_holds(vtkActor* wanted) const
    {
        vtkActorCollection* actors = view_->renderer()->GetActors();
        // The collection keeps its own cursor, so the walk must be reset or it would go on from
        // where the last one stopped.
        actors->InitTraversal();
        while (vtkActor* actor = actors->GetNextActor()) {
            if (actor == wanted) {
                return true;
            }
        }
        return false;
    }

    // The registry's actors of the handle, the viewport's registration and the renderer agree.
    void expect_consistent(int handle)
    {
        const VellaroSafeEntity* entity = registry_->get_entity(handle);
        const auto main = registry_->actors_for(std::to_string(handle));
        const auto known = view_->entity_actors.find(handle);
        // For a deleted entity the agreement is that nobody knows the handle any more. The return
        // also keeps the null entity from being dereferenced below.
        if (entity == nullptr) {
            EXPECT_TRUE(registry_->all_actors_of(handle).empty());
            EXPECT_EQ(known, view_->entity_actors.end());
            return;
        }
        // A failed ASSERT leaves only this helper, and it must come before main[0] is read. The
        // key is the bare handle, so helper actors filed under a suffix such as "_surface_normal"
        // are not counted.
        ASSERT_EQ(main.size(), 1U);
        EXPECT_EQ(entity->vtk_actor, main[0]);
        ASSERT_NE(known, view_->entity_actors.end());
        EXPECT_EQ(known->second, main[0]);
        for (const auto& actor : registry_->all_actors_of(handle)) {
            EXPECT_TRUE(renderer_holds(actor));
        }
    }

    QTemporaryDir home_;
    // Members are destroyed in reverse order, so the window goes before the settings it was given
    // as a plain pointer.
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
    EnhancedVTKWidget* view_ = nullptr;
    EntityLifecycleManager* registry_ = nullptr;
};

TEST_F(VisualAidsWindowTest, ActorsStayConsistentThroughTheirLifecycle)
{
    const int surface = make_flat_patch();
    ASSERT_TRUE(registry_->on_entity_created(surface));
    struct Step {
        const char* name;
        std::function<void()> act;
        bool main_replaced;
    };
    // Held, so that a new actor cannot take the old one's address.
    vtkSmartPointer<vtkActor> before;
    // The steps build on each other and their order matters: the last one removes the surface from
    // the kernel, after which nothing could be redrawn.
    const std::vector<Step> steps{
        {"creation", [] {}, false},
        {"update", [&] { registry_->update_vtk_actor(surface); }, true},
        {"control points hidden", [&] { registry_->update_control_points_visibility(surface, false); }, false},
        {"normal shown", [&] { registry_->update_surface_normal_visibility(surface, true); }, false},
        {"update after an edit", [&] { registry_->update_control_point(surface, 4, {0, 0, 0.5}); }, true},
        {"update whose drawing fails",
         [&] {
             // The surface is deleted behind the registry's back, so the redraw has no geometry.
             // The old actor must then stay registered and in the renderer.
             test_kernel().delete_surface(surface);
             registry_->update_vtk_actor(surface);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        before = registry_->get_entity(surface)->vtk_actor;
        step.act();
        expect_consistent(surface);
        // Comparing with the flag catches both mistakes: an actor that should have been replaced
        // and was not, and one replaced without need.
        EXPECT_EQ(registry_->get_entity(surface)->vtk_actor != before, step.main_replaced);
        if (step.main_replaced) {
            EXPECT_FALSE(renderer_holds(before));
        }
    }
    // The normal was switched on in the fourth step, so it must have survived the two updates
    // after it without being doubled.
    EXPECT_EQ(registry_->actors_for(std::to_string(surface) + "_surface_normal").size(), 1U);
    // Taken before the deletion, because afterwards the registry's list for this handle is empty.
    const auto all = registry_->all_actors_of(surface);
    ASSERT_TRUE(registry_->delete_entity(surface));
    expect_consistent(surface);
    for (const auto& actor : all) {
        EXPECT_FALSE(renderer_holds(actor));
    }
    // An unknown handle answers false and changes nothing.
    const std::size_t known = view_->entity_actors.size();
    EXPECT_FALSE(registry_->update_control_points_visibility(surface, true));
    EXPECT_FALSE(registry_->delete_entity(surface));
    EXPECT_EQ(view_->entity_actors.size(), known);
}

TEST_F(VisualAidsWindowTest, NormalArrowShowsRedWhereTheNormalProjects)
{
    // A plane tilted 30° about X, seen from the top.
    const double c = std::cos(std::numbers::pi / 6);
    const double s = std::sin(std::numbers::pi / 6);
    // The plane's directions are (1, 0, 0) and (0, 0.866, 0.5), whose cross product is (0, -0.5,
    // 0.866). Without the tilt the arrow would point straight at the viewer and shrink to a spot.
    const int plane = kernel_api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, c, s);
    ASSERT_TRUE(registry_->on_entity_created(plane));
    ASSERT_TRUE(registry_->update_surface_normal_visibility(plane, true));
    // Only the arrow is drawn, so that the pixels tell it apart from the plane.
    registry_->get_entity(plane)->vtk_actor->SetVisibility(false);
    window_->handle_action("set_view", Json{{"view", "top"}});
    const QImage image = view_->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const auto ranges = test_kernel().get_surface_parameter_ranges(plane);
    ASSERT_TRUE(ranges.has_value());
    const auto centre = test_kernel().evaluate_surface_at_parameter(plane, (ranges->u_min + ranges->u_max) / 2,
                                                                    (ranges->v_min + ranges->v_max) / 2);
    ASSERT_TRUE(centre.has_value());
    const Eigen::Vector3d normal(0, -s, c);
    // The grabbed image is in device pixels and widget positions are in logical ones: at a ratio
    // of 2, (100, 50) is read at (200, 100).
    const double ratio = view_->devicePixelRatioF();
    auto pixel = [&](const Eigen::Vector3d& world) {
        const QPoint at = widget_position_in(*view_, world);
        return QColor(image.pixel(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)));
    };
    // Inside the arrow's head, at 85 % of its length.
    const QColor head = pixel(*centre + 0.85 * normal);
    EXPECT_GT(head.red(), 100);
    // Brightness alone would let grey through; a pixel of (120, 120, 120) passes the first check
    // but fails here, as 120 is not above 240.
    EXPECT_GT(head.red(), 2 * head.blue());
    EXPECT_GT(head.red(), 2 * head.green());
    // Beside the arrow the background shows.
    const QColor beside = pixel(*centre + 0.85 * normal + Eigen::Vector3d(0.5, 0, 0));
    EXPECT_LT(beside.red(), 60);
}

} // namespace
