/*
 * Drives the real main window with Qt mouse events and named actions, then reads the outcome from
 * the view's selection, the camera, the actors, the kernel's model or the drawn pixels. The
 * fixture registers a line and a red patch and sets the top view, so world x and y lie flat on the
 * screen and z points at the viewer. Tests project a world point to widget coordinates and click
 * there, which depends on the current camera and window size. The view's interaction_mode decides
 * whether a left drag turns the camera or moves control points, and a right click switches it.
 */
#include "viewport_test_support.h"

#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/actor_tags.h"
#include "entities/control_point_glyphs.h"
#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/control_point_interactor_style.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkCamera.h>
#include <vtkProperty.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A ball of radius 0.15 that can be picked but carries no tag or handle; the gizmo test adds the
// tags that decide how a click on it is treated.
vtkSmartPointer<vtkActor> sphere_at(const Eigen::Vector3d& centre)
{
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetCenter(centre.data());
    sphere->SetRadius(0.15);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(sphere->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    return actor;
}

// Copies the three numbers out. VTK's getters hand back a pointer into the camera itself, so a
// position kept as a pointer would change with the camera and every before-and-after comparison
// would pass.
Eigen::Vector3d vector_of(const double* xyz)
{
    return {xyz[0], xyz[1], xyz[2]};
}

// The real main window with its view, holding a line (y = 2) and a flat patch over [-1, 1]^2.
class ViewportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This check comes before any window is made. Google Test still calls TearDown after a
        // skip, which is why TearDown asks whether window_ exists.
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        REQUIRE_KERNEL();
        ASSERT_TRUE(home_.isValid());
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
        window_->show();
        // The view can be grabbed and projected into only once the window is really on the screen
        // with its final size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        view_ = window_->vtk_widget;

        VTKGeometryFactory factory(&test_kernel());
        line_ = make_test_line();
        surface_ = make_flat_patch();
        VellaroSafeEntity surface_entity("bspline_surface", surface_);
        // The strong red is set before the actor is made from the entity, and the pixel test at
        // the end tells the patch from the blue background by it.
        surface_entity.render_properties.color = {0.9, 0.1, 0.1};
        view_->register_entity_actor(line_, factory.create_entity_actor(VellaroSafeEntity("line", line_)));
        view_->register_entity_actor(surface_, factory.create_entity_actor(surface_entity));
        // Later tests count the renderer's actors starting from exactly these two, so another
        // actor registered here would shift their expected numbers.
        ASSERT_EQ(view_->entity_actors.size(), 2U);
        // From the top, the patch faces the viewer squarely and nothing hides its points. The
        // frame drawn afterwards brings the projection up to date before a test asks for a widget
        // position.
        window_->handle_action("set_view", Json{{"view", "top"}});
        frame();
    }

    void TearDown() override
    {
        if (window_) {
            // Some tests change the geometry, so the prompt is replaced by one that answers at
            // once; close() then does not wait for a person to choose.
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
    }

    // Draws one frame now and returns it.
    QImage frame() { return view_->grabFramebuffer(); }

    vtkCamera* camera() const { return view_->renderer()->GetActiveCamera(); }

    // Where a world point shows in the widget, in Qt's coordinates.
    QPoint widget_position(const Eigen::Vector3d& world) const
    {
        return widget_position_in(*view_, world);
    }

    // The pointer is moved there first, as a real mouse would be, then pressed and released on one
    // spot so that no drag arises. Drawing at the end makes colour changes visible without waiting
    // for the event loop.
    void click(const QPoint& position)
    {
        QTest::mouseMove(view_, position);
        QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, position);
        frame();
    }

    // The flat patch's control points as the factory draws them, registered in the record's order.
    PointRows show_patch_control_points()
    {
        PointRows points(9, 3);
        for (int k = 0; k < 9; ++k) {
            // Integer division and remainder rebuild the order of make_flat_patch, y fastest: k =
            // 5 gives 5 / 3 = 1 and 5 % 3 = 2, hence (0, 1, 0).
            points.row(k) << -1.0 + k / 3, -1.0 + k % 3, 0.0;
        }
        view_->register_control_point_actors(surface_, VTKGeometryFactory::create_control_points_actor(points));
        frame();
        return points;
    }

    // Toggles between "entity" and "control_point_interactive", so a second call goes back. The
    // corner (5, 5) lies clear of the geometry.
    void switch_mode()
    {
        QTest::mouseClick(view_, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    }

    // Asks for the position as it is now, after any drag. An index without a sphere makes value()
    // throw, which fails the test instead of returning a made-up point.
    Eigen::Vector3d sphere_centre(int index) const { return view_->control_points.position({surface_, index}).value(); }

    // The colour drawn for one control point of the patch.
    Eigen::Vector3d point_colour(int index) const
    {
        // Reads what is stored for drawing, as bytes from 0 to 255, and scales it to the 0 to 1
        // range used for colours elsewhere.
        double rgb[3];
        control_point_glyphs::points_of(view_->control_points.actors().at(surface_))->GetPointData()->GetScalars()->GetTuple(
            index, rgb);
        return Eigen::Vector3d(rgb[0], rgb[1], rgb[2]) / 255.0;
    }

    // Reads the colour from the actor's property, so it shows the highlight while the entity is
    // selected and the entity's own colour otherwise.
    std::array<double, 3> colour_of(int handle) const
    {
        std::array<double, 3> colour{};
        view_->entity_actors.at(handle)->GetProperty()->GetColor(colour.data());
        return colour;
    }

    QTemporaryDir home_;
    // Members are destroyed in reverse order, so the window goes before the settings whose raw
    // pointer it was given. Keep this order.
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
    // Borrowed from window_, which owns the widget; it stays null when SetUp is skipped early.
    EnhancedVTKWidget* view_ = nullptr;
    int line_ = 0;
    int surface_ = 0;
};

