// Native documents through the file manager on the real kernel: a model saved, cleared and opened
// again has the same geometry; a failed save keeps the previous file; a bad file keeps the model.
#include "rebuild_test_support.h"

#include "core/file_io.h"
#include "files/file_manager.h"
#include "files/native_json.h"

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<double> clamped_knots(int count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    const int inner = count - degree - 1;
    for (int k = 1; k <= inner; ++k) {
        // Uneven spacing, so that a rebuilt curve with uniform knots would not match.
        const double s = static_cast<double>(k) / (inner + 1);
        knots.push_back(s * s);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

class DocumentFileTest : public DocumentRebuildTest {
protected:
    void SetUp() override
    {
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        files.set_model(kernel, registry.get());
        files.path_prompt = [this](bool) { return std::optional<std::string>(path("model.torvex")); };
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
        files.partial_save_prompt = [this](const std::vector<std::string>& failures) {
            refused_failures = failures;
            return false;
        };
        files.partial_open_notice = [](const std::string&) {};
        QObject::connect(&files, &CADFileManager::file_error, [this](const std::string& error) { errors.push_back(error); });
    }
    void TearDown() override
    {
        clear();
        DocumentRebuildTest::TearDown();
    }

    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    // The only entity of the type in the registry.
    int handle_of(const std::string& type) const
    {
        const auto found = registry->get_entities_by_type(type);
        EXPECT_EQ(found.size(), 1U) << type;
        return found.empty() ? 0 : found.front().first;
    }
    std::vector<double> curve_knots(int handle) const
    {
        std::vector<double> knots(256);
        int count = 0;
        EXPECT_EQ(api().get_bspline_knot_vector_with_count(handle, knots.data(), 256, &count), 0);
        knots.resize(static_cast<std::size_t>(std::max(count, 0)));
        return knots;
    }
    std::vector<double> weights(int handle, bool surface) const
    {
        std::vector<double> values(4096);
        int count = 0;
        const int result = surface ? api().get_surface_weights(handle, values.data(), 4096, &count)
                                   : api().get_curve_weights(handle, values.data(), 4096, &count);
        EXPECT_EQ(result, 0);
        values.resize(static_cast<std::size_t>(std::max(count, 0)));
        return values;
    }

    QTemporaryDir folder;
    CADFileManager files;
    std::vector<std::string> errors;
    std::vector<std::string> refused_failures;
};

struct Sampled {
    std::vector<Point> points;
    std::vector<double> knots_u, knots_v, weights;
};

TEST_F(DocumentFileTest, SavedModelOpensWithTheSameGeometry)
{
    // A 56-point cubic B-spline (60 knots, uneven), a NURBS quarter circle, a Bezier curve, a
    // 40 x 40 B-spline net, a rational patch and a point.
    std::vector<double> polygon;
    for (int i = 0; i < 56; ++i) {
        polygon.insert(polygon.end(), {i * 0.5, std::sin(i * 0.3), 0.1 * i});
    }
    const auto knots60 = clamped_knots(56, 3);
    add(api().create_curve_bspline(polygon.data(), 56, knots60.data(), 60, 3), "bspline_curve");
    const double w = std::sqrt(0.5);
    const double quarter[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double quarter_w[] = {1, w, 1};
    const double quarter_k[] = {0, 0, 0, 1, 1, 1};
    add(api().create_curve_nurbs(quarter, 3, quarter_w, quarter_k, 6, 2), "nurbs_curve");
    const double bezier[] = {0, 0, 1, 1, 2, 1, 2, -1, 1, 3, 0, 1};
    add(api().create_curve_bezier(bezier, 4), "bezier_curve");
    std::vector<double> net;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            net.insert(net.end(), {static_cast<double>(j), static_cast<double>(i), std::sin(0.2 * i) * std::cos(0.3 * j)});
        }
    }
    const auto k40 = clamped_knots(40, 3);
    add(api().create_surface_bspline(net.data(), 40, 40, k40.data(), 44, k40.data(), 44, 3, 3), "bspline_surface");
    const double patch[] = {0, 0, 0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 2, 0, 0, 2, 1, 0, 2, 2, 0};
    const double patch_w[] = {1, 2, 1, 0.5, 3, 0.5, 1, 2, 1};
    const double patch_k[] = {0, 0, 0, 1, 1, 1};
    add(api().create_surface_nurbs(patch, 3, 3, patch_w, patch_k, 6, patch_k, 6, 2, 2), "nurbs_surface");
    add(api().create_point(1.5, -2.0, 3.25), "point");

    auto sample = [&] {
        std::map<std::string, Sampled> model;
        for (const char* type : {"bspline_curve", "nurbs_curve", "bezier_curve"}) {
            const int handle = handle_of(type);
            for (double s : samples(40)) {
                model[type].points.push_back(curve_point(handle, s));
            }
            if (std::string(type) != "bezier_curve") {
                model[type].knots_u = curve_knots(handle);
            }
        }
        model["nurbs_curve"].weights = weights(handle_of("nurbs_curve"), false);
        for (const char* type : {"bspline_surface", "nurbs_surface"}) {
            const int handle = handle_of(type);
            for (double s : samples(7)) {
                for (double t : samples(7)) {
                    model[type].points.push_back(surface_point(handle, s, t));
                }
            }
            model[type].knots_u = surface_knots(handle, true);
            model[type].knots_v = surface_knots(handle, false);
        }
        model["nurbs_surface"].weights = weights(handle_of("nurbs_surface"), true);
        double x = 0, y = 0, z = 0;
        api().get_point_coordinates(handle_of("point"), &x, &y, &z);
        model["point"].points.push_back({x, y, z});
        return model;
    };
    const auto before = sample();
    ASSERT_EQ(before.at("bspline_curve").knots_u.size(), 60U);

    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    clear();
    ASSERT_TRUE(registry->entities.empty());
    ASSERT_TRUE(files.open_file(path("model.torvex"))) << (errors.empty() ? "" : errors.back());
    EXPECT_FALSE(files.model_differs_from_document) << files.last_open_summary;
    ASSERT_EQ(registry->entities.size(), 6U) << files.last_open_summary;
    const auto after = sample();

    for (const auto& [type, original] : before) {
        const Sampled& reopened = after.at(type);
        ASSERT_EQ(reopened.points.size(), original.points.size()) << type;
        for (std::size_t k = 0; k < original.points.size(); ++k) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(reopened.points[k][c], original.points[k][c], 1e-12) << type << " sample " << k;
            }
        }
        EXPECT_EQ(reopened.knots_u, original.knots_u) << type;
        EXPECT_EQ(reopened.knots_v, original.knots_v) << type;
        EXPECT_EQ(reopened.weights, original.weights) << type;
    }
    // The quarter circle is still on its circle.
    for (const Point& p : after.at("nurbs_curve").points) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12);
    }
}

