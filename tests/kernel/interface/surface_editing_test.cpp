// Tessellation, editing and splitting of stored surfaces through the flat interface. Every new
// surface is compared with the source it came from: transformed, reversed, degree-raised, split
// and simplified saddles must keep the saddle's closed form.

#include "surface_test_support.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>

namespace tolvane_test {
namespace {

// Runs stored surfaces through meshing, moving, reshaping, simplifying and splitting, then
// evaluates the results against a closed form or the source surface. Operations that make a
// surface return a new handle, directly or through an output argument, and leave the source
// available for comparison; the pending matrix and control point edits change the stored surface
// itself. Refusals come back as negative codes, and several tests read the surface count around
// them to show that nothing was stored. Success codes differ between calls (0, 1, 2, a vertex
// count or a handle), so each check has to use the convention of its own call.
class SurfaceEditing : public RegistryTest {};

// index picks from u start, u end, v start, v end, in that order, so 2 is where v begins.
double domainOf(int handle, int index)
{
    double d[4];
    get_surface_parameter_domain(handle, d, d + 1, d + 2, d + 3);
    return d[index];
}

TEST_F(SurfaceEditing, FixedGridTessellationFollowsTheSurface)
{
    const int handle = createSaddle(5, 5, 3, 3, {0.3}, {0.5});
    // Resolution 3 gives 3 × 3 = 9 vertices of three coordinates, and 2 × 2 cells of two
    // triangles, so 24 indices.
    std::vector<double> vertices(3 * 9);
    std::vector<int> indices(24);
    int vertexCount = 0, triangleCount = 0;
    ASSERT_EQ(tessellate_surface(handle, 3, vertices.data(), &vertexCount, indices.data(), &triangleCount), 0);
    EXPECT_EQ(vertexCount, 9);
    EXPECT_EQ(triangleCount, 8);
    // Vertices are numbered with v running fastest, so +3 is one step in u and +1 one step in v.
    // The first cell is cut along the diagonal from 3 to 1, and both halves turn the same way.
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 6), (std::vector<int>{0, 3, 1, 3, 4, 1}));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int k = 3 * (i * 3 + j);
            expectNear3({vertices[k], vertices[k + 1], vertices[k + 2]}, saddle(i / 2.0, j / 2.0), 1e-12);
        }
    // These lie just outside each end of the accepted range. A grid of 201 would need 121203
    // doubles while vertices holds 27, so the refusal has to come before anything is written.
    for (int resolution : {2, 201})
        EXPECT_EQ(tessellate_surface(handle, resolution, vertices.data(), &vertexCount, indices.data(),
                                     &triangleCount),
                  -1);
    EXPECT_EQ(lastErrorText(), "Resolution must be between 3 and 200");
}

