/*
 * Draws straight-edged nets in a plane and carries each edge onto a closed-form sheet as an exact
 * curve, not a fit. A net builder fills the nodes, edges, rim and face count; carriedNet maps the
 * edges through carriedEdge, takes the sheet's distance and normal from setTruth, and places the
 * result last. carriedArea works apart from that, summing areaElement over the cells insideRim
 * accepts. carriedEdge, setTruth and areaElement each switch on the carrier's kind and must
 * describe the same map, so a new kind needs a branch in all three and a name in kSheets.
 */
#include "multipatch/crowded_nets.h"

#include "multipatch/hunt_made.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <sstream>

namespace tolvane_test {

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;

constexpr double kDegree = std::numbers::pi / 180;

Eigen::Vector2d direction(double degrees)
{
    return {std::cos(degrees * kDegree), std::sin(degrees * kDegree)};
}

// d turned a quarter turn counterclockwise, its length kept: (1, 0) gives (0, 1).
Eigen::Vector2d across(const Eigen::Vector2d& d)
{
    return {-d.y(), d.x()};
}

// The saddle's height over p and its gradient there in the plane.
double saddleHeight(const Carrier& c, const Eigen::Vector2d& p)
{
    return c.k * c.m1.dot(p) * c.m2.dot(p);
}

Eigen::Vector2d saddleSlope(const Carrier& c, const Eigen::Vector2d& p)
{
    // The product rule on k (m1 · p) (m2 · p). With k = 1 and the axes as m1 and m2, p = (2, 3)
    // has height 6 and slope (3, 2).
    return c.k * (c.m2.dot(p) * c.m1 + c.m1.dot(p) * c.m2);
}

constexpr double kTorusAxis = 2.0;
constexpr double kTorusTube = 0.5;

// The torus's point at the tangents of the half angles p = (tan(around / 2), tan(tube / 2)), times
// the weight (1 + p.x²) (1 + p.y²) that makes it a polynomial of degree 4 along a line.
Eigen::Vector4d onTorus(const Eigen::Vector2d& p)
{
    // With t the tangent of a half angle, the cosine is (1 - t²) / (1 + t²) and the sine 2t / (1 +
    // t²); multiplying by both denominators clears the fractions. p = (1, 0) gives (0, 5, 0, 2),
    // the point (0, 2.5, 0) on the outer equator. The weight is at least 1, but an angle of half a
    // turn lies at infinity, so no net reaches it.
    const double round = 1 + p.x() * p.x(), tube = 1 + p.y() * p.y();
    const double ring = kTorusAxis * tube + kTorusTube * (1 - p.y() * p.y());
    return {ring * (1 - p.x() * p.x()), ring * 2 * p.x(), kTorusTube * 2 * p.y() * round, round * tube};
}

Eigen::Vector3d onCylinder(const Eigen::Vector2d& p)
{
    // Scales (1, x, y) until its distance from the z axis is 1: p = (0.75, 1) has the divisor 1.25
    // and lands on (0.8, 0.6, 0.8). Just the half of the cylinder with x > 0 can be reached.
    return Eigen::Vector3d(1.0, p.x(), p.y()) / std::hypot(1.0, p.x());
}

HuntCurve carriedEdge(const Carrier& c, const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start, int end)
{
    switch (c.kind) {
    case CarrierKind::Plane:
        return tolvane::test_support::huntLine({a.x(), a.y(), 0.0}, {b.x(), b.y(), 0.0}, start, end);
    case CarrierKind::Saddle:
        // Along the segment both dot products are linear in t, so the height is quadratic and
        // degree 2 with weight 1 is exact. The carrier and the ends are captured by value, because
        // the curve outlives this call.
        return {[c, a, b](double t) {
                    const Eigen::Vector2d p = a + t * (b - a);
                    return Eigen::Vector4d(p.x(), p.y(), saddleHeight(c, p), 1.0);
                },
                2, start, end, {}};
    case CarrierKind::Sphere:
        return tolvane::test_support::huntArc(Eigen::Vector3d::Zero(), Eigen::Vector3d(a.x(), a.y(), 1.0).normalized(),
                                              Eigen::Vector3d(b.x(), b.y(), 1.0).normalized(), start, end);
    case CarrierKind::Cylinder: {
        const Eigen::Vector3d from = onCylinder(a);
        const Eigen::Vector3d to = onCylinder(b);
        const Eigen::Vector3d normal = from.cross(to);
        // The z of the cross product is proportional to b.x - a.x. For an edge parallel to the
        // axis it vanishes and the divisions below would blow up, so that edge is drawn as the
        // straight ruling it is.
        if (std::abs(b.x() - a.x()) < 1e-12 * (b - a).norm())
            return tolvane::test_support::huntLine(from, to, start, end);
        // The section's plane z = alpha x + beta y over the circle's arc in z = 0.
        const double alpha = -normal.x() / normal.z();
        const double beta = -normal.y() / normal.z();
        HuntCurve arc = tolvane::test_support::huntArc(Eigen::Vector3d::Zero(), {from.x(), from.y(), 0.0},
                                                       {to.x(), to.y(), 0.0}, start, end);
        // Copied out before the member is replaced, since the new function calls the old one.
        const auto circle = arc.homogeneous;
        arc.homogeneous = [circle, alpha, beta](double t) {
            Eigen::Vector4d h = circle(t);
            // The plane passes through the origin, so its equation has no constant term and holds
            // for the weighted coordinates as they stand. The weight and the degree of the arc
            // stay as they were.
            h.z() = alpha * h.x() + beta * h.y();
            return h;
        };
        return arc;
    }
    case CarrierKind::Torus:
        return {[a, b](double t) { return onTorus(a + t * (b - a)); }, 4, start, end, {}};
    }
    throw std::logic_error("no such carrier");
}

// Gives the network its distance and outward normal in the sheet's own coordinates, before any
// placement. The outside measure is zero at every point, so it says nothing about the rim.
void setTruth(HuntNetwork& network, const Carrier& c)
{
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    switch (c.kind) {
    case CarrierKind::Plane:
        network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
        network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
        return;
    case CarrierKind::Saddle:
        network.off_surface = [c](const Eigen::Vector3d& p) {
            const Eigen::Vector2d q = p.head<2>();
            // The vertical gap over the length of (slope, 1) is the distance to first order: a gap
            // of 0.1 where the slope is 1 counts as about 0.071.
            return std::abs(p.z() - saddleHeight(c, q)) / std::hypot(1.0, saddleSlope(c, q).norm());
        };
        network.outward = [c](const Eigen::Vector3d& p) {
            const Eigen::Vector2d slope = saddleSlope(c, p.head<2>());
            return Eigen::Vector3d(-slope.x(), -slope.y(), 1.0).normalized().eval();
        };
        return;
    case CarrierKind::Sphere:
        setEllipsoidTruth(network, Eigen::Vector3d::Ones());
        return;
    case CarrierKind::Cylinder:
        network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
        network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized().eval(); };
        return;
    case CarrierKind::Torus: {
        // The way from the nearest point of the tube's centre circle to p; its length less the
        // tube's radius is the distance, its direction the normal. The result is made a Vector3d
        // at once so that no lazy expression refers to the local round after the return.
        const auto fromTube = [](const Eigen::Vector3d& p) {
            const Eigen::Vector2d round = p.head<2>().normalized();
            return Eigen::Vector3d(p - Eigen::Vector3d(kTorusAxis * round.x(), kTorusAxis * round.y(), 0.0));
        };
        network.off_surface = [fromTube](const Eigen::Vector3d& p) { return std::abs(fromTube(p).norm() - kTorusTube); };
        network.outward = [fromTube](const Eigen::Vector3d& p) { return fromTube(p).normalized().eval(); };
        return;
    }
    }
}

