#pragma once

// The normal equations of a least-squares fit of points by a tensor-product net. Every point
// touches the (du + 1)(dv + 1) control points of its knot cell, so the matrix is banded: it is
// kept as its band, (2du + 1)(2dv + 1) values per control point (degrees below 2 count as 2, for
// the bending), and factored by nested dissection, so memory and time follow the size of the net
// and the number of points, never the net's square.

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include "fitting/net_cholesky.h"

#include <functional>
#include <vector>

namespace orn::geometry {

class NetNormalSystem {
public:
    // nu x nv control points (unknown j + k · nu, the u index fastest), degrees du and dv.
    NetNormalSystem(int nu, int nv, int du, int dv);

    // One point of target `target` in the cell whose first control points are (firstU, firstV),
    // with its du + 1 basis values along u and dv + 1 along v. Points of one cell in a row (as on
    // a grid) are summed in a small block of their own that enters the band once per run.
    void add_point(int firstU, int firstV, const double* Nu, const double* Nv, const Eigen::Vector3d& target);
    // weight × the squared second differences of the net along u and along v: it damps what the
    // points leave free without pulling the net towards any place.
    void add_bending(double weight);
    // The same with a weight of its own for each run of three neighbours (a, b, c).
    void add_bending(const std::function<double(int, int, int)>& weight);
    // The diagonal entry of unknown `row`.
    double diagonal(int row);

    // Largest and smallest eigenvalue, by power iteration on the matrix and inverse iteration on
    // its factor; the smallest is 0 when the matrix cannot be factored.
    double largest_eigenvalue();
    double smallest_eigenvalue();
    double largest_diagonal();

    // Factors the matrix; false when a pivot falls below `relativePivot` × the largest, that is
    // when the points do not determine the net.
    bool factor(double relativePivot);
    // The control points (one row each) of the last successful factor.
    Eigen::MatrixX3d solve() const;
    // The same, refined towards the solution of `held` (an earlier state of the matrix, before a
    // bending was added) by `steps` corrections through the factor: what the points determine
    // comes back to their least-squares fit, what they leave free stays where the bending put it.
    Eigen::MatrixX3d solve_refined(const Eigen::SparseMatrix<double>& held, int steps) const;
    // The lower triangle of the matrix as it stands.
    Eigen::SparseMatrix<double> lower();
    // The system of a coarser net on knots this net's knots refine: coarse function c along u is
    // the sum over f of alongU(f, c) × this net's function f (the knot-insertion matrix), the same
    // along v. What assembling the points on the coarse knots gives, at the cost of the nets.
    NetNormalSystem restricted(const Eigen::MatrixXd& alongU, const Eigen::MatrixXd& alongV);

private:
    void gather();
    void flush();
    double& entry(int row, int column);
    // Into `to`, this system with the unknowns along one direction combined by `insertion`.
    void restrict_along(bool alongU, const Eigen::MatrixXd& insertion, NetNormalSystem& to) const;

    int nu;
    int nv;
    int du;
    int dv;
    // How far the band reaches along u and along v: the degree, and at least the two neighbours
    // a second difference of the bending ties.
    int ru;
    int rv;
    int width;
    std::vector<double> band;
    std::vector<int> blockOffsets;
    Eigen::MatrixX3d rhs;
    Eigen::MatrixXd cell;
    Eigen::MatrixX3d cellRhs;
    // Points of the present cell not yet in its block, kRun at most.
    static constexpr int kRun = 64;
    Eigen::MatrixXd run;
    Eigen::MatrixX3d runTargets;
    int pending = 0;
    int cellU = -1;
    int cellV = -1;
    NetCholesky factored;
    bool factoredOk = false;
};

} // namespace orn::geometry