TEST_F(ViewportWindowTest, ClickSelectsTheSurfaceAndTheBackgroundClearsIt)
{
    // Taken before the click, because the highlight overwrites the actor's colour and clearing the
    // selection has to bring back exactly this one.
    const auto own_colour = colour_of(surface_);
    click(widget_position(Eigen::Vector3d::Zero()));
    ASSERT_EQ(view_->selected_handles, std::vector<int>{surface_});
    EXPECT_TRUE(view_->is_highlighted(surface_));
    EXPECT_FALSE(view_->is_highlighted(line_));
    EXPECT_EQ(colour_of(surface_), (std::array<double, 3>{1.0, 1.0, 0.0}));

    click(QPoint(5, 5));
    EXPECT_TRUE(view_->selected_handles.empty());
    EXPECT_FALSE(view_->is_highlighted(surface_));
    EXPECT_EQ(colour_of(surface_), own_colour);
}

TEST_F(ViewportWindowTest, ClickingLeavesTheCameraWhereItWas)
{
    // The position is compared after both kinds of click, one on an entity and one on the
    // background, since either could start a camera motion on the press.
    const Eigen::Vector3d position = vector_of(camera()->GetPosition());
    click(widget_position(Eigen::Vector3d::Zero()));
    click(QPoint(5, 5));
    EXPECT_LT((vector_of(camera()->GetPosition()) - position).norm(), 1e-12);
}

TEST_F(ViewportWindowTest, CurvePickingModeTakesTheClickBeforeSelection)
{
    vtkActor* picked = nullptr;
    // The mode stays on after a hit: the second click below reaches the callback without the mode
    // being set again.
    view_->curve_picking_mode = true;
    view_->curve_picking_callback = [&picked](vtkActor* actor) { picked = actor; };
    const Eigen::Vector3d position = vector_of(camera()->GetPosition());
    // The test line runs from (-2, 2, 0) to (2, 2, 0), so this is its middle, well clear of the
    // patch that ends at y = 1.
    click(widget_position(Eigen::Vector3d(0, 2, 0)));
    EXPECT_EQ(picked, view_->entity_actors.at(line_).GetPointer());
    // Whether the actor is a curve is the receiver's question: the view hands on whatever it hit
    // and leaves the selection alone.
    click(widget_position(Eigen::Vector3d::Zero()));
    EXPECT_EQ(picked, view_->entity_actors.at(surface_).GetPointer());
    EXPECT_TRUE(view_->selected_handles.empty());
    EXPECT_LT((vector_of(camera()->GetPosition()) - position).norm(), 1e-12);
    // A click on nothing is an ordinary click.
    picked = nullptr;
    // With nothing under the pointer the callback is not called, so picked keeps the null it was
    // just given.
    click(QPoint(5, 5));
    EXPECT_EQ(picked, nullptr);
}