// How much sheet area a unit of plane area at p becomes under the map carriedEdge uses.
double areaElement(const Carrier& c, const Eigen::Vector2d& p)
{
    switch (c.kind) {
    case CarrierKind::Plane:
        return 1.0;
    case CarrierKind::Saddle:
        return std::hypot(1.0, saddleSlope(c, p).norm());
    case CarrierKind::Sphere:
        return std::pow(1.0 + p.squaredNorm(), -1.5);
    case CarrierKind::Cylinder:
        // The angle round the axis is atan x, which gives 1 / (1 + x²), and the height y / sqrt(1
        // + x²) gives the remaining half power.
        return std::pow(1.0 + p.x() * p.x(), -1.5);
    case CarrierKind::Torus: {
        const double round = 1 + p.x() * p.x(), tube = 1 + p.y() * p.y();
        // The torus's element in its two angles, tube radius times distance from the axis, times 2
        // / (1 + t²) for each half-angle tangent. At the origin that is 0.5 · 2.5 · 4 = 5.
        return kTorusTube * (kTorusAxis + kTorusTube * (1 - p.y() * p.y()) / tube) * 4 / (round * tube);
    }
    }
    throw std::logic_error("no such carrier");
}

// Counts the rim's edges crossed by a ray from p towards larger x; an odd count is inside,
// whichever way the rim runs.
bool insideRim(const PlanarNet& net, const Eigen::Vector2d& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = net.rim.size() - 1; i < net.rim.size(); j = i++) {
        const Eigen::Vector2d& a = net.nodes[net.rim[i]];
        const Eigen::Vector2d& b = net.nodes[net.rim[j]];
        // Comparing with > on both ends counts a node at p's height for one of its two edges where
        // the rim passes through it, and skips level edges, so the division is never by zero.
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
    }
    return inside;
}

} // namespace

