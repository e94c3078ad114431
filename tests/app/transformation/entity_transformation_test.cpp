// Move, rotate and scale of whole entities against the real kernel: after each drag the kernel
// holds the originals under the drag's closed-form matrix, and the display and record follow it.
#include "interaction/entity_transformation_manager.h"

#include "binding/safe_tolvane.h"
#include "entities/actor_tags.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/file_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "interaction/transformation_commit.h"
#include "interaction/transformation_drag_mapping.h"
#include "interaction/transformation_gizmo.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using Eigen::Matrix4d;
using Eigen::Vector3d;
using transformation_drag::DragFrame;
using transformation_drag::drag_matrix;

// Appends 1 to the point so that the matrix's translation counts, then drops the fourth coordinate
// without dividing by it. That is right only for affine matrices, whose last row is 0, 0, 0, 1.
Vector3d apply(const Matrix4d& matrix, const Vector3d& point)
{
    return (matrix * point.homogeneous()).head<3>();
}

// Builds the affine matrix that applies the linear part while the centre stays put. The
// translation is centre - linear * centre: for a scale of 2 about (5, 2, 1) it is (-5, -2, -1),
// which brings the doubled centre (10, 4, 2) back to (5, 2, 1).
Matrix4d about(const Eigen::Matrix3d& linear, const Vector3d& centre)
{
    Matrix4d matrix = Matrix4d::Identity();
    matrix.topLeftCorner<3, 3>() = linear;
    matrix.topRightCorner<3, 1>() = centre - linear * centre;
    return matrix;
}

// Passes when either the relative or the absolute difference is small enough. isApprox measures
// against the size of the matrices, and the plain norm of the difference gives a second, absolute
// measure.
void expect_matrix(const Matrix4d& actual, const Matrix4d& expected, double tolerance = 1e-12)
{
    EXPECT_TRUE(actual.isApprox(expected, tolerance) || (actual - expected).norm() < tolerance) << actual << "\nvs\n"
                                                                                                << expected;
}

// --- Drag mapping ------------------------------------------------------------------------------------

DragFrame top_view()
{
    // Sets only the centre and the pixel size; the three directions are left at DragFrame's
    // defaults. The cases below rely on those being a view from above, with screen right as +X and
    // screen up as +Y.
    DragFrame frame;
    frame.centre = {5, 2, 1};
    // At this size a travel of 50 pixels is 1 unit in the world and 100 pixels are 2, the numbers
    // the move cases expect.
    frame.world_per_pixel = 0.02;
    return frame;
}

DragFrame front_view()
{
    // Looking along +Y: screen right is +X, screen up is +Z.
    DragFrame frame = top_view();
    // The view direction points from the viewer into the scene. Right cross up, X cross Z, gives
    // -Y, which points back at the viewer; the three directions must keep that relation when one
    // of them is changed.
    frame.view_direction = Vector3d::UnitY();
    frame.screen_right = Vector3d::UnitX();
    frame.screen_up = Vector3d::UnitZ();
    return frame;
}

