#include "dialogs/surface_curves/run_progress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// One kernel call on its own thread; the kernel serialises its calls itself.
class KernelRun : public QThread {
public:
    explicit KernelRun(std::function<int()> body)
        : body_(std::move(body))
    {
    }

    int result = -1;

protected:
    void run() override { result = body_(); }

private:
    std::function<int()> body_;
};

} // namespace

RunProgress::RunProgress(QDialog* parent, const QString& label, int steps)
{
    if (steps <= 1) {
        return;
    }
    dialog_ = new QProgressDialog(label, "Cancel", 0, steps, parent);
    dialog_->setObjectName("run_progress");
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    QCoreApplication::processEvents();
}

RunProgress::~RunProgress()
{
    delete dialog_;
}

bool RunProgress::advance(int done)
{
    if (dialog_ == nullptr) {
        return true;
    }
    dialog_->setValue(done);
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

bool RunProgress::cancelled() const
{
    return dialog_ != nullptr && dialog_->wasCanceled();
}

namespace {

// What the kernel's thread and the window share during a run with progress.
struct KernelProgress {
    std::atomic<int> permille{0};
    std::atomic<bool> stop{false};

    static int hear(double fraction, void* user)
    {
        auto* shared = static_cast<KernelProgress*>(user);
        shared->permille = int(1000.0 * fraction);
        return shared->stop ? 1 : 0;
    }
};

// Runs `body` on its own thread behind a window-modal progress window; with `shared`, the window
// shows its share and Cancel tells the kernel to stop.
std::optional<int> run_on_thread(QWidget* parent, const QString& label, std::function<int()> body,
                                 const std::function<void(int)>& discard, KernelProgress* shared)
{
    KernelRun run(std::move(body));
    const QPointer<QWidget> alive(parent);
    // On the heap: should the parent go during the run, it takes the progress window with it.
    const QPointer<QProgressDialog> progress =
        new QProgressDialog(label, QStringLiteral("Cancel"), 0, shared != nullptr ? 1000 : 0, parent);
    progress->setObjectName("kernel_run_progress");
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(1000);
    QEventLoop loop;
    // Queued: a call that ends before the loop starts still ends the loop.
    QObject::connect(&run, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QObject::connect(progress, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer poll;
    if (shared != nullptr) {
        QObject::connect(&poll, &QTimer::timeout, progress, [&] {
            if (!progress.isNull() && !progress->wasCanceled()) {
                progress->setValue(std::min(999, shared->permille.load()));
            }
        });
        poll.start(100);
    }
    run.start();
    progress->setValue(0);
    loop.exec();
    poll.stop();
    const bool cancelled = progress.isNull() || progress->wasCanceled() || alive.isNull();
    if (cancelled && shared != nullptr) {
        shared->stop = true;
    }
    if (!progress.isNull()) {
        progress->setLabelText(QStringLiteral("Cancelling..."));
    }
    run.wait();
    delete progress.data();
    if (cancelled) {
        if (run.result > 0) {
            discard(run.result);
        }
        return std::nullopt;
    }
    return run.result;
}

} // namespace

std::optional<int> run_off_gui_thread(QWidget* parent, const QString& label, std::function<int()> body,
                                      const std::function<void(int)>& discard)
{
    return run_on_thread(parent, label, std::move(body), discard, nullptr);
}

std::optional<int> run_with_kernel_progress(QWidget* parent, const QString& label,
                                            std::function<int(tolvane_progress_callback, void*)> body,
                                            const std::function<void(int)>& discard)
{
    KernelProgress shared;
    return run_on_thread(
        parent, label, [&] { return body(&KernelProgress::hear, &shared); }, discard, &shared);
}
