#include "trimming/trimmed_surface/touching_outlines.h"

#include "curves/parametric_curve_2d.h"
#include "trimming/trimmed_surface/trim_loop.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orn::geometry::trimmed_surface {

using foundation::Point2D;

namespace {

// Rounds of splits before giving up: each halves the crossing chords, so a chord of the whole
// domain reaches a hundred-millionth of it well within them.
constexpr int kMaxRounds = 60;

struct Box {
    double uLow, uHigh, vLow, vHigh;
    bool meets(const Box& other, double margin) const
    {
        return uLow <= other.uHigh + margin && other.uLow <= uHigh + margin && vLow <= other.vHigh + margin &&
               other.vLow <= vHigh + margin;
    }
};

Box boxOf(const Point2D& a, const Point2D& b)
{
    return {std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.y(), b.y())};
}

Box boxOf(const std::vector<Point2D>& points)
{
    Box box{points.front().x(), points.front().x(), points.front().y(), points.front().y()};
    for (const Point2D& p : points)
        box = {std::min(box.uLow, p.x()), std::max(box.uHigh, p.x()), std::min(box.vLow, p.y()),
               std::max(box.vHigh, p.y())};
    return box;
}

double cross(const Point2D& o, const Point2D& a, const Point2D& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Whether the chords ab and cd cross, or one runs through an end of the other, by the signs of
// the turns the triangulation itself reads; chords sharing an end (to `weld`) cross only where one
// runs along the other.
bool conflict(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d, double weld)
{
    const auto within = [](const Point2D& p, const Point2D& from, const Point2D& to) {
        return cross(from, to, p) == 0.0 && (p - from).dot(to - from) > 0.0 && (p - to).dot(from - to) > 0.0;
    };
    const bool sharedEnd = a.distanceTo(c) <= weld || a.distanceTo(d) <= weld || b.distanceTo(c) <= weld ||
                           b.distanceTo(d) <= weld;
    if (within(c, a, b) || within(d, a, b) || within(a, c, d) || within(b, c, d))
        return true;
    if (sharedEnd)
        return false;
    return cross(a, b, c) * cross(a, b, d) < 0.0 && cross(c, d, a) * cross(c, d, b) < 0.0;
}

struct ChordRef {
    std::size_t outline;
    std::size_t chord;
};

Point2D chordEnd(const TracedOutline& outline, std::size_t chord)
{
    return outline.points[(chord + 1) % outline.points.size()];
}

// The chords of one outline whose boxes meet a box.
std::vector<std::size_t> chordsNear(const TracedOutline& outline, const Box& box, double margin)
{
    std::vector<std::size_t> near;
    for (std::size_t k = 0; k < outline.points.size(); ++k)
        if (boxOf(outline.points[k], chordEnd(outline, k)).meets(box, margin))
            near.push_back(k);
    return near;
}

// The pairs of chords of one outline, neither following the other, whose boxes meet: a sweep
// over the chords in order of their boxes' low u.
std::vector<std::pair<std::size_t, std::size_t>> nearbyChordPairs(const TracedOutline& outline, double weld)
{
    const std::size_t n = outline.points.size();
    std::vector<Box> boxes;
    for (std::size_t k = 0; k < n; ++k)
        boxes.push_back(boxOf(outline.points[k], chordEnd(outline, k)));
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return boxes[x].uLow < boxes[y].uLow; });
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t p = 0; p < n; ++p)
        for (std::size_t q = p + 1; q < n && boxes[order[q]].uLow <= boxes[order[p]].uHigh + weld; ++q) {
            const std::size_t k = order[p];
            const std::size_t m = order[q];
            if ((k + 1) % n != m && (m + 1) % n != k && boxes[k].meets(boxes[m], weld))
                pairs.emplace_back(k, m);
        }
    return pairs;
}

