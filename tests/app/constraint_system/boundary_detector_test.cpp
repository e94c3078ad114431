/*
 * Checks how the sides of surfaces are sampled, paired, scored, ranked and filtered, mostly on
 * kernel surfaces whose right answers follow from their control nets. The main fixture cuts one
 * curved net in two, so that both halves share the edge x = 1; tests then shift, tilt or replace a
 * half and compare the matches with closed-form values. A detector works on surface handles and
 * needs its kernel pointer set before it can sample anything. The filtering and scoring steps are
 * called directly with hand-made records and run without a kernel.
 */
#include "boundary_fixtures.h"

#include "constraint_system/core/boundary_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

// Side ids follow the order U_MIN, U_MAX, V_MIN, V_MAX, so 0 and 1 are the two sides of constant
// u, and 2 and 3 those of constant v.
constexpr int u_min = 0;
constexpr int u_max = 1;

// Gives a fresh detector bound to the test kernel. The binding is a plain pointer, and a detector
// made without it finds no boundaries.
BoundaryDetector detector()
{
    BoundaryDetector made;
    made.tolvane = &kernel();
    return made;
}

// Finds the first match that joins the two given sides, whatever its rank. The pointer refers into
// the caller's vector, so that vector must be kept in a variable for as long as the result is
// used; callers assert that it is not null before reading it.
const BoundaryMatch* match_on(const std::vector<BoundaryMatch>& matches, int target_side, int neighbor_side)
{
    for (const BoundaryMatch& match : matches) {
        if (match.target_boundary_id == target_side && match.neighbor_boundary_id == neighbor_side) {
            return &match;
        }
    }
    return nullptr;
}

// The two halves of one net cut at u = 0.5. The target covers x from 0 to 1 and the neighbour x
// from 1 to 2, so the target's U_MAX side is the neighbour's U_MIN side, control point for control
// point.
class BoundaryDetection : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_KERNEL();
        const auto [left, right] = split_in_u(curved_net(), 0.5);
        left_net = left;
        right_net = right;
        target = make_surface(left);
        neighbor = make_surface(right);
        // A handle above zero means that the surface was made. A fatal failure here keeps the test
        // body from running on a bad handle.
        ASSERT_GT(target, 0);
        ASSERT_GT(neighbor, 0);
    }

    Net left_net;
    Net right_net;
    int target = 0;
    int neighbor = 0;
};

TEST_F(BoundaryDetection, SidesAreSampledOnTheSurface)
{
    const auto acquired = detector()._extract_real_boundaries(target, 20);
    // Fatal, because the loop and the edge check below index into the list of sides.
    ASSERT_EQ(acquired.boundaries.size(), 4u) << acquired.error;
    const char* names[] = {"U_MIN", "U_MAX", "V_MIN", "V_MAX"};
    for (int side = 0; side < 4; ++side) {
        const BoundaryRecord& record = acquired.boundaries[static_cast<std::size_t>(side)];
        EXPECT_EQ(record.boundary_id, side);
        EXPECT_EQ(record.type, names[side]);
        EXPECT_EQ(record.sample_points.size(), 20u);
        EXPECT_EQ(record.sample_normals.size(), 20u);
    }
    // The U_MAX side runs from the net's corner (3, 0) to its corner (3, 3), in the plane x = 1.
    const BoundaryRecord& edge = acquired.boundaries[u_max];
    // A clamped net passes through its corner control points, so the first and last of the 20
    // samples must land on them.
    EXPECT_NEAR((edge.sample_points.front().to_array() - left_net[3][0]).norm(), 0.0, 1e-12);
    EXPECT_NEAR((edge.sample_points.back().to_array() - left_net[3][3]).norm(), 0.0, 1e-12);
    for (std::size_t i = 0; i < edge.sample_points.size(); ++i) {
        // The control points of this side share x = 1 up to rounding, and so does every point of
        // the curve they define. The parameter is set rather than computed from the net, hence the
        // exact comparison.
        EXPECT_NEAR(edge.sample_points[i].x, 1.0, 1e-12);
        EXPECT_EQ(edge.sample_parameters[i].u, 1.0);
    }
}

