#include "construction/hrbf_surface_fit.h"

#include "foundation/spline_core.h"

#include <Eigen/Geometry>
#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace orn::geometry {

namespace {

namespace spline = orn::foundation::spline;

constexpr int kDegree = 3;
// Point and tangency rows against sample rows: squared in the normal equations this is 1e10, far
// above the samples yet well inside double precision for a basis bounded by 1.
constexpr double kConditionWeight = 1e5;
// A light second-difference smoothing keeps control points without samples nearby determined.
constexpr double kSmoothing = 1e-6;
// The most knot spans along an axis that close pairs of constraints may refine the net to.
constexpr int kMaxSpans = 120;
// The most knot spans along an axis that the sites of rows of constraints may split the net to, a
// span for each: a strip of 300 columns by three rows takes 308 along it.
constexpr int kMaxRowSpans = 400;
// Breaks asked by different rows nearer each other than this share of the gap between the sites
// they part are one break: rows whose columns stand off their line by 1e-5 of the box asked breaks
// 1e-5 apart, and in spans that narrow the net kinked across the rows, 0.88 rad off the sheet.
constexpr double kBreakMerge = 0.25;
// Constraints nearer than this fraction of the box are one place given twice: no sheet the net
// makes bends between them, and the net is not refined to them (what they ask is then missed at
// the points or the normals, or strays from the zero set, and named).
constexpr double kSamePlace = 1e-5;
// How far, relative to the box, a net of even cells may swing about a close pair of constraints
// before it is refined between them.
constexpr double kBendSwing = 1e-4;
// How much longer each graded span about a close pair is than the one before. Doubling spent some
// fifteen spans a pair along each axis, so that of eight pairs in a 28-cell net two were left on
// even cells, which swung by ten to forty noises about them; threefold grading refines all eight
// within kMaxSpans and keeps as close to the zero set about each (fourfold strays from it on
// clustered clouds).
constexpr double kGrading = 3.0;
// How many spans the net grades to between two given normals: it is made tangent to both, and
// bends between them in spans of its own. Graded to their distance, one span between them, two
// normals turned 5e-3 apart 1.35e-2 of the box apart swung it 3.8e-3 of the box off the sheet; in
// four it keeps as near it as the fit of the same cloud with the sheet's own normals (2.4e-4).
constexpr double kGivenPairSpans = 4.0;
// Beside a close pair left on even cells the surface may stray from the zero set by this many times
// the noise beside it, the root mean square of the heights by which the close pairs part from the
// zero set's climb. Clouds whose pairs are all graded stay within 8.3 of it there; pairs left on
// cells of 0.03 to 0.04 of the size, 2e-3 apart, swing by 11.6 to 86 of it.
constexpr double kSwingNoises = 10.0;
// A close pair whose heights part from the zero set by more than this many times the median pair's
// is loud: its noise is not the cloud's.
constexpr double kLoudPair = 10.0;
// The steps a cell of the even net at which that is measured, over the cells on either side.
constexpr int kSwingSteps = 4;
// The pairs left on even cells nearest a close pair whose noise is the noise beside it: enough
// that one pair whose heights part from the zero set by little, by chance, does not set it alone
// (six let a row of 19 pairs on even cells swing 12 of its nearest pairs' noise, 8 of the sheet's).
constexpr std::size_t kNearPairs = 8;

struct Basis {
    int span;
    double values[2][kDegree + 1]; // value and first derivative
};

Basis basisAt(double t, const std::vector<double>& knots)
{
    Basis b{};
    b.span = spline::findSpan(kDegree, t, knots);
    double ders[2 * (kDegree + 1)];
    spline::basisFunctionDerivatives(b.span, t, kDegree, 1, knots, ders);
    for (int k = 0; k < 2; ++k)
        std::copy(ders + k * (kDegree + 1), ders + (k + 1) * (kDegree + 1), b.values[k]);
    return b;
}

class NormalEquations {
public:
    explicit NormalEquations(int n) : n(n) {}

    // Adds weight² (Σ c_k z_k - rhs)² over the row (index, coefficient) pairs.
    void addRow(const std::vector<std::pair<int, double>>& row, double rhs, double weight)
    {
        const double w2 = weight * weight;
        for (const auto& [i, ci] : row) {
            b(i) += w2 * ci * rhs;
            for (const auto& [j, cj] : row)
                triplets.emplace_back(i, j, w2 * ci * cj);
        }
    }

    std::optional<Eigen::VectorXd> solve()
    {
        Eigen::SparseMatrix<double> m(n, n);
        m.setFromTriplets(triplets.begin(), triplets.end());
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(m);
        if (ldlt.info() == Eigen::Success) {
            Eigen::VectorXd z = ldlt.solve(b);
            if (ldlt.info() == Eigen::Success && z.allFinite())
                return z;
        }
        // Beside the point rows, weighed 1e10 in these equations, control points that only the
        // smoothing holds (where the zero set left cells without samples) cost the equations their
        // definiteness to the rounding: a pivot of -27.9 beside 1.4e9 under a zero set that a
        // given weight of 1e6 bent off the points. A pivoting LU still solves them, and the net
        // is judged against the zero set as any other.
        Eigen::SparseLU<Eigen::SparseMatrix<double>> lu(m);
        if (lu.info() != Eigen::Success)
            return std::nullopt;
        Eigen::VectorXd z = lu.solve(b);
        if (lu.info() != Eigen::Success || !z.allFinite())
            return std::nullopt;
        return z;
    }

