// The curve-on-surface chooser and the constraint markers: iso curves of model surfaces handed
// back to the patch dialog, and markers that draw only the normals the kernel imposed.
#include "rbf_nsided/rbf_nsided_test_support.h"

#include "dialogs/rbf_nsided/cos_boundary_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using CosChooserTest = RbfNSidedTest;

int row_of(const QListWidget& list, int handle)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->data(Qt::UserRole).toInt() == handle) {
            return row;
        }
    }
    return -1;
}

TEST_F(CosChooserTest, IsoCurveOfAModelSurfaceBecomesABoundary)
{
    // A surface the model does not show is not offered.
    const int hidden = make_bicubic();
    RBFNSidedPatchDialog patch_dialog(window_.get());
    patch_dialog.input_mode_combo->setCurrentText("COS (Curve-on-Surface)");
    std::vector<CosBoundary> received;
    COSBoundarySelectionDialog chooser(&patch_dialog, [&](const CosBoundary& b) {
        received.push_back(b);
        patch_dialog.on_cos_boundary_created(b);
    }, patch_dialog.kernel, window_.get());
    record_messages(chooser);
    EXPECT_EQ(row_of(*chooser.surface_list, hidden), -1);
    ASSERT_GE(row_of(*chooser.surface_list, bicubic_), 0);
    // Nothing chosen yet.
    chooser.create_cos_boundary();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Please select a surface first.");

    chooser.surface_list->setCurrentRow(row_of(*chooser.surface_list, bicubic_));
    chooser.v_radio->setChecked(true);
    chooser.parameter_spin->setValue(0.0);
    EXPECT_EQ(chooser.preview_label->text(), QStringLiteral("Surface %1, V-direction, parameter 0.000").arg(bicubic_));
    const std::set<int> before = entity_handles();
    chooser.create_cos_boundary();
    ASSERT_EQ(received.size(), 1u) << (messages_.empty() ? "" : messages_.back().text);
    const CosBoundary& boundary = received[0];
    EXPECT_EQ(boundary.type, "cos_iso_v");
    EXPECT_EQ(boundary.surface_handle, bicubic_);
    EXPECT_EQ(boundary.display_name, "COS-cos_iso_v-" + std::to_string(bicubic_) + "-0.000");
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // The curve is a model curve now, and the patch dialog holds the boundary.
    EXPECT_EQ(new_entities(before), std::vector<int>{boundary.curve_handle});
    EXPECT_EQ(patch_dialog.selected_cos_boundaries, received);
    // It runs along the surface's v = 0 edge.
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(kernel_api().get_surface_parameter_ranges(bicubic_, &u0, &u1, &v0, &v1), 1);
    for (const double s : {0.0, 0.5, 1.0}) {
        const HostPoint3D edge = kernel_api().evaluate_surface_at_parameter(bicubic_, u0 + s * (u1 - u0), v0);
        double nearest = 1e300;
        for (const Eigen::Vector3d& p : curve_samples(boundary.curve_handle, 101)) {
            nearest = std::min(nearest, (p - Eigen::Vector3d(edge.x, edge.y, edge.z)).norm());
        }
        EXPECT_LT(nearest, 0.05) << s;
    }
    kernel_api().delete_surface(hidden);
}

TEST_F(CosChooserTest, PlaceholderRowsAreRefused)
{
    window_->clear_all();
    COSBoundarySelectionDialog chooser(nullptr, {}, &test_kernel(), window_.get());
    record_messages(chooser);
    ASSERT_EQ(chooser.surface_list->count(), 1);
    EXPECT_EQ(chooser.surface_list->item(0)->text(), "No surfaces available");
    chooser.surface_list->setCurrentRow(0);
    chooser.create_cos_boundary();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid surface selection.");
    EXPECT_FALSE(chooser.selected_cos_boundary.has_value());
}

