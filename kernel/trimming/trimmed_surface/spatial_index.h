#pragma once

// Two in-memory indexes over the trim geometry of one surface's (u, v) plane: an R-tree of boxes
// (trim loops under their parameter boxes) and a two-dimensional kd-tree of key points (curves on
// the surface under their start points). Both share the indexed objects with the caller and
// never change them. Only the first two coordinates of a box take part: the third is ignored.

#include "foundation/bounding_box.h"
#include "foundation/point.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orn::geometry::trimmed_surface {

using foundation::BoundingBox;
using foundation::Point2D;

namespace spatial_detail {

// Area of the box's (x, y) extent; 0 for an empty box.
inline double planarArea(const BoundingBox& box)
{
    if (box.isEmpty())
        return 0.0;
    return (box.maxPoint().x() - box.minPoint().x()) * (box.maxPoint().y() - box.minPoint().y());
}

// The boxes overlap in (x, y), borders included.
inline bool planarOverlap(const BoundingBox& a, const BoundingBox& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    for (int axis = 0; axis < 2; ++axis)
        if (a.minPoint()[axis] > b.maxPoint()[axis] || b.minPoint()[axis] > a.maxPoint()[axis])
            return false;
    return true;
}

// Distance from p to the box's (x, y) extent: 0 inside; the largest double for an empty box.
inline double planarDistance(const BoundingBox& box, const Point2D& p)
{
    if (box.isEmpty())
        return std::numeric_limits<double>::max();
    const double dx = std::max({box.minPoint().x() - p.x(), 0.0, p.x() - box.maxPoint().x()});
    const double dy = std::max({box.minPoint().y() - p.y(), 0.0, p.y() - box.maxPoint().y()});
    return std::hypot(dx, dy);
}

inline BoundingBox united(BoundingBox a, const BoundingBox& b)
{
    a.addBoundingBox(b);
    return a;
}

// The outer box holds the inner one in (x, y); an empty inner box is held by anything.
inline bool covers(const BoundingBox& outer, const BoundingBox& inner)
{
    if (inner.isEmpty())
        return true;
    if (outer.isEmpty())
        return false;
    for (int axis = 0; axis < 2; ++axis)
        if (inner.minPoint()[axis] < outer.minPoint()[axis] || inner.maxPoint()[axis] > outer.maxPoint()[axis])
            return false;
    return true;
}

} // namespace spatial_detail

// An R-tree whose nodes split above kMaxEntries entries, splits travelling up to the root, so that
// every leaf lies at the same depth. Each object is kept with the box it was inserted under, and
// searches test those boxes, not only the leaves' boxes.
template <typename T, std::size_t Dimension = 2>
class RTreeSpatialIndex {
public:
    static constexpr std::size_t kMaxEntries = 16;

    struct RTreeNode {
        BoundingBox bounds;
        std::vector<std::shared_ptr<T>> objects;
        std::vector<BoundingBox> objectBounds; // beside objects, same order
        std::vector<std::unique_ptr<RTreeNode>> children;
        bool isLeaf = true;
        std::uint64_t level = 0;

        std::size_t entryCount() const { return isLeaf ? objects.size() : children.size(); }
        bool needsSplit() const { return entryCount() > kMaxEntries; }

        void addObject(std::shared_ptr<T> object, const BoundingBox& box)
        {
            if (!isLeaf)
                throw std::logic_error("Cannot add object to non-leaf node");
            objects.push_back(std::move(object));
            objectBounds.push_back(box);
            bounds.addBoundingBox(box);
        }

        void addChild(std::unique_ptr<RTreeNode> child)
        {
            isLeaf = false;
            objects.clear();
            objectBounds.clear();
            children.push_back(std::move(child));
            updateBounds();
        }

        // The union of the entries' boxes.
        void updateBounds()
        {
            bounds = BoundingBox();
            for (const auto& box : objectBounds)
                bounds.addBoundingBox(box);
            for (const auto& child : children)
                bounds.addBoundingBox(child->bounds);
        }

        // Growth of the (u, v) area when the node takes the box.
        double getEnlargement(const BoundingBox& box) const
        {
            return spatial_detail::planarArea(spatial_detail::united(bounds, box)) - spatial_detail::planarArea(bounds);
        }

