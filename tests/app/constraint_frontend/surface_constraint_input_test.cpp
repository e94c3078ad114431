/*
 * Follows one input object through its whole sequence: detect boundary matches, extract
 * constraints from them, validate those, then export them as JSON. Each step works on what the
 * previous one stored in the object, so calling them out of order is one of the cases tested. One
 * fixture splits a smooth patch in two and needs the kernel; the export fixture and the report
 * test fill the public constraints and matches by hand and do without it. Failures are checked by
 * return value, log line and the state of the scratch folder.
 */
#include "constraint_system/boundary_fixtures.h"

#include "constraint_system/frontend/surface_constraint_input.h"
#include "support/file_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include <unistd.h>

namespace {

using namespace boundary_fixtures;
using namespace constraint_system;
using constraint_system::frontend::SurfaceConstraintInput;

namespace fs = std::filesystem;

// Built in the shape the exporter uses for points and vectors, so whole records can be compared
// with one equality.
Json triple(double x, double y, double z) { return Json::array({x, y, z}); }

// A smooth curved patch split in two at u = 0.5: the halves meet along a shared boundary with
// matching tangents and curvature.
class SplitPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kernel().is_kernel_ready()) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        // The cut at u = 0.5 becomes the upper u side of the left half and the lower u side of the
        // right half, which is where the boundary ids 1 and 0 expected below come from.
        const auto [left, right] = split_in_u(curved_net(), 0.5);
        target = make_surface(left);
        neighbor = make_surface(right);
        ASSERT_GT(target, 0);
        ASSERT_GT(neighbor, 0);
        folder = fs::temp_directory_path() / ("constraint_input_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int target = 0;
    int neighbor = 0;
    fs::path folder;
};

TEST_F(SplitPair, DetectExtractValidateExportAndReadBack)
{
    SurfaceConstraintInput input(target, {neighbor}, &kernel());
    const std::vector<Json> matches = input.auto_detect_boundaries();
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches.front()["neighbor_surface_handle"], neighbor);
    EXPECT_EQ(matches.front()["target_boundary_id"], 1) << "the target's U_MAX side";
    EXPECT_EQ(matches.front()["neighbor_boundary_id"], 0) << "the neighbour's U_MIN side";
    // The statistic counts the matches left after filtering, and those are exactly the ones
    // returned.
    EXPECT_EQ(input.get_detection_statistics()["filtered_matches"], static_cast<int>(matches.size()));

    const std::vector<Json> described = input.extract_constraints("G2");
    ASSERT_FALSE(described.empty());
    const Json stats = input.get_extraction_statistics();
    // Every constraint is counted under one level only, so the two counts must add up to the
    // total.
    EXPECT_EQ(stats["g1_constraints"].get<int>() + stats["g2_constraints"].get<int>(),
              stats["total_constraints"].get<int>());
    // The halves come from one smooth patch, so curvature is available along the join and a G2
    // request must not shrink to tangent constraints alone.
    EXPECT_GT(stats["g2_constraints"].get<int>(), 0);
    // The returned descriptions and the stored constraints are two views of one result; validation
    // and export work on the stored ones.
    EXPECT_EQ(described.size(), input.constraints.size());

    const Json report = input.validate_constraints();
    EXPECT_TRUE(report["overall_valid"].get<bool>()) << report.dump();

    // Set by hand so the text check below has a known value to find. A whole number is the
    // interesting case, since it could be written as 1 and would still compare equal once parsed.
    input.constraints.front().weight = 1.0;
    // An empty parameter must appear in the file as null. This differs from the curvature fields,
    // whose key is left out when they hold no value.
    input.constraints.front().boundary_parameter.reset();
    const fs::path file = folder / "constraints.json";
    // The format name is given in capitals here, while the other tests rely on the default.
    ASSERT_TRUE(input.export_constraints(file, "JSON"));
    const std::string text = file_io::read_text_file(file);
    EXPECT_NE(text.find("\"weight\": 1.0"), std::string::npos) << "a weight of one stays a real";
    const Json back = Json::parse(text);
    EXPECT_EQ(back["target_surface_handle"], target);
    EXPECT_EQ(back["neighbor_surface_handles"], Json::array({neighbor}));
    // The file stores only how many matches there were, not the matches themselves.
    EXPECT_EQ(back["boundary_matches"], input.boundary_matches.size());
    // The loop below indexes the parsed array by the same i as the constraints, so a difference in
    // length has to stop the test here.
    ASSERT_EQ(back["constraints"].size(), input.constraints.size());
    EXPECT_TRUE(back["constraints"][0]["boundary_parameter"].is_null());
    for (std::size_t i = 0; i < input.constraints.size(); ++i) {
        const G1G2Constraint& c = input.constraints[i];
        const Json& record = back["constraints"][i];
        // Exact equality on purpose: each double must survive being written as text and parsed
        // again without losing a bit.
        EXPECT_EQ(record["position"], triple(c.position.x, c.position.y, c.position.z)) << i;
        EXPECT_EQ(record["level"], std::string(member_name(c.level))) << i;
        EXPECT_EQ(record["weight"].get<double>(), c.weight) << i;
        // Skips record 0, whose parameter was reset above and has already been checked as null.
        if (c.boundary_parameter) {
            EXPECT_EQ(record["boundary_parameter"].get<double>(), *c.boundary_parameter) << i;
        }
        if (c.target_tangent_u) {
            EXPECT_EQ(record["tangent_u"], triple(c.target_tangent_u->x, c.target_tangent_u->y, c.target_tangent_u->z));
        }
        // The key is present exactly when the constraint holds a value, so a reader can tell an
        // unset curvature from a zero one.
        EXPECT_EQ(record.contains("curvature_u"), c.target_curvature_u.has_value()) << i;
        if (c.target_curvature_u) {
            EXPECT_EQ(record["curvature_u"].get<double>(), *c.target_curvature_u) << i;
        }
    }
}

