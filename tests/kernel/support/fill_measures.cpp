/*
 * Places flat test loops in the world, runs fills, plates and RBF patches on them through the flat
 * interface, and measures the resulting surfaces. Fills are sampled cell by cell and brought back
 * to the loop's own plane and units through the placement, where they are compared with the
 * outline polygon. The later functions measure closest distances between curves, surfaces and
 * surface edges by sampling first and then narrowing. Failed calls come back as codes and texts,
 * so that tests can check refusals as well as results.
 */
#include "support/fill_measures.h"

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <limits>
#include <numbers>

namespace tolvane::test_support {

Eigen::Vector3d Placement::world(const Eigen::Vector2d& p) const
{
    // The mirror comes first, in the loop's own plane, then the turn, the scale and the shift;
    // local undoes them in reverse.
    return origin + scale * (turn * Eigen::Vector3d(p.x(), mirrored ? -p.y() : p.y(), 0.0));
}

Eigen::Vector2d Placement::local(const Eigen::Vector3d& w) const
{
    // The transpose inverts the turn only because it is a pure rotation, and the division needs a
    // scale other than zero.
    const Eigen::Vector3d q = turn.transpose() * (w - origin) / scale;
    return {q.x(), mirrored ? -q.y() : q.y()};
}

double Placement::height(const Eigen::Vector3d& w) const { return (turn.transpose() * (w - origin)).z() / scale; }

// Mirroring reverses the y axis and with it the sense of a loop. Turning the normal too keeps a
// loop that is counterclockwise in local coordinates counterclockwise about it.
Eigen::Vector3d Placement::normal() const { return (mirrored ? -1.0 : 1.0) * turn.col(2); }

Eigen::Matrix3d anyTurn(HardInputRandom& random)
{
    // Last coordinate first, as the GCC builds always drew them: the order of draws in one call's
    // arguments is the compiler's to pick.
    const double z = random.uniform(-1, 1);
    const double y = random.uniform(-1, 1);
    const double x = random.uniform(-1, 1);
    const Eigen::Vector3d axis = Eigen::Vector3d(x, y, z).normalized();
    // The angle is drawn after the axis; moving this draw would change the turn and everything
    // drawn from the same source later.
    return Eigen::AngleAxisd(random.uniform(0, 2 * std::numbers::pi), axis).toRotationMatrix();
}

double shoelace(const std::vector<Eigen::Vector2d>& polygon)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Eigen::Vector2d& a = polygon[i];
        const Eigen::Vector2d& b = polygon[(i + 1) % polygon.size()];
        // Signed, so a counterclockwise polygon is positive: the unit square from (0, 0) sums 0 +
        // 1 + 1 + 0 = 2, half of which is its area.
        twice += a.x() * b.y() - a.y() * b.x();
    }
    return 0.5 * twice;
}

namespace {

double segmentDistance(const Eigen::Vector2d& p, const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    const Eigen::Vector2d ab = b - a;
    // Clamping makes the nearest point an end of the segment when the foot falls beyond it. The
    // ends must differ, since their squared distance is the divisor.
    const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
    return (a + t * ab - p).norm();
}

}  // namespace