// Checks drag_matrix alone, without window or kernel, against matrices written out by hand. The
// rows cover each mode, free and axis drags, and the limits: an axis seen end-on, a scale far past
// zero and an unknown mode.
TEST(TransformationDragMapping, MatchesClosedForms)
{
    struct Case {
        const char* name;
        DragFrame frame;
        const char* mode;
        const char* axis;
        double dx;
        double dy;
        Matrix4d expected;
    };
    const auto translation = [](const Vector3d& offset) {
        Matrix4d matrix = Matrix4d::Identity();
        matrix.topRightCorner<3, 1>() = offset;
        return matrix;
    };
    const Vector3d c = top_view().centre;
    // The horizontal travel that turns by 90 degrees, derived from the rate so that the rotation
    // rows still hold if the rate is changed.
    const double quarter_pixels = 90.0 / transformation_drag::degrees_per_pixel;
    // The free turn in the front view is expected about -Y, towards the viewer, just as +Z points
    // towards the viewer in the top view. A scale drag of 100 pixels doubles, while 1000 pixels to
    // the left stops at smallest_scale. The ring row adds 40 pixels of vertical travel, which must
    // not change its turn.
    const Case cases[] = {
        {"free move, top view", top_view(), "move", "free", 50, 100, translation({1, 2, 0})},
        // Upward in a front view is up in the world, never into depth.
        {"free move, front view", front_view(), "move", "free", 50, 100, translation({1, 0, 2})},
        {"x axis move takes only the travel along the axis", top_view(), "move", "x", 50, 100, translation({1, 0, 0})},
        {"z axis seen end-on does not move", top_view(), "move", "z", 50, 100, Matrix4d::Identity()},
        {"z axis in front view follows the upward travel", front_view(), "move", "z", 50, 100,
         translation({0, 0, 2})},
        {"quarter turn about z through the centre", top_view(), "rotate", "z", quarter_pixels, 0,
         about(Eigen::AngleAxisd(std::numbers::pi / 2, Vector3d::UnitZ()).toRotationMatrix(), c)},
        {"free turn is about the line of sight", front_view(), "rotate", "free", quarter_pixels, 0,
         about(Eigen::AngleAxisd(std::numbers::pi / 2, -Vector3d::UnitY()).toRotationMatrix(), c)},
        {"scale 2 about the centre", top_view(), "scale", "free", 100, 0,
         about(Eigen::Matrix3d::Identity() * 2.0, c)},
        {"scale along x only", top_view(), "scale", "x", 100, 0, about(Eigen::Vector3d(2, 1, 1).asDiagonal(), c)},
        {"a long drag left never mirrors", top_view(), "scale", "free", -1000, 0,
         about(Eigen::Matrix3d::Identity() * transformation_drag::smallest_scale, c)},
        {"an unknown mode moves nothing", top_view(), "shear", "free", 50, 50, Matrix4d::Identity()},
        // The ring turns about X in whatever mode is set.
        {"the ring turns about x in move mode", top_view(), "move", "rotate_x", quarter_pixels, 40,
         about(Eigen::AngleAxisd(std::numbers::pi / 2, Vector3d::UnitX()).toRotationMatrix(), c)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        expect_matrix(drag_matrix(test.mode, test.axis, test.dx, test.dy, test.frame), test.expected);
    }
}

// Builds a frame from a camera on the -Y side looking at the origin with +Z up, which should give
// the same directions as front_view. Right follows from direction cross up: Y cross Z is X.
TEST(TransformationDragMapping, FrameFromAParallelCameraMapsPixelsAtTheCentre)
{
    vtkNew<vtkRenderer> renderer;
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetPosition(0, -10, 0);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 0, 1);
    camera->ParallelProjectionOn();
    camera->SetParallelScale(5.0);
    const auto frame = transformation_drag::frame_from_renderer(renderer, {1, 2, 3});
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(frame->screen_right.isApprox(Vector3d::UnitX(), 1e-12));
    EXPECT_TRUE(frame->screen_up.isApprox(Vector3d::UnitZ(), 1e-12));
    EXPECT_TRUE(frame->view_direction.isApprox(Vector3d::UnitY(), 1e-12));
    // Only the sign is checked, because the world size of a pixel also depends on the viewport's
    // height in pixels, which this test does not set.
    EXPECT_GT(frame->world_per_pixel, 0.0);
    EXPECT_FALSE(transformation_drag::frame_from_renderer(nullptr, {0, 0, 0}).has_value());
}

// --- Manager against the real kernel -----------------------------------------------------------------

class EntityTransformationTest : public testing::Test {
public:
    // One kernel serves the whole suite, so whatever a test creates in it outlives that test
    // unless TearDown deletes it. The asserts here keep the suite from going on with a kernel that
    // did not load or initialise.
    static void SetUpTestSuite()
    {
        kernel = new SafeTolvane();
        ASSERT_TRUE(kernel->is_loaded());
        ASSERT_TRUE(kernel->initialize_c_kernel());
    }
    static void TearDownTestSuite()
    {
        delete kernel;
        kernel = nullptr;
    }

    // The registry must exist and know the renderer before the manager is built on it. The camera
    // looks straight down with parallel projection, so a free move stays in the XY plane and its
    // length does not depend on how deep an entity lies.
    void SetUp() override
    {
        registry = std::make_unique<EntityLifecycleManager>(kernel);
        registry->setup_vtk_integration(view.renderer(), &view);
        manager = std::make_unique<EntityTransformationManager>(&view, kernel, registry.get());
        vtkCamera* camera = view.renderer()->GetActiveCamera();
        camera->SetPosition(0, 0, 50);
        camera->SetFocalPoint(0, 0, 0);
        camera->SetViewUp(0, 1, 0);
        camera->ParallelProjectionOn();
        camera->SetParallelScale(10.0);
    }

    // The manager goes first because it holds a plain pointer to the registry and may still have
    // entities selected. The result of delete_entity is not checked: the save and reopen test
    // leaves handles in the list that it has already deleted.
    void TearDown() override
    {
        manager.reset();
        for (const int handle : made) {
            registry->delete_entity(handle);
        }
    }

    const KernelApi& api() const { return kernel->library()->api(); }

    // Registers a fresh kernel object and notes it for TearDown. It reports failures without
    // stopping, since it has to return a handle; the test goes on with whatever it was given.
    int registered(int handle)
    {
        EXPECT_GT(handle, 0);
        EXPECT_TRUE(registry->on_entity_created(handle));
        made.push_back(handle);
        return handle;
    }

    // Five points of degree 3 that do not lie in one plane, so a wrong z shows as well. Being
    // clamped, the curve starts at (0, 0, 0) and ends at (6, 0, 0).
    int bspline_curve()
    {
        const std::vector<double> xyz{0, 0, 0, 1, 2, 0.5, 3, -1, 0, 4, 1, 1, 6, 0, 0};
        return registered(api().create_curve_bspline_clamped(xyz.data(), 5, 3));
    }

