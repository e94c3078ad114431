#include "io/object_record.h"
#include "record_cases.h"
#include "same_record.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orn::io {
namespace {

using namespace record_cases;

// Relative agreement of two points, scaled by the larger of their sizes (at least 1).
void expectSamePoint(const Point3D& a, const Point3D& b, const std::string& where)
{
    const double scale = std::max({1.0, a.asVector().norm(), b.asVector().norm()});
    EXPECT_LE((a.asVector() - b.asVector()).norm(), 1e-12 * scale) << where;
}

class CurveRecordTest : public ::testing::TestWithParam<CurveCase> {};
class SurfaceRecordTest : public ::testing::TestWithParam<SurfaceCase> {};

// Read back, the curve has the same class and parameter range, runs through the same points and
// writes the very same record.
TEST_P(CurveRecordTest, ReadsBackTheSameCurve)
{
    const auto original = GetParam().make();
    // An invalid curve evaluates nowhere (the origin), and would read back as "the same" trivially.
    ASSERT_TRUE(original->isValid());
    const std::string record = writeCurveRecord(*original);
    EXPECT_EQ(recordKind(record), "curve");
    const auto copy = readCurveRecord(record);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getTypeIdentifier(), original->getTypeIdentifier());
    const auto range = original->getParameterInterval();
    const auto copyRange = copy->getParameterInterval();
    EXPECT_EQ(copyRange.start, range.start);
    EXPECT_EQ(copyRange.end, range.end);
    for (int k = 0; k <= 40; ++k) {
        const double t = range.start + (range.end - range.start) * k / 40.0;
        expectSamePoint(copy->evaluate(t), original->evaluate(t), "t = " + std::to_string(t));
    }
    expectSameRecord(writeCurveRecord(*copy), record);
}

TEST_P(SurfaceRecordTest, ReadsBackTheSameSurface)
{
    const auto original = GetParam().make();
    const std::string record = writeSurfaceRecord(*original);
    EXPECT_EQ(recordKind(record), "surface");
    const auto copy = readSurfaceRecord(record);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getTypeIdentifier(), original->getTypeIdentifier());
    const auto domain = original->getParameterDomain();
    const auto copyDomain = copy->getParameterDomain();
    EXPECT_EQ(copyDomain.uMin, domain.uMin);
    EXPECT_EQ(copyDomain.uMax, domain.uMax);
    EXPECT_EQ(copyDomain.vMin, domain.vMin);
    EXPECT_EQ(copyDomain.vMax, domain.vMax);
    const auto* trimmedOriginal = dynamic_cast<const trimmed::TrimmedSurface*>(original.get());
    const auto* trimmedCopy = dynamic_cast<const trimmed::TrimmedSurface*>(copy.get());
    ASSERT_EQ(trimmedCopy != nullptr, trimmedOriginal != nullptr);
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            const double u = domain.uMin + (domain.uMax - domain.uMin) * i / 16.0;
            const double v = domain.vMin + (domain.vMax - domain.vMin) * j / 16.0;
            const std::string where = "(" + std::to_string(u) + ", " + std::to_string(v) + ")";
            expectSamePoint(copy->evaluate(u, v), original->evaluate(u, v), where);
            if (trimmedOriginal != nullptr) {
                EXPECT_EQ(trimmedCopy->classifyPoint(u, v), trimmedOriginal->classifyPoint(u, v)) << where;
            }
        }
    }
    if (trimmedOriginal != nullptr) {
        EXPECT_EQ(trimmedCopy->getNumTrimLoops(), trimmedOriginal->getNumTrimLoops());
        EXPECT_NEAR(trimmedCopy->computeArea(), trimmedOriginal->computeArea(),
                    1e-12 * std::abs(trimmedOriginal->computeArea()));
    }
    expectSameRecord(writeSurfaceRecord(*copy), record);
}

// The case's name with every character a test name cannot hold replaced by an underscore.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CurveRecordTest, ::testing::ValuesIn(curveCases()), caseName<CurveCase>);
INSTANTIATE_TEST_SUITE_P(EveryDomainCurve, CurveRecordTest, ::testing::ValuesIn(domainCurveCases()),
                         caseName<CurveCase>);
