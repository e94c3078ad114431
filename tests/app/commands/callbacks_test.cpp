// The callbacks through which dialogs hand their surfaces to the application, with real kernel surfaces.
#include "commands/commands_test_support.h"

#include "binding/safe_tolvane.h"
#include "core/nsided_patch_manager.h"

namespace {

// Calls the window's callbacks directly with the handles and JSON maps a dialog would pass.
// Success is judged by the registry's entities and by the exact log lines, refusal by an unchanged
// registry.
class CallbacksTest : public CommandWindowFixture<> {
protected:
    // A curved patch, so that swapping U and V shows in its points.
    static int make_curved_patch(double x0)
    {
        // The height is uneven in i and j on purpose: control point (2, 0) lies at 0.3 * 4 = 1.2
        // but (0, 2) at 0.1 * 2 = 0.2. A flat or symmetric height would hide a missing swap.
        return make_patch(x0, 0.0, [](int i, int j) { return 0.3 * i * i + 0.1 * j + 0.05 * i * j; });
    }
};

TEST_F(CallbacksTest, GordonSurfaceIsRegisteredAndEverySurfaceKindIsCounted)
{
    const int plane = kernel_api().create_surface_plane(0, 0, 5, 1, 0, 0, 0, 1, 0);
    const int torus = kernel_api().create_surface_torus(0, 0, -5, 0, 0, 1, 2.0, 0.5);
    // Registered beforehand so that the callback's total has other kinds of surface to count:
    // plane, torus and the new one make the 3 in the log.
    ASSERT_TRUE(registry_->on_entity_created(plane, "plane"));
    ASSERT_TRUE(registry_->on_entity_created(torus, "torus"));

    const int gordon = make_flat_patch_at(0, 0);
    EXPECT_TRUE(window_->gordon_surface_callback(gordon));
    EXPECT_EQ(registry_->entities.at(gordon).type, "gordon_surface");
    EXPECT_EQ(registry_->_entity_type_hint, "gordon_surface");
    // The whole log is compared, so this also shows that registering the plane and the torus by
    // hand wrote no line.
    EXPECT_EQ(log_, (std::vector<std::string>{"✅ Gordon surface created successfully with handle: " +
                                                  std::to_string(gordon),
                                              "📊 Total surfaces: 3", "🔄 Viewport ready for entity selection"}));
}

TEST_F(CallbacksTest, RefusedHandlesAndMalformedMapsRegisterNothing)
{
    const int surface = make_flat_patch_at(0, 0);
    ASSERT_TRUE(registry_->on_entity_created(surface));
    // Compared again at the end of the test, after every refusal has had its chance to add or drop
    // an entity.
    const std::vector<int> before = registered_handles();

    // A registered handle is refused by the registry; 0 and unknown handles name no new surface.
    EXPECT_FALSE(window_->gordon_surface_callback(surface));
    EXPECT_FALSE(window_->gordon_surface_callback(0));
    // Two lines, one for the surface that is already registered and one for handle 0.
    EXPECT_EQ(lines_starting("❌ Error in Gordon surface callback: surface ").size(), 2u);

    // Each case pairs a parameter map with the one line it must log. An absent, zero, negative or
    // text id gives the same message, so "40001" is not converted to a number. The case with
    // curve_ids 7 also uses a registered surface, yet it reports the list, which shows that the
    // list is checked before the registration is tried.
    const struct {
        Json params;
        std::string failure;
    } g2_cases[] = {
        {Json::object(), "❌ Invalid surface ID for G² Multi-Patch surface"},
        {{{"surface_id", 0}}, "❌ Invalid surface ID for G² Multi-Patch surface"},
        {{{"surface_id", -3}}, "❌ Invalid surface ID for G² Multi-Patch surface"},
        {{{"surface_id", "40001"}}, "❌ Invalid surface ID for G² Multi-Patch surface"},
        {Json::array({1, 2}), "❌ Error creating G² Multi-Patch surface: the G² Multi-Patch result is not a map: [1, 2]"},
        {{{"surface_id", surface}, {"curve_ids", 7}},
         "❌ Error creating G² Multi-Patch surface: \"curve_ids\" is not a list: 7"},
        {{{"surface_id", surface}},
         "❌ Error creating G² Multi-Patch surface: surface " + std::to_string(surface) +
             " could not be added to the model"},
    };
    for (const auto& g2 : g2_cases) {
        // Cleared for each case because the comparison below is with the entire log, not its last
        // line.
        log_.clear();
        // Keeps what the refusals print to stderr out of the test output; the captured text is
        // dropped.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(window_->handle_g2_multi_patch_creation(g2.params));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(log_, std::vector<std::string>{g2.failure}) << g2.params.dump();
    }

    // A missing, zero or negative handle gives the same refusal.
    for (const Json& swap : {Json::object(), Json{{"handle", 0}}, Json{{"handle", -1}}}) {
        log_.clear();
        EXPECT_FALSE(window_->_handle_swap_uv_callback(swap));
        EXPECT_EQ(log_, std::vector<std::string>{"❌ Failed to create swapped surface"});
    }
    // This handle names an existing surface, but it is registered already, so the registration is
    // what fails.
    EXPECT_FALSE(window_->_handle_swap_uv_callback({{"handle", surface}}));

    // A null handle counts as not provided, just like a missing one or 0.
    for (const Json& plate : {Json::object(), Json{{"handle", nullptr}}, Json{{"handle", 0}}}) {
        log_.clear();
        EXPECT_FALSE(window_->handle_plate_surface_creation(plate));
        EXPECT_EQ(log_, std::vector<std::string>{"❌ PLATE surface creation failed: No handle provided"});
    }
    EXPECT_FALSE(window_->handle_plate_surface_creation({{"handle", surface}}));

    EXPECT_EQ(registered_handles(), before);
}

TEST_F(CallbacksTest, G2MultiPatchSurfaceKeepsItsNameAndCurves)
{
    const int surface = make_flat_patch_at(0, 0);
    // No curve is created in this test; the two curve ids are passed along as plain numbers and do
    // not stand in the way of success.
    ASSERT_TRUE(window_->handle_g2_multi_patch_creation({{"surface_id", surface}, {"curve_ids", {20001, 20002}}}));
    const std::string name = "G² Multi-Patch Surface " + std::to_string(surface);
    EXPECT_EQ(log_.back(), "✅ Created G² Multi-Patch Surface: " + name + " (Handle: " + std::to_string(surface) + ")");
    const VellaroSafeEntity& entity = registry_->entities.at(surface);
    EXPECT_EQ(entity.type, "g2_multi_patch_surface");
    EXPECT_EQ(entity.name, name);
}

TEST_F(CallbacksTest, SwappedSurfaceEvaluatesWithItsParametersExchanged)
{
    const int source = make_curved_patch(0.0);
    ASSERT_TRUE(registry_->on_entity_created(source));
    // Makes a new surface and leaves the source as it is, which is why both can be evaluated side
    // by side below.
    const int swapped = kernel_api().transpose_bspline_surface(source);
    ASSERT_GT(swapped, 0);

    // The callback registers a surface that has already been swapped; it is not asked to do the
    // swap. The original handle shows up in the log line.
    ASSERT_TRUE(window_->_handle_swap_uv_callback({{"handle", swapped}, {"type", "swapped_surface"}, {"original_handle", source}}));
    EXPECT_EQ(log_.back(), "✅ Surface " + std::to_string(source) + " UV swapped → new surface " + std::to_string(swapped));
    // The type sent in the map, swapped_surface, is not the one stored: the entity is a plain
    // surface.
    EXPECT_EQ(registry_->entities.at(swapped).type, "surface");
    EXPECT_TRUE(registry_->entities.contains(source));

    SafeTolvane& kernel = *window_->safe_kernel;
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {0.2, 0.7}, {0.9, 0.35}, {1.0, 0.5}}) {
        const auto swapped_point = kernel.evaluate_surface_at_parameter(swapped, u, v);
        // The parameters are exchanged here: the swapped surface at (0.2, 0.7) must give the point
        // of the source at (0.7, 0.2). The pair (0, 0) looks the same either way, so the unequal
        // pairs carry the proof.
        const auto source_point = kernel.evaluate_surface_at_parameter(source, v, u);
        ASSERT_TRUE(swapped_point && source_point);
        EXPECT_LT((*swapped_point - *source_point).norm(), 1e-12) << "at (" << u << ", " << v << ")";
    }

    // A second transposed surface is needed because the first is registered by now. Without an
    // original handle the message says unknown in its place.
    const int again = kernel_api().transpose_bspline_surface(source);
    ASSERT_TRUE(window_->_handle_swap_uv_callback({{"handle", again}}));
    EXPECT_EQ(log_.back(), "✅ Surface unknown UV swapped → new surface " + std::to_string(again));
}

