/*
 * Drives the fairing dialog through the surface-edit fixture and checks what reaches the registry
 * and the kernel. A test opens the dialog, chooses the fixture's bicubic surface, sets the form,
 * notes the current handles, applies, and compares the handles with that note to find what was
 * made. The text that comes back from applying is the verdict: empty after a success, the reason
 * after a failure or a cancel. The note has to be taken before applying, or a new surface would
 * count as an old one.
 */
#include "surface_edit/surface_edit_test_support.h"

#include "dialogs/surface_edit/fair_surface_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

TEST_F(SurfaceEditTest, FairingStaysWithinThePositionToleranceAndIsNamedAfterItsAlgorithm)
{
    constexpr double tolerance = 0.05;
    struct Case {
        int algorithm;
        const char* short_name;
    };
    const Case cases[] = {{0, "Energy Min"}, {1, "Curvature Var"}, {2, "Laplacian"}, {3, "Hybrid"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.short_name);
        auto* dialog = open_dialog<FairSurfaceDialog>("fair_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
        // Choosing the surface analyses it at once.
        EXPECT_TRUE(dialog->current_fairness_label->text().startsWith("Energy ")) << dialog->current_fairness_label->text().toStdString();
        EXPECT_NE(dialog->recommended_iterations_label->text(), "-");
        dialog->algorithm_combo->setCurrentIndex(row.algorithm);
        dialog->position_tolerance_spin->setValue(tolerance);
        // Taken anew for each algorithm, because the surfaces made by earlier rows would otherwise
        // count as new.
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        EXPECT_NE(registry_->get_entity(made.front())->name.find(row.short_name), std::string::npos)
            << registry_->get_entity(made.front())->name;
        const Domain d = domain_of(bicubic_);
        double largest = 0.0;
        for (int a = 0; a <= 10; ++a) {
            for (int b = 0; b <= 10; ++b) {
                // The steps 0 to 10 are mapped onto the surface's own domain with both ends
                // included: a = 5 gives the middle, u0 + 0.5 * (u1 - u0). Both surfaces are
                // evaluated at the same u and v, so a point that slides along the surface counts
                // as deviation too.
                const double u = d.u0 + a / 10.0 * (d.u1 - d.u0), v = d.v0 + b / 10.0 * (d.v1 - d.v0);
                largest = std::max(largest, (point_of(made.front(), u, v) - point_of(bicubic_, u, v)).norm());
            }
        }
        EXPECT_LE(largest, tolerance + 1e-12);
    }
}

TEST_F(SurfaceEditTest, ASurfaceTheKernelLostIsLoadedBackFromItsRecordBeforeFairing)
{
    const Domain d = domain_of(bicubic_);
    // Sampled while the kernel still holds the surface; once it is deleted there is nothing to
    // evaluate until the dialog has loaded it back.
    std::vector<Eigen::Vector3d> original;
    for (int a = 0; a <= 6; ++a) {
        for (int b = 0; b <= 6; ++b) {
            original.push_back(point_of(bicubic_, d.u0 + a / 6.0 * (d.u1 - d.u0), d.v0 + b / 6.0 * (d.v1 - d.v0)));
        }
    }
    auto* dialog = open_dialog<FairSurfaceDialog>("fair_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    // Only the kernel's surface goes. The registry entry stays, and the reload has to restore the
    // surface under the same handle, since the samples below are read through it.
    kernel_api().delete_surface(bicubic_);
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog).toStdString(), "");
    EXPECT_EQ(new_handles(before).size(), 1U);
    // The reloaded surface is the one the model showed, knots and all.
    std::size_t at = 0;
    for (int a = 0; a <= 6; ++a) {
        for (int b = 0; b <= 6; ++b) {
            EXPECT_LT((point_of(bicubic_, d.u0 + a / 6.0 * (d.u1 - d.u0), d.v0 + b / 6.0 * (d.v1 - d.v0)) -
                       original[at++]).norm(),
                      1e-12);
        }
    }
}

TEST_F(SurfaceEditTest, ASurfaceTheKernelLostWithoutAnExactRecordIsNotFaired)
{
    auto* dialog = open_dialog<FairSurfaceDialog>("fair_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    kernel_api().delete_surface(bicubic_);
    registry_->entities.at(bicubic_).properties["is_rational"] = true;
    // Counted after the deletion, so an unchanged count shows that the refused fairing did not put
    // the surface back.
    const auto surfaces_before = kernel_api().get_surfaces_count();
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog).toStdString(),
              "Fairing failed: the kernel no longer holds surface " + std::to_string(bicubic_) +
                  ", and its record is not that of a non-rational B-spline surface");
    EXPECT_TRUE(new_handles(before).empty());
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

// Cancel on the progress box stops the kernel: no surface in the model or the kernel, and the
// dialog says why.
TEST_F(SurfaceEditTest, ACancelledFairingKeepsNothingAndSaysSo)
{
    auto* dialog = open_dialog<FairSurfaceDialog>("fair_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    // The most iterations and the smallest convergence tolerance keep the run going long enough
    // for the cancel to reach it.
    dialog->iterations_spin->setValue(dialog->iterations_spin->maximum());
    dialog->tolerance_spin->setValue(dialog->tolerance_spin->minimum());
    const auto before = handles_now();
    const int kernel_before = kernel_api().get_surfaces_count();
    EXPECT_EQ(apply_cancelling(dialog), "Cancelled: the kernel stopped and kept nothing");
    EXPECT_EQ(handles_now(), before);
    EXPECT_EQ(kernel_api().get_surfaces_count(), kernel_before);
}

} // namespace
