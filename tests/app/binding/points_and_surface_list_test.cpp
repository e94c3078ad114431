/*
 * Checks how the binding looks up and deletes points and lists surfaces, by the answers it returns
 * and the lines it logs. A lookup asks the kernel first and turns to point_storage when the kernel
 * can't answer, so the tests cover a kernel point, stored points and a binding with no library at
 * all. A handle found nowhere gives an empty optional, while a missing surface function gives
 * success = false with an error text.
 */
#include "binding_test_support.h"

#include "binding/binding_support.h"

namespace {

class PointsAndSurfaceList : public RealKernelTest {};

Json stored_point(double x, double y, double z) { return Json{{"x", x}, {"y", y}, {"z", z}, {"type", "point"}}; }

TEST_F(PointsAndSurfaceList, KernelPointsAreReadAndDeletedThroughTheKernel)
{
    const int point = api().create_point(1.5, -2, 3.25);
    // The stored points further down use 1000 and 1001, below this bound, so they can't be
    // mistaken for kernel points.
    ASSERT_GE(point, 2000);
    std::optional<Eigen::Vector3d> coordinates;
    std::string log = logged_by([&] { coordinates = binding->get_point_coordinates(point); });
    ASSERT_TRUE(coordinates);
    EXPECT_EQ(*coordinates, Eigen::Vector3d(1.5, -2, 3.25));
    EXPECT_EQ(occurrences(log, "Retrieved point " + std::to_string(point) +
                                   " coordinates from Native backend: [1.5, -2.0, 3.25]"),
              1);

    EXPECT_TRUE(binding->delete_point(point));
    // The first call removed the point, so a repeated delete has nothing left to find and reports
    // false.
    EXPECT_FALSE(binding->delete_point(point));
    log = logged_by([&] { coordinates = binding->get_point_coordinates(point); });
    EXPECT_FALSE(coordinates);
    EXPECT_EQ(occurrences(log, "Native backend get_point_coordinates failed for handle " + std::to_string(point) +
                                   ", error code: -3, trying Host fallback"),
              1);
    EXPECT_EQ(occurrences(log, "Point " + std::to_string(point) + " not found in Native backend or Host storage"), 1);
}

TEST_F(PointsAndSurfaceList, StoredPointsAnswerWhenTheKernelCannot)
{
    binding->point_storage[1000] = stored_point(4, 5, 6);
    // This entry has no x, so reading it fails; the lookup has to log the error and return empty
    // instead of passing an exception on.
    binding->point_storage[1001] = Json{{"y", 1.0}, {"z", 2.0}};
    std::optional<Eigen::Vector3d> coordinates;
    std::string log = logged_by([&] { coordinates = binding->get_point_coordinates(1000); });
    EXPECT_EQ(coordinates, Eigen::Vector3d(4, 5, 6));
    EXPECT_EQ(occurrences(log, "Retrieved point 1000 coordinates from Host storage: [4.0, 5.0, 6.0]"), 1);

    log = logged_by([&] { coordinates = binding->get_point_coordinates(1001); });
    EXPECT_FALSE(coordinates);
    EXPECT_EQ(occurrences(log, "Error getting point coordinates for handle 1001: "), 1);

    EXPECT_TRUE(binding->delete_point(1000));
    EXPECT_FALSE(binding->get_point_coordinates(1000));
    binding->point_storage.clear();
}

TEST_F(PointsAndSurfaceList, AvailableSurfacesListsWhatTheKernelHolds)
{
    AvailableSurfaces listing;
    std::string log = logged_by([&] { listing = binding->get_available_surfaces(); });
    EXPECT_TRUE(listing.success);
    EXPECT_TRUE(listing.surfaces.empty());
    EXPECT_TRUE(listing.error.empty());
    // A kernel without surfaces still counts as a success, with an empty list and no line about
    // handles.
    EXPECT_EQ(occurrences(log, "surface handles"), 0);

    std::vector<int> made;
    for (double height : {0.0, 1.0, 2.0}) {
        made.push_back(api().create_surface_plane(0, 0, height, 1, 0, 0, 0, 1, 0));
    }
    log = logged_by([&] { listing = binding->get_available_surfaces(); });
    ASSERT_TRUE(listing.success);
    auto listed = listing.surfaces;
    // The listing may come in any order, but made is compared as it was filled, so the kernel is
    // expected to hand out rising handles.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, made);
    EXPECT_EQ(occurrences(log, "📊 Retrieved 3 surface handles: " + binding_support::list_text(listing.surfaces)), 1);
}

TEST(PointsWithoutALibrary, OnlyTheStoreAnswers)
{
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    std::optional<Eigen::Vector3d> coordinates;
    std::string log = logged_by([&] { coordinates = binding.get_point_coordinates(1000); });
    EXPECT_FALSE(coordinates);
    EXPECT_EQ(occurrences(log, "Point 1000 not found in Native backend or Host storage"), 1);
    // The single mention is the one inside the not-found message, which shows that no failed
    // kernel call was logged before it.
    EXPECT_EQ(occurrences(log, "Native backend"), 1);

    binding.point_storage[1000] = stored_point(-1, 0, 1);
    EXPECT_EQ(binding.get_point_coordinates(1000), Eigen::Vector3d(-1, 0, 1));
    EXPECT_TRUE(binding.delete_point(1000));
    EXPECT_FALSE(binding.delete_point(1000));

    const AvailableSurfaces listing = binding.get_available_surfaces();
    EXPECT_FALSE(listing.success);
    EXPECT_EQ(listing.error, "get_all_surfaces function not available");
}

} // namespace
