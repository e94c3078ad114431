/*
 * Drives control-point editing end to end: pointer events and panel input go in, and the results
 * are read back from the kernel, the registry's record, the spheres in the view and the drawn
 * actors. Three fixtures build on one another: the first creates a curve and a surface with
 * helpers to read those places, the second adds a free-standing panel on the surface, and the
 * third uses the panel in the window's dock. A point is named by its entity's handle and a flat
 * index, which for the 3 x 5 surface is i * 5 + j. Expected drag results come from the camera
 * through world_offset, so the view must be framed before a pointer position is computed.
 */
#include "selection/selection_test_support.h"
#include "window_system_pointer.h"

#include "gui/dock_widget_manager.h"
#include "interaction/control_point_interaction.h"
#include "interaction/entity_transformation_manager.h"
#include "gui/control_point_list.h"
#include "gui/control_point_manager_widget.h"
#include "gui/control_point_panel.h"
#include "interaction/transformation_drag_mapping.h"

#include <Eigen/Geometry>

#include <vtkActor.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTabWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

using Id = ControlPointInteractionManager::Id;

// Bounds (xmin, xmax, ymin, ymax, zmin, zmax) of a set of points.
std::array<double, 6> bounds_of(const PointRows& points)
{
    std::array<double, 6> bounds{};
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis takes two neighbouring slots, so y (axis 1) fills slots 2 and 3. This is the
        // order in which VTK's GetBounds writes, which lets both arrays be compared slot by slot.
        // There must be at least one point, since the smallest value of no rows is undefined.
        bounds[2 * axis] = points.col(axis).minCoeff();
        bounds[2 * axis + 1] = points.col(axis).maxCoeff();
    }
    return bounds;
}

// A clamped cubic B-spline curve of 7 control points along y = 3 and a 3 x 5 B-spline surface
// around the origin with non-uniform knots, both registered and showing their control points, seen
// from the top in parallel projection, in control-point mode.
class ControlPointDragTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so this one has to stop by
        // itself before it uses the window or the registry.
        if (IsSkipped()) {
            return;
        }
        double curve_points[21];
        for (int k = 0; k < 7; ++k) {
            // x runs from -3 to 3 and the odd points are raised, so point 3 is (0, 3.2, 0).
            curve_points[3 * k] = -3.0 + k;
            curve_points[3 * k + 1] = 3.0 + 0.2 * (k % 2);
            curve_points[3 * k + 2] = 0.0;
        }
        curve_ = registered(kernel_api().create_curve_bspline_clamped(curve_points, 7, 3), "bspline_curve");
        // The kernel reads point (i, j) of this grid at j * nu + i.
        double net[45];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 5; ++j) {
                // Grid point (1, 3) is written at 3 * (3 * 3 + 1) = 30, as the eleventh point,
                // while its id later is 1 * 5 + 3 = 8. The order of this upload and the order of
                // ids differ, so one index must not be used for the other. Its coordinates are (0,
                // 1, 0.3).
                const int at = 3 * (j * 3 + i);
                net[at] = -2.0 + 2.0 * i;
                net[at + 1] = -2.0 + j;
                net[at + 2] = 0.1 * i * j;
            }
        }
        // A knot vector has points + degree + 1 entries: 3 + 1 + 1 = 5 in u and 5 + 3 + 1 = 9 in
        // v. The end knots are repeated degree + 1 times, so the patch begins and ends at its
        // corner control points.
        const double u_knots[] = {0.0, 0.0, 0.3, 1.0, 1.0};
        const double v_knots[] = {0.0, 0.0, 0.0, 0.0, 0.35, 1.0, 1.0, 1.0, 1.0};
        surface_ = registered(kernel_api().create_surface_bspline(net, 3, 5, u_knots, 5, v_knots, 9, 1, 3),
                              "bspline_surface");
        // The tests read and press the spheres, and a point that is not shown has no position in
        // the view.
        for (const int handle : {curve_, surface_}) {
            ASSERT_TRUE(registry_->update_control_points_visibility(handle, true));
        }
        manager_ = window_->control_point_interaction.get();
        ASSERT_NE(manager_, nullptr);
        look_from_top(5.0);
        // This right click on empty space brings the view into control-point mode. The same click
        // sent once more returns it to entity mode, which the tests of whole-entity drags rely on.
        QTest::mouseClick(view_, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(view_->interaction_mode, "control_point_interactive");
        // Connected after the mode switch, so reported_selections starts without anything reported
        // during the set-up.
        QObject::connect(manager_, &ControlPointInteractionManager::control_points_selected,
                         [this](const Json& selection) { reported_selections.push_back(selection); });
    }

    // Asks the kernel afresh on each call, so a value kept from before an edit can be compared
    // with a later one. An id whose handle is not the curve's is looked up in the surface. If the
    // kernel has no answer, the check fails and zero is returned, which lets the test run on
    // without reading an empty result.
    Eigen::Vector3d kernel_point(const Id& id) const
    {
        if (id.first == curve_) {
            const auto curve = test_kernel().get_curve_control_points(curve_);
            EXPECT_TRUE(curve);
            return curve ? Eigen::Vector3d(curve->control_points.row(id.second).transpose()) : Eigen::Vector3d::Zero();
        }
        const auto surface = test_kernel().get_surface_control_points(surface_);
        EXPECT_TRUE(surface);
        return surface ? Eigen::Vector3d(surface->control_points.row(id.second).transpose()) : Eigen::Vector3d::Zero();
    }

    // Returns a copy, so a record taken before an edit stays as it was and can be compared with
    // the one after it.
    Json record_points(int handle) const
    {
        return json_get(registry_->entities.at(handle).geometry_data, "control_points");
    }

    // Needs a shown point, because value() throws on an empty position. Tests that expect a point
    // to be hidden ask position() directly.
    Eigen::Vector3d sphere(const Id& id) const { return view_->control_points.position(id).value(); }

    // The world offset that a pointer offset of (dx, dy) Qt pixels makes in the plane of the view:
    // in parallel projection one pixel spans 2 * scale / height along the camera's right and up.
    Eigen::Vector3d world_offset(int dx, int dy) const
    {
        // With a parallel scale of 5 and a height of 500 pixels, for example, one pixel spans 2 *
        // 5 / 500 = 0.02, so (20, -10) gives 0.4 to the right and 0.2 up. The height is the render
        // window's, so its pixels must be as large as Qt's.
        vtkCamera* camera = view_->renderer()->GetActiveCamera();
        const Eigen::Vector3d up = Eigen::Map<const Eigen::Vector3d>(camera->GetViewUp()).normalized();
        const Eigen::Vector3d forward = Eigen::Map<const Eigen::Vector3d>(camera->GetDirectionOfProjection());
        // The order of the cross product decides the sign: looking along -z with y up, (-z) x y is
        // +x. Swapping the operands would mirror the expected offsets.
        const Eigen::Vector3d right = forward.cross(up).normalized();
        const double per_pixel = 2.0 * camera->GetParallelScale() / view_->GetRenderWindow()->GetSize()[1];
        // Qt's y grows downwards.
        return per_pixel * (dx * right - dy * up);
    }

    // The entity's drawing spans what the kernel's geometry spans (a curve is drawn as a thin tube).
    void expect_drawing_follows_kernel(int handle) const
    {
        // The tube's thickness reaches past the curve's centre line, which the kernel's
        // tessellation follows, so the curve needs a wider tolerance than the surface.
        const double tolerance = handle == curve_ ? 0.025 : 1e-9;
        std::array<double, 6> drawn{};
        view_->entity_actors.at(handle)->GetBounds(drawn.data());
        const PointRows truth = handle == curve_ ? test_kernel().get_curve_tessellation(curve_, 50).value()
                                                 : test_kernel().get_surface_tessellation(surface_, 50)->vertices;
        const std::array<double, 6> expected = bounds_of(truth);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(drawn[k], expected[k], tolerance) << "bound " << k << " of entity " << handle;
        }
    }

    // As a set, for tests to which the order of selection does not matter. Where the order is
    // checked too, the manager's own list is compared.
    std::set<Id> selected() const
    {
        const std::vector<Id> ids = manager_->get_selected_control_points();
        return {ids.begin(), ids.end()};
    }

    // Every selection the manager reported, newest last.
    std::vector<Json> reported_selections;

    // Leaves the left button down, so the caller must send the release. The pointer is moved to
    // the spot first, as a real mouse would be.
    void press(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(view_, at);
        QTest::mousePress(view_, Qt::LeftButton, modifiers, at);
    }

    // Borrowed from the window, which holds the manager in a smart pointer.
    ControlPointInteractionManager* manager_ = nullptr;
    int curve_ = 0;
    int surface_ = 0;
};

