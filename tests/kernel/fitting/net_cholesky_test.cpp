// The nested-dissection factor of a grid-coupled matrix, against the matrix itself: its solutions
// leave no residual, its pivots keep below their diagonal entries, a second factor is the same to
// the last bit, and a matrix that is not positive definite is refused. Grids from a single unknown to ones whose halves are factored on
// threads of their own, square and long, with reaches that do and do not divide their sides.

#include "fitting/net_cholesky.h"
#include "support/hard_input_random.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using orn::geometry::NetCholesky;
using tolvane::test_support::HardInputRandom;

struct GridCase {
    int nu;
    int nv;
    int ru;
    int rv;
};

// A positive definite matrix with the grid's coupling: a sum of random squares, each over a
// patch of (ru + 1) x (rv + 1) neighbouring unknowns, plus a small share of the unit. Kept as the
// band the factor reads and as a sparse matrix to check it with.
struct GridMatrix {
    std::vector<double> band;
    Eigen::SparseMatrix<double> matrix;
};

GridMatrix gridMatrix(const GridCase& c, HardInputRandom& random)
{
    const int n = c.nu * c.nv;
    const int width = (2 * c.ru + 1) * (2 * c.rv + 1);
    GridMatrix result;
    result.band.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(width), 0.0);
    const auto add = [&](int row, int column, double value) {
        const int a = column % c.nu - row % c.nu;
        const int b = column / c.nu - row / c.nu;
        result.band[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>((b + c.rv) * (2 * c.ru + 1) + a + c.ru)] += value;
    };
    for (int k = 0; k < c.nv; ++k) {
        for (int j = 0; j < c.nu; ++j) {
            std::vector<std::pair<int, double>> square;
            for (int b = 0; b <= c.rv && k + b < c.nv; ++b) {
                for (int a = 0; a <= c.ru && j + a < c.nu; ++a)
                    square.emplace_back(j + a + (k + b) * c.nu, random.uniform(-1.0, 1.0));
            }
            for (const auto& [row, x] : square) {
                for (const auto& [column, y] : square)
                    add(row, column, x * y);
            }
            add(j + k * c.nu, j + k * c.nu, 0.05);
        }
    }
    std::vector<Eigen::Triplet<double>> entries;
    for (int row = 0; row < n; ++row) {
        for (int b = -c.rv; b <= c.rv; ++b) {
            for (int a = -c.ru; a <= c.ru; ++a) {
                const int j = row % c.nu + a;
                const int k = row / c.nu + b;
                if (j < 0 || j >= c.nu || k < 0 || k >= c.nv)
                    continue;
                const double value = result.band[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                                  static_cast<std::size_t>((b + c.rv) * (2 * c.ru + 1) + a + c.ru)];
                if (value != 0.0)
                    entries.emplace_back(row, j + k * c.nu, value);
            }
        }
    }
    result.matrix.resize(n, n);
    result.matrix.setFromTriplets(entries.begin(), entries.end());
    return result;
}

const std::vector<GridCase> kGrids{
    {1, 1, 2, 2}, {4, 3, 2, 2}, {12, 12, 3, 3}, {13, 11, 3, 3}, {33, 7, 2, 3},
    {7, 45, 3, 2}, {25, 25, 5, 4}, {90, 70, 3, 3}, {150, 9, 3, 3},
};

TEST(NetCholesky, SolvesLeaveNoResidualAndPivotsStayBelowTheirDiagonal)
{
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        for (const GridCase& c : kGrids) {
            SCOPED_TRACE(::testing::Message() << c.nu << " x " << c.nv << ", reach " << c.ru << ", " << c.rv
                                              << ", seed " << seed);
            HardInputRandom random(seed);
            const GridMatrix grid = gridMatrix(c, random);
            NetCholesky factor;
            ASSERT_TRUE(factor.factor(c.nu, c.nv, c.ru, c.rv, grid.band));
            const Eigen::VectorXd diagonal = grid.matrix.diagonal();
            // A pivot is its diagonal entry less what the unknowns before it take.
            EXPECT_GT(factor.smallest_pivot(), 0.0);
            EXPECT_LE(factor.smallest_pivot(), diagonal.minCoeff() * (1 + 1e-12));
            EXPECT_LE(factor.largest_pivot(), diagonal.maxCoeff() * (1 + 1e-12));

            const Eigen::MatrixXd rhs = Eigen::MatrixXd::Random(c.nu * c.nv, 3) * 10.0;
            const Eigen::MatrixXd x = factor.solve(rhs);
            const Eigen::MatrixXd residual = grid.matrix * x - rhs;
            const double scale = diagonal.maxCoeff() * x.cwiseAbs().maxCoeff() * (2 * c.ru + 1) * (2 * c.rv + 1);
            EXPECT_LE(residual.cwiseAbs().maxCoeff(), 1e-12 * scale);

            // Halves factored on threads of their own give the same factor to the last bit,
            // however the threads happen to run.
            NetCholesky again;
            ASSERT_TRUE(again.factor(c.nu, c.nv, c.ru, c.rv, grid.band));
            EXPECT_EQ((again.solve(rhs) - x).cwiseAbs().maxCoeff(), 0.0);
        }
    }
}

// An unknown with nothing on its diagonal (a control point no point reaches), or a matrix made
// indefinite at one unknown, has no factor: refused, wherever the unknown falls in the dissection,
// and nothing solved by it afterwards.
TEST(NetCholesky, RefusesAMatrixThatIsNotPositiveDefinite)
{
    for (const GridCase& c : kGrids) {
        HardInputRandom random(7);
        const GridMatrix grid = gridMatrix(c, random);
        const int width = (2 * c.ru + 1) * (2 * c.rv + 1);
        const int centre = (c.rv * (2 * c.ru + 1) + c.ru);
        for (const int unknown : {0, c.nu * c.nv / 2, c.nu * c.nv - 1}) {
            SCOPED_TRACE(::testing::Message() << c.nu << " x " << c.nv << ", unknown " << unknown);
            std::vector<double> emptied = grid.band;
            std::fill_n(emptied.begin() + static_cast<std::ptrdiff_t>(unknown) * width, width, 0.0);
            for (int row = 0; row < c.nu * c.nv; ++row) {
                const int a = unknown % c.nu - row % c.nu;
                const int b = unknown / c.nu - row / c.nu;
                if (std::abs(a) <= c.ru && std::abs(b) <= c.rv)
                    emptied[static_cast<std::size_t>(row) * width + static_cast<std::size_t>((b + c.rv) * (2 * c.ru + 1) + a + c.ru)] = 0.0;
            }
            NetCholesky factor;
            EXPECT_FALSE(factor.factor(c.nu, c.nv, c.ru, c.rv, emptied));

            std::vector<double> indefinite = grid.band;
            indefinite[static_cast<std::size_t>(unknown) * width + static_cast<std::size_t>(centre)] = -1.0;
            EXPECT_FALSE(factor.factor(c.nu, c.nv, c.ru, c.rv, indefinite));
            // Nothing is solved by a factor that failed.
            EXPECT_EQ(factor.solve(Eigen::MatrixXd::Ones(c.nu * c.nv, 3)).size(), 0);
        }
    }
}

} // namespace
