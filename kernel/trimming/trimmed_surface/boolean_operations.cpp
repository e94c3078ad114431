#include "trimming/trimmed_surface/boolean_operations.h"

#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "trimming/trimmed_surface/loop_intersections.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace orn::geometry::trimmed_surface {

namespace {

using Clock = std::chrono::steady_clock;

// Points of each kept piece in a result loop's polygon.
constexpr int kPiecePolygonPoints = 32;
// Where along a piece (as fractions of its interval) its side of the other boundary is looked for.
constexpr std::array<double, 7> kSideProbes = {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875};

// A stretch of one surface's trim boundary, oriented with that surface's material on its left.
struct Edge {
    std::shared_ptr<ParametricCurve2D> curve;
    int surfaceId = -1;
    std::vector<double> cuts; // parameters where the other surface's boundary crosses it
};

struct Piece {
    std::shared_ptr<ParametricCurve2D> curve;
    int surfaceId = -1;
    // Whether the piece starts or ends where its edge does rather than at a cut.
    bool startsAtEdgeEnd = false;
    bool endsAtEdgeEnd = false;
    Point2D start() const { return curve->evaluate(curve->getParameterInterval().start); }
    Point2D end() const { return curve->evaluate(curve->getParameterInterval().end); }
};

TrimLoop domainLoop(const WireTrimmedSurface& surface)
{
    const ParameterDomain d = surface.getParameterDomain();
    TrimLoop loop;
    loop.points = {Point2D(d.uMin, d.vMin), Point2D(d.uMax, d.vMin), Point2D(d.uMax, d.vMax), Point2D(d.uMin, d.vMax)};
    loop.isClosed = true;
    return loop;
}

// The surface's boundary, every loop turned so that the material lies on the left: outer loops
// counter-clockwise, holes clockwise. A surface without loops is bounded by its domain.
std::vector<Edge> materialBoundary(const WireTrimmedSurface& surface)
{
    std::vector<TrimLoop> loops = surface.getTrimLoops();
    if (loops.empty())
        loops.push_back(domainLoop(surface));
    std::vector<Edge> edges;
    for (const TrimLoop& loop : loops) {
        const bool counterClockwise = signedPolygonArea(TrimLoop::parameterPolygon(loop)) > 0.0;
        const bool turn = counterClockwise != loop.playsOuterRole();
        std::vector<Edge> loopEdges;
        for (const auto& edge : AdvancedCurveIntersections::loopEdges(loop)) {
            if (edge == nullptr || edge->getDomainCurve() == nullptr)
                continue;
            const int id = edge->getSurfaceId() >= 0 ? edge->getSurfaceId() : surface.getBaseSurfaceId();
            loopEdges.push_back({turn ? std::shared_ptr<ParametricCurve2D>(edge->getDomainCurve()->reverse())
                                      : edge->getDomainCurve(),
                                 id, {}});
        }
        if (turn)
            std::reverse(loopEdges.begin(), loopEdges.end());
        edges.insert(edges.end(), loopEdges.begin(), loopEdges.end());
    }
    return edges;
}

using ParametricCurve2DUtils::closestParameter;
using ParametricCurve2DUtils::fractionOf;

// At the curve's own parameters, which for the piece of an earlier result are not fractions.
std::shared_ptr<ParametricCurve2D> trimmedAt(const ParametricCurve2D& curve, double t0, double t1)
{
    return curve.trim(fractionOf(curve, t0), fractionOf(curve, t1));
}

std::shared_ptr<CurveOnSurface> onPlane(const std::shared_ptr<ParametricCurve2D>& curve)
{
    return std::make_shared<CurveOnSurface>(curve, -1, nullptr);
}

// Where two boundaries touch, meetings within the tolerance run along the whole stretch where
// they lie closer than it: each run of meetings is one contact, met at its middle meeting. Two
// meetings are of one run when they are nearer each other than `contact`, or when the boundaries
// still lie within `width` (the regions' position tolerance) halfway between them, as two circles
// touching from inside do for far longer than the stretch where their meetings are found: the
// sliver between is no wider than the regions can tell.
std::vector<DetailedIntersectionPoint> contacts(std::vector<DetailedIntersectionPoint> found,
                                                const ParametricCurve2D& first, const ParametricCurve2D& second,
                                                double contact, double width)
{
    std::sort(found.begin(), found.end(),
              [](const auto& x, const auto& y) { return x.parameterOnFirst < y.parameterOnFirst; });
    const auto oneRun = [&](const DetailedIntersectionPoint& a, const DetailedIntersectionPoint& b) {
        if (a.point.distanceTo(b.point) < contact)
            return true;
        const Point2D halfway = first.evaluate(0.5 * (a.parameterOnFirst + b.parameterOnFirst));
        return second.evaluate(closestParameter(second, halfway)).distanceTo(halfway) <= width;
    };
    std::vector<DetailedIntersectionPoint> merged;
    for (std::size_t begin = 0; begin < found.size();) {
        std::size_t end = begin + 1;
        while (end < found.size() && oneRun(found[end - 1], found[end]))
            ++end;
        merged.push_back(found[begin + (end - begin - 1) / 2]);
        begin = end;
    }
    return merged;
}

// Cuts every edge of both boundaries where the other boundary crosses it; returns the crossings.
BooleanIntersectionCurve cutAtCrossings(std::vector<Edge>& first, std::vector<Edge>& second, double tolerance,
                                        double contact, double width)
{
    CurveIntersectionOptions options;
    options.tolerance = tolerance;
    BooleanIntersectionCurve crossings;
    crossings.tolerance = tolerance;
    std::vector<BoundingBox> secondBoxes;
    std::vector<std::shared_ptr<CurveOnSurface>> secondCurves;
    for (const Edge& e : second) {
        secondCurves.push_back(onPlane(e.curve));
        secondBoxes.push_back(AdvancedCurveIntersections::computeCurveBounds(*secondCurves.back(), 20));
    }
    for (Edge& a : first) {
        const auto curveA = onPlane(a.curve);
        const BoundingBox boxA = AdvancedCurveIntersections::computeCurveBounds(*curveA, 20);
        for (std::size_t j = 0; j < second.size(); ++j) {
            if (!AdvancedCurveIntersections::boundsCouldIntersect(boxA, secondBoxes[j], tolerance))
                continue;
            const auto found = AdvancedCurveIntersections::computeCurveIntersection(curveA, secondCurves[j], options);
            if (!found.success)
                throw std::runtime_error(found.errorMessage);
            for (const auto& p : contacts(found.intersections, *a.curve, *second[j].curve, contact, width)) {
                a.cuts.push_back(p.parameterOnFirst);
                second[j].cuts.push_back(p.parameterOnSecond);
                crossings.points.push_back(p.point);
                crossings.uValues.push_back(p.point.x());
                crossings.vValues.push_back(p.point.y());
            }
        }
    }
    return crossings;
}

// The stretch of a curve between two of its parameters. A straight segment counts as a curve only
// above a fixed length, while crossings of boundaries a few tolerances apart leave shorter ones
// between them: such a stretch is kept as the degree-1 spline between the same ends, the same
// segment.
std::shared_ptr<ParametricCurve2D> stretch(const ParametricCurve2D& curve, double t0, double t1)
{
    std::shared_ptr<ParametricCurve2D> piece = trimmedAt(curve, t0, t1);
    if (piece->isValid() || dynamic_cast<const LinearCurve2D*>(&curve) == nullptr)
        return piece;
    return std::make_shared<BSplineCurve2D>(std::vector{curve.evaluate(t0), curve.evaluate(t1)},
                                            std::vector{0.0, 0.0, 1.0, 1.0}, 1);
}

// Below this turn (radians) a boundary runs on through a vertex without a corner.
constexpr double kSmoothTurn = 1e-6;

double turnBetween(const Eigen::Vector2d& arriving, const Eigen::Vector2d& leaving)
{
    return std::atan2(std::abs(arriving.x() * leaving.y() - arriving.y() * leaving.x()), arriving.dot(leaving));
}

// Whether the boundary turns at the end of an edge: no edge of it starting there leaves in the
// direction the edge arrives in. A vertex where it runs on smoothly (a circle's own seam) is no
// corner.
bool cornerAtEnd(const Edge& edge, const std::vector<Edge>& boundary, double joint)
{
    const double end = edge.curve->getParameterInterval().end;
    const Point2D vertex = edge.curve->evaluate(end);
    const Eigen::Vector2d arriving = edge.curve->evaluateDerivative(end);
    return std::none_of(boundary.begin(), boundary.end(), [&](const Edge& next) {
        const double start = next.curve->getParameterInterval().start;
        return next.curve->evaluate(start).distanceTo(vertex) <= joint &&
               turnBetween(arriving, next.curve->evaluateDerivative(start)) <= kSmoothTurn;
    });
}

// Where two boundaries run along each other within the joint, a stretch of one ends at a corner
// of the other that lies on it without crossing it: each edge is also cut at the foot of every
// corner of the other boundary that lies within the joint of it, away from its own ends, so that
// the part of it running on past the other's corner is a piece of its own. A smooth vertex ends
// no stretch: cut there, a stretch where the two touch would part into slivers with pointed ends.
void cutAtVerticesOnTheOther(std::vector<Edge>& edges, const std::vector<Edge>& other, double joint)
{
    std::vector<Point2D> corners;
    for (const Edge& o : other)
        if (cornerAtEnd(o, other, joint))
            corners.push_back(o.curve->evaluate(o.curve->getParameterInterval().end));
    for (Edge& edge : edges) {
        const auto interval = edge.curve->getParameterInterval();
        const Point2D first = edge.curve->evaluate(interval.start);
        const Point2D last = edge.curve->evaluate(interval.end);
        for (const Point2D& vertex : corners) {
            if (vertex.distanceTo(first) <= joint || vertex.distanceTo(last) <= joint)
                continue;
            const double t = closestParameter(*edge.curve, vertex);
            if (t > interval.start && t < interval.end && edge.curve->evaluate(t).distanceTo(vertex) <= joint)
                edge.cuts.push_back(t);
        }
    }
}

// The edge's stretches between its cuts; stretches shorter than minLength are dropped.
std::vector<Piece> piecesOf(const Edge& edge, double minLength)
{
    const auto interval = edge.curve->getParameterInterval();
    std::vector<double> cuts{interval.start, interval.end};
    for (double t : edge.cuts)
        if (t > interval.start && t < interval.end)
            cuts.push_back(t);
    std::sort(cuts.begin(), cuts.end());
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        if (edge.curve->evaluate(cuts[k]).distanceTo(edge.curve->evaluate(cuts[k + 1])) < minLength &&
            edge.curve->getArcLength(cuts[k], cuts[k + 1]) < minLength)
            continue;
        const bool fromStart = cuts[k] == interval.start;
        const bool toEnd = cuts[k + 1] == interval.end;
        pieces.push_back({fromStart && toEnd ? edge.curve : stretch(*edge.curve, cuts[k], cuts[k + 1]), edge.surfaceId,
                          fromStart, toEnd});
    }
    return pieces;
}