// Two points of different entities are dragged by a press on one of them, and each intermediate
// step is checked in the kernel, not just the state after the release.
TEST_F(ControlPointDragTest, AFreeDragWritesEveryStepAndMovesTheSelectionByThePointersOffset)
{
    const Id lead{surface_, 1 * 5 + 3};
    const Id follower{curve_, 2};
    const Eigen::Vector3d lead_start = kernel_point(lead);
    const Eigen::Vector3d follower_start = kernel_point(follower);
    const Eigen::Vector3d other_start = kernel_point({surface_, 0});
    click_at(lead_start);
    click_at(follower_start, Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::set<Id>{follower, lead}));

    // Shift keeps the selection whole, so that the press drags both.
    const QPoint start = widget_position(lead_start);
    press(start, Qt::ShiftModifier);
    // Within the threshold nothing moves.
    QTest::mouseMove(view_, start + QPoint(3, 2));
    // (3, 2) is about 3.6 pixels from the press. The comparison is exact because no write at all
    // is expected, not merely a small one.
    EXPECT_EQ(kernel_point(lead), lead_start);
    // Both steps count from the press and do not add up: the second expects the start plus the
    // offset of (45, -30), not of (65, -40). The pixels spent on passing the threshold count as
    // well, so the first step expects its full (20, -10).
    for (const QPoint& step : {QPoint(20, -10), QPoint(45, -30)}) {
        QTest::mouseMove(view_, start + step);
        const Eigen::Vector3d offset = world_offset(step.x(), step.y());
        EXPECT_LT((kernel_point(lead) - (lead_start + offset)).norm(), 1e-9);
        EXPECT_LT((kernel_point(follower) - (follower_start + offset)).norm(), 1e-9);
        EXPECT_LT((sphere(lead) - kernel_point(lead)).norm(), 1e-9);
        expect_drawing_follows_kernel(curve_);
        expect_drawing_follows_kernel(surface_);
    }
    // The release is sent at the place of the last move, so it adds no further movement to the
    // values already checked.
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::ShiftModifier, start + QPoint(45, -30));
    EXPECT_EQ(kernel_point({surface_, 0}), other_start);
    // The record holds the kernel's points, in the same order.
    const Json record = record_points(surface_);
    // The point's flat index is used directly as the position in the record. Seen from the top, a
    // drag changes x and y, so these two are compared.
    EXPECT_NEAR(record.at(lead.second).at(0).get<double>(), kernel_point(lead).x(), 1e-12);
    EXPECT_NEAR(record.at(lead.second).at(1).get<double>(), kernel_point(lead).y(), 1e-12);
    // Two points moved, but the message names the pressed one: 1 * 5 + 3 = 8 of the surface.
    EXPECT_EQ(last_line(), "Moved control point 8 of entity " + std::to_string(surface_)) << last_line();
}

