/*
 * Checks what a click in the viewport delivers while a dialog has asked for a curve, a surface or
 * a point. Each test starts a picking mode with a dialog and a callback, clicks at world positions
 * and looks at what the callback received. Curve and surface modes are flagged twice, in the
 * selection manager and in the view, and both flags have to follow start and stop. A mode outlasts
 * a pick: it ends when it is stopped or when the dialog that owns it is destroyed. Whether a click
 * counts goes by the kind of entity it meets, and a click of the wrong kind is reported in the
 * status line only.
 */
#include "selection/selection_test_support.h"

#include <QDialog>

#include <optional>
#include <utility>

namespace {

// Curves, surfaces and the kinds the handle ranges get wrong, side by side in the top view.
class PickingTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Runs from x = -4 to x = -2 at y = 3, so a click at (-3, 3, 0) meets its midpoint. The
        // other entities are laid out around it with gaps between them, and the place at (0, -3)
        // stays empty.
        curve_ = registered(kernel_api().create_curve_line(-4.0, 3.0, 0.0, -2.0, 3.0, 0.0));
        surface_ = registered(make_flat_patch_at(0.0, 3.0), "bspline_surface");
        // Its control net would take clicks meant for the surface.
        registry_->set_control_points_visibility(surface_, false);
        // An N-sided patch (handles from 30000), a curve on a surface (from 60000) and a sphere as
        // the registry keeps them: a record of the type and a main actor in the view.
        VTKGeometryFactory factory(&test_kernel());
        const int sphere_geometry = make_flat_patch_at(3.0, -3.0);
        // The actor shows a flat patch, but it is filed under the sphere's handle with the type
        // "sphere". A click on it therefore tests how the handle is classified, not what the shape
        // looks like.
        stand_in(sphere_, "sphere", factory.create_entity_actor(VellaroSafeEntity("bspline_surface", sphere_geometry)));
        const int patch_geometry = make_flat_patch_at(3.0, 3.0);
        stand_in(nsided_patch_, "Surface", factory.create_entity_actor(VellaroSafeEntity("bspline_surface", patch_geometry)));
        const int cos_geometry = kernel_api().create_curve_line(-4.0, -3.0, 0.0, -2.0, -3.0, 0.0);
        stand_in(curve_on_surface_, "curve_on_surface", factory.create_entity_actor(VellaroSafeEntity("line", cos_geometry)));
        look_from_top();
    }

    // Supplies the two things a pick needs: a record that gives the handle its type, and an actor
    // that leads the view from the click to the handle. The kernel has no geometry under this
    // handle. emplace() keeps a record that is already there, so the handle must be unused.
    void stand_in(int handle, const std::string& type, vtkSmartPointer<vtkActor> actor)
    {
        registry_->entities.emplace(handle, VellaroSafeEntity(type, handle));
        view_->register_entity_actor(handle, std::move(actor));
    }

    int curve_ = 0;
    int surface_ = 0;
    // These three handles are fixed, unlike the two above, which come from registering kernel
    // geometry.
    const int sphere_ = 40900;
    const int nsided_patch_ = 30001;
    const int curve_on_surface_ = 60001;
};

TEST_F(PickingTest, EachModeHandsOnlyItsOwnKindToTheDialog)
{
    const Eigen::Vector3d curve_at(-3.0, 3.0, 0.0), surface_at(0.25, 3.25, 0.0), patch_at(3.0, 3.0, 0.0),
        cos_at(-3.0, -3.0, 0.0), sphere_at(3.0, -3.0, 0.0), empty_at(0.0, -3.0, 0.0);
    struct Case {
        bool curve_mode;
        const char* target;
        Eigen::Vector3d where;
        // Empty when the dialog must not be called.
        std::optional<int> expected;
        std::string line;
    };
    const std::string not_curve = "Selected object is not a curve or no handle found";
    const std::string not_surface = "Selected object is not a surface or no handle found";
    const Case cases[] = {
        {true, "curve", curve_at, curve_, ""},
        {true, "surface", surface_at, std::nullopt, not_curve},
        {true, "N-sided patch", patch_at, std::nullopt, not_curve},
        {true, "curve on surface", cos_at, curve_on_surface_, ""},
        {true, "sphere", sphere_at, std::nullopt, not_curve},
        {true, "empty space", empty_at, std::nullopt, "🎯 Selection cleared"},
        {false, "curve", curve_at, std::nullopt, not_surface},
        {false, "surface", surface_at, surface_, ""},
        {false, "N-sided patch", patch_at, nsided_patch_, ""},
        {false, "curve on surface", cos_at, std::nullopt, not_surface},
        {false, "sphere", sphere_at, sphere_, ""},
        {false, "empty space", empty_at, std::nullopt, "🎯 Selection cleared"},
    };
    QDialog dialog;
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.curve_mode ? "curve" : "surface") + " picking, click on " + row.target);
        std::vector<int> received;
        const auto callback = [&received](int handle) { received.push_back(handle); };
        if (row.curve_mode) {
            window_->start_curve_picking_mode(&dialog, callback);
        } else {
            window_->start_surface_picking_mode(&dialog, callback);
        }
        // Drops whatever starting the mode wrote, so an expected empty line proves that the click
        // itself reported nothing.
        forget_last_line();
        click_at(row.where);
        // The expected handle becomes a vector of one, so a missing call and a doubled call both
        // fail.
        EXPECT_EQ(received, row.expected ? std::vector<int>{*row.expected} : std::vector<int>{});
        EXPECT_EQ(last_line(), row.line);
        EXPECT_TRUE(row.curve_mode ? window_->selection_manager->_curve_picking_active : window_->selection_manager->_surface_picking_active);
        EXPECT_TRUE(row.curve_mode ? view_->curve_picking_mode : view_->surface_picking_mode);
        // The mode stays on: a second click is delivered as well.
        if (row.expected) {
            click_at(row.where);
            EXPECT_EQ(received.size(), 2U);
        }
        // Has to happen before the row ends, because the callback holds a reference to this row's
        // received.
        row.curve_mode ? window_->stop_curve_picking_mode() : window_->stop_surface_picking_mode();
        EXPECT_FALSE(view_->curve_picking_mode || view_->surface_picking_mode);
    }
}

