// Reconstruction against a known surface: the grid asked for is the grid used (smaller only where
// the points cannot determine it), and noisy samples of a curved, tilted bicubic height field come
// back within three noise deviations of it, with errors that are the points' real distances.

#include "reconstruction/surface_reconstructor.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;

// A bicubic height field over [0, 4] x [0, 3] whose slopes reach 2.4: the least-squares plane of
// its samples is tilted against it and their projections on it are not linear in x and y.
double height(double x, double y) { return 0.05 * x * x * x - 0.2 * x * y + 0.1 * y * y * y - 0.3 * y + 0.5; }
Eigen::Vector2d slope(double x, double y) { return {0.15 * x * x - 0.2 * y, -0.2 * x + 0.3 * y * y - 0.3}; }

std::vector<Point3D> noisySamples(int side, double sigma)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<Point3D> points;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = 4.0 * i / (side - 1);
            const double y = 3.0 * j / (side - 1);
            points.emplace_back(x, y, height(x, y) + noise(random));
        }
    }
    return points;
}

// Distance of q to the true surface: Newton on the squared distance to (x, y, height(x, y)) from
// the point below q; the Hessian of the height field's cubic terms is taken by differences.
double distanceToTruth(const Eigen::Vector3d& q)
{
    Eigen::Vector2d xy(std::clamp(q.x(), 0.0, 4.0), std::clamp(q.y(), 0.0, 3.0));
    const auto gradient = [&](const Eigen::Vector2d& at) {
        const Eigen::Vector2d s = slope(at.x(), at.y());
        const double dz = height(at.x(), at.y()) - q.z();
        return Eigen::Vector2d(at.x() - q.x() + dz * s.x(), at.y() - q.y() + dz * s.y());
    };
    for (int step = 0; step < 50; ++step) {
        const double h = 1e-6;
        Eigen::Matrix2d hessian;
        hessian.col(0) = (gradient(xy + Eigen::Vector2d(h, 0)) - gradient(xy - Eigen::Vector2d(h, 0))) / (2 * h);
        hessian.col(1) = (gradient(xy + Eigen::Vector2d(0, h)) - gradient(xy - Eigen::Vector2d(0, h))) / (2 * h);
        const Eigen::Vector2d delta = hessian.lu().solve(-gradient(xy));
        xy += delta;
        if (delta.norm() < 1e-13)
            break;
    }
    return (Eigen::Vector3d(xy.x(), xy.y(), height(xy.x(), xy.y())) - q).norm();
}

// Distances to the reconstruction: from the nearest of a 41 x 41 lattice of surface points,
// Gauss-Newton steps with the Jacobian taken by central differences, kept inside the square.
class SurfaceDistance {
public:
    explicit SurfaceDistance(const ReconstructedSurface& surface) : surface(surface)
    {
        for (int i = 0; i <= kLattice; ++i) {
            for (int j = 0; j <= kLattice; ++j)
                samples.push_back(at(double(i) / kLattice, double(j) / kLattice));
        }
    }

    double operator()(const Point3D& p) const
    {
        const Eigen::Vector3d q = p.asVector();
        std::size_t nearest = 0;
        for (std::size_t k = 1; k < samples.size(); ++k) {
            if ((samples[k] - q).squaredNorm() < (samples[nearest] - q).squaredNorm())
                nearest = k;
        }
        Eigen::Vector2d uv(double(nearest / (kLattice + 1)) / kLattice, double(nearest % (kLattice + 1)) / kLattice);
        double best = (samples[nearest] - q).norm();
        for (int step = 0; step < 50; ++step) {
            const double h = 1e-6;
            Eigen::Matrix<double, 3, 2> jacobian;
            jacobian.col(0) = (at(uv.x() + h, uv.y()) - at(uv.x() - h, uv.y())) / (2 * h);
            jacobian.col(1) = (at(uv.x(), uv.y() + h) - at(uv.x(), uv.y() - h)) / (2 * h);
            Eigen::Vector2d delta =
                (jacobian.transpose() * jacobian).ldlt().solve(-jacobian.transpose() * (at(uv.x(), uv.y()) - q));
            // Halved until it brings the surface closer (a clamped full step may not).
            bool closer = false;
            for (int halving = 0; halving < 30 && !closer; ++halving, delta *= 0.5) {
                const Eigen::Vector2d next = (uv + delta).cwiseMax(0.0).cwiseMin(1.0);
                const double distance = (at(next.x(), next.y()) - q).norm();
                if (distance < best) {
                    closer = best - distance > 1e-15;
                    best = distance;
                    uv = next;
                    break;
                }
            }
            if (!closer)
                break;
        }
        return best;
    }

private:
    static constexpr int kLattice = 40;

