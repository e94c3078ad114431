/*
 * Bends a B-spline surface near one of its boundaries so that it meets a neighbour surface with
 * matching tangent planes and, at level 2, matching curvature, as given by sampled records. The
 * records are first measured; if some fail, they are assigned to one boundary of the edit surface,
 * and control rows 1 and 2 inward from it are corrected in that order by small linear solves. The
 * boundary row itself is not solved for, so positions must already agree. The work is done on a
 * copy, which is measured again and written back only if every checked record passes.
 */
#include "fitting/boundary_constraint_application.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orn::geometry::boundary_fit {

namespace {

using Vec = Eigen::Vector3d;

Vec vec(const double (&values)[3]) { return {values[0], values[1], values[2]}; }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The angle between two tangent planes, from their normals taken as lines.
double planeAngleDegrees(const Vec& a, const Vec& b)
{
    // A normal without direction gives 90, the largest angle this function can return.
    if (a.norm() < 1e-12 || b.norm() < 1e-12) {
        return 90.0;
    }
    // The absolute value makes opposite normals count as the same plane, and the clamp keeps a dot
    // product rounded just above 1 from turning acos into NaN.
    return degrees(std::acos(std::clamp(std::abs(a.normalized().dot(b.normalized())), 0.0, 1.0)));
}

// II(d) / I(d) for the tangent direction d, the second form taken with the unit normal n.
double normalCurvature(const Vec& su, const Vec& sv, const Vec& suu, const Vec& suv, const Vec& svv, const Vec& n,
                       const Vec& d)
{
    Eigen::Matrix<double, 3, 2> frame;
    frame << su, sv;
    // Writes d as a combination of su and sv, by least squares if d is slightly off their plane.
    // With su = (2, 0, 0), sv = (0, 1, 0), suu = (0, 0, 2), n = (0, 0, 1) and d = (1, 0, 0), ab is
    // (0.5, 0) and the result is 0.25 * 2 / 1 = 0.5. The length of d cancels out.
    const Eigen::Vector2d ab = frame.colPivHouseholderQr().solve(d);
    const Vec t = frame * ab;
    if (t.squaredNorm() < 1e-24) {
        return 0.0;
    }
    return n.dot(ab(0) * ab(0) * suu + 2.0 * ab(0) * ab(1) * suv + ab(1) * ab(1) * svv) / t.squaredNorm();
}

// The neighbour's normal curvature at the record in the tangent direction d.
double recordCurvature(const torvex::BoundaryConstraint& r, const Vec& d)
{
    return normalCurvature(vec(r.tangent_u), vec(r.tangent_v), vec(r.second_u), vec(r.mixed_uv), vec(r.second_v),
                           vec(r.normal).normalized(), d);
}

// The edit surface's normal curvature at e in direction d (taken into its tangent plane), its
// normal turned to agree with the reference normal.
double editCurvature(const SurfaceEvaluation& e, const Vec& reference, const Vec& d)
{
    Vec n = e.du.asVector().cross(e.dv.asVector()).normalized();
    // The sign of a normal curvature follows its normal. Without the flip, equal bends of 0.5 on
    // oppositely oriented surfaces would read as 0.5 and -0.5, a gap of 1.
    if (n.dot(reference) < 0.0) {
        n = -n;
    }
    return normalCurvature(e.du.asVector(), e.dv.asVector(), e.duu.asVector(), e.duv.asVector(), e.dvv.asVector(), n,
                           d - d.dot(n) * n);
}

// Looks at every field whatever the validity flags say, so a NaN in unused curvature data still
// rejects the record.
bool finiteRecord(const torvex::BoundaryConstraint& r)
{
    for (const double (*field)[3] : {&r.position, &r.tangent_u, &r.tangent_v, &r.normal, &r.second_u, &r.second_v,
                                     &r.mixed_uv}) {
        if (!vec(*field).allFinite()) {
            return false;
        }
    }
    return std::isfinite(r.uv_parameter[0]) && std::isfinite(r.uv_parameter[1]);
}

// Per record: whether the neighbour's boundary through it is u-constant. A record shares that
// parameter with the record before or after it on the same edge; a lone record is placed by the
// neighbour's domain.
std::vector<bool> boundariesRunInV(const std::vector<torvex::BoundaryConstraint>& records,
                                   const ParameterDomain& domain)
{
    // Relative to the longer side of the domain, but never below 1e-9.
    const double eps = 1e-9 * std::max({domain.uLength(), domain.vLength(), 1.0});
    const auto sameU = [&](std::size_t a, std::size_t b) {
        return std::abs(records[a].uv_parameter[0] - records[b].uv_parameter[0]) <= eps;
    };
    const auto sameV = [&](std::size_t a, std::size_t b) {
        return std::abs(records[a].uv_parameter[1] - records[b].uv_parameter[1]) <= eps;
    };
    std::vector<bool> runsInV(records.size(), false);
    for (std::size_t k = 0; k < records.size(); ++k) {
        bool decided = false;
        // For k = 0, k - 1 wraps to the largest size_t, which the size test below rejects. The
        // following record is tried before the preceding one.
        for (const std::size_t other : {k + 1, k - 1}) {
            // A neighbour decides only if it shares exactly one parameter. Records at (0, 0.2) and
            // (0, 0.4) share u, so the boundary runs in v; a duplicate shares both and a record on
            // another edge may share neither, so these decide nothing.
            if (other < records.size() && !decided && (sameU(k, other) != sameV(k, other))) {
                runsInV[k] = sameU(k, other);
                decided = true;
            }
        }
        if (!decided) {
            const double u = records[k].uv_parameter[0];
            // A lone record at a corner of the domain counts as lying on the u-constant edge.
            runsInV[k] = std::abs(u - domain.uMin) <= eps || std::abs(u - domain.uMax) <= eps;
        }
    }
    return runsInV;
}

// Where the records meet the edit surface: one of its boundaries (0 u minimum, 1 u maximum,
// 2 v minimum, 3 v maximum) and, per record used, its parameter along that boundary.
struct Contact {
    int boundary = -1;
    // Indices into the caller's record list, without the records that hold no position. Entry c
    // here belongs to entry c of along.
    std::vector<std::size_t> records;
    std::vector<double> along;
};

bool runsInU(int boundary) { return boundary >= 2; }

double crossParameter(const ParameterDomain& d, int boundary)
{
    const std::array<double, 4> values{d.uMin, d.uMax, d.vMin, d.vMax};
    return values[static_cast<std::size_t>(boundary)];
}

std::pair<double, double> onBoundary(const ParameterDomain& d, int boundary, double along)
{
    return runsInU(boundary) ? std::pair{along, crossParameter(d, boundary)}
                             : std::pair{crossParameter(d, boundary), along};
}

// Works in two passes: each record with a position votes for the boundary nearest its closest
// point, then all of them are placed on the winning boundary. One record too far from that
// boundary fails the whole call, with the reason in why.
std::optional<Contact> locateContact(const BSplineSurface& edit, const std::vector<torvex::BoundaryConstraint>& records,
                                     std::string& why)
{
    const ParameterDomain d = edit.getParameterDomain();
    std::array<int, 4> votes{};
    std::vector<std::pair<double, double>> closest(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].g0_valid == 0) {
            continue;
        }
        closest[k] = edit.getClosestParameter(Point3D(vec(records[k].position)));
        const auto [u, v] = closest[k];
        // Distances are fractions of the domain's sides, so a u range of 10 and a v range of 1
        // compare fairly.
        const std::array<double, 4> distance{(u - d.uMin) / d.uLength(), (d.uMax - u) / d.uLength(),
                                             (v - d.vMin) / d.vLength(), (d.vMax - v) / d.vLength()};
        ++votes[static_cast<std::size_t>(std::min_element(distance.begin(), distance.end()) - distance.begin())];
    }
    Contact contact;
    // On a tie the lowest boundary number wins.
    contact.boundary = static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].g0_valid == 0) {
            continue;
        }
        const double along = runsInU(contact.boundary) ? closest[k].first : closest[k].second;
        const auto [u, v] = onBoundary(d, contact.boundary, along);
        // Measured from the point moved onto the boundary, not from the closest point, so a record
        // that touches only the interior of the surface is refused.
        const double gap = (edit.evaluate(u, v).asVector() - vec(records[k].position)).norm();
        if (gap > kPositionTolerance) {
            why = "Constraint " + std::to_string(k) + " lies " + std::to_string(gap) + " from boundary " +
                  std::to_string(contact.boundary) + " of the edit surface: the surfaces do not meet there";
            return std::nullopt;
        }
        contact.records.push_back(k);
        contact.along.push_back(along);
    }
    if (contact.records.empty()) {
        why = "No constraint holds a position";
        return std::nullopt;
    }
    return contact;
}

