// OBJ meshes to B-spline patches: the reader's table of lines, patches through their quads'
// corners on the real kernel, and the import dialog's progress, success and cancel.
#include "files/file_manager.h"
#include "document_rebuild/rebuild_test_support.h"

#include "exchange/mesh_converter.h"
#include "exchange/mesh_import_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

// Gives the reader's message, or an empty string when the text is accepted, which matches none of
// the expected messages. An exception of another type is not caught and fails the test.
std::string parse_error(const std::string& text)
{
    try {
        parse_obj_quad_mesh(text);
    } catch (const ObjMeshError& error) {
        return error.what();
    }
    return "";
}

const char* const square = "v 0 0 0\nv 6 0 0\nv 6 6 0\nv 0 6 1\n";

TEST(ObjQuadMesh, LinesOfTheTableGiveTheirFacesOrNameTheirLine)
{
    // Faces are stored with indices from 0, while the text counts from 1, or backwards from the
    // latest vertex: with four vertices, -4 is index 0. A triangle repeats its last corner to fill
    // four places. A face with more than four corners is left out and only counted in "larger",
    // and the faces after it are still read.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::array<int, 4>> faces;
        std::size_t larger;
    } cases[] = {
        {"quad", std::string(square) + "f 1 2 3 4\n", {{0, 1, 2, 3}}, 0},
        {"slashes", std::string(square) + "f 1/4/7 2/5/8 3//9 4/7\n", {{0, 1, 2, 3}}, 0},
        {"triangle", std::string(square) + "f 1 2 3\n", {{0, 1, 2, 2}}, 0},
        {"pentagon", std::string(square) + "v 3 9 0\nf 1 2 3 4 5\nf 1 2 3 4\n", {{0, 1, 2, 3}}, 1},
        {"relative", std::string(square) + "f -4 -3 -2 -1\n", {{0, 1, 2, 3}}, 0},
        {"inline comment", std::string(square) + "f 1 2 3 # a note\r\nvn 0 0 1\n", {{0, 1, 2, 2}}, 0},
    };
    for (const auto& c : cases) {
        const ObjQuadMesh mesh = parse_obj_quad_mesh(c.text);
        EXPECT_EQ(mesh.faces, c.faces) << c.what;
        EXPECT_EQ(mesh.larger_faces, c.larger) << c.what;
    }
    // A UTF-8 byte-order mark is no part of the first statement; a dropped first vertex would shift
    // every face by one.
    const std::string mark = "\xEF\xBB\xBF";
    // Both texts name their highest vertex in the face, so losing the first line would also leave
    // that face pointing at a vertex that does not exist.
    for (const std::string& text : {std::string(square) + "f 1 2 3 4\n", "v 9 9 9\n" + std::string(square) + "f 2 3 4 5\n"}) {
        const ObjQuadMesh plain = parse_obj_quad_mesh(text);
        const ObjQuadMesh marked = parse_obj_quad_mesh(mark + text);
        EXPECT_EQ(marked.vertices, plain.vertices) << text;
        EXPECT_EQ(marked.faces, plain.faces) << text;
    }
    // The mark must not hide the faulty statement or shift the line count.
    EXPECT_EQ(parse_error(mark + "v 1 2\n"), "line 1: a vertex needs three coordinates");
    // Reading stops at the first bad line, so the face after it plays no part in the message.
    EXPECT_EQ(parse_error(std::string(square) + "v 1 2\nf 1 2 3 4\n"), "line 5: a vertex needs three coordinates");
    // A face may name only vertices read before it. Of the four here, 5 is one too many, 0 is no
    // number in a count from 1, and -5 reaches one before the first.
    EXPECT_EQ(parse_error(std::string(square) + "f 1 2 3 5\n"), "line 5: vertex 5 does not exist (4 vertices so far)");
    EXPECT_EQ(parse_error(std::string(square) + "f 0 1 2\n"), "line 5: vertex 0 does not exist (4 vertices so far)");
    EXPECT_EQ(parse_error(std::string(square) + "f -5 1 2\n"), "line 5: vertex -5 does not exist (4 vertices so far)");
    EXPECT_EQ(parse_error("v 1 2 abc\n"), "line 1: \"abc\" is not a coordinate");
    EXPECT_EQ(parse_error(std::string(square) + "f 1 2\n"), "line 5: a face needs at least three corners");
    EXPECT_EQ(parse_error(std::string(square) + "f 1 x 3\n"), "line 5: \"x\" is not a vertex number");
}

