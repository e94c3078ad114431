#include "surfaces/surface_curve_extraction.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/spline_curve_form.h"
#include "foundation/model_size.h"
#include "foundation/spline_core.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"
#include "surfaces/iso_curve_fit.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/offset_surface.h"
#include "surfaces/revolve_surface.h"
#include "surfaces/sweep_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace orn::geometry {

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

namespace {

// Homogeneous net of a spline surface; nothing for other surfaces.
std::optional<spline::HSurface> splineForm(const Surface& surface)
{
    if (const auto* b = dynamic_cast<const BSplineSurface*>(&surface))
        return orn::geometry::toHomogeneousSurface(b->getControlPoints(), {}, b->getUKnotVector(),
                                                   b->getVKnotVector(), b->getUDegree(), b->getVDegree());
    if (const auto* n = dynamic_cast<const NurbsSurface*>(&surface))
        return orn::geometry::toHomogeneousSurface(n->getControlPoints(), n->getWeights(), n->getUKnotVector(),
                                                   n->getVKnotVector(), n->getUDegree(), n->getVDegree());
    if (const auto* z = dynamic_cast<const BezierSurface*>(&surface)) {
        const int nu = z->getUControlPointCount();
        const int nv = z->getVControlPointCount();
        return orn::geometry::toHomogeneousSurface(z->getControlPoints(), {}, spline::clampedUniformKnots(nu - 1, nu),
                                                   spline::clampedUniformKnots(nv - 1, nv), nu - 1, nv - 1);
    }
    return std::nullopt;
}

// The iso curve of the homogeneous net at u = value: every column j combined with the basis
// values at value, a curve over the v knots.
spline::HCurve isoOfNet(const spline::HSurface& net, double value)
{
    const int p = net.uDegree;
    const int span = spline::findSpan(p, value, net.uKnots);
    std::vector<double> N(static_cast<std::size_t>(p + 1));
    spline::basisFunctions(span, value, p, net.uKnots, N.data());
    spline::HCurve curve;
    curve.degree = net.vDegree;
    curve.knots = net.vKnots;
    const std::size_t columns = net.net.front().size();
    curve.points.assign(columns, spline::HPoint::Zero());
    for (int k = 0; k <= p; ++k)
        for (std::size_t j = 0; j < columns; ++j)
            curve.points[j] += N[k] * net.net[span - p + k][j];
    return curve;
}

// ---- Plane sections ----------------------------------------------------------------------

constexpr int kSectionCells = 64;
constexpr int kRefinementSteps = 60;
// A periodic direction is sampled off its seam by this fraction of a cell, so that a section
// running along the seam (a torus cut through its outer equator) crosses grid edges like any other.
constexpr double kSeamShift = 0.3183098861837907;
// Regions searched for loops that hold no grid node are split down to this many halvings of the
// domain, sixteen past the grid's own, far below any loop a tolerance on a model can see.
constexpr int kGridDepth = 6;
static_assert(1 << kGridDepth == kSectionCells, "the grid's cells are regions of the search");
constexpr int kDeepestSearch = kGridDepth + 16;
// A loop found in a search region is traced on a finer grid: a step of this fraction of the
// region, but no finer than this fraction of a grid cell, over windows of these half-widths (in
// grid cells) around it.
constexpr double kTraceStepOfRegion = 0.25;
constexpr double kFinestTraceStep = 1.0 / 32.0;
constexpr double kTraceHalfWidths[] = {1.5, 3.5};
// A loop once found is traced again with this many steps across it.
constexpr double kStepsAcrossLoop = 32.0;

// The plane and the surface it cuts. A periodic direction wraps: parameters past either end of
// the domain are taken round.
struct SectionGrid {
    const Surface& surface;
    Point3D origin;
    Vector3D normal;
    ParameterDomain domain;
    bool periodicU = false;
    bool periodicV = false;

    static double wrapped(double t, double low, double high)
    {
        const double length = high - low;
        return t > high ? t - length : t < low ? t + length : t;
    }
    double wrapU(double uu) const { return periodicU ? wrapped(uu, domain.uMin, domain.uMax) : uu; }
    double wrapV(double vv) const { return periodicV ? wrapped(vv, domain.vMin, domain.vMax) : vv; }
    double distance(double uu, double vv) const
    {
        return normal.dot(Vector3D(surface.evaluate(wrapU(uu), wrapV(vv)) - origin));
    }
};

// A regular grid of parameter cells, nodes at unwrapped parameters. A direction that goes all
// round a periodic surface has as many distinct nodes as cells (node `cellsU` is node 0); any
// other has one more, ends included.
struct Lattice {
    double u0 = 0.0;
    double v0 = 0.0;
    double du = 0.0;
    double dv = 0.0;
    int cellsU = 0;
    int cellsV = 0;
    bool roundU = false;
    bool roundV = false;

