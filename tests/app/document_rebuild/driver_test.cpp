// The import as a whole: two passes with the handle map, insert mode, the report, cancelling,
// and entries that are malformed failing alone with nothing left behind.
#include "rebuild_test_support.h"

namespace {

// Builds small documents by hand and compares three views of the outcome: the report, the registry
// and the kernel's own counts.
class RebuildDriver : public DocumentRebuildTest {
protected:
    // A segment of length 1 along y at the given x. Different x values keep the lines apart, so a
    // result shows which of them it was built from.
    static Json line(int handle, double x)
    {
        return entry("line", handle, {{"properties", {{"start_point", {x, 0, 0}}, {"end_point", {x, 1, 0}}}}});
    }
    // The profile is a handle in the numbering of the document, which the import has to translate
    // to the handle of the rebuilt curve.
    static Json extrude(int handle, int profile)
    {
        return parameter_entry("extrude_surface", handle,
                               {{"profile_curve_handle", profile}, {"direction", {0, 0, 1}}, {"distance", 2.0}});
    }
    // Counted by the kernel and not by the registry, so a curve that was created but never
    // registered, or left behind after a failure, still shows up. The count may include curves
    // from elsewhere, so tests compare it with a value taken beforehand.
    int curves() const { return api().get_curves_count(); }
    int surfaces() const { return api().get_surfaces_count(); }
};

TEST_F(RebuildDriver, SurfaceBeforeItsCurveFindsTheRebuiltCurve)
{
    const auto report = rebuild({{"40001", extrude(40001, 20001)}, {"20001", line(20001, 5.0)}});
    ASSERT_TRUE(report.ok()) << report.summary();
    const int curve = rebuilt(report, 20001);
    EXPECT_EQ(last_mapping.at(20001), curve); // mapped even when the number did not change
    // The line stands at x = 5 and is extruded along z, so x is 5 over the whole surface. Another
    // profile curve would give another x unless it stood in the same plane.
    const Point p = surface_point(rebuilt(report, 40001), 1.0, 1.0);
    EXPECT_NEAR(p[0], 5.0, 1e-12); // extruded from the document's line, wherever it stands
    EXPECT_EQ(registry->entities.size(), 2U);
}

TEST_F(RebuildDriver, UnmappedProfileNeverBindsALiveCurve)
{
    // Made directly in the kernel and not registered, so its handle is valid there but has no
    // counterpart in the document.
    const int live = api().create_curve_line(0, 0, 0, 1, 1, 1);
    ASSERT_GT(live, 0);
    const int surfaces_before = surfaces();
    // The document's own line must not share the live curve's number, which depends on how many
    // curves the process made before.
    const int saved_line = live + 1;
    const auto report =
        rebuild({{"40001", extrude(40001, live)}, {std::to_string(saved_line), line(saved_line, 1.0)}});
    ASSERT_EQ(report.failed.size(), 1U) << report.summary();
    EXPECT_EQ(report.failed[0].saved_handle, 40001);
    // The reason has to name the handle that could not be found.
    EXPECT_NE(report.failed[0].reason.find(std::to_string(live)), std::string::npos) << report.failed[0].reason;
    EXPECT_EQ(surfaces(), surfaces_before);
    // The document's line is rebuilt although the surface beside it failed.
    EXPECT_EQ(registry->entities.size(), 1U);
    // The registry does not know this curve, so the test deletes it itself.
    api().delete_curve(live);
}

TEST_F(RebuildDriver, InsertModeKeepsTheModelAndReportsEachFailure)
{
    const int existing = api().create_curve_line(0, 0, 0, 0, 0, 1);
    ASSERT_TRUE(registry->on_entity_created(existing, "line"));
    const Json entities{
        {"20001", line(20001, 1.0)},
        {"20002", entry("circle", 20002, {{"properties", {{"center", {0, 0, 0}}, {"normal", {0, 0, 1}}}}})},
        {"20003", entry("bspline_curve", 20003, {{"properties", {{"control_points", {{0, 0, 0}}}}}})},
        {"40001", extrude(40001, 20001)},
        {"40002", parameter_entry("plane", 40002, {{"origin", {0, 0, 0}}, {"normal", {0, 0, 1}}})},
        {"40003", entry("gordon_surface", 40003, {{"properties", {{"u_curves", 3}}}})},
        {"40004", parameter_entry("rail_sweep_surface", 40004, {{"profile_curve_handle", 20001}})}};
    // The second argument selects insert mode, in which the registered line must survive.
    const auto report = rebuild(entities, true);
    // Failures do not make the report fail as long as something was rebuilt; here 2 of 7 is
    // enough. The test after this one covers the case where nothing was.
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.rebuilt.size(), 2U) << report.summary();
    ASSERT_EQ(report.failed.size(), 5U) << report.summary();
    // Maps each saved handle to a part of its expected reason. A failure with some other handle
    // makes at() throw, which also fails the test.
    const std::map<int, std::string> reason_part{{20002, "\"radius\" is missing"},
                                                 {20003, "fewer than 2 control points"},
                                                 {40002, "\"u_vector\" is missing"},
                                                 {40003, "not rebuilt"},
                                                 {40004, "rail"}};
    for (const auto& failure : report.failed) {
        EXPECT_NE(failure.reason.find(reason_part.at(failure.saved_handle)), std::string::npos) << failure.reason;
    }
    EXPECT_NE(report.summary().find("2 of 7 entities rebuilt"), std::string::npos);
    ASSERT_NE(registry->get_entity(existing), nullptr);
    EXPECT_EQ(registry->get_entity(existing)->type, "line");
    // The existing line plus the two rebuilt entities.
    EXPECT_EQ(registry->entities.size(), 3U);
}

