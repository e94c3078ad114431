#include "multipatch/patch_check.h"

#include "foundation/golden_section.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>
#include <Eigen/QR>
#include <Eigen/SVD>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvane::g2_system::gregory_patch {

namespace {

// Polyline segments per side: fine enough that the chord error stays far below any spill that
// matters, which the check allows for anyway.
constexpr int kSegmentsPerSide = 48;

// One segment of a side's polyline with the ribbon's frame at its middle and how far the chord
// strays from the curve there.
struct BoundarySegment {
    Eigen::Vector3d from;
    Eigen::Vector3d to;
    Eigen::Vector3d inward;
    Eigen::Vector3d normal;
    double chord_error = 0.0;
};

std::vector<BoundarySegment> boundarySegments(const GregoryPatch& patch)
{
    std::vector<BoundarySegment> segments;
    for (int side = 0; side < patch.num_sides(); ++side) {
        const Ribbon& ribbon = patch.ribbon(side);
        for (int k = 0; k < kSegmentsPerSide; ++k) {
            const double s0 = static_cast<double>(k) / kSegmentsPerSide;
            const double s1 = static_cast<double>(k + 1) / kSegmentsPerSide;
            const RibbonFrame middle = ribbon.frame(0.5 * (s0 + s1));
            BoundarySegment segment{ribbon.position(s0), ribbon.position(s1), middle.cross_tangent, middle.normal, 0.0};
            segment.chord_error = (middle.position - 0.5 * (segment.from + segment.to)).norm();
            segments.push_back(segment);
        }
    }
    return segments;
}

// The foot of p on the segment and how far p lies from it.
std::pair<Eigen::Vector3d, double> footOn(const BoundarySegment& segment, const Eigen::Vector3d& p)
{
    const Eigen::Vector3d along = segment.to - segment.from;
    const double length2 = along.squaredNorm();
    const double t = length2 > 0.0 ? std::clamp((p - segment.from).dot(along) / length2, 0.0, 1.0) : 0.0;
    const Eigen::Vector3d foot = segment.from + t * along;
    return {foot, (p - foot).norm()};
}

// How far inside the boundary the point lies at its nearest segment (negative outside, beyond
// that segment's chord error), and the ribbon normal there. Where two segments are equally near
// (at a corner), the one that finds the point further inside speaks.
struct Nearest {
    double depth = -std::numeric_limits<double>::infinity();
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
};

// Each side's polyline's bounding box, by which a side that lies further than the nearest point
// found so far is passed over.
std::vector<Eigen::AlignedBox3d> sideBoxes(const std::vector<BoundarySegment>& segments)
{
    std::vector<Eigen::AlignedBox3d> boxes(segments.size() / kSegmentsPerSide);
    for (std::size_t k = 0; k < segments.size(); ++k)
        boxes[k / kSegmentsPerSide].extend(segments[k].from).extend(segments[k].to);
    return boxes;
}

Nearest nearestBoundary(const std::vector<BoundarySegment>& segments, const std::vector<Eigen::AlignedBox3d>& boxes,
                        const Eigen::Vector3d& p, double tie)
{
    Nearest nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t side = 0; side < boxes.size(); ++side) {
        // A side none of whose segments can come within the tie of the nearest is passed over;
        // the box's distance is shrunk past the rounding of the segments' own distances, which
        // follows the size of the coordinates.
        const Eigen::AlignedBox3d& box = boxes[side];
        const double rounding =
            1e-12 * (p.cwiseAbs().maxCoeff() + box.min().cwiseAbs().maxCoeff() + box.max().cwiseAbs().maxCoeff());
        if (box.exteriorDistance(p) * (1.0 - 1e-9) - rounding > best + tie)
            continue;
        for (const BoundarySegment& segment : std::span(segments).subspan(side * kSegmentsPerSide, kSegmentsPerSide)) {
            const auto [foot, distance] = footOn(segment, p);
            const double depth = (p - foot).dot(segment.inward) + segment.chord_error;
            if (distance < best - tie) {
                best = distance;
                nearest.depth = depth;
                nearest.normal = segment.normal;
            } else if (distance <= best + tie && depth > nearest.depth) {
                best = std::min(best, distance);
                nearest.depth = depth;
                nearest.normal = segment.normal;
            }
        }
    }
    return nearest;
}

// Whether a unit normal at p faces within a right angle of some side's ribbon normal, read at
// that side's point nearest to p (the first of equally near ones). A side whose every segment's
// normal it faces needs no search for its nearest: most points of a sound patch face all of their
// first side's, and the check then costs a dot product per segment of that side.
bool facesSomeSide(const std::vector<BoundarySegment>& segments, const Eigen::Vector3d& p, const Eigen::Vector3d& n)
{
    for (std::size_t first = 0; first < segments.size(); first += kSegmentsPerSide) {
        const auto side = std::span(segments).subspan(first, kSegmentsPerSide);
        if (std::all_of(side.begin(), side.end(), [&](const BoundarySegment& s) { return n.dot(s.normal) > 0.0; }))
            return true;
        double best = std::numeric_limits<double>::infinity();
        double facing = 0.0;
        for (std::size_t k = 0; k < side.size(); ++k) {
            const double distance = footOn(side[k], p).second;
            if (k == 0 || distance < best) {
                best = distance;
                facing = n.dot(side[k].normal);
            }
        }
        if (facing > 0.0)
            return true;
    }
    return false;
}

// Points of each side the sphere is fitted to, how near each must lie, relative to the sides'
// box, and how near its cross curvature times the radius must be to −1: great and small circles of
// one sphere whose ribbons are the sphere's fit it to rounding (1e-12 of a cap's size).
constexpr int kSphereSamples = 8;
constexpr double kSphereFit = 1e-9;
constexpr double kSphereBend = 1e-6;
// How far a drawn surface's normal may leave its sides' ribbons' (rad): ribbons estimated along
// small circles keep a sphere's to 2e-3 only.
constexpr double kDrawnNormal = 1e-2;

// The ribbons' frames at kSphereSamples points of every side, and the box of their points.
std::vector<RibbonFrame> sideSamples(const std::vector<Ribbon>& sides, Eigen::AlignedBox3d& box)
{
    std::vector<RibbonFrame> frames;
    for (const Ribbon& side : sides)
        for (int k = 0; k < kSphereSamples; ++k) {
            frames.push_back(side.frame(static_cast<double>(k) / kSphereSamples));
            box.extend(frames.back().position);
        }
    return frames;
}

// The cell bound: the grid's cells, each split in four where its bound does not hold, down to
// kCellDepth halvings, or kCornerDepth beside a point where the patch's map is singular by
// construction (a corner of the square or of the face), where the Jacobian vanishes or changes
// fast and thin folds hide. Past that a cell folds where one of its points faces the wrong way,
// but for the one at such a point.
constexpr int kCellDepth = 3;
constexpr int kCornerDepth = 6;
// Cosine of the turn of the normal across a cell past which the cell is split: half a right angle.
constexpr double kSteepTurn = 0.7071067811865476;
// How near a face's corner a domain point is at it: the domain polygon is of unit size.
constexpr double kCornerTie = 1e-12;
// A patch point and its (u, v) derivatives' cross product, S_u × S_v, unnormalized: it turns
// over, or vanishes, where the patch folds. Differences towards the square's inside.
struct LatticePoint {
    Eigen::Vector3d position;
    Eigen::Vector3d normal;
};

LatticePoint latticePoint(const GregoryPatch& patch, double u, double v, double step)
{
    const double du = u + step <= 1.0 ? step : -step;
    const double dv = v + step <= 1.0 ? step : -step;
    // Differenced from the patch's origin, so that far out they read its shape, not its rounding.
    const Eigen::Vector3d at = patch.evaluate_from_origin(u, v);
    return {patch.origin() + at, ((patch.evaluate_from_origin(u + du, v) - at) / du)
                                     .cross((patch.evaluate_from_origin(u, v + dv) - at) / dv)};
}

// Bounds the patch's facing over cells of the square. In a cell of centre c the Jacobian
// normal's component along its direction at c, g = n_c · N / |N(c)|, is 1 at c, and the patch
// folds in the cell only where g reaches zero. g's quadratic interpolant through the cell's 3 × 3
// points (corners, sides' middles, centre) written in Bernstein form lies above its least
// coefficient; what the interpolant misses of g, a term an order higher, is allowed for by half
// the largest second difference along the cell's lines and, for a cell of the grid, by an eighth
// of how far the interpolant misses g at the ring of its neighbours' points half a cell outside
// it (a cubic term's miss inside is a fifteenth of its miss there): a fold between the points, in
// which g changes faster than its second differences tell, shows there (beyond a line where a
// many-sided patch's map bends, below, it also shows the bend, and the cell is split for
// nothing). Where that bound is above zero the cell cannot fold; elsewhere it is split in four,
// which shrinks the allowance, until the bound holds, a point faces the wrong way or the cell is
// as small as the check goes. A many-sided patch
// reaches its domain through a map whose derivatives jump across lines at halves, thirds and
// quarters of the square, which lie on the sides of cells when they are a multiple of twelve each
// way, so that the map is smooth over every cell.
class CellBound {
public:
    CellBound(const GregoryPatch& patch, double step, int cells)
        : patch_(patch), step_(step), cells_(cells), lattice_(static_cast<long long>(cells) << (kCornerDepth + 1))
    {
        for (int k = 0; k < patch.num_sides(); ++k)
            corners_.push_back(patch.domain_corner(k));
    }

