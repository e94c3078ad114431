/*
 * Feeds small trimmed squares to the manifold and orientation validators and to the
 * TopologyValidator that combines them, then checks the flags, counters and message texts that
 * come back. The tests call a single validator first where its own findings matter, and then the
 * combined one to see how those findings turn into errors or warnings. The last test fills result
 * objects by hand to pin the queries and reports without any geometry.
 */
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/topology_validators.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::foundation::Point2D;
using orn::geometry::PlaneSurface;

class TopologyValidatorsTest : public ::testing::Test {
protected:
    // Curves built for a stored surface handle are valid curves on the surface.
    WireTrimmedSurface surfaceWith(const TrimmedSurfaceOptions& options = TrimmedSurfaceOptions())
    {
        return WireTrimmedSurface(base, options, 40000);
    }

    std::shared_ptr<PlaneSurface> base = std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0));
};

TEST_F(TopologyValidatorsTest, SquareWithAHoleInsideIsValid)
{
    WireTrimmedSurface surface = surfaceWith();
    surface.addOuterLoop(surface.createRectangularLoop(0, 1, 0, 1));
    surface.addCircularHole(Point2D(0.5, 0.5), 0.2);
    const ManifoldAnalysisResult manifold = ManifoldValidator::validateManifoldProperties(surface, {});
    EXPECT_TRUE(manifold.isManifold);
    // Not the number of loops: only two loops were added, so the figure counts finer pieces of the
    // boundary.
    EXPECT_EQ(manifold.boundaryComponents, 8u);
    EXPECT_FALSE(manifold.isClosed);
    // A disc-like region has Euler characteristic 1 and each hole takes one away, so one hole
    // gives 1 - 1 = 0.
    EXPECT_EQ(manifold.eulerCharacteristic, 0);

    TopologyValidator validator;
    const TopologyValidationResult result = validator.validateTrimmedSurface(surface);
    EXPECT_TRUE(result.isValid) << result.generateDetailedReport();
    // With default options the two tests are the manifold and the orientation check; the tests
    // below see the findings of both without switching anything on.
    EXPECT_EQ(result.testsPerformed, 2u);
    EXPECT_EQ(result.testsPassed, 2u);
    EXPECT_EQ(validator.getStatistics().validCount, 1u);
}

TEST_F(TopologyValidatorsTest, GapsAndCrossingLoopsAreReported)
{
    WireTrimmedSurface surface = surfaceWith();
    TrimLoop broken = surface.createRectangularLoop(0, 1, 0, 1);
    // The donor rectangle's right side stands at u = 1.1 over the same v range, so curve 1 misses
    // its neighbours at u = 1 by 0.1 at both ends.
    broken.curves[1] = surface.createRectangularLoop(1.01, 1.1, 0, 1).curves[1]; // the right side moved away
    surface.addOuterLoop(broken);
    // The hole spans u from 0.75 to 1.15, so it crosses even the displaced side at u = 1.1, at v =
    // 0.5 +- 0.132.
    surface.addCircularHole(Point2D(0.95, 0.5), 0.2); // reaches over the right side
    const ManifoldAnalysisResult manifold = ManifoldValidator::validateManifoldProperties(surface, {});
    EXPECT_FALSE(manifold.isManifold);
    // Compares whole strings, so the issue texts, including their loop and curve numbers counted
    // from 0, are part of what is pinned.
    const auto has = [&](const std::string& text) {
        return std::find(manifold.issues.begin(), manifold.issues.end(), text) != manifold.issues.end();
    };
    EXPECT_TRUE(has("Loop 0 is not properly closed"));
    EXPECT_TRUE(has("Non-manifold edge between curves 0 and 1 in loop 0"));
    EXPECT_TRUE(has("Invalid intersection between loops 0 and 1"));

    const TopologyValidationResult result = TopologyValidator().validateTrimmedSurface(surface);
    EXPECT_FALSE(result.isValid);
    ASSERT_TRUE(result.hasErrorType(ValidationErrorType::NON_MANIFOLD_VERTEX));
    // The combined validator joins the manifold issues into one string, each followed by "; ", and
    // attaches it to a single error.
    const std::string issues = result.getErrorsByType(ValidationErrorType::NON_MANIFOLD_VERTEX)[0].textData.at(
        "manifold_issues");
    EXPECT_NE(issues.find("Loop 0 is not properly closed; "), std::string::npos);
    // Several issues still make one failed test, because the counter counts checks and not
    // findings.
    EXPECT_EQ(result.testsFailed, 1u);
    EXPECT_NE(result.generateDetailedReport().find("[1] Surface contains non-manifold geometry"), std::string::npos);
}

