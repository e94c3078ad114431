#include "io/object_record.h"
#include "record_cases.h"
#include "same_record.h"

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
INSTANTIATE_TEST_SUITE_P(EveryKind, SurfaceRecordTest, ::testing::ValuesIn(surfaceCases()), caseName<SurfaceCase>);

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
