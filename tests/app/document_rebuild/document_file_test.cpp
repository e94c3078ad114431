// Native documents through the file manager on the real kernel: a model saved, cleared and opened
// again has the same geometry; a failed save keeps the previous file; a bad file keeps the model.
#include "files/document_geometry.h"
#include "rebuild_test_support.h"

#include "support/file_io.h"
#include "files/file_manager.h"
#include "files/native_json.h"

#include <QTemporaryDir>
#include <vtkActor.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <string>

namespace {

// Drives CADFileManager through saving, clearing and opening against a live kernel and registry,
// then compares what comes back. The fixture swaps the manager's dialogs for callbacks that give
// fixed answers and record what they were told, so the tests run unattended and can assert on the
// messages. Reopened objects get new handles, so tests find them by type and compare sampled
// points, knots, weights or saved entries taken before clear() and after the open. Two tests need
// no kernel and check the JSON text alone; the last compares a masked document with a stored one.
constexpr double pi = 3.14159265358979323846;

// Builds a clamped knot vector of count + degree + 1 values: degree + 1 zeros, the interior knots,
// degree + 1 ones. For 56 points of degree 3 that is 4 + 52 + 4 = 60, the length the callers pass
// to the kernel as a literal, so changing a point count means changing that literal too.
std::vector<double> clamped_knots(int count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    // With count equal to degree + 1 this is zero, the loop is skipped and the result is the knot
    // vector of a single Bezier segment.
    const int inner = count - degree - 1;
    for (int k = 1; k <= inner; ++k) {
        // Uneven spacing, so that a rebuilt curve with uniform knots would not match.
        const double s = static_cast<double>(k) / (inner + 1);
        // Squaring keeps the interior knots strictly increasing between 0 and 1 while bunching
        // them towards 0: with 52 of them the first is (1/53)², the last (52/53)².
        knots.push_back(s * s);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

class DocumentFileTest : public DocumentRebuildTest {
protected:
    // The base fixture goes first because set_model needs its kernel and registry. Every prompt
    // the manager may raise is then answered here; a test that needs another answer assigns its
    // own callback later, which lasts until that test ends because each test gets a fresh fixture.
    void SetUp() override
    {
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        files.set_model(kernel, registry.get());
        files.path_prompt = [this](bool) { return std::optional<std::string>(path("model.torvex")); };
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
        // Records the list of entities that could not be written and answers no, so by default a
        // partial save is refused. A test reads refused_failures to see which entity was named, or
        // replaces this callback to accept the partial save.
        files.partial_save_prompt = [this](const std::vector<std::string>& failures) {
            refused_failures = failures;
            return false;
        };
        files.partial_open_notice = [](const std::string&) {};
        files.open_error_notice = [this](const std::string& text) { open_errors.push_back(text); };
        QObject::connect(&files, &CADFileManager::file_error, [this](const std::string& error) { errors.push_back(error); });
        files.save_notice = [this](QMessageBox::Icon icon, const std::string& title, const std::string& text) {
            save_notices.push_back({icon, title, text});
        };
    }
    void TearDown() override
    {
        // The model is emptied while the base fixture's kernel and registry are still up, so this
        // has to stay ahead of the base TearDown.
        clear();
        DocumentRebuildTest::TearDown();
    }

    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    // The only entity of the type in the registry.
    int handle_of(const std::string& type) const
    {
        // Reopening assigns new handles, so tests look an object up by type instead of keeping its
        // number. This works only while the model holds one entity of the type: with none the
        // expectation fails and 0 is returned, with several it fails and the first is used.
        const auto found = registry->get_entities_by_type(type);
        EXPECT_EQ(found.size(), 1U) << type;
        return found.empty() ? 0 : found.front().first;
    }
    std::vector<double> curve_knots(int handle) const
    {
        // The buffer is sized for the largest curve used here, 60 knots, with room to spare. The
        // kernel reports how many values it wrote and the vector is cut to that count, so vectors
        // from two curves can be compared directly, length included.
        std::vector<double> knots(256);
        int count = 0;
        EXPECT_EQ(api().get_bspline_knot_vector_with_count(handle, knots.data(), 256, &count), 0);
        // A negative count is raised to 0 before the cast, since as std::size_t it would become a
        // huge size.
        knots.resize(static_cast<std::size_t>(std::max(count, 0)));
        return knots;
    }
    // Reads the weights of a curve or of a surface through the matching kernel call, both of which
    // report success as 0. The result is trimmed to the reported count: 3 values for the quarter
    // circle, 9 for the 3 x 3 patch.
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

    // Declared before the manager, so it is destroyed after it: the directory and the files in it
    // outlast the object that reads and writes them.
    QTemporaryDir folder;
    CADFileManager files;
    std::vector<std::string> errors;
    std::vector<std::string> open_errors;
    std::vector<std::string> refused_failures;
    // One message box the manager would have shown after a save. They are kept in the order
    // raised, so a test can check the sequence as well as the wording.
    struct SaveNotice {
        QMessageBox::Icon icon;
        std::string title;
        std::string text;
    };
    std::vector<SaveNotice> save_notices;
};

// What is measured of one entity: points in sampling order, plus knots and weights where the type
// has them. Fields that do not apply stay empty before and after the reopen, so the same
// comparisons run for every type without special cases.
struct Sampled {
    std::vector<Point> points;
    std::vector<double> knots_u, knots_v, weights;
};

// Measures each entity, saves, clears, opens and measures again with the same closure. Points may
// differ by 1e-12, but knots and weights must be equal to the last bit. One entity of each type is
// created, because both the lookup and the result map go by type.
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
    // The middle weight cos 45° makes the quadratic an exact circle. Halfway along, the weighted x
    // is 0.25 + 0.5 · 0.7071 = 0.6036 over a weight sum of 0.8536, which is 0.7071, and y is the
    // same, so the radius is 1. Had the weight been lost, the curve would be a parabola.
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
            // The net is flat, with j running fastest: point (i, j) starts at 3 · (40 · i + j). x
            // follows j and y follows i, so swapping the two directions on the way through the
            // file would move the sampled points.
            net.insert(net.end(), {static_cast<double>(j), static_cast<double>(i), std::sin(0.2 * i) * std::cos(0.3 * j)});
        }
    }
    const auto k40 = clamped_knots(40, 3);
    // Each direction needs 40 + 3 + 1 = 44 knots, which is the length clamped_knots gives for 40
    // points of degree 3.
    add(api().create_surface_bspline(net.data(), 40, 40, k40.data(), 44, k40.data(), 44, 3, 3), "bspline_surface");
    const double patch[] = {0, 0, 0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 2, 0, 0, 2, 1, 0, 2, 2, 0};
    // Weights that differ within a row and between rows make a transposed or dropped weight show
    // up, both in the sampled points and in the exact comparison of the weight lists.
    const double patch_w[] = {1, 2, 1, 0.5, 3, 0.5, 1, 2, 1};
    const double patch_k[] = {0, 0, 0, 1, 1, 1};
    add(api().create_surface_nurbs(patch, 3, 3, patch_w, patch_k, 6, patch_k, 6, 2, 2), "nurbs_surface");
    add(api().create_point(1.5, -2.0, 3.25), "point");

