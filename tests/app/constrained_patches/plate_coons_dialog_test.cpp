// The plate Coons patch dialog through its widgets and the real kernel: the patch it makes keeps
// its boundaries, its drawn mesh lies on it, and the success text names the method that ran.
#include "constrained_patches/constrained_patches_test_support.h"

#include "binding/surface_foot_point.h"
#include "dialogs/constrained_patches/plate_coons_patch_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <memory>
#include <numbers>

namespace {

using plate_patches::PlateSettings;
using plate_patches::PlateSurfaceFactory;

// The dialog announces its result through surface_created. The fixture stores each payload for the
// tests and passes it on to the window, as the application does, so the tests can check both what
// was announced and what was registered.
class PlateCoonsDialogTest : public ConstrainedPatchesTest {
protected:
    std::unique_ptr<PlateCoonsPatchDialog> open_filled(int curves = 4)
    {
        auto dialog = std::make_unique<PlateCoonsPatchDialog>(window_.get());
        record_messages(*dialog);
        // The dialog is also the context object, so the connection ends with it. The lambda uses
        // the fixture, which outlives the dialogs because they are local to the test bodies.
        QObject::connect(dialog.get(), &PlateCoonsPatchDialog::surface_created, dialog.get(),
                         [this](const Json& payload) {
                             payloads_.push_back(payload);
                             // Stored first and then handed on, so a payload can be inspected even
                             // if the window does not register it.
                             window_->handle_plate_surface_creation(payload);
                         });
        const auto chosen = boundaries();
        for (int i = 0; i < curves; ++i) {
            add_from_list(dialog->available_list, dialog->add_btn, chosen[std::size_t(i)]);
        }
        return dialog;
    }