    // The ellipse test repeats this centre and radius as literals, so a change here must be made
    // there too.
    int circle() { return registered(kernel->create_circle({2, 1, 0}, 1.5)); }

    // A 4 x 6 net with interior knots at uneven places in both directions.
    int surface()
    {
        // One row per control point with v running fastest: i = 1, j = 2 is row 8. The knot counts
        // follow from points + degree + 1, which is 4 + 2 + 1 = 7 in u and 6 + 3 + 1 = 10 in v.
        PointRows net(24, 3);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 6; ++j) {
                net.row(i * 6 + j) << i, j * 0.8, std::sin(i + 0.5 * j);
            }
        }
        const std::vector<double> u_knots{0, 0, 0, 0.3, 1, 1, 1};
        const std::vector<double> v_knots{0, 0, 0, 0, 0.15, 0.6, 1, 1, 1, 1};
        // This load takes a handle chosen by the caller. The counter is static so that it keeps
        // counting across tests, because they share one kernel and a restarted count would hand
        // out the same numbers again.
        static int next_handle = 61000;
        const int handle = next_handle++;
        EXPECT_GE(api().load_surface_from_control_points(handle, net.data(), 4, 6, 2, 3, u_knots.data(), 7,
                                                         v_knots.data(), 10),
                  0);
        return registered(handle);
    }

    // Sample positions that identify the kernel object: curve points at fixed parameters, or the
    // surface's control net and points at fixed parameters.
    std::vector<Vector3d> samples(int handle)
    {
        std::vector<Vector3d> points;
        // Having a control net is what marks a surface here; any other handle is treated as a
        // curve. The test surface gives 24 net points and 9 evaluated ones, in a fixed order, so
        // sets taken before and after can be paired by index.
        if (const auto net = kernel->get_surface_control_points(handle)) {
            for (Eigen::Index row = 0; row < net->control_points.rows(); ++row) {
                points.emplace_back(net->control_points.row(row).transpose());
            }
            // These parameters lie inside [0, 1], the domain of the knots in surface(), and fall
            // into different knot spans. An error in the knots would shift them even with a
            // correct net.
            for (const double u : {0.1, 0.5, 0.9}) {
                for (const double v : {0.05, 0.4, 0.95}) {
                    points.push_back(kernel->evaluate_surface_at_parameter(handle, u, v).value());
                }
            }
            return points;
        }
        double t0 = 0;
        double t1 = 1;
        api().get_curve_parameter_range(handle, &t0, &t1);
        // Nine positions at equal parameter steps, both ends included. On a closed curve such as
        // the circle the first and last coincide.
        for (int k = 0; k <= 8; ++k) {
            Vector3d p;
            EXPECT_EQ(api().evaluate_curve_position(handle, t0 + (t1 - t0) * k / 8.0, &p.x(), &p.y(), &p.z()), 0);
            points.push_back(p);
        }
        return points;
    }

    // Each sample taken earlier, moved by the matrix, must be the sample now found at the same
    // parameter, so the parameterisation is held along with the shape. Passing the identity checks
    // that nothing moved. The tolerance grows with the distance from the origin, since rounding
    // does too.
    void expect_samples(int handle, const std::vector<Vector3d>& before, const Matrix4d& matrix)
    {
        const std::vector<Vector3d> after = samples(handle);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t k = 0; k < before.size(); ++k) {
            EXPECT_LT((after[k] - apply(matrix, before[k])).norm(), 1e-12 * (1 + before[k].norm()))
                << "entity " << handle << " sample " << k;
        }
    }

    // A drag from (300, 300) to (300 + dx, 300 + dy), released or not; the matrix it showed.
    Matrix4d drag(const std::string& mode, const std::string& axis, int dx, int dy, bool release = true)
    {
        // The mode has to be set before the drag can start, and a selection must exist already:
        // start_transformation returns false without either one.
        manager->set_transformation_mode(mode);
        EXPECT_TRUE(manager->start_transformation({300, 300}, axis));
        // Stops half way before the full travel. Travel counts from the press and not from the
        // previous move, so this step must leave no trace in the final matrix; adding both steps
        // up would give one and a half times the drag.
        EXPECT_TRUE(manager->on_mouse_move(300 + dx / 2, 300 + dy / 2));
        EXPECT_TRUE(manager->on_mouse_move(300 + dx, 300 + dy));
        // Read before the release, while the drag is still under way, because releasing ends it.
        const Matrix4d shown = manager->drag_transform;
        if (release) {
            manager->end_transformation();
        }
        return shown;
    }

    static inline SafeTolvane* kernel = nullptr;
    // Declared ahead of the registry and the manager so that it is destroyed after them; both are
    // given its address or its renderer.
    EnhancedVTKWidget view;
    std::unique_ptr<EntityLifecycleManager> registry;
    std::unique_ptr<EntityTransformationManager> manager;
    std::vector<int> made;
};