// One correction step: the least (weighted) change of control row `row` from the boundary that
// makes n_k · (cross derivative of order `order`) equal target_k at every record k.
struct RowStep {
    // Both uses pair order 1 with row 1 and order 2 with row 2. With clamped knots a derivative of
    // order r at the edge depends on rows 0 to r, so moving row 2 leaves the first derivatives
    // there unchanged.
    int order = 1;
    int row = 1;
    std::vector<std::size_t> records; // indices into Contact::records
    // normals and targets run parallel to records.
    std::vector<Vec> normals;
    std::vector<double> targets;
};

// The net index of control point `along` in row `row` counted from the contact boundary.
std::pair<int, int> netIndex(const BSplineSurface& s, int boundary, int row, int along)
{
    // Rows count inwards from the boundary: with nu = 6, boundary 1, row 1 and along 3 give index
    // (4, 3).
    const int nu = s.getUControlPointCount();
    const int nv = s.getVControlPointCount();
    switch (boundary) {
    case 0:
        return {row, along};
    case 1:
        return {nu - 1 - row, along};
    case 2:
        return {along, row};
    default:
        return {along, nv - 1 - row};
    }
}

// The cross derivative of the order at the record's boundary point.
Vec crossDerivative(const SurfaceEvaluation& e, int boundary, int order)
{
    if (runsInU(boundary)) {
        return order == 1 ? e.dv.asVector() : e.dvv.asVector();
    }
    return order == 1 ? e.du.asVector() : e.duu.asVector();
}

