// HRBF height sheets stored over the points' own x-y box: clouds whose box is long and thin
// (1:100), turned 45 degrees in the x-y plane so that the box's corners hold no points, stretched
// by one outlying point, notched at the box's edge, and with points exactly on the box's sides and
// corners; at 1e-4, 1 and 1e5, a thousand sizes out. The stored surface is judged against the
// closed-form quadric the points lie on: its domain and knots run from 0 to 1, its corners stand
// over the box's corners, x and y run straight along u and v, and it keeps to the quadric over
// every cell where points hold it.

#include "construction/hrbf_interpolator.h"
#include "construction/normal_estimator.h"
#include "foundation/tolerance_context.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "surfaces/bspline_surface.h"

#include "interface/construction/tolvane_nsided.h"
#include "interface/construction/tolvane_patches.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

struct Scene {
    const char* name;
    double size;
    double out; // in sizes
};

const Scene kScenes[] = {{"1e-4 far", 1e-4, 1e3}, {"unit", 1.0, 0.0}, {"1e5 far", 1e5, 1e3}};

// The quadric sheet the clouds lie on, in the cloud's own units, and its distance to first order.
double height(const Vec2& q) { return 0.3 * q.x() * q.x() - 0.15 * q.y() * q.y() + 0.1 * q.x() * q.y(); }
Vec2 slope(const Vec2& q) { return {0.6 * q.x() + 0.1 * q.y(), -0.3 * q.y() + 0.1 * q.x()}; }
double offSheet(const Vec3& q)
{
    const Vec2 g = slope(q.head<2>());
    return std::abs(q.z() - height(q.head<2>())) / std::sqrt(1.0 + g.squaredNorm());
}

// A cloud in its own units (points in the x-y plane, lifted onto the sheet) placed at a size and
// a thousand sizes out; three normals given at its first points.
struct Cloud {
    std::vector<Vec2> plan; // own units
    double size = 1.0;
    Vec3 origin = Vec3::Zero();
    Vec3 world(const Vec3& q) const { return origin + size * q; }
    Vec3 local(const Vec3& w) const { return (w - origin) / size; }
};

Cloud placed(std::vector<Vec2> plan, const Scene& scene)
{
    Cloud cloud;
    cloud.plan = std::move(plan);
    cloud.size = scene.size;
    cloud.origin = Vec3(1.0, -0.7, 0.4) * scene.out * scene.size;
    return cloud;
}

Vec2 turned(const Vec2& p, double angle) { return Eigen::Rotation2Dd(angle) * p; }

// An nx x ny grid over [-a, a] x [-b, b], turned by `angle`, without the points `skip` names.
template <typename Skip>
std::vector<Vec2> grid(int nx, int ny, double a, double b, double angle, Skip skip)
{
    std::vector<Vec2> plan;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const Vec2 p(-a + 2.0 * a * i / (nx - 1), -b + 2.0 * b * j / (ny - 1));
            if (!skip(p))
                plan.push_back(turned(p, angle));
        }
    return plan;
}

std::vector<Vec2> grid(int nx, int ny, double a, double b, double angle)
{
    return grid(nx, ny, a, b, angle, [](const Vec2&) { return false; });
}

struct Made {
    int surface = 0;
    Eigen::AlignedBox2d box; // the points' x-y box, world
    std::vector<double> points, given;
};

Made made(const Cloud& cloud)
{
    std::vector<double> points;
    Made result;
    for (const Vec2& p : cloud.plan) {
        const Vec3 w = cloud.world(Vec3(p.x(), p.y(), height(p)));
        points.insert(points.end(), {w.x(), w.y(), w.z()});
        result.box.extend(w.head<2>());
    }
    std::vector<double> given;
    for (std::size_t k = 0; k < 3; ++k) {
        const Vec2 p = cloud.plan[k * cloud.plan.size() / 3 + cloud.plan.size() / 7];
        const Vec3 w = cloud.world(Vec3(p.x(), p.y(), height(p)));
        const Vec3 n = Vec3(-slope(p).x(), -slope(p).y(), 1.0).normalized();
        given.insert(given.end(), {w.x(), w.y(), w.z(), n.x(), n.y(), n.z(), 1.0});
        result.box.extend(w.head<2>());
    }
    result.surface = create_hrbf_surface_from_points_and_normals(points.data(), static_cast<int>(cloud.plan.size()),
                                                                 given.data(), 3, 1);
    result.points = points;
    result.given = given;
    return result;
}