namespace {

// Whether p lies inside the polygon, by the crossing rule.
bool insidePolygon(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Eigen::Vector2d& a = polygon[i];
        const Eigen::Vector2d& b = polygon[j];
        // An edge counts when exactly one end is above p, so a corner at p's height is not counted
        // twice and a level edge never reaches the division. For (0.5, 0.5) in the unit square
        // only the edge x = 1 lies to the right: one crossing, inside.
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

}  // namespace

std::vector<SideRun> sideRuns(const std::vector<Eigen::Vector2d>& polygon)
{
    // Sides are grouped in runs of 64, the last one shorter: 150 corners give 64, 64 and 22.
    constexpr std::size_t kRun = 64;
    std::vector<SideRun> runs;
    for (std::size_t first = 0; first < polygon.size(); first += kRun) {
        SideRun run{first, std::min(kRun, polygon.size() - first), 0.0};
        // Side i joins corner i to the one before it. The run's reach is the summed length of its
        // sides, so no point of the run lies farther than that from any of its corners. Adding the
        // size before subtracting 1 keeps the unsigned index from wrapping at i = 0.
        for (std::size_t i = first; i < first + run.sides; ++i)
            run.reach += (polygon[(i + polygon.size() - 1) % polygon.size()] - polygon[i]).norm();
        runs.push_back(run);
    }
    return runs;
}

namespace {

double outsideBySides(const std::vector<Eigen::Vector2d>& polygon, const std::vector<SideRun>& runs,
                      const Eigen::Vector2d& p)
{
    if (insidePolygon(polygon, p))
        return 0.0;
    // Uses the same numbering of sides as sideRuns, corner i to the one before; the two must
    // change together.
    return nearestSide(polygon, runs, p, [&](std::size_t i) {
        return segmentDistance(p, polygon[i], polygon[(i + polygon.size() - 1) % polygon.size()]);
    });
}

}  // namespace

double outsidePolygon(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& p)
{
    return outsideBySides(polygon, sideRuns(polygon), p);
}

Outside outsideOf(const std::vector<Eigen::Vector2d>& polygon)
{
    // The polygon and its runs are held by value, so the runs are built once for many points and
    // the function outlives the caller's polygon.
    return [polygon, runs = sideRuns(polygon)](const Eigen::Vector2d& p) { return outsideBySides(polygon, runs, p); };
}

std::vector<const orn::geometry::Surface*> patchSurfaces(const std::vector<int>& patches)
{
    std::vector<const orn::geometry::Surface*> surfaces;
    for (const int handle : patches) {
        // A handle without a surface fails the test and is left out, so callers get no null
        // pointers but perhaps fewer surfaces than handles.
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
        EXPECT_NE(s, nullptr);
        if (s != nullptr)
            surfaces.push_back(s);
    }
    return surfaces;
}

FillMeasure measureFill(const Placement& place, const Outside& outside, const std::vector<int>& patches, int cells)
{
    FillMeasure m;
    for (const auto* s : patchSurfaces(patches)) {
        const auto d = s->getParameterDomain();
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                // Cells are read at their middles, away from the patch's edges: where an edge
                // shrinks to a point, as at a fan's apex, the normal vanishes and could not be
                // divided by its length.
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / cells,
                                                      d.vMin + d.vLength() * (j + 0.5) / cells, 1);
                const Eigen::Vector3d p = e.point.asVector();
                const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
                // The area element at the middle times the cell's size in the parameters; dividing
                // by the scale squared brings it back to the loop's own units. It is unsigned, so
                // overlapping cells add up.
                m.area += n.norm() * d.uLength() * d.vLength() / (cells * cells) / (place.scale * place.scale);
                const double facing = n.dot(place.normal()) / n.norm();
                m.least_facing = std::min(m.least_facing, facing);
                m.most_facing = std::max(m.most_facing, facing);
                m.off = std::max(m.off, std::abs(place.height(p)));
                m.outside = std::max(m.outside, outside(place.local(p)));
            }
    }
    return m;
}

void expectFlatRegionFilledOnce(const FillMeasure& m, double area, const Placement& place)
{
    // The slack grows with the rounding a far placement brings, so the same check serves loops
    // near and far from the origin.
    const double bound = 1e-6 + farRounding(place);
    EXPECT_GT(m.least_facing, 0.0) << "a cell turns over";
    EXPECT_NEAR(m.area, area, 1e-3 * area) << "the patches overlap or leave gaps";
    EXPECT_LE(m.off, bound) << "the fill leaves the loop's plane";
    EXPECT_LE(m.outside, 1e-5 + bound) << "the fill leaves the outline";
}

FilledPatches fillPatches(std::vector<int> curves, bool quads)
{
    const int n = static_cast<int>(curves.size());
    FilledPatches filled;
    double centre[3] = {};
    filled.code = calculate_nsided_centroid(curves.data(), n, centre);
    // A refused centre ends the attempt before any patch is asked for; the prefix tells this
    // refusal from one by the fill itself.
    if (filled.code != 0) {
        filled.reason = "centre: " + tolvane_test::lastError();
        return filled;
    }
    return fillPatchesAbout(std::move(curves), Eigen::Vector3d(centre[0], centre[1], centre[2]), quads);
}

void expectRefusedOpenByTheChord(const FilledPatches& made, double chord)
{
    EXPECT_NE(made.code, 0) << "the open loop was filled";
    // The reason must state the gap itself: for a chord of 0.2, the number after the word has to
    // lie between 0.199 and 0.201.
    EXPECT_NEAR(figureAfter(made.reason, "ends "), chord, 5e-3 * chord) << made.reason;
}

