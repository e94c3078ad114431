// The Swap UV dialog through its widgets: the new surface is the chosen one with u and v
// exchanged, and refused input changes neither the kernel nor the model.
#include "continuity/continuity_test_support.h"

#include "dialogs/continuity/swap_uv_dialog.h"

#include <QComboBox>

namespace {

// The tests run the dialog against the main window's real handler, so a swap passes through the
// same callback as in the application.
class SwapUVTest : public SurfaceCurvesTest {
protected:
    // The callback captures the fixture and reads window_ when the dialog calls it, so the dialog
    // must not outlive the fixture. Held in a local of the test body, it is destroyed first.
    std::unique_ptr<SwapUVDialog> open_dialog()
    {
        auto dialog = std::make_unique<SwapUVDialog>(window_.get(), "Swap UV", [this](const Json& result) {
            return window_->_handle_swap_uv_callback(result);
        });
        record_messages(*dialog);
        return dialog;
    }
};

// Exchanging the parameters means S'(v, u) = S(u, v). The test checks this on the ranges, the
// points and the first derivatives.
TEST_F(SwapUVTest, SwappedSurfaceIsTheOriginalWithItsParametersExchanged)
{
    auto dialog = open_dialog();
    const int row = dialog->surface_combo->findData(bicubic_);
    // findData returns -1 for a handle that is not listed, and selecting row -1 would leave the
    // dialog without a surface.
    ASSERT_GE(row, 0);
    dialog->surface_combo->setCurrentIndex(row);
    const auto before = entity_handles();
    QTest::mouseClick(continuity_button(*dialog, "Swap UV"), Qt::LeftButton);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1U);
    const int swapped = made[0];

    const ParameterBox original = ParameterBox::of(bicubic_);
    const ParameterBox exchanged = ParameterBox::of(swapped);
    // The new u range must be the old v range and the reverse, so the later evaluations at (v, u)
    // stay inside the new surface's domain.
    EXPECT_NEAR(exchanged.u0, original.v0, 1e-12);
    EXPECT_NEAR(exchanged.u1, original.v1, 1e-12);
    EXPECT_NEAR(exchanged.v0, original.u0, 1e-12);
    EXPECT_NEAR(exchanged.v1, original.u1, 1e-12);
    // Parameters off the knots too: the u knots of the original are not evenly spaced.
    for (const double s : {0.0, 0.13, 0.3, 0.58, 1.0}) {
        for (const double t : {0.0, 0.21, 0.47, 0.9, 1.0}) {
            const double u = original.u0 + s * (original.u1 - original.u0);
            const double v = original.v0 + t * (original.v1 - original.v0);
            const SurfaceFrame a = SurfaceFrame::at(bicubic_, u, v);
            // The arguments change places here and nowhere else, so the two frames should describe
            // the same point in space.
            const SurfaceFrame b = SurfaceFrame::at(swapped, v, u);
            EXPECT_LT((a.point - b.point).norm(), 1e-10) << s << ", " << t;
            // The derivatives trade places along with the parameters. This catches a swap that
            // keeps the points but rescales a parameter. The bound is looser than the one for the
            // points.
            EXPECT_LT((a.su - b.sv).norm(), 1e-8);
            EXPECT_LT((a.sv - b.su).norm(), 1e-8);
        }
    }
}

TEST_F(SwapUVTest, OnlySurfacesAreListed)
{
    // A curve is registered as well, so the filter is tested against an entity that is no surface
    // of any kind.
    const int curve = registered(kernel_api().create_curve_line(0.0, 0.0, 0.0, 1.0, 1.0, 1.0));
    auto dialog = open_dialog();
    EXPECT_GE(dialog->surface_combo->findData(bicubic_), 0);
    for (const int unlisted : {plane_, sphere_, cylinder_, curve}) {
        EXPECT_EQ(dialog->surface_combo->findData(unlisted), -1) << registered_type(unlisted);
    }
}

// The two rows fail at different stages: without a handle the dialog warns and asks for a choice,
// while an unknown handle brings a critical message with the reason for the failure.
TEST_F(SwapUVTest, RefusedSwapsChangeNothing)
{
    struct Case {
        const char* name;
        std::optional<int> handle; // no value: the placeholder of an empty list
        QMessageBox::Icon icon;
        const char* text_start;
    };
    const Case cases[] = {
        {"no surface", std::nullopt, QMessageBox::Warning, "Please select a surface to swap UV."},
        {"not in the kernel", 99999, QMessageBox::Critical, "Failed to swap UV: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto dialog = open_dialog();
        // The first item added to an emptied combo box becomes the current one, so no selection
        // call is needed.
        dialog->surface_combo->clear();
        if (row.handle) {
            dialog->surface_combo->addItem("surface", *row.handle);
        } else {
            // Added without data, so the current item carries no handle.
            dialog->surface_combo->addItem("No surfaces available");
        }
        const auto before = entity_handles();
        const int surfaces = kernel_api().get_surfaces_count();
        messages_.clear();
        QTest::mouseClick(continuity_button(*dialog, "Swap UV"), Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].icon, row.icon);
        EXPECT_TRUE(messages_[0].text.starts_with(row.text_start)) << messages_[0].text;
        // The box says why, not a placeholder.
        if (row.handle) {
            // The expected text is only a prefix, so more than three further characters are
            // required as the reason.
            EXPECT_GT(messages_[0].text.size(), std::string(row.text_start).size() + 3);
        }
        EXPECT_EQ(entity_handles(), before);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
        EXPECT_TRUE(dialog->isVisible() || dialog->result() != QDialog::Accepted);
    }
}

// The last two rows reach the same dialog class from two different menus.
TEST_F(SwapUVTest, EachMenuCommandOpensItsDialog)
{
    struct Case {
        const char* action;
        const char* dialog_class;
    };
    const Case cases[] = {
        {"edit.surface_operations.Swap UV", "SwapUVDialog"},
        {"edit.surface_operations.Surface Stitching", "SurfaceStitchingDialog"},
        {"edit.surface_operations.G2 Blend Surface", "JoinSurfacesDialog"},
        {"create.surfaces.blend_&_fillet.G2 Blend Surface", "JoinSurfacesDialog"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.action);
        // Counted per row, because the window keeps its open dialogs in a list and the new one is
        // expected at its end.
        const std::size_t open = window_->_active_dialogs.size();
        window_->handle_action(row.action);
        ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
        QDialog* dialog = window_->_active_dialogs.back();
        EXPECT_STREQ(dialog->metaObject()->className(), row.dialog_class);
        EXPECT_FALSE(dialog->isModal());
        // Rejecting must take the dialog off the window's list at once, as the size is read with
        // no event loop in between. The pointer is not used after this.
        dialog->reject();
        EXPECT_EQ(window_->_active_dialogs.size(), open);
    }
}

} // namespace
