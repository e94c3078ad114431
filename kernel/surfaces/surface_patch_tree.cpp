#include "surfaces/surface_patch_tree.h"

#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <typeinfo>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// Enough patches per direction that one patch holds at most a gentle bend of a single-span surface.
constexpr int kMinPatchesPerDirection = 8;
// A Bézier piece counts as nearly flat when its control net is at most this thick across its
// frame for its extent along it (its normal then turns by some 20° at most); pieces are quartered
// at most kMaxFlatteningSplits times to become so.
constexpr double kFlatness = 0.05;
constexpr int kMaxFlatteningSplits = 3;
// A thin net holds a rational piece close only where neighbouring weights are alike: where they
// differ the piece runs through most of its net within a sliver of its parameters and may
// turn sharply there inside the net's slab, so that the distance from a point has several minima
// over it. Such a piece is halved across the uneven direction until its neighbouring weights lie
// within this ratio; the halves hold their sliver ever more closely, so a handful of halvings
// per decade of the ratio suffices, and the limit leaves room for weights 1e-8 to 1e8 apart.
constexpr double kEvenWeights = 1.25;
constexpr int kMaxWeightSplits = 60;
// A node of at most this many cells is cut into its patches at once, under one hierarchy over
// them, whose boxes are tighter than those of the control points that act on each cell.
constexpr int kCellsCutTogether = 64;
// Cells per direction of a surface without a control net.
constexpr int kSampledCells = 16;
// Where a surface without a control net is sampled to recognise it (fractions of the domain).
constexpr std::array<std::array<double, 2>, 9> kSignatureSamples = {{{0.0137, 0.0291},
                                                                      {0.5, 0.5},
                                                                      {0.9853, 0.9642},
                                                                      {0.312, 0.771},
                                                                      {0.689, 0.188},
                                                                      {0.0419, 0.8837},
                                                                      {0.9521, 0.0733},
                                                                      {0.2377, 0.3961},
                                                                      {0.7213, 0.6104}}};

// The spline core's view of a surface whose own evaluation is the core's, else none; whether its
// data are valid is not asked.
std::optional<spline::SurfaceView> anySplineViewOf(const Surface& surface)
{
    if (typeid(surface) == typeid(BSplineSurface))
        return static_cast<const BSplineSurface&>(surface).view();
    if (typeid(surface) == typeid(BezierSurface))
        return static_cast<const BezierSurface&>(surface).view();
    if (typeid(surface) == typeid(NurbsSurface)) {
        const auto view = static_cast<const NurbsSurface&>(surface).view();
        // The net bounds the surface only where every weight is positive.
        if (std::all_of(view.weights.begin(), view.weights.end(), [](double w) { return w > 0.0; }))
            return view;
    }
    return std::nullopt;
}

// The same for a surface whose data are valid, else none.
std::optional<spline::SurfaceView> splineViewOf(const Surface& surface)
{
    return surface.isValid() ? anySplineViewOf(surface) : std::nullopt;
}

