#pragma once

#include "binding/kernel_library.h"
#include "dialogs/curve_editing/curve_choice.h"
#include "gui/message_boxes.h"
#include "support/json.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EntityLifecycleManager;
class QLabel;
class QVBoxLayout;

// What the curve editing dialogs share: the kernel (the main window's, or one of their own when
// made without a window), registration of new curves, the shown failures, and picking that ends
// with the dialog however it ends.
class CurveEditDialog : public QDialog {
    Q_OBJECT

public:
    ~CurveEditDialog() override;

    // The last failure or warning shown to the user (empty when none).
    QString last_message() const { return last_message_; }

    VellaroApplication* cad_app = nullptr;
    SafeTolvane* kernel = nullptr;
    // The information box a finished run reports through, and the Yes/No question (No the
    // default) a run asks before it changes the model; tests answer them without a nested loop.
    message_boxes::Notice show_information;
    message_boxes::QuestionSink ask_question;

protected:
    // The curves listed are `entities` when given, else the main window's model.
    CurveEditDialog(const QString& title, VellaroApplication* app, const EntityTable* entities);

    // A curve choice under `title`, placed in the form and stopped when the dialog ends.
    CurveChoice* add_curve_choice(const QString& title, CurveChoice::Mode mode = CurveChoice::Mode::single);
    QVBoxLayout* form() const { return form_; }
    // The heading, the hint under the parameters and the row of the run and Cancel buttons.
    void add_heading(const QString& text);
    void add_hint(const QString& text);
    QPushButton* add_buttons(const QString& run_text);

    // Whether the loaded library exports every one of `names`, so that the dialog can say what the
    // kernel does not offer before it asks.
    bool kernel_offers(std::initializer_list<std::string_view> names) const;
    // The kernel's text for its last failure, or `fallback`.
    std::string kernel_reason(const std::string& fallback) const;

    // Hands a new kernel curve to the registry; when the registry refuses it (or there is none)
    // the curve is deleted from the kernel, so that nothing unseen stays behind.
    bool register_new_curve(int handle, const std::optional<std::string>& entity_type = std::nullopt);
    // Registers the result, or shows that the `what` could not be added (the kernel's curve is gone
    // again) and returns false.
    bool add_result(int handle, const QString& what, const std::optional<std::string>& entity_type = std::nullopt);
    // The choice's curve, or none after showing "Invalid input: No curve selected".
    std::optional<int> chosen_curve(const CurveChoice* choice);
    // The curves of two choices, or none after showing why they do not make a pair.
    std::optional<std::pair<int, int>> chosen_pair(const CurveChoice* first, const CurveChoice* second);
    // Deletes a curve the registry never saw.
    void discard_kernel_curve(int handle);
    // Deletes a model curve (entity and kernel object), as Replace modes do after registering.
    bool delete_model_curve(int handle);

    // Runs a kernel call that may take long on a worker thread, with a progress box (after one
    // second) whose Cancel waits for the call and deletes the curve it made. The call's result,
    // or none when the user cancelled.
    std::optional<int> run_cancellable(const QString& label, std::function<int()> body);
    // The same for a call that takes the kernel's progress callback: the box shows its share and
    // Cancel stops the kernel at its next step, which then keeps nothing.
    std::optional<int> run_with_progress(const QString& label, std::function<int(tolvane_progress_callback, void*)> body);

    // Shows the failure in a box over the dialog (without blocking) and keeps it for tests.
    void show_failure(const QString& text, const QString& title = QStringLiteral("Error"));
    void show_warning(const QString& text);

    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Deletes a curve a cancelled run made after all.
    std::function<void(int)> curve_discarder() const;
    void show_box(bool critical, const QString& title, const QString& text);
    void stop_picking();

    std::unique_ptr<SafeTolvane> own_kernel_;
    std::vector<CurveChoice*> choices_;
    QVBoxLayout* form_ = nullptr;
    QString last_message_;
    const EntityTable* entities_ = nullptr;
};