bool inside(const WireTrimmedSurface& s, const Point2D& p)
{
    return s.classifyPoint(p.x(), p.y()) == PointClassification::INSIDE;
}

using Rule = std::function<bool(bool, bool)>;

Rule ruleOf(BooleanOperation operation)
{
    switch (operation) {
    case BooleanOperation::UNION:
        return [](bool a, bool b) { return a || b; };
    case BooleanOperation::INTERSECTION:
        return [](bool a, bool b) { return a && b; };
    case BooleanOperation::DIFFERENCE:
        return [](bool a, bool b) { return a && !b; };
    }
    throw std::invalid_argument("unknown Boolean operation");
}

// Which way a piece bounds the result: not at all, as it runs, or reversed; undecided for a piece
// that lies along the other boundary throughout.
enum class Side { Dropped, Kept, Reversed, Undecided };

Side sideOf(const Piece& piece, bool fromFirst, const WireTrimmedSurface& other, const Rule& rule)
{
    const auto interval = piece.curve->getParameterInterval();
    if (!(piece.curve->evaluateDerivative(0.5 * (interval.start + interval.end)).norm() > 0.0))
        return Side::Dropped;
    // A piece that only touches the other boundary (at a tangency) has points off it: the first
    // such point tells on which side of it the piece runs.
    const auto clear = std::find_if(kSideProbes.begin(), kSideProbes.end(), [&](double fraction) {
        const Point2D q = piece.curve->evaluate(interval.start + fraction * (interval.end - interval.start));
        return other.classifyPoint(q.x(), q.y()) != PointClassification::ON_BOUNDARY;
    });
    if (clear == kSideProbes.end())
        return Side::Undecided;
    const bool otherAround =
        inside(other, piece.curve->evaluate(interval.start + *clear * (interval.end - interval.start)));
    const bool regionLeft = fromFirst ? rule(true, otherAround) : rule(otherAround, true);
    const bool regionRight = fromFirst ? rule(false, otherAround) : rule(otherAround, false);
    if (regionLeft == regionRight)
        return Side::Dropped;
    return regionLeft ? Side::Kept : Side::Reversed;
}

