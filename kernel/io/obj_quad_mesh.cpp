/*
 * Turns OBJ text into a flat quad mesh, and refines such a mesh by one Catmull–Clark step.
 * readObjQuadMesh loads the bytes and hands them to parseObjQuadMesh, which cuts the text into
 * lines and feeds them to one ObjParser; the parser gathers coordinates and quads while its three
 * counters follow what has been defined. Positive references may point forward, so they are
 * compared with the final counts after the last line. catmullClarkStep is independent of the
 * parser: it validates the mesh it gets, then derives faces, edges, face points, edge points and
 * moved vertices, later stages reading the earlier ones.
 */
#include "io/obj_quad_mesh.h"

#include <Eigen/Core>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace orn_internal {

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Deriving from std::invalid_argument lets callers catch bad input without knowing this type; the
// line number is the 1-based one counted in parseObjQuadMesh.
class ObjError : public std::invalid_argument {
public:
    ObjError(std::size_t line, const std::string& what)
        : std::invalid_argument("OBJ line " + std::to_string(line) + ": " + what)
    {
    }
};

// The next blank-separated token of `rest`, consumed from it; empty at the end of the line.
std::string_view nextToken(std::string_view& rest)
{
    const std::size_t start = rest.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    // The blank after the token stays in `rest` and is skipped by the next call: "f 1 2" gives "f"
    // and leaves " 1 2". Tokens are views into the caller's text, so that text must outlive them.
    const std::size_t end = rest.find_first_of(kBlanks, start);
    const std::string_view token = rest.substr(start, end == std::string_view::npos ? rest.npos : end - start);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return token;
}

