// Iso-curves and plane sections through the dialogs' widgets, checked against the surfaces they
// come from.
#include "surface_curves/surface_curves_test_support.h"

#include "dialogs/surface_curves/iso_curves_dialog.h"
#include "dialogs/surface_curves/section_curves_dialog.h"
#include "dialogs/surface_curves/surface_pick_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// Searches the whole widget tree under the dialog, since findChildren is recursive by default, and
// compares the full visible text. A renamed button therefore shows up as a recorded failure naming
// the text that was looked for, followed by a null result.
QPushButton* button_named(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Each test starts with the four surfaces that SurfaceCurvesTest registers in SetUp, so a dialog
// built afterwards can list them. The tests here drive the widgets and compare the outcome with
// the kernel and the registry.
class IsoSectionTest : public SurfaceCurvesTest {
protected:
    // Returns void because the ASSERT macros leave a function with a plain return. A failed lookup
    // ends this helper and not the calling test.
    static void choose_surface(SurfacePickGroup& group, int handle)
    {
        const auto found = std::find(group.surface_handles.begin(), group.surface_handles.end(), handle);
        ASSERT_NE(found, group.surface_handles.end());
        // Row n of the list stands for entry n of surface_handles, so the position of the handle
        // is also the row to select.
        group.surface_list->setCurrentRow(static_cast<int>(found - group.surface_handles.begin()));
    }
};

TEST_F(IsoSectionTest, IsoCurvesLieOnTheSurfaceAtTheirParameter)
{
    IsoCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, bicubic_);
    dialog.direction_combo->setCurrentText("Both U and V");
    dialog.params_entry->setText("0.2, 0.65");
    // new_entities is a set difference against this snapshot, so it has to be taken before the
    // click that creates the curves.
    const auto before = entity_handles();
    QTest::mouseClick(button_named(dialog, "Create Iso-Curves"), Qt::LeftButton);
    EXPECT_TRUE(messages_.empty());
    const std::vector<int> made = new_entities(before);
    // Two directions times two values make four curves. The count is asserted because the loop
    // below uses the index of each curve to read the four-entry table.
    ASSERT_EQ(made.size(), 4U);

    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(kernel_api().get_surface_parameter_ranges(bicubic_, &u0, &u1, &v0, &v1), 1);
    struct Expected {
        bool along_u;
        double value;
    };
    // new_entities returns ascending handles, so this order requires the U curves to be made
    // first, then the V curves, each in the order the values were typed.
    const Expected expected[] = {{true, 0.2}, {true, 0.65}, {false, 0.2}, {false, 0.65}};
    for (std::size_t k = 0; k < made.size(); ++k) {
        SCOPED_TRACE("curve " + std::to_string(k));
        const Expected& curve = expected[k];
        // A typed value is a fraction of the surface's range, not a raw parameter. Over a range
        // from 2 to 6, for example, 0.2 would mean 2 + 0.2 * 4 = 2.8.
        const double fixed = curve.along_u ? u0 + curve.value * (u1 - u0) : v0 + curve.value * (v1 - v0);
        const Range range = curve_range(made[k]);
        // The curve runs over the other parameter's interval.
        EXPECT_NEAR(range.start, curve.along_u ? v0 : u0, 1e-12);
        EXPECT_NEAR(range.end, curve.along_u ? v1 : u1, 1e-12);
        // Thirteen samples, with i = 0 and i = 12 landing exactly on the two ends of the range.
        for (int i = 0; i <= 12; ++i) {
            const double t = range.start + (range.end - range.start) * i / 12.0;
            // The same t goes to the curve and to the surface, so the curve must keep the
            // surface's own parametrization. A curve with the right shape but another speed along
            // it would fail.
            const auto on_surface = curve.along_u ? test_kernel().evaluate_surface_at_parameter(bicubic_, fixed, t)
                                                  : test_kernel().evaluate_surface_at_parameter(bicubic_, t, fixed);
            ASSERT_TRUE(on_surface);
            EXPECT_LT((curve_point(made[k], t) - *on_surface).norm(), 1e-9);
        }
    }
    const QString results = dialog.results_text->toPlainText();
    EXPECT_TRUE(results.startsWith("Created 4 iso-curves:\n✅ ISO-U curve @ 0.200 (Handle: " + QString::number(made[0])))
        << results.toStdString();
}

