#include "construction/normal_estimator.h"

#include "construction/cloud_outliers.h"
#include "construction/nearest_places.h"

#include "foundation/bounding_box.h"
#include "foundation/model_size.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <queue>
#include <utility>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

// Copies of a neighbour are one place: counted apart, the eight nearest of a grid point given four
// times lay at two or three places, which fix no plane.
std::vector<std::size_t> NormalEstimator::FindKNearestNeighbors(const Point3D& query, const std::vector<Point3D>& points,
                                                                int k)
{
    return nearestPlaces(query, points, 1e-10, static_cast<std::size_t>(std::max(k, 0)));
}

namespace {

// The neighbours lie along one curve where, seen in their plane of largest spread, the spread
// across their main direction that a parabola along it leaves is below a hundredth of their spread
// along it (a straight row leaves none to begin with). Neighbours across a surface leave about as
// much across as along.
constexpr double kLeastSpread = 1e-2;

// A quadratic's column is fixed by the points where it keeps this share of its length beside the
// others.
constexpr double kLeastColumnShare = 1e-2;

// A quadratic fits the nearest (or the spread stencil) only where its least singular value keeps
// this share of its largest.
constexpr double kLeastSingularShare = 1e-3;

// The nearest's quadratic is taken over the spread stencil's only where its slopes keep this share
// beside the other columns, and a stencil's nearest part over the whole stencil only where all its
// columns do. Over a point's own scan line and the next alone, the square across is
// all but the slope across times the lines' offset, told apart only by the points' jitter across
// their lines: at a twentieth of the spacing along, lines three spacings apart, the slope across
// kept 1.2e-2 of its length, the bend across went into it and the normals of the outer lines stood
// 0.16 rad off, where the spread stencil, reaching the third line, gives 1.2e-2 at the corners.
constexpr double kLeastNearestSlopeShare = 5e-2;

// That share of the spread along.
double spreadAcross(const std::vector<Point3D>& points, const std::vector<std::size_t>& neighbours,
                   const Eigen::Vector3d& mean, const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>& spread)
{
    const Eigen::Vector3d along = spread.eigenvectors().col(2);
    const Eigen::Vector3d across = spread.eigenvectors().col(1);
    const auto count = static_cast<Eigen::Index>(neighbours.size());
    Eigen::MatrixXd rows(count, 3);
    Eigen::VectorXd offsets(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const Eigen::Vector3d d = points[neighbours[static_cast<std::size_t>(k)]].asVector() - mean;
        const double t = d.dot(along);
        rows.row(k) << 1.0, t, t * t;
        offsets(k) = d.dot(across);
    }
    const Eigen::VectorXd left = offsets - rows * rows.completeOrthogonalDecomposition().solve(offsets);
    return left.squaredNorm() / static_cast<double>(count) / spread.eigenvalues()(2);
}

// A direction over the plane and the length its offsets are counted in.
struct Axis {
    Eigen::Vector3d direction;
    double unit;
};

// The rows (1, s, t, s², st, t²) of the quadratic height over the plane through p of the given
// normal at the neighbours and at p itself (last), s and t their offsets along the two axes in
// the axes' units, and their heights over the plane.
std::pair<Eigen::MatrixXd, Eigen::VectorXd> quadraticRows(const Point3D& p, const std::vector<Point3D>& points,
                                                          const std::vector<std::size_t>& neighbours, const Axis& first,
                                                          const Axis& second, const Eigen::Vector3d& normal)
{
    const auto count = static_cast<Eigen::Index>(neighbours.size()) + 1;
    Eigen::MatrixXd rows(count, 6);
    Eigen::VectorXd heights(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const Eigen::Vector3d d = k + 1 < count
                                      ? Eigen::Vector3d(points[neighbours[static_cast<std::size_t>(k)]].asVector() - p.asVector())
                                      : Eigen::Vector3d::Zero();
        const double s = d.dot(first.direction) / first.unit, t = d.dot(second.direction) / second.unit;
        rows.row(k) << 1.0, s, t, s * s, s * t, t * t;
        heights(k) = d.dot(normal);
    }
    return {rows, heights};
}

// Each column's share of its own length that the others leave: the sine of its angle to their span.
Eigen::VectorXd columnShares(const Eigen::MatrixXd& rows, const Eigen::JacobiSVD<Eigen::MatrixXd>& svd)
{
    const Eigen::VectorXd& singular = svd.singularValues();
    const Eigen::MatrixXd inverse =
        svd.matrixV() * singular.cwiseInverse().cwiseAbs2().asDiagonal() * svd.matrixV().transpose();
    Eigen::VectorXd shares(rows.cols());
    for (Eigen::Index j = 0; j < rows.cols(); ++j)
        shares(j) = 1.0 / std::sqrt(inverse(j, j) * rows.col(j).squaredNorm());
    return shares;
}

// The normal at p of the quadratic height over the neighbours' plane of least spread that passes
// nearest them and p: that plane is the surface's tangent plane at the neighbours' mean, not at p,
// and tilts from p's by the surface's curvature times their offset from p, which on one side of a
// point at a cloud's rim, on a cap curving steeply down, reached 0.4 rad. None where the
// neighbours fix no quadratic, as those of two scan lines do (with two offsets across, the square
// across is a line of them): the quadratic's columns, each axis in units of the neighbours' spread
// along it, must keep a thousandth of their largest singular value, and the slopes' columns the
// given share of their length beside the others (a hundredth at least); at a rim point whose 16
// nearest lie in its own row and the next, the ratio passed at 1.3e-3 with the slopes all but fixed
// by the bends, 4.2e-2 rad off. With the normal, how far the sheet's third order and the noise
// turn it: a fit whose points all but lie on one conic, or reach far, has its slopes turned most.
struct QuadraticFit {
    Eigen::Vector3d normal;
    double misfit;       // the residuals' sum of squares per row beyond the six columns (infinite with none)
    double conditioning; // the least singular value's share of the largest
    double cubicGain;    // the largest turn of the slopes that a cubic of unit size gives them
    double noiseGain;    // the slopes' root mean square turn for unit noise on every height
    double cubicShown;   // the size of the least cubic that leaves the residuals
};

// How the fit's slopes follow a cubic term of the height over the fit's plane and noise on the
// heights (the rows' second and third columns are the offsets along the axes in their units), and
// the least cubic that the residuals show. The cubic is of the form a s³ + 3b s²t + 3c st² + d t³
// sized by (a² + 3b² + 3c² + d²)^½, which turning the axes keeps.
void gainsOf(QuadraticFit& fit, const Eigen::MatrixXd& rows, const Eigen::VectorXd& residuals,
             const Eigen::JacobiSVD<Eigen::MatrixXd>& svd, double alongUnit, double acrossUnit)
{
    const Eigen::MatrixXd solver =
        svd.matrixV() * svd.singularValues().cwiseInverse().asDiagonal() * svd.matrixU().transpose();
    Eigen::MatrixXd slopeRows(2, rows.rows());
    slopeRows.row(0) = solver.row(1) / alongUnit;
    slopeRows.row(1) = solver.row(2) / acrossUnit;
    Eigen::MatrixXd cubic(rows.rows(), 4);
    for (Eigen::Index k = 0; k < rows.rows(); ++k) {
        const double s = rows(k, 1) * alongUnit, t = rows(k, 2) * acrossUnit;
        cubic.row(k) << s * s * s, std::sqrt(3.0) * s * s * t, std::sqrt(3.0) * s * t * t, t * t * t;
    }
    const Eigen::MatrixXd cubicLeft = cubic - svd.matrixU() * (svd.matrixU().transpose() * cubic);
    const double shownGain = Eigen::JacobiSVD<Eigen::MatrixXd>(cubicLeft).singularValues()(0);
    fit.cubicGain = Eigen::JacobiSVD<Eigen::MatrixXd>(slopeRows * cubic).singularValues()(0);
    fit.noiseGain = slopeRows.norm();
    fit.cubicShown = shownGain > 0.0 ? residuals.norm() / shownGain : 0.0;
}

std::optional<QuadraticFit> neighboursQuadraticNormal(const Point3D& p, const std::vector<Point3D>& points,
                                                      const std::vector<std::size_t>& neighbours,
                                                      const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>& spread,
                                                      double leastSlopeShare, double leastSingularShare)
{
    const Eigen::Vector3d normal = spread.eigenvectors().col(0);
    const Eigen::Vector3d along = spread.eigenvectors().col(2);
    const Eigen::Vector3d across = spread.eigenvectors().col(1);
    const double alongUnit = std::sqrt(spread.eigenvalues()(2)), acrossUnit = std::sqrt(spread.eigenvalues()(1));
    const auto count = static_cast<Eigen::Index>(neighbours.size()) + 1;
    if (count < 6 || !(acrossUnit > 0.0))
        return std::nullopt;
    auto [rows, heights] = quadraticRows(p, points, neighbours, {along, alongUnit}, {across, acrossUnit}, normal);
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd& singular = svd.singularValues();
    if (!(singular(5) > leastSingularShare * singular(0)) ||
        !(columnShares(rows, svd).segment(1, 2).minCoeff() > leastSlopeShare))
        return std::nullopt;
    const Eigen::VectorXd c = svd.solve(heights);
    const Eigen::VectorXd residuals = rows * c - heights;
    const double misfit =
        count > 6 ? residuals.squaredNorm() / static_cast<double>(count - 6) : std::numeric_limits<double>::infinity();
    QuadraticFit fit{(normal - c(1) / alongUnit * along - c(2) / acrossUnit * across).normalized(), misfit,
                     singular(5) / singular(0), 0.0, 0.0, 0.0};
    gainsOf(fit, rows, residuals, svd, alongUnit, acrossUnit);
    return fit;
}

// The points about p spread every way over the plane through p of the given normal: the 2k nearest
// to p across that plane, and in each of eight equal sectors about p (the first centred on the
// nearest point) the nearest and the nearest beyond 1.8 times its distance, nearest first. On a
// steep sheet, or one scanned along a few lines, the nearest points are of p's own column or line,
// which bends with the sheet; the sectors reach the columns beside it, and at the cloud's edge the
// column past the one beside it too, which the square across needs. A point that stands off the
// plane further than it lies across it is of another part of the cloud (the far side of a closed
// surface), not of p's.
std::vector<std::size_t> spreadStencil(const Point3D& p, const std::vector<Point3D>& points,
                                       const Eigen::Vector3d& normal, int k)
{
    constexpr int kSectors = 8;
    constexpr double kBeyond = 1.8;
    const Eigen::Vector3d first = normal.unitOrthogonal(), second = normal.cross(first);
    struct Across {
        double distance;
        double angle;
        std::size_t index;
    };
    std::vector<Across> nearby;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Eigen::Vector3d d = points[i].asVector() - p.asVector();
        const double s = d.dot(first), t = d.dot(second), distance = std::hypot(s, t);
        if (d.norm() > 1e-10 && std::abs(d.dot(normal)) <= distance)
            nearby.push_back({distance, std::atan2(t, s), i});
    }
    std::sort(nearby.begin(), nearby.end(), [&](const Across& a, const Across& b) {
        return a.distance < b.distance || (a.distance == b.distance && placedBefore(points, a.index, b.index));
    });
    std::vector<std::size_t> stencil;
    std::vector<double> nearest(kSectors, 0.0); // each sector's nearest distance, 0 before one is met
    std::vector<bool> reachedBeyond(kSectors, false);
    for (std::size_t j = 0; j < nearby.size(); ++j) {
        const double turn = nearby[j].angle - nearby.front().angle + std::numbers::pi / kSectors;
        const double share = std::fmod(turn + 4.0 * std::numbers::pi, 2.0 * std::numbers::pi) / (2.0 * std::numbers::pi);
        const auto sector = static_cast<std::size_t>(std::min(kSectors - 1, static_cast<int>(share * kSectors)));
        bool taken = static_cast<int>(j) < 2 * k;
        if (nearest[sector] == 0.0) {
            nearest[sector] = nearby[j].distance;
            taken = true;
        } else if (!reachedBeyond[sector] && nearby[j].distance >= kBeyond * nearest[sector]) {
            reachedBeyond[sector] = true;
            taken = true;
        }
        if (taken)
            stencil.push_back(nearby[j].index);
    }
    return stencil;
}