    // Looks up every handle afresh on each call, so the same closure measures the original model
    // and the reopened one although their handles differ. Results are keyed by type, the one thing
    // both models share.
    auto sample = [&] {
        std::map<std::string, Sampled> model;
        for (const char* type : {"bspline_curve", "nurbs_curve", "bezier_curve"}) {
            const int handle = handle_of(type);
            for (double s : samples(40)) {
                model[type].points.push_back(curve_point(handle, s));
            }
            // The Bezier curve is compared by its points alone; its knot list stays empty on both
            // sides.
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
    // 56 + 3 + 1 = 60. This also makes sure the later knot comparison has real values to work on
    // and is not satisfied by two empty lists.
    ASSERT_EQ(before.at("bspline_curve").knots_u.size(), 60U);

    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    clear();
    // The model must be empty here; otherwise the second sampling could measure the original
    // objects and pass without anything having been read from the file.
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
        // Exact equality is intended: a knot such as (1/53)² has no short decimal form, so it
        // survives only if the text carries enough digits to restore the same double.
        EXPECT_EQ(reopened.knots_u, original.knots_u) << type;
        EXPECT_EQ(reopened.knots_v, original.knots_v) << type;
        EXPECT_EQ(reopened.weights, original.weights) << type;
    }
    // The quarter circle is still on its circle.
    for (const Point& p : after.at("nurbs_curve").points) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12);
    }
}

// The document's entries without what a save stamps anew (its time) or a reopen renumbers (the
// handles they are filed under), in one order.
std::vector<std::string> saved_entries(const Json& document)
{
    std::vector<std::string> entries;
    for (const auto& [key, entry] : document["entities"].items()) {
        // Works on a copy, since erasing needs a value that can be changed and the caller's
        // document must stay as read.
        Json kept = entry;
        kept.erase("handle");
        kept.erase("creation_time");
        entries.push_back(kept.dump());
    }
    // The entries are filed under handles, which a reopen renumbers, so their order can change.
    // Sorting the dumped texts removes that, and a vector keeps duplicates, so an entry written
    // twice or lost still makes the lists differ.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Patches as a quad mesh import makes them, a plane, a line and a rational curve: what a reopened
// model saves is what it was opened from, though the view's meshes are no longer kept in the records.
TEST_F(DocumentFileTest, AReopenedModelSavesTheSameEntriesAgain)
{
    // Patch by patch, x runs from cell to cell + 1, so the last row of one patch lies on the first
    // row of the next. Height depends only on x and y, so neighbours agree along the shared edge,
    // as they do in a surface cut into quads.
    for (int cell = 0; cell < 3; ++cell) {
        std::vector<double> net;
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b) {
                const double x = cell + a / 3.0;
                const double y = b / 3.0;
                net.insert(net.end(), {x, y, 0.3 * std::sin(0.4 * x) * std::cos(0.3 * y)});
            }
        }
        add(api().create_surface_bspline_clamped(net.data(), 4, 4, 3, 3), "bspline_surface");
    }
    add(api().create_surface_plane(1, 2, 3, 2, 0, 1, 0, 3, 0), "plane");
    add(api().create_curve_line(0.5, -1, 2, 3, 1.5, -0.25), "line");
    const double w = std::sqrt(0.5);
    const double quarter[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double quarter_w[] = {1, w, 1};
    const double quarter_k[] = {0, 0, 0, 1, 1, 1};
    add(api().create_curve_nurbs(quarter, 3, quarter_w, quarter_k, 6, 2), "nurbs_curve");

    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    const Json first = native_json::parse(file_io::read_text_file(path("model.torvex")));
    clear();
    ASSERT_TRUE(files.open_file(path("model.torvex"))) << (errors.empty() ? "" : errors.back());
    ASSERT_EQ(registry->entities.size(), 6U) << files.last_open_summary;
    // The second save goes under another name, so both documents remain in the folder and the
    // second parse cannot pick up the first text again.
    files.path_prompt = [this](bool) { return std::optional<std::string>(path("again.torvex")); };
    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    const Json second = native_json::parse(file_io::read_text_file(path("again.torvex")));

    // Without this, two documents that both lost their entities would compare as equal.
    ASSERT_EQ(first["entities"].size(), 6U);
    EXPECT_EQ(saved_entries(second), saved_entries(first));
}

