/*
 * Records weighted height, slope, normal and second-derivative constraints and solves them as one
 * dense least-squares system for a smooth field over x and y. Adding a constraint only stores it
 * and drops the fitted state; the public fits all end in the private fit, which rebuilds centres,
 * frame, weights, polynomial and domain from what is stored. The helpers share one six-number
 * layout of value, slopes and second derivatives, so a row from rowsOf applies alike to radial
 * functions and monomials. Evaluation and B-spline conversion throw until a fit has succeeded, and
 * the conversion samples the field over the domain rectangle.
 */
#include "construction/rbf_thin_plate_spline.h"

#include "foundation/spline_space.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orn::geometry {

namespace {

// φ, its gradient and Hessian at offset (dx, dy) as (value, gx, gy, hxx, hyy, hxy); zero at the
// centre, within rounding of the centres' spread (a floor in model units would put every centre of
// a cloud 1e-15 across on every other).
std::array<double, 6> radial(double dx, double dy, double spread)
{
    const double r2 = dx * dx + dy * dy;
    const double centre = 1e-15 * spread;
    // With a spread of 2 the cut-off radius is 2e-15. Value and gradient tend to 0 at the centre,
    // but the second derivatives run off with the logarithm, so zero stands in for them: a
    // curvature row placed on a centre takes nothing from that centre's own function.
    if (r2 < centre * centre) {
        return {};
    }
    // Half of ln r² is ln r, so no square root is needed. The offset (1, 0) gives lr = 0 and g =
    // 1, hence value 0, gradient (1, 0), hxx 3, hyy 1 and hxy 0.
    const double lr = 0.5 * std::log(r2);
    // φ = r² ln r, ∇φ = (2 ln r + 1) d, H = (2 ln r + 1) I + 2 d dᵀ / r².
    const double g = 2.0 * lr + 1.0;
    return {r2 * lr, g * dx, g * dy, g + 2.0 * dx * dx / r2, g + 2.0 * dy * dy / r2, 2.0 * dx * dy / r2};
}

// The monomials 1, X, Y, X², XY, Y² of X = (x − x0) / scale, Y = (y − y0) / scale and their
// derivatives in x and y, in the same layout. Taken about the centres' middle and in units of their
// spread, they stay of one size however far out the data lie, where raw x² would swamp the fit.
std::array<std::array<double, 6>, 6> monomials(double x, double y, const std::array<double, 3>& frame)
{
    // The scale must not be zero; fit stores 1 when the centres have no extent. Each derivative in
    // x or y brings one factor s: with frame (2, 1, 2) and x = 4, X is 1 and the X² entry has
    // value 1, slope 2 · 1 · 0.5 = 1 and second derivative 2 · 0.25 = 0.5.
    const double s = 1.0 / frame[2];
    const double X = (x - frame[0]) * s, Y = (y - frame[1]) * s;
    return {{{1, 0, 0, 0, 0, 0},
             {X, s, 0, 0, 0, 0},
             {Y, 0, s, 0, 0, 0},
             {X * X, 2 * X * s, 0, 2 * s * s, 0, 0},
             {X * Y, Y * s, X * s, 0, 0, s * s},
             {Y * Y, 0, 2 * Y * s, 0, 2 * s * s, 0}}};
}

// The row coefficients of one constraint over the layout (value, gx, gy, hxx, hyy, hxy): each
// constraint asks one or more combinations of these quantities.
std::vector<std::pair<std::array<double, 6>, double>> rowsOf(const RBFConstraint& c)
{
    const Eigen::Vector3d d = c.direction.asVector();
    // Heights are read from position.z and derivative targets from direction, so a tangent's z
    // component has no effect. One constraint may give up to three rows, which is why row numbers
    // and constraint numbers differ in fit.
    switch (c.type) {
    case RBFConstraintType::Position:
        return {{{1, 0, 0, 0, 0, 0}, c.position.z()}};
    case RBFConstraintType::Tangent:
        return {{{0, 1, 0, 0, 0, 0}, d.x()}, {{0, 0, 1, 0, 0, 0}, d.y()}};
    case RBFConstraintType::Normal:
        return {{{0, -d.x(), -d.y(), 0, 0, 0}, d.z()}};
    case RBFConstraintType::Curvature:
        return {{{0, 0, 0, 1, 0, 0}, d.x()}, {{0, 0, 0, 0, 1, 0}, d.y()}, {{0, 0, 0, 0, 0, 1}, d.z()}};
    }
    return {};
}

// The dot product of a constraint row with a function's six quantities: what the constraint
// measures of that function. Both arrays must keep the order value, gx, gy, hxx, hyy, hxy.
double combine(const std::array<double, 6>& coefficients, const std::array<double, 6>& quantities)
{
    double s = 0.0;
    for (int k = 0; k < 6; ++k) {
        s += coefficients[k] * quantities[k];
    }
    return s;
}

} // namespace