TEST_F(ControlPointDragTest, AnAxisDragChangesThatCoordinateOnlyByTheScreenEquivalentDistance)
{
    // A point whose Y arrow runs under the surface: the arrows are drawn, and picked, over the model.
    const Id id{surface_, 2 * 5 + 1};
    click_at(kernel_point(id));
    // z is left out because its arrow points along the line of sight here, where a pointer offset
    // has no length along it. The point's position is read again in each round, since the drag
    // along x has already moved it before y is tried.
    for (const char* axis : {"x", "y"}) {
        SCOPED_TRACE(axis);
        const Eigen::Vector3d before = kernel_point(id);
        // An arrow exists while its point is selected, hence the click before the loop.
        vtkActor* arrow = manager_->gizmo_arrow(id, axis);
        ASSERT_NE(arrow, nullptr);
        // Every shown arrow stands at its point.
        EXPECT_LT((Eigen::Map<const Eigen::Vector3d>(arrow->GetPosition()) - before).norm(), 1e-9);
        // The letter is turned into an axis number: 'x' - 'x' = 0 and 'y' - 'x' = 1.
        const Eigen::Vector3d direction = Eigen::Vector3d::Unit(axis[0] - 'x');
        // The actor's scale serves as the arrow's length in world units, so 0.85 of it hits the
        // cone at whatever size the arrow is shown.
        const double length = arrow->GetScale()[0];
        // On the arrow's cone, its widest part.
        const QPoint start = widget_position(before + 0.85 * length * direction);
        press(start);
        // The drag runs at once, with no threshold; an oblique pointer counts along the arrow only.
        const QPoint offset(23, -17);
        QTest::mouseMove(view_, start + offset);
        QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, start + offset);
        // Projects the pointer's world offset onto the arrow. With x to the right and y up on the
        // screen, (23, -17) counts as 23 pixels along x and as 17 along y, because Qt's negative y
        // is upwards.
        const Eigen::Vector3d along = direction * world_offset(offset.x(), offset.y()).dot(direction);
        EXPECT_LT((kernel_point(id) - (before + along)).norm(), 1e-9);
        // Guards the check above: if the expected movement were close to zero, a drag that did
        // nothing would pass it.
        EXPECT_GT(along.norm(), 0.1);
        // Asked for again instead of reusing the pointer from before the drag, so that the check
        // concerns the arrow shown now.
        vtkActor* moved_arrow = manager_->gizmo_arrow(id, axis);
        ASSERT_NE(moved_arrow, nullptr);
        EXPECT_LT((Eigen::Map<const Eigen::Vector3d>(moved_arrow->GetPosition()) - kernel_point(id)).norm(), 1e-9);
    }
}

// Escape does not undo: the point stays where the last step wrote it, and the pointer moves that
// follow must change nothing although the button is still down.
TEST_F(ControlPointDragTest, EscapeMidDragKeepsTheLastWrittenPointAndEndsTheDrag)
{
    const Id id{curve_, 4};
    const Eigen::Vector3d original = kernel_point(id);
    const QPoint start = widget_position(original);
    // Nothing is selected beforehand, so the press alone has to pick the point and begin its drag.
    press(start);
    QTest::mouseMove(view_, start + QPoint(30, 0));
    const Eigen::Vector3d written = kernel_point(id);
    EXPECT_GT((written - original).norm(), 0.1);
    QTest::keyClick(view_, Qt::Key_Escape);
    EXPECT_TRUE(selected().empty());
    // Clearing the selection must also be reported, and that report is an empty list. The
    // assertion protects back(), which needs at least one entry.
    ASSERT_FALSE(reported_selections.empty());
    EXPECT_TRUE(reported_selections.back().empty());
    // 60 pixels is twice the distance already written, so a drag still running would show up as a
    // different point below.
    QTest::mouseMove(view_, start + QPoint(60, 0));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 0));
    EXPECT_EQ(kernel_point(id), written);
    EXPECT_EQ(manager_->gizmo_arrow(id, "x"), nullptr);
}

