// Stripes on real kernel surfaces in the real window: coordinates against the texture, camera and
// placement, the rendered image, and the crease that the stripes must show.
#include "zebra_test_support.h"

#include "analysis/zebra_stripe_renderer_vtk.h"
#include "analysis/zebra_texture_coordinates.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkInteractorObserver.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTexture.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <QImage>

#include <set>
#include <vector>

namespace {

// The casts yield null for other data types, and callers use the result unchecked, so stripe
// coordinates must be a float array. The array belongs to the stripe actor's data and is not to be
// kept once that actor is replaced.
vtkFloatArray* coordinates_of(vtkActor* stripe_actor)
{
    auto* data = vtkPolyData::SafeDownCast(stripe_actor->GetMapper()->GetInput());
    return vtkFloatArray::SafeDownCast(data->GetPointData()->GetTCoords());
}

// Where a repeating texture of 512 texels is sampled for one coordinate.
int texel_index(float coordinate)
{
    const double fraction = coordinate - std::floor(static_cast<double>(coordinate));
    return std::min(511, static_cast<int>(fraction * 512));
}

// Copies the two interleaved floats of each point. A copy is needed because a refresh writes into
// the same array, and a kept pointer would show the new values on both sides of a comparison.
std::vector<float> values_of(vtkFloatArray* array)
{
    return {array->GetPointer(0), array->GetPointer(0) + 2 * array->GetNumberOfTuples()};
}

// Adds a stripe renderer of the test's own to the window fixture. It works directly on the view's
// renderer, so its lifetime has to lie inside the window's.
class ZebraViewTest : public ZebraWindowTest {
protected:
    void SetUp() override
    {
        ZebraWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, and this one
        // carries on. Without the check, renderer() would go through a null window_.
        if (!IsSkipped() && window_) {
            stripes_ = std::make_unique<VTKZebraStripeRenderer>(renderer());
        }
    }

    void TearDown() override
    {
        // The stripe renderer goes first, while the window and the renderer it was given still
        // exist.
        stripes_.reset();
        ZebraWindowTest::TearDown();
    }

    // Aims the camera at the origin. Stripe coordinates depend on the camera, so tests call this
    // before applying stripes, or force an update afterwards. The clipping range is reset because
    // near and far planes left from an earlier position could cut the surface away.
    void set_camera(const Eigen::Vector3d& position, const Eigen::Vector3d& view_up)
    {
        vtkCamera* camera = renderer()->GetActiveCamera();
        camera->SetPosition(position.data());
        camera->SetFocalPoint(0.0, 0.0, 0.0);
        camera->SetViewUp(view_up.data());
        renderer()->ResetCameraClippingRange();
    }

    // Pure red and pure green keep one channel clearly ahead even when shading darkens a stripe,
    // which is what band() relies on to tell them apart.
    void red_and_green(int stripe_count, const std::string& pattern)
    {
        VTKZebraStripeRenderer::StripeUpdate update;
        update.stripe_count = stripe_count;
        update.pattern_type = pattern;
        update.rotation_angle = 0.0;
        update.color1 = QColor(255, 0, 0);
        update.color2 = QColor(0, 255, 0);
        update.reflection_intensity = 0.0;
        stripes_->update_stripe_parameters(update);
    }

    QImage frame()
    {
        // Rendering first brings the camera and stripe changes made so far into the framebuffer
        // that is then read back.
        view().render();
        return view().grabFramebuffer();
    }

    // Projects a world point with the renderer's current camera, so the camera must not move
    // between taking the image and calling this.
    QPoint pixel_of(const Eigen::Vector3d& world, const QImage& image) const
    {
        renderer()->SetWorldPoint(world.x(), world.y(), world.z(), 1.0);
        renderer()->WorldToDisplay();
        const double* display = renderer()->GetDisplayPoint();
        // The ratio covers images whose pixel size differs from the renderer's. VTK counts rows
        // from the bottom and QImage from the top, hence the flip: in an image 600 high, display
        // row 100 at ratio 1 is image row 499.
        const double ratio = static_cast<double>(image.width()) / renderer()->GetSize()[0];
        return {static_cast<int>(display[0] * ratio), image.height() - 1 - static_cast<int>(display[1] * ratio)};
    }