// Over every cell of the stored surface, at its corners, side middles and centre: how far it lies
// from the sheet (own units) where a point stands within `reach` (own units) in plan, and where none does.
struct Judged {
    double zeroSet = 0.0; // the surface's distance from the implicit function's zero set where no point is near
    double held = 0.0;
    double unheld = 0.0;
    double straight = 0.0; // largest |x - (x0 + u lx)| or |y - (y0 + v ly)| over the box's diagonal
    double corner = 0.0;   // largest distance of a surface corner in x-y from the box's corner over the diagonal
};

std::vector<double> stations(const std::vector<double>& knots)
{
    std::vector<double> at;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k)
        if (knots[k + 1] > knots[k])
            for (int s = 0; s < 2; ++s)
                at.push_back(knots[k] + 0.5 * s * (knots[k + 1] - knots[k]));
    at.push_back(knots.back());
    return at;
}

// A point without another within twice the spacing: the sheet beside it follows its estimated normal only.
bool lone(const std::vector<Vec2>& plan, const Vec2& p, double reach)
{
    return std::none_of(plan.begin(), plan.end(), [&](const Vec2& o) { return o != p && (o - p).norm() <= 2.0 * reach; });
}

orn::geometry::HRBFInterpolator implicitOf(const Made& m)
{
    using orn::foundation::Point3D;
    using orn::foundation::Vector3D;
    std::vector<orn::geometry::HRBFInterpolator::ConstraintPoint> constraints;
    for (int k = 0; k < 3; ++k)
        constraints.emplace_back(Point3D(m.given[7 * k], m.given[7 * k + 1], m.given[7 * k + 2]),
                                 Vector3D(m.given[7 * k + 3], m.given[7 * k + 4], m.given[7 * k + 5]), 1.0);
    std::vector<Point3D> points;
    for (std::size_t i = 0; i < m.points.size(); i += 3)
        points.emplace_back(m.points[i], m.points[i + 1], m.points[i + 2]);
    auto normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    orn::geometry::NormalEstimator::OrientNormals(normals, points, constraints[0].position, constraints[0].normal);
    for (std::size_t i = 0; i < points.size(); ++i)
        constraints.emplace_back(points[i], normals[i], 0.5);
    orn::geometry::HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
    hrbf.FitToConstraints(constraints, 1e-6);
    return hrbf;
}

Judged judged(const Cloud& cloud, const Made& m, double reach)
{
    std::optional<orn::geometry::HRBFInterpolator> hrbf; // solved only where a cell holds no point
    const auto& s = dynamic_cast<const orn::geometry::BSplineSurface&>(*tolvane::test_support::patchSurfaces({m.surface}).front());
    const Vec2 lo = m.box.min(), side = m.box.max() - m.box.min();
    const double diagonal = side.norm();
    Judged j;
    for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        const Vec3 p = s.evaluate(c.x(), c.y()).asVector();
        j.corner = std::max(j.corner, (p.head<2>() - (lo + c.cwiseProduct(side))).norm() / diagonal);
    }
    std::vector<Vec2> companioned; // the points that are not lone, found once for every station
    std::copy_if(cloud.plan.begin(), cloud.plan.end(), std::back_inserter(companioned),
                 [&](const Vec2& p) { return !lone(cloud.plan, p, reach); });
    for (const double u : stations(s.getUKnotVector()))
        for (const double v : stations(s.getVKnotVector())) {
            const Vec3 w = s.evaluate(u, v).asVector();
            j.straight = std::max(j.straight, (w.head<2>() - (lo + Vec2(u, v).cwiseProduct(side))).norm() / diagonal);
            const Vec3 q = cloud.local(w);
            double nearest = std::numeric_limits<double>::infinity();
            for (const Vec2& p : companioned)
                nearest = std::min(nearest, (p - q.head<2>()).norm());
            double& worst = nearest <= reach ? j.held : j.unheld;
            worst = std::max(worst, offSheet(q));
            if (nearest > reach) {
                if (!hrbf)
                    hrbf.emplace(implicitOf(m));
                const auto e = hrbf->Evaluate(orn::foundation::Point3D(w));
                j.zeroSet = std::max(j.zeroSet, std::abs(e.value) / e.gradient.magnitude() / cloud.size);
            }
        }
    return j;
}