// Runs every way a drag can end on a curve, a circle and a surface together, then asks the kernel
// where they are. Release, clearing the selection and turning the mode off commit the drag;
// cancelling and the forced reset drop it, so those two answer the identity.
TEST_F(EntityTransformationTest, DragsReachTheKernelUnderTheirClosedFormMatrix)
{
    struct Case {
        const char* name;
        // Runs the drags; answers the matrix the kernel objects must have moved by.
        std::function<Matrix4d(EntityTransformationTest&, const Vector3d& centre)> run;
    };
    const double quarter = 90.0 / transformation_drag::degrees_per_pixel;
    const Case cases[] = {
        {"move", [](auto& t, const Vector3d&) { return t.drag("move", "free", 40, -25); }},
        {"quarter turn about z",
         [quarter](auto& t, const Vector3d& c) {
             // The cast cuts off any fraction of a pixel. Comparing with an exact quarter turn
             // therefore works only while 90 degrees is a whole number of pixels. The drags by
             // quarter / 3 do not need this, as they are compared with the matrix the drag itself
             // showed.
             const Matrix4d shown = t.drag("rotate", "z", static_cast<int>(quarter), 0);
             expect_matrix(shown, about(Eigen::AngleAxisd(std::numbers::pi / 2, Vector3d::UnitZ()).toRotationMatrix(), c));
             return shown;
         }},
        {"scale 2",
         [](auto& t, const Vector3d& c) {
             const Matrix4d shown = t.drag("scale", "free", 100, 0);
             expect_matrix(shown, about(Eigen::Matrix3d::Identity() * 2.0, c));
             return shown;
         }},
        {"rotate then move",
         [quarter](auto& t, const Vector3d&) {
             const Matrix4d turn = t.drag("rotate", "z", static_cast<int>(quarter / 3), 0);
             // The later drag stands on the left because it acts on points already turned. The
             // explicit Matrix4d evaluates the product here; without it the lambda would return an
             // Eigen expression that refers to matrices gone by then.
             return Matrix4d(t.drag("move", "x", 30, 0) * turn);
         }},
        {"two moves",
         [](auto& t, const Vector3d&) {
             const Matrix4d first = t.drag("move", "free", 10, 20);
             return Matrix4d(t.drag("move", "y", 0, -35) * first);
         }},
        {"cancel mid-drag",
         [](auto& t, const Vector3d&) {
             t.drag("move", "free", 40, 40, false);
             t.manager->cancel_transformation();
             return Matrix4d(Matrix4d::Identity());
         }},
        {"clear selection with a drag pending",
         [](auto& t, const Vector3d&) {
             const Matrix4d shown = t.drag("move", "free", -20, 15, false);
             t.manager->clear_selection();
             // The matrix shown is returned as the expected one: clearing the selection must
             // commit the pending drag, not discard it.
             return shown;
         }},
        {"forced reset mid-drag",
         [](auto& t, const Vector3d&) {
             t.drag("move", "free", 35, -10, false);
             // Created after the drag, so it counts only the signals that the reset sends.
             QSignalSpy selection(t.manager.get(), &EntityTransformationManager::selection_changed);
             t.manager->force_entity_mode_restore();
             // The drag is undone, not committed, and the view is back to picking entities.
             EXPECT_FALSE(t.manager->has_transformation_mode());
             EXPECT_TRUE(t.manager->selected_entities.empty());
             EXPECT_EQ(selection.size(), 1);
             return Matrix4d(Matrix4d::Identity());
         }},
        {"mode off with a drag pending",
         [](auto& t, const Vector3d&) {
             const Matrix4d shown = t.drag("scale", "free", 50, 0, false);
             t.manager->set_transformation_mode(std::nullopt);
             return shown;
         }},
    };
    // Each row gets three new entities, so no row starts from shapes that an earlier one has
    // moved.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<int> handles{bspline_curve(), circle(), surface()};
        std::map<int, std::vector<Vector3d>> before;
        for (const int handle : handles) {
            before[handle] = samples(handle);
            manager->add_entity_to_selection(handle);
        }
        // Taken before the drags run, because they move the entities and some rows empty the
        // selection.
        const Vector3d centre = manager->selection_center().value();
        QSignalSpy transformed(manager.get(), &EntityTransformationManager::entities_transformed);
        const Matrix4d expected = test.run(*this, centre);
        EXPECT_FALSE(manager->is_transforming);
        for (const int handle : handles) {
            expect_samples(handle, before[handle], expected);
            for (const auto& actor : registry->all_actors_of(handle)) {
                // A transform left on an actor would still show the drag's matrix on top of
                // geometry already redrawn from the kernel, so the entity would appear moved
                // twice. After a cancelled drag it would appear moved though the kernel is not.
                EXPECT_EQ(actor->GetUserTransform(), nullptr) << "entity " << handle;
            }
        }
        // The signal and a real change must go together: the rows that end in the identity must
        // send none, and the others at least one.
        EXPECT_EQ(transformed.isEmpty(), transformation_commit::is_identity(expected));
        manager->clear_selection();
        manager->set_transformation_mode(std::nullopt);
    }
}

