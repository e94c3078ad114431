// Closest points on generated wavy, rational (weights up to a million apart), periodic, nearly
// flat, sharply bent and collapsed-edge surfaces, for points above, below and
// beyond their edges and corners: every foot is a point of the surface at its (u, v), and none is
// farther than the brute-force closest point (a dense grid, each of its local minima near the best
// polished by Newton's method held to the domain) by more than 1e-9.

#include "interface/registry_fixture.h"
#include "support/hard_crossings.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardSurfacePoints;
using tolvane::test_support::Point;
using tolvane::test_support::SurfaceCase;

constexpr int kGrid = 121;

Eigen::Vector3d at(int surface, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    return {p.x, p.y, p.z};
}

class BruteForceFoot {
public:
    explicit BruteForceFoot(int surface) : surface_(surface)
    {
        get_surface_parameter_domain(surface, &uMin_, &uMax_, &vMin_, &vMax_);
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j)
                grid_.push_back(at(surface, u(i), v(j)));
        for (int i = 0; i + 1 < kGrid; ++i)
            for (int j = 0; j + 1 < kGrid; ++j)
                step_ = std::max({step_, (node(i + 1, j) - node(i, j)).norm(), (node(i, j + 1) - node(i, j)).norm()});
    }

    // The least distance over the grid's local minima within one grid step of the best node, each
    // polished.
    double distance(const Eigen::Vector3d& q) const
    {
        std::vector<double> d(grid_.size());
        for (std::size_t k = 0; k < grid_.size(); ++k)
            d[k] = (grid_[k] - q).norm();
        const double nearest = *std::min_element(d.begin(), d.end());
        double best = nearest;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const double here = d[static_cast<std::size_t>(i * kGrid + j)];
                if (here > nearest + step_)
                    continue;
                bool localMinimum = true;
                for (int a = std::max(0, i - 1); a <= std::min(kGrid - 1, i + 1); ++a)
                    for (int b = std::max(0, j - 1); b <= std::min(kGrid - 1, j + 1); ++b)
                        localMinimum = localMinimum && d[static_cast<std::size_t>(a * kGrid + b)] >= here;
                if (localMinimum)
                    best = std::min(best, polish(q, u(i), v(j)));
            }
        return best;
    }

private:
    double u(int i) const { return uMin_ + (uMax_ - uMin_) * i / (kGrid - 1); }
    double v(int j) const { return vMin_ + (vMax_ - vMin_) * j / (kGrid - 1); }
    const Eigen::Vector3d& node(int i, int j) const { return grid_[static_cast<std::size_t>(i * kGrid + j)]; }

    // Newton's method on |S(u, v) - q|², held to the domain, each step taken only downhill.
    double polish(const Eigen::Vector3d& q, double u, double v) const
    {
        double best = (at(surface_, u, v) - q).norm();
        for (int iteration = 0; iteration < 40; ++iteration) {
            Eigen::Vector3d su, sv, suu, svv, suv;
            get_surface_first_derivatives(surface_, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(), &sv.z());
            get_surface_second_derivatives(surface_, u, v, &suu.x(), &suu.y(), &suu.z(), &svv.x(), &svv.y(),
                                           &svv.z(), &suv.x(), &suv.y(), &suv.z());
            const Eigen::Vector3d d = at(surface_, u, v) - q;
            const Eigen::Vector2d g(d.dot(su), d.dot(sv));
            Eigen::Matrix2d h;
            h << su.dot(su) + d.dot(suu), su.dot(sv) + d.dot(suv), su.dot(sv) + d.dot(suv), sv.dot(sv) + d.dot(svv);
            Eigen::Vector2d step = h.determinant() > 0.0 && h(0, 0) > 0.0
                                       ? Eigen::Vector2d(h.inverse() * -g)
                                       : Eigen::Vector2d(-g.x() / su.squaredNorm(), -g.y() / sv.squaredNorm());
            // Along an edge drawn into a point a parameter has no speed: no step is known there.
            if (!step.allFinite())
                break;
            bool improved = false;
            for (double fraction = 1.0; fraction > 1e-6 && !improved; fraction *= 0.5) {
                const double nu = std::clamp(u + fraction * step.x(), uMin_, uMax_);
                const double nv = std::clamp(v + fraction * step.y(), vMin_, vMax_);
                const double distance = (at(surface_, nu, nv) - q).norm();
                if (distance < best) {
                    best = distance;
                    improved = true;
                    u = nu;
                    v = nv;
                }
            }
            if (!improved)
                break;
        }
        return best;
    }

    int surface_;
    double uMin_ = 0.0, uMax_ = 1.0, vMin_ = 0.0, vMax_ = 1.0;
    std::vector<Eigen::Vector3d> grid_;
    double step_ = 0.0;
};

