// Records of G2 multi-patch surfaces: the record holds the curve network, and reading it builds
// the surface again, patch for patch; damaged records are refused with nothing stored.

#include "interface/multipatch/multipatch_registry.h"
#include "io/object_record.h"
#include "multipatch/sheet_ribbons.h"
#include "network_fixtures.h"
#include "../io/same_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::g2_system::MultiPatchSurface;
using tolvane_test::NetworkArrays;

std::string recordOf(int handle)
{
    const int length = write_object_record(handle, nullptr, 0);
    EXPECT_GT(length, 0);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    EXPECT_EQ(write_object_record(handle, text.data(), static_cast<int>(text.size())), length);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

std::string lastError()
{
    char buffer[512] = {};
    get_last_error(buffer, sizeof buffer);
    return buffer;
}

void expectSameSamples(const MultiPatchSurface& copy, const MultiPatchSurface& original)
{
    ASSERT_EQ(copy.num_faces(), original.num_faces());
    const auto a = tolvane_test::patchSamples(original);
    const auto b = tolvane_test::patchSamples(copy);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_LE((a[k] - b[k]).norm(), 1e-12 * std::max(1.0, a[k].norm())) << "sample " << k;
}

// The same network with every great-circle arc written as its rational quadratic, a curve whose
// control points can be edited afterwards.
NetworkArrays asNurbsArcs(const NetworkArrays& arcs)
{
    NetworkArrays network;
    for (std::size_t k = 0; k < arcs.curve_ids.size(); ++k) {
        const Eigen::Vector3d a = Eigen::Map<const Eigen::Vector3d>(&arcs.points[6 * k]);
        const Eigen::Vector3d b = Eigen::Map<const Eigen::Vector3d>(&arcs.points[6 * k + 3]);
        const double cosine = a.dot(b) / (a.norm() * b.norm());
        const Eigen::Vector3d corner = (a + b) / (1 + cosine);
        const double controls[] = {a.x(), a.y(), a.z(), corner.x(), corner.y(), corner.z(), b.x(), b.y(), b.z()};
        const double weights[] = {1.0, std::sqrt((1 + cosine) / 2), 1.0};
        const double knots[] = {0, 0, 0, 1, 1, 1};
        network.add(create_curve_nurbs(controls, 3, weights, knots, 6, 2), a, b, arcs.endpoints[2 * k],
                    arcs.endpoints[2 * k + 1]);
    }
    return network;
}

class MultiPatchRecord : public tolvane_test::MultiPatchTest {
protected:
    const MultiPatchSurface& surface(int handle) { return *orn_internal::findMultiPatchSurface(handle); }

    // The surface read back from the record, made through the flat interface.
    int reread(const std::string& record)
    {
        int isSurface = -1;
        const int handle = read_object_record(record.c_str(), &isSurface);
        EXPECT_GT(handle, 0) << lastError();
        EXPECT_EQ(isSurface, 1);
        if (handle > 0)
            read_.push_back(handle);
        return handle;
    }

    void TearDown() override
    {
        for (int handle : read_)
            delete_g2_multi_patch_surface(handle);
        MultiPatchTest::TearDown();
    }

private:
    std::vector<int> read_;
};

TEST_F(MultiPatchRecord, ReadingTheRecordBuildsTheSameSurface)
{
    const std::vector<std::pair<const char*, NetworkArrays>> networks = {
        {"cube", tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), 1.5)},
        {"octahedron", tolvane_test::sphericalPolyhedron(tolvane_test::octahedronVertices(), 2.0)},
        {"dodecahedron", tolvane_test::sphericalPolyhedron(tolvane_test::dodecahedronVertices(), 1.0)},
        {"saddle grid", tolvane_test::saddleGrid(0.3)},
    };
    for (const auto& [name, network] : networks) {
        SCOPED_TRACE(name);
        const int original = make(network);
        ASSERT_GT(original, 0);
        const std::string record = recordOf(original);
        EXPECT_EQ(record.rfind("tolvane-record 2 multi_patch_surface ", 0), 0U) << record.substr(0, 60);
        const int copy = reread(record);
        ASSERT_GT(copy, 0);
        EXPECT_NE(copy, original);
        int patches = 0;
        int faces = 0;
        ASSERT_EQ(get_g2_multi_patch_info(copy, &patches, &faces), 0);
        EXPECT_EQ(faces, surface(original).num_faces());
        expectSameSamples(surface(copy), surface(original));
        // The same record again, up to the last bit of unit vectors the circles normalise.
        orn::io::expectSameRecord(recordOf(copy), record);
    }
}

// The surface holds its own copies of the curves: editing a network curve afterwards changes
// neither the surface nor its record.
TEST_F(MultiPatchRecord, LaterEditsOfItsCurvesDoNotReachTheSurface)
{
    const NetworkArrays network = asNurbsArcs(tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), 1.5));
    const int original = make(network);
    ASSERT_GT(original, 0);
    const std::vector<Eigen::Vector3d> before = tolvane_test::patchSamples(surface(original));
    const std::string record = recordOf(original);
    ASSERT_EQ(modify_curve_control_point(network.curve_ids.front(), 1, 3.0, 3.0, 3.0), 0) << lastError();
    EXPECT_TRUE(tolvane_test::patchSamples(surface(original)) == before);
    EXPECT_EQ(recordOf(original), record);
    const int copy = reread(record);
    ASSERT_GT(copy, 0);
    expectSameSamples(surface(copy), surface(original));
}

