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
// kMinPatchesPerDirection parts.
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
    return breaks;
}

bool isBezierPiece(const spline::HCurve& c)
{
    const int p = c.degree;
    return static_cast<int>(c.points.size()) == p + 1 && c.knots.front() == c.knots[p] &&
           c.knots.back() == c.knots[p + 1];
}

spline::HSurface homogeneous(const spline::SurfaceView& view)
{
    spline::HSurface h;
    h.uDegree = view.uDegree;
    h.vDegree = view.vDegree;
    h.uKnots.assign(view.uKnots.begin(), view.uKnots.end());
    h.vKnots.assign(view.vKnots.begin(), view.vKnots.end());
    const std::size_t row = static_cast<std::size_t>(view.vCount);
    for (std::size_t i = 0; i < static_cast<std::size_t>(view.uCount); ++i)
        h.net.push_back(spline::toHomogeneous(view.points.subspan(i * row, row),
                                              view.rational() ? view.weights.subspan(i * row, row)
                                                              : std::span<const double>()));
    return h;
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
        buildSplinePatches();
    }
    if (patches_.empty()) {
        spline_ = false;
        buildSampledPatches(surface);
    }
    if (!spline_)
        signature_ = signatureOf(surface);
    std::vector<int> all(patches_.size());
    std::iota(all.begin(), all.end(), 0);
    nodes_.emplace_back();
    buildNode(0, all);
}

void SurfacePatchTree::buildSplinePatches()
{
    const spline::HSurface net = homogeneous(view_);
    const std::vector<double> uBreaks = patchBreaks(uKnots_, uDegree_);
    const std::vector<double> vBreaks = patchBreaks(vKnots_, vDegree_);
    std::vector<Patch> patches;
    for (std::size_t a = 0; a + 1 < uBreaks.size(); ++a) {
        bool bezier = true;
        const spline::HSurface strip = spline::mapSurfaceRows(net, true, [&](const spline::HCurve& c) {
            spline::HCurve piece = spline::extractCurve(c, uBreaks[a], uBreaks[a + 1]);
            bezier = bezier && isBezierPiece(piece);
            return piece;
        });
        for (std::size_t b = 0; bezier && b + 1 < vBreaks.size(); ++b) {
            const spline::HSurface piece = spline::mapSurfaceRows(strip, false, [&](const spline::HCurve& c) {
                spline::HCurve part = spline::extractCurve(c, vBreaks[b], vBreaks[b + 1]);
                bezier = bezier && isBezierPiece(part);
                return part;
            });
            if (bezier)
                addBezierPatches(piece, uBreaks[a], uBreaks[a + 1], vBreaks[b], vBreaks[b + 1], {0, 0}, patches);
        }
        // A knot vector open at an end gives pieces that are not in Bézier form: sample instead.
        if (!bezier)
            return;
    }
    patches_ = std::move(patches);
}