    // Cells of the cells × cells square ones that fold. Their 3 × 3 points, on a lattice of
    // 2 · cells + 1 each way, are at point(i, j).
    int folded_cells()
    {
        const long long span = lattice_ / cells_;
        int folded = 0;
        for (int j = 0; j < cells_; ++j)
            for (int i = 0; i < cells_; ++i)
                folded += folds(i * span, j * span, span, 0) ? 1 : 0;
        return folded;
    }

    const LatticePoint& point(int i, int j)
    {
        const long long step = lattice_ / cells_ / 2;
        return at(i * step, j * step);
    }

    // Whether the normal turns from sample (i, j) onto the neighbour (ni, nj) without turning
    // over: along the lattice between them each normal faces the next, the way halved where two
    // do not, down to the lattice's spacing. Round a tight bend (an elliptic cylinder's tip, whose
    // radius of curvature is a fraction of the samples' spacing) the surface's own normal turns
    // past a right angle from sample to sample, while across a fold it turns over at a point.
    bool turns_smoothly(int i, int j, int ni, int nj)
    {
        const long long step = lattice_ / cells_ / 2;
        return smoothly(i * step, j * step, ni * step, nj * step);
    }

    // Every point the bound has looked at, the samples' and its split cells', but for those at a
    // corner of the square or of the face, where the normal is not the patch's own: each with
    // its sample's (i, j) where it is one.
    template <class Visit> void forEachRegularPoint(const Visit& visit) const
    {
        const double scale = static_cast<double>(lattice_);
        const long long step = lattice_ / cells_ / 2;
        for (const auto& [key, point] : points_) {
            const auto [i, j] = key;
            if ((i == 0 || i == lattice_) && (j == 0 || j == lattice_))
                continue;
            const Eigen::Vector2d domain = patch_.domain_point(i / scale, j / scale);
            if (std::any_of(corners_.begin(), corners_.end(), [&](const Eigen::Vector2d& corner) {
                    return (domain - corner).norm() <= kCornerTie;
                }))
                continue;
            const bool sample = i % step == 0 && j % step == 0;
            visit(point, sample ? std::optional(std::pair{static_cast<int>(i / step), static_cast<int>(j / step)})
                                : std::nullopt);
        }
    }

private:
    using Stencil = std::array<std::array<double, 3>, 3>; // [along u][along v]

    bool smoothly(long long i, long long j, long long ni, long long nj)
    {
        if (at(i, j).normal.dot(at(ni, nj).normal) > 0.0)
            return true;
        if (std::abs(ni - i) + std::abs(nj - j) <= 1)
            return false;
        const long long mi = (i + ni) / 2;
        const long long mj = (j + nj) / 2;
        return smoothly(i, j, mi, mj) && smoothly(mi, mj, ni, nj);
    }

    // Lattice points are shared by neighbouring cells and by a cell and its quarters.
    const LatticePoint& at(long long i, long long j)
    {
        const auto key = std::pair{i, j};
        const auto found = points_.find(key);
        if (found != points_.end())
            return found->second;
        const double scale = static_cast<double>(lattice_);
        return points_.emplace(key, latticePoint(patch_, i / scale, j / scale, step_)).first->second;
    }

    bool folds(long long i0, long long j0, long long span, int depth)
    {
        const long long h = span / 2;
        const Eigen::Vector3d centre = at(i0 + h, j0 + h).normal;
        const double size = centre.squaredNorm();
        Stencil g{};
        bool finite = size > 0.0 && std::isfinite(size);
        bool facing = finite;
        for (int a = 0; a < 3 && finite; ++a)
            for (int b = 0; b < 3 && finite; ++b) {
                g[a][b] = at(i0 + a * h, j0 + b * h).normal.dot(centre) / size;
                finite = std::isfinite(g[a][b]);
                facing = facing && g[a][b] > 0.0;
            }
        // On a point where the map is singular a fold can hide between the cell's points however
        // well they bound it (a horn's tip folded in a 1/200 of the square, or the Jacobian
        // vanishing to the rounding of the patch's place within a 1/256 of a three-sided patch's
        // square corner, where its normal is the rounding's), and where the normal turns steeply
        // across the cell an overhang can rise between them: such cells are split down to
        // kCellDepth whatever their bound, their points judged against the sides' normals. The
        // cells beside that point are split so down to a quarter of a grid cell only (on a skewed
        // domain a fold beside a face's corner showed in the bounds of a grid cell's quarters or
        // of theirs); below, they are split where their bound fails, as deep as those on it.
        const Singularity singularity = singularityAt(i0, j0, span);
        const bool singular = singularity != Singularity::None;
        const int deepest = singular ? kCornerDepth : kCellDepth;
        const bool unresolved = depth < kCellDepth && (singularity == Singularity::On || (singular && depth <= 1) ||
                                                       turnsSteeply(i0, j0, span, centre));
        if (finite && !unresolved &&
            lowerBound(g) - (depth == 0 ? ringMiss(i0, j0, span, g, centre, size) / 8 : 0.0) > 0.0)
            return false;
        if (finite && depth < deepest) {
            bool any = false;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    any = folds(i0 + a * h, j0 + b * h, h, depth + 1) || any;
            return any || (!singular && turnsBetweenQuarterPoints(i0, j0, span));
        }
        // As small as the check goes, where the Jacobian changes fast (beside a corner, where
        // the blend's weights or the square's map change course): the cell folds where one of
        // its points faces the wrong way.
        return !(finite && facing) && !singular;
    }

    // Whether a point of the cell's 3 × 3 has its normal turned from the centre's by more than
    // kSteepTurn: across a cell of a sound patch a normal turns far less.
    bool turnsSteeply(long long i0, long long j0, long long span, const Eigen::Vector3d& centre)
    {
        const long long h = span / 2;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const Eigen::Vector3d& n = at(i0 + a * h, j0 + b * h).normal;
                if (n.dot(centre) < kSteepTurn * n.norm() * centre.norm())
                    return true;
            }
        return false;
    }

    // Where the bound does not hold the Jacobian changes fast across the cell, and it may nearly
    // vanish there without turning over (its two derivatives nearly parallel): the patch then
    // folds at the size of a mesh's triangles though no point faces the wrong way. The cell's
    // quarters' points, which their bounds have just found, are judged as the samples are: each
    // normal against its neighbours', and each of the 4 × 4 squares between them by its better
    // diagonal's triangles against their corners' normals.
    bool turnsBetweenQuarterPoints(long long i0, long long j0, long long span)
    {
        const long long q = span / 4;
        std::array<std::array<const LatticePoint*, 5>, 5> points{};
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b)
                points[a][b] = &at(i0 + a * q, j0 + b * q);
        const auto facing = [](const LatticePoint& p, const LatticePoint& r, const LatticePoint& t) {
            const Eigen::Vector3d area = (r.position - p.position).cross(t.position - p.position);
            return std::min({area.dot(p.normal), area.dot(r.normal), area.dot(t.normal)});
        };
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b) {
                const Eigen::Vector3d& n = points[a][b]->normal;
                if ((a < 4 && !(n.dot(points[a + 1][b]->normal) > 0.0)) ||
                    (b < 4 && !(n.dot(points[a][b + 1]->normal) > 0.0)))
                    return true;
                if (a == 4 || b == 4)
                    continue;
                const LatticePoint& p00 = *points[a][b];
                const LatticePoint& p10 = *points[a + 1][b];
                const LatticePoint& p11 = *points[a + 1][b + 1];
                const LatticePoint& p01 = *points[a][b + 1];
                const double first = std::min(facing(p00, p10, p11), facing(p00, p11, p01));
                const double second = std::min(facing(p00, p10, p01), facing(p10, p11, p01));
                if (!(std::max(first, second) > 0.0))
                    return true;
            }
        return false;
    }

    // How far the quadratic through the cell's 3 x 3 values misses g at the ring of points half a
    // cell outside it, where the neighbours' own points lie.
    double ringMiss(long long i0, long long j0, long long span, const Stencil& g, const Eigen::Vector3d& centre,
                    double size)
    {
        const long long h = span / 2;
        const auto lagrange = [](double x) { return std::array<double, 3>{x * (x - 1) / 2, 1 - x * x, x * (x + 1) / 2}; };
        double miss = 0.0;
        for (int a = -2; a <= 2; ++a)
            for (int b = -2; b <= 2; ++b) {
                if (std::abs(a) < 2 && std::abs(b) < 2)
                    continue;
                const long long i = i0 + (a + 1) * h;
                const long long j = j0 + (b + 1) * h;
                if (i < 0 || j < 0 || i > lattice_ || j > lattice_)
                    continue;
                const auto la = lagrange(a);
                const auto lb = lagrange(b);
                double model = 0.0;
                for (int x = 0; x < 3; ++x)
                    for (int y = 0; y < 3; ++y)
                        model += la[x] * lb[y] * g[x][y];
                const double truth = at(i, j).normal.dot(centre) / size;
                if (std::isfinite(truth))
                    miss = std::max(miss, std::abs(truth - model));
            }
        return miss;
    }

    static double lowerBound(const Stencil& g)
    {
        // The quadratic through values at −1, 0, 1 has Bernstein coefficients (m, 2z − (m + p)/2, p).
        const auto bernstein = [](double m, double z, double p) {
            return std::array<double, 3>{m, 2 * z - (m + p) / 2, p};
        };
        Stencil along_v{};
        double second = 0.0;
        for (int a = 0; a < 3; ++a) {
            along_v[a] = bernstein(g[a][0], g[a][1], g[a][2]);
            second = std::max({second, std::abs(g[a][0] - 2 * g[a][1] + g[a][2]),
                               std::abs(g[0][a] - 2 * g[1][a] + g[2][a])});
        }
        double least = std::numeric_limits<double>::infinity();
        for (int b = 0; b < 3; ++b)
            for (double c : bernstein(along_v[0][b], along_v[1][b], along_v[2][b]))
                least = std::min(least, c);
        return least - second / 2;
    }

    // Whether a cell lies on a point where the map is singular, the square's corners, where its
    // map onto a many-sided domain has no area, and the points of its sides that reach the face's
    // corners, where the blend is singular; or beside one, within the cell's own size of it.
    enum class Singularity { None, Beside, On };
    Singularity singularityAt(long long i0, long long j0, long long span) const
    {
        const bool on_u = i0 == 0 || i0 + span == lattice_;
        const bool on_v = j0 == 0 || j0 + span == lattice_;
        if (on_u && on_v)
            return Singularity::On;
        if (!on_u && !on_v)
            return Singularity::None;
        const double scale = static_cast<double>(lattice_);
        Eigen::AlignedBox2d box;
        for (long long di : {0LL, span})
            for (long long dj : {0LL, span})
                box.extend(patch_.domain_point((i0 + di) / scale, (j0 + dj) / scale));
        const double reach = box.diagonal().norm();
        Singularity nearest = Singularity::None;
        for (const Eigen::Vector2d& corner : corners_) {
            const double distance = box.exteriorDistance(corner);
            if (distance <= kCornerTie)
                return Singularity::On;
            if (distance <= reach)
                nearest = Singularity::Beside;
        }
        return nearest;
    }

    const GregoryPatch& patch_;
    double step_;
    std::vector<Eigen::Vector2d> corners_;
    int cells_;
    long long lattice_;
    std::map<std::pair<long long, long long>, LatticePoint> points_;
};

} // namespace

