#include "support/hunt_patch_measure.h"

#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace tolvane::test_support {

namespace {

using Patch = tolvane::g2_system::gregory_patch::GregoryPatch;

// How near a domain's corner a point of a square's side is taken to be at it (the domain is of
// unit size).
constexpr double kFaceCornerTie = 1e-9;
// The sine of the angle between a face's curves at a node below which they run on in line.
constexpr double kInLine = 1e-6;

struct Side {
    const Patch* patch;
    int patch_index;
    int side;  // 0 v = 0, 1 u = 1, 2 v = 1, 3 u = 0
    Eigen::Vector2d uv(double t) const
    {
        switch (side) {
        case 0: return {t, 0.0};
        case 1: return {1.0, t};
        case 2: return {t, 1.0};
        default: return {0.0, t};
        }
    }
    Eigen::Vector2d along() const { return side % 2 == 0 ? Eigen::Vector2d(1, 0) : Eigen::Vector2d(0, 1); }
    Eigen::Vector2d inward() const
    {
        switch (side) {
        case 0: return {0, 1};
        case 1: return {-1, 0};
        case 2: return {0, -1};
        default: return {1, 0};
        }
    }
};

// Where a side's point lies in the square or in the domain, with the direction along the side
// and inward there, how far the side runs on before and after it, how long a step of the square
// is there, and the longest step its differences may take.
struct Foot {
    Eigen::Vector2d point, along, inward;
    double before = 0.0, after = 0.0;
    double step = 1.0;
    double most_step = std::numeric_limits<double>::infinity();
};

Foot squareFoot(const Side& side, double t)
{
    return {side.uv(t), side.along(), side.inward(), t, 1 - t};
}

// In the domain, along the side of the domain polygon that carries the square side's point, its
// step the shorter that a step of the square takes along the side either way: the square gives a
// short side of the face a span of its own. Beside an L's reflex corner cut off by a side 1e-3 of
// the face long, on the sphere, differences read a form jump of 0.243 times the size through the
// square, 0.477 at steps as long in the domain and 0.078 at the steps the square's take there.
Foot domainFoot(const Side& side, double t)
{
    const Patch& patch = *side.patch;
    const Eigen::Vector2d w = side.uv(t);
    Foot foot;
    foot.point = patch.domain_point(w.x(), w.y());
    const int n = patch.num_sides();
    double nearest = std::numeric_limits<double>::infinity();
    for (int k = 0; k < n; ++k) {
        const Eigen::Vector2d from = patch.domain_corner(k), chord = patch.domain_corner((k + 1) % n) - from;
        const double length = chord.norm();
        const Eigen::Vector2d along = chord / length;
        const double at = std::clamp((foot.point - from).dot(along), 0.0, length);
        const double off = (foot.point - from - at * along).norm();
        if (off < nearest) {
            nearest = off;
            foot = {foot.point, along, patch.inward_normal(k), at, length - at};
        }
    }
    constexpr double kSquareStep = 1e-6;
    foot.step = std::numeric_limits<double>::infinity();
    for (const double way : {-1.0, 1.0}) {
        const Eigen::Vector2d stepped = side.uv(t + way * kSquareStep);
        foot.step = std::min(foot.step, (patch.domain_point(stepped.x(), stepped.y()) - foot.point).norm() / kSquareStep);
    }
    return foot;
}

// The surface at a side's point, in the network's units: the point, the first derivatives along
// the side and inward and the second ones, by differences of step h (one-sided, second-order ones
// inward, and along the side where it ends within a step) of the points `point` reads, and the
// unit normal of the first ones.
struct Jet {
    Eigen::Vector3d p, ps, pi, pss, psi, pii, n;
    bool degenerate = false;
};

// Where a side's curve breaks (at its knots, where it may kink), the fractions of the square's side
// there, ascending: across one the patches' forms take no one value, so no difference reaches over
// it (see jetAt).
std::vector<double> knotsAlong(const HuntNetwork& network, const Side& side, const std::vector<Eigen::Vector3d>& row,
                               double spacing, double size)
{
    std::vector<double> knots;
    const int fine = static_cast<int>(row.size()) - 1;
    for (const auto& curve : network.curves)
        for (const double b : curve.breaks) {
            const Eigen::Vector3d q = curve.at(b);
            std::size_t closest = 0;
            for (std::size_t j = 1; j < row.size(); ++j)
                if ((row[j] - q).norm() < (row[closest] - q).norm())
                    closest = j;
            if ((row[closest] - q).norm() > 2 * spacing)
                continue;
            const auto distance = [&](double x) {
                const Eigen::Vector2d w = side.uv(x);
                return (network.local(side.patch->evaluate(w.x(), w.y())) - q).norm();
            };
            const double at = leastDistanceAt(distance, std::max(0.0, (closest - 1.0) / fine),
                                              std::min(1.0, (closest + 1.0) / fine), 60);
            if (distance(at) < 1e-6 * size && at > 0.0 && at < 1.0)
                knots.push_back(at);
        }
    std::sort(knots.begin(), knots.end());
    return knots;
}

// The foot with its side taken to end halfway to the nearest knot either way, and its steps
// short enough that three reach no further, so that its differences read the patch on its own
// side of each, along the side and inward alike: the patches' kink runs into them from the knot,
// not always square to the side. An ellipsoid's net kinking by 9.7e-5 rad, read a thousandth of
// a side from the knot beside a triangle's corner, where the square's map onto it bends, had its
// normals read 7.8e-5 rad apart at steps of 1e-3 of the side inward and 4.2e-8 at 3e-4, the
// patches' own 2.1e-8.
Foot besideKnots(Foot foot, double t, const std::vector<double>& knots)
{
    for (const double knot : knots) {
        const double halfway = 0.5 * std::abs(t - knot) * foot.step;
        double& before_or_after = knot < t ? foot.before : foot.after;
        before_or_after = std::min(before_or_after, halfway);
        foot.most_step = std::min(foot.most_step, halfway / 3);
    }
    return foot;
}

// A side's samples k / samples, 0 < k < samples, but for those nearer a knot than kBesideKnot of
// the side: the side is read that far either side of every knot instead, as the build's own seam
// check reads it. Nearer, the forms of the patches beside a kink part growing towards it, as at a
// corner, with no one limit to read (an ellipsoid's net kinking by 9.7e-5 rad: 6e-5 over the size
// apart at a thousandth of the side, 6.9e-3 at 1e-4, 0.33 at 1e-5): no surface through a kinked
// curve is G2 at the kink.
constexpr double kBesideKnot = 1e-3;

std::vector<double> seamSamples(const std::vector<double>& knots, int samples)
{
    std::vector<double> at;
    for (int k = 1; k < samples; ++k) {
        const double t = double(k) / samples;
        if (std::none_of(knots.begin(), knots.end(), [&](double knot) { return std::abs(t - knot) < kBesideKnot; }))
            at.push_back(t);
    }
    for (const double knot : knots)
        for (const double t : {knot - kBesideKnot, knot + kBesideKnot})
            if (t > 0.0 && t < 1.0)
                at.push_back(t);
    return at;
}

// The step of the differences read as `differences` says (see jetAt), within the foot's longest.
double stepAt(const Foot& foot, SeamDifferences differences)
{
    return std::min((differences == SeamDifferences::Single ? 2e-3 : 1e-3) * foot.step, foot.most_step);
}

// Where the differences of step h take the points: inward at 0, 1, 2, 3 steps, each at steps
// from `first` to `last` along, `onwards` (central where the side runs on a step both ways).
struct Stencil {
    bool central = true;
    double onwards = 1.0;
    int first = -1, last = 1;
    Eigen::Vector2d at(const Foot& foot, double h, int i, int j) const
    {
        return foot.point + h * (i * foot.inward + onwards * j * foot.along);
    }
};

Stencil stencilAt(const Foot& foot, double h)
{
    const bool central = foot.before >= h && foot.after >= h;
    return {central, central || foot.after >= foot.before ? 1.0 : -1.0, central ? -1 : 0, central ? 1 : 3};
}

// Whether every point the differences of step h take lies in the patch's domain polygon (beyond
// its sides the blend is not the face's).
bool withinDomain(const Patch& patch, const Foot& foot, double h)
{
    const Stencil stencil = stencilAt(foot, h);
    const int n = patch.num_sides();
    for (int i = 0; i < 4; ++i)
        for (int j = stencil.first; j <= stencil.last; ++j)
            for (int k = 0; k < n; ++k)
                if ((stencil.at(foot, h, i, j) - patch.domain_corner(k)).dot(patch.inward_normal(k)) < -kFaceCornerTie)
                    return false;
    return true;
}

template <typename Point>
Jet differencesAt(const Foot& foot, double h, const Point& point)
{
    const Stencil stencil = stencilAt(foot, h);
    const bool central = stencil.central;
    const double onwards = stencil.onwards;
    Eigen::Vector3d q[4][5];
    const auto at = [&](int i, int j) -> const Eigen::Vector3d& { return q[i][j + 1]; };
    for (int i = 0; i < 4; ++i)
        for (int j = stencil.first; j <= stencil.last; ++j)
            q[i][j + 1] = point(stencil.at(foot, h, i, j));
    const auto inwardFirst = [&](int j) { return Eigen::Vector3d((-3 * at(0, j) + 4 * at(1, j) - at(2, j)) / (2 * h)); };
    const auto alongFirst = [&](const auto& f) {
        return central ? Eigen::Vector3d((f(1) - f(-1)) / (2 * h))
                       : Eigen::Vector3d(onwards * (-3 * f(0) + 4 * f(1) - f(2)) / (2 * h));
    };
    Jet jet;
    jet.p = at(0, 0);
    jet.ps = alongFirst([&](int j) { return at(0, j); });
    jet.pi = inwardFirst(0);
    jet.pss = central ? Eigen::Vector3d((at(0, 1) - 2 * at(0, 0) + at(0, -1)) / (h * h))
                      : Eigen::Vector3d((2 * at(0, 0) - 5 * at(0, 1) + 4 * at(0, 2) - at(0, 3)) / (h * h));
    jet.psi = alongFirst(inwardFirst);
    jet.pii = (2 * at(0, 0) - 5 * at(1, 0) + 4 * at(2, 0) - at(3, 0)) / (h * h);
    return jet;
}

// The least step at which the points' rounding reads as no more than kRoundingRead of the form
// across the side, times the size `size`: the points round by `rounding` (their coordinates' own
// epsilon), which second differences at step h read as up to 16 rounding / h² (the stencil's
// weights, extrapolated), and the form divides by the square of how fast a step inward rises off
// the side. Far out the points' coordinates keep few digits of a thin patch's shape: the fan of 16
// on the cylinder at 1000 sizes out reads its seams' form jumping 0.0545 over the size at the
// square's steps of 1e-3 and 5e-4 (0.055 at the one side's rise of 0.19, its second differences
// 1.2e-5 off in 2.4e-2), 0.0003 at steps eight times as long, and 0.00559 near the origin. The
// step is widened to four times the square's at most: wider, beside three close spokes on a bowl,
// a trough and a torus (multi_patch_hunt16_test.cpp) the differences reached across thin faces to
// where the form moves fast and read it jumping 0.78 to 5.6, and a band round a sphere 1e7 out
// 0.62, though each keeps within 0.03 at the square's steps.
constexpr double kRoundingRead = 1e-3;
double roundingStep(const Jet& jet, double rounding, double size)
{
    const double rise = jet.ps.cross(jet.pi).norm() / jet.ps.norm();
    return std::sqrt(16 * rounding * size / kRoundingRead) / rise;
}

// SeamDifferences::Single: at a step of 2e-3 of the points themselves. Extrapolated: at steps of
// 1e-3 and 5e-4 of the points less the patch's origin, extrapolated to step zero. The points' own
// coordinates, up to 1e5 sizes out, round by some 1e-11 of the size, which second differences at
// 2e-3 read as a jump of the form of up to 0.97 of the size (torus draw 5 of the fans with three
// close spokes in multi_patch_hunt16_test.cpp, growing 16-fold at a quarter of the step); and a
// difference reads the form up to three steps in, which beside a face of 0.03 to 0.1 rad a tenth
// of a side from its corner is most of the way across it, where the form moves fast: helicoid
// draw 10's seams read a jump of 0.078 at 2e-3 and 1e-3 extrapolated, 0.024 at 1e-3 and 5e-4,
// 0.003 at 5e-4 and 2.5e-4. Near the origin the smaller steps read more of the points' rounding
// where a patch is thin (a holed plane's seams, flat, jump by up to 0.05 extrapolated).
// Read over the patch's domain where `over_domain` and the differences keep within its polygon
// (beyond its sides the blend is not the face's), else over its square; one-sided beside the
// side's `knots`, as though it ended halfway to each (differences reaching over a kink of 9.7e-5
// rad on an ellipsoid's net read the form there jumping 0.164 over the size, where read on its
// own side of it each patch keeps to the other's within 6e-5).
Jet jetAt(const HuntNetwork& network, const Side& side, double t, const std::vector<double>& knots,
          SeamDifferences differences, bool over_domain, double size)
{
    const Patch& patch = *side.patch;
    const Foot in_domain = over_domain ? besideKnots(domainFoot(side, t), t, knots) : Foot{};
    over_domain = over_domain && withinDomain(patch, in_domain, stepAt(in_domain, differences));
    const Foot foot = over_domain ? in_domain : besideKnots(squareFoot(side, t), t, knots);
    const auto point = [&](const Eigen::Vector2d& w) {
        return network.local(over_domain ? patch.evaluate_domain(w) : patch.evaluate(w.x(), w.y()));
    };
    const auto fromOrigin = [&](const Eigen::Vector2d& w) {
        const Eigen::Vector3d q =
            (over_domain ? patch.evaluate_domain_from_origin(w) : patch.evaluate_from_origin(w.x(), w.y())) / network.scale;
        return Eigen::Vector3d(q.dot(network.e1), q.dot(network.e2), q.dot(network.axis));
    };
    const auto read = [&](double h) {
        Jet jet;
        if (differences == SeamDifferences::Single) {
            jet = differencesAt(foot, h, point);
        } else {
            const Jet coarse = differencesAt(foot, h, fromOrigin), fine = differencesAt(foot, h / 2, fromOrigin);
            // Every difference misses by a multiple of the step squared.
            const auto extrapolate = [](const Eigen::Vector3d& c, const Eigen::Vector3d& f) {
                return Eigen::Vector3d((4 * f - c) / 3);
            };
            jet.p = point(foot.point);
            jet.ps = extrapolate(coarse.ps, fine.ps);
            jet.pi = extrapolate(coarse.pi, fine.pi);
            jet.pss = extrapolate(coarse.pss, fine.pss);
            jet.psi = extrapolate(coarse.psi, fine.psi);
            jet.pii = extrapolate(coarse.pii, fine.pii);
        }
        const Eigen::Vector3d cross = jet.ps.cross(jet.pi);
        jet.degenerate = !(cross.norm() > 1e-3 * jet.ps.norm() * jet.pi.norm());
        jet.n = cross.normalized();
        return jet;
    };
    const double h = stepAt(foot, differences);
    const Jet jet = read(h);
    if (jet.degenerate)
        return jet;
    const double world = (over_domain ? patch.evaluate_domain(foot.point) : patch.evaluate(foot.point.x(), foot.point.y())).norm();
    const double wider = std::min({4 * h, roundingStep(jet, std::numeric_limits<double>::epsilon() * world / network.scale, size),
                                  foot.most_step});
    if (!(wider > h) || (over_domain && !withinDomain(patch, foot, wider)))
        return jet;
    // The first differences, which read the rounding only as rounding / h, keep the shorter step.
    Jet second = read(wider);
    second.p = jet.p;
    second.ps = jet.ps;
    second.pi = jet.pi;
    second.n = jet.n;
    second.degenerate = jet.degenerate;
    return second;
}

// What lies within a tenth of the side of a side's point among the corners of the patch's face
// that the side carries inside it (a many-sided patch's square side may run round one), where the
// square's map onto the domain bends: a corner where the face's curves turn rather than run on in
// line, or only corners where they run on, the point at one of them or beside it. Where they turn,
// as at the square's corners, the twists are rational: five quads round the sphere's pole, the
// inner rim cut in four, read a form jump of 2.3e-4, 1.1e-4 and 8.0e-5 of the size at 4e-3, 8e-3
// and 1.2e-2 of the side from such a corner, and 12 at it; beside its nodes in line, 1e-6. Where
// they run on, the map bends across the line through the node and, beside a corner the domain
// holds to its least turn, turns within a few thousandths of the square of it, and differences
// through the square read the map with the surface: beside the node splitting a circle edge of the
// hyperboloid's 3 × 3 quads whose lines are cut unevenly, 3e-3 of the square from it, they read
// the form 0.64 off the hyperboloid's, where over the domain it keeps within 3.5e-3. There the
// jets are read over the domain, at the steps the square's take there. The node itself is a corner of both patches' blends, where as at
// every corner their second derivatives take no one limit: read there one-sided over the domain,
// at steps of 3e-6 to 3e-3 alike, the patches meet with forms 0.22 to 0.38 times the size apart
// on grids whose sides are split in two in hunts 21, 24 and 37 (on the sphere, spheroids, z = x y
// and a cylinder) and 0.32 on the hyperboloid's, where a thousandth of the domain from the node,
// at a step of 3e-6, they keep to the hyperboloid's form within 3e-3. The node is read beside.
enum class FaceCorner { None, BesideInLine, AtInLine, Turning };

FaceCorner faceCornerNear(const Side& side, double t)
{
    const Patch& patch = *side.patch;
    const int n = patch.num_sides();
    const tolvane::g2_system::gregory_patch::SquareBends bends = patch.square_bends();
    const Eigen::Vector2d w = side.uv(t);
    const Eigen::Vector2d here = patch.domain_point(w.x(), w.y());
    FaceCorner near = FaceCorner::None;
    for (const double at : side.side % 2 == 0 ? bends.u : bends.v) {
        if (std::abs(t - at) >= 0.1)
            continue;
        const Eigen::Vector2d bend = side.uv(at);
        const Eigen::Vector2d point = patch.domain_point(bend.x(), bend.y());
        for (int k = 0; k < n; ++k) {
            if ((point - patch.domain_corner(k)).norm() >= kFaceCornerTie)
                continue;
            const Eigen::Vector3d in = patch.ribbon((k + n - 1) % n).frame(1.0).tangent;
            const Eigen::Vector3d out = patch.ribbon(k).frame(0.0).tangent;
            if (in.cross(out).norm() >= kInLine * in.norm() * out.norm() || in.dot(out) <= 0.0)
                return FaceCorner::Turning;
            if ((here - patch.domain_corner(k)).norm() < kFaceCornerTie)
                near = FaceCorner::AtInLine;
            else if (near == FaceCorner::None)
                near = FaceCorner::BesideInLine;
        }
    }
    return near;
}

// The second fundamental form about the normal facing `facing`, in the orthonormal basis t,
// facing × t of the tangent plane.
Eigen::Matrix2d secondForm(const Jet& j, const Eigen::Vector3d& t, const Eigen::Vector3d& facing)
{
    const Eigen::Vector3d n = j.n.dot(facing) < 0 ? Eigen::Vector3d(-j.n) : j.n;
    const Eigen::Vector3d u = t, v = facing.cross(t).normalized();
    Eigen::Matrix2d jacobian, form;
    jacobian << j.ps.dot(u), j.pi.dot(u), j.ps.dot(v), j.pi.dot(v);
    form << j.pss.dot(n), j.psi.dot(n), j.psi.dot(n), j.pii.dot(n);
    const Eigen::Matrix2d inverse = jacobian.inverse();
    return inverse.transpose() * form * inverse;
}

// The area of grid × grid cells whose corners `at` gives, each cell's the area its tangents at its
// middle span, the means of its opposite sides: split along one diagonal, the cells of a patch whose
// square meets its face sheared (a brick's, its corners on the square's where the brick runs straight
// on) tilt their triangles off the sheet, and bricks round the unit cylinder read 6.59 for its 2π at
// 10 × 10 cells (6.29 at 80 × 80).
double gridArea(const std::function<Eigen::Vector3d(std::size_t, std::size_t)>& at, std::size_t grid)
{
    double area = 0.0;
    for (std::size_t i = 0; i < grid; ++i)
        for (std::size_t j = 0; j < grid; ++j) {
            const Eigen::Vector3d along_u = at(i + 1, j) + at(i + 1, j + 1) - at(i, j) - at(i, j + 1);
            const Eigen::Vector3d along_v = at(i, j + 1) + at(i + 1, j + 1) - at(i, j) - at(i + 1, j);
            area += 0.25 * along_u.cross(along_v).norm();
        }
    return area;
}

}  // namespace

