#pragma once

// The index behind closest-point queries on one surface: its domain cut into small rectangles,
// each with boxes that hold the surface over it (one along the axes, one in the rectangle's own
// frame) and a 3 × 3 grid of samples, and a hierarchy of the axis boxes.
//
// A spline surface (B-spline, NURBS with positive weights, Bézier) is cut at its knots into Bézier
// pieces, and those are quartered until each is nearly flat, and a rational piece halved until
// its neighbouring weights are alike, so that the distance from a point
// has a single minimum over almost every patch; the boxes of a piece's control net hold the piece
// (convex hull). The pieces are cut only where a search looks: the index starts as one box around
// the whole control net, and a box is halved over its knot spans, each half bounded by the control
// points that act on its spans, when a search first reaches it; a box of a few spans is cut into
// their patches then. A first query on a large net so costs about one pass over the net. The index keeps a copy of the spline's data, evaluates from it through the
// spline core, and recognises the surface by that data (a B-spline surface by its revision), so
// an edited net is noticed. Any other surface is cut into a grid of cells whose boxes are those of
// their samples, widened by how far the surface bends between the samples; it is
// evaluated through its own functions and recognised by a few fixed samples.

#include "foundation/spline_core.h"
#include "surfaces/surface.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace orn::geometry {

// Point and first and second partial derivatives at one (u, v), and whether they are finite.
struct SurfaceJet : foundation::spline::SurfaceSecondOrder {
    bool valid = false;
};

class SurfacePatchTree {
public:
    struct Patch {
        double uMin = 0.0;
        double uMax = 0.0;
        double vMin = 0.0;
        double vMax = 0.0;
        Eigen::AlignedBox3d box;
        // A box in the patch's own frame (rows: along u, across it in the tangent plane, the
        // normal) that holds the patch: thin for the nearly flat patches of the index, so that it
        // bounds their distance from a point closely.
        Eigen::Matrix3d frame = Eigen::Matrix3d::Identity();
        Eigen::Vector3d low = Eigen::Vector3d::Zero();
        Eigen::Vector3d high = Eigen::Vector3d::Zero();
        // Samples at the corners, edge middles and centre, row by row in u, with the surface's
        // partial derivatives there where they are known exactly (zero otherwise). A spline patch's
        // samples on its far rims are those one double inside, of the patch's own polynomial.
        std::array<Eigen::Vector3d, 9> samples;
        std::array<Eigen::Vector2d, 9> sampleParameters;
        std::array<Eigen::Vector3d, 9> sampleDu;
        std::array<Eigen::Vector3d, 9> sampleDv;
        // A rational piece whose weights differ: the distance from a point may have more than one
        // minimum over it even where its net is thin.
        bool unevenWeights = false;
        // Bounds over the patch's rectangle, known for spline pieces only: a lower bound of the
        // least singular value of the parameter Jacobian (0 where none is known), and of the
        // components of S_uu, S_uv and S_vv along the axes of the frame.
        double jacobianFloor = 0.0;
        std::array<Eigen::Vector3d, 3> bendBounds{};
        // The Bézier net of a spline patch of the index, else none.
        const foundation::spline::HSurface* net = nullptr;

        // No point of the patch lies nearer to point than the square root of this.
        double squaredDistanceBound(const Eigen::Vector3d& point) const
        {
            const Eigen::Vector3d local = frame * point;
            return ((low - local).cwiseMax(0.0) + (local - high).cwiseMax(0.0)).squaredNorm();
        }

        // Whether the squared distance from point is strictly convex over the rectangle, so that it
        // has a single minimum there: its Hessian JᵀJ + Σ (S − point)·S_ij is positive wherever the
        // least singular value of J squared exceeds the Frobenius norm of the second sum, each of
        // its terms bounded axis by axis of the frame (across the normal they are small on a small
        // patch).
        bool distanceConvex(const Eigen::Vector3d& point) const { return jacobianFloor > 0.0 && convexity(point) > 0.0; }