std::optional<Sphere> boundary_sphere(const std::vector<Ribbon>& sides)
{
    Eigen::AlignedBox3d box;
    std::vector<Eigen::Vector3d> points;
    std::vector<Eigen::Vector3d> normals;
    std::vector<double> curvatures;
    for (const Ribbon& side : sides)
        for (int k = 0; k < kSphereSamples; ++k) {
            const RibbonFrame frame = side.frame(static_cast<double>(k) / kSphereSamples);
            box.extend(frame.position);
            points.push_back(frame.position - sides.front().origin());
            normals.push_back(frame.normal);
            curvatures.push_back(frame.cross_curvature);
        }
    const auto count = static_cast<double>(points.size());
    Eigen::Vector3d mean_point = Eigen::Vector3d::Zero();
    Eigen::Vector3d mean_normal = Eigen::Vector3d::Zero();
    for (std::size_t k = 0; k < points.size(); ++k) {
        mean_point += points[k] / count;
        mean_normal += normals[k] / count;
    }
    double along = 0.0;
    double spread = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        along += (points[k] - mean_point).dot(normals[k] - mean_normal);
        spread += (normals[k] - mean_normal).squaredNorm();
    }
    // Normals that hardly turn (a plane, a gently bent face) fit no sphere worth the name.
    if (!(spread > 1e-6 * count))
        return std::nullopt;
    Sphere sphere{Eigen::Vector3d::Zero(), along / spread};
    sphere.centre = mean_point - sphere.radius * mean_normal;
    for (std::size_t k = 0; k < points.size(); ++k)
        if (!((points[k] - sphere.radius * normals[k] - sphere.centre).norm() <= kSphereFit * box.diagonal().norm()))
            return std::nullopt;
    // The ribbons must bend across as the sphere does too (normal curvature −1 / radius about the
    // normal): a caller's may bend them otherwise, and the face with them.
    for (const double curvature : curvatures)
        if (!(std::abs(curvature * sphere.radius + 1.0) <= kSphereBend))
            return std::nullopt;
    sphere.centre += sides.front().origin();
    return sphere;
}

std::optional<Sphere> drawn_sphere(const std::vector<Ribbon>& sides)
{
    Eigen::AlignedBox3d box;
    const std::vector<RibbonFrame> frames = sideSamples(sides, box);
    // |p − c|² = r² is linear in c and r² − |c|² about the box's middle, in units of its size.
    const double size = box.diagonal().norm();
    const Eigen::Vector3d middle = box.center();
    Eigen::MatrixXd a(static_cast<Eigen::Index>(frames.size()), 4);
    Eigen::VectorXd b(static_cast<Eigen::Index>(frames.size()));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const Eigen::Vector3d p = (frames[k].position - middle) / size;
        const auto row = static_cast<Eigen::Index>(k);
        a.row(row) << 2 * p.transpose(), 1.0;
        b(row) = p.squaredNorm();
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    if (!(size > 0.0) || qr.rank() < 4)
        return std::nullopt;
    const Eigen::Vector4d x = qr.solve(b);
    const double squared_radius = x(3) + x.head<3>().squaredNorm();
    if (!(squared_radius > 0.0))
        return std::nullopt;
    const Eigen::Vector3d centre = middle + size * x.head<3>();
    double radius = size * std::sqrt(squared_radius);
    double facing = 0.0;
    for (const RibbonFrame& frame : frames)
        facing += (frame.position - centre).dot(frame.normal);
    radius = facing < 0.0 ? -radius : radius;
    for (const RibbonFrame& frame : frames) {
        const Eigen::Vector3d outward = (frame.position - centre) / radius;
        if (!(std::abs(outward.norm() - 1.0) * std::abs(radius) <= kSphereFit * size) ||
            !(std::atan2(outward.cross(frame.normal).norm(), outward.dot(frame.normal)) <= kDrawnNormal))
            return std::nullopt;
    }
    return Sphere{centre, radius};
}

HeldSurface held_sphere(const Sphere& sphere)
{
    HeldSurface held;
    held.middle = sphere.centre;
    held.scale = std::abs(sphere.radius);
    held.facing = sphere.radius < 0.0 ? -1.0 : 1.0;
    return held;
}

namespace {

// The least share of the largest singular value of the sides' points' monomials that the one but
// least must keep for the points to fix one quadric rather than a family of them: on spheroids
// the points fit their quadric to 2.4e-16 of the size (the least value 4e-17 of the largest) and
// no second one better than 5e-4.
constexpr double kQuadricUnique = 1e-6;

// How near the quadric each of the sides' points must lie, over their box's size. A face is
// blended across its quadric only inside, each side's height over it faded out from the side, so
// the patch keeps its ribbons however they stand off it. Held to 1e-9, as a sphere is, seven sides
// drawn 1e-7 off an elliptic cylinder 1:0.4, which fit it to 7e-9, fell back to a fitted height and
// stood 0.254 rad off the cylinder inside, where on it they keep 0.0136; drawn 1e-5 off (a fit of
// 7e-7) they keep it too. The sides of a surface that is no quadric fit one as well as it bends
// away from one over the face, and inside it may leave that quadric further than its sides do: a
// notched face on a catenoid whose sides fit a quadric to 4e-5, blended across it and cut, jumped
// 0.139 in form across a seam and bent 3.08 over its size, where across the height it keeps 0.018;
// faces on tori, whose sides fit one to 6.5e-5 and more, stood ten times as far off as across the
// height. Sheets that are none and fit one to 2e-6 to 6.4e-6 (a faint quartic term, a small
// torus) are made, or refused, alike either way.
constexpr double kQuadricFit = 1e-5;

// How near the quadric the sides' points of a face no other face shares a side with must lie where
// they pin it (see fitted_quadric), over their box's size, and the most that the points' residual
// off it may be of their residual off the best quadric independent of it. What the points leave
// unexplained turns the quadric least squares find by about their residual off it over that off
// the next one, so that ratio bounds how far the points pin it. On a saddle plus a cubic term
// 3e-4 or 1e-3, a quartic 3e-4 or a bump 1e-2 off it along three of an L's sides, the sides fit a quadric to 1.1e-5 to 8.4e-5 at ratios 7.4e-4 to 3.7e-3;
// on tori, catenoids and long waves, whose sides fit one as near, the next quadric fits them about
// as well (ratios 0.0165 to 0.5, or residuals 1e-2 and more), and nothing pins one. Such a
// quadric must face as the ribbons do at every point, within a right angle: the points of three
// lines and a slightly bent arc bounding a skew quad fit one to 6.6e-5 to 7e-4 at ratios of 1e-11
// and less, whose normal stands turned over against the ribbons' at some of them; read off it,
// the ribbons' normals ran along their curves and the quads were refused.
constexpr double kPinnedFit = 1e-3;
constexpr double kPinnedRatio = 5e-3;

// The quadric a face's sides' points fit least squares, the farthest of them off it over their
// box's size, the ratio of its residual to that off the next quadric, and how far (rad) the
// ribbons' normals at the points leave its own; none where the points fit a family of quadrics
// (sides in one plane).
struct NearestQuadric {
    HeldSurface surface;
    double residual = 0.0;
    double pinned = 0.0;
    double ribbons_off = 0.0;
};

// The monomials of the quadric's equation at q (see HeldSurface).
Eigen::Matrix<double, 1, 10> quadricMonomials(const Eigen::Vector3d& q)
{
    Eigen::Matrix<double, 1, 10> row;
    row << q.x() * q.x(), q.y() * q.y(), q.z() * q.z(), 2 * q.x() * q.y(), 2 * q.x() * q.z(), 2 * q.y() * q.z(),
        2 * q.x(), 2 * q.y(), 2 * q.z(), 1.0;
    return row;
}

// The quadric of the coefficients x, in the order of quadricMonomials, taken into `held`.
void takeQuadric(const Eigen::VectorXd& x, HeldSurface& held)
{
    held.a << x(0), x(3), x(4), x(3), x(1), x(5), x(4), x(5), x(2);
    held.b << x(6), x(7), x(8);
    held.c = x(9);
}

// The quadric of the least singular vector of the points' monomials `rows`, taken into `held`, and
// the singular values; none where the rows fit a family of quadrics.
std::optional<Eigen::VectorXd> takeLeastQuadric(const Eigen::MatrixXd& rows, HeldSurface& held)
{
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows, Eigen::ComputeFullV);
    const Eigen::VectorXd& sigma = svd.singularValues();
    if (!(sigma(8) > kQuadricUnique * sigma(0)))
        return std::nullopt;
    takeQuadric(svd.matrixV().col(9), held);
    return sigma;
}

