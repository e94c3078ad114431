/*
 * Draws random closed frames in a plane, hands their sides to the flat curve interface, and keeps
 * the matching outline in plane coordinates as the truth for a fill. A generator draws the scale
 * and the plane first, then the corners at unit size, and places them by world = origin + scale (x
 * e1 + y e2). The member functions undo that map and measure against the stored outline, so
 * outline, plane and curves must change together. The draws come from one random stream, and a
 * draw added or moved changes what a seed gives from there on.
 */
#include "support/hard_fill_loops.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <limits>

#include <algorithm>
#include <sstream>

namespace tolvane::test_support {

// Inverts the placing by dotting with e1 and e2, which needs no matrix inverse because the two are
// unit vectors at right angles. The part along the normal drops out, so a point off the plane
// gives the place of its foot.
Eigen::Vector2d QuickTurnLoop::local(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = (point - origin) / scale;
    return {d.dot(e1), d.dot(e2)};
}

double QuickTurnLoop::area() const
{
    double twice = 0.0;
    // The modulo closes the loop from the last vertex to the first, and a counter-clockwise
    // outline gives a positive sum. A tooth leaning forward with width and height 0.04 cuts 0.5 *
    // 0.04 * 0.04 = 0.0008 from the unit square, which leaves 0.9992 scale².
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Eigen::Vector2d& p = outline[k];
        const Eigen::Vector2d& q = outline[(k + 1) % outline.size()];
        twice += p.x() * q.y() - p.y() * q.x();
    }
    return 0.5 * twice * scale * scale;
}

