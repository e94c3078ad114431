/*
 * Tests how SafeTolvane picks, loads, starts and probes the kernel library, and how its methods
 * answer when the library is whole, partial or absent. Loading and probing happen in the
 * constructor, so tests that read those messages build the object inside logged_by. What a whole
 * library should offer is generated from kernel_api.def, which is included twice with different
 * macros. The PartialKernel tests use a library that exports only a few functions, so answers for
 * missing functions and odd mesh data can be checked.
 */
#include "binding_test_support.h"

#include "support/file_io.h"

#include <QTemporaryDir>

#include <dlfcn.h>

#include <string_view>
#include <vector>

namespace {

// One probed group as the table describes it: number is the key in the probe report's groups, and
// members are the names looked up in the library.
struct TableGroup {
    int number = 0;
    std::vector<std::string> members;
};

// The probed groups of the function table with the functions that belong to each directly.
std::vector<TableGroup> table_groups()
{
    std::vector<TableGroup> groups;
    // Stack of the groups not yet closed, innermost last. It holds indices rather than pointers,
    // because a push_back on groups may move the elements. A function listed after a nested group
    // has ended goes to the outer group again.
    std::vector<std::size_t> open;
// The table is turned into code by the include below. Each entry needs an open group around it,
// since back() on an empty stack is undefined.
#define KERNEL_FUNCTION(name, origin, result, parameters) groups[open.back()].members.push_back(#name);
// These three kinds of entry expand to nothing, so they do not count towards whether a group is
// complete.
#define KERNEL_REQUIRED(name, origin, result, parameters)
#define KERNEL_OPTIONAL(name, origin, result, parameters)
#define KERNEL_CALLED(name, origin, result, parameters)
// Adds a name to another group without repeating its signature.
#define KERNEL_AGAIN(name) groups[open.back()].members.push_back(#name);
// The index is stored before the group is appended, so size() is exactly the position the new
// group will take.
#define KERNEL_GROUP(number)                                                                                           \
    open.push_back(groups.size());                                                                                     \
    groups.push_back({number, {}});
#define KERNEL_GROUP_END(number) open.pop_back();
#include "binding/kernel_api.def"
    return groups;
}

TEST(KernelLoading, TheKernelNextToTheProgramIsLoadedAndStarted)
{
    SafeTolvane binding;
    ASSERT_TRUE(binding.is_loaded());
    EXPECT_EQ(binding.library()->path().parent_path(), program_folder());
    // Ready before initialize_c_kernel is called, so the constructor has already started the
    // kernel. Calling it again must still answer true.
    EXPECT_TRUE(binding.is_kernel_ready());
    EXPECT_TRUE(binding.initialize_c_kernel());
}

// A relative candidate names the file in the working directory of the moment, even when a
// library of the same relative name was loaded from another directory before.
TEST(KernelLoading, ARelativeCandidateIsTheFileWhereTheWorkingDirectoryIsNow)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(program_folder());
    // This object stays in scope while the second one is built, so the real library is still open
    // when the same relative name is asked for again.
    const SafeTolvane real({"./libtolvane.so"});
    ASSERT_TRUE(real.is_loaded());
    QTemporaryDir elsewhere;
    file_io::write_text_atomically(elsewhere.path().toStdString() + "/libtolvane.so", "not an ELF file");
    std::filesystem::current_path(elsewhere.path().toStdString());
    const SafeTolvane garbage({"./libtolvane.so"});
    // The working directory belongs to the whole process. It is put back before the checks on the
    // second object, so a failing ASSERT there cannot leave later tests in a folder that is about
    // to be deleted.
    std::filesystem::current_path(before);
    EXPECT_FALSE(garbage.is_loaded());
    ASSERT_TRUE(garbage.kernel_unavailable_reason());
    // rfind with position 0 tests for a prefix. The rest of the message is the reason for the
    // failure and is left open.
    EXPECT_EQ(garbage.kernel_unavailable_reason()->rfind("the kernel library could not be loaded: ./libtolvane.so: ", 0),
              0U)
        << *garbage.kernel_unavailable_reason();
}