TEST_F(RebuildDriver, FailsWithoutKernelAndWhenNothingWasRebuilt)
{
    ProvenGeometryRecreator without_kernel(nullptr, registry.get());
    // The entry itself is sound, so the missing kernel is the one cause of failure.
    const auto missing = without_kernel.recreate_model_from_import(Json{{"entities", {{"1", line(20001, 0)}}}});
    EXPECT_FALSE(missing.ok());
    ASSERT_EQ(missing.failed.size(), 1U);
    EXPECT_EQ(missing.failed[0].reason, "no kernel library is loaded");

    // The circle has no parameters, and as it is the sole entry, its failure leaves nothing
    // rebuilt and the report is not ok.
    const auto nothing = rebuild({{"20001", entry("circle", 20001, Json::object())}});
    EXPECT_FALSE(nothing.ok());
    EXPECT_TRUE(registry->entities.empty());
}

TEST_F(RebuildDriver, MissingKnotsAreGeneratedWithAWarning)
{
    // Four control points are the fewest for degree 3. The clamped form used elsewhere in these
    // tests needs 4 + 3 + 1 = 8 knots, none of which the entry gives.
    const auto report = rebuild({{"20001", entry("bspline_curve", 20001,
                                                 {{"properties", {{"control_points", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}},
                                                                  {"degree", 3}}}})}});
    ASSERT_EQ(report.rebuilt.size(), 1U) << report.summary();
    ASSERT_EQ(report.warnings.size(), 1U);
    // The warning names the type and saved handle, so that the curve can be found in the document.
    EXPECT_NE(report.warnings[0].find("bspline_curve 20001"), std::string::npos);
}

TEST_F(RebuildDriver, CancelRemovesEverythingTheImportMade)
{
    // Taken before the import, so that the last check can show that the lines already created were
    // removed from the kernel and not just from the registry.
    const int curves_before = curves();
    ProvenGeometryRecreator recreator(kernel, registry.get());
    const auto report = recreator.recreate_model_from_import(
        Json{{"entities", {{"20001", line(20001, 0)}, {"20002", line(20002, 1)}, {"20003", line(20003, 2)}}}}, false,
        [](std::size_t done, std::size_t) { return done < 2; });
    // The callback returns false once done reaches 2 of the 3 lines, which asks the import to
    // stop. Cancelling is all or nothing: the lines made up to then are withdrawn, and the report
    // lists none as rebuilt.
    EXPECT_TRUE(report.cancelled);
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.rebuilt.empty());
    EXPECT_TRUE(registry->entities.empty());
    EXPECT_EQ(curves(), curves_before);
}