// The distinct knots over the domain, each span cut into equal parts so that there are at least
// kMinPatchesPerDirection parts. A part that rounds to no width is left out: a span a few doubles
// wide has fewer parts, and no patch is cut over a single parameter, whose net would be empty.
std::vector<double> patchBreaks(std::span<const double> knots, int degree)
{
    const int n = static_cast<int>(knots.size()) - degree - 1;
    std::vector<double> distinct;
    for (int k = degree; k <= n; ++k)
        if (distinct.empty() || knots[k] - distinct.back() > spline::kKnotEpsilon)
            distinct.push_back(knots[k]);
    const int spans = static_cast<int>(distinct.size()) - 1;
    const int parts = std::max(1, (kMinPatchesPerDirection + spans - 1) / spans);
    std::vector<double> breaks;
    for (int s = 0; s < spans; ++s)
        for (int k = 0; k < parts; ++k)
            breaks.push_back(distinct[s] + (distinct[s + 1] - distinct[s]) * k / parts);
    breaks.push_back(distinct.back());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

// Whether the middle of [low, high] lies strictly inside it: a range a double or two wide has no
// halves, and a piece cut over a single parameter would have an empty net.
bool splitsStrictly(double low, double high)
{
    const double middle = 0.5 * (low + high);
    return low < middle && middle < high;
}

bool isBezierPiece(const spline::HCurve& c)
{
    const int p = c.degree;
    return static_cast<int>(c.points.size()) == p + 1 && c.knots.front() == c.knots[p] &&
           c.knots.back() == c.knots[p + 1];
}

// The homogeneous net of the control points in rows [i0, i1] and columns [j0, j1], with the knots
// that act on them.
spline::HSurface netPart(const spline::SurfaceView& view, int i0, int i1, int j0, int j1)
{
    spline::HSurface h;
    h.uDegree = view.uDegree;
    h.vDegree = view.vDegree;
    h.uKnots.assign(view.uKnots.begin() + i0, view.uKnots.begin() + i1 + view.uDegree + 2);
    h.vKnots.assign(view.vKnots.begin() + j0, view.vKnots.begin() + j1 + view.vDegree + 2);
    const std::size_t row = static_cast<std::size_t>(view.vCount);
    const std::size_t columns = static_cast<std::size_t>(j1 - j0 + 1);
    for (std::size_t i = static_cast<std::size_t>(i0); i <= static_cast<std::size_t>(i1); ++i) {
        const std::size_t offset = i * row + static_cast<std::size_t>(j0);
        h.net.push_back(spline::toHomogeneous(view.points.subspan(offset, columns),
                                              view.rational() ? view.weights.subspan(offset, columns)
                                                              : std::span<const double>()));
    }
    return h;
}

// The rows (along u, or columns along v) of control points that act on [t0, t1] and a span either
// side, so that taking a piece out costs what the piece holds, not what the whole net does;
// within the net's own ends the cut lies clear of [t0, t1], which extraction then closes in on.
std::pair<int, int> rowsAround(int p, std::span<const double> knots, double t0, double t1)
{
    const int n = static_cast<int>(knots.size()) - p - 1;
    return {std::max(0, spline::findSpan(p, t0, knots) - 2 * p - 1),
            std::min(n - 1, spline::findSpan(p, t1, knots) + p + 1)};
}

// The largest ratio of neighbouring weights of the net along u and along v.
std::array<double, 2> neighbourWeightRatios(const spline::HSurface& piece)
{
    std::array<double, 2> ratio{1.0, 1.0};
    const auto compare = [](double& largest, double a, double b) {
        largest = std::max(largest, std::max(a, b) / std::min(a, b));
    };
    for (std::size_t i = 0; i < piece.net.size(); ++i)
        for (std::size_t j = 0; j < piece.net[i].size(); ++j) {
            if (i + 1 < piece.net.size())
                compare(ratio[0], piece.net[i][j][3], piece.net[i + 1][j][3]);
            if (j + 1 < piece.net[i].size())
                compare(ratio[1], piece.net[i][j][3], piece.net[i][j + 1][3]);
        }
    return ratio;
}

SurfaceJet jetFromEvaluation(const SurfaceEvaluation& e)
{
    SurfaceJet jet;
    jet.valid = e.valid;
    jet.point = e.point.asVector();
    jet.du = e.du.asVector();
    jet.dv = e.dv.asVector();
    jet.duu = e.duu.asVector();
    jet.duv = e.duv.asVector();
    jet.dvv = e.dvv.asVector();
    return jet;
}

// Sets the patch's boxes around the points of a net of rows × columns (row by row in u), widened
// by margin. The frame runs along the net's mean u and v directions; a net without two directions
// keeps the axes.
void boundNet(SurfacePatchTree::Patch& patch, std::span<const Eigen::Vector3d> net, int rows, int columns,
              double margin)
{
    const Eigen::Vector3d& p00 = net.front();
    const Eigen::Vector3d& p01 = net[static_cast<std::size_t>(columns - 1)];
    const Eigen::Vector3d& p10 = net[static_cast<std::size_t>((rows - 1) * columns)];
    const Eigen::Vector3d& p11 = net.back();
    const Eigen::Vector3d du = (p10 - p00) + (p11 - p01);
    const Eigen::Vector3d dv = (p01 - p00) + (p11 - p10);
    const Eigen::Vector3d normal = du.cross(dv);
    patch.frame.setIdentity();
    if (normal.norm() > 1e-9 * du.norm() * dv.norm() && normal.allFinite()) {
        patch.frame.row(0) = du.normalized();
        patch.frame.row(2) = normal.normalized();
        patch.frame.row(1) = patch.frame.row(2).cross(patch.frame.row(0));
    }
    patch.box.setEmpty();
    patch.low.setConstant(std::numeric_limits<double>::infinity());
    patch.high.setConstant(-std::numeric_limits<double>::infinity());
    for (const Eigen::Vector3d& p : net) {
        patch.box.extend(p);
        const Eigen::Vector3d local = patch.frame * p;
        patch.low = patch.low.cwiseMin(local);
        patch.high = patch.high.cwiseMax(local);
    }
    const Eigen::Vector3d widening = Eigen::Vector3d::Constant(margin);
    patch.box.extend(patch.box.min() - widening).extend(patch.box.max() + widening);
    patch.low -= widening;
    patch.high += widening;
}

// The part of a Bézier piece over us × vs.
spline::HSurface subPiece(const spline::HSurface& piece, std::pair<double, double> us, std::pair<double, double> vs)
{
    const spline::HSurface strip = spline::mapSurfaceRows(
        piece, true, [&](const spline::HCurve& c) { return spline::extractCurve(c, us.first, us.second); });
    return spline::mapSurfaceRows(
        strip, false, [&](const spline::HCurve& c) { return spline::extractCurve(c, vs.first, vs.second); });
}

// The largest components, along each axis of a frame, of the 3-D parts of a derivative's Bézier
// net, and the largest of its weights, formed by term(i, j) over the indices where it is defined.
struct NetBound {
    Eigen::Vector3d points = Eigen::Vector3d::Zero();
    double weights = 0.0;
};

template <typename Term>
NetBound boundTerms(int rows, int columns, const Eigen::Matrix3d& frame, const Term& term)
{
    NetBound bound;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const spline::HPoint h = term(i, j);
            bound.points = bound.points.cwiseMax((frame * h.head<3>()).cwiseAbs());
            bound.weights = std::max(bound.weights, std::abs(h[3]));
        }
    return bound;
}