    Eigen::Vector3d at(double u, double v) const
    {
        return surface.grid->evaluate_surface(surface.control_points, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0))
            .asVector();
    }

    const ReconstructedSurface& surface;
    std::vector<Eigen::Vector3d> samples;
};

std::unique_ptr<ReconstructedSurface> reconstruct(const std::vector<Point3D>& points, int grid_u, int grid_v,
                                                  ReconstructionMetrics& metrics)
{
    ReconstructionConfig config;
    config.initial_grid_u = grid_u;
    config.initial_grid_v = grid_v;
    return SurfaceReconstructor(config).reconstruct_surface(points, ConstraintSet(1e-10), metrics);
}

TEST(ReconstructionGridTest, TheAskedGridIsKeptUnlessThePointsCannotDetermineIt)
{
    struct Case {
        std::size_t points;
        int asked_u, asked_v;
        int used_u, used_v;
        bool constrained = false;
    };
    const Case cases[] = {
        {400, 9, 11, 9, 11},        // 99 control points, 4 points each: kept
        {400, 9, 13, 9, 11},        // 117: the larger direction gives way
        {400, 30, 30, 10, 10},      // one control point per 4 points
        {400, 1000, 2, 50, 2},
        {400, 1, 0, 2, 2},          // at least 2 per direction
        {9, 4, 4, 4, 4},            // 16 control points are always allowed
        {100000, 80, 80, 50, 50},   // the dense solver's 2,500
        {10000, 20, 20, 20, 20},
        {35, 8, 8, 8, 8, true},     // constraints and bending fix what the points leave open
        {35, 15, 15, 15, 15, true},
        {9, 80, 80, 50, 50, true},  // only the dense solver's 2,500 hold a constrained grid
        {35, 1, 0, 2, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SurfaceReconstructor::supported_grid(c.points, c.asked_u, c.asked_v, c.constrained),
                  std::make_pair(c.used_u, c.used_v))
            << c.points << " points, " << c.asked_u << " x " << c.asked_v << (c.constrained ? ", constrained" : "");
    }
}

// A regular grid of a rectangle lying in the plane across world axis `facing`, its edges turned
// by up to 40 degrees from the next two world axes in cyclic order, far from the origin, slightly
// domed and given in shuffled order, whichever way the plane's eigenvectors happen to point: its
// corner at the lowest local coordinates is (0, 0), u runs along the edge nearest the first of
// those axes and v along the other, each in their positive sense. Chord-length and uniform
// parameters of such a grid are the local coordinates scaled to the unit square.
TEST(ReconstructionFrameTest, AGridKeepsItsAxesAndTheirSensesInItsParameters)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        for (int facing = 0; facing < 3; ++facing) {
            std::mt19937 random(seed * 3 + static_cast<unsigned>(facing));
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            const double width = 0.5 + 3.0 * unit(random);
            const double depth = 0.5 + 3.0 * unit(random);
            const double turn = (unit(random) - 0.5) * 80.0 * std::numbers::pi / 180.0;
            const double size = std::max(width, depth);
            const double dz = unit(random);
            const double dy = unit(random);
            const double dx = unit(random);
            const Eigen::Vector3d offset = 1e3 * Eigen::Vector3d(dx, dy, dz);
            const double dome = (unit(random) < 0.5 ? -0.02 : 0.02) * size;
            const int stations_u = 5 + static_cast<int>(random() % 5);
            const int stations_v = 5 + static_cast<int>(random() % 5);
            const Eigen::Vector3d normal = Eigen::Vector3d::Unit(facing);
            const Eigen::Vector3d first = Eigen::Vector3d::Unit((facing + 1) % 3);
            const Eigen::Vector3d second = Eigen::Vector3d::Unit((facing + 2) % 3);
            const Eigen::Vector3d along_u = std::cos(turn) * first + std::sin(turn) * second;
            const Eigen::Vector3d along_v = normal.cross(along_u);
            std::vector<Point3D> points;
            std::vector<Eigen::Vector2d> local;
            for (int i = 0; i < stations_u; ++i) {
                for (int j = 0; j < stations_v; ++j) {
                    const double s = double(i) / (stations_u - 1);
                    const double t = double(j) / (stations_v - 1);
                    const double lift = dome * 16.0 * s * (1 - s) * t * (1 - t);
                    points.emplace_back(offset + width * s * along_u + depth * t * along_v + lift * normal);
                    local.emplace_back(s, t);
                }
            }
            std::vector<std::size_t> order(points.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                order[k] = k;
            std::shuffle(order.begin(), order.end(), random);
            std::vector<Point3D> shuffled;
            for (const std::size_t k : order)
                shuffled.push_back(points[k]);
            for (const auto method : {PointParameterization::CHORD_LENGTH, PointParameterization::UNIFORM}) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << ", facing " << facing << ", method "
                                                  << static_cast<int>(method));
                const auto parameters = SurfaceReconstructor::parameterize(shuffled, method);
                ASSERT_EQ(parameters.size(), shuffled.size());
                // The symmetric dome leaves the plane's normal as it is, so the in-plane
                // coordinates are exact up to rounding and the box search's angle.
                constexpr double allowed = 1e-8;
                double worst = 0.0;
                for (std::size_t k = 0; k < order.size(); ++k) {
                    const Eigen::Vector2d expected = local[order[k]];
                    worst = std::max({worst, std::abs(parameters[k].first - expected.x()),
                                      std::abs(parameters[k].second - expected.y())});
                }
                EXPECT_LE(worst, allowed);
            }
        }
    }
}

