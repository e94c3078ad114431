/*
 * Approximates a surface over a parameter box by a B-spline surface. Iso curves of the source are
 * refitted as one family on common knots, and their control points are then interpolated column by
 * column across the loft direction into a net. The direction and the iso values are shared state
 * that initialize sets, so it has to run before approximate. Each pass of approximate refits the
 * family, lofts it, checks the net and measures it against the source, then adds iso values where
 * the loft strays, until the tolerance is met or no further pass can help.
 */
#include "reconstruction/surface_refit.h"

#include "fitting/curve_interpolation.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

// Limit handed to the family's iterate on a refining run; a single run hands it 1 instead.
constexpr int kFamilyPasses = 50;
// Loft samples per interval between neighbouring iso values, and curve samples per knot span.
constexpr int kLoftSamples = 4;
constexpr int kCurveSamples = 5;
// Iso values closer than this fraction of the loft range are not split further.
constexpr double kSmallestIsoGap = 1e-7;

// Expects ascending values, since each is compared only with the last one kept. The first of a run
// within 1e-12 stays: {0, 0, 0, 0.5, 1, 1, 1} gives {0, 0.5, 1}.
std::vector<double> distinct(const std::vector<double>& values)
{
    std::vector<double> out;
    for (const double value : values) {
        if (out.empty() || value - out.back() > 1e-12)
            out.push_back(value);
    }
    return out;
}

// Two clamped pieces of one degree that meet at the first's end and the second's start are joined
// with a knot of multiplicity degree there (C0): the joint appears once among the knots' ends and
// once among the control points.
void joinKnots(std::vector<double>& knots, const std::vector<double>& pieceKnots, int degree)
{
    if (knots.empty()) {
        knots = pieceKnots;
        return;
    }
    // One copy of the joint goes from the first piece and the whole leading clamp from the second.
    // For degree 3, {0,0,0,0,1,1,1,1} and {1,1,1,1,2,2,2,2} join to {0,0,0,0,1,1,1,2,2,2,2}: 11
    // knots, matching the 4 + 4 - 1 = 7 control points of joinPoints.
    knots.pop_back();
    knots.insert(knots.end(), pieceKnots.begin() + degree + 1, pieceKnots.end());
}

void joinPoints(std::vector<foundation::Point3D>& points, const std::vector<foundation::Point3D>& piecePoints)
{
    // A later piece starts at the point where the previous one ended, so its first point is
    // skipped; only the first piece is taken whole.
    points.insert(points.end(), piecePoints.begin() + (points.empty() ? 0 : 1), piecePoints.end());
}

} // namespace

// Orders and tolerances hold placeholders until the options are known to be non-null, and only
// then take their real values.
SurfaceRefit::SurfaceRefit(const FitSurfaceInterface* surface, const ParameterBox& box,
                           std::shared_ptr<ApproxOptions> options)
    : surface(surface), box(box), orders{1, 1}, tolerances{1.0, 1.0}, options(std::move(options))
{
    if (surface == nullptr)
        throw std::invalid_argument("Surface cannot be null");
    // The parameter of the same name has been moved from, so the check and the reads have to go
    // through the member.
    if (!this->options)
        throw std::invalid_argument("Options cannot be null");
    // The orders serve as polynomial degrees throughout: a 3 here means a cubic with 4 control
    // points at least.
    orders = this->options->getOrders();
    tolerances = this->options->getTolerances();
    if (orders[0] < 1 || orders[1] < 1)
        throw std::invalid_argument("Orders must be >= 1");
    // Written as a negated comparison so that NaN is refused too; the box check below works the
    // same way.
    if (!(tolerances[0] > 0.0) || !(tolerances[1] > 0.0))
        throw std::invalid_argument("Tolerances must be positive");
    if (!(box.u_max() > box.u_min()) || !(box.v_max() > box.v_min()))
        throw std::invalid_argument("Parameter box must not be empty");
}

