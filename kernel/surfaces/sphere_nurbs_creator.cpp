/*
 * Builds a full sphere as a rational quadratic net by revolving a half-circle meridian about the z
 * direction through the center, then measures how far the surface lies from the true sphere.
 * createSphereNURBS checks the parameters first, then lets the helpers fill one result in turn:
 * knots, points, weights. The structural check has to follow these and precede the sampling,
 * because computeQualityMetrics evaluates the surface with the fixed 9 × 5 size. The result is
 * marked valid only once all of this has finished. No state is kept between calls.
 */
#include "surfaces/sphere_nurbs_creator.h"

#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "surfaces/control_net.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <stdexcept>

namespace orn::geometry::sphere {

namespace spline = foundation::spline;

namespace {

// Quadratic arcs share their end points: four quarter circles need 4·2 + 1 = 9 points, two need
// 2·2 + 1 = 5.
constexpr int kRows = 9;
constexpr int kColumns = 5;
constexpr int kDegree = 2;
// Knots = points + degree + 1, so 9 + 2 + 1 = 12 and 5 + 2 + 1 = 8. These change together with the
// row, column and degree constants.
constexpr int kUKnotCount = 12;
constexpr int kVKnotCount = 8;
constexpr int kUSamples = 20;
constexpr int kVSamples = 10;

// cos 45°, the middle weight that makes a quadratic rational arc through a quarter turn exactly
// circular. Any other value gives a different conic.
const double kHalfRoot2 = std::sqrt(2.0) / 2.0;

// Corners and edge midpoints of the square around the unit circle, counter-clockwise from +x;
// the last closes the ring.
constexpr double kRing[kRows][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};

// Weights of the two quarter arcs of a circle through three control points each: 1 on the
// circle, √2/2 at the corners of the square.
double arcWeight(int index) { return index % 2 == 0 ? 1.0 : kHalfRoot2; }

} // namespace

SphereNURBSResult SphereNURBSCreator::createSphereNURBS(const SphereNURBSParameters& parameters)
{
    // The negated comparison also rejects NaN, for which radius <= 0.0 would be false.
    if (!(parameters.radius > 0.0)) {
        throw std::invalid_argument("Sphere radius must be positive");
    }
    // The requested counts are only tested against a minimum; the net built below is 9 × 5
    // whatever larger counts are asked for.
    if (parameters.uControlPoints < 7) {
        throw std::invalid_argument("Minimum 7 control points required in U direction for sphere");
    }
    if (parameters.vControlPoints < 5) {
        throw std::invalid_argument("Minimum 5 control points required in V direction for sphere");
    }
    // A degree above 2 passes here but is copied into the result, where validateNURBSMathematics
    // rejects it, since the knots and points are laid out for degree 2.
    if (parameters.uDegree < 2 || parameters.vDegree < 2) {
        throw std::invalid_argument("Minimum degree 2 required for circular cross-sections");
    }
    const Point3D& c = parameters.center;
    orn::foundation::debugLog() << "🌍 Creating professional sphere NURBS surface:" << std::endl;
    orn::foundation::debugLog() << "      📐 Radius: " << parameters.radius << std::endl;
    orn::foundation::debugLog() << "      📍 Center: [" << c.x() << ", " << c.y() << ", " << c.z() << "]" << std::endl;
    orn::foundation::debugLog() << "      🎯 Control Points: " << parameters.uControlPoints << " × "
                                << parameters.vControlPoints << std::endl;
    orn::foundation::debugLog() << "      📊 Degrees: " << parameters.uDegree << " × " << parameters.vDegree
                                << std::endl;

    SphereNURBSResult result;
    result.uDegree = parameters.uDegree;
    result.vDegree = parameters.vDegree;
    // These ranges are angles for the caller. Evaluation goes by the knot vectors instead, and the
    // v knots run over [0, 1], not over the latitudes.
    result.uMin = 0.0;
    result.uMax = 2.0 * std::numbers::pi;
    result.vMin = -std::numbers::pi / 2.0;
    result.vMax = std::numbers::pi / 2.0;
    try {
        generateKnotVectors(parameters, result);
        orn::foundation::debugLog() << "      ✅ Knot vectors generated" << std::endl;
        computeControlPoints(parameters, result);
        orn::foundation::debugLog() << "      ✅ Control points computed" << std::endl;
        computeWeights(parameters, result);
        orn::foundation::debugLog() << "      ✅ Weights computed" << std::endl;
        // Must come before the metrics, which pass kRows and kColumns to the evaluator without
        // looking at the net's real size.
        if (!validateNURBSMathematics(result)) {
            throw std::runtime_error("NURBS mathematics validation failed");
        }
        orn::foundation::debugLog() << "      ✅ NURBS mathematics validated" << std::endl;
        computeQualityMetrics(result, parameters);
        orn::foundation::debugLog() << "      ✅ Quality metrics computed" << std::endl;
        // Says that the net was built and measured, not that the deviation is small;
        // validateSphereNURBS compares it with the tolerance.
        result.valid = true;
        orn::foundation::debugLog() << "      🎉 Sphere NURBS creation successful!" << std::endl;
        orn::foundation::debugLog() << "      📈 Max deviation: " << result.maxDeviation << std::endl;
        orn::foundation::debugLog() << "      📊 RMS deviation: " << result.rmsDeviation << std::endl;
        return result;
    } catch (const std::exception& e) {
        std::cerr << "      ❌ Sphere NURBS creation failed: " << e.what() << std::endl;
        result.valid = false;
        // The bare throw passes on the original exception, so callers can still catch
        // std::runtime_error and not just std::exception.
        throw;
    }
}

SphereNURBSResult SphereNURBSCreator::createSphereNURBS(double radius, const Point3D& center)
{
    return createSphereNURBS(SphereNURBSParameters(radius, center));
}

void SphereNURBSCreator::generateKnotVectors(const SphereNURBSParameters& /*parameters*/, SphereNURBSResult& result)
{
    // Four quarter circles around the axis, two from pole to pole: double interior knots.
    const double turn = 2.0 * std::numbers::pi;
    // Fractions of a turn, scaled below, so 0.25 becomes π/2. Triple end knots make the net start
    // and end on its outer rows, and each double knot puts the surface on an even row. The
    // parameter equals the longitude at those joints but not everywhere between: a quarter of the
    // way through the first arc the angle is about 21.6°, not 22.5°.
    result.uKnots = {0.0, 0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.0};
    for (double& knot : result.uKnots) {
        knot *= turn;
    }
    // 0 is the north pole, 0.5 the equator and 1 the south pole, matching the order of kProfile.
    result.vKnots = {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.0};
}

void SphereNURBSCreator::computeControlPoints(const SphereNURBSParameters& parameters, SphereNURBSResult& result)
{
    // The meridian half circle in the (radial, z) plane: pole, corner, equator, corner, pole.
    constexpr double kProfile[kColumns][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    const Eigen::Vector3d center = parameters.center.asVector();
    result.controlPoints.assign(kRows, std::vector<Point3D>(kColumns));
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // The profile's radial part scales the ring point and its z is kept. Row 1, column 1
            // gives (1, 1, 1), a cube corner off the sphere; column 0 gives (0, 0, 1) for each
            // row, so nine points coincide at the pole.
            const Eigen::Vector3d unit(kRing[i][0] * kProfile[j][0], kRing[i][1] * kProfile[j][0], kProfile[j][1]);
            // Points are stored as plain positions, not multiplied by their weights, which travel
            // separately.
            result.controlPoints[i][j] = Point3D(center + parameters.radius * unit);
        }
    }
}

