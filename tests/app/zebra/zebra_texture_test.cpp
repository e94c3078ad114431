// The stripe texture and the coordinate formulas, checked against the rules written out here.
#include "analysis/zebra_stripe_parameters.h"
#include "analysis/zebra_stripe_renderer_vtk.h"
#include "analysis/zebra_texture_coordinates.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTexture.h>
#include <vtkTextureMapToSphere.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace zebra_coordinates;

// The image must hold three unsigned char components per texel, as the pointer is cast without a
// check; z is 0 because the image is flat.
std::array<int, 3> texel(vtkImageData* image, int x, int y)
{
    const auto* at = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
    return {at[0], at[1], at[2]};
}

// Contrast multiplies each channel, the product is clamped to 0..255 and the cast then drops the
// fraction: 200 at contrast 2.0 becomes 400 and then 255, while 255 at 0.5 becomes 127.5 and then
// 127.
std::array<int, 3> expected_colour(const QColor& colour, double contrast)
{
    const auto channel = [&](int value) { return static_cast<int>(std::clamp(value * contrast, 0.0, 255.0)); };
    return {channel(colour.red()), channel(colour.green()), channel(colour.blue())};
}

struct TextureCase {
    int stripe_count;
    double thickness;
    double contrast;
    const char* pattern;
};

// The parameterised cases run under the suite name Table/StripeTexture, so the plain tests named
// StripeTexture below form a separate suite and do not clash with this fixture.
class StripeTexture : public ::testing::TestWithParam<TextureCase> {};