// Delegates, so the same checks apply; direction NONE leaves the choice to determineLoftDirection.
SurfaceRefit::SurfaceRefit(const std::array<int, 2>& orders, const FitSurfaceInterface* surface,
                           const ParameterBox& box, const std::array<double, 2>& tolerances)
    : SurfaceRefit(surface, box, createDefaultApproxOptions(orders, tolerances, ParameterDirection::NONE))
{
}

// Without a direction in the options, the loft runs along the parameter with more discontinuities,
// and a tie goes to V: 2 in U against 1 in V lofts along U, 1 against 1 along V. The loft is split
// at the discontinuities of its own direction.
void SurfaceRefit::determineLoftDirection()
{
    const ParameterDirection direction = options->getLoftDirection();
    if (direction == ParameterDirection::NONE)
        loftAlongV = !(surface->getDiscontinuityInfoU().getAllDiscontinuities().size() >
                       surface->getDiscontinuityInfoV().getAllDiscontinuities().size());
    else
        loftAlongV = direction == ParameterDirection::V;
}

std::pair<double, double> SurfaceRefit::loftRange() const
{
    return loftAlongV ? std::make_pair(box.v_min(), box.v_max()) : std::make_pair(box.u_min(), box.u_max());
}

std::vector<double> SurfaceRefit::loftBreaks() const
{
    // Strictly inside the range: a break on either end would create a piece of zero length.
    const auto [a, b] = loftRange();
    std::vector<double> breaks;
    const DiscontinuityInfo& info = loftAlongV ? surface->getDiscontinuityInfoV() : surface->getDiscontinuityInfoU();
    for (const auto& [t, kind] : info.getAllDiscontinuities()) {
        if (t > a && t < b)
            breaks.push_back(t);
    }
    return distinct(breaks);
}

void SurfaceRefit::generateIsoParameters()
{
    const auto [a, b] = loftRange();
    const int degree = orders[static_cast<std::size_t>(loftIndex())];
    int total = loftAlongV ? 8 : 10;
    // The target replaces the default total, but it is only a starting figure: the minimum per
    // piece below can push the number of iso values above it.
    if (options->useTargetControlPoints())
        total = options->getTargetControlPoints()[static_cast<std::size_t>(loftIndex())];
    std::vector<double> ends{a};
    const auto breaks = loftBreaks();
    ends.insert(ends.end(), breaks.begin(), breaks.end());
    ends.push_back(b);
    isoParameters.clear();
    for (std::size_t s = 1; s < ends.size(); ++s) {
        // Each piece gets its share of the values, never fewer than its degree needs.
        const double share = (ends[s] - ends[s - 1]) / (b - a);
        // The extra one stands for the joint, which the previous piece has already stored and the
        // loop skips. With range 0 to 1, a break at 0.25, total 8 and degree 3, the first piece
        // gets max(4, 2) = 4 values and the second a count of 6 + 1 = 7, of which 6 are added,
        // making 10.
        const int count = std::max(degree + 1, static_cast<int>(std::lround(share * total)) + (s > 1 ? 1 : 0));
        // The last value is the piece's end itself: stepped to, it can round past the domain.
        for (int i = s > 1 ? 1 : 0; i < count; ++i)
            isoParameters.push_back(i + 1 == count ? ends[s] : ends[s - 1] + (ends[s] - ends[s - 1]) * i / (count - 1));
    }
}

// The direction comes first because the iso values depend on it. Calling this again discards the
// values that approximate added and the earlier result.
void SurfaceRefit::initialize()
{
    determineLoftDirection();
    generateIsoParameters();
    result.reset();
    maxDeviation = 0.0;
}

std::unique_ptr<IsoRefit> SurfaceRefit::makeFamily() const
{
    const int curveOrder = orders[static_cast<std::size_t>(curveIndex())];
    // A single run fits the curves with a fixed number of control points, by default the order
    // plus 3, so 6 for order 3. Otherwise the family starts from the given knots, or from an empty
    // vector when there are none.
    const bool single = options->quickExit() || options->useTargetControlPoints();
    if (single) {
        const int target = options->useTargetControlPoints()
                               ? options->getTargetControlPoints()[static_cast<std::size_t>(curveIndex())]
                               : curveOrder + 3;
        return std::make_unique<IsoRefit>(surface, box, loftAlongV, isoParameters, curveOrder, target, tolerances);
    }
    const std::vector<double>* initial = options->getInitialKnots(curveIndex());
    return std::make_unique<IsoRefit>(surface, box, loftAlongV, isoParameters,
                                      initial != nullptr ? *initial : std::vector<double>{}, curveOrder, tolerances);
}