TEST_F(ControlPointDragTest, ClicksFollowTheSelectionRules)
{
    const Id a{surface_, 0};
    const Id b{surface_, 1};
    const Id c{surface_, 2};
    // One row is one click made on the starting selection {a, b}. No clicked point means a click
    // on empty space near the view's corner.
    struct Case {
        const char* what;
        std::optional<Id> clicked;
        Qt::KeyboardModifiers modifiers;
        std::vector<Id> expected;
    };
    // A plain click replaces the selection, or clears it on empty space. Ctrl toggles: from {a,
    // b}, b leaves {a} and c gives {a, b, c}. Shift adds and never removes, and with both keys
    // Ctrl's toggle wins. Ctrl on empty space keeps what was selected.
    const std::vector<Case> cases{
        {"plain on a selected point", b, Qt::NoModifier, {b}},
        {"Ctrl on a selected point", b, Qt::ControlModifier, {a}},
        {"Ctrl on another point", c, Qt::ControlModifier, {a, b, c}},
        {"Shift on another point", c, Qt::ShiftModifier, {a, b, c}},
        {"Shift on a selected point", b, Qt::ShiftModifier, {a, b}},
        {"Ctrl+Shift on a selected point", b, Qt::ControlModifier | Qt::ShiftModifier, {a}},
        {"plain on empty space", std::nullopt, Qt::NoModifier, {}},
        {"Ctrl on empty space", std::nullopt, Qt::ControlModifier, {a, b}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Restores the same start for each row, which keeps the rows independent. The number of
        // reports is taken after this call, so a report it causes is not mistaken for one caused
        // by the click.
        manager_->select_control_points({a, b});
        const std::size_t heard = reported_selections.size();
        click(row.clicked ? widget_position(sphere(*row.clicked)) : QPoint(8, 8), row.modifiers);
        EXPECT_EQ(manager_->get_selected_control_points(), row.expected);
        // A click that leaves the selection as it was, such as Shift on a selected point, need not
        // report anything. If it does report, the size must still match.
        if (reported_selections.size() > heard) {
            EXPECT_EQ(reported_selections.back().size(), row.expected.size());
        }
        for (const Id& id : row.expected) {
            EXPECT_NE(manager_->gizmo_arrow(id, "z"), nullptr);
        }
    }
}

TEST_F(ControlPointDragTest, ARectangleAddsThePointsWhoseCentresItHolds)
{
    // Display positions (VTK's, from the bottom left) of the surface's points.
    const auto display = [&](const Id& id) {
        const Eigen::Vector3d p = sphere(id);
        vtkRenderer* renderer = view_->renderer();
        // The fourth coordinate, 1, marks a position in homogeneous coordinates. The renderer
        // keeps the converted point itself, so it must be read before the next conversion
        // overwrites it.
        renderer->SetWorldPoint(p.x(), p.y(), p.z(), 1.0);
        renderer->WorldToDisplay();
        return Eigen::Vector2d(renderer->GetDisplayPoint()[0], renderer->GetDisplayPoint()[1]);
    };
    // Row i = 0 of the net lies at x = -2, the others at x = 0 and 2.
    const Eigen::Vector2d low = display({surface_, 0});
    // Flat indices 0 to 4 are row i = 0, from y = -2 to y = 2, so these two points are its ends.
    const Eigen::Vector2d high = display({surface_, 4});
    // Margins wider than a sphere's pick reach, so that the mouse's press lands on empty space.
    const int left = static_cast<int>(std::floor(low.x())) - 12;
    // The whole row lies at one x, so both sides can be derived from its first point. Rounding
    // goes outwards, down for the low side and up for the high side, so the margin is never less
    // than 12 pixels.
    const int right = static_cast<int>(std::ceil(low.x())) + 12;
    const int bottom = static_cast<int>(std::floor(std::min(low.y(), high.y()))) - 12;
    // The lower and the higher end are chosen by comparison, so the rectangle holds whichever way
    // y runs on the screen.
    const int top = static_cast<int>(std::ceil(std::max(low.y(), high.y()))) + 12;
    const std::vector<Id> row_zero{{surface_, 0}, {surface_, 1}, {surface_, 2}, {surface_, 3}, {surface_, 4}};
    struct Case {
        const char* what;
        std::array<int, 4> corners;
        std::vector<Id> expected;
    };
    const Eigen::Vector2d centre = display({surface_, 2});
    // Rounding down puts the centre between cx and cx + 1: at 302.6, for example, the rectangle
    // runs from 302 to 303. It therefore holds this centre although it is far smaller than a
    // sphere.
    const int cx = static_cast<int>(std::floor(centre.x()));
    const int cy = static_cast<int>(std::floor(centre.y()));
    // Two opposite corners may be given in either order, and even crossed, and must describe the
    // same rectangle.
    const std::vector<Case> cases{
        {"low corner first", {left, bottom, right, top}, row_zero},
        {"high corner first", {right, top, left, bottom}, row_zero},
        {"crossed corners", {left, top, right, bottom}, row_zero},
        {"one pixel around a centre", {cx, cy, cx + 1, cy + 1}, {{surface_, 2}}},
        {"nothing inside", {5, 5, 9, 9}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(manager_->control_points_in_rectangle(row.corners[0], row.corners[1], row.corners[2], row.corners[3]),
                  row.expected);
    }

    // Through the mouse: a Shift-press on empty space opens the rectangle and its release adds to the
    // selection.
    manager_->select_control_points({{curve_, 0}});
    const int height = view_->GetRenderWindow()->GetSize()[1];
    // Turns VTK's upward y into Qt's downward one: in a view 400 pixels high, display row 299 is
    // Qt row 400 - 1 - 299 = 100. The drag thus runs from the upper left to the lower right
    // corner.
    const QPoint from(left, height - 1 - top);
    const QPoint to(right, height - 1 - bottom);
    press(from, Qt::ShiftModifier);
    QTest::mouseMove(view_, to);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::ShiftModifier, to);
    // The curve's point was selected before the rectangle was drawn and lies outside it, so its
    // presence tells adding from replacing.
    std::set<Id> expected{row_zero.begin(), row_zero.end()};
    expected.insert({curve_, 0});
    EXPECT_EQ(selected(), expected);
}

TEST_F(ControlPointDragTest, ARefusedWritePutsTheSphereBackAndLeavesRecordAndKernelEqual)
{
    // A point the kernel does not have: the write is refused and reported once.
    const Json record_before = record_points(surface_);
    const auto net_before = test_kernel().get_surface_control_points(surface_);
    forget_last_line();
    // The surface has points 0 to 14, so 99 does not exist. The step and the end are called
    // directly, because no pointer could press a point that is not shown.
    view_->control_point_drag.drag_step({{{surface_, 99}, Eigen::Vector3d(1.0, 1.0, 1.0)}});
    view_->control_point_drag.drag_ended({{{surface_, 99}, Eigen::Vector3d(1.0, 1.0, 1.0)}});
    EXPECT_NE(last_line().find("was not moved"), std::string::npos) << last_line();
    EXPECT_EQ(record_points(surface_), record_before);
    EXPECT_TRUE(test_kernel().get_surface_control_points(surface_)->control_points.isApprox(net_before->control_points));

    // A position the kernel refuses for a point it has: the sphere the drag moved goes back.
    const Id id{surface_, 8};
    const Eigen::Vector3d kept = sphere(id);
    // Moves the sphere alone, as a drag does before its write, so the view and the kernel disagree
    // until the refusal puts the sphere back.
    view_->control_points.move(id, Eigen::Vector3d(5.0, 5.0, 5.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    view_->control_point_drag.drag_step({{id, Eigen::Vector3d(nan, 0.0, 0.0)}});
    EXPECT_LT((sphere(id) - kept).norm(), 1e-12);
    EXPECT_EQ(record_points(surface_), record_before);
    EXPECT_TRUE(test_kernel().get_surface_control_points(surface_)->control_points.isApprox(net_before->control_points));
    // Ends this drag with no points, so that the next case does not start in the middle of it.
    view_->control_point_drag.drag_ended({});

    // A point the view does not show has no start position: no drag, free or along an axis.
    view_->control_point_drag.arm({surface_, 99}, 10, 10);
    EXPECT_FALSE(view_->control_point_drag.armed());
    EXPECT_FALSE(view_->control_point_drag.arm_along_axis({surface_, 99}, 10, 10, Eigen::Vector3d::UnitX()));
    EXPECT_FALSE(view_->control_point_drag.dragging_control_point());

    // The entity is deleted mid-drag: every later step is refused, reported once, and nothing breaks.
    const Id on_curve{curve_, 5};
    const QPoint start = widget_position(sphere(on_curve));
    press(start);
    std::vector<std::string> lines;
    QObject::connect(manager_, &ControlPointInteractionManager::control_point_write_refused,
                     [&lines](const QString& message) { lines.push_back(message.toStdString()); });
    // Deleted between the press and the first move, so the drag has already picked a point that no
    // longer exists when its first write is due.
    ASSERT_TRUE(registry_->delete_entity(curve_));
    for (const int dx : {20, 40, 60}) {
        QTest::mouseMove(view_, start + QPoint(dx, 0));
    }
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 0));
    // Three moves and a release follow the deletion, and together they may produce a single
    // message.
    EXPECT_EQ(lines.size(), 1U);
    EXPECT_FALSE(view_->control_points.position(on_curve));
}

// The panel of the surface, its boxes answered by the test.
class ControlPointPanelTest : public ControlPointDragTest {
protected:
    // The box handlers are replaced before the entity is loaded, so that no message box can open
    // and wait for a user who is not there.
    void SetUp() override
    {
        ControlPointDragTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        panel_.set_entity_manager(registry_);
        // Each question is answered with yes, so a deletion goes ahead, or is refused by the
        // panel's own rules and not by the answer.
        panel_.ask = [](const QString&, const QString&) { return true; };
        panel_.inform = [this](const QString& title, const QString& text) { boxes_.push_back({title, text}); };
        // Warnings go into the same list as information, so a test tells them apart by title or
        // text.
        panel_.warn = panel_.inform;
        panel_.show();
        panel_.set_current_entity(surface_);
    }

    // Looked up on each call, so a test does not hold on to a row that the list has since
    // replaced.
    ControlPointWidget* row(int index) { return panel_.cp_list->control_point_widgets.at(index); }

    // Types a number into a coordinate box as the user does.
    static void type_into(QDoubleSpinBox* box, const QString& text)
    {
        // Selecting the old text makes the typed keys replace it instead of being inserted into
        // it. Enter then commits the number.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Enter);
    }

    EntityControlPointPanel panel_;
    std::vector<std::pair<QString, QString>> boxes_;
};

TEST_F(ControlPointPanelTest, TypedCoordinatesAreWrittenToTheKernelOnApply)
{
    // Row 8 is grid point (1, 3) of the 3 x 5 net.
    const Id id{surface_, 1 * 5 + 3};
    // One row for each point of the 3 x 5 net.
    ASSERT_EQ(panel_.cp_list->control_point_widgets.size(), 15U);
    EXPECT_EQ(row(8)->index_label->text(), "P8 (1, 3)");
    EXPECT_EQ(panel_.entity_type_label->text(), "Bspline Surface");
    const Eigen::Vector3d before = kernel_point(id);
    EXPECT_EQ(row(8)->coordinates, before);
    const Eigen::Vector3d untouched = kernel_point({surface_, 7});

    type_into(row(8)->x_spin, "0.75");
    type_into(row(8)->z_spin, "-1.5");
    EXPECT_EQ(kernel_point(id), before) << "nothing is written before Apply";
    QTest::mouseClick(panel_.apply_changes_btn, Qt::LeftButton);

    // The point starts at (0, 1, 0.3). y was not typed, so it must keep the kernel's value, giving
    // (0.75, 1, -1.5).
    const Eigen::Vector3d expected(0.75, before.y(), -1.5);
    EXPECT_LT((kernel_point(id) - expected).norm(), 1e-12);
    EXPECT_LT((sphere(id) - expected).norm(), 1e-12);
    EXPECT_EQ(kernel_point({surface_, 7}), untouched);
    expect_drawing_follows_kernel(surface_);
    ASSERT_FALSE(boxes_.empty());
    // The message counts points, not coordinates: two boxes were changed in one row.
    EXPECT_EQ(boxes_.back().second, "Updated 1 control points for entity " + QString::number(surface_));
    // The panel shows the model again.
    EXPECT_LT((panel_.cp_list->control_point_widgets.at(8)->coordinates - expected).norm(), 1e-12);
}

TEST_F(ControlPointPanelTest, RowsShowPointsSetFromOutsideWithoutReportingThemAsEdits)
{
    std::vector<int> edits;
    QObject::connect(panel_.cp_list, &ControlPointListWidget::coordinates_changed,
                     [&edits](int index, const Eigen::Vector3d&) { edits.push_back(index); });
    const Eigen::Vector3d moved(1.25, -2.5, 3.75);
    panel_.cp_list->update_control_point(8, moved);
    // An index past the last row is ignored: it must neither fail nor be reported as an edit.
    panel_.cp_list->update_control_point(99, moved);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(row(8)->coordinates, moved);
    // These numbers are exact in binary and need no more than two decimals, so the boxes can be
    // compared without a tolerance.
    EXPECT_EQ(row(8)->x_spin->value(), 1.25);
    EXPECT_EQ(row(8)->y_spin->value(), -2.5);
    EXPECT_EQ(row(8)->z_spin->value(), 3.75);
    // A typed value after that is an edit again, on top of the shown point.
    type_into(row(8)->y_spin, "0.5");
    ASSERT_FALSE(edits.empty());
    // Typing may report more than once, for instance at each key, so the check is that all reports
    // name row 8 and not how many there are.
    EXPECT_EQ(std::count(edits.begin(), edits.end(), 8), std::ptrdiff_t(edits.size()));
    EXPECT_EQ(row(8)->coordinates, Eigen::Vector3d(1.25, 0.5, 3.75));

    // A QPointer becomes null when its object is destroyed, which shows below when the row really
    // goes.
    QPointer<ControlPointWidget> removed(row(0));
    panel_.cp_list->clear_widgets();
    EXPECT_TRUE(panel_.cp_list->control_point_widgets.empty());
    // Clearing hides the rows at once but deletes them later, so the row still exists here and is
    // merely invisible.
    EXPECT_FALSE(removed.isNull() || removed->isVisible());
    EXPECT_EQ(panel_.cp_list->widget()->layout()->count(), 1) << "only the closing stretch stays";
    // No event loop is running in the test, so the postponed deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
}

TEST_F(ControlPointPanelTest, ThePanelGroupsItsPartsAndExplainsItsControls)
{
    QStringList groups;
    for (const QGroupBox* group : panel_.findChildren<QGroupBox*>()) {
        groups << group->title();
    }
    // The lists are compared in order, so moving or adding a group box changes the expected list.
    EXPECT_EQ(groups, (QStringList{"Entity Information", "Control Points Visibility", "Control Points", "Properties"}));
    EXPECT_EQ(panel_.show_cp_checkbox->toolTip(), "Toggle visibility of control points and connecting lines");
    EXPECT_EQ(panel_.delete_selected_cp_btn->toolTip(), "Delete selected control points");
}

// Deleting in the panel changes the list of rows and not the kernel. Apply cannot write 14 rows to
// a surface of 15 points, so it refuses and keeps the edited list.
TEST_F(ControlPointPanelTest, AfterADeletionApplyRefusesAndTheListStaysAsEdited)
{
    const auto net_before = test_kernel().get_surface_control_points(surface_);
    QTest::mouseClick(row(4)->select_btn, Qt::LeftButton);
    EXPECT_EQ(panel_.cp_list->selected_indices(), std::vector<int>{4});
    QTest::mouseClick(panel_.delete_selected_cp_btn, Qt::LeftButton);
    ASSERT_EQ(panel_.cp_list->control_point_widgets.size(), 14U);
    EXPECT_EQ(boxes_.back().first, "Control Points Deleted");

    QTest::mouseClick(panel_.apply_changes_btn, Qt::LeftButton);
    EXPECT_EQ(boxes_.back().first, "Cannot Apply");
    EXPECT_EQ(panel_.cp_list->control_point_widgets.size(), 14U);
    EXPECT_TRUE(test_kernel().get_surface_control_points(surface_)->control_points.isApprox(net_before->control_points));

    // Select All takes every row; deleting them all would leave fewer than two points.
    QTest::mouseClick(panel_.select_all_btn, Qt::LeftButton);
    EXPECT_EQ(panel_.cp_list->selected_indices().size(), 14U);
    QTest::mouseClick(panel_.delete_selected_cp_btn, Qt::LeftButton);
    // Removing all 14 rows would leave 0, which is below the minimum of 2, so the list stays
    // untouched.
    EXPECT_EQ(boxes_.back().second, "Cannot delete control points: Entity must have at least 2 control points");
    EXPECT_EQ(panel_.cp_list->control_point_widgets.size(), 14U);
    QTest::mouseClick(panel_.deselect_all_btn, Qt::LeftButton);
    EXPECT_TRUE(panel_.cp_list->selected_indices().empty());

    // Loading the entity again drops the deletion.
    panel_.set_current_entity(surface_);
    EXPECT_EQ(panel_.cp_list->control_point_widgets.size(), 15U);
}

TEST_F(ControlPointDragTest, TheManagerWidgetPassesEditsOnAndShowsOrHidesThePoints)
{
    // A widget of the test's own, separate from the one in the window's dock, so it can be tried
    // without a registry first.
    ControlPointManagerWidget widget;
    ASSERT_EQ(widget.tab_widget->count(), 2);
    EXPECT_EQ(widget.tab_widget->tabText(0), "Current Entity");
    EXPECT_EQ(widget.tab_widget->tabText(1), "Global Operations");
    const auto* placeholder = widget.tab_widget->widget(1)->findChild<QLabel*>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), "Global control point operations will be implemented here");
    // Without a registry a visibility request is dropped.
    widget.on_visibility_changed(curve_, false);
    EXPECT_TRUE(view_->control_points.position({curve_, 0}));

    widget.set_entity_manager(registry_);
    widget.set_current_entity(curve_);
    std::vector<std::pair<int, int>> edits;
    QObject::connect(&widget, &ControlPointManagerWidget::control_point_changed,
                     [&edits](int handle, int index, const Eigen::Vector3d&) { edits.emplace_back(handle, index); });
    // Point 3 is odd and starts at y = 3.2, so setting 4.0 is a real change and gives one edit.
    // Setting a box to the value it already shows would emit nothing.
    widget.entity_panel->cp_list->control_point_widgets.at(3)->y_spin->setValue(4.0);
    EXPECT_EQ(edits, (std::vector<std::pair<int, int>>{{curve_, 3}}));

    // The points are already shown, so the box must start checked. Otherwise unchecking it would
    // change nothing and emit no signal.
    ASSERT_TRUE(widget.entity_panel->show_cp_checkbox->isChecked());
    widget.entity_panel->show_cp_checkbox->setChecked(false);
    EXPECT_FALSE(view_->control_points.position({curve_, 0}));
    widget.entity_panel->show_cp_checkbox->setChecked(true);
    EXPECT_TRUE(view_->control_points.position({curve_, 0}));
    widget.clear_all_control_points();
    EXPECT_FALSE(widget.current_handle);
    EXPECT_TRUE(widget.entity_panel->cp_list->control_point_widgets.empty());
}

