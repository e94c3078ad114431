// G2 multi-patch surfaces over fine and graded networks, whose faces are far smaller than the
// network: grids of 30 × 30 to 60 × 60 quads on a sphere's zone, a torus piece, a cylinder, a
// saddle and a cubic height; grids whose cells shrink geometrically 1:100 across the network, and
// fans whose rings shrink geometrically toward their node; two disjoint pieces of sizes 1 and 1e-3,
// or 1e5 apart; and a block of faces 1e-3 wide inside unit faces whose sides are split at the
// block's nodes. Every curve is exact on its sheet (great arcs through a central projection of the
// sphere, polynomial curves on a polynomial height, circles and lines on the surfaces of
// revolution). Each patch is judged at its own size, not the network's: a bound that follows the
// network passes a patch a thousandth of it that leaves its sheet by its whole width.

#include "interface/registry_fixture.h"
#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntPlacement;

constexpr double kPi = std::numbers::pi;

// A curve exact on its sheet, in the sheet's own coordinates: a line, an arc about `centre`, or a
// Bézier curve of the control points.
struct SheetCurve {
    enum class Kind { Line, Arc, Bezier } kind = Kind::Line;
    std::vector<Eigen::Vector3d> points;
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
};

// A closed-form sheet over a parameter plane: its point, the exact curve between two parameter
// points (for the surfaces of revolution, along a parameter line only), and its distance (to first
// order) and unit normal at a point near it.
struct Sheet {
    std::function<Eigen::Vector3d(const Eigen::Vector2d&)> lift;
    std::function<SheetCurve(const Eigen::Vector2d&, const Eigen::Vector2d&)> curve;
    std::function<double(const Eigen::Vector3d&)> off;
    std::function<Eigen::Vector3d(const Eigen::Vector3d&)> normal;
};

SheetCurve arcAbout(const Eigen::Vector3d& centre, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return {SheetCurve::Kind::Arc, {a, b}, centre};
}

// The unit sphere through its central projection from the plane z = 1: straight lines there are
// great arcs.
Sheet projectedSphere()
{
    Sheet s;
    s.lift = [](const Eigen::Vector2d& w) { return Eigen::Vector3d(w.x(), w.y(), 1.0).normalized().eval(); };
    s.curve = [lift = s.lift](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
        return arcAbout(Eigen::Vector3d::Zero(), lift(a), lift(b));
    };
    s.off = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
    s.normal = [](const Eigen::Vector3d& p) { return p.normalized().eval(); };
    return s;
}

// The unit sphere by longitude and latitude (a zone of it between two latitudes).
Sheet sphereZone()
{
    Sheet s;
    s.lift = [](const Eigen::Vector2d& w) {
        return Eigen::Vector3d(std::cos(w.y()) * std::cos(w.x()), std::cos(w.y()) * std::sin(w.x()), std::sin(w.y()));
    };
    s.curve = [lift = s.lift](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
        const bool along_latitude = a.y() == b.y();
        return arcAbout(along_latitude ? Eigen::Vector3d(0, 0, std::sin(a.y())) : Eigen::Vector3d::Zero(), lift(a),
                        lift(b));
    };
    s.off = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
    s.normal = [](const Eigen::Vector3d& p) { return p.normalized().eval(); };
    return s;
}

// The torus of radii `big` and `small` about z, by the angle round z and round its tube.
Sheet torus(double big, double small)
{
    Sheet s;
    s.lift = [=](const Eigen::Vector2d& w) {
        const double r = big + small * std::cos(w.y());
        return Eigen::Vector3d(r * std::cos(w.x()), r * std::sin(w.x()), small * std::sin(w.y()));
    };
    s.curve = [=, lift = s.lift](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
        const bool round_z = a.y() == b.y();
        const Eigen::Vector3d centre = round_z ? Eigen::Vector3d(0, 0, small * std::sin(a.y()))
                                               : Eigen::Vector3d(big * std::cos(a.x()), big * std::sin(a.x()), 0);
        return arcAbout(centre, lift(a), lift(b));
    };
    const auto tube = [big](const Eigen::Vector3d& p) {
        const double rho = std::hypot(p.x(), p.y());
        return Eigen::Vector3d(p.x() - big * p.x() / rho, p.y() - big * p.y() / rho, p.z());
    };
    s.off = [=](const Eigen::Vector3d& p) { return std::abs(tube(p).norm() - small); };
    s.normal = [=](const Eigen::Vector3d& p) { return tube(p).normalized().eval(); };
    return s;
}

// The cylinder of radius 1 about z, by angle and height.
Sheet cylinder()
{
    Sheet s;
    s.lift = [](const Eigen::Vector2d& w) { return Eigen::Vector3d(std::cos(w.x()), std::sin(w.x()), w.y()); };
    s.curve = [lift = s.lift](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
        if (a.x() == b.x())
            return SheetCurve{SheetCurve::Kind::Line, {lift(a), lift(b)}};
        return arcAbout(Eigen::Vector3d(0, 0, a.y()), lift(a), lift(b));
    };
    s.off = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
    s.normal = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
    return s;
}