// Sets up one equation per record, with three unknowns per movable control point, and moves the
// row by the solution. The surface is changed only after the solution proves finite, so a false
// return leaves it as it was.
bool solveRow(BSplineSurface& s, const Contact& contact, const RowStep& step, const std::vector<MaskEntry>& mask,
              std::string& why)
{
    const ParameterDomain d = s.getParameterDomain();
    const int boundary = contact.boundary;
    const int alongCount = runsInU(boundary) ? s.getUControlPointCount() : s.getVControlPointCount();
    const int crossCount = runsInU(boundary) ? s.getVControlPointCount() : s.getUControlPointCount();
    if (step.row >= crossCount) {
        why = "The edit surface has no control row " + std::to_string(step.row) + " from its boundary";
        return false;
    }
    std::vector<std::pair<int, double>> movable; // along index, weight
    for (int a = 0; a < alongCount; ++a) {
        const std::pair<int, int> index = netIndex(s, boundary, step.row, a);
        // Control points absent from the mask, or listed with zero weight, stay fixed and get no
        // unknowns.
        const auto found = std::find_if(mask.begin(), mask.end(),
                                        [&](const MaskEntry& m) { return m.i == index.first && m.j == index.second; });
        if (found != mask.end() && found->weight > 0.0) {
            movable.emplace_back(a, found->weight);
        }
    }
    if (movable.empty()) {
        why = "The mask lets no control point of row " + std::to_string(step.row) + " from the boundary move";
        return false;
    }
    const double cross = crossParameter(d, boundary);
    const std::vector<std::vector<double>> crossBasis =
        runsInU(boundary) ? s.evaluateVBasisDerivatives(cross, step.order) : s.evaluateUBasisDerivatives(cross, step.order);
    const int crossRow = runsInU(boundary) ? netIndex(s, boundary, step.row, 0).second : netIndex(s, boundary, step.row, 0).first;
    // The table is indexed by derivative order, then by net index across the boundary, hence
    // crossRow and not step.row. The factor is the same for every record because all lie at the
    // same cross parameter.
    const double crossFactor = crossBasis[static_cast<std::size_t>(step.order)][static_cast<std::size_t>(crossRow)];

    const auto rows = static_cast<Eigen::Index>(step.records.size());
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(rows, 3 * static_cast<Eigen::Index>(movable.size()));
    Eigen::VectorXd rhs(rows);
    for (Eigen::Index k = 0; k < rows; ++k) {
        const double along = contact.along[step.records[static_cast<std::size_t>(k)]];
        const auto [u, v] = onBoundary(d, boundary, along);
        const std::vector<double> alongBasis =
            (runsInU(boundary) ? s.evaluateUBasisDerivatives(u, 0) : s.evaluateVBasisDerivatives(v, 0))[0];
        const Vec& n = step.normals[static_cast<std::size_t>(k)];
        for (std::size_t m = 0; m < movable.size(); ++m) {
            // Moving this control point by weight * y changes the cross derivative by c * y, and
            // its part along n by c * (n · y).
            const double c = alongBasis[static_cast<std::size_t>(movable[m].first)] * crossFactor * movable[m].second;
            A.block(k, 3 * static_cast<Eigen::Index>(m), 1, 3) = c * n.transpose();
        }
        const Vec current = crossDerivative(s.evaluateDerivatives(u, v, step.order), boundary, step.order);
        // The unknowns are changes, not positions, so the right side is what the current surface
        // still lacks.
        rhs(k) = step.targets[static_cast<std::size_t>(k)] - n.dot(current);
    }
    // Gives the smallest solution when there are more unknowns than equations, and a least-squares
    // fit when the records conflict. A fit may miss targets, which is why the caller measures
    // afterwards.
    const Eigen::VectorXd y = A.completeOrthogonalDecomposition().solve(rhs);
    if (!y.allFinite()) {
        why = "The correction of row " + std::to_string(step.row) + " is not finite";
        return false;
    }
    for (std::size_t m = 0; m < movable.size(); ++m) {
        const auto [i, j] = netIndex(s, boundary, step.row, movable[m].first);
        // The weight enters a second time here to turn y back into a displacement. Two points with
        // equal basis values and weights 0.9 and 0.3 therefore move in the ratio 0.81 to 0.09, or
        // 9 to 1; only weight ratios matter, so a uniform mask weight does not damp the move.
        const Vec delta = movable[m].second * y.segment<3>(3 * static_cast<Eigen::Index>(m));
        s.setControlPoint(i, j, Point3D(s.getControlPoint(i, j).asVector() + delta));
    }
    return true;
}

} // namespace