    int n;
    Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
    std::vector<Eigen::Triplet<double>> triplets;
};

// Row of Σ B_i^(du)(u) B_j^(dv)(v) z_ij, z_ij at i · nv + j.
std::vector<std::pair<int, double>> tensorRow(const Basis& bu, int du, const Basis& bv, int dv, int nv)
{
    std::vector<std::pair<int, double>> row;
    for (int a = 0; a <= kDegree; ++a)
        for (int c = 0; c <= kDegree; ++c)
            row.emplace_back((bu.span - kDegree + a) * nv + (bv.span - kDegree + c),
                             bu.values[du][a] * bv.values[dv][c]);
    return row;
}

// The spans of a knot vector of parameters 0 to 1: its distinct knots, from 0 to 1.
std::vector<double> breaks(const std::vector<double>& knots)
{
    std::vector<double> at(knots.begin() + kDegree, knots.end() - kDegree);
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

// The index of the span of `at` that holds t, if t lies in [0, 1].
std::optional<std::size_t> spanOf(const std::vector<double>& at, double t)
{
    if (!(t >= 0.0 && t <= 1.0))
        return std::nullopt;
    const auto next = std::upper_bound(at.begin(), at.end(), t);
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(next - at.begin() - 1, 0, static_cast<std::ptrdiff_t>(at.size()) - 2));
}

// Adds four samples to every cell of the net over the box (its knot spans in u and v): the zero
// set where lines along z through the cell's quarter points meet it, each found nearest the
// tangent plane of the constraint nearest it. A cubic's mode that alternates from one control
// point to the next vanishes at the middle of every cell, so one sample there, or a sampler's grid
// coarser than the net, leaves it free to bend between samples; at the quarter points it shows in
// both directions. Which cells
// hold samples then, cell (i, j) at i · (v spans) + j.
std::vector<bool> sampleEveryCell(const HRBFInterpolator& hrbf,
                                  const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                  const SampleBox& box, const std::vector<double>& uAt, const std::vector<double>& vAt,
                                  std::vector<SphericalSample>& samples)
{
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double lx = box.maxCorner.x() - x0, ly = box.maxCorner.y() - y0;
    const std::size_t uCells = uAt.size() - 1, vCells = vAt.size() - 1;
    std::vector<int> held(uCells * vCells, 0);
    const auto cellOf = [&](const Point3D& p) -> std::optional<std::size_t> {
        const auto i = spanOf(uAt, (p.x() - x0) / lx), j = spanOf(vAt, (p.y() - y0) / ly);
        if (!i || !j)
            return std::nullopt;
        return *i * vCells + *j;
    };
    for (const SphericalSample& s : samples)
        if (const auto cell = cellOf(s.position))
            ++held[*cell];
    const SampleBox rays = hrbfRayBox(constraints);
    // From the tangent plane of the nearest constraint in x and y, which the zero set meets there:
    // from the sample before, the search followed the zero set in from the margin where it bends
    // away, onto a second sheet of it 2 above a bowl's rim, and the net stood 0.9 above the rim.
    const auto nearHeight = [&](double x, double y) {
        const auto across = [&](const auto& c) {
            return Eigen::Vector2d(c.position.x() - x, c.position.y() - y).squaredNorm();
        };
        const auto nearest = std::min_element(constraints.begin(), constraints.end(),
                                              [&](const auto& a, const auto& b) { return across(a) < across(b); });
        const Vector3D& n = nearest->normal;
        return nearest->position.z() - (n.x() * (x - nearest->position.x()) + n.y() * (y - nearest->position.y())) / n.z();
    };
    for (std::size_t i = 0; i < uCells; ++i)
        for (std::size_t j = 0; j < vCells; ++j)
            for (const double a : {0.25, 0.75})
                for (const double b : {0.25, 0.75}) {
                    const double x = x0 + lx * (uAt[i] + a * (uAt[i + 1] - uAt[i]));
                    const double y = y0 + ly * (vAt[j] + b * (vAt[j + 1] - vAt[j]));
                    if (auto sample = sampleHRBF_AlongZNear(hrbf, rays, x, y, nearHeight(x, y))) {
                        samples.push_back(*sample);
                        if (const auto cell = cellOf(sample->position))
                            ++held[*cell];
                    }
                }
    std::vector<bool> sampled(held.size());
    std::transform(held.begin(), held.end(), sampled.begin(), [](int count) { return count > 0; });
    return sampled;
}

// The constraints' places in x and y as fractions of the box.
std::vector<Eigen::Vector2d> boxParameters(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                           const SampleBox& box)
{
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double lx = box.maxCorner.x() - x0, ly = box.maxCorner.y() - y0;
    std::vector<Eigen::Vector2d> at;
    for (const auto& c : constraints)
        at.emplace_back((c.position.x() - x0) / lx, (c.position.y() - y0) / ly);
    return at;
}

// The constraints' own x-y box: beyond it the zero set bends away as it likes.
Eigen::AlignedBox2d planarBox(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints)
{
    Eigen::AlignedBox2d data;
    for (const auto& c : constraints)
        data.extend(Eigen::Vector2d(c.position.x(), c.position.y()));
    return data;
}

// How far the height surface strays from the zero set, to first order |f| / |∇f|, at p.
double zeroSetDistanceAt(const HRBFInterpolator& hrbf, const Point3D& p)
{
    const auto e = hrbf.Evaluate(p);
    const double slope = e.gradient.magnitude();
    return slope > 0.0 ? std::abs(e.value) / slope : std::numeric_limits<double>::infinity();
}

// How far the zero set's gradient may part from the slopes of its crossings for its normal to be
// read: the turn refused (1.4 rad) stands 0.17 short of a right angle, and a normal no surer than
// that cannot tell a turn past it from one within it.
constexpr double kZeroSetTurnReading = 0.17;

// The unsigned angle between two normals: a surface may face the zero set's way or the other as
// its normals were given.
double turnBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), std::abs(a.dot(b)));
}