void SurfacePatchTree::addBezierPatches(const spline::HSurface& piece, double u0, double u1, double v0, double v1,
                                        std::array<int, 2> depth, std::vector<Patch>& patches) const
{
    std::vector<Eigen::Vector3d> net;
    for (const auto& row : piece.net)
        for (const spline::HPoint& h : row)
            net.emplace_back(h.head<3>() / h[3]);
    Patch patch = patchOver(u0, u1, v0, v1);
    boundNet(patch, net, static_cast<int>(piece.net.size()), static_cast<int>(piece.net.front().size()), 0.0);
    const Eigen::Vector3d extent = patch.high - patch.low;
    const bool flat = extent.z() <= kFlatness * std::max(extent.x(), extent.y());
    const bool bounded = patch.box.diagonal().allFinite();
    const std::array<double, 2> ratio = neighbourWeightRatios(piece);
    patch.unevenWeights = std::max(ratio[0], ratio[1]) > 1.0;
    // The directions to cut: both while the piece is not flat, else those of uneven weights.
    std::array<bool, 2> cut{};
    if (!flat && depth[0] < kMaxFlatteningSplits && bounded) {
        cut = {true, true};
        ++depth[0];
    } else if (bounded && depth[1] < kMaxWeightSplits) {
        cut = {ratio[0] > kEvenWeights, ratio[1] > kEvenWeights};
        ++depth[1];
    }
    if (cut[0] || cut[1]) {
        const double um = 0.5 * (u0 + u1);
        const double vm = 0.5 * (v0 + v1);
        const auto halves = [](bool split, double a, double m, double b) {
            return split ? std::vector<std::pair<double, double>>{{a, m}, {m, b}}
                         : std::vector<std::pair<double, double>>{{a, b}};
        };
        for (const std::pair<double, double>& us : halves(cut[0], u0, um, u1)) {
            const double ua = us.first;
            const double ub = us.second;
            const spline::HSurface strip = spline::mapSurfaceRows(
                piece, true, [&](const spline::HCurve& c) { return spline::extractCurve(c, ua, ub); });
            for (const std::pair<double, double>& vs : halves(cut[1], v0, vm, v1)) {
                const double va = vs.first;
                const double vb = vs.second;
                addBezierPatches(spline::mapSurfaceRows(strip, false,
                                                        [&](const spline::HCurve& c) {
                                                            return spline::extractCurve(c, va, vb);
                                                        }),
                                 ua, ub, va, vb, depth, patches);
            }
        }
        return;
    }
    for (int k = 0; k < 9; ++k) {
        spline::SurfaceDerivatives d;
        spline::surfaceDerivatives(view_, patch.sampleParameters[k].x(), patch.sampleParameters[k].y(), 1, d);
        patch.samples[k] = d.d[0][0];
        patch.sampleDu[k] = d.d[1][0];
        patch.sampleDv[k] = d.d[0][1];
    }
    patches.push_back(patch);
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

void SurfacePatchTree::buildNode(int slot, std::span<int> patchIndices)
{
    Eigen::AlignedBox3d box;
    for (int k : patchIndices)
        box.extend(patches_[k].box);
    nodes_[slot].box = box;
    if (patchIndices.size() == 1) {
        nodes_[slot].patch = patchIndices.front();
        return;
    }
    // Halve along the parameter direction in which the patches spread furthest.
    const auto centre = [&](int k, bool u) {
        const Patch& p = patches_[k];
        return u ? (p.uMin + p.uMax - 2.0 * domain_.uMin) / std::max(domain_.uLength(), 1e-300)
                 : (p.vMin + p.vMax - 2.0 * domain_.vMin) / std::max(domain_.vLength(), 1e-300);
    };
    const auto spread = [&](bool u) {
        const auto [low, high] = std::minmax_element(patchIndices.begin(), patchIndices.end(),
                                                     [&](int a, int b) { return centre(a, u) < centre(b, u); });
        return centre(*high, u) - centre(*low, u);
    };
    const bool alongU = spread(true) >= spread(false);
    const auto middle = patchIndices.begin() + patchIndices.size() / 2;
    std::nth_element(patchIndices.begin(), middle, patchIndices.end(),
                     [&](int a, int b) { return centre(a, alongU) < centre(b, alongU); });
    const int first = static_cast<int>(nodes_.size());
    nodes_[slot].first = first;
    nodes_.emplace_back();
    nodes_.emplace_back();
    const std::size_t half = patchIndices.size() / 2;
    buildNode(first, patchIndices.subspan(0, half));
    buildNode(first + 1, patchIndices.subspan(half));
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

Eigen::Vector2d SurfacePatchTree::wrapped(Eigen::Vector2d uv) const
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

SurfaceJet SurfacePatchTree::evaluate(double u, double v) const
{
    const Eigen::Vector2d uv = wrapped({u, v});
    u = std::clamp(uv.x(), domain_.uMin, domain_.uMax);
    v = std::clamp(uv.y(), domain_.vMin, domain_.vMax);
    if (!spline_)
        return jetFromEvaluation(source_->evaluateDerivatives(u, v, 2));
    spline::SurfaceDerivatives d;
    spline::surfaceDerivatives(view_, u, v, 2, d);
    SurfaceJet jet;
    jet.point = d.d[0][0];
    jet.du = d.d[1][0];
    jet.dv = d.d[0][1];
    jet.duu = d.d[2][0];
    jet.duv = d.d[1][1];
    jet.dvv = d.d[0][2];
    jet.valid = jet.point.allFinite() && jet.du.allFinite() && jet.dv.allFinite();
    return jet;
}

} // namespace orn::geometry
