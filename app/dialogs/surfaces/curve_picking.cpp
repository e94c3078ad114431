/*
 * Lets a dialog take curves from clicks in the 3-D view as well as from combo boxes. Each button
 * is stored with its texts and handler; start makes one button active and gives the application a
 * callback, and deliver passes picks to the active button's handler. The active_ pointer is the
 * whole picking state: null means off, and cancelling clears it and restores the buttons. The free
 * functions turn registry curves into combo rows that carry handles, which is how a pick finds its
 * row.
 */
#include "dialogs/surfaces/curve_picking.h"

#include "core/application.h"
#include "entities/entity_lifecycle_manager.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace surface_dialogs {

// The dialog is the parent of both this object and the status label, so they are destroyed with
// it. The label is hidden until picking starts.
CurvePicking::CurvePicking(QDialog* dialog, VellaroApplication* cad_app)
    : QObject(dialog), dialog_(dialog), cad_app_(cad_app), status_(new QLabel(dialog))
{
    status_->setObjectName("picking_status_label");
    status_->setStyleSheet("color: palette(window-text); font-weight: bold;");
    status_->hide();
    // Accepted, rejected or closed: a dialog that has ended picks nothing.
    connect(dialog, &QDialog::finished, this, &CurvePicking::cancel_curve_picking);
}

void CurvePicking::add_button(QPushButton* button, const QString& idle_text, const QString& picking_text,
                              const QString& hint, std::function<void(int)> on_pick)
{
    button->setText(idle_text);
    roles_.push_back({button, idle_text, picking_text, hint, std::move(on_pick)});
    // One button both starts and cancels, depending on whether it is the active one at the moment
    // of the click.
    connect(button, &QPushButton::clicked, this, [this, button] {
        active_ == button ? cancel_curve_picking() : start(button);
    });
}

void CurvePicking::start(QPushButton* button)
{
    // Leaving before active_ is set keeps picking off and the buttons usable; only the message
    // appears.
    if (cad_app_ == nullptr) {
        status_->setText("Picking needs the application's 3-D view; choose the curve from the list.");
        status_->show();
        return;
    }
    // The active button stays enabled because it now cancels; disabling the others keeps a second
    // role from starting meanwhile.
    for (const Role& role : roles_) {
        role.button->setEnabled(role.button == button);
        if (role.button == button) {
            role.button->setText(role.picking_text);
            status_->setText(role.hint);
        }
    }
    status_->show();
    // Set before the callback is handed over, because deliver finds the role through it.
    active_ = button;
    // The application keeps the callback and may call it after the dialog is gone; the QPointer is
    // null by then and the pick is dropped.
    QPointer<CurvePicking> self(this);
    cad_app_->start_curve_picking_mode(dialog_, [self](int handle) {
        if (self != nullptr) {
            self->deliver(handle);
        }
    });
}

void CurvePicking::cancel_curve_picking()
{
    // Remembered before active_ is cleared, so the application's mode is stopped only if this
    // object started it. Repeated calls, or closing a dialog that never picked, just reset the
    // buttons.
    const bool was_picking = active_ != nullptr;
    active_ = nullptr;
    status_->hide();
    for (const Role& role : roles_) {
        role.button->setText(role.idle_text);
        role.button->setEnabled(true);
    }
    if (was_picking && cad_app_ != nullptr) {
        cad_app_->stop_curve_picking_mode();
    }
}

void CurvePicking::deliver(int handle)
{
    // With picking off, active_ is null and matches no role, so a late pick is ignored.
    const auto role = std::find_if(roles_.begin(), roles_.end(), [this](const Role& r) { return r.button == active_; });
    if (dialog_ == nullptr || role == roles_.end()) {
        return;
    }
    try {
        role->on_pick(handle);
    } catch (const CreationError& error) {
        // Picking goes on: the next click may hit a curve.
        status_->setText(error.text);
    } catch (const std::exception& error) {
        status_->setText(QString("Error processing picked curve: ") + error.what());
    }
}

void fill_curve_combo(QComboBox* combo, const std::vector<CurveChoice>& choices)
{
    combo->clear();
    for (const CurveChoice& choice : choices) {
        combo->addItem(choice.label, choice.handle);
    }
}

std::optional<int> chosen_handle(const QComboBox* combo)
{
    if (combo->currentIndex() < 0) {
        return std::nullopt;
    }
    return combo->currentData().toInt();
}

bool choose_handle(QComboBox* combo, int handle)
{
    // Without a match the current choice is left as it was.
    const int row = combo->findData(handle);
    if (row >= 0) {
        combo->setCurrentIndex(row);
    }
    return row >= 0;
}

std::vector<CurveChoice> model_curves(VellaroApplication* cad_app)
{
    const EntityLifecycleManager* registry = cad_app == nullptr ? nullptr : cad_app->entity_lifecycle_manager.get();
    return registry_curves(registry == nullptr ? nullptr : &registry->entities);
}

CurveChoice picked_curve(VellaroApplication* cad_app, int handle)
{
    // The registry is read again for each pick, so a curve made after the dialog opened is
    // accepted.
    for (CurveChoice& choice : model_curves(cad_app)) {
        if (choice.handle == handle) {
            return choice;
        }
    }
    throw CreationError{QString("Object %1 is not a curve of the model; pick a curve").arg(handle)};
}

QComboBox* add_curve_choice(QVBoxLayout* layout, const QString& title, CurvePicking& picking,
                            VellaroApplication* cad_app, const QString& idle_text, const QString& hint,
                            const QString& button_name)
{
    auto* group = new QGroupBox(title);
    auto* box = new QVBoxLayout(group);
    auto* combo = new QComboBox;
    fill_curve_combo(combo, model_curves(cad_app));
    auto* button = new QPushButton;
    button->setObjectName(button_name);
    box->addWidget(combo);
    box->addWidget(button);
    layout->addWidget(group);
    picking.add_button(button, idle_text, "Cancel Picking", hint, [cad_app, combo, &picking](int handle) {
        // This throws for anything but a model curve, before the combo is touched, and deliver
        // then leaves picking on.
        const CurveChoice choice = picked_curve(cad_app, handle);
        // A curve registered after the combo was filled has no row yet, so one is added and then
        // chosen.
        if (!choose_handle(combo, handle)) {
            combo->addItem(choice.label, choice.handle);
            choose_handle(combo, handle);
        }
        picking.cancel_curve_picking();
    });
    return combo;
}

// The role completes the message: "a profile curve" gives "Please select a profile curve".
int required_curve(const QComboBox* combo, const QString& role)
{
    const auto handle = chosen_handle(combo);
    if (!handle) {
        throw CreationError{"Please select " + role};
    }
    return *handle;
}

} // namespace surface_dialogs