// Bounds, along each axis of the frame, of the first and second partial derivatives of a rational
// piece from those of its homogeneous nets (taken about a centre): with S = P / w,
// S_u = (P_u − w_u S) / w, S_uu = (P_uu − 2 w_u S_u − w_uu S) / w and
// S_uv = (P_uv − w_u S_v − w_v S_u − w_uv S) / w, each bounded by the least weight and by radius,
// which bounds S about the centre.
struct DerivativeBounds {
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
    Eigen::Vector3d suu;
    Eigen::Vector3d suv;
    Eigen::Vector3d svv;
};

DerivativeBounds quotientBounds(const std::array<NetBound, 5>& nets, const Eigen::Vector3d& radius,
                                double leastWeight)
{
    const auto& [du, dv, duu, duv, dvv] = nets;
    DerivativeBounds d;
    d.su = (du.points + du.weights * radius) / leastWeight;
    d.sv = (dv.points + dv.weights * radius) / leastWeight;
    d.suu = (duu.points + 2.0 * du.weights * d.su + duu.weights * radius) / leastWeight;
    d.svv = (dvv.points + 2.0 * dv.weights * d.sv + dvv.weights * radius) / leastWeight;
    d.suv = (duv.points + du.weights * d.sv + dv.weights * d.su + duv.weights * radius) / leastWeight;
    return d;
}

// Sets the patch's Jacobian floor and bend bounds from its Bézier net and its samples. Each
// derivative of the homogeneous piece lies in the hull of its hodograph's net; the quotient rule
// turns those bounds into bounds of the surface's derivatives, and the second derivatives bound how
// far the Jacobian strays from its value at the centre.
void boundDerivatives(SurfacePatchTree::Patch& patch, const spline::HSurface& piece)
{
    const int p = static_cast<int>(piece.net.size()) - 1;
    const int q = static_cast<int>(piece.net.front().size()) - 1;
    const double hu = patch.uMax - patch.uMin;
    const double hv = patch.vMax - patch.vMin;
    const Eigen::Vector3d centre = patch.box.center();
    Eigen::Vector3d radius = Eigen::Vector3d::Zero();
    double leastWeight = std::numeric_limits<double>::infinity();
    for (const auto& row : piece.net)
        for (const spline::HPoint& h : row) {
            radius = radius.cwiseMax((patch.frame * (h.head<3>() / h[3] - centre)).cwiseAbs());
            leastWeight = std::min(leastWeight, h[3]);
        }
    if (!(leastWeight > 0.0) || !(hu > 0.0) || !(hv > 0.0))
        return;
    // Homogeneous points about the centre, so that the surface's own offsets from it enter.
    const auto h = [&](int i, int j) -> spline::HPoint {
        spline::HPoint point = piece.net[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        point.head<3>() -= centre * point[3];
        return point;
    };
    const Eigen::Matrix3d& frame = patch.frame;
    const std::array<NetBound, 5> nets = {
        boundTerms(p, q + 1, frame, [&](int i, int j) -> spline::HPoint { return (p / hu) * (h(i + 1, j) - h(i, j)); }),
        boundTerms(p + 1, q, frame, [&](int i, int j) -> spline::HPoint { return (q / hv) * (h(i, j + 1) - h(i, j)); }),
        boundTerms(p - 1, q + 1, frame,
                   [&](int i, int j) -> spline::HPoint {
                       return (p * (p - 1) / (hu * hu)) * (h(i + 2, j) - 2.0 * h(i + 1, j) + h(i, j));
                   }),
        boundTerms(p, q, frame,
                   [&](int i, int j) -> spline::HPoint {
                       return (p * q / (hu * hv)) * (h(i + 1, j + 1) - h(i + 1, j) - h(i, j + 1) + h(i, j));
                   }),
        boundTerms(p + 1, q - 1, frame, [&](int i, int j) -> spline::HPoint {
            return (q * (q - 1) / (hv * hv)) * (h(i, j + 2) - 2.0 * h(i, j + 1) + h(i, j));
        })};
    const DerivativeBounds d = quotientBounds(nets, radius, leastWeight);
    // The least singular value at the centre, less the spectral norm of the Jacobian's change over
    // the rectangle (bounded by its Frobenius norm).
    const Eigen::Vector3d& ju = patch.sampleDu[4];
    const Eigen::Vector3d& jv = patch.sampleDv[4];
    const double trace = ju.squaredNorm() + jv.squaredNorm();
    const double determinant = ju.cross(jv).squaredNorm();
    const double least =
        std::sqrt(std::max(0.0, 0.5 * (trace - std::sqrt(std::max(0.0, trace * trace - 4.0 * determinant)))));
    const double strayU = 0.5 * (hu * d.suu.norm() + hv * d.suv.norm());
    const double strayV = 0.5 * (hu * d.suv.norm() + hv * d.svv.norm());
    const double floor = least - std::hypot(strayU, strayV);
    const std::array<Eigen::Vector3d, 3> bend = {d.suu, d.suv, d.svv};
    if (std::isfinite(floor) && floor > 0.0 &&
        std::all_of(bend.begin(), bend.end(), [](const Eigen::Vector3d& b) { return b.allFinite(); })) {
        patch.jacobianFloor = floor;
        patch.bendBounds = bend;
    }
}

SurfacePatchTree::Patch patchOver(double uMin, double uMax, double vMin, double vMax)
{
    SurfacePatchTree::Patch patch;
    patch.uMin = uMin;
    patch.uMax = uMax;
    patch.vMin = vMin;
    patch.vMax = vMax;
    patch.sampleDu.fill(Eigen::Vector3d::Zero());
    patch.sampleDv.fill(Eigen::Vector3d::Zero());
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            patch.sampleParameters[3 * a + b] = {patch.uMin + 0.5 * a * (patch.uMax - patch.uMin),
                                                 patch.vMin + 0.5 * b * (patch.vMax - patch.vMin)};
    return patch;
}

} // namespace