    // 1 for a red stripe, 2 for a green one, 0 for anything else.
    static int band(const QColor& colour)
    {
        // The margin of 40 rejects greys and blended pixels at stripe borders: (200, 40, 0) counts
        // as red, while (130, 120, 0) counts as neither.
        if (colour.red() > colour.green() + 40 && colour.red() > colour.blue() + 40) {
            return 1;
        }
        if (colour.green() > colour.red() + 40 && colour.green() > colour.blue() + 40) {
            return 2;
        }
        return 0;
    }

    // Rows between the two points' rows at which a column changes from one band to the other.
    static std::vector<int> band_edges(const QImage& image, int column, int from_row, int to_row)
    {
        std::vector<int> edges;
        int last = 0;
        for (int row = std::min(from_row, to_row); row <= std::max(from_row, to_row); ++row) {
            const int here = band(image.pixelColor(column, row));
            // Unclassified rows neither make an edge nor reset the last band. The bands 1, 1, 0,
            // 2, 2 therefore give one edge, at the fourth row, where green is first certain. The
            // first band found makes no edge because last is still 0.
            if (here != 0 && last != 0 && here != last) {
                edges.push_back(row);
            }
            if (here != 0) {
                last = here;
            }
        }
        return edges;
    }

    // Mean distance from each edge of `a` to the nearest edge of `b`.
    static double edge_shift(const std::vector<int>& a, const std::vector<int>& b)
    {
        // The measure runs one way, from a to b. Edges {10, 30} against {12, 33, 50} are 2 and 3
        // rows off, so the mean is 2.5. An empty a gives 0, while an empty b leaves the huge
        // starting distance for each edge and so reads as a very large shift.
        double total = 0.0;
        for (const int edge : a) {
            int nearest = 1 << 20;
            for (const int other : b) {
                nearest = std::min(nearest, std::abs(other - edge));
            }
            total += nearest;
        }
        return a.empty() ? 0.0 : total / static_cast<double>(a.size());
    }

    std::unique_ptr<VTKZebraStripeRenderer> stripes_;
};

// Looking every point's coordinates up in the texture finds both stripe colours, for every pattern
// at every rotation, a quarter turn and none included.
TEST_F(ZebraViewTest, EveryPatternAndRotationShowsBothColoursOnTheCylinder)
{
    const int cylinder = add_cylinder();
    set_camera({5.0, 1.0, 2.0}, {0.0, 0.0, 1.0});
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    for (const char* pattern : {"horizontal", "vertical", "spherical", "cylindrical"}) {
        for (const double rotation : {0.0, 45.0, 90.0, 91.0}) {
            VTKZebraStripeRenderer::StripeUpdate update;
            update.stripe_count = 12;
            update.pattern_type = pattern;
            update.rotation_angle = rotation;
            stripes_->update_stripe_parameters(update);
            // The update is forced so that the coordinates read next belong to the pattern and
            // rotation just set; the surface itself is applied only once, before the loops.
            stripes_->force_update_all_zebra();
            vtkFloatArray* coordinates = coordinates_of(stripes_->zebra_actors.at(cylinder));
            // The texture is fetched again in each round because a parameter update may replace
            // the texture object.
            auto* image = vtkImageData::SafeDownCast(stripes_->zebra_texture->GetInputDataObject(0, 0));
            ASSERT_NE(image, nullptr);
            std::set<int> colours;
            for (vtkIdType i = 0; i < coordinates->GetNumberOfTuples(); ++i) {
                const int x = texel_index(coordinates->GetValue(2 * i));
                const int y = texel_index(coordinates->GetValue(2 * i + 1));
                // Only the first channel is read. The expected set {0, 255} requires both stripe
                // colours to be hit and lets no third value through.
                colours.insert(*static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0)));
            }
            EXPECT_EQ(colours, (std::set<int>{0, 255})) << pattern << " at " << rotation << " degrees";
        }
    }
}