// The Control Points page of the window's Properties & Tools dock, following the view's selection.
class ControlPointDockTest : public ControlPointPanelTest {
protected:
    void SetUp() override
    {
        ControlPointPanelTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(window_->toggle_properties_panel());
        widget_ = window_->dock_manager->control_point_manager_widget;
        ASSERT_NE(widget_, nullptr);
        dock_panel_ = widget_->entity_panel;
        // The boxes of this panel are collected in the same list as those of the free-standing
        // one. Its ask is left as it is, so a test that leads to a question here must replace it
        // first.
        dock_panel_->inform = [this](const QString& title, const QString& text) { boxes_.push_back({title, text}); };
        dock_panel_->warn = dock_panel_->inform;
    }

    // Selects as a click in the view does.
    void select_entity(std::optional<int> handle) { view_->selection_callback(handle, false); }

    // The page's content resizes the dock and so the view once its layout runs: the view is framed
    // again after that, so that spheres project where the clicks that follow expect them.
    void frame_again()
    {
        // Runs the event loop for 50 ms so that the pending layout and resize events are handled
        // before the camera is set.
        QTest::qWait(50);
        look_from_top(5.0);
    }

    // Both point into the window's dock; the fixture does not create them.
    ControlPointManagerWidget* widget_ = nullptr;
    EntityControlPointPanel* dock_panel_ = nullptr;
};

