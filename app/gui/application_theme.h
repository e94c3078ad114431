#pragma once

// The look of the whole program. The dark theme goes on the QApplication (palette and style
// sheet), so that menus, dialogs, message boxes and docks opened anywhere share it, not only the
// widgets inside the main window.
namespace application_theme {

// The dark palette and style sheet, or Qt's standard palette and no style sheet.
void apply(bool dark);

} // namespace application_theme