// A piece along the other boundary throughout, on the first boundary, by the side of it that a
// point just off it lies on; the second's are left to the first's.
Side sideAlongTheOther(const Piece& piece, bool fromFirst, const WireTrimmedSurface& other, const Rule& rule,
                       double offset)
{
    if (!fromFirst)
        return Side::Dropped;
    const auto interval = piece.curve->getParameterInterval();
    const double mid = 0.5 * (interval.start + interval.end);
    const Point2D m = piece.curve->evaluate(mid);
    const Eigen::Vector2d tangent = piece.curve->evaluateDerivative(mid);
    const Eigen::Vector2d left = Eigen::Vector2d(-tangent.y(), tangent.x()).normalized() * offset;
    const bool regionLeft = rule(true, inside(other, m + left));
    const bool regionRight = rule(false, inside(other, m + (-left)));
    if (regionLeft == regionRight)
        return Side::Dropped;
    return regionLeft ? Side::Kept : Side::Reversed;
}

// Whether `to` runs on from the end of `from` without a corner, where their edges end rather than
// at a cut: one boundary passing a seam of its own, such as a circle's start.
bool runsOnSmoothly(const Piece& from, const Piece& to, double joint)
{
    if (!from.endsAtEdgeEnd || !to.startsAtEdgeEnd || from.end().distanceTo(to.start()) > joint)
        return false;
    return turnBetween(from.curve->evaluateDerivative(from.curve->getParameterInterval().end),
                       to.curve->evaluateDerivative(to.curve->getParameterInterval().start)) <= kSmoothTurn;
}