TEST_F(CosChooserTest, MarkersDrawOnlyImposedNormals)
{
    RbfConstraintCapture capture;
    capture.success = true;
    capture.points = PointRows(3, 3);
    capture.points << 0, 0, 0, 1, 0, 0, 2, 0, 0;
    capture.normals = PointRows(3, 3);
    // A normal of length 2, the placeholder of a position-only sample, and a zero normal.
    capture.normals << 0, 0, 2, 0, 0, 1, 0, 0, 0;
    capture.types = {1, 0, 1};
    ConstraintMarkers markers(view_);
    const ConstraintMarkers::Drawn drawn = markers.show(capture);
    EXPECT_EQ(drawn.positions, 3);
    EXPECT_EQ(drawn.arrows, 1);
    EXPECT_EQ(drawn.without_normal, 2);
    ASSERT_EQ(markers.actors().size(), 2u);
    // The arrow runs from the first point up by arrow_length times its normal.
    double bounds[6];
    markers.actors()[1]->GetBounds(bounds);
    EXPECT_NEAR(bounds[4], 0.0, 1e-9);
    EXPECT_NEAR(bounds[5], 2 * ConstraintMarkers::arrow_length, 1e-6);
    EXPECT_LT(bounds[1], 0.1);
    for (const auto& actor : markers.actors()) {
        EXPECT_TRUE(view_->shows_temporary_actor(actor));
    }
    const auto shown = markers.actors();
    markers.show(capture);
    for (const auto& actor : shown) {
        EXPECT_FALSE(view_->shows_temporary_actor(actor));
    }
    markers.clear();
    EXPECT_TRUE(markers.actors().empty());
}

} // namespace

namespace {

// The unit normal of the surface at its point closest to p.
Eigen::Vector3d normal_near(int surface, const Eigen::Vector3d& p)
{
    double x = 0, y = 0, z = 0, u = 0, v = 0;
    EXPECT_EQ(kernel_api().project_point_to_surface_unified(p.x(), p.y(), p.z(), surface, "closest_point", 0, 0, 0, 1e-10,
                                                            &x, &y, &z, &u, &v),
              1);
    Eigen::Vector3d su, sv;
    EXPECT_EQ(kernel_api().get_surface_first_derivatives(surface, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(),
                                                         &sv.z()),
              0);
    return su.cross(sv).normalized();
}

class MixedLoopTest : public CosChooserTest {
protected:
    // The bicubic of the fixture's control points read as meant (5 along u, 4 along v): the kernel
    // takes grids with the u index fastest, so the fixture's own bicubic folds back over its v = 0
    // edge, where no patch can meet it tangentially from one side.
    int make_smooth_neighbour()
    {
        std::vector<double> points;
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 5; ++i) {
                points.insert(points.end(), {i * 1.0, j * 1.2, 0.3 * std::sin(i + 0.7 * j) + 0.1 * i * j});
            }
        }
        const double u_knots[] = {0.0, 0.0, 0.0, 0.0, 0.3, 1.0, 1.0, 1.0, 1.0};
        const double v_knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
        return registered(kernel_api().create_surface_bspline(points.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3),
                          "bspline_surface");
    }

    // In Mixed mode: the iso curve of the surface at v = 0, made through the chooser, and two lines
    // from its end over (2, -3, 0.5) back to `gap` beside its start. The samples of the iso curve.
    std::vector<Eigen::Vector3d> choose_mixed_loop(RBFNSidedPatchDialog& dialog, double gap, int surface)
    {
        dialog.input_mode_combo->setCurrentText("Mixed (Traditional + COS)");
        COSBoundarySelectionDialog chooser(&dialog, [&](const CosBoundary& b) { dialog.on_cos_boundary_created(b); },
                                           dialog.kernel, window_.get());
        chooser.surface_list->setCurrentRow(row_of(*chooser.surface_list, surface));
        chooser.v_radio->setChecked(true);
        chooser.parameter_spin->setValue(0.0);
        chooser.create_cos_boundary();
        EXPECT_EQ(dialog.selected_cos_boundaries.size(), 1u);
        const std::vector<Eigen::Vector3d> along = curve_samples(dialog.selected_cos_boundaries.at(0).curve_handle);
        const Eigen::Vector3d a = along.front() + Eigen::Vector3d(gap, 0.0, 0.0);
        const Eigen::Vector3d b = along.back();
        const Eigen::Vector3d apex(2.0, -3.0, 0.5);
        const std::vector<int> lines = {
            registered(kernel_api().create_curve_line(b.x(), b.y(), b.z(), apex.x(), apex.y(), apex.z()), "line"),
            registered(kernel_api().create_curve_line(apex.x(), apex.y(), apex.z(), a.x(), a.y(), a.z()), "line")};
        dialog.populate_available_curves();
        add_curves(dialog, lines);
        return along;
    }
};