TEST_F(DocumentFileTest, DefinedCurvesAndSurfacesReopenAsTheKernelHoldsThem)
{
    // Circles, arcs and ellipses in tilted planes, a tilted plane, a cylinder on a slanted axis, a
    // revolution from 30° to 90°, a loft with options, a Coons patch and a torus whose record
    // alone knows its radii.
    const double s = std::sqrt(0.5);
    add(api().create_curve_line(0.5, -1, 2, 3, 1.5, -0.25), "line");
    // s gives the tilted directions unit length: (0, s, s) has squared length 0.5 + 0.5 = 1 and is
    // perpendicular to (1, 0, 0), so the pair fixes a tilted frame without being normalised again.
    add(api().create_curve_circle_enhanced(1, 2, 3, 1.5, 0, s, s, 1, 0, 0), "circle");
    add(api().create_arc_enhanced(-1, 0, 2, 0.75, s, 0, s, 0, 1, 0, 0.3, 2.1), "arc");
    add(api().create_ellipse_enhanced(0, 1, -1, 2.0, 0.8, s, s, 0, -s, s, 0, s, s, 0, 0.0, 2 * pi), "ellipse");
    add(api().create_surface_plane(1, 2, 3, 2, 0, 1, 0, 3, 0), "plane");
    add(api().create_surface_sphere(0.5, -1, 2, 1.25), "sphere");
    add(api().create_surface_cylinder(1, 0, 0, 0.5, 0, 1, 1, 2.5), "cylinder");

    // Creates and registers a curve from a flat coordinate list, where twelve numbers make four
    // points, and returns the handle that the surfaces below are built on. The curves therefore
    // have to exist before the revolve, the loft and the Coons patch.
    const auto curve = [&](std::vector<double> points, int degree) {
        return add(api().create_curve_bspline_clamped(points.data(), static_cast<int>(points.size() / 3), degree),
                   "bspline_curve");
    };
    const int profile = curve({2, 0, 0, 2.5, 0, 1, 2, 0, 2, 3, 0, 3}, 3);
    add(api().create_surface_revolve(profile, 0, 0, 0, 0, 0, 1, pi / 6, pi / 2), "revolve_surface");
    std::vector<int> sections{curve({0, 0, 0, 1, 0, 0.5, 2, 0, 0}, 2), curve({0, 1, 0.5, 1, 1, 1.5, 2, 1, 0.5}, 2),
                              curve({0, 2, 0, 1, 2, -0.5, 2, 2, 0}, 2)};
    add(api().create_loft_surface_c(sections.data(), 3, 2, 1, 0, 10.0, 1.2), "loft_surface");
    // The four sides meet at their ends, as a Coons patch needs: the first runs from (1, 0, 0) to
    // (1, 2, 0), the third from (1, 0, 0) to (1.5, 0, 0.8), the fourth from (1, 2, 0) to (1.5, 2,
    // 0.8), and the second joins those two far ends. Moving one end point means moving its
    // partner.
    std::vector<int> sides{curve({1, 0, 0, 1, 2, 0}, 1), curve({1.5, 0, 0.8, 2.2, 1, 0.8, 1.5, 2, 0.8}, 2),
                           curve({1, 0, 0, 1, 0, 0.5, 1.5, 0, 0.8}, 2), curve({1, 2, 0, 1, 2, 0.5, 1.5, 2, 0.8}, 2)};
    const int coons = api().create_coons_patch_surface(sides.data(), 1e-6, 0, 4);
    // What the kernel cannot report the record keeps from the object's creation.
    add(coons, "coons_patch");
    ASSERT_TRUE(registry->update_entity_properties(coons, std::nullopt, Json{{"boundary_curve_handles", sides}}));
    const int torus = add(api().create_surface_torus(1, 1, 1, 0, 0, 1, 3.0, 0.7), "torus");
    // The record gets the same centre, axis and radii that were passed to the kernel one statement
    // earlier. The two must be kept equal, because the saved entry is checked against 3.0 and 0.7
    // further down.
    ASSERT_TRUE(registry->update_entity_properties(torus, std::nullopt,
                                                   Json{{"center", {1.0, 1.0, 1.0}}, {"axis", {0.0, 0.0, 1.0}},
                                                        {"major_radius", 3.0}, {"minor_radius", 0.7}}));

    // The B-spline curves are left out on purpose: the profile, three sections and four sides make
    // eight entities of one type, and handle_of expects exactly one. They are covered indirectly,
    // through the surfaces built on them.
    const std::vector<std::string> curve_types{"line", "circle", "arc", "ellipse"};
    const std::vector<std::string> surface_types{"plane",        "sphere",       "cylinder",    "revolve_surface",
                                                 "loft_surface", "coons_patch", "torus"};
    auto sample = [&] {
        std::map<std::string, std::vector<Point>> model;
        for (const std::string& type : curve_types) {
            for (double t : samples(24)) {
                model[type].push_back(curve_point(handle_of(type), t));
            }
        }
        for (const std::string& type : surface_types) {
            for (double u : samples(6)) {
                for (double v : samples(6)) {
                    model[type].push_back(surface_point(handle_of(type), u, v));
                }
            }
        }
        return model;
    };
    // Sampled before the circle's record is altered. The kernel still holds radius 1.5, so if the
    // save took the record's 9.0 instead, the reopened circle would miss these points by far more
    // than the tolerance.
    const auto before = sample();
    // A record that fell behind the kernel: what the kernel holds is what is saved.
    ASSERT_TRUE(registry->update_entity_properties(handle_of("circle"), std::nullopt, Json{{"radius", 9.0}}));

    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    const Json document = native_json::parse(file_io::read_text_file(path("model.torvex")));
    // Entries are filed under the handle written as decimal text. The geometric values sit two
    // levels down, in a "properties" object inside the entry's own "properties".
    const Json& torus_entry = document["entities"][std::to_string(torus)];
    EXPECT_EQ(torus_entry["properties"]["properties"]["major_radius"], 3.0);
    EXPECT_EQ(torus_entry["properties"]["properties"]["minor_radius"], 0.7);

    clear();
    ASSERT_TRUE(files.open_file(path("model.torvex"))) << (errors.empty() ? "" : errors.back());
    EXPECT_FALSE(files.model_differs_from_document) << files.last_open_summary;
    const auto after = sample();
    for (const auto& [type, original] : before) {
        const auto& reopened = after.at(type);
        ASSERT_EQ(reopened.size(), original.size()) << type;
        for (std::size_t k = 0; k < original.size(); ++k) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(reopened[k][c], original[k][c], 1e-9) << type << " sample " << k;
            }
        }
    }
}

