#include "fitting/net_cholesky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>

namespace orn::geometry {

namespace {

// Blocks of at most this many unknowns are eliminated whole: large enough for dense products to
// pay, small enough that a block's front (the block and its ring) stays in cache.
constexpr int kLeafUnknowns = 144;
// Halves of more than this many fronts are factored on threads of their own, down to this depth
// (up to 2^depth threads): below, a half is too little work to be worth a thread.
constexpr int kParallelFronts = 16;
constexpr int kParallelDepth = 3;

} // namespace

void NetCholesky::dissect(int j0, int j1, int k0, int k1)
{
    const int width = j1 - j0;
    const int height = k1 - k0;
    // A strip splits a side only when both halves keep at least one unknown.
    const bool alongU = width >= ru + 2;
    const bool alongV = height >= rv + 2;
    if (width * height <= kLeafUnknowns || (!alongU && !alongV)) {
        add_front(j0, j1, k0, k1, j0, j1, k0, k1, 0);
        return;
    }
    if (alongU && (width >= height || !alongV)) {
        const int m = j0 + (width - ru) / 2;
        dissect(j0, m, k0, k1);
        dissect(m + ru, j1, k0, k1);
        add_front(j0, j1, k0, k1, m, m + ru, k0, k1, 2);
    } else {
        const int m = k0 + (height - rv) / 2;
        dissect(j0, j1, k0, m);
        dissect(j0, j1, m + rv, k1);
        add_front(j0, j1, k0, k1, j0, j1, m, m + rv, 2);
    }
}

void NetCholesky::add_front(int j0, int j1, int k0, int k1, int sj0, int sj1, int sk0, int sk1, int children)
{
    Front front;
    front.children = children;
    front.subtree = children == 0 ? 1 : 1 + fronts.back().subtree + fronts[fronts.size() - 1 - fronts.back().subtree].subtree;
    for (int k = sk0; k < sk1; ++k) {
        for (int j = sj0; j < sj1; ++j)
            front.eliminated.push_back(j + k * nu);
    }
    // Everything outside the region within reach of it belongs to a strip that cut an ancestor.
    for (int k = std::max(k0 - rv, 0); k < std::min(k1 + rv, nv); ++k) {
        for (int j = std::max(j0 - ru, 0); j < std::min(j1 + ru, nu); ++j) {
            if (j < j0 || j >= j1 || k < k0 || k >= k1)
                front.boundary.push_back(j + k * nu);
        }
    }
    fronts.push_back(std::move(front));
}

bool NetCholesky::factor(int nu_, int nv_, int ru_, int rv_, const std::vector<double>& band)
{
    nu = nu_;
    nv = nv_;
    ru = ru_;
    rv = rv_;
    fronts.clear();
    smallestPivot = largestPivot = 0.0;
    if (nu < 1 || nv < 1)
        return false;
    dissect(0, nu, 0, nv);
    std::size_t size = 0;
    for (Front& front : fronts) {
        front.offset = size;
        size += (front.eliminated.size() + front.boundary.size()) * front.eliminated.size();
    }
    storage.assign(size, 0.0);
    Pivots pivots;
    std::vector<int> where(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv), -1);
    if (!factor_subtree(static_cast<int>(fronts.size()) - 1, 0, band, where, pivots))
        return false;
    smallestPivot = pivots.smallest;
    largestPivot = pivots.largest;
    return true;
}

