#pragma once

#include "binding/kernel_library.h"
#include "support/json.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QBoxLayout;
class QPushButton;
class QVBoxLayout;
class SafeTolvane;
class SurfaceChoice;
class VellaroApplication;

// What the surface-changing dialogs share: a heading, the surface choice, the operation's own
// controls, a button row, the kernel they call and the registration of what they make. Every way
// the dialog ends stops its picking.
class SurfaceEditDialog : public QDialog {
    Q_OBJECT

public:
    SurfaceEditDialog(const QString& title, const QString& choice_title, VellaroApplication* application);

    void done(int result) override;

    SurfaceChoice* surface_choice = nullptr;
    QPushButton* apply_button = nullptr;
    // The text of the last box the dialog showed, for the user log and for tests.
    QString last_message;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The layout between the surface choice and the buttons, for the operation's own controls.
    QVBoxLayout* controls_layout() const { return controls_; }
    // Adds the gray information lines and the apply / Cancel row; `apply` runs on the apply button.
    void finish_layout(const QStringList& information, const QString& apply_text);
    virtual void apply() = 0;

    // The binding of the loaded kernel, or none when no kernel library is bound.
    SafeTolvane* binding() const;
    // Whether a kernel library is bound and exports `function`, for refusing an operation the
    // kernel cannot do before asking it.
    bool kernel_offers(std::string_view function) const;
    std::optional<int> chosen_surface() const;
    // The chosen surface's handle for a parameter record; null when none is chosen.
    Json chosen_surface_value() const;
    // The kernel's last error text, empty when it has none.
    std::string kernel_error() const;

    void show_error(const QString& text);
    void show_warning(const QString& text);
    // The information box "Success" that reports what was made.
    void show_success(const QString& text);

    // Runs a long kernel call that takes the kernel's progress callback on a thread of its own,
    // behind a progress box (after one second) whose Cancel stops the kernel at its next step; the
    // kernel then keeps nothing and the dialog says so. The call's result, or none when cancelled.
    std::optional<int> run_with_progress(const QString& label, std::function<int(tolvane_progress_callback, void*)> body);

    // Hands each new kernel object to the entity registry. Objects the registry refuses are
    // deleted from the kernel again and left out of the result, so the model holds no object the
    // user cannot see. An empty `entity_type` lets the registry work the type out.
    std::vector<int> register_results(const std::vector<int>& handles, const std::string& entity_type);
    void delete_surfaces(const std::vector<int>& handles) const;
    void delete_curves(const std::vector<int>& handles) const;
    // Registers `made` and, when `replace` is set, only then takes `original` out of the model, so
    // that a failing registration keeps the original. False (with `made` deleted) on refusal.
    bool register_in_place_of(int original, int made, bool replace, const std::string& entity_type);
    // Takes registered results out of the model and the kernel again.
    void withdraw_registered(const std::vector<int>& handles) const;

    VellaroApplication* application_;

private:
    QVBoxLayout* controls_ = nullptr;
    QVBoxLayout* main_layout_ = nullptr;
};
