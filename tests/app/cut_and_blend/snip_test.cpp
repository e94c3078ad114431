// Snipping through the dialog's widgets: each piece re-read from the kernel lies on the original
// surface, on its own side of the cut.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "binding/surface_foot_point.h"
#include "dialogs/cut_and_blend/snip_surface_dialog.h"
#include "gui/enhanced_vtk_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <map>

namespace {

// Drives the snip dialog on the fixture's surfaces and judges each run by what changed. Most tests
// take the set of registered handles just before the click and ask for the new ones after it,
// while the boxes shown collect in messages_, which the fixture shares between dialogs. Cancelled
// and refused runs also compare the kernel's surface count, because a surface can exist there
// without being registered. Successful runs are measured in one of two ways: trimmed pieces at the
// surface's own parameters, lofted and wire-cut pieces by the distance to the nearest point of the
// surface.
class SnipSurfaceTest : public SurfaceEditsTest {
protected:
    // The drawn points of a piece (for a trimmed piece, of its visible region only).
    static std::vector<Eigen::Vector3d> piece_samples(int piece)
    {
        const auto mesh = test_kernel().get_surface_tessellation(piece, 12);
        // An ASSERT macro returns without a value, which a function returning points cannot do, so
        // the failure is only recorded and the check below guards the dereference.
        EXPECT_TRUE(mesh.has_value());
        std::vector<Eigen::Vector3d> points;
        if (mesh) {
            for (Eigen::Index k = 0; k < mesh->vertices.rows(); ++k) {
                points.emplace_back(mesh->vertices.row(k).transpose());
            }
        }
        // Without this an empty piece would pass every caller's loop over its points unnoticed.
        EXPECT_FALSE(points.empty());
        return points;
    }

    // Snips the bicubic with the plane x = `x` by the chosen method; the two pieces, or none.
    // With `cancel`, the run is cancelled while the kernel works.
    std::vector<int> snip_bicubic_at_x(double x, bool exact, bool cancel = false)
    {
        SnipSurfaceDialog dialog(window_.get());
        // Has to be set up before the click on Snip, which starts the run.
        if (cancel) {
            cancel_next_run(dialog);
        }
        record_messages(dialog);
        choose_surface(*dialog.surface_group, bicubic_);
        EXPECT_TRUE(dialog.algorithm_group->isVisibleTo(&dialog));
        // Only the x of the origin is typed; the YZ Plane button supplies the normal along x. The
        // cut lies at x only if the button leaves the typed origin alone.
        dialog.origin_x_spin->setValue(x);
        QTest::mouseClick(button_named(dialog, "YZ Plane"), Qt::LeftButton);
        (exact ? dialog.trimmed_method_radio : dialog.iso_loft_method_radio)->setChecked(true);
        // Taken right before the click, so that only what the click registers counts as new.
        const auto before = entity_handles();
        QTest::mouseClick(dialog.snip_button, Qt::LeftButton);
        const std::vector<int> made = new_entities(before);
        // Vectors compare in order, so the dialog must list its pieces as new_entities does; after
        // a cancelled run both must be empty.
        EXPECT_EQ(dialog.created_surfaces, made);
        return made;
    }
};

TEST_F(SnipSurfaceTest, CancellingTheSnipLeavesNoSurface)
{
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact" : "lofted");
        messages_.clear();
        const int surfaces_before = kernel_surface_count();
        EXPECT_TRUE(snip_bicubic_at_x(1.7, exact, true).empty());
        // A cancelled run ends without any box, neither a success nor an error.
        EXPECT_TRUE(messages_.empty());
        // Catches a piece that the kernel made but nobody registered, which the empty handle list
        // above would not show.
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
    }
}