// The points' monomials in the frame of their box, that frame taken into `held`; none where they
// span no box.
std::optional<Eigen::MatrixXd> boxedMonomials(const std::vector<Eigen::Vector3d>& points, HeldSurface& held)
{
    Eigen::AlignedBox3d box;
    for (const Eigen::Vector3d& point : points)
        box.extend(point);
    held.middle = box.center();
    held.scale = box.diagonal().norm();
    if (!(held.scale > 0.0))
        return std::nullopt;
    Eigen::MatrixXd monomials(static_cast<Eigen::Index>(points.size()), 10);
    for (std::size_t k = 0; k < points.size(); ++k)
        monomials.row(static_cast<Eigen::Index>(k)) = quadricMonomials((points[k] - held.middle) / held.scale);
    return monomials;
}

// The quadric the points' monomials fit least off, in the frame of the points' box, and the
// monomials' singular values; none where they span no box or fit a family of quadrics.
std::optional<std::pair<HeldSurface, Eigen::VectorXd>> leastQuadricFit(const std::vector<Eigen::Vector3d>& points)
{
    HeldSurface held;
    const std::optional<Eigen::MatrixXd> monomials = boxedMonomials(points, held);
    if (!monomials)
        return std::nullopt;
    std::optional<Eigen::VectorXd> sigma = takeLeastQuadric(*monomials, held);
    if (!sigma)
        return std::nullopt;
    return std::make_pair(held, std::move(*sigma));
}

std::optional<HeldSurface> leastQuadricThrough(const std::vector<Eigen::Vector3d>& points)
{
    const auto fit = leastQuadricFit(points);
    if (!fit)
        return std::nullopt;
    return fit->first;
}

// How far (rad) the ribbons' normals may leave the member of a pencil of quadrics they pick, as
// local_quadric's normal may leave a curve's ends'.
constexpr double kPencilNormal = 5e-3;
// The most share of the largest singular value of the sides' points' monomials that the one but
// least may keep for the points to lie on a pencil of quadrics, each member through them to
// rounding, as lines are: the sides of a strip round a torus 1:100 fit two quadrics to 9e-7 of
// that value, though no quadric holds them, and one picked from those two left the torus so
// that the strip's pieces met with their curvatures 0.085 of the size apart along their cut.
constexpr double kPencilFit = 1e-9;
// How many times the pencil's fit (the one but least singular value) a third quadric's must
// stand above for the points to fit the pencil apart from any wider family.
constexpr double kPencilApart = 10.0;

// The member of the pencil of quadrics `first` + λ `second` (coefficients in the order of
// quadricMonomials) whose gradient at the frames' points stands square to their cross tangents,
// least squares. The sides' points alone leave λ open where they are lines bounding a skew quad:
// every member holds them, but each turns its normal about them otherwise, and the ribbons,
// which along a ruling are the sheet's, pin the member their normals agree with.
Eigen::VectorXd pencilMember(const Eigen::VectorXd& first, const Eigen::VectorXd& second,
                             const std::vector<RibbonFrame>& frames, const HeldSurface& frame_of)
{
    HeldSurface one = frame_of;
    HeldSurface other = frame_of;
    takeQuadric(first, one);
    takeQuadric(second, other);
    Eigen::MatrixXd rows(static_cast<Eigen::Index>(frames.size()), 2);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const Eigen::Vector3d& p = frames[k].position;
        rows.row(static_cast<Eigen::Index>(k)) << one.normal(p).dot(frames[k].cross_tangent),
            other.normal(p).dot(frames[k].cross_tangent);
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows, Eigen::ComputeFullV);
    const Eigen::Vector2d w = svd.matrixV().col(1);
    return w(0) * first + w(1) * second;
}

// The sides' ribbons' frames, and the singular values and vectors of their points' monomials in the
// coordinates of their box's middle and size (`frame_of`'s).
struct SidesFit {
    std::vector<RibbonFrame> frames;
    HeldSurface frame_of;
    Eigen::VectorXd sigma;
    Eigen::MatrixXd v;

    // Whether the points fit a family of quadrics rather than one.
    bool fits_family() const { return !(sigma(8) > kQuadricUnique * sigma(0)); }
    // Whether they fit a family of quadrics no wider than a pencil (sides in one plane fit more).
    bool near_pencil() const { return fits_family() && sigma(7) > kQuadricUnique * sigma(0); }
    // Whether they fit a pencil, each member through them to rounding.
    bool on_pencil() const { return near_pencil() && sigma(8) <= kPencilFit * sigma(0); }
    // Whether they fit a pencil far closer than any wider family, however near that family: the
    // hyperbola across a short triangle of two rulings far from a hyperboloid's waist runs nearly
    // straight, and its points fit a third quadric to 2.5e-7 and 2.9e-7 of the largest singular
    // value, within what near_pencil takes, though the pencil's fit 25 and 1500 times closer.
    bool pencil_apart() const { return fits_family() && sigma(7) > kPencilApart * sigma(8); }
};

std::optional<SidesFit> sidesFit(const std::vector<Ribbon>& sides)
{
    Eigen::AlignedBox3d box;
    SidesFit fit;
    fit.frames = sideSamples(sides, box);
    fit.frame_of.kind = "quadric";
    fit.frame_of.middle = box.center();
    fit.frame_of.scale = box.diagonal().norm();
    if (!(fit.frame_of.scale > 0.0) || fit.frames.size() < 10)
        return std::nullopt;
    Eigen::MatrixXd monomials(static_cast<Eigen::Index>(fit.frames.size()), 10);
    for (std::size_t k = 0; k < fit.frames.size(); ++k)
        monomials.row(static_cast<Eigen::Index>(k)) =
            quadricMonomials((fit.frames[k].position - fit.frame_of.middle) / fit.frame_of.scale);
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(monomials, Eigen::ComputeFullV);
    fit.sigma = svd.singularValues();
    fit.v = svd.matrixV();
    return fit;
}

// The quadric of the coefficients x, faced as most of the frames' ribbons are, with the farthest
// of the frames' points off it and the most their normals leave its own; none where those are
// not finite.
std::optional<NearestQuadric> measuredQuadric(const Eigen::VectorXd& x, const SidesFit& fit)
{
    NearestQuadric nearest;
    HeldSurface& held = nearest.surface;
    held = fit.frame_of;
    takeQuadric(x, held);
    double facing = 0.0;
    for (const RibbonFrame& frame : fit.frames)
        facing += held.normal(frame.position).dot(frame.normal);
    held.facing = facing < 0.0 ? -1.0 : 1.0;
    for (const RibbonFrame& frame : fit.frames) {
        const Eigen::Vector3d q = (frame.position - held.middle) / held.scale;
        // Off the quadric by its value over its gradient, to first order.
        const double value = q.dot(held.a * q) + 2 * held.b.dot(q) + held.c;
        const Eigen::Vector3d normal = held.normal(frame.position);
        const double off = std::abs(value) / (2 * normal.norm());
        if (!(off < std::numeric_limits<double>::infinity()))
            return std::nullopt;
        nearest.residual = std::max(nearest.residual, off);
        const double turn = std::atan2(normal.cross(frame.normal).norm(), normal.dot(frame.normal));
        nearest.ribbons_off =
            std::max(nearest.ribbons_off, std::isnan(turn) ? std::numeric_limits<double>::infinity() : turn);
    }
    return nearest;
}