TEST_F(BoundaryDetection, DomainOtherThanTheUnitSquare)
{
    const int shifted = make_surface_on_domain(left_net, 2.0, 5.0, -1.0, 3.0);
    ASSERT_GT(shifted, 0);
    const auto acquired = detector()._extract_real_boundaries(shifted, 11);
    ASSERT_EQ(acquired.boundaries.size(), 4u) << acquired.error;
    const BoundaryRecord& v_max = acquired.boundaries[3];
    // V_MAX holds v at 3 while u runs from 2 to 5, so sample parameters are in the surface's own
    // domain and not scaled to 0..1.
    EXPECT_EQ(v_max.sample_parameters.front(), (SurfaceUv{2.0, 3.0}));
    EXPECT_EQ(v_max.sample_parameters.back(), (SurfaceUv{5.0, 3.0}));
    EXPECT_NEAR((v_max.sample_points.back().to_array() - left_net[3][3]).norm(), 0.0, 1e-12);

    // The same geometry on another domain still matches its split partner along the shared edge.
    const auto matches = detector().detect_matches(Json(shifted), {Json{{"handle", neighbor}}}, {});
    const BoundaryMatch* shared = match_on(matches, u_max, u_min);
    ASSERT_NE(shared, nullptr);
    // Stretching the domain evenly moves no point of the edge: v = 1 here is the middle of -1..3
    // and meets the neighbour's v = 0.5.
    EXPECT_NEAR(shared->average_distance, 0.0, 1e-9);
}

TEST_F(BoundaryDetection, SharedEdgeOfOneNetSplitInTwo)
{
    const auto matches = detector().detect_matches(Json{{"handle", target}}, {Json{{"handle", neighbor}}}, {});
    ASSERT_FALSE(matches.empty());
    // Matches come ranked, so the shared edge has to be the first one and not merely present.
    const BoundaryMatch& best = matches.front();
    EXPECT_EQ(best.target_boundary_id, u_max);
    EXPECT_EQ(best.neighbor_boundary_id, u_min);
    EXPECT_EQ(best.neighbor_surface_handle, neighbor);
    EXPECT_EQ(best.target_surface_handle, target);
    EXPECT_NEAR(best.average_distance, 0.0, 1e-9);
    EXPECT_NEAR(best.max_distance, 0.0, 1e-9);
    // Both halves are pieces of one polynomial surface, so normals and curvatures agree across the
    // cut as well as positions.
    EXPECT_NEAR(best.normal_alignment, 1.0, 1e-9);
    EXPECT_NEAR(best.curvature_similarity, 1.0, 1e-9);
    EXPECT_GT(best.match_score, 0.99);
    EXPECT_EQ(best.sample_points.size(), 20u);
    ASSERT_EQ(best.neighbor_sample_parameters.size(), 20u);
    // The neighbour's U_MIN side keeps u = 0 all along. Sample 7 is an inner one, so more than the
    // ends is covered.
    EXPECT_NEAR(best.neighbor_sample_parameters[7].u, 0.0, 1e-12);
}

TEST_F(BoundaryDetection, GapIsMeasuredAsTheMeanDistance)
{
    // The edge lies in the plane x = 1 and its moved copy in x = 1.02. The shift is at right
    // angles to both planes, so the nearest point to each sample is its own copy, and mean and
    // maximum are both 0.02.
    const int gapped = make_surface(translated(right_net, {0.02, 0.0, 0.0}));
    const auto matches = detector().detect_matches(Json(target), {Json(gapped)}, {});
    const BoundaryMatch* edge = match_on(matches, u_max, u_min);
    ASSERT_NE(edge, nullptr);
    EXPECT_NEAR(edge->average_distance, 0.02, 1e-9);
    EXPECT_NEAR(edge->max_distance, 0.02, 1e-9);
    EXPECT_NEAR(edge->normal_alignment, 1.0, 1e-6);
    // The gap must cost score: the touching pair in the test above gets more than 0.99.
    EXPECT_LT(edge->match_score, 0.95);
}

TEST_F(BoundaryDetection, CornerContactScoresLow)
{
    // A copy moved diagonally so that it touches the target at the target's corner (1, 1) only.
    const Eigen::Vector3d corner = left_net[3][3];
    // Brings the copy's first corner onto the target's last one, leaving the sides to run away
    // from each other.
    const Eigen::Vector3d offset = corner - left_net[0][0];
    const int touching = make_surface(translated(left_net, offset));
    const auto matches = detector().detect_matches(Json(target), {Json(touching)}, {});
    for (const BoundaryMatch& match : matches) {
        EXPECT_LT(match.match_score, 0.2) << match.target_boundary_id << " " << match.neighbor_boundary_id;
        EXPECT_GT(match.average_distance, 0.1);
    }
}

