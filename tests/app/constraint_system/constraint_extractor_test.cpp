/*
 * Checks how matched edges are turned into G1 and G2 constraint records, using two cylinder
 * patches whose tangents, normals and curvatures are known exactly. The fixture runs the detector
 * first and hands its matches to the extractor, which reads the neighbour's geometry from the
 * kernel again. Both objects therefore need the kernel pointer, and the neighbour must still exist
 * at extraction. Sample choice, weights and the removal of duplicate or invalid records are tested
 * apart, on hand-made data without a kernel.
 */
#include "boundary_fixtures.h"

#include "constraint_system/core/boundary_detector.h"
#include "constraint_system/core/constraint_extractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

constexpr double radius = 2.5;

// A quarter cylinder and its continuation round the axis; they share the line at angle π/2, the
// V_MAX side of the first and the V_MIN side of the second.
class CylinderExtraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_KERNEL();
        first = make_cylinder_patch(radius, 0.0, std::numbers::pi / 2.0);
        second = make_cylinder_patch(radius, std::numbers::pi / 2.0, std::numbers::pi);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        BoundaryDetector detector;
        detector.tolvane = &kernel();
        // The extractor takes matches, not surfaces, so detection has to come first. Tests read
        // the first match without checking, which the assertion below allows.
        matches = detector.detect_matches_by_handles(first, {second}, {});
        ASSERT_FALSE(matches.empty());
        extractor.tolvane = &kernel();
    }

    int first = 0;
    int second = 0;
    std::vector<BoundaryMatch> matches;
    ConstraintExtractor extractor;
};

TEST_F(CylinderExtraction, TheSharedLineIsTheBestMatch)
{
    const BoundaryMatch& best = matches.front();
    // Sides 3 and 2 are V_MAX and V_MIN, as v runs round the axis and the patches join at the end
    // of one sweep and the start of the next.
    EXPECT_EQ(best.target_boundary_id, 3);
    EXPECT_EQ(best.neighbor_boundary_id, 2);
    EXPECT_NEAR(best.average_distance, 0.0, 1e-9);
    EXPECT_NEAR(best.normal_alignment, 1.0, 1e-9);
    EXPECT_NEAR(best.curvature_similarity, 1.0, 1e-9);
}

// Expected tangents have length 1: they give direction only, not how fast the surface moves with
// its parameters.
TEST_F(CylinderExtraction, TargetsAreTheNeighboursTrueGeometry)
{
    const std::vector<BoundaryMatch> edge{matches.front()};
    const auto constraints = extractor.extract_constraints(edge, ConstraintLevel::G2, {});
    ASSERT_EQ(constraints.size(), 40u) << "a G1 and a G2 record at each of 20 points";
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const G1G2Constraint& constraint = constraints[i];
        // Records alternate by point: even places hold G1 and odd places the G2 record of the same
        // point.
        EXPECT_EQ(constraint.level, i % 2 == 0 ? ConstraintLevel::G1 : ConstraintLevel::G2);
        EXPECT_TRUE(constraint.validate());
        // On the line x = 0, y = R.
        EXPECT_NEAR(constraint.position.x, 0.0, 1e-9);
        EXPECT_NEAR(constraint.position.y, radius, 1e-9);
        // u runs up the line on the target's V_MAX side; v runs round the axis, here along -x;
        // the target's normal u × v points to the axis.
        EXPECT_NEAR((constraint.target_tangent_u->to_array() - Eigen::Vector3d(0, 0, 1)).norm(), 0.0, 1e-9);
        EXPECT_NEAR((constraint.target_tangent_v->to_array() - Eigen::Vector3d(-1, 0, 0)).norm(), 0.0, 1e-9);
        EXPECT_NEAR((constraint.target_normal->to_array() - Eigen::Vector3d(0, -1, 0)).norm(), 0.0, 1e-9);
        if (constraint.level == ConstraintLevel::G2) {
            // Along the straight line the curvature is 0; round the circle it is 1 / 2.5 = 0.4,
            // positive because the normal points to the centre.
            EXPECT_NEAR(*constraint.target_curvature_u, 0.0, 1e-9);
            EXPECT_NEAR(*constraint.target_curvature_v, 1.0 / radius, 1e-9);
            EXPECT_NEAR(*constraint.target_twist, 0.0, 1e-9);
        }
    }
    // The parameter runs from 0 at the first sample to 1 at the last, which is reached here
    // because all 20 samples of the match are used.
    EXPECT_DOUBLE_EQ(*constraints.front().boundary_parameter, 0.0);
    EXPECT_DOUBLE_EQ(*constraints.back().boundary_parameter, 1.0);
}

// Passes every match, not only the best one, so temporary objects made for any of them would
// change the counts.
TEST_F(CylinderExtraction, ExtractionLeavesTheKernelCountsUnchanged)
{
    const int curves = kernel().get_curves_count();
    const int surfaces = kernel().get_surfaces_count();
    EXPECT_FALSE(extractor.extract_constraints(matches, ConstraintLevel::G2, {}).empty());
    EXPECT_EQ(kernel().get_curves_count(), curves);
    EXPECT_EQ(kernel().get_surfaces_count(), surfaces);
}