TEST_F(ViewportWindowTest, SwitchingModeMidDragEndsTheCameraMotion)
{
    const QPoint start(200, 200);
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view_, start + QPoint(40, 10));
    ASSERT_TRUE(view_->interactor_style()->camera_in_motion());
    // The right press arrives while the left button is still down. The switch has to end the
    // running motion itself, since the left release comes later and in another mode.
    QTest::mousePress(view_, Qt::RightButton, Qt::NoModifier, start + QPoint(40, 10));
    EXPECT_EQ(view_->interaction_mode, "control_point_interactive");
    EXPECT_FALSE(view_->interactor_style()->camera_in_motion());

    // Read after the switch, because the first move had already turned the camera; from here on it
    // must stand still.
    const Eigen::Vector3d position = vector_of(camera()->GetPosition());
    QTest::mouseMove(view_, start + QPoint(120, 80));
    EXPECT_LT((vector_of(camera()->GetPosition()) - position).norm(), 1e-12);
    // Both buttons are released before the next part, so the drag in control-point mode starts
    // from a fresh press.
    QTest::mouseRelease(view_, Qt::RightButton, Qt::NoModifier, start + QPoint(120, 80));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, start + QPoint(120, 80));

    // In control-point mode a left drag leaves the camera alone.
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view_, start + QPoint(60, 30));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 30));
    EXPECT_LT((vector_of(camera()->GetPosition()) - position).norm(), 1e-12);

    QTest::mousePress(view_, Qt::RightButton, Qt::NoModifier, start);
    QTest::mouseRelease(view_, Qt::RightButton, Qt::NoModifier, start);
    EXPECT_EQ(view_->interaction_mode, "entity");
}