// Where `from_pencil`, and the points fit a pencil of quadrics, its member the ribbons pick (see
// pencilMember), where they keep to it within kPencilNormal; none elsewhere.
std::optional<NearestQuadric> nearest_quadric(const std::vector<Ribbon>& sides, bool from_pencil = false)
{
    const std::optional<SidesFit> fit = sidesFit(sides);
    if (!fit)
        return std::nullopt;
    const bool pencil = fit->fits_family();
    if (pencil && !(from_pencil && fit->on_pencil()))
        return std::nullopt;
    std::optional<NearestQuadric> nearest =
        measuredQuadric(pencil ? pencilMember(fit->v.col(8), fit->v.col(9), fit->frames, fit->frame_of)
                               : Eigen::VectorXd(fit->v.col(9)),
                        *fit);
    if (!nearest || (pencil && !(nearest->ribbons_off <= kPencilNormal)))
        return std::nullopt;
    nearest->pinned = fit->sigma(9) / fit->sigma(8);
    return nearest;
}

// The steps over half a turn of the pencil's members at which a hyperbolic paraboloid is sought,
// each then narrowed down by golden sections to the last bits of the angle.
constexpr int kPencilScan = 360;
constexpr int kPencilSections = 80;
// How near a member's quadratic part must come to singular, and how far off singular the whole
// must stay, for the member to be a paraboloid, as shares of the coefficients' size: a
// paraboloid's quadratic part is singular to rounding, and a cone's or a pair of planes' whole.
constexpr double kParaboloidShare = 1e-9;

// The determinant of the quadric's quadratic part over the cube of its size.
double paraboloidMiss(const Eigen::VectorXd& x)
{
    HeldSurface quadric;
    takeQuadric(x, quadric);
    return std::abs(quadric.a.determinant()) / std::pow(quadric.a.norm(), 3);
}

// The determinant of the quadric's whole matrix (its quadratic, linear and constant parts) over
// the fourth power of its size: none for cones, cylinders and pairs of planes.
double wholeShare(const Eigen::VectorXd& x)
{
    HeldSurface quadric;
    takeQuadric(x, quadric);
    Eigen::Matrix4d whole;
    whole << quadric.a, quadric.b, quadric.b.transpose(), quadric.c;
    return std::abs(whole.determinant()) / std::pow(whole.norm(), 4);
}

// The quadric the sides' points fit within kQuadricFit, where the ribbons' normals leave its own
// by no more than `ribbons_off` rad.
std::optional<HeldSurface> closeQuadricKeptTo(const std::vector<Ribbon>& sides, double ribbons_off,
                                              bool from_pencil = false)
{
    const std::optional<NearestQuadric> nearest = nearest_quadric(sides, from_pencil);
    if (!nearest || !(nearest->residual <= kQuadricFit) || !(nearest->ribbons_off <= ribbons_off))
        return std::nullopt;
    return nearest->surface;
}

} // namespace

std::optional<HeldSurface> fitted_quadric(const std::vector<Ribbon>& sides)
{
    const std::optional<NearestQuadric> nearest = nearest_quadric(sides);
    if (!nearest || !(nearest->residual <= kQuadricFit || (nearest->residual <= kPinnedFit &&
                                                           nearest->pinned <= kPinnedRatio &&
                                                           nearest->ribbons_off < std::numbers::pi / 2)))
        return std::nullopt;
    return nearest->surface;
}

// The reach of local_quadric's weights, exp(−(r / reach)² / 2) at r from the nearest point of the
// curve, as a share of the diagonal of the points' box, and how far (rad) its normal may leave the
// curve's ends'. Read off quadrics up to 5e-3 off the corners' normals, L, T and star faces on
// saddles and bowls with cubic terms keep to 7e-4 to 0.0105 rad; a T on a torus, whose sides'
// quadrics stood up to 7.6e-3 off, parted along its cut by 1.5e-4 rad.
constexpr double kLocalReach = 0.3;
constexpr double kLocalEndNormal = 5e-3;
// The reach of the nearer fit that must meet the ends' normals too, and how far (rad) its normal
// may leave them. A wide triangle across a catenoid's neck, whose sides' quadrics meet its corners
// within 2.2e-3, leaned 0.0114 rad off the sheet along its sides and 0.0104 inside (3.4e-3 and
// 2.8e-3 blended between its corners): a side's quadric fitted this near it leaves a corner by
// 0.0415, where on the faces the quadrics mend it keeps within 6.5e-3. Its share is narrow: at
// 0.12 the triangle's leaves by 5.1e-3, at 0.075 a triangle on a surface of revolution, whose
// quadrics mend it, is refused them.
constexpr double kNarrowReach = 0.1;
constexpr double kNarrowEndNormal = 1e-2;

namespace {

// The least share of the largest singular value of a height's monomials at the sides' points, each
// scaled to unit length, that the least must keep for the points to pin it: a square's four nearly
// straight sides leave a quartic open to 4e-7 to 4.6e-4 of it, and the heights read pin their
// quartics to 2e-3 and more, their cubics to 0.012 and more.
constexpr double kHeightPinned = 1e-3;
// How far (of the size of their box) the face's points must stand off the quadric they fit for a
// height of higher degree to be read: faces about the flat point of z = 0.3 (x³ − 3 x y²) stood
// 0.03 to 0.082 off, of z = 0.05 (x³ − 3 x y²) an L 0.026 and a square 5.3e-3, a square across an
// inflexion 6.4e-3; faces on tori and a helicoid's square 2.3e-4 to 2.1e-3.
constexpr double kHeightOffQuadric = 5e-3;

// The height z = h(x, y) of degree `degree` (3 or 4) over the points' mean plane that the points
// fit least squares, as the equation h − z = 0 in `held`'s coordinates; none where the
// points leave it open: a boundary whose projection lies on a curve of that degree (a triangle's
// three lines for a cubic, a quad's four for a quartic) adds that curve's multiple to any fit.
bool takeHeight(const std::vector<Eigen::Vector3d>& points, int degree, HeldSurface& held)
{
    const auto count = static_cast<Eigen::Index>(points.size());
    Eigen::MatrixXd q(count, 3);
    for (Eigen::Index k = 0; k < count; ++k)
        q.row(k) = ((points[static_cast<std::size_t>(k)] - held.middle) / held.scale).transpose();
    const Eigen::JacobiSVD<Eigen::MatrixXd> spread(q.rowwise() - q.colwise().mean(), Eigen::ComputeFullV);
    const Eigen::Vector3d u = spread.matrixV().col(0);
    const Eigen::Vector3d v = spread.matrixV().col(1);
    const Eigen::Vector3d w = u.cross(v);
    const Eigen::Index terms = degree == 4 ? 15 : 10;
    if (count < terms)
        return false;
    Eigen::MatrixXd rows(count, terms);
    Eigen::VectorXd values(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const double x = q.row(k).dot(u);
        const double y = q.row(k).dot(v);
        Eigen::Matrix<double, 15, 1> monomials;
        monomials << 1.0, x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y, x * x * x * x,
            x * x * x * y, x * x * y * y, x * y * y * y, y * y * y * y;
        rows.row(k) = monomials.head(terms).transpose();
        values(k) = q.row(k).dot(w);
    }
    const Eigen::VectorXd lengths = rows.colwise().norm().transpose();
    if (!(lengths.minCoeff() > 0.0))
        return false;
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows * lengths.cwiseInverse().asDiagonal(),
                                               Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd& sigma = svd.singularValues();
    if (!(sigma(terms - 1) > kHeightPinned * sigma(0)))
        return false;
    Eigen::Matrix<double, 15, 1> h = Eigen::Matrix<double, 15, 1>::Zero();
    h.head(terms) = svd.solve(values).cwiseQuotient(lengths);
    Eigen::Matrix<double, 2, 3> plane;
    plane << u.transpose(), v.transpose();
    held = HeldSurface::height(held.middle, held.scale, plane, h);
    return true;
}

// Turns the surface to face as the sheet does at `end`.
void faceAs(HeldSurface& held, const StripPoint& end)
{
    held.facing = 1.0;
    held.facing = held.normal(end.position).dot(end.normal) < 0.0 ? -1.0 : 1.0;
}

// Whether the surface's normal keeps within `angle` (rad) of the sheet's at the curve's ends.
// Where its gradient vanishes at an end (a plane's square) it has no normal there.
bool meetsEnds(const HeldSurface& held, const std::array<StripPoint, 2>& ends, double angle)
{
    return std::all_of(ends.begin(), ends.end(), [&](const StripPoint& end) {
        return held.normal(end.position).normalized().dot(end.normal) >= std::cos(angle);
    });
}

// Whether the curve lies on the surface: its normal keeps square to the curve and does not turn
// over along it.
bool liesAlong(const HeldSurface& held, const std::vector<Eigen::Vector3d>& near)
{
    for (std::size_t k = 1; k + 1 < near.size(); ++k) {
        const Eigen::Vector3d own = held.normal(near[k]).normalized();
        if (!(std::abs(own.dot((near[k + 1] - near[k - 1]).normalized())) <= kDrawnNormal) ||
            !(own.dot(held.normal(near[k - 1])) > 0.0))
            return false;
    }
    return true;
}

// Whether the curve lies on the surface and its normal keeps to the sheet's at the curve's ends,
// as local_quadric requires.
bool keepsToCurve(const HeldSurface& held, const std::vector<Eigen::Vector3d>& near,
                  const std::array<StripPoint, 2>& ends)
{
    return meetsEnds(held, ends, kLocalEndNormal) && liesAlong(held, near);
}

// The quadric the points fit weighted by their distance from the curve `near` (see kLocalReach, of
// reach `reach_share`), facing as the curve's first end; none where the weighted points fit a
// family of quadrics or where the curve does not lie on it (see local_quadric).
struct NearQuadric {
    HeldSurface surface;
    // Whether its normal keeps within `angle` (rad) of the ends'.
    bool keeps_to(const std::array<StripPoint, 2>& ends, double angle) const { return meetsEnds(surface, ends, angle); }
};

std::optional<NearQuadric> nearQuadric(const std::vector<Eigen::Vector3d>& points,
                                       const std::vector<Eigen::Vector3d>& near, const std::array<StripPoint, 2>& ends,
                                       double reach_share)
{
    Eigen::AlignedBox3d box;
    for (const Eigen::Vector3d& point : points)
        box.extend(point);
    NearQuadric fit;
    HeldSurface& held = fit.surface;
    held.kind = "quadric";
    held.middle = box.center();
    held.scale = box.diagonal().norm();
    const double reach = reach_share * held.scale;
    if (!(reach > 0.0) || points.size() < 10 || near.size() < 3)
        return std::nullopt;
    const auto count = static_cast<Eigen::Index>(points.size());
    Eigen::MatrixXd rows(count, 10);
    for (Eigen::Index k = 0; k < count; ++k) {
        const Eigen::Vector3d& point = points[static_cast<std::size_t>(k)];
        double nearest = std::numeric_limits<double>::infinity();
        for (const Eigen::Vector3d& on : near)
            nearest = std::min(nearest, (point - on).norm() / reach);
        rows.row(k) = std::exp(-0.5 * nearest * nearest) * quadricMonomials((point - held.middle) / held.scale);
    }
    if (!takeLeastQuadric(rows, held))
        return std::nullopt;
    faceAs(held, ends[0]);
    if (!liesAlong(held, near))
        return std::nullopt;
    return fit;
}

} // namespace