    int nodesU() const { return roundU ? cellsU : cellsU + 1; }
    int nodesV() const { return roundV ? cellsV : cellsV + 1; }
    double u(int i) const { return u0 + du * i; }
    double v(int j) const { return v0 + dv * j; }
};

// The point of the segment between two parameter points where the signed distance changes sign,
// by bisection until the point lies within tolerance of the plane.
SectionPoint refineCrossing(const SectionGrid& g, double u0, double v0, double d0, double u1, double v1,
                            double tolerance)
{
    double a = 0.0;
    double b = 1.0;
    double mid = 0.5;
    for (int step = 0; step < kRefinementSteps; ++step) {
        mid = 0.5 * (a + b);
        const double d = g.distance(u0 + mid * (u1 - u0), v0 + mid * (v1 - v0));
        if (std::abs(d) <= 0.01 * tolerance)
            break;
        if ((d < 0.0) == (d0 < 0.0))
            a = mid;
        else
            b = mid;
    }
    const double u = g.wrapU(u0 + mid * (u1 - u0));
    const double v = g.wrapV(v0 + mid * (v1 - v0));
    return {g.surface.evaluate(u, v), u, v};
}

// A closed chain ends with its first point.
bool isClosedChain(const std::vector<SectionPoint>& chain)
{
    return chain.size() > 2 && chain.front().point.distanceTo(chain.back().point) == 0.0;
}

// Open chains whose ends meet (across the seam of a closed but not periodic surface) joined into
// one; a chain whose own ends meet is closed (last point = first).
void joinMeetingChains(std::vector<std::vector<SectionPoint>>& chains, double gap)
{
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::size_t a = 0; a < chains.size() && !joined; ++a) {
            if (isClosedChain(chains[a]))
                continue;
            for (std::size_t b = a + 1; b < chains.size() && !joined; ++b) {
                if (isClosedChain(chains[b]))
                    continue;
                auto& first = chains[a];
                auto second = chains[b];
                if (first.back().point.distanceTo(second.front().point) <= gap) {
                } else if (first.back().point.distanceTo(second.back().point) <= gap) {
                    std::reverse(second.begin(), second.end());
                } else if (first.front().point.distanceTo(second.back().point) <= gap) {
                    std::swap(first, second);
                } else if (first.front().point.distanceTo(second.front().point) <= gap) {
                    std::reverse(first.begin(), first.end());
                } else {
                    continue;
                }
                first.insert(first.end(), second.begin() + 1, second.end());
                chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(b));
                joined = true;
            }
        }
    }
    for (auto& chain : chains)
        if (!isClosedChain(chain) && chain.size() > 3 && chain.front().point.distanceTo(chain.back().point) <= gap)
            chain.back() = chain.front();
}