TEST_F(ViewportWindowTest, ControlPointsArePickedBeforeTheirEntityByTheirIndex)
{
    PointRows raised(9, 3);
    for (int k = 0; k < 9; ++k) {
        // The spheres float 0.2 above the patch with the surface right behind them, so a click on
        // one could hit either, and the point has to win.
        raised.row(k) << -1.0 + k / 3, -1.0 + k % 3, 0.2;
    }
    view_->register_control_point_actors(surface_, VTKGeometryFactory::create_control_points_actor(raised));
    // Registering again replaces the entity's actor in the view: one actor for all its points.
    const auto replacement = VTKGeometryFactory::create_control_points_actor(raised);
    view_->register_control_point_actors(surface_, replacement);
    // Three actors are the line, the patch and one actor for the nine points. A fourth would mean
    // that the first registration was left in the renderer.
    EXPECT_EQ(view_->renderer()->GetActors()->GetNumberOfItems(), 3);
    EXPECT_EQ(view_->control_points.point_count(surface_), 9);
    frame();

    const Eigen::Vector3d position = vector_of(camera()->GetPosition());
    // The first point has index 0, which must not be mistaken for no hit. Picking it leaves the
    // entity itself unselected.
    click(widget_position(raised.row(0)));
    using Id = ViewportControlPoints::Id;
    EXPECT_EQ(view_->control_points.selected(), (std::set<Id>{{surface_, 0}}));
    EXPECT_TRUE(view_->selected_handles.empty());
    // A click beside a point picks none (the selection stays); off the centre but on the drawn
    // sphere still picks the point.
    click(widget_position(raised.row(4)) + QPoint(12, 0));
    EXPECT_EQ(view_->control_points.selected(), (std::set<Id>{{surface_, 0}}));
    const QPoint edge = widget_position(raised.row(8)) + QPoint(4, 0);
    // Control adds to the selection, where a plain click would replace it. The spot is 4 pixels
    // off the centre, still on the sphere, while the 12 pixels tried above are outside it.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::ControlModifier, edge);
    EXPECT_EQ(view_->control_points.selected(), (std::set<Id>{{surface_, 0}, {surface_, 8}}));
    EXPECT_LT((point_colour(8) - Eigen::Vector3d(1, 0, 0)).norm(), 1e-12);
    // A channel of 0.8 is stored as a byte, and rounding to one of 255 steps can be off by up to
    // about 0.002, so the tolerance is 3e-3. Pure red has channels of 0 and 1 that survive
    // exactly.
    EXPECT_LT((point_colour(4) - Eigen::Vector3d(1, 0.8, 0)).norm(), 3e-3);
    // The frame draws each point in its own colour: red selected, orange-yellow otherwise.
    const QImage image = frame().convertToFormat(QImage::Format_RGB32);
    // The grabbed image is in device pixels but widget positions are in Qt's units: at a ratio of
    // 2, position (100, 50) is read at pixel (200, 100).
    const double ratio = view_->devicePixelRatioF();
    // (Off the centre, where the highlight of the lights is palest.)
    const auto green_at = [&](Eigen::Index k) {
        const QPoint at = widget_position(raised.row(k)) + QPoint(3, 0);
        return QColor(image.pixel(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio))).green();
    };
    // Green tells the two colours apart: selected red has none of it, while orange-yellow has 0.8
    // before lighting. The wide gap between the limits leaves room for shading.
    EXPECT_LT(green_at(8), 60);
    EXPECT_GT(green_at(4), 100);
    EXPECT_LT((vector_of(camera()->GetPosition()) - position).norm(), 1e-12);

    // Between points, the click reaches the surface below.
    click(widget_position(Eigen::Vector3d(-0.5, -0.5, 0.0)));
    EXPECT_EQ(view_->selected_handles, std::vector<int>{surface_});
    click(QPoint(5, 5));
    EXPECT_TRUE(view_->control_points.selected().empty());
    EXPECT_LT((point_colour(8) - Eigen::Vector3d(1, 0.8, 0)).norm(), 3e-3);

    // Removing the entity takes its control points along, which leaves the line as the single
    // actor in the renderer.
    view_->unregister_entity_actor(surface_);
    EXPECT_TRUE(view_->control_points.actors().empty());
    EXPECT_EQ(view_->renderer()->GetActors()->GetNumberOfItems(), 1);
}