// Each malformed entry fails alone: the good point beside it is rebuilt, and nothing of the bad
// one reaches the kernel or the registry.
TEST_F(RebuildDriver, MalformedEntriesFailAlone)
{
    // The counts multiply to 10^10, beyond a 32-bit int, where the product would wrap to
    // 1410065408. The entry has to fail on its counts against an empty point list, without a net
    // of that size being built.
    const Json huge_net{{"control_points", Json::array()}, {"u_count", 100000}, {"v_count", 100000}};
    // Each case pairs a name, printed when a check fails, with one bad entry. They range from
    // entries that are no map at all, through wrong types and sizes, to values that are well
    // formed but refused, such as a radius of −1.
    const std::vector<std::pair<std::string, Json>> cases = {
        {"not a map", Json::array({1, 2, 3})},
        {"null entry", nullptr},
        {"no type", Json{{"handle", 20001}}},
        {"type not text", Json{{"type", 7}, {"handle", 20001}}},
        {"handle as text", Json{{"type", "line"}, {"handle", "20001"}}},
        {"null properties block", Json{{"type", "circle"}, {"handle", 1}, {"properties", 5}}},
        {"nested properties not a map", entry("sphere", 1, {{"properties", "radius 2"}})},
        {"geometry not a map", Json{{"type", "point"}, {"handle", 1}, {"geometry", Json::array()}}},
        {"null coordinates", entry("point", 1, Json::object(), {{"coordinates", nullptr}})},
        {"text for a number", parameter_entry("sphere", 1, {{"center", {0, 0, 0}}, {"radius", "2"}})},
        {"NaN-like radius", parameter_entry("sphere", 1, {{"center", {0, 0, 0}}, {"radius", nullptr}})},
        {"short vector", parameter_entry("sphere", 1, {{"center", {0, 0}}, {"radius", 2.0}})},
        {"zero normal", entry("circle", 1, {{"properties", {{"center", {0, 0, 0}}, {"radius", 1}, {"normal", {0, 0, 0}}}}})},
        {"huge counts", entry("bspline_surface", 1, {{"properties", huge_net}})},
        {"wrong net size",
         entry("bspline_surface", 1,
               {{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"u_count", 2}, {"v_count", 2}}}})},
        {"point list of numbers", entry("bezier_curve", 1, {{"properties", {{"control_points", {1, 2, 3}}}}})},
        {"knots not numbers",
         entry("bspline_curve", 1,
               {{"properties", {{"control_points", {{0, 0, 0}, {1, 0, 0}}}, {"degree", 1}, {"knots", "0 0 1 1"}}}})},
        {"weights short",
         entry("nurbs_curve", 1,
               {{"properties",
                 {{"control_points", {{0, 0, 0}, {1, 0, 0}}}, {"degree", 1}, {"knots", {0, 0, 1, 1}}, {"weights", {1}}}}})},
        {"kernel refuses", parameter_entry("sphere", 1, {{"center", {0, 0, 0}}, {"radius", -1.0}})},
        {"loft handles not numbers", parameter_entry("loft_surface", 1, {{"profile_curve_handles", {"a", "b"}}})},
        {"unknown loft continuity",
         parameter_entry("loft_surface", 1, {{"profile_curve_handles", {2000, 2000}}, {"continuity_type", "G9"}})},
    };
    for (const auto& [name, bad] : cases) {
        // A fresh registry for each case keeps the count of 1 below independent of earlier cases.
        // It is replaced before the kernel counts are taken, so whatever the old one releases does
        // not disturb the comparison.
        registry = std::make_unique<EntityLifecycleManager>(kernel);
        registry->setup_vtk_integration(renderer, nullptr);
        const int curves_before = curves(), surfaces_before = surfaces();
        const auto report = rebuild({{"2000", entry("point", 2000, Json::object(), {{"coordinates", {1, 2, 3}}})},
                                     {"bad", bad}});
        EXPECT_EQ(report.rebuilt.size(), 1U) << name << "\n" << report.summary();
        // ASSERT, because failed[0] is read next and must exist.
        ASSERT_EQ(report.failed.size(), 1U) << name << "\n" << report.summary();
        // The failure is identified by its key in the document, since some of the bad entries have
        // no readable handle.
        EXPECT_EQ(report.failed[0].key, "bad") << name;
        EXPECT_FALSE(report.failed[0].reason.empty()) << name;
        EXPECT_EQ(registry->entities.size(), 1U) << name;
        // The good entry is a point, which adds neither a curve nor a surface, so both counts must
        // be exactly as before.
        EXPECT_EQ(curves(), curves_before) << name;
        EXPECT_EQ(surfaces(), surfaces_before) << name;
    }
}

TEST_F(RebuildDriver, DocumentWithoutEntitiesMapFails)
{
    // An array stands where the map of entities belongs. Unlike a single malformed entry, this
    // fails the import as a whole.
    const auto report = rebuild(Json::array({1, 2}));
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(registry->entities.empty());
}

} // namespace