class ScanHunt23 : public tolvane_test::RegistryTest {};

struct Shape {
    const char* name;
    std::vector<Vec2> plan;
    double reach;           // own units: the points' spacing
    double unheldBound;     // own units: how far from the quadric the sheet is let stand where no point is near
    bool far = false;       // drawn at 1e-4 and 1e5 too
};

// Grid points jittered by up to a fifth of their spacing, from a seed.
std::vector<Vec2> jittered(std::vector<Vec2> plan, double spacing, unsigned seed)
{
    for (Vec2& p : plan) {
        seed = seed * 1103515245u + 12345u;
        const double a = (seed >> 8) / double(1u << 24) - 0.5;
        seed = seed * 1103515245u + 12345u;
        const double b = (seed >> 8) / double(1u << 24) - 0.5;
        p += 0.4 * spacing * Vec2(a, b);
    }
    return plan;
}

std::vector<Shape> shapes()
{
    const double quarter = std::acos(-1.0) / 4.0;
    auto outlying = grid(14, 14, 0.6, 0.6, 0.0);
    outlying.push_back(Vec2(1.5, 0.2));
    return {
        {"square", grid(14, 14, 0.6, 0.6, 0.0), 0.1, 0.0},
        {"strip 1:100", grid(60, 6, 1.0, 0.01, 0.0), 0.04, 0.0},
        {"strip 1:100 along y", grid(6, 60, 0.01, 1.0, 0.0), 0.04, 0.0},
        {"square turned 45", grid(14, 14, 0.6, 0.6, quarter), 0.1, 0.05},
        {"strip 1:100 turned 45", grid(60, 6, 1.0, 0.01, quarter), 0.04, 0.1, true},
        {"strip 1:100 turned 10", grid(60, 6, 1.0, 0.01, quarter / 4.5), 0.04, 0.1},
        {"jittered square turned 30", jittered(grid(14, 14, 0.6, 0.6, quarter / 1.5), 1.2 / 13, 2301), 0.1, 0.05, true},
        {"square with an outlier", outlying, 0.1, 0.2, true},
        {"disc", grid(15, 15, 0.6, 0.6, 0.0, [](const Vec2& p) { return p.norm() > 0.6 + 1e-9; }), 0.1, 0.02},
        {"square notched at its side",
         grid(14, 14, 0.6, 0.6, 0.0, [](const Vec2& p) { return p.x() > 0.3 && std::abs(p.y()) < 0.25; }), 0.1, 0.002},
    };
}