TEST_F(PickingTest, APointPickMakesAKernelPointWhereTheClickMeetsTheModel)
{
    QDialog dialog;
    std::vector<Eigen::Vector3d> received;
    window_->start_point_picking_mode(&dialog, [&received](double x, double y, double z) { received.emplace_back(x, y, z); });
    // The callback gets coordinates and no handle, so the new point is found as the one handle
    // that is not in this snapshot.
    std::set<int> before;
    for (const auto& [handle, record] : registry_->entities) {
        before.insert(handle);
    }
    click_at(Eigen::Vector3d(0.1, 3.1, 0.0));
    ASSERT_EQ(received.size(), 1U);
    // The dialog gets the world position under the click: on the patch, at z = 0.
    EXPECT_LT((received[0] - Eigen::Vector3d(0.1, 3.1, 0.0)).norm(), 0.05);
    ASSERT_EQ(registry_->entities.size(), before.size() + 1);
    int point = 0;
    for (const auto& [handle, record] : registry_->entities) {
        if (!before.contains(handle)) {
            point = handle;
            EXPECT_EQ(record.type, "point");
        }
    }
    const auto stored = test_kernel().get_point_coordinates(point);
    ASSERT_TRUE(stored);
    // Much tighter than the 0.05 above, which leaves room for the click landing on a whole pixel.
    // Here both values come from the same pick and must agree.
    EXPECT_LT((*stored - received[0]).norm(), 1e-9);
    // The click was used up by the pick and must not select the patch it landed on.
    EXPECT_TRUE(view_->selected_handles.empty());
    window_->stop_point_picking_mode();
}

TEST_F(PickingTest, WithoutAKernelLibraryAPointPickCreatesNothing)
{
    // The registry keeps its pointer to the loaded binding; only the application's own changes.
    std::unique_ptr<SafeTolvane> loaded = std::exchange(window_->safe_kernel, std::make_unique<SafeTolvane>(
                                                                                  std::vector<std::filesystem::path>{}));
    QDialog dialog;
    int calls = 0;
    window_->start_point_picking_mode(&dialog, [&calls](double, double, double) { ++calls; });
    const std::size_t before = registry_->entities.size();
    click_at(Eigen::Vector3d(0.0, 3.0, 0.0));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(registry_->entities.size(), before);
    EXPECT_EQ(last_line(), "No point was created: the kernel library is not available");
    window_->stop_point_picking_mode();
    // Handed back before this function returns, since the local owner would otherwise destroy the
    // binding while the registry still points to it.
    window_->safe_kernel = std::move(loaded);
}

TEST_F(PickingTest, ADestroyedDialogIsNeverCalledAndTheNewestCallerGetsThePicks)
{
    int first_calls = 0;
    int second_calls = 0;
    auto first = std::make_unique<QDialog>();
    QDialog second;
    // Both dialogs ask for the same mode in turn. The second start takes over the callback, so the
    // one click counts 0 for the first and 1 for the second.
    window_->start_curve_picking_mode(first.get(), [&first_calls](int) { ++first_calls; });
    window_->start_curve_picking_mode(&second, [&second_calls](int) { ++second_calls; });
    click_at(Eigen::Vector3d(-3.0, 3.0, 0.0));
    EXPECT_EQ(first_calls, 0);
    EXPECT_EQ(second_calls, 1);
    // The first dialog no longer owns the mode: its end leaves the second one's mode on.
    first.reset();
    EXPECT_TRUE(view_->curve_picking_mode);

    auto gone = std::make_unique<QDialog>();
    int gone_calls = 0;
    window_->start_surface_picking_mode(gone.get(), [&gone_calls](int) { ++gone_calls; });
    // No stop call is made here: the end of the owning dialog alone has to clear both flags and
    // write the status line.
    gone.reset();
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
    EXPECT_FALSE(view_->surface_picking_mode);
    EXPECT_EQ(last_line(), "📍 Surface picking mode deactivated");
    window_->stop_curve_picking_mode();
    click_at(Eigen::Vector3d(0.25, 3.25, 0.0));
    EXPECT_EQ(gone_calls, 0);
    // With both modes off the click is an ordinary selection.
    EXPECT_EQ(selection(), std::set<int>{surface_});
}

TEST_F(PickingTest, ACallbackThatStopsItsOwnModeEndsThePickCleanly)
{
    QDialog dialog;
    std::vector<int> received;
    // The stop comes from inside the callback, while the pick is still being delivered. The handle
    // is stored first, so this click still counts as a pick.
    window_->start_curve_picking_mode(&dialog, [&](int handle) {
        received.push_back(handle);
        window_->stop_curve_picking_mode();
    });
    click_at(Eigen::Vector3d(-3.0, 3.0, 0.0));
    // The same spot again, now with the mode off: received stays at one handle and the click
    // selects the curve instead.
    click_at(Eigen::Vector3d(-3.0, 3.0, 0.0));
    EXPECT_EQ(received, std::vector<int>{curve_});
    EXPECT_EQ(selection(), std::set<int>{curve_});
}

} // namespace