// Adds to the base fixture a temporary folder for mesh files, with helpers to write them and to
// compare the resulting patches with their meshes.
class MeshImportTest : public DocumentRebuildTest {
protected:
    void SetUp() override
    {
        // An override replaces the base's setup, so that has to be called explicitly before
        // anything uses the kernel or the registry.
        DocumentRebuildTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { clear(); }

    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary, destroyed at the end of the statement. The text is thereby
        // flushed and the file closed before the path is handed to a reader.
        std::ofstream(path) << text;
        return path;
    }
    Eigen::Vector3d at(int handle, double s, double t) const
    {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        api().get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1);
        // s and t run from 0 to 1 and are mapped onto the surface's own domain: with u from 0 to
        // 4, s = 0.25 is evaluated at u = 1. Callers need not know the domain.
        const HostPoint3D p = api().evaluate_surface_at_parameter(handle, u0 + s * (u1 - u0), v0 + t * (v1 - v0));
        return {p.x, p.y, p.z};
    }
    // A grid of n × n quads over a wavy sheet.
    std::string grid_mesh(int n) const
    {
        std::string text;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                text += "v " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(0.1 * ((i * j) % 5)) +
                        "\n";
            }
        }
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // Vertices are written n + 1 to a row, and a is the number, counted from 1, of the
                // quad's first corner. With n = 3, i = 1 and j = 2, a is 7 and the face is 7 8 12
                // 11, which goes round the quad without crossing it.
                const int a = i * (n + 1) + j + 1;
                text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + n + 2) + " " +
                        std::to_string(a + n + 1) + "\n";
            }
        }
        return text;
    }

    // Each patch is the bilinear surface through its face's corners.
    void expect_bilinear_patches(const std::vector<int>& handles, const std::string& mesh_text) const
    {
        // Handle f is compared with face f, so the text must be the one the patches were made from
        // and the handles must be in face order.
        const ObjQuadMesh mesh = parse_obj_quad_mesh(mesh_text);
        for (std::size_t f = 0; f < handles.size(); ++f) {
            const auto& c = mesh.faces[f];
            const auto& v = mesh.vertices;
            for (double s : samples(4)) {
                for (double t : samples(4)) {
                    // The edge at s = 0 runs from corner 0 to corner 1, the edge at s = 1 from
                    // corner 3 to corner 2, as the corners go round the face. For the square, s =
                    // t = 0.5 gives (3, 3, 0.25). In a triangle corners 2 and 3 coincide, so the
                    // edge at s = 1 shrinks to a point.
                    const Eigen::Vector3d expected =
                        (1 - s) * ((1 - t) * v[c[0]] + t * v[c[1]]) + s * ((1 - t) * v[c[3]] + t * v[c[2]]);
                    EXPECT_LT((at(handles[f], s, t) - expected).norm(), 1e-12) << "face " << f << " at " << s << ", " << t;
                }
            }
        }
    }

    QTemporaryDir folder;
};