        // Divides the entries along the axis of the node's longer side, lower centres first.
        std::pair<std::unique_ptr<RTreeNode>, std::unique_ptr<RTreeNode>> split()
        {
            const int axis = bounds.maxPoint().x() - bounds.minPoint().x() >=
                                     bounds.maxPoint().y() - bounds.minPoint().y()
                                 ? 0
                                 : 1;
            std::vector<std::size_t> order(entryCount());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const auto centre = [&](std::size_t i) {
                return (isLeaf ? objectBounds[i] : children[i]->bounds).center()[axis];
            };
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return centre(a) < centre(b); });
            auto first = std::make_unique<RTreeNode>();
            auto second = std::make_unique<RTreeNode>();
            for (auto* node : {first.get(), second.get()}) {
                node->isLeaf = isLeaf;
                node->level = level;
            }
            for (std::size_t k = 0; k < order.size(); ++k) {
                RTreeNode& target = k < order.size() / 2 ? *first : *second;
                if (isLeaf)
                    target.addObject(objects[order[k]], objectBounds[order[k]]);
                else
                    target.addChild(std::move(children[order[k]]));
            }
            objects.clear();
            objectBounds.clear();
            children.clear();
            return {std::move(first), std::move(second)};
        }
    };

    RTreeSpatialIndex() : root(std::make_unique<RTreeNode>()) {}

    void insert(std::shared_ptr<T> object, const BoundingBox& box)
    {
        if (auto overflow = insertRecursive(*root, std::move(object), box)) {
            auto newRoot = std::make_unique<RTreeNode>();
            newRoot->level = root->level + 1;
            newRoot->addChild(std::move(overflow->first));
            newRoot->addChild(std::move(overflow->second));
            root = std::move(newRoot);
            ++treeHeight;
        }
        ++objectCount;
    }

    // Objects whose boxes meet the query box (borders included), depth first in insertion order.
    std::vector<std::shared_ptr<T>> query(const BoundingBox& box)
    {
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<T>> found;
        visit(*root, [&](const BoundingBox& nodeBox) { return spatial_detail::planarOverlap(nodeBox, box); },
              [&](const std::shared_ptr<T>& object, const BoundingBox&) { found.push_back(object); });
        totalQueryTime += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        ++queryCount;
        return found;
    }

    // Objects whose boxes come within radius of the centre.
    std::vector<std::shared_ptr<T>> radiusSearch(const Point2D& centre, double radius)
    {
        const BoundingBox square(foundation::Point3D(centre.x() - radius, centre.y() - radius, 0.0),
                                 foundation::Point3D(centre.x() + radius, centre.y() + radius, 0.0));
        std::vector<std::shared_ptr<T>> found;
        for (auto& object : query(square))
            if (spatial_detail::planarDistance(boxOf(object), centre) <= radius)
                found.push_back(std::move(object));
        return found;
    }

    // The k objects whose boxes lie nearest the point (0 for a box holding it), nearest first.
    std::vector<std::pair<std::shared_ptr<T>, double>> nearestNeighbor(const Point2D& point, std::uint64_t k) const
    {
        std::vector<std::pair<std::shared_ptr<T>, double>> ranked;
        visit(*root, [](const BoundingBox&) { return true; },
              [&](const std::shared_ptr<T>& object, const BoundingBox& box) {
                  ranked.emplace_back(object, spatial_detail::planarDistance(box, point));
              });
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        if (ranked.size() > k)
            ranked.resize(k);
        return ranked;
    }

    // Takes the object (the first entry holding it) out of the tree; false when it is not indexed.
    bool remove(const std::shared_ptr<T>& object)
    {
        if (!removeRecursive(*root, object))
            return false;
        --objectCount;
        if (objectCount == 0)
            clearTree();
        return true;
    }

    void clear()
    {
        clearTree();
        queryCount = 0;
        totalQueryTime = 0.0;
    }

    // Every node's box covers its entries, every leaf lies at level 0, the count matches.
    bool validate() const
    {
        std::uint64_t counted = 0;
        return root != nullptr && treeHeight == root->level + 1 && validNode(*root, counted) && counted == objectCount;
    }

    std::uint64_t estimateMemoryUsage() const { return sizeof(*this) + nodeBytes(*root); }

    // Average query time in milliseconds (0 before any query) and the query count.
    std::pair<double, std::uint64_t> getPerformanceStats() const
    {
        return {queryCount == 0 ? 0.0 : totalQueryTime / static_cast<double>(queryCount), queryCount};
    }

    std::uint64_t size() const { return objectCount; }
    std::uint64_t height() const { return treeHeight; }

