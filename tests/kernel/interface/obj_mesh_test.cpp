// OBJ quad-mesh import through the flat interface: what the reader accepts, every kind of bad
// input it must refuse without writing anything, the Catmull–Clark step against its closed form
// on a cube, the quad patches, and a bounded random mutation run over a valid file.

#include "surface_test_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace tolvane_test {
namespace {

// Every test hands its text to the reader through one scratch file, since the interface takes a
// path. read() also checks on each refusal that the counts and the first quad entry were left
// alone, so tests that expect a failure need not repeat it.
class ObjMesh : public RegistryTest {
protected:
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    std::string path = "/tmp/tolvane_obj_test_" + std::to_string(getpid()) + ".obj";
    void TearDown() override
    {
        std::remove(path.c_str());
        RegistryTest::TearDown();
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the reader opens it. Binary mode passes the line ends through as given, which the line-end
    // tests depend on.
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    struct Read {
        int result;
        std::vector<double> vertices;
        std::vector<int> quads;
    };
    // The capacities are only what the reader is told; the buffers hold 64 vertices and 64 quads
    // whatever is passed. A test may give less to provoke a refusal, but must not give more than
    // 64.
    Read read(const std::string& text, int vertexCapacity = 64, int quadCapacity = 64) const
    {
        write(text);
        std::vector<double> vertices(3 * 64, -7.0);
        // Accepted indices start at 0, so -7 can only be an entry the reader did not write.
        std::vector<int> quads(4 * 64, -7);
        int vertexCount = -1, quadCount = -1;
        const int result =
            read_obj_mesh(path.c_str(), vertices.data(), vertexCapacity, quads.data(), quadCapacity, &vertexCount,
                          &quadCount);
        if (result != 1) {
            EXPECT_EQ(vertexCount, -1) << "a refused file writes no counts";
            EXPECT_EQ(quads[0], -7) << "a refused file writes no quads";
            return {result, {}, {}};
        }
        // Cut to the reported counts, so that comparisons see only what was read and not the
        // filler.
        vertices.resize(3 * vertexCount);
        quads.resize(4 * quadCount);
        return {result, vertices, quads};
    }
};

// Four statements on four lines: the expected line numbers and the "4 defined" in later tests
// count on this.
const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

TEST_F(ObjMesh, ReadsVerticesQuadsAndTriangles)
{
    auto mesh = read(kSquare + "f 1 2 3 4\n");
    ASSERT_EQ(mesh.result, 1);
    EXPECT_EQ(mesh.vertices, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.quads, (std::vector<int>{0, 1, 2, 3}));

    mesh = read(kSquare + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\r\nf 1//1 2//1 3//1 4//1\n");
    ASSERT_EQ(mesh.result, 1);
    // A triangle is stored as a quad with its last vertex repeated: 0, 1, 2, 2. Of each reference
    // only the position index is kept, made zero-based.
    EXPECT_EQ(mesh.quads, (std::vector<int>{0, 1, 2, 2, 0, 1, 2, 3}));

    mesh = read("# comment\n\n  o part\ng group\nusemtl red\ns 1\n" + kSquare +
                "v 2 0 0\nf 1 2 3 4 5\nf -1 -2 -3 -4\n");
    ASSERT_EQ(mesh.result, 1);
    // The five-sided face is passed over without an error, so a single quad is left. With five
    // vertices, -1 is index 4 and -4 is index 1.
    EXPECT_EQ(mesh.quads, (std::vector<int>{4, 3, 2, 1})) << "relative references count back from the last vertex";
}

// A UTF-8 byte-order mark is no part of the first statement: the file reads exactly as without it,
// an unused vertex first included (where a dropped vertex would shift every face by one), and a
// bad first line is still named as line 1.
TEST_F(ObjMesh, AByteOrderMarkChangesNothing)
{
    const std::string mark = "\xEF\xBB\xBF";
    // The second text begins with a vertex that no face uses, so its faces refer to vertices 2 to
    // 5.
    for (const std::string& text : {kSquare + "f 1 2 3 4\n", "v 9 9 9\n" + kSquare + "f 2 3 4 5\nf 4 3 2\n",
                                    "# header\r\n" + kSquare + "f 1 2 3\n"}) {
        SCOPED_TRACE(text);
        const Read plain = read(text);
        ASSERT_EQ(plain.result, 1) << lastErrorText();
        const Read marked = read(mark + text);
        ASSERT_EQ(marked.result, 1) << lastErrorText();
        EXPECT_EQ(marked.vertices, plain.vertices);
        EXPECT_EQ(marked.quads, plain.quads);
    }
    EXPECT_EQ(read(mark + "v 1 2\n" + kSquare).result, 0);
    EXPECT_NE(lastErrorText().find("line 1: expected at least 3 numbers"), std::string::npos) << lastErrorText();
}

// Files saved with carriage returns and line feeds, or carriage returns alone, read as with line
// feeds, a byte-order mark before them or not, and a bad line is named by its own number.
TEST_F(ObjMesh, EveryLineEndReadsAlike)
{
    const std::string text = "# square\n" + kSquare + "\nvt 0 0\nf 1/1 2/1 3/1 4/1\nf -1 -2 -3\n";
    const Read plain = read(text);
    ASSERT_EQ(plain.result, 1) << lastErrorText();
    // Rewrites every line feed as the given line end, leaving the rest of the text as it is.
    const auto ended = [](std::string lines, const std::string& end) {
        std::string out;
        for (const char c : lines)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")})
        for (const std::string& end : {std::string("\r\n"), std::string("\r")}) {
            SCOPED_TRACE(testing::PrintToString(prefix + end));
            const Read other = read(prefix + ended(text, end));
            ASSERT_EQ(other.result, 1) << lastErrorText();
            EXPECT_EQ(other.vertices, plain.vertices);
            EXPECT_EQ(other.quads, plain.quads);
            EXPECT_EQ(read(prefix + ended(kSquare + "\nv 1 2\n", end)).result, 0);
            EXPECT_NE(lastErrorText().find("line 6: expected at least 3 numbers"), std::string::npos)
                << lastErrorText();
        }
}

TEST_F(ObjMesh, RefusesBadInputWithAReason)
{
    // Each text is paired with a part of the message it must produce, so a file refused for some
    // other reason fails the test.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"v 1 2\n", "expected at least 3 numbers"},
        {"v 1 x 3\n", "is not a finite number"},
        {"v 1 nan 3\n", "is not a finite number"},
        {"v 1e999 0 0\n", "is not a finite number"},
        {kSquare + "f 1 2 3 9\n", "beyond the 4 defined"},
        {kSquare + "f 0 1 2\n", "out of range"},
        {kSquare + "f -5 1 2\n", "before the first one"},
        {kSquare + "f 1 2\n", "at least 3 vertices"},
        {kSquare + "f 1 2 3 4 # trailing\n", "invalid vertex reference"},
        {kSquare + "f 1 2x 3 4\n", "invalid vertex reference"},
        {kSquare + "f 1 2 3 99999999999\n", "out of range"},
        {kSquare + "f 1/7 2/7 3/7\n", "texture reference 7 beyond the 0"},
        {kSquare + "f 1 2 3 4\nf 1 2 3 4\n", "more than the capacity of 1"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        // Room for a single quad: the last case fails on its second face, although that face is
        // valid in itself.
        const auto mesh = read(text, 64, 1);
        EXPECT_EQ(mesh.result, 0);
        EXPECT_NE(lastErrorText().find(reason), std::string::npos) << lastErrorText();
    }
    EXPECT_EQ(read(kSquare + "f 1 2 3 4\n", 3, 8).result, 0) << "four vertices do not fit three";
    // With the file gone, the reader must report that it cannot open it and leave the counts
    // alone.
    std::remove(path.c_str());
    double vertices[3];
    int quads[4], vertexCount = -1, quadCount = -1;
    EXPECT_EQ(read_obj_mesh(path.c_str(), vertices, 1, quads, 1, &vertexCount, &quadCount), 0);
    EXPECT_EQ(vertexCount, -1);
    EXPECT_NE(lastErrorText().find("Cannot open"), std::string::npos);
}

TEST_F(ObjMesh, CatmullClarkOnACubeMatchesItsClosedForm)
{
    std::vector<double> cube;
    // Bits 0, 1 and 2 of the index choose the signs of x, y and z: vertex 3 is (1, 1, -1).
    for (int k = 0; k < 8; ++k)
        cube.insert(cube.end(), {k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0});
    // Outward faces.
    const std::vector<int> faces = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    // One new vertex for each corner, edge and face, 8 + 12 + 6 = 26, and four quads for each of
    // the six faces.
    std::vector<double> out(3 * 26);
    std::vector<int> quads(4 * 24);
    int vertexCount = 0, quadCount = 0;
    ASSERT_EQ(apply_catmull_clark_subdivision(cube.data(), 8, faces.data(), 6, out.data(), 26, quads.data(), 24,
                                              &vertexCount, &quadCount),
              1)
        << lastErrorText();
    EXPECT_EQ(vertexCount, 26);
    EXPECT_EQ(quadCount, 24);
    // The checks rely on the output order: moved corners first, then edge points, then face
    // points. For corner (1,1,1) the adjacent face centres average 1/3 and the edge midpoints 2/3
    // in each coordinate, and with three faces meeting the rule gives (1/3 + 2·2/3)/3 = 5/9.
    for (int v = 0; v < 8; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[3 * v + k], cube[3 * v + k] * 5.0 / 9.0, 1e-15) << "corner (1,1,1) goes to 5/9";
    for (int e = 8; e < 20; ++e) {
        std::vector<double> c(out.begin() + 3 * e, out.begin() + 3 * e + 3);
        // Sorting by size makes the check independent of the edge's direction and of the order of
        // the edges. An edge point averages two ends and two face centres: for the edge at x = y =
        // 1 this is (1 + 1 + 1 + 0)/4 = 0.75 in x and y, and 0 in z.
        std::sort(c.begin(), c.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
        EXPECT_NEAR(std::abs(c[0]), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(c[1]), 0.75, 1e-15);
        EXPECT_NEAR(std::abs(c[2]), 0.75, 1e-15);
    }
    // A face centre has one coordinate of ±1 and two zeros, so the absolute values add up to 1
    // whichever face it is.
    for (int f = 20; f < 26; ++f)
        EXPECT_NEAR(std::abs(out[3 * f]) + std::abs(out[3 * f + 1]) + std::abs(out[3 * f + 2]), 1.0, 1e-15);
    // Orientation kept: every new quad's normal points away from the centre.
    for (int q = 0; q < 24; ++q) {
        auto at = [&](int k) { return Eigen::Vector3d(&out[3 * quads[4 * q + k]]); };
        const Eigen::Vector3d n = (at(1) - at(0)).cross(at(3) - at(0));
        // The cube is centred at the origin, so the sum of the four corners points outward and its
        // product with an outward normal is positive.
        EXPECT_GT(n.dot(at(0) + at(1) + at(2) + at(3)), 0.0);
    }
    // One vertex short of the 26 needed, so the call is refused.
    EXPECT_EQ(apply_catmull_clark_subdivision(cube.data(), 8, faces.data(), 6, out.data(), 25, quads.data(), 24,
                                              &vertexCount, &quadCount),
              0);
}

TEST_F(ObjMesh, CatmullClarkKeepsAFlatGridFlatAndRefusesBadMeshes)
{
    // 2 × 2 squares and a triangle fan corner: planar input stays planar.
    const std::vector<double> grid = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 0, 2, 0, 1, 2, 0, 2, 2, 0};
    // The last face repeats vertex 8, the same triangle form that the reader produces.
    const std::vector<int> quads = {0, 1, 4, 3, 1, 2, 5, 4, 3, 4, 7, 6, 4, 5, 8, 8};
    std::vector<double> out(3 * 64);
    std::vector<int> outQuads(4 * 64);
    int vertexCount = 0, quadCount = 0;
    ASSERT_EQ(apply_catmull_clark_subdivision(grid.data(), 9, quads.data(), 4, out.data(), 64, outQuads.data(), 64,
                                              &vertexCount, &quadCount),
              1);
    EXPECT_EQ(quadCount, 15) << "three quads give four each, the triangle three";
    for (int v = 0; v < vertexCount; ++v)
        EXPECT_EQ(out[3 * v + 2], 0.0);
    expectNear3({out[0], out[1], out[2]}, {0, 0, 0}, 1e-15); // a corner stays

    // Nine vertices have the indices 0 to 8, so 9 is the first one outside.
    const std::vector<int> outside = {0, 1, 4, 9};
    EXPECT_EQ(apply_catmull_clark_subdivision(grid.data(), 9, outside.data(), 1, out.data(), 64, outQuads.data(), 64,
                                              &vertexCount, &quadCount),
              0);
    // All three faces contain the edge from 0 to 1, for which the subdivision accepts two at most.
    const std::vector<int> fin = {0, 1, 4, 3, 0, 1, 5, 5, 0, 1, 7, 7};
    EXPECT_EQ(apply_catmull_clark_subdivision(grid.data(), 9, fin.data(), 3, out.data(), 64, outQuads.data(), 64,
                                              &vertexCount, &quadCount),
              0);
    EXPECT_NE(lastErrorText().find("more than two faces"), std::string::npos);
}

TEST_F(ObjMesh, QuadPatchesFromTheMesh)
{
    const double corners[12] = {0, 0, 0, 3, 0, 0, 3, 3, 0, 0, 3, 0};
    const int flat = create_surface_from_quad_mesh(corners, 1);
    const int pulled = create_surface_from_quad_mesh(corners, 5);
    std::vector<double> net(48);
    int nu = 0, nv = 0;
    ASSERT_EQ(get_surface_control_points(flat, net.data(), 16, &nu, &nv), 16);
    // Entry 5 of the 4 × 4 net is row 1, column 1, the first interior point. With the argument 1
    // it lies at a third of the side of 3; with 5 it moves inward to 1.25.
    expectNear3({net[3 * 5], net[3 * 5 + 1], net[3 * 5 + 2]}, {1, 1, 0}, 1e-12);
    ASSERT_EQ(get_surface_control_points(pulled, net.data(), 16, &nu, &nv), 16);
    expectNear3({net[3 * 5], net[3 * 5 + 1], net[3 * 5 + 2]}, {1.25, 1.25, 0}, 1e-12);

    const std::vector<double> vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
    const std::vector<int> quads = {0, 1, 2, 3, 1, 4, 5, 2};
    int handles[2] = {};
    ASSERT_EQ(convert_mesh_to_bspline_patches(vertices.data(), 6, quads.data(), 2, 0, handles, 2), 2);
    // The end (1, 1) of a patch is the third corner of its quad, here vertex 5 at (2, 1, 0). This
    // also shows that the handles come in the order of the quads.
    expectNear3(pointAt(handles[1], 1, 1), {2, 1, 0}, 1e-12);

    const int count = get_surfaces_count();
    // The first quad is valid and only the second refers to a missing vertex, so the surface count
    // below would reveal a first patch that was left behind.
    const std::vector<int> broken = {0, 1, 2, 3, 1, 4, 6, 2};
    EXPECT_EQ(convert_mesh_to_bspline_patches(vertices.data(), 6, broken.data(), 2, 0, handles, 2), -1);
    EXPECT_NE(lastErrorText().find("refers to vertex 6"), std::string::npos);
    // Two quads but room for one handle: the whole call is refused, not cut short.
    EXPECT_EQ(convert_mesh_to_bspline_patches(vertices.data(), 6, quads.data(), 2, 0, handles, 1), -1);
    EXPECT_EQ(get_surfaces_count(), count) << "nothing stored";
}

TEST_F(ObjMesh, RandomMutationsNeverBreakTheReader)
{
    const std::string seed = kSquare + "v 2 0 0\nv 2 1 0\nvt 0 0\nvn 0 0 1\nf 1 2 3 4\nf 2/1/1 5/1/1 6/1/1 3/1/1\n";
    const std::string alphabet = "vf/ -+.0123456789eE#\n\tnaxi";
    // The fixed seed, and plain remainders in place of library distributions, give the same 400
    // texts on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may be one past the end, where an insertion appends; overwriting and
            // erasing need a real character there, hence their checks.
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0: text.insert(at, 1, c); break;
            case 1: if (at < text.size()) text[at] = c; break;
            default: if (at < text.size()) text.erase(at, 1); break;
            }
        }
        SCOPED_TRACE(text);
        const auto mesh = read(text, 16, 16);
        // A mutated file may be accepted or refused. If accepted, every index must name a vertex
        // that was read and every coordinate must be finite; if refused, there must be a reason.
        if (mesh.result == 1) {
            for (int index : mesh.quads) {
                EXPECT_GE(index, 0);
                EXPECT_LT(index, static_cast<int>(mesh.vertices.size() / 3));
            }
            for (double value : mesh.vertices)
                EXPECT_TRUE(std::isfinite(value));
        } else {
            EXPECT_FALSE(lastErrorText().empty());
        }
    }
}

} // namespace
} // namespace tolvane_test