TEST_F(MeshImportTest, EachPatchIsTheBilinearSurfaceThroughItsQuad)
{
    const std::string path = write("mesh.obj", std::string(square) + "v 12 0 2\nv 12 6 2\nf 1 2 3 4\nf 2 5 6 3\nf 1 2 4\n");
    // Neither degree nor level may change the shape or the number of patches: each combination has
    // to give three, one per face, with the triangle included.
    for (const int degree : {1, 2, 3}) {
        for (const int level : {1, 2, 3}) {
            MeshToBSplineConverter converter(*kernel);
            ASSERT_TRUE(converter.read_obj_file(path)) << converter.last_error;
            const auto handles = converter.convert_to_bspline_patches(level, degree);
            ASSERT_EQ(handles.size(), 3U) << converter.last_error;
            SCOPED_TRACE("degree " + std::to_string(degree) + " level " + std::to_string(level));
            expect_bilinear_patches(
                handles, std::string(square) + "v 12 0 2\nv 12 6 2\nf 1 2 3 4\nf 2 5 6 3\nf 1 2 4\n");
            // The patches are removed before the next combination, so that they do not pile up in
            // the kernel.
            for (const int handle : handles) {
                kernel->delete_surface(handle);
            }
        }
    }
}

TEST_F(MeshImportTest, ACancelledConversionLeavesNoPatch)
{
    const std::string path = write("grid.obj", grid_mesh(6));
    // Other surfaces may already be in the kernel, so the check is against this count and not
    // against zero.
    const int before = api().get_surfaces_count();
    MeshToBSplineConverter converter(*kernel);
    ASSERT_TRUE(converter.read_obj_file(path));
    std::atomic<bool> cancel = false;
    // The callback writes the flag at each report, so a later report would set it back to false.
    // The converter has to notice it after the report of 10 and before the next one; the mesh has
    // 36 faces, which leaves plenty undone.
    const auto handles = converter.convert_to_bspline_patches(
        1, 3, [&](std::size_t done, std::size_t) { cancel = done == 10; }, &cancel);
    EXPECT_TRUE(handles.empty());
    EXPECT_EQ(converter.last_error, "the conversion was cancelled");
    // Patches finished before the cancel must have been deleted again.
    EXPECT_EQ(api().get_surfaces_count(), before);
    // The same converter can be used after a cancel. A bad file makes it return false without
    // throwing, and the reader's message replaces the old one.
    EXPECT_FALSE(converter.read_obj_file(write("bad.obj", "v 0 0 0\nf 1 2 3\n")));
    EXPECT_EQ(converter.last_error, "line 2: vertex 2 does not exist (1 vertices so far)");
}