// Needs the family's curves in the order of isoParameters, one for each value and all with equally
// many control points, because they are indexed by iso value and column below.
std::shared_ptr<BSplineSurface> SurfaceRefit::loftIsoSplines(const IsoRefit& family) const
{
    const auto curves = family.getBSplineCurves();
    if (curves.empty())
        return nullptr;
    const int degree = orders[static_cast<std::size_t>(loftIndex())];
    const std::size_t columns = curves.front()->getControlPoints().size();
    std::vector<std::vector<foundation::Point3D>> curvePoints;
    for (const auto& curve : curves)
        curvePoints.push_back(curve->getControlPoints());

    // Pieces between the loft breaks, each interpolated through its own iso values.
    const auto breaks = loftBreaks();
    std::vector<std::pair<std::size_t, std::size_t>> pieces; // first and last iso index
    std::size_t start = 0;
    // The iso value at a break ends one piece and starts the next, so both interpolate it and they
    // meet there. With 10 values and a break at index 3, the pieces are (0, 3) and (3, 9).
    for (std::size_t k = 1; k < isoParameters.size(); ++k) {
        const bool atBreak = std::any_of(breaks.begin(), breaks.end(),
                                         [&](double t) { return std::abs(t - isoParameters[k]) <= 1e-12; });
        if (atBreak || k + 1 == isoParameters.size()) {
            pieces.emplace_back(start, k);
            start = k;
        }
    }

    std::vector<double> loftKnots;
    std::vector<std::vector<foundation::Point3D>> columnsOut(columns);
    for (const auto& [first, last] : pieces) {
        const double t0 = isoParameters[first];
        const double t1 = isoParameters[last];
        std::vector<double> parameters;
        // Each piece is interpolated on 0 to 1, which is why its knots are mapped back to the loft
        // range before joining.
        for (std::size_t k = first; k <= last; ++k)
            parameters.push_back((isoParameters[k] - t0) / (t1 - t0));
        // Every column has the same parameters, hence the same knots.
        std::vector<double> pieceKnots;
        for (std::size_t c = 0; c < columns; ++c) {
            std::vector<foundation::Point3D> points;
            for (std::size_t k = first; k <= last; ++k)
                points.push_back(curvePoints[k][c]);
            const auto interpolated = globalInterpolation(degree, points, parameters);
            if (!interpolated)
                throw std::runtime_error("Too few iso curves to loft at degree " + std::to_string(degree));
            pieceKnots = interpolated->getKnotVector();
            joinPoints(columnsOut[c], interpolated->getControlPoints());
        }
        // For a piece from 0.25 to 1, a knot at 0.5 becomes 0.25 + 0.5 * 0.75 = 0.625.
        for (double& knot : pieceKnots)
            knot = t0 + knot * (t1 - t0);
        joinKnots(loftKnots, pieceKnots, degree);
    }

    const std::vector<double>& curveKnots = family.getKnots();
    const int curveDegree = orders[static_cast<std::size_t>(curveIndex())];
    // The net's outer index runs along u. Lofting along V, the columns already lie that way;
    // lofting along U, the net has to be transposed and the knots and degrees change places.
    if (loftAlongV)
        return std::make_shared<BSplineSurface>(columnsOut, curveKnots, loftKnots, curveDegree, degree);
    std::vector<std::vector<foundation::Point3D>> net(columnsOut.front().size(),
                                                      std::vector<foundation::Point3D>(columns));
    for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t j = 0; j < columnsOut[c].size(); ++j)
            net[j][c] = columnsOut[c][j];
    }
    return std::make_shared<BSplineSurface>(net, loftKnots, curveKnots, degree, curveDegree);
}