void SphereNURBSCreator::computeWeights(const SphereNURBSParameters& /*parameters*/, SphereNURBSResult& result)
{
    // A surface of revolution weighs each point by the product of its circle's and its profile's
    // weight, the poles included: there the points coincide but the weights still shape the
    // neighbouring patches.
    result.weights.assign(kRows, std::vector<double>(kColumns));
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // Row 1, column 1 gets √2/2 · √2/2 = 0.5; row 1, column 0, at the pole, gets √2/2; row
            // 0, column 0 gets 1.
            result.weights[i][j] = arcWeight(i) * arcWeight(j);
        }
    }
    orn::foundation::debugLog() << "🎯 EXACT NURBS WEIGHTS: Using mathematically exact rational weights" << std::endl;
    orn::foundation::debugLog() << "   📊 Cardinal points (0°, 90°, 180°, 270°): weight = 1.0" << std::endl;
    orn::foundation::debugLog() << "   📊 Intermediate points (45°, 135°, 225°, 315°): weight = √2/2 ≈ " << kHalfRoot2
                                << std::endl;
    orn::foundation::debugLog() << "   📊 Poles (north/south): weight = that of their meridian's ring point (1 or √2/2)"
                                << std::endl;
}

// Checks structure only: sizes, degrees, knot order and the sign of the weights. Whether the
// points lie on a sphere is left to the sampled deviation.
bool SphereNURBSCreator::validateNURBSMathematics(const SphereNURBSResult& result)
{
    const auto rows = result.controlPoints.size();
    // front() on an empty net would be undefined, so zero rows count as zero columns.
    const auto cols = rows == 0 ? 0 : result.controlPoints.front().size();
    orn::foundation::debugLog() << "🔍 EXACT NURBS VALIDATION:" << std::endl;
    orn::foundation::debugLog() << "   📊 Control Points: " << rows << " × " << cols << " (expected: " << kRows << " × "
                                << kColumns << ")" << std::endl;
    orn::foundation::debugLog() << "   📊 Degrees: " << result.uDegree << " × " << result.vDegree
                                << " (expected: " << kDegree << " × " << kDegree << ")" << std::endl;
    orn::foundation::debugLog() << "   📊 U Knots: actual=" << result.uKnots.size() << ", expected=" << kUKnotCount
                                << std::endl;
    orn::foundation::debugLog() << "   📊 V Knots: actual=" << result.vKnots.size() << ", expected=" << kVKnotCount
                                << std::endl;

    // Returns false so that each check can report and leave in one statement. Messages go to
    // std::cerr, apart from the debug log.
    const auto fail = [](const char* message) {
        std::cerr << message << std::endl;
        return false;
    };
    const auto nonDecreasing = [](const std::vector<double>& knots) {
        return std::is_sorted(knots.begin(), knots.end());
    };
    if (rows != kRows) {
        return fail("❌ Invalid U control point count");
    }
    if (cols != kColumns) {
        return fail("❌ Invalid V control point count");
    }
    if (result.uDegree != kDegree || result.vDegree != kDegree) {
        return fail("❌ Invalid degrees for exact sphere representation");
    }
    if (result.uKnots.size() != kUKnotCount) {
        return fail("❌ Invalid U knot vector size");
    }
    if (result.vKnots.size() != kVKnotCount) {
        return fail("❌ Invalid V knot vector size");
    }
    if (!nonDecreasing(result.uKnots)) {
        return fail("❌ U knot vector not non-decreasing");
    }
    if (!nonDecreasing(result.vKnots)) {
        return fail("❌ V knot vector not non-decreasing");
    }
    for (const auto& row : result.weights) {
        for (double w : row) {
            // Positive weights keep the rational denominator above zero. The negated form catches
            // NaN as well.
            if (!(w > 0.0)) {
                return fail("❌ Non-positive weight detected");
            }
        }
    }
    // The column count above was read from the first row alone; this looks at the net as a whole.
    if (!isRectangularNet(result.controlPoints)) {
        return fail(rows == 0 || cols == 0 ? "❌ Empty control point grid"
                                           : "❌ Inconsistent control point grid dimensions");
    }
    return true;
}