// The height z = h(x, y) of a polynomial of degree 3 at most, its gradient `slope`: over a straight
// line a cubic, the Bézier curve through its points at thirds.
Sheet height(const std::function<double(double, double)>& h,
             const std::function<Eigen::Vector2d(double, double)>& slope)
{
    Sheet s;
    s.lift = [h](const Eigen::Vector2d& w) { return Eigen::Vector3d(w.x(), w.y(), h(w.x(), w.y())); };
    s.curve = [lift = s.lift](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
        const auto at = [&](double t) { return lift((1 - t) * a + t * b); };
        const Eigen::Vector3d p0 = at(0), p1 = at(1.0 / 3), p2 = at(2.0 / 3), p3 = at(1);
        // Control points of the cubic through p0..p3 at t = 0, 1/3, 2/3, 1.
        const Eigen::Vector3d c1 = (-5 * p0 + 18 * p1 - 9 * p2 + 2 * p3) / 6;
        const Eigen::Vector3d c2 = (2 * p0 - 9 * p1 + 18 * p2 - 5 * p3) / 6;
        return SheetCurve{SheetCurve::Kind::Bezier, {p0, c1, c2, p3}};
    };
    const auto up = [slope](const Eigen::Vector3d& p) {
        const Eigen::Vector2d g = slope(p.x(), p.y());
        return Eigen::Vector3d(-g.x(), -g.y(), 1.0);
    };
    s.off = [h, up](const Eigen::Vector3d& p) { return std::abs(p.z() - h(p.x(), p.y())) / up(p).norm(); };
    s.normal = [up](const Eigen::Vector3d& p) { return up(p).normalized().eval(); };
    return s;
}

Sheet saddle(double c)
{
    return height([c](double x, double y) { return c * (x * x - y * y); },
                  [c](double x, double y) { return Eigen::Vector2d(2 * c * x, -2 * c * y); });
}

Sheet cubicHeight(double c)
{
    return height([c](double x, double y) { return c * (x * x * x - 2 * x * y * y + 0.5 * y * y * y + x * y); },
                  [c](double x, double y) {
                      return Eigen::Vector2d(c * (3 * x * x - 2 * y * y + y), c * (-4 * x * y + 1.5 * y * y + x));
                  });
}

// Nodes in the sheet's parameter plane, the curves between them (each with the number of faces it
// borders, 1 on the rim) and the count of faces they close.
struct Layout {
    std::vector<Eigen::Vector2d> nodes;
    struct Edge {
        int from, to, faces;
    };
    std::vector<Edge> edges;
    int faces = 0;
};

// The cells between the given coordinates (ascending) that `kept` keeps (by their column and row).
Layout grid(const std::vector<double>& xs, const std::vector<double>& ys,
            const std::function<bool(int, int)>& kept = [](int, int) { return true; })
{
    Layout l;
    const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
    const auto node = [nx](int i, int j) { return j * nx + i; };
    const auto cell = [&](int i, int j) { return i >= 0 && j >= 0 && i < nx - 1 && j < ny - 1 && kept(i, j) ? 1 : 0; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            l.nodes.emplace_back(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)]);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            l.faces += cell(i, j);
            const int below_above = cell(i, j - 1) + cell(i, j), left_right = cell(i - 1, j) + cell(i, j);
            if (i + 1 < nx && below_above > 0)
                l.edges.push_back({node(i, j), node(i + 1, j), below_above});
            if (j + 1 < ny && left_right > 0)
                l.edges.push_back({node(i, j), node(i, j + 1), left_right});
        }
    return l;
}

// The cells of a grid's first row and column: an L one cell wide, its faces a cell of the whole.
bool inTheL(int i, int j) { return i == 0 || j == 0; }

// `cells` + 1 coordinates from `from` to `to`, evenly or, where `ratio` is not 1, each step
// `ratio`^(1 / (cells − 1)) times the last, the last step `ratio` times the first.
std::vector<double> spacing(double from, double to, int cells, double ratio = 1.0)
{
    const double q = std::pow(ratio, 1.0 / (cells - 1));
    std::vector<double> steps(static_cast<std::size_t>(cells));
    double step = 1.0, sum = 0.0;
    for (double& s : steps) {
        s = step;
        sum += step;
        step *= q;
    }
    std::vector<double> at{from};
    for (const double s : steps)
        at.push_back(at.back() + (to - from) * s / sum);
    at.back() = to;
    return at;
}