// std::from_chars takes a leading minus but no plus, so "+1.5" would be refused without this.
std::string_view withoutPlus(std::string_view text)
{
    return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

bool parseWhole(std::string_view text, double& value)
{
    text = withoutPlus(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "1.5x" is refused by the test on
    // `end`. It also reads "inf" and "nan" without error, which isfinite turns away.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool parseWhole(std::string_view text, long long& value)
{
    text = withoutPlus(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A reference list (vertices, texture coordinates or normals) with its count so far; references
// are checked against the final count once the file is read.
struct ReferenceTarget {
    const char* name;
    long long count = 0;
    // Kept 1-based, so that it compares directly with `count`; 0 means nothing has been referenced
    // yet.
    long long largestReference = 0;
    std::size_t lineOfLargest = 0;

    // 0-based index of an OBJ reference: k > 0 counts from the start, k < 0 back from the last
    // element read so far.
    int resolve(std::string_view text, std::size_t line)
    {
        long long reference = 0;
        if (!parseWhole(text, reference))
            throw ObjError(line, std::string("invalid ") + name + " reference '" + std::string(text) + "'");
        // OBJ counts from 1, so 0 names nothing. The upper bound keeps the index of a positive
        // reference within int for the cast below.
        if (reference == 0 || reference > std::numeric_limits<int>::max() ||
            reference < -static_cast<long long>(std::numeric_limits<int>::max()))
            throw ObjError(line, std::string(name) + " reference " + std::string(text) + " is out of range");
        // With 8 elements read so far, reference 3 gives index 2, -1 gives 7 and -8 gives 0; -9
        // gives -1 and is refused.
        const long long index = reference > 0 ? reference - 1 : count + reference;
        if (index < 0)
            throw ObjError(line, std::string("relative ") + name + " reference " + std::string(text) +
                                     " reaches before the first one");
        // The index is 0-based and the maximum 1-based, so >= means a new maximum: after a maximum
        // of 4, index 4 raises it to 5 and index 3 leaves it. The line kept is the first that
        // reached the maximum.
        if (index >= largestReference) {
            largestReference = index + 1;
            lineOfLargest = line;
        }
        return static_cast<int>(index);
    }

    void checkAgainstCount() const
    {
        if (largestReference > count)
            throw ObjError(lineOfLargest, std::string(name) + " reference " + std::to_string(largestReference) +
                                              " beyond the " + std::to_string(count) + " defined in the file");
    }
};

struct ObjParser {
    QuadMesh mesh;
    ReferenceTarget vertices{"vertex"};
    ReferenceTarget textures{"texture"};
    ReferenceTarget normals{"normal"};

    // Checks every number on the line but stores at most three, and none when `out` is null. With
    // a minimum of 3 a vertex line adds exactly three coordinates or throws, which keeps the flat
    // array in steps of three.
    void numbers(std::string_view rest, std::size_t line, std::size_t minimum, std::vector<double>* out)
    {
        std::size_t read = 0;
        for (std::string_view token = nextToken(rest); !token.empty(); token = nextToken(rest), ++read) {
            double value = 0.0;
            if (!parseWhole(token, value))
                throw ObjError(line, "'" + std::string(token) + "' is not a finite number");
            if (out != nullptr && read < 3)
                out->push_back(value);
        }
        if (read < minimum)
            throw ObjError(line, "expected at least " + std::to_string(minimum) + " numbers, found " +
                                     std::to_string(read));
    }

    void face(std::string_view rest, std::size_t line)
    {
        int corners[4];
        int count = 0;
        for (std::string_view token = nextToken(rest); !token.empty(); token = nextToken(rest)) {
            // "7/2/3" names vertex 7, texture 2 and normal 3. In "7//3" the part between the
            // slashes is empty and the texture is skipped. Texture and normal indices are resolved
            // for their checks alone; the results are dropped.
            const std::size_t slash = token.find('/');
            const int vertex = vertices.resolve(token.substr(0, slash), line);
            if (slash != std::string_view::npos) {
                std::string_view tail = token.substr(slash + 1);
                const std::size_t second = tail.find('/');
                if (!tail.substr(0, second).empty())
                    textures.resolve(tail.substr(0, second), line);
                if (second != std::string_view::npos)
                    normals.resolve(tail.substr(second + 1), line);
            }
            // Further corners are still resolved, so a bad reference in a larger polygon throws
            // although the polygon itself is dropped.
            if (count < 4)
                corners[count] = vertex;
            ++count;
        }
        if (count < 3)
            throw ObjError(line, "a face needs at least 3 vertices, found " + std::to_string(count));
        if (count > 4)
            return; // larger polygons are not quads
        if (count == 3)
            corners[3] = corners[2];
        mesh.quads.insert(mesh.quads.end(), corners, corners + 4);
    }

    void statement(std::string_view text, std::size_t line)
    {
        std::string_view rest = text;
        const std::string_view keyword = nextToken(rest);
        // The empty test has to come first, because front() on an empty line is undefined.
        if (keyword.empty() || text.front() == '#')
            return;
        if (keyword == "v") {
            numbers(rest, line, 3, &mesh.vertices);
            // Counted after the line has been read, so a relative reference further down sees this
            // vertex as -1.
            ++vertices.count;
        } else if (keyword == "vt") {
            numbers(rest, line, 1, nullptr);
            ++textures.count;
        } else if (keyword == "vn") {
            numbers(rest, line, 3, nullptr);
            ++normals.count;
        } else if (keyword == "f") {
            face(rest, line);
        }
    }
};

} // namespace

QuadMesh parseObjQuadMesh(std::string_view text)
{
    // Editors that save UTF-8 may put a byte-order mark before the first statement.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    ObjParser parser;
    std::size_t line = 0;
    // Lines end in a line feed, a carriage return and line feed, or (older editors) a carriage
    // return alone.
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        parser.statement(text.substr(0, end), ++line);
        if (end == std::string_view::npos)
            break;
        // A carriage return followed by a line feed is removed as one ending; otherwise each such
        // line would count twice and error messages would name the wrong line.
        text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    }
    parser.vertices.checkAgainstCount();
    parser.textures.checkAgainstCount();
    parser.normals.checkAgainstCount();
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // mesh would be copied.
    return std::move(parser.mesh);
}

QuadMesh readObjQuadMesh(const std::string& path)
{
    // Binary mode passes line endings through unchanged; the parser handles all three forms
    // itself.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot open OBJ file '" + path + "'");
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad())
        throw std::runtime_error("Cannot read OBJ file '" + path + "'");
    return parseObjQuadMesh(content.str());
}

void validateQuadMesh(const QuadMesh& mesh)
{
    for (double value : mesh.vertices)
        if (!std::isfinite(value))
            throw std::invalid_argument("Mesh vertex coordinates must be finite numbers");
    const int count = mesh.vertexCount();
    // `k` runs over corners, four to a quad, so a bad index at k = 9 is reported for quad 2.
    for (std::size_t k = 0; k < mesh.quads.size(); ++k)
        if (mesh.quads[k] < 0 || mesh.quads[k] >= count)
            throw std::invalid_argument("Quad " + std::to_string(k / 4) + " refers to vertex " +
                                        std::to_string(mesh.quads[k]) + ", outside the " + std::to_string(count) +
                                        " vertices");
}

QuadMesh catmullClarkStep(const QuadMesh& mesh)
{
    // Must run first: the lambda below and the per-vertex arrays index without any check of their
    // own.
    validateQuadMesh(mesh);
    const int vertexCount = mesh.vertexCount();
    auto point = [&](int v) {
        return Eigen::Vector3d(mesh.vertices[3 * v], mesh.vertices[3 * v + 1], mesh.vertices[3 * v + 2]);
    };

    // Faces without their repeated vertices.
    std::vector<std::vector<int>> faces;
    for (int q = 0; q < mesh.quadCount(); ++q) {
        std::vector<int> face;
        for (int k = 0; k < 4; ++k) {
            const int v = mesh.quads[4 * q + k];
            if (face.empty() || face.back() != v)
                face.push_back(v);
        }
        // Closes the loop: (a, b, c, a) becomes a, b, c, since the last corner also neighbours the
        // first. The size test stops a quad of one repeated vertex at a single entry.
        while (face.size() > 1 && face.back() == face.front())
            face.pop_back();
        if (face.size() < 3)
            throw std::invalid_argument("Quad " + std::to_string(q) + " has fewer than three distinct vertices");
        faces.push_back(std::move(face));
    }

    // Edges, each with the faces beside it.
    struct Edge {
        int a;
        int b;
        std::vector<int> faces;
    };
    std::vector<Edge> edges;
    std::map<std::pair<int, int>, int> edgeIndex;
    auto edgeOf = [&](int a, int b) {
        // Ordering the two ends makes 5-2 and 2-5 the same edge, so faces that run along it in
        // opposite directions meet in one entry. The stored number is the edge's position in
        // `edges`.
        const auto key = std::minmax(a, b);
        const auto [found, inserted] = edgeIndex.try_emplace(key, static_cast<int>(edges.size()));
        if (inserted)
            edges.push_back({key.first, key.second, {}});
        return found->second;
    };
    // Entry k of a face is the edge from its corner k to the next one, wrapping at the end; the
    // quads built at the bottom rely on this order.
    std::vector<std::vector<int>> faceEdges(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& face = faces[f];
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int e = edgeOf(face[k], face[(k + 1) % face.size()]);
            edges[e].faces.push_back(static_cast<int>(f));
            if (edges[e].faces.size() > 2)
                throw std::invalid_argument("Edge " + std::to_string(edges[e].a) + "-" + std::to_string(edges[e].b) +
                                            " is shared by more than two faces");
            faceEdges[f].push_back(e);
        }
    }

    std::vector<Eigen::Vector3d> facePoints(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        for (int v : faces[f])
            sum += point(v);
        facePoints[f] = sum / static_cast<double>(faces[f].size());
    }
    std::vector<Eigen::Vector3d> edgePoints(edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Edge& edge = edges[e];
        // An inner edge takes the average of its two ends and the two face points beside it; a
        // boundary edge has one face and takes its plain midpoint.
        if (edge.faces.size() == 2)
            edgePoints[e] = (point(edge.a) + point(edge.b) + facePoints[edge.faces[0]] + facePoints[edge.faces[1]]) / 4.0;
        else
            edgePoints[e] = (point(edge.a) + point(edge.b)) / 2.0;
    }

    // Per vertex: the sums of its faces' points and its edges' midpoints, and its boundary neighbours.
    std::vector<Eigen::Vector3d> faceSum(vertexCount, Eigen::Vector3d::Zero());
    // These sums use true edge midpoints, not the edge points computed above, as the rule for
    // inner vertices requires.
    std::vector<Eigen::Vector3d> midpointSum(vertexCount, Eigen::Vector3d::Zero());
    std::vector<int> faceCount(vertexCount, 0);
    std::vector<int> edgeCount(vertexCount, 0);
    std::vector<std::vector<int>> boundaryNeighbours(vertexCount);
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (int v : faces[f]) {
            faceSum[v] += facePoints[f];
            ++faceCount[v];
        }
    for (const Edge& edge : edges) {
        const Eigen::Vector3d midpoint = (point(edge.a) + point(edge.b)) / 2.0;
        for (int v : {edge.a, edge.b}) {
            midpointSum[v] += midpoint;
            ++edgeCount[v];
        }
        if (edge.faces.size() == 1) {
            boundaryNeighbours[edge.a].push_back(edge.b);
            boundaryNeighbours[edge.b].push_back(edge.a);
        }
    }

    QuadMesh refined;
    refined.vertices.reserve(3 * (vertexCount + edges.size() + faces.size()));
    auto append = [&](const Eigen::Vector3d& p) {
        refined.vertices.insert(refined.vertices.end(), {p.x(), p.y(), p.z()});
    };
    for (int v = 0; v < vertexCount; ++v) {
        const Eigen::Vector3d P = point(v);
        // A vertex no face uses is copied as it is. Leaving it out would shift the indices of the
        // vertices after it, and it would divide by zero below.
        if (faceCount[v] == 0) {
            append(P);
        } else if (!boundaryNeighbours[v].empty()) {
            // A corner (one face) or a vertex where boundaries meet stays; other boundary vertices
            // follow their boundary curve.
            const auto& n = boundaryNeighbours[v];
            const bool smooth = n.size() == 2 && faceCount[v] > 1;
            // With P at height 0 and neighbours at 8 and 0 the new height is 1. The explicit
            // Vector3d gives both arms of the conditional one type, as the bare sum is a lazy
            // Eigen expression.
            append(smooth ? Eigen::Vector3d((6.0 * P + point(n[0]) + point(n[1])) / 8.0) : P);
        } else {
            const double valence = edgeCount[v];
            const Eigen::Vector3d Q = faceSum[v] / faceCount[v];
            const Eigen::Vector3d R = midpointSum[v] / valence;
            // For the regular valence of 4 this is (Q + 2R + P) / 4. Positions come from the input
            // mesh, so the order in which vertices are moved does not matter.
            append((Q + 2.0 * R + (valence - 3.0) * P) / valence);
        }
    }
    for (const auto& p : edgePoints)
        append(p);
    for (const auto& p : facePoints)
        append(p);

    const int firstEdgePoint = vertexCount;
    const int firstFacePoint = vertexCount + static_cast<int>(edges.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::size_t k = faces[f].size();
        for (std::size_t i = 0; i < k; ++i) {
            const int next = firstEdgePoint + faceEdges[f][i];
            // Adding k before subtracting keeps the unsigned index from wrapping at i = 0. A lone
            // quad 0, 1, 2, 3 has edge points 4 to 7 and face point 8; its corner 0 yields the
            // quad (0, 4, 8, 7), which keeps the winding of the face.
            const int previous = firstEdgePoint + faceEdges[f][(i + k - 1) % k];
            refined.quads.insert(refined.quads.end(),
                                 {faces[f][i], next, firstFacePoint + static_cast<int>(f), previous});
        }
    }
    return refined;
}

} // namespace orn_internal