// get_parameters only parses: 1.5 and -2 come back as typed, although the create button refuses
// such values. Text that is not a number gives no record at all, while empty text gives a record
// with an empty list.
TEST_F(IsoSectionTest, TheIsoRecordReadsTheTypedValuesWithoutARangeTest)
{
    IsoCurvesDialog dialog(window_.get());
    const auto fresh = dialog.get_parameters();
    ASSERT_TRUE(fresh.has_value());
    // With no surface chosen the record still exists and carries a null handle.
    EXPECT_TRUE((*fresh)["surface_handle"].is_null());
    choose_surface(*dialog.surface_group, bicubic_);
    // In the second row the pieces are " 1.5 ", "", " -2 " and "". Blanks around numbers are
    // dropped and empty pieces skipped, which leaves 1.5 and -2.
    const struct {
        const char* direction;
        const char* typed;
        std::optional<Json> values;
    } cases[] = {
        {"V", "0.2, 0.65", Json{0.2, 0.65}},
        {"Both U and V", " 1.5 ,, -2 ,", Json{1.5, -2.0}},
        {"U", "", Json::array()},
        {"U", "0.3, half", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.direction_combo->setCurrentText(c.direction);
        dialog.params_entry->setText(c.typed);
        const auto record = dialog.get_parameters();
        // Asserting that both sides agree on having a value is what allows the expected values to
        // be dereferenced below whenever a record came back.
        ASSERT_EQ(record.has_value(), c.values.has_value());
        if (record) {
            EXPECT_EQ(*record, (Json{{"surface_handle", bicubic_}, {"direction", c.direction}, {"parameters", *c.values}}));
        }
    }
}

// Every refusal must show exactly one critical box and leave the kernel's curve count alone. The
// empty piece in "0.2,,0.3" is an error here, whereas get_parameters skips such pieces.
TEST_F(IsoSectionTest, RefusedIsoInputMakesNothing)
{
    struct Case {
        bool choose;
        const char* values;
        const char* message;
    };
    const Case cases[] = {
        {false, "0.5", "Please select a surface"},
        {true, "  ", "Please enter parameter values"},
        {true, "0.5, 1.50", "Parameter 1.5 is out of range (0.0 to 1.0)"},
        {true, "-0.2", "Parameter -0.2 is out of range (0.0 to 1.0)"},
        {true, "0.2,,0.3", "Invalid parameter values. Please enter numbers between 0.0 and 1.0"},
        {true, "0.2, abc", "Invalid parameter values. Please enter numbers between 0.0 and 1.0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.values);
        // A new dialog per row keeps the first case honest: its surface list has not been touched
        // by a row that did choose.
        IsoCurvesDialog dialog(window_.get());
        record_messages(dialog);
        if (row.choose) {
            choose_surface(*dialog.surface_group, sphere_);
        }
        dialog.params_entry->setText(row.values);
        const int curves = kernel_curve_count();
        // messages_ belongs to the fixture and outlives the dialog of each row, so the box from
        // the previous row would otherwise be counted again.
        messages_.clear();
        QTest::mouseClick(button_named(dialog, "Create Iso-Curves"), Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
        // The message shows the parsed number and not the typed text, which is why "1.50" is
        // reported as 1.5.
        EXPECT_EQ(messages_[0].text, row.message);
        // The count comes from the kernel, so it would also reveal a curve that was created but
        // never registered as an entity.
        EXPECT_EQ(kernel_curve_count(), curves);
    }
}

// A plane at height d cuts the sphere of radius 2 in a circle of radius sqrt(4 - d * d): 2 at d =
// 0, about 1.323 at 1.5 and 1.6 at -1.2.
TEST_F(IsoSectionTest, SphereSectionsAreCirclesOfTheRightRadius)
{
    for (const double d : {0.0, 1.0, 1.5, -1.2}) {
        SCOPED_TRACE("plane z = " + std::to_string(d));
        SectionCurvesDialog dialog(window_.get());
        record_messages(dialog);
        choose_surface(*dialog.surface_group, sphere_);
        // The preset plane stays as the dialog opens it. The height check below holds only while
        // that preset is the plane across Z.
        dialog.offset_spin->setValue(d);
        dialog.tolerance_spin->setValue(0.001);
        const auto before = entity_handles();
        QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
        // The streamed text is evaluated only when the assertion fails, so messages_[0] is not
        // read while the list is empty.
        ASSERT_TRUE(messages_.empty()) << messages_[0].text;
        const std::vector<int> made = new_entities(before);
        // The number of curves is left open, because one circle may arrive in several pieces. Each
        // piece has to pass the same checks.
        ASSERT_FALSE(made.empty());
        const double radius = std::sqrt(sphere_radius * sphere_radius - d * d);
        for (const int curve : made) {
            for (const Eigen::Vector3d& point : curve_samples(curve)) {
                EXPECT_NEAR(point.z(), d, 1e-3);
                EXPECT_NEAR(point.head<2>().norm(), radius, 1e-3);
                EXPECT_NEAR(point.norm(), sphere_radius, 1e-3);
            }
        }
        EXPECT_TRUE(dialog.results_text->toPlainText().startsWith(
            QString("Created %1 section curves:\n✅ Section curve (Handle: %2)").arg(made.size()).arg(made[0])));
    }
}

TEST_F(IsoSectionTest, EveryBranchOfASectionBecomesAnEntity)
{
    // The plane x = 0.5 cuts the cylinder along two lines, both of height 2.
    SectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, cylinder_);
    // From here on the plane comes from the origin and normal fields, all six of which are set so
    // that none depends on its initial value.
    dialog.method_combo->setCurrentText("Custom Plane");
    dialog.origin_x->setValue(0.5);
    dialog.origin_y->setValue(0.0);
    dialog.origin_z->setValue(1.0);
    dialog.normal_x->setValue(1.0);
    dialog.normal_y->setValue(0.0);
    dialog.normal_z->setValue(0.0);
    dialog.tolerance_spin->setValue(0.001);
    const auto before = entity_handles();
    QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
    ASSERT_TRUE(messages_.empty()) << messages_[0].text;
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 2U);
    // Each entry sums y over the 21 samples of one curve. At x = 0.5 on radius 1, y is about 0.866
    // or -0.866, so the sums are near 18.2 and -18.2, and their product is negative only if the
    // lines lie on opposite sides.
    double sides[2] = {0.0, 0.0};
    for (std::size_t k = 0; k < 2; ++k) {
        for (const Eigen::Vector3d& point : curve_samples(made[k])) {
            EXPECT_NEAR(point.x(), 0.5, 1e-3);
            EXPECT_NEAR(point.head<2>().norm(), cylinder_radius, 1e-3);
            sides[k] += point.y();
        }
    }
    EXPECT_LT(sides[0] * sides[1], 0.0) << "one line on each side of the axis";
    EXPECT_TRUE(dialog.results_text->toPlainText().startsWith("Created 2 section curves:"));
}

// Three planes spaced 0.75 apart sit at offsets -0.75, 0 and 0.75 from the defined plane. With
// that plane at 0.5 the heights are -0.25, 0.5 and 1.25, all within the sphere.
TEST_F(IsoSectionTest, AFamilyOfPlanesIsCentredOnTheDefinedPlane)
{
    SectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, sphere_);
    dialog.offset_spin->setValue(0.5);
    dialog.multiple_check->setChecked(true);
    dialog.count_spin->setValue(3);
    dialog.spacing_spin->setValue(0.75);
    const auto before = entity_handles();
    QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
    ASSERT_TRUE(messages_.empty());
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 3U);
    const double heights[] = {-0.25, 0.5, 1.25};
    for (std::size_t k = 0; k < 3; ++k) {
        for (const Eigen::Vector3d& point : curve_samples(made[k])) {
            EXPECT_NEAR(point.z(), heights[k], 1e-2);
        }
        EXPECT_EQ(registered_type(made[k]), "bspline_curve");
    }
    // Curves are numbered from 1, and the offset shown is relative to the defined plane: -0.750,
    // although this curve lies at z = -0.25.
    EXPECT_TRUE(dialog.results_text->toPlainText().contains(
        QString("✅ Section curve #1 @ offset -0.750 (Handle: %1)").arg(made[0])));
}

