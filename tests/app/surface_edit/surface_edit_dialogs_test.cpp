/*
 * Drives the surface editing dialogs in the real window and checks the outcome in the kernel, the
 * registry and the view. A typical test opens a dialog by its command name, chooses a surface,
 * sets the controls and presses apply through apply_answering, which returns the text of the
 * message box that opened, or an empty string. Tests that expect results list the registered
 * handles just before applying, since new_handles finds what was made by comparing against that
 * list. Geometry is then judged by sampling the made object against a closed form or against the
 * source surface. Other tests cover refused input, parameter records and picking in the view.
 */
#include "surface_edit/surface_edit_test_support.h"

#include "dialogs/surface_edit/boundary_curves_dialog.h"
#include "dialogs/surface_edit/offset_surface_dialog.h"
#include "dialogs/surface_edit/rebuild_surface_dialog.h"
#include "dialogs/surface_edit/reverse_surface_dialog.h"
#include "dialogs/surface_edit/surface_extension_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Seven samples per direction give the fractions 0, 1/6, up to 1, so both ends of a domain are
// sampled as well as its inside.
constexpr int samples = 7;

// Calls the body with 49 pairs of fractions in [0, 1]. They are not surface parameters: the caller
// must scale them to the domain of the surface it evaluates, as u0 + s * (u1 - u0).
template <typename Body>
void for_each_sample(Body&& body)
{
    for (int a = 0; a < samples; ++a) {
        for (int b = 0; b < samples; ++b) {
            body(a / double(samples - 1), b / double(samples - 1));
        }
    }
}

// Applies one offset per row and measures every sample from the source's closed form. The plane
// has normal +z at z = 0, so an offset point's z is its signed distance; the sphere is centred on
// the origin, so distance shows in the point's norm.
TEST_F(SurfaceEditTest, OffsetsLieAtTheirSignedDistance)
{
    struct Case {
        const char* name;
        bool on_plane;
        const char* direction;
        double distance;
        // One entry for each surface the row must make, in the order new_handles lists them.
        // "Both" makes two, the positive side first: {0.25, -0.25}.
        std::vector<double> signed_distances;
    };
    const Case cases[] = {
        {"plane, positive", true, "Positive", 0.5, {0.5}},
        {"plane, negative", true, "Negative", 0.75, {-0.75}},
        {"plane, both", true, "Both", 0.25, {0.25, -0.25}},
        {"sphere, positive", false, "Positive", 0.5, {0.5}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const int source = row.on_plane ? plane_ : sphere_;
        auto* dialog = open_dialog<OffsetSurfaceDialog>("offset_surface");
        ASSERT_NE(dialog, nullptr);
        // QPointer becomes null when the dialog is deleted. The check after applying can therefore
        // accept either a deleted or a merely hidden dialog without touching a dangling pointer.
        QPointer<OffsetSurfaceDialog> alive(dialog);
        ASSERT_TRUE(dialog->surface_choice->choose(source));
        dialog->distance_spin->setValue(row.distance);
        dialog->direction_combo->setCurrentText(row.direction);
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog), "");
        const auto made = new_handles(before);
        // This has to stop the test on a mismatch, because the loop below indexes signed_distances
        // with the position of each made handle.
        ASSERT_EQ(made.size(), row.signed_distances.size());
        EXPECT_TRUE(alive == nullptr || !alive->isVisible());
        for (std::size_t k = 0; k < made.size(); ++k) {
            EXPECT_EQ(registry_->get_entity(made[k])->type, "offset_surface");
            // The range is asked of the offset itself, so the check does not assume that it kept
            // the parameters of its source.
            const Domain d = domain_of(made[k]);
            const double signed_distance = row.signed_distances[k];
            for_each_sample([&](double s, double t) {
                const Eigen::Vector3d p = point_of(made[k], d.u0 + s * (d.u1 - d.u0), d.v0 + t * (d.v1 - d.v0));
                if (source == plane_) {
                    EXPECT_NEAR(p.z(), signed_distance, 1e-9);
                } else {
                    // For the one sphere row this is 2 + 0.5 = 2.5. The tolerance is wider than
                    // for the plane, 1e-6 against 1e-9.
                    EXPECT_NEAR(p.norm(), sphere_radius + signed_distance, 1e-6);
                }
            });
        }
    }
}

