// The Model Explorer and the dialogs as a designer reads them: every text stands out from its
// background by a luminance contrast of at least 4.5:1 (measured on the rendered widget), in the
// dark theme and the light one, and a selected entity shows what defines it, read from the kernel.
#include "selection/selection_test_support.h"

#include "binding/safe_tolvane.h"
#include "dialogs/constrained_patches/enhanced_coons_dialog.h"
#include "dialogs/constrained_patches/plate_coons_patch_dialog.h"
#include "dialogs/curves/constrained_curve_fit_dialog.h"
#include "dialogs/curves/ellipse_dialog.h"
#include "dialogs/cut_and_blend/trim_surface_dialog.h"
#include "dialogs/network_surfaces/coons_patch_dialog.h"
#include "dialogs/network_surfaces/g2_multi_patch_dialog.h"
#include "dialogs/network_surfaces/network_surface_dialogs.h"
#include "dialogs/point_reconstruction/surface_engine1_dialog.h"
#include "dialogs/rbf_nsided/cos_boundary_dialog.h"
#include "dialogs/rbf_nsided/rbf_nsided_patch_dialog.h"
#include "dialogs/surface_curves/intersection_curves_dialog.h"
#include "dialogs/surface_edit/simplify_surface_dialog.h"
#include "gui/application_theme.h"
#include "gui/dock_widget_manager.h"
#include "gui/professional_right_panel.h"
#include "gui/right_panel_integration.h"
#include "gui/text_tones.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