TEST_F(MixedLoopTest, PatchMeetsItsNeighbourTangentially)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    const int neighbour = make_smooth_neighbour();
    const std::vector<Eigen::Vector3d> along = choose_mixed_loop(dialog, 0.0, neighbour);
    dialog.continuity_combo->setCurrentText("G1 (COS Only)");
    dialog.tolerance_spin->setValue(0.01);
    const std::set<int> before = entity_handles();
    dialog.create_surface();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << (messages_.empty() ? "" : messages_.back().text);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1u);

    // Measured here independently: the largest normal angle along the shared boundary, away from
    // its two corners.
    double worst_degrees = 0.0;
    for (std::size_t i = 1; i + 1 < along.size(); ++i) {
        const double cosine = std::min(1.0, std::abs(normal_near(made[0], along[i]).dot(normal_near(neighbour, along[i]))));
        worst_degrees = std::max(worst_degrees, std::acos(cosine) * 180.0 / std::numbers::pi);
    }
    EXPECT_LT(worst_degrees, 0.3);
    // Nothing to warn about: the dialog's own measurement agrees.
    const std::string missed = dialog.selected_cos_boundaries[0].display_name + ": the patch's normal departs";
    const bool told = std::ranges::any_of(messages_, [&](const ShownMessage& m) { return m.text.find(missed) != std::string::npos; });
    EXPECT_FALSE(told);
    EXPECT_TRUE(unseen_surfaces().empty());
}

// The dialog's three curve-on-surface settings reach the kernel: fewer samples hold the patch to
// the neighbour's tangent plane at fewer stations, and without the surface's derivatives the patch
// meets the shared boundary in position only, which the dialog then says.
TEST_F(MixedLoopTest, TheCurveOnSurfaceSettingsChangeHowThePatchMeetsItsNeighbour)
{
    const int neighbour = make_smooth_neighbour();
    struct Case {
        int samples;
        bool derivatives;
        double worst_degrees = 0.0;
        bool told = false;
    };
    Case cases[] = {{20, true}, {5, true}, {20, false}};
    for (Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.samples) + (row.derivatives ? " with" : " without") + " derivatives");
        RBFNSidedPatchDialog dialog(window_.get());
        record_messages(dialog);
        const std::vector<Eigen::Vector3d> along = choose_mixed_loop(dialog, 0.0, neighbour);
        dialog.continuity_combo->setCurrentText("G1 (COS Only)");
        dialog.tolerance_spin->setValue(0.01);
        dialog.cos_samples_spin->setValue(row.samples);
        dialog.use_surface_derivatives_cb->setChecked(row.derivatives);
        // Matching needs the derivatives, and the samples are where it matches.
        EXPECT_EQ(dialog.cross_boundary_matching_cb->isEnabled(), row.derivatives);
        EXPECT_EQ(dialog.cos_samples_spin->isEnabled(), row.derivatives);
        const std::set<int> before = entity_handles();
        dialog.create_surface();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << (messages_.empty() ? "" : messages_.back().text);
        const std::vector<int> made = new_entities(before);
        ASSERT_EQ(made.size(), 1u);
        for (std::size_t i = 1; i + 1 < along.size(); ++i) {
            const double cosine =
                std::min(1.0, std::abs(normal_near(made[0], along[i]).dot(normal_near(neighbour, along[i]))));
            row.worst_degrees = std::max(row.worst_degrees, std::acos(cosine) * 180.0 / std::numbers::pi);
        }
        const std::string missed = dialog.selected_cos_boundaries[0].display_name + ": the patch's normal departs";
        row.told = std::ranges::any_of(messages_, [&](const ShownMessage& m) { return m.text.find(missed) != std::string::npos; });
    }
    EXPECT_LT(cases[0].worst_degrees, 0.3);
    EXPECT_FALSE(cases[0].told);
    EXPECT_GT(cases[1].worst_degrees, 3.0 * cases[0].worst_degrees);
    EXPECT_GT(cases[2].worst_degrees, 5.0);
    EXPECT_TRUE(cases[2].told);
}

TEST_F(MixedLoopTest, LoopTheTrimCannotFollowKeepsThePatchUntrimmedAndSaysSo)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    // Curves on surfaces let the patch bridge the gap (within 0.03 of its boundary constraints, so
    // a tolerance that admits it); no trim stage closes it.
    choose_mixed_loop(dialog, 0.6, bicubic_);
    dialog.tolerance_spin->setValue(0.05);
    dialog.trimmed_to_boundaries_cb->setChecked(true);
    const std::set<int> before = entity_handles();
    dialog.create_surface();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << (messages_.empty() ? "" : messages_.back().text);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(registered_type(made[0]), "bspline_surface");
    const bool warned = std::ranges::any_of(messages_, [](const ShownMessage& m) {
        return m.icon == QMessageBox::Warning &&
               m.text.find("The patch could not be trimmed to its boundaries (Stage 5 returned invalid handle: 0); it "
                           "is kept untrimmed.") != std::string::npos;
    });
    EXPECT_TRUE(warned);
    EXPECT_TRUE(unseen_surfaces().empty());
}

} // namespace
