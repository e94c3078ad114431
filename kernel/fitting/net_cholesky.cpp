#include "fitting/net_cholesky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <utility>

namespace orn::geometry {

namespace {

// Blocks of at most this many unknowns are eliminated whole: large enough for dense products to
// pay, small enough that a block's front (the block and its ring) stays in cache.
constexpr int kLeafUnknowns = 144;
// Halves of more than this many fronts are factored and solved on threads of their own, down to
// this depth (up to 2^depth threads): below, a half is too little work to be worth a thread.
constexpr int kParallelFronts = 16;
constexpr int kParallelDepth = 3;

// Runs `first` on a thread of its own beside `second` when `apart`, one after the other otherwise.
template <typename First, typename Second>
void runBoth(bool apart, First&& first, Second&& second)
{
    if (!apart) {
        first();
        second();
        return;
    }
    auto other = std::async(std::launch::async, std::forward<First>(first));
    second();
    other.get();
}

} // namespace

std::array<int, 2> NetCholesky::children_of(int node) const
{
    // The last child just before its parent in the order of elimination, the first before it.
    const int last = node - 1;
    return {last - fronts[static_cast<std::size_t>(last)].subtree, last};
}

bool NetCholesky::halves_apart(const Front& front, int depth)
{
    return front.children == 2 && depth < kParallelDepth && front.subtree >= kParallelFronts;
}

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
    if (!factor_subtree(static_cast<int>(fronts.size()) - 1, 0, band, where, pivots)) {
        fronts.clear();
        return false;
    }
    smallestPivot = pivots.smallest;
    largestPivot = pivots.largest;
    return true;
}

std::optional<Eigen::MatrixXd> NetCholesky::factor_subtree(int node, int depth, const std::vector<double>& band,
                                                           std::vector<int>& where, Pivots& pivots)
{
    Front& front = fronts[static_cast<std::size_t>(node)];
    const std::array<int, 2> children = front.children == 2 ? children_of(node) : std::array<int, 2>{};
    std::array<std::optional<Eigen::MatrixXd>, 2> updates;
    if (front.children == 2) {
        // The two halves share no unknown they eliminate: a large pair is factored side by side,
        // each with a scratch of its own (their fronts share the strip between them).
        Pivots otherPivots;
        std::vector<int> scratch;
        runBoth(
            halves_apart(front, depth),
            [&] {
                scratch.assign(where.size(), -1);
                updates[0] = factor_subtree(children[0], depth + 1, band, scratch, otherPivots);
            },
            [&] { updates[1] = factor_subtree(children[1], depth + 1, band, where, pivots); });
        pivots.smallest = std::min(pivots.smallest, otherPivots.smallest);
        pivots.largest = std::max(pivots.largest, otherPivots.largest);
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
        Front& child = fronts[static_cast<std::size_t>(children[static_cast<std::size_t>(c)])];
        child.placeInParent.resize(child.boundary.size());
        for (std::size_t s = 0; s < child.boundary.size(); ++s)
            child.placeInParent[s] = where[static_cast<std::size_t>(child.boundary[s])];
        const std::vector<int>& place = child.placeInParent;
        const Eigen::MatrixXd& update = *updates[static_cast<std::size_t>(c)];
        for (std::size_t s = 0; s < place.size(); ++s) {
            const int to = place[s];
            for (std::size_t r = s; r < place.size(); ++r) {
                const int from = place[r];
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
    if (fronts.empty())
        return {};
    Eigen::MatrixXd x = rhs;
    const int root = static_cast<int>(fronts.size()) - 1;
    forward_subtree(root, 0, x);
    backward_subtree(root, 0, x);
    return x;
}

Eigen::MatrixXd NetCholesky::forward_subtree(int node, int depth, Eigen::MatrixXd& x) const
{
    const Front& front = fronts[static_cast<std::size_t>(node)];
    const auto e = static_cast<Eigen::Index>(front.eliminated.size());
    const auto b = static_cast<Eigen::Index>(front.boundary.size());
    // What the children take off this front's unknowns, in its order: each half writes only the
    // rows it eliminates, and hands up what it takes off the rest instead of writing it there.
    Eigen::MatrixXd taken = Eigen::MatrixXd::Zero(e + b, x.cols());
    if (front.children == 2) {
        const std::array<int, 2> children = children_of(node);
        std::array<Eigen::MatrixXd, 2> handed;
        runBoth(
            halves_apart(front, depth), [&] { handed[0] = forward_subtree(children[0], depth + 1, x); },
            [&] { handed[1] = forward_subtree(children[1], depth + 1, x); });
        for (int c = 0; c < 2; ++c) {
            const std::vector<int>& place = fronts[static_cast<std::size_t>(children[static_cast<std::size_t>(c)])].placeInParent;
            for (std::size_t s = 0; s < place.size(); ++s)
                taken.row(place[s]) += handed[static_cast<std::size_t>(c)].row(static_cast<Eigen::Index>(s));
        }
    }
    Eigen::MatrixXd own(e, x.cols());
    for (Eigen::Index i = 0; i < e; ++i)
        own.row(i) = x.row(front.eliminated[static_cast<std::size_t>(i)]) - taken.row(i);
    const auto columns = columns_of(front);
    columns.topRows(e).triangularView<Eigen::Lower>().solveInPlace(own);
    for (Eigen::Index i = 0; i < e; ++i)
        x.row(front.eliminated[static_cast<std::size_t>(i)]) = own.row(i);
    // Column by column of the factor, each column used for every right-hand side while it is in
    // cache, so that a pass reads the factor once: a matrix product would pack it first, a
    // product per right-hand side would read it again for each.
    Eigen::MatrixXd handedUp = taken.bottomRows(b);
    const auto coupling = columns.bottomRows(b);
    for (Eigen::Index i = 0; i < e; ++i) {
        for (Eigen::Index c = 0; c < x.cols(); ++c)
            handedUp.col(c).noalias() += own(i, c) * coupling.col(i);
    }
    return handedUp;
}

void NetCholesky::backward_subtree(int node, int depth, Eigen::MatrixXd& x) const
{
    // The later unknowns are final by now: each half reads them and writes only its own rows.
    const Front& front = fronts[static_cast<std::size_t>(node)];
    const auto e = static_cast<Eigen::Index>(front.eliminated.size());
    const auto columns = columns_of(front);
    const auto coupling = columns.bottomRows(static_cast<Eigen::Index>(front.boundary.size()));
    Eigen::MatrixXd later(coupling.rows(), x.cols());
    for (std::size_t r = 0; r < front.boundary.size(); ++r)
        later.row(static_cast<Eigen::Index>(r)) = x.row(front.boundary[r]);
    Eigen::MatrixXd own(e, x.cols());
    for (Eigen::Index i = 0; i < e; ++i) {
        own.row(i) = x.row(front.eliminated[static_cast<std::size_t>(i)]);
        for (Eigen::Index c = 0; c < x.cols(); ++c)
            own(i, c) -= coupling.col(i).dot(later.col(c));
    }
    columns.topRows(e).triangularView<Eigen::Lower>().transpose().solveInPlace(own);
    for (Eigen::Index i = 0; i < e; ++i)
        x.row(front.eliminated[static_cast<std::size_t>(i)]) = own.row(i);
    if (front.children == 2) {
        const std::array<int, 2> children = children_of(node);
        runBoth(
            halves_apart(front, depth), [&] { backward_subtree(children[0], depth + 1, x); },
            [&] { backward_subtree(children[1], depth + 1, x); });
    }
}

} // namespace orn::geometry
