// The Model Explorer as a designer reads it: every text stands out from its background by a
// luminance contrast of at least 4.5:1 (measured on the rendered panel), and a selected entity
// shows what defines it, read from the kernel.
#include "selection/selection_test_support.h"

#include "gui/dock_widget_manager.h"
#include "gui/professional_right_panel.h"
#include "gui/right_panel_integration.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

double luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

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
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    if (counts.empty())
        return 0.0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double best = 1.0;
    for (const auto& [pixel, count] : counts)
        best = std::max(best, contrast(pixel, background));
    return best;
}

class ReadabilityTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        if (IsSkipped())
            return;
        panel_ = window_->dock_manager->right_panel_integration->right_panel;
    }

    void select(int handle)
    {
        QTest::qWait(150); // the tree rebuilds in batches
        QTreeWidget* tree = panel_->entity_tree;
        tree->clearSelection();
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int r = 0; r < tree->topLevelItem(g)->childCount(); ++r)
                if (tree->topLevelItem(g)->child(r)->data(0, Qt::UserRole) == handle)
                    tree->topLevelItem(g)->child(r)->setSelected(true);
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
    EXPECT_NEAR(panel_->length_label->text().toDouble(), 2.0 * std::numbers::pi * 2.5, 1e-6);

    select(line);
    EXPECT_EQ(panel_->entity_definition_label->text().toStdString(), "From (0.0, 0.0, 0.0) to (3.0, 4.0, 0.0)");
    EXPECT_NEAR(panel_->length_label->text().toDouble(), 5.0, 1e-9);

    select(surface);
    EXPECT_EQ(panel_->entity_definition_label->text().toStdString(), "Degrees 2 × 2, 3 × 3 control points");
}

TEST_F(ReadabilityTest, EveryTextOfTheTreeAndThePanelStandsOutFromItsBackground)
{
    registered(kernel_api().create_curve_circle(0, 0, 0, 1, 0, 0, 1), "circle");
    const int surface = registered(make_flat_patch_at(0, 0), "bspline_surface");
    select(surface);
    QTest::qWait(50);

    const QImage image = panel_->grab().toImage();
    int checked = 0;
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
    for (QGroupBox* group : panel_->findChildren<QGroupBox*>())
        check(group, group->title(), QRect(0, 0, group->width(), group->fontMetrics().height() + 4));
    QTreeWidget* tree = panel_->entity_tree;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        check(tree->viewport(), group->text(0), tree->visualItemRect(group));
        for (int r = 0; r < group->childCount(); ++r)
            check(tree->viewport(), group->child(r)->text(0), tree->visualItemRect(group->child(r)));
    }
    EXPECT_GT(checked, 10);
}

} // namespace