TEST_F(ControlPointDockTest, ThePageSitsInThePropertiesDockInPlaceOfAStandIn)
{
    auto* tabs = window_->dock_manager->get_dock_widget("properties")->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(1), "Control Points");
    EXPECT_EQ(tabs->widget(1), widget_);
    EXPECT_EQ(window_->findChild<QWidget*>("control_points_unavailable"), nullptr);
}

TEST_F(ControlPointDockTest, ThePageFollowsTheSelectionOfOneCurveOrSurface)
{
    EXPECT_FALSE(dock_panel_->current_handle);
    select_entity(surface_);
    ASSERT_EQ(dock_panel_->current_handle, surface_);
    EXPECT_EQ(dock_panel_->cp_list->control_point_widgets.size(), 15U);
    select_entity(curve_);
    ASSERT_EQ(dock_panel_->current_handle, curve_);
    EXPECT_EQ(dock_panel_->cp_list->control_point_widgets.size(), 7U);
    // Two entities selected: the page has no one entity to show.
    view_->selection_callback(surface_, true);
    EXPECT_FALSE(dock_panel_->current_handle);
    select_entity(surface_);
    ASSERT_EQ(dock_panel_->current_handle, surface_);
    select_entity(std::nullopt);
    EXPECT_FALSE(dock_panel_->current_handle);
    EXPECT_TRUE(dock_panel_->cp_list->control_point_widgets.empty());
    select_entity(surface_);
    // A second way to clear the selection, through the window instead of the view's callback. The
    // surface is selected again just before, so that there is something to drop.
    window_->deselect_all();
    EXPECT_FALSE(dock_panel_->current_handle);
}