// What meets each vertex, against a brute-force reading of the grid: the faces naming it and its
// grid neighbours; and the record of every patch, kept across conversions until cleared.
TEST_F(MeshImportTest, TheConverterKnowsWhatMeetsEachVertexAndRecordsEveryPatch)
{
    constexpr int n = 3;
    MeshToBSplineConverter converter(*kernel);
    ASSERT_TRUE(converter.read_obj_file(write("grid.obj", grid_mesh(n)))) << converter.last_error;
    ASSERT_EQ(converter.vertices.size(), std::size_t((n + 1) * (n + 1)));
    ASSERT_EQ(converter.faces.size(), std::size_t(n * n));
    for (int v = 0; v < int(converter.vertices.size()); ++v) {
        const MeshVertex& vertex = converter.vertices[std::size_t(v)];
        std::vector<int> faces;
        for (int f = 0; f < int(converter.faces.size()); ++f) {
            const auto& corners = converter.faces[std::size_t(f)].vertices;
            if (std::find(corners.begin(), corners.end(), v) != corners.end()) {
                faces.push_back(f);
            }
        }
        // The faces are gathered in ascending order and compared as vectors, so the converter's
        // list must be ascending too and name each face once.
        EXPECT_EQ(vertex.connected_faces, faces) << "vertex " << v;
        std::set<int> neighbours;
        for (int w = 0; w < int(converter.vertices.size()); ++w) {
            // Vertex v lies at row v / 4, column v % 4. Vertices 5 and 6 are (1, 1) and (1, 2),
            // one step apart and neighbours; 5 and 10 are opposite corners of a quad, two steps
            // apart, and not joined.
            if (std::abs(v / (n + 1) - w / (n + 1)) + std::abs(v % (n + 1) - w % (n + 1)) == 1) {
                neighbours.insert(w);
            }
        }
        EXPECT_EQ(std::set<int>(vertex.connected_vertices.begin(), vertex.connected_vertices.end()), neighbours)
            << "vertex " << v;
        // The sets above hide duplicates, so the length is compared as well. An inner edge belongs
        // to two faces, which is where a neighbour could be entered twice.
        EXPECT_EQ(vertex.connected_vertices.size(), neighbours.size()) << "vertex " << v << " lists a neighbour twice";
    }
    EXPECT_TRUE(std::all_of(converter.faces.begin(), converter.faces.end(), [](const MeshFace& f) { return f.is_quad; }));

    const int before = api().get_surfaces_count();
    const auto first = converter.convert_to_bspline_patches(1, 3);
    // The same mesh is converted a second time to show that the records of both runs are kept, in
    // order.
    const auto second = converter.convert_to_bspline_patches(1, 3);
    ASSERT_EQ(first.size(), std::size_t(n * n));
    ASSERT_EQ(second.size(), std::size_t(n * n));
    const MeshConversionSummary summary = converter.get_conversion_summary();
    std::vector<int> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(summary.surface_handles, both);
    ASSERT_EQ(summary.conversion_details.size(), both.size());
    for (std::size_t k = 0; k < both.size(); ++k) {
        const MeshPatchRecord& record = summary.conversion_details[k];
        EXPECT_EQ(record.handle, both[k]);
        // The face index starts again with each conversion: record 9 is the first of the second
        // run and belongs to face 0.
        EXPECT_EQ(record.face_index, k % (n * n));
        EXPECT_EQ(record.type, "mesh_patch");
        // Degree 3 at level 1 gives a net of 4 by 4 points.
        ASSERT_EQ(record.control_points.size(), 16U);
        // The net's corner is the face's first corner, and the patch starts there.
        const Eigen::Vector3d start = converter.vertices[std::size_t(converter.faces[record.face_index].vertices[0])].position;
        // The corner is compared exactly, whereas the evaluated point below is allowed rounding.
        EXPECT_EQ(record.control_points.front(), start);
        EXPECT_LT((at(record.handle, 0.0, 0.0) - start).norm(), 1e-12);
    }

    // Clearing forgets the mesh and the records; the patches stay in the kernel.
    converter.clear_data();
    const MeshConversionSummary cleared = converter.get_conversion_summary();
    EXPECT_EQ(cleared.mesh_vertices, 0U);
    EXPECT_EQ(cleared.mesh_faces, 0U);
    EXPECT_TRUE(cleared.conversion_details.empty());
    EXPECT_EQ(api().get_surfaces_count(), before + 2 * n * n);
    // After clearing, the converter no longer lists these handles, so they are deleted from the
    // test's own copy.
    for (const int handle : both) {
        kernel->delete_surface(handle);
    }

    // A triangle's repeated corner joins no vertex to itself.
    ASSERT_TRUE(converter.read_obj_file(write("triangle.obj", std::string(square) + "f 1 2 4\n")));
    // The face 1 2 4 is stored as 0, 1, 3, 3, so vertex 3 is the repeated corner. It must list 0
    // and 1 but not itself.
    const std::vector<int>& around = converter.vertices[3].connected_vertices;
    EXPECT_EQ(std::set<int>(around.begin(), around.end()), (std::set<int>{0, 1}));
}