std::optional<HeldSurface> local_quadric(const std::vector<Eigen::Vector3d>& points,
                                         const std::vector<Eigen::Vector3d>& near,
                                         const std::array<StripPoint, 2>& ends)
{
    const std::optional<NearQuadric> wide = nearQuadric(points, near, ends, kLocalReach);
    if (!wide || !wide->keeps_to(ends, kLocalEndNormal))
        return std::nullopt;
    // Where the sheet keeps near a quadric about the curve, the points nearer it fit one that still
    // meets the corners' normals; one that leaves them says the wide quadric held its slope across
    // the curve from points farther off, on a sheet it does not follow there.
    const std::optional<NearQuadric> narrow = nearQuadric(points, near, ends, kNarrowReach);
    if (narrow && !narrow->keeps_to(ends, kNarrowEndNormal))
        return std::nullopt;
    return wide->surface;
}

std::optional<HeldSurface> fitted_height(const std::vector<Eigen::Vector3d>& points,
                                         const std::vector<std::vector<Eigen::Vector3d>>& curves,
                                         const std::vector<std::array<StripPoint, 2>>& ends)
{
    if (points.size() < 15 || curves.empty() || curves.size() != ends.size())
        return std::nullopt;
    // Points a family of quadrics fits (a skew quad's four lines on a saddle) lie on a quadric,
    // which the corners' blends follow; a height would take one of them by its own bias. Points
    // near the quadric they fit (on tori, catenoids and long waves) are followed by the quadrics
    // near each side or the blends, where a height pinned by the sides' points alone stood off
    // along them: a square on a torus fit a quartic to 4.3e-6 of the size but left its normal
    // 0.0196 rad off along its sides, a triangle 0.0161.
    std::optional<HeldSurface> quadric = leastQuadricThrough(points);
    if (!quadric)
        return std::nullopt;
    HeldSurface held = *quadric;
    double off_quadric = 0.0;
    for (const Eigen::Vector3d& point : points)
        off_quadric = std::max(off_quadric, held.step_along(point, held.normal(point).normalized()).norm() / held.scale);
    if (!(off_quadric > kHeightOffQuadric))
        return std::nullopt;
    const auto keptTo = [&](HeldSurface& height) {
        faceAs(height, ends.front()[0]);
        for (std::size_t k = 0; k < curves.size(); ++k)
            if (!keepsToCurve(height, curves[k], ends[k]))
                return false;
        return true;
    };
    // A quartic's further terms are read only where the cubic keeps to the curves: about a
    // quartic flat point no cubic kept to a star's, and its quartic, 1.3e-3 rad off at the
    // corners, left it 0.0566 rad off inside, where blended it stood 0.0316 off.
    if (!takeHeight(points, 3, held) || !keptTo(held))
        return std::nullopt;
    HeldSurface quartic = held;
    if (takeHeight(points, 4, quartic) && keptTo(quartic))
        return quartic;
    return held;
}

namespace {

// Whether the curvature across and the twist a caller gives at an end of a side, where given,
// part from the surface's by less than turns the normal kDrawnNormal along the side's length.
bool givenFormKeepsTo(const Ribbon& side, double end, const Eigen::Vector3d& normal, double kappa, double twist,
                      const HeldSurface& surface)
{
    const RibbonFrame frame = side.frame(end);
    const double way = surface.normal(frame.position).dot(normal) < 0.0 ? -1.0 : 1.0;
    const Eigen::Vector3d across = normal.cross(frame.tangent).normalized();
    const double most = kDrawnNormal / side.length();
    const auto near = [&](double given, double own) { return std::isnan(given) || std::abs(given - way * own) <= most; };
    return near(kappa, surface.form(frame.position, across, across)) &&
           near(twist, surface.form(frame.position, frame.tangent, across));
}

} // namespace

bool keep_to(const std::vector<Ribbon>& sides, const HeldSurface& surface)
{
    for (const Ribbon& side : sides) {
        for (int k = 0; k < kSphereSamples; ++k) {
            const RibbonFrame frame = side.frame(static_cast<double>(k) / kSphereSamples);
            const Eigen::Vector3d normal = surface.normal(frame.position);
            if (!(std::atan2(normal.cross(frame.normal).norm(), normal.dot(frame.normal)) <= kDrawnNormal))
                return false;
        }
        // Curvatures across and twists are the caller's too: held to the quadric its normals keep
        // to, a square on a saddle given curvatures across 1 above the saddle's took the saddle's.
        if (const auto& given = side.given();
            given && !(givenFormKeepsTo(side, 0.0, given->normal_start, given->kappa_start, given->twist_start, surface) &&
                       givenFormKeepsTo(side, 1.0, given->normal_end, given->kappa_end, given->twist_end, surface)))
            return false;
    }
    return true;
}

std::optional<HeldSurface> close_quadric(const std::vector<Ribbon>& sides)
{
    return closeQuadricKeptTo(sides, std::numeric_limits<double>::infinity());
}

namespace {

// How far the farthest of the points lies off the quadric, over its frame's size: its value
// over its gradient, to first order.
double farthestOff(const std::vector<Eigen::Vector3d>& points, const HeldSurface& held)
{
    double farthest = 0.0;
    for (const Eigen::Vector3d& p : points) {
        const Eigen::Vector3d q = (p - held.middle) / held.scale;
        const double value = q.dot(held.a * q) + 2 * held.b.dot(q) + held.c;
        const double off = std::abs(value) / (2 * held.normal(p).norm());
        if (std::isnan(off))
            return std::numeric_limits<double>::infinity();
        farthest = std::max(farthest, off);
    }
    return farthest;
}

} // namespace

std::optional<HeldSurface> open_quadric_member(const std::vector<Ribbon>& sides, const HeldSurface& quadric)
{
    const std::optional<SidesFit> fit = sidesFit(sides);
    if (!fit || !fit->fits_family() || !keep_to(sides, quadric))
        return std::nullopt;
    std::vector<Eigen::Vector3d> points;
    for (const RibbonFrame& frame : fit->frames)
        points.push_back(frame.position);
    if (!(farthestOff(points, quadric) * quadric.scale <= kQuadricFit * fit->frame_of.scale))
        return std::nullopt;
    return quadric;
}

std::optional<HeldSurface> points_quadric(const std::vector<Eigen::Vector3d>& points)
{
    if (points.size() < 10)
        return std::nullopt;
    std::optional<HeldSurface> quadric = leastQuadricThrough(points);
    if (!quadric || !(farthestOff(points, *quadric) <= kQuadricFit))
        return std::nullopt;
    quadric->kind = "quadric";
    return quadric;
}