// The zero set's normal at `crossing`, where a line along z met it, only where its gradient there
// agrees to within `agreement` (radians) with the slopes of the zero set's own crossings `step`
// either side in x and in y. Where they part, the line has met the zero set where it folds over or
// runs noisy, or another sheet of it beside the one followed, and its gradient there says nothing
// of the sheet.
std::optional<Eigen::Vector3d> corroboratedZeroSetNormal(const HRBFInterpolator& hrbf, const SampleBox& rays,
                                                         const SphericalSample& crossing, double step, double agreement)
{
    const Point3D& at = crossing.position;
    double slope[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double dx = axis == 0 ? step : 0.0, dy = axis == 0 ? 0.0 : step;
        const auto ahead = sampleHRBF_AlongZNear(hrbf, rays, at.x() + dx, at.y() + dy, at.z());
        const auto behind = sampleHRBF_AlongZNear(hrbf, rays, at.x() - dx, at.y() - dy, at.z());
        if (!ahead || !behind)
            return std::nullopt;
        slope[axis] = (ahead->position.z() - behind->position.z()) / (2.0 * step);
    }
    const Eigen::Vector3d normal = crossing.normal.asVector();
    if (!(turnBetween(normal, Eigen::Vector3d(-slope[0], -slope[1], 1.0)) <= agreement))
        return std::nullopt;
    return normal;
}

// How far the height surface strays from the zero set and how far its normal turns from the zero
// set's where that can be read: |f| / |∇f| and that angle at the corners, side middles and centres of its cells over the
// constraints' own x-y box (beyond it the zero set bends away as it likes), and along the box's
// sides, which cut through cells, so that all of the surface stored over the box is measured; in
// the cells that hold samples of the zero set (elsewhere it has none to follow).
ZeroSetStray zeroSetStray(const HRBFInterpolator& hrbf, const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                       const SampleBox& box, const BSplineSurface& surface, const std::vector<double>& uAt,
                       const std::vector<double>& vAt, const std::vector<bool>& sampled)
{
    const Eigen::AlignedBox2d data = planarBox(constraints);
    const SampleBox rays = hrbfRayBox(constraints);
    // Crossings a thousandth of the box apart: far below the bends of any zero set its points can
    // shape, and far above the rounding of a crossing (a hundred-millionth of a ray step).
    const double crossingStep = 1e-3 * data.diagonal().norm();
    // The cloud's own spacing, were its points spread evenly over the box: farther than that from
    // every point, neither the zero set nor the net is held by any, and a turn there says nothing
    // of the points (at the empty corners of a scattered cloud, 1.4 spacings from its nearest).
    const double cover = std::sqrt(data.sizes().prod() / static_cast<double>(constraints.size()));
    const auto covered = [&](const Point3D& p) {
        return std::any_of(constraints.begin(), constraints.end(), [&](const auto& c) {
            return std::hypot(c.position.x() - p.x(), c.position.y() - p.y()) <= cover;
        });
    };
    const std::size_t vCells = vAt.size() - 1;
    // Each cell's corners, side middles and centre, and the box's two sides, with their cells.
    const auto stations = [](const std::vector<double>& at, double lo, double hi) {
        std::vector<std::pair<std::size_t, double>> along;
        for (std::size_t cell = 0; cell + 1 < at.size(); ++cell)
            for (const double t : {at[cell], 0.5 * (at[cell] + at[cell + 1])})
                along.emplace_back(cell, t);
        along.emplace_back(at.size() - 2, at.back());
        for (const double t : {lo, hi})
            if (const auto cell = spanOf(at, t))
                along.emplace_back(*cell, t);
        return along;
    };
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double lx = box.maxCorner.x() - x0, ly = box.maxCorner.y() - y0;
    const auto us = stations(uAt, (data.min().x() - x0) / lx, (data.max().x() - x0) / lx);
    const auto vs = stations(vAt, (data.min().y() - y0) / ly, (data.max().y() - y0) / ly);
    // The box's sides are found again from the surface's x and y, which may round just outside.
    const Eigen::AlignedBox2d reach(data.min().array() - 1e-12 * data.diagonal().norm(),
                                    data.max().array() + 1e-12 * data.diagonal().norm());
    ZeroSetStray worst;
    for (const auto& [ci, u] : us)
        for (const auto& [cj, v] : vs) {
            if (!sampled[ci * vCells + cj])
                continue;
            const Point3D p = surface.evaluate(u, v);
            if (!reach.contains(Eigen::Vector2d(p.x(), p.y())))
                continue;
            worst.distance = std::max(worst.distance, zeroSetDistanceAt(hrbf, p));
            const SurfaceEvaluation d = surface.evaluateDerivatives(u, v, 1);
            const Eigen::Vector3d normal = d.du.asVector().cross(d.dv.asVector());
            const auto crossing = sampleHRBF_AlongZNear(hrbf, rays, p.x(), p.y(), p.z());
            // Only a turn that would be the worst is worth the search for points and crossings beside it.
            if (!crossing || !(turnBetween(normal, crossing->normal.asVector()) > worst.turn) || !covered(p))
                continue;
            if (const auto corroborated =
                    corroboratedZeroSetNormal(hrbf, rays, *crossing, crossingStep, kZeroSetTurnReading))
                if (const double turn = turnBetween(normal, *corroborated); turn > worst.turn)
                    worst.turn = turn, worst.turnAt = Eigen::Vector2d(p.x(), p.y());
        }
    return worst;
}