QuickTurnLoop quickTurnLoop(HardInputRandom& random, QuickTurn turn)
{
    QuickTurnLoop loop;
    loop.turn = turn;
    loop.scale = random.logUniform(1e-4, 1e5);
    const auto axis = random.unitVector();
    const Eigen::Vector3d normal(axis[0], axis[1], axis[2]);
    // normal x e1 completes a right-handed set, so e1 x e2 is the drawn normal again and the
    // outline runs counter-clockwise seen from the normal's tip.
    loop.e1 = normal.unitOrthogonal();
    loop.e2 = normal.cross(loop.e1);
    if (random.chance(0.5)) {
        const auto towards = random.unitVector();
        loop.origin = random.uniform(1.0, 1e3) * loop.scale * Eigen::Vector3d(towards[0], towards[1], towards[2]);
    }
    // The width is at most 2 * 0.05 = 0.1, so a tooth placed between 0.3 and 0.7 keeps its
    // vertices between 0.2 and 0.8, clear of the side's ends.
    const double along = random.uniform(0.3, 0.7);
    const double height = random.uniform(0.005, 0.05);
    const double width = random.uniform(0.5, 2.0) * height;
    // The tooth's vertices between the side's ends: where it leaves the side, its tip, and where
    // it comes back.
    std::vector<Eigen::Vector2d> tooth;
    switch (turn) {
    case QuickTurn::LeansForward:
        tooth = {{along - 0.5 * width, 0.0}, {along, height}, {along + 0.5 * width, 0.0}};
        break;
    case QuickTurn::LeansBack:
        // The tip lies behind the vertex where the tooth starts: at 0.5 with width 0.04 the side
        // runs from x = 0.5 back to 0.46 and on to 0.54.
        tooth = {{along, 0.0}, {along - width, height}, {along + width, 0.0}};
        break;
    case QuickTurn::ReachesAcross:
        // The tip's y is 1 and not the drawn height, which puts it on the side from (1, 1) to (0,
        // 1). The height still counts through the width.
        tooth = {{along, 0.0}, {along + 0.5 * width, 1.0}, {along + width, 0.0}};
        break;
    }
    loop.outline = {{0.0, 0.0}};
    loop.outline.insert(loop.outline.end(), tooth.begin(), tooth.end());
    for (const Eigen::Vector2d& corner : {Eigen::Vector2d(1, 0), Eigen::Vector2d(1, 1), Eigen::Vector2d(0, 1)})
        loop.outline.push_back(corner);

    // The side's vertices at fractions of its interval: the tooth's two legs each run through
    // `share` of it, the rest in proportion to the way along the side.
    const double share = random.logUniform(1e-6, 1e-3);
    // The legs take 2 share of the interval, and the flat stretches split the rest in the ratio
    // along to 1 - along. With along 0.5 and share 1e-3 the fractions are 0, 0.499, 0.5, 0.501 and
    // 1.
    const double leaves = along * (1.0 - 2.0 * share);
    loop.side_fractions = {0.0, leaves, leaves + share, leaves + 2.0 * share, 1.0};
    const auto [start, end] = random.domain();
    // Five points of degree 1 need 5 + 1 + 1 = 7 knots. The loop adds one for each point, and the
    // extra start here and end after it double the end knots, so the side passes its i-th point at
    // side_fractions[i].
    std::vector<double> knots = {start};
    std::vector<double> points;
    for (std::size_t i = 0; i < 5; ++i) {
        knots.push_back(start + (end - start) * loop.side_fractions[i]);
        const Eigen::Vector2d p = i < 4 ? loop.outline[i] : Eigen::Vector2d(1, 0);
        const Eigen::Vector3d w = loop.origin + loop.scale * (p.x() * loop.e1 + p.y() * loop.e2);
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    knots.push_back(end);
    loop.curve_ids.push_back(create_curve_bspline(points.data(), 5, knots.data(), 7, 1));
    // The result is made a Vector3d inside the lambda: otherwise the return type would be an Eigen
    // expression that refers to temporaries already gone when the caller reads it.
    const auto world = [&](const Eigen::Vector2d& p) {
        return Eigen::Vector3d(loop.origin + loop.scale * (p.x() * loop.e1 + p.y() * loop.e2));
    };
    // The walk begins at (1, 0), where the spline ends, and comes back to (0, 0), where it starts,
    // so the three lines close the loop head to tail.
    const std::vector<Eigen::Vector2d> corners = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        const Eigen::Vector3d a = world(corners[k]);
        const Eigen::Vector3d b = world(corners[k + 1]);
        loop.curve_ids.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    }
    std::ostringstream name;
    name << (turn == QuickTurn::LeansForward ? "leaning forward" : turn == QuickTurn::LeansBack ? "leaning back"
                                                                                              : "reaching across")
         << ", tooth at " << along << " of height " << height << " through " << share << " of the side's parameter"
         << ", scale " << loop.scale << ", shift " << loop.origin.norm() << ", domain [" << start << ", " << end << "]";
    loop.name = name.str();
    return loop;
}

namespace {

// A plane through the origin or a thousand sizes out, turned any way.
void placeFrame(HardInputRandom& random, double scale, Eigen::Vector3d& origin, Eigen::Vector3d& e1,
                Eigen::Vector3d& e2)
{
    const auto axis = random.unitVector();
    const Eigen::Vector3d normal(axis[0], axis[1], axis[2]);
    e1 = normal.unitOrthogonal();
    e2 = normal.cross(e1);
    origin = Eigen::Vector3d::Zero();
    if (random.chance(0.5)) {
        const auto towards = random.unitVector();
        origin = random.uniform(1.0, 1e3) * scale * Eigen::Vector3d(towards[0], towards[1], towards[2]);
    }
}

// Signed area at unit size, positive for a counter-clockwise polygon. drawLines reads the sign and
// QuadFrame::area the value, so an absolute value here would break the first.
double shoelace(const std::vector<Eigen::Vector2d>& polygon)
{
    double twice = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Eigen::Vector2d& p = polygon[k];
        const Eigen::Vector2d& q = polygon[(k + 1) % polygon.size()];
        twice += p.x() * q.y() - p.y() * q.x();
    }
    return 0.5 * twice;
}