double second_quadric_share(const std::vector<Eigen::Vector3d>& points)
{
    HeldSurface held;
    const std::optional<Eigen::MatrixXd> monomials = boxedMonomials(points, held);
    if (!monomials || monomials->rows() < 10)
        return 0.0;
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(*monomials);
    return svd.singularValues()(8) / svd.singularValues()(0);
}

std::optional<PointsFit> pinned_points_quadric(const std::vector<Eigen::Vector3d>& points)
{
    if (points.size() < 10)
        return std::nullopt;
    const auto fit = leastQuadricFit(points);
    if (!fit)
        return std::nullopt;
    PointsFit pinned{fit->first, farthestOff(points, fit->first)};
    pinned.surface.kind = "quadric";
    if (!(pinned.off <= kQuadricFit ||
          (pinned.off <= kPinnedFit && fit->second(9) / fit->second(8) <= kPinnedRatio)))
        return std::nullopt;
    return pinned;
}

std::optional<HeldSurface> facing_quadric(const std::vector<Ribbon>& sides)
{
    return closeQuadricKeptTo(sides, std::numbers::pi / 2);
}

std::optional<HeldSurface> drawn_quadric(const std::vector<Ribbon>& sides)
{
    return closeQuadricKeptTo(sides, kDrawnNormal);
}

std::optional<HeldSurface> ruled_quadric(const std::vector<Ribbon>& sides)
{
    return closeQuadricKeptTo(sides, kDrawnNormal, true);
}

std::optional<HeldSurface> pencil_paraboloid(const std::vector<Ribbon>& sides)
{
    // Lines bowed off a pencil by less than kQuadricUnique of their size leave its paraboloid no
    // further: a quad of three rulings of z = x y and a fourth side bumped 1e-6 or 1e-4 off its
    // ruling was made 0.59 rad off the sheet, its ribbons 0.237 off along its sides.
    const std::optional<SidesFit> fit = sidesFit(sides);
    if (!fit || !fit->near_pencil() ||
        std::none_of(sides.begin(), sides.end(), [](const Ribbon& side) { return side.runs_along_ruling(); }))
        return std::nullopt;
    const Eigen::VectorXd first = fit->v.col(8);
    const Eigen::VectorXd second = fit->v.col(9);
    const auto member = [&](double angle) -> Eigen::VectorXd {
        return std::cos(angle) * first + std::sin(angle) * second;
    };
    const auto miss = [&](double angle) { return paraboloidMiss(member(angle)); };
    // The members a half turn apart are one quadric; each paraboloid is a least of the miss.
    std::vector<Eigen::VectorXd> paraboloids;
    const double step = std::numbers::pi / kPencilScan;
    for (int k = 0; k < kPencilScan; ++k) {
        const double angle = k * step;
        const double here = miss(angle);
        if (!(here <= miss(angle - step) && here < miss(angle + step)))
            continue;
        const double least = orn::foundation::goldenSectionMinimum(miss, angle - step, angle + step, kPencilSections).first;
        if (miss(least) <= kParaboloidShare && wholeShare(member(least)) > kParaboloidShare)
            paraboloids.push_back(member(least));
    }
    // Two lines and a conic across them lie on a pencil that holds two, and on every member of
    // it with the same normals at the corners: the curves leave the member open. Of those, the one
    // the ribbons' normals keep nearest, as the one of a quad's.
    std::optional<NearestQuadric> nearest;
    for (const Eigen::VectorXd& paraboloid : paraboloids) {
        // A hyperbolic one only, its quadratic part's other two eigenvalues of opposite signs: an
        // elliptic one holds no line.
        HeldSurface quadratic;
        takeQuadric(paraboloid, quadratic);
        const Eigen::Vector3d eigenvalues = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(quadratic.a).eigenvalues();
        if (!(eigenvalues(0) * eigenvalues(2) < 0.0))
            continue;
        const std::optional<NearestQuadric> measured = measuredQuadric(paraboloid, *fit);
        if (measured && measured->residual <= kQuadricFit && measured->ribbons_off < std::numbers::pi / 2 &&
            (!nearest || measured->ribbons_off < nearest->ribbons_off))
            nearest = measured;
    }
    if (!nearest)
        return std::nullopt;
    return nearest->surface;
}

namespace {

// A caller's curvature across and twist at an end of a side, and the side's length, which makes
// their misses of a member's scale-free.
struct GivenForm {
    Eigen::Vector3d position;
    Eigen::Vector3d tangent;
    Eigen::Vector3d normal;
    double kappa = 0.0;
    double twist = 0.0;
    double length = 0.0;
};

std::vector<GivenForm> givenForms(const std::vector<Ribbon>& sides)
{
    std::vector<GivenForm> forms;
    for (const Ribbon& side : sides)
        if (const auto& given = side.given())
            for (const double end : {0.0, 1.0}) {
                const RibbonFrame frame = side.frame(end);
                const bool start = end == 0.0;
                forms.push_back({frame.position, frame.tangent, start ? given->normal_start : given->normal_end,
                                 start ? given->kappa_start : given->kappa_end,
                                 start ? given->twist_start : given->twist_end, side.length()});
            }
    return forms;
}

// The sum of squares of the given forms' misses of the quadric's, each times its side's length.
// The quadric's are read across its own tangent plane, as the caller's are across theirs: read
// along the caller's across direction, which leaves the member's plane where the given normals
// turn off it, a quad given a hyperboloid's ribbons turned by 0.04 rad picked a member facing 0.04
// rad off them, not the hyperboloid, and was made 0.0492 rad off the sheet along its sides.
double givenFormMiss(const HeldSurface& surface, const std::vector<GivenForm>& forms)
{
    double miss = 0.0;
    for (const GivenForm& form : forms) {
        const Eigen::Vector3d normal = surface.normal(form.position);
        const double way = normal.dot(form.normal) < 0.0 ? -1.0 : 1.0;
        const Eigen::Vector3d across = (way * normal).cross(form.tangent).normalized();
        const auto add = [&](double given, double own) {
            if (!std::isnan(given))
                miss += std::pow((given - way * own) * form.length, 2);
        };
        add(form.kappa, surface.form(form.position, across, across));
        add(form.twist, surface.form(form.position, form.tangent, across));
    }
    return std::isnan(miss) ? std::numeric_limits<double>::infinity() : miss;
}

} // namespace

std::optional<HeldSurface> given_pencil_member(const std::vector<Ribbon>& sides)
{
    const std::vector<GivenForm> forms = givenForms(sides);
    const std::optional<SidesFit> fit = sidesFit(sides);
    if (forms.empty() || !fit || !(fit->near_pencil() || fit->pencil_apart()))
        return std::nullopt;
    const auto member = [&](double angle) -> Eigen::VectorXd {
        return std::cos(angle) * fit->v.col(8) + std::sin(angle) * fit->v.col(9);
    };
    const auto miss = [&](double angle) {
        HeldSurface surface = fit->frame_of;
        takeQuadric(member(angle), surface);
        return givenFormMiss(surface, forms);
    };
    // The members a half turn apart are one quadric; the miss, a ratio of quadratics in the
    // member's coefficients over its gradient's length, may have several leasts over the turn.
    const double step = std::numbers::pi / kPencilScan;
    double best = 0.0;
    for (int k = 1; k < kPencilScan; ++k)
        if (miss(k * step) < miss(best))
            best = k * step;
    best = orn::foundation::goldenSectionMinimum(miss, best - step, best + step, kPencilSections).first;
    const std::optional<NearestQuadric> measured = measuredQuadric(member(best), *fit);
    if (!measured || !(measured->residual <= kQuadricFit) || !(measured->ribbons_off < std::numbers::pi / 2))
        return std::nullopt;
    return measured->surface;
}

std::optional<HeldSurface> drawn_surface(const std::vector<Ribbon>& sides)
{
    if (const auto sphere = drawn_sphere(sides))
        return held_sphere(*sphere);
    return drawn_quadric(sides);
}

namespace {

// How many points of each line through a straight corner the tear is read at, and how far either
// side of it, over the domain's diameter.
constexpr int kTearSamples = 16;
constexpr double kTearStep = 1e-10;

// The widest the patch parts across the lines through its straight corners, and that corner: a
// hair either side of each line, at points evenly along it from the corner to where it leaves the
// domain. The seams between patches are measured along their curves; inside a face, where the
// blend passes from one side's strip to the next's, only this reads whether the two meet.
std::pair<double, int> widestTear(const GregoryPatch& patch)
{
    const int n = patch.num_sides();
    double diameter = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            diameter = std::max(diameter, (patch.domain_corner(i) - patch.domain_corner(j)).norm());
    std::pair<double, int> widest{0.0, -1};
    for (int k = 0; k < n; ++k) {
        if (!patch.straight_corner(k))
            continue;
        const Eigen::Vector2d corner = patch.domain_corner(k);
        const Eigen::Vector2d into = patch.inward_normal(k);
        const Eigen::Vector2d along(into.y(), -into.x());
        double exit = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n; ++i)
            if (const double facing = into.dot(patch.inward_normal(i)); facing < 0.0)
                exit = std::min(exit, (patch.domain_corner(i) - corner).dot(patch.inward_normal(i)) / facing);
        if (!std::isfinite(exit))
            continue;
        for (int j = 1; j <= kTearSamples; ++j) {
            const Eigen::Vector2d on = corner + exit * j / (kTearSamples + 1.0) * into;
            const Eigen::Vector2d step = kTearStep * diameter * along;
            const double tear =
                (patch.evaluate_domain_from_origin(on + step) - patch.evaluate_domain_from_origin(on - step)).norm();
            if (tear > widest.first)
                widest = {tear, k};
        }
    }
    return widest;
}

} // namespace