TEST_F(ControlPointDockTest, ApplyWritesTheKernelRedrawsAndMarksTheModelModified)
{
    select_entity(surface_);
    const Id id{surface_, 1 * 5 + 3};
    const Eigen::Vector3d before = kernel_point(id);
    type_into(dock_panel_->cp_list->control_point_widgets.at(8)->y_spin, "2.5");
    QTest::mouseClick(dock_panel_->apply_changes_btn, Qt::LeftButton);
    // From (0, 1, 0.3), typing 2.5 into y alone gives (0, 2.5, 0.3).
    const Eigen::Vector3d expected(before.x(), 2.5, before.z());
    EXPECT_LT((kernel_point(id) - expected).norm(), 1e-12);
    EXPECT_LT((sphere(id) - expected).norm(), 1e-12);
    expect_drawing_follows_kernel(surface_);
    EXPECT_EQ(last_line(), "Applied control-point changes to entity " + std::to_string(surface_));
    EXPECT_TRUE(window_->is_model_modified());
}

// The selection is mirrored in both directions, so a change made on one side must arrive on the
// other and come back without altering it.
TEST_F(ControlPointDockTest, RowAndViewSelectionsOfControlPointsFollowEachOther)
{
    select_entity(surface_);
    QTest::mouseClick(dock_panel_->cp_list->control_point_widgets.at(8)->select_btn, Qt::LeftButton);
    EXPECT_EQ(manager_->get_selected_control_points(), (std::vector<Id>{{surface_, 8}}));
    EXPECT_EQ(dock_panel_->cp_list->selected_indices(), std::vector<int>{8});

    // Clicks on spheres in the view highlight the rows of the page's entity only.
    frame_again();
    click_at(sphere({surface_, 2}));
    EXPECT_EQ(dock_panel_->cp_list->selected_indices(), std::vector<int>{2});
    click_at(sphere({surface_, 4}), Qt::ControlModifier);
    click_at(sphere({curve_, 1}), Qt::ControlModifier);
    // The curve's point counts in the manager's selection, which holds 3, but it has no row on the
    // surface's page, so rows 2 and 4 remain.
    EXPECT_EQ(dock_panel_->cp_list->selected_indices(), (std::vector<int>{2, 4}));
    EXPECT_EQ(manager_->get_selected_control_points().size(), 3U);
    manager_->clear_selection();
    EXPECT_TRUE(dock_panel_->cp_list->selected_indices().empty());

    // A drag rewrites the page's rows and keeps the dragged row highlighted.
    click_at(sphere({surface_, 2}));
    const QPoint start = widget_position(sphere({surface_, 2}));
    press(start);
    QTest::mouseMove(view_, start + QPoint(20, -10));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, start + QPoint(20, -10));
    // The row's stored coordinates are compared, not the numbers in its boxes, which are rounded
    // to the decimals shown.
    EXPECT_LT((dock_panel_->cp_list->control_point_widgets.at(2)->coordinates - kernel_point({surface_, 2})).norm(), 1e-9);
    // (-2, 0, 0) is where the set-up placed grid point (0, 2). Without this check, a drag that
    // moved nothing would satisfy the comparison above.
    EXPECT_NE(kernel_point({surface_, 2}), Eigen::Vector3d(-2.0, 0.0, 0.0));
    EXPECT_EQ(dock_panel_->cp_list->selected_indices(), std::vector<int>{2});
}

} // namespace