// The frame's lines, counter-clockwise round its corners in the plane, handed over in a random
// order and each drawn either way; its scale and shift added to its name.
void drawLines(HardInputRandom& random, QuadFrame& frame, std::ostringstream& name)
{
    if (shoelace(frame.corners) < 0.0)
        std::reverse(frame.corners.begin(), frame.corners.end());
    const auto world = [&](const Eigen::Vector2d& p) {
        return Eigen::Vector3d(frame.origin + frame.scale * (p.x() * frame.e1 + p.y() * frame.e2));
    };
    // Number k stands for the side from corner k to the next, and 3 joins the last corner to the
    // first, so the frame must have four corners here. The corners keep their loop order while the
    // curves are shuffled: curve_ids[k] need not start at corners[k].
    std::vector<int> order = {0, 1, 2, 3};
    std::shuffle(order.begin(), order.end(), random.engine());
    for (const int k : order) {
        Eigen::Vector3d a = world(frame.corners[static_cast<std::size_t>(k)]);
        Eigen::Vector3d b = world(frame.corners[static_cast<std::size_t>((k + 1) % 4)]);
        if (random.chance(0.5))
            std::swap(a, b);
        frame.curve_ids.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    }
    name << ", scale " << frame.scale << ", shift " << frame.origin.norm();
    frame.name = name.str();
}

// Whether the quadrilateral turns the same way at every corner.
bool convex(const std::vector<Eigen::Vector2d>& corners)
{
    // Counts left turns by the sign of the cross product of neighbouring sides. A unit square
    // gives 4; the dart (0, 0), (0.5, 0.1), (1, 0), (0.5, 0.8) gives 3 and fails. A straight
    // corner counts as not left, so a counter-clockwise frame with one is refused too.
    int left = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Eigen::Vector2d a = corners[(k + 1) % 4] - corners[k], b = corners[(k + 2) % 4] - corners[(k + 1) % 4];
        left += a.x() * b.y() - a.y() * b.x() > 0.0 ? 1 : 0;
    }
    return left == 0 || left == 4;
}

} // namespace

Eigen::Vector2d QuadFrame::local(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = (point - origin) / scale;
    return {d.dot(e1), d.dot(e2)};
}

double QuadFrame::area() const
{
    return shoelace(corners) * scale * scale;
}

double QuadFrame::outside(const Eigen::Vector3d& point) const
{
    const Eigen::Vector2d p = local(point);
    bool in = false;
    double nearest = std::numeric_limits<double>::infinity();
    // j trails k by one and starts at the last corner, so the closing side is visited too. A side
    // flips the flag if a ray towards +x crosses it, and it may also lower the nearest distance,
    // which matters when the flag ends false.
    for (std::size_t k = 0, j = corners.size() - 1; k < corners.size(); j = k++) {
        const Eigen::Vector2d& a = corners[k];
        const Eigen::Vector2d& b = corners[j];
        // The uneven comparison keeps a vertex level with the point from counting twice, and skips
        // a level side before the division by its zero height. In the unit square (0.5, 0.5)
        // crosses the side at x = 1 alone and is inside; (2, 0.5) crosses none and lies 1 * scale
        // outside.
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
        const Eigen::Vector2d ab = b - a;
        // Clamping holds the foot to the side itself, so past an end the distance is to the
        // corner. Neighbouring corners must differ, or the quotient is 0 / 0.
        const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
        nearest = std::min(nearest, (a + t * ab - p).norm());
    }
    return in ? 0.0 : nearest * scale;
}

