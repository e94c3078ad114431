// Intersection curves of two surfaces through the dialog, checked against both surfaces.
#include "surface_curves/surface_curves_test_support.h"

#include "dialogs/surface_curves/intersection_curves_dialog.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <functional>
#include <set>

namespace {

class IntersectionTest : public SurfaceCurvesTest {
protected:
    // Selects the row whose text carries the handle. The closing parenthesis is part of the search
    // text, so handle 1 does not match a row for handle 12. If no row matches, the test is marked
    // failed and the list keeps its current row.
    static void choose(QListWidget* list, int handle)
    {
        const QString tag = QString("(Handle: %1)").arg(handle);
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().contains(tag)) {
                list->setCurrentRow(row);
                return;
            }
        }
        ADD_FAILURE() << "surface " << handle << " is not listed";
    }
};

TEST_F(IntersectionTest, CurvesLieOnBothSurfacesInTheRightNumber)
{
    // x = 0.5 over y, z in [-3, 3]: crosses the plane z = 1 in one line.
    const int upright = registered(kernel_api().create_surface_plane(0.5, -3.0, -3.0, 0.0, 6.0, 0.0, 0.0, 0.0, 6.0),
                                   "plane");
    // x = 0 through the cylinder's axis: two lines y = +-1.
    const int through_axis = registered(
        kernel_api().create_surface_plane(0.0, -3.0, -1.0, 0.0, 6.0, 0.0, 0.0, 0.0, 4.0), "plane");
    // Each case gives the pair, the number of curves expected and, for either surface, a function
    // measuring how far a point lies from it.
    struct Case {
        const char* name;
        int first;
        int second;
        std::size_t curves;
        std::function<double(const Eigen::Vector3d&)> distance_to_first;
        std::function<double(const Eigen::Vector3d&)> distance_to_second;
    };
    const auto on_plane_z1 = [](const Eigen::Vector3d& p) { return std::abs(p.z() - 1.0); };
    const auto on_upright = [](const Eigen::Vector3d& p) { return std::abs(p.x() - 0.5); };
    // Distance from the z axis minus the radius: with a radius of 1, the point (0, -1, z) gives |1
    // - 1| = 0 at whatever height z.
    const auto on_cylinder = [](const Eigen::Vector3d& p) { return std::abs(p.head<2>().norm() - cylinder_radius); };
    const auto on_axis_plane = [](const Eigen::Vector3d& p) { return std::abs(p.x()); };
    const Case cases[] = {
        {"two crossing planes", plane_, upright, 1, on_plane_z1, on_upright},
        {"plane through the cylinder's axis", cylinder_, through_axis, 2, on_cylinder, on_axis_plane},
    };
    // Used twice: the dialog computes with it, and the sampled points may stray from either
    // surface by less than it.
    const double tolerance = 0.05;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        IntersectionCurvesDialog dialog(window_.get());
        record_messages(dialog);
        // Replaces the dialog's question, so an unexpected one fails the test and is answered No.
        dialog.ask_question = [](const QString&, const QString&) {
            ADD_FAILURE() << "no question expected";
            return false;
        };
        choose(dialog.surface1_list, row.first);
        choose(dialog.surface2_list, row.second);
        EXPECT_TRUE(dialog.validate_button->isEnabled());
        // Validation comes first because Create is expected to be enabled by it.
        QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
        ASSERT_TRUE(dialog.create_button->isEnabled()) << dialog.validation_label->text().toStdString();
        dialog.tolerance_spin->setValue(tolerance);
        // Taken just before Create, so the difference afterwards holds what this computation
        // registered and not the planes made above.
        const auto before = entity_handles();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back().title, "Success") << messages_.back().text;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const std::vector<int> made = new_entities(before);
        EXPECT_EQ(made.size(), row.curves);
        for (const int curve : made) {
            EXPECT_NE(registered_type(curve), "unknown");
            for (const Eigen::Vector3d& point : curve_samples(curve)) {
                EXPECT_LT(row.distance_to_first(point), tolerance);
                EXPECT_LT(row.distance_to_second(point), tolerance);
            }
        }
        // The report shows the kernel's own figures of this computation.
        EXPECT_FALSE(dialog.results_text->toPlainText().contains("n/a"));
        EXPECT_TRUE(dialog.results_text->toPlainText().contains(
            QString("• Curves Generated: %1").arg(row.curves)));
        // Emptied for the next case, whose check for a message would otherwise be met by this
        // one's.
        messages_.clear();
    }
}