// Lists the control points that may move, all with the same weight. An unknown kind gives no
// value, whereas a net too small for the rings gives an empty list: a 2 by 2 net has only ring 0,
// so kind 0 selects nothing.
std::optional<std::vector<MaskEntry>> constraintMask(int surfaceKind, int uCount, int vCount)
{
    double weight = 0.0;
    int innerRing = 0;
    int outerRing = 0;
    switch (surfaceKind) {
    case 0:
        // The outer limit lies far beyond the ring numbers of a realistic net, so in effect only
        // the inner limit applies.
        weight = 0.8, innerRing = 1, outerRing = 1 << 20;
        break;
    case 1:
        weight = 0.3, innerRing = 1, outerRing = 2;
        break;
    case 2:
        weight = 0.6, innerRing = 1, outerRing = 1 << 20;
        break;
    case 3:
        weight = 0.9, innerRing = 0, outerRing = 1 << 20;
        break;
    default:
        return std::nullopt;
    }
    std::vector<MaskEntry> mask;
    for (int i = 0; i < uCount; ++i) {
        for (int j = 0; j < vCount; ++j) {
            // The ring is the number of steps to the nearest net edge: in a 5 by 5 net, (0, 3) is
            // in ring 0, (1, 3) in ring 1 and (2, 2) in ring 2. Starting at ring 1 keeps all four
            // edge rows fixed.
            const int ring = std::min({i, uCount - 1 - i, j, vCount - 1 - j});
            if (ring >= innerRing && ring <= outerRing) {
                mask.push_back({i, j, weight});
            }
        }
    }
    return mask;
}