PatchCheck check_patch(const GregoryPatch& patch, int grid, const std::optional<HeldSurface>& held)
{
    const std::vector<BoundarySegment> segments = boundarySegments(patch);
    const std::vector<Eigen::AlignedBox3d> boxes = sideBoxes(segments);
    Eigen::AlignedBox3d box;
    for (const BoundarySegment& segment : segments)
        box.extend(segment.from);
    PatchCheck check;
    check.boundary_size = box.diagonal().norm();
    const double tie = 1e-9 * check.boundary_size;
    const int cells = (grid - 1) / 2;
    CellBound bound(patch, patch.derivative_step(), cells);
    check.cells = cells * cells;
    // The cells' corners and middles are the samples. The square's corners are the face's
    // corners or points where the square's map onto a many-sided domain has no area, so they have
    // no normal of their own.
    const int samples = 2 * cells + 1;
    const auto at = [&](int i, int j) { return static_cast<std::size_t>(j * samples + i); };
    std::vector<Eigen::Vector3d> points;
    std::vector<Eigen::Vector3d> normals;
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i) {
            const LatticePoint& p = bound.point(i, j);
            const bool corner = (i == 0 || i == samples - 1) && (j == 0 || j == samples - 1);
            points.push_back(p.position);
            normals.push_back(corner ? Eigen::Vector3d::Zero() : Eigen::Vector3d(p.normal.normalized()));
        }
    // The held surface's normal is set against the patch's own, differenced across its domain:
    // differenced across the square, whose map onto the domain nearly collapses beside a node
    // where a side runs on straight, the lattice's normal reads the map's bend there, and by a
    // step of 1e-5 turned 0.025 rad off an elliptic cylinder the patch kept to 1e-8 rad (a tenth
    // as far at a tenth of the step).
    if (held) {
        check.held_to = held->kind;
        for (int j = 0; j < samples; ++j)
            for (int i = 0; i < samples; ++i)
                if (const std::size_t k = at(i, j); !normals[k].isZero()) {
                    const Eigen::Vector3d own = held->normal(points[k]);
                    const Eigen::Vector3d patch_normal =
                        patch.evaluate_normal(double(i) / (samples - 1), double(j) / (samples - 1));
                    check.largest_held_turn = std::max(check.largest_held_turn,
                                                       std::atan2(own.cross(patch_normal).norm(), own.dot(patch_normal)));
                }
    }
    std::vector<bool> folded(points.size(), false);
    std::vector<bool> faces_side(points.size(), false);
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i) {
            const std::size_t k = at(i, j);
            const Eigen::Vector3d& n = normals[k];
            const Nearest nearest = nearestBoundary(segments, boxes, points[k], tie);
            check.largest_spill = std::max(check.largest_spill, -nearest.depth);
            faces_side[k] = facesSomeSide(segments, points[k], n);
            // A fold turns the normal over between neighbouring samples or, next to the boundary,
            // against the ribbon the patch is tangent to there (the cells hold the facing only
            // relative to their neighbours); a strongly curved face turns its normal far across
            // its width, and between neighbours only smoothly, round a bend tighter than their
            // spacing. A sample one in from the square's side that turns smoothly onto its
            // neighbour on the side is judged against the ribbon there, by that neighbour.
            bool turned = !points[k].allFinite() || !n.allFinite();
            if (n.isZero())
                continue;
            const auto inside = [&](int ni, int nj) { return ni >= 0 && nj >= 0 && ni < samples && nj < samples; };
            const auto onSide = [&](int ni, int nj) {
                return inside(ni, nj) && (ni == 0 || nj == 0 || ni == samples - 1 || nj == samples - 1) &&
                       !normals[at(ni, nj)].isZero();
            };
            const auto neighbours = {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}};
            const bool next_to_side = i <= 1 || j <= 1 || i >= samples - 2 || j >= samples - 2;
            if (next_to_side && !(n.dot(nearest.normal) > 0.0)) {
                const bool judged_by_side =
                    !onSide(i, j) && std::any_of(neighbours.begin(), neighbours.end(), [&](const auto& d) {
                        return onSide(i + d.first, j + d.second) && bound.turns_smoothly(i, j, i + d.first, j + d.second);
                    });
                turned = turned || !judged_by_side;
            }
            for (const auto& [di, dj] : neighbours) {
                const int ni = i + di;
                const int nj = j + dj;
                if (inside(ni, nj) && !normals[at(ni, nj)].isZero() && !(n.dot(normals[at(ni, nj)]) > 0.0))
                    turned = turned || !bound.turns_smoothly(i, j, ni, nj);
            }
            folded[k] = turned;
        }
    // Each cell between four samples holds two triangles, along the diagonal whose worse one
    // follows the samples' normals better; one turned over against them marks its corners too.
    const auto facing = [&](std::size_t a, std::size_t b, std::size_t c) {
        const Eigen::Vector3d area = (points[b] - points[a]).cross(points[c] - points[a]);
        double worst = std::numeric_limits<double>::infinity();
        for (std::size_t k : {a, b, c})
            if (!normals[k].isZero())
                worst = std::min(worst, area.dot(normals[k]));
        return worst;
    };
    for (int j = 0; j + 1 < samples; ++j)
        for (int i = 0; i + 1 < samples; ++i) {
            const std::size_t k00 = at(i, j);
            const std::size_t k10 = at(i + 1, j);
            const std::size_t k11 = at(i + 1, j + 1);
            const std::size_t k01 = at(i, j + 1);
            const double first = std::min(facing(k00, k10, k11), facing(k00, k11, k01));
            const double second = std::min(facing(k00, k10, k01), facing(k10, k11, k01));
            if (!(std::max(first, second) > 0.0))
                for (std::size_t k : {k00, k10, k11, k01})
                    folded[k] = true;
        }
    check.folded_samples = static_cast<int>(std::count(folded.begin(), folded.end(), true));
    // The cells only bound the facing between the samples: where the samples already turn over,
    // bounding a patch folded all over split every cell down to the least (a quad with a side run
    // back on itself took 26 s).
    if (check.folded_samples == 0)
        check.folded_cells = bound.folded_cells();
    // A patch that rises into an overhang turns its normal smoothly, never between neighbours,
    // until it faces away from every side it spans: it is no face of its ribbons, whose normals
    // its own cannot leave that far where it is their face. Such a turn can be narrow, so every
    // point the cells were bounded at is judged.
    bound.forEachRegularPoint([&](const LatticePoint& p, const std::optional<std::pair<int, int>>& sample) {
        ++check.points;
        const bool faces = sample ? faces_side[at(sample->first, sample->second)]
                                  : facesSomeSide(segments, p.position, p.normal.normalized());
        if (!faces)
            ++check.overhung_points;
    });
    check.samples = samples * samples;
    std::tie(check.largest_tear, check.tear_corner) = widestTear(patch);
    return check;
}

// The most a sample's normal may leave the sphere its face's sides lie on (rad): caps a sixth of a
// sphere and less keep within 6e-3 as one patch; a wider one's patch is cut into pieces that do.
constexpr double kMostSphereTurn = 1e-2;

std::optional<std::string> patch_fault(const PatchCheck& check, double tolerance, double gap_tolerance)
{
    std::ostringstream text;
    text.precision(3);
    if (check.largest_spill > tolerance)
        text << "leaves its boundary by " << check.largest_spill;
    if (check.folded_samples > 0)
        text << (text.tellp() > 0 ? " and " : "") << "folds (its normal turns over) at " << check.folded_samples
             << " of " << check.samples << " samples";
    else if (check.folded_cells > 0)
        text << (text.tellp() > 0 ? " and " : "") << "folds (its normal turns over) in " << check.folded_cells
             << " of " << check.cells << " cells";
    if (check.largest_held_turn > kMostSphereTurn)
        text << (text.tellp() > 0 ? " and " : "") << "turns its normal " << check.largest_held_turn << " rad from the "
             << check.held_to << " its sides lie on, more than " << kMostSphereTurn;
    if (check.overhung_points > 0)
        text << (text.tellp() > 0 ? " and " : "") << "turns its normal more than a right angle from every side's at "
             << check.overhung_points << " of " << check.points << " points";
    if (check.largest_tear > gap_tolerance)
        text << (text.tellp() > 0 ? " and " : "") << "tears by " << check.largest_tear
             << " across the line through its corner " << check.tear_corner << ", more than the seams' tolerance of "
             << gap_tolerance;
    if (text.tellp() <= 0)
        return std::nullopt;
    return text.str();
}

} // namespace tolvane::g2_system::gregory_patch