std::optional<Eigen::MatrixXd> NetCholesky::factor_subtree(int node, int depth, const std::vector<double>& band,
                                                           std::vector<int>& where, Pivots& pivots)
{
    Front& front = fronts[static_cast<std::size_t>(node)];
    // The children, the last one just before the front in the order of elimination.
    std::array<int, 2> children{};
    if (front.children == 2) {
        children[1] = node - 1;
        children[0] = node - 1 - fronts[static_cast<std::size_t>(node - 1)].subtree;
    }
    std::array<std::optional<Eigen::MatrixXd>, 2> updates;
    if (front.children == 2) {
        // The two halves share no unknown they eliminate: a large pair is factored side by side,
        // each with a scratch of its own (their fronts share the strip between them).
        if (depth < kParallelDepth && front.subtree >= kParallelFronts) {
            Pivots otherPivots;
            auto other = std::async(std::launch::async, [&] {
                std::vector<int> scratch(where.size(), -1);
                return factor_subtree(children[0], depth + 1, band, scratch, otherPivots);
            });
            updates[1] = factor_subtree(children[1], depth + 1, band, where, pivots);
            updates[0] = other.get();
            pivots.smallest = std::min(pivots.smallest, otherPivots.smallest);
            pivots.largest = std::max(pivots.largest, otherPivots.largest);
        } else {
            updates[0] = factor_subtree(children[0], depth + 1, band, where, pivots);
            updates[1] = factor_subtree(children[1], depth + 1, band, where, pivots);
        }
        if (!updates[0] || !updates[1])
            return std::nullopt;
    }

    const auto e = static_cast<Eigen::Index>(front.eliminated.size());
    const auto b = static_cast<Eigen::Index>(front.boundary.size());
    for (Eigen::Index i = 0; i < e; ++i)
        where[static_cast<std::size_t>(front.eliminated[static_cast<std::size_t>(i)])] = static_cast<int>(i);
    for (Eigen::Index i = 0; i < b; ++i)
        where[static_cast<std::size_t>(front.boundary[static_cast<std::size_t>(i)])] = static_cast<int>(e + i);

    // The lower triangle of the front, held as the eliminated columns (which become the factor's)
    // and the block of the later unknowns (which becomes the update left to the parent): the
    // matrix's own entries of the eliminated columns (those to unknowns eliminated before lie in
    // the children's updates), then those updates. Two blocks rather than one square front, so
    // that neither has to be copied out of it.
    const int width = (2 * ru + 1) * (2 * rv + 1);
    auto columns = columns_of(front);
    Eigen::MatrixXd remainder = Eigen::MatrixXd::Zero(b, b);
    for (Eigen::Index i = 0; i < e; ++i) {
        const int row = front.eliminated[static_cast<std::size_t>(i)];
        const int j = row % nu;
        const int k = row / nu;
        const double* entries = band.data() + static_cast<std::ptrdiff_t>(row) * width;
        for (int bv = std::max(-rv, -k); bv <= std::min(rv, nv - 1 - k); ++bv) {
            for (int au = std::max(-ru, -j); au <= std::min(ru, nu - 1 - j); ++au) {
                const int at = where[static_cast<std::size_t>(row + au + bv * nu)];
                if (at >= i)
                    columns(at, i) += entries[(bv + rv) * (2 * ru + 1) + au + ru];
            }
        }
    }
    for (int c = 0; c < front.children; ++c) {
        const std::vector<int>& unknowns = fronts[static_cast<std::size_t>(children[static_cast<std::size_t>(c)])].boundary;
        const Eigen::MatrixXd& update = *updates[static_cast<std::size_t>(c)];
        for (std::size_t s = 0; s < unknowns.size(); ++s) {
            const int to = where[static_cast<std::size_t>(unknowns[s])];
            for (std::size_t r = s; r < unknowns.size(); ++r) {
                const int from = where[static_cast<std::size_t>(unknowns[r])];
                const int column = std::min(from, to);
                const int row = std::max(from, to);
                const double value = update(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(s));
                if (column < e)
                    columns(row, column) += value;
                else
                    remainder(row - e, column - e) += value;
            }
        }
        updates[static_cast<std::size_t>(c)].reset();
    }
    for (const int unknown : front.eliminated)
        where[static_cast<std::size_t>(unknown)] = -1;
    for (const int unknown : front.boundary)
        where[static_cast<std::size_t>(unknown)] = -1;

    auto pivotBlock = columns.topRows(e);
    const Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>> triangle(pivotBlock);
    if (triangle.info() != Eigen::Success)
        return std::nullopt;
    const Eigen::VectorXd squares = pivotBlock.diagonal().cwiseAbs2();
    pivots.smallest = std::min(pivots.smallest, squares.minCoeff());
    pivots.largest = std::max(pivots.largest, squares.maxCoeff());
    if (b > 0) {
        auto coupling = columns.bottomRows(b);
        pivotBlock.triangularView<Eigen::Lower>().transpose().solveInPlace<Eigen::OnTheRight>(coupling);
        remainder.selfadjointView<Eigen::Lower>().rankUpdate(coupling, -1.0);
    }
    return remainder;
}

