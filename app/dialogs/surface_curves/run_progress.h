#pragma once

#include "binding/kernel_library.h"

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QProgressDialog;
class QWidget;

// Progress of a run of several kernel calls, with a Cancel button; events are handled between
// steps, so the user can stop a long run. The window shows at once for runs of more than one
// step and closes when this object goes.
class RunProgress {
public:
    RunProgress(QDialog* parent, const QString& label, int steps);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Records that `done` steps are finished; false once the user has cancelled.
    bool advance(int done);
    bool cancelled() const;

private:
    QProgressDialog* dialog_ = nullptr;
};

// Runs one kernel call on a thread of its own, so the window stays live; when it takes longer than
// a second a window-modal progress window with Cancel shows. The kernel cannot be interrupted, so
// Cancel waits for the call and hands `discard` what it made (a result above 0); no value then.
// The same when the parent goes during the run: `discard` must then not reach into it, and the
// caller must check that it is still there before touching it.
std::optional<int> run_off_gui_thread(QWidget* parent, const QString& label, std::function<int()> body,
                                      const std::function<void(int)>& discard);

// The same for a kernel call that takes a progress callback: `body` hands the kernel the callback
// and its user pointer. The window shows the share the kernel reports, and Cancel asks the kernel
// to stop, so the call ends at its next step and keeps nothing; no value then. A call that ended
// before it heard the stop goes to `discard`.
std::optional<int> run_with_kernel_progress(QWidget* parent, const QString& label,
                                            std::function<int(tolvane_progress_callback, void*)> body,
                                            const std::function<void(int)>& discard);