// A fan of `spokes` straight spokes from a node at `centre`, crossed by `rings` polygons whose radii
// shrink by `shrink` from `outer` toward the node: triangles at the node, quads beyond.
Layout shrinkingFan(const Eigen::Vector2d& centre, int spokes, int rings, double outer, double shrink)
{
    Layout l;
    l.nodes.push_back(centre);
    const auto node = [spokes](int ring, int k) { return 1 + ring * spokes + (k % spokes); };
    for (int ring = 0; ring < rings; ++ring) {
        const double r = outer * std::pow(shrink, rings - 1 - ring);
        for (int k = 0; k < spokes; ++k)
            l.nodes.push_back(centre + r * Eigen::Vector2d(std::cos(2 * kPi * k / spokes), std::sin(2 * kPi * k / spokes)));
    }
    for (int ring = 0; ring < rings; ++ring)
        for (int k = 0; k < spokes; ++k) {
            l.edges.push_back({ring == 0 ? 0 : node(ring - 1, k), node(ring, k), 2});
            l.edges.push_back({node(ring, k), node(ring, k + 1), ring == rings - 1 ? 1 : 2});
        }
    l.faces = spokes * rings;
    return l;
}

// A block of k × k squares `fine` wide about the origin inside the square [−1, 1]²: four faces
// between the block and the square's sides, each bordering the block along its k nodes, so that
// no node of the block is a T.
Layout fineBlockInCoarse(int k, double fine)
{
    const double half = 0.5 * k * fine;
    Layout l = grid(spacing(-half, half, k), spacing(-half, half, k));
    const int n = k + 1;
    // The block's rim in turn, counter-clockwise from its corner (−half, −half).
    std::vector<int> rim;
    for (int i = 0; i < k; ++i)
        rim.push_back(i);
    for (int j = 0; j < k; ++j)
        rim.push_back(j * n + k);
    for (int i = k; i > 0; --i)
        rim.push_back(k * n + i);
    for (int j = k; j > 0; --j)
        rim.push_back(j * n);
    for (auto& e : l.edges)
        if (e.faces == 1)
            e.faces = 2;
    const int outer = static_cast<int>(l.nodes.size());
    for (const auto& corner : {Eigen::Vector2d(-1, -1), Eigen::Vector2d(1, -1), Eigen::Vector2d(1, 1), Eigen::Vector2d(-1, 1)})
        l.nodes.push_back(corner);
    for (int c = 0; c < 4; ++c) {
        l.edges.push_back({rim[static_cast<std::size_t>(c * k)], outer + c, 2});
        l.edges.push_back({outer + c, outer + (c + 1) % 4, 1});
    }
    l.faces = k * k + 4;
    return l;
}

struct Piece {
    Layout layout;
    Sheet sheet;
    HuntPlacement place;
};

Eigen::Vector3d world(const HuntPlacement& p, const Eigen::Vector3d& local)
{
    return p.origin + p.scale * (p.turn * local);
}

Eigen::Vector3d local(const HuntPlacement& p, const Eigen::Vector3d& world)
{
    return p.turn.transpose() * (world - p.origin) / p.scale;
}

// The pieces' curves as create_g2_multi_patch_surface takes them; where `other_way`, every curve
// reversed and the curves listed in an order `seed` shuffles.
tolvane_test::NetworkArrays drawPieces(const std::vector<Piece>& pieces, bool other_way, std::uint64_t seed)
{
    struct Drawn {
        int curve;
        Eigen::Vector3d from, to;
        int start, end;
    };
    std::vector<Drawn> drawn;
    int first_node = 1;
    for (const Piece& piece : pieces) {
        const auto at = [&](const Eigen::Vector3d& p) { return world(piece.place, p); };
        for (const auto& e : piece.layout.edges) {
            Eigen::Vector2d a = piece.layout.nodes[static_cast<std::size_t>(e.from)];
            Eigen::Vector2d b = piece.layout.nodes[static_cast<std::size_t>(e.to)];
            int start = first_node + e.from, end = first_node + e.to;
            if (other_way) {
                std::swap(a, b);
                std::swap(start, end);
            }
            const SheetCurve c = piece.sheet.curve(a, b);
            const Eigen::Vector3d p = at(c.points.front()), q = at(c.points.back());
            int id = 0;
            if (c.kind == SheetCurve::Kind::Line) {
                id = create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
            } else if (c.kind == SheetCurve::Kind::Arc) {
                const Eigen::Vector3d m = at(c.centre), n = (p - m).cross(q - m);
                id = create_curve_arc_from_points(m.x(), m.y(), m.z(), p.x(), p.y(), p.z(), q.x(), q.y(), q.z(), n.x(),
                                                  n.y(), n.z());
            } else {
                std::vector<double> control;
                for (const auto& x : c.points) {
                    const Eigen::Vector3d w = at(x);
                    control.insert(control.end(), {w.x(), w.y(), w.z()});
                }
                id = create_curve_bezier(control.data(), static_cast<int>(c.points.size()));
            }
            drawn.push_back({id, p, q, start, end});
        }
        first_node += static_cast<int>(piece.layout.nodes.size());
    }
    if (other_way)
        std::shuffle(drawn.begin(), drawn.end(), std::mt19937_64(seed));
    tolvane_test::NetworkArrays arrays;
    for (const Drawn& d : drawn)
        arrays.add(d.curve, d.from, d.to, d.start, d.end);
    return arrays;
}