// The chains of the plane's crossings with the edges of the lattice, by marching squares: each
// cell joins the crossings on its edges in pairs; open chains come first, walked from their
// ends, then the closed loops.
std::vector<std::vector<SectionPoint>> marchingChains(const SectionGrid& g, const Lattice& lattice, double tolerance)
{
    const int nu = lattice.nodesU();
    const int nv = lattice.nodesV();
    const auto node = [&](int i, int j) { return (i % nu) * nv + (j % nv); };
    std::vector<double> d(static_cast<std::size_t>(nu) * nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            d[node(i, j)] = g.distance(lattice.u(i), lattice.v(j));
    auto below = [&](int i, int j) { return d[node(i, j)] < 0.0; };

    // One crossing per grid edge with a sign change, keyed by the edge: (node, direction).
    std::map<std::pair<int, int>, int> crossingOfEdge;
    std::vector<SectionPoint> crossings;
    auto crossing = [&](int i, int j, int direction) -> int {
        const auto key = std::make_pair(node(i, j), direction);
        const auto found = crossingOfEdge.find(key);
        if (found != crossingOfEdge.end())
            return found->second;
        const int i1 = direction == 0 ? i + 1 : i;
        const int j1 = direction == 0 ? j : j + 1;
        crossings.push_back(refineCrossing(g, lattice.u(i), lattice.v(j), d[node(i, j)], lattice.u(i1), lattice.v(j1), tolerance));
        return crossingOfEdge[key] = static_cast<int>(crossings.size()) - 1;
    };

    // Marching squares: each cell joins the crossings on its edges in pairs.
    std::vector<std::vector<int>> links;
    auto link = [&](int a, int b) {
        links.resize(crossings.size());
        links[a].push_back(b);
        links[b].push_back(a);
    };
    for (int i = 0; i < lattice.cellsU; ++i) {
        for (int j = 0; j < lattice.cellsV; ++j) {
            // Edges counter-clockwise: bottom (v = j), right (u = i + 1), top (v = j + 1), left (u = i).
            const bool corner[4] = {below(i, j), below(i + 1, j), below(i + 1, j + 1), below(i, j + 1)};
            std::vector<int> found;
            if (corner[0] != corner[1])
                found.push_back(crossing(i, j, 0));
            if (corner[1] != corner[2])
                found.push_back(crossing(i + 1, j, 1));
            if (corner[2] != corner[3])
                found.push_back(crossing(i, j + 1, 0));
            if (corner[3] != corner[0])
                found.push_back(crossing(i, j, 1));
            if (found.size() == 2) {
                link(found[0], found[1]);
            } else if (found.size() == 4) {
                // Saddle cell: the centre's side decides which corners are connected.
                const bool centreBelow = g.distance(0.5 * (lattice.u(i) + lattice.u(i + 1)), 0.5 * (lattice.v(j) + lattice.v(j + 1))) < 0.0;
                if (centreBelow == corner[0]) {
                    link(found[0], found[1]);
                    link(found[2], found[3]);
                } else {
                    link(found[0], found[3]);
                    link(found[1], found[2]);
                }
            }
        }
    }
    links.resize(crossings.size());

    // Walk the chains: open ones from their ends first, then the closed loops.
    std::vector<bool> used(crossings.size(), false);
    std::vector<std::vector<SectionPoint>> chains;
    auto walk = [&](int start) {
        std::vector<SectionPoint> chain{crossings[start]};
        used[start] = true;
        int previous = -1;
        int current = start;
        while (true) {
            int next = -1;
            for (int candidate : links[current])
                if (candidate != previous && (!used[candidate] || (candidate == start && chain.size() > 2))) {
                    next = candidate;
                    break;
                }
            if (next < 0)
                break;
            chain.push_back(crossings[next]);
            if (next == start)
                break;
            used[next] = true;
            previous = current;
            current = next;
        }
        chains.push_back(std::move(chain));
    };
    for (std::size_t k = 0; k < crossings.size(); ++k)
        if (!used[k] && links[k].size() == 1)
            walk(static_cast<int>(k));
    for (std::size_t k = 0; k < crossings.size(); ++k)
        if (!used[k] && !links[k].empty())
            walk(static_cast<int>(k));
    return chains;
}

// The grid a section starts from.
Lattice sectionGrid(const SectionGrid& g)
{
    Lattice grid;
    grid.du = g.domain.uLength() / kSectionCells;
    grid.dv = g.domain.vLength() / kSectionCells;
    grid.cellsU = grid.cellsV = kSectionCells;
    grid.roundU = g.periodicU;
    grid.roundV = g.periodicV;
    grid.u0 = g.domain.uMin + (g.periodicU ? kSeamShift * grid.du : 0.0);
    grid.v0 = g.domain.vMin + (g.periodicV ? kSeamShift * grid.dv : 0.0);
    return grid;
}

// ---- Loops that hold no grid node ------------------------------------------------------------

// The range of the plane's signed distance over a net, which holds its surface when every
// weight is positive (the surface lies in the convex hull of the net); nothing otherwise.
std::optional<std::pair<double, double>> netDistanceRange(const spline::HSurface& net, const SectionGrid& g)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const auto& row : net.net)
        for (const spline::HPoint& p : row) {
            if (!(p.w() > 0.0))
                return std::nullopt;
            const double d = g.normal.dot(Vector3D(Point3D(Eigen::Vector3d(p.head<3>() / p.w())) - g.origin));
            low = std::min(low, d);
            high = std::max(high, d);
        }
    return std::make_pair(low, high);
}

// A point on the far side of the plane from every corner of the region it was found in.
struct LoopSeed {
    double u = 0.0;
    double v = 0.0;
    double regionU = 0.0;
    double regionV = 0.0;
    // Found where the region's corners lie on both sides: most often a branch the grid follows.
    bool atBranch = false;
};