// A surface built on the caller's ribbons keeps them in its record.
TEST_F(MultiPatchRecord, CallerRibbonsComeBack)
{
    const int handle = make(tolvane_test::sphericalPolyhedron(tolvane_test::octahedronVertices(), 2.0));
    const auto estimated = orn_internal::findMultiPatchSurface(handle);
    ASSERT_NE(estimated, nullptr);
    // Flatter ribbons than the sphere's: a surface the node frames alone would not give.
    tolvane::g2_system::CurveRibbons ribbons;
    for (const int id : estimated->network().get_curve_ids()) {
        const auto [start, end] = estimated->network().get_curve_endpoints(id);
        ribbons[id] = {estimated->network().get_node(start).normal, estimated->network().get_node(end).normal, 0.2,
                       0.3};
    }
    const MultiPatchSurface given(estimated->network(), estimated->curves(), ribbons);
    ASSERT_TRUE(given.is_valid()) << given.error_message();
    const auto copy = orn::io::readMultiPatchRecord(orn::io::writeMultiPatchRecord(given));
    ASSERT_TRUE(copy->given_ribbons().has_value());
    EXPECT_EQ(copy->given_ribbons()->size(), ribbons.size());
    expectSameSamples(*copy, given);
    const auto a = tolvane_test::patchSamples(given);
    const auto b = tolvane_test::patchSamples(*estimated);
    double apart = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
        apart = std::max(apart, (a[k] - b[k]).norm());
    EXPECT_GT(apart, 1e-3) << "the given ribbons make another surface";
}

// The record's words, to damage one at a time.
std::vector<std::string> wordsOf(const std::string& record)
{
    std::istringstream in(record);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

TEST_F(MultiPatchRecord, DamagedRecordsAreRefusedWithNothingStored)
{
    const int original = make(tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), 1.5));
    ASSERT_GT(original, 0);
    const std::vector<std::string> words = wordsOf(recordOf(original));
    // "tolvane-record 1 multi_patch_surface", the node count, then each node's id and position.
    const std::size_t nodes = std::stoul(words[3]);
    const std::size_t firstCurve = 4 + 4 * nodes + 1;
    struct Damage {
        const char* name;
        std::function<void(std::vector<std::string>&)> apply;
        const char* reason;
    };
    const std::vector<Damage> damages = {
        {"a curve ends at a node the record does not hold",
         [&](auto& w) { w[firstCurve + 1] = "999"; }, "does not hold"},
        {"a node has moved off its curves", [&](auto& w) { w[5] = std::to_string(std::stod(w[5]) + 0.1); },
         "does not run between the points of its nodes"},
        {"a node joins no curve",
         [&](auto& w) {
             w[3] = std::to_string(nodes + 1);
             w.insert(w.begin() + 4, {"77", "0", "0", "0"});
         },
         "node 77 joins no curve"},
        {"ribbons are announced but none given",
         [&](auto& w) {
             // The ribbon flag stands just before the record's end mark.
             w[w.size() - 2] = "1";
             w.insert(w.end() - 1, "0");
         },
         "Missing ribbons for curves"},
        {"the record goes on after the surface", [&](auto& w) { w.push_back("7"); }, ""},
        {"the record ends early", [&](auto& w) { w.resize(w.size() - 3); }, ""},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::string> damaged = words;
        damage.apply(damaged);
        const std::size_t stored = orn_internal::multiPatchSurfaces().size();
        const int surfaces = get_surfaces_count();
        int isSurface = -5;
        EXPECT_EQ(read_object_record(joined(damaged).c_str(), &isSurface), -1);
        EXPECT_NE(lastError().find(damage.reason), std::string::npos) << lastError();
        EXPECT_EQ(isSurface, -5);
        EXPECT_EQ(orn_internal::multiPatchSurfaces().size(), stored);
        EXPECT_EQ(get_surfaces_count(), surfaces);
    }
}

// A quad whose third side, a quadratic, has its middle control point behind its start, so the
// side runs back on itself: its patch turns over at samples, and it is refused naming them (the
// fold check once split every cell of such a patch down to the least as well).
TEST_F(MultiPatchRecord, AQuadWhoseSideRunsBackIsRefusedAsFolding)
{
    const std::string record =
        "tolvane-record 1 multi_patch_surface 4 0 0 0 0 1 2 0 0.3 2 2 2 0 3 0 2 0.3 4 20000 0 1 bezier 3 0 0 0 1 "
        "0 0.4 2 0 0.3 20001 1 2 bezier 3 2 0 0.3 2 1 0.4 2 2 0 20002 2 3 bezier 3 2 2 0 0 2 0.4 0 2 0.3 20003 3 0 "
        "bezier 3 0 2 0.3 0 1 0.4 0 0 0 0";
    const std::size_t stored = orn_internal::multiPatchSurfaces().size();
    int isSurface = -5;
    EXPECT_EQ(read_object_record(record.c_str(), &isSurface), -1);
    EXPECT_NE(lastError().find("folds (its normal turns over) at"), std::string::npos) << lastError();
    EXPECT_EQ(orn_internal::multiPatchSurfaces().size(), stored);
}

TEST_F(MultiPatchRecord, DeletingTheSurfaceNumberDeletesAMultiPatchSurface)
{
    const int handle = make(tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), 1.5));
    ASSERT_GT(handle, 0);
    delete_surface(handle);
    int patches = 0;
    int faces = 0;
    EXPECT_EQ(get_g2_multi_patch_info(handle, &patches, &faces), -1);
    EXPECT_EQ(write_object_record(handle, nullptr, 0), -1);
}

} // namespace