TEST_F(IntersectionTest, ThePairIsJudgedBeforeAnythingIsComputed)
{
    IntersectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    EXPECT_FALSE(dialog.validate_button->isEnabled());
    choose(dialog.surface1_list, sphere_);
    // The same surface on both sides is refused as soon as it is chosen, with both buttons
    // disabled; picking another second surface makes the pair ready to validate.
    choose(dialog.surface2_list, sphere_);
    EXPECT_EQ(dialog.validation_label->text(), "⚠️ Cannot intersect surface with itself - select different surfaces");
    EXPECT_FALSE(dialog.validate_button->isEnabled());
    EXPECT_FALSE(dialog.create_button->isEnabled());
    choose(dialog.surface2_list, plane_);
    EXPECT_EQ(dialog.validation_label->text(), QString("Ready to validate Surface %1 ∩ Surface %2").arg(sphere_).arg(plane_));
    // A small tolerance asks first; No computes nothing.
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    // Lowered after validation, so Create is still enabled and the click gets as far as the
    // question. The text shows the value with four decimals, 0.0100.
    dialog.tolerance_spin->setValue(0.01);
    QString asked;
    dialog.ask_question = [&asked](const QString&, const QString& text) {
        asked = text;
        return false;
    };
    const int curves = kernel_curve_count();
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    EXPECT_TRUE(asked.startsWith("Tolerance 0.0100 is quite small"));
    EXPECT_EQ(kernel_curve_count(), curves);
    // Declining leaves the dialog ready for another try, with no progress text left behind.
    EXPECT_TRUE(dialog.create_button->isEnabled());
    EXPECT_EQ(dialog.progress_label->text(), "");
}

TEST_F(IntersectionTest, TheAutoToleranceComesFromTheSurfacesRealSize)
{
    IntersectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose(dialog.surface1_list, sphere_);
    choose(dialog.surface2_list, cylinder_);
    const auto sphere_box = dialog.get_surface_bounds(sphere_);
    ASSERT_TRUE(sphere_box);
    // The first bound is a minimum and the last a maximum, so a sphere around the origin gives
    // minus and plus its radius.
    EXPECT_NEAR((*sphere_box)[0], -sphere_radius, 0.05);
    EXPECT_NEAR((*sphere_box)[5], sphere_radius, 0.05);
    // Centres (0, 0, 0) and (0, 0, 1): a distance of 1 against a base of 0.02 proposes 0.1.
    EXPECT_NEAR(dialog.estimate_surface_distance(sphere_, cylinder_), 1.0, 0.05);
    QTest::mouseClick(dialog.auto_estimate_btn, Qt::LeftButton);
    EXPECT_NEAR(dialog.tolerance_spin->value(), 0.1, 0.01);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_TRUE(messages_[0].text.starts_with("Estimated optimal tolerance: ")) << messages_[0].text;
    EXPECT_TRUE(messages_[0].text.find("Model scale: 4.00") != std::string::npos) << messages_[0].text;
}

} // namespace

namespace {

TEST_F(IntersectionTest, NoIntersectionOrNoKernelFunctionMakesNothing)
{
    // Parallel to the plane z = 1: the two never meet.
    const int parallel = registered(kernel_api().create_surface_plane(-4.0, -4.0, 2.0, 8.0, 0.0, 0.0, 0.0, 8.0, 0.0),
                                    "plane");
    IntersectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose(dialog.surface1_list, plane_);
    choose(dialog.surface2_list, parallel);
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    // Validation lets the parallel planes through; that they never meet comes out only when the
    // curves are computed.
    ASSERT_TRUE(dialog.create_button->isEnabled());
    const auto before = entity_handles();
    // Counted in the kernel as well as in the registry, so a curve created there but never
    // registered would also be noticed.
    const int curves = kernel_curve_count();
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].title, "No Intersection");
    EXPECT_EQ(dialog.progress_label->text(), "⚠️ No intersection found between surfaces");
    EXPECT_TRUE(new_entities(before).empty());
    EXPECT_EQ(kernel_curve_count(), curves);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A kernel that cannot check the pair does not let the user compute.
    SafeTolvane partial({PARTIAL_KERNEL_PATH});
    ASSERT_TRUE(partial.load_library());
    // Only the kernel pointer is exchanged: the lists and the chosen pair stay, so the click on
    // Validate puts the same two surfaces to a kernel that cannot judge them.
    dialog.kernel = &partial;
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    EXPECT_EQ(dialog.validation_label->text(), "❌ The kernel cannot check the surface pair");
    EXPECT_FALSE(dialog.create_button->isEnabled());
}

} // namespace