// Splits the region while its net straddles the plane, down to the grid's cells everywhere. A
// cell whose corners lie on both sides holds a branch, which the grid follows where its cells
// are these (a corner is kept as a seed for where they are not); one whose corners all lie on
// one side (`side`, then kept for its parts) is split on while its net reaches the other side by
// more than the tolerance: a loop may lie inside, and the first corner or centre of a part found
// on the other side is its seed.
void searchLoops(const SectionGrid& g, const spline::HSurface& net, double u0, double v0, double u1, double v1,
                 int depth, int side, double tolerance, std::vector<LoopSeed>& seeds)
{
    const auto range = netDistanceRange(net, g);
    if (!range || range->first > 0.0 || range->second < 0.0)
        return;
    const double um = 0.5 * (u0 + u1);
    const double vm = 0.5 * (v0 + v1);
    if (depth >= kGridDepth) {
        const std::pair<double, double> probes[5] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {um, vm}};
        const auto sideOf = [&](const std::pair<double, double>& at) { return g.distance(at.first, at.second) < 0.0 ? -1 : 1; };
        if (side == 0) {
            side = sideOf(probes[0]);
            for (int k = 1; k < 4; ++k)
                if (sideOf(probes[k]) != side) {
                    seeds.push_back({probes[k].first, probes[k].second, u1 - u0, v1 - v0, true});
                    return;
                }
        }
        for (const auto& probe : probes)
            if (sideOf(probe) != side) {
                seeds.push_back({probe.first, probe.second, u1 - u0, v1 - v0});
                return;
            }
        if (!((side < 0 ? range->second : -range->first) > tolerance))
            return; // whatever lies on the far side, it lies within the tolerance of the plane
        if (depth >= kDeepestSearch)
            return;
    }
    const double us[3] = {u0, um, u1};
    const double vs[3] = {v0, vm, v1};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            if (const auto part = trimHomogeneousSurface(net, us[a], vs[b], us[a + 1], vs[b + 1]))
                searchLoops(g, *part, us[a], vs[b], us[a + 1], vs[b + 1], depth + 1, side, tolerance, seeds);
}

// The chain's parameter polygon taken round a periodic direction to lie near (u, v).
std::vector<std::pair<double, double>> polygonNear(const std::vector<SectionPoint>& chain, const SectionGrid& g,
                                                   double u, double v)
{
    const auto near = [](double t, double to, bool periodic, double length) {
        return periodic ? t + length * std::round((to - t) / length) : t;
    };
    std::vector<std::pair<double, double>> polygon;
    for (const SectionPoint& p : chain)
        polygon.emplace_back(near(p.u, u, g.periodicU, g.domain.uLength()), near(p.v, v, g.periodicV, g.domain.vLength()));
    return polygon;
}

bool encloses(const std::vector<std::pair<double, double>>& polygon, double u, double v)
{
    bool inside = false;
    for (std::size_t k = 0, last = polygon.size() - 1; k < polygon.size(); last = k++) {
        const auto [ua, va] = polygon[k];
        const auto [ub, vb] = polygon[last];
        if ((va > v) != (vb > v) && u < ua + (v - va) * (ub - ua) / (vb - va))
            inside = !inside;
    }
    return inside;
}

// A node of the grid inside the loop, if any: the grid then sees the loop itself.
std::optional<std::pair<double, double>> gridNodeInside(const std::vector<std::pair<double, double>>& polygon,
                                                        const SectionGrid& g, const Lattice& grid)
{
    for (int i = 0; i < grid.nodesU(); ++i)
        for (int j = 0; j < grid.nodesV(); ++j) {
            const std::vector<SectionPoint> node{{Point3D(), grid.u(i), grid.v(j)}};
            const auto [u, v] = polygonNear(node, g, polygon.front().first, polygon.front().second).front();
            if (encloses(polygon, u, v))
                return std::make_pair(u, v);
        }
    return std::nullopt;
}

// The step of the finer grid a loop found in a region of this extent is traced on.
double traceStep(double region, double cell) { return std::max(kTraceStepOfRegion * region, kFinestTraceStep * cell); }