// The breaks along one axis of the net, parameters 0 to 1, for the close pairs given (each its
// middle along the axis and its distance, as fractions of the box): spans no longer than the
// even ones of `cells`, nor, about each pair, than its distance and kGrading - 1 times the way
// from its middle, so that they shrink kGrading-fold from one to the next towards the pair, down
// to its distance, and grow so past it. Two constraints closer than a cell that ask the sheet to
// bend between them (by their heights, or a normal given at one) make an even net swing from cell
// to cell, since it cannot bend within one; spans the size of their distance bend between them.
// The spans follow the least length any pair asks where they stand, so pairs in one band of rows
// or columns share one graded run instead of each laying its own beside the others'. Where no
// pair asks for less, they end on the even ones' knots. The march stops once past `maxSpans`.
std::vector<double> gradedBreaks(int cells, const std::vector<std::pair<double, double>>& closePairs, int maxSpans)
{
    // Knots nearer than a quarter of the least pair distance are one: no span is shorter.
    const double apart = 0.25 * kSamePlace;
    std::vector<double> at{0.0};
    while (at.back() < 1.0 && static_cast<int>(at.size()) - 1 <= maxSpans) {
        const double t = at.back();
        double step = 1.0 / cells;
        for (const auto& [middle, distance] : closePairs) {
            // Ahead, the step may not outgrow the length asked at its own end, unless it reaches
            // over the pair's middle at the pair's distance.
            const double ahead = middle - t;
            const double asked = ahead > distance ? (distance + (kGrading - 1.0) * ahead) / kGrading
                                                  : distance + (kGrading - 1.0) * std::max(0.0, -ahead);
            step = std::min(step, asked);
        }
        const double nextEven = std::floor(t * cells + apart * cells) + 1.0;
        const double even = nextEven >= cells ? 1.0 : nextEven / cells;
        at.push_back(even - (t + step) < apart ? even : t + step);
    }
    return at;
}

// The clamped cubic knots over the breaks `at`, from 0 to 1.
std::vector<double> knotsOver(const std::vector<double>& at)
{
    std::vector<double> knots(kDegree, 0.0);
    knots.insert(knots.end(), at.begin(), at.end());
    knots.insert(knots.end(), kDegree, 1.0);
    return knots;
}

// The knots along one axis of the net: graded about as many of the close pairs, nearest first, as
// keep the spans within `maxSpans`; and how many those are.
std::pair<std::vector<double>, std::size_t>
axisKnots(int cells, const std::vector<std::pair<double, double>>& closePairs, int maxSpans)
{
    const auto spansFor = [&](std::size_t count) {
        return gradedBreaks(cells, {closePairs.begin(), closePairs.begin() + static_cast<std::ptrdiff_t>(count)},
                            maxSpans);
    };
    // More pairs never ask for longer spans: the most that fit is found by halving.
    std::size_t fit = 0, over = closePairs.size() + 1;
    while (over - fit > 1) {
        const std::size_t count = (fit + over) / 2;
        (static_cast<int>(spansFor(count).size()) - 1 <= maxSpans ? fit : over) = count;
    }
    return {knotsOver(spansFor(fit)), fit};
}

// The sites along u (axis 0) or v (axis 1) of every row of constraints across that axis, those
// whose other parameters follow one another within kSamePlace (a row drawn off its line by up to
// that either way is still one row), each row's sites in order and
// one where they stand within kSamePlace of each other; rows of one site are left out. Along a
// row the surface is a spline of the one parameter, its coefficients the net's columns blended at
// the row, so it passes the row's sites only where no run of spans holds more of them than it
// has basis functions, however many rows of control points stand beside it.
std::vector<std::vector<double>> rowSites(std::vector<Eigen::Vector2d> at, int axis)
{
    const int across = 1 - axis;
    std::sort(at.begin(), at.end(), [&](const Eigen::Vector2d& p, const Eigen::Vector2d& q) {
        return std::tuple(p[across], p[axis]) < std::tuple(q[across], q[axis]);
    });
    std::vector<std::vector<double>> rows;
    for (std::size_t first = 0, end = 0; first < at.size(); first = end) {
        std::vector<double> sites;
        for (end = first; end < at.size() && (end == first || at[end][across] - at[end - 1][across] <= kSamePlace); ++end)
            sites.push_back(at[end][axis]);
        std::sort(sites.begin(), sites.end());
        sites.erase(std::unique(sites.begin(), sites.end(), [](double a, double b) { return b - a <= kSamePlace; }),
                    sites.end());
        if (sites.size() > 1)
            rows.push_back(std::move(sites));
    }
    return rows;
}