TEST_F(ViewportWindowTest, DraggingControlPointsMovesTheirSpheresUnderThePointerAndTellsTheObservers)
{
    using Id = ViewportControlPoints::Id;
    const PointRows points = show_patch_control_points();
    std::vector<std::pair<Id, Eigen::Vector3d>> moves;
    std::vector<ViewportControlPointDrag::Moves> ended;
    // Both observers write into locals of this test: moves gets one entry per point and pointer
    // move, ended one entry per finished drag.
    view_->control_point_drag.control_point_moved = [&](const Id& id, const Eigen::Vector3d& p) { moves.emplace_back(id, p); };
    view_->control_point_drag.drag_ended = [&](const ViewportControlPointDrag::Moves& m) { ended.push_back(m); };
    const Eigen::Vector3d camera_position = vector_of(camera()->GetPosition());

    switch_mode();
    ASSERT_EQ(view_->interaction_mode, "control_point_interactive");
    click(widget_position(points.row(4)));
    // Points 4 and 5 are at (0, 0, 0) and (0, 1, 0). Selecting them with clicks must not count as
    // moving them, hence the empty list checked afterwards.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::ControlModifier, widget_position(points.row(5)));
    ASSERT_EQ(view_->control_points.selected(), (std::set<Id>{{surface_, 4}, {surface_, 5}}));
    EXPECT_TRUE(moves.empty());

    // Shift keeps both selected; a move within the threshold moves nothing.
    const QPoint press = widget_position(points.row(4));
    // A plain press on point 4 would select it alone; with Shift the pair stays selected and is
    // dragged together.
    QTest::mousePress(view_, Qt::LeftButton, Qt::ShiftModifier, press);
    // Three pixels are still within the threshold that separates a click from a drag, so a
    // slightly shaky press leaves the geometry as it is.
    QTest::mouseMove(view_, press + QPoint(3, 0));
    EXPECT_TRUE(moves.empty());
    const QPoint release = press + QPoint(60, 40);
    QTest::mouseMove(view_, press + QPoint(30, 20));
    QTest::mouseMove(view_, release);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::ShiftModifier, release);

    // The pressed point is under the pointer, in the plane through its start parallel to the view.
    const Eigen::Vector3d lead = sphere_centre(4);
    // Projected positions are rounded to whole pixels, so the sphere may seem to be a pixel off in
    // x and in y, together a distance of 2.
    EXPECT_LE((widget_position(lead) - release).manhattanLength(), 2);
    // The view is from the top, so the plane parallel to it through the start is z = 0 and the
    // drag cannot change the height.
    EXPECT_NEAR(lead.z(), 0.0, 1e-9);
    const Eigen::Vector3d shift = lead - points.row(4).transpose();
    EXPECT_GT(shift.norm(), 0.5);
    // The second point is shifted by the same vector as the pressed one and does not jump to the
    // pointer. Point 3, which is not selected, stays where it was.
    EXPECT_LT((sphere_centre(5) - points.row(5).transpose() - shift).norm(), 1e-12);
    EXPECT_LT((sphere_centre(3) - points.row(3).transpose()).norm(), 1e-12);

    // Every move told the observers, the lead point first; the end was told once.
    ASSERT_EQ(moves.size(), 4U);
    EXPECT_EQ(moves[2].first, (Id{surface_, 4}));
    EXPECT_EQ(moves[2].second, lead);
    EXPECT_EQ(moves[3].first, (Id{surface_, 5}));
    EXPECT_EQ(moves[3].second, sphere_centre(5));
    // The end is told with the final position of each dragged point, so an observer can store the
    // result without having followed the single moves.
    const ViewportControlPointDrag::Moves expected_end{{{surface_, 4}, lead}, {{surface_, 5}, sphere_centre(5)}};
    EXPECT_EQ(ended, std::vector<ViewportControlPointDrag::Moves>{expected_end});
    EXPECT_LT((vector_of(camera()->GetPosition()) - camera_position).norm(), 1e-12);
}

TEST_F(ViewportWindowTest, AModeSwitchMidDragEndsTheDragWhereItIs)
{
    const PointRows points = show_patch_control_points();
    int ended = 0;
    view_->control_point_drag.drag_ended = [&](const auto&) { ++ended; };
    const Eigen::Vector3d camera_position = vector_of(camera()->GetPosition());
    switch_mode();

    const QPoint press = widget_position(points.row(4));
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(view_, press + QPoint(40, 0));
    const Eigen::Vector3d reached = sphere_centre(4);
    // Makes sure that the drag had really begun; otherwise the checks that nothing moves
    // afterwards would prove nothing.
    EXPECT_GT((reached - points.row(4).transpose()).norm(), 0.1);
    // The right press ends the drag at the place reached, without putting the point back, and
    // tells drag_ended then and not at the later left release.
    QTest::mousePress(view_, Qt::RightButton, Qt::NoModifier, press + QPoint(40, 0));
    EXPECT_EQ(view_->interaction_mode, "entity");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(view_->control_point_drag.armed());

    // Neither the sphere nor the camera follows the pointer any more.
    QTest::mouseMove(view_, press + QPoint(90, 50));
    QTest::mouseRelease(view_, Qt::RightButton, Qt::NoModifier, press + QPoint(90, 50));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, press + QPoint(90, 50));
    EXPECT_EQ(sphere_centre(4), reached);
    // The count is still 1 after both releases, so the late left release does not report the same
    // drag a second time.
    EXPECT_EQ(ended, 1);
    EXPECT_LT((vector_of(camera()->GetPosition()) - camera_position).norm(), 1e-12);
}