TEST_F(DocumentFileTest, DependentsAndRecordlessKindsAreWrittenWhole)
{
    // A torus whose record never learnt its radii, a revolution whose profile curve the model no
    // longer holds, and an offset curve, whose record keeps no values that could rebuild it: the
    // kernel's records write each whole.
    const int torus = add(api().create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 0.7), "torus");
    const int line = add(api().create_curve_line(1, 0, 0, 1.5, 0, 1), "line");
    const int revolve = add(api().create_surface_revolve(line, 0, 0, 0, 0, 0, 1, 0.0, pi), "revolve_surface");
    const double arc[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    const int bezier = add(api().create_curve_bezier(arc, 3), "bezier_curve");
    const int offset = add(api().create_offset_curve(bezier, 0.25, 1e-6), "offset_curve");
    // The sources are removed only after the revolution and the offset curve were built on them.
    // Three entities remain, and two of them name curves the model no longer has, so the file
    // cannot rely on rebuilding those from their sources.
    registry->delete_entity(line);
    registry->delete_entity(bezier);
    // Measured after the deletions, through the handles still in hand, so these values also show
    // that the dependents hold their shape without their source curves.
    const std::map<std::string, std::vector<Point>> before{
        {"torus", {surface_point(torus, 0.2, 0.7), surface_point(torus, 0.9, 0.1)}},
        {"revolve_surface", {surface_point(revolve, 0.3, 0.4), surface_point(revolve, 1.0, 1.0)}},
        {"offset_curve", {curve_point(offset, 0.0), curve_point(offset, 0.37), curve_point(offset, 1.0)}},
    };
    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    // The prompt fills this list when a save meets entities it cannot write, so an empty list
    // means the save went through without asking.
    EXPECT_TRUE(refused_failures.empty());
    EXPECT_FALSE(files.model_differs_from_document);

    clear();
    ASSERT_TRUE(files.open_file(path("model.torvex"))) << (errors.empty() ? "" : errors.back());
    EXPECT_FALSE(files.model_differs_from_document) << files.last_open_summary;
    const std::map<std::string, std::vector<Point>> after{
        {"torus", {surface_point(handle_of("torus"), 0.2, 0.7), surface_point(handle_of("torus"), 0.9, 0.1)}},
        {"revolve_surface",
         {surface_point(handle_of("revolve_surface"), 0.3, 0.4),
          surface_point(handle_of("revolve_surface"), 1.0, 1.0)}},
        {"offset_curve",
         {curve_point(handle_of("offset_curve"), 0.0), curve_point(handle_of("offset_curve"), 0.37),
          curve_point(handle_of("offset_curve"), 1.0)}},
    };
    for (const auto& [type, points] : before) {
        for (std::size_t k = 0; k < points.size(); ++k) {
            for (int c = 0; c < 3; ++c) {
                // Compared for exact equality, unlike the sampled tests with their tolerances: an
                // object restored from the kernel's own record has to evaluate to the same
                // doubles.
                EXPECT_EQ(after.at(type)[k][c], points[k][c]) << type << " sample " << k;
            }
        }
    }
}

TEST_F(DocumentFileTest, WhatCannotBeWrittenIsNamedAndTheRestStaysUnsaved)
{
    // An offset curve whose kernel object is gone: neither a record nor its values can rebuild
    // it, so it is named, never written with empty properties.
    add(api().create_curve_line(0, 0, 0, 1, 2, 3), "line");
    const double arc[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    // Created in the kernel but not registered, so it is no part of the document and does not
    // count among the failures. Because the registry does not know it, the test deletes it itself
    // at the end.
    const int bezier = api().create_curve_bezier(arc, 3);
    const int offset = add(api().create_offset_curve(bezier, 0.25, 1e-6), "offset_curve");
    // Removes the kernel object but leaves the registry's record, which is the state under test:
    // an entity that is listed but has nothing behind it.
    api().delete_curve(offset);
    EXPECT_FALSE(files.save_as_file());
    ASSERT_EQ(refused_failures.size(), 1U);
    EXPECT_NE(refused_failures[0].find(std::to_string(offset)), std::string::npos) << refused_failures[0];
    // Refusing the partial save means no file at all, not one holding just the line.
    EXPECT_FALSE(std::filesystem::exists(path("model.torvex")));

    // Saving the rest anyway writes the file, but the model still differs from it.
    files.partial_save_prompt = [](const std::vector<std::string>&) { return true; };
    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    EXPECT_TRUE(files.model_differs_from_document);
    const Json document = native_json::parse(file_io::read_text_file(path("model.torvex")));
    // Of the two registered entities only the line is written; the offset curve is left out
    // altogether, not stored as an empty entry.
    EXPECT_EQ(document["entities"].size(), 1U);
    EXPECT_FALSE(document["entities"].contains(std::to_string(offset)));
    // A second save to the now current path leaves out the same entity again. Writing successfully
    // must not clear the flag while something in the model is still not in the file.
    ASSERT_TRUE(files.save_document());
    EXPECT_TRUE(files.model_differs_from_document);
    api().delete_curve(bezier);
}

TEST_F(DocumentFileTest, NamesVisibilityAndDisplayComeBack)
{
    const int line = add(api().create_curve_line(0, 0, 0, 1, 2, 3), "line");
    const int plane = add(api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 4, 0), "plane");
    ASSERT_TRUE(registry->update_entity_properties(line, std::string("Rail left")));
    ASSERT_TRUE(registry->update_entity_properties(plane, std::string("Floor")));
    registry->update_entity_visibility(line, false);
    // A reference into the registry, valid only until clear() removes the entity. The checks after
    // the reopen therefore fetch the new record under its new handle.
    VellaroSafeEntity& floor = registry->entities.at(plane);
    floor.render_properties.color = {0.25, 0.5, 0.75};
    floor.render_properties.opacity = 0.4;
    floor.render_properties.show_wireframe = true;
    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());

    clear();
    ASSERT_TRUE(files.open_file(path("model.torvex"))) << (errors.empty() ? "" : errors.back());
    const VellaroSafeEntity& rail = registry->entities.at(handle_of("line"));
    const VellaroSafeEntity& reopened = registry->entities.at(handle_of("plane"));
    EXPECT_EQ(rail.name, "Rail left");
    EXPECT_FALSE(rail.visible);
    EXPECT_EQ(reopened.name, "Floor");
    EXPECT_TRUE(reopened.visible);
    EXPECT_EQ(reopened.render_properties.color, (Color{0.25, 0.5, 0.75}));
    EXPECT_EQ(reopened.render_properties.opacity, 0.4);
    EXPECT_TRUE(reopened.render_properties.show_wireframe);
    // Stops the test before the pointer is used. The next check then shows that the saved opacity
    // reached the VTK actor that draws the plane, not just the record.
    ASSERT_NE(reopened.vtk_actor, nullptr);
    EXPECT_DOUBLE_EQ(reopened.vtk_actor->GetProperty()->GetOpacity(), 0.4);

    // Opened again beside itself, the copies keep their saved names made unique, whatever the new
    // handles: no two entities of a model share a name.
    ASSERT_TRUE(files.load_document_copy(path("model.torvex")));
    // A multiset keeps repeated names, so two entities sharing a name would show up as a
    // difference; a plain set would hide the duplicate.
    std::multiset<std::string> names;
    for (const auto& [handle, entity] : registry->entities) {
        names.insert(entity.name);
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"Floor", "Floor (2)", "Rail left", "Rail left (2)"}));
}