void SphereNURBSCreator::computeQualityMetrics(SphereNURBSResult& result, const SphereNURBSParameters& parameters)
{
    const std::vector<Point3D> points = flattenNet(result.controlPoints);
    const std::vector<double> weights = flattenWeights(result.weights);
    const spline::SurfaceView view =
        makeSurfaceView(result.uDegree, result.vDegree, result.uKnots, result.vKnots, kRows, kColumns, points, weights);

    const double u0 = result.uKnots.front();
    const double u1 = result.uKnots.back();
    const double v0 = result.vKnots.front();
    const double v1 = result.vKnots.back();
    double maxDeviation = 0.0;
    double sumOfSquares = 0.0;
    for (int i = 0; i < kUSamples; ++i) {
        // Dividing by the sample count less one includes both ends: u steps by 2π/19 and v by 1/9.
        // The first and last u therefore fall on the same meridian, and both poles are sampled for
        // each u.
        const double u = u0 + (u1 - u0) * i / (kUSamples - 1);
        for (int j = 0; j < kVSamples; ++j) {
            const double v = v0 + (v1 - v0) * j / (kVSamples - 1);
            const Eigen::Vector3d p = spline::surfacePoint(view, u, v);
            // Radial distance in model units, not relative to the radius, so rounding error grows
            // with the size of the sphere.
            const double deviation = std::abs((p - parameters.center.asVector()).norm() - parameters.radius);
            maxDeviation = std::max(maxDeviation, deviation);
            sumOfSquares += deviation * deviation;
        }
    }
    result.maxDeviation = maxDeviation;
    // The mean is taken over all 20 · 10 = 200 samples, repeated pole and seam points included.
    result.rmsDeviation = std::sqrt(sumOfSquares / (kUSamples * kVSamples));
}

bool SphereNURBSCreator::validateSphereNURBS(const SphereNURBSResult& result, const SphereNURBSParameters& parameters)
{
    if (!result.valid) {
        return false;
    }
    // Uses the deviation stored at creation; nothing is sampled again. The default tolerance of
    // 1e-10 gives a limit of 1e-8.
    if (result.maxDeviation > 100.0 * parameters.tolerance) {
        std::cerr << "❌ Sphere NURBS validation failed: max deviation too large" << std::endl;
        return false;
    }
    // The result's fields are public and may have changed since creation, so the structure is
    // checked again.
    return validateNURBSMathematics(result);
}

} // namespace orn::geometry::sphere