TEST_F(ViewportWindowTest, TheEndOfADragWritesTheMovedPointToTheModel)
{
    EntityLifecycleManager& registry = *window_->entity_lifecycle_manager;
    // Lets the registry take in the patch as if it had just been created. The test registers no
    // control points itself, so the nine found next must come from this call.
    ASSERT_TRUE(registry.on_entity_created(surface_, "bspline_surface"));
    // The registry registers its own control points, in the record's order.
    ASSERT_EQ(view_->control_points.point_count(surface_), 9);
    // The starting points are read from the registry's record and not computed, so the index used
    // below means the same for the record, the sphere and the kernel.
    const PointRows points = VTKGeometryFactory::control_point_rows(
        json_get(registry.entities.at(surface_).geometry_data, "control_points"));
    frame();
    switch_mode();
    // Point 7 of the record is grid point (2, 1).
    const QPoint press = widget_position(points.row(7));
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(view_, press + QPoint(0, 20));
    // Read before the release, while the sphere is where the pointer left it. The release ends the
    // drag, and the model is then compared with this position.
    const Eigen::Vector3d dropped = sphere_centre(7);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, press + QPoint(0, 20));

    const auto net = test_kernel().get_surface_control_points(surface_);
    ASSERT_TRUE(net);
    ASSERT_EQ(net->control_points.rows(), 9);
    // The kernel's net has the same row order as the record, so grid point (2, 1) is row 2 * 3 + 1
    // = 7. The neighbour in row 6 is checked as well, to show that a single point was written.
    EXPECT_LT((net->control_points.row(2 * 3 + 1).transpose() - dropped).norm(), 1e-12);
    EXPECT_GT((dropped - points.row(7).transpose()).norm(), 0.1);
    EXPECT_LT((net->control_points.row(6).transpose() - points.row(6).transpose()).norm(), 1e-12);
    // The registry's own JSON must follow along with the kernel; a stale record would bring the
    // old point back wherever control points are read from it.
    const Json stored = json_get(registry.entities.at(surface_).geometry_data, "control_points").at(7);
    EXPECT_LT((Eigen::Vector3d(stored[0].get<double>(), stored[1].get<double>(), stored[2].get<double>()) - dropped).norm(),
              1e-12);
}

TEST_F(ViewportWindowTest, GizmoPartsArePickedBeforeControlPointsAndEntities)
{
    struct GizmoCase {
        const char* name;
        const char* tag;
        // A pointer to member lets the table name which of the view's two callbacks to install, so
        // one loop body serves every case.
        EnhancedVTKWidget::GizmoPickCallback EnhancedVTKWidget::*callback;
        const char* mode;
        bool taken;
    };
    const GizmoCase cases[] = {
        {"transformation gizmo", actor_tags::IS_TRANSFORM_GIZMO, &EnhancedVTKWidget::transform_gizmo_callback,
         "entity", true},
        {"control-point arrow", actor_tags::IS_GIZMO_AXIS, &EnhancedVTKWidget::control_point_gizmo_callback,
         "control_point_interactive", true},
        // Outside control-point mode an arrow is just another actor.
        {"control-point arrow in entity mode", actor_tags::IS_GIZMO_AXIS,
         &EnhancedVTKWidget::control_point_gizmo_callback, "entity", false},
    };
    // The ball hangs above the patch, its lowest point at 0.3 - 0.15 = 0.15, so the surface lies
    // right behind it and would be selected if the click went through.
    const Eigen::Vector3d at(0.5, 0.5, 0.3);
    for (const auto& [name, tag, callback, mode, taken] : cases) {
        SCOPED_TRACE(name);
        // Set directly instead of by a right click, so each case starts in its own mode whatever
        // the one before left.
        view_->interaction_mode = mode;
        const auto gizmo = sphere_at(at);
        actor_tags::set_flag(gizmo, tag, true);
        actor_tags::set_text(gizmo, actor_tags::GIZMO_AXIS, "z");
        // Added to the renderer without being registered for a handle. In the case that is not
        // taken, the click therefore hits an actor that selects nothing.
        view_->renderer()->AddActor(gizmo);
        vtkActor* picked = nullptr;
        QPoint picked_at;
        view_->*callback = [&](vtkActor* actor, int x, int y) {
            picked = actor;
            picked_at = QPoint(x, y);
            // Returning true reports the click as used up, so it goes on neither to the selection
            // nor to the camera.
            return true;
        };
        const Eigen::Vector3d camera_position = vector_of(camera()->GetPosition());
        click(widget_position(at));
        EXPECT_EQ(picked, taken ? gizmo.GetPointer() : nullptr);
        // picked_at starts at (0, 0), so a positive x shows that the callback was called and was
        // given a real position.
        EXPECT_EQ(picked_at.x() > 0, taken);
        EXPECT_TRUE(view_->selected_handles.empty());
        EXPECT_LT((vector_of(camera()->GetPosition()) - camera_position).norm(), 1e-12);
        // The callback refers to locals of this loop pass, so it is cleared before they go out of
        // scope. The ball is removed too, or it would sit in front of the next one at the same
        // place.
        view_->*callback = nullptr;
        view_->renderer()->RemoveActor(gizmo);
    }
}