        // A lower bound of the least eigenvalue of that Hessian (of half the squared distance) over
        // the rectangle, not positive where the distance is not shown convex. The least eigenvalue
        // of JᵀJ + E is at least σ_min(J)² − ‖E‖₂ (Weyl), σ_min(J) is at least the floor, and each
        // entry of E, such as (S − point)·S_uu, is a sum over the frame's axes of the offset's
        // component, at most the farther side of the frame box from point, times S_uu's, at most
        // its bound; ‖E‖₂ is at most the Frobenius norm of those entry bounds.
        double convexity(const Eigen::Vector3d& point) const
        {
            const Eigen::Vector3d local = frame * point;
            const Eigen::Vector3d farthest = (local - low).cwiseAbs().cwiseMax((high - local).cwiseAbs());
            const double uu = farthest.dot(bendBounds[0]);
            const double uv = farthest.dot(bendBounds[1]);
            const double vv = farthest.dot(bendBounds[2]);
            return jacobianFloor * jacobianFloor - std::sqrt(uu * uu + 2.0 * uv * uv + vv * vv);
        }

        // No point of the patch lies nearer to target than the square root of this, given the
        // surface's point and partial derivatives at a parameter `at` of the rectangle and a
        // positive convexity(target), m. Half the squared distance f has a Hessian of at least m
        // over the rectangle, which is convex, so along the segment from `at` to any y of it
        // f(y) >= f(at) + g·(y - at) + m/2 |y - at|², g the gradient (offset·du, offset·dv). That
        // quadratic is a sum of one term per coordinate, each least at -g/m held to the
        // rectangle's interval.
        double convexSquaredDistanceFloor(const Eigen::Vector3d& target, double m, const Eigen::Vector2d& at,
                                          const Eigen::Vector3d& point, const Eigen::Vector3d& du,
                                          const Eigen::Vector3d& dv) const
        {
            const Eigen::Vector3d offset = point - target;
            const std::array<double, 2> slope = {offset.dot(du), offset.dot(dv)};
            const std::array<double, 2> lower = {uMin - at.x(), vMin - at.y()};
            const std::array<double, 2> upper = {uMax - at.x(), vMax - at.y()};
            double least = 0.5 * offset.squaredNorm();
            for (int k = 0; k < 2; ++k) {
                const double step = std::clamp(-slope[k] / m, lower[k], upper[k]);
                least += step * (slope[k] + 0.5 * m * step);
            }
            return 2.0 * least;
        }
    };

    // A spline patch with its Bézier net, which bounds it and splits it.
    struct Piece {
        Patch patch;
        foundation::spline::HSurface net;
    };

    explicit SurfacePatchTree(const Surface& surface);

    // Whether the index still describes the surface (same kind, domain and shape data).
    bool describes(const Surface& surface) const;

    // Periodic parameters are wrapped into the domain, the others held to it. With order 1 the
    // second derivatives are left zero.
    SurfaceJet evaluate(double u, double v, int order = 2) const;
    // The point of evaluate, alone.
    Eigen::Vector3d point(double u, double v) const;
    // uv with its periodic coordinates wrapped into the domain (asked inline: most surfaces have
    // none).
    Eigen::Vector2d wrapped(Eigen::Vector2d uv) const { return periodicU_ || periodicV_ ? wrappedPeriodic(uv) : uv; }

    const ParameterDomain& domain() const { return domain_; }
    bool periodicU() const { return periodicU_; }
    bool periodicV() const { return periodicV_; }
    // The patches cut so far.
    std::size_t builtPatchCount() const;
    // The four quarters of a spline piece with their boxes, but neither samples nor derivative
    // bounds, which sample adds to a quarter worth searching. Only for a halvable patch.
    std::array<Piece, 4> quarters(const Piece& piece) const;
    // Whether the patch's middle lies strictly inside it both ways: a patch a double or two wide
    // one way, over a knot span that narrow, has no halves that way.
    static bool halvable(const Patch& patch);
    void sample(Piece& piece) const;

