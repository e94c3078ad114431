/*
 * Judges surfaces and meshes made through the flat interface against the closed-form height of the
 * sheet their cloud came from. The surface measures share one walk: the points' box is mapped to
 * parameters of the net, and the worst reading over them is kept. The mesh measures copy the
 * kernel's arrays into an HrbfMesh, then search its triangles by brute force. The rest place a
 * cloud or read lengths from it that scale with its size and spacing.
 */
#include "support/hrbf_sheet_measures.h"

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/surface_grid.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tolvane::test_support {

using orn::foundation::Point3D;

namespace {

// The parameters of the surface over its points' box along one direction of its net.
std::vector<double> overTheBox(const std::vector<double>& knots, double at0, double at1, double low, double high)
{
    // Inverts the affine run of a coordinate along the knots, so at0 and at1 must differ. With
    // knots from 0 to 1, at0 = 10 and at1 = 30, c = 15 gives 0.25; a box reaching past the surface
    // is clamped to its end.
    const auto parameter = [&](double c) {
        return std::clamp(knots.front() + (c - at0) / (at1 - at0) * (knots.back() - knots.front()), knots.front(),
                          knots.back());
    };
    // The coordinate may fall as the parameter grows: at0 = 30 and at1 = 10 take a box of 15 to 25
    // to 0.75 and 0.25, which are put in order here.
    const double p0 = std::min(parameter(low), parameter(high)), p1 = std::max(parameter(low), parameter(high));
    std::vector<double> at;
    for (const double t : cellParameters(knots))
        if (t >= p0 && t <= p1)
            at.push_back(t);
    // These follow the cell parameters unsorted and may repeat them, which a largest value does
    // not mind.
    for (int k = 0; k <= 40; ++k)
        at.push_back(p0 + (p1 - p0) * k / 40.0);
    return at;
}

double toSegment(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const Eigen::Vector3d ab = b - a;
    // A segment of no length takes its end a as the foot, which avoids dividing by zero.
    const double along = ab.squaredNorm() > 0.0 ? std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0) : 0.0;
    return (p - (a + along * ab)).norm();
}

}  // namespace

double toTriangle(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c)
{
    const Eigen::Vector3d normal = (b - a).cross(c - a);
    // A triangle with no area has no plane, so it goes straight to its sides.
    if (normal.norm() > 0.0) {
        const Eigen::Vector3d n = normal.normalized();
        const Eigen::Vector3d foot = p - n * (p - a).dot(n);
        // The normal comes from the same winding as the three sides, so the signs hold for either
        // order of the corners; a foot on a side counts as inside.
        const bool inside = (b - a).cross(foot - a).dot(n) >= 0.0 && (c - b).cross(foot - b).dot(n) >= 0.0 &&
                            (a - c).cross(foot - c).dot(n) >= 0.0;
        if (inside)
            return std::abs((p - a).dot(n));
    }
    return std::min({toSegment(p, a, b), toSegment(p, b, c), toSegment(p, c, a)});
}

namespace {

// Calls at(u, v) at the parameters heightErrorOverEveryCell reads.
template <typename At>
void overEveryCellOfTheBox(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet, const At& at)
{
    const auto u = surface.getUKnotVector(), v = surface.getVKnotVector();
    const Point3D corner = surface.evaluate(u.front(), v.front());
    const Point3D alongU = surface.evaluate(u.back(), v.front()), alongV = surface.evaluate(u.front(), v.back());
    // Which of u and v runs along x.
    const bool uAlongX = std::abs(alongU.x() - corner.x()) > std::abs(alongU.y() - corner.y());
    // The box holds x low, x high, y low, y high, so the pair handed over must match the axis this
    // parameter runs along.
    const auto us = uAlongX ? overTheBox(u, corner.x(), alongU.x(), sheet.box[0], sheet.box[1])
                            : overTheBox(u, corner.y(), alongU.y(), sheet.box[2], sheet.box[3]);
    const auto vs = uAlongX ? overTheBox(v, corner.y(), alongV.y(), sheet.box[2], sheet.box[3])
                            : overTheBox(v, corner.x(), alongV.x(), sheet.box[0], sheet.box[1]);
    for (const double a : us)
        for (const double b : vs)
            at(a, b);
}

}  // namespace