double RBFThinPlateSpline::ThinPlateSplineBasis(double r) { return r < 1e-15 ? 0.0 : r * r * std::log(r); }

double RBFThinPlateSpline::ThinPlateSplineBasisDerivative(double r)
{
    return r < 1e-15 ? 0.0 : r * (2.0 * std::log(r) + 1.0);
}

// The exact second derivative falls to minus infinity at r = 0; it is about −66 just above the
// cut-off and 0 below it. This cut-off is a fixed length, unlike the one in radial, which follows
// the spread.
double RBFThinPlateSpline::ThinPlateSplineBasisSecondDerivative(double r)
{
    return r < 1e-15 ? 0.0 : 2.0 * std::log(r) + 3.0;
}

void RBFThinPlateSpline::AddPositionConstraint(const foundation::Point3D& p, double value, double weight)
{
    // The given value replaces p.z, because rowsOf takes the target height from the stored
    // position.
    constraints.push_back({RBFConstraintType::Position, foundation::Point3D(p.x(), p.y(), value), {}, weight});
    fitted = false;
}

void RBFThinPlateSpline::AddTangentConstraint(const foundation::Point3D& p, const foundation::Vector3D& slope,
                                              double weight)
{
    constraints.push_back({RBFConstraintType::Tangent, p, slope, weight});
    fitted = false;
}

void RBFThinPlateSpline::AddNormalConstraint(const foundation::Point3D& p, const foundation::Vector3D& normal,
                                             double weight)
{
    constraints.push_back({RBFConstraintType::Normal, p, normal.normalized(), weight});
    fitted = false;
}

void RBFThinPlateSpline::AddCurvatureConstraint(const foundation::Point3D& p, const foundation::Vector3D& second,
                                                double weight)
{
    constraints.push_back({RBFConstraintType::Curvature, p, second, weight});
    fitted = false;
}

void RBFThinPlateSpline::AddBoundaryConstraints(const BoundaryInfo& info, int /*samplesPerSide*/)
{
    // Appends to whatever is already stored, keeping each constraint's own type and weight.
    // Callers who want only the boundary clear first, as FillNSidedBoundary does.
    for (const auto& side : info.boundaryConstraints)
        constraints.insert(constraints.end(), side.begin(), side.end());
    fitted = false;
}

void RBFThinPlateSpline::GetConstraintCounts(int& positions, int& tangents, int& normals, int& curvatures) const
{
    const auto count = [&](RBFConstraintType type) {
        return static_cast<int>(
            std::count_if(constraints.begin(), constraints.end(), [&](const RBFConstraint& c) { return c.type == type; }));
    };
    positions = count(RBFConstraintType::Position);
    tangents = count(RBFConstraintType::Tangent);
    normals = count(RBFConstraintType::Normal);
    curvatures = count(RBFConstraintType::Curvature);
}

void RBFThinPlateSpline::ClearConstraints()
{
    // The stored regularisation, condition cap, polynomial switch and domain survive, so a
    // regularisation raised by an earlier Fit() still applies to the next set of constraints.
    constraints.clear();
    centers.clear();
    weights.clear();
    fitted = false;
}