FilledPatches fillPatchesAbout(std::vector<int> curves, Eigen::Vector3d centre, bool quads)
{
    const int n = static_cast<int>(curves.size());
    FilledPatches filled;
    // Room for one patch per curve, trimmed after success to the number reported.
    filled.patches.assign(static_cast<std::size_t>(n), 0);
    int count = -7;
    const int before = get_surfaces_count();
    filled.code = quads ? create_nsided_quad_dominant_patches(curves.data(), n, centre.data(), 0, filled.patches.data(), &count)
                        : create_nsided_triangular_patches(curves.data(), n, centre.data(), 0, filled.patches.data(), &count);
    if (filled.code != 0) {
        filled.reason = tolvane_test::lastError();
        filled.patches.clear();
        // A refused fill must leave the registry as it found it, with no half-made patches.
        EXPECT_EQ(get_surfaces_count(), before);
        return filled;
    }
    filled.patches.resize(static_cast<std::size_t>(count));
    return filled;
}

FillOutcome filled(std::vector<int> curves, const Placement& place, const Outside& outside, bool quads, int cells)
{
    FillOutcome outcome{fillPatches(std::move(curves), quads), {}};
    // After a refusal the measure keeps its defaults, so the code has to be read first.
    if (outcome.code == 0)
        outcome.measure = measureFill(place, outside, outcome.patches, cells);
    return outcome;
}

RbfCheck rbfChecked(const std::vector<int>& curves, double tolerance)
{
    // This interface takes the handles as doubles, which hold every int exactly.
    const std::vector<double> handles(curves.begin(), curves.end());
    NSidedValidationResult checked{};
    char issues[512] = {};
    validate_nsided_boundary_rbf(handles.data(), static_cast<int>(handles.size()), nullptr, tolerance, &checked,
                                 nullptr, nullptr, issues, sizeof issues);
    // The figures are copied out before the result is freed.
    const RbfCheck check{checked.is_valid, checked.is_closed, checked.has_intersections, checked.max_gap, issues};
    free_nsided_validation_results(&checked);
    return check;
}

RbfPatch rbfPatchOf(const std::vector<int>& curves, double position_tolerance, double gap_tolerance)
{
    const std::vector<double> handles(curves.begin(), curves.end());
    RbfPatch patch;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    patch.code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), nullptr, nullptr, nullptr, 8,
                                         8, 0.5, 0, 0.0, 0, position_tolerance, 0.0, 0.0, gap_tolerance,
                                         &patch.surface, &metrics, error, sizeof error);
    patch.error = error;
    return patch;
}

double fillTolerance(const std::vector<int>& curves)
{
    std::vector<Eigen::Vector3d> points;
    for (const int curve : curves)
        for (int k = 0; k <= 200; ++k)
            points.push_back(curveAt(curve, k / 200.0));
    double diameter = 0.0;
    // Compares every pair of samples, 201 from each curve: four sides make 804 points and about
    // 323,000 pairs, so the cost grows with the square of the number of curves.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            diameter = std::max(diameter, (points[i] - points[j]).norm());
    return 1e-6 * diameter;
}

int loopValid(std::vector<int> curves, double tolerance)
{
    // Starts at a value that is neither yes nor no, so a call that leaves it unset does not read
    // as a verdict.
    int valid = -1;
    double worst = -1.0;
    EXPECT_EQ(validate_nsided_boundary_loop(curves.data(), static_cast<int>(curves.size()), tolerance, &valid, &worst),
              0);
    return valid;
}

std::vector<int> polygonLines(const std::vector<Eigen::Vector2d>& polygon, const Placement& place)
{
    std::vector<int> lines;
    // The last line runs back to the first corner, which closes the loop.
    for (std::size_t i = 0; i < polygon.size(); ++i)
        lines.push_back(placedLine(place, polygon[i], polygon[(i + 1) % polygon.size()]));
    return lines;
}

namespace {

// Gauss-Newton steps on the parameters from `start`, kept inside the domain; the start where
// they end farther off.
Nearest descendToNearest(const orn::geometry::Surface& surface, const Eigen::Vector3d& point, Nearest start)
{
    const auto d = surface.getParameterDomain();
    double u = start.u, v = start.v;
    for (int step = 0; step < 30; ++step) {
        const auto e = surface.evaluateDerivatives(u, v, 1);
        const Eigen::Vector3d r = e.point.asVector() - point, su = e.du.asVector(), sv = e.dv.asVector();
        Eigen::Matrix2d normal;
        // The normal equations of the surface linearised at (u, v); curvature is left out, so a
        // step may overshoot and the end point is checked against the start.
        normal << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
        const Eigen::Vector2d move = normal.ldlt().solve(-Eigen::Vector2d(su.dot(r), sv.dot(r)));
        // Each coordinate is clamped by itself, so the descent can slide along an edge when the
        // nearest point lies there.
        u = std::clamp(u + move.x(), d.uMin, d.uMax);
        v = std::clamp(v + move.y(), d.vMin, d.vMax);
    }
    const double distance = (surface.evaluate(u, v).asVector() - point).norm();
    return distance < start.distance ? Nearest{u, v, distance} : start;
}

}  // namespace