// Here apply can be pressed with nothing chosen, and the refusal comes as a message box. The
// dialog must stay open afterwards so that the input can be completed, which is why the test
// closes it itself.
TEST_F(SurfaceEditTest, OffsetWithoutAChoiceSaysSoAndMakesNothing)
{
    auto* dialog = open_dialog<OffsetSurfaceDialog>("offset_surface");
    ASSERT_NE(dialog, nullptr);
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog), "Invalid input: No surface selected");
    EXPECT_TRUE(new_handles(before).empty());
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

// Compares each extracted curve with the surface edge it belongs to, point by point at equal
// fractions of the two ranges. "All Boundaries" must make its curves in the order u-min, u-max,
// v-min, v-max, since handles and expected edges are paired by position.
TEST_F(SurfaceEditTest, BoundaryCurvesFollowTheSurfaceAtTheEndsOfItsDomain)
{
    struct Case {
        const char* boundary;
        // Which edge each made curve runs along: fixed u or fixed v, and at which end.
        std::vector<std::pair<bool, bool>> edges;
    };
    const Case cases[] = {
        {"All Boundaries", {{true, false}, {true, true}, {false, false}, {false, true}}},
        {"U-max", {{true, true}}},
        {"V-min", {{false, false}}},
    };
    const Domain d = domain_of(bicubic_);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.boundary);
        auto* dialog = open_dialog<BoundaryCurvesDialog>("extract_boundary_curves");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
        dialog->boundary_combo->setCurrentText(row.boundary);
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), row.edges.size());
        for (std::size_t k = 0; k < made.size(); ++k) {
            const auto [fixed_u, at_end] = row.edges[k];
            double t0 = 0.0, t1 = 0.0;
            // The two curve calls report success differently: this one is expected to return 1,
            // while evaluate_curve_position below is expected to return 0.
            ASSERT_EQ(kernel_api().get_curve_parameter_range(made[k], &t0, &t1), 1);
            for (int n = 0; n < samples; ++n) {
                const double f = n / double(samples - 1);
                Eigen::Vector3d c;
                ASSERT_EQ(kernel_api().evaluate_curve_position(made[k], t0 + f * (t1 - t0), &c.x(), &c.y(), &c.z()), 0);
                // The curve and the free surface parameter advance by the same fraction f, so a
                // curve that traces the right edge backwards or at another pace fails too. For
                // "U-max" at n = 3, the curve's middle must equal the surface at u = 1, v = 0.5.
                const Eigen::Vector3d s =
                    fixed_u ? point_of(bicubic_, at_end ? d.u1 : d.u0, d.v0 + f * (d.v1 - d.v0))
                            : point_of(bicubic_, d.u0 + f * (d.u1 - d.u0), at_end ? d.v1 : d.v0);
                EXPECT_LT((c - s).norm(), 1e-9);
            }
        }
    }
}

// The reversed surface at u must equal the source at u0 + u1 - u, for example 0.25 against 0.75.
// The patch has its inner knots at 0.3 in u and 0.7 in v, so reversing the control points without
// mirroring the knots would not pass.
TEST_F(SurfaceEditTest, ReversingMirrorsTheChosenParameter)
{
    for (const bool along_u : {true, false}) {
        SCOPED_TRACE(along_u ? "U" : "V");
        auto* dialog = open_dialog<ReverseSurfaceDialog>("reverse_surface");
        ASSERT_NE(dialog, nullptr);
        // Unlike the offset dialog, this one keeps apply disabled until a surface is chosen.
        EXPECT_FALSE(dialog->apply_button->isEnabled());
        ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
        EXPECT_TRUE(dialog->apply_button->isEnabled());
        EXPECT_EQ(dialog->surface_bounds_label->text(), "U [0, 1], V [0, 1]");
        (along_u ? dialog->direction_u : dialog->direction_v)->setChecked(true);
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        // The source's domain serves for both surfaces, so the made surface has to keep the same
        // parameter range.
        const Domain d = domain_of(bicubic_);
        for_each_sample([&](double s, double t) {
            const double u = d.u0 + s * (d.u1 - d.u0), v = d.v0 + t * (d.v1 - d.v0);
            const Eigen::Vector3d mirrored =
                along_u ? point_of(bicubic_, d.u0 + d.u1 - u, v) : point_of(bicubic_, u, d.v0 + d.v1 - v);
            EXPECT_LT((point_of(made.front(), u, v) - mirrored).norm(), 1e-9);
        });
    }
}

