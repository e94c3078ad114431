/*
 * Switches the application between a dark look and the style's standard one. The dark look has two
 * halves that work together: a style sheet for the widget types it names, and a palette for
 * whatever is painted from palette colors. Both are set on the QApplication, so it has to exist
 * before the switch has any effect. The call can be repeated in either direction, as no state is
 * kept between calls.
 */
#include "gui/application_theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace {

// Dock title bars keep the style's own close and float buttons: the sheet gives them no icons of
// its own. The toolbar overflow button gets a light face, or the style's dark arrow would vanish
// on the dark bar.
constexpr const char* dark_style_sheet = R"(
QMainWindow { background-color: #2b2b2b; color: #ffffff; }
QMenuBar { background-color: #3c3c3c; color: #ffffff; border-bottom: 1px solid #555; padding: 2px; }
QMenuBar::item { background-color: transparent; padding: 4px 8px; }
QMenuBar::item:selected { background-color: #4a4a4a; border: 1px solid #6a6a6a; }
QMenuBar::item:pressed { background-color: #525252; }
QMenu { background-color: #333333; color: #ffffff; border: 1px solid #555; }
QMenu::item:selected { background-color: #4a4a4a; }
QMenu::item:disabled { color: #808080; }
QMenu::separator { height: 1px; background-color: #555; margin: 3px 6px; }
QToolBar { background-color: #3c3c3c; border: none; spacing: 2px; padding: 2px; }
QToolBar::separator { background-color: #555; width: 1px; margin: 2px; }
QToolButton#qt_toolbar_ext_button { background-color: #9a9a9a; border: 1px solid #c0c0c0; border-radius: 2px; }
QStatusBar { background-color: #3c3c3c; color: #ffffff; border-top: 1px solid #555; }
QDockWidget { background-color: #333333; color: #ffffff; }
QDockWidget::title { background-color: #3c3c3c; padding: 4px; border-bottom: 1px solid #555; }
QDialog, QMessageBox { background-color: #2b2b2b; color: #ffffff; }
QPlainTextEdit, QTextEdit, QLineEdit, QListView, QTreeView, QTableView {
    background-color: #1e1e1e; color: #ffffff; border: 1px solid #555; }
QToolTip { background-color: #3c3c3c; color: #ffffff; border: 1px solid #6a6a6a; }
)";

QPalette dark_palette()
{
    QPalette palette;
    // These shades repeat those of the style sheet: #2b2b2b for windows, #1e1e1e for text fields
    // and lists, #3c3c3c for bars. A change to one has to be made in both places, or sheet-styled
    // and palette-painted widgets will differ.
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor button(0x3c, 0x3c, 0x3c);
    const QColor text(0xff, 0xff, 0xff);
    const QColor muted(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xff, 0x60, 0x60));
    // Styles draw bevels and frames with these five roles, so they run from light to dark, with
    // the button color #3c3c3c between Midlight and Mid.
    palette.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    palette.setColor(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a));
    palette.setColor(QPalette::Mid, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    // Dark enough for white selected text to read at 5:1.
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x6b, 0xb5));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xff));
    // Setting a role without naming a group writes it for all groups, disabled included. The gray
    // for disabled text must therefore come last, or the white set above would replace it.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, muted);
    }
    return palette;
}

} // namespace

namespace application_theme {

void apply(bool dark)
{
    // The instance is null before the application is created, and the cast also gives null for a
    // QCoreApplication without widgets. In both cases the call does nothing.
    auto* application = qobject_cast<QApplication*>(QApplication::instance());
    if (application == nullptr) {
        return;
    }
    QApplication::setPalette(dark ? dark_palette() : QApplication::style()->standardPalette());
    // The sheet is set in both directions, because one left over from the dark theme would go on
    // painting dark over the standard palette.
    application->setStyleSheet(dark ? dark_style_sheet : "");
}

} // namespace application_theme