TEST_F(CylinderExtraction, LevelsAndFailures)
{
    const std::vector<BoundaryMatch> edge{matches.front()};
    // G0 asks for position only, so there is no tangent or curvature record to extract.
    EXPECT_TRUE(extractor.extract_constraints(edge, ConstraintLevel::G0, {}).empty());
    const auto g1 = extractor.extract_constraints(edge, ConstraintLevel::G1, {});
    EXPECT_EQ(g1.size(), 20u);
    for (const G1G2Constraint& constraint : g1) {
        EXPECT_FALSE(constraint.has_g2_constraints());
    }

    LogCapture log;
    ConstraintExtractor unbound;
    EXPECT_TRUE(unbound.extract_constraints(edge, ConstraintLevel::G2, {}).empty());
    EXPECT_TRUE(log.has(LogLevel::error, "no kernel binding"));

    // The match keeps only the neighbour's handle, so the loss shows when the extractor looks it
    // up. This step comes last because it destroys what the cases above rely on.
    kernel().delete_surface(second);
    EXPECT_TRUE(extractor.extract_constraints(edge, ConstraintLevel::G2, {}).empty());
    EXPECT_TRUE(log.has(LogLevel::error, "is not in the kernel"));
}

TEST(ConstraintSampleChoice, EvenlySpreadPlaces)
{
    const ConstraintExtractor extractor;
    const auto match_with = [](int count) {
        BoundaryMatch match;
        for (int i = 0; i < count; ++i) {
            match.sample_points.push_back({static_cast<double>(i), 0, 0});
        }
        return match;
    };
    // Index i is i * 50 / 20 rounded down, so steps of 2.5 give 0, 2, 5, 7 and so on up to 47.
    EXPECT_EQ(extractor._constraint_sample_indices(match_with(50), 20),
              (std::vector<std::size_t>{0, 2, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 30, 32, 35, 37, 40, 42, 45, 47}));
    // With fewer samples than asked for, each is used once and none is repeated.
    EXPECT_EQ(extractor._constraint_sample_indices(match_with(5), 20), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // The last of 20 picks is 19 * 21 / 20 = 19.95, rounded down to 19, so the final sample, 20,
    // is left out.
    EXPECT_EQ(extractor._constraint_sample_indices(match_with(21), 20).back(), 19u);

    LogCapture log;
    EXPECT_TRUE(extractor._constraint_sample_indices(match_with(5), 0).empty());
    EXPECT_TRUE(log.has(LogLevel::error, "Error generating sample points"));
    EXPECT_TRUE(extractor._generate_constraint_sample_points(match_with(0), 20, true).empty());
    EXPECT_TRUE(log.has(LogLevel::warning, "No sample points available in boundary match"));

    struct Weight {
        double falloff;
        double weight;
    };
    // The weight is the falloff held between 0.1 and 1: 0.05 is raised to 0.1 and 3 is cut to 1.
    // The first argument stays at 0.7 throughout.
    for (const Weight& w : {Weight{0.05, 0.1}, Weight{0.5, 0.5}, Weight{1.0, 1.0}, Weight{3.0, 1.0}}) {
        EXPECT_DOUBLE_EQ(extractor._compute_constraint_weight(0.7, w.falloff), w.weight);
    }
}

TEST(ConstraintPostProcessing, DuplicatesAreComparedWithinOneLevel)
{
    const ConstraintExtractor extractor;
    const auto g1_at = [](double x) { return create_g1_constraint({x, 0, 0}, Vector3D{1, 0, 0}); };
    const auto g2_at = [](double x) { return create_g2_constraint({x, 0, 0}, Vector3D{1, 0, 0}, std::nullopt, 0.5); };

    // A G1 and a G2 record at one point are two constraints.
    const auto both = extractor._post_process_constraints({g1_at(0), g2_at(0), g1_at(1), g2_at(1)}, {});
    EXPECT_EQ(both.size(), 4u);

    // Records are duplicates only when closer than 0.001; exactly 0.001 apart, both stay.
    EXPECT_EQ(extractor._remove_duplicate_constraints({g1_at(0), g1_at(0.001)}).size(), 2u);
    EXPECT_EQ(extractor._remove_duplicate_constraints({g1_at(0), g1_at(0.000999)}).size(), 1u);
    // Comparison is with records already kept. The one at 0.0006 is dropped as too near 0; the one
    // at 0.0012 is near the dropped record but 0.0012 from the kept one, so it stays.
    const auto chain = extractor._remove_duplicate_constraints({g1_at(0), g1_at(0.0006), g1_at(0.0012)});
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_DOUBLE_EQ(chain[1].position.x, 0.0012);

    LogCapture log;
    // The first record has a position but no target to meet, so it is invalid and filtered out,
    // leaving one of two.
    const auto valid = extractor._post_process_constraints({create_g1_constraint({5, 0, 0}), g1_at(0)}, {});
    EXPECT_EQ(valid.size(), 1u);
    EXPECT_TRUE(log.has(LogLevel::warning, "Filtered 1 invalid constraints"));
    EXPECT_TRUE(log.has(LogLevel::info, "Post-processed 2 -> 1 constraints"));
    EXPECT_TRUE(extractor._post_process_constraints({}, {}).empty());
}

} // namespace