TEST_F(ZebraViewTest, TurningTheCameraMovesTheCoordinates)
{
    const int cylinder = add_cylinder();
    set_camera({5.0, 1.0, 2.0}, {0.0, 0.0, 1.0});
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    const std::vector<float> before = values_of(coordinates_of(stripes_->zebra_actors.at(cylinder)));
    // Azimuth swings the camera around the focal point at an unchanged distance, so the difference
    // comes from the viewing direction alone.
    renderer()->GetActiveCamera()->Azimuth(30.0);
    stripes_->force_update_all_zebra();
    const std::vector<float> after = values_of(coordinates_of(stripes_->zebra_actors.at(cylinder)));
    ASSERT_EQ(before.size(), after.size());
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        moved += std::abs(before[i] - after[i]) > 1e-4F ? 1 : 0;
    }
    // Each point counts twice, once per coordinate, and more than half of all values must move; a
    // few changed points would not show that the whole surface follows the camera.
    EXPECT_GT(moved, static_cast<int>(before.size()) / 2);
}

// The coordinates see the surface where its actor places it: a surface moved by its actor's
// transform stripes exactly like the same surface built at that place.
TEST_F(ZebraViewTest, MovedSurfaceStripesLikeOneBuiltWhereItWasMoved)
{
    const int cylinder = add_cylinder();
    set_camera({5.0, 1.0, 2.0}, {0.0, 0.0, 1.0});
    auto move = vtkSmartPointer<vtkTransform>::New();
    // VTK applies the last call to the points first: scale, then rotation, then translation. The
    // point (0, 1, 0) goes to (0, 2, 0), then about (0, 1.73, 1), then (0.5, 0.73, 3). The uneven
    // scale matters because normals then need a different transform from points, and a mapping
    // that treats both alike gives other stripes.
    move->Translate(0.5, -1.0, 2.0);
    move->RotateX(30.0);
    move->Scale(1.0, 2.0, 1.0);
    vtkActor* moved_actor = surface_actor(cylinder);
    moved_actor->SetUserTransform(move);

    // The filter bakes the transform into points and normals, and there_actor has no transform of
    // its own. It also keeps the point order, so the two coordinate lists can be compared index by
    // index.
    auto built_there = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    built_there->SetInputData(vtkPolyData::SafeDownCast(moved_actor->GetMapper()->GetInput()));
    built_there->SetTransform(move);
    built_there->Update();
    auto there_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    there_mapper->SetInputData(built_there->GetOutput());
    auto there_actor = vtkSmartPointer<vtkActor>::New();
    there_actor->SetMapper(there_mapper);

    for (const char* pattern : {"horizontal", "spherical"}) {
        VTKZebraStripeRenderer::StripeUpdate update;
        update.pattern_type = pattern;
        stripes_->update_stripe_parameters(update);
        // The handles 1 and 2 only key the two stripe actors, as the surface actor is passed in
        // directly.
        ASSERT_TRUE(stripes_->apply_zebra_to_surface(1, moved_actor));
        ASSERT_TRUE(stripes_->apply_zebra_to_surface(2, there_actor));
        const std::vector<float> moved = values_of(coordinates_of(stripes_->zebra_actors.at(1)));
        const std::vector<float> there = values_of(coordinates_of(stripes_->zebra_actors.at(2)));
        ASSERT_EQ(moved.size(), there.size());
        float largest = 0.0F;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            largest = std::max(largest, std::abs(moved[i] - there[i]));
        }
        EXPECT_LT(largest, 1e-3F) << pattern;
    }
}