Eigen::Map<Eigen::MatrixXd> NetCholesky::columns_of(const Front& front)
{
    const auto e = static_cast<Eigen::Index>(front.eliminated.size());
    return {storage.data() + front.offset, e + static_cast<Eigen::Index>(front.boundary.size()), e};
}

Eigen::Map<const Eigen::MatrixXd> NetCholesky::columns_of(const Front& front) const
{
    const auto e = static_cast<Eigen::Index>(front.eliminated.size());
    return {storage.data() + front.offset, e + static_cast<Eigen::Index>(front.boundary.size()), e};
}

Eigen::MatrixXd NetCholesky::solve(const Eigen::MatrixXd& rhs) const
{
    Eigen::MatrixXd x = rhs;
    const Eigen::Index sides = rhs.cols();
    Eigen::MatrixXd own;
    Eigen::MatrixXd later;
    const auto gather = [&](const std::vector<int>& unknowns, Eigen::MatrixXd& into) {
        into.resize(static_cast<Eigen::Index>(unknowns.size()), sides);
        for (std::size_t i = 0; i < unknowns.size(); ++i)
            into.row(static_cast<Eigen::Index>(i)) = x.row(unknowns[i]);
    };
    const auto scatter = [&](const std::vector<int>& unknowns, const Eigen::MatrixXd& from) {
        for (std::size_t i = 0; i < unknowns.size(); ++i)
            x.row(unknowns[i]) = from.row(static_cast<Eigen::Index>(i));
    };
    // Forward through L, each front's share of the later unknowns taken off them as it goes.
    for (const Front& front : fronts) {
        const auto e = static_cast<Eigen::Index>(front.eliminated.size());
        gather(front.eliminated, own);
        const auto columns = columns_of(front);
        columns.topRows(e).triangularView<Eigen::Lower>().solveInPlace(own);
        scatter(front.eliminated, own);
        if (front.boundary.empty())
            continue;
        gather(front.boundary, later);
        // Column by column of the factor, each column used for every right-hand side while it
        // is in cache, so that a pass reads the factor once: a matrix product would pack it
        // first, a product per right-hand side would read it again for each.
        const auto coupling = columns.bottomRows(columns.rows() - e);
        for (Eigen::Index i = 0; i < e; ++i) {
            for (Eigen::Index c = 0; c < sides; ++c)
                later.col(c).noalias() -= own(i, c) * coupling.col(i);
        }
        scatter(front.boundary, later);
    }
    // Back through its transpose, the later unknowns already final.
    for (auto front = fronts.rbegin(); front != fronts.rend(); ++front) {
        const auto e = static_cast<Eigen::Index>(front->eliminated.size());
        const auto columns = columns_of(*front);
        gather(front->eliminated, own);
        if (!front->boundary.empty()) {
            gather(front->boundary, later);
            const auto coupling = columns.bottomRows(columns.rows() - e);
            for (Eigen::Index i = 0; i < e; ++i) {
                for (Eigen::Index c = 0; c < sides; ++c)
                    own(i, c) -= coupling.col(i).dot(later.col(c));
            }
        }
        columns.topRows(e).triangularView<Eigen::Lower>().transpose().solveInPlace(own);
        scatter(front->eliminated, own);
    }
    return x;
}

} // namespace orn::geometry
