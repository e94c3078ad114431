#pragma once

#include <QGroupBox>
#include <QPointer>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class SafeTolvane;
class VellaroApplication;
class VellaroSafeEntity;

// The model's entity records by handle, as the entity registry keeps them.
using EntityTable = std::map<int, VellaroSafeEntity>;

// One curve (or, in multiple mode, several) of the model, chosen in a list of the registry's
// curves or by clicking it in the 3-D view. At most one choice in the whole application picks at
// a time: starting to pick ends the picking of any other choice.
class CurveChoice : public QGroupBox {
    Q_OBJECT

public:
    enum class Mode { single, multiple };

    // `app` may be null: the list then shows only the curves of `entities` and picking says that
    // it needs the main window.
    CurveChoice(const QString& title, VellaroApplication* app, SafeTolvane* kernel,
                const EntityTable& entities, Mode mode = Mode::single);
    ~CurveChoice() override;

    // Refills the list from the registry's curves of every curve kind, keeping the choice.
    void populate_available_curves(const EntityTable& entities);
    void on_curve_selection();
    void start_curve_picking();
    void cancel_curve_picking();
    // A handle clicked in the view: taken when the kernel knows it as a curve.
    void on_curve_picked(int curve_handle);

    bool is_picking() const { return picking_; }
    // The chosen curve (the first chosen one in multiple mode).
    std::optional<int> selected_curve() const;
    std::vector<int> selected_curves() const { return chosen_; }
    // Chooses the curve (in multiple mode: adds it), as a click in the list would.
    void choose(int curve_handle);
    // A refusal of the last pick (empty after an accepted one); shown under the list as well.
    QString last_refusal() const;

    QListWidget* curve_list = nullptr;
    QLabel* picking_status_label = nullptr;
    QPushButton* pick_curve_button = nullptr;
    // Entry i is the handle of row i.
    std::vector<int> curve_handles;

signals:
    void selection_changed();

private:
    // The list row of the handle, added (marked as picked) when the list does not hold it.
    int row_of(int curve_handle, const std::string& kernel_type);
    void set_refusal(const QString& text);

    // The main window may close before a dialog that is still being released.
    QPointer<VellaroApplication> app_;
    SafeTolvane* kernel_ = nullptr;
    Mode mode_ = Mode::single;
    bool picking_ = false;
    std::vector<int> chosen_;
    QLabel* refusal_label_ = nullptr;
};