TEST(ReconstructionGridTest, TheReconstructionUsesAndReportsTheAskedGrid)
{
    ReconstructionMetrics metrics;
    const auto surface = reconstruct(noisySamples(20, 1e-3), 9, 7, metrics);
    ASSERT_TRUE(surface) << metrics.error_message;
    EXPECT_EQ(metrics.grid_size_u, 9);
    EXPECT_EQ(metrics.grid_size_v, 7);
    EXPECT_EQ(surface->grid->getUCount(), 9);
    EXPECT_EQ(surface->grid->getVCount(), 7);
    EXPECT_EQ(surface->control_points.size(), 63u);
}

struct TruthCase {
    int side;
    int grid;
};

class ReconstructionTruthTest : public ::testing::TestWithParam<TruthCase> {};

TEST_P(ReconstructionTruthTest, NoisySamplesComeBackWithinThreeDeviationsWithTheirRealDistances)
{
    const double sigma = 1e-3;
    const TruthCase c = GetParam();
    const auto points = noisySamples(c.side, sigma);
    ReconstructionMetrics metrics;
    const auto surface = reconstruct(points, c.grid, c.grid, metrics);
    ASSERT_TRUE(surface) << metrics.error_message;
    EXPECT_EQ(metrics.grid_size_u, c.grid);

    // The true surface on a 41 x 41 grid of (x, y) lies within 3 sigma of the reconstruction.
    const SurfaceDistance distanceToSurface(*surface);
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const double x = 4.0 * i / 40, y = 3.0 * j / 40;
            worst = std::max(worst, distanceToSurface(Point3D(x, y, height(x, y))));
        }
    }
    EXPECT_LT(worst, 3 * sigma) << points.size() << " points";
    // The reconstruction at the points' own parameters lies within 3 sigma of the true surface.
    double worstBack = 0.0;
    for (const auto& [u, v] : surface->parameters)
        worstBack = std::max(worstBack, distanceToTruth(surface->grid->evaluate_surface(surface->control_points, u, v)
                                                            .asVector()));
    EXPECT_LT(worstBack, 3 * sigma) << points.size() << " points";

    // The reported errors are the distances of the points to the surface, measured here apart.
    double squares = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < points.size(); k += 13) {
        const double measured = distanceToSurface(points[k]);
        EXPECT_NEAR(surface->fitting_errors[k], measured, 1e-9) << k;
        largest = std::max(largest, surface->fitting_errors[k]);
    }
    for (const double e : surface->fitting_errors)
        squares += e * e;
    EXPECT_DOUBLE_EQ(metrics.rms_error, std::sqrt(squares / double(points.size())));
    EXPECT_DOUBLE_EQ(metrics.max_error, *std::max_element(surface->fitting_errors.begin(), surface->fitting_errors.end()));
    // Noise along the normal: the distances are about sigma, not far below (overfitting).
    EXPECT_GT(metrics.rms_error, 0.5 * sigma);
    EXPECT_LT(metrics.rms_error, 1.5 * sigma);
}

INSTANTIATE_TEST_SUITE_P(CurvedBicubic, ReconstructionTruthTest,
                         ::testing::Values(TruthCase{20, 10}, TruthCase{50, 16}));

} // namespace