// Measures at the closest point of the whole surface, not on a chosen boundary. The angle and
// curvature gaps stay empty when the level or the record's flags do not call for them, or when
// they cannot be computed.
RecordGaps measureRecord(const Surface& edit, const torvex::BoundaryConstraint& record, int level,
                         bool boundaryRunsInV)
{
    RecordGaps gaps;
    const Vec p = vec(record.position);
    const auto [u, v] = edit.getClosestParameter(Point3D(p));
    const SurfaceEvaluation e = edit.evaluateDerivatives(u, v, level >= 2 ? 2 : 1);
    gaps.position = (edit.evaluate(u, v).asVector() - p).norm();
    if (level < 1 || record.g1_valid == 0 || !e.valid) {
        return gaps;
    }
    const Vec normal = vec(record.normal);
    gaps.angle = planeAngleDegrees(e.du.asVector().cross(e.dv.asVector()), normal);
    if (level < 2 || record.g2_valid == 0) {
        return gaps;
    }
    const Vec tangent = boundaryRunsInV ? vec(record.tangent_v) : vec(record.tangent_u);
    // Lies in the neighbour's tangent plane, perpendicular to its boundary. Both surfaces are
    // measured in this one direction; its sign does not matter, since normal curvature is the same
    // for d and -d.
    const Vec across = normal.cross(tangent);
    if (across.norm() < 1e-12) {
        return gaps;
    }
    gaps.curvature = std::abs(editCurvature(e, normal, across.normalized()) - recordCurvature(record, across.normalized()));
    return gaps;
}

// Counts the records that hold a position and how many of them pass, and keeps the largest gap of
// each sort. A gap that was not measured does not fail its record.
Satisfaction measureSatisfaction(const Surface& edit, const ParameterDomain& neighbourDomain,
                                 const std::vector<torvex::BoundaryConstraint>& records, int level)
{
    Satisfaction result;
    // Computed over the full list before any record is skipped, because a record's direction is
    // read from its neighbours in the list.
    const std::vector<bool> runsInV = boundariesRunInV(records, neighbourDomain);
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].g0_valid == 0) {
            continue;
        }
        ++result.checked;
        const RecordGaps gaps = measureRecord(edit, records[k], level, runsInV[k]);
        bool satisfied = gaps.position < kPositionTolerance;
        result.maxPosition = std::max(result.maxPosition, gaps.position);
        if (gaps.angle) {
            result.maxAngle = std::max(result.maxAngle, *gaps.angle);
            satisfied = satisfied && *gaps.angle <= kAngleToleranceDegrees;
        }
        if (gaps.curvature) {
            result.maxCurvature = std::max(result.maxCurvature, *gaps.curvature);
            satisfied = satisfied && *gaps.curvature <= kCurvatureTolerance;
        }
        result.satisfied += satisfied ? 1 : 0;
    }
    return result;
}