// Extends three sides of the patch by different lengths and leaves the fourth alone, so that a
// length applied to the wrong side shows up in the measurements.
TEST_F(SurfaceEditTest, ExtendingGrowsEverySideGivenALengthAndNoOther)
{
    // The order is u-min, u-max, v-min, v-max, the order in which apply_preset takes them. Only
    // v-min gets no length.
    const std::array<double, 4> lengths = {0.2, 0.4, 0.0, 0.6};
    auto* dialog = open_dialog<SurfaceExtensionDialog>("extend_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    dialog->apply_preset(lengths[0], lengths[1], lengths[2], lengths[3]);
    dialog->extension_combo->setCurrentText("G1 (Linear)");
    EXPECT_EQ(dialog->extension_type(), 1);
    // Counted in the kernel because handles_now sees registered entities only; an intermediate
    // surface left in the kernel but never registered would escape new_handles.
    const auto surfaces_before = kernel_api().get_surfaces_count();
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog), "");
    const auto made = new_handles(before);
    ASSERT_EQ(made.size(), 1U);
    // Only the final surface stays in the kernel: the intermediate results are gone.
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before + 1);
    const Domain source = domain_of(bicubic_);
    const Domain grown = domain_of(made.front());
    // The original region is unchanged.
    for_each_sample([&](double s, double t) {
        const double u = source.u0 + s * (source.u1 - source.u0), v = source.v0 + t * (source.v1 - source.v0);
        // Both surfaces are evaluated at the same u and v: the extension must widen the domain
        // outwards and not rescale the part that was there.
        EXPECT_LT((point_of(made.front(), u, v) - point_of(bicubic_, u, v)).norm(), 1e-9);
    });
    // Each extended side reaches its own length, measured as arc length along the extension from
    // the old edge to the new one; the side without a length stays where it was. The kernel sizes
    // the continuation from the edge's tangents as a whole, so along one iso line the length is met
    // to within a percent, not exactly.
    const auto arc_length = [&](double u_from, double v_from, double u_to, double v_to) {
        // A sum of chords is never longer than the curve itself. With 400 of them the shortfall is
        // tiny beside the one percent allowed below, which is 0.002 for the length 0.2.
        constexpr int steps = 400;
        double length = 0.0;
        Eigen::Vector3d previous = point_of(made.front(), u_from, v_from);
        for (int n = 1; n <= steps; ++n) {
            const double f = n / double(steps);
            const Eigen::Vector3d next = point_of(made.front(), u_from + f * (u_to - u_from), v_from + f * (v_to - v_from));
            length += (next - previous).norm();
            previous = next;
        }
        return length;
    };
    // Each walk runs along the middle of the other parameter's source range, from the old edge to
    // the new one, so it covers only the added strip.
    const double mid_v = 0.5 * (source.v0 + source.v1), mid_u = 0.5 * (source.u0 + source.u1);
    EXPECT_NEAR(arc_length(source.u0, mid_v, grown.u0, mid_v), lengths[0], 0.01 * lengths[0]);
    EXPECT_NEAR(arc_length(source.u1, mid_v, grown.u1, mid_v), lengths[1], 0.01 * lengths[1]);
    EXPECT_DOUBLE_EQ(grown.v0, source.v0);
    EXPECT_NEAR(arc_length(mid_u, source.v1, mid_u, grown.v1), lengths[3], 0.01 * lengths[3]);
}