// After a commit the same control points are held in three places: the kernel, the registry's
// record and the draggable points in the view. The kernel is taken as the reference and the others
// are compared with it row by row.
TEST_F(EntityTransformationTest, RecordAndOverlaysFollowTheKernelAfterACommit)
{
    const int curve = bspline_curve();
    manager->add_entity_to_selection(curve);
    const Matrix4d shown = drag("move", "free", 60, 30);
    const auto kernel_points = kernel->get_curve_control_points(curve).value().control_points;
    const Json stored = registry->get_entity(curve)->properties.at("control_points");
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kernel_points.rows()));
    for (Eigen::Index i = 0; i < kernel_points.rows(); ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(stored[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)].get<double>(),
                        kernel_points(i, k), 1e-12);
        }
        // The control points stand at the kernel's points and stay registered for dragging.
        const auto shown = view.control_points.position({curve, static_cast<int>(i)});
        ASSERT_TRUE(shown.has_value());
        EXPECT_LT((*shown - kernel_points.row(i).transpose()).norm(), 1e-12);
    }
    // The drawn curve spans the kernel's tessellation now, up to the radius of the drawn tube.
    PointRows drawn(api().get_curve_point_count(curve), 3);
    ASSERT_GT(drawn.rows(), 1);
    ASSERT_EQ(api().get_curve_points(curve, drawn.data(), static_cast<int>(drawn.rows())), drawn.rows());
    // VTK orders bounds as xmin, xmax, ymin, ymax, zmin, zmax, so axis k has its low end at 2k and
    // its high end at 2k + 1.
    const double* bounds = registry->actors_for(std::to_string(curve)).front()->GetBounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bounds[2 * k], drawn.col(k).minCoeff(), 0.05) << k;
        EXPECT_NEAR(bounds[2 * k + 1], drawn.col(k).maxCoeff(), 0.05) << k;
    }
    // Without a real movement the comparisons above would hold even if nothing had been updated.
    EXPECT_FALSE(transformation_commit::is_identity(shown));
}