TEST_F(SurfaceEditing, DisplayMeshRespectsCapacities)
{
    const int handle = createSaddle(4, 4, 3, 3);
    // The unequal grid, 6 by 5, gives 30 vertices and 120 indices, and makes an exchange of nu and
    // nv show up in the checks.
    const int nu = 6, nv = 5, vertexCount = nu * nv, indexCount = 6 * (nu - 1) * (nv - 1);
    std::vector<double> vertices(3 * vertexCount, -7.0), normals(3 * vertexCount, -7.0);
    std::vector<int> indices(indexCount, -7);
    // Capacities count vertices and indices, not doubles: 30 vertices fill 90 doubles. Each
    // capacity in turn is one short while the other is sufficient, so both limits are tested
    // separately.
    EXPECT_EQ(get_surface_tessellation_data(handle, vertices.data(), normals.data(), indices.data(), vertexCount - 1,
                                            indexCount, nu, nv),
              -5);
    EXPECT_EQ(get_surface_tessellation_data(handle, vertices.data(), normals.data(), indices.data(), vertexCount,
                                            indexCount - 1, nu, nv),
              -5);
    EXPECT_EQ(vertices[0], -7.0) << "a refused call writes nothing";
    ASSERT_EQ(get_surface_tessellation_data(handle, vertices.data(), normals.data(), indices.data(), vertexCount,
                                            indexCount, nu, nv),
              vertexCount);
    for (int k = 0; k < vertexCount; ++k) {
        // On this saddle x = u and y = v, so a vertex carries its own parameters and no grid order
        // has to be assumed.
        const double u = vertices[3 * k], v = vertices[3 * k + 1];
        EXPECT_NEAR(vertices[3 * k + 2], u * v, 1e-12);
        // With Su = (1, 0, v) and Sv = (0, 1, u), the cross product Su × Sv is (-v, -u, 1), and
        // this is its length.
        const double length = std::sqrt(v * v + u * u + 1.0);
        expectNear3({normals[3 * k], normals[3 * k + 1], normals[3 * k + 2]}, {-v / length, -u / length, 1 / length},
                    1e-9);
    }
    for (int index : indices) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, vertexCount);
    }
    // Every face is wound around the normals it ships with, so a renderer lights its front side.
    auto corner = [&](const double* data, int index) {
        return Eigen::Vector3d(data[3 * index], data[3 * index + 1], data[3 * index + 2]);
    };
    for (int t = 0; t < indexCount; t += 3) {
        const Eigen::Vector3d a = corner(vertices.data(), indices[t]);
        const Eigen::Vector3d face = (corner(vertices.data(), indices[t + 1]) - a)
                                         .cross(corner(vertices.data(), indices[t + 2]) - a);
        // The strict comparison also fails a triangle of zero area, whose face vector is zero.
        EXPECT_GT(face.dot(corner(normals.data(), indices[t])), 0.0) << "triangle " << t / 3;
    }
    // Regeneration reports success as 0, unlike the data call above, which returns its vertex
    // count.
    EXPECT_EQ(regenerate_surface_tessellation(handle, 10, 10), 0);
}

