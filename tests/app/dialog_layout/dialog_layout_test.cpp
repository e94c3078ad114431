// Every dialog the application's menus and toolbars open, walked at the size it opens at: each widget a layout
// places is at least as tall as its minimum size hint, no two widgets of one layout overlap, no
// label's text is cut, and no group title shows a stray mnemonic "_". The dialogs are found by
// triggering every menu and toolbar action over a small model, not from a list, so a dialog added later is
// walked too.
#include "selection/selection_test_support.h"

#include "gui/menu_system.h"
#include "gui/toolbar_system.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

namespace {

// Whether the layout, or one nested in it, places the widget.
bool layout_places(const QLayout& layout, const QWidget* widget)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == widget || (item->layout() != nullptr && layout_places(*item->layout(), widget))) {
            return true;
        }
    }
    return false;
}

bool placed_by_a_layout(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    return parent != nullptr && parent->layout() != nullptr && layout_places(*parent->layout(), &widget);
}

// The widgets a layout places itself or through the layouts nested in it.
void placed_widgets(const QLayout& layout, std::vector<QWidget*>& widgets)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() != nullptr) {
            widgets.push_back(item->widget());
        } else if (item->layout() != nullptr) {
            placed_widgets(*item->layout(), widgets);
        }
    }
}

QString describe(const QWidget& widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        text = group->title();
    }
    QString name = widget.metaObject()->className();
    if (!text.isEmpty()) {
        name += " \"" + text.left(40) + "\"";
    }
    return name;
}

// A single "&" makes the next letter a mnemonic, drawn underlined: "Quality & Constraints" reads
// "Quality _Constraints".
bool shows_stray_mnemonic(const QString& title)
{
    for (qsizetype at = title.indexOf('&'); at >= 0; at = title.indexOf('&', at + 2)) {
        if (at + 1 >= title.size() || title[at + 1] != '&') {
            return true;
        }
    }
    return false;
}

bool label_text_is_cut(const QLabel& label)
{
    if (label.wordWrap() || label.text().isEmpty() || Qt::mightBeRichText(label.text()) ||
        label.textFormat() == Qt::RichText) {
        return false;
    }
    const QFontMetrics metrics(label.font());
    const QStringList lines = label.text().split('\n');
    const QRect room = label.contentsRect();
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(QString(line).remove('&')) > room.width()) {
            return true;
        }
    }
    return lines.size() * metrics.height() > room.height() + metrics.leading();
}

// What is wrong with the layout of the dialog's visible widgets as they stand.
void walk_visible(const QWidget& dialog, std::vector<std::string>& faults)
{
    const QString where = dialog.metaObject()->className() + QString(" \"") + dialog.windowTitle() + "\" (" +
                          QString::number(dialog.width()) + " x " + QString::number(dialog.height()) + "): ";
    const auto fault = [&](const QWidget& widget, const QString& what) {
        faults.push_back((where + describe(widget) + " " + what).toStdString());
    };
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !placed_by_a_layout(*widget)) {
            continue;
        }
        // A widget held at a maximum of its own (a text box "at most 60 px high") is as tall as
        // it is meant to be.
        const QSize hint = widget->minimumSizeHint();
        if (hint.isValid() && widget->height() < hint.height() && widget->height() < widget->maximumHeight()) {
            fault(*widget, "is " + QString::number(widget->height()) + " px tall, below its minimum of " +
                               QString::number(hint.height()));
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && label_text_is_cut(*label)) {
            fault(*widget, "has its text cut at " + QString::number(label->width()) + " x " +
                               QString::number(label->height()));
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget);
            group != nullptr && shows_stray_mnemonic(group->title())) {
            fault(*widget, "shows a stray \"_\" in its title");
        }
    }
    for (const QLayout* layout : dialog.findChildren<QLayout*>()) {
        std::vector<QWidget*> widgets;
        placed_widgets(*layout, widgets);
        std::erase_if(widgets, [](const QWidget* w) { return !w->isVisible(); });
        for (std::size_t a = 0; a < widgets.size(); ++a) {
            for (std::size_t b = a + 1; b < widgets.size(); ++b) {
                if (widgets[a]->geometry().intersects(widgets[b]->geometry())) {
                    fault(*widgets[a], "overlaps " + describe(*widgets[b]));
                }
            }
        }
    }
}