// Moves the model with two drags, writes it to a file, empties the registry and loads the file
// again. The samples taken after the drags must come back unchanged, which would fail if the file
// still held the positions from before them.
TEST_F(EntityTransformationTest, AMovedModelSavedAndReopenedComesBackWhereItWasMoved)
{
    const std::vector<int> handles{bspline_curve(), circle(), surface()};
    for (const int handle : handles) {
        manager->add_entity_to_selection(handle);
    }
    const double quarter = 90.0 / transformation_drag::degrees_per_pixel;
    drag("rotate", "z", static_cast<int>(quarter / 3), 0);
    drag("move", "free", 35, -20);
    manager->clear_selection();
    std::map<std::string, std::vector<Vector3d>> moved;
    for (const int handle : handles) {
        // Keyed by type because a loaded entity need not have its old handle. This works only
        // while the three entities are of three different types.
        moved[registry->get_entity(handle)->type] = samples(handle);
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string document = folder.filePath("moved.torvex").toStdString();
    CADFileManager files;
    files.set_model(kernel, registry.get());
    files.progress_prompt = [](const std::string&) -> DocumentProgress { return {}; };
    ASSERT_TRUE(files.write_document_copy(document));
    for (const int handle : handles) {
        // The old entities must be gone before loading, or the count of registered entities below
        // would include them.
        ASSERT_TRUE(registry->delete_entity(handle));
    }
    ASSERT_TRUE(files.load_document_copy(document)) << files.last_open_summary;
    ASSERT_EQ(registry->entities.size(), handles.size()) << files.last_open_summary;
    for (const auto& [handle, entity] : registry->entities) {
        // Loaded entities are noted as well, so that TearDown removes them from the shared kernel.
        made.push_back(handle);
        SCOPED_TRACE(entity.type);
        ASSERT_TRUE(moved.contains(entity.type));
        expect_samples(handle, moved[entity.type], Matrix4d::Identity());
    }
}

// Uses two equal circles, one with the name the registry gave it and one renamed, because the
// change of kind must rewrite the first name and leave the second alone.
TEST_F(EntityTransformationTest, ACircleScaledAlongOneAxisIsRecordedAsTheEllipseItBecame)
{
    const int round = circle();
    const int renamed = circle();
    ASSERT_TRUE(registry->update_entity_properties(renamed, "Rim"));
    const std::string default_name = registry->get_entity(round)->name;
    ASSERT_EQ(registry->get_entity(round)->type, "circle");
    for (const int handle : {round, renamed}) {
        manager->add_entity_to_selection(handle);
    }
    const Matrix4d shown = drag("scale", "x", 100, 0);
    ASSERT_FALSE(transformation_commit::is_identity(shown));
    // The drag's scale factors are positive, so the matrix can be inverted and points on the
    // ellipse can be carried back to the circle.
    const Matrix4d back = shown.inverse();
    for (const int handle : {round, renamed}) {
        EXPECT_EQ(registry->get_entity(handle)->type, "ellipse") << handle;
        // Every point of the kernel's curve maps back onto the original circle.
        for (const Vector3d& point : samples(handle)) {
            const Vector3d original = apply(back, point);
            // Distance 1.5 from the centre together with z = 0 puts the point on the original
            // circle. Doubling x turns the radius into half axes of 3 and 1.5, so without mapping
            // back there would be no single radius to compare with.
            EXPECT_NEAR((original - Vector3d(2, 1, 0)).norm(), 1.5, 1e-9) << handle;
            EXPECT_NEAR(original.z(), 0.0, 1e-9) << handle;
        }
    }
    // The name the registry gave follows the kind; the user's name stays.
    EXPECT_EQ(registry->get_entity(round)->name, "Ellipse " + std::to_string(round));
    EXPECT_NE(default_name, registry->get_entity(round)->name);
    EXPECT_EQ(registry->get_entity(renamed)->name, "Rim");
}

// Provokes a refusal by dragging an entity that the registry still lists but the kernel has lost.
// The drag must end in one refused signal and no transformed one, and the actors must drop the
// matrix they showed.
TEST_F(EntityTransformationTest, ARefusedCommitLeavesKernelActorAndRecordAsTheyWere)
{
    const int kept = surface();
    const int gone = bspline_curve();
    const std::vector<Vector3d> before = samples(kept);
    const Json record_before = registry->get_entity(kept)->properties;
    // The curve disappears from the kernel behind the registry's back.
    ASSERT_TRUE(kernel->delete_curve(gone));
    // Only the lost curve is selected. The surface stays outside the selection and serves to show
    // that a refusal does not spill over to others.
    manager->add_entity_to_selection(gone);
    QSignalSpy transformed(manager.get(), &EntityTransformationManager::entities_transformed);
    QSignalSpy refused(manager.get(), &EntityTransformationManager::transformation_refused);
    drag("move", "free", 40, 0);
    EXPECT_TRUE(transformed.isEmpty());
    ASSERT_EQ(refused.size(), 1);
    // The signal carries its reason as a std::string, which must name the entity by its handle.
    EXPECT_NE(refused.front().front().value<std::string>().find("entity " + std::to_string(gone)), std::string::npos);
    for (const auto& actor : registry->all_actors_of(gone)) {
        EXPECT_EQ(actor->GetUserTransform(), nullptr);
    }
    // An untouched neighbour stays exactly as it was.
    expect_samples(kept, before, Matrix4d::Identity());
    EXPECT_EQ(registry->get_entity(kept)->properties, record_before);
    // Taken off the list so that TearDown does not ask for the deletion of a curve the kernel no
    // longer has.
    std::erase(made, gone);
}

// Replaces the kernel's write by a function that refuses at a chosen count, to see that
// write_net_all_or_nothing leaves either the whole new net or the whole old one.
TEST(TransformationNetWrite, ARefusalHalfWayPutsBackEveryPointWritten)
{
    PointRows before(6, 3);
    PointRows after(6, 3);
    for (int k = 0; k < 6; ++k) {
        before.row(k) << k, 2.0 * k, 0.0;
        after.row(k) << k + 10.0, 2.0 * k, 1.0;
    }
    // Refuses the very first write, then the fifth, when four points are already changed, and
    // finally none: the count starts at 0 and never equals -1.
    for (const int refused_at : {0, 4, -1}) {
        SCOPED_TRACE(refused_at);
        // A net of 2 x 3 points held as the writer sees it.
        PointRows held = before;
        int writes = 0;
        const auto write = [&](int u, int v, const Vector3d& p) {
            const int k = u * 3 + v;
            // The count goes on after a refusal, so only one write is ever turned down. The writes
            // that put the old points back come later in the count and succeed.
            if (writes++ == refused_at) {
                return false;
            }
            held.row(k) = p.transpose();
            return true;
        };
        const bool done = transformation_commit::write_net_all_or_nothing(before, after, 3, write);
        EXPECT_EQ(done, refused_at < 0);
        // Compared exactly, without a tolerance: the old values have to be written back as they
        // were and not computed again.
        EXPECT_EQ(held, done ? after : before);
    }
    // A net that does not fill its rows is not written at all.
    EXPECT_FALSE(transformation_commit::write_net_all_or_nothing(before.topRows(5), after.topRows(5), 3,
                                                                 [](int, int, const Vector3d&) { return true; }));
}

// Calls commit_surface_net directly, without a drag, so that the matrix can combine an uneven
// scale with a shift. Moving the control points alone moves every surface point, since an affine
// map of the net maps the whole B-spline.
TEST_F(EntityTransformationTest, TheNetPathMovesEverySurfacePointUnderTheMatrix)
{
    const int patch = surface();
    const std::vector<Vector3d> before = samples(patch);
    // Scaling by (2, 0.5, 1) about (1, 2, 0) gives the translation (-1, 1, 0). The next line adds
    // (0.5, -1, 3), which makes it (-0.5, 0, 3).
    Matrix4d matrix = about(Eigen::Vector3d(2.0, 0.5, 1.0).asDiagonal(), Vector3d(1, 2, 0));
    matrix.topRightCorner<3, 1>() += Vector3d(0.5, -1, 3);
    // The result holds a value on refusal and is empty on success, so success reads as has_value()
    // being false.
    ASSERT_FALSE(transformation_commit::commit_surface_net(*kernel, patch, matrix).has_value());
    expect_samples(patch, before, matrix);
    // A matrix that is not affine, and a handle without a net, are refused and change nothing.
    const std::vector<Vector3d> moved = samples(patch);
    Matrix4d projective = Matrix4d::Identity();
    // With this entry the fourth coordinate becomes 1 + 0.1 x, which differs from point to point
    // and would need a division that moving plain control points cannot express.
    projective(3, 0) = 0.1;
    EXPECT_TRUE(transformation_commit::commit_surface_net(*kernel, patch, projective).has_value());
    EXPECT_TRUE(transformation_commit::commit_surface_net(*kernel, 999999, matrix).has_value());
    expect_samples(patch, moved, Matrix4d::Identity());
}

// A cylinder scaled along one axis is no cylinder: the kernel keeps its exact rational form
// stretched under the same handle, every point of it on the stretched cylinder.
TEST_F(EntityTransformationTest, ACylinderScaledAlongOneAxisBecomesItsStretchedExactForm)
{
    // Radius 1 about the z axis, from z = 0 to z = 2. The checks at the end of the test use these
    // numbers.
    const int cylinder = registered(api().create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0));
    manager->add_entity_to_selection(cylinder);
    QSignalSpy transformed(manager.get(), &EntityTransformationManager::entities_transformed);
    QSignalSpy refused(manager.get(), &EntityTransformationManager::transformation_refused);
    const Matrix4d shown = drag("scale", "x", 100, 0);
    EXPECT_EQ(transformed.size(), 1);
    EXPECT_TRUE(refused.isEmpty());
    // Had the drag left x unscaled, the checks below would pass on an unchanged cylinder.
    ASSERT_GT(std::abs(shown(0, 0) - 1.0), 1e-3) << "the drag scaled along x";
    const auto ranges = kernel->get_surface_parameter_ranges(cylinder).value();
    const Matrix4d back = shown.inverse();
    // Nine by nine samples with both ends of each range, so the seam and the two rims are
    // included.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const Vector3d p = kernel
                                   ->evaluate_surface_at_parameter(cylinder, ranges.u_min + i / 8.0 * (ranges.u_max - ranges.u_min),
                                                                   ranges.v_min + j / 8.0 * (ranges.v_max - ranges.v_min))
                                   .value();
            // Undoes the stretch first, because the stretched cross section is an ellipse; only
            // the point carried back can be compared with radius 1 and the height range from 0 to
            // 2.
            const Vector3d q = (back * p.homogeneous()).head<3>();
            EXPECT_NEAR(std::hypot(q.x(), q.y()), 1.0, 1e-9) << i << ", " << j;
            EXPECT_GE(q.z(), -1e-9);
            EXPECT_LE(q.z(), 2.0 + 1e-9);
        }
}