// The closed chain round (u, v) on a grid of the given steps over a window reaching the given
// half-widths each way (within the domain where it does not wrap), (u, v) one of its nodes.
std::optional<std::vector<SectionPoint>> closedChainRound(const SectionGrid& g, double u, double v, double hu,
                                                          double hv, double halfU, double halfV, double tolerance)
{
    const auto steps = [](double from, double step, double half, double low, double high, bool periodic) {
        const int wanted = static_cast<int>(std::ceil(half / step));
        if (periodic)
            return std::make_pair(wanted, wanted);
        return std::make_pair(std::min(wanted, static_cast<int>((from - low) / step)),
                              std::min(wanted, static_cast<int>((high - from) / step)));
    };
    const auto [downU, upU] = steps(u, hu, halfU, g.domain.uMin, g.domain.uMax, g.periodicU);
    const auto [downV, upV] = steps(v, hv, halfV, g.domain.vMin, g.domain.vMax, g.periodicV);
    Lattice window;
    window.u0 = u - downU * hu;
    window.v0 = v - downV * hv;
    window.du = hu;
    window.dv = hv;
    window.cellsU = downU + upU;
    window.cellsV = downV + upV;
    if (window.cellsU < 1 || window.cellsV < 1)
        return std::nullopt;
    for (auto& chain : marchingChains(g, window, tolerance))
        if (isClosedChain(chain) && encloses(polygonNear(chain, g, u, v), u, v))
            return std::move(chain);
    return std::nullopt;
}

// The closed loop round (u, v), found on steps (hu, hv), traced again over its own extent
// finely enough for its curve; the loop as found where that gives no more points.
std::vector<SectionPoint> tracedAcross(const SectionGrid& g, std::vector<SectionPoint> loop, double u, double v,
                                       double hu, double hv, double tolerance)
{
    double reachU = 0.0, reachV = 0.0;
    for (const auto& [pu, pv] : polygonNear(loop, g, u, v)) {
        reachU = std::max(reachU, std::abs(pu - u));
        reachV = std::max(reachV, std::abs(pv - v));
    }
    const double stepU = std::min(hu, 2.0 * reachU / kStepsAcrossLoop);
    const double stepV = std::min(hv, 2.0 * reachV / kStepsAcrossLoop);
    auto fine = closedChainRound(g, u, v, stepU, stepV, reachU + 2 * hu, reachV + 2 * hv, tolerance);
    return fine && fine->size() > loop.size() ? std::move(*fine) : std::move(loop);
}

// The closed loop round the seed, traced on ever wider windows of a finer grid centred on it
// (steps from the extents of the grid's cells), then again over its own extent, finely enough
// for its curve; nothing when no window closes a loop round it.
std::optional<std::vector<SectionPoint>> traceLoop(const SectionGrid& g, const Lattice& grid, const LoopSeed& seed,
                                                   double tolerance)
{
    const double hu = traceStep(seed.regionU, grid.du);
    const double hv = traceStep(seed.regionV, grid.dv);
    for (const double halfWidth : kTraceHalfWidths) {
        auto loop = closedChainRound(g, seed.u, seed.v, hu, hv, halfWidth * grid.du, halfWidth * grid.dv, tolerance);
        if (!loop)
            continue;
        return tracedAcross(g, std::move(*loop), seed.u, seed.v, hu, hv, tolerance);
    }
    return std::nullopt;
}