Nearest nearestOn(const orn::geometry::Surface& surface, const Eigen::Vector3d& point, int grid)
{
    const auto d = surface.getParameterDomain();
    struct GridPoint {
        Nearest at;
        Eigen::Vector3d place;
    };
    std::vector<GridPoint> points;
    for (int i = 0; i <= grid; ++i)
        for (int j = 0; j <= grid; ++j) {
            const double gu = d.uMin + d.uLength() * i / grid, gv = d.vMin + d.vLength() * j / grid;
            // A grid of 24 evaluates 25 x 25 = 625 points; their places are kept because the
            // second start is chosen by them.
            const Eigen::Vector3d place = surface.evaluate(gu, gv).asVector();
            points.push_back({{gu, gv, (place - point).norm()}, place});
        }
    const auto nearestOf = [&](const auto& kept) {
        const GridPoint* found = nullptr;
        for (const GridPoint& p : points)
            if (kept(p) && (found == nullptr || p.at.distance < found->at.distance))
                found = &p;
        return found;
    };
    // Accepts every point, so it always finds one, given a grid of at least 1.
    const GridPoint* first = nearestOf([](const GridPoint&) { return true; });
    // Where an edge collapses into one point (a fan's apex) the nearest grid point may be that
    // point, at which no step turns toward the spoke the point lies by: the descent starts too
    // from the nearest grid point standing elsewhere (by more than the rounding of the collapsed
    // edge's points).
    Eigen::AlignedBox3d box;
    for (const GridPoint& p : points)
        box.extend(p.place);
    // Measured against the surface's own size, so that the test for a different place works at any
    // scale.
    const double apart = 1e-6 * box.diagonal().norm();
    const GridPoint* second =
        nearestOf([&](const GridPoint& p) { return (p.place - first->place).norm() > apart; });
    Nearest best = descendToNearest(surface, point, first->at);
    // There is no second start when the whole surface lies within that distance of the first.
    if (second != nullptr) {
        const Nearest other = descendToNearest(surface, point, second->at);
        if (other.distance < best.distance)
            best = other;
    }
    return best;
}

Nearest nearestOnRim(const orn::geometry::Surface& surface, const Eigen::Vector3d& point, int samples)
{
    const auto d = surface.getParameterDomain();
    // Edge e at share f: e = 0, 1 along u at v = vMin, vMax; e = 2, 3 along v at u = uMin, uMax.
    const auto at = [&d](int e, double f) {
        return e < 2 ? Eigen::Vector2d(d.uMin + d.uLength() * f, e == 0 ? d.vMin : d.vMax)
                     : Eigen::Vector2d(e == 2 ? d.uMin : d.uMax, d.vMin + d.vLength() * f);
    };
    const auto away = [&](int e, double f) {
        const Eigen::Vector2d uv = at(e, f);
        return (surface.evaluate(uv.x(), uv.y()).asVector() - point).norm();
    };
    int edge = 0, nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k <= samples; ++k)
            if (const double distance = away(e, static_cast<double>(k) / samples); distance < best)
                best = distance, edge = e, nearest = k;
    // The bracket reaches one sample to each side of the best one and stops at the edge's ends:
    // with 100 samples and the best at 0 it is [0, 0.01].
    double low = std::max(0.0, (nearest - 1.0) / samples), high = std::min(1.0, (nearest + 1.0) / samples);
    // Each step keeps two thirds of the bracket, so 60 steps shrink it by about 3e-11. This finds
    // the nearest point if the distance has a single dip within it.
    for (int step = 0; step < 60; ++step) {
        const double a = low + (high - low) / 3.0, b = high - (high - low) / 3.0;
        (away(edge, a) < away(edge, b) ? high : low) = away(edge, a) < away(edge, b) ? b : a;
    }
    const double f = 0.5 * (low + high);
    const Eigen::Vector2d uv = at(edge, f);
    return {uv.x(), uv.y(), away(edge, f)};
}

std::string plateError()
{
    char buffer[512] = {};
    get_plate_last_error(buffer, sizeof buffer);
    return buffer;
}

int plateOf(const std::vector<int>& sides, double tolerance, int order, bool fair)
{
    // The braces zero whatever is not set below. The loop reads four sides, so the list must hold
    // at least that many.
    PlateSurfaceParams params{};
    for (int k = 0; k < 4; ++k)
        params.boundary_curves[k] = sides[static_cast<std::size_t>(k)];
    params.continuity_order = order;
    params.position_tolerance = tolerance;
    params.curvature_tolerance = 1e-3;
    params.max_iterations = 200;
    params.use_thin_plate_spline = fair ? 1 : 0;
    params.subdivision_level = 0;
    params.energy_weight = 1.0;
    return create_enhanced_surface(&params);
}

