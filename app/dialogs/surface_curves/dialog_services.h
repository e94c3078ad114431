#pragma once

#include "gui/message_boxes.h"
#include "support/cad_entities.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class RunProgress;
class SafeTolvane;
class VellaroApplication;

// What the dialogs that make curves from surfaces share: the binding they compute with, the boxes
// they report through, and handing new kernel curves to the entity registry.
namespace surface_curve_dialogs {

// The boxes the dialogs report through; tests replace them to read a box without a nested loop.
using message_boxes::MessageSink;
using message_boxes::QuestionSink;
using message_boxes::message_boxes_for;
using message_boxes::questions_for;

// The application's binding; without an application a binding of the dialog's own, loaded and
// initialised, kept in `own`.
SafeTolvane& dialog_kernel(VellaroApplication* cad_app, std::unique_ptr<SafeTolvane>& own);

// The registry's entities, or an empty map without an application.
const std::map<int, VellaroSafeEntity>& model_entities(VellaroApplication* cad_app);

// Hands each new curve to the registry (which reads its type from the kernel unless `entity_type`
// names it: the kernel does not name every kind it builds) and refreshes the view and the entity
// browser once. Without an application the curves stay in the kernel only. Returns how many
// entities the registry made.
int register_curves(VellaroApplication* cad_app, const std::vector<int>& curve_handles,
                    const std::optional<std::string>& entity_type = std::nullopt);

// Deletes curves a cancelled or abandoned run made, so that it leaves nothing behind.
void discard_curves(SafeTolvane& kernel, const std::vector<int>& curve_handles);

// "20001, 20002" for the handles.
QString handle_list(const std::vector<int>& handles);

// The parts of the iso-curve and section-curve forms: the main layout with its bold heading, the
// "Results" box, and the row of the create button (returned) and Cancel (which rejects).
QVBoxLayout* form_layout(QDialog* dialog, const QString& heading);
QTextEdit* add_results_group(QVBoxLayout* layout);
QPushButton* add_create_row(QDialog* dialog, QVBoxLayout* layout, const QString& create_text);

// A decimal spin box with its range, value, decimals and step.
QDoubleSpinBox* number_box(double low, double high, double value, int decimals, double step = 1.0);

// Shows a pick's outcome in the status label for two seconds; a later text or `hide_status`
// wins over the pending hide.
void show_briefly(QLabel* label, const QString& text);
void hide_status(QLabel* label);

// Replaces the results box's text by the header and one line per curve made.
void show_run(QTextEdit* results_text, const QString& header, const QStringList& lines);
// After a cancelled run: deletes the curves it made and says so in the results box ("Cancelled:
// no " + `what` + " were kept"); true when the run was cancelled.
bool discard_if_cancelled(const RunProgress& progress, SafeTolvane& kernel, const std::vector<int>& made,
                          QTextEdit* results_text, const QString& what);
// A failure text that names the curves the run made before it.
QString failure_after(const QString& failure, const std::vector<int>& made);

} // namespace surface_curve_dialogs