class ClosestPointPropertyTest : public tolvane_test::RegistryTest {
protected:
    static void expectGlobalFeet(const SurfaceCase& c)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_GT(c.handle, 0);
        const BruteForceFoot brute(c.handle);
        std::vector<double> points;
        for (const Point& p : c.points)
            points.insert(points.end(), p.begin(), p.end());
        const int count = static_cast<int>(c.points.size());
        std::vector<double> feet(3 * c.points.size()), uv(2 * c.points.size()), distances(c.points.size());
        ASSERT_EQ(closest_points_on_surface(c.handle, points.data(), count, feet.data(), uv.data(), distances.data()),
                  1);
        for (int k = 0; k < count; ++k) {
            const Eigen::Vector3d q(c.points[k][0], c.points[k][1], c.points[k][2]);
            const Eigen::Vector3d foot(feet[3 * k], feet[3 * k + 1], feet[3 * k + 2]);
            SCOPED_TRACE("point " + std::to_string(k) + " (" + std::to_string(q.x()) + ", " + std::to_string(q.y()) +
                         ", " + std::to_string(q.z()) + ")");
            EXPECT_LE((at(c.handle, uv[2 * k], uv[2 * k + 1]) - foot).norm(), 1e-12);
            EXPECT_NEAR((foot - q).norm(), distances[k], 1e-12);
            const double least = brute.distance(q);
            EXPECT_LE(distances[k], least + 1e-9) << "farther by " << std::setprecision(3) << distances[k] - least;
        }
    }
};

TEST_F(ClosestPointPropertyTest, WavyBicubicFeetAreGlobalAtEdgesAndCorners)
{
    HardSurfacePoints generate(7901);
    for (int c = 0; c < 4; ++c)
        expectGlobalFeet(generate.wavyBicubic(1500));
}

TEST_F(ClosestPointPropertyTest, RationalBicubicFeetAreGlobal)
{
    HardSurfacePoints generate(7902);
    for (int c = 0; c < 3; ++c)
        expectGlobalFeet(generate.rationalBicubic(200));
}

// Neighbouring weights up to a million apart: the surface runs through most of its net within
// slivers of its parameters and bends sharply there, leaving several minima of the distance over
// one span.
TEST_F(ClosestPointPropertyTest, StronglyWeightedBicubicFeetAreGlobal)
{
    for (const std::uint64_t seed : {7904u, 7905u, 7906u}) {
        HardSurfacePoints generate(seed);
        for (int c = 0; c < 3; ++c)
            expectGlobalFeet(generate.rationalBicubic(200, 1e3));
    }
}

// Once the index has cut a strongly weighted net into pieces of nearly even weights, a piece may
// still hold two minima of the distance from a point beyond an edge or corner; few nets hold such a
// piece, and these do.
TEST_F(ClosestPointPropertyTest, StronglyWeightedBicubicFeetAreGlobalOverManyNets)
{
    for (const std::uint64_t seed : {7924u, 7928u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HardSurfacePoints generate(seed);
        for (int c = 0; c < 3; ++c)
            expectGlobalFeet(generate.rationalBicubic(200, 1e3));
    }
}

// Nearly flat, sharply bent, collapsed-edge and folded nets, with points on them, far off, and on
// their mirror plane, where any of two equally near feet is right; between the sheets of the fold
// the foot lies on a patch far in (u, v) from the one of the nearest sample.
TEST_F(ClosestPointPropertyTest, HardBicubicFeetAreGlobalToABillionth)
{
    using Shape = HardSurfacePoints::HardShape;
    for (const std::uint64_t seed : {7931u, 7932u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HardSurfacePoints generate(seed);
        for (const Shape shape : {Shape::NearlyFlat, Shape::SharplyBent, Shape::CollapsedEdge, Shape::Folded})
            expectGlobalFeet(generate.hardBicubic(shape, 240));
    }
}

TEST_F(ClosestPointPropertyTest, PeriodicSurfaceFeetAreGlobalAcrossTheSeam)
{
    HardSurfacePoints generate(7903);
    for (int c = 0; c < 4; ++c)
        expectGlobalFeet(generate.periodic(150));
}

} // namespace