bool RBFThinPlateSpline::ValidateConstraintSystem() const
{
    int positions = 0, tangents = 0, normals = 0, curvatures = 0;
    GetConstraintCounts(positions, tangents, normals, curvatures);
    // Only positions count because only they supply centres. The test also guards the reads of
    // centers[0] and constraints[0] in fit. It does not look for distinct points: three
    // constraints at one spot pass.
    return positions >= 3;
}

bool RBFThinPlateSpline::Fit(double regularization, bool usePolynomialTerms)
{
    // Without the condition check the caller's regularisation is used exactly as passed and the
    // stored one is left alone.
    return fit(regularization, usePolynomialTerms, false, false);
}

bool RBFThinPlateSpline::FitAtEverySize(double regularization, bool usePolynomialTerms)
{
    return fit(regularization, usePolynomialTerms, true, false);
}

bool RBFThinPlateSpline::Fit() { return fit(storedRegularization, usePolynomial, true, true); }

void RBFThinPlateSpline::SetNumericalParameters(double regularization, double maxCondition)
{
    storedRegularization = regularization;
    maxConditionNumber = maxCondition;
}

void RBFThinPlateSpline::SetUsePolynomialTerms(bool on)
{
    usePolynomial = on;
    fitted = false;
}

bool RBFThinPlateSpline::fit(double regularization, bool usePolynomialTerms, bool inSpreadUnits, bool capCondition)
{
    // Cleared before the first early return, so a failed refit leaves the field unusable rather
    // than answering with a mix of new centres and old weights.
    fitted = false;
    if (!ValidateConstraintSystem()) {
        return false;
    }
    // Centre j is the j-th position constraint in stored order; centreRows below is filled in that
    // same order and relies on it.
    centers.clear();
    for (const auto& c : constraints) {
        if (c.type == RBFConstraintType::Position) {
            centers.push_back(c.position);
        }
    }
    const int n = static_cast<int>(centers.size());
    double cx0 = centers[0].x(), cx1 = cx0, cy0 = centers[0].y(), cy1 = cy0;
    for (const auto& c : centers) {
        cx0 = std::min(cx0, c.x());
        cx1 = std::max(cx1, c.x());
        cy0 = std::min(cy0, c.y());
        cy1 = std::max(cy1, c.y());
    }
    // Half the longer side of the centres' box. Centres spanning 0 to 4 in x and 0 to 2 in y give
    // the frame (2, 1, 2); centres all at one x-y point would give 0, replaced by 1 to keep the
    // divisions defined.
    const double spread = 0.5 * std::max(cx1 - cx0, cy1 - cy0);
    polynomialFrame = {0.5 * (cx0 + cx1), 0.5 * (cy0 + cy1), spread > 0.0 ? spread : 1.0};
    std::vector<std::pair<std::array<double, 6>, double>> rows; // per row: coefficients and target
    // One entry per row, pointing into constraints, so that a row finds its point and weight
    // again. The pointers hold only while constraints is not changed, as is the case throughout
    // this function.
    std::vector<const RBFConstraint*> owners;
    std::vector<int> centreRows; // the row of each centre's position constraint
    for (const auto& c : constraints) {
        if (c.type == RBFConstraintType::Position) {
            centreRows.push_back(static_cast<int>(rows.size()));
        }
        for (const auto& row : rowsOf(c)) {
            rows.push_back(row);
            owners.push_back(&c);
        }
    }
    // The radial columns in units of the spread: φ(r / s) = φ(r) / s² − (r / s)² ln s, whose
    // second term the radial weights, blind to quadratics, never see. So the stored regularisation
    // and condition cap weigh the same against the data at every size: added to φ(r) itself, the
    // stored 1e-12 held a cloud of size 1e-4 off its points by a ten-thousandth of its size, one of
    // size 1 by rounding. A caller's regularisation may instead be a stiffness in model units, added
    // to φ(r) as given.
    const double radialUnit = 1.0 / (polynomialFrame[2] * polynomialFrame[2]);
    // With a spread of 10 the radial unit is 0.01, so a model-unit regularisation of 1e-3 enters
    // as 1e-5, while one in spread units enters unchanged.
    const double diagonal = inSpreadUnits ? regularization : regularization * radialUnit;
    const int m = static_cast<int>(rows.size());
    const int p = usePolynomialTerms ? 6 : 0;
    // The first m rows are the data and the last p the side conditions; the first n columns are
    // the radial weights and the last p the polynomial coefficients. Blocks not written below must
    // be zero.
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m + p, n + p);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(m + p);
    for (int i = 0; i < m; ++i) {
        const RBFConstraint& c = *owners[i];
        // Coefficients and target are both multiplied by the weight, so the squared error counts
        // with its square: weight 2 pulls four times as hard as weight 1.
        const double w = c.weight;
        for (int j = 0; j < n; ++j) {
            a(i, j) = w * radialUnit *
                      combine(rows[i].first, radial(c.position.x() - centers[j].x(), c.position.y() - centers[j].y(),
                                                        polynomialFrame[2]));
        }
        const auto mono = monomials(c.position.x(), c.position.y(), polynomialFrame);
        for (int k = 0; k < p; ++k) {
            a(i, n + k) = w * combine(rows[i].first, mono[k]);
        }
        b[i] = w * rows[i].second;
    }
    // The radial weights see no quadratic: Σ w_j q(c_j) = 0.
    for (int j = 0; j < n; ++j) {
        const auto mono = monomials(centers[j].x(), centers[j].y(), polynomialFrame);
        for (int k = 0; k < p; ++k) {
            // Only the value entry is used, one row per monomial. These rows carry no weight, and
            // their targets stay at the zero set in b.
            a(m + k, j) = mono[k][0];
        }
    }
    for (int j = 0; j < n; ++j) {
        // Derivative rows shift the numbering: position, tangent, position puts the two centres at
        // rows 0 and 3, so a plain (j, j) would hit a slope row. The term is not multiplied by the
        // constraint's weight, so a heavier position is smoothed less.
        a(centreRows[j], j) += diagonal;
    }
    if (capCondition) {
        const Eigen::VectorXd singular = Eigen::BDCSVD<Eigen::MatrixXd>(a).singularValues();
        // Singular values come sorted from largest to smallest. A vanishing smallest one counts as
        // an infinite condition, which exceeds any finite cap and avoids dividing by zero.
        const double condition = singular[singular.size() - 1] > 1e-15
                                     ? singular[0] / singular[singular.size() - 1]
                                     : std::numeric_limits<double>::infinity();
        if (condition > maxConditionNumber) {
            // The diagonal already holds the old value, so from 1e-12 the stored number becomes
            // 1e-11 and the diagonal term 1.1e-11. The larger number is kept for later calls of
            // Fit().
            storedRegularization *= 10.0;
            for (int j = 0; j < n; ++j)
                a(centreRows[j], j) += storedRegularization;
        }
    }
    // This factorisation copes with a rank-deficient system by returning the solution of least
    // norm. That matters for coincident centres, whose columns nearly repeat, and for fewer than
    // six centres, which cannot fix all six polynomial coefficients.
    const Eigen::VectorXd x = a.completeOrthogonalDecomposition().solve(b);
    // NaN or infinite input coordinates, targets or weights end up here; the field then stays
    // unfitted.
    if (!x.allFinite()) {
        return false;
    }
    weights.clear();
    // The columns were scaled by radialUnit, so the solved weights are scaled back to suit the
    // plain φ(r) that evaluation sums.
    for (int j = 0; j < n; ++j)
        weights.push_back(x[j] * radialUnit);
    // Evaluation adds all six terms regardless of the polynomial switch, so unused coefficients
    // must be zero and not left from an earlier fit.
    polynomial.fill(0.0);
    for (int k = 0; k < p; ++k) {
        polynomial[k] = x[n + k];
    }
    // The box covers constraints of every type, not just the centres. Data from 0 to 10 in x give
    // a domain from −1 to 11, and any bounds set by SetDomainBounds before the fit are
    // overwritten.
    double x0 = constraints[0].position.x(), x1 = x0, y0 = constraints[0].position.y(), y1 = y0;
    for (const auto& c : constraints) {
        x0 = std::min(x0, c.position.x());
        x1 = std::max(x1, c.position.x());
        y0 = std::min(y0, c.position.y());
        y1 = std::max(y1, c.position.y());
    }
    uMin = x0 - 0.1 * (x1 - x0);
    uMax = x1 + 0.1 * (x1 - x0);
    vMin = y0 - 0.1 * (y1 - y0);
    vMax = y1 + 0.1 * (y1 - y0);
    fitted = true;
    return true;
}