// Without matches nothing is extracted, and the earlier constraints stay.
TEST_F(SplitPair, ExtractionNeedsMatchesAndAnUnknownLevelIsG1)
{
    SurfaceConstraintInput input(target, {neighbor}, &kernel());
    LogCapture log;
    EXPECT_TRUE(input.extract_constraints("G2").empty());
    EXPECT_TRUE(log.has(LogLevel::error, "No boundary matches available. Run auto_detect_boundaries() first."));
    // With nothing extracted, validation returns an object holding only the error, with no
    // overall_valid key to read.
    EXPECT_EQ(input.validate_constraints(), Json({{"error", "No constraints to validate"}}));

    ASSERT_FALSE(input.auto_detect_boundaries().empty());
    // The level is not one the extraction knows, and it falls back to G1 instead of failing. The
    // zero G2 count is telling because a "G2" request on this same pair of halves does produce G2
    // constraints.
    input.extract_constraints("G3");
    EXPECT_GT(input.get_extraction_statistics()["g1_constraints"].get<int>(), 0);
    EXPECT_EQ(input.get_extraction_statistics()["g2_constraints"], 0);
}

TEST_F(SplitPair, AMissingNeighbourIsSkippedAndNoNeighbourIsAnError)
{
    SurfaceConstraintInput only_missing(target, {999999}, &kernel());
    LogCapture log;
    // A neighbour that cannot be loaded costs a warning of its own; the error follows only because
    // none is left to compare with.
    EXPECT_TRUE(only_missing.auto_detect_boundaries().empty());
    EXPECT_TRUE(log.has(LogLevel::warning, "Failed to load neighbor surface 999999"));
    EXPECT_TRUE(log.has(LogLevel::error, "No neighbor surfaces could be loaded"));

    // The missing handle comes first in the list, so the result also shows that loading goes on
    // past a failure.
    SurfaceConstraintInput one_missing(target, {999999, neighbor}, &kernel());
    EXPECT_FALSE(one_missing.auto_detect_boundaries().empty());
}

// Works without a kernel: the two handles are plain numbers carried by the input, and the single
// constraint is put together by hand as index 0.
class ConstraintExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("constraint_export_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        G1G2Constraint constraint(Point3D{0.0, 0.5, 1.0});
        constraint.weight = 0.75;
        constraint.target_tangent_u = Vector3D{1.0, 0.0, 0.0};
        // Zero but set, unlike the fields left empty. The export has to keep the two apart, which
        // a test below relies on.
        constraint.target_curvature_v = 0.0;
        input.constraints.push_back(constraint);
    }
    void TearDown() override { fs::remove_all(folder); }

    SurfaceConstraintInput input{40000, {40001}, nullptr};
    fs::path folder;
};

TEST_F(ConstraintExport, AnUnwritableFolderLeavesNoFile)
{
    const fs::path missing = folder / "absent" / "constraints.json";
    LogCapture log;
    EXPECT_FALSE(input.export_constraints(missing));
    EXPECT_TRUE(log.has(LogLevel::error, "Error exporting constraints: "));
    // The export may not create the missing parent folder to make the write succeed.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    // Looks at the whole scratch folder, so a leftover under some other name would be noticed too.
    EXPECT_TRUE(fs::is_empty(folder));

}