TEST_F(SurfaceEditing, TransformAndPendingMatrix)
{
    const int handle = createSaddle(4, 4, 3, 3);
    // A quarter turn about z and a shift by (1, 2, 3).
    const double m[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    // The matrix is row-major with the shift in elements 3, 7 and 11, so (x, y, z) goes to (1 - y,
    // 2 + x, 3 + z): the saddle point (0.4, 0.2, 0.08) lands at (0.8, 2.4, 3.08).
    const int moved = transform_surface(handle, m);
    ASSERT_GT(moved, handle);
    for (double u : {0.0, 0.4, 1.0})
        for (double v : {0.2, 0.9}) {
            const auto p = saddle(u, v);
            expectNear3(pointAt(moved, u, v), {1 - p[1], 2 + p[0], 3 + p[2]}, 1e-12);
        }

    EXPECT_EQ(surface_has_pending_transform(handle), 0);
    ASSERT_EQ(set_surface_matrix(handle, m), 1);
    double back[16];
    ASSERT_EQ(get_surface_matrix(handle, back), 1);
    EXPECT_EQ(std::vector<double>(back, back + 16), std::vector<double>(m, m + 16));
    EXPECT_EQ(surface_has_pending_transform(handle), 1);
    expectNear3(pointAt(handle, 0.5, 0.5), saddle(0.5, 0.5), 1e-12); // setting moves nothing
    // Applying moves the stored surface under the same handle and clears the pending flag. The
    // copy in moved was made before this, from the unmoved source, so the two must now agree; a
    // copy taken afterwards would carry the transform twice.
    ASSERT_EQ(apply_surface_matrix(handle), 1);
    EXPECT_EQ(surface_has_pending_transform(handle), 0);
    expectNear3(pointAt(handle, 0.4, 0.9), pointAt(moved, 0.4, 0.9), 1e-12);
    EXPECT_EQ(set_surface_matrix(handle, nullptr), -1);
    EXPECT_EQ(get_surface_matrix(99999, back), -2);
}

TEST_F(SurfaceEditing, ReversalAndDegreeElevationKeepTheShape)
{
    const int handle = createSaddle(5, 4, 2, 3, {0.25, 0.7});
    const int reversedU = reverse_surface_u(handle);
    const int reversedV = reverse_surface_v(handle);
    int raisedU = 0, raisedV = 0;
    // The second argument is how much to raise the degree, not the degree to reach: u goes from 2
    // to 4, v from 3 to 4.
    ASSERT_EQ(elevate_surface_u_degree(handle, 2, &raisedU), 0);
    ASSERT_EQ(elevate_surface_v_degree(handle, 1, &raisedV), 0);
    EXPECT_EQ(get_surface_u_degree(raisedU), 4);
    EXPECT_EQ(get_surface_v_degree(raisedV), 4);
    for (double u : {0.0, 0.3, 0.8})
        for (double v : {0.1, 0.6, 1.0}) {
            // Reversal keeps the domain [0, 1], so the source point at u = 0.3 is found at 0.7 on
            // the reversed surface, with v unchanged.
            expectNear3(pointAt(reversedU, 1 - u, v), saddle(u, v), 1e-12);
            expectNear3(pointAt(reversedV, u, 1 - v), saddle(u, v), 1e-12);
            expectNear3(pointAt(raisedU, u, v), saddle(u, v), 1e-12);
            expectNear3(pointAt(raisedV, u, v), saddle(u, v), 1e-12);
        }
    int untouched = 77;
    // Raising by 0 and raising by 40 are both refused, and the refusal must leave the caller's
    // output variable as it was.
    EXPECT_EQ(elevate_surface_v_degree(handle, 0, &untouched), -2);
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(elevate_surface_u_degree(handle, 40, &untouched), -2);
}

TEST_F(SurfaceEditing, ExtensionReportsWhatItCannotDo)
{
    const int handle = createSaddle(4, 4, 3, 3);
    // Linear extension across u-max by 2: along v = 0 the saddle is the straight x axis.
    const int extended = extend_surface(handle, 0, 2, 0, 0, 1);
    ASSERT_GT(extended, 0) << lastErrorText();
    // The edge v = 0 ends at x = 1, and a distance of 2 takes it to x = 3. The distance is a
    // length in space, so the new domain end is asked for instead of being assumed.
    expectNear3(pointAt(extended, domainOf(extended, 1), domainOf(extended, 2)), {3, 0, 0}, 1e-9);
    expectNear3(pointAt(extended, domainOf(extended, 0), domainOf(extended, 2)), {0, 0, 0}, 1e-9);
    // Every side given a distance grows, the others stay.
    const int several = extend_surface(handle, 2, 2, 1, 0, 1);
    // The distances are given as u-min, u-max, v-min, v-max. Here 2, 2, 1, 0 pushes three domain
    // ends out and must leave v-max at exactly 1.
    ASSERT_GT(several, 0) << lastErrorText();
    EXPECT_LT(domainOf(several, 0), 0.0);
    EXPECT_GT(domainOf(several, 1), 1.0);
    EXPECT_LT(domainOf(several, 2), 0.0);
    EXPECT_EQ(domainOf(several, 3), 1.0);
    // The original part keeps its parameters, so (0.5, 1.0) still names the same saddle point
    // after the domain has grown.
    expectNear3(pointAt(several, 0.5, 1.0), saddle(0.5, 1.0), 1e-12);
    for (int type = 0; type < 3; ++type) {
        const int everywhere = extend_surface(handle, 2, 2, 2, 2, type);
        ASSERT_GT(everywhere, 0) << lastErrorText();
        EXPECT_LT(domainOf(everywhere, 0), 0.0);
        EXPECT_GT(domainOf(everywhere, 1), 1.0);
        EXPECT_LT(domainOf(everywhere, 2), 0.0);
        EXPECT_GT(domainOf(everywhere, 3), 1.0);
    }
    EXPECT_EQ(extend_surface(handle, 0, 0, 0, 0, 0), -1);
    // A side collapsed to a point has no cross direction: the call refuses and stores nothing.
    std::vector<double> fan;
    // For i = 0 all four points are (0, 0, 0), which makes the u-min side a single point, where
    // the surface does not change with v.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            fan.insert(fan.end(), {i * std::cos(0.3 * j), i * std::sin(0.3 * j), 0.1 * i * j});
    const int collapsed = create_surface_bspline_clamped(fan.data(), 4, 4, 3, 3);
    ASSERT_GT(collapsed, 0);
    const int stored = get_surfaces_count();
    // The v-max side touches that point, so it cannot be extended. The u-max extension in the same
    // request is not carried out alone: the whole call is refused. Asked for by itself, as below,
    // u-max succeeds.
    EXPECT_EQ(extend_surface(collapsed, 0, 1, 0, 1, 0), -4);
    EXPECT_EQ(get_surfaces_count(), stored);
    EXPECT_GT(extend_surface(collapsed, 0, 1, 0, 0, 0), 0) << lastErrorText();
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int before = get_surfaces_count();
    EXPECT_EQ(extend_surface(plane, 1, 0, 0, 0, 0), -6) << "no unchanged copy is stored";
    EXPECT_EQ(get_surfaces_count(), before);
}

TEST_F(SurfaceEditing, ControlPointEditsInPlace)
{
    const int handle = createSaddle(4, 4, 3, 3);
    ASSERT_EQ(modify_surface_control_point(handle, 0, 0, 0, 0, 5), 0);
    // A corner control point of a clamped net lies on the surface, so the edit shows in full at
    // (0, 0); moving an inner point would only pull the surface towards it.
    expectNear3(pointAt(handle, 0, 0), {0, 0, 5}, 1e-12);
    // Valid indices run from 0 to 3, so 4 and -1 are the nearest values outside at either end.
    EXPECT_EQ(modify_surface_control_point(handle, 4, 0, 0, 0, 0), -1);
    EXPECT_EQ(lastErrorText(), "Control point indices out of range for B-spline surface");
    EXPECT_EQ(modify_surface_control_point(handle, -1, 0, 0, 0, 0), -1);
    const int sphere = create_surface_sphere(0, 0, 0, 1);
    EXPECT_EQ(modify_surface_control_point(sphere, 0, 0, 0, 0, 0), -6);
}

TEST_F(SurfaceEditing, SimplificationFitsWithoutDuplicatesAndMeasuresItsDeviation)
{
    const int saddleHandle = createSaddle(10, 10, 3, 3);
    // After the method come the position tolerance, the angular tolerance, the percentages to cut
    // in u and v, and the degrees. Cutting 50 percent of 10 control points leaves 5 each way.
    const int simplified = simplify_surface(saddleHandle, 1, 1e-9, 0.01, 50, 50, 3, 3);
    ASSERT_GT(simplified, 0) << lastErrorText();
    EXPECT_EQ(get_surface_u_control_points_count(simplified), 5);
    EXPECT_EQ(get_surface_v_control_points_count(simplified), 5);
    for (double u : {0.0, 0.35, 1.0})
        for (double v : {0.0, 0.5, 0.95})
            expectNear3(pointAt(simplified, u, v), saddle(u, v), 1e-9); // the saddle lies in the smaller space

    const int narrow = createSaddle(3, 10, 2, 3);
    // In u the net already has the fewest points degree 2 allows, 2 + 1 = 3, so the cut of 50
    // percent changes v only, from 10 to 5.
    const int reduced = simplify_surface(narrow, 1, 1e-9, 0.0, 50, 50, 2, 3);
    ASSERT_GT(reduced, 0);
    EXPECT_EQ(get_surface_u_control_points_count(reduced), 3);
    EXPECT_EQ(get_surface_v_control_points_count(reduced), 5);
    std::vector<double> net(45);
    int nu = 0, nv = 0;
    // The capacity is in points: 3 × 5 = 15, stored in 45 doubles.
    ASSERT_EQ(get_surface_control_points(reduced, net.data(), 15, &nu, &nv), 15);
    for (int i = 0; i + 1 < nu; ++i)
        EXPECT_NE(net[3 * (i * nv)], net[3 * ((i + 1) * nv)]) << "no row repeats another";

    // Three points at degree 2 is the minimum in both directions, so there is nothing to remove
    // and the call reports -2.
    EXPECT_EQ(simplify_surface(createSaddle(3, 3, 2, 2), 1, 1e-9, 0.0, 50, 50, 2, 2), -2);
    // No tolerance, no check: refused rather than unchecked.
    EXPECT_EQ(simplify_surface(narrow, 1, 0.0, 0.0, 50, 50, 2, 3), -1);
    EXPECT_EQ(simplify_surface(narrow, 1, -1.0, 0.0, 50, 50, 2, 3), -1);

    // A wavy surface cannot lose half its points within a tiny tolerance: honest failure.
    std::vector<double> wavy;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            wavy.insert(wavy.end(), {double(i), double(j), std::sin(1.7 * i) * std::cos(2.3 * j)});
    const int rough = create_surface_bspline_clamped(wavy.data(), 12, 12, 3, 3);
    const int count = get_surfaces_count();
    // The refusal must also name the tolerance that failed and store no surface.
    EXPECT_EQ(simplify_surface(rough, 1, 1e-6, 0.0, 50, 50, 3, 3), -4);
    EXPECT_NE(lastErrorText().find("position tolerance"), std::string::npos);
    EXPECT_EQ(get_surfaces_count(), count);
}

// The three methods on one bicubic saddle (which is bilinear): the tolerance method finds the
// fewest cubic points, the control-point method cuts by the percentages, the degree method lowers
// the degrees; each result is a different net and still the saddle.
TEST_F(SurfaceEditing, EachSimplificationMethodGivesItsOwnSurfaceWithinTolerance)
{
    const int source = createSaddle(10, 10, 3, 3);
    struct Case {
        const char* name;
        int method;
        int counts;
        int degree;
    };
    // The expected counts follow from the methods: 4 is the minimum for a cubic (3 + 1), 5 is half
    // of 10, and the degree method keeps all 10 points while going down to degree 1.
    for (const Case& c : {Case{"tolerance", 0, 4, 3}, Case{"control points", 1, 5, 3}, Case{"degree", 2, 10, 1}}) {
        SCOPED_TRACE(c.name);
        // All three methods receive the same arguments. The target degrees 1, 1 take effect only
        // in the degree method, as the other two results stay cubic, and the percentages only in
        // the control-point method.
        const int simplified = simplify_surface(source, c.method, 1e-9, 0.01, 50, 50, 1, 1);
        ASSERT_GT(simplified, 0) << lastErrorText();
        EXPECT_EQ(get_surface_u_control_points_count(simplified), c.counts);
        EXPECT_EQ(get_surface_v_control_points_count(simplified), c.counts);
        int p = 0, q = 0;
        ASSERT_EQ(get_surface_degrees_ex(simplified, &p, &q), 0);
        EXPECT_EQ(p, c.degree);
        EXPECT_EQ(q, c.degree);
        for (double u : {0.0, 0.35, 0.8})
            for (double v : {0.1, 0.5, 1.0})
                expectNear3(pointAt(simplified, u, v), saddle(u, v), 1e-9);
    }
}

// A rippled surface halved within a generous position tolerance: the angular tolerance, when
// given, refuses the turned normals; the degree method cannot flatten the ripples either.
TEST_F(SurfaceEditing, SimplificationHoldsItsAngularTolerance)
{
    std::vector<double> rippled;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 20; ++j)
            rippled.insert(rippled.end(), {double(i), 0.25 * j, 0.2 * std::sin(0.9 * j) * std::cos(0.6 * i)});
    const int source = create_surface_bspline_clamped(rippled.data(), 8, 20, 3, 3);
    const int count = get_surfaces_count();
    // The cut is 0 percent in u and 50 in v. A position tolerance of 10 is far above the ripple
    // height of 0.2, so only the angular tolerance can cause this refusal.
    EXPECT_EQ(simplify_surface(source, 1, 10.0, 0.5, 0, 50, 3, 3), -4);
    EXPECT_NE(lastErrorText().find("angular tolerance"), std::string::npos) << lastErrorText();
    EXPECT_EQ(simplify_surface(source, 2, 1e-3, 0.0, 0, 0, 1, 1), -4);
    EXPECT_EQ(get_surfaces_count(), count);
    // An angular tolerance of 0 turns that check off, whereas a position tolerance of 0 is refused
    // as an argument.
    EXPECT_GT(simplify_surface(source, 1, 10.0, 0.0, 0, 50, 3, 3), 0) << lastErrorText();
    EXPECT_GT(simplify_surface(source, 1, 10.0, 90.0, 0, 50, 3, 3), 0) << lastErrorText();
}

