/*
 * Reads OBJ text into vertices and faces and makes one B-spline surface in the kernel for each
 * kept face. parse_obj_quad_mesh checks the corner numbers, read_obj_file stores the result in the
 * converter, and convert_to_bspline_patches lays a control net over each face and passes it to the
 * kernel. The mesh must therefore be read before it is converted. Parsing reports trouble by
 * exception, the converter's methods by an empty or false result with last_error set. New handles
 * and records stay in locals until the last face is done, so a failed run can be taken back.
 */
#include "exchange/mesh_converter.h"

#include "binding/safe_tolvane.h"
#include "support/file_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

// The words are views into `line`, so the text behind it must stay alive while they are used.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        // Blanks at the end of a line leave an empty stretch here, which is no word.
        if (at > start) {
            out.push_back(line.substr(start, at - start));
        }
    }
    return out;
}

[[noreturn]] void fail(std::size_t line, const std::string& what)
{
    throw ObjMeshError("line " + std::to_string(line) + ": " + what);
}

double coordinate(std::string_view word, std::size_t line)
{
    // from_chars takes no leading plus sign, so "+1.5" is read as "1.5".
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a finite number: "1.0abc", "nan" and an empty word all fail.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        fail(line, "\"" + std::string(word) + "\" is not a coordinate");
    }
    return value;
}

// The 0-based vertex of a corner token; negative numbers count back from the latest vertex.
int corner(std::string_view word, std::size_t vertex_count, std::size_t line)
{
    // "7/2/3" gives "7"; without a slash, find returns npos and the whole word is kept.
    const std::string_view number = word.substr(0, word.find('/'));
    long long index = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        fail(line, "\"" + std::string(word) + "\" is not a vertex number");
    }
    const long long count = static_cast<long long>(vertex_count);
    // With 5 vertices so far, 5 and -1 both give 4, and -5 gives 0, while 6 and -6 fall outside
    // and fail. The count is that of the vertices already read, so a face cannot name a vertex
    // that comes later in the text.
    const long long resolved = index > 0 ? index - 1 : count + index;
    if (index == 0 || resolved < 0 || resolved >= count) {
        fail(line, "vertex " + std::to_string(index) + " does not exist (" + std::to_string(count) +
                       " vertices so far)");
    }
    return static_cast<int>(resolved);
}

} // namespace

ObjQuadMesh parse_obj_quad_mesh(std::string_view text)
{
    // Editors that save UTF-8 may put a byte-order mark before the first statement.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first word, and a "v" there would be passed over
    // as an unknown statement, shifting the vertex numbers after it.
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    ObjQuadMesh mesh;
    std::size_t line_number = 0;
    std::size_t at = 0;
    // `at` may equal the size: that handles empty text and the empty line after a final line
    // break. The step below then moves past the size and ends the loop.
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++line_number;
        std::string_view line = text.substr(at, end - at);
        // "\r\n" counts as one line end, so the line numbers in error messages match what an
        // editor shows; a lone "\r" or "\n" also ends a line.
        at = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        line = line.substr(0, line.find('#'));
        const auto tokens = words(line);
        if (tokens.empty()) {
            continue;
        }
        if (tokens[0] == "v") {
            // The keyword plus three numbers make four words; further values on the line are
            // ignored.
            if (tokens.size() < 4) {
                fail(line_number, "a vertex needs three coordinates");
            }
            mesh.vertices.emplace_back(coordinate(tokens[1], line_number), coordinate(tokens[2], line_number),
                                       coordinate(tokens[3], line_number));
        } else if (tokens[0] == "f") {
            if (tokens.size() < 4) {
                fail(line_number, "a face needs at least three corners");
            }
            std::vector<int> corners;
            for (std::size_t k = 1; k < tokens.size(); ++k) {
                // Corners are resolved before the face's size is looked at, so a bad number in a
                // face of five or more corners is still an error.
                corners.push_back(corner(tokens[k], mesh.vertices.size(), line_number));
            }
            if (corners.size() > 4) {
                ++mesh.larger_faces;
            } else {
                // back() is the fourth corner of a quad and the third of a triangle: corners 0 1 2
                // are stored as 0 1 2 2.
                mesh.faces.push_back({corners[0], corners[1], corners[2], corners.back()});
            }
        }
    }
    return mesh;
}

