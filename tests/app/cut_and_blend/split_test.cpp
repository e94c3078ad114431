// Splitting through the dialog's widgets, the pieces re-read from the kernel.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "dialogs/cut_and_blend/split_surface_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>

namespace {

using SplitSurfaceTest = SurfaceEditsTest;

// Each row uses a fresh dialog, then compares both pieces with the untouched surface at equal
// parameters, first over each piece and then along the shared line.
TEST_F(SplitSurfaceTest, PiecesReproduceTheSurfaceAndMeetOnTheIsoLine)
{
    struct Case {
        const char* direction;
        double value;
    };
    // Off-centre values expose a fraction measured from the wrong end: 0.3 would land at 0.7,
    // while 0.5 would hide it.
    for (const Case& row : {Case{"U", 0.3}, Case{"V", 0.75}}) {
        SCOPED_TRACE(row.direction);
        SplitSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        choose_surface(*dialog.surface_group, bicubic_);
        dialog.parameter_type_combo->setCurrentText(row.direction);
        dialog.parameter_spin->setValue(row.value);
        const auto before = entity_handles();
        QTest::mouseClick(button_named(dialog, "Split Surface"), Qt::LeftButton);
        // A successful split shows no box; the accepted result and the new handles report it.
        EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_.front().text);
        const std::vector<int> made = new_entities(before);
        ASSERT_EQ(made.size(), 2U);
        EXPECT_EQ(dialog.created_surfaces, made);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(registry_->entities.contains(bicubic_));

        const bool along_u = std::string(row.direction) == "U";
        const Domain whole = domain_of(bicubic_);
        // The typed value is a fraction of the range, not a parameter: on a domain from 0 to 2,
        // 0.3 cuts at 0.6.
        const double cut = along_u ? whole.u0 + row.value * (whole.u1 - whole.u0)
                                   : whole.v0 + row.value * (whole.v1 - whole.v0);
        // The pieces keep the surface's parameter values: each covers its side of the cut.
        for (int piece = 0; piece < 2; ++piece) {
            SCOPED_TRACE(piece);
            const Domain part = domain_of(made[static_cast<std::size_t>(piece)]);
            // The order of the handles matters: piece 0 is the low part and ends at the cut, piece
            // 1 starts there.
            EXPECT_NEAR(along_u ? (piece == 0 ? part.u1 : part.u0) : (piece == 0 ? part.v1 : part.v0), cut, 1e-12);
            for (int i = 0; i <= 8; ++i) {
                for (int j = 0; j <= 8; ++j) {
                    const double u = part.u0 + (part.u1 - part.u0) * i / 8.0;
                    const double v = part.v0 + (part.v1 - part.v0) * j / 8.0;
                    // No foot point is needed, because the same u and v must give the same point
                    // on the piece and on the surface.
                    EXPECT_LT((surface_point(made[static_cast<std::size_t>(piece)], u, v) - surface_point(bicubic_, u, v))
                                  .norm(),
                              1e-12);
                }
            }
        }
        // Both pieces run through the same iso line.
        for (int k = 0; k <= 10; ++k) {
            const double s = k / 10.0;
            // The split direction stays fixed at the cut while s runs over the other one, so a U
            // split walks along v.
            const double u = along_u ? cut : whole.u0 + s * (whole.u1 - whole.u0);
            const double v = along_u ? whole.v0 + s * (whole.v1 - whole.v0) : cut;
            EXPECT_LT((surface_point(made[0], u, v) - surface_point(made[1], u, v)).norm(), 1e-12);
        }
    }
}

TEST_F(SplitSurfaceTest, TheParameterRecordReadsTheChoiceAndTheValue)
{
    SplitSurfaceDialog dialog(window_.get());
    // Before a choice the handle is null, which keeps it apart from any real handle.
    EXPECT_TRUE(dialog.get_parameters()["surface_handle"].is_null());
    choose_surface(*dialog.surface_group, bicubic_);
    dialog.parameter_type_combo->setCurrentText("V");
    dialog.parameter_spin->setValue(0.25);
    // Comparing the dumped text also fixes the types: a handle written as a string would differ by
    // its quotes.
    EXPECT_EQ(dialog.get_parameters().dump(), Json({{"surface_handle", bicubic_},
                                                    {"parameter_type", "V"},
                                                    {"parameter_value", 0.25},
                                                    {"method", "direct_native_interface"}})
                                                  .dump());
}

TEST_F(SplitSurfaceTest, RefusalsShowABoxAndLeaveTheModelAsItWas)
{
    struct Case {
        const char* name;
        int surface;  // 0: none chosen
        double value;
        const char* expected_text;
    };
    const Case cases[] = {
        {"no surface", 0, 0.5, "Please select a surface to split"},
        {"value 0", bicubic_, 0.0, "strictly between 0 and 1"},
        {"value 1", bicubic_, 1.0, "strictly between 0 and 1"},
        // A sphere is no B-spline or Bezier surface: the kernel refuses it and says why.
        {"sphere", sphere_, 0.5, "could not be split"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The fixture's list outlives each dialog, and exactly one box is expected per row.
        messages_.clear();
        SplitSurfaceDialog dialog(window_.get());
        record_messages(dialog);
        if (row.surface != 0) {
            choose_surface(*dialog.surface_group, row.surface);
        }
        // Both end values can be entered and are refused only on the click; at either end one
        // piece would have no width.
        dialog.parameter_spin->setValue(row.value);
        const auto before = entity_handles();
        // Counted besides the handles, so that a surface made before the refusal and left
        // unregistered is noticed.
        const int surfaces_before = kernel_surface_count();
        QTest::mouseClick(button_named(dialog, "Split Surface"), Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
        EXPECT_NE(messages_[0].text.find(row.expected_text), std::string::npos) << messages_[0].text;
        EXPECT_EQ(entity_handles(), before);
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
        // A refusal must not end the dialog as accepted, since that result marks a completed
        // split.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

} // namespace
