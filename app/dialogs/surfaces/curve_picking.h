#pragma once

#include "dialogs/surfaces/surface_dialog_support.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VellaroApplication;

namespace surface_dialogs {

// Picking curves in the 3-D view for a dialog. Each pick button starts the application's curve
// picking for its role and, while picking, cancels it; the other buttons wait meanwhile. Picks
// reach the role's handler only while the dialog exists and its picking is on; however the dialog
// ends, picking ends with it.
class CurvePicking : public QObject {
    Q_OBJECT
public:
    CurvePicking(QDialog* dialog, VellaroApplication* cad_app);

    // A pick button: idle text, text while picking, the status hint, and what a pick does.
    void add_button(QPushButton* button, const QString& idle_text, const QString& picking_text,
                    const QString& hint, std::function<void(int handle)> on_pick);
    void start(QPushButton* button);
    void cancel_curve_picking();
    bool is_picking() const { return active_ != nullptr; }
    QLabel* picking_status_label() const { return status_; }

private:
    struct Role {
        QPushButton* button;
        QString idle_text;
        QString picking_text;
        QString hint;
        std::function<void(int)> on_pick;
    };
    void deliver(int handle);

    QPointer<QDialog> dialog_;
    VellaroApplication* cad_app_;
    QLabel* status_;
    std::vector<Role> roles_;
    QPushButton* active_ = nullptr;
};

// A combo box of curves: one row per choice, the handle as the row's data.
void fill_curve_combo(QComboBox* combo, const std::vector<CurveChoice>& choices);
// The handle of the current row, or none.
std::optional<int> chosen_handle(const QComboBox* combo);
// Makes the row of `handle` current; false when the combo has no such row.
bool choose_handle(QComboBox* combo, int handle);
// The registry's curves, as the dialogs offer them.
std::vector<CurveChoice> model_curves(VellaroApplication* cad_app);
// A picked handle that names a curve of the model, else CreationError.
CurveChoice picked_curve(VellaroApplication* cad_app, int handle);

// A titled group holding a combo of the model's curves and its pick button (named
// `button_name`); a pick makes the picked curve the combo's choice and ends picking.
QComboBox* add_curve_choice(QVBoxLayout* layout, const QString& title, CurvePicking& picking,
                            VellaroApplication* cad_app, const QString& idle_text, const QString& hint,
                            const QString& button_name);
// The combo's curve, else CreationError "Please select <role>".
int required_curve(const QComboBox* combo, const QString& role);

} // namespace surface_dialogs