// The reflection does not change when surface and camera move together along z, and the spherical
// mapping's camera terms read only x and y: the moved surface stripes like the unmoved one.
TEST_F(ZebraViewTest, SurfaceAndCameraMovedTogetherStripeAlike)
{
    const int cylinder = add_cylinder();
    VTKZebraStripeRenderer::StripeUpdate update;
    update.pattern_type = "spherical";
    stripes_->update_stripe_parameters(update);
    set_camera({5.0, 1.0, 2.0}, {0.0, 0.0, 1.0});
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    const std::vector<float> unmoved = values_of(coordinates_of(stripes_->zebra_actors.at(cylinder)));

    auto lift = vtkSmartPointer<vtkTransform>::New();
    lift->Translate(0.0, 0.0, 3.0);
    surface_actor(cylinder)->SetUserTransform(lift);
    vtkCamera* camera = renderer()->GetActiveCamera();
    // The camera's z goes from 2 to 5 and the focal point's from 0 to 3, the same lift of 3 the
    // surface got, while x and y stay as they were.
    camera->SetPosition(5.0, 1.0, 5.0);
    camera->SetFocalPoint(0.0, 0.0, 3.0);
    // Applying again picks up both the new placement and the new camera. It also replaces the
    // stripe actor, which is why the coordinates are looked up afresh below.
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    const std::vector<float> moved = values_of(coordinates_of(stripes_->zebra_actors.at(cylinder)));
    ASSERT_EQ(unmoved.size(), moved.size());
    float largest = 0.0F;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        largest = std::max(largest, std::abs(moved[i] - unmoved[i]));
    }
    EXPECT_LT(largest, 1e-3F);
}

TEST_F(ZebraViewTest, RenderedCylinderShowsAlternatingBandsOfBothColours)
{
    const int cylinder = add_cylinder();
    set_camera({6.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    red_and_green(12, "horizontal");
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    const QImage image = frame();
    // Both points have z = 0 and equal depth from the camera, so they fall on one image row and
    // left.y() serves the whole scan.
    const QPoint left = pixel_of({1.0, -0.95, 0.0}, image);
    const QPoint right = pixel_of({1.0, 0.95, 0.0}, image);
    int changes = 0;
    int last = 0;
    std::set<int> seen;
    for (int column = std::min(left.x(), right.x()); column <= std::max(left.x(), right.x()); ++column) {
        const int here = band(image.pixelColor(column, left.y()));
        seen.insert(here);
        if (here != 0 && last != 0 && here != last) {
            ++changes;
        }
        // Unclassified pixels keep the previous band, so a blended border between red and green
        // counts as one change.
        last = here != 0 ? here : last;
    }
    EXPECT_TRUE(seen.contains(1));
    EXPECT_TRUE(seen.contains(2));
    // Eight changes mean at least nine alternating bands along the row, more than a single stray
    // border could produce.
    EXPECT_GE(changes, 8);
}

// Across a 20 degree crease the band edges jump; along one side they run on smoothly.
TEST_F(ZebraViewTest, BandEdgesJumpAcrossTheCrease)
{
    const auto [flat, tilted] = add_creased_patches();
    // The camera looks straight down on the patches with y upwards, so the crease at x = 0 is a
    // vertical line on screen and each pixel column lies on one side of it.
    set_camera({0.0, 0.0, 8.0}, {0.0, 1.0, 0.0});
    // The count acts twice: the texture holds 3 periods and the coordinates are multiplied by 3,
    // so one unit of the unscaled mapping spans about 9 periods. A small count keeps the bands
    // wide enough to match edges between columns.
    red_and_green(3, "horizontal");
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(flat, surface_actor(flat)));
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(tilted, surface_actor(tilted)));
    const QImage image = frame();
    const double rise = std::tan(20.0 * std::numbers::pi / 180.0);
    const QPoint top = pixel_of({0.0, 0.9, 0.0}, image);
    const QPoint bottom = pixel_of({0.0, -0.9, 0.0}, image);
    // On the tilted side the point is raised to the patch, to about z = 0.029 at x = 0.08, because
    // perspective would otherwise put it in a slightly different column.
    const auto column_at = [&](double x) { return pixel_of({x, 0.0, x > 0 ? x * rise : 0.0}, image).x(); };
    // The two flat columns lie 0.22 apart and the two beside the crease only 0.16, so ordinary
    // drift has the longer way to build up and a larger shift across the crease comes from the
    // change of normal.
    const std::vector<int> far_flat = band_edges(image, column_at(-0.3), top.y(), bottom.y());
    const std::vector<int> near_flat = band_edges(image, column_at(-0.08), top.y(), bottom.y());
    const std::vector<int> near_tilted = band_edges(image, column_at(0.08), top.y(), bottom.y());
    // These checks are fatal because edge_shift gives 0 for an empty first list, which would look
    // like a perfect match.
    ASSERT_GE(near_flat.size(), 4U);
    ASSERT_GE(near_tilted.size(), 4U);
    const double along = edge_shift(near_flat, far_flat);
    const double across = edge_shift(near_flat, near_tilted);
    EXPECT_LT(along, 3.0);
    // The jump must exceed the smooth drift by a factor and a fixed margin: a drift of 1 row asks
    // for more than 9 rows across the crease, so pixel rounding alone cannot pass.
    EXPECT_GT(across, 3.0 * along + 6.0);
}