TEST_F(TopologyValidatorsTest, ConventionMismatchIsOnlyAWarning)
{
    TrimmedSurfaceOptions options;
    // The option asks for a clockwise outer loop, but the rectangle is not wound that way, so the
    // orientation is consistent in itself and still misses the convention.
    options.orientationConvention = TrimmedSurfaceOptions::OrientationConvention::OUTER_CW_INNER_CCW;
    WireTrimmedSurface surface = surfaceWith(options);
    surface.addOuterLoop(surface.createRectangularLoop(0, 1, 0, 1));
    const auto orientation = OrientationValidator::validateOrientation(surface, {});
    EXPECT_TRUE(orientation.isConsistent);
    EXPECT_FALSE(orientation.matchesConvention);
    const TopologyValidationResult result = TopologyValidator().validateTrimmedSurface(surface);
    EXPECT_TRUE(result.isValid);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].textData.at("detected_convention"), "LEFT_HAND_RULE");

    // A hole wound like an outer loop disagrees with the convention and is turned round.
    TrimLoop hole = surface.createCircularLoop(Point2D(0.5, 0.5), 0.2);
    // Only the label changes here; the winding stays that of an outer loop, which is what the
    // check must notice.
    hole.loopType = TrimLoopType::INNER_HOLE;
    const auto convention = TrimmedSurfaceOptions::OrientationConvention::OUTER_CCW_INNER_CW;
    EXPECT_FALSE(OrientationValidator::checkLoopOrientation(hole, convention, 1e-6));
    EXPECT_TRUE(OrientationValidator::checkLoopOrientation(OrientationValidator::correctLoopOrientation(hole, convention),
                                                           convention, 1e-6));
}

TEST(TopologyValidationResultTest, ReportsAndQueries)
{
    TopologyValidationResult empty;
    const std::string summary = empty.generateSummaryReport();
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 6);
    EXPECT_NE(summary.find("Overall Status: VALID"), std::string::npos);

    TopologyValidationResult result;
    result.errors.emplace_back(ValidationErrorType::SELF_INTERSECTION, ValidationSeverity::ERROR, "a");
    result.errors.emplace_back(ValidationErrorType::SELF_INTERSECTION, ValidationSeverity::ERROR, "b");
    result.errors.emplace_back(ValidationErrorType::UNKNOWN_ERROR, ValidationSeverity::FATAL, "c");
    result.hasErrors = result.hasFatalErrors = true;
    result.autoRepairedErrors = 4;
    // Critical covers both severities used here: two ERROR entries and one FATAL entry.
    EXPECT_EQ(result.getCriticalErrorCount(), 3u);
    // The query is not an exact match: asking for FATAL returns the two ERROR entries as well.
    EXPECT_EQ(result.getErrorsBySeverity(ValidationSeverity::FATAL).size(), 3u);
    const std::string report = result.generateSummaryReport();
    EXPECT_NE(report.find("FATAL ERRORS: 1"), std::string::npos);
    // Fatal errors have their own line and are left out of this count, hence 2 and not 3.
    EXPECT_NE(report.find("ERRORS: 2"), std::string::npos);
    EXPECT_EQ(report.find("Auto-Repaired"), std::string::npos);
    // A value without a name of its own gives "UNKNOWN", which differs from the text of the
    // UNKNOWN_ERROR enumerator.
    EXPECT_EQ(topology_utils::errorTypeToString(static_cast<ValidationErrorType>(24)), "UNKNOWN");
    EXPECT_EQ(topology_utils::errorTypeToString(ValidationErrorType::UNKNOWN_ERROR), "UNKNOWN_ERROR");
    EXPECT_FALSE(topology_utils::isValidTolerance(1.0));
    EXPECT_FALSE(topology_utils::isValidTolerance(0.0));

    TopologyValidationOptions notBuilt;
    notBuilt.checkManifold = notBuilt.checkOrientation = false;
    // Each of these three checks adds an info entry and counts as passed, even for this surface
    // without loops.
    notBuilt.checkContinuity = notBuilt.checkClosure = notBuilt.checkWatertight = true;
    WireTrimmedSurface surface(std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0)));
    const TopologyValidationResult infos = TopologyValidator(notBuilt).validateTrimmedSurface(surface);
    EXPECT_TRUE(infos.isValid);
    EXPECT_EQ(infos.infos.size(), 3u);
    EXPECT_EQ(infos.testsPassed, 3u);
}

} // namespace