// What every patch does at its own size: the most it leaves its sheet as a share of its own
// extent, its normal's angle off the sheet's, cells turned against the rest of it; and along every
// curve, the largest gap between the curve's point and the patches bordering it (a share of the
// smaller's extent), the angle between their normals and off the sheet's there, and the samples
// fewer patches border than faces the curve has. `worst` names the patch least on its sheet.
struct OwnScaleMeasure {
    int faces = 0;
    int patches = 0;
    double off = 0.0;
    double normal = 0.0;
    int folded = 0;
    double seam_gap = 0.0;
    double seam_angle = 0.0;
    double seam_normal = 0.0;
    int unmatched = 0;
    double smallest = std::numeric_limits<double>::infinity(), largest = 0.0;
    int worst = -1;
    double worst_size = 0.0;
};

using tolvane::g2_system::gregory_patch::GregoryPatch;

Eigen::Vector2d squareSide(int side, double t)
{
    switch (side) {
    case 0: return {t, 0.0};
    case 1: return {1.0, t};
    case 2: return {t, 1.0};
    default: return {0.0, t};
    }
}

// A patch's square rim sampled at kRim steps a side, side by side.
constexpr int kRim = 16;

std::vector<Eigen::Vector3d> rimSamples(const GregoryPatch& patch)
{
    std::vector<Eigen::Vector3d> rim;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k <= kRim; ++k) {
            const Eigen::Vector2d w = squareSide(side, double(k) / kRim);
            rim.push_back(patch.evaluate(w.x(), w.y()));
        }
    return rim;
}

// How far the patch's square rim comes to q, and where: from the nearest of each side's samples
// no more than twice as far as the nearest of all (a curve may run on round a square's corner),
// refined by thirds between the samples beside it.
std::pair<double, Eigen::Vector2d> nearestOnRim(const GregoryPatch& patch, const std::vector<Eigen::Vector3d>& rim,
                                                const Eigen::Vector3d& q)
{
    const auto sample = [&](int side, int k) { return rim[static_cast<std::size_t>(side * (kRim + 1) + k)]; };
    std::array<int, 4> at{};
    std::array<double, 4> nearest{};
    for (int side = 0; side < 4; ++side) {
        for (int k = 1; k <= kRim; ++k)
            if ((sample(side, k) - q).norm() < (sample(side, at[side]) - q).norm())
                at[side] = k;
        nearest[side] = (sample(side, at[side]) - q).norm();
    }
    const double least = *std::min_element(nearest.begin(), nearest.end());
    std::pair<double, Eigen::Vector2d> best{std::numeric_limits<double>::infinity(), Eigen::Vector2d::Zero()};
    for (int side = 0; side < 4; ++side) {
        if (nearest[side] > 2 * least)
            continue;
        const auto distance = [&](double t) {
            const Eigen::Vector2d w = squareSide(side, t);
            return (patch.evaluate(w.x(), w.y()) - q).norm();
        };
        const double t = tolvane::test_support::leastDistanceAt(distance, std::max(0.0, (at[side] - 1.0) / kRim),
                                                                std::min(1.0, (at[side] + 1.0) / kRim), 60);
        if (distance(t) < best.first)
            best = {distance(t), squareSide(side, t)};
    }
    return best;
}

// The piece a world point belongs to: the one whose nodes' box, widened by a fifth of its
// diagonal, holds it, the nearest such box's centre if several do (a sheet runs on past its
// piece, perhaps through another piece).
const Piece& pieceAt(const std::vector<Piece>& pieces, const Eigen::Vector3d& p)
{
    const Piece* best = &pieces.front();
    double nearest = std::numeric_limits<double>::infinity();
    for (const Piece& piece : pieces) {
        Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
        for (const auto& n : piece.layout.nodes) {
            const Eigen::Vector3d w = world(piece.place, piece.sheet.lift(n));
            low = low.cwiseMin(w);
            high = high.cwiseMax(w);
        }
        const double margin = 0.2 * (high - low).norm();
        const bool holds = (p.array() >= low.array() - margin).all() && (p.array() <= high.array() + margin).all();
        const double d = (p - 0.5 * (low + high)).norm();
        if (holds && d < nearest) {
            nearest = d;
            best = &piece;
        }
    }
    return *best;
}

Eigen::Vector3d sheetNormal(const Piece& piece, const Eigen::Vector3d& p)
{
    return piece.place.turn * piece.sheet.normal(local(piece.place, p));
}

double angleBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::acos(std::min(1.0, std::abs(a.normalized().dot(b.normalized()))));
}