// Keeps each piece of one boundary that has the result region on exactly one side, turned so that
// the region lies on its left. A piece along the other boundary throughout (a stretch where the
// two touch, narrower than the tolerance) that runs on smoothly from or into a decided piece, past
// its boundary's own seam, bounds the result as that piece does, so that the boundary is not cut
// where only its seam lies; other such pieces go by the side of the other boundary a point just off
// them lies on.
std::vector<Piece> keptPieces(const std::vector<Piece>& pieces, bool fromFirst, const WireTrimmedSurface& other,
                              const Rule& rule, double offset, double joint)
{
    std::vector<Side> sides;
    for (const Piece& piece : pieces)
        sides.push_back(sideOf(piece, fromFirst, other, rule));
    for (bool settled = false; !settled;) {
        settled = true;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = 0; j < pieces.size() && sides[i] == Side::Undecided; ++j)
                if (sides[j] != Side::Undecided &&
                    (runsOnSmoothly(pieces[i], pieces[j], joint) || runsOnSmoothly(pieces[j], pieces[i], joint))) {
                    sides[i] = sides[j];
                    settled = false;
                }
    }
    std::vector<Piece> kept;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Side side =
            sides[i] == Side::Undecided ? sideAlongTheOther(pieces[i], fromFirst, other, rule, offset) : sides[i];
        if (side == Side::Kept)
            kept.push_back(pieces[i]);
        else if (side == Side::Reversed)
            kept.push_back({std::shared_ptr<ParametricCurve2D>(pieces[i].curve->reverse()), pieces[i].surfaceId});
    }
    return kept;
}

// The polygon of a chain of pieces, kPiecePolygonPoints points a piece.
std::vector<Point2D> chainPolygon(const std::vector<Piece>& chain)
{
    std::vector<Point2D> polygon;
    for (const Piece& piece : chain) {
        const auto interval = piece.curve->getParameterInterval();
        for (int k = 0; k < kPiecePolygonPoints; ++k)
            polygon.push_back(piece.curve->evaluate(interval.start + interval.length() * k / kPiecePolygonPoints));
    }
    return polygon;
}