// Goes through three refusals in one dialog: no surface, no length, and a surface the kernel
// cannot extend. The list of handles taken at the start covers all of them, so nothing may be
// registered at any stage.
TEST_F(SurfaceEditTest, ExtensionRefusesMissingInputAndKeepsTheModel)
{
    auto* dialog = open_dialog<SurfaceExtensionDialog>("extend_surface");
    ASSERT_NE(dialog, nullptr);
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog), "Invalid input: No surface selected");
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    EXPECT_EQ(apply_answering(dialog), "Invalid input: At least one extension length must be greater than zero");
    // The sphere is no B-spline surface: the kernel refuses, and nothing is left behind.
    ASSERT_TRUE(dialog->surface_choice->choose(sphere_));
    dialog->apply_preset(0.3, 0.3, 0.3, 0.3);
    const auto surfaces_before = kernel_api().get_surfaces_count();
    // All four sides have a length here, and the message names u-min. Only its beginning is
    // compared, so the text that follows it may vary.
    EXPECT_TRUE(apply_answering(dialog).startsWith("Failed to extend surface on the u-min side"));
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before);
    EXPECT_TRUE(new_handles(before).empty());
    dialog->reject();
}

// Compares each record as dumped text. That also tells 0.0 from 0, which comparing the JSON values
// would treat as equal, so the number types of the record are held as well.
TEST_F(SurfaceEditTest, EachDialogsParameterRecordReadsItsControlsAsTheyStand)
{
    auto* offset = open_dialog<OffsetSurfaceDialog>("offset_surface");
    ASSERT_NE(offset, nullptr);
    EXPECT_TRUE(offset->get_parameters()["surface_handle"].is_null());
    ASSERT_TRUE(offset->surface_choice->choose(plane_));
    offset->distance_spin->setValue(0.75);
    offset->direction_combo->setCurrentText("Both");
    // setValue clamps to the spin box's range, so the expected value is built from the minimum
    // instead of a fixed number that the limits might cut.
    offset->resolution_spin->setValue(offset->resolution_spin->minimum() + 1);
    // The direction is recorded in lower case, "both" for the shown "Both", whereas the boundary
    // type below is recorded exactly as shown, "V-max".
    EXPECT_EQ(offset->get_parameters().dump(),
              Json({{"surface_handle", plane_},
                    {"distance", 0.75},
                    {"direction", "both"},
                    {"resolution", offset->resolution_spin->minimum() + 1}})
                  .dump());
    offset->reject();

    auto* boundary = open_dialog<BoundaryCurvesDialog>("extract_boundary_curves");
    ASSERT_NE(boundary, nullptr);
    ASSERT_TRUE(boundary->surface_choice->choose(sphere_));
    boundary->boundary_combo->setCurrentText("V-max");
    EXPECT_EQ(boundary->get_parameters().dump(), Json({{"surface_handle", sphere_}, {"boundary_type", "V-max"}}).dump());
    boundary->reject();

    auto* extension = open_dialog<SurfaceExtensionDialog>("extend_surface");
    ASSERT_NE(extension, nullptr);
    // With no choice this record holds an empty array, where the offset's record holds null for
    // its single handle.
    EXPECT_EQ(extension->get_parameters()["selected_surfaces"], Json::array());
    ASSERT_TRUE(extension->surface_choice->choose(bicubic_));
    extension->apply_preset(0.1, 0.0, 0.3, 0.4);
    extension->extension_combo->setCurrentText("Reflection");
    EXPECT_EQ(extension->get_parameters().dump(), Json({{"selected_surfaces", {bicubic_}},
                                                        {"u_min_extend", 0.1},
                                                        {"u_max_extend", 0.0},
                                                        {"v_min_extend", 0.3},
                                                        {"v_max_extend", 0.4},
                                                        {"extension_type", 2}})
                                                      .dump());
    extension->reject();

    // The rebuild reports the settings of the method in force, and never whether it replaces.
    auto* rebuild = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
    ASSERT_NE(rebuild, nullptr);
    ASSERT_TRUE(rebuild->surface_choice->choose(bicubic_));
    // These values are set once and stay while the method changes below. Each record must pick out
    // only its own: 12 appears under "Control Points" alone and the 3 knot insertions under "Knot
    // Refinement" alone.
    rebuild->u_count_spin->setValue(12);
    rebuild->v_degree_spin->setValue(2);
    rebuild->knots_per_span_spin->setValue(3);
    // Flipped away from its default; the expected records have no entry for it, so reporting it in
    // any form would fail the comparison.
    rebuild->replace_original_check->setChecked(!rebuild->replace_original_check->isChecked());
    struct Case {
        const char* method;
        Json record;
    };
    const Case cases[] = {
        {"Control Points",
         {{"surface_handle", bicubic_},
          {"rebuild_mode", "control_points"},
          {"u_point_count", 12},
          {"u_degree", 3},
          {"v_point_count", rebuild->v_count_spin->value()},
          {"v_degree", 2},
          {"auto_optimize", true}}},
        {"Knot Refinement",
         {{"surface_handle", bicubic_}, {"rebuild_mode", "knot_refinement"}, {"knot_insertions", 3}, {"auto_optimize", true}}},
        {"Tolerance",
         {{"surface_handle", bicubic_},
          {"rebuild_mode", "tolerance"},
          {"u_degree", 3},
          {"v_degree", 2},
          {"position_tolerance", rebuild->position_tolerance_spin->value()},
          {"angle_tolerance", rebuild->angle_tolerance_spin->value()},
          {"auto_optimize", true}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.method);
        rebuild->method_combo->setCurrentText(row.method);
        EXPECT_EQ(rebuild->get_parameters().dump(), row.record.dump());
    }
    rebuild->reject();
}

// Follows picking through its whole cycle. The button, the choice and the window's selection
// manager each hold a part of the picking state, and all of them must leave it together.
TEST_F(SurfaceEditTest, AClickInTheViewPicksTheSurfaceAndEveryEndStopsPicking)
{
    look_from_top(8.0);
    auto* dialog = open_dialog<OffsetSurfaceDialog>("offset_surface");
    ASSERT_NE(dialog, nullptr);
    SurfaceChoice* choice = dialog->surface_choice;
    QTest::mouseClick(choice->pick_surface_button, Qt::LeftButton);
    EXPECT_TRUE(choice->is_picking());
    EXPECT_TRUE(window_->selection_manager->_surface_picking_active);
    EXPECT_EQ(choice->pick_surface_button->text(), "Cancel Picking");
    // This is the middle of the plane, which spans x from 0 to 2 and y from -5 to -4. The sphere
    // reaches only to y = -2, so it cannot take the click.
    click_at(Eigen::Vector3d(1.0, -4.5, 0.0));
    EXPECT_EQ(choice->selected_surface(), plane_);
    EXPECT_FALSE(choice->is_picking());
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
    EXPECT_EQ(choice->pick_surface_button->text(), "Pick from Viewport");
    // Rejecting the dialog while picking ends the mode too.
    QTest::mouseClick(choice->pick_surface_button, Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_surface_picking_active);
    dialog->reject();
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
}

// Hands the handle straight to the choice, without a click in the view. The refusal has to appear
// in the dialog's own label, leave the selection empty and keep picking active for another try;
// closing the dialog then ends it.
TEST_F(SurfaceEditTest, AHandleTheModelDoesNotListIsRefusedInTheDialogAndPickingGoesOn)
{
    auto* dialog = open_dialog<BoundaryCurvesDialog>("extract_boundary_curves");
    ASSERT_NE(dialog, nullptr);
    SurfaceChoice* choice = dialog->surface_choice;
    choice->start_surface_picking();
    choice->on_surface_picked(49999);
    EXPECT_TRUE(choice->is_picking());
    EXPECT_TRUE(choice->picking_status_label->isVisible());
    EXPECT_TRUE(choice->picking_status_label->text().contains("49999"));
    EXPECT_FALSE(choice->selected_surface());
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
}

} // namespace