// `knots` with a break halfway between every two neighbouring sites of a row that share a span, so
// that every span holds at most one site of each row, those of rows alike in their sites merged
// (kBreakMerge). Crowded columns, two 0.0105 apart in one
// even span 0.0265 wide and more such along the sheet's bend, left every row more sites there than
// basis functions, and the net missed whole columns by 2.7e-7 of the size where 1.94e-7 was
// allowed. Where the breaks would take the axis past `maxSpans`, it keeps its knots and the points
// missed are named.
std::vector<double> splitBetweenSites(const std::vector<double>& knots, const std::vector<std::vector<double>>& rows,
                                      int maxSpans)
{
    const std::vector<double> given = breaks(knots);
    // Each break with the gap between the sites it parts; the knots' own part none.
    std::vector<std::pair<double, double>> parting;
    for (const double t : given)
        parting.emplace_back(t, std::numeric_limits<double>::infinity());
    for (const std::vector<double>& sites : rows)
        for (std::size_t k = 0; k + 1 < sites.size(); ++k)
            if (spanOf(given, sites[k]) == spanOf(given, sites[k + 1]))
                parting.emplace_back(0.5 * (sites[k] + sites[k + 1]), sites[k + 1] - sites[k]);
    if (parting.size() == given.size())
        return knots;
    std::sort(parting.begin(), parting.end());
    std::vector<double> at;
    double lastGap = 0.0;
    for (const auto& [t, gap] : parting) {
        if (std::isfinite(gap) && t - at.back() < kBreakMerge * std::min(gap, lastGap))
            continue;
        at.push_back(t);
        lastGap = gap;
    }
    if (static_cast<int>(at.size()) - 1 > maxSpans)
        return knots;
    return knotsOver(at);
}

// Two constraints closer than a cell that ask the net to bend between them: their middle and
// distance as fractions of the box (the least span graded to about them; a kGivenPairSpans-th of
// it between two given normals), and how far their heights part from the zero set's chord across
// a cell there (the height between them the sheet does not explain: their noise).
struct ClosePair {
    double distance;
    Eigen::Vector2d middle;
    double departure;
};

// How much more or less steeply the chord between two constraints climbs than the zero set does
// across a cell of the net (`cell` long) about their middle. A net of such cells made to pass both
// swings by about this difference times the cell. Along a smooth sheet the two slopes agree but
// for the sheet's third derivative; noise, a step or two sheets between the two points part them
// by the height between over the distance.
std::optional<double> slopeGap(const HRBFInterpolator& hrbf, const SampleBox& rays,
                               const HRBFInterpolator::ConstraintPoint& a, const HRBFInterpolator::ConstraintPoint& b,
                               double cell)
{
    const Eigen::Vector2d chord(b.position.x() - a.position.x(), b.position.y() - a.position.y());
    const Eigen::Vector2d along = chord.normalized();
    const Eigen::Vector2d middle = 0.5 * Eigen::Vector2d(a.position.x() + b.position.x(), a.position.y() + b.position.y());
    const double z = 0.5 * (a.position.z() + b.position.z());
    const Eigen::Vector2d p0 = middle - 0.5 * cell * along, p1 = middle + 0.5 * cell * along;
    const auto z0 = sampleHRBF_AlongZNear(hrbf, rays, p0.x(), p0.y(), z);
    const auto z1 = sampleHRBF_AlongZNear(hrbf, rays, p1.x(), p1.y(), z);
    if (!z0 || !z1)
        return std::nullopt;
    const double climb = (b.position.z() - a.position.z()) / chord.norm();
    const double sheet = (z1->position.z() - z0->position.z()) / cell;
    return std::abs(climb - sheet);
}

// How much more or less steeply the planes normal to the two given normals of a pair climb along
// its chord than each other. Both normals are met by the zero set, which bends between them within
// their distance, so its climb across a cell shows nothing of it, while an even net made tangent to
// both swings about them by no measure of it (two normals 1e-2 of the size apart swung it by 0.35
// to 9 times their difference, 5e-3 apart by 30 times): such a pair is always graded between.
double givenNormalsGap(const HRBFInterpolator::ConstraintPoint& a, const HRBFInterpolator::ConstraintPoint& b)
{
    if (!(std::abs(a.normal.z()) > 1e-12 && std::abs(b.normal.z()) > 1e-12))
        return 0.0;
    const Eigen::Vector2d along =
        Eigen::Vector2d(b.position.x() - a.position.x(), b.position.y() - a.position.y()).normalized();
    const auto climb = [&](const Vector3D& n) { return -(n.x() * along.x() + n.y() * along.y()) / n.z(); };
    return std::abs(climb(a.normal) - climb(b.normal));
}