TEST_F(CallbacksTest, FairedSurfaceIsNamedAndLabelled)
{
    const int faired = make_curved_patch(3.0);
    // Fairing finishes on an entity that must already be in the model, unlike the other callbacks
    // here, which register the surface themselves.
    ASSERT_TRUE(registry_->on_entity_created(faired));
    // Algorithm type 2 is reported as Laplacian. The full map is stored on the entity as well and
    // compared below.
    const Json parameters = {{"surface_handle", faired}, {"algorithm_type", 2}, {"max_iterations", 50}};
    ASSERT_TRUE(window_->on_fair_surface_completed(faired, parameters));
    const std::string h = std::to_string(faired);
    const VellaroSafeEntity& entity = registry_->entities.at(faired);
    EXPECT_EQ(entity.name, "Faired Surface " + h + " (Laplacian)");
    EXPECT_EQ(entity.type, "faired_surface");
    EXPECT_EQ(entity.properties["algorithm"], "Laplacian");
    EXPECT_EQ(entity.properties["fairness_parameters"], parameters);
    EXPECT_EQ(log_, (std::vector<std::string>{"ℹ️ Surface faired using Laplacian algorithm",
                                              "✅ Surface faired successfully using Laplacian"}));

    log_.clear();
    // A number without a name still succeeds and is labelled Unknown. It also renames the entity,
    // which the last check of this test depends on.
    ASSERT_TRUE(window_->on_fair_surface_completed(faired, {{"algorithm_type", 7}}));
    EXPECT_EQ(log_.back(), "✅ Surface faired successfully using Unknown");

    // A handle the model does not hold, or parameters without an algorithm: the failure, never success.
    log_.clear();
    // The first call fails on the handle although its parameters are good, the second on the
    // parameters although its handle is good, so each message has a single cause.
    EXPECT_FALSE(window_->on_fair_surface_completed(99999, parameters));
    EXPECT_FALSE(window_->on_fair_surface_completed(faired, {{"max_iterations", 50}}));
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "❌ Entity Creation Error: Failed to create faired surface entity: surface 99999 is not in the model",
                        "❌ Entity Creation Error: Failed to create faired surface entity: the fairing parameters have "
                        "no algorithm type"}));
    // Still the name from the run with type 7: the failed calls have not touched the entity.
    EXPECT_EQ(registry_->entities.at(faired).name, "Faired Surface " + h + " (Unknown)");
}