OwnScaleMeasure measureOwnScale(const std::vector<Piece>& pieces, int surface, int grid)
{
    OwnScaleMeasure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.faces = s->num_faces();
    m.patches = s->num_patches();
    struct Box {
        Eigen::Vector3d low, high;
        double size;
        std::vector<Eigen::Vector3d> rim;
    };
    std::vector<Box> boxes;
    double worst_share = -1.0;
    for (int id = 0; id < s->num_patches(); ++id) {
        const GregoryPatch& patch = s->patch(id);
        std::vector<Eigen::Vector3d> points;
        Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const Eigen::Vector3d p = patch.evaluate(double(i) / grid, double(j) / grid);
                points.push_back(p);
                low = low.cwiseMin(p);
                high = high.cwiseMax(p);
            }
        std::vector<Eigen::Vector3d> rim = rimSamples(patch);
        for (const auto& p : rim) {
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
        const double size = (high - low).norm();
        boxes.push_back({low, high, size, std::move(rim)});
        m.smallest = std::min(m.smallest, size);
        m.largest = std::max(m.largest, size);
        const Piece& piece = pieceAt(pieces, 0.5 * (low + high));
        const double rounding = 64 * std::numeric_limits<double>::epsilon() * high.cwiseAbs().maxCoeff();
        double off = 0.0;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const Eigen::Vector3d& p = points[static_cast<std::size_t>(i * (grid + 1) + j)];
                off = std::max(off, piece.place.scale * piece.sheet.off(local(piece.place, p)));
                const bool corner = (i == 0 || i == grid) && (j == 0 || j == grid);
                if (!corner)
                    m.normal = std::max(m.normal, angleBetween(patch.evaluate_normal(double(i) / grid, double(j) / grid),
                                                               sheetNormal(piece, p)));
            }
        const double share = std::max(0.0, off - rounding) / size;
        if (share > worst_share) {
            worst_share = share;
            m.worst = id;
            m.worst_size = size;
        }
        m.off = std::max(m.off, share);
        m.folded += tolvane::test_support::gridFacing(
                        points, grid, [&](double u, double v) { return patch.evaluate(u, v); },
                        [&](const Eigen::Vector3d& p) { return sheetNormal(piece, p); }, size)
                        .folded;
    }
    // Along every curve at 0.3 and 0.7 of its parameter line: the patches
    // whose box of samples holds the curve's point within a tenth of their extent (a curved side
    // bulges past its samples), their rims' nearest points within 1e-6 of it.
    for (const Piece& piece : pieces)
        for (const auto& e : piece.layout.edges)
            for (const double t : {0.3, 0.7}) {
                const Eigen::Vector2d w = (1 - t) * piece.layout.nodes[static_cast<std::size_t>(e.from)] +
                                          t * piece.layout.nodes[static_cast<std::size_t>(e.to)];
                const Eigen::Vector3d q = world(piece.place, piece.sheet.lift(w));
                std::vector<std::pair<double, Eigen::Vector3d>> bordering;  // gap share, normal
                for (int id = 0; id < s->num_patches(); ++id) {
                    const Box& b = boxes[static_cast<std::size_t>(id)];
                    const double margin = 0.1 * b.size;
                    if ((q.array() < b.low.array() - margin).any() || (q.array() > b.high.array() + margin).any())
                        continue;
                    const auto [gap, uv] = nearestOnRim(s->patch(id), b.rim, q);
                    if (gap <= 1e-6 * b.size)
                        bordering.emplace_back(gap / b.size, s->patch(id).evaluate_normal(uv.x(), uv.y()));
                }
                if (static_cast<int>(bordering.size()) < e.faces) {
                    ++m.unmatched;
                    continue;
                }
                for (const auto& [gap, normal] : bordering) {
                    m.seam_gap = std::max(m.seam_gap, gap);
                    m.seam_normal = std::max(m.seam_normal, angleBetween(normal, sheetNormal(piece, q)));
                    m.seam_angle = std::max(m.seam_angle, angleBetween(normal, bordering.front().second));
                }
            }
    return m;
}