// Rippled nets at half the control points: a simplification succeeds only where the deviation,
// measured here by brute force on a dense grid, stays within the position tolerance; just below
// the deviation of the halved net it keeps more control points, and where no coarser net holds
// the tolerance it is refused with the figure reached.
TEST_F(SurfaceEditing, SimplificationHoldsItsPositionTolerance)
{
    // Ripples repeat about every 7 columns (2π / 0.9), so a halved net has some 3.5 points per
    // ripple and cannot follow them exactly, however long the surface is.
    for (int columns : {30, 40, 60}) {
        SCOPED_TRACE(columns);
        std::vector<double> rippled;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < columns; ++j)
                rippled.insert(rippled.end(), {double(i), 0.25 * j, 0.2 * std::sin(0.9 * j) * std::cos(0.6 * i)});
        const int source = create_surface_bspline_clamped(rippled.data(), 8, columns, 3, 3);
        ASSERT_GT(source, 0) << lastErrorText();
        const int generous = simplify_surface(source, 1, 10.0, 0.0, 0, 50, 3, 3);
        ASSERT_GT(generous, 0) << lastErrorText();
        double deviation = 0.0;
        for (int a = 0; a <= 300; ++a)
            for (int b = 0; b <= 300; ++b) {
                const auto p = pointAt(source, a / 300.0, b / 300.0);
                const auto q = pointAt(generous, a / 300.0, b / 300.0);
                deviation = std::max(deviation, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
            }
        // The tolerances below are fractions of this measured value, so they mean something only
        // if it is well above rounding.
        ASSERT_GT(deviation, 1e-3) << "the ripples cannot be kept whole";
        // Just under the measured deviation the halved net no longer qualifies. The result must
        // have more v points than that net but still fewer than the source.
        const int closer = simplify_surface(source, 1, 0.98 * deviation, 0.0, 0, 50, 3, 3);
        ASSERT_GT(closer, 0) << lastErrorText();
        EXPECT_GT(get_surface_v_control_points_count(closer), get_surface_v_control_points_count(generous));
        EXPECT_LT(get_surface_v_control_points_count(closer), columns);
        const int count = get_surfaces_count();
        EXPECT_EQ(simplify_surface(source, 1, 1e-9, 0.0, 0, 50, 3, 3), -4);
        EXPECT_NE(lastErrorText().find("deviates by"), std::string::npos) << lastErrorText();
        EXPECT_EQ(get_surfaces_count(), count);
        // The grid can miss the true peak between its samples, so the measured value may be
        // slightly low; the factor 1.1 leaves room for that.
        EXPECT_GT(simplify_surface(source, 1, 1.1 * deviation, 0.0, 0, 50, 3, 3), 0) << lastErrorText();
    }
}