TEST_F(DocumentFileTest, FailedSaveLeavesThePreviousFileAsItWas)
{
    add(api().create_curve_line(0, 0, 0, 1, 2, 3), "line");
    ASSERT_TRUE(files.save_as_file());
    const std::string saved = file_io::read_text_file(path("model.torvex"));

    // An entity the kernel no longer holds cannot be written: the user refuses the partial save.
    const int ghost = add(api().create_curve_bezier(std::array<double, 6>{0, 0, 0, 1, 1, 1}.data(), 2), "bezier_curve");
    // Kernel object gone, record kept: the save must report this handle, and since the prompt
    // refuses, the intact line is not rewritten either. The comparison with the saved text checks
    // that the earlier file is unchanged byte for byte.
    api().delete_curve(ghost);
    EXPECT_FALSE(files.save_document());
    ASSERT_EQ(refused_failures.size(), 1U);
    EXPECT_NE(refused_failures[0].find(std::to_string(ghost)), std::string::npos) << refused_failures[0];
    EXPECT_EQ(file_io::read_text_file(path("model.torvex")), saved);

    // A target that cannot be written (its folder is a file): the old document stays whole.
    registry->delete_entity(ghost);
    // The parent of this path is the document itself, a regular file, so nothing can be created
    // beneath it. The ghost is deleted first so that the path is the only thing left that can make
    // this save fail.
    files.current_file_path = path("model.torvex/inner.torvex");
    EXPECT_FALSE(files.save_document());
    EXPECT_EQ(file_io::read_text_file(path("model.torvex")), saved);
}

