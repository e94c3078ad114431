#pragma once

// The Cholesky factor of a symmetric matrix whose unknowns sit on an nu x nv grid and couple only
// within ru steps along u and rv along v, as the normal matrix of a tensor-product net does.
// The grid is cut by nested dissection: strips ru (or rv) wide split it into halves that do not
// couple, recursively, down to small blocks. Each block and each strip is eliminated as a dense
// front, so the work runs in dense products rather than entry by entry, and the fill stays near
// n log n for n unknowns.

#include <Eigen/Dense>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace orn::geometry {

class NetCholesky {
public:
    // `band` holds, row after row, (2ru + 1)(2rv + 1) entries per unknown (unknown j + k · nu):
    // entry (row, row + a + b · nu) at (b + rv)(2ru + 1) + a + ru. False when a pivot is not
    // positive, that is when the matrix is not positive definite to working precision.
    bool factor(int nu, int nv, int ru, int rv, const std::vector<double>& band);
    // The solution of matrix × x = rhs for each column of `rhs`; empty unless the last factor
    // succeeded.
    Eigen::MatrixXd solve(const Eigen::MatrixXd& rhs) const;
    // The pivots of the factor (the squared diagonal of its triangle): the smallest and the largest.
    double smallest_pivot() const { return smallestPivot; }
    double largest_pivot() const { return largestPivot; }

private:
    // One front: the unknowns it eliminates, the later ones they couple to, and their columns of
    // the factor (the triangle of the eliminated ones on top, their coupling below).
    struct Front {
        std::vector<int> eliminated;
        std::vector<int> boundary;
        int children = 0;
        // Fronts in the subtree this one closes, itself included.
        int subtree = 1;
        // Where each boundary unknown sits in the parent's front.
        std::vector<int> placeInParent;
        // Where its columns, (eliminated + boundary) rows by eliminated, start in the storage.
        std::size_t offset = 0;
    };
    struct Pivots {
        double smallest = HUGE_VAL;
        double largest = 0.0;
    };
    void dissect(int j0, int j1, int k0, int k1);
    std::array<int, 2> children_of(int node) const;
    // Whether the two halves under `front`, at `depth` below the root, are large enough for a
    // thread each.
    static bool halves_apart(const Front& front, int depth);
    // Forward through the factor over the subtree closed by `node`: its eliminated rows of x
    // become those of the triangle's solution, and the return is what it takes off the rows of
    // its boundary. Backward through the transpose, the boundary rows already final.
    Eigen::MatrixXd forward_subtree(int node, int depth, Eigen::MatrixXd& x) const;
    void backward_subtree(int node, int depth, Eigen::MatrixXd& x) const;
    Eigen::Map<Eigen::MatrixXd> columns_of(const Front& front);
    Eigen::Map<const Eigen::MatrixXd> columns_of(const Front& front) const;
    // Factors the fronts of the subtree closed by front `node` and gives the update its last
    // front leaves to the fronts after it; nothing when a pivot is not positive. `where` is a
    // scratch of the grid's size, all -1, and left so.
    std::optional<Eigen::MatrixXd> factor_subtree(int node, int depth, const std::vector<double>& band,
                                                  std::vector<int>& where, Pivots& pivots);
    void add_front(int j0, int j1, int k0, int k1, int sj0, int sj1, int sk0, int sk1, int children);

    int nu = 0;
    int nv = 0;
    int ru = 0;
    int rv = 0;
    std::vector<Front> fronts;
    // The columns of every front, allocated and zeroed at once before the threads start: pages
    // touched for the first time by several threads at once cost each a flush of every thread's
    // address cache, which on a virtual machine took a third of the factor's time.
    std::vector<double> storage;
    double smallestPivot = 0.0;
    double largestPivot = 0.0;
};

} // namespace orn::geometry