QuadFrame quadFrame(HardInputRandom& random, bool reflex)
{
    QuadFrame frame;
    frame.reflex = reflex;
    frame.scale = random.logUniform(1e-4, 1e5);
    placeFrame(random, frame.scale, frame.origin, frame.e1, frame.e2);
    std::ostringstream name;
    if (reflex) {
        // A triangle, and a corner pushed in from its base towards its apex: counter-clockwise, the
        // loop turns back at it.
        const double apex_height = random.uniform(0.3, 1.0);
        const Eigen::Vector2d apex(random.uniform(0.2, 0.8), apex_height);
        // At 0.3 of the apex height the triangle still spans x from at most 0.24 to at least 0.76,
        // so a pushed corner with x between 0.3 and 0.7 stays inside it.
        const double depth = random.logUniform(1e-4, 0.3) * apex.y();
        const Eigen::Vector2d pushed(random.uniform(0.3, 0.7), depth);
        frame.corners = {{0.0, 0.0}, pushed, {1.0, 0.0}, apex};
        name << "dart pushed in by " << depth;
    } else {
        switch (random.integer(0, 2)) {
        case 0: {
            const double thin = random.logUniform(1e-3, 1.0);
            frame.corners = {{0.0, 0.0}, {1.0, random.uniform(-0.5, 0.5) * thin}, {1.0 + random.uniform(0.0, 1.0), thin},
                             {random.uniform(0.0, 0.5), thin}};
            name << "sliver " << thin << " thin";
            break;
        }
        case 1: {
            const double corner = random.uniform(2.0, 5.0) * 3.14159265358979323846 / 180.0;
            // The far corner must lie beyond x = 1, where the kite is widest, or the frame would
            // turn back there. At 5 degrees and reach 1.05 the half width 0.0437 over 0.05 makes
            // the far corner about 82 degrees; at reach 2 both are 5.
            const double reach = random.uniform(1.05, 2.0);
            frame.corners = {{0.0, 0.0}, {1.0, -std::tan(0.5 * corner)}, {reach, 0.0}, {1.0, std::tan(0.5 * corner)}};
            name << "kite of corner " << corner << " rad";
            break;
        }
        default: {
            // Nearly a line: the base bowed out by a hair.
            const double rise = random.logUniform(1e-4, 1e-2);
            frame.corners = {{0.0, 0.0}, {random.uniform(0.3, 0.7), -rise}, {1.0, 0.0}, {random.uniform(0.3, 0.7), rise}};
            name << "nearly a line, " << rise << " wide";
            break;
        }
        }
    }
    drawLines(random, frame, name);
    return frame;
}

QuadFrame cornerFrame(HardInputRandom& random)
{
    constexpr double degree = 3.14159265358979323846 / 180.0;
    QuadFrame frame;
    frame.scale = random.logUniform(1e-4, 1e5);
    placeFrame(random, frame.scale, frame.origin, frame.e1, frame.e2);
    std::ostringstream name;
    name.precision(3);
    // Scale and plane are drawn once, and the shape is redrawn until it is convex. The name is
    // emptied at each try, or the text of a refused shape would stay in it.
    do {
        name.str("");
        switch (random.integer(0, 2)) {
        case 0: {
            // A corner of 1 to 5 degrees between sides of 1 and 0.05 to 1, the frame closed by a
            // corner bowed out off the chord between their ends.
            const double corner = random.uniform(1.0, 5.0) * degree, length = random.logUniform(0.05, 1.0);
            const Eigen::Vector2d b(1.0, 0.0), d = length * Eigen::Vector2d(std::cos(corner), std::sin(corner));
            const Eigen::Vector2d chord = d - b;
            // The chord turned by a quarter points away from the corner at the origin. Strong
            // bowing beside a short side can make the loop turn right at d: corner 3 degrees,
            // length 0.05 and factor 0.4 do so, and the loop draws again.
            frame.corners = {{0.0, 0.0}, b, 0.5 * (b + d) + random.uniform(0.05, 0.4) * Eigen::Vector2d(chord.y(), -chord.x()), d};
            name << "corner of " << corner / degree << " degrees, sides 1 and " << length;
            break;
        }
        case 1: {
            // A triangle with a corner of 170 to 179.9 degrees on one side: the side bent by 0.1 to 10.
            const double bend = random.logUniform(0.1, 10.0) * degree, at = random.uniform(0.2, 0.8);
            const double apex_height = random.uniform(0.3, 1.0);
            const Eigen::Vector2d apex(random.uniform(0.2, 0.8), apex_height);
            const Eigen::Vector2d along = apex - Eigen::Vector2d(1.0, 0.0);
            const Eigen::Vector2d out(along.y(), -along.x());
            // The offset tan(bend) at (1 - at), in side lengths, tilts the two parts by about bend
            // (1 - at) and bend at, which add up to the bend. For 10 degrees at the middle it is
            // 0.044, and each part tilts by 5.04 degrees.
            const Eigen::Vector2d bent = Eigen::Vector2d(1.0, 0.0) + at * along +
                                         std::tan(bend) * at * (1.0 - at) * along.norm() / out.norm() * out;
            frame.corners = {{0.0, 0.0}, {1.0, 0.0}, bent, apex};
            name << "corner of " << 180.0 - bend / degree << " degrees";
            break;
        }
        default: {
            // One side 1e-3 to 1e-2 of the others, anywhere along one end.
            const double shortSide = random.logUniform(1e-3, 1e-2), turn = random.uniform(60.0, 120.0) * degree;
            frame.corners = {{0.0, 0.0}, {1.0, 0.0},
                             {1.0 + shortSide * std::cos(turn), shortSide * std::sin(turn)},
                             {random.uniform(-0.3, 0.5), random.uniform(0.5, 1.5)}};
            name << "short side of " << shortSide;
            break;
        }
        }
    } while (!convex(frame.corners));
    drawLines(random, frame, name);
    return frame;
}

