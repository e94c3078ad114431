/*
 * Checks the binding against a running kernel: object records written as text and read back,
 * records the kernel refuses, a binding built over a ready function table, and creations that
 * fail. The tests compare what `binding` returns for a handle with what the raw table from `api()`
 * says about it, so both must reach the same kernel. Object counts show that a refused call stored
 * nothing.
 */
#include "binding_test_support.h"

#include <functional>
#include <vector>

namespace {

class DocumentFiles : public RealKernelTest {};

// The open wave of `count` control points, as a clamped cubic.
std::vector<double> wave_points(int count)
{
    std::vector<double> points;
    for (int i = 0; i < count; ++i) {
        // Three doubles per point, so 600 points give 1800 values.
        points.insert(points.end(), {0.1 * i, std::sin(0.37 * i), std::cos(0.11 * i) / 3.0});
    }
    return points;
}

// Records shorter and longer than the binding's first buffer, of curves and surfaces, come back
// whole: the text is as long as the kernel says, and reads back into an object of the same kind
// whose own record is the same text.
TEST_F(DocumentFiles, ObjectRecordsOfEveryLengthAreReadWholeAndReadBack)
{
    struct Case {
        const char* name;
        std::function<int(const KernelApi&)> make;
        bool surface;
        bool longer_than_first_buffer;
    };
    const std::vector<Case> cases = {
        {"line", [](const KernelApi& api) { return api.create_curve_line(0, 0, 0, 1, 2, 3); }, false, false},
        {"long spline",
         [](const KernelApi& api) {
             const auto points = wave_points(600);
             return api.create_curve_bspline_clamped(points.data(), 600, 3);
         },
         false, true},
        {"sphere", [](const KernelApi& api) { return api.create_surface_sphere(1, 2, 3, 4); }, true, false},
        {"large net",
         [](const KernelApi& api) {
             const auto points = wave_points(40 * 40);
             return api.create_surface_bspline_clamped(points.data(), 40, 40, 3, 3);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int handle = c.make(api());
        ASSERT_GT(handle, 0);
        // A null buffer of size 0 asks for the length alone. The text size is compared with it
        // below, so it counts no terminator.
        const int length = api().write_object_record(handle, nullptr, 0);
        ASSERT_GT(length, 0);
        // Guards the table itself: a record that drifted across 4095 would leave one of the two
        // lengths untested while the rest still passed.
        EXPECT_EQ(length > 4095, c.longer_than_first_buffer);

        const ObjectRecord record = binding->object_record(handle);
        ASSERT_TRUE(record.text) << record.refusal;
        EXPECT_EQ(static_cast<int>(record.text->size()), length);

        const ObjectFromRecord read = binding->object_from_record(*record.text);
        ASSERT_GT(read.handle, 0) << read.refusal;
        // With the same handle, the text comparison below would set the object against itself and
        // prove nothing.
        EXPECT_NE(read.handle, handle);
        EXPECT_EQ(read.surface, c.surface);
        EXPECT_EQ(binding->object_record(read.handle).text, record.text);
    }
}

TEST_F(DocumentFiles, RecordRefusalsCarryTheKernelsReason)
{
    const ObjectRecord none = binding->object_record(123456);
    EXPECT_FALSE(none.text);
    EXPECT_FALSE(none.refusal.empty());
    // This is the text of a refusal without a reason, so a merely non-empty message is not enough.
    EXPECT_NE(none.refusal, "the kernel gave no reason");

    const ObjectFromRecord refused = binding->object_from_record("tolvane-record 1 curve nonsense");
    EXPECT_EQ(refused.handle, 0);
    EXPECT_FALSE(refused.refusal.empty());
    EXPECT_EQ(api().get_curves_count(), 0);
}

// A binding over an already resolved table offers what the table holds and reaches the same kernel.
TEST_F(DocumentFiles, BindingOverAResolvedTable)
{
    // A copy, so clearing one entry leaves the table behind `api()` whole for the other checks.
    KernelApi table = api();
    table.create_surface_torus = nullptr;
    SafeTolvane bound(KernelLibrary::from_table(table));
    ASSERT_TRUE(bound.is_loaded());
    EXPECT_TRUE(bound.library()->has("create_point"));
    EXPECT_FALSE(bound.library()->has("create_surface_torus"));
    EXPECT_FALSE(bound.library()->exports_symbol("create_surface_torus"));

    const KernelCreation point = bound.recreate_point({1.0, 2.0, 3.0});
    ASSERT_TRUE(point.offered);
    ASSERT_GT(point.result, 0);
    // Made through `bound` and read through `binding`: the handle is valid in both because they
    // share one kernel.
    EXPECT_EQ(binding->point_coordinates(point.result), Eigen::Vector3d(1.0, 2.0, 3.0));

    const KernelCreation torus = bound.recreate_surface_torus(Eigen::Vector3d::Zero(), Eigen::Vector3d::UnitZ(), 2, 1);
    // `offered` separates a missing function from a refusal; the next test has a creator that is
    // offered and still fails.
    EXPECT_FALSE(torus.offered);
    EXPECT_EQ(api().get_surfaces_count(), 0);
}

TEST_F(DocumentFiles, ACreatorsRefusalKeepsTheKernelsCodeAndWords)
{
    const auto flat = wave_points(4);
    PointList points;
    for (std::size_t i = 0; i < flat.size(); i += 3) {
        points.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    }
    // The creator runs as an argument, so its result and any error exist before `creation_of` is
    // entered.
    const auto made_by = [&](const std::vector<double>& knots) {
        return binding->creation_of("create_curve_bspline", binding->create_curve_bspline(points, knots, 3));
    };
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots, and these are four.
    const std::vector<double> too_few_knots = {0, 0, 1, 1};
    const KernelCreation refused = made_by(too_few_knots);
    EXPECT_TRUE(refused.offered);
    EXPECT_LE(refused.result, 0);
    EXPECT_FALSE(refused.error.empty());

    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    const KernelCreation made = made_by(knots);
    EXPECT_GT(made.result, 0);
    EXPECT_EQ(binding->curve_knots(made.result, 8), knots);
}

} // namespace