// However often the interactor is handed over, and across clearing and applying again, one
// interaction event refreshes each stripe actor once; a destroyed renderer leaves no handler behind.
TEST_F(ZebraViewTest, RepeatedHookUpsLeaveOneObserverPair)
{
    const int cylinder = add_cylinder();
    stripes_->set_interactor(view().interactor());
    stripes_->set_interactor(view().interactor());
    stripes_->set_render_window(view().GetRenderWindow());
    stripes_->set_real_time_updates(true);
    // Events are raised by hand on the interactor style, which stands for a user dragging the view
    // without needing any mouse input.
    vtkInteractorObserver* style = view().interactor()->GetInteractorStyle();
    int refreshes = 0;
    auto counter = vtkSmartPointer<vtkCallbackCommand>::New();
    counter->SetClientData(&refreshes);
    counter->SetCallback([](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    const auto apply_and_count = [&] {
        ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
        // The counter watches the coordinate array, so it is attached after each apply, and the
        // count is zeroed once the apply has finished. A refresh must rewrite this array in place
        // and signal it once; a second handler pair would bring the count to 2 after the first
        // event.
        coordinates_of(stripes_->zebra_actors.at(cylinder))->AddObserver(vtkCommand::ModifiedEvent, counter);
        refreshes = 0;
        style->InvokeEvent(vtkCommand::InteractionEvent);
        EXPECT_EQ(refreshes, 1);
        // The end of an interaction refreshes once more, so the running count reaches 2.
        style->InvokeEvent(vtkCommand::EndInteractionEvent);
        EXPECT_EQ(refreshes, 2);
    };
    apply_and_count();
    stripes_->set_real_time_updates(false);
    // With real-time updates off, the event must leave the count at the 2 reached before.
    style->InvokeEvent(vtkCommand::InteractionEvent);
    EXPECT_EQ(refreshes, 2);
    stripes_->set_real_time_updates(true);

    // The smart pointer keeps the actor alive after it is cleared, so the view can still be asked
    // about it.
    const vtkSmartPointer<vtkActor> stripe_actor = stripes_->zebra_actors.at(cylinder);
    EXPECT_EQ(stripes_->clear_all_zebra(), 1);
    EXPECT_FALSE(in_view(stripe_actor));
    // Striping hides the surface's own actor, and clearing the stripes has to show it again.
    EXPECT_TRUE(surface_actor(cylinder)->GetVisibility());
    apply_and_count();

    stripes_.reset();
    // Nothing is counted here: the events are raised after the stripe renderer is destroyed, and a
    // handler still attached would run on an object that no longer exists.
    style->InvokeEvent(vtkCommand::InteractionEvent);
    style->InvokeEvent(vtkCommand::EndInteractionEvent);
}

// Applying again replaces the stripe actor instead of leaving the old one in the view.
TEST_F(ZebraViewTest, ApplyingAgainLeavesOneStripeActor)
{
    const int cylinder = add_cylinder();
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    // Holding the first actor keeps its address from being reused by the second, which would make
    // the check below look at the wrong actor.
    const vtkSmartPointer<vtkActor> first = stripes_->zebra_actors.at(cylinder);
    ASSERT_TRUE(stripes_->apply_zebra_to_surface(cylinder, surface_actor(cylinder)));
    EXPECT_FALSE(in_view(first));
    EXPECT_EQ(stripe_actors_in_view(), 1);
    EXPECT_FALSE(surface_actor(cylinder)->GetVisibility());
    // Refusals come back as false and not as exceptions: a null actor cannot be striped, and a
    // handle without stripes has nothing to remove.
    EXPECT_FALSE(stripes_->apply_zebra_to_surface(7, nullptr));
    EXPECT_FALSE(stripes_->remove_zebra_from_surface(7));
}

} // namespace