TEST(KernelLoading, CandidatesAreTriedInOrderUntilOneLoads)
{
    QTemporaryDir folder;
    const std::filesystem::path not_a_library = folder.path().toStdString() + "/libtolvane.so";
    file_io::write_text_atomically(not_a_library, "not an ELF file");
    const auto kernel = program_folder() / "libtolvane.so";
    std::string log;
    log = logged_by([&] {
        // The first candidate does not exist, the second exists but is no library, and the third
        // is the real kernel, so the search has to survive both kinds of failure.
        const SafeTolvane binding({folder.path().toStdString() + "/missing.so", not_a_library, kernel});
        EXPECT_EQ(binding.library()->path(), kernel);
    });
    EXPECT_EQ(occurrences(log, "⚠️ Failed to load " + not_a_library.string() + ": "), 1);
    EXPECT_EQ(occurrences(log, "Native kernel loaded: " + kernel.string()), 1);
    EXPECT_EQ(occurrences(log, "Native kernel (g_kernel) initialized successfully"), 1);
}

TEST(KernelLoading, EveryFunctionTheHeaderDeclaresResolves)
{
    const SafeTolvane binding;
    ASSERT_TRUE(binding.is_loaded());
    const KernelLibrary& library = *binding.library();
    const KernelApi& api = library.api();
// A function whose origin is the header must be found, and its pointer must be set. For any other
// origin the function may be absent, but has() and the pointer must agree, so a null check on the
// pointer is enough to tell.
#define KERNEL_FUNCTION(name, origin, result, parameters)                                                            \
    if (std::string_view(#origin) == "header") {                                                                      \
        EXPECT_TRUE(library.has(#name)) << #name;                                                                     \
        EXPECT_NE(api.name, nullptr) << #name;                                                                        \
    } else {                                                                                                          \
        EXPECT_EQ(library.has(#name), api.name != nullptr) << #name;                                                  \
    }
#include "binding/kernel_api.def"
}

TEST(KernelLoading, EveryGroupIsProbedAndLoggedOnce)
{
    // Declared outside the lambda so that the object outlives the logging and its report can be
    // read afterwards.
    std::unique_ptr<SafeTolvane> binding;
    const std::string log = logged_by([&] { binding = std::make_unique<SafeTolvane>(); });
    const KernelProbeReport& report = binding->probe_report();
    ASSERT_TRUE(report.completed);
    const auto groups = table_groups();
    // Fixes the number of groups in the table. Adding or removing one means changing this count
    // and those in the PartialKernel test below.
    ASSERT_EQ(groups.size(), 48u);
    for (const TableGroup& group : groups) {
        // A group counts as available only if all its direct members resolve. Members of a nested
        // group are not included, and a group without direct members is expected to be available.
        bool complete = true;
        for (const auto& name : group.members) {
            complete = complete && binding->library()->has(name);
        }
        ASSERT_TRUE(report.groups.contains(group.number)) << group.number;
        EXPECT_EQ(report.groups.at(group.number), complete) << "group " << group.number;
    }
    // The wording follows the report, so either outcome passes as long as it is logged exactly
    // once and matches.
    EXPECT_EQ(occurrences(log, "Surface creation functions " +
                                   std::string(report.group_available(14) ? "available" : "not available")),
              1);
    EXPECT_EQ(occurrences(log, "Surface tessellation functions available"), 1);
    EXPECT_EQ(occurrences(log, "Function signature setup error"), 0);
    EXPECT_TRUE(report.trimmed_surface_options_layout);
    EXPECT_EQ(binding->boundary_constraint_available(), report.group_available(7));
}

TEST(KernelLoading, WithoutALibraryEveryMethodAnswersNeutrally)
{
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    // The store holds this handle, so the empty answers for curve 20000 below come from the absent
    // library and not from an unknown curve.
    binding.curves_storage[20000] = Json::object();
    std::string log = logged_by([&] {
        EXPECT_FALSE(binding.is_loaded());
        EXPECT_FALSE(binding.initialize_c_kernel());
        EXPECT_FALSE(binding.get_curve_info(20000));
        EXPECT_FALSE(binding.get_surface_info(40000));
        EXPECT_FALSE(binding.get_curve_control_points(20000));
        EXPECT_FALSE(binding.get_surface_tessellation(40000));
        EXPECT_FALSE(binding.test_integration());
        EXPECT_FALSE(binding.inspect_cos_curve(20000));
        EXPECT_EQ(binding.print_all_cos_curves(), 0);
        EXPECT_EQ(binding.get_curves_count(), 0);
        EXPECT_EQ(binding.get_surfaces_count(), 0);
        EXPECT_TRUE(binding.get_all_curves().empty());
        EXPECT_TRUE(binding.get_all_surfaces().empty());
        EXPECT_FALSE(binding.get_curve_degree(20000));
        EXPECT_FALSE(binding.get_curve_knot_vector(20000));
        EXPECT_FALSE(binding.get_bspline_knot_vector_with_count(20000).knots);
        EXPECT_FALSE(binding.get_curve_detailed_info(20000));
        EXPECT_FALSE(binding.get_surface_control_points(40000));
        EXPECT_FALSE(binding.get_bspline_surface_details(40000));
        EXPECT_FALSE(binding.get_surface_degrees(40000));
        EXPECT_FALSE(binding.get_surface_type_from_handle(40000));
        EXPECT_FALSE(binding.get_surface_parameter_ranges(40000));
        EXPECT_FALSE(binding.get_surface_parameter_domain(40000));
        EXPECT_FALSE(binding.evaluate_surface_at_parameter(40000, 0.5, 0.5));
        EXPECT_FALSE(binding.get_surface_first_derivatives(40000, 0.5, 0.5));
        EXPECT_FALSE(binding.get_surface_second_derivatives(40000, 0.5, 0.5));
        EXPECT_FALSE(binding.delete_surface(40000));
        EXPECT_EQ(binding.clear_all_surfaces(), 0);
        // This method reports failure through an error text. With a library that lacks the
        // function the text is a different one, as the PartialKernel test shows.
        EXPECT_EQ(binding.auto_sort_boundary_curves_rbf(Json::array({20000, 20001, 20002})).error,
                  "Library not loaded");
        // Without a library the curve methods work on the application's own store.
        EXPECT_TRUE(binding.delete_curve(20000));
        // The first call removed the entry, so the second finds nothing and answers false.
        EXPECT_FALSE(binding.delete_curve(20000));
        binding.curves_storage[20001] = Json::object();
        // The count returned is 0 although the store held a curve and is empty afterwards: stored
        // curves are not counted.
        EXPECT_EQ(binding.clear_all_curves(), 0);
        EXPECT_TRUE(binding.curves_storage.empty());
    });
    EXPECT_EQ(occurrences(log, "Using Host fallback mode - no library found or loadable"), 0); // logged at construction
    EXPECT_EQ(occurrences(log, "No Native library available for kernel initialization"), 1);
    EXPECT_EQ(occurrences(log, "get_surface_control_points function not available"), 1);
    EXPECT_EQ(occurrences(log, "No surface tessellation functions available in Native kernel"), 1);
    // Without a library there are no entries at all, whereas a partial library gives an entry for
    // each group, with the missing ones marked unavailable.
    EXPECT_TRUE(binding.probe_report().groups.empty());
}

TEST_F(PartialKernel, MissingGroupsAreReportedOnce)
{
    const KernelProbeReport& report = binding->probe_report();
    ASSERT_TRUE(report.completed);
    EXPECT_EQ(report.groups.size(), 48u);
    EXPECT_TRUE(report.group_available(12)); // get_curve_count alone
    EXPECT_TRUE(report.group_available(15)); // the torus
    const auto missing = report.missing_groups();
    // Of the 48 groups only 12 and 15 are complete, which leaves 46.
    EXPECT_EQ(missing.size(), 46u);
    EXPECT_FALSE(report.boundary_constraint_layout);
    // The message names a function that could not be found, and the line for the available case
    // must then be absent.
    EXPECT_EQ(occurrences(log, "Some global storage functions not available: function create_curve_bezier is not "
                               "exported by the kernel library"),
              1);
    EXPECT_EQ(occurrences(log, "Global storage access functions available"), 0);
    EXPECT_EQ(occurrences(log, "Curve count function available"), 1);
    EXPECT_EQ(occurrences(log, "Surface tessellation functions not available"), 1);
    // Group 15 is available, yet no line about it is expected in the log.
    EXPECT_EQ(occurrences(log, "Torus creation function"), 0);
    // Missing groups do not keep the kernel from starting.
    EXPECT_EQ(occurrences(log, "Native kernel (g_kernel) initialized successfully"), 1);
}

TEST_F(PartialKernel, MethodsOfMissingFunctionsAnswerNeutrallyAndTheOthersWork)
{
    // Made through the raw function table, because the line function is among the few this library
    // exports.
    const int line = binding->library()->api().create_curve_line(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(binding->get_curves_count(), 1);
    EXPECT_EQ(binding->get_all_curves(), std::vector<int>{line});
    EXPECT_EQ(binding->get_curve_info(line)->type, "line");
    EXPECT_FALSE(binding->get_curve_degree(line));
    EXPECT_EQ(binding->get_surfaces_count(), 0);
    EXPECT_TRUE(binding->get_all_surfaces().empty());
    EXPECT_FALSE(binding->get_curve_knot_vector(line));
    EXPECT_FALSE(binding->evaluate_surface_at_parameter(40000, 0.5, 0.5));
    // With a library loaded but its delete function missing, nothing is deleted. This differs from
    // the case without any library, where the application's own store is used.
    EXPECT_FALSE(binding->delete_curve(line));
    EXPECT_EQ(binding->auto_sort_boundary_curves_rbf(Json::array({line, line + 1, line + 2})).error,
              "RBF curve sorting not available");
}

TEST_F(PartialKernel, TrianglesOutsideTheVertexListAndOversizedCountsNeverReachTheDisplay)
{
    // The mesh arrives with three vertices and two triangles. Valid indices are 0 to 2, so the
    // triangle that points beyond them is dropped and logged, while the other is kept.
    std::optional<SurfaceTessellation> mesh;
    const std::string output = logged_by([&] { mesh = binding->get_surface_tessellation(40000, 4); });
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.rows(), 3);
    // One normal per vertex is expected even where they are all zero, so the rows of both arrays
    // match.
    EXPECT_EQ(mesh->normals, PointRows::Zero(3, 3));
    ASSERT_EQ(mesh->triangles.rows(), 1);
    EXPECT_EQ(mesh->triangles.row(0), Eigen::RowVector3i(0, 1, 2));
    EXPECT_EQ(occurrences(output, "dropped 1 triangles with vertex indices outside 0..2"), 1);
    // The same surface asked for with 3 instead of 4 gives no mesh at all, not a shortened one.
    EXPECT_FALSE(binding->get_surface_tessellation(40000, 3));
}

} // namespace

namespace {

TEST_F(PartialKernel, MultiPatchSurfacesAreRoutedByKindAndClearedWithTheSurfaces)
{
    // The vertex count tells which tessellator answered: four for the multi-patch mesh, three for
    // the ordinary one.
    const auto multi_patch = binding->get_surface_tessellation(40001, 4);
    ASSERT_TRUE(multi_patch);
    EXPECT_EQ(multi_patch->vertices.rows(), 4);
    EXPECT_EQ(multi_patch->triangles.rows(), 2);
    // The kernel's arrays went back to it once copied.
    void* library = dlopen(binding->library()->path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the counter read below
    // belongs to the same copy the binding uses.
    ASSERT_NE(library, nullptr);
    // dlsym returns an untyped pointer, so the signature in this cast has to match the exported
    // function.
    const auto arrays_out = reinterpret_cast<int (*)()>(dlsym(library, "partial_kernel_multi_patch_arrays_out"));
    ASSERT_NE(arrays_out, nullptr);
    EXPECT_EQ(arrays_out(), 0);
    // Any other surface handle goes to the ordinary tessellator.
    EXPECT_EQ(binding->get_surface_tessellation(40002, 4)->vertices.rows(), 3);

    // The returned count is 0 although one multi-patch surface is removed; only the log mentions
    // it.
    const std::string log = logged_by([&] { EXPECT_EQ(binding->clear_all_surfaces(), 0); });
    EXPECT_EQ(occurrences(log, "Removed 1 multi-patch surfaces"), 1);
    // After clearing, a new surface under the old handle is not drawn with the old mesh.
    EXPECT_EQ(binding->get_surface_tessellation(40001, 4)->vertices.rows(), 3);
}

} // namespace