// A loop no wider than the gap on average (its area at most its length times the gap): a sliver
// between two boundaries that run within the tolerance of each other, which belongs to neither
// side of the result.
bool isSliver(const std::vector<Piece>& chain, double gap)
{
    const std::vector<Point2D> polygon = chainPolygon(chain);
    double length = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k)
        length += polygon[k].distanceTo(polygon[(k + 1) % polygon.size()]);
    return std::abs(signedPolygonArea(polygon)) <= gap * length;
}

// A chained loop that passes through one vertex twice (two regions touching at a corner, or a
// region touching itself) is two loops meeting there, which the loop check rightly rejects as
// one: it is cut at the vertex into loops of their own, each split again until none touches
// itself. Each keeps the region on its left, so each is an outer loop or a hole by its turning;
// slivers are merged away, leaving their neighbours joined within the gap.
void splitAtTouchingVertices(std::vector<Piece> loop, double gap, std::vector<std::vector<Piece>>& loops)
{
    for (std::size_t i = 1; i < loop.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (loop[i].start().distanceTo(loop[j].start()) <= gap) {
                std::vector<Piece> inner(loop.begin() + static_cast<std::ptrdiff_t>(j),
                                         loop.begin() + static_cast<std::ptrdiff_t>(i));
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(j), loop.begin() + static_cast<std::ptrdiff_t>(i));
                splitAtTouchingVertices(std::move(inner), gap, loops);
                splitAtTouchingVertices(std::move(loop), gap, loops);
                return;
            }
    if (!isSliver(loop, gap))
        loops.push_back(std::move(loop));
}

// Whether the straight way from one point to another runs along both boundaries, within `width`
// of each at every sample: the two points are then the ends of a sliver between boundaries closer
// than the side probes can tell apart, where the pieces on either side of it were dropped.
using Bridgeable = std::function<bool(const Point2D&, const Point2D&)>;

bool nearBoundary(const WireTrimmedSurface& surface, const Point2D& p, double width)
{
    const auto& loops = surface.getTrimLoops();
    return std::any_of(loops.begin(), loops.end(),
                       [&](const TrimLoop& loop) { return loop.locate(p, width) == LoopPosition::ON_LOOP; });
}

Bridgeable alongBothBoundaries(const WireTrimmedSurface& a, const WireTrimmedSurface& b, double width)
{
    constexpr int kSamples = 16;
    return [&a, &b, width](const Point2D& from, const Point2D& to) {
        for (int k = 0; k <= kSamples; ++k) {
            const Point2D p = from + (to - from) * (static_cast<double>(k) / kSamples);
            if (!nearBoundary(a, p, width) || !nearBoundary(b, p, width))
                return false;
        }
        return true;
    };
}

// Chains the pieces end to start into closed loops. Where no piece starts within the gap of a
// chain's end, the nearest start (or the chain's own start) is reached by a straight piece across
// a merged sliver, when the way runs along both boundaries.
std::vector<std::vector<Piece>> chainLoops(std::vector<Piece> pieces, double gap, const Bridgeable& bridgeable)
{
    std::vector<std::vector<Piece>> loops;
    std::vector<bool> used(pieces.size(), false);
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first])
            continue;
        used[first] = true;
        std::vector<Piece> loop{pieces[first]};
        const Point2D loopStart = pieces[first].start();
        while (loop.back().end().distanceTo(loopStart) > gap) {
            const Point2D end = loop.back().end();
            std::size_t next = pieces.size();
            double nearest = std::numeric_limits<double>::max();
            for (std::size_t k = 0; k < pieces.size(); ++k)
                if (!used[k] && pieces[k].start().distanceTo(end) < nearest) {
                    nearest = pieces[k].start().distanceTo(end);
                    next = k;
                }
            const bool closing = end.distanceTo(loopStart) < nearest;
            const Point2D target = closing ? loopStart : pieces[next].start();
            if (std::min(nearest, end.distanceTo(loopStart)) > gap) {
                if (!bridgeable(end, target))
                    throw std::runtime_error("the result boundary does not close at (" + std::to_string(end.x()) +
                                             ", " + std::to_string(end.y()) + ")");
                loop.push_back({std::make_shared<BSplineCurve2D>(std::vector{end, target},
                                                                 std::vector{0.0, 0.0, 1.0, 1.0}, 1),
                                loop.back().surfaceId});
            }
            if (closing)
                break;
            used[next] = true;
            loop.push_back(pieces[next]);
        }
        splitAtTouchingVertices(std::move(loop), gap, loops);
    }
    return loops;
}