double heightErrorOverEveryCell(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet)
{
    double worst = 0.0;
    overEveryCellOfTheBox(surface, sheet, [&](double a, double b) {
        const Point3D p = surface.evaluate(a, b);
        // The error is measured along z at the x and y the surface itself reached, not square to
        // the sheet.
        worst = std::max(worst, std::abs(p.z() - sheet.height(p.x(), p.y())));
    });
    return worst;
}

double normalAngleOverEveryCell(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet)
{
    double worst = 0.0;
    overEveryCellOfTheBox(surface, sheet, [&](double a, double b) {
        const auto e = surface.evaluateDerivatives(a, b, 1);
        const Point3D p = e.point;
        // The sheet's slopes by central differences of its closed form, a step far below any
        // bend it has.
        const double step = 1e-6 * sheet.size;
        const double hx = (sheet.height(p.x() + step, p.y()) - sheet.height(p.x() - step, p.y())) / (2 * step);
        const double hy = (sheet.height(p.x(), p.y() + step) - sheet.height(p.x(), p.y() - step)) / (2 * step);
        const Eigen::Vector3d n(-hx, -hy, 1.0), m = e.du.asVector().cross(e.dv.asVector());
        // The angle needs neither vector at unit length and keeps its digits near zero, where an
        // arccosine loses them; the absolute value limits it to 90°.
        worst = std::max(worst, std::atan2(m.cross(n).norm(), std::abs(m.dot(n))));
    });
    return worst;
}

// Fills in only the box and the constraint; points and size are the caller's to set.
void placeUnitCloud(HrbfSheet& sheet, double shift, double size, const double (&low)[2], const double (&high)[2],
                    double height, double slopeU, double slopeV)
{
    const double o = shift, s = size;
    sheet.box = {o + s * low[0], o + s * high[0], o + s * low[1], o + s * high[1]};
    const double length = std::sqrt(slopeU * slopeU + slopeV * slopeV + 1.0);
    // Height scales with the cloud, so the slopes stay as given. Slopes 2 and 2 have length 3 and
    // normal (-2/3, -2/3, 1/3); shift 100, size 10 and height 0.2 put the constraint at (100, 100,
    // 102).
    sheet.constraint = {o, o, o + s * height, -slopeU / length, -slopeV / length, 1.0 / length, 1.0};
}

double farthestCoordinate(const HrbfSheet& sheet)
{
    double far = 0.0;
    for (const double c : sheet.points)
        far = std::max(far, std::abs(c));
    return far;
}

int createHrbf(const HrbfSheet& sheet)
{
    return create_hrbf_surface_from_points_and_normals(sheet.points.data(), sheet.count(), sheet.constraint.data(),
                                                       sheet.constraints(), 1);
}

HrbfMesh meshSampled(const HrbfSheet& sheet, int method)
{
    double* vertices = nullptr;
    int* triangles = nullptr;
    int vertexCount = 0, triangleCount = 0;
    HrbfMesh mesh;
    mesh.made = create_hrbf_mesh_from_samples(sheet.points.data(), sheet.count(), sheet.constraint.data(),
                                              sheet.constraints(), method, &vertices, &vertexCount, &triangles,
                                              &triangleCount) == 1;
    // A refusal returns before the output pointers are read or released.
    if (!mesh.made) {
        mesh.error = tolvane_test::lastError();
        return mesh;
    }
    // The copies must come before the frees below, since the mesh keeps no pointer into the
    // kernel's arrays.
    mesh.vertices.assign(vertices, vertices + 3 * vertexCount);
    mesh.triangles.assign(triangles, triangles + 3 * triangleCount);
    std::free(vertices);
    std::free(triangles);
    return mesh;
}