TEST_F(ViewportWindowTest, ReRegisteringAHandleReplacesItsActor)
{
    VTKGeometryFactory factory(&test_kernel());
    // This copy of the smart pointer keeps the old actor alive, so the new one cannot be given the
    // same address and the inequality check means something.
    const auto old_actor = view_->entity_actors.at(line_);
    view_->register_entity_actor(line_, factory.create_entity_actor(VellaroSafeEntity("line", line_)));
    EXPECT_NE(view_->entity_actors.at(line_), old_actor);
    EXPECT_FALSE(view_->renderer()->HasViewProp(old_actor));
    EXPECT_EQ(view_->renderer()->GetActors()->GetNumberOfItems(), 2);

    // An entity that cannot be drawn loses its old actor and gets none.
    view_->register_entity_actor(line_, nullptr);
    EXPECT_FALSE(view_->entity_actors.contains(line_));
    EXPECT_EQ(view_->renderer()->GetActors()->GetNumberOfItems(), 1);
}

// A named view looks along its documented direction and keeps the model framed as a fit frames it,
// not the origin.
TEST_F(ViewportWindowTest, StandardViewsLookAlongTheirDirectionAndKeepTheModelFramed)
{
    struct ViewCase {
        const char* name;
        // Compared as a direction only: both sides are normalized, so iso's (8, 6, 10) stands for
        // about (0.57, 0.42, 0.71), whatever distance the fit chooses.
        Eigen::Vector3d position;
        Eigen::Vector3d view_up;
    };
    const ViewCase cases[] = {
        {"iso", {8, 6, 10}, {0, 0, 1}},    {"top", {0, 0, 10}, {0, 1, 0}},   {"front", {0, -10, 0}, {0, 0, 1}},
        {"right", {10, 0, 0}, {0, 0, 1}},  {"left", {-10, 0, 0}, {0, 0, 1}}, {"back", {0, 10, 0}, {0, 0, 1}},
        {"bottom", {0, 0, -10}, {0, 1, 0}},
    };
    double bounds[6];
    view_->renderer()->ComputeVisiblePropBounds(bounds);
    const Eigen::Vector3d centre((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2);
    for (const auto& [name, position, view_up] : cases) {
        SCOPED_TRACE(name);
        // Each view starts from a fitted camera, so its framing does not depend on the view tested
        // before it.
        window_->handle_action("fit_all");
        window_->handle_action("set_view", Json{{"view", name}});
        const Eigen::Vector3d eye = vector_of(camera()->GetPosition());
        const Eigen::Vector3d focus = vector_of(camera()->GetFocalPoint());
        EXPECT_LT(((eye - focus).normalized() - position.normalized()).norm(), 1e-12);
        EXPECT_LT((focus - centre).norm(), 1e-9);
        EXPECT_LT((vector_of(camera()->GetViewUp()) - view_up).norm(), 1e-12);
        frame();
        // Every corner of the model's box shows inside the view.
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the low or high bound of x, y and z: 5 is binary 101
            // and gives the highest x, the lowest y and the highest z.
            double world[4] = {bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)], bounds[4 + ((corner >> 2) & 1)], 1.0};
            view_->renderer()->SetWorldPoint(world);
            view_->renderer()->WorldToDisplay();
            const double* shown = view_->renderer()->GetDisplayPoint();
            const int* size = view_->renderer()->GetSize();
            EXPECT_GE(shown[0], 0.0) << corner;
            EXPECT_LE(shown[0], size[0]) << corner;
            EXPECT_GE(shown[1], 0.0) << corner;
            EXPECT_LE(shown[1], size[1]) << corner;
        }
    }
    const Eigen::Vector3d before = vector_of(camera()->GetPosition());
    // View names are case-sensitive: "Top" is not a known view and leaves the camera where
    // "bottom", the last case, put it.
    window_->handle_action("set_view", Json{{"view", "Top"}});
    EXPECT_LT((vector_of(camera()->GetPosition()) - before).norm(), 1e-12);
}