// The loops the grid cannot see because no node of it lies inside them, found on `search`, a
// surface that is its own net: the regions where the net straddles the plane are split until
// each either holds a seed of a loop or shows none the tolerance can see. When `search` is
// another surface than the section's, the loops are taken to the section surface's parameters by
// its closest points.
std::vector<std::vector<SectionPoint>> loopsOnNet(const SectionGrid& search, const SectionGrid& g, const Lattice& grid,
                                                  const std::vector<std::vector<SectionPoint>>& followed, double tolerance)
{
    // A seed at a branch is one of the grid's own where the search's cells are the grid's, and
    // elsewhere is looked at only away from every branch the grid has followed.
    const bool sameCells = &search.surface == &g.surface && !g.periodicU && !g.periodicV;
    const auto nearFollowed = [&](const LoopSeed& seed) {
        double u = seed.u, v = seed.v;
        if (&search.surface != &g.surface)
            std::tie(u, v) = g.surface.getClosestParameter(search.surface.evaluate(u, v));
        const double reachU = kTraceHalfWidths[1] * grid.du, reachV = kTraceHalfWidths[1] * grid.dv;
        for (const auto& chain : followed)
            for (const auto& [cu, cv] : polygonNear(chain, g, u, v))
                if (std::abs(cu - u) <= reachU && std::abs(cv - v) <= reachV)
                    return true;
        return false;
    };
    const ParameterDomain& d = search.domain;
    const std::optional<spline::HSurface> net = splineForm(search.surface);
    if (!net)
        return {};
    std::vector<LoopSeed> seeds;
    searchLoops(search, *net, d.uMin, d.vMin, d.uMax, d.vMax, 0, 0, tolerance, seeds);
    // Seeds of one loop in neighbouring regions trace it more than once: a loop that comes within
    // a trace step of one already found is that loop.
    std::vector<std::vector<SectionPoint>> traced;
    std::vector<std::vector<SectionPoint>> loops;
    for (const LoopSeed& seed : seeds) {
        const bool inside = std::any_of(traced.begin(), traced.end(), [&](const auto& loop) {
            return encloses(polygonNear(loop, search, seed.u, seed.v), seed.u, seed.v);
        });
        if (inside || (seed.atBranch && (sameCells || nearFollowed(seed))))
            continue;
        auto loop = traceLoop(search, grid, seed, tolerance);
        if (!loop)
            continue;
        const double hu = traceStep(seed.regionU, grid.du);
        const double hv = traceStep(seed.regionV, grid.dv);
        const auto polygon = polygonNear(*loop, search, seed.u, seed.v);
        const bool known = std::any_of(traced.begin(), traced.end(), [&](const auto& other) {
            for (const auto& [u, v] : polygonNear(other, search, seed.u, seed.v))
                for (const auto& [tu, tv] : polygon)
                    if (std::abs(u - tu) <= hu && std::abs(v - tv) <= hv)
                        return true;
            return false;
        });
        if (known)
            continue;
        traced.push_back(*loop);
        if (&search.surface != &g.surface)
            for (SectionPoint& p : *loop)
                std::tie(p.u, p.v) = g.surface.getClosestParameter(p.point);
        // A loop round a node of the grid is one the grid has followed already.
        if (!gridNodeInside(polygonNear(*loop, g, loop->front().u, loop->front().v), g, grid))
            loops.push_back(std::move(*loop));
    }
    return loops;
}

// The loops that hold no node of the grid, on a spline surface or on the exact rational form of
// an analytic one (the same domain, its knots at the same parameters but other parameters
// between them).
std::vector<std::vector<SectionPoint>> hiddenLoops(const SectionGrid& g, const Lattice& grid,
                                                   const std::vector<std::vector<SectionPoint>>& followed, double tolerance)
{
    if (splineForm(g.surface))
        return loopsOnNet(g, g, grid, followed, tolerance);
    if (dynamic_cast<const AnalyticSurface*>(&g.surface) == nullptr)
        return {};
    const ParameterDomain& d = g.domain;
    const std::unique_ptr<Surface> exact = g.surface.trim(d.uMin, d.vMin, d.uMax, d.vMax);
    if (!exact)
        return {};
    const SectionGrid onExact{*exact, g.origin, g.normal, exact->getParameterDomain(), false, false};
    return loopsOnNet(onExact, g, grid, followed, tolerance);
}

} // namespace

namespace {

constexpr int kCandidateChecks = 64;
// Spans the candidate check starts from: a prime count, so that they fall in line with no
// regular structure of the surface (knots, waves).
constexpr int kCandidateSpans = 61;
// Spans are split off centre, at this fraction, for the same reason.
constexpr double kSpanSplit = 0.3819660112501051;
// The narrowest span the check splits, as a fraction of the line.
constexpr double kNarrowestSpan = 1.0 / (1 << 20);

// The iso line as a function of its running parameter.
struct IsoLine {
    const Surface& surface;
    bool fixedU;
    double value;
    double start;
    double end;