// The loop supplies one 0 and one 1 itself, so each end value appears degree + 1 times. Degree 3
// with 2 spans gives 0 0 0 0 0.5 1 1 1 1: nine knots for five control points. `spans` must be at
// least 1, as it is the divisor.
std::vector<double> uniform_clamped_knots(int degree, int spans)
{
    std::vector<double> knots(static_cast<std::size_t>(degree), 0.0);
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree), 1.0);
    return knots;
}

std::vector<Eigen::Vector3d> bilinear_patch_net(const std::array<Eigen::Vector3d, 4>& c, int degree, int spans)
{
    const std::vector<double> knots = uniform_clamped_knots(degree, spans);
    const int count = degree + spans;
    // Each parameter is the average of `degree` successive knots, leaving out the first and last
    // knot of the vector. For degree 3 and one span the knots 0 0 0 0 1 1 1 1 give 0, 1/3, 2/3 and
    // 1. `degree` is the divisor, so it must be at least 1.
    std::vector<double> greville(static_cast<std::size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
        for (int k = 1; k <= degree; ++k) {
            greville[i] += knots[static_cast<std::size_t>(i + k)];
        }
        greville[i] /= degree;
    }
    std::vector<Eigen::Vector3d> net;
    net.reserve(static_cast<std::size_t>(count * count));
    for (const double u : greville) {
        for (const double v : greville) {
            // At u = 1 this runs from c[3] to c[2]. For a triangle the two are the same point, so
            // that side of the patch shrinks to its third corner.
            net.push_back((1 - u) * ((1 - v) * c[0] + v * c[1]) + u * ((1 - v) * c[3] + v * c[2]));
        }
    }
    return net;
}

bool MeshToBSplineConverter::read_obj_file(const std::string& file_path)
{
    last_error.clear();
    try {
        if (!std::filesystem::is_regular_file(file_path)) {
            throw ObjMeshError("no such file: " + file_path);
        }
        // Parsing ends before the old mesh is cleared, so a missing or malformed file leaves the
        // previous mesh in place.
        const ObjQuadMesh mesh = parse_obj_quad_mesh(file_io::read_text_file(file_path));
        vertices.clear();
        for (const Eigen::Vector3d& position : mesh.vertices) {
            vertices.push_back({position, {}, {}});
        }
        faces.clear();
        for (const auto& corners : mesh.faces) {
            faces.push_back({corners, true});
        }
        larger_faces_ = mesh.larger_faces;
        // Must come after both lists are filled, since it uses the faces' corner numbers as
        // positions in `vertices`.
        _build_vertex_connectivity();
        std::cout << "✅ Successfully loaded OBJ: " << vertices.size() << " vertices, " << faces.size() << " faces"
                  << std::endl;
        return true;
    } catch (const std::exception& error) {
        last_error = error.what();
        std::cout << "❌ Error reading OBJ file: " << last_error << std::endl;
        return false;
    }
}

void MeshToBSplineConverter::_build_vertex_connectivity()
{
    // A linear search keeps the lists free of duplicates and in the order found.
    const auto add_once = [](std::vector<int>& list, int value) {
        if (std::find(list.begin(), list.end(), value) == list.end()) {
            list.push_back(value);
        }
    };
    for (MeshVertex& vertex : vertices) {
        // Starting from empty lists lets this run again on the same mesh without keeping stale
        // links.
        vertex.connected_faces.clear();
        vertex.connected_vertices.clear();
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& corners = faces[f].vertices;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const int a = corners[i];
            // The modulo joins the last corner back to the first. A triangle 0 1 2 2 gives the
            // edges 0-1, 1-2 and 2-0, with the pair 2-2 skipped below.
            const int b = corners[(i + 1) % corners.size()];
            // A triangle's last corner comes round twice, and add_once keeps the face from being
            // listed twice for it. Corner numbers are used unchecked here; for a mesh that was
            // read, the parser has checked them.
            add_once(vertices[static_cast<std::size_t>(a)].connected_faces, static_cast<int>(f));
            // A triangle's repeated corner is no edge.
            if (a != b) {
                add_once(vertices[static_cast<std::size_t>(a)].connected_vertices, b);
                add_once(vertices[static_cast<std::size_t>(b)].connected_vertices, a);
            }
        }
    }
}

// last_error keeps its text here; reading and converting each reset it when they start.
void MeshToBSplineConverter::clear_data()
{
    vertices.clear();
    faces.clear();
    created_surfaces.clear();
    larger_faces_ = 0;
}