INSTANTIATE_TEST_SUITE_P(EveryKind, SurfaceRecordTest, ::testing::ValuesIn(surfaceCases()), caseName<SurfaceCase>);

// A rational quadratic piece with control points P0, P1, P2 and weights w0, w1, w2 lies on the
// conic whose barycentric coordinates (t0, t1, t2) in the triangle P0 P1 P2 satisfy
// t1² = 4 k t0 t2 with k = w1² / (w0 w2): an ellipse for k < 1, a parabola for k = 1 and a
// hyperbola beyond.
struct ConicPiece {
    Point2D from, control, to;
    double shape; // k
};

// How far the point is off the piece's conic, in barycentric terms (each at most 1 inside the
// triangle).
double offConic(const ConicPiece& piece, const Point2D& p)
{
    const auto cross = [](const Point2D& o, const Point2D& a, const Point2D& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    const double whole = cross(piece.from, piece.control, piece.to);
    const double t0 = cross(p, piece.control, piece.to) / whole;
    const double t1 = cross(piece.from, p, piece.to) / whole;
    const double t2 = cross(piece.from, piece.control, p) / whole;
    return std::abs(t1 * t1 - 4 * piece.shape * t0 * t2);
}

// A rational quadratic spline of conic pieces joined at double knots over [a, b], drawn with
// weights spread over two decades and each piece's shape of the kind asked for, and the pieces
// it is made of. A closed one runs round the quarters of a turned ellipse (its pieces in the
// triangles of the box about it, which meet only at their corners), an open one through points
// each a piece's length on from the last.
struct ConicSpline {
    std::shared_ptr<BSplineCurve2D> curve;
    std::vector<ConicPiece> pieces;
    double start, end;
};

ConicSpline conicSpline(tolvane::test_support::HardInputRandom& random, int kind, bool closed)
{
    const int count = closed ? 4 : random.integer(1, 4);
    std::vector<Point2D> joints;
    std::vector<Point2D> controls;
    const double centreY = random.uniform(1.5, 2.5);
    const double centreX = random.uniform(1.5, 2.5);
    const Point2D centre(centreX, centreY);
    const double turn = random.uniform(0.0, 2 * kPi);
    const double a = random.uniform(0.4, 1.0);
    const double b = random.uniform(0.2, 1.0);
    const auto placed = [&](double x, double y) {
        return Point2D(centre.x() + x * std::cos(turn) - y * std::sin(turn),
                       centre.y() + x * std::sin(turn) + y * std::cos(turn));
    };
    for (int k = 0; k < count; ++k) {
        if (closed) {
            const double x[] = {a, 0, -a, 0}, y[] = {0, b, 0, -b};
            joints.push_back(placed(x[k], y[k]));
            controls.push_back(placed(k % 3 == 0 ? a : -a, k < 2 ? b : -b));
            continue;
        }
        const Point2D last = joints.empty() ? placed(-a, 0) : joints.back();
        const double heading = turn + random.uniform(-0.8, 0.8);
        const double length = random.uniform(0.3, 1.0);
        const Point2D next(last.x() + length * std::cos(heading), last.y() + length * std::sin(heading));
        const double bulge = random.eitherSign(length * random.uniform(0.3, 1.0));
        controls.push_back(Point2D((last.x() + next.x()) / 2 - bulge * std::sin(heading),
                                   (last.y() + next.y()) / 2 + bulge * std::cos(heading)));
        if (joints.empty())
            joints.push_back(last);
        joints.push_back(next);
    }
    if (closed)
        joints.push_back(joints.front());
    std::vector<double> jointWeights;
    for (std::size_t k = 0; k < joints.size(); ++k)
        jointWeights.push_back(random.logUniform(0.1, 10.0));
    if (closed)
        jointWeights.back() = jointWeights.front();
    const auto [start, end] = random.domain();
    ConicSpline spline{nullptr, {}, start, end};
    std::vector<Point2D> points{joints.front()};
    std::vector<double> weights{jointWeights.front()};
    std::vector<double> knots{start, start, start};
    for (int k = 0; k < count; ++k) {
        const double shape = kind == 0 ? random.uniform(0.05, 0.95) : kind == 1 ? 1.0 : random.logUniform(1.05, 30.0);
        spline.pieces.push_back({joints[k], controls[k], joints[k + 1], shape});
        points.insert(points.end(), {controls[k], joints[k + 1]});
        weights.insert(weights.end(), {std::sqrt(shape * jointWeights[k] * jointWeights[k + 1]), jointWeights[k + 1]});
        knots.insert(knots.end(), k + 1 < count ? 2 : 3, start + (end - start) * (k + 1) / count);
    }
    spline.curve = std::make_shared<BSplineCurve2D>(points, knots, 2, weights);
    return spline;
}

// Where a point of the plane lies in its parameters, from the plane's own origin and unit steps.
Point2D planeParameters(const Surface& plane, const Point3D& p)
{
    const Eigen::Vector3d o = plane.evaluate(0, 0).asVector();
    const Eigen::Vector3d a = plane.evaluate(1, 0).asVector() - o;
    const Eigen::Vector3d b = plane.evaluate(0, 1).asVector() - o;
    Eigen::Matrix<double, 3, 2> frame;
    frame << a, b;
    const Eigen::Vector2d uv = (frame.transpose() * frame).ldlt().solve(frame.transpose() * (p.asVector() - o));
    return Point2D(uv.x(), uv.y());
}

// Every piece of the curve read back, at points through its knot span, lies on its conic.
void expectOnTheConics(const ConicSpline& spline, const Curve& curve, const Surface& plane)
{
    const double span = (spline.end - spline.start) / static_cast<double>(spline.pieces.size());
    double worst = 0.0;
    for (std::size_t k = 0; k < spline.pieces.size(); ++k)
        for (int i = 0; i <= 16; ++i) {
            const double t = spline.start + span * (static_cast<double>(k) + i / 16.0);
            worst = std::max(worst, offConic(spline.pieces[k], planeParameters(plane, curve.evaluate(t))));
        }
    EXPECT_LT(worst, 1e-9) << "a point off its piece's conic";
}

// The weights of the parameter-plane spline held by the curve on a surface.
std::vector<double> domainWeights(const CurveOnSurface& curve)
{
    const auto* spline = dynamic_cast<const BSplineCurve2D*>(curve.getDomainCurve().get());
    return spline != nullptr ? spline->getWeights() : std::vector<double>{};
}

// Rational parameter-plane splines of every kind of conic, as curves on a turned plane and as
// holes cut from one, read back on their conics in space, and written again with their weights.
TEST(DomainCurveRecordTest, RationalDomainCurvesReadBackOnTheirConics)
{
    tolvane::test_support::HardInputRandom random(3107);
    const auto plane = turned(std::make_shared<PlaneSurface>(Point3D(1, -2, 0.5), Vector3D(1, 0, 0),
                                                             Vector3D(0, 1, 0), 4, 4));
    for (int draw = 0; draw < 48; ++draw) {
        const int kind = draw % 3;
        const bool closed = draw % 2 == 1;
        const ConicSpline spline = conicSpline(random, kind, closed);
        SCOPED_TRACE(testing::Message() << "draw " << draw << ", " << spline.pieces.size() << " pieces of kind "
                                        << kind << (closed ? ", closed" : ", open"));
        const CurveOnSurface original(spline.curve, 40011, plane);
        const std::string record = writeCurveRecord(original);
        const auto copy = std::dynamic_pointer_cast<CurveOnSurface>(readCurveRecord(record));
        ASSERT_TRUE(copy);
        expectOnTheConics(spline, *copy, *plane);
        EXPECT_EQ(domainWeights(*copy), spline.curve->getWeights());
        expectSameRecord(writeCurveRecord(*copy), record);
        if (!closed)
            continue;
        auto trimmed = std::make_shared<trimmed::WireTrimmedSurface>(plane, trimmed::TrimmedSurfaceOptions(), 40011);
        trimmed->addOuterLoop(trimmed->createRectangularLoop(0.0, 4.0, 0.0, 4.0));
        trimmed::TrimLoop hole;
        hole.isClosed = true;
        hole.curves.push_back(std::make_shared<CurveOnSurface>(spline.curve, 40011, plane));
        for (int k = 0; k < 64; ++k)
            hole.points.push_back(spline.curve->evaluate(spline.start + (spline.end - spline.start) * k / 64));
        trimmed->addComplexMultiHolePattern({hole});
        const std::string surfaceRecord = writeSurfaceRecord(*trimmed);
        const auto surfaceCopy = std::dynamic_pointer_cast<trimmed::TrimmedSurface>(readSurfaceRecord(surfaceRecord));
        ASSERT_TRUE(surfaceCopy);
        const std::vector<trimmed::TrimLoop> holes = surfaceCopy->getInnerLoops();
        ASSERT_EQ(holes.size(), 1u);
        ASSERT_EQ(holes.front().curves.size(), 1u);
        expectOnTheConics(spline, *holes.front().curves.front(), *plane);
        EXPECT_EQ(domainWeights(*holes.front().curves.front()), spline.curve->getWeights());
        expectSameRecord(writeSurfaceRecord(*surfaceCopy), surfaceRecord);
    }
}

// A record that is not whole, not of this kernel's versions, or whose values a class refuses is
// refused with a reason, whatever is wrong with it.
TEST(ObjectRecordReadTest, RefusesDamagedRecords)
{
    const std::string good = writeCurveRecord(*wavyCurve());
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"empty", ""},
        {"foreign tag", "step-record 1 curve line 0 0 0 1 1 1"},
        {"later version", "tolvane-record 3 curve line 0 0 0 1 1 1 end"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"trailing text", good + " 7"},
        {"not a number", "tolvane-record 1 curve line 0 0 zero 1 1 1"},
        {"infinite value", "tolvane-record 1 curve line 0 0 inf 1 1 1"},
        {"NaN value", "tolvane-record 1 curve line 0 0 nan 1 1 1"},
        {"huge count", "tolvane-record 1 curve bezier 999999999999 0 0 0"},
        {"knots that do not fit", "tolvane-record 1 curve bspline 2 3 0 0 0 1 1 0 2 0 0 4 0 0 1 1"},
        {"unknown kind", "tolvane-record 1 curve spiral 1 2 3"},
        {"surface read as a curve", writeSurfaceRecord(*wavySurface())},
        {"degree zero", "tolvane-record 1 curve bspline 0 1 0 0 0 2 0 1"},
        // Axes the classes would replace with their own rather than take as written.
        {"ellipse with a zero major axis", "tolvane-record 2 curve ellipse 0 0 0 3 1 0 0 0 0 0 1 0.1 2 end"},
        {"ellipse whose major axis is its normal", "tolvane-record 2 curve ellipse 0 0 0 3 1 0 0 2 0 0 1 0.1 2 end"},
        {"ellipse with a zero normal", "tolvane-record 2 curve ellipse 0 0 0 3 1 1 0 0 0 0 0 0.1 2 end"},
        {"circle with a zero normal", "tolvane-record 2 curve circle 0 0 0 1 0 0 0 1 0 0 0 1 end"},
        {"circle with a zero start axis", "tolvane-record 2 curve circle 0 0 0 1 0 0 1 0 0 0 0 1 end"},
        // Carries its plane but names no stored surface, so it would evaluate to the origin.
        {"curve on surface -1",
         "tolvane-record 2 curve on_surface -1 line2d 0.5 0.25 3 1.5 plane 0 0 1 1 0 0 0 1 0 4 2 end"},
    };
    for (const auto& [name, text] : damaged) {
        EXPECT_THROW(readCurveRecord(text), std::invalid_argument) << name;
    }
    std::string deep = "tolvane-record 1 curve";
    for (int k = 0; k < 100; ++k) {
        deep += " offset_normal 1";
    }
    EXPECT_THROW(readCurveRecord(deep + " line 0 0 0 1 1 1"), std::invalid_argument);
    EXPECT_THROW(readSurfaceRecord("tolvane-record 1 surface bspline 2 2 0 0 0 0"), std::invalid_argument);
}

// What the record cannot hold is refused, never written as something else.
TEST(ObjectRecordWriteTest, RefusesValuesItCannotHold)
{
    const LineCurve line(Point3D(0, 0, 0), Point3D(std::numeric_limits<double>::infinity(), 0, 0));
    EXPECT_THROW(writeCurveRecord(line), std::invalid_argument);
}

} // namespace
} // namespace orn::io