    Point3D at(double t) const { return fixedU ? surface.evaluate(value, t) : surface.evaluate(t, value); }
};

// The tolerance iso curves are held to: a hundred-millionth of the iso line's extent, or what
// rounding leaves of coordinates as far out as it lies.
double isoTolerance(const IsoLine& line)
{
    foundation::BoundingBox box;
    for (int k = 0; k <= kCandidateChecks; ++k)
        box.addPoint(line.at(line.start + (line.end - line.start) * k / kCandidateChecks));
    return std::max(kIsoCurveRelativeTolerance * box.diagonal().magnitude(), foundation::coordinateRounding(box));
}

// A bound on how far the candidate, at parameter (t - start) / (end - start) of its own
// interval, strays from the iso line over the whole line; nothing when the candidate misses by
// more than the tolerance or the bound cannot be brought within it. Over each span the
// difference of the two is bounded by its largest value at the span's ends and split point
// plus twice its departure there from the straight course between the ends, which is what a
// bend of the difference inside the span adds; a span whose bound exceeds the tolerance is
// split, so a kink or a wave between two samples is looked at until it is seen or shown small.
std::optional<double> deviationBound(const Curve& candidate, const IsoLine& line, double tolerance)
{
    const ParameterInterval own = candidate.getParameterInterval();
    const auto gap = [&](double s) -> Vector3D {
        return Vector3D(line.at(line.start + s * (line.end - line.start)), candidate.evaluate(own.start + s * own.length()));
    };
    struct Span {
        double a, b;
        Vector3D ga, gb;
    };
    std::vector<Span> open;
    Vector3D previous = gap(0.0);
    for (int k = 1; k <= kCandidateSpans; ++k) {
        const double b = static_cast<double>(k) / kCandidateSpans;
        const Vector3D next = gap(b);
        open.push_back({static_cast<double>(k - 1) / kCandidateSpans, b, previous, next});
        previous = next;
    }
    double bound = 0.0;
    while (!open.empty()) {
        const Span span = open.back();
        open.pop_back();
        const double m = span.a + kSpanSplit * (span.b - span.a);
        const Vector3D gm = gap(m);
        if (!(gm.magnitude() <= tolerance))
            return std::nullopt;
        const Vector3D straight = span.ga * (1.0 - kSpanSplit) + span.gb * kSpanSplit;
        const double spanBound = std::max({span.ga.magnitude(), span.gb.magnitude(), gm.magnitude()}) +
                                 2.0 * (gm - straight).magnitude();
        if (spanBound <= tolerance) {
            bound = std::max(bound, spanBound);
            continue;
        }
        if (span.b - span.a <= kNarrowestSpan)
            return std::nullopt;
        open.push_back({span.a, m, span.ga, gm});
        open.push_back({m, span.b, gm, span.gb});
    }
    return bound;
}

// The exact curve of an analytic surface: the edge of its exact rational piece that starts (or,
// at the domain's end, ends) at the iso value. Circles and arcs come out as rational arcs, the
// straight generators as lines.
std::unique_ptr<Curve> analyticIso(const Surface& surface, const IsoLine& line)
{
    if (dynamic_cast<const AnalyticSurface*>(&surface) == nullptr)
        return nullptr;
    const ParameterDomain d = surface.getParameterDomain();
    const double low = line.fixedU ? d.uMin : d.vMin;
    const double high = line.fixedU ? d.uMax : d.vMax;
    const bool fromStart = line.value < high;
    const double a = fromStart ? line.value : low;
    const double b = fromStart ? high : line.value;
    const std::unique_ptr<Surface> piece =
        line.fixedU ? surface.trim(a, d.vMin, b, d.vMax) : surface.trim(d.uMin, a, d.uMax, b);
    const auto form = piece ? splineForm(*piece) : std::nullopt;
    if (!form)
        return nullptr;
    const spline::HSurface across = line.fixedU ? *form : spline::transposeSurface(*form);
    return curveFromSpline(isoOfNet(across, fromStart ? across.uKnots.front() : across.uKnots.back()));
}

// The profile of a sweep carried to the iso value: S(u, v) = M(v)·C(u) at fixed v.
std::unique_ptr<Curve> sweptProfile(const Surface& surface, const IsoLine& line)
{
    const auto* sweep = dynamic_cast<const SweepSurface*>(&surface);
    if (sweep == nullptr || line.fixedU || sweep->getProfileCurve() == nullptr)
        return nullptr;
    return sweep->getProfileCurve()->transform(sweep->getSweepTransform(line.value));
}

// The circle a point of a revolved profile turns on: S(u, v) at fixed u, an arc about the axis
// over the revolution's angles.
std::unique_ptr<Curve> revolvedCircle(const Surface& surface, const IsoLine& line)
{
    const auto* revolve = dynamic_cast<const RevolveSurface*>(&surface);
    if (revolve == nullptr || !line.fixedU || revolve->getProfileCurve() == nullptr)
        return nullptr;
    const Vector3D axis = revolve->getAxisDirection().normalized();
    const Vector3D offset(revolve->getAxisPoint(), revolve->getProfileCurve()->evaluate(line.value));
    const Point3D centre = revolve->getAxisPoint() + axis * offset.dot(axis);
    const Vector3D radial = offset - axis * offset.dot(axis);
    return std::make_unique<CircleCurve>(centre, radial.magnitude(), axis, radial, revolve->getStartAngle(),
                                         revolve->getEndAngle());
}

// Where the iso line may bend sharply: an offset bends at the knots of its base, where the
// base's normal loses a degree of smoothness (a flat plate of degree 1 has a kink at each).
std::vector<double> isoBreaks(const Surface& surface, const IsoLine& line)
{
    const auto* offset = dynamic_cast<const OffsetSurface*>(&surface);
    const auto base = offset != nullptr ? splineForm(*offset->getBaseSurface()) : std::nullopt;
    if (!base)
        return {};
    std::vector<double> knots = line.fixedU ? base->vKnots : base->uKnots;
    knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
    return knots;
}

bool collapses(const IsoLine& line, double tolerance)
{
    const Point3D first = line.at(line.start);
    for (int k = 1; k <= kCandidateChecks; ++k)
        if (line.at(line.start + (line.end - line.start) * k / kCandidateChecks).distanceTo(first) > tolerance)
            return false;
    return true;
}

} // namespace