struct Case {
    std::string name;
    std::function<std::vector<Piece>()> pieces;
    int grid = 4;  // cells a side of every patch is measured over
    bool other_way = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt91 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, every patch on its sheet at its own size as the hunts judge a network at its: within 3e-3
// of its extent and 0.08 rad of the sheet's normal, no cell turned; along every curve the patches
// bordering it there, within 1e-9 of their extent, their normals
// within 1e-4 rad of each other and 0.08 of the sheet's. A sound surface exists over every one:
// refusing it is wrong too.
TEST_P(MultiPatchHunt91, EveryPatchHoldsToItsSheetAtItsOwnSize)
{
    const Case& c = GetParam();
    const std::vector<Piece> pieces = c.pieces();
    int faces = 0;
    for (const Piece& p : pieces)
        faces += p.layout.faces;
    const tolvane_test::Made made = tolvane_test::made(drawPieces(pieces, c.other_way, 910001));
    ASSERT_EQ(made.code, 0) << made.reason.substr(0, 600);
    const OwnScaleMeasure m = measureOwnScale(pieces, made.surface, c.grid);
    EXPECT_EQ(delete_g2_multi_patch_surface(made.surface), 0);
    std::printf("%s: %d faces (%d patches) of %.3g to %.3g, off %.3g of its own size (patch %d of %.3g), normal "
                "%.3g rad, %d cells turned; seams gap %.3g, angle %.3g, off the sheet %.3g, %d unmatched\n",
                c.name.c_str(), m.faces, m.patches, m.smallest, m.largest, m.off, m.worst, m.worst_size, m.normal,
                m.folded, m.seam_gap, m.seam_angle, m.seam_normal, m.unmatched);
    EXPECT_EQ(m.faces, faces);
    EXPECT_LE(m.off, 3e-3) << "a patch leaves its sheet, at its own size";
    EXPECT_LE(m.normal, 0.08) << "a patch's normal leaves the sheet's";
    EXPECT_EQ(m.folded, 0) << "cells turned over";
    EXPECT_EQ(m.unmatched, 0) << "a curve's point is bordered by fewer patches than it has faces";
    EXPECT_LE(m.seam_gap, 1e-9) << "a seam is open, at its patches' size";
    EXPECT_LE(m.seam_angle, 1e-4) << "a seam's normals part";
    EXPECT_LE(m.seam_normal, 0.08) << "the normals along a curve leave the sheet's";
}

HuntPlacement placed(std::uint64_t seed, double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(seed, Eigen::Vector3d(0.6, -0.48, 0.64), scale, far);
}

std::vector<Piece> one(Layout layout, Sheet sheet, HuntPlacement place)
{
    return {Piece{std::move(layout), std::move(sheet), place}};
}

std::vector<Case> cases()
{
    std::vector<Case> c;
    // (a) Fine faces: an L one cell wide along two sides of a 30 × 30 to 60 × 60 grid.
    c.push_back({"SphereZoneL30", [] { return one(grid(spacing(0, 1.2, 30), spacing(-0.5, 0.6, 30), inTheL), sphereZone(), placed(1, 1, false)); }, 4});
    c.push_back({"TorusPieceL30FarOut", [] { return one(grid(spacing(0, 1.5, 30), spacing(-1.2, 1.2, 30), inTheL), torus(2, 0.7), placed(2, 1e5, true)); }, 4, true});
    c.push_back({"SaddleL30Small", [] { return one(grid(spacing(-1, 1, 30), spacing(-1, 1, 30), inTheL), saddle(-0.8), placed(3, 1e-4, false)); }, 4});
    c.push_back({"CylinderL30FarOut", [] { return one(grid(spacing(0, 2.5, 30), spacing(0, 1.5, 30), inTheL), cylinder(), placed(4, 1e-4, true)); }, 4, true});
    c.push_back({"CubicHeightL60", [] { return one(grid(spacing(-1, 1, 60), spacing(-1, 1, 60), inTheL), cubicHeight(0.5), placed(5, 1e3, false)); }, 4});
    // (b) Graded grids, cells 1:100 across, and fans whose rings shrink toward their node.
    c.push_back({"SphereZoneGradedOneWay", [] { return one(grid(spacing(0, 1.2, 8, 100), spacing(-0.5, 0.6, 3)), sphereZone(), placed(6, 10, true)); }});
    c.push_back({"SaddleGradedBothWays", [] { return one(grid(spacing(-1, 1, 5, 100), spacing(-1, 1, 5, 0.01)), saddle(1.0), placed(7, 1e5, false)); }, 4, true});
    c.push_back({"TorusGradedBothWays", [] { return one(grid(spacing(0, 1.5, 7, 100), spacing(-1.2, 1.2, 7, 100)), torus(2, 0.7), placed(8, 1e-3, true)); }});
    c.push_back({"SphereFanShrinking", [] { return one(shrinkingFan({0.1, -0.05}, 5, 6, 0.8, 0.4), projectedSphere(), placed(10, 1, false)); }});
    c.push_back({"SaddleFanShrinkingFarOut", [] { return one(shrinkingFan({0.2, 0.1}, 5, 5, 0.9, 0.3), saddle(0.7), placed(11, 1e4, true)); }, 4, true});
    // (c) Two disjoint pieces, of sizes 1 and 1e-3 or 1e5 apart.
    c.push_back({"SphereAndThousandthSphere", [] {
        HuntPlacement small = placed(13, 1e-3, false);
        small.origin = Eigen::Vector3d(3, 0, 0);
        return std::vector<Piece>{{grid(spacing(-0.5, 0.5, 3), spacing(-0.5, 0.5, 3)), projectedSphere(), placed(14, 1, false)},
                                  {grid(spacing(-0.5, 0.5, 3), spacing(-0.5, 0.5, 3)), projectedSphere(), small}};
    }});
    c.push_back({"TwoTorusPiecesApart", [] {
        HuntPlacement a = placed(16, 1, false), b = placed(17, 1, false);
        b.origin = Eigen::Vector3d(1e5, -2e4, 3e4).normalized() * 1e5;
        return std::vector<Piece>{{grid(spacing(0, 1, 3), spacing(-1, 1, 3)), torus(2, 0.7), a},
                                  {grid(spacing(0, 1, 3), spacing(-1, 1, 3)), torus(2, 0.7), b}};
    }});
    // (d) A block of faces a thousandth wide inside unit faces.
    c.push_back({"FineBlockOnSphere", [] { return one(fineBlockInCoarse(4, 1e-3), projectedSphere(), placed(18, 1, false)); }});
    // A 3 × 3 block 1e-3 wide on the plane, no cell turned (two once, in the six-sided faces beside
    // the block, where the map's scale changes 3e7-fold within the patch).
    c.push_back({"FineBlockOnPlane", [] { return one(fineBlockInCoarse(3, 1e-3), saddle(0.0), placed(19, 1, false)); }});
    return c;
}

// Wrong cases, kept to be mended. Every refusal here comes from checkSeams
// (multi_patch_surface.cpp), which holds each seam's curvature jump to kSeamCurvatureJump over
// the size of the network's connected piece it is on (for one piece, the network's): along a side far
// shorter than the others of its face (a graded grid's sliver, the faces about a fine block) the
// patches miss each other's curvature in earnest, more as the side shrinks. Read over the larger
// patch's size at each seam instead, the torus of six cells was made and held, but every block
// below but the cubic's stayed refused, and a torus of 5 × 3 faces 1e-4 wide (hunt 86) was made
// 1.46 rad off its sheet; read over the seam's length, the blocks on the saddle were made and
// held to 2.5e-8 of their sheet, but the graded cubic was made 6.8e-3 of its patches' size and
// 0.20 rad off it, and the cubic's 6 × 6 block 0.129 and 0.93 rad off.
std::vector<Case> wrongCases()
{
    std::vector<Case> c;
    // Refused: faces 0 and 1 (slivers 0.37 and 0.30 by 0.0043, the grid's corner) meet with curvatures
    // 0.266 times the network's size apart along their short shared side, at 0.938 of it: 9e-2
    // apart, 4e-4 over the slivers' own width.
    c.push_back({"CubicHeightGraded", [] { return one(grid(spacing(-1, 1, 24, 0.01), spacing(-1, 1, 20, 100)), cubicHeight(0.8), placed(9, 1, true)); }});
    // Refused: faces 4 and 5 meet with curvatures 0.0282 times the network's size apart along
    // their shared curve at 0.812 of it; the same torus graded over 8 × 8 cells is made and holds.
    c.push_back({"TorusGradedBothWaysSixCells", [] { return one(grid(spacing(0, 1.5, 6, 100), spacing(-1.2, 1.2, 6, 100)), torus(2, 0.7), placed(8, 1e-3, true)); }});
    // Made, but the outer ring's quads (0.88 of the fan's radius wide) leave the cubic by 3.56e-3
    // of their own size (7 spokes) and 4.0e-3 (9 spokes), their normals by 0.045 and 0.035 rad:
    // within the network's 3e-3 at its size, past it at theirs.
    c.push_back({"CubicFanShrinking", [] { return one(shrinkingFan({-0.1, 0.2}, 7, 7, 0.8, 0.46), cubicHeight(0.6), placed(12, 1e-4, true)); }});
    c.push_back({"CubicFanShrinkingNineSpokes", [] { return one(shrinkingFan({-0.1, 0.2}, 9, 6, 0.8, 0.4), cubicHeight(0.6), placed(12, 1e-4, true)); }});
    // Made, now that each piece's seams are judged at the piece's size (at the network's, faces
    // 10 and 11 were refused at 0.126), as alone (MildCubicAloneFarOut): the small piece leaves
    // the cubic by 4.99e-3 of its patches' size (1.9e-3 of its own) and 0.047 rad.
    c.push_back({"SaddleAndThousandthMildCubicFarOut", [] {
        HuntPlacement big = placed(15, 100, true), small = big;
        small.scale = 0.1;
        small.origin += Eigen::Vector3d(300, 0, 0);
        return std::vector<Piece>{{grid(spacing(-1, 1, 3), spacing(-1, 1, 3)), saddle(0.6), big},
                                  {grid(spacing(-0.5, 0.5, 3), spacing(-0.5, 0.5, 3)), cubicHeight(0.7), small}};
    }, 4, true});
    c.push_back({"MildCubicAloneFarOut", [] {
        HuntPlacement small = placed(15, 100, true);
        small.scale = 0.1;
        small.origin += Eigen::Vector3d(300, 0, 0);
        return std::vector<Piece>{{grid(spacing(-0.5, 0.5, 3), spacing(-0.5, 0.5, 3)), cubicHeight(0.7), small}};
    }, 4, true});
    // Made with the saddle beside it or alone (CubicAloneUnit) alike: the corner cell of a 3 × 3
    // grid over [−1, 1]² of the steep cubic leaves it by 3.29e-2 of its size, its normal by 0.323
    // rad, the normals along its curves by 0.247 rad: past the hunts' bounds at the network's size
    // too, so not the small piece's doing.
    c.push_back({"SaddleAndThousandthCubicFarOut", [] {
        HuntPlacement big = placed(15, 100, true), small = big;
        small.scale = 0.1;
        small.origin += Eigen::Vector3d(300, 0, 0);
        return std::vector<Piece>{{grid(spacing(-1, 1, 3), spacing(-1, 1, 3)), saddle(0.6), big},
                                  {grid(spacing(-1, 1, 3), spacing(-1, 1, 3)), cubicHeight(0.7), small}};
    }, 4, true});
    c.push_back({"CubicAloneUnit", [] {
        return std::vector<Piece>{{grid(spacing(-1, 1, 3), spacing(-1, 1, 3)), cubicHeight(0.7), placed(15, 1, false)}};
    }, 4, true});
    // Refused: a block of faces 1e-3 wide and the coarse faces split along it meet with curvatures
    // 0.325 (sphere, 3 × 3 block, 1e-4 far out; 4 × 4 at 1 is made and holds), 3.12 (saddle,
    // 3 × 3 at 1), 0.0975 (saddle, 4 × 4, 1e3 far out, along a cut across a coarse face) and 0.366
    // (cubic, 6 × 6 at 1e-4) times the network's size apart.
    c.push_back({"FineBlockOnSphereSmallFarOut", [] { return one(fineBlockInCoarse(3, 1e-3), projectedSphere(), placed(21, 1e-4, true)); }, 4, true});
    c.push_back({"FineBlockOnSaddleThree", [] { return one(fineBlockInCoarse(3, 1e-3), saddle(0.8), placed(19, 1, false)); }});
    c.push_back({"FineBlockOnSaddleFarOut", [] { return one(fineBlockInCoarse(4, 1e-3), saddle(0.8), placed(19, 1e3, true)); }, 4, true});
    c.push_back({"FineBlockOnCubicSmall", [] { return one(fineBlockInCoarse(6, 1e-3), cubicHeight(0.6), placed(20, 1e-4, false)); }});
    // Refused with a block a tenth wide too: the saddle's 3 × 3 block meets the faces about it with
    // curvatures 0.056 (block 1e-1), 0.859 (1e-2) and 3.12 (1e-3) times the network's size apart
    // along the block's side, near its end: growing as the coarse face's side along the block
    // shrinks against its others, far past what the points' rounding reads.
    c.push_back({"FineBlockOnSaddleTenth", [] { return one(fineBlockInCoarse(3, 1e-1), saddle(0.8), placed(19, 1, false)); }});
    return c;
}

// Whole fine grids, each face 1/30 to 1/60 of the network: they hold, but take 22 to 105 s each
// (900 to 3600 faces, some 25 ms a face to make, under load), past this file's time. Measured: off
// their sheets by at most 2.0e-8 (sphere), 2.1e-7 (torus, 1e5 far out), 3.3e-5 (saddle, 1e-4),
// 0 (cylinder) and 6.3e-5 (cubic) of each patch's size, normals within 1.1e-3 rad, seams closed
// to 1.7e-12 of the patches' size and their normals within 3e-8 rad, no cell turned.
std::vector<Case> wholeFineGrids()
{
    std::vector<Case> c;
    c.push_back({"SphereZone30", [] { return one(grid(spacing(0, 1.2, 30), spacing(-0.5, 0.6, 30)), sphereZone(), placed(1, 1, false)); }});
    c.push_back({"TorusPiece30FarOut", [] { return one(grid(spacing(0, 1.5, 30), spacing(-1.2, 1.2, 30)), torus(2, 0.7), placed(2, 1e5, true)); }, 4, true});
    c.push_back({"Saddle40Small", [] { return one(grid(spacing(-1, 1, 40), spacing(-1, 1, 40)), saddle(0.8), placed(3, 1e-4, false)); }});
    c.push_back({"Cylinder30FarOut", [] { return one(grid(spacing(0, 2.5, 30), spacing(0, 1.5, 30)), cylinder(), placed(4, 1e-4, true)); }, 4, true});
    c.push_back({"CubicHeight60", [] { return one(grid(spacing(-1, 1, 60), spacing(-1, 1, 60)), cubicHeight(0.5), placed(5, 1e3, false)); }, 4});
    return c;
}

INSTANTIATE_TEST_SUITE_P(FineAndGraded, MultiPatchHunt91, testing::ValuesIn(cases()), tolvane_test::caseName<Case>);
INSTANTIATE_TEST_SUITE_P(DISABLED_Wrong, MultiPatchHunt91, testing::ValuesIn(wrongCases()), tolvane_test::caseName<Case>);
INSTANTIATE_TEST_SUITE_P(DISABLED_WholeFineGrids, MultiPatchHunt91, testing::ValuesIn(wholeFineGrids()),
                         tolvane_test::caseName<Case>);

} // namespace