// The normal at p of the quadratic height over the plane through p of the given normal that passes
// nearest p and its stencil, each axis in units of the stencil's spread along it. Over p's own
// tangent plane the quadratic meets the neighbours whatever the sheet's slope, where a plane
// fitted through them tilts from p's by the sheet's bend times their offset from p. Each of the
// quadratic's columns must keep a hundredth of its length beside the others: a second-order one
// that they all but make (the square across, where the stencil has points at two offsets across
// only, as on the outer of a few scan lines) is left out, so that the rest still fix the slopes,
// down to the given least number of columns (each then keeping the given share); none where the
// slopes are not fixed so.
std::optional<Eigen::Vector3d> quadraticNormal(const Point3D& p, const std::vector<Point3D>& points,
                                               const std::vector<std::size_t>& stencil, const Eigen::Vector3d& normal,
                                               Eigen::Index leastColumns, double leastShare)
{
    const auto count = static_cast<Eigen::Index>(stencil.size()) + 1;
    if (count < 6)
        return std::nullopt;
    const Eigen::Vector3d first = normal.unitOrthogonal(), second = normal.cross(first);
    Eigen::Matrix2d spread = Eigen::Matrix2d::Zero();
    for (const std::size_t i : stencil) {
        const Eigen::Vector3d d = points[i].asVector() - p.asVector();
        const Eigen::Vector2d q(d.dot(first), d.dot(second));
        spread += q * q.transpose();
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> axes(spread / static_cast<double>(stencil.size()));
    const double alongUnit = std::sqrt(std::max(axes.eigenvalues()(1), 0.0));
    const double acrossUnit = std::sqrt(std::max(axes.eigenvalues()(0), 0.0));
    if (!(acrossUnit > 0.0))
        return std::nullopt;
    const Eigen::Vector3d along = axes.eigenvectors()(0, 1) * first + axes.eigenvectors()(1, 1) * second;
    const Eigen::Vector3d across = axes.eigenvectors()(0, 0) * first + axes.eigenvectors()(1, 0) * second;
    auto [rows, heights] = quadraticRows(p, points, stencil, {along, alongUnit}, {across, acrossUnit}, normal);
    for (Eigen::Index columns = 6;; --columns) {
        const auto fitted = rows.leftCols(columns);
        const Eigen::JacobiSVD<Eigen::MatrixXd> svd(fitted, Eigen::ComputeThinU | Eigen::ComputeThinV);
        const Eigen::VectorXd& singular = svd.singularValues();
        if (!(singular(columns - 1) > 0.0))
            return std::nullopt;
        const Eigen::VectorXd shares = columnShares(fitted, svd);
        if (shares.minCoeff() > leastShare) {
            const Eigen::VectorXd c = svd.solve(heights);
            return (normal - c(1) / alongUnit * along - c(2) / acrossUnit * across).normalized();
        }
        if (columns == leastColumns)
            return std::nullopt;
        Eigen::Index weakest = 0;
        shares.tail(columns - 3).minCoeff(&weakest);
        weakest += 3;
        rows.col(weakest).swap(rows.col(columns - 1));
    }
}

std::pair<Eigen::Vector3d, Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>>
spreadOf(const std::vector<Point3D>& points, const std::vector<std::size_t>& neighbours);
std::vector<std::size_t> beforeTheGap(const Point3D& p, const std::vector<Point3D>& points,
                                      const std::vector<std::size_t>& nearestFirst);

// The quadratic normal over the spread stencil that fixes all six columns, widened from k points
// to eight times as many: a stencil whose quadratic leaves a bend out has that bend taken up by
// the slopes (on the outer of a few scan lines, 2e-2 rad). Where the stencil reaches past a gap to
// other clusters, its nearest that spread across the plane and fix the quadratic firmly are
// taken, the 2k nearest and then one more at a time: its sectors reach past p's own cluster where
// that fixes the quadratic alone, and two and four spacings out at the cloud's rim, over which the
// sheet's third order turned the normals of discs of up to 30 four radii apart 0.112 rad, of
// segments drawn out 10:1 0.378 rad and of arcs a tenth of their radius thick 0.193 rad (8.9e-2,
// 0.197 and 0.114 allowed); where the own cluster lies all but on one line or arc, the nearest
// clusters on either side then give the slope across it. Nearest that lie along one curve fix no
// plane: over a plane standing across a sheet scanned along lines, one line's points meet a
// quadratic exactly. Where no stencil fixes them all, the nearest's with the weakest second-order
// columns left out, and where even that fixes no slope the given normal.
Eigen::Vector3d posedQuadraticNormal(const Point3D& p, const std::vector<Point3D>& points,
                                     const Eigen::Vector3d& normal, int k)
{
    constexpr int kWidest = 8;
    std::size_t taken = 0;
    for (int wider = k; wider <= kWidest * k; wider *= 2) {
        const std::vector<std::size_t> stencil = spreadStencil(p, points, normal, wider);
        if (stencil.size() == taken)
            break;
        taken = stencil.size();
        const bool pastAGap = beforeTheGap(p, points, stencil).size() < stencil.size();
        for (auto nearest = std::min(stencil.size(), static_cast<std::size_t>(2 * wider));
             pastAGap && nearest < stencil.size(); ++nearest) {
            const std::vector<std::size_t> nearer(stencil.begin(),
                                                  stencil.begin() + static_cast<std::ptrdiff_t>(nearest));
            const auto [mean, spread] = spreadOf(points, nearer);
            if (spreadAcross(points, nearer, mean, spread) < kLeastSpread)
                continue;
            if (const auto firm = quadraticNormal(p, points, nearer, normal, 6, kLeastNearestSlopeShare))
                return *firm;
        }
        if (const auto full = quadraticNormal(p, points, stencil, normal, 6, kLeastColumnShare))
            return *full;
    }
    return quadraticNormal(p, points, spreadStencil(p, points, normal, k), normal, 3, kLeastColumnShare)
        .value_or(normal);
}

// The mean of the neighbours and the eigen decomposition of their spread about it.
std::pair<Eigen::Vector3d, Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>>
spreadOf(const std::vector<Point3D>& points, const std::vector<std::size_t>& neighbours)
{
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (std::size_t i : neighbours)
        mean += points[i].asVector();
    mean /= static_cast<double>(neighbours.size());
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    for (std::size_t i : neighbours) {
        const Eigen::Vector3d d = points[i].asVector() - mean;
        spread += d * d.transpose();
    }
    return {mean, Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(spread / static_cast<double>(neighbours.size()))};
}

// The points of the cloud on p's own sheet, in the cloud's order. The nearest 16k are judged,
// nearest first (the farther ones are kept as they are: no fit reaches them but along a strip),
// and one is left out where it stands over one already taken: further from it along the normal
// of the nearest taken, beyond their thickness along that normal, than it lies across from it.
// So stands the other face of a thin slab over p's own: on a slab three radii of its clusters
// thick, the nearest sixteen reached the other face's cluster before the next along the sheet,
// and the plane through both stood across the slab, 1.4 rad off. The normal and the thickness are
// those of the taken once they spread across the sheet (not along one bending row, whose plane
// stands across the sheet), held once 2k are taken: further out the sheet's bend turns its
// tangent plane from theirs. Each point is compared with those first 2k taken and with the taken
// among its own 2k nearest.
std::vector<Point3D> ownSheet(const Point3D& p, const std::vector<Point3D>& points,
                              const std::vector<std::vector<std::size_t>>& nearestOf, int k)
{
    constexpr std::size_t kLeastSpreading = 4;
    constexpr std::size_t kJudged = 8;
    const auto core = static_cast<std::size_t>(2 * k);
    std::vector<std::pair<double, std::size_t>> byDistance;
    byDistance.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        byDistance.emplace_back(p.distanceTo(points[i]), i);
    std::sort(byDistance.begin(), byDistance.end(), NearerFirst{points});
    std::vector<std::size_t> taken;
    std::vector<bool> kept(points.size(), false);
    std::optional<Eigen::Vector3d> normal;
    double thickness = 0.0;
    const auto over = [&](std::size_t i, std::size_t j) {
        const Eigen::Vector3d e = points[i].asVector() - points[j].asVector();
        const double along = e.dot(*normal), beyond = std::abs(along) - thickness;
        return beyond > 0.0 && beyond * beyond > e.squaredNorm() - along * along;
    };
    const auto standsOver = [&](std::size_t i) {
        const auto coreEnd = taken.begin() + static_cast<std::ptrdiff_t>(std::min(taken.size(), core));
        return std::any_of(taken.begin(), coreEnd, [&](std::size_t j) { return over(i, j); }) ||
               std::any_of(nearestOf[i].begin(), nearestOf[i].end(), [&](std::size_t j) { return kept[j] && over(i, j); });
    };
    const auto judged = byDistance.begin() + static_cast<std::ptrdiff_t>(std::min(points.size(), kJudged * core));
    std::vector<bool> left(points.size(), false);
    for (auto entry = judged; entry != byDistance.end(); ++entry)
        left[entry->second] = true;
    for (auto entry = byDistance.begin(); entry != judged; ++entry) {
        const std::size_t i = entry->second;
        if (normal && standsOver(i))
            continue;
        taken.push_back(i);
        kept[i] = true;
        if (taken.size() < kLeastSpreading || taken.size() > core)
            continue;
        const auto [mean, spread] = spreadOf(points, taken);
        if (spreadAcross(points, taken, mean, spread) < kLeastSpread)
            continue;
        normal = spread.eigenvectors().col(0);
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (std::size_t j : taken) {
            const double along = (points[j].asVector() - p.asVector()).dot(*normal);
            low = std::min(low, along);
            high = std::max(high, along);
        }
        thickness = high - low;
    }
    std::vector<Point3D> own;
    own.reserve(taken.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (kept[i] || left[i])
            own.push_back(points[i]);
    return own;
}

// The quadratic through p's own cluster is taken over the one reaching past the gap only where the
// latter's residuals, per spare row, stand this many times the former's (in root mean square): it
// then misses the far cluster beyond the noise that the own cluster's residuals show (with only
// two spare rows, noise leaves the own cluster's a seventh of the far fit's about one time in
// fifty, and the own fit must also be the steadier, below). Where both meet their points within
// the noise, the wider fit holds the slopes against the noise better.
constexpr double kFarMisfit = 7.0;

// The neighbours (nearest first) before the first gap among them, once seven are taken (with p two
// more than fix a quadratic, so that their residuals show the noise): a neighbour lies past a gap
// where it lies more than twice as far from p and those before it as any of those did from the
// ones before them. On a grid or an even cloud each lies about a spacing from those before it;
// past a gap lies another cluster, over which the sheet's third order, taken up by the slopes of a
// quadratic fitted through both, turned the normals of a cluster 0.03 across 0.25 rad from the
// sheet's. Measured from p alone, a gap is missed where p stands at its cluster's far side: the
// nearest of the next cluster lay 1.98 times as far as p's farthest own, and the stencils spread
// across the gap turned p's normal 0.19 rad on the wave of three across.
std::vector<std::size_t> beforeTheGap(const Point3D& p, const std::vector<Point3D>& points,
                                      const std::vector<std::size_t>& nearestFirst)
{
    constexpr std::size_t kLeastTaken = 7;
    constexpr double kGap = 2.0;
    double widestLink = 0.0;
    for (std::size_t j = 0; j < nearestFirst.size(); ++j) {
        const Point3D& next = points[nearestFirst[j]];
        double link = p.distanceTo(next);
        for (std::size_t i = 0; i < j; ++i)
            link = std::min(link, next.distanceTo(points[nearestFirst[i]]));
        if (j >= kLeastTaken && link > kGap * widestLink)
            return {nearestFirst.begin(), nearestFirst.begin() + static_cast<std::ptrdiff_t>(j)};
        widestLink = std::max(widestLink, link);
    }
    return nearestFirst;
}

// Where the nearest reach past a gap and p's own cluster spreads across the sheet, the normal of
// the own cluster's quadratic or of the one through all the nearest, whichever the sheet's third
// order and the noise turn least, and the wider where it meets its points within the noise. The
// third order is the least cubic that the wider fit's residuals show, the noise the own fit's
// residuals. The own cluster's quadratic is judged so even where its points all but lie on one
// conic: that fit then turns with the third order most, as over two scan lines crossing at 45°,
// whose normals its quadratic turned 1.2e-2 rad, and is taken only where its points still hold it
// (on the wave of three across, the own quadratics of clean clusters of 8 within 0.02 whose
// conditioning fell below a thousandth stood within 7.5e-3 rad of the sheet's, the stencils
// spread across the gap 9.2e-2 rad off). Where the wider fixes no
// quadratic, the own is taken only where it is well conditioned. Left to the stencils spread about
// p, whose rows reach further out across the gap than the nearest, a noisy cluster's normals stood
// 9.4e-2 rad off (at noise 1e-4 of the size, clusters 0.03 across), against 3.4e-2.
std::optional<Eigen::Vector3d> clusterNormal(const Point3D& p, const std::vector<Point3D>& points,
                                             const std::vector<std::size_t>& nearestFirst)
{
    constexpr double kLeastOwnSingularShare = 1e-7;
    const std::vector<std::size_t> cluster = beforeTheGap(p, points, nearestFirst);
    if (cluster.size() == nearestFirst.size())
        return std::nullopt;
    const auto [clusterMean, clusterSpread] = spreadOf(points, cluster);
    if (spreadAcross(points, cluster, clusterMean, clusterSpread) < kLeastSpread)
        return std::nullopt;
    const auto own =
        neighboursQuadraticNormal(p, points, cluster, clusterSpread, kLeastColumnShare, kLeastOwnSingularShare);
    if (!own)
        return std::nullopt;
    const auto all = neighboursQuadraticNormal(p, points, nearestFirst, spreadOf(points, nearestFirst).second,
                                               kLeastColumnShare, kLeastSingularShare);
    if (!all)
        return own->conditioning > kLeastSingularShare ? std::optional(own->normal) : std::nullopt;
    const double noise = std::sqrt(own->misfit);
    const double ownTurn = own->cubicGain * all->cubicShown + own->noiseGain * noise;
    const double allTurn = all->cubicGain * all->cubicShown + all->noiseGain * noise;
    if (ownTurn < allTurn && all->misfit > kFarMisfit * kFarMisfit * own->misfit)
        return own->normal;
    return all->normal;
}

} // namespace

Vector3D NormalEstimator::EstimateNormalAtPoint(const Point3D& p, const std::vector<Point3D>& points, int k)
{
    // Nearest neighbours can all lie along one line, as the points of one column of a grid on a
    // steep sheet do, or along one curve, as the points of one scan row over a curved sheet do:
    // they fix no plane across the row (their own plane stands across the sheet), so more are
    // taken until they spread across one. Where none do, as across a strip a few points wide
    // whose points line up here and there, the neighbours that spread across it most give the
    // plane: all the cloud's, which the last round takes, bend along the strip and stand across it.
    // The plane of neighbours spread across the sheet tilts from p's tangent plane by the sheet's
    // bend over them, the more the further they reach: the quadratic over it, and again over the
    // plane of that quadratic's normal, gives p's own.
    const auto refined = [&](const Vector3D& plane) {
        const Eigen::Vector3d first = posedQuadraticNormal(p, points, plane.asVector(), k);
        return Vector3D(posedQuadraticNormal(p, points, first, k));
    };
    if (const auto clustered = clusterNormal(p, points, FindKNearestNeighbors(p, points, 2 * k)))
        return Vector3D(*clustered);
    Vector3D widest(0, 0, 1);
    double widestShare = -1.0;
    for (int count = k;; count *= 2) {
        const std::vector<std::size_t> neighbours = FindKNearestNeighbors(p, points, count);
        if (neighbours.size() == 2) {
            // A cloud of three points: its plane is the only one they give.
            const Vector3D across = (points[neighbours[0]] - p).cross(points[neighbours[1]] - p);
            if (across.magnitude() > 1e-12 * p.distanceTo(points[neighbours[0]]) * p.distanceTo(points[neighbours[1]]))
                return across.normalized();
        }
        if (neighbours.size() < 3) {
            return Vector3D(0, 0, 1);
        }
        const auto [mean, solver] = spreadOf(points, neighbours);
        if (solver.info() != Eigen::Success) {
            return Vector3D(0, 0, 1);
        }
        const double share = spreadAcross(points, neighbours, mean, solver);
        const Vector3D plane(Eigen::Vector3d(solver.eigenvectors().col(0).normalized()));
        if (share >= kLeastSpread) {
            // Only the nearest spread across the surface alike every way, and their quadratic
            // holds where it fixes the slopes; more taken past a row reach its neighbour rows
            // alone.
            if (count > k)
                return refined(plane);
            const std::vector<std::size_t> nearer = FindKNearestNeighbors(p, points, 2 * count);
            if (const auto nearest = neighboursQuadraticNormal(p, points, nearer, solver, kLeastNearestSlopeShare,
                                                                 kLeastSingularShare))
                return Vector3D(nearest->normal);
            return refined(plane);
        }
        if (share > widestShare) {
            widestShare = share;
            widest = plane;
        }
        if (static_cast<int>(neighbours.size()) < count)
            return widest;
    }
}

std::vector<Vector3D> NormalEstimator::EstimateNormals(const std::vector<Point3D>& points, int k)
{
    const int n = static_cast<int>(points.size());
    if (n < 3) {
        return {};
    }
    // A point the cloud round it does not support is left out of every neighbourhood: its offset
    // would tilt the fits of the points about it (three points lifted a twentieth of the size off
    // a grid of spacing 0.1 turned the normals about them 0.17 rad). Its own normal is that of the
    // sheet the others make there.
    std::vector<Point3D> supported = points;
    const auto outliers = cloudOutliers(points);
    for (auto outlier = outliers.rbegin(); outlier != outliers.rend(); ++outlier)
        supported.erase(supported.begin() + static_cast<std::ptrdiff_t>(outlier->index));
    // Copies of a point, to the rounding of the coordinates, are one place of the sheet and take
    // its normal. Counted apart they fill what is counted in points: the four copies of a grid
    // point given four times were the four points its own sheet's plane is first judged over,
    // which spread no way and fixed that plane at random (across the sheet), so that every
    // neighbour was left out as standing over it and the normals came out 0.35 to 1.38 rad off.
    foundation::BoundingBox box;
    for (const Point3D& q : supported)
        box.addPoint(q);
    const double rounding = foundation::coordinateRounding(box);
    const auto placeOf = [&](const std::vector<Point3D>& places, const Point3D& p) {
        return std::find_if(places.begin(), places.end(), [&](const Point3D& q) { return p.distanceTo(q) <= rounding; });
    };
    std::vector<Point3D> places;
    for (const Point3D& q : supported)
        if (placeOf(places, q) == places.end())
            places.push_back(q);
    const int neighbours = std::max(3, std::min(k, static_cast<int>(places.size()) - 1));
    std::vector<std::vector<std::size_t>> nearestOf;
    nearestOf.reserve(places.size());
    for (const Point3D& q : places)
        nearestOf.push_back(FindKNearestNeighbors(q, places, 2 * neighbours));
    const auto normalAt = [&](const Point3D& p) {
        return EstimateNormalAtPoint(p, ownSheet(p, places, nearestOf, neighbours), neighbours);
    };
    std::vector<std::optional<Vector3D>> placeNormals(places.size());
    std::vector<Vector3D> normals;
    normals.reserve(points.size());
    for (const Point3D& p : points) {
        const auto place = placeOf(places, p);
        if (place == places.end()) {
            normals.push_back(normalAt(p));
            continue;
        }
        auto& normal = placeNormals[static_cast<std::size_t>(place - places.begin())];
        if (!normal)
            normal = normalAt(*place);
        normals.push_back(*normal);
    }
    return normals;
}

void NormalEstimator::OrientNormals(std::vector<Vector3D>& normals, const std::vector<Point3D>& points,
                                    const Point3D& referencePoint, const Vector3D& referenceDirection)
{
    if (normals.size() != points.size() || points.empty()) {
        return;
    }
    std::size_t seed = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].distanceTo(referencePoint) < points[seed].distanceTo(referencePoint)) {
            seed = i;
        }
    }
    if (normals[seed].dot(referenceDirection) < 0) {
        normals[seed] = normals[seed] * -1.0;
    }
    // Each point takes its sign from the reached neighbour its normal agrees with best (the walk
    // grows along the most nearly parallel pairs first), so that a normal estimated badly, across
    // a thin or lopsided neighbourhood, is reached last and turns no others. Neighbours count
    // both ways, and a cluster that none of the reached points has among its neighbours is
    // joined through its point nearest to them.
    const std::size_t n = points.size();
    std::vector<std::vector<std::size_t>> around(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j : FindKNearestNeighbors(points[i], points, 6)) {
            around[i].push_back(j);
            around[j].push_back(i);
        }
    }
    using Step = std::pair<double, std::pair<std::size_t, std::size_t>>; // disagreement, (from, to)
    std::priority_queue<Step, std::vector<Step>, std::greater<>> steps;
    std::vector<bool> visited(n, false);
    std::size_t reached = 0;
    const auto take = [&](std::size_t from, std::size_t to) {
        if (normals[to].dot(normals[from]) < 0) {
            normals[to] = normals[to] * -1.0;
        }
        visited[to] = true;
        ++reached;
        for (std::size_t j : around[to]) {
            if (!visited[j]) {
                steps.push({1.0 - std::abs(normals[to].dot(normals[j])), {to, j}});
            }
        }
    };
    take(seed, seed);
    while (reached < n) {
        if (steps.empty()) {
            std::pair<double, std::pair<std::size_t, std::size_t>> nearest{std::numeric_limits<double>::infinity(), {0, 0}};
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = 0; visited[i] && j < n; ++j) {
                    if (!visited[j]) {
                        nearest = std::min(nearest, {points[i].distanceTo(points[j]), {i, j}});
                    }
                }
            }
            steps.push(nearest);
        }
        const auto [from, to] = steps.top().second;
        steps.pop();
        if (!visited[to]) {
            take(from, to);
        }
    }
}

} // namespace orn::geometry