    // Calls visit(patch) for every patch whose box lies nearer to point than the bound, nearest
    // boxes first, cutting the boxes it reaches as it goes; visit returns the bound (a squared
    // distance, never above the one before) for the boxes after it.
    template <typename Visit>
    void visitNear(const Eigen::Vector3d& point, double squaredBound, Visit&& visit) const;

private:
    struct Node {
        Eigen::AlignedBox3d box;
        // The two children, adjacent, once the node is split; set once, after the children's boxes
        // below, so that a walk that sees them sees those too.
        mutable std::atomic<const Node*> children{nullptr};
        const Patch* patch = nullptr; // at a leaf
        // The cells (knot spans, or parts of them) [u0, u1) × [v0, v1) of a node not split yet.
        std::array<int, 4> cells{};
        // The children's boxes axis by axis, the first child's in lane 0, so that the walk
        // measures both in one pass.
        mutable std::array<Eigen::Array2d, 3> childMin;
        mutable std::array<Eigen::Array2d, 3> childMax;
    };
    // The patches of a few neighbouring cells with their nets and the hierarchy over them.
    struct Block {
        std::vector<Patch> patches;
        std::vector<foundation::spline::HSurface> nets;
        std::unique_ptr<Node[]> nodes;
    };

    // The children of a node, split now if it never was; none at a leaf.
    const Node* childrenOf(const Node& node) const
    {
        const Node* children = node.children.load(std::memory_order_acquire);
        if (children != nullptr || node.patch != nullptr || node.cells[0] == node.cells[1])
            return children;
        split(node);
        return node.children.load(std::memory_order_acquire);
    }
    void split(const Node& node) const;
    Eigen::Vector2d wrappedPeriodic(Eigen::Vector2d uv) const;
    // The box of the control points that act on the cells [u0, u1) × [v0, v1).
    Eigen::AlignedBox3d hullOfCells(const std::array<int, 4>& cells) const;
    // The Bézier patches of the cells [u0, u1) × [v0, v1) with the hierarchy over them.
    std::unique_ptr<Block> cutBlock(const std::array<int, 4>& cells) const;
    // Whether the pieces at the ends of the domain are in Bézier form (a knot vector open at an
    // end gives pieces that are not).
    bool piecesAreBezier() const;
    // Adds the Bézier piece over [u0, u1] × [v0, v1] as one patch, or as the patches of its
    // quarters while it bends too much to be nearly flat, or of its halves across a direction in
    // which neighbouring weights still differ much; depth counts the splits of each kind.
    void addBezierPatches(const foundation::spline::HSurface& piece, double u0, double u1, double v0, double v1,
                          std::array<int, 2> depth, std::vector<Piece>& pieces) const;
    // The patch of a Bézier piece: its boxes and whether its weights differ.
    Patch bezierPatch(const foundation::spline::HSurface& piece, double u0, double u1, double v0, double v1) const;
    void buildSampledPatches(const Surface& surface);
    // The hierarchy over the patches (its root first).
    static std::unique_ptr<Node[]> hierarchyOver(const std::vector<Patch>& patches, const ParameterDomain& domain);
    // The domain, periodicity and a few fixed samples of a surface without a control net.
    std::vector<double> signatureOf(const Surface& surface) const;

    const Surface* source_ = nullptr; // evaluated only for surfaces that are not splines
    std::string type_;
    ParameterDomain domain_;
    bool periodicU_ = false;
    bool periodicV_ = false;

    // A spline surface's own data, and the core's view of it; empty for the other surfaces.
    bool spline_ = false;
    int uDegree_ = 0;
    int vDegree_ = 0;
    int uCount_ = 0;
    int vCount_ = 0;
    std::vector<double> uKnots_;
    std::vector<double> vKnots_;
    std::vector<Point3D> points_;
    std::vector<double> weights_;
    std::vector<double> uReciprocals_;
    std::vector<double> vReciprocals_;
    foundation::spline::SurfaceView view_;