// The one-call conversion gives the same patches as the converter's steps, and a file it cannot
// use gives no handle, the reason and an unchanged kernel.
TEST_F(MeshImportTest, OneCallConvertsAFileOrSaysWhyNot)
{
    const std::string mesh_text = std::string(square) + "v 12 0 2\nv 12 6 2\nf 1 2 3 4\nf 2 5 6 3\n";
    const ObjSurfaceConversion made = convert_obj_to_surfaces(write("mesh.obj", mesh_text), *kernel, 2);
    ASSERT_TRUE(made.success) << made.error;
    ASSERT_EQ(made.surface_handles.size(), 2U);
    EXPECT_TRUE(made.error.empty());
    expect_bilinear_patches(made.surface_handles, mesh_text);
    const int before = api().get_surfaces_count();
    // The three files fail at different stages: finding the file, reading its lines, and having
    // something to convert.
    const struct {
        std::string path;
        const char* error;
    } refused[] = {
        {folder.filePath("missing.obj").toStdString(), "no such file"},
        {write("bad.obj", "v 0 0 0\nf 1 2 3\n"), "line 2: vertex 2 does not exist"},
        {write("no_faces.obj", square), "the mesh has no face"},
    };
    for (const auto& c : refused) {
        const ObjSurfaceConversion none = convert_obj_to_surfaces(c.path, *kernel);
        EXPECT_FALSE(none.success) << c.path;
        EXPECT_TRUE(none.surface_handles.empty());
        // Only a part of the message is searched for, so it may also name the file or give further
        // detail.
        EXPECT_NE(none.error.find(c.error), std::string::npos) << none.error;
    }
    EXPECT_EQ(api().get_surfaces_count(), before);
}

TEST_F(MeshImportTest, DialogShowsProgressRegistersThePatchesAndAccepts)
{
    MeshImportDialog dialog;
    dialog.set_model(kernel, registry.get());
    std::vector<std::pair<QString, QString>> notices;
    dialog.notice = [&](const QString& title, const QString& text, bool) { notices.emplace_back(title, text); };
    EXPECT_EQ(dialog.status_label->text(), "Ready to convert mesh...");
    EXPECT_FALSE(dialog.convert_button->isEnabled());
    // The blanks around the path and the upper-case extension are deliberate: neither may keep the
    // file from being accepted.
    dialog.file_path_edit->setText("  " + QString::fromStdString(write("grid.OBJ", grid_mesh(3))) + "  ");
    EXPECT_TRUE(dialog.convert_button->isEnabled());
    EXPECT_EQ(dialog.status_label->text(), "✅ Ready to convert");

    // Both spies are attached before the click, since signals sent earlier are not recorded.
    QSignalSpy progress(dialog.progress_bar, &QProgressBar::valueChanged);
    QSignalSpy created(&dialog, &MeshImportDialog::surfaces_created);
    QTest::mouseClick(dialog.convert_button, Qt::LeftButton);
    // Checked straight after the click, before the test waits: the button has to be off from the
    // start of the run, so that a second one cannot be started.
    EXPECT_FALSE(dialog.convert_button->isEnabled());
    // Waiting runs the event loop, which lets the conversion report back, and gives up after ten
    // seconds.
    ASSERT_TRUE(created.wait(10000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.progress_bar->value(), 100);
    // More than three changes show that the bar moves along with the patches and does not jump
    // straight to 100.
    EXPECT_GT(progress.count(), 3);
    ASSERT_EQ(dialog.created_handles.size(), 9U);
    for (const int handle : dialog.created_handles) {
        // The patches must be known to the registry and not only exist in the kernel.
        EXPECT_TRUE(registry->entities.contains(handle));
    }
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices[0].first, "Success");
    EXPECT_TRUE(notices[0].second.startsWith("Successfully converted mesh to 9 B-spline surfaces!")) << notices[0].second.toStdString();
}