std::array<double, 6> RBFThinPlateSpline::EvaluateWithSecondDerivatives(double x, double y) const
{
    if (!fitted) {
        throw std::runtime_error("RBF surface not fitted yet");
    }
    std::array<double, 6> out{};
    for (std::size_t j = 0; j < centers.size(); ++j) {
        // The cut-off must use the spread stored by the fit, so that the field evaluated is the
        // one that was solved for.
        const auto q = radial(x - centers[j].x(), y - centers[j].y(), polynomialFrame[2]);
        for (int k = 0; k < 6; ++k) {
            out[k] += weights[j] * q[k];
        }
    }
    const auto mono = monomials(x, y, polynomialFrame);
    for (int m = 0; m < 6; ++m) {
        for (int k = 0; k < 6; ++k) {
            out[k] += polynomial[m] * mono[m][k];
        }
    }
    return out;
}

double RBFThinPlateSpline::EvaluateAt(double x, double y) const { return EvaluateWithSecondDerivatives(x, y)[0]; }

double RBFThinPlateSpline::EvaluateWithDerivatives(double x, double y, double& dfdx, double& dfdy) const
{
    const auto jet = EvaluateWithSecondDerivatives(x, y);
    dfdx = jet[1];
    dfdy = jet[2];
    return jet[0];
}

