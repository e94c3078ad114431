/*
 * Checks curve splitting, simplification estimates and refused edits on the real kernel, then the
 * answers of such edits when the kernel library cannot be loaded. The fixture tests make a source
 * curve, call the binding on it, and compare api().get_curves_count() around the call to show that
 * a refusal or an estimate leaves no curve behind. Shapes are compared at fractions of each
 * curve's own parameter interval, so a piece need not share its source's interval. The last test
 * uses no fixture and builds its own binding.
 */
#include "binding_test_support.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

class CurveEditing : public RealKernelTest {
protected:
    // A failed lookup records a test failure and yields NaN. An ordering comparison with NaN is
    // false, so the distance checks fail too instead of passing on a made-up point. On an interval
    // [2, 6], s = 0.25 evaluates at parameter 3.
    Eigen::Vector3d point_at_fraction(int curve, double s) const
    {
        const auto range = binding->curve_parameter_range(curve);
        EXPECT_TRUE(range) << "curve " << curve;
        const auto point = range ? binding->curve_position(curve, range->first + s * (range->second - range->first))
                                 : std::nullopt;
        return point.value_or(Eigen::Vector3d::Constant(std::nan("")));
    }
};

struct SplitCase {
    double fraction;
    int count;
};

TEST_F(CurveEditing, ACutGivesTheKernelsCountAndHalvesThatMeetAtTheFraction)
{
    std::vector<double> values;
    const int source = wave_curve(values);
    // Only fractions strictly inside the interval cut; the kernel refuses the ends with -1.
    for (const auto& [fraction, count] : std::vector<SplitCase>{{0.5, 2}, {0.25, 2}, {0.0, -1}, {1.0, -1}}) {
        SCOPED_TRACE(fraction);
        // Counted anew in each round, because the pieces of an earlier successful cut are curves
        // as well.
        const int before = api().get_curves_count();
        const CurveSplitPieces split = binding->split_curve_by_sampling(source, fraction);
        EXPECT_EQ(split.count, count);
        if (count != 2) {
            // The extra parentheses keep the comma in the template arguments from splitting the
            // macro's arguments.
            EXPECT_EQ(split.pieces, (std::array<int, 2>{0, 0}));
            EXPECT_EQ(api().get_curves_count(), before);
            continue;
        }
        // The first piece must run from the source's start to the cut and the second from the cut
        // to the source's end; swapped or reversed pieces would fail here.
        const Eigen::Vector3d cut = point_at_fraction(source, fraction);
        EXPECT_LT((point_at_fraction(split.pieces[0], 0.0) - point_at_fraction(source, 0.0)).norm(), 1e-9);
        EXPECT_LT((point_at_fraction(split.pieces[0], 1.0) - cut).norm(), 1e-9);
        EXPECT_LT((point_at_fraction(split.pieces[1], 0.0) - cut).norm(), 1e-9);
        EXPECT_LT((point_at_fraction(split.pieces[1], 1.0) - point_at_fraction(source, 1.0)).norm(), 1e-9);
    }
    EXPECT_EQ(binding->split_curve_by_sampling(source + 1000, 0.5).count, -1) << "an unknown curve";
}

TEST_F(CurveEditing, TheSimplificationEstimateCountsWhatSimplifyingMakesAndStoresNothing)
{
    // Many control points on a cubic: knot removal can take most of them away within the tolerance.
    std::vector<double> rows;
    for (int i = 0; i < 12; ++i) {
        const double x = i / 11.0;
        rows.insert(rows.end(), {x, x * x * x, 0.0});
    }
    const int source = api().create_curve_bspline_clamped(rows.data(), 12, 3);
    ASSERT_GT(source, 0);
    const auto before = binding->get_curve_control_points(source);
    const auto knots_before = binding->get_curve_knot_vector(source);
    ASSERT_TRUE(before && knots_before);
    const int curves = api().get_curves_count();
    const auto estimate = binding->get_curve_simplification_info(source, 0.01);
    ASSERT_TRUE(estimate);
    // Compared before simplify_curve runs below, since that call makes a curve of its own.
    EXPECT_EQ(api().get_curves_count(), curves);
    EXPECT_EQ(estimate->control_points, before->control_point_count);
    EXPECT_EQ(estimate->knots, int(knots_before->knots.size()));

    const int simplified = binding->simplify_curve(source, 0.01, 0, true);
    ASSERT_GT(simplified, 0);
    const auto after = binding->get_curve_control_points(simplified);
    const auto knots_after = binding->get_curve_knot_vector(simplified);
    ASSERT_TRUE(after && knots_after);
    EXPECT_EQ(estimate->estimated_control_points, after->control_point_count);
    EXPECT_EQ(estimate->estimated_knots, int(knots_after->knots.size()));
    EXPECT_LT(estimate->estimated_control_points, estimate->control_points);
    // The reduction is that of whichever count shrank more.
    const double fewer_points = 1.0 - double(estimate->estimated_control_points) / estimate->control_points;
    const double fewer_knots = 1.0 - double(estimate->estimated_knots) / estimate->knots;
    // For example, 12 control points of degree 3 have 12 + 3 + 1 = 16 knots. If 4 points and 8
    // knots remained, the shares would be 1 - 4/12 = 0.667 and 1 - 8/16 = 0.5, and the expected
    // reduction 66.7 percent.
    EXPECT_NEAR(estimate->reduction_percent, 100.0 * std::max(fewer_points, fewer_knots), 1e-9);

    EXPECT_FALSE(binding->get_curve_simplification_info(source + 1000, 0.01)) << "an unknown curve";
    EXPECT_FALSE(binding->get_curve_simplification_info(source, -1.0)) << "a negative tolerance";
}