TrimLoop resultLoop(const std::vector<Piece>& pieces, const std::shared_ptr<Surface>& base, double tolerance)
{
    TrimLoop loop;
    loop.isClosed = true;
    loop.tolerance = tolerance;
    for (const Piece& piece : pieces)
        loop.curves.push_back(std::make_shared<CurveOnSurface>(piece.curve, piece.surfaceId, base));
    loop.points = chainPolygon(pieces);
    loop.isCounterClockwise = signedPolygonArea(loop.points) > 0.0;
    loop.loopType = loop.isCounterClockwise ? TrimLoopType::OUTER_BOUNDARY : TrimLoopType::INNER_HOLE;
    return loop;
}

// One surface per outer loop, holding the holes whose nearest enclosing outer loop it is.
std::vector<std::shared_ptr<WireTrimmedSurface>> resultSurfaces(const std::vector<TrimLoop>& loops,
                                                                const WireTrimmedSurface& model)
{
    std::vector<std::size_t> outers;
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (loops[i].isCounterClockwise)
            outers.push_back(i);
    std::vector<std::shared_ptr<WireTrimmedSurface>> surfaces;
    for (std::size_t i : outers) {
        surfaces.push_back(
            std::make_shared<WireTrimmedSurface>(model.getBaseSurface(), model.getOptions(), model.getBaseSurfaceId()));
        surfaces.back()->addOuterLoop(loops[i]);
    }
    for (const TrimLoop& hole : loops) {
        if (hole.isCounterClockwise)
            continue;
        std::size_t owner = outers.size();
        double ownerArea = std::numeric_limits<double>::max();
        for (std::size_t k = 0; k < outers.size(); ++k) {
            const TrimLoop& outer = loops[outers[k]];
            // A hole may touch its outer loop, at its first point too: any point of it inside tells.
            const bool holds = std::any_of(hole.points.begin(), hole.points.end(),
                                           [&](const Point2D& p) { return outer.containsParameterPoint(p); });
            if (holds && outer.computePolygonArea() < ownerArea) {
                owner = k;
                ownerArea = outer.computePolygonArea();
            }
        }
        if (owner == outers.size())
            throw std::runtime_error("a hole of the result lies in no outer loop");
        surfaces[owner]->addInnerLoop(hole);
    }
    return surfaces;
}

const char* failurePrefix(BooleanOperation operation)
{
    switch (operation) {
    case BooleanOperation::UNION:
        return "Union operation failed: ";
    case BooleanOperation::INTERSECTION:
        return "Intersection operation failed: ";
    case BooleanOperation::DIFFERENCE:
        break;
    }
    return "Difference operation failed: ";
}

// Operands and results are held to one rule: each loop valid, and loops that meet only touch,
// as the results of regions touching at a point do.
bool usable(const WireTrimmedSurface& surface) { return surface.validateTrimLoops() && !surface.hasCrossingLoops(); }

void requireUsable(const WireTrimmedSurface& surface, const char* which)
{
    if (!usable(surface))
        throw std::invalid_argument(std::string("the ") + which + " surface's trim loops are not valid");
}

} // namespace