// The two planes meet in the line from (1, 0, 0) to (1, 1, 0). Their normals are (0, 0, 1) and
// (-sin 30°, 0, cos 30°), whose dot product is cos 30°, about 0.866, while the distance stays
// zero.
TEST_F(BoundaryDetection, CreaseOfThirtyDegrees)
{
    const double angle = std::numbers::pi / 6.0;
    const int flat = make_surface(flat_net({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    const int raised = make_surface(flat_net({1, 0, 0}, {std::cos(angle), 0, std::sin(angle)}, {0, 1, 0}));
    const auto matches = detector().detect_matches(Json(flat), {Json(raised)}, {});
    const BoundaryMatch* crease = match_on(matches, u_max, u_min);
    ASSERT_NE(crease, nullptr);
    EXPECT_NEAR(crease->average_distance, 0.0, 1e-9);
    EXPECT_NEAR(crease->normal_alignment, std::cos(angle), 1e-9);
}

TEST_F(BoundaryDetection, RankedByDistanceAndFreeOfOverlaps)
{
    // Both neighbours meet the target's U_MAX side; the touching one wins it.
    const int gapped = make_surface(translated(right_net, {0.02, 0.0, 0.0}));
    // The gapped neighbour is passed first, so the touching one can win only by its distance and
    // not by its place in the input.
    const auto matches = detector().detect_matches_by_handles(target, {gapped, neighbor}, {});
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches.front().neighbor_surface_handle, neighbor);
    EXPECT_EQ(matches.front().target_boundary_id, u_max);
    for (std::size_t i = 1; i < matches.size(); ++i) {
        // The first match has used up the target's U_MAX side, so no later one may claim it again.
        EXPECT_NE(matches[i].target_boundary_id, u_max);
        // Neighbouring entries may be out of order by up to 0.001 in distance; a larger step down
        // would mean that the ranking is broken.
        EXPECT_GE(matches[i].average_distance, matches[i - 1].average_distance - 0.001);
    }
}

TEST(BoundaryMatchFilter, EachBoundaryInOneMatchAtMost)
{
    const BoundaryDetector detector;
    const auto make = [](int target_side, int neighbor, int neighbor_side) {
        BoundaryMatch match;
        match.target_boundary_id = target_side;
        match.neighbor_surface_handle = neighbor;
        match.neighbor_boundary_id = neighbor_side;
        return match;
    };
    // Entries are taken in order and the first claim on a side wins. The second falls because
    // target side 0 is used, the third because side 1 of 40001 is used. The fourth stays: the
    // dropped second entry did not claim side 1 of 40002. The fifth uses two free sides.
    const auto filtered = detector._filter_overlapping_matches(
        {make(0, 40001, 1), make(0, 40002, 1), make(1, 40001, 1), make(1, 40002, 1), make(2, 40002, 3)});
    ASSERT_EQ(filtered.size(), 3u);
    EXPECT_EQ(filtered[0], make(0, 40001, 1));
    EXPECT_EQ(filtered[1], make(1, 40002, 1));
    EXPECT_EQ(filtered[2], make(2, 40002, 3));
    EXPECT_EQ(BoundaryDetector::_get_boundary_type_name(3), "V_MAX");
    // An id outside 0 to 3 gets a made-up name with the number in it instead of failing.
    EXPECT_EQ(BoundaryDetector::_get_boundary_type_name(-1), "Boundary_-1");
}

TEST(BoundaryPairScoring, OverallScoreAndLengthRatio)
{
    const BoundaryDetector detector;
    // Inputs beyond the range 0 to 1 must not push the total out of it: four 2s give 1 and four
    // -1s give 0.
    EXPECT_DOUBLE_EQ(detector._compute_overall_match_score(2, 2, 2, 2), 1.0);
    EXPECT_DOUBLE_EQ(detector._compute_overall_match_score(-1, -1, -1, -1), 0.0);
    EXPECT_DOUBLE_EQ(detector._compute_overall_match_score(0.5, -0.8, 1.0, 1.0), 0.5);
    const std::vector<Point3D> ten{{0, 0, 0}, {10, 0, 0}};
    const std::vector<Point3D> five{{0, 0, 0}, {0, 5, 0}};
    // The ratio is the shorter length over the longer, 5 / 10 in either argument order. A single
    // point has no length and gives 0.
    EXPECT_DOUBLE_EQ(detector._compute_length_ratio(ten, five), 0.5);
    EXPECT_DOUBLE_EQ(detector._compute_length_ratio(five, ten), 0.5);
    EXPECT_DOUBLE_EQ(detector._compute_length_ratio({{0, 0, 0}}, ten), 0.0);
    struct Case {
        double distance;
        double score;
    };
    // With a threshold of 0.01, a distance of 1.5 times that scores half, and three times or more
    // scores nothing. A straight fall from 0 to 0.03 would give 0.0005 about 0.983, but so small a
    // distance must get the full 1.
    for (const Case& c : {Case{0.0005, 1.0}, Case{0.015, 0.5}, Case{0.03, 0.0}, Case{0.05, 0.0}}) {
        const std::vector<Point3D> other{{0, c.distance, 0}, {10, c.distance, 0}};
        EXPECT_NEAR(detector._compute_distance_score_with_distance(ten, other, 0.01).score, c.score, 1e-9)
            << c.distance;
    }
}

TEST(BoundaryAcquisition, SurfacesThatCannotBeSampledTakeNoPart)
{
    REQUIRE_KERNEL();
    LogCapture log;
    BoundaryDetector unbound;
    EXPECT_TRUE(unbound._extract_surface_boundaries_by_handle(40000).empty());
    EXPECT_TRUE(log.has(LogLevel::warning, "no kernel binding"));

    BoundaryDetector bound = detector();
    EXPECT_TRUE(bound._extract_surface_boundaries_by_handle(0).empty());
    EXPECT_TRUE(log.has(LogLevel::warning, "Invalid surface handle for boundary extraction"));

    // A deleted surface leaves a positive handle, which passes the check for zero and is caught
    // only when the kernel is asked for it.
    const int removed = make_surface(curved_net());
    kernel().delete_surface(removed);
    const auto acquired = bound._extract_real_boundaries(removed);
    EXPECT_TRUE(acquired.boundaries.empty());
    EXPECT_NE(acquired.error.find("not in the kernel"), std::string::npos) << acquired.error;
    const auto matches = bound.detect_matches(Json(removed), {Json(make_surface(curved_net()))}, {});
    EXPECT_TRUE(matches.empty());
}

// The counts are read after both surfaces exist, so any curve or surface that the analysis creates
// and does not delete shows up as a difference.
TEST(BoundaryAcquisition, AnalysisLeavesTheKernelCountsUnchanged)
{
    REQUIRE_KERNEL();
    const auto [left, right] = split_in_u(curved_net(), 0.5);
    const int a = make_surface(left);
    const int b = make_surface(right);
    const int curves = kernel().get_curves_count();
    const int surfaces = kernel().get_surfaces_count();
    const auto matches = detector().detect_matches_by_handles(a, {b}, {});
    EXPECT_FALSE(matches.empty());
    EXPECT_EQ(kernel().get_curves_count(), curves);
    EXPECT_EQ(kernel().get_surfaces_count(), surfaces);
}

// The same crease as above, measured at one middle sample per side. Both middles are (1, 0.5, 0),
// so the distance is zero and the normals still give cos 30°.
TEST(SimpleMatching, MiddleSamplesMeasured)
{
    REQUIRE_KERNEL();
    const double angle = std::numbers::pi / 6.0;
    const int flat = make_surface(flat_net({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    const int raised = make_surface(flat_net({1, 0, 0}, {std::cos(angle), 0, std::sin(angle)}, {0, 1, 0}));
    BoundaryDetector simple = detector();
    simple.set_simple_matching(true);
    const auto matches = simple.detect_matches_by_handles(flat, {raised}, {});
    const BoundaryMatch* crease = match_on(matches, u_max, u_min);
    ASSERT_NE(crease, nullptr);
    EXPECT_NEAR(crease->average_distance, 0.0, 1e-12);
    EXPECT_NEAR(crease->normal_alignment, std::cos(angle), 1e-9);
    EXPECT_EQ(crease->sample_points.size(), 1u);
}

} // namespace

namespace {

TEST(BoundaryDetectionInput, ThresholdsMustBePositiveNumbers)
{
    REQUIRE_KERNEL();
    const auto [left, right] = boundary_fixtures::split_in_u(boundary_fixtures::curved_net(), 0.5);
    const int a = boundary_fixtures::make_surface(left);
    const int b = boundary_fixtures::make_surface(right);
    // This local hides the function of the same name, so the kernel is bound by hand.
    constraint_system::BoundaryDetector detector;
    detector.tolvane = &boundary_fixtures::kernel();
    boundary_fixtures::LogCapture log;
    // NaN compares false with everything, so a plain test for "less than or equal to zero" would
    // let it through. The two halves do match under default parameters, so an empty result comes
    // from the threshold.
    for (double threshold : {0.0, -0.01, std::nan("")}) {
        constraint_system::DetectionParameters params;
        params.distance_threshold = threshold;
        EXPECT_TRUE(detector.detect_matches_by_handles(a, {b}, params).empty()) << threshold;
    }
    EXPECT_TRUE(log.has(LogLevel::error, "thresholds must be positive numbers"));
    // One value below the allowed range of 2 to 10000 and one above it. Both must give an error
    // text and no sides.
    for (int samples : {1, 1000000}) {
        const auto acquired = detector._extract_real_boundaries(a, samples);
        EXPECT_TRUE(acquired.boundaries.empty()) << samples;
        EXPECT_NE(acquired.error.find("a side takes 2 to 10000 samples"), std::string::npos) << acquired.error;
    }
}

} // namespace