// The edit receives the handle of a valid line, so a case can use it directly or derive an unknown
// one from it, as c + 1000 does.
struct RefusalCase {
    const char* name;
    std::function<int(SafeTolvane&, int)> edit;
    int code;
    std::string reason;
};

// The dialogs show the kernel's code with its reason, so the binding hands both on untouched.
TEST_F(CurveEditing, ARefusedEditAnswersTheKernelsOwnCodeAndLeavesItsReason)
{
    const int line = binding->create_curve_line({0, 0, 0}, {2, 0, 0});
    ASSERT_GT(line, 0);
    const std::vector<RefusalCase> cases = {
        {"extension by nothing", [](SafeTolvane& b, int c) { return b.extend_curve(c, 0.0, false, 0); }, -1,
         "Extension length must be positive"},
        {"offset of an unknown curve", [](SafeTolvane& b, int c) { return b.create_offset_curve(c + 1000, 1, 1e-6); },
         -3, "Invalid curve ID"},
        {"too small a normal offset", [](SafeTolvane& b, int c) { return b.create_curve_normal_offset(c, 5e-5); }, -1,
         "Offset distance too small"},
        {"join of continuity 3", [](SafeTolvane& b, int c) { return b.join_curves_advanced(c, c, 3, 0.01, 0.0, true); },
         -1, "Continuity type must be 0 (C0), 1 (C1/G1), or 2 (C2/G2)"},
    };
    for (const auto& [name, edit, code, reason] : cases) {
        SCOPED_TRACE(name);
        const int before = api().get_curves_count();
        EXPECT_EQ(edit(*binding, line), code);
        // Read right after the edit, before another kernel call can come between the refusal and
        // its text.
        EXPECT_EQ(binding->last_kernel_error(), reason);
        EXPECT_EQ(api().get_curves_count(), before);
    }
}

// The handles are arbitrary, since there is no kernel to look them up. The split must also leave
// both piece handles at 0, and the estimate must be empty rather than filled with zeros, so
// neither can be taken for a result.
TEST(CurveEditingWithoutKernel, EveryEditAnswersMinusOneAndNoCurve)
{
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    EXPECT_EQ(binding.extend_curve(20000, 1.0, false, 0), -1);
    EXPECT_EQ(binding.create_blend_curve(20000, 20001, 1.0, 1), -1);
    EXPECT_EQ(binding.join_curves_c0(20000, 20001, 0.01), -1);
    EXPECT_EQ(binding.join_curves_advanced(20000, 20001, 1, 0.01, 0.0, true), -1);
    EXPECT_EQ(binding.create_curve_normal_offset(20000, 1.0), -1);
    EXPECT_EQ(binding.create_offset_curve(20000, 1.0, 1e-6), -1);
    EXPECT_EQ(binding.refine_curve_knots(20000, 3), -1);
    EXPECT_EQ(binding.rebuild_curve_with_progress(20000, 3, 8, nullptr, nullptr), -1);
    EXPECT_EQ(binding.fair_curve_advanced_with_progress(20000, 0, 1.0, 1.0, 0.8, 100, 0, 1e-6, 0.001, true, false,
                                                        0.3, 0.5, true, nullptr, nullptr),
              -1);
    const CurveSplitPieces split = binding.split_curve_by_sampling(20000, 0.5);
    EXPECT_EQ(split.count, -1);
    EXPECT_EQ(split.pieces, (std::array<int, 2>{0, 0}));
    EXPECT_FALSE(binding.get_curve_simplification_info(20000, 0.01));
}

} // namespace