SurfacePatchTree::SurfacePatchTree(const Surface& surface)
    : source_(&surface), type_(surface.getTypeIdentifier()), domain_(surface.getParameterDomain()),
      periodicU_(surface.isPeriodicU()), periodicV_(surface.isPeriodicV())
{
    if (typeid(surface) == typeid(BSplineSurface))
        revision_ = static_cast<const BSplineSurface&>(surface).revision();
    if (const auto view = splineViewOf(surface)) {
        spline_ = true;
        uDegree_ = view->uDegree;
        vDegree_ = view->vDegree;
        uCount_ = view->uCount;
        vCount_ = view->vCount;
        uKnots_.assign(view->uKnots.begin(), view->uKnots.end());
        vKnots_.assign(view->vKnots.begin(), view->vKnots.end());
        points_.assign(view->points.begin(), view->points.end());
        weights_.assign(view->weights.begin(), view->weights.end());
        uReciprocals_ = spline::knotReciprocals(uDegree_, uKnots_);
        vReciprocals_ = spline::knotReciprocals(vDegree_, vKnots_);
        view_ = {uDegree_, vDegree_, uKnots_, vKnots_, uCount_, vCount_, points_, weights_, uReciprocals_, vReciprocals_};
        // Checked once here: an unchecked view is checked again at every one of the searches' evaluations.
        spline::checkSurfaceView(view_);
        uBreaks_ = patchBreaks(uKnots_, uDegree_);
        vBreaks_ = patchBreaks(vKnots_, vDegree_);
        spline_ = piecesAreBezier();
    }
    if (spline_) {
        const auto spansOf = [](int degree, const std::vector<double>& knots, const std::vector<double>& breaks) {
            std::vector<int> spans;
            // Found short of a part's far end, which belongs to the span beyond: the middle of a
            // part one double wide rounds to one of its ends.
            for (std::size_t a = 0; a + 1 < breaks.size(); ++a)
                spans.push_back(spline::findSpan(
                    degree, std::min(0.5 * (breaks[a] + breaks[a + 1]), std::nextafter(breaks[a + 1], breaks[a])),
                    knots));
            return spans;
        };
        uSpans_ = spansOf(uDegree_, uKnots_, uBreaks_);
        vSpans_ = spansOf(vDegree_, vKnots_, vBreaks_);
        top_ = std::make_unique<Node[]>(1);
        top_[0].cells = {0, static_cast<int>(uSpans_.size()), 0, static_cast<int>(vSpans_.size())};
        top_[0].box = hullOfCells(top_[0].cells);
        return;
    }
    buildSampledPatches(surface);
    builtPatches_ = patches_.size();
    top_ = hierarchyOver(patches_, domain_);
    signature_ = signatureOf(surface);
}

