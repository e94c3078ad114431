// The point file reader and the cloud analyses, without window or kernel.
#include "dialogs/point_reconstruction/point_cloud_analysis.h"
#include "dialogs/point_reconstruction/point_file_import.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

using point_files::parse_point_text;

TEST(PointFileImport, SkipsCommentsBlankAndShortLinesAndReadsSeparatorsAlike)
{
    // Lines with one or two fields ("3", "8 9") are skipped, and a fourth field is ignored. The
    // last line mixes a tab with a comma and a blank, and adds an exponent, a plus sign and a
    // carriage return; it still reads as (-15, 2, 0.25).
    const PointList points = parse_point_text("# x y z\n\n   \n3\n1;2;3\n1,2,3\n  4 5 6 7\n8 9\n-1.5e1\t+2, 0.25\r\n");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], Eigen::Vector3d(1, 2, 3));
    EXPECT_EQ(points[1], Eigen::Vector3d(4, 5, 6));
    EXPECT_EQ(points[2], Eigen::Vector3d(-15, 2, 0.25));
}

TEST(PointFileImport, RefusesTheWholeFileNamingTheBadLine)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Three or more fields make a line count as a point, so a header without "#" is refused.
    // Semicolons mixed with blanks are refused too, and "3abc" is not cut down to 3.
    const Case cases[] = {
        {"# header\n\n1 2 3\n4 5\n# c\n1 1 1\nnan 1 2\n3 3 3\n", "line 7"},
        {"1 2 3\n1 inf 2\n", "line 2"},
        {"x y z\n1 2 3\n", "line 1"},
        {"1;2;3 4 5\n", "line 1"},
        {"1 2 3abc\n", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_point_text(c.text);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(PointCloudAnalysis, StatisticsAreThePopulationFigures)
{
    // In x the deviation is sqrt((1 + 1) / 2) = 1; dividing by n - 1 would give 1.414.
    const auto s = point_cloud_analysis::statistics_of({{0, 0, 0}, {2, 4, 6}});
    EXPECT_EQ(s.mean, Eigen::Vector3d(1, 2, 3));
    EXPECT_EQ(s.deviation, Eigen::Vector3d(1, 2, 3));
    EXPECT_EQ(s.minimum, Eigen::Vector3d(0, 0, 0));
    EXPECT_EQ(s.maximum, Eigen::Vector3d(2, 4, 6));
}

// A planar grid of 1,000 points, slightly jittered, with three points planted ten spacings off
// the plane: exactly those three are outliers, whatever their position in the list.
TEST(PointCloudAnalysis, FindsExactlyThePlantedOutliers)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    PointList points;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 25; ++j) {
            // Drawing into named variables fixes the order of the two draws, which the evaluation
            // of function arguments would leave open.
            const double dy = jitter(random);
            const double dx = jitter(random);
            points.emplace_back(i + dx, j + dy, 0.0);
        }
    }
    // Point (i, j) sits at 25 i + j, so these lie in the first, a middle and the last row of the
    // grid. The indices ascend because the comparison with the result depends on order.
    const std::vector<std::size_t> planted = {17, 503, 998};
    for (const std::size_t index : planted) {
        points[index].z() = 10.0;
    }
    const auto analysis = point_cloud_analysis::find_outliers(points, 3.0);
    EXPECT_EQ(analysis.outliers, planted);
    EXPECT_EQ(analysis.neighbours, point_cloud_analysis::outlier_neighbours);
    // Two points are too few to judge, and the answer is an empty list, not an error.
    EXPECT_TRUE(point_cloud_analysis::find_outliers({{0, 0, 0}, {1, 0, 0}}, 3.0).outliers.empty());
}