TEST_F(DocumentFileTest, EverySaveEndsInABoxThatSaysWhatHappened)
{
    // Each row gives the number of lines to create, the target, and the boxes expected in order.
    // The order of the rows matters: the last one needs model.torvex to exist as a file, which the
    // rows before it have written.
    const struct {
        const char* name;
        int entities;
        std::string target;
        std::vector<std::pair<QMessageBox::Icon, std::string>> boxes;
    } cases[] = {
        {"empty model",
         0,
         "model.torvex",
         {{QMessageBox::Warning, "No entities to save. The file will contain an empty model."},
          {QMessageBox::Information, "Successfully saved 0 entities to model.torvex"}}},
        {"two entities", 2, "model.torvex", {{QMessageBox::Information, "Successfully saved 2 entities to model.torvex"}}},
        {"folder is a file", 1, "model.torvex/inner.torvex", {{QMessageBox::Critical, "Failed to save file: inner.torvex"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        for (int k = 0; k < c.entities; ++k) {
            add(api().create_curve_line(k, 0, 0, k, 1, 0), "line");
        }
        save_notices.clear();
        // Setting the path directly makes save_document write there without asking for a name.
        files.current_file_path = path(c.target);
        // The expected result is read from the last box: a critical one means the save failed. An
        // empty model raises a warning first but ends in an information box, so saving it counts
        // as a success.
        EXPECT_EQ(files.save_document(), c.boxes.back().first != QMessageBox::Critical);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(save_notices.size(), c.boxes.size());
        const char* const titles[] = {"Save Warning", "Save Complete", "Save Error"};
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const auto [icon, text] = c.boxes[i];
            EXPECT_EQ(save_notices[i].icon, icon);
            EXPECT_EQ(save_notices[i].title, icon == QMessageBox::Warning       ? titles[0]
                                             : icon == QMessageBox::Information ? titles[1]
                                                                                : titles[2]);
            // Only the start of the text is fixed, so a message may go on with further detail
            // without breaking the test.
            EXPECT_TRUE(save_notices[i].text.starts_with(text)) << save_notices[i].text;
        }
    }
}

TEST_F(DocumentFileTest, ACopyForAnExportShowsNoSaveBox)
{
    EXPECT_TRUE(files.write_document_copy(path("copy.torvex")));
    // Fails because the call before it made copy.torvex a file, so it cannot serve as a folder.
    // Neither the success nor the failure may raise a box, and neither may change which document
    // is current.
    EXPECT_FALSE(files.write_document_copy(path("copy.torvex/inner.torvex")));
    EXPECT_TRUE(save_notices.empty());
    EXPECT_FALSE(files.current_file_path.has_value()) << "a copy is not the document";
}

TEST_F(DocumentFileTest, TheManagerNamesItsDocumentAndProposesAName)
{
    for (const char* operation : {"read", "write", "all", "anything"}) {
        EXPECT_EQ(CADFileManager::get_file_filter(operation), "Torvex Files (*.torvex);;All Files (*)");
    }
    EXPECT_EQ(CADFileManager::get_file_filter(), "Torvex Files (*.torvex);;All Files (*)");
    // A manager made by the factory asks through its window's dialog, starting at the proposal.
    std::vector<std::pair<std::string, std::string>> asked;
    DocumentWindow window;
    // Records the title and the proposed start, then returns an empty optional, which the manager
    // takes as a cancelled dialog. Each save_as_file below therefore returns false and writes
    // nothing, leaving just the recorded question to check.
    window.ask_path = [&](bool, const std::string& title, const std::string& start, const std::string&) {
        asked.emplace_back(title, start);
        return std::optional<std::string>();
    };
    const std::unique_ptr<CADFileManager> manager = create_file_manager(window);
    // The unique_ptr is the owner. With a QObject parent, the parent would delete the manager as
    // well.
    EXPECT_EQ(manager->parent(), nullptr);
    manager->set_model(kernel, registry.get());
    EXPECT_FALSE(manager->has_current_file());
    EXPECT_EQ(manager->get_current_file_name(), "Untitled");
    EXPECT_FALSE(manager->save_as_file()) << "the dialog was cancelled";
    for (int k = 0; k < 3; ++k) {
        add(api().create_curve_line(k, 0, 0, k, 1, 0), "line");
    }
    EXPECT_FALSE(manager->save_as_file());
    manager->current_file_path = "/models/bracket.torvex";
    EXPECT_FALSE(manager->save_as_file());
    // One question per attempt: an empty model proposes nothing, three lines without a path
    // propose a name built from the count, and a known path is proposed as it stands, ahead of the
    // count.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Save CAD Model", ""}, {"Save CAD Model", "model_3_entities.torvex"}, {"Save CAD Model", "/models/bracket.torvex"}};
    EXPECT_EQ(asked, expected);
    EXPECT_TRUE(manager->has_current_file());
    EXPECT_EQ(manager->get_current_file_name(), "bracket.torvex");
    // An empty string still counts as a path being set, so has_current_file stays true while the
    // name falls back to "Untitled". The two answers come from different checks and need not
    // agree.
    manager->current_file_path = "";
    EXPECT_TRUE(manager->has_current_file());
    EXPECT_EQ(manager->get_current_file_name(), "Untitled");

    int cleared = 0;
    // Counts the signal, so that a new document announces the cleared model exactly once.
    QObject::connect(manager.get(), &CADFileManager::model_cleared, [&] { ++cleared; });
    EXPECT_TRUE(manager->new_document());
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(manager->has_current_file());
}

TEST_F(DocumentFileTest, ADocumentWrittenBeforeNewRecordKeysOpensUnchanged)
{
    // A document as saved before points kept their kernel reading and point type in the record.
    ASSERT_TRUE(files.open_file(EARLIER_DOCUMENT_PATH)) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(registry->entities.size(), 8U) << files.last_open_summary;
    const int point = handle_of("point");
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(api().get_point_coordinates(point, &x, &y, &z), 0);
    EXPECT_EQ(Point({x, y, z}), (Point{1.5, -2.0, 0.25}));
    const VellaroSafeEntity& record = registry->entities.at(point);
    // The record carries these keys after opening although the document was written without them,
    // so they are filled in while the point is rebuilt.
    EXPECT_EQ(record.properties["point_type"], 1);
    EXPECT_EQ(record.properties["properties"]["coordinates"], (Json{1.5, -2.0, 0.25}));
    // Saved again with the new keys, it opens to the same point.
    ASSERT_TRUE(files.save_as_file());
    clear();
    ASSERT_TRUE(files.open_file(path("model.torvex")));
    // x, y and z still hold the earlier reading, so the status is asserted first: a failed call
    // must not let the old coordinates pass as the reopened point.
    ASSERT_EQ(api().get_point_coordinates(handle_of("point"), &x, &y, &z), 0);
    EXPECT_EQ(Point({x, y, z}), (Point{1.5, -2.0, 0.25}));
}

TEST_F(DocumentFileTest, CancelledSaveOrOpenChangesNothing)
{
    for (int k = 0; k < 4; ++k) {
        add(api().create_curve_line(k, 0, 0, k, 1, 0), "line");
    }
    ASSERT_TRUE(files.save_as_file());
    const std::string saved = file_io::read_text_file(path("model.torvex"));
    // The file now holds four lines and the model five. The difference tells the outcomes apart: a
    // cancelled open has to leave five, a completed one four.
    const int added = add(api().create_curve_line(9, 0, 0, 9, 1, 1), "line");

    std::size_t reported = 0;
    // Supplies a progress callback that asks to stop once two entities are done, so both the save
    // and the open below are interrupted part-way. The total it notes must be 5, the size of the
    // model being saved.
    files.progress_prompt = [&](const std::string&) -> DocumentProgress {
        return [&](std::size_t done, std::size_t total) {
            reported = total;
            return done < 2;
        };
    };
    EXPECT_FALSE(files.save_document());
    EXPECT_TRUE(files.cancelled);
    EXPECT_EQ(reported, 5U);
    EXPECT_EQ(file_io::read_text_file(path("model.torvex")), saved);

    // Replacing the model by the saved document, cancelled half-way: the five lines stay, and
    // nothing rebuilt before the cancel is left in kernel or registry.
    std::vector<int> before;
    for (const auto& [handle, entity] : registry->entities) {
        before.push_back(handle);
    }
    EXPECT_FALSE(files.open_file(path("model.torvex")));
    EXPECT_TRUE(files.cancelled);
    std::vector<int> after;
    for (const auto& [handle, entity] : registry->entities) {
        after.push_back(handle);
        double t0 = 0, t1 = 0;
        // This kernel call reports success as 1, unlike the coordinate, knot and weight calls,
        // which return 0. The check shows that the lines still exist in the kernel and not only as
        // records.
        EXPECT_EQ(api().get_curve_parameter_range(handle, &t0, &t1), 1) << handle;
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(registry->entities.contains(added));

    // Let through, the same open replaces the model by the document's four lines.
    files.progress_prompt = [](const std::string&) -> DocumentProgress { return {}; };
    ASSERT_TRUE(files.open_file(path("model.torvex"))) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(registry->entities.size(), 4U);
    // The list holds all five old handles, including the line that was never saved. Each must be
    // gone from the registry and from the kernel, since a replaced model may leave no objects
    // behind.
    for (const int handle : before) {
        EXPECT_FALSE(registry->entities.contains(handle));
        double t0 = 0, t1 = 0;
        EXPECT_NE(api().get_curve_parameter_range(handle, &t0, &t1), 1) << "old line " << handle << " left in the kernel";
    }
}

TEST_F(DocumentFileTest, OneEntityIsRebuiltFromItsEntryOrNamedAsNot)
{
    // Surfaces name their curves by the model's own handles: there is no document to map from.
    const int line = add(api().create_curve_line(1, 0, 0, 1, 0, 2), "line");
    // The line stands at x = 1 and is turned about the z axis, starting at 30°. Its first point
    // (1, 0, 0) therefore lands at (cos 30°, sin 30°, 0), about (0.866, 0.5, 0), which is the
    // corner checked below. Angles in an entry are in degrees, whereas the kernel call takes
    // radians.
    const Json revolve = parameter_entry("revolve_surface", 40001,
                                         {{"profile_curve_handle", line}, {"axis_origin", {0, 0, 0}},
                                          {"axis_direction", {0, 0, 1}}, {"angle_degrees", 60.0},
                                          {"start_angle_degrees", 30.0}});
    const auto surface = files.import_entity(revolve);
    ASSERT_TRUE(surface.has_value()) << (errors.empty() ? "" : errors.back());
    EXPECT_TRUE(registry->entities.contains(*surface));
    const Point corner = surface_point(*surface, 0.0, 0.0);
    EXPECT_NEAR(corner[0], std::cos(pi / 6), 1e-12);
    EXPECT_NEAR(corner[1], std::sin(pi / 6), 1e-12);

    const Json plane = parameter_entry("plane", 40002, {{"origin", {1, 2, 3}}, {"u_vector", {2, 0, 1}},
                                                        {"v_vector", {0, 3, 0}}});
    const auto rebuilt_plane = files.import_entity(plane);
    ASSERT_TRUE(rebuilt_plane.has_value()) << (errors.empty() ? "" : errors.back());
    // The far corner is origin + u + v: (1 + 2 + 0, 2 + 0 + 3, 3 + 1 + 0) = (3, 5, 4). A mixed-up
    // vector or a lost component would change at least one coordinate.
    const Point far_corner = surface_point(*rebuilt_plane, 1.0, 1.0);
    EXPECT_NEAR(far_corner[0], 3.0, 1e-12);
    EXPECT_NEAR(far_corner[1], 5.0, 1e-12);
    EXPECT_NEAR(far_corner[2], 4.0, 1e-12);

    // What an entry lacks is never made up: no unit circle, no point at the origin, no curve
    // borrowed for a handle the model does not hold.
    const std::size_t held = registry->entities.size();
    // Each row pairs an entry that must be refused with a word its error has to contain, so the
    // user learns what is missing. A Bezier curve has one degree less than its number of points:
    // three points give degree 2, so the stated 3 cannot be right.
    const struct {
        Json entry;
        const char* reason;
    } refused[] = {
        {entry("circle", 20001, {{"curve_type", "Circle"}, {"properties", {{"normal", {0, 0, 1}}}}}), "center"},
        {entry("point", 1, Json::object()), "coordinates"},
        // A Bézier entry that lost a control point contradicts its own degree.
        {entry("bezier_curve", 20002,
               {{"curve_type", "Bezier"},
                {"properties", {{"control_points", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}}, {"degree", 3}}}}),
         "degree 3 contradicts its 3 control points"},
        {parameter_entry("extrude_surface", 40003,
                         {{"profile_curve_handle", 99999}, {"direction", {0, 0, 1}}, {"distance", 1.0}}),
         "99999"},
    };
    for (const auto& c : refused) {
        // Cleared per entry, so the last error is known to belong to this import and not to an
        // earlier row.
        errors.clear();
        EXPECT_FALSE(files.import_entity(c.entry).has_value()) << c.entry.dump();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(c.reason), std::string::npos) << errors.back();
    }
    // A refused entry must leave nothing half-built in the registry either.
    EXPECT_EQ(registry->entities.size(), held);
}

TEST_F(DocumentFileTest, BadFilesLeaveTheModelUntouched)
{
    const int line = add(api().create_curve_line(0, 0, 0, 1, 1, 1), "line");
    // Each failure is also told in the "Open Error" box, whose text starts as the kind of failure.
    const struct {
        const char* name;
        const char* text;
        const char* box;
    } cases[] = {
        {"invalid.torvex", "{\"file_format\": \"Torvex_Professional\", \"entities\": {", "Invalid file format: "},
        {"foreign.torvex", "{\"file_format\": \"Other\", \"entities\": {}}", "Failed to import model data: "},
        {"list.torvex", "[1, 2, 3]", "Failed to open file: "},
        {"empty.torvex", "", "Invalid file format: "},
        {"model.step", "ISO-10303-21;\nHEADER;\nENDSEC;\n", "Invalid file format: "},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file before open_file reads it. A named stream would have to be closed first.
        std::ofstream(path(c.name)) << c.text;
        errors.clear();
        open_errors.clear();
        EXPECT_FALSE(files.open_file(path(c.name))) << c.name;
        EXPECT_FALSE(errors.empty()) << c.name;
        // Exactly one box per failure: none would leave the user without a reason, and two would
        // report the same problem twice.
        ASSERT_EQ(open_errors.size(), 1U) << c.name;
        EXPECT_TRUE(open_errors.front().starts_with(c.box)) << open_errors.front();
        ASSERT_EQ(registry->entities.size(), 1U) << c.name;
        EXPECT_TRUE(registry->entities.contains(line)) << c.name;
        // The registry checks cover the record; this one asks the kernel, where a line deleted
        // during the failed open would no longer report a type.
        EXPECT_EQ(api().get_curve_type(line) >= 0, true) << c.name;
    }
    // A file cut short is named in the user's words, where it ends, never in the reader's.
    const Json whole{{"file_format", "Torvex_Professional"}, {"entities", Json::object()}};
    const std::string text = whole.dump(2);
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } cut[] = {
        {"cut.torvex", text.substr(0, text.size() / 2),
         "the file ends early, after " + std::to_string(text.size() / 2) + " bytes: it was cut off or not written whole"},
        {"garbled.torvex", "{\n  \"file_format\": \"Torvex\",\n  ?\n}", "it cannot be read from line 3, column 3"},
    };
    for (const auto& c : cut) {
        std::ofstream(path(c.name)) << c.text;
        open_errors.clear();
        EXPECT_FALSE(files.open_file(path(c.name))) << c.name;
        ASSERT_EQ(open_errors.size(), 1U) << c.name;
        EXPECT_NE(open_errors.front().find(c.says), std::string::npos) << open_errors.front();
        // The reader's own error text would name its format; the box must not pass that wording
        // on.
        EXPECT_EQ(open_errors.front().find("json"), std::string::npos) << open_errors.front();
        EXPECT_EQ(registry->entities.size(), 1U) << c.name;
    }
    open_errors.clear();
    EXPECT_FALSE(files.open_file(path("missing.torvex")));
    ASSERT_EQ(open_errors.size(), 1U);
    EXPECT_TRUE(open_errors.front().starts_with("Failed to open file: no such file")) << open_errors.front();
    EXPECT_EQ(registry->entities.size(), 1U);
    // None of the failed opens may make its file the current one, or the next save would write the
    // model over it.
    EXPECT_FALSE(files.current_file_path.has_value());
}