TEST_F(CallbacksTest, PlateSurfaceIsRegisteredWithItsResultAndHonestLabels)
{
    const int plate = make_curved_patch(-3.0);
    const Json result = {{"handle", plate}, {"subtype", "plate_enhanced_coons_patch"}, {"algorithm", "PLATE"},
                         {"continuity", "G1"}, {"tolerance", 0.001}};
    // The subtype of the result becomes the entity's type and also appears in the log line.
    ASSERT_TRUE(window_->handle_plate_surface_creation(result));
    EXPECT_EQ(registry_->entities.at(plate).type, "plate_enhanced_coons_patch");
    EXPECT_EQ(log_.back(), "✅ Created plate_enhanced_coons_patch with G1 continuity using PLATE (Handle: " +
                               std::to_string(plate) + ")");

    // A new patch, since the first is registered and would be refused. With nothing but a handle,
    // the type falls back to plate_surface, and continuity and algorithm are reported as unknown,
    // not as made-up values.
    const int bare = make_curved_patch(-6.0);
    ASSERT_TRUE(window_->handle_plate_surface_creation({{"handle", bare}}));
    EXPECT_EQ(registry_->entities.at(bare).type, "plate_surface");
    EXPECT_EQ(log_.back(), "✅ Created plate_surface with unknown continuity using unknown (Handle: " +
                               std::to_string(bare) + ")");
}