TEST_F(DocumentFileTest, FailedSaveLeavesThePreviousFileAsItWas)
{
    add(api().create_curve_line(0, 0, 0, 1, 2, 3), "line");
    ASSERT_TRUE(files.save_as_file());
    const std::string saved = file_io::read_text_file(path("model.torvex"));

    // An entity the kernel no longer holds cannot be written: the user refuses the partial save.
    const int ghost = add(api().create_curve_bezier(std::array<double, 6>{0, 0, 0, 1, 1, 1}.data(), 2), "bezier_curve");
    api().delete_curve(ghost);
    EXPECT_FALSE(files.save_document());
    ASSERT_EQ(refused_failures.size(), 1U);
    EXPECT_NE(refused_failures[0].find(std::to_string(ghost)), std::string::npos) << refused_failures[0];
    EXPECT_EQ(file_io::read_text_file(path("model.torvex")), saved);

    // A target that cannot be written (its folder is a file): the old document stays whole.
    registry->delete_entity(ghost);
    files.current_file_path = path("model.torvex/inner.torvex");
    EXPECT_FALSE(files.save_document());
    EXPECT_EQ(file_io::read_text_file(path("model.torvex")), saved);
}

TEST_F(DocumentFileTest, BadFilesLeaveTheModelUntouched)
{
    const int line = add(api().create_curve_line(0, 0, 0, 1, 1, 1), "line");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"invalid.torvex", "{\"file_format\": \"Torvex_Professional\", \"entities\": {"},
        {"foreign.torvex", "{\"file_format\": \"Other\", \"entities\": {}}"},
        {"list.torvex", "[1, 2, 3]"},
        {"empty.torvex", ""},
    };
    for (const auto& c : cases) {
        std::ofstream(path(c.name)) << c.text;
        errors.clear();
        EXPECT_FALSE(files.open_file(path(c.name))) << c.name;
        EXPECT_FALSE(errors.empty()) << c.name;
        ASSERT_EQ(registry->entities.size(), 1U) << c.name;
        EXPECT_TRUE(registry->entities.contains(line)) << c.name;
        EXPECT_EQ(api().get_curve_type(line) >= 0, true) << c.name;
    }
    EXPECT_FALSE(files.open_file(path("missing.torvex")));
    EXPECT_EQ(registry->entities.size(), 1U);
    EXPECT_FALSE(files.current_file_path.has_value());
}

TEST(NativeJson, NonFiniteNumbersAreWrittenAsBareWordsAndReadBack)
{
    const Json document{{"values", {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.5}}, {"text", "NaN Infinity"}};
    const std::string text = native_json::dump(document);
    EXPECT_NE(text.find("NaN,"), std::string::npos) << text;
    EXPECT_NE(text.find("-Infinity,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"NaN Infinity\""), std::string::npos) << text;
    const Json back = native_json::parse(text);
    EXPECT_TRUE(std::isnan(back["values"][0].get<double>()));
    EXPECT_EQ(back["values"][1].get<double>(), HUGE_VAL);
    EXPECT_EQ(back["values"][2].get<double>(), -HUGE_VAL);
    EXPECT_EQ(back["values"][3].get<double>(), 1.5);
    EXPECT_EQ(back["text"], "NaN Infinity");
    EXPECT_THROW(native_json::parse("{\"a\": Nonsense}"), Json::exception);
}

} // namespace