void RBFThinPlateSpline::GetDomainBounds(double& u0, double& u1, double& v0, double& v1) const
{
    u0 = uMin;
    u1 = uMax;
    v0 = vMin;
    v1 = vMax;
}

void RBFThinPlateSpline::GetFittingQuality(double& maxError, double& rmsError) const
{
    maxError = 0.0;
    rmsError = 0.0;
    int count = 0;
    for (const auto& c : constraints) {
        if (c.type == RBFConstraintType::Position) {
            // Errors are plain height differences, without the constraint weights: 0.3 and 0.4
            // give a maximum of 0.4 and a root mean square of about 0.354. On an unfitted field
            // with position constraints EvaluateAt throws.
            const double e = std::abs(EvaluateAt(c.position.x(), c.position.y()) - c.position.z());
            maxError = std::max(maxError, e);
            rmsError += e * e;
            ++count;
        }
    }
    rmsError = count > 0 ? std::sqrt(rmsError / count) : 0.0;
}

void RBFThinPlateSpline::GetFittingQuality(double& maxError, double& rmsError, double& third) const
{
    third = -1.0;
    // Tested first so that this overload reports −1 where the two-figure one would throw.
    if (!fitted) {
        maxError = rmsError = -1.0;
        return;
    }
    GetFittingQuality(maxError, rmsError);
}

void RBFThinPlateSpline::SetDomainBounds(double u0, double u1, double v0, double v1)
{
    uMin = u0;
    uMax = u1;
    vMin = v0;
    vMax = v1;
}