// Adds the conditions for a drag one at a time: with neither selection nor mode, and with a
// selection only, no drag starts and a mouse move is not taken. The gizmo needs both as well, so
// it hides when the last entity leaves the selection even though the mode is still set.
TEST_F(EntityTransformationTest, NothingStartsWithoutASelectionOrAMode)
{
    const int curve = bspline_curve();
    EXPECT_FALSE(manager->start_transformation({0, 0}, "free"));
    manager->add_entity_to_selection(curve);
    EXPECT_FALSE(manager->start_transformation({0, 0}, "free"));
    EXPECT_FALSE(manager->on_mouse_move(10, 10));
    manager->set_transformation_mode("move");
    ASSERT_NE(manager->gizmo, nullptr);
    EXPECT_TRUE(manager->gizmo->visible);
    manager->remove_entity_from_selection(curve);
    EXPECT_FALSE(manager->gizmo->visible);
}

// Follows the outlines from selection through drag and commit to removal. An outline is compared
// with the entity's drawn actor by bounding box, so the check is about place and extent, not about
// the outline's form.
TEST_F(EntityTransformationTest, EachSelectedEntityIsOutlinedWhereItIsDrawnAndTheOutlineFollowsTheDrag)
{
    const int curve = bspline_curve();
    const int patch = surface();
    const auto outline_bounds = [&](int handle) {
        std::array<double, 6> bounds{};
        manager->selection_outline_actors.at(handle)->GetBounds(bounds.data());
        return bounds;
    };
    const auto drawn_bounds = [&](int handle) {
        std::array<double, 6> bounds{};
        registry->actors_for(std::to_string(handle)).front()->GetBounds(bounds.data());
        return bounds;
    };
    const auto expect_on_drawn = [&](int handle) {
        const auto outline = outline_bounds(handle);
        const auto drawn = drawn_bounds(handle);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(outline[static_cast<std::size_t>(k)], drawn[static_cast<std::size_t>(k)], 1e-9) << handle;
        }
    };
    manager->add_entity_to_selection(curve);
    manager->add_entity_to_selection(patch);
    ASSERT_EQ(manager->selection_outline_actors.size(), 2U);
    expect_on_drawn(curve);
    expect_on_drawn(patch);
    EXPECT_TRUE(view.renderer()->HasViewProp(manager->selection_outline_actors.at(curve)));

    // During the drag the outline carries the drag's matrix; after the commit it is redrawn
    // around the kernel's new shape.
    const Matrix4d shown = drag("move", "free", 40, 0, false);
    // While the drag is pending the kernel is unchanged, so the outline can follow only through a
    // transform on its actor. After the commit that transform must be gone, as the new outline
    // already lies at the new place.
    EXPECT_NE(manager->selection_outline_actors.at(curve)->GetUserTransform(), nullptr);
    manager->end_transformation();
    EXPECT_FALSE(transformation_commit::is_identity(shown));
    expect_on_drawn(curve);
    EXPECT_EQ(manager->selection_outline_actors.at(curve)->GetUserTransform(), nullptr);

    manager->remove_entity_from_selection(curve);
    EXPECT_FALSE(manager->selection_outline_actors.contains(curve));
    // The smart pointer keeps the actor alive after the manager drops it, so the renderer can
    // still be asked about it once the selection is cleared.
    const vtkSmartPointer<vtkActor> last = manager->selection_outline_actors.at(patch);
    manager->clear_selection();
    EXPECT_TRUE(manager->selection_outline_actors.empty());
    EXPECT_FALSE(view.renderer()->HasViewProp(last));
}

