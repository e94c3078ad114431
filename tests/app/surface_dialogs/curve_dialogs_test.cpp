// Curves through point entities and iso curves of surfaces, read back from the kernel.
#include "surface_dialogs/surface_dialogs_test_support.h"

#include "dialogs/surfaces/curve_dialogs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QSpinBox>

#include <cmath>

using namespace surface_dialogs;

namespace {

class CurveDialogTest : public SurfaceDialogTest {
protected:
    // Returns the one handle that is in the registry now but not in the earlier snapshot: with {1,
    // 2} before and {1, 2, 7} now, 7. Entities of any type count, so a by-product registered
    // beside the curve fails the check. EXPECT is used because ASSERT cannot leave a function that
    // returns a value; with nothing added the result is 0.
    int new_curve(const std::vector<int>& before) const
    {
        std::vector<int> added;
        for (const auto& [handle, entity] : registry_->entities) {
            if (std::find(before.begin(), before.end(), handle) == before.end()) {
                added.push_back(handle);
            }
        }
        EXPECT_EQ(added.size(), 1u);
        return added.empty() ? 0 : added.front();
    }

    // The curve's least distance to p: a dense scan, then a golden-section refinement.
    static double distance_to_curve(int curve, const Eigen::Vector3d& p)
    {
        double t0 = 0, t1 = 0;
        kernel_api().get_curve_parameter_range(curve, &t0, &t1);
        // The scan picks the right valley, since the distance can have several local minima. The
        // refinement after it assumes a single minimum between the neighbours of the best sample.
        const int n = 2000;
        const auto gap = [&](double t) { return (curve_at(curve, t) - p).norm(); };
        int best = 0;
        for (int k = 1; k <= n; ++k) {
            if (gap(t0 + (t1 - t0) * k / n) < gap(t0 + (t1 - t0) * best / n)) {
                best = k;
            }
        }
        // The bracket runs from the sample before the best one to the sample after it, cut off at
        // the curve's ends: best = 700 gives samples 699 to 701, best = 0 gives 0 to 1.
        double a = t0 + (t1 - t0) * std::max(best - 1, 0) / n;
        double b = t0 + (t1 - t0) * std::min(best + 1, n) / n;
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        // Each round keeps about 0.618 of the bracket, so 200 rounds are more than enough to reach
        // rounding level. From a = 0 and b = 1 the inner points are 0.382 and 0.618; if the first
        // is nearer to p, b becomes 0.618, otherwise a becomes 0.382.
        for (int step = 0; step < 200; ++step) {
            const double c = b - ratio * (b - a);
            const double d = a + ratio * (b - a);
            (gap(c) < gap(d) ? b : a) = gap(c) < gap(d) ? d : c;
        }
        return gap(0.5 * (a + b));
    }
};

TEST_F(CurveDialogTest, InterpolatedCurvePassesThroughEverySelectedPoint)
{
    const std::vector<Eigen::Vector3d> points = {
        {0.0, 0.0, 0.0}, {1.0, 2.0, 0.5}, {2.5, 2.5, -0.5}, {4.0, 1.0, 0.0}, {5.0, -1.0, 1.0}, {6.5, 0.0, 2.0}};
    for (const Eigen::Vector3d& p : points) {
        // The points are registered as entities because the dialog's list is filled from the
        // model.
        registered(kernel_api().create_point(p.x(), p.y(), p.z()), "point");
    }
    // A curve of degree n needs n + 1 points, so 5 is the highest degree that six points allow.
    for (const int degree : {2, 3, 5}) {
        SCOPED_TRACE(degree);
        // The snapshot is taken anew in each round, as the curves of earlier rounds stay in the
        // registry.
        const std::vector<int> before = handles();
        CurveThroughPointsDialog dialog(CurveThroughPointsDialog::Mode::interpolate, window_.get());
        watch(dialog);
        // The count stays at 6 in later rounds too, so the curves made meanwhile must not appear
        // in the list.
        ASSERT_EQ(dialog.point_list->count(), 6);
        dialog.point_list->selectAll();
        dialog.degree_spin->setValue(degree);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << (shown_.empty() ? "" : shown_.back());
        const int curve = new_curve(before);
        for (const Eigen::Vector3d& p : points) {
            EXPECT_LT(distance_to_curve(curve, p), 1e-9) << p.transpose();
        }
    }
}

TEST_F(CurveDialogTest, FittedCurveFollowsCollinearPointsAndTooFewPointsAreRefused)
{
    // The points are k * (1, 2, -1), on a line through the origin; the distance formula at the end
    // relies on that.
    for (int k = 0; k < 8; ++k) {
        registered(kernel_api().create_point(k, 2.0 * k, -k), "point");
    }
    const std::vector<int> before = handles();
    {
        CurveThroughPointsDialog dialog(CurveThroughPointsDialog::Mode::fit, window_.get());
        watch(dialog);
        dialog.point_list->item(0)->setSelected(true);
        dialog.point_list->item(1)->setSelected(true);
        // Degree 3 needs four points and two are selected, which is where the 4 in the expected
        // message comes from.
        dialog.degree_spin->setValue(3);
        press_create(dialog);
        // A QDialog that has not finished also reports Rejected, so the message and the unchanged
        // handles are what prove the refusal.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_FALSE(shown_.empty());
        EXPECT_NE(shown_.back().find("at least 4 points"), std::string::npos);
        EXPECT_EQ(handles(), before);
    }
    // The snapshot from before the refused attempt still serves here, because that attempt added
    // nothing.
    CurveThroughPointsDialog dialog(CurveThroughPointsDialog::Mode::fit, window_.get());
    dialog.point_list->selectAll();
    press_create(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const int curve = new_curve(before);
    double t0 = 0, t1 = 0;
    kernel_api().get_curve_parameter_range(curve, &t0, &t1);
    const Eigen::Vector3d direction = Eigen::Vector3d(1.0, 2.0, -1.0).normalized();
    for (int k = 0; k <= 10; ++k) {
        const Eigen::Vector3d p = curve_at(curve, t0 + (t1 - t0) * k / 10.0);
        // Subtracting the part along the unit direction leaves the perpendicular offset from the
        // line. For (1, 2, -1) the dot product is √6, the projection is the point itself and the
        // remainder is zero.
        EXPECT_LT((p - p.dot(direction) * direction).norm(), 1e-9);
    }
}

TEST_F(CurveDialogTest, IsoCurveEqualsTheSurfaceAtItsParameter)
{
    // Three coordinates for each of 4 * 5 points, with j running fastest: point (2, 3) starts at 3
    // * (2 * 5 + 3) = 39.
    double net[3 * 4 * 5];
    int at_index = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            net[at_index++] = i;
            net[at_index++] = j;
            net[at_index++] = std::sin(0.7 * i + 1.3 * j);
        }
    }
    const int surface = registered(kernel_api().create_surface_bspline_clamped(net, 4, 5, 3, 3));
    const auto d = domain(surface);
    // Type 0 holds u and runs along v, type 1 the reverse; the number is also the entry's index in
    // the combo box, so the order of the entries matters. The parameter is a fraction of the
    // domain, and 0.0 covers the surface's edge.
    const struct {
        int type;
        double parameter;
    } cases[] = {{0, 0.3}, {1, 0.75}, {0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.parameter);
        const std::vector<int> before = handles();
        CurveOnSurfaceDialog dialog(window_.get());
        // findData returns -1 for a missing surface, and setting that index would clear the
        // choice.
        ASSERT_GE(dialog.surface_combo->findData(surface), 0);
        dialog.surface_combo->setCurrentIndex(dialog.surface_combo->findData(surface));
        dialog.curve_type_combo->setCurrentIndex(c.type);
        dialog.parameter_spin->setValue(c.parameter);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const int curve = new_curve(before);
        double t0 = 0, t1 = 0;
        kernel_api().get_curve_parameter_range(curve, &t0, &t1);
        for (int k = 0; k <= 12; ++k) {
            // The same fraction s is applied to the curve's range and to the surface's free
            // direction. The curve must therefore match in parameter as well as in shape: for type
            // 0 at 0.3, s = 0.5 compares the curve's middle with the surface at 0.3 of u and half
            // of v.
            const double s = k / 12.0;
            const Eigen::Vector3d expected =
                c.type == 0 ? at(surface, d[0] + c.parameter * (d[1] - d[0]), d[2] + s * (d[3] - d[2]))
                            : at(surface, d[0] + s * (d[1] - d[0]), d[2] + c.parameter * (d[3] - d[2]));
            EXPECT_LT((curve_at(curve, t0 + s * (t1 - t0)) - expected).norm(), 1e-9);
        }
    }
}

} // namespace