bool SurfacePatchTree::piecesAreBezier() const
{
    const auto endsAreBezier = [](int degree, const std::vector<double>& knots, const std::vector<double>& breaks) {
        // Whether a piece is in Bézier form depends on the knots alone.
        const spline::HCurve curve{degree, knots,
                                   std::vector<spline::HPoint>(knots.size() - static_cast<std::size_t>(degree) - 1,
                                                               spline::HPoint(0.0, 0.0, 0.0, 1.0))};
        return isBezierPiece(spline::extractCurve(curve, breaks[0], breaks[1])) &&
               isBezierPiece(spline::extractCurve(curve, breaks[breaks.size() - 2], breaks.back()));
    };
    return endsAreBezier(uDegree_, uKnots_, uBreaks_) && endsAreBezier(vDegree_, vKnots_, vBreaks_);
}

Eigen::AlignedBox3d SurfacePatchTree::hullOfCells(const std::array<int, 4>& cells) const
{
    const std::size_t row = static_cast<std::size_t>(vCount_);
    const auto j0 = static_cast<std::size_t>(vSpans_[cells[2]] - vDegree_);
    const auto j1 = static_cast<std::size_t>(vSpans_[cells[3] - 1]);
    Eigen::AlignedBox3d box;
    box.setEmpty();
    for (auto i = static_cast<std::size_t>(uSpans_[cells[0]] - uDegree_);
         i <= static_cast<std::size_t>(uSpans_[cells[1] - 1]); ++i)
        for (std::size_t j = j0; j <= j1; ++j)
            box.extend(points_[i * row + j].asVector());
    return box;
}

std::unique_ptr<SurfacePatchTree::Block> SurfacePatchTree::cutBlock(const std::array<int, 4>& cells) const
{
    // Each strip of cells along v is taken out of the rows that act on it once, for all its cells.
    const auto [j0, j1] = rowsAround(vDegree_, vKnots_, vBreaks_[cells[2]], vBreaks_[cells[3]]);
    std::vector<Piece> pieces;
    for (int a = cells[0]; a < cells[1]; ++a) {
        const double u0 = uBreaks_[a];
        const double u1 = uBreaks_[a + 1];
        const auto [i0, i1] = rowsAround(uDegree_, uKnots_, u0, u1);
        const spline::HSurface strip = spline::mapSurfaceRows(
            netPart(view_, i0, i1, j0, j1), true, [&](const spline::HCurve& c) { return spline::extractCurve(c, u0, u1); });
        for (int b = cells[2]; b < cells[3]; ++b) {
            const double v0 = vBreaks_[b];
            const double v1 = vBreaks_[b + 1];
            const spline::HSurface piece = spline::mapSurfaceRows(
                strip, false, [&](const spline::HCurve& c) { return spline::extractCurve(c, v0, v1); });
            addBezierPatches(piece, u0, u1, v0, v1, {0, 0}, pieces);
        }
    }
    auto block = std::make_unique<Block>();
    block->patches.reserve(pieces.size());
    block->nets.reserve(pieces.size());
    for (Piece& piece : pieces) {
        block->nets.push_back(std::move(piece.net));
        block->patches.push_back(piece.patch);
        block->patches.back().net = &block->nets.back();
    }
    block->nodes = hierarchyOver(block->patches, domain_);
    return block;
}

void SurfacePatchTree::split(const Node& node) const
{
    const std::lock_guard<std::mutex> lock(growth_);
    if (node.children.load(std::memory_order_relaxed) != nullptr)
        return; // split by another walk meanwhile
    const auto [u0, u1, v0, v1] = node.cells;
    const Node* children = nullptr;
    if ((u1 - u0) * (v1 - v0) <= kCellsCutTogether) {
        std::unique_ptr<Block> block = cutBlock(node.cells);
        builtPatches_ += block->patches.size();
        node.childMin = block->nodes[0].childMin;
        node.childMax = block->nodes[0].childMax;
        children = &block->nodes[1];
        blocks_.push_back(std::move(block));
    } else {
        // Halved across the direction of more cells.
        auto halves = std::make_unique<Node[]>(2);
        halves[0].cells = node.cells;
        halves[1].cells = node.cells;
        const bool alongU = u1 - u0 >= v1 - v0;
        const int middle = alongU ? (u0 + u1) / 2 : (v0 + v1) / 2;
        halves[0].cells[alongU ? 1 : 3] = middle;
        halves[1].cells[alongU ? 0 : 2] = middle;
        for (int k = 0; k < 2; ++k)
            halves[k].box = hullOfCells(halves[k].cells);
        for (int axis = 0; axis < 3; ++axis) {
            node.childMin[axis] = {halves[0].box.min()[axis], halves[1].box.min()[axis]};
            node.childMax[axis] = {halves[0].box.max()[axis], halves[1].box.max()[axis]};
        }
        children = halves.get();
        splits_.push_back(std::move(halves));
    }
    node.children.store(children, std::memory_order_release);
}