// The edit surface changes only on full success; each early return leaves it untouched with the
// reason in message. success without moved means that it already met the constraints.
Application applyBoundaryConstraints(BSplineSurface& edit, const ParameterDomain& neighbourDomain,
                                     const std::vector<torvex::BoundaryConstraint>& records, int level,
                                     const std::vector<MaskEntry>& mask)
{
    Application result;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!finiteRecord(records[k])) {
            result.message = "Constraint " + std::to_string(k) + " holds a value that is not a finite number";
            return result;
        }
    }
    const Satisfaction before = measureSatisfaction(edit, neighbourDomain, records, level);
    // The first test keeps an empty set from passing as satisfied; such a set goes on to
    // locateContact, which reports that no position is held.
    if (before.checked > 0 && before.satisfied == before.checked) {
        result.success = true;
        result.message = "All constraints are within tolerance";
        return result;
    }
    const auto contact = locateContact(edit, records, result.message);
    if (!contact) {
        return result;
    }
    BSplineSurface trial(edit);
    const ParameterDomain d = trial.getParameterDomain();

    RowStep g1{1, 1, {}, {}, {}};
    for (std::size_t c = 0; c < contact->records.size(); ++c) {
        const auto& r = records[contact->records[c]];
        if (r.g1_valid != 0) {
            g1.records.push_back(c);
            g1.normals.push_back(vec(r.normal).normalized());
            // A zero component along the normal puts the cross derivative into the neighbour's
            // tangent plane.
            g1.targets.push_back(0.0);
        }
    }
    if (g1.records.empty() || !solveRow(trial, *contact, g1, mask, result.message)) {
        if (g1.records.empty()) {
            result.message = "No constraint holds a tangent plane";
        }
        return result;
    }
    if (level >= 2) {
        // Must follow the tangent step: the curvature targets below are scaled by the first
        // derivative of the trial surface, which that step has just changed.
        RowStep g2{2, 2, {}, {}, {}};
        for (std::size_t c = 0; c < contact->records.size(); ++c) {
            const std::size_t k = contact->records[c];
            const auto& r = records[k];
            if (r.g2_valid == 0) {
                continue;
            }
            const auto [u, v] = onBoundary(d, contact->boundary, contact->along[c]);
            const Vec n = vec(r.normal).normalized();
            Vec across = crossDerivative(trial.evaluateDerivatives(u, v, 1), contact->boundary, 1);
            // Removes what the least-squares step may have left along the normal, so the direction
            // lies in the neighbour's tangent plane.
            across -= across.dot(n) * n;
            if (across.norm() < 1e-12) {
                continue;
            }
            // The edit surface's normal curvature along its cross derivative D1 is n · D2 / |D1|².
            g2.records.push_back(c);
            g2.normals.push_back(n);
            // For a neighbour curvature of 0.5 and a cross derivative of length 2, the second
            // derivative needs a component of 0.5 * 4 = 2 along n. The curvature is taken with the
            // same record normal, so the signs agree.
            g2.targets.push_back(recordCurvature(r, across.normalized()) * across.squaredNorm());
        }
        if (g2.records.empty() || !solveRow(trial, *contact, g2, mask, result.message)) {
            if (g2.records.empty()) {
                result.message = "No constraint holds curvature data";
            }
            return result;
        }
    }
    // Solving is no proof of success, as the equations may have been met only in the least-squares
    // sense; the trial must pass the same test as the surface did at the start.
    const Satisfaction after = measureSatisfaction(trial, neighbourDomain, records, level);
    if (after.satisfied < after.checked) {
        result.message = "The constraints are not reached: " + std::to_string(after.satisfied) + " of " +
                         std::to_string(after.checked) + " met, gaps left " + std::to_string(after.maxPosition) +
                         ", " + std::to_string(after.maxAngle) + "°, " + std::to_string(after.maxCurvature);
        return result;
    }
    // Only control points are copied back, which is enough because the solves leave knots and
    // degrees alone.
    for (int i = 0; i < edit.getUControlPointCount(); ++i) {
        for (int j = 0; j < edit.getVControlPointCount(); ++j) {
            edit.setControlPoint(i, j, trial.getControlPoint(i, j));
        }
    }
    result.success = true;
    result.moved = true;
    result.message = "Constraints applied";
    return result;
}

} // namespace orn::geometry::boundary_fit