PlanarNet unevenFan(const std::vector<double>& gaps, const Eigen::Vector2d& centre, double radius)
{
    if (std::abs(std::accumulate(gaps.begin(), gaps.end(), 0.0) - 360.0) > 1e-9)
        throw std::invalid_argument("a fan's gaps must close the turn");
    const int spokes = static_cast<int>(gaps.size());
    std::ostringstream name;
    name << "fan of " << spokes << " triangles, gaps";
    PlanarNet net{"", {centre}, {}, {}, spokes};
    double angle = 17.0;
    for (int k = 0; k < spokes; ++k) {
        // The spoke is placed before the angle moves on, so gaps[k] lies between spokes k and k +
        // 1 and the last gap leads back to the first spoke.
        net.nodes.push_back(centre + radius * (1 + 0.15 * std::sin(3.0 * k)) * direction(angle));
        angle += gaps[k];
        name << " " << gaps[k];
    }
    for (int k = 0; k < spokes; ++k) {
        net.edges.emplace_back(0, k + 1);
        // Node 0 is the centre and the spokes' ends are 1 to n; with 5 spokes the last chord joins
        // 5 to 1.
        net.edges.emplace_back(k + 1, (k + 1) % spokes + 1);
        net.rim.push_back(k + 1);
    }
    net.name = name.str();
    return net;
}

PlanarNet skewLattice(int rows, int columns, double crossing, double turn, double step, const Eigen::Vector2d& centre)
{
    const Eigen::Vector2d d1 = step * direction(turn);
    const Eigen::Vector2d d2 = step * direction(turn + crossing);
    const Eigen::Vector2d origin = centre - (columns * d1 + rows * d2) / 2;
    std::ostringstream name;
    name << rows << " x " << columns << " rhombi crossing at " << crossing << " deg";
    PlanarNet net{name.str(), {}, {}, {}, rows * columns};
    // Nodes are numbered row by row, columns + 1 to a row: with 3 columns, i = 2 and j = 1 is node
    // 6.
    const auto node = [columns](int i, int j) { return j * (columns + 1) + i; };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            net.nodes.push_back(origin + i * d1 + j * d2);
            if (i < columns)
                net.edges.emplace_back(node(i, j), node(i + 1, j));
            if (j < rows)
                net.edges.emplace_back(node(i, j), node(i, j + 1));
        }
    // Four runs round the border, each stopping short of the corner that opens the next, so no
    // corner comes twice. One row of two columns gives 0, 1, 2, 5, 4, 3.
    for (int i = 0; i < columns; ++i)
        net.rim.push_back(node(i, 0));
    for (int j = 0; j < rows; ++j)
        net.rim.push_back(node(columns, j));
    for (int i = columns; i > 0; --i)
        net.rim.push_back(node(i, rows));
    for (int j = rows; j > 0; --j)
        net.rim.push_back(node(0, j));
    return net;
}