// "Show control points by default" unticked is one display state, the one documents save: the
// patches come back without their points.
TEST_F(MeshImportTest, ControlPointsLeftHiddenAtImportStayHiddenAfterReopening)
{
    MeshImportDialog dialog;
    dialog.set_model(kernel, registry.get());
    dialog.notice = [](const QString&, const QString&, bool) {};
    // Unticked before the conversion starts, so that the patches are registered with their points
    // hidden.
    dialog.show_control_points->setChecked(false);
    dialog.file_path_edit->setText(QString::fromStdString(write("grid.obj", grid_mesh(2))));
    QSignalSpy created(&dialog, &MeshImportDialog::surfaces_created);
    QTest::mouseClick(dialog.convert_button, Qt::LeftButton);
    ASSERT_TRUE(created.wait(10000));
    ASSERT_EQ(dialog.created_handles.size(), 4U);
    for (const int handle : dialog.created_handles) {
        // The state is held on the entity and again in its render properties, and both are checked
        // before saving and after opening.
        const VellaroSafeEntity& patch = registry->entities.at(handle);
        EXPECT_FALSE(patch.show_control_points) << handle;
        EXPECT_FALSE(patch.render_properties.show_control_points) << handle;
    }

    CADFileManager files;
    files.set_model(kernel, registry.get());
    // The prompts are answered by functions, so saving and opening run without a user. The path is
    // the same one that is opened below.
    files.path_prompt = [this](bool) {
        return std::optional<std::string>(folder.filePath("patches.torvex").toStdString());
    };
    files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
    files.partial_open_notice = [](const std::string&) {};
    ASSERT_TRUE(files.save_as_file());
    // The model is cleared before opening, so the four entities counted afterwards have to come
    // from the file.
    clear();
    ASSERT_TRUE(files.open_file(folder.filePath("patches.torvex").toStdString()));
    ASSERT_EQ(registry->entities.size(), 4U);
    // The loop goes over the registry and not over the dialog's handles, so it does not rely on
    // opening a document giving the same handles again.
    for (const auto& [handle, patch] : registry->entities) {
        EXPECT_FALSE(patch.show_control_points) << handle;
        EXPECT_FALSE(patch.render_properties.show_control_points) << handle;
    }
}

TEST_F(MeshImportTest, DialogRefusesABadFileAndClosingMidRunLeavesNoPatch)
{
    MeshImportDialog dialog;
    dialog.set_model(kernel, registry.get());
    std::vector<std::pair<QString, QString>> notices;
    dialog.notice = [&](const QString& title, const QString& text, bool) { notices.emplace_back(title, text); };
    dialog.file_path_edit->setText(QString::fromStdString(write("bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n")));
    dialog.start_conversion();
    // The failure is reported after the start call has returned, so the test keeps handling events
    // until the notice arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!notices.empty(), 10000);
    EXPECT_EQ(notices[0].first, "Conversion Failed");
    EXPECT_TRUE(notices[0].second.contains("line 3: vertex 3 does not exist")) << notices[0].second.toStdString();
    // After a failure the dialog must be ready for another attempt, which the next part makes in
    // the same dialog.
    EXPECT_TRUE(dialog.convert_button->isEnabled());

    const int before = api().get_surfaces_count();
    // 40 by 40 quads make 1600 patches, enough to catch the run part way; the two checks on the
    // count confirm that it was.
    dialog.file_path_edit->setText(QString::fromStdString(write("large.obj", grid_mesh(40))));
    dialog.show();
    dialog.start_conversion();
    // Wait, without delivering the worker's signals, until it has made some of its patches.
    for (int k = 0; k < 10000 && api().get_surfaces_count() == before; ++k) {
        // The loop ends after 10000 sleeps of 100 microseconds, at least a second in all. If no
        // patch has appeared by then, the check for more than 0 fails.
        QThread::usleep(100);
    }
    const int made = api().get_surfaces_count() - before;
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 1600);
    dialog.reject();
    // Closing has to end the run before it returns, since no event is handled between the two
    // lines.
    EXPECT_FALSE(dialog.is_converting());
    // Signals the run had already queued are delivered here. They must not register patches or
    // raise a notice after the dialog was closed.
    QTest::qWait(50);
    EXPECT_EQ(api().get_surfaces_count(), before);
    EXPECT_TRUE(registry->entities.empty());
    // The one notice is still that of the bad file; closing during a run adds none.
    EXPECT_EQ(notices.size(), 1U);
}

} // namespace