std::vector<int> MeshToBSplineConverter::convert_to_bspline_patches(
    int subdivision_level, int degree, const std::function<void(std::size_t, std::size_t)>& progress,
    const std::atomic<bool>* cancel)
{
    last_error.clear();
    std::vector<int> made;
    std::vector<MeshPatchRecord> records;
    // Deletes this run's patches from the kernel and returns the empty list that callers take as
    // failure. created_surfaces needs no repair, as it is not touched before the end of a run.
    // With nothing made yet, it merely reports the reason.
    const auto undo = [&](const std::string& why) {
        for (const int handle : made) {
            kernel_.delete_surface(handle);
        }
        last_error = why;
        std::cout << "❌ Error converting mesh to B-splines: " << why << std::endl;
        return std::vector<int>{};
    };
    if (faces.empty()) {
        return undo("the mesh has no face of three or four corners");
    }
    // Checked before any net is built, because both numbers are divisors in the knot and net
    // functions.
    if (subdivision_level < 1 || degree < 1 || degree > 3) {
        return undo("subdivision level " + std::to_string(subdivision_level) + " or degree " +
                    std::to_string(degree) + " is out of range");
    }
    // Control points per direction: degree 3 at level 1 gives 4, so each patch has 16 rows of x,
    // y, z.
    const int count = degree + subdivision_level;
    // One matrix serves all faces. The net has count * count points, so each pass overwrites every
    // row.
    PointRows rows(count * count, 3);
    const auto corner = [this](int index) { return vertices[static_cast<std::size_t>(index)].position; };
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // The flag is atomic, so another thread may set it during the run. Setting it once the
        // last face has begun has no effect, and the result is kept.
        if (cancel != nullptr && cancel->load()) {
            return undo("the conversion was cancelled");
        }
        const auto& face = faces[f].vertices;
        auto net = bilinear_patch_net({corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3])}, degree,
                                      subdivision_level);
        for (std::size_t k = 0; k < net.size(); ++k) {
            rows.row(static_cast<Eigen::Index>(k)) = net[k].transpose();
        }
        // The net is held U outer, as the clamped creator reads it; uniform spans are its knots.
        const int handle = kernel_.create_bspline_surface(rows, count, count, degree, degree);
        // A handle of zero or less is taken as failure. The face number in the message counts from
        // 1 among the kept faces, so it can differ from the position in the OBJ file when larger
        // faces were left out.
        if (handle <= 0) {
            return undo("the kernel made no patch for face " + std::to_string(f + 1));
        }
        made.push_back(handle);
        // The net can be moved into the record because its points were already copied into `rows`.
        records.push_back({handle, f, std::move(net), "mesh_patch"});
        if (progress) {
            progress(f + 1, faces.size());
        }
    }
    // Reached only when each face has its patch. Records are appended, so those of earlier runs
    // stay in front.
    created_surfaces.insert(created_surfaces.end(), records.begin(), records.end());
    std::cout << "✅ Created " << made.size() << " B-spline patches from mesh" << std::endl;
    return made;
}

// Returns copies, control nets included, so the summary stays valid after clear_data or another
// run. The face count leaves out the larger faces, which are given separately.
MeshConversionSummary MeshToBSplineConverter::get_conversion_summary() const
{
    std::vector<int> handles;
    for (const MeshPatchRecord& record : created_surfaces) {
        handles.push_back(record.handle);
    }
    return {vertices.size(), faces.size(), larger_faces_, handles, created_surfaces};
}

ObjSurfaceConversion convert_obj_to_surfaces(const std::string& obj_file_path, SafeTolvane& kernel,
                                             int subdivision_level)
{
    MeshToBSplineConverter converter(kernel);
    ObjSurfaceConversion conversion;
    if (converter.read_obj_file(obj_file_path)) {
        // Uses the default degree of 3. The converter is local, but the patches outlive it in the
        // kernel, and the returned handles are how the caller reaches them.
        conversion.surface_handles = converter.convert_to_bspline_patches(subdivision_level);
    }
    // An empty list stands for both a failed read and a failed conversion; last_error tells which,
    // and is empty after a full run because conversion clears it at the start.
    conversion.success = !conversion.surface_handles.empty();
    conversion.error = converter.last_error;
    return conversion;
}