TEST_F(IsoSectionTest, AFamilyThatLeavesTheSurfaceNamesWhatItMade)
{
    SectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, sphere_);
    // Marker text that must survive the run, which shows that a failed family does not overwrite
    // the results of an earlier one.
    dialog.results_text->setPlainText("earlier run");
    // Planes z = 0, 2.5 and 5: the second one misses the sphere.
    dialog.offset_spin->setValue(2.5);
    dialog.multiple_check->setChecked(true);
    dialog.count_spin->setValue(3);
    dialog.spacing_spin->setValue(2.5);
    const auto before = entity_handles();
    QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
    const std::vector<int> made = new_entities(before);
    // The curve made at z = 0 is kept although the family fails. There is a single box even though
    // the plane at z = 5 misses the sphere too.
    ASSERT_EQ(made.size(), 1U);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_TRUE(QString::fromStdString(messages_[0].text).startsWith("Failed to create section curve #2: "));
    EXPECT_TRUE(messages_[0].text.ends_with("Curves created before the failure: " + std::to_string(made[0])));
    EXPECT_EQ(dialog.results_text->toPlainText(), "earlier run");
}

TEST_F(IsoSectionTest, ACancelledFamilyLeavesNothing)
{
    SectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, sphere_);
    dialog.multiple_check->setChecked(true);
    dialog.count_spin->setValue(6);
    dialog.spacing_spin->setValue(0.5);
    // The first time the run handles events, the user presses Cancel.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto* progress = dialog.findChild<QProgressDialog*>()) {
            progress->cancel();
        }
    });
    const auto before = entity_handles();
    const int curves = kernel_curve_count();
    QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
    // Curves made before the cancel must be gone from the registry and from the kernel, unlike in
    // a failed family, which keeps them.
    EXPECT_TRUE(new_entities(before).empty());
    EXPECT_EQ(kernel_curve_count(), curves);
    EXPECT_EQ(dialog.results_text->toPlainText(), "Cancelled: no section curves were kept");
}