double farthestOffTheSides(const orn::geometry::Surface& surface, const std::vector<int>& sides)
{
    double miss = 0.0;
    for (const int side : sides)
        for (int k = 0; k <= 400; ++k)
            miss = std::max(miss, nearestOn(surface, curveAt(side, k / 400.0), 24).distance);
    return miss;
}

namespace {

using CurveOf = std::function<Eigen::Vector3d(double)>;

// The farthest of `points` + 1 even points along each of `from` from the nearest of `to`: along
// every one of those, the nearest of its `samples` + 1 even points narrowed by thirds about it.
// Each is narrowed, not only the one whose sample comes nearest: at a corner two of them end in
// the same point, and a point of a side that runs slowly out of that corner lies nearer it than
// the first sample in along its own edge, so narrowing about the other edge's end would read it
// off by its distance from the corner.
double farthestAlong(const std::vector<CurveOf>& from, int points, const std::vector<CurveOf>& to, int samples)
{
    // The target curves are sampled once, as each point of each `from` curve searches the same
    // samples.
    std::vector<std::vector<Eigen::Vector3d>> sampled(to.size());
    for (std::size_t e = 0; e < to.size(); ++e)
        for (int k = 0; k <= samples; ++k)
            sampled[e].push_back(to[e](static_cast<double>(k) / samples));
    double farthest = 0.0;
    for (const CurveOf& curve : from)
        for (int k = 0; k <= points; ++k) {
            const Eigen::Vector3d p = curve(static_cast<double>(k) / points);
            double nearest = std::numeric_limits<double>::infinity();
            for (std::size_t e = 0; e < to.size(); ++e) {
                int at = 0;
                for (int j = 1; j <= samples; ++j)
                    if ((sampled[e][j] - p).norm() < (sampled[e][at] - p).norm())
                        at = j;
                const auto away = [&](double f) { return (to[e](f) - p).norm(); };
                // The bracket is cut off at 0 and 1, so a curve's end can itself be the nearest
                // point.
                double low = std::max(0.0, (at - 1.0) / samples), high = std::min(1.0, (at + 1.0) / samples);
                for (int step = 0; step < 60; ++step) {
                    const double a = low + (high - low) / 3.0, b = high - (high - low) / 3.0;
                    const bool nearerA = away(a) < away(b);
                    (nearerA ? high : low) = nearerA ? b : a;
                }
                nearest = std::min(nearest, away(0.5 * (low + high)));
            }
            farthest = std::max(farthest, nearest);
        }
    return farthest;
}

std::vector<CurveOf> rimOf(const orn::geometry::Surface& surface)
{
    const double u0 = surface.get_u_range().first, u1 = surface.get_u_range().second;
    const double v0 = surface.get_v_range().first, v1 = surface.get_v_range().second;
    // The edges hold a reference to the surface, which must outlive them. Opposite edges run the
    // same way, not round the rim; farthestAlong takes each one alone, so the direction does not
    // matter.
    return {[&surface, u0, u1, v0](double f) { return surface.evaluate(u0 + (u1 - u0) * f, v0).asVector(); },
            [&surface, u1, v0, v1](double f) { return surface.evaluate(u1, v0 + (v1 - v0) * f).asVector(); },
            [&surface, u0, u1, v1](double f) { return surface.evaluate(u0 + (u1 - u0) * f, v1).asVector(); },
            [&surface, u0, v0, v1](double f) { return surface.evaluate(u0, v0 + (v1 - v0) * f).asVector(); }};
}

std::vector<CurveOf> curvesOf(const std::vector<int>& sides)
{
    std::vector<CurveOf> curves;
    for (const int side : sides)
        curves.push_back([side](double f) { return curveAt(side, f); });
    return curves;
}

}  // namespace

double farthestOffTheRim(const orn::geometry::Surface& surface, const std::vector<int>& sides)
{
    // Goes from the sides to the rim, with 401 points a side; a rim that runs on past the sides
    // does not show here.
    return farthestAlong(curvesOf(sides), 400, rimOf(surface), 2000);
}

double farthestRimPointOffTheSides(const orn::geometry::Surface& surface, const std::vector<int>& sides)
{
    // The other direction, from 101 points on each edge to the sides, finds stretches of rim that
    // no side follows. Together the two bound the gap both ways.
    return farthestAlong(rimOf(surface), 100, curvesOf(sides), 1000);
}

}  // namespace tolvane::test_support