// Checks how the ring is tagged and then that a press on it really turns the selection. The tag
// "rotate_x" is the same axis word that drag_matrix understands, and it takes precedence over the
// move mode that is set.
TEST_F(EntityTransformationTest, TheGizmoRingIsARotationHandleAboutX)
{
    ASSERT_NE(manager->gizmo, nullptr);
    const auto ring = std::find_if(manager->gizmo->actors.begin(), manager->gizmo->actors.end(),
                                   [](const auto& part) { return part.first == "x_rotation"; });
    ASSERT_NE(ring, manager->gizmo->actors.end());
    EXPECT_TRUE(actor_tags::flag(ring->second, actor_tags::IS_TRANSFORM_GIZMO));
    EXPECT_EQ(actor_tags::text(ring->second, actor_tags::GIZMO_AXIS), "rotate_x");
    // A press on the ring in move mode turns the selection about X through its centre.
    const int curve = bspline_curve();
    manager->add_entity_to_selection(curve);
    manager->set_transformation_mode("move");
    const std::vector<Vector3d> before = samples(curve);
    const Vector3d centre = manager->selection_center().value();
    ASSERT_TRUE(manager->handle_gizmo_interaction(ring->second, 300, 300));
    const double quarter = 90.0 / transformation_drag::degrees_per_pixel;
    // The pointer also moves 30 pixels vertically, but only the horizontal travel counts, so the
    // result is still an exact quarter turn. As in the drag cases, that needs 90 degrees to be a
    // whole number of pixels.
    ASSERT_TRUE(manager->on_mouse_move(300 + static_cast<int>(quarter), 330));
    manager->end_transformation();
    expect_samples(curve, before,
                   about(Eigen::AngleAxisd(std::numbers::pi / 2, Vector3d::UnitX()).toRotationMatrix(), centre));
}

// The selection goes from {7} to {7} again, then {7, 9}, then {9}. Handles 7 and 9 are registered
// nowhere, which selecting does not require.
TEST_F(EntityTransformationTest, SelectionKeepsEachHandleOnceAndToggles)
{
    QSignalSpy changed(manager.get(), &EntityTransformationManager::selection_changed);
    manager->add_entity_to_selection(7);
    manager->add_entity_to_selection(7);
    manager->toggle_entity_selection(9);
    manager->toggle_entity_selection(7);
    EXPECT_EQ(manager->selected_entities, std::vector<int>{9});
    // Four calls send four signals, the repeated add included although it changes nothing. The
    // signal carries the number of selected entities, 1 at the end.
    ASSERT_EQ(changed.size(), 4);
    EXPECT_EQ(changed.back().front().toInt(), 1);
}

} // namespace