TEST_F(ConstraintExport, RefusalsTouchNoFile)
{
    const fs::path file = folder / "constraints.csv";
    LogCapture log;
    // Capitals in the format name are accepted, but surrounding blanks are not trimmed. The
    // message quotes the name as given, hence the two spaces before json in the expected text.
    EXPECT_FALSE(input.export_constraints(file, " json"));
    EXPECT_TRUE(log.has(LogLevel::error, "Unsupported export format:  json"));
    // With the constraints gone, the same object must now refuse because it has nothing to write,
    // and say so in a different message.
    input.constraints.clear();
    EXPECT_FALSE(input.export_constraints(file, "csv"));
    EXPECT_TRUE(log.has(LogLevel::error, "No constraints to export"));
    // One check at the end covers both refusals, as they were given the same path.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ConstraintExport, NonFiniteValuesAreWrittenAsNullAndNamed)
{
    // Becomes constraint 1, behind the sound one from the fixture, so the warning has to name the
    // right index.
    G1G2Constraint broken(Point3D{std::nan(""), 0.0, 0.0});
    broken.target_curvature_u = std::numeric_limits<double>::infinity();
    input.constraints.push_back(broken);
    const fs::path file = folder / "constraints.json";
    LogCapture log;
    ASSERT_TRUE(input.export_constraints(file));
    EXPECT_TRUE(log.has(LogLevel::warning, "Constraint 1 holds a value that is not finite"));
    // The blank after the 0 belongs to the text searched for: it ends the number, so only index 0
    // can match.
    EXPECT_FALSE(log.has(LogLevel::warning, "Constraint 0 "));
    const Json back = Json::parse(file_io::read_text_file(file));
    // JSON has no notation for NaN or infinity. The value turns into null in its place, so the
    // file still parses and the array keeps its positions.
    EXPECT_TRUE(back["constraints"][1]["position"][0].is_null());
    EXPECT_TRUE(back["constraints"][1]["curvature_u"].is_null());
    EXPECT_EQ(back["constraints"][0]["curvature_v"].get<double>(), 0.0) << "a zero curvature is written";
    // The fixture never sets this tangent, so the key is absent, not null. In the file, null marks
    // a value that was not finite and a missing key one that was never given.
    EXPECT_FALSE(back["constraints"][0].contains("tangent_v"));
}

TEST(ConstraintReport, MatchBlocksAndSummary)
{
    SurfaceConstraintInput input(40000, {40001}, nullptr);
    std::ostringstream empty;
    input.visualize_boundary_matches(true, &empty);
    // Even the detailed form prints just this one line when there are no matches.
    EXPECT_EQ(empty.str(), "No boundary matches to visualize. Run auto_detect_boundaries() first.\n");

    BoundaryMatch match;
    match.neighbor_surface_handle = 40001;
    match.match_score = 0.85;
    // The report prints distances with four decimals and scores and alignments with three, so
    // 0.0012 shows in full and 0.99 appears as 0.990.
    match.average_distance = 0.0012;
    match.normal_alignment = 0.99;
    match.curvature_similarity = 0.9;
    match.sample_points.assign(5, Point3D{0.0, 0.0, 0.0});
    input.boundary_matches.push_back(match);
    std::ostringstream brief;
    input.visualize_boundary_matches(false, &brief);
    EXPECT_NE(brief.str().find("  Quality: Excellent (0.850)\n"), std::string::npos);
    EXPECT_NE(brief.str().find("  Distance: 0.0012\n  Normal Alignment: 0.990\n"), std::string::npos);
    EXPECT_NE(brief.str().find("  Sample Points: 5\n"), std::string::npos);
    // The brief form stops after the match block, with neither advice nor a closing summary.
    EXPECT_EQ(brief.str().find("Recommendations"), std::string::npos);
    EXPECT_EQ(brief.str().find("Detection Summary"), std::string::npos);

    // Only one statistic is filled in. The summary must take its total of 3 from here and not from
    // the single stored match, and print the missing ones as 0 and 0.000.
    input.detection_stats = Json{{"total_potential_matches", 3}};
    std::ostringstream detailed;
    input.visualize_boundary_matches(true, &detailed);
    EXPECT_NE(detailed.str().find("  Recommendations:\n    • Match quality acceptable for constraint extraction\n"),
              std::string::npos);
    EXPECT_NE(detailed.str().find("  Total Matches Found: 3\n  High Confidence: 0\n  Average Score: 0.000\n"),
              std::string::npos);
}

} // namespace