// Read through the C interface: the corners evaluate over the box's corners, x runs along u
// alone and y along v alone at the box's own rate, and at each given point, found at its x-y
// fraction of the box, the normal is the given one within the documented 1e-5 rad.
void expectReadThroughTheInterface(const Made& m)
{
    const Vec2 lo = m.box.min(), side = m.box.max() - m.box.min();
    const double rounding = 1e-12 * side.norm();
    for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        const HostPoint3D p = evaluate_surface_at_parameter(m.surface, c.x(), c.y());
        EXPECT_NEAR(p.x, lo.x() + c.x() * side.x(), rounding);
        EXPECT_NEAR(p.y, lo.y() + c.y() * side.y(), rounding);
    }
    for (const Vec2& at : {Vec2(0.0, 0.5), Vec2(0.37, 1.0), Vec2(0.81, 0.13)}) {
        Vec3 su, sv;
        ASSERT_EQ(get_surface_first_derivatives(m.surface, at.x(), at.y(), &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(), &sv.z()), 0);
        EXPECT_NEAR(su.x(), side.x(), 1e-9 * side.x());
        EXPECT_NEAR(su.y(), 0.0, 1e-9 * side.x());
        EXPECT_NEAR(sv.x(), 0.0, 1e-9 * side.y());
        EXPECT_NEAR(sv.y(), side.y(), 1e-9 * side.y());
    }
    for (int k = 0; k < 3; ++k) {
        const double* g = m.given.data() + 7 * k;
        const HostPoint3D n = get_surface_normal_at_parameter(m.surface, (g[0] - lo.x()) / side.x(), (g[1] - lo.y()) / side.y());
        const double cosine = Vec3(n.x, n.y, n.z).dot(Vec3(g[3], g[4], g[5]));
        EXPECT_LE(std::acos(std::min(1.0, cosine)), 1e-5);
    }
}

// The stored sheet's domain and knots run from 0 to 1, its corners stand over the points' box's
// corners and x and y run straight along u and v (to rounding, 1e-12 of the box); over every cell
// where a point stands near it keeps to the quadric within 5e-3 of the box's diagonal (at most 2e-3
// of it measured, the lone outlier's own cells aside, where its normal is estimated from points
// 0.9 away); where none does (the turned box's corners, the disc's, the notch, the outlier's
// reach) it follows the implicit function's zero set within 1e-3 of the size (3.5e-4 measured)
// and stands off the quadric by at most the shape's measured bound (the zero set bends away from
// it as it likes there: 0.08 beside the turned strip, 0.16 beside the outlier). At unit size, and
// the turned strip, the jittered turned square and the outlier at 1e-4 and 1e5, a thousand sizes out.
TEST_F(ScanHunt23, SheetsAreStoredOverThePointsBoxAndKeepToTheQuadric)
{
    for (const Scene& scene : kScenes)
        for (const Shape& shape : shapes()) {
            if (scene.size != 1.0 && !shape.far)
                continue;
            SCOPED_TRACE(std::string(scene.name) + " " + shape.name);
            const Cloud cloud = placed(shape.plan, scene);
            const Made m = made(cloud);
            ASSERT_GT(m.surface, 0) << tolvane_test::lastError();
            double u0 = -1, u1 = -1, v0 = -1, v1 = -1;
            ASSERT_EQ(get_surface_parameter_domain(m.surface, &u0, &u1, &v0, &v1), 0);
            EXPECT_EQ(u0, 0.0);
            EXPECT_EQ(u1, 1.0);
            EXPECT_EQ(v0, 0.0);
            EXPECT_EQ(v1, 1.0);
            for (const bool alongU : {true, false}) {
                std::vector<double> knots(200);
                int count = 0;
                ASSERT_EQ((alongU ? get_surface_u_knot_vector : get_surface_v_knot_vector)(m.surface, knots.data(), 200, &count), 0);
                knots.resize(count);
                EXPECT_EQ(knots.front(), 0.0);
                EXPECT_EQ(knots.back(), 1.0);
                EXPECT_TRUE(std::is_sorted(knots.begin(), knots.end()));
            }
            const double diagonal = (m.box.max() - m.box.min()).norm() / cloud.size;
            const Judged j = judged(cloud, m, shape.reach);
            EXPECT_LE(j.corner, 1e-12);
            EXPECT_LE(j.straight, 1e-12);
            EXPECT_LE(j.held, 5e-3 * diagonal);
            EXPECT_LE(j.zeroSet, 1e-3);
            EXPECT_LE(j.unheld, shape.unheldBound);
            expectReadThroughTheInterface(m);
        }
}