BooleanResult BooleanOperations::perform(BooleanOperation operation, const WireTrimmedSurface& a,
                                         const WireTrimmedSurface& b, const BooleanOptions& options)
{
    const auto started = Clock::now();
    BooleanResult result;
    const auto finish = [&](BooleanStatus status, std::string message) {
        result.status = status;
        result.errorMessage = std::move(message);
        result.computationTime = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        return result;
    };
    if (a.getBaseSurface() != b.getBaseSurface())
        return finish(BooleanStatus::BOOLEAN_NOT_SUPPORTED,
                      "Boolean operations are supported only between trimmings of one base surface");
    try {
        if (!(options.tolerance > 0.0) || !std::isfinite(options.tolerance))
            throw std::invalid_argument("the tolerance must be positive and finite");
        requireUsable(a, "first");
        requireUsable(b, "second");
        const ParameterDomain d = a.getParameterDomain();
        const double diagonal = std::hypot(d.uLength(), d.vLength());
        const double gap = std::max(1e-9 * diagonal, 100.0 * options.tolerance);
        const double offset = 10.0 * std::max(a.getOptions().positionTolerance, b.getOptions().positionTolerance);

        std::vector<Edge> first = materialBoundary(a);
        std::vector<Edge> second = materialBoundary(b);
        const double width = std::min(a.getOptions().positionTolerance, b.getOptions().positionTolerance);
        BooleanIntersectionCurve crossings = cutAtCrossings(first, second, options.tolerance, offset, width);
        const double joint = std::max(gap, width);
        cutAtVerticesOnTheOther(first, second, joint);
        cutAtVerticesOnTheOther(second, first, joint);
        if (!crossings.points.empty())
            result.intersectionCurves.push_back(std::move(crossings));

        const Rule rule = ruleOf(operation);
        const auto boundaryPieces = [&](const std::vector<Edge>& edges) {
            std::vector<Piece> pieces;
            for (const Edge& e : edges) {
                const auto ofEdge = piecesOf(e, gap);
                pieces.insert(pieces.end(), ofEdge.begin(), ofEdge.end());
            }
            return pieces;
        };
        std::vector<Piece> kept = keptPieces(boundaryPieces(first), true, b, rule, offset, joint);
        const std::vector<Piece> keptOfSecond = keptPieces(boundaryPieces(second), false, a, rule, offset, joint);
        kept.insert(kept.end(), keptOfSecond.begin(), keptOfSecond.end());
        // Pieces join where they end within the loops' own tolerance: a contact found on each curve
        // at its own point (a tangency is found only to the square root of the tolerance) leaves
        // the pieces that far apart, and a sliver along the other boundary is dropped whole.
        std::vector<TrimLoop> loops;
        for (const auto& chain : chainLoops(std::move(kept), joint, alongBothBoundaries(a, b, offset)))
            loops.push_back(resultLoop(chain, a.getBaseSurface(), a.getOptions().positionTolerance));
        result.results = resultSurfaces(loops, a);
    } catch (const std::exception& e) {
        result.results.clear();
        return finish(BooleanStatus::BOOLEAN_FAILED, std::string(failurePrefix(operation)) + e.what());
    }
    if (result.results.empty() && operation == BooleanOperation::INTERSECTION)
        return finish(BooleanStatus::BOOLEAN_NO_OVERLAP, "Surfaces do not intersect");
    if (options.validateResult && !validateBooleanTopology(result.results))
        return finish(BooleanStatus::BOOLEAN_INVALID_TOPOLOGY, "Boolean result failed topology validation");
    return finish(BooleanStatus::BOOLEAN_SUCCESS, "");
}

BooleanResult BooleanOperations::performUnion(const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                              const BooleanOptions& options)
{
    return perform(BooleanOperation::UNION, a, b, options);
}

BooleanResult BooleanOperations::performIntersection(const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                                     const BooleanOptions& options)
{
    return perform(BooleanOperation::INTERSECTION, a, b, options);
}

BooleanResult BooleanOperations::performDifference(const WireTrimmedSurface& a, const WireTrimmedSurface& b,
                                                   const BooleanOptions& options)
{
    return perform(BooleanOperation::DIFFERENCE, a, b, options);
}

BooleanRegionType BooleanOperations::classifyPointForBoolean(double u, double v, const WireTrimmedSurface& a,
                                                             const WireTrimmedSurface& b)
{
    const PointClassification inA = a.classifyPoint(u, v);
    const PointClassification inB = b.classifyPoint(u, v);
    if (inA == PointClassification::ON_BOUNDARY || inB == PointClassification::ON_BOUNDARY)
        return BooleanRegionType::REGION_BOUNDARY;
    const bool first = inA == PointClassification::INSIDE;
    const bool second = inB == PointClassification::INSIDE;
    if (first && second)
        return BooleanRegionType::REGION_BOTH;
    if (first)
        return BooleanRegionType::REGION_FIRST_ONLY;
    return second ? BooleanRegionType::REGION_SECOND_ONLY : BooleanRegionType::REGION_NEITHER;
}

bool BooleanOperations::validateBooleanTopology(const std::vector<std::shared_ptr<WireTrimmedSurface>>& surfaces)
{
    return std::all_of(surfaces.begin(), surfaces.end(),
                       [](const auto& s) { return s != nullptr && usable(*s); });
}

} // namespace orn::geometry::trimmed_surface