HuntMeasure measureHuntSurface(const HuntNetwork& network, int surface, int grid, bool seams,
                               SeamDifferences differences, MadeArea area)
{
    HuntMeasure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.faces = s->num_faces();
    const auto toLocal = [&](const Eigen::Vector3d& v) {
        return Eigen::Vector3d(v.dot(network.e1), v.dot(network.e2), v.dot(network.axis));
    };
    std::vector<Side> sides;
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    // The network's extent, from its curves' ends in its own units.
    Eigen::Vector3d from = low, to = high;
    for (const auto& curve : network.curves)
        for (const double t : {0.0, 0.5, 1.0}) {
            from = from.cwiseMin(curve.at(t));
            to = to.cwiseMax(curve.at(t));
        }
    const double extent = (to - from).norm();
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        for (int side = 0; side < 4; ++side)
            sides.push_back({&p, patch_id, side});
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const double u = double(i) / grid, v = double(j) / grid;
                const Eigen::Vector3d a = network.local(p.evaluate(u, v));
                points.push_back(a);
                low = low.cwiseMin(a);
                high = high.cwiseMax(a);
                m.off = std::max(m.off, network.off_surface(a));
                if (network.outside)
                    m.beyond = std::max(m.beyond, network.outside(a));
                const bool inside = i > 0 && i < grid && j > 0 && j < grid;
                const bool corner = (i == 0 || i == grid) && (j == 0 || j == grid);
                if (corner)
                    continue;  // where a side may collapse, the patch's normal is not defined
                const double c = std::abs(toLocal(p.evaluate_normal(u, v).normalized()).dot(network.outward(a)));
                double& angle = inside ? m.normal_angle : m.side_normal_angle;
                angle = std::max(angle, std::acos(std::min(1.0, c)));
            }
        const GridFacing facing = gridFacing(
            points, grid, [&](double u, double v) { return network.local(p.evaluate(u, v)); }, network.outward,
            extent);
        m.folded += facing.folded;
        m.folded_small += facing.folded_small;
        if (area == MadeArea::Read) {
            // The cells' chords fall short of the patch by the square of their turn; read at 4 and 2
            // times the grid, their shortfalls stand 1 : 4, which the difference takes out.
            const std::size_t fine = 4 * std::size_t(grid);
            std::vector<Eigen::Vector3d> dense;
            for (std::size_t i = 0; i <= fine; ++i)
                for (std::size_t j = 0; j <= fine; ++j)
                    dense.push_back(network.local(p.evaluate(double(i) / fine, double(j) / fine)));
            const auto denseArea = [&](std::size_t every) {
                return gridArea([&](std::size_t i, std::size_t j) { return dense[every * (i * (fine + 1) + j)]; },
                                fine / every);
            };
            m.area += (4 * denseArea(1) - denseArea(2)) / 3;
        }
        m.points.insert(m.points.end(), points.begin(), points.end());
    }
    m.size = (high - low).norm();
    if (!seams)
        return m;


    // Each side's samples; the nearest point of every other patch's side, found on a fine row and
    // refined by ternary search, within 1e-6 of the size is the seam's other side.
    constexpr int kSamples = 24, kFine = 4 * kSamples;
    std::vector<std::vector<Eigen::Vector3d>> sampled;
    std::vector<double> spacing;
    for (const Side& side : sides) {
        std::vector<Eigen::Vector3d> row;
        double most = 0.0;
        for (int k = 0; k <= kFine; ++k) {
            const Eigen::Vector2d w = side.uv(double(k) / kFine);
            row.push_back(network.local(side.patch->evaluate(w.x(), w.y())));
            if (k > 0)
                most = std::max(most, (row[static_cast<std::size_t>(k)] - row[static_cast<std::size_t>(k - 1)]).norm());
        }
        sampled.push_back(row);
        spacing.push_back(most);
    }
    std::vector<std::vector<double>> knots;
    for (std::size_t a = 0; a < sides.size(); ++a)
        knots.push_back(knotsAlong(network, sides[a], sampled[a], spacing[a], m.size));
    for (std::size_t a = 0; a < sides.size(); ++a) {
        if (spacing[a] < 1e-9 * m.size)
            continue;  // a collapsed side
        for (const double t : seamSamples(knots[a], kSamples)) {
            const Eigen::Vector2d on_side = sides[a].uv(t);
            const Eigen::Vector3d p = network.local(sides[a].patch->evaluate(on_side.x(), on_side.y()));
            double nearest = 1e-6 * m.size;
            std::size_t best = sides.size();
            double best_foot = 0.0;
            for (std::size_t b = 0; b < sides.size(); ++b) {
                if (sides[b].patch_index == sides[a].patch_index || spacing[b] < 1e-9 * m.size)
                    continue;
                std::size_t closest = 0;
                for (std::size_t j = 1; j < sampled[b].size(); ++j)
                    if ((sampled[b][j] - p).norm() < (sampled[b][closest] - p).norm())
                        closest = j;
                if ((sampled[b][closest] - p).norm() > 2 * spacing[b])
                    continue;
                const auto distance = [&](double x) {
                    const Eigen::Vector2d w = sides[b].uv(x);
                    return (network.local(sides[b].patch->evaluate(w.x(), w.y())) - p).norm();
                };
                const double foot = leastDistanceAt(distance, std::max(0.0, (closest - 1.0) / kFine),
                                                    std::min(1.0, (closest + 1.0) / kFine), 60);
                const double apart = distance(foot);
                if (apart < nearest) {
                    nearest = apart;
                    best = b;
                    best_foot = foot;
                }
            }
            if (best == sides.size())
                continue;
            const FaceCorner corner_a = faceCornerNear(sides[a], t), corner_b = faceCornerNear(sides[best], best_foot);
            const auto inLine = [](FaceCorner corner) { return corner == FaceCorner::BesideInLine || corner == FaceCorner::AtInLine; };
            const Jet ja = jetAt(network, sides[a], t, knots[a], differences, inLine(corner_a), m.size);
            const Jet jb = jetAt(network, sides[best], best_foot, knots[best], differences, inLine(corner_b), m.size);
            // Beside a collapsed side the differences read the rounding.
            const auto thin = [&](const Jet& j) {
                return j.degenerate || std::min(j.ps.norm(), j.pi.norm()) < 2e-2 * m.size;
            };
            if (thin(ja) || thin(jb))
                continue;
            // A patch's corner, where its twists are rational, is read from a tenth of its sides in;
            // a node splitting its side in line, from beside it.
            const bool cornered = std::min({t, 1 - t, best_foot, 1 - best_foot}) < 0.1 ||
                                  corner_a == FaceCorner::Turning || corner_b == FaceCorner::Turning ||
                                  corner_a == FaceCorner::AtInLine || corner_b == FaceCorner::AtInLine;
            ++m.seam_samples;
            m.seam_gap = std::max(m.seam_gap, nearest);
            const double c = std::abs(ja.n.dot(jb.n));
            m.seam_angle = std::max(m.seam_angle, std::acos(std::min(1.0, c)));
            // The patches' own normals there, as a check on the differences.
            const auto own = [&](const Side& side, double x) {
                const Eigen::Vector2d w = side.uv(x);
                const Eigen::Vector3d n = side.patch->evaluate_normal(w.x(), w.y()).normalized();
                return Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
            };
            m.own_seam_angle = std::max(m.own_seam_angle, std::acos(std::min(1.0, std::abs(own(sides[a], t).dot(own(sides[best], best_foot))))));
            const Eigen::Vector3d tangent = ja.ps.normalized();
            const Eigen::Matrix2d jump = secondForm(ja, tangent, ja.n) - secondForm(jb, tangent, ja.n);
            if (!cornered)
                m.seam_jump = std::max(m.seam_jump, jump.cwiseAbs().maxCoeff() * m.size);
        }
    }
    return m;
}