// Reading a document leaves out the display vertices of its surfaces, which no part of the
// rebuild reads, and keeps everything else: the curves' polylines, whatever the order of the
// entries, and the surfaces' own data.
TEST(NativeJson, SurfaceDisplayVerticesAreLeftOutWhenADocumentIsRead)
{
    const Json vertices = Json::array({Json::array({0.0, 0.0, 0.0}), Json::array({1.0, 0.0, 0.0})});
    // Four cases in one document: a surface, whose vertices go; a curve, whose polyline stays; a
    // surface with the same key nested inside "origin", where only the outer one goes; and an
    // entry that has the key under "properties" instead of "geometry", where it stays.
    const Json document{{"entities",
                         {{"1", {{"geometry", {{"surface_type", 12}, {"tessellation_points", vertices}, {"num_points", 2},
                                                {"control_points", vertices}}}}},
                          {"2", {{"geometry", {{"curve_type", 5}, {"tessellation_points", vertices}}}}},
                          {"3", {{"geometry", {{"surface_type", 1}, {"tessellation_points", vertices},
                                                {"origin", {{"tessellation_points", 1}}}}}}},
                          {"4", {{"properties", {{"tessellation_points", vertices}}}}}}}};
    const Json read = native_json::parse(native_json::dump(document), document_geometry::without_surface_display_vertices());
    Json expected = document;
    // The expected result drops the key from the two surfaces alone. Entry 1 keeps "num_points" at
    // 2 although the vertices it counts are gone, so that number must not be used as the length of
    // a list in the document read.
    expected["entities"]["1"]["geometry"].erase("tessellation_points");
    expected["entities"]["3"]["geometry"].erase("tessellation_points");
    EXPECT_EQ(read, expected);
}