// The number after `words` in the text, or -1 when there is none.
double figureAfter(const std::string& text, const std::string& words)
{
    const std::size_t at = text.find(words);
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + words.size()));
}

// A point of the square lifted a twentieth of its size off the quadric is refused, naming how far
// it stands off its neighbours' quadratic, in the cloud's units at every size and place its true
// distance off the sheet, 0.05 / sqrt(1 + |grad h|^2) (0.0496), and nothing is stored.
TEST_F(ScanHunt23, RefusalsOfALiftedPointNameItsFigureAtEverySize)
{
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Cloud cloud = placed(grid(14, 14, 0.6, 0.6, 0.0), scene);
        std::vector<double> points;
        for (std::size_t i = 0; i < cloud.plan.size(); ++i) {
            const Vec2 p = cloud.plan[i];
            const Vec3 w = cloud.world(Vec3(p.x(), p.y(), height(p) + (i == 100 ? 0.05 : 0.0)));
            points.insert(points.end(), {w.x(), w.y(), w.z()});
        }
        const Vec3 w = cloud.world(Vec3(0.0, 0.0, 0.0));
        const double given[7] = {w.x(), w.y(), w.z(), 0.0, 0.0, 1.0, 1.0};
        const int before = get_surfaces_count();
        EXPECT_EQ(create_hrbf_surface_from_points_and_normals(points.data(), static_cast<int>(cloud.plan.size()), given, 1, 1), 0);
        EXPECT_EQ(get_surfaces_count(), before);
        const std::string reason = tolvane_test::lastError();
        const double figure = figureAfter(reason, " stands ") / scene.size;
        const Vec2 lifted = cloud.plan[100];
        EXPECT_NEAR(figure, 0.05 / std::sqrt(1.0 + slope(lifted).squaredNorm()), 5e-4) << reason;
    }
}

// A square loop open at one corner by 3.7e-5 of its side, checked against a gap tolerance of 1e-6
// of it, is refused by the RBF patch naming the gap and the tolerance to three digits (fixed
// decimals printed both as zero at 1e-4), at 1e-4, 1 and 1e5, a thousand sizes out.
TEST_F(ScanHunt23, RbfRefusalsOfAnOpenSquareNameGapAndTolerance)
{
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Cloud place = placed({}, scene);
        const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        std::vector<double> sides;
        for (int k = 0; k < 4; ++k) {
            const Vec3 from = place.world(corners[k]);
            const Vec3 to = place.world(corners[(k + 1) % 4] + (k == 3 ? Vec3(0, 0, 3.7e-5) : Vec3::Zero()));
            sides.push_back(create_curve_line(from.x(), from.y(), from.z(), to.x(), to.y(), to.z()));
            ASSERT_GT(sides.back(), 0) << tolvane_test::lastError();
        }
        const std::vector<int> continuity(4, 0);
        int surface = 0;
        NSidedQualityMetrics metrics{};
        char error[512] = {};
        const double tolerance = 1e-6 * scene.size;
        EXPECT_EQ(create_nsided_patch_rbf(sides.data(), 4, nullptr, continuity.data(), nullptr, 8, 8, 0.5, 0, 0, 0,
                                          1e-4 * scene.size, 0, 0, tolerance, &surface, &metrics, error, sizeof error),
                  TOLVANE_NSIDED_INVALID_BOUNDARY);
        const std::string reason = error;
        EXPECT_NEAR(figureAfter(reason, "Boundary gap ("), 3.7e-5 * scene.size, 5e-3 * 3.7e-5 * scene.size) << reason;
        EXPECT_NEAR(figureAfter(reason, "exceeds tolerance ("), tolerance, 1e-3 * tolerance) << reason;
    }
}

} // namespace