GridFacing gridFacing(const std::vector<Eigen::Vector3d>& points, int grid,
                      const std::function<Eigen::Vector3d(double, double)>& at_uv,
                      const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& outward, double extent)
{
    const auto at = [&](int i, int j) { return points[static_cast<std::size_t>(i * (grid + 1) + j)]; };
    const auto rim = [&](int i, int j) { return i == 0 || i == grid || j == 0 || j == grid; };
    int out = 0, in = 0, small_out = 0, small_in = 0;
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
            const Eigen::Vector3d a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            const double cell = (c - a).cross(d - b).norm();
            using Corner = std::pair<int, int>;
            for (const auto& [x, y, z] : {std::tuple{Corner{i, j}, Corner{i + 1, j}, Corner{i + 1, j + 1}},
                                          std::tuple{Corner{i, j}, Corner{i + 1, j + 1}, Corner{i, j + 1}}}) {
                const Eigen::Vector3d px = at(x.first, x.second), py = at(y.first, y.second), pz = at(z.first, z.second);
                Eigen::Vector3d twice = (py - px).cross(pz - px);
                const double longest = std::max({(py - px).norm(), (pz - py).norm(), (px - pz).norm()});
                if (twice.norm() < 1e-6 * longest * longest)
                    continue;  // slivers along a collapsed side carry no direction
                Eigen::Vector3d middle = (px + py + pz) / 3;
                // A triangle thin in itself (its widest corner past 127°) spans a chord of a
                // patch squeezed or bending across it rather than the surface: the patch's own
                // facing inside it says which way it turns. A patch whose tangents pinch to a
                // sine of 0.028 (the saddle's parabolas crossing at 8°) bends such thin cells
                // till their chords face 128° from it, though it faces the sheet everywhere; a
                // true fold turns its own derivatives too. Three points on the square's rim
                // about its corner, where the rim runs nearly straight on, span a chord across
                // the rim even when thin only against their cell; where the square's corner sits
                // on a side running straight through a node, the square's map collapses the cell
                // too, and the chord of a rim arc 36° round the paraboloid's hole spans 0.68 of
                // it, facing the hole.
                if (twice.norm() < 0.25 * longest * longest ||
                    (rim(x.first, x.second) && rim(y.first, y.second) && rim(z.first, z.second) &&
                     twice.norm() < 0.25 * cell)) {
                    const double u = (x.first + y.first + z.first) / (3.0 * grid);
                    const double v = (x.second + y.second + z.second) / (3.0 * grid);
                    const double h = 1e-3 / grid;
                    middle = at_uv(u, v);
                    twice = (at_uv(u + h, v) - middle).cross(at_uv(u, v + h) - middle);
                }
                const bool small = longest < 1e-3 * extent;
                const double facing = twice.dot(outward(middle));
                // Turned by more than 120° from the sheet's normal: rounding on a sliver does not.
                if (facing > 0.5 * twice.norm())
                    ++(small ? small_out : out);
                else if (facing < -0.5 * twice.norm())
                    ++(small ? small_in : in);
            }
        }
    // The small ones are judged against the facing of all the patch's triangles: a patch below
    // 1e-3 of the size has none larger, so those alone do not say which way it faces.
    return {std::min(out, in), out + small_out >= in + small_in ? small_in : small_out};
}