// The parameter of a point of the curve, from the curve's own nearest-point search polished by
// Newton steps on (C(t) - p) · C'(t), which that search may leave short of the point.
double parameterOf(const ParametricCurve2D& curve, const Point2D& p)
{
    constexpr int kSteps = 8;
    const auto interval = curve.getParameterInterval();
    double t = ParametricCurve2DUtils::closestParameter(curve, p);
    for (int k = 0; k < kSteps; ++k) {
        const auto d = curve.evaluateAll(t, 2);
        const Eigen::Vector2d off = d[0] - p.asVector();
        const double slope = d[1].dot(d[1]) + off.dot(d[2]);
        if (!(slope > 0.0))
            break;
        t = std::clamp(t - off.dot(d[1]) / slope, interval.start, interval.end);
    }
    return t;
}

// The point of the curve halfway in parameter between the chord's ends; nothing when that is not
// near the chord's middle (a chord across a closed curve's seam, or ends the search misplaced).
std::optional<Point2D> pointBetween(const ParametricCurve2D& curve, const Point2D& a, const Point2D& b)
{
    const Point2D middle = curve.evaluate(0.5 * (parameterOf(curve, a) + parameterOf(curve, b)));
    if (!(middle.distanceTo(a + (b - a) * 0.5) <= 0.25 * a.distanceTo(b)))
        return std::nullopt;
    return middle;
}

// Splits the marked chords of an outline on their curves.
void splitChords(TracedOutline& outline, std::vector<char>& marked, double weld)
{
    std::vector<Point2D> points;
    std::vector<const ParametricCurve2D*> curves;
    for (std::size_t k = 0; k < outline.points.size(); ++k) {
        points.push_back(outline.points[k]);
        curves.push_back(outline.chordCurves[k]);
        const ParametricCurve2D* curve = outline.chordCurves[k];
        if (marked[k] == 0 || curve == nullptr)
            continue;
        const auto middle = pointBetween(*curve, outline.points[k], chordEnd(outline, k));
        if (middle && middle->distanceTo(outline.points[k]) > weld && middle->distanceTo(chordEnd(outline, k)) > weld) {
            points.push_back(*middle);
            curves.push_back(curve);
        }
    }
    outline.points = std::move(points);
    outline.chordCurves = std::move(curves);
}

} // namespace

void separateTouchingOutlines(std::vector<TracedOutline>& outlines, double weld)
{
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<Box> boxes;
        for (const TracedOutline& outline : outlines)
            boxes.push_back(boxOf(outline.points));
        std::vector<std::vector<char>> marked(outlines.size());
        for (std::size_t i = 0; i < outlines.size(); ++i)
            marked[i].assign(outlines[i].points.size(), 0);
        bool any = false;
        const auto markConflict = [&](std::size_t i, std::size_t k, std::size_t j, std::size_t m) {
            const Point2D& a = outlines[i].points[k];
            const Point2D b = chordEnd(outlines[i], k);
            const Point2D& c = outlines[j].points[m];
            const Point2D d = chordEnd(outlines[j], m);
            if (!boxOf(a, b).meets(boxOf(c, d), weld) || !conflict(a, b, c, d, weld))
                return;
            // The longer of the two, unless it follows no curve.
            const bool firstLonger = a.distanceTo(b) >= c.distanceTo(d);
            const ChordRef split = (firstLonger && outlines[i].chordCurves[k] != nullptr) ||
                                           outlines[j].chordCurves[m] == nullptr
                                       ? ChordRef{i, k}
                                       : ChordRef{j, m};
            marked[split.outline][split.chord] = 1;
            any = true;
        };
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            // A loop may touch itself too, where a region narrows to a point between two of its
            // own curves (a piece of a crescent cut off beside its touching point).
            for (const auto& [k, m] : nearbyChordPairs(outlines[i], weld))
                markConflict(i, k, i, m);
            for (std::size_t j = i + 1; j < outlines.size(); ++j) {
                if (!boxes[i].meets(boxes[j], weld))
                    continue;
                const std::vector<std::size_t> near = chordsNear(outlines[i], boxes[j], weld);
                const std::vector<std::size_t> nearOther = chordsNear(outlines[j], boxes[i], weld);
                for (const std::size_t k : near)
                    for (const std::size_t m : nearOther)
                        markConflict(i, k, j, m);
            }
        }
        if (!any)
            return;
        for (std::size_t i = 0; i < outlines.size(); ++i)
            splitChords(outlines[i], marked[i], weld);
    }
}

} // namespace orn::geometry::trimmed_surface