    // The revision of the B-spline surface the index was built from; 0 for any other kind.
    std::uint64_t revision_ = 0;
    std::vector<double> signature_; // empty for a spline, whose data are compared themselves
    // The cells of a spline: the breaks between them along u and v, and the knot span of each.
    std::vector<double> uBreaks_;
    std::vector<double> vBreaks_;
    std::vector<int> uSpans_;
    std::vector<int> vSpans_;
    std::vector<Patch> patches_; // of a surface without a control net, all made at once
    std::unique_ptr<Node[]> top_; // the root first
    // What the walks have split and cut so far, grown under the lock.
    mutable std::mutex growth_;
    mutable std::vector<std::unique_ptr<Node[]>> splits_;
    mutable std::vector<std::unique_ptr<Block>> blocks_;
    mutable std::size_t builtPatches_ = 0;
};

namespace detail {

// Eigen's squaredExteriorDistance without its branches, which the walk mispredicts: the same
// terms in the same order, so the same bits.
inline double squaredExteriorDistance(const Eigen::AlignedBox3d& box, const Eigen::Vector3d& point)
{
    return ((box.min() - point).cwiseMax(0.0) + (point - box.max()).cwiseMax(0.0)).squaredNorm();
}

// The same for two boxes at once, given axis by axis with one box in each lane, and the point's
// coordinates each in both lanes. Of the two gaps along an axis at most one is positive, so their
// larger one held to zero is their sum of the parts above zero: the same terms summed in the same
// order, so the same bits.
[[gnu::always_inline]] inline Eigen::Array2d squaredExteriorDistances(const std::array<Eigen::Array2d, 3>& low,
                                               const std::array<Eigen::Array2d, 3>& high,
                                               const std::array<Eigen::Array2d, 3>& point)
{
    const auto gap = [&](int axis) {
        return Eigen::Array2d((low[axis] - point[axis]).max(point[axis] - high[axis]).max(0.0));
    };
    const Eigen::Array2d x = gap(0);
    const Eigen::Array2d y = gap(1);
    const Eigen::Array2d z = gap(2);
    return x * x + y * y + z * z;
}

} // namespace detail

template <typename Visit>
void SurfacePatchTree::visitNear(const Eigen::Vector3d& point, double squaredBound, Visit&& visit) const
{
    // Depth first, the nearer child first. The farther child is stacked only while its box lies
    // nearer than the bound, and tested again when it is taken from the stack, because the bound
    // may have shrunk meanwhile; the nearer one is entered at once.
    struct Entry {
        const Node* node;
        double squaredDistance;
    };
    std::array<Entry, 128> stack; // NOLINT: written before read; filling it would cost a walk
    const std::array<Eigen::Array2d, 3> lanes = {Eigen::Array2d::Constant(point.x()),
                                                 Eigen::Array2d::Constant(point.y()),
                                                 Eigen::Array2d::Constant(point.z())};
    int top = 0;
    Entry entry{&top_[0], detail::squaredExteriorDistance(top_[0].box, point)};
    for (;;) {
        if (entry.squaredDistance < squaredBound) {
            const Node* children = childrenOf(*entry.node);
            if (children != nullptr) {
                const Eigen::Array2d both =
                    detail::squaredExteriorDistances(entry.node->childMin, entry.node->childMax, lanes);
                const bool firstNearer = both[0] <= both[1];
                const Entry farther = firstNearer ? Entry{children + 1, both[1]} : Entry{children, both[0]};
                if (farther.squaredDistance < squaredBound)
                    stack[top++] = farther;
                entry = firstNearer ? Entry{children, both[0]} : Entry{children + 1, both[1]};
                continue;
            }
            if (entry.node->patch != nullptr)
                squaredBound = visit(*entry.node->patch);
        }
        if (top == 0)
            return;
        entry = stack[--top];
    }
}

} // namespace orn::geometry