// Compares both surfaces at equal parameters, so a shift along the surface counts as deviation as
// well. An entry k in badIntervals means the stretch from iso value k to k + 1.
double SurfaceRefit::measure(const BSplineSurface& fitted, const std::vector<double>& curveKnots,
                             std::vector<std::size_t>& badIntervals) const
{
    std::vector<double> curveSamples;
    const auto values = distinct(curveKnots);
    for (std::size_t s = 1; s < values.size(); ++s) {
        // The end of a span is left to the next span, and the very last value is added after the
        // loop: distinct knots 0, 1, 2 give 5 + 5 + 1 = 11 samples.
        for (int k = 0; k < kCurveSamples; ++k)
            curveSamples.push_back(values[s - 1] + (values[s] - values[s - 1]) * k / kCurveSamples);
    }
    curveSamples.push_back(values.back());
    double largest = 0.0;
    badIntervals.clear();
    for (std::size_t k = 0; k < isoParameters.size(); ++k) {
        const bool lastIso = k + 1 == isoParameters.size();
        double intervalWorst = 0.0;
        // Sample 0 lies on the iso curve itself, the others at a quarter, half and three quarters
        // of the interval. The last iso value has no interval after it, so it adds to the largest
        // deviation but is never listed as bad.
        for (int j = 0; j < (lastIso ? 1 : kLoftSamples); ++j) {
            const double t = lastIso ? isoParameters[k]
                                     : isoParameters[k] + (isoParameters[k + 1] - isoParameters[k]) * j / kLoftSamples;
            for (const double s : curveSamples) {
                const double u = loftAlongV ? s : t;
                const double v = loftAlongV ? t : s;
                foundation::Point3D source;
                if (!surface->evaluate(u, v, source, nullptr, 0, EvaluateSurfaceQuadrant::ANY))
                    throw std::runtime_error("Surface evaluation failed");
                intervalWorst = std::max(intervalWorst, source.distanceTo(fitted.evaluate(u, v)));
            }
        }
        largest = std::max(largest, intervalWorst);
        if (!lastIso && intervalWorst > tolerances[0])
            badIntervals.push_back(k);
    }
    return largest;
}

// Returns true only when the measured deviation is within the first tolerance. After a pass that
// was measured but fell short, result and maxDeviation still describe that pass. With
// maxIterations of zero or less nothing is fitted.
bool SurfaceRefit::approximate(int maxIterations)
{
    const bool single = options->quickExit() || options->useTargetControlPoints();
    const int passes = single ? std::min(1, maxIterations) : maxIterations;
    const auto [a, b] = loftRange();
    std::vector<double> carriedKnots;
    for (int pass = 0; pass < passes; ++pass) {
        std::unique_ptr<IsoRefit> family = makeFamily();
        // Later passes start from the knots the previous family reached, so refinement along the
        // curves is not repeated from the beginning.
        if (!single && !carriedKnots.empty())
            family = std::make_unique<IsoRefit>(surface, box, loftAlongV, isoParameters, carriedKnots,
                                                orders[static_cast<std::size_t>(curveIndex())], tolerances);
        family->initialize();
        family->initializeKnots();
        const bool curvesMet = family->iterate(single ? 1 : kFamilyPasses);
        carriedKnots = family->getKnots();
        result = loftIsoSplines(*family);
        // Has to come before measure, which dereferences the surface and evaluates it.
        if (!validateSurface(result))
            return false;
        std::vector<std::size_t> bad;
        // Joins the family's own figure with that of the loft, so that neither the curve fit nor
        // the stretches between the curves can exceed the tolerance unnoticed.
        maxDeviation = std::max(family->getMaxDeviation(), measure(*result, family->getKnots(), bad));
        if (maxDeviation <= tolerances[0])
            return true;
        // If the curves themselves missed the tolerance, more of them would not bring the loft
        // closer, so the run ends.
        if (single || !curvesMet)
            return false;
        // More iso curves where the loft strays between them.
        std::vector<double> added;
        for (const std::size_t k : bad) {
            // The gap is relative to the loft range: over a range of 10, intervals of 1e-6 or less
            // stay whole. A bad interval from 0.25 to 0.5 gains 0.375.
            if (isoParameters[k + 1] - isoParameters[k] > kSmallestIsoGap * (b - a))
                added.push_back(0.5 * (isoParameters[k] + isoParameters[k + 1]));
        }
        // Also reached with no bad interval, when the excess comes from the last iso curve or from
        // the family's own figure.
        if (added.empty())
            return false;
        isoParameters.insert(isoParameters.end(), added.begin(), added.end());
        // The loft and the measurement treat neighbouring entries as intervals, so the appended
        // midpoints must be sorted into place.
        std::sort(isoParameters.begin(), isoParameters.end());
    }
    return false;
}