TEST_F(IsoSectionTest, AZeroCustomNormalIsRefused)
{
    SectionCurvesDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, sphere_);
    dialog.method_combo->setCurrentText("Custom Plane");
    // This dialog is never shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the widget would appear if the dialog did.
    EXPECT_FALSE(dialog.preset_widget->isVisibleTo(&dialog));
    // Only z is cleared, so the zero vector depends on x and y being zero when the dialog opens.
    dialog.normal_z->setValue(0.0);
    const int curves = kernel_curve_count();
    QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].title, "Invalid Input");
    EXPECT_EQ(messages_[0].text, "Normal vector cannot be zero");
    EXPECT_EQ(kernel_curve_count(), curves);
}

TEST_F(IsoSectionTest, APickInTheViewChoosesTheSurfaceAndClosingEndsThePick)
{
    look_from_top(5.0);
    IsoCurvesDialog dialog(window_.get());
    dialog.show();
    SurfacePickGroup& group = *dialog.surface_group;
    QTest::mouseClick(group.pick_surface_button, Qt::LeftButton);
    EXPECT_EQ(group.pick_surface_button->text(), "Cancel Picking");
    EXPECT_TRUE(window_->selection_manager->_surface_picking_active);
    // Only the plane lies under this point.
    click_at({-3.0, -3.0, 1.0});
    EXPECT_EQ(group.selected_surface, plane_);
    EXPECT_EQ(group.current_surface(), plane_);
    EXPECT_EQ(group.picking_status_label->text(), QString("Surface selected: %1").arg(plane_));
    EXPECT_EQ(group.pick_surface_button->text(), "Pick from Viewport");
    // One picked surface ends the mode, so the button text and the manager's flag have to go back
    // together.
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);

    group.surface_list->setCurrentRow(0);
    const auto chosen = group.current_surface();
    QTest::mouseClick(group.pick_surface_button, Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_surface_picking_active);
    // Closing in the middle of a pick has to clear the manager's flag and the view's own mode. The
    // click that chose the plane earlier must then leave the choice as it was.
    dialog.reject();
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
    EXPECT_FALSE(view_->surface_picking_mode);
    click_at({-3.0, -3.0, 1.0});
    EXPECT_EQ(group.current_surface(), chosen);
}

} // namespace