// The pairs of constraints, each with its nearest in the x-y plane, that stand closer than a cell
// of `cells` even spans over the box yet not within kSamePlace of each other, and whose net of
// even cells would swing by more than kBendSwing of the box's size about them, or at which both
// normals are given (whose swing nothing foretells). The loud pairs come
// first, for the knots to grade about them before the quiet ones: left on even cells, a loud pair
// swings the net and the zero set about it by its own noise, which the cloud's (every pair's
// root mean square) does not hold the swing check to, while a quiet one hardly swings them at all
// (nearest first only, three loud pairs among 37 quiet ones in three shared rows were left
// ungraded and made four of their noises off the sheet). Within each, nearest first (ties by
// place, so that the order the points come in does not matter).
std::vector<ClosePair> closePairs(const HRBFInterpolator& hrbf,
                                  const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                  const std::vector<bool>& normalGiven, const SampleBox& box, int cells)
{
    const SampleBox rays = hrbfRayBox(constraints);
    const double lx = box.maxCorner.x() - box.minCorner.x(), ly = box.maxCorner.y() - box.minCorner.y();
    const double cell = std::max(lx, ly) / cells, size = std::hypot(lx, ly);
    const std::vector<Eigen::Vector2d> at = boxParameters(constraints, box);
    // The nearest to a of the others, or of the given normals not in a's place.
    const auto nearestTo = [&](std::size_t a, bool givenApart) {
        std::pair<double, std::size_t> nearest{std::numeric_limits<double>::infinity(), a};
        for (std::size_t b = 0; b < at.size(); ++b) {
            const double d = (at[a] - at[b]).lpNorm<Eigen::Infinity>();
            if (b != a && d < nearest.first && (!givenApart || (normalGiven[b] && d >= kSamePlace)))
                nearest = {d, b};
        }
        return nearest;
    };
    std::vector<ClosePair> pairs;
    for (std::size_t a = 0; a < at.size(); ++a) {
        auto [nearest, with] = nearestTo(a, false);
        // A normal is mostly given at a fit point, which is then its nearest, in its place: the
        // pair it makes with another given normal nearby is the one to grade.
        if (normalGiven[a]) {
            const auto [apart, given] = nearestTo(a, true);
            if (apart < 1.0 / cells)
                std::tie(nearest, with) = std::pair{apart, given};
        }
        if (!(nearest < 1.0 / cells && nearest >= kSamePlace))
            continue;
        auto gap = slopeGap(hrbf, rays, constraints[a], constraints[with], cell);
        const bool bothGiven = normalGiven[a] && normalGiven[with];
        if (gap && bothGiven)
            gap = std::max(*gap, givenNormalsGap(constraints[a], constraints[with]));
        const double chord = std::hypot(constraints[a].position.x() - constraints[with].position.x(),
                                        constraints[a].position.y() - constraints[with].position.y());
        if (gap && (bothGiven || *gap * cell > kBendSwing * size))
            pairs.push_back({bothGiven ? nearest / kGivenPairSpans : nearest, 0.5 * (at[a] + at[with]), *gap * chord});
    }
    // A pair is found from both its points: the departures, sampled from either end, may differ in
    // their last digits.
    const auto place = [](const ClosePair& p) { return std::tuple(p.distance, p.middle.x(), p.middle.y()); };
    std::sort(pairs.begin(), pairs.end(), [&](const ClosePair& p, const ClosePair& q) { return place(p) < place(q); });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [&](const ClosePair& p, const ClosePair& q) { return place(p) == place(q); }),
                pairs.end());
    if (pairs.empty())
        return pairs;
    std::vector<double> departures;
    for (const ClosePair& pair : pairs)
        departures.push_back(pair.departure);
    const auto middle = departures.begin() + static_cast<std::ptrdiff_t>(departures.size() / 2);
    std::nth_element(departures.begin(), middle, departures.end());
    const double loud = kLoudPair * *middle;
    std::stable_partition(pairs.begin(), pairs.end(), [loud](const ClosePair& p) { return p.departure > loud; });
    return pairs;
}

// The noise beside a close pair: the root mean square of the departures of the kNearPairs pairs
// left on even cells (those from `graded` on) whose middles stand nearest its own (itself among
// them, ties by place). The graded pairs are bent between in spans of their own and swing no even
// cell; a loud one counted in the cloud's noise raised the bound beside quiet pairs far from it
// thirtyfold, past their own swing of 30 to 115 of their noise.
double noiseNear(const std::vector<ClosePair>& pairs, std::size_t graded, const ClosePair& pair)
{
    std::vector<std::pair<double, std::size_t>> near;
    for (std::size_t k = graded; k < pairs.size(); ++k)
        near.emplace_back((pairs[k].middle - pair.middle).lpNorm<Eigen::Infinity>(), k);
    const std::size_t count = std::min(near.size(), kNearPairs);
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(count), near.end());
    double square = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        square += pairs[near[k].second].departure * pairs[near[k].second].departure;
    return std::sqrt(square / std::max<double>(1.0, static_cast<double>(count)));
}

// How far the surface strays from the zero set beside the close pairs that `axisKnots` left on
// even cells (those from `graded` on), where it swings through their two heights, over the even
// cells on either side of each within the constraints' x-y box; and how far it may there:
// kSwingNoises times the noise beside that pair, or as far as a pair may swing before it is graded
// at all (kBendSwing of the box's size, `size`), which a cloud without noise, whose pairs part from
// the zero set by its third derivative only, keeps to. The pair whose swing most passes its bound
// gives both.
std::pair<double, double> pairSwing(const HRBFInterpolator& hrbf,
                                    const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                    const BSplineSurface& surface, const std::vector<ClosePair>& pairs,
                                    std::size_t graded, int cells, double size)
{
    const Eigen::AlignedBox2d data = planarBox(constraints);
    std::pair<double, double> worst{0.0, kBendSwing * size};
    for (std::size_t k = graded; k < pairs.size(); ++k) {
        const double bound = std::max(kSwingNoises * noiseNear(pairs, graded, pairs[k]), kBendSwing * size);
        double swing = 0.0;
        for (int i = -kSwingSteps; i <= kSwingSteps; ++i)
            for (int j = -kSwingSteps; j <= kSwingSteps; ++j) {
                const double u = pairs[k].middle.x() + static_cast<double>(i) / (kSwingSteps * cells);
                const double v = pairs[k].middle.y() + static_cast<double>(j) / (kSwingSteps * cells);
                if (!(u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0))
                    continue;
                const Point3D p = surface.evaluate(u, v);
                if (data.contains(Eigen::Vector2d(p.x(), p.y())))
                    swing = std::max(swing, zeroSetDistanceAt(hrbf, p));
            }
        if (swing * worst.second > worst.first * bound)
            worst = {swing, bound};
    }
    return worst;
}