TEST_P(StripeTexture, EveryTexelFollowsPeriodRunAndContrast)
{
    const TextureCase c = GetParam();
    const QColor first(200, 40, 0);
    const QColor second(10, 128, 255);
    const auto image = stripe_image(c.stripe_count, c.pattern, first, second, c.contrast, c.thickness);
    int dims[3];
    image->GetDimensions(dims);
    // The size checks are fatal because the loops below address a fixed 512 by 512 grid of
    // three-component texels.
    ASSERT_EQ(dims[0], 512);
    ASSERT_EQ(dims[1], 512);
    ASSERT_EQ(image->GetNumberOfScalarComponents(), 3);
    // Integer division sets the period: 12 stripes give 42 texels with a run of 21 at thickness
    // 0.5. A count of 300 gives 1, and -4 gives -128, which max() lifts to 1. With a period of 1,
    // thickness 0.5 truncates to a run of 0, so the whole image takes the second colour.
    const int period = std::max(1, 512 / c.stripe_count);
    const int run = static_cast<int>(period * c.thickness);
    // Stripes advance along y for "horizontal" alone; the other pattern names share the layout
    // along x.
    const bool along_t = std::string(c.pattern) == "horizontal";
    // Mismatches are summed and checked once, so a wrong rule gives one failure with a count
    // instead of up to 262144 messages.
    int wrong = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const int position = (along_t ? y : x) % period;
            const auto expected = expected_colour(position < run ? first : second, c.contrast);
            wrong += texel(image, x, y) == expected ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The rows cover the edges of the rule. 12 periods of 42 fill 504 texels, so the last 8 begin a
// thirteenth period. Thickness 0.0 leaves only the second colour and 1.0 only the first. 16
// stripes at 0.3 give a run of 9, cut from 9.6. Contrast 2.0 pushes channels past 255, and 300 and
// -4 reach the smallest period.
INSTANTIATE_TEST_SUITE_P(Table, StripeTexture,
                         ::testing::Values(TextureCase{12, 0.5, 1.0, "spherical"},
                                           TextureCase{20, 0.5, 1.0, "vertical"},
                                           TextureCase{20, 0.5, 1.0, "horizontal"},
                                           TextureCase{7, 0.0, 1.0, "spherical"},
                                           TextureCase{7, 1.0, 1.0, "horizontal"},
                                           TextureCase{16, 0.3, 0.5, "vertical"},
                                           TextureCase{16, 0.5, 2.0, "cylindrical"},
                                           TextureCase{300, 0.5, 1.0, "spherical"},
                                           TextureCase{300, 1.0, 1.0, "vertical"},
                                           TextureCase{-4, 1.0, 1.0, "spherical"}));

// Two stripes give a period of 256 and a run of 128, so texel 0 has the first colour and texel 200
// the second. Black stays 0 at any contrast because contrast is a plain factor.
TEST(StripeTexture, ContrastClampsAndTruncates)
{
    const auto half = stripe_image(2, "spherical", QColor(255, 255, 255), QColor(0, 0, 0), 0.5, 0.5);
    EXPECT_EQ(texel(half, 0, 0), (std::array<int, 3>{127, 127, 127}));
    const auto twice = stripe_image(2, "spherical", QColor(255, 255, 255), QColor(0, 0, 0), 2.0, 0.5);
    EXPECT_EQ(texel(twice, 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(texel(twice, 200, 0), (std::array<int, 3>{0, 0, 0}));
}

// A stripe count of 0 is refused and the texture in use stays; the stored values before it stay.
TEST(StripeTexture, ZeroCountKeepsTheTextureInUse)
{
    // A null renderer is enough here: the test reads the texture and the stored values and stripes
    // no surface.
    VTKZebraStripeRenderer stripes(nullptr);
    vtkTexture* before = stripes.zebra_texture;
    VTKZebraStripeRenderer::StripeUpdate update;
    update.rotation_angle = 30.0;
    update.stripe_count = 0;
    EXPECT_ANY_THROW(stripes.update_stripe_parameters(update));
    EXPECT_EQ(stripes.zebra_texture.Get(), before);
    EXPECT_EQ(stripes.rotation_angle, 30.0);
}

// Texture objects are compared by identity. An update that repeats the stored count keeps the
// object, even when it also carries a mesh_resolution, while an update with a colour replaces it.
TEST(StripeTexture, GivenColourAlwaysRebuildsEqualCountNever)
{
    VTKZebraStripeRenderer stripes(nullptr);
    vtkTexture* before = stripes.zebra_texture;
    VTKZebraStripeRenderer::StripeUpdate same_count;
    same_count.stripe_count = stripes.stripe_count;
    same_count.mesh_resolution = 80;
    stripes.update_stripe_parameters(same_count);
    EXPECT_EQ(stripes.zebra_texture.Get(), before);
    VTKZebraStripeRenderer::StripeUpdate colour;
    colour.color1 = QColor(0, 0, 0);
    stripes.update_stripe_parameters(colour);
    EXPECT_NE(stripes.zebra_texture.Get(), before);
}

// At the camera position the direction to the eye is zero, so the reflection is too.
TEST(StripeCoordinates, PointAtTheCameraGivesTheClosedForm)
{
    const Eigen::Vector3d eye(3.0, -2.0, 5.0);
    const Eigen::Vector3d normal(0.0, 0.0, 1.0);
    // With a zero reflection, atan2(0, 0) and acos(0) both put the spherical mapping at 0.5, so
    // only the small camera term is left: for x it is 0.05 * sin(0.06), about 0.003.
    const Eigen::Vector2d spherical = ViewMapping(eye, {"spherical", 1, 0.0}).reflection_uv(eye, normal);
    EXPECT_NEAR(spherical.x(), 0.5 + 0.05 * std::sin(0.02 * eye.x()), 1e-12);
    EXPECT_NEAR(spherical.y(), 0.5 + 0.05 * std::sin(0.02 * eye.y()), 1e-12);
    const Eigen::Vector2d horizontal = ViewMapping(eye, {"horizontal", 1, 0.0}).reflection_uv(eye, normal);
    // For this eye the sum is -2 * 0.5 + (3 + 5) * 0.1 = -0.2, which maps to 0.4. The other
    // coordinate comes to 1.4, so results are not confined to 0..1 and rely on the texture
    // repeating.
    EXPECT_NEAR(horizontal.y(), ((eye.y() * 0.5 + (eye.x() + eye.z()) * 0.1) + 1.0) * 0.5, 1e-12);
    EXPECT_NEAR(horizontal.x(), ((eye.x() * 0.5 + (eye.y() + eye.z()) * 0.1) + 1.0) * 0.5, 1e-12);
}

// The reflection off a mirror is the view direction with its normal component turned round.
TEST(StripeCoordinates, ReflectionMirrorsTheViewDirection)
{
    // The eye has x and y of 0, which makes the sine terms vanish and leaves the pure reflection
    // to compare.
    const Eigen::Vector3d eye(0.0, 0.0, 10.0);
    const Eigen::Vector3d p(1.0, 0.0, 0.0);
    const Eigen::Vector3d d = (eye - p).normalized();
    const Eigen::Vector3d r(d.x(), d.y(), -d.z());
    // The normal is passed with length 2 on purpose: the expected values hold only if the mapping
    // divides its length out. Here d is about (-0.0995, 0, 0.995) and r about (-0.0995, 0,
    // -0.995), giving roughly (0.234, 0.5).
    const Eigen::Vector2d uv = ViewMapping(eye, {"spherical", 1, 0.0}).reflection_uv(p, Eigen::Vector3d(0.0, 0.0, 2.0));
    const double pi = std::numbers::pi;
    EXPECT_NEAR(uv.x(), (std::atan2(r.z(), r.x()) + pi) / (2.0 * pi), 1e-12);
    EXPECT_NEAR(uv.y(), std::acos(r.y()) / pi + 0.05 * std::sin(0.0), 1e-12);
}

// The turn goes about the centre (0.5, 0.5), and the count is applied afterwards. For example
// (0.2, 0.6) turns to (0.4, 0.2) and becomes (1.2, 0.6) at count 3. Turning about the origin, or
// scaling first, would give other values.
TEST(StripeCoordinates, QuarterTurnMapsUvToOneMinusVUTimesTheCount)
{
    const Eigen::Vector3d eye(0.3, 0.7, 4.0);
    const Eigen::Vector3d p(0.2, -0.4, 0.1);
    const Eigen::Vector3d n(0.1, 0.2, 1.0);
    const Eigen::Vector2d plain = ViewMapping(eye, {"vertical", 1, 0.0}).reflection_uv(p, n);
    const Eigen::Vector2d turned = ViewMapping(eye, {"vertical", 3, 90.0})(p, n);
    EXPECT_NEAR(turned.x(), 3.0 * (1.0 - plain.y()), 1e-9);
    EXPECT_NEAR(turned.y(), 3.0 * plain.x(), 1e-9);
}

// A view without a camera yet gets the camera-independent sphere projection, times the count.
TEST(StripeCoordinates, WithoutCameraTheSphereProjectionTimesTheCount)
{
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetThetaResolution(16);
    sphere->SetPhiResolution(12);
    sphere->Update();
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(sphere->GetOutput());
    auto surface = vtkSmartPointer<vtkActor>::New();
    surface->SetMapper(mapper);
    auto renderer = vtkSmartPointer<vtkRenderer>::New();
    VTKZebraStripeRenderer stripes(renderer);
    VTKZebraStripeRenderer::StripeUpdate update;
    update.pattern_type = "spherical";
    update.stripe_count = 7;
    stripes.update_stripe_parameters(update);
    ASSERT_TRUE(stripes.apply_zebra_to_surface(40000, surface));
    // GetActiveCamera() creates a camera on demand, so this check after the apply proves that
    // striping the surface did not ask for one and took the path without a camera.
    ASSERT_FALSE(renderer->IsActiveCameraCreated());

    // VTK's own sphere projection of the same points serves as the reference, compared point by
    // point, so the stripe data must keep the source's point order.
    auto projection = vtkSmartPointer<vtkTextureMapToSphere>::New();
    projection->SetInputData(sphere->GetOutput());
    projection->Update();
    vtkDataArray* expected = projection->GetOutput()->GetPointData()->GetTCoords();
    auto* drawn = vtkPolyData::SafeDownCast(stripes.zebra_actors.at(40000)->GetMapper()->GetInput());
    vtkDataArray* coordinates = drawn->GetPointData()->GetTCoords();
    ASSERT_EQ(coordinates->GetNumberOfTuples(), expected->GetNumberOfTuples());
    for (vtkIdType i = 0; i < expected->GetNumberOfTuples(); ++i) {
        EXPECT_NEAR(coordinates->GetComponent(i, 0), 7.0 * expected->GetComponent(i, 0), 1e-5);
        EXPECT_NEAR(coordinates->GetComponent(i, 1), 7.0 * expected->GetComponent(i, 1), 1e-5);
    }
}

// Exact comparison works even for 0.1 and 0.8, because a default and its expected value are the
// same double with no arithmetic in between.
TEST(ZebraParameters, DefaultsOfANewRecord)
{
    const ZebraStripeParameters p;
    EXPECT_EQ(p.stripe_count, 12);
    EXPECT_EQ(p.stripe_thickness, 0.5);
    EXPECT_EQ(p.pattern_type, "spherical");
    EXPECT_EQ(p.rotation_angle, 91.0);
    EXPECT_EQ(p.color_1, QColor(0, 0, 0));
    EXPECT_EQ(p.color_2, QColor(255, 255, 255));
    EXPECT_EQ(p.contrast, 1.0);
    EXPECT_EQ(p.reflection_intensity, 0.8);
    EXPECT_EQ(p.environment_distance, 1000.0);
    EXPECT_EQ(p.blur_factor, 0.0);
    EXPECT_EQ(p.mesh_resolution, 50);
    EXPECT_TRUE(p.enable_realtime);
    EXPECT_FALSE(p.show_surface_edges);
    EXPECT_TRUE(p.highlight_discontinuities);
    EXPECT_EQ(p.discontinuity_threshold, 0.1);
    EXPECT_EQ(p.curvature_amplification, 1.0);
}

} // namespace