bool SurfaceRefit::validateSurface(const std::shared_ptr<BSplineSurface>& surface)
{
    if (!surface)
        return false;
    const auto& net = surface->getControlPoints();
    if (net.empty() || net.front().empty())
        return false;
    for (const auto& row : net) {
        if (row.size() != net.front().size())
            return false;
        for (const auto& point : row) {
            if (!point.asVector().allFinite())
                return false;
        }
    }
    const int uDegree = surface->getUDegree();
    const int vDegree = surface->getVDegree();
    if (uDegree < 1 || vDegree < 1)
        return false;
    // A B-spline has as many knots as control points plus degree plus one: 7 points at degree 3
    // need 11. Checked before the trial evaluation below, which relies on consistent arrays.
    if (surface->getUKnotVector().size() != net.size() + static_cast<std::size_t>(uDegree) + 1 ||
        surface->getVKnotVector().size() != net.front().size() + static_cast<std::size_t>(vDegree) + 1)
        return false;
    const ParameterDomain domain = surface->getParameterDomain();
    const foundation::Point3D middle =
        surface->evaluate(0.5 * (domain.uMin + domain.uMax), 0.5 * (domain.vMin + domain.vMax));
    return !middle.asVector().hasNaN();
}

// The counts are intervals, so (uSamples + 1) x (vSamples + 1) points are compared, both domain
// ends included. The samples cover the other surface's domain, not the box.
double SurfaceRefit::computeDeviationBetweenSurfaces(const BSplineSurface& other, int uSamples, int vSamples) const
{
    if (uSamples < 1 || vSamples < 1)
        throw std::invalid_argument("Sample counts must be at least 1");
    const ParameterDomain domain = other.getParameterDomain();
    double largest = 0.0;
    bool evaluated = false;
    for (int i = 0; i <= uSamples; ++i) {
        for (int j = 0; j <= vSamples; ++j) {
            const double u = domain.uMin + static_cast<double>(i) / uSamples * domain.uLength();
            const double v = domain.vMin + static_cast<double>(j) / vSamples * domain.vLength();
            foundation::Point3D source;
            // Unlike in measure, a point where the source cannot be evaluated is skipped; only
            // when that happens at every point does the call throw, rather than report a deviation
            // of 0.
            if (!surface->evaluate(u, v, source, nullptr, 0, EvaluateSurfaceQuadrant::ANY))
                continue;
            evaluated = true;
            largest = std::max(largest, source.distanceTo(other.evaluate(u, v)));
        }
    }
    if (!evaluated)
        throw std::runtime_error("The source surface could not be evaluated on the other surface's domain");
    return largest;
}

// Writes nothing and returns false when debug output is off or the surface is null or malformed.
bool SurfaceRefit::saveSurfaceToTORVEX(const std::shared_ptr<BSplineSurface>& surface, const std::string& filePath)
{
    if (!foundation::debugOutputEnabled() || !validateSurface(surface))
        return false;
    return foundation::dumpSurface(*surface, filePath, "Debug_Lofted_Surface",
                                   "debug surface of the lofting of refitted iso curves");
}

} // namespace orn::geometry