namespace {

// Relative luminance as the web accessibility guidelines define it: each sRGB channel is made
// linear, then weighted by how bright it looks. Black gives 0 and white gives 1.
double luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // The curve is linear near black and a power above it: 10/255 = 0.0392 takes the first
        // branch and gives about 0.003, while 128/255 = 0.502 takes the second and gives about
        // 0.216.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// The lighter colour always goes on top, so the order of the arguments does not matter. The result
// runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05).
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` of `image`: its background is the commonest colour there, its
// text the pixel that differs most from that background.
double text_contrast(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    // Clipping keeps image.pixel() within the picture; an area wholly outside becomes empty and
    // leaves no colours to count.
    const QRect inside = area.intersected(image.rect());
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
    // Forcing the alpha bits makes pixels that differ only in alpha count as one colour.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    // 0 is below any real contrast, so an area that was not in the picture fails the check and
    // does not slip through.
    if (counts.empty())
        return 0.0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // Smoothed glyph edges blend text and background, so the most distant colour is the closest to
    // the true text colour. An area of a single colour stays at 1 and fails, which catches text
    // that was not drawn.
    double best = 1.0;
    for (const auto& [pixel, count] : counts)
        best = std::max(best, contrast(pixel, background));
    return best;
}

// Adds the right panel of the real window and a way to select an entity as the tree does, so the
// tests read what the panel shows after its own selection handling.
class ReadabilityTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Borrowed from the window, and read only after the base SetUp has built it and has not
        // skipped.
        panel_ = window_->dock_manager->right_panel_integration->right_panel;
    }

    void select(int handle)
    {
        wait_for_model_tree(); // the tree rebuilds in batches
        QTreeWidget* tree = panel_->entity_tree;
        // Starts from nothing selected, so that the panel describes a single entity and not the
        // previous one as well.
        tree->clearSelection();
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int r = 0; r < tree->topLevelItem(g)->childCount(); ++r)
                if (tree->topLevelItem(g)->child(r)->data(0, Qt::UserRole) == handle)
                    tree->topLevelItem(g)->child(r)->setSelected(true);
        // Lets queued updates run before the caller reads the labels.
        QApplication::processEvents();
    }

    ProfessionalRightPanel* panel_ = nullptr;
};

TEST_F(ReadabilityTest, ACircleShowsItsNameCentreRadiusAndLength)
{
    const int circle = registered(kernel_api().create_curve_circle(1, 2, 3, 2.5, 0, 0, 1), "circle");
    const int line = registered(kernel_api().create_curve_line(0, 0, 0, 3, 4, 0), "line");
    const int surface = registered(make_flat_patch_at(0, 0), "bspline_surface");

    select(circle);
    EXPECT_FALSE(panel_->entity_name_edit->text().isEmpty());
    EXPECT_EQ(panel_->entity_definition_label->text().toStdString(), "Centre (1.0, 2.0, 3.0), radius 2.5");
    // The circumference, 2π · 2.5, is about 15.708. The numbers are compared loosely because the
    // label holds rounded text.
    EXPECT_NEAR(panel_->length_label->text().toDouble(), 2.0 * std::numbers::pi * 2.5, 1e-6);

    select(line);
    EXPECT_EQ(panel_->entity_definition_label->text().toStdString(), "From (0.0, 0.0, 0.0) to (3.0, 4.0, 0.0)");
    // The line from the origin to (3, 4, 0) has length sqrt(9 + 16) = 5.
    EXPECT_NEAR(panel_->length_label->text().toDouble(), 5.0, 1e-9);

    select(surface);
    EXPECT_EQ(panel_->entity_definition_label->text().toStdString(), "Degrees 2 × 2, 3 × 3 control points");
}

// Takes one picture of the whole panel and measures each text within it, so backgrounds painted by
// parent widgets count just as they do on screen.
TEST_F(ReadabilityTest, EveryTextOfTheTreeAndThePanelStandsOutFromItsBackground)
{
    registered(kernel_api().create_curve_circle(0, 0, 0, 1, 0, 0, 1), "circle");
    const int surface = registered(make_flat_patch_at(0, 0), "bspline_surface");
    select(surface);
    QTest::qWait(50);

    const QImage image = panel_->grab().toImage();
    int checked = 0;
    // The area arrives in the widget's own coordinates and is moved into the panel's, which are
    // those of the picture. Hidden, disabled and blank widgets are passed over and not counted.
    const auto check = [&](QWidget* widget, const QString& text, QRect area) {
        if (!widget->isVisible() || !widget->isEnabled() || text.trimmed().isEmpty())
            return;
        area.moveTopLeft(widget->mapTo(panel_, area.topLeft()));
        EXPECT_GE(text_contrast(image, area), 4.5) << text.toStdString() << " in " << widget->metaObject()->className();
        ++checked;
    };
    for (QLabel* label : panel_->findChildren<QLabel*>())
        check(label, label->text(), label->contentsRect());
    for (QCheckBox* box : panel_->findChildren<QCheckBox*>())
        check(box, box->text(), box->rect());
    for (QLineEdit* edit : panel_->findChildren<QLineEdit*>())
        check(edit, edit->text(), edit->rect());
    // Only a strip at the top, as high as the font plus 4 pixels, holds the title; the full
    // rectangle would also measure the widgets inside the group.
    for (QGroupBox* group : panel_->findChildren<QGroupBox*>())
        check(group, group->title(), QRect(0, 0, group->width(), group->fontMetrics().height() + 4));
    QTreeWidget* tree = panel_->entity_tree;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        // visualItemRect answers in the viewport's coordinates, so the viewport and not the tree
        // is the widget to map from.
        check(tree->viewport(), group->text(0), tree->visualItemRect(group));
        for (int r = 0; r < group->childCount(); ++r)
            check(tree->viewport(), group->child(r)->text(0), tree->visualItemRect(group->child(r)));
    }
    // Guards against a pass with nothing measured, for instance if the panel's widgets were all
    // hidden.
    EXPECT_GT(checked, 10);
}

// Compares the palette colours themselves without drawing a widget: each tone against three
// backgrounds it may sit on, in each theme.
TEST(TextTones, EachToneReadsOnTheWindowAndBaseOfBothThemes)
{
    for (const bool dark : {true, false}) {
        application_theme::apply(dark);
        const QPalette palette = QApplication::palette();
        for (const TextTone tone : {TextTone::hint, TextTone::info, TextTone::success, TextTone::warning, TextTone::error}) {
            const QRgb text = text_tones::colour(tone, palette).rgb();
            for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
                EXPECT_GE(contrast(text, palette.color(role).rgb()), 4.5)
                    << (dark ? "dark " : "light ") << static_cast<int>(tone) << " on role " << role;
            }
            // A banner's white text on its own deep background.
            const QString banner = text_tones::banner_style(tone);
            // Cuts the colour out of the style text: what follows "background-color: ", up to the
            // next semicolon. A style without that entry gives an invalid colour.
            const QColor background(banner.section("background-color: ", 1).section(';', 0, 0));
            EXPECT_GE(contrast(qRgb(255, 255, 255), background.rgb()), 4.5) << banner.toStdString();
        }
    }
    // The theme belongs to the whole application and the loop ends on the light one, so the dark
    // one is put back for the tests that follow.
    application_theme::apply(true);
}

TEST_F(ReadabilityTest, EveryShownLabelOfTheDialogsStandsOutFromItsBackground)
{
    VellaroApplication* app = window_.get();
    SafeTolvane* kernel = window_->safe_kernel.get();
    // Holds functions that build the dialogs, not the dialogs themselves, so that each one can be
    // built after its theme has been applied.
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"RBF N-sided patch", [&] { return std::make_unique<RBFNSidedPatchDialog>(app); }},
        {"COS boundary", [&] { return std::make_unique<COSBoundarySelectionDialog>(nullptr, nullptr, kernel, app); }},
        {"Surface engine 1", [&] { return std::make_unique<SurfaceEngine1Dialog>(app); }},
        {"Curve network", [&] { return std::make_unique<ThroughCurveNetworkDialog>(app, "Through Curve Network"); }},
        {"Plate Coons patch", [&] { return std::make_unique<PlateCoonsPatchDialog>(app); }},
        {"Constrained curve fit", [&] { return std::make_unique<CurveConstraintsFitDialog>(app); }},
        {"Intersection curves", [&] { return std::make_unique<IntersectionCurvesDialog>(app); }},
        {"Enhanced Coons patch", [&] { return std::make_unique<EnhancedCoonsPatchDialog>(app); }},
        {"Ellipse", [&] { return std::make_unique<EllipseDialog>(app); }},
        {"G2 multi-patch", [&] { return std::make_unique<G2MultiPatchDialog>(app); }},
        {"Trim surface", [&] { return std::make_unique<TrimSurfaceDialog>(app); }},
        {"Simplify surface", [&] { return std::make_unique<SimplifySurfaceDialog>(app); }},
        {"Gordon surface", [&] { return std::make_unique<GordonSurfaceDialog>(app); }},
    };
    for (const bool dark : {true, false}) {
        // The colours are taken when a dialog is built, so each theme gets dialogs of its own.
        application_theme::apply(dark);
        for (const auto& [name, make] : dialogs) {
            SCOPED_TRACE(std::string(name) + (dark ? ", dark theme" : ", light theme"));
            const std::unique_ptr<QDialog> dialog = make();
            dialog->show();
            // A window that is not yet on screen may have no final layout or visible regions, and
            // the labels are chosen by those.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            QTest::qWait(50);
            const QImage image = dialog->grab().toImage();
            int checked = 0;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // Only what is on screen: labels scrolled out of view or hidden are not read.
                const QRect shown = label->visibleRegion().boundingRect().intersected(label->contentsRect());
                // Disabled labels are muted on purpose, as in the panel above.
                if (!label->isVisible() || !label->isEnabled() || label->text().trimmed().isEmpty() || shown.isEmpty()) {
                    continue;
                }
                // Only the visible part of the label is measured, shifted from label to dialog
                // coordinates to match the picture.
                const QRect area(label->mapTo(dialog.get(), shown.topLeft()), shown.size());
                EXPECT_GE(text_contrast(image, area), 4.5) << label->text().toStdString();
                ++checked;
            }
            // Each dialog must contribute at least one label in each theme; otherwise a dialog
            // whose labels were all skipped would pass unmeasured.
            EXPECT_GT(checked, 0);
            dialog->close();
        }
    }
    application_theme::apply(true);
}

// The Coons dialog's light Cancel and Help faces carry dark text in both themes; the dark theme's
// light window text on them was unreadable.
TEST_F(ReadabilityTest, TheCoonsDialogsLightButtonsReadInBothThemes)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark theme" : "light theme");
        application_theme::apply(dark);
        // Built inside the loop, after the theme is applied, so its buttons take their colours
        // under the theme being tested.
        CoonsPatchDialog dialog(window_.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(50);
        const QImage image = dialog.grab().toImage();
        for (QPushButton* button : {dialog.cancel_button, dialog.help_button}) {
            const QRect area(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            // The 4 pixel inset leaves out the button's border and corners; a dark border there
            // could be taken for the text and hide an unreadable caption.
            EXPECT_GE(text_contrast(image, area.adjusted(4, 4, -4, -4)), 4.5) << button->text().toStdString();
        }
    }
    application_theme::apply(true);
}

} // namespace
