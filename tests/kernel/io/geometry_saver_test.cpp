/*
 * Saves surfaces, curves and points through GeometrySaver into a temporary folder, then reads the
 * files back as JSON and compares them with the input. The fixture owns that folder and supplies
 * the sample geometry, while expectDocumentKeys checks the frame that the documents have in
 * common, leaving the records to the individual tests. Raw text is read where the notation of
 * numbers matters, and the files in the folder are counted where leftovers would matter. The last
 * fixture test runs the foundation's dump functions beside direct saves; it flips the shared debug
 * switch and puts it back at the end.
 */
#include "surfaces/geometry_saver.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <regex>
#include <sstream>
#include <string>

namespace orn::utils {
namespace {

namespace fs = std::filesystem;
using foundation::Point3D;
using foundation::Vector3D;
using Json = nlohmann::ordered_json;

// GoogleTest builds a new fixture object for each test, so documents of one test cannot be seen or
// counted by another.
class GeometrySaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("geometry_saver_test_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    // This runs after a failed fatal assertion too, so a broken test leaves no folder behind.
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // A file that cannot be opened yields an empty string; parse then throws on it, which fails
    // the test instead of passing on an empty document.
    static std::string read(const std::string& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // ordered_json keeps members in the order of the file. A plain json object would sort them by
    // key and make the order check in expectDocumentKeys meaningless.
    static Json parse(const std::string& file) { return Json::parse(read(file)); }

    // Only the documents themselves: no temporary file is left behind.
    std::size_t fileCount() const
    {
        // The count covers every direct entry of the folder, whatever its name, so a forgotten
        // temporary file raises it.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    // A bilinear patch of 2 × 2 points whose coordinates probe number output: a third that must be
    // rounded, a large and a tiny value that call for exponents. The x argument moves one corner,
    // which gives a second, different surface when a test needs one.
    static geometry::BSplineSurface surface(double x = 1.0 / 3.0)
    {
        std::vector<std::vector<Point3D>> net = {{{0, 0, 0}, {0, 1, 0.1}}, {{1, 0, 2.5e7}, {x, 1, -0.0000025}}};
        return geometry::BSplineSurface(net, {0, 0, 1, 1}, {0, 0, 1, 1}, 1, 1);
    }

    // The interval is [2, 5], not [0, 1], so a writer that sampled over the unit interval would
    // give wrong points. The clamped ends make the curve start at (0, 0, 0) and finish at (4, 0,
    // 0).
    static geometry::BSplineCurve curve()
    {
        return geometry::BSplineCurve({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 0, 0}}, {2, 2, 2, 2, 5, 5, 5, 5}, 3);
    }

    fs::path folder;
};

// Holds for any record count, zero included: count 0 expects no entities and a next id of 1, count
// 4 expects next id 5. Members are read with at(), so a missing one throws and fails the test.
void expectDocumentKeys(const Json& doc, int count)
{
    EXPECT_EQ(doc.at("file_format"), "Torvex_Professional");
    EXPECT_EQ(doc.at("version"), "1.0");
    EXPECT_EQ(doc.at("source"), "Native GeometrySaver Backend");
    // regex_match must cover the whole string, so fractions of a second or a zone suffix would
    // fail.
    EXPECT_TRUE(std::regex_match(doc.at("created").get<std::string>(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")));
    EXPECT_EQ(doc.at("entities").size(), static_cast<std::size_t>(count));
    EXPECT_EQ(doc.at("view_settings").at("zoom_level"), 1.0);
    EXPECT_EQ(doc.at("metadata").at("entity_count"), count);
    EXPECT_EQ(doc.at("metadata").at("next_entity_id"), count + 1);
    EXPECT_EQ(doc.at("metadata").at("backend_saved"), true);
    const std::vector<std::string> order = {"file_format", "version", "created", "source",
                                            "entities",    "view_settings", "metadata"};
    // Comparing the list of keys checks their order and also that no further top-level member has
    // been added.
    std::vector<std::string> keys;
    for (const auto& item : doc.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, order);
}

TEST_F(GeometrySaverTest, SurfaceDocumentCarriesTheNativeKeys)
{
    ASSERT_TRUE(GeometrySaver::saveBSplineSurface(surface(), path("s.torvex"), "Patch", ""));
    const Json doc = parse(path("s.torvex"));
    expectDocumentKeys(doc, 1);
    // Records are keyed by their number as text, counted from 1.
    const Json& record = doc.at("entities").at("1");
    EXPECT_EQ(record.at("type"), "bspline_surface");
    EXPECT_EQ(record.at("handle"), 49000);
    EXPECT_EQ(record.at("name"), "Patch");
    EXPECT_EQ(record.at("visible"), true);
    const Json& p = record.at("properties");
    EXPECT_EQ(p.at("u_degree"), 1);
    EXPECT_EQ(p.at("u_points"), 2);
    EXPECT_EQ(p.at("v_count"), 2);
    EXPECT_EQ(p.at("control_points").size(), 4u);
    // The net is flattened with v fastest, so entry 2 is net[1][0], the point (1, 0, 2.5e7).
    EXPECT_EQ(p.at("control_points")[2], Json::parse("[1, 0, 2.5e+07]"));
    EXPECT_EQ(p.at("u_knots"), Json::parse("[0, 0, 1, 1]"));
    EXPECT_EQ(p.at("type"), "bspline_surface");
    EXPECT_EQ(p.at("debug_context"), "") << "written even when empty";
    EXPECT_FALSE(record.contains("geometry"));

    // Six significant digits in the stream's default notation.
    const std::string text = read(path("s.torvex"));
    // The raw text is searched because parsing would lose the notation. The third is an x and is
    // followed by a comma; the other three values are z coordinates, last in their array, and have
    // none.
    EXPECT_NE(text.find("            0.333333,\n"), std::string::npos);
    EXPECT_NE(text.find("            2.5e+07\n"), std::string::npos);
    EXPECT_NE(text.find("            -2.5e-06\n"), std::string::npos);
    EXPECT_NE(text.find("            0.1\n"), std::string::npos);
    EXPECT_EQ(fileCount(), 1u);
}

TEST_F(GeometrySaverTest, TextsAreEscaped)
{
    // The name needs four kinds of escape. A raw line end or tab inside a string is invalid JSON,
    // so a missed escape fails in parse, and a wrong one fails the comparison with the input.
    const std::string name = "quote \" backslash \\ line\nend\ttab";
    ASSERT_TRUE(GeometrySaver::saveBSplineSurface(surface(), path("e.torvex"), name, "ctx \"x\""));
    const Json doc = parse(path("e.torvex"));
    EXPECT_EQ(doc.at("entities").at("1").at("name"), name);
    EXPECT_EQ(doc.at("entities").at("1").at("properties").at("debug_context"), "ctx \"x\"");
}

TEST_F(GeometrySaverTest, CurveRecordFollowsTheCurvesInterval)
{
    const geometry::BSplineCurve c = curve();
    ASSERT_TRUE(GeometrySaver::saveBSplineCurve(c, path("c.torvex"), "Spine", "why"));
    const Json doc = parse(path("c.torvex"));
    expectDocumentKeys(doc, 1);
    const Json& record = doc.at("entities").at("1");
    EXPECT_EQ(record.at("type"), "bspline");
    EXPECT_EQ(record.at("handle"), 20900);
    // Curve records nest a second properties object inside the first, whereas the surface record
    // above keeps its values one level up.
    const Json& p = record.at("properties").at("properties");
    EXPECT_EQ(p.at("start_point"), Json::parse("[0, 0, 0]"));
    EXPECT_EQ(p.at("end_point"), Json::parse("[4, 0, 0]"));
    EXPECT_EQ(p.at("degree"), 3);
    EXPECT_EQ(p.at("vertex_count"), 4);
    EXPECT_EQ(p.at("knots").size(), 8u);
    EXPECT_EQ(p.at("debug_context"), "why");
    const Json& g = record.at("geometry");
    EXPECT_EQ(g.at("curve_type"), 4);
    EXPECT_EQ(g.at("num_points"), 100);
    // The size check is fatal because entry 50 and the last entry are read below.
    ASSERT_EQ(g.at("tessellation_points").size(), 100u);
    EXPECT_EQ(g.at("tessellation_points").back(), Json::parse("[4, 0, 0]"));
    // The 100 samples divide the interval into 99 steps, so sample 50 lies at 2 + 3 · 50 / 99,
    // about 3.515. The point is evaluated here and compared within 1e-5, since six written digits
    // round a coordinate between 1 and 10 by up to 5e-6.
    const Point3D mid = c.evaluate(2.0 + 3.0 * 50 / 99.0);
    const Json& sample = g.at("tessellation_points")[50];
    EXPECT_NEAR(sample[0].get<double>(), mid.x(), 1e-5);
    EXPECT_NEAR(sample[1].get<double>(), mid.y(), 1e-5);
}

TEST_F(GeometrySaverTest, OffsetAndRollingBallSets)
{
    // The distances differ in size and sign, so the second record shows whether each surface got
    // its own: record 2 must hold -2.0, not 1.5.
    ASSERT_TRUE(GeometrySaver::saveOffsetSurfaces(surface(), surface(0.5), path("o.torvex"), "ctx", 1.5, -2.0));
    const Json offsets = parse(path("o.torvex"));
    expectDocumentKeys(offsets, 2);
    EXPECT_EQ(offsets.at("entities").at("2").at("name"), "DEBUG_Offset2_ctx");
    EXPECT_EQ(offsets.at("entities").at("2").at("handle"), 49002);
    EXPECT_EQ(offsets.at("entities").at("2").at("properties").at("offset_distance"), -2.0);
    EXPECT_EQ(offsets.at("entities").at("2").at("properties").at("surface_id"), 2);

    // The set holds four records in the order of the arguments: two offset surfaces, the spine and
    // the final surface. That is why the spine is read as entity 3 and the blend as entity 4.
    ASSERT_TRUE(
        GeometrySaver::saveRollingBallDebugSet(surface(), surface(), curve(), surface(), path("r.torvex"), 2.5));
    const Json set = parse(path("r.torvex"));
    expectDocumentKeys(set, 4);
    // The radius appears in the name with six decimals, so 2.5 becomes 2.500000.
    EXPECT_EQ(set.at("entities").at("3").at("name"), "RB_Spine_r2.500000");
    EXPECT_EQ(set.at("entities").at("3").at("properties").at("properties").at("curve_type"), "rolling_ball_spine");
    EXPECT_EQ(set.at("entities").at("4").at("properties").at("debug_context"), "Rolling Ball Blend - Final Surface");
}

TEST_F(GeometrySaverTest, PointDocuments)
{
    // No points is a valid input: the save succeeds and writes a complete document without
    // entities.
    ASSERT_TRUE(GeometrySaver::saveIntersectionPoints({}, path("none.torvex"), "ctx"));
    const Json none = parse(path("none.torvex"));
    expectDocumentKeys(none, 0);

    ASSERT_TRUE(GeometrySaver::saveIntersectionPoints({{1, 2, 3}, {4, 5, 6}}, path("p.torvex"), "hits"));
    const Json points = parse(path("p.torvex"));
    expectDocumentKeys(points, 2);
    const Json& second = points.at("entities").at("2");
    // Handles and labels count differently: the second point has handle 2001, while its name and
    // its intersection_index both say 2.
    EXPECT_EQ(second.at("handle"), 2001);
    EXPECT_EQ(second.at("name"), "IntersectionPoint_2");
    EXPECT_EQ(second.at("properties").at("intersection_index"), 2);
    EXPECT_EQ(second.at("properties").at("properties").at("coordinates"), Json::parse("[4, 5, 6]"));
    EXPECT_EQ(second.at("geometry").at("coordinates"), Json::parse("[4, 5, 6]"));

    // The rows have different lengths, 2 and 3 points, so a writer that assumed a rectangular grid
    // would miss a point or read past a row.
    const std::vector<std::vector<Point3D>> grid = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}};
    ASSERT_TRUE(GeometrySaver::saveOffsetPointsGrid(grid, path("g.torvex"), "grid"));
    const Json g = parse(path("g.torvex"));
    expectDocumentKeys(g, 5);
    // Records run on through the rows, while names count rows and columns from 0. Record 5 is
    // therefore row 1, column 2, and record 3 is row 1, column 0, which gives grid_u 1.
    EXPECT_EQ(g.at("entities").at("5").at("handle"), 2504);
    EXPECT_EQ(g.at("entities").at("5").at("name"), "OffsetPoint_1_2");
    EXPECT_EQ(g.at("entities").at("3").at("properties").at("grid_u"), 1);
}

TEST_F(GeometrySaverTest, CurveCollectionReadsTheRegistryItIsGiven)
{
    std::unordered_map<int, std::shared_ptr<geometry::Curve>> registry;
    // The angles decide the record type: a full turn becomes a closed circle, while the same class
    // with the angles 0 to 1 below becomes an arc.
    registry[20001] = std::make_shared<geometry::CircleCurve>(Point3D(1, 0, 0), 2.0, Vector3D::unitZ(), 0.0,
                                                               2.0 * std::numbers::pi);
    registry[20002] = std::make_shared<geometry::LineCurve>(Point3D(0, 0, 0), Point3D(1, 1, 1));
    registry[20003] = std::make_shared<geometry::CircleCurve>(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 1.0);
    registry[20004] = std::make_shared<geometry::BSplineCurve>(curve());
    // This has the same shape as the curve under 20004, so it is the curve's class, not its
    // geometry, that leaves it without a record.
    registry[20005] = std::make_shared<geometry::NurbsCurve>(geometry::NurbsCurve::fromBSpline(curve()));

    // The unknown handle sits second in the list, which separates two ways of counting: record
    // keys count what is written, names use the position in the list from 0. The line is at
    // position 2 and becomes record 2, Vector_2; the circle is at position 0 and becomes record 1,
    // CrossSection_0.
    ASSERT_TRUE(GeometrySaver::saveCurveCollection({20001, 29999, 20002, 20003, 20004, 20005}, path("k.torvex"), "net",
                                                   registry));
    const Json doc = parse(path("k.torvex"));
    expectDocumentKeys(doc, 4); // the unknown handle and the NURBS curve give no record
    const Json& entities = doc.at("entities");
    EXPECT_EQ(entities.at("1").at("type"), "circle");
    EXPECT_EQ(entities.at("1").at("handle"), 20001);
    EXPECT_EQ(entities.at("1").at("name"), "CrossSection_0");
    EXPECT_EQ(entities.at("1").at("properties").at("is_closed"), true);
    EXPECT_EQ(entities.at("1").at("properties").at("debug_context"), "net");
    EXPECT_EQ(entities.at("1").at("geometry").at("tessellation_points").size(), 100u);
    EXPECT_EQ(entities.at("2").at("type"), "line");
    EXPECT_EQ(entities.at("2").at("name"), "Vector_2");
    EXPECT_EQ(entities.at("2").at("geometry").at("end"), Json::parse("[1, 1, 1]"));
    EXPECT_EQ(entities.at("3").at("type"), "arc");
    EXPECT_EQ(entities.at("3").at("properties").at("end_angle"), 1.0);
    EXPECT_FALSE(entities.at("3").contains("geometry"));
    EXPECT_EQ(entities.at("4").at("type"), "bspline");
    EXPECT_EQ(entities.at("4").at("name"), "CrossSection_4");

    // The lookup form serves any registry; an empty context leaves the circle's member out.
    ASSERT_TRUE(GeometrySaver::saveCurveCollection(
        {7}, path("l.torvex"), "", [&](int) -> const geometry::Curve* { return registry[20001].get(); }));
    // The lookup ignores its argument, so handle 7, which the registry does not hold, still
    // resolves to the circle.
    EXPECT_FALSE(parse(path("l.torvex")).at("entities").at("1").at("properties").contains("debug_context"));
}

TEST_F(GeometrySaverTest, FailuresAreReportedAndLeaveTheTargetAlone)
{
    // The saver reports the missing folder by returning false; it does not create the folder.
    EXPECT_FALSE(GeometrySaver::saveBSplineSurface(surface(), path("missing/folder/s.torvex"), "n", "c"));

    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the saver tries the same path.
        std::ofstream(path("keep.torvex")) << "previous";
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN is in the second point, behind a valid one, so a writer that sent records straight
    // to the target would already have destroyed the old text.
    EXPECT_FALSE(GeometrySaver::saveIntersectionPoints({{0, 0, 0}, {nan, 0, 0}}, path("keep.torvex"), "c"))
        << "JSON has no NaN";
    EXPECT_EQ(read(path("keep.torvex")), "previous");
    EXPECT_EQ(fileCount(), 1u) << "no temporary file is left";

    // With valid input the same path is accepted and the earlier text gives way to the new
    // document, so an existing file is no obstacle.
    ASSERT_TRUE(GeometrySaver::saveIntersectionPoints({{0, 0, 0}}, path("keep.torvex"), "c"));
    expectDocumentKeys(parse(path("keep.torvex")), 1);
    EXPECT_EQ(fileCount(), 1u);
}

// The dumps of every floor reach this writer through the foundation's route, which writes only
// while the debug switch is on; what it writes is the writer's own document.
TEST_F(GeometrySaverTest, DumpsReachTheWriterOnlyWhileTheSwitchIsOn)
{
    // Each case pairs a dump with the direct save of the same arguments. A change to one of the
    // two calls must be made in the other, or the documents will differ for that reason alone.
    struct Case {
        const char* label;
        std::function<bool(const std::string&)> dump;
        std::function<bool(const std::string&)> direct;
    };
    const geometry::LineCurve line(Point3D(0, 0, 0), Point3D(1, 2, 3));
    // Only handle 7 is known. The collection case also asks for 8, which takes the dump and the
    // direct save through the null result as well.
    const auto lookup = [&](int handle) -> const geometry::Curve* { return handle == 7 ? &line : nullptr; };
    const std::vector<std::vector<Point3D>> grid = {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}}};
    // The lambdas capture by reference, so line, lookup and grid must outlive the loop that calls
    // them.
    const std::vector<Case> cases = {
        {"surface", [&](const std::string& p) { return foundation::dumpSurface(surface(), p, "S", "why"); },
         [&](const std::string& p) { return GeometrySaver::saveBSplineSurface(surface(), p, "S", "why"); }},
        {"curve", [&](const std::string& p) { return foundation::dumpCurve(curve(), p, "C", "why"); },
         [&](const std::string& p) { return GeometrySaver::saveBSplineCurve(curve(), p, "C", "why"); }},
        {"offsets",
         [&](const std::string& p) { return foundation::dumpOffsetSurfaces(surface(), surface(2), p, "o", 1, -1); },
         [&](const std::string& p) { return GeometrySaver::saveOffsetSurfaces(surface(), surface(2), p, "o", 1, -1); }},
        {"points", [&](const std::string& p) { return foundation::dumpIntersectionPoints({{1, 2, 3}}, p, "x"); },
         [&](const std::string& p) { return GeometrySaver::saveIntersectionPoints({{1, 2, 3}}, p, "x"); }},
        {"grid", [&](const std::string& p) { return foundation::dumpOffsetPointsGrid(grid, p, "g"); },
         [&](const std::string& p) { return GeometrySaver::saveOffsetPointsGrid(grid, p, "g"); }},
        {"collection", [&](const std::string& p) { return foundation::dumpCurveCollection({7, 8}, p, "k", lookup); },
         [&](const std::string& p) { return GeometrySaver::saveCurveCollection({7, 8}, p, "k", lookup); }},
    };
    // Only the clock's members may differ between two documents written one after the other.
    const auto timeless = [](Json doc) {
        // The document is taken by value, so the members are removed from a copy. Without this,
        // two saves on either side of a second's change would compare unequal.
        doc.erase("created");
        for (auto& [key, record] : doc.at("entities").items()) {
            record.erase("creation_time");
        }
        return doc;
    };
    // The old state is read here, before the first change, and the destructor restores it even
    // when a fatal assertion leaves the test early. Otherwise later tests in the process would
    // inherit the switch.
    struct SwitchRestorer {
        bool was = foundation::debugOutputEnabled();
        ~SwitchRestorer() { foundation::setDebugOutputEnabled(was); }
    } restorer;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string dumped = path(std::string(c.label) + "_dump.torvex");
        const std::string direct = path(std::string(c.label) + "_direct.torvex");
        // The switch is off first, while the file does not exist yet, so its absence proves that
        // nothing was written. The same call with the switch on must then create it.
        foundation::setDebugOutputEnabled(false);
        EXPECT_FALSE(c.dump(dumped));
        EXPECT_FALSE(fs::exists(dumped));
        foundation::setDebugOutputEnabled(true);
        ASSERT_TRUE(c.dump(dumped));
        ASSERT_TRUE(c.direct(direct));
        EXPECT_EQ(timeless(parse(dumped)), timeless(parse(direct)));
    }

    const std::string text = path("report.txt");
    foundation::setDebugOutputEnabled(false);
    EXPECT_FALSE(foundation::dumpText(text, "line\n"));
    EXPECT_FALSE(fs::exists(text));
    foundation::setDebugOutputEnabled(true);
    ASSERT_TRUE(foundation::dumpText(text, "line\n"));
    EXPECT_EQ(read(text), "line\n");
    // The switch is still on here, so false also reports a failed write, not just a disabled dump.
    EXPECT_FALSE(foundation::dumpText(path("missing/folder/report.txt"), "x"));
}

TEST(GeometrySaverNames, TimestampedFilename)
{
    // The prefix is kept as given, slash included; then come an underscore, eight digits, an
    // underscore, six digits and the extension after a dot. Only a name is built, so this test
    // needs no folder and no fixture.
    const std::string name = GeometrySaver::generateTimestampedFilename("dump/extension", "torvex");
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(dump/extension_\d{8}_\d{6}\.torvex)"))) << name;
}

} // namespace
} // namespace orn::utils