TEST_F(SurfaceEditing, SplitIsExactAndKeepsParameters)
{
    const int handle = createSaddle(6, 5, 3, 2, {0.2, 0.45});
    int left = 0, right = 0;
    ASSERT_EQ(split_surface_at_u(handle, 0.3, &left, &right), 2);
    // The halves take over the source's parameters, [0, 0.3] and [0.3, 1], and are not rescaled to
    // [0, 1]. That is why the loops can use the same u for a half and for the saddle.
    EXPECT_DOUBLE_EQ(domainOf(left, 1), 0.3);
    EXPECT_DOUBLE_EQ(domainOf(right, 0), 0.3);
    for (double v : {0.0, 0.4, 1.0}) {
        // The cut value 0.3 is sampled on both halves, so they must meet along the seam.
        for (double u : {0.0, 0.1, 0.3})
            expectNear3(pointAt(left, u, v), saddle(u, v), 1e-12);
        for (double u : {0.3, 0.66, 1.0})
            expectNear3(pointAt(right, u, v), saddle(u, v), 1e-12);
    }
    int bottom = 0, top = 0;
    ASSERT_EQ(split_surface_at_v(handle, 0.5, &bottom, &top), 2);
    expectNear3(pointAt(top, 0.7, 0.75), saddle(0.7, 0.75), 1e-12);

    std::vector<double> bezierNet;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            bezierNet.insert(bezierNet.end(), {double(i), double(j), double(i * j % 3)});
    const int bezier = create_surface_bezier(bezierNet.data(), 4, 4);
    // Bézier halves keep the source's parameter values too: each half is the source over its part.
    struct BezierSplit {
        bool uDirection;
        double at;
    };
    for (const BezierSplit& c : {BezierSplit{true, 0.3}, BezierSplit{false, 0.3}, BezierSplit{true, 0.7}}) {
        SCOPED_TRACE(std::string(c.uDirection ? "u " : "v ") + std::to_string(c.at));
        int low = 0, high = 0;
        ASSERT_EQ((c.uDirection ? split_surface_at_u : split_surface_at_v)(bezier, c.at, &low, &high), 2);
        // Position of the split direction's start in domainOf, 0 for u and 2 for v; the matching
        // end is one further on.
        const int across = c.uDirection ? 0 : 2;
        EXPECT_DOUBLE_EQ(domainOf(low, across), 0.0);
        EXPECT_DOUBLE_EQ(domainOf(low, across + 1), c.at);
        EXPECT_DOUBLE_EQ(domainOf(high, across), c.at);
        EXPECT_DOUBLE_EQ(domainOf(high, across + 1), 1.0);
        for (double s : {0.0, 0.15, 0.3, 0.55, 0.7, 0.9, 1.0}) {
            for (double r : {0.0, 0.4, 1.0}) {
                const double u = c.uDirection ? s : r;
                const double v = c.uDirection ? r : s;
                // Samples at the cut itself are read from the low half.
                expectNear3(pointAt(s <= c.at ? low : high, u, v), pointAt(bezier, u, v), 1e-12);
            }
        }
    }

    const int count = get_surfaces_count();
    left = right = -9;
    // A cut at either end would leave an empty half, so the ends are refused like values outside.
    // NaN compares false with everything, so a test only for being too small or too large would
    // let it through.
    for (double bad : {0.0, 1.0, -0.1, 1.5, std::nan("")})
        EXPECT_EQ(split_surface_at_u(handle, bad, &left, &right), -1) << bad;
    EXPECT_EQ(left, -9);
    EXPECT_EQ(split_surface_at_v(handle, 0.5, &left, nullptr), -1);
    EXPECT_EQ(lastErrorText(), "Invalid output surface handles");
    EXPECT_EQ(split_surface_at_u(create_surface_sphere(0, 0, 0, 1), 0.5, &left, &right), -6);
    // The one extra surface is the sphere created for the previous check; none of the refused
    // splits stored a half.
    EXPECT_EQ(get_surfaces_count(), count + 1);
}

} // namespace
} // namespace tolvane_test