private:
    using Split = std::pair<std::unique_ptr<RTreeNode>, std::unique_ptr<RTreeNode>>;

    // The node's two halves when it overflowed (the node itself is then empty and dropped).
    std::optional<Split> insertRecursive(RTreeNode& node, std::shared_ptr<T> object, const BoundingBox& box)
    {
        if (node.isLeaf) {
            node.addObject(std::move(object), box);
        } else {
            std::size_t best = 0;
            double bestGrowth = std::numeric_limits<double>::max();
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                const double growth = node.children[i]->getEnlargement(box);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    best = i;
                }
            }
            if (auto halves = insertRecursive(*node.children[best], std::move(object), box)) {
                node.children[best] = std::move(halves->first);
                node.children.insert(node.children.begin() + static_cast<std::ptrdiff_t>(best) + 1,
                                     std::move(halves->second));
            }
            node.updateBounds();
        }
        if (node.needsSplit())
            return node.split();
        return std::nullopt;
    }

    template <typename Descend, typename Collect>
    static void visit(const RTreeNode& node, Descend descend, Collect collect)
    {
        if (!descend(node.bounds))
            return;
        for (std::size_t i = 0; i < node.objects.size(); ++i)
            if (descend(node.objectBounds[i]))
                collect(node.objects[i], node.objectBounds[i]);
        for (const auto& child : node.children)
            visit(*child, descend, collect);
    }

    BoundingBox boxOf(const std::shared_ptr<T>& object) const
    {
        BoundingBox found;
        visit(*root, [](const BoundingBox&) { return true; },
              [&](const std::shared_ptr<T>& candidate, const BoundingBox& box) {
                  if (candidate == object && found.isEmpty())
                      found = box;
              });
        return found;
    }

    static bool removeRecursive(RTreeNode& node, const std::shared_ptr<T>& object)
    {
        if (node.isLeaf) {
            const auto it = std::find(node.objects.begin(), node.objects.end(), object);
            if (it == node.objects.end())
                return false;
            const auto index = it - node.objects.begin();
            node.objects.erase(it);
            node.objectBounds.erase(node.objectBounds.begin() + index);
            node.updateBounds();
            return true;
        }
        for (auto& child : node.children)
            if (removeRecursive(*child, object)) {
                node.updateBounds();
                return true;
            }
        return false;
    }

    static bool validNode(const RTreeNode& node, std::uint64_t& counted)
    {
        if (node.isLeaf) {
            counted += node.objects.size();
            return node.level == 0 && node.objects.size() == node.objectBounds.size() &&
                   std::all_of(node.objectBounds.begin(), node.objectBounds.end(),
                               [&](const BoundingBox& box) { return spatial_detail::covers(node.bounds, box); });
        }
        return std::all_of(node.children.begin(), node.children.end(), [&](const auto& child) {
            return child->level + 1 == node.level && spatial_detail::covers(node.bounds, child->bounds) &&
                   validNode(*child, counted);
        });
    }

    static std::uint64_t nodeBytes(const RTreeNode& node)
    {
        std::uint64_t bytes = sizeof(RTreeNode) + node.objects.capacity() * sizeof(std::shared_ptr<T>) +
                              node.objectBounds.capacity() * sizeof(BoundingBox) +
                              node.children.capacity() * sizeof(std::unique_ptr<RTreeNode>);
        for (const auto& child : node.children)
            bytes += nodeBytes(*child);
        return bytes;
    }

    void clearTree()
    {
        root = std::make_unique<RTreeNode>();
        objectCount = 0;
        treeHeight = 1;
    }

    std::unique_ptr<RTreeNode> root;
    std::uint64_t objectCount = 0;
    std::uint64_t treeHeight = 1;
    std::uint64_t queryCount = 0;
    double totalQueryTime = 0.0; // milliseconds
};

// A kd-tree of (u, v) key points, each with one object; the split axis alternates with depth.
// Sets above kLeafSize pairs split at their median; smaller sets put their first pair in the node
// and the others on the side of it their coordinate falls on.
template <typename T, std::size_t Dimension = 2>
class KdTreePointLocator {
public:
    static constexpr std::size_t kLeafSize = 16;
    using Entry = std::pair<Point2D, std::shared_ptr<T>>;

    struct KdNode {
        KdNode(const Point2D& p, std::shared_ptr<T> o, std::uint64_t axis) : point(p), object(std::move(o)), splitAxis(axis) {}
        Point2D point;
        std::shared_ptr<T> object;
        std::unique_ptr<KdNode> left;
        std::unique_ptr<KdNode> right;
        std::uint64_t splitAxis;
    };

    void build(const std::vector<Entry>& entries)
    {
        pairs = entries;
        root = buildRecursive(pairs, 0);
    }

    void insert(const Point2D& point, std::shared_ptr<T> object)
    {
        pairs.emplace_back(point, std::move(object));
        root = buildRecursive(pairs, 0);
    }

    // Drops every pair holding the object; false when there was none.
    bool remove(const std::shared_ptr<T>& object)
    {
        const auto kept = std::remove_if(pairs.begin(), pairs.end(), [&](const Entry& e) { return e.second == object; });
        if (kept == pairs.end())
            return false;
        pairs.erase(kept, pairs.end());
        root = buildRecursive(pairs, 0);
        return true;
    }

    // The object of the nearest key (the key reached first on ties); null when empty.
    std::shared_ptr<T> findNearest(const Point2D& point) const
    {
        std::shared_ptr<T> best;
        double bestDistance = std::numeric_limits<double>::max();
        findNearestRecursive(root.get(), point, best, bestDistance);
        return best;
    }