QuadFrame tangentCornerFrame(HardInputRandom& random)
{
    constexpr double degree = 3.14159265358979323846 / 180.0;
    constexpr int kArcSteps = 500;
    QuadFrame frame;
    frame.scale = random.logUniform(1e-3, 1e3);
    placeFrame(random, frame.scale, frame.origin, frame.e1, frame.e2);
    const double corner = random.uniform(1.0, 5.0) * degree, reach = random.uniform(0.2, 0.8);
    const Eigen::Vector2d a(0.0, 0.0), b(1.0, 0.0), c(1.0, random.uniform(0.05, 0.6));
    const double d_height = random.uniform(0.05, 0.6);
    const Eigen::Vector2d d(random.uniform(0.0, 0.9), d_height);
    // This is the middle control point of a quadratic Bézier arc from d to a. Such an arc ends
    // along the line from its middle point, so it meets the side from a to b at the drawn corner
    // whatever the reach.
    const Eigen::Vector2d middle = reach * Eigen::Vector2d(std::cos(corner), std::sin(corner));
    frame.corners = {a, b, c, d};
    // The ends t = 0 and t = 1 are d and a, already in the outline, so 499 inner points are added,
    // 503 in all. The order from d to a continues the loop. Helpers that count on four corners,
    // such as drawLines, do not fit this frame.
    for (int k = 1; k < kArcSteps; ++k) {
        const double t = static_cast<double>(k) / kArcSteps;
        frame.corners.push_back((1 - t) * (1 - t) * d + 2 * t * (1 - t) * middle + t * t * a);
    }
    const auto world = [&](const Eigen::Vector2d& p) {
        return Eigen::Vector3d(frame.origin + frame.scale * (p.x() * frame.e1 + p.y() * frame.e2));
    };
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}}) {
        const Eigen::Vector3d p = world(from), q = world(to);
        frame.curve_ids.push_back(create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z()));
    }
    std::vector<double> arc;
    // Three control points of degree 2 with clamped ends make one Bézier span, the same arc as
    // sampled above. Changing the points in one place means changing them in the other.
    for (const Eigen::Vector2d& p : {d, middle, a}) {
        const Eigen::Vector3d q = world(p);
        arc.insert(arc.end(), {q.x(), q.y(), q.z()});
    }
    frame.curve_ids.push_back(create_curve_bspline_clamped(arc.data(), 3, 2));
    std::ostringstream name;
    name.precision(3);
    name << "an arc into a corner of " << corner / degree << " degrees, its middle point " << reach
         << " along the corner's side, scale " << frame.scale << ", shift " << frame.origin.norm();
    frame.name = name.str();
    return frame;
}

} // namespace tolvane::test_support