std::size_t SurfacePatchTree::builtPatchCount() const
{
    const std::lock_guard<std::mutex> lock(growth_);
    return builtPatches_;
}

SurfacePatchTree::Patch SurfacePatchTree::bezierPatch(const spline::HSurface& piece, double u0, double u1, double v0,
                                                      double v1) const
{
    std::vector<Eigen::Vector3d> net;
    for (const auto& row : piece.net)
        for (const spline::HPoint& h : row)
            net.emplace_back(h.head<3>() / h[3]);
    Patch patch = patchOver(u0, u1, v0, v1);
    boundNet(patch, net, static_cast<int>(piece.net.size()), static_cast<int>(piece.net.front().size()), 0.0);
    const std::array<double, 2> ratio = neighbourWeightRatios(piece);
    patch.unevenWeights = std::max(ratio[0], ratio[1]) > 1.0;
    return patch;
}

void SurfacePatchTree::sample(Piece& piece) const
{
    Patch& patch = piece.patch;
    // The samples of the far rims are evaluated one double inside the patch: on a knot where the
    // surface kinks, a rim is evaluated from the span beyond, whose derivatives are not the patch's.
    // Their parameters stay on the rim, where a search started from them is held.
    const double uInside = std::nextafter(patch.uMax, patch.uMin);
    const double vInside = std::nextafter(patch.vMax, patch.vMin);
    for (int k = 0; k < 9; ++k) {
        spline::SurfaceDerivatives d;
        spline::surfaceDerivatives(view_, k >= 6 ? uInside : patch.sampleParameters[k].x(),
                                   k % 3 == 2 ? vInside : patch.sampleParameters[k].y(), 1, d);
        patch.samples[k] = d.d[0][0];
        patch.sampleDu[k] = d.d[1][0];
        patch.sampleDv[k] = d.d[0][1];
    }
    boundDerivatives(patch, piece.net);
}

void SurfacePatchTree::addBezierPatches(const spline::HSurface& piece, double u0, double u1, double v0, double v1,
                                        std::array<int, 2> depth, std::vector<Piece>& pieces) const
{
    const Patch patch = bezierPatch(piece, u0, u1, v0, v1);
    const Eigen::Vector3d extent = patch.high - patch.low;
    const bool flat = extent.z() <= kFlatness * std::max(extent.x(), extent.y());
    const bool bounded = patch.box.diagonal().allFinite();
    const std::array<double, 2> ratio = neighbourWeightRatios(piece);
    // The directions to cut: both while the piece is not flat, else those of uneven weights.
    std::array<bool, 2> cut{};
    if (!flat && depth[0] < kMaxFlatteningSplits && bounded) {
        cut = {true, true};
        ++depth[0];
    } else if (bounded && depth[1] < kMaxWeightSplits) {
        cut = {ratio[0] > kEvenWeights, ratio[1] > kEvenWeights};
        ++depth[1];
    }
    cut[0] = cut[0] && splitsStrictly(u0, u1);
    cut[1] = cut[1] && splitsStrictly(v0, v1);
    if (cut[0] || cut[1]) {
        const double um = 0.5 * (u0 + u1);
        const double vm = 0.5 * (v0 + v1);
        const auto halves = [](bool split, double a, double m, double b) {
            return split ? std::vector<std::pair<double, double>>{{a, m}, {m, b}}
                         : std::vector<std::pair<double, double>>{{a, b}};
        };
        for (const std::pair<double, double>& us : halves(cut[0], u0, um, u1))
            for (const std::pair<double, double>& vs : halves(cut[1], v0, vm, v1))
                addBezierPatches(subPiece(piece, us, vs), us.first, us.second, vs.first, vs.second, depth, pieces);
        return;
    }
    pieces.push_back({patch, piece});
    sample(pieces.back());
}

bool SurfacePatchTree::halvable(const Patch& patch)
{
    return splitsStrictly(patch.uMin, patch.uMax) && splitsStrictly(patch.vMin, patch.vMax);
}

std::array<SurfacePatchTree::Piece, 4> SurfacePatchTree::quarters(const Piece& piece) const
{
    const Patch& p = piece.patch;
    const double um = 0.5 * (p.uMin + p.uMax);
    const double vm = 0.5 * (p.vMin + p.vMax);
    std::array<Piece, 4> result;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const std::pair<double, double> us = a == 0 ? std::pair{p.uMin, um} : std::pair{um, p.uMax};
            const std::pair<double, double> vs = b == 0 ? std::pair{p.vMin, vm} : std::pair{vm, p.vMax};
            Piece& quarter = result[static_cast<std::size_t>(2 * a + b)];
            quarter.net = subPiece(piece.net, us, vs);
            quarter.patch = bezierPatch(quarter.net, us.first, us.second, vs.first, vs.second);
        }
    return result;
}