// Walks the dialog on each page of its tab widgets, as a user turning the pages sees it.
void walk(QWidget& dialog, std::vector<std::string>& faults)
{
    // What the dialog asked for as it opened (its layout placed again, its lists filled) is done
    // before it is drawn: so it is before it is walked.
    QApplication::processEvents();
    walk_visible(dialog, faults);
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) {
            continue;
        }
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page != shown && tabs->isTabEnabled(page)) {
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                walk_visible(dialog, faults);
            }
        }
        tabs->setCurrentIndex(shown);
    }
}

// The application's own dialogs; Qt's message boxes and file dialogs are not ours to lay out.
bool is_own_dialog(const QWidget& widget)
{
    return widget.isWindow() && qobject_cast<const QDialog*>(&widget) != nullptr &&
           !QString(widget.metaObject()->className()).startsWith('Q');
}

// Menu items that end the session or change the model instead of opening a dialog.
bool opens_no_dialog(const QString& text)
{
    static const QStringList words = {"New",  "Exit", "Clear All", "Delete", "Cut",
                                      "Paste", "Undo", "Redo",      "Hide",   "Isolate"};
    const QString plain = QString(text).remove('&');
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return plain.startsWith(word); });
}

using DialogLayoutTest = SelectionWindowTest;

TEST_F(DialogLayoutTest, EveryDialogIsLaidOutWholeAtTheSizeItOpensAt)
{
    // Four curves round a square and a surface, so that the dialogs that list curves and
    // surfaces open with something in their lists.
    const double sides[4][9] = {{0, 0, 0, 1, 0, 0.3, 2, 0, 0}, {2, 0, 0, 2, 1, 0.3, 2, 2, 0},
                                {2, 2, 0, 1, 2, 0.3, 0, 2, 0}, {0, 2, 0, 0, 1, 0.3, 0, 0, 0}};
    for (const auto& side : sides) {
        registered(kernel_api().create_curve_bezier(side, 3), "bezier_curve");
    }
    registered(make_flat_patch_at(4.0, 0.0), "bspline_surface");

    std::vector<std::string> faults;
    std::set<QString> walked;
    std::set<const QWidget*> seen;
    const auto walk_and_close = [&](QWidget& window) {
        if (!seen.insert(&window).second) {
            return;
        }
        if (is_own_dialog(window)) {
            walked.insert(window.metaObject()->className());
            walk(window, faults);
        }
        if (auto* dialog = qobject_cast<QDialog*>(&window)) {
            dialog->reject();
        } else {
            window.close();
        }
    };
    // Modal dialogs, and the boxes they open, are walked and closed from within their own loops.
    QTimer modal_watch;
    modal_watch.setInterval(20);
    QObject::connect(&modal_watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            walk_and_close(*modal);
        }
    });
    modal_watch.start();
    std::map<std::string, QAction*> actions = window_->menu_system->actions;
    for (const auto& [id, action] : window_->toolbar_system->toolbar_actions) {
        actions.emplace("toolbar " + id, action);
    }
    for (const auto& [id, action] : actions) {
        if (action->menu() != nullptr || !action->isEnabled() || opens_no_dialog(action->text())) {
            continue;
        }
        SCOPED_TRACE(id);
        const QWidgetList before = QApplication::topLevelWidgets();
        action->trigger();
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !before.contains(window) && window != window_.get()) {
                walk_and_close(*window);
            }
        }
        seen.clear();
        QApplication::processEvents();
    }
    modal_watch.stop();
    for (const QString& name : {"SimplifySurfaceDialog", "FairCurveDialog", "GordonSurfaceDialog"}) {
        EXPECT_TRUE(walked.contains(name)) << name.toStdString() << " was not reached through the menus and toolbars";
    }
    std::string all;
    for (const std::string& text : faults) {
        all += "\n  " + text;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

} // namespace
