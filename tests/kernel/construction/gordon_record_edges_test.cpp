// Which edges of a Gordon surface a neighbour's record is read on, at sizes from 1e-6 to 1e5 and a
// thousand sizes out. The network is z = x² / 4 over the unit square, whose normal turns along
// y = 0 by about x / 2 rad but not along x = 0 or x = 1: a record on y = 0 a little way from a
// corner asks a tangent plane the neighbouring edge does not give there, so it is made only when
// it is read on y = 0 alone, whatever the size, and one off the network by a share of its size is
// refused at every size alike.

#include "interface/registry_fixture.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <array>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using tolvane::test_support::Placement;
using tolvane::test_support::world3;

constexpr std::array<PlacedScene, 4> kScenes{{{"unit", 1.0, 0.0}, {"1e-6", 1e-6, 0.0}, {"1e-4 far", 1e-4, 1e3}, {"1e5 far", 1e5, 1e3}}};

struct RecordCase {
    PlacedScene scene;
    std::uint64_t seed = 0;
    double x = 0.0; // along y = 0
};

std::string caseName(const testing::TestParamInfo<RecordCase>& info)
{
    const RecordCase& c = info.param;
    return tolvane::test_support::identifier(std::string(c.scene.name) + "_turn_" + std::to_string(c.seed) + "_x_" + std::to_string(c.x));
}

class GordonRecordEdges : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    void SetUp() override
    {
        tolvane_test::RegistryTest::SetUp();
        place = tolvane::test_support::scenePlacement(GetParam().scene, GetParam().seed, Eigen::Vector3d(0.6, -0.48, 0.64));
        const std::vector<double> weights{1, 1, 1}, knots{0, 0, 0, 1, 1, 1};
        us[0] = tolvane::test_support::placedNurbs3(place, {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0.25}}, weights, knots, 2);
        us[1] = tolvane::test_support::placedNurbs3(place, {{0, 1, 0}, {0.5, 1, 0}, {1, 1, 0.25}}, weights, knots, 2);
        vs[0] = tolvane::test_support::placedLine3(place, {0, 0, 0}, {0, 1, 0});
        vs[1] = tolvane::test_support::placedLine3(place, {1, 0, 0.25}, {1, 1, 0.25});
    }

    // The network's own point and tangent plane on y = 0 at x, the point moved `off` sizes along
    // the normal and the normal turned by `tilt` rad about the edge.
    torvex::BoundaryConstraint record(double x, double off, double tilt) const
    {
        const Eigen::Vector3d su(1.0, 0.0, x / 2.0), sv(0.0, 1.0, 0.0);
        const Eigen::Vector3d normal = su.cross(sv).normalized();
        const Eigen::Vector3d turned = Eigen::AngleAxisd(tilt, su.normalized()) * normal;
        torvex::BoundaryConstraint c{};
        const Eigen::Vector3d p = world3(place, Eigen::Vector3d(x, 0.0, x * x / 4.0) + off * normal);
        const Eigen::Vector3d wu = place.scale * (place.turn * su), wv = place.scale * (place.turn * sv);
        const Eigen::Vector3d wn = place.turn * turned;
        for (int k = 0; k < 3; ++k) {
            c.position[k] = p[k];
            c.tangent_u[k] = wu[k];
            c.tangent_v[k] = wv[k];
            c.normal[k] = wn[k];
        }
        c.g0_valid = 1;
        c.g1_valid = 1;
        return c;
    }

    int build(const torvex::BoundaryConstraint& r)
    {
        return create_cos_enhanced_gordon_surface_c(2, 2, us, vs, nullptr, nullptr, const_cast<torvex::BoundaryConstraint*>(&r), 1, 1, 1.0);
    }

    Placement place;
    int us[2] = {}, vs[2] = {};
};

// Taken on y = 0 alone, where the network gives its tangent plane; at x = 0 or 1 itself, on both
// edges, which give the same plane there.
TEST_P(GordonRecordEdges, ARecordIsReadOnTheEdgesItLiesOn)
{
    ASSERT_GT(us[0], 0);
    EXPECT_GT(build(record(GetParam().x, 0.0, 0.0)), 0) << tolvane_test::lastError();
}

// A tangent plane 2e-3 rad off the network's, or a point a thousandth of the size off it, is
// refused at every size.
TEST_P(GordonRecordEdges, ARecordTheNetworkDoesNotMeetIsRefused)
{
    ASSERT_GT(us[0], 0);
    const std::vector<std::pair<torvex::BoundaryConstraint, std::string>> refused = {
        {record(GetParam().x, 0.0, 2e-3), "asks for a tangent plane"}, {record(GetParam().x, 1e-3, 0.0), "lies on no boundary"}};
    for (const auto& [r, why] : refused) {
        SCOPED_TRACE(why);
        EXPECT_EQ(build(r), -1);
        EXPECT_NE(tolvane_test::lastError().find(why), std::string::npos) << tolvane_test::lastError();
    }
}

std::vector<RecordCase> recordCases()
{
    std::vector<RecordCase> cases;
    for (const PlacedScene& scene : kScenes)
        for (const std::uint64_t seed : {1u, 2u})
            for (const double x : {0.0, 5e-3, 2e-2, 0.1, 0.5, 0.9, 0.98, 0.995, 1.0})
                cases.push_back({scene, seed, x});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, GordonRecordEdges, testing::ValuesIn(recordCases()), caseName);

} // namespace