void SurfacePatchTree::buildSampledPatches(const Surface& surface)
{
    const int count = 2 * kSampledCells + 1;
    const std::vector<double> us = uniformSamples(domain_.uMin, domain_.uMax, count);
    const std::vector<double> vs = uniformSamples(domain_.vMin, domain_.vMax, count);
    std::vector<Eigen::Vector3d> grid(static_cast<std::size_t>(count) * count);
    surface.evaluateGrid(us, vs, false, [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D>) {
        for (std::size_t j = 0; j < points.size(); ++j)
            grid[i * count + j] = points[j].asVector();
    });
    for (int a = 0; a < kSampledCells; ++a)
        for (int b = 0; b < kSampledCells; ++b) {
            Patch patch = patchOver(us[2 * a], us[2 * a + 2], vs[2 * b], vs[2 * b + 2]);
            bool finite = true;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    patch.samples[3 * i + j] = grid[(2 * a + i) * count + 2 * b + j];
                    finite = finite && patch.samples[3 * i + j].allFinite();
                }
            // Between three samples in a row a gently bending surface strays from their box by less
            // than half their second difference; the full difference leaves room for more bending.
            double bend = 0.0;
            const auto& s = patch.samples;
            for (int k = 0; k < 3; ++k) {
                bend = std::max(bend, (s[k] - 2.0 * s[3 + k] + s[6 + k]).norm());
                bend = std::max(bend, (s[3 * k] - 2.0 * s[3 * k + 1] + s[3 * k + 2]).norm());
            }
            const double infinity = std::numeric_limits<double>::infinity();
            if (!finite || !std::isfinite(bend)) {
                patch.box = Eigen::AlignedBox3d(Eigen::Vector3d::Constant(-infinity), Eigen::Vector3d::Constant(infinity));
                patch.low.setConstant(-infinity);
                patch.high.setConstant(infinity);
            } else {
                boundNet(patch, patch.samples, 3, 3, bend);
            }
            patches_.push_back(patch);
        }
}

std::unique_ptr<SurfacePatchTree::Node[]> SurfacePatchTree::hierarchyOver(const std::vector<Patch>& patches,
                                                                          const ParameterDomain& domain)
{
    // The root's two children follow it: one patch gets a leaf beside an empty box, which no walk
    // enters.
    const std::size_t count = std::max<std::size_t>(3, 2 * patches.size() - 1);
    auto nodes = std::make_unique<Node[]>(count);
    struct Builder {
        Node* nodes;
        const std::vector<Patch>& patches;
        const ParameterDomain& domain;
        int next = 1;

        void setChildren(Node& node, int first)
        {
            for (int axis = 0; axis < 3; ++axis) {
                node.childMin[axis] = {nodes[first].box.min()[axis], nodes[first + 1].box.min()[axis]};
                node.childMax[axis] = {nodes[first].box.max()[axis], nodes[first + 1].box.max()[axis]};
            }
            node.children.store(&nodes[first], std::memory_order_relaxed);
        }

        // Fills nodes[slot] over the patches, taking its children's slots from next.
        void fill(int slot, std::span<int> indices)
        {
            Node& node = nodes[slot];
            node.box.setEmpty();
            for (int k : indices)
                node.box.extend(patches[static_cast<std::size_t>(k)].box);
            if (indices.size() == 1) {
                node.patch = &patches[static_cast<std::size_t>(indices.front())];
                return;
            }
            // Halve along the parameter direction in which the patches spread furthest.
            const auto centre = [&](int k, bool u) {
                const Patch& p = patches[static_cast<std::size_t>(k)];
                return u ? (p.uMin + p.uMax - 2.0 * domain.uMin) / std::max(domain.uLength(), 1e-300)
                         : (p.vMin + p.vMax - 2.0 * domain.vMin) / std::max(domain.vLength(), 1e-300);
            };
            const auto spread = [&](bool u) {
                const auto [low, high] = std::minmax_element(indices.begin(), indices.end(),
                                                             [&](int a, int b) { return centre(a, u) < centre(b, u); });
                return centre(*high, u) - centre(*low, u);
            };
            const bool alongU = spread(true) >= spread(false);
            const auto middle = indices.begin() + static_cast<std::ptrdiff_t>(indices.size() / 2);
            std::nth_element(indices.begin(), middle, indices.end(),
                             [&](int a, int b) { return centre(a, alongU) < centre(b, alongU); });
            const int first = next;
            next += 2;
            const std::size_t half = indices.size() / 2;
            fill(first, indices.subspan(0, half));
            fill(first + 1, indices.subspan(half));
            setChildren(node, first);
        }
    };
    Builder builder{nodes.get(), patches, domain};
    std::vector<int> all(patches.size());
    std::iota(all.begin(), all.end(), 0);
    if (patches.size() == 1) {
        builder.fill(1, all);
        nodes[2].box.setEmpty();
        nodes[0].box = nodes[1].box;
        builder.setChildren(nodes[0], 1);
    } else {
        builder.fill(0, all);
    }
    return nodes;
}