std::shared_ptr<BSplineSurface> RBFThinPlateSpline::ConvertToBSpline(int uDegree, int vDegree, int, int,
                                                                     int samples) const
{
    // The degrees are checked before the fitted state, so a wrong degree is reported even on an
    // unfitted field.
    if (uDegree != 3 || vDegree != 3) {
        throw std::invalid_argument("The RBF surface converts to a bicubic B-spline only, not degrees " +
                                    std::to_string(uDegree) + " x " + std::to_string(vDegree));
    }
    return ConvertToBSpline(samples);
}

std::shared_ptr<BSplineSurface> RBFThinPlateSpline::ConvertToBSpline(int controlCount, double* deviation) const
{
    if (!fitted) {
        throw std::runtime_error("RBF surface must be fitted before B-spline conversion");
    }
    // A clamped cubic needs at least 4 control points each way; requests outside 4 to 200 are
    // moved to the nearer limit without notice.
    const int count = std::clamp(controlCount, 4, 200);
    const SplineSpace space = SplineSpace::clampedUniform(3, count);
    // Maps the unit square linearly onto the domain, so the surface's parameters run from 0 to 1
    // whatever the x-y bounds are.
    const auto at = [&](double s, double t) {
        const double x = uMin + s * (uMax - uMin);
        const double y = vMin + t * (vMax - vMin);
        return foundation::Point3D(x, y, EvaluateAt(x, y));
    };
    auto surface = std::make_shared<BSplineSurface>(interpolateOnGrevilleGrid(space, space, at), space.knots,
                                                    space.knots, 3, 3);
    if (deviation != nullptr) {
        *deviation = 0.0;
        // Checks (2 · count + 1)² points, 81 for count 4 and 160801 for count 200, each summing
        // over every centre. The result is the largest deviation at these samples, not a bound
        // between them.
        for (int i = 0; i <= 2 * count; ++i) {
            for (int j = 0; j <= 2 * count; ++j) {
                const double s = static_cast<double>(i) / (2 * count);
                const double t = static_cast<double>(j) / (2 * count);
                *deviation = std::max(*deviation, surface->evaluate(s, t).distanceTo(at(s, t)));
            }
        }
    }
    return surface;
}

bool RBFThinPlateSpline::FillNSidedBoundary(const BoundaryInfo& info, int /*numSides*/,
                                            const std::vector<RBFConstraint>& extra)
{
    ClearConstraints();
    AddBoundaryConstraints(info, 10);
    constraints.insert(constraints.end(), extra.begin(), extra.end());
    // Uses this object's stored settings, including a regularisation that an earlier fit has
    // raised.
    return Fit();
}

std::shared_ptr<RBFThinPlateSpline> CreateRBFFromPoints(const std::vector<foundation::Point3D>& points,
                                                        const std::vector<foundation::Vector3D>& tangents,
                                                        int useTangents)
{
    auto spline = std::make_shared<RBFThinPlateSpline>();
    for (const auto& p : points)
        spline->AddPositionConstraint(p, p.z(), 1.0);
    // Tangents add rows but no centres: 10 points with 10 tangents give 30 data rows for 10 radial
    // weights and at most 6 polynomial coefficients, so heights and slopes then share the error.
    if (useTangents >= 1)
        for (std::size_t i = 0; i < std::min(points.size(), tangents.size()); ++i)
            spline->AddTangentConstraint(points[i], tangents[i], 1.0);
    return spline;
}

std::shared_ptr<RBFThinPlateSpline> CreateRBFForNSidedPatch(const std::vector<std::shared_ptr<Curve>>& curves,
                                                            int numSides,
                                                            const std::vector<foundation::Point3D>& interiorPoints)
{
    auto spline = std::make_shared<RBFThinPlateSpline>();
    BoundaryInfo info(numSides);
    info.curves = curves;
    std::vector<RBFConstraint> extra;
    for (const auto& p : interiorPoints)
        extra.push_back({RBFConstraintType::Position, p, {}, 1.0});
    // The record's boundaryConstraints is empty here, so fewer than 3 interior points make the fit
    // fail, and evaluating the returned spline would throw.
    spline->FillNSidedBoundary(info, numSides, extra);
    return spline;
}

} // namespace orn::geometry