TEST_F(SnipSurfaceTest, ExactPlaneSnipKeepsTheSurfaceOnEachSide)
{
    const double cut = 1.7;
    const std::vector<int> made = snip_bicubic_at_x(cut, true);
    // The message is streamed only if there is one, as front() on an empty vector is undefined.
    ASSERT_EQ(made.size(), 2U) << (messages_.empty() ? "" : messages_.front().text);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].title, "Success");
    EXPECT_EQ(messages_[0].text, "Surface snipped successfully using Trimmed Surface method!\nCreated surfaces: " +
                                     std::to_string(made[0]) + ", " + std::to_string(made[1]));
    // Over a grid of the surface's parameters, each point off the cut is shown by exactly the
    // piece on its side, and that piece evaluates there like the surface.
    const Domain whole = domain_of(bicubic_);
    // For each piece, whether it shows the side below the cut; filled by the first visible point
    // of that piece.
    std::map<int, bool> low_side_of;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            // The product is a double before the division, so nothing is truncated: on a domain
            // from 0 to 1, i = 3 gives 0.3.
            const double u = whole.u0 + (whole.u1 - whole.u0) * i / 10.0;
            const double v = whole.v0 + (whole.v1 - whole.v0) * j / 10.0;
            const Eigen::Vector3d original = surface_point(bicubic_, u, v);
            // On the cut itself either piece may claim the point, so a band is left out: x =
            // 1.7005 is skipped, x = 1.702 is checked.
            if (std::abs(original.x() - cut) < 1e-3) {
                continue;
            }
            int shown = 0;
            for (const int piece : made) {
                // The surface's own u and v are passed on unchanged, which works because a trimmed
                // piece keeps the parameters of its base.
                const TrimmedPointVisibility visible = test_kernel().is_point_visible_in_trimmed_surface(piece, u, v);
                ASSERT_TRUE(visible.success) << visible.error;
                if (visible.visible) {
                    ++shown;
                    EXPECT_LT((surface_point(piece, u, v) - original).norm(), 1e-12);
                    // Each piece shows one side only.
                    const bool low = original.x() < cut;
                    // try_emplace stores the side only at the first sighting and otherwise returns
                    // the stored entry. A piece first seen at x = 0.5 holds true, so showing x =
                    // 2.0 later compares true with false and fails.
                    EXPECT_EQ(low_side_of.try_emplace(piece, low).first->second, low) << original.transpose();
                }
            }
            // Zero would mean a gap between the pieces, two an overlap.
            EXPECT_EQ(shown, 1) << original.transpose();
        }
    }
    // Must come before the lookups below: operator[] would insert false for a piece that was never
    // visible and hide its absence.
    ASSERT_EQ(low_side_of.size(), 2U);
    EXPECT_NE(low_side_of[made[0]], low_side_of[made[1]]);
    // As the Options group says, the surface itself stays beside its pieces.
    EXPECT_TRUE(registry_->entities.contains(bicubic_));
}

TEST_F(SnipSurfaceTest, TheOptionsAreShownWithoutEffectAndSayWhy)
{
    SnipSurfaceDialog dialog(window_.get());
    // The labels report isVisible only once their window is shown, so without this no note would
    // be collected.
    dialog.show();
    EXPECT_TRUE(dialog.keep_original_check->isChecked());
    EXPECT_EQ(dialog.tolerance_spin->value(), 0.001);
    EXPECT_EQ(dialog.tolerance_spin->decimals(), 6);
    const auto* options = qobject_cast<QGroupBox*>(dialog.keep_original_check->parentWidget());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->title(), "Options");
    QStringList notes;
    for (const QLabel* label : options->findChildren<QLabel*>()) {
        // Notes in hidden labels do not count, since the user could not read them.
        if (label->isVisible()) {
            notes << label->text();
        }
    }
    // The list type is spelled out because the two widgets have different classes and a plain
    // braced list would not deduce a common one.
    for (QWidget* inert : std::initializer_list<QWidget*>{dialog.keep_original_check, dialog.tolerance_spin}) {
        EXPECT_FALSE(inert->isEnabled());
        // contains matches whole entries, so the tooltip must equal the full text of a visible
        // label.
        EXPECT_TRUE(notes.contains(inert->toolTip())) << inert->toolTip().toStdString();
    }
}

TEST_F(SnipSurfaceTest, LoftedPlaneSnipIsKeptOnlyWhereItFollowsTheSurface)
{
    const double cut = 1.7;
    const int surfaces_before = kernel_surface_count();
    const std::vector<int> made = snip_bicubic_at_x(cut, false);
    // Both outcomes are allowed here. A success report is checked and cleared, so any message left
    // afterwards means a refusal.
    if (messages_.size() == 1U && messages_[0].title == "Success") {
        // rfind from position 0 is a prefix test; the handles that follow vary.
        EXPECT_EQ(messages_[0].text.rfind("Surface snipped successfully using ISO Loft method!\n", 0), 0U);
        messages_.clear();
    }
    if (!messages_.empty()) {
        // Lofted halves that stray from the surface are named with their departure and dropped.
        EXPECT_NE(messages_[0].text.find("stray up to"), std::string::npos) << messages_[0].text;
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
        return;
    }
    ASSERT_EQ(made.size(), 2U);
    const Domain whole = domain_of(bicubic_);
    // The distance between opposite corners of the domain turns the relative departure limit into
    // a length: at a size of 5 the limit is five times max_loft_departure.
    const double size = (surface_point(bicubic_, whole.u1, whole.v1) - surface_point(bicubic_, whole.u0, whole.v0)).norm();
    int low_side = 0;
    for (const int piece : made) {
        // Each lofted half is sampled over its own domain and matched by nearest point, so its
        // parameters need not agree with the surface's.
        const Domain domain = domain_of(piece);
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const Eigen::Vector3d p = surface_point(piece, domain.u0 + (domain.u1 - domain.u0) * i / 8.0,
                                                        domain.v0 + (domain.v1 - domain.v0) * j / 8.0);
                const auto foot = surface_foot_point(kernel_api(), bicubic_, p);
                ASSERT_TRUE(foot.has_value());
                EXPECT_LT(foot->distance, SnipSurfaceDialog::max_loft_departure * size) << p.transpose();
            }
        }
        // The side is read at the middle of the piece, away from the edge that lies on the cut.
        const Eigen::Vector3d middle = surface_point(piece, (domain.u0 + domain.u1) / 2, (domain.v0 + domain.v1) / 2);
        low_side += middle.x() < cut ? 1 : 0;
    }
    // Exactly one half lies below the cut; 0 or 2 would put both on the same side.
    EXPECT_EQ(low_side, 1);
}