// The piece of the net over the constraints' own x-y box (none if it is flat), its knots mapped back onto [0, 1] so
// that x and y still run affinely with u and v over it. The net is solved over the widened sample
// box, whose margin steadies its edge cells, but nothing there holds it to the zero set (which
// bends away as it likes beyond the constraints): stored with it, a saddle's sheet climbed 13.6
// of its size off the saddle in the margin while its heights kept within 0.43 over the box.
std::optional<BSplineSurface> overTheConstraints(const BSplineSurface& net, const Eigen::AlignedBox2d& data, const SampleBox& box)
{
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double lx = box.maxCorner.x() - x0, ly = box.maxCorner.y() - y0;
    const double u0 = (data.min().x() - x0) / lx, u1 = (data.max().x() - x0) / lx;
    const double v0 = (data.min().y() - y0) / ly, v1 = (data.max().y() - y0) / ly;
    const auto piece = net.trim(u0, v0, u1, v1);
    if (!piece)
        return std::nullopt;
    const auto& spline = dynamic_cast<const BSplineSurface&>(*piece);
    const auto mapped = [](std::vector<double> knots) {
        const double start = knots.front(), length = knots.back() - knots.front();
        for (double& k : knots)
            k = std::clamp((k - start) / length, 0.0, 1.0);
        return knots;
    };
    return BSplineSurface(spline.getControlPoints(), mapped(spline.getUKnotVector()), mapped(spline.getVKnotVector()),
                          kDegree, kDegree);
}

// The net over the knots given solved through the constraints and to the samples, with how far it
// misses them and strays from the zero set; empty with a singular system. `graded` close pairs
// (the first) are bent between in spans of their own.
std::optional<HrbfSurfaceFit> fitOverKnots(const HRBFInterpolator& hrbf, std::vector<SphericalSample> samples,
                                           const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                           const std::vector<bool>& normalGiven, const SampleBox& box,
                                           const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                           const std::vector<ClosePair>& pairs, std::size_t graded, int cells)
{
    const double x0 = box.minCorner.x(), y0 = box.minCorner.y();
    const double lx = box.maxCorner.x() - x0, ly = box.maxCorner.y() - y0;
    const std::vector<double> uAt = breaks(uKnots), vAt = breaks(vKnots);
    const int nu = static_cast<int>(uKnots.size()) - kDegree - 1, nv = static_cast<int>(vKnots.size()) - kDegree - 1;
    const auto parameter = [](double value, double start, double length) {
        return std::clamp((value - start) / length, 0.0, 1.0);
    };
    // Heights are solved about the constraints' mean: absolute heights far from the origin would
    // leave the solve's rounding (its condition times their size) in the fit.
    double reference = 0.0;
    for (const auto& c : constraints)
        reference += c.position.z() / static_cast<double>(constraints.size());
    const std::vector<bool> sampled = sampleEveryCell(hrbf, constraints, box, uAt, vAt, samples);

    NormalEquations equations(nu * nv);
    for (const auto& s : samples) {
        // Samples beyond the box (rays from the origin reach far) would pile up on its edges.
        const double sx = (s.position.x() - x0) / lx, sy = (s.position.y() - y0) / ly;
        if (!(sx >= 0.0 && sx <= 1.0 && sy >= 0.0 && sy <= 1.0))
            continue;
        const Basis bu = basisAt(parameter(s.position.x(), x0, lx), uKnots);
        const Basis bv = basisAt(parameter(s.position.y(), y0, ly), vKnots);
        equations.addRow(tensorRow(bu, 0, bv, 0, nv), s.position.z() - reference, 1.0);
    }
    // The derivative of h along u is lx · ∂h/∂x; the tangent plane normal to (nx, ny, nz) has
    // ∂h/∂x = -nx / nz, so h_u = -lx nx / nz (and likewise along v). A basis derivative grows
    // with the inverse of its span's length in the parameter, so the tangency rows are weighed
    // down by that length to keep them at the point rows' weight: at full weight they left the
    // normal equations so ill-conditioned that the net bent away from the sheet around a normal
    // given near a corner.
    for (std::size_t k = 0; k < constraints.size(); ++k) {
        const auto& c = constraints[k];
        const double u = parameter(c.position.x(), x0, lx), v = parameter(c.position.y(), y0, ly);
        const Basis bu = basisAt(u, uKnots);
        const Basis bv = basisAt(v, vKnots);
        equations.addRow(tensorRow(bu, 0, bv, 0, nv), c.position.z() - reference, kConditionWeight);
        const Vector3D nrm = c.normal;
        if (normalGiven[k] && std::abs(nrm.z()) > 1e-12) {
            const double uSpan = uKnots[bu.span + 1] - uKnots[bu.span], vSpan = vKnots[bv.span + 1] - vKnots[bv.span];
            equations.addRow(tensorRow(bu, 1, bv, 0, nv), -lx * nrm.x() / nrm.z(), kConditionWeight * uSpan);
            equations.addRow(tensorRow(bu, 0, bv, 1, nv), -ly * nrm.y() / nrm.z(), kConditionWeight * vSpan);
        }
    }
    const double smoothing = kSmoothing * std::max<double>(1.0, static_cast<double>(samples.size()) / (nu * nv));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j + 2 < nv; ++j)
            equations.addRow({{i * nv + j, 1.0}, {i * nv + j + 1, -2.0}, {i * nv + j + 2, 1.0}}, 0.0, smoothing);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i + 2 < nu; ++i)
            equations.addRow({{i * nv + j, 1.0}, {(i + 1) * nv + j, -2.0}, {(i + 2) * nv + j, 1.0}}, 0.0, smoothing);
    const auto heights = equations.solve();
    if (!heights)
        return std::nullopt;

    // x and y are linear in u and v: control points at the Greville abscissae reproduce them.
    const auto greville = [](const std::vector<double>& knots, int i) {
        return (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3.0;
    };
    std::vector<std::vector<Point3D>> net(nu, std::vector<Point3D>(nv));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            net[i][j] = Point3D(x0 + lx * greville(uKnots, i), y0 + ly * greville(vKnots, j), reference + (*heights)(i * nv + j));
    const BSplineSurface solved(net, uKnots, vKnots, kDegree, kDegree);
    const std::optional<BSplineSurface> stored = overTheConstraints(solved, planarBox(constraints), box);
    if (!stored)
        return std::nullopt;
    HrbfSurfaceFit fit{*stored, 0.0, 0.0, {}, 0.0, 0.0};
    fit.zeroSet = zeroSetStray(hrbf, constraints, box, solved, uAt, vAt, sampled);
    std::tie(fit.pairSwing, fit.pairSwingBound) =
        pairSwing(hrbf, constraints, solved, pairs, graded, cells, std::hypot(lx, ly));
    for (std::size_t k = 0; k < constraints.size(); ++k) {
        const auto& c = constraints[k];
        const double u = parameter(c.position.x(), x0, lx), v = parameter(c.position.y(), y0, ly);
        const Basis bu = basisAt(u, uKnots), bv = basisAt(v, vKnots);
        double h = reference, hu = 0.0, hv = 0.0;
        for (const auto& [index, coefficient] : tensorRow(bu, 0, bv, 0, nv))
            h += coefficient * (*heights)(index);
        for (const auto& [index, coefficient] : tensorRow(bu, 1, bv, 0, nv))
            hu += coefficient * (*heights)(index);
        for (const auto& [index, coefficient] : tensorRow(bu, 0, bv, 1, nv))
            hv += coefficient * (*heights)(index);
        const Eigen::Vector3d onSurface(x0 + lx * u, y0 + ly * v, h);
        fit.maxPointDistance = std::max(fit.maxPointDistance, (onSurface - c.position.asVector()).norm());
        if (normalGiven[k]) {
            const Eigen::Vector3d normal = Eigen::Vector3d(-hu / lx, -hv / ly, 1.0).normalized();
            const Eigen::Vector3d given = c.normal.asVector().normalized();
            const double angle = std::atan2(normal.cross(given).norm(), std::abs(normal.dot(given)));
            fit.maxNormalAngle = std::max(fit.maxNormalAngle, angle);
        }
    }
    return fit;
}

} // namespace

