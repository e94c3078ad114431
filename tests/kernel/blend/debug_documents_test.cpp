/*
 * Checks that saveContactPointTriplets writes its JSON document into the working directory with
 * the kernel's debug output on and writes nothing with it off. Each save runs inside a scratch
 * directory, so whatever it leaves there can be counted and then parsed back. The debug switch
 * outlasts the call that sets it, so the test sets it before each round of saves.
 */
#include "blend/rolling_ball_blend.h"
#include "interface/tolvane.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using orn::foundation::Point3D;
using orn::geometry::blend::ContactPoint;
using orn::geometry::blend::RollingBallBlendOrchestrator;

// Files the body leaves in a fresh working directory, which is removed afterwards.
template <typename Body>
std::vector<std::filesystem::path> filesWrittenBy(Body body)
{
    const auto previous = std::filesystem::current_path();
    const auto scratch = std::filesystem::temp_directory_path() / "blend_debug_documents";
    // Files left by an earlier run would be counted as the body's own.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    body();
    std::vector<std::filesystem::path> files;
    // The paths carry the scratch directory in front, so they still open once the working
    // directory is put back.
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        files.push_back(entry.path());
    std::filesystem::current_path(previous);
    return files;
}

ContactPoint contact(const Point3D& position, const Point3D& center)
{
    ContactPoint c;
    c.position = position;
    c.center = center;
    c.converged = true;
    return c;
}

TEST(ContactTriplets, WrittenOnlyWithTheDebugOutputOnAndReadBack)
{
    const std::vector<ContactPoint> first = {contact(Point3D(1, 0, 0), Point3D(1, 0, 1)),
                                             contact(Point3D(1, 1, 0), Point3D(1, 1, 1))};
    const std::vector<ContactPoint> second = {contact(Point3D(0, 0, 1), Point3D(1, 0, 1)),
                                              contact(Point3D(0, 1, 1), Point3D(1, 1, 1))};
    set_kernel_debug_output(0);
    EXPECT_TRUE(filesWrittenBy([&] { RollingBallBlendOrchestrator::saveContactPointTriplets(first, second); }).empty());

    set_kernel_debug_output(1);
    const auto files = filesWrittenBy([&] {
        RollingBallBlendOrchestrator::saveContactPointTriplets(first, second);
        RollingBallBlendOrchestrator::saveContactPointTriplets(first, {second.front()}); // mismatched: nothing
    });
    // Switched off ahead of the assertions, since a failed ASSERT returns at once and would leave
    // it on.
    set_kernel_debug_output(0);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("debug_contact_point_triplets_", 0), 0u);
    std::ifstream in(files[0]);
    const auto document = nlohmann::json::parse(in);
    // Two pairs at three entities each make 6, numbered from 1, so the next id is 7. Had the
    // mismatched call replaced the file, this count would differ.
    EXPECT_EQ(document["metadata"]["entity_count"], 6);
    EXPECT_EQ(document["metadata"]["next_entity_id"], 7);
    EXPECT_EQ(document["entities"]["4"]["name"], "Spine_1");
    EXPECT_EQ(document["entities"]["4"]["handle"], 1004);
    // The contacts of the first list have z = 0, so a 1 here shows that entity 6 is not one of
    // them.
    EXPECT_EQ(document["entities"]["6"]["geometry"]["coordinates"][2], 1.0);
    std::filesystem::remove_all(files[0].parent_path());
}

} // namespace