std::vector<double> SurfacePatchTree::signatureOf(const Surface& surface) const
{
    const ParameterDomain d = surface.getParameterDomain();
    std::vector<double> signature = {d.uMin, d.uMax, d.vMin, d.vMax, surface.isPeriodicU() ? 1.0 : 0.0,
                                     surface.isPeriodicV() ? 1.0 : 0.0};
    for (const auto& [a, b] : kSignatureSamples) {
        const Point3D p = surface.evaluate(d.uMin + a * d.uLength(), d.vMin + b * d.vLength());
        signature.insert(signature.end(), {p.x(), p.y(), p.z()});
    }
    return signature;
}

bool SurfacePatchTree::describes(const Surface& surface) const
{
    if (&surface != source_)
        return false;
    // A B-spline surface tells by its revision whether it changed, sparing the comparison below.
    if (revision_ != 0)
        return typeid(surface) == typeid(BSplineSurface) &&
               static_cast<const BSplineSurface&>(surface).revision() == revision_;
    if (surface.getTypeIdentifier() != type_)
        return false;
    if (spline_) {
        // Compared bit for bit, in one sweep over each array: this runs on every query. Data equal
        // to the valid data the index was built from are valid themselves.
        const auto view = anySplineViewOf(surface);
        const auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(*a.data())) == 0);
        };
        if (!view || view->uDegree != uDegree_ || view->vDegree != vDegree_ || view->uCount != uCount_ ||
            view->vCount != vCount_ || !same(view->uKnots, uKnots_) || !same(view->vKnots, vKnots_) ||
            !same(view->weights, weights_) || !same(view->points, points_))
            return false;
        const ParameterDomain d = surface.getParameterDomain();
        return d.uMin == domain_.uMin && d.uMax == domain_.uMax && d.vMin == domain_.vMin && d.vMax == domain_.vMax &&
               surface.isPeriodicU() == periodicU_ && surface.isPeriodicV() == periodicV_;
    }
    const std::vector<double> signature = signatureOf(surface);
    return std::ranges::equal(signature, signature_);
}

Eigen::Vector2d SurfacePatchTree::wrappedPeriodic(Eigen::Vector2d uv) const
{
    const auto wrap = [](double t, double start, double length) {
        return start + (t - start) - length * std::floor((t - start) / length);
    };
    if (periodicU_)
        uv.x() = wrap(uv.x(), domain_.uMin, domain_.uLength());
    if (periodicV_)
        uv.y() = wrap(uv.y(), domain_.vMin, domain_.vLength());
    return uv;
}

namespace {

// Whether every coordinate of the three vectors is finite: t - t is zero for a finite t and NaN
// otherwise, so their sum is zero just when all are (and is tested in one go).
bool allFinite(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c)
{
    const Eigen::Array3d zero = (a - a).array() + (b - b).array() + (c - c).array();
    return (zero == 0.0).all();
}

} // namespace

Eigen::Vector3d SurfacePatchTree::point(double u, double v) const
{
    if (!spline_) {
        const SurfaceJet jet = evaluate(u, v);
        return jet.valid ? jet.point : Eigen::Vector3d::Constant(std::numeric_limits<double>::quiet_NaN());
    }
    const Eigen::Vector2d uv = wrapped({u, v});
    // The core's point is the point of its derivatives to the last bit.
    return spline::surfacePoint(view_, std::clamp(uv.x(), domain_.uMin, domain_.uMax),
                                std::clamp(uv.y(), domain_.vMin, domain_.vMax));
}

SurfaceJet SurfacePatchTree::evaluate(double u, double v, int order) const
{
    // One jet, written in place and returned as it stands, on every path.
    SurfaceJet jet;
    const Eigen::Vector2d uv = wrapped({u, v});
    u = std::clamp(uv.x(), domain_.uMin, domain_.uMax);
    v = std::clamp(uv.y(), domain_.vMin, domain_.vMax);
    if (!spline_) {
        jet = jetFromEvaluation(source_->evaluateDerivatives(u, v, order));
        return jet;
    }
    if (order >= 2) {
        spline::surfaceSecondOrder(view_, u, v, jet);
    } else {
        spline::SurfaceDerivatives d;
        spline::surfaceDerivatives(view_, u, v, order, d);
        jet.point = d.d[0][0];
        jet.du = d.d[1][0];
        jet.dv = d.d[0][1];
        jet.duu = jet.duv = jet.dvv = Eigen::Vector3d::Zero();
    }
    jet.valid = allFinite(jet.point, jet.du, jet.dv);
    return jet;
}

} // namespace orn::geometry