std::optional<HrbfSurfaceFit> fitHrbfHeightSurface(const HRBFInterpolator& hrbf, std::vector<SphericalSample> samples,
                                                   const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                   const std::vector<bool>& normalGiven, int controlCount,
                                                   double pointTolerance)
{
    const SampleBox box = hrbfSampleBox(constraints);
    if (!(box.maxCorner.x() > box.minCorner.x() && box.maxCorner.y() > box.minCorner.y()) ||
        constraints.size() != normalGiven.size())
        return std::nullopt;
    const int cells = std::max(controlCount, kDegree + 1) - kDegree;
    const std::vector<ClosePair> pairs = closePairs(hrbf, constraints, normalGiven, box, cells);
    std::vector<std::pair<double, double>> alongX, alongY;
    for (const ClosePair& pair : pairs) {
        alongX.emplace_back(pair.middle.x(), pair.distance);
        alongY.emplace_back(pair.middle.y(), pair.distance);
    }
    const auto [uKnots, uGraded] = axisKnots(cells, alongX, kMaxSpans);
    const auto [vKnots, vGraded] = axisKnots(cells, alongY, kMaxSpans);
    const std::size_t graded = std::min(uGraded, vGraded);
    auto fit = fitOverKnots(hrbf, samples, constraints, normalGiven, box, uKnots, vKnots, pairs, graded, cells);
    if (!fit || fit->maxPointDistance <= pointTolerance)
        return fit;
    // Missed: a span for each site of a row where the row holds more sites than the spline along
    // it has basis functions. Only after a miss: where the sheet is smooth enough for the coarser
    // net to meet the points, the finer spans let the net bend between its rows more freely than
    // the samples hold it (three rows 1e-3 apart, 41 points along each over 26 spans, which the
    // even spans meet, swung 1.15e-4 of the size off the zero set beside them and were refused).
    const std::vector<Eigen::Vector2d> at = boxParameters(constraints, box);
    const std::vector<double> uSplit = splitBetweenSites(uKnots, rowSites(at, 0), kMaxRowSpans);
    const std::vector<double> vSplit = splitBetweenSites(vKnots, rowSites(at, 1), kMaxRowSpans);
    if (uSplit == uKnots && vSplit == vKnots)
        return fit;
    auto split = fitOverKnots(hrbf, std::move(samples), constraints, normalGiven, box, uSplit, vSplit, pairs, graded, cells);
    return split ? split : fit;
}

} // namespace orn::geometry