PlanarNet defectRing(const std::vector<int>& bends, bool centre_node, const Eigen::Vector2d& centre, double inner,
                     double outer)
{
    const int sides = static_cast<int>(bends.size());
    std::ostringstream name;
    name << "ring round a " << (centre_node ? "node of valence " : "face of ") << sides << ", bends";
    PlanarNet net;
    // The ring has one face a side; inside it lie as many triangles again or a single face. Five
    // sides give 10 or 6.
    net.faces = (centre_node ? sides : 1) + sides;
    // Spoke k at an uneven angle; its inner corner node 2k, its rim node 2k + 1, the bends after.
    std::vector<double> angles;
    for (int k = 0; k < sides; ++k)
        angles.push_back(360.0 * k / sides + 9.0 * std::sin(2.0 * k + 1));
    for (int k = 0; k < sides; ++k) {
        net.nodes.push_back(centre + inner * direction(angles[k]));
        net.nodes.push_back(centre + outer * direction(angles[k]));
    }
    for (int k = 0; k < sides; ++k) {
        const int next = (k + 1) % sides;
        net.edges.emplace_back(2 * k, 2 * next);
        net.edges.emplace_back(2 * k, 2 * k + 1);
        // The last sector runs past the full turn back to spoke 0, so 360 is added to keep its
        // span positive.
        const double span = (next == 0 ? angles[0] + 360.0 : angles[next]) - angles[k];
        int from = 2 * k + 1;
        net.rim.push_back(from);
        for (int b = 1; b <= bends[k]; ++b) {
            // The bends cut the span evenly: two of them stand at a third and two thirds of it.
            // They are numbered after all the spokes' nodes, which keeps 2k and 2k + 1 valid.
            net.nodes.push_back(centre + outer * direction(angles[k] + span * b / (bends[k] + 1)));
            const int bend = static_cast<int>(net.nodes.size()) - 1;
            net.edges.emplace_back(from, bend);
            net.rim.push_back(bend);
            from = bend;
        }
        net.edges.emplace_back(from, 2 * next + 1);
        name << " " << bends[k];
    }
    if (centre_node) {
        // Appended last so that no earlier node's number shifts.
        net.nodes.push_back(centre);
        for (int k = 0; k < sides; ++k)
            net.edges.emplace_back(static_cast<int>(net.nodes.size()) - 1, 2 * k);
    }
    net.name = name.str();
    return net;
}

// Each m is normal to one ruling direction, so its product with p is constant along lines that way
// and the height there is linear.
Carrier ruledSaddle(double k, double crossing, double turn)
{
    return {CarrierKind::Saddle, k, across(direction(turn)), across(direction(turn + crossing))};
}

HuntNetwork carriedNet(const PlanarNet& net, const Carrier& carrier,
                       const tolvane::test_support::HuntPlacement& placed)
{
    // Indexed by the kind's value, so the order must be that of CarrierKind.
    static const char* const kSheets[] = {"the plane", "the saddle", "the sphere", "the cylinder", "the torus"};
    HuntNetwork network;
    network.faces = net.faces;
    // The network's nodes count from 1, the net's from 0.
    for (const auto& [a, b] : net.edges)
        network.curves.push_back(carriedEdge(carrier, net.nodes[a], net.nodes[b], a + 1, b + 1));
    setTruth(network, carrier);
    std::ostringstream name;
    name << net.name << " on " << kSheets[static_cast<int>(carrier.kind)];
    tolvane::test_support::placeHuntNetwork(network, placed, name);
    return network;
}

// Midpoint rule over the rim's bounding box. A cell counts whole or not at all by its midpoint, so
// cells the rim cuts are in error by part of a cell. The rim must not be empty.
double carriedArea(const PlanarNet& net, const Carrier& carrier)
{
    constexpr int kCells = 1200;
    Eigen::Vector2d lo = net.nodes[net.rim.front()], hi = lo;
    for (int n : net.rim) {
        lo = lo.cwiseMin(net.nodes[n]);
        hi = hi.cwiseMax(net.nodes[n]);
    }
    const Eigen::Vector2d cell = (hi - lo) / kCells;
    double area = 0.0;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const Eigen::Vector2d p = lo + Eigen::Vector2d((i + 0.5) * cell.x(), (j + 0.5) * cell.y());
            if (insideRim(net, p))
                area += areaElement(carrier, p);
        }
    return area * cell.x() * cell.y();
}

} // namespace tolvane_test