double fromEveryTriangle(const std::array<double, 3>& p, const HrbfMesh& mesh)
{
    // Corner 1 of triangle 2 is index entry 7; if that holds 5, its coordinates start at entry 15
    // of the vertices.
    auto corner = [&](int t, int k) { return Eigen::Vector3d(&mesh.vertices[3 * mesh.triangles[3 * t + k]]); };
    // A mesh without triangles, a refused one included, therefore reads as infinitely far.
    double nearest = std::numeric_limits<double>::infinity();
    for (int t = 0; t < mesh.triangleCount(); ++t)
        nearest = std::min(nearest, toTriangle(Eigen::Vector3d(p[0], p[1], p[2]), corner(t, 0), corner(t, 1), corner(t, 2)));
    return nearest;
}

HrbfMesh meshAlongZ(const HrbfSheet& sheet) { return meshSampled(sheet, 1); }

double offTheSheet(const HrbfSheet& sheet)
{
    const int surface = createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    // A positive handle must be a B-spline surface and a refusal must give none; a mismatch fails
    // the test but lets it run on.
    EXPECT_EQ(surface > 0, spline != nullptr);
    return spline == nullptr ? -1.0 : heightErrorOverEveryCell(*spline, sheet);
}

double eighthNearest(const HrbfSheet& sheet, int k)
{
    auto at = [&](int j) { return std::array<double, 3>{sheet.points[3 * j], sheet.points[3 * j + 1], sheet.points[3 * j + 2]}; };
    const auto p = at(k);
    std::vector<double> distances;
    // The point is left out by index, not by position, so a duplicate of it counts as a neighbour
    // at distance 0.
    for (int j = 0; j < sheet.count(); ++j)
        if (j != k) {
            const auto q = at(j);
            distances.push_back(std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]));
        }
    // Entry 7 is the eighth smallest, counting from zero; five points leave four distances and
    // take entry 3, the largest. The cloud needs at least two points.
    const auto nth = distances.begin() + std::min<std::ptrdiff_t>(7, static_cast<std::ptrdiff_t>(distances.size()) - 1);
    std::nth_element(distances.begin(), nth, distances.end());
    return *nth;
}

double widenedDiagonal(const HrbfSheet& sheet)
{
    // Starting inside out, at plus and minus infinity, lets the first point set both ends.
    Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::infinity()), high = -low;
    auto take = [&](const double* p) {
        low = low.cwiseMin(Eigen::Vector3d(p[0], p[1], p[2]));
        high = high.cwiseMax(Eigen::Vector3d(p[0], p[1], p[2]));
    };
    for (int k = 0; k < sheet.count(); ++k)
        take(&sheet.points[3 * k]);
    // Each constraint takes seven numbers, of which the first three are its position.
    for (int k = 0; k < sheet.constraints(); ++k)
        take(&sheet.constraint[7 * k]);
    // A flat axis is widened by a tenth of the longest both ways.
    const Eigen::Vector3d length = high - low;
    const double longest = length.maxCoeff();
    // Lengths 10, 5 and 0 widen to 12, 6 and 2, a diagonal of about 13.56.
    Eigen::Vector3d widened = 1.2 * length;
    for (int a = 0; a < 3; ++a)
        if (!(length[a] > 1e-9 * longest))
            widened[a] = 0.2 * longest;
    return widened.norm();
}

HrbfSheet gridSheet(std::uint64_t seed, int n, double size, const Point& shift)
{
    // The search has no bound, so some seed from here on must give a grid; the sheet returned may
    // belong to a later seed than the one asked for.
    for (;; ++seed) {
        HrbfSheet sheet = hrbfSheet(seed, n, size, shift);
        if (sheet.layout == CloudLayout::grid)
            return sheet;
    }
}

}  // namespace tolvane::test_support