TEST_F(ControlPointDragTest, ARealPointerDragMovesThePointItPressesInEitherMode)
{
    if (!window_system_pointer::available())
        GTEST_SKIP() << "xdotool is not installed";
    // Control-point mode comes first because the set-up leaves the view in it. The second round
    // leaves it by a right click.
    for (const bool control_point_mode : {true, false}) {
        SCOPED_TRACE(control_point_mode ? "control-point mode" : "entity mode, points shown");
        if (!control_point_mode)
            QTest::mouseClick(view_, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(view_->interaction_mode, control_point_mode ? "control_point_interactive" : "entity");
        // Each round presses a point of its own, 8 and then 0, so the second starts from a point
        // the first drag has not moved.
        const Id lead{surface_, control_point_mode ? 1 * 5 + 3 : 0};
        const Eigen::Vector3d lead_start = kernel_point(lead);
        const QPoint start = widget_position(lead_start);
        // The offsets count from the start and not from one another, so the movement expected
        // below is that of the last one, (40, -20).
        ASSERT_TRUE(window_system_pointer::drag(*view_, start, {QPoint(10, -5), QPoint(25, -15), QPoint(40, -20)}));
        const Eigen::Vector3d offset = world_offset(40, -20);
        EXPECT_LT((kernel_point(lead) - (lead_start + offset)).norm(), 1e-6)
            << "moved by " << (kernel_point(lead) - lead_start).transpose();
    }
}

namespace {

// In entity mode with a transformation mode set, the drag moves the whole patch, and one corner
// stands for it.
TEST_F(ControlPointDragTest, ARealPointerDragInMoveModeMovesThePressedEntity)
{
    if (!window_system_pointer::available())
        GTEST_SKIP() << "xdotool is not installed";
    QTest::mouseClick(view_, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // With the surface's spheres hidden, the press cannot catch a control point and has to land on
    // the entity itself.
    ASSERT_TRUE(registry_->update_control_points_visibility(surface_, false));
    ASSERT_EQ(view_->interaction_mode, "entity");
    window_->entity_transformation_manager->set_transformation_mode("move");
    const Eigen::Vector3d corner = kernel_point({surface_, 0});
    const Eigen::Vector3d curve_point = kernel_point({curve_, 0});
    // A point inside the patch, away from its control points.
    const QPoint start = widget_position({-1.0, -1.5, 0.0});
    ASSERT_TRUE(window_system_pointer::drag(*view_, start, {QPoint(10, -5), QPoint(25, -15), QPoint(40, -20)}));
    const Eigen::Vector3d offset = world_offset(40, -20);
    EXPECT_LT((kernel_point({surface_, 0}) - (corner + offset)).norm(), 1e-6)
        << "moved by " << (kernel_point({surface_, 0}) - corner).transpose();
    // Compared exactly: an entity that was not pressed must not be written at all.
    EXPECT_EQ(kernel_point({curve_, 0}), curve_point);
    window_->entity_transformation_manager->set_transformation_mode(std::nullopt);
}

} // namespace

namespace {

// Rotate and Scale by a drag on the entity itself (no gizmo axis), through the window system: a
// drag 40 pixels to the right turns the patch 20° about the line of sight, or scales it by 1.4,
// about the centre of the selection. Chords between control points show either whatever that
// centre is: turned by the angle with their length kept, or stretched by the factor.
TEST_F(ControlPointDragTest, ARealPointerDragInRotateAndScaleModesTurnsOrScalesThePressedEntity)
{
    if (!window_system_pointer::available())
        GTEST_SKIP() << "xdotool is not installed";
    QTest::mouseClick(view_, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(registry_->update_control_points_visibility(surface_, false));
    ASSERT_EQ(view_->interaction_mode, "entity");
    const Eigen::Vector3d sight =
        Eigen::Map<const Eigen::Vector3d>(view_->renderer()->GetActiveCamera()->GetDirectionOfProjection());
    // Derived from the mapping's own constants, so the expectation follows if they change. 40
    // pixels for 20° is about 0.349 in radians.
    const double angle = 40 * transformation_drag::degrees_per_pixel * std::numbers::pi / 180.0;
    const double factor = 1.0 + 40 * transformation_drag::scale_per_pixel;
    // The patch is not restored between the rounds: scaling starts from the turned patch, so the
    // points are read again each time. Turned back by 20° about the origin, the pressed spot (-1,
    // -1.5) is about (-1.45, -1.07) or (-0.43, -1.75), which is within the patch's ±2 either way.
    for (const std::string mode : {"rotate", "scale"}) {
        SCOPED_TRACE(mode);
        window_->entity_transformation_manager->set_transformation_mode(mode);
        const PointRows before = test_kernel().get_surface_control_points(surface_)->control_points;
        const Eigen::Vector3d curve_point = kernel_point({curve_, 0});
        const QPoint start = widget_position({-1.0, -1.5, 0.0});
        ASSERT_TRUE(window_system_pointer::drag(*view_, start, {QPoint(10, 0), QPoint(25, 0), QPoint(40, 0)}));
        const PointRows after = test_kernel().get_surface_control_points(surface_)->control_points;
        ASSERT_EQ(after.rows(), before.rows());
        // Starts at 1 because the chord from point 0 to itself is zero and has no direction.
        for (Eigen::Index k = 1; k < before.rows(); ++k) {
            const Eigen::Vector3d chord = before.row(k) - before.row(0);
            const Eigen::Vector3d moved = after.row(k) - after.row(0);
            if (mode == "scale") {
                // The whole vector is compared, so a chord of length 1 must become 1.4 long and
                // keep its direction, depth included.
                EXPECT_LT((moved - factor * chord).norm(), 1e-9) << "chord " << k;
                continue;
            }
            EXPECT_NEAR(moved.norm(), chord.norm(), 1e-9) << "chord " << k;
            // A turn about the line of sight leaves the part along it unchanged, which tells it
            // from a turn about another axis.
            EXPECT_NEAR(moved.dot(sight), chord.dot(sight), 1e-9) << "chord " << k;
            // Removes the part along the sight, leaving what is seen on the screen, where the
            // angle is measured. No point lies straight behind point 0, so this remainder is not
            // zero.
            const Eigen::Vector3d across = chord - chord.dot(sight) * sight;
            const Eigen::Vector3d turned = moved - moved.dot(sight) * sight;
            // The length of the cross product over the dot product gives the angle between the
            // two, from 0 to 180°, without regard to the sense of the turn. Unlike an arc cosine
            // it stays accurate for small angles.
            EXPECT_NEAR(std::atan2(across.cross(turned).norm(), across.dot(turned)), angle, 1e-9) << "chord " << k;
        }
        EXPECT_EQ(kernel_point({curve_, 0}), curve_point);
        window_->entity_transformation_manager->set_transformation_mode(std::nullopt);
    }
}

} // namespace