    // Grows with each surface announced during a test. A test that loops over cases has to clear
    // it, or index 0 would still be the first case's payload.
    std::vector<Json> payloads_;
};

TEST_F(PlateCoonsDialogTest, ThePlatePatchKeepsItsBoundariesAndIsDrawnOnItself)
{
    auto dialog = open_filled();
    QTest::mouseClick(dialog->create_btn, Qt::LeftButton);
    ASSERT_EQ(payloads_.size(), 1u);
    const int patch = payloads_[0]["handle"].get<int>();
    EXPECT_EQ(registered_type(patch), "plate_enhanced_coons_patch");
    // With the controls untouched, the plate solve has to be the method that ran and not one of
    // the fallbacks.
    EXPECT_EQ(payloads_[0]["algorithm"], PlateSurfaceFactory::plate_method_thin_plate);
    const auto curves = boundaries();
    for (int edge = 0; edge < 4; ++edge) {
        EXPECT_LT(edge_deviation(patch, edge, curves[std::size_t(edge)]), 1e-6) << "edge " << edge;
    }
    // The display mesh the kernel hands out for the patch lies on the surface it evaluates.
    const auto mesh = test_kernel().get_surface_tessellation(patch, 12);
    ASSERT_TRUE(mesh.has_value());
    // An empty mesh would let the loop below pass without checking a single vertex.
    ASSERT_GT(mesh->vertices.rows(), 0);
    // Every seventh vertex is checked: rows 0, 7, 14 and so on.
    for (Eigen::Index row = 0; row < mesh->vertices.rows(); row += 7) {
        const Eigen::Vector3d vertex = mesh->vertices.row(row).transpose();
        // The foot point is the surface point nearest to the vertex, so its distance tells how far
        // the drawn mesh is from the surface, whatever parameters the vertex was made from.
        const auto foot = surface_foot_point(kernel_api(), patch, vertex);
        ASSERT_TRUE(foot.has_value());
        EXPECT_LT(foot->distance, 1e-6) << "vertex " << row;
    }
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(PlateCoonsDialogTest, TheSuccessTextNamesTheMethodThatRan)
{
    // refused_steps counts how many steps fail from the front of the chain: plate solve, G2 Coons
    // patch, Gordon surface. The G2 step belongs to the chain only when continuity index 2 is
    // chosen, so with G1 a single refusal already leads to the Gordon surface.
    struct Case {
        const char* name;
        int refused_steps;
        int continuity_index;
        const char* method;
    };
    const Case cases[] = {
        {"plate solve", 0, 2, PlateSurfaceFactory::plate_method_thin_plate},
        {"G2 Coons patch after a refused plate solve", 1, 2, PlateSurfaceFactory::g2_coons_method},
        {"Gordon surface after both plate steps", 2, 2, PlateSurfaceFactory::gordon_method},
        {"Gordon surface straight after the plate solve for G1", 1, 1, PlateSurfaceFactory::gordon_method},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        payloads_.clear();
        auto dialog = open_filled();
        dialog->continuity_combo->setCurrentIndex(c.continuity_index);
        auto& steps = dialog->plate_factory->steps;
        int g2_calls = 0;
        if (c.refused_steps >= 1) {
            // A handle of 0 is how a step reports failure, and the factory then goes on to the
            // next one.
            steps.plate_surface = [](const std::vector<int>&, const PlateSettings&) { return 0; };
            steps.plate_reason = [] { return std::string("plate refused by the test"); };
        }
        // The real step is copied out before it is replaced. Calling steps.g2_coons_patch from
        // inside the new lambda would call the lambda itself without end.
        const auto real_g2 = steps.g2_coons_patch;
        steps.g2_coons_patch = [&, real_g2](int a, int b, int d, int e) {
            ++g2_calls;
            // With one refusal the counter sits in front of the real step, so the surface checked
            // at the end is a real one. With two the step fails as well.
            return c.refused_steps >= 2 ? 0 : real_g2(a, b, d, e);
        };
        dialog->create_plate_coons_patch();
        ASSERT_EQ(payloads_.size(), 1u);
        EXPECT_EQ(payloads_[0]["algorithm"], c.method);
        // The G2 step must run once when G2 is asked for and the plate solve has failed, and
        // otherwise not at all. In the G1 case it is skipped even though the plate solve was
        // refused.
        EXPECT_EQ(g2_calls, c.continuity_index == 2 && c.refused_steps >= 1 ? 1 : 0);
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back().title, "Success");
        // The text has to name the same method as the payload, so a fallback cannot be announced
        // as a plate solve.
        EXPECT_NE(messages_.back().text.find(std::string("Method: ") + c.method), std::string::npos)
            << messages_.back().text;
        const int patch = payloads_[0]["handle"].get<int>();
        const auto curves = boundaries();
        EXPECT_LT(edge_deviation(patch, 0, curves[0]), 1e-6);
    }
}

TEST_F(PlateCoonsDialogTest, TheDialogsContinuityAndSettingsReachThePlateSolve)
{
    auto dialog = open_filled();
    dialog->continuity_combo->setCurrentIndex(1);
    dialog->tolerance_spin->setValue(5e-6);
    dialog->curvature_tolerance_spin->setValue(0.02);
    dialog->use_plate_spline_check->setChecked(false);
    dialog->max_iterations_spin->setValue(30);
    // Optional, so that a plate step which was not called can be told apart from one that received
    // default settings.
    std::optional<PlateSettings> seen;
    auto& steps = dialog->plate_factory->steps;
    const auto real = steps.plate_surface;
    // Records the settings and then calls the real step, so the rest of the creation runs as usual
    // and still delivers a payload.
    steps.plate_surface = [&seen, real](const std::vector<int>& curves, const PlateSettings& settings) {
        seen = settings;
        return real(curves, settings);
    };
    dialog->create_plate_coons_patch();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->continuity_order, 1);
    EXPECT_DOUBLE_EQ(seen->position_tolerance, 5e-6);
    EXPECT_DOUBLE_EQ(seen->curvature_tolerance, 0.02);
    EXPECT_FALSE(seen->use_thin_plate_spline);
    EXPECT_EQ(seen->max_iterations, 30);
    ASSERT_EQ(payloads_.size(), 1u);
    EXPECT_EQ(payloads_[0]["continuity"], "G1");
    // With the thin-plate box unchecked the plate step reports another method name, so the setting
    // is seen in the result as well as in the recorded settings.
    EXPECT_EQ(payloads_[0]["algorithm"], PlateSurfaceFactory::plate_method_coons);
}

TEST_F(PlateCoonsDialogTest, WhenEveryMethodFailsEachReasonIsGivenAndNothingIsStored)
{
    auto dialog = open_filled();
    auto& steps = dialog->plate_factory->steps;
    // All three steps fail. The continuity is left alone, and the G2 line expected below shows
    // that the dialog starts with G2.
    steps.plate_surface = [](const std::vector<int>&, const PlateSettings&) { return 0; };
    steps.g2_coons_patch = [](int, int, int, int) { return 0; };
    steps.gordon_surface = [](const std::vector<int>&, const std::vector<int>&) { return 0; };
    // The two plate steps take their reason from plate_reason and the Gordon step from
    // kernel_reason. Different texts show that each line uses the right source.
    steps.plate_reason = [] { return std::string("plate reason"); };
    steps.kernel_reason = [] { return std::string("gordon reason"); };
    const auto surfaces = kernel_surfaces();
    dialog->create_plate_coons_patch();
    EXPECT_TRUE(payloads_.empty());
    EXPECT_EQ(kernel_surfaces(), surfaces);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().title, "Creation Failed");
    for (const std::string& line : {std::string(PlateSurfaceFactory::plate_method_thin_plate) + ": plate reason",
                                   std::string(PlateSurfaceFactory::g2_coons_method) + ": plate reason",
                                   std::string(PlateSurfaceFactory::gordon_method) + ": gordon reason"}) {
        EXPECT_NE(messages_.back().text.find(line), std::string::npos) << messages_.back().text;
    }
    // After a failure the four curves are still selected, so the button must be usable for another
    // try.
    EXPECT_TRUE(dialog->create_btn->isEnabled());
}

