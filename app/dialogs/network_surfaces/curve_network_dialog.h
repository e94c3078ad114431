#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFormLayout;
class QLabel;
class QListWidget;
class QSlider;
class QPushButton;
class QVBoxLayout;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;

// A list of the curves the model holds, each row carrying its handle (Qt::UserRole): the
// dialogs offer no curve the registry does not know.
QListWidget* model_curves_list(VellaroApplication* cad_app, const SafeTolvane& kernel);

// The resolution the view draws every surface at, whatever a dialog asks: the network dialogs
// show it, disabled, for their tessellation settings.
int view_surface_resolution(VellaroApplication* cad_app);
QString view_resolution_reason(const QString& resolution_text);

// What the dialogs building one surface through two families of curves share: the model's curves,
// the U and V lists filled from them or by picking in the view, a validation that asks the kernel
// itself (a trial build that is discarded) and the creation that registers the surface. Each
// dialog supplies the kernel construction.
class CurveNetworkDialog : public QDialog {
    Q_OBJECT
public:
    enum Family { u_family = 0, v_family = 1 };
    static constexpr int minimum_curves = 2;

    ~CurveNetworkDialog() override;

    void add_curves(Family family);
    void remove_curve(Family family);
    void clear_curves(Family family);
    void start_picking(Family family);
    void cancel_picking();
    void on_curve_picked(int curve_handle);
    virtual void update_validation();
    // Builds the surface in the kernel and deletes it again: the kernel's own check of the network.
    void validate_network();
    void create_surface();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::array<std::vector<int>, 2> selected_curves;
    std::array<QListWidget*, 2> family_lists;
    std::array<QPushButton*, 2> pick_buttons;
    QListWidget* available_curves_list;
    QLabel* u_count_label;
    QLabel* v_count_label;
    QLabel* status_label;
    QLabel* picking_status_label;
    QPushButton* validate_button;
    QPushButton* create_button;
    // Made by the dialogs that show a tessellation quality; null otherwise.
    QSlider* quality_slider = nullptr;
    QLabel* quality_label = nullptr;
    surface_curve_dialogs::MessageSink show_message;

protected:
    CurveNetworkDialog(VellaroApplication* cad_app, const QString& title, const QString& heading,
                       const QString& family_note);
    // Adds the dialog's own settings between the curve lists and the validation group; called once
    // by the subclass's constructor before `finish_layout`.
    QVBoxLayout* main_layout() const { return layout_; }
    void finish_layout();
    // The "Tessellation Quality:" row: the view draws every surface at its own display resolution,
    // whatever a dialog asks, so the slider holds that resolution, disabled with the reason, and
    // `value_text` writes it beside the slider.
    void add_tessellation_quality(QFormLayout* form, int low, int high, const std::function<QString(int)>& value_text);
    // The kernel construction for the current lists: a surface handle above 0, else 0 or a
    // negative code; `what` names the surface in messages.
    virtual int build_surface() = 0;
    virtual QString surface_name() const = 0;
    // The entity type the model records the surface under; none lets the kernel name it.
    virtual std::optional<std::string> entity_type() const { return std::nullopt; }

    // The dialog's own reason why its last build made nothing (its settings, not the kernel);
    // empty when the kernel's last error says why. Cleared before each build.
    QString own_refusal;
    // Why the last build made nothing: the dialog's own reason, else the kernel's, or a plain text
    // when it gave none.
    QString build_refusal() const;

private:
    QWidget* create_family_column(Family family);

    QVBoxLayout* layout_;
    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* picking_;
    std::optional<Family> picking_family_;
};