    // Objects whose keys lie in the box's (u, v) extent, borders included: node, left, right.
    std::vector<std::shared_ptr<T>> findInRegion(const BoundingBox& box) const
    {
        std::vector<std::shared_ptr<T>> found;
        if (!box.isEmpty())
            findInRegionRecursive(root.get(), box, found);
        return found;
    }

    std::vector<std::shared_ptr<T>> findWithinRadius(const Point2D& point, double radius) const
    {
        std::vector<std::shared_ptr<T>> found;
        findWithinRadiusRecursive(root.get(), point, radius, found);
        return found;
    }

    void clear()
    {
        pairs.clear();
        root.reset();
    }

    std::uint64_t size() const { return pairs.size(); }
    bool empty() const { return pairs.empty(); }

private:
    static double coordinate(const Point2D& p, std::uint64_t axis) { return axis == 0 ? p.x() : p.y(); }
    static double distanceSquared(const Point2D& a, const Point2D& b)
    {
        return (a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y());
    }

    static std::unique_ptr<KdNode> buildRecursive(std::vector<Entry> set, std::uint64_t depth)
    {
        if (set.empty())
            return nullptr;
        const std::uint64_t axis = depth % 2;
        const auto key = [axis](const Entry& e) { return coordinate(e.first, axis); };
        std::vector<Entry> low;
        std::vector<Entry> high;
        std::unique_ptr<KdNode> node;
        if (set.size() > kLeafSize) {
            std::stable_sort(set.begin(), set.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
            const std::size_t m = set.size() / 2;
            node = std::make_unique<KdNode>(set[m].first, set[m].second, axis);
            low.assign(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(m));
            high.assign(set.begin() + static_cast<std::ptrdiff_t>(m) + 1, set.end());
        } else {
            node = std::make_unique<KdNode>(set.front().first, set.front().second, axis);
            const double c = key(set.front());
            for (std::size_t i = 1; i < set.size(); ++i)
                (key(set[i]) < c ? low : high).push_back(set[i]);
        }
        node->left = buildRecursive(std::move(low), depth + 1);
        node->right = buildRecursive(std::move(high), depth + 1);
        return node;
    }

    // Low side holds coordinates up to the node's, high side from it on: a search visits the side
    // the query falls on first and the other when the splitting line is near enough.
    static void findNearestRecursive(const KdNode* node, const Point2D& p, std::shared_ptr<T>& best, double& bestDistance)
    {
        if (node == nullptr)
            return;
        const double d = distanceSquared(p, node->point);
        if (d < bestDistance) {
            bestDistance = d;
            best = node->object;
        }
        const double q = coordinate(p, node->splitAxis);
        const double c = coordinate(node->point, node->splitAxis);
        const KdNode* nearSide = c > q ? node->left.get() : node->right.get();
        const KdNode* farSide = c > q ? node->right.get() : node->left.get();
        findNearestRecursive(nearSide, p, best, bestDistance);
        if (bestDistance >= (q - c) * (q - c))
            findNearestRecursive(farSide, p, best, bestDistance);
    }

    static void findInRegionRecursive(const KdNode* node, const BoundingBox& box, std::vector<std::shared_ptr<T>>& found)
    {
        if (node == nullptr)
            return;
        const auto& lo = box.minPoint();
        const auto& hi = box.maxPoint();
        if (lo.x() <= node->point.x() && node->point.x() <= hi.x() && lo.y() <= node->point.y() && node->point.y() <= hi.y())
            found.push_back(node->object);
        const double c = coordinate(node->point, node->splitAxis);
        if (c >= lo[static_cast<int>(node->splitAxis)])
            findInRegionRecursive(node->left.get(), box, found);
        if (hi[static_cast<int>(node->splitAxis)] >= c)
            findInRegionRecursive(node->right.get(), box, found);
    }

    static void findWithinRadiusRecursive(const KdNode* node, const Point2D& p, double r,
                                          std::vector<std::shared_ptr<T>>& found)
    {
        if (node == nullptr)
            return;
        if (std::sqrt(distanceSquared(p, node->point)) <= r)
            found.push_back(node->object);
        const double q = coordinate(p, node->splitAxis);
        const double c = coordinate(node->point, node->splitAxis);
        findWithinRadiusRecursive(c > q ? node->left.get() : node->right.get(), p, r, found);
        if (r >= std::abs(q - c))
            findWithinRadiusRecursive(c > q ? node->right.get() : node->left.get(), p, r, found);
    }

    std::vector<Entry> pairs; // what the tree was built from, in insertion order
    std::unique_ptr<KdNode> root;
};

} // namespace orn::geometry::trimmed_surface