TEST_F(CallbacksTest, ThroughCurveNetworkBuildsAndRegistersOrSaysWhy)
{
    // The four lines bound the unit square: the U lines run along x at y = 0 and y = 1, the V
    // lines along y at x = 0 and x = 1. Each U line meets each V line at a corner, so the network
    // closes.
    const int u0 = kernel_api().create_curve_line(0, 0, 0, 1, 0, 0);
    const int u1 = kernel_api().create_curve_line(0, 1, 0, 1, 1, 0);
    const int v0 = kernel_api().create_curve_line(0, 0, 0, 0, 1, 0);
    const int v1 = kernel_api().create_curve_line(1, 0, 0, 1, 1, 0);
    ASSERT_TRUE(window_->through_curve_network_callback(Json{u0, u1}, Json{v0, v1}, Json::object()));
    // Just the surface is registered; the four lines exist in the kernel but do not become
    // entities through this callback.
    ASSERT_EQ(registered_handles().size(), 1u);
    const int surface = registered_handles().front();
    EXPECT_EQ(log_.back(), "✅ Through curve network surface created (Handle: " + std::to_string(surface) + ")");

    // Counted after the successful call, so that the failures below can be shown to leave no
    // surface behind in the kernel.
    const int surfaces = kernel_api().get_surfaces_count();
    log_.clear();
    // Three ways to fail: too few U curves, a negative tolerance and a handle that is text. The
    // first two give the general message; the third names the value that is not an integer.
    EXPECT_FALSE(window_->through_curve_network_callback(Json{u0}, Json{v0, v1}, Json::object()));
    EXPECT_FALSE(window_->through_curve_network_callback(Json{u0, u1}, Json{v0, v1}, {{"intersection_tolerance", -1.0}}));
    EXPECT_FALSE(window_->through_curve_network_callback(Json{u0, "x"}, Json{v0, v1}, Json::object()));
    EXPECT_EQ(log_, (std::vector<std::string>{"❌ Failed to create through curve network surface",
                                              "❌ Failed to create through curve network surface",
                                              "❌ Through curve network error: the U curve handle x is not an integer"}));
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_EQ(registered_handles().size(), 1u);
}

// Hands back a prepared result instead of building a network.
class PreparedPatchManager : public NSidedPatchManager {
public:
    PreparedPatchManager(Json result)
        : NSidedPatchManager(nullptr, nullptr)
        , result_(std::move(result))
    {
    }
    // Ignores its parameters, so the callback's handling of a result can be tested without a
    // network that could really be built.
    Json create_nsided_patch_network(const Json&) override { return result_; }

private:
    Json result_;
};