TEST_F(PlateCoonsDialogTest, ThreeCurvesAreRefusedAndLeaveTheKernelAsItWas)
{
    auto dialog = open_filled(3);
    EXPECT_FALSE(dialog->create_btn->isEnabled());
    const auto surfaces = kernel_surfaces();
    // Called directly because the button is disabled, so the method has to check the number of
    // curves itself.
    dialog->create_plate_coons_patch();
    EXPECT_EQ(kernel_surfaces(), surfaces);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().title, "Invalid Selection");
    // The factory checks the count on its own too, and it throws where the dialog shows a message.
    EXPECT_THROW(dialog->plate_factory->create_coons_surface({bottom_, top_, left_}, {}), std::invalid_argument);
}

TEST_F(PlateCoonsDialogTest, PickingStopsHoweverTheDialogEnds)
{
    for (const bool by_close : {false, true}) {
        auto dialog = open_filled(1);
        dialog->show();
        dialog->start_curve_picking();
        ASSERT_TRUE(window_->selection_manager->_curve_picking_active);
        dialog->on_curve_picked(top_);
        // The picked curve is added behind the one already there. The order matters because it
        // decides which edge of the patch a curve becomes.
        EXPECT_EQ(dialog->selected_curves, (std::vector<int>{bottom_, top_}));
        // Unlike picking a neighbour, one pick does not end curve picking: two of the four
        // boundaries are still missing here.
        EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
        if (by_close) {
            dialog->close();
        } else {
            dialog->reject();
        }
        EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    }
}

TEST_F(PlateCoonsDialogTest, TheFactorysGordonAndNSidedRequestsBuildRealSurfaces)
{
    PlateSurfaceFactory factory(*window_->safe_kernel);
    // The curves go in as two families, bottom with top and left with right, instead of as one
    // list of four.
    const auto gordon = factory.create_gordon_surface({bottom_, top_}, {left_, right_});
    ASSERT_GT(gordon.handle, 0);
    EXPECT_EQ(gordon.method, PlateSurfaceFactory::gordon_method);
    const auto curves = boundaries();
    for (int edge = 0; edge < 4; ++edge) {
        EXPECT_LT(edge_deviation(gordon.handle, edge, curves[std::size_t(edge)]), 1e-6) << "edge " << edge;
    }

    // Four sides are covered by a single patch, whereas the five-sided loop below is split into
    // one patch per side.
    const auto four = factory.create_nsided_patch({bottom_, top_, left_, right_}, {});
    ASSERT_EQ(four.size(), 1u);
    EXPECT_LT(edge_deviation(four[0], 0, bottom_), 1e-6);

    // A 5-sided loop of arcs of the circle of radius 1 around (20, 0, 0): one fan patch per side.
    std::vector<int> arcs;
    // Each arc covers 2 pi / 5, or 72 degrees. Arc k ends at the angle where arc k + 1 starts, and
    // the last one ends at 360 degrees, so the loop is closed.
    const double step = 2.0 * std::numbers::pi / 5.0;
    for (int k = 0; k < 5; ++k) {
        arcs.push_back(kernel_api().create_arc(20.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, k * step, (k + 1) * step));
    }
    std::string failure;
    // The failure text is passed along only so that a wrong patch count prints the factory's
    // reason.
    const auto fan = factory.create_nsided_patch(arcs, {}, &failure);
    ASSERT_EQ(fan.size(), 5u) << failure;
    // Two curves are too few for a patch with sides, and the factory rejects them with an
    // exception instead of an empty result.
    EXPECT_THROW(factory.create_nsided_patch({bottom_, top_}, {}), std::invalid_argument);
}

TEST_F(PlateCoonsDialogTest, TheMenuCommandOpensTheDialog)
{
    expect_action_opens("create.surfaces.advanced_surfaces.Plate Enhanced Coons Patch", "PlateCoonsPatchDialog");
}

} // namespace