double leastDistanceAt(const std::function<double(double)>& distance, double lo, double hi, int steps)
{
    for (int step = 0; step < steps; ++step) {
        const double l = lo + (hi - lo) / 3, h = hi - (hi - lo) / 3;
        if (distance(l) < distance(h))
            hi = h;
        else
            lo = l;
    }
    return (lo + hi) / 2;
}

double madeArea(const HuntMeasure& measure, std::size_t grid)
{
    const std::size_t side = grid + 1, each = side * side;
    double area = 0.0;
    for (std::size_t patch = 0; patch + each <= measure.points.size(); patch += each)
        area += gridArea([&](std::size_t i, std::size_t j) { return measure.points[patch + i * side + j]; }, grid);
    return area;
}

double madeAreaOf(const HuntNetwork& network, int surface, std::size_t grid)
{
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return 0.0;
    double area = 0.0;
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        std::vector<Eigen::Vector3d> points;
        for (std::size_t i = 0; i <= grid; ++i)
            for (std::size_t j = 0; j <= grid; ++j)
                points.push_back(network.local(p.evaluate(double(i) / double(grid), double(j) / double(grid))));
        area += gridArea([&](std::size_t i, std::size_t j) { return points[i * (grid + 1) + j]; }, grid);
    }
    return area;
}

}  // namespace tolvane::test_support