TEST_F(CallbacksTest, NSidedNetworkReportsHowManyPatchesEnteredTheModel)
{
    const int first = make_flat_patch_at(0, 0);
    const int second = make_flat_patch_at(2, 0);
    const int taken = make_flat_patch_at(4, 0);
    // Registered first so that the model refuses it when it comes back as one of the patches.
    ASSERT_TRUE(registry_->on_entity_created(taken));
    const Json params = {{"boundary_curves", {20001, 20002, 20003}}};

    // The four entries cover the forms a patch can take here: a map with handle and name, a bare
    // handle, a handle that is already registered and a text that is no handle. The first two are
    // accepted, hence 2 of 4. The bare one is named after its handle.
    window_->nsided_patch_manager = std::make_unique<PreparedPatchManager>(Json{
        {"success", true},
        {"patches", {{{"handle", first}, {"name", "NSidedPatch_1"}}, second, taken, "junk"}},
        {"strategy_used", "triangular"},
        {"center_point", {1.0, 0.5, 0.0}}});
    // A partly added network counts as success; the log lists the entries left out.
    ASSERT_TRUE(window_->nsided_patch_creation_callback(params));
    EXPECT_EQ(registry_->entities.at(first).name, "NSidedPatch_1");
    EXPECT_EQ(registry_->entities.at(second).name, "NSidedPatch_" + std::to_string(second));
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "🔧 Creating n-sided patch network with 3 boundary curves...",
                        "   ✅ Added patch NSidedPatch_1 to scene",
                        "   ✅ Added patch NSidedPatch_" + std::to_string(second) + " to scene",
                        "⚠️ N-sided patch network created in part: 2 of 4 patches added; not added: " +
                            std::to_string(taken) + ", junk",
                        "   Strategy: triangular", "   Patches: 2", "   Center: (1.000, 0.500, 0.000)"}));

    // Nothing accepted is a failure; so is a failed network, with or without its reason.
    const struct {
        Json result;
        const char* failure;
    } failures[] = {
        {{{"success", true}, {"patches", {taken}}}, "❌ N-sided patch creation failed: no patch could be added to the model"},
        {{{"success", true}}, "❌ N-sided patch creation failed: no patch could be added to the model"},
        {{{"success", false}}, "❌ N-sided patch creation failed: Unknown error"},
        {{{"success", false}, {"error", "open loop"}}, "❌ N-sided patch creation failed: open loop"},
    };
    for (const auto& failure : failures) {
        // A new manager for each case, since a prepared manager gives back the one result it was
        // built with.
        window_->nsided_patch_manager = std::make_unique<PreparedPatchManager>(failure.result);
        log_.clear();
        EXPECT_FALSE(window_->nsided_patch_creation_callback(Json::object()));
        // The last line is compared, not the whole log, because the line announcing the start may
        // come before it.
        EXPECT_EQ(log_.back(), failure.failure) << failure.result.dump();
    }
}

TEST_F(CallbacksTest, ReconstructionAndMeshSlotsReport)
{
    // These slots are given handles of surfaces that this test never makes: what is checked is
    // their reporting. A missing quality score becomes N/A.
    window_->on_zevovid_ozidur4_surface_created(40123, {{"quality_score", 0.875}});
    window_->on_zevovid_ozidur4_surface_created(40124, Json::object());
    // The map has an error but no quality, so the two are filled in independently: N/A beside
    // 0.25.
    window_->on_zevovid_ozidur4_operation_completed(true, "Surface Reconstruction", {{"fitting_error", 0.25}});
    window_->on_zevovid_ozidur4_operation_completed(false, "Surface Reconstruction", Json::object());
    // The log gives the number of handles in the list, here 5, and not the handles themselves.
    window_->on_mesh_surfaces_created({40001, 40002, 40003, 40004, 40005});
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "✅ ZevovidOzidur4 created surface 40123 with quality score 0.875",
                        "🔄 Refreshed viewport to display new surface",
                        "✅ ZevovidOzidur4 created surface 40124 with quality score N/A",
                        "🔄 Refreshed viewport to display new surface",
                        "✅ Surface Reconstruction completed - Quality: N/A, Error: 0.25",
                        "❌ Surface Reconstruction failed: Unknown error", "✅ Created 5 surfaces from mesh"}));
}

} // namespace