TEST_F(ViewportWindowTest, FitAllAndZoomsMoveTheCameraAsDocumented)
{
    window_->handle_action("fit_all");
    double bounds[6];
    view_->renderer()->ComputeVisiblePropBounds(bounds);
    const Eigen::Vector3d centre((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2);
    EXPECT_LT((vector_of(camera()->GetFocalPoint()) - centre).norm(), 1e-9);

    const double angle = camera()->GetViewAngle();
    window_->handle_action("view.Zoom In");
    EXPECT_NEAR(camera()->GetViewAngle(), angle / 1.2, 1e-9);
    window_->handle_action("view.Zoom Out");
    // Zooming works on the view angle, and the two steps do not cancel out: 30 degrees would
    // become 30 / 1.2 = 25 and then 25 / 0.8 = 31.25. The camera itself does not have to move for
    // this.
    EXPECT_NEAR(camera()->GetViewAngle(), angle / 1.2 / 0.8, 1e-9);
}

TEST_F(ViewportWindowTest, EveryDisplayModeRestylesEveryActor)
{
    struct ModeCase {
        const char* action;
        int representation;
        bool edges;
    };
    const ModeCase cases[] = {
        {"view.display_mode.Wireframe", VTK_WIREFRAME, false},
        {"view.display_mode.Shaded with Edges", VTK_SURFACE, true},
        {"view.display_mode.Shaded", VTK_SURFACE, false},
        {"view.display_mode.Rendered", VTK_SURFACE, false},
        {"view.display_mode.Hidden Line", VTK_WIREFRAME, false},
    };
    for (const auto& [action, representation, edges] : cases) {
        SCOPED_TRACE(action);
        window_->handle_action(action);
        vtkActorCollection* actors = view_->renderer()->GetActors();
        vtkCollectionSimpleIterator position;
        actors->InitTraversal(position);
        int count = 0;
        while (vtkActor* actor = actors->GetNextActor(position)) {
            ++count;
            EXPECT_EQ(actor->GetProperty()->GetRepresentation(), representation);
            // Edge visibility matters for filled surfaces; in wireframe the edges are all that is
            // drawn, so the flag is not checked there.
            if (representation == VTK_SURFACE) {
                EXPECT_EQ(actor->GetProperty()->GetEdgeVisibility() != 0, edges);
            }
        }
        // Without the count, an empty renderer would pass the loop above for every mode.
        EXPECT_EQ(count, 2);
    }
    // These values are read once, after the last mode in the table, so they hold for Hidden Line.
    // Reordering the table would change what is being checked.
    for (const auto& [handle, actor] : view_->entity_actors) {
        EXPECT_TRUE(actor->GetProperty()->GetBackfaceCulling());
        EXPECT_DOUBLE_EQ(actor->GetProperty()->GetSpecular(), 0.3);
    }
}

TEST_F(ViewportWindowTest, TheFrameShowsTheSurfaceWhereItProjects)
{
    const QImage image = frame().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const double ratio = view_->devicePixelRatioF();
    auto pixel = [&](const QPoint& position) {
        return QColor(image.pixel(static_cast<int>(position.x() * ratio), static_cast<int>(position.y() * ratio)));
    };
    // The patch is red under its lights; the background is a dark blue gradient.
    for (const Eigen::Vector3d& inside : {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(0.6, -0.6, 0)}) {
        const QColor colour = pixel(widget_position(inside));
        EXPECT_GT(colour.red(), 100);
        EXPECT_GT(colour.red(), 2 * colour.blue());
    }
    // The patch ends at y = -1, so this point just below it must show the background. A frame
    // filled with one colour would pass one of the two halves but not both.
    const QColor outside = pixel(widget_position(Eigen::Vector3d(0, -1.6, 0)));
    EXPECT_LT(outside.red(), 60);
    EXPECT_GT(outside.blue(), outside.red());
}

} // namespace