TEST(NativeJson, NonFiniteNumbersAreWrittenAsBareWordsAndReadBack)
{
    const Json document{{"values", {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.5}}, {"text", "NaN Infinity"}};
    const std::string text = native_json::dump(document);
    // The comma matters: the string value also contains NaN, but followed by a space, so only the
    // bare number can match. The check for -Infinity works the same way.
    EXPECT_NE(text.find("NaN,"), std::string::npos) << text;
    EXPECT_NE(text.find("-Infinity,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"NaN Infinity\""), std::string::npos) << text;
    const Json back = native_json::parse(text);
    // NaN is unequal to everything, itself included, so it has to be tested with isnan; the
    // infinities can be compared directly.
    EXPECT_TRUE(std::isnan(back["values"][0].get<double>()));
    EXPECT_EQ(back["values"][1].get<double>(), HUGE_VAL);
    EXPECT_EQ(back["values"][2].get<double>(), -HUGE_VAL);
    EXPECT_EQ(back["values"][3].get<double>(), 1.5);
    EXPECT_EQ(back["text"], "NaN Infinity");
    // Starting like an accepted word is not enough: an unknown bare word has to be rejected with
    // an exception.
    EXPECT_THROW(native_json::parse("{\"a\": Nonsense}"), Json::exception);
}

} // namespace

namespace {

// The document with what changes from run to run in fixed form: the clock ("created",
// "creation_time") and the kernel's handles (numbered in registration order, also where an
// entity's name carries its handle).
Json masked_document(const Json& document)
{
    Json masked = document;
    masked["created"] = "<time>";
    Json entities = Json::object();
    int number = 0;
    for (const auto& [key, entry] : document["entities"].items()) {
        const std::string handle = std::to_string(entry["handle"].get<int>());
        const std::string placeholder = "#" + std::to_string(++number);
        // An entry is filed under its own handle, so key and field must agree before both are
        // replaced by the running number.
        EXPECT_EQ(key, handle);
        Json copy = entry;
        copy["handle"] = number;
        std::string name = copy["name"].get<std::string>();
        // Replaces the handle inside the name, if it is there: for the second entity with handle
        // 20003, that part of the name becomes #2. A name without the handle is left as it is.
        if (const std::size_t at = name.find(handle); at != std::string::npos) {
            name.replace(at, handle.size(), placeholder);
        }
        copy["name"] = name;
        copy["creation_time"] = "<time>";
        // The kernel's polyline and display vertices are checked against the objects' closed
        // forms elsewhere; here only where they stand and how many there are.
        if (copy.contains("geometry") && copy["geometry"].contains("tessellation_points")) {
            Json& points = copy["geometry"]["tessellation_points"];
            // The right side is built in full before the assignment, so the size is read while the
            // list is still there. A list of 100 points becomes the text "<100 points>", which
            // still catches a change in the count.
            points = "<" + std::to_string(points.size()) + " points>";
        }
        entities[placeholder] = std::move(copy);
    }
    masked["entities"] = std::move(entities);
    return masked;
}

} // namespace

TEST_F(DocumentFileTest, DocumentLayoutMatchesTheFormat)
{
    // One small entity of each kind of entry: a point, a line, a circle, a Bezier curve, a NURBS
    // curve, a B-spline patch, a plane and a torus known from its record.
    add(api().create_point(1.5, -2.0, 0.25), "point");
    add(api().create_curve_line(0, 0, 0, 1, 2, 3), "line");
    add(api().create_curve_circle(0, 0, 1, 2.0, 0, 0, 1), "circle");
    const double bezier[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    add(api().create_curve_bezier(bezier, 3), "bezier_curve");
    const double nurbs[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double nurbs_w[] = {1, 0.5, 1};
    const double nurbs_k[] = {0, 0, 0, 1, 1, 1};
    add(api().create_curve_nurbs(nurbs, 3, nurbs_w, nurbs_k, 6, 2), "nurbs_curve");
    const double patch[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
    const double patch_k[] = {0, 0, 1, 1};
    // Two points of degree 1 in each direction need 2 + 1 + 1 = 4 knots, and 0, 0, 1, 1 makes the
    // patch run from corner to corner.
    add(api().create_surface_bspline(patch, 2, 2, patch_k, 4, patch_k, 4, 1, 1), "bspline_surface");
    add(api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 4, 0), "plane");
    const int torus = add(api().create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 0.5), "torus");
    // Gives the torus record the same values as the kernel call, so its entry in the stored
    // document has its centre, axis and radii to show.
    ASSERT_TRUE(registry->update_entity_properties(torus, std::nullopt,
                                                   Json{{"center", {0.0, 0.0, 0.0}}, {"axis", {0.0, 0.0, 1.0}},
                                                        {"major_radius", 3.0}, {"minor_radius", 0.5}}));
    ASSERT_TRUE(files.save_as_file()) << (errors.empty() ? "" : errors.back());
    const std::string text = file_io::read_text_file(path("model.torvex"));
    const Json document = native_json::parse(text);
    // The file is the document in the native dialect exactly: nothing before, after or between.
    EXPECT_EQ(text, native_json::dump(document));
    EXPECT_NE(text.back(), '\n');
    // Local time without a zone, with either no fraction or exactly six digits. regex_match has to
    // cover the whole string, so anything added after it fails. The form is checked here because
    // masking replaces these values before the comparison.
    const std::regex local_time(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{6})?)");
    EXPECT_TRUE(std::regex_match(document["created"].get<std::string>(), local_time)) << document["created"];
    for (const auto& [key, entry] : document["entities"].items()) {
        EXPECT_TRUE(std::regex_match(entry["creation_time"].get<std::string>(), local_time)) << key;
    }
    const std::string masked = native_json::dump(masked_document(document));
    const std::string golden = file_io::read_text_file(GOLDEN_DOCUMENT_PATH);
    // Compared as text, not as parsed JSON, so key order, indentation and the way numbers are
    // written are all part of the layout. A deliberate change to any of these needs a new stored
    // document.
    EXPECT_EQ(masked, golden);
    if (masked != golden) {
        file_io::write_text_atomically(path("layout.torvex"), masked);
        ADD_FAILURE() << "the document written now is in " << path("layout.torvex");
        // QTemporaryDir deletes its folder when destroyed, which would take the text just written
        // with it. Keeping the folder on a mismatch lets a maintainer compare the two documents
        // after the run.
        folder.setAutoRemove(false);
    }
}