TEST_F(SnipSurfaceTest, ViewDirectionSendsTheCamerasDirection)
{
    SnipSurfaceDialog dialog(window_.get());
    dialog.wire_radio->setChecked(true);
    EXPECT_TRUE(dialog.wire_group->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.plane_group->isVisibleTo(&dialog));
    auto projection = dialog.wire_projection();
    ASSERT_TRUE(projection.has_value());
    EXPECT_EQ(projection->method, 2);
    dialog.view_direction_radio->setChecked(true);
    struct Case {
        Eigen::Vector3d camera;
    };
    for (const Case row : {Case{{0.0, 0.0, 10.0}}, Case{{8.0, 6.0, 10.0}}, Case{{-5.0, 0.0, 0.0}}}) {
        SCOPED_TRACE(testing::Message() << row.camera.transpose());
        // The camera moves after the radio button was set, so the direction must be read from the
        // view at each call and not remembered.
        view_->place_camera(row.camera.x(), row.camera.y(), row.camera.z());
        projection = dialog.wire_projection();
        ASSERT_TRUE(projection.has_value());
        EXPECT_EQ(projection->method, 1);
        // The camera looks at the origin, so the direction is its negated unit position: (8, 6,
        // 10) has length 14.142 and gives about (-0.566, -0.424, -0.707).
        EXPECT_LT((projection->direction - (-row.camera.normalized())).norm(), 1e-12);
    }
}

TEST_F(SnipSurfaceTest, WireSnipAlongTheViewCutsTheSurfaceUnderTheWire)
{
    // A straight wire above the bicubic across its width at x = 2, seen from straight above.
    const int wire = registered(kernel_api().create_curve_line(2.0, -1.0, 5.0, 2.0, 5.0, 5.0), "line");
    view_->place_camera(0.0, 0.0, 10.0);
    SnipSurfaceDialog dialog(window_.get());
    record_messages(dialog);
    choose_surface(*dialog.surface_group, bicubic_);
    dialog.wire_radio->setChecked(true);
    // Looked up by handle; findData gives -1 for a curve that is not listed, which would leave the
    // combo without a choice.
    dialog.wire_curve_combo->setCurrentIndex(dialog.wire_curve_combo->findData(wire));
    dialog.view_direction_radio->setChecked(true);
    const auto before = entity_handles();
    QTest::mouseClick(dialog.snip_button, Qt::LeftButton);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 2U) << (messages_.empty() ? "" : messages_.front().text);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].text.rfind("Wire snip successful using View Direction projection!\nCreated surfaces: ", 0),
              0U)
        << messages_[0].text;
    for (const int piece : made) {
        for (const auto& p : piece_samples(piece)) {
            const auto foot = surface_foot_point(kernel_api(), bicubic_, p);
            ASSERT_TRUE(foot.has_value());
            // Drawn points are compared by nearest distance, hence a far wider bound than the
            // 1e-12 used at equal parameters.
            EXPECT_LT(foot->distance, 2e-2) << p.transpose();
        }
    }
}

TEST_F(SnipSurfaceTest, RefusalsShowABoxAndLeaveTheModelAsItWas)
{
    struct Case {
        const char* name;
        int surface;  // 0: none chosen
        Eigen::Vector3d origin;
        Eigen::Vector3d normal;
        const char* expected_text;
    };
    const Case cases[] = {
        {"no surface", 0, {0, 0, 0}, {0, 0, 1}, "Please select a surface to snip"},
        {"zero normal", bicubic_, {0, 0, 0}, {0, 0, 0}, "must not be zero"},
        {"plane beside the surface", bicubic_, {100, 0, 0}, {1, 0, 0}, "could not be snipped"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        messages_.clear();
        SnipSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        if (row.surface != 0) {
            choose_surface(*dialog.surface_group, row.surface);
        }
        dialog.trimmed_method_radio->setChecked(true);
        // The y and z of the origin are not copied from the row, so a new case that needs them
        // must also set their spin boxes.
        dialog.origin_x_spin->setValue(row.origin.x());
        dialog.normal_x_spin->setValue(row.normal.x());
        dialog.normal_y_spin->setValue(row.normal.y());
        dialog.normal_z_spin->setValue(row.normal.z());
        const auto before = entity_handles();
        const int surfaces_before = kernel_surface_count();
        QTest::mouseClick(dialog.snip_button, Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_NE(messages_[0].text.find(row.expected_text), std::string::npos) << messages_[0].text;
        // Comparing the whole set also catches an entity that was removed, not just one that was
        // added.
        EXPECT_EQ(entity_handles(), before);
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
    }
}

} // namespace
