/*
 * Checks the trimmed-surface utilities on shapes whose answers are known in closed form: a
 * cylinder band, a rectangular window on a plane and small polygons. Surfaces come from the
 * rectangular factory, pass through the metric, conversion or export functions, and the results
 * are compared with hand-derived values. The export test also depends on the debug output switch,
 * which it turns on only around the writing calls and leaves off at the end.
 */
#include "foundation/debug_output.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/trim_loop.h"
#include "trimming/trimmed_surface/trimmed_surface_factory.h"
#include "trimming/trimmed_surface/trimmed_surface_utils.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::foundation::Point2D;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

// A cylinder of radius r over (angle, height): Suu = -r·e, Su = r·t, Sv = axis, so the thin-plate
// energy is r² everywhere and the fundamental form is diag(r², 1), of distortion
// (r² + 1 + 2|r² − 1|) / (2r); a plane parameterised by length has energy 0 and distortion 1.
TEST(TrimmedSurfaceUtilsTest, FairnessAndDistortionMatchTheClosedForms)
{
    const double r = 2.0;
    const auto cylinder = std::make_shared<orn::geometry::CylinderSurface>(Point3D(0, 0, 0), Vector3D(0, 0, 1), r, 3.0);
    const auto band = TrimmedSurfaceFactory::createRectangular(cylinder, 0.5, 2.5, 0.5, 2.0, TrimmedSurfaceOptions());
    // With r = 2 the energy is 4 and the distortion (4 + 1 + 6) / 4 = 2.75. Both are constant over
    // the cylinder, so the choice of window does not affect them and the mean distortion must
    // equal the largest.
    EXPECT_NEAR(TrimmedSurfaceUtils::computeFairnessMetric(*band, 12), r * r, 1e-9);
    const auto [largest, mean] = TrimmedSurfaceUtils::computeParameterDistortion(*band);
    EXPECT_NEAR(largest, (r * r + 1.0 + 2.0 * (r * r - 1.0)) / (2.0 * r), 1e-9);
    EXPECT_NEAR(mean, largest, 1e-9);

    const auto plane = std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0));
    const auto window = TrimmedSurfaceFactory::createRectangular(plane, 0.2, 0.8, 0.3, 0.7, TrimmedSurfaceOptions());
    EXPECT_NEAR(TrimmedSurfaceUtils::computeFairnessMetric(*window, 12), 0.0, 1e-12);
    EXPECT_NEAR(TrimmedSurfaceUtils::computeParameterDistortion(*window).first, 1.0, 1e-9);
}

// Points round-trip between the parameter plane and model space where visible, and report
// nothing outside the visible region.
TEST(TrimmedSurfaceUtilsTest, ConversionsRoundTripAndRefuseHiddenPoints)
{
    const auto plane = std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0));
    const auto window = TrimmedSurfaceFactory::createRectangular(plane, 0.2, 0.8, 0.3, 0.7, TrimmedSurfaceOptions());
    // The third point has u = 0.1, left of the window. Its result must be an empty entry in its
    // own place, not a dropped one, so that results still line up with the input by index.
    const std::vector<Point2D> uv = {{0.5, 0.5}, {0.25, 0.6}, {0.1, 0.5}};
    const auto model = TrimmedSurfaceUtils::convertUVPoints(*window, uv);
    ASSERT_EQ(model.size(), 3u);
    ASSERT_TRUE(model[0] && model[1]);
    EXPECT_FALSE(model[2]);
    // The last point is evaluated on the plane itself, since the window hides (0.9, 0.9). It lies
    // exactly on the base, so an empty answer can come only from the trimming and not from a
    // failed projection.
    const auto back = TrimmedSurfaceUtils::project3DPoints(*window, {*model[0], *model[1], plane->evaluate(0.9, 0.9)});
    ASSERT_EQ(back.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(back[k]);
        EXPECT_NEAR(back[k]->distanceTo(uv[k]), 0.0, 1e-9);
    }
    EXPECT_FALSE(back[2]);
}