std::unique_ptr<Curve> extractIsoCurve(const Surface& surface, bool fixedU, double value,
                                       std::optional<double>* measuredDeviation)
{
    if (const auto form = splineForm(surface))
        return curveFromSpline(isoOfNet(fixedU ? *form : spline::transposeSurface(*form), value));
    const ParameterDomain d = surface.getParameterDomain();
    const IsoLine line{surface, fixedU, value, fixedU ? d.vMin : d.uMin, fixedU ? d.vMax : d.uMax};
    const double tolerance = isoTolerance(line);
    if (collapses(line, tolerance))
        throw std::invalid_argument("The curve collapses to a point");
    if (auto exact = analyticIso(surface, line))
        return exact;
    const auto measured = [&](std::unique_ptr<Curve> curve, double deviation) {
        if (measuredDeviation != nullptr)
            *measuredDeviation = deviation;
        return curve;
    };
    std::unique_ptr<Curve> candidates[] = {sweptProfile(surface, line), revolvedCircle(surface, line),
                                           std::make_unique<LineCurve>(line.at(line.start), line.at(line.end))};
    for (auto& candidate : candidates)
        if (candidate)
            if (const auto bound = deviationBound(*candidate, line, tolerance))
                return measured(std::move(candidate), *bound);
    const double acceptable = std::max(tolerance, kIsoCurveModelTolerance);
    HeldCurveFit fit = fitPathToTolerance([&](double t) { return line.at(t); }, line.start, line.end,
                                          isoBreaks(surface, line), tolerance, acceptable);
    if (!fit.curve) {
        std::ostringstream text;
        text << "The iso curve could not be held to " << acceptable << ": " << fit.samples
             << " interpolation points still miss the surface by " << fit.deviation;
        throw std::invalid_argument(text.str());
    }
    return measured(std::move(fit.curve), fit.deviation);
}

std::unique_ptr<Curve> interpolateChain(const std::vector<Point3D>& points)
{
    std::vector<Point3D> distinct;
    for (const Point3D& p : points)
        if (distinct.empty() || p.distanceTo(distinct.back()) > 1e-9)
            distinct.push_back(p);
    if (distinct.size() < 2)
        throw std::invalid_argument("The curve collapses to a point");
    const int degree = std::min(3, static_cast<int>(distinct.size()) - 1);
    return std::make_unique<BSplineCurve>(BSplineCurve::interpolatePoints(distinct, degree));
}

std::vector<std::vector<SectionPoint>> planeSectionChains(const Surface& surface, const Point3D& origin,
                                                          const Vector3D& normal, double tolerance)
{
    const SectionGrid g{surface, origin, normal, surface.getParameterDomain(), surface.isPeriodicU(),
                        surface.isPeriodicV()};
    const Lattice grid = sectionGrid(g);
    std::vector<std::vector<SectionPoint>> chains = marchingChains(g, grid, tolerance);
    // A loop round a node or two of the grid has too few points for its curve.
    for (auto& chain : chains)
        if (isClosedChain(chain) && chain.size() < kStepsAcrossLoop / 2)
            if (const auto node = gridNodeInside(polygonNear(chain, g, chain.front().u, chain.front().v), g, grid))
                chain = tracedAcross(g, std::move(chain), node->first, node->second, grid.du, grid.dv, tolerance);
    for (auto& loop : hiddenLoops(g, grid, chains, tolerance))
        chains.push_back(std::move(loop));
    // Ends that meet across the seam of a closed surface (the box's size sets "meet").
    const orn::foundation::BoundingBox box = surface.getBoundingBox();
    const double size = box.isEmpty() ? 1.0 : box.diagonal().magnitude();
    joinMeetingChains(chains, std::max(tolerance, 1e-9 * size));
    std::stable_sort(chains.begin(), chains.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return chains;
}

} // namespace orn::geometry