namespace {

TEST_F(IsoSectionTest, AKernelWithoutTheFunctionsMakesNothing)
{
    // Declared ahead of the dialogs because they hold a plain pointer to it and must be destroyed
    // first.
    SafeTolvane partial({PARTIAL_KERNEL_PATH});
    ASSERT_TRUE(partial.load_library());
    const auto before = entity_handles();
    const int curves = kernel_curve_count();
    {
        IsoCurvesDialog dialog(window_.get());
        record_messages(dialog);
        dialog.kernel = &partial;
        choose_surface(*dialog.surface_group, bicubic_);
        // Direction and values are not set, so the dialog's initial ones are used. The message
        // expected below names them: a U curve at 0.25.
        QTest::mouseClick(button_named(dialog, "Create Iso-Curves"), Qt::LeftButton);
    }
    {
        SectionCurvesDialog dialog(window_.get());
        record_messages(dialog);
        dialog.kernel = &partial;
        choose_surface(*dialog.surface_group, sphere_);
        QTest::mouseClick(button_named(dialog, "Create Section Curves"), Qt::LeftButton);
    }
    // Both dialogs write to the same fixture list, so the iso message comes first and the section
    // message second.
    ASSERT_EQ(messages_.size(), 2U);
    EXPECT_EQ(messages_[0].text, "Failed to create ISO-U curve at 0.25: create_iso_curve_u function not available");
    EXPECT_EQ(messages_[1].text, "Failed to create section curve: create_section_curves_multiple not available in Native kernel");
    EXPECT_TRUE(new_entities(before).empty());
    EXPECT_EQ(kernel_curve_count(), curves);
}

} // namespace

namespace {

// Both dialogs share the window's one selection manager, so a dialog may end the picking mode on
// closing only while the running pick is its own.
TEST_F(IsoSectionTest, ADialogThatClosesLeavesAnotherDialogsPickRunning)
{
    look_from_top(5.0);
    IsoCurvesDialog first(window_.get());
    SectionCurvesDialog second(window_.get());
    first.show();
    second.show();
    QTest::mouseClick(first.surface_group->pick_surface_button, Qt::LeftButton);
    QTest::mouseClick(second.surface_group->pick_surface_button, Qt::LeftButton);
    // The second pick takes the mode over: the first dialog's button is put back at once.
    EXPECT_EQ(first.surface_group->pick_surface_button->text(), "Pick from Viewport");
    first.reject();
    EXPECT_TRUE(window_->selection_manager->_surface_picking_active);
    click_at({-3.0, -3.0, 1.0});
    EXPECT_EQ(second.surface_group->current_surface(), plane_);
    // The first dialog lost its pick before the click, so it must not receive the surface as well.
    EXPECT_FALSE(first.surface_group->current_surface());
}

} // namespace