// Orientation and winding come from the loop's own polygon: a clockwise square winds -1 round
// its centre and 0 round a point outside it.
TEST(TrimmedSurfaceUtilsTest, LoopOrientationAndWindingFollowThePolygon)
{
    TrimLoop square;
    square.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(TrimmedSurfaceUtils::analyzeLoopOrientation(square));
    EXPECT_EQ(TrimmedSurfaceUtils::computeLoopWinding(square, Point2D(0.5, 0.5)), 1.0);
    // Reversing the vertices keeps the same square but turns it clockwise, so only the signs may
    // change.
    std::reverse(square.points.begin(), square.points.end());
    EXPECT_FALSE(TrimmedSurfaceUtils::analyzeLoopOrientation(square));
    EXPECT_EQ(TrimmedSurfaceUtils::computeLoopWinding(square, Point2D(0.5, 0.5)), -1.0);
    EXPECT_EQ(TrimmedSurfaceUtils::computeLoopWinding(square, Point2D(1.5, 0.5)), 0.0);
}

// The debug dumps are written only while the debug output is on, with the loops' real vertices.
TEST(TrimmedSurfaceUtilsTest, ObjDumpsOnlyWithTheDebugSwitch)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("trim_dump_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder);
    const auto plane = std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0));
    const auto window = TrimmedSurfaceFactory::createRectangular(plane, 0.2, 0.8, 0.3, 0.7, TrimmedSurfaceOptions());
    TrimLoop square;
    square.points = {{0, 0}, {1, 0}, {1, 1}};
    const std::string loops = (folder / "loops.obj").string();
    const std::string mesh = (folder / "mesh.obj").string();

    // The refusal is tested first, while the folder holds neither file, so that the existence
    // check shows that nothing was written, not even an empty file.
    orn::foundation::setDebugOutputEnabled(false);
    EXPECT_FALSE(TrimmedSurfaceUtils::exportTrimLoopsToOBJ({square}, loops));
    EXPECT_FALSE(TrimmedSurfaceUtils::exportTrimmedSurfaceToOBJ(*window, mesh));
    EXPECT_FALSE(fs::exists(loops) || fs::exists(mesh));

    orn::foundation::setDebugOutputEnabled(true);
    EXPECT_TRUE(TrimmedSurfaceUtils::exportTrimLoopsToOBJ({square}, loops));
    EXPECT_TRUE(TrimmedSurfaceUtils::exportTrimmedSurfaceToOBJ(*window, mesh));
    // Switched off again so that later tests do not run with debug output on. The checks in this
    // test are all non-fatal, so a failed one still lets this line and the folder's removal run.
    orn::foundation::setDebugOutputEnabled(false);
    std::ifstream loopFile(loops);
    std::stringstream loopText;
    loopText << loopFile.rdbuf();
    // OBJ counts vertices from 1, so the three points give edges 1-2 and 2-3, and 3-1 closes the
    // loop although the first point is not repeated.
    EXPECT_NE(loopText.str().find("# Loop 0 (Outer)\nv 0 0 0.0\nv 1 0 0.0\nv 1 1 0.0\n# Loop 0 edges\nl 1 2\nl 2 3\nl 3 1\n"),
              std::string::npos)
        << loopText.str();
    std::ifstream meshFile(mesh);
    std::string line;
    int vertices = 0;
    int faces = 0;
    while (std::getline(meshFile, line)) {
        // A match at position 0 means that the line starts with the prefix; the space after the
        // letter keeps out records such as vn and vt. Each comparison adds 0 or 1.
        vertices += line.rfind("v ", 0) == 0;
        faces += line.rfind("f ", 0) == 0;
    }
    // A rectangle needs at least four vertices and two triangles, and the exact counts are left to
    // the mesher.
    EXPECT_GT(vertices, 3);
    EXPECT_GT(faces, 1);
    fs::remove_all(folder);
}

} // namespace
