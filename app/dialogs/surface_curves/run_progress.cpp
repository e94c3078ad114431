#include "dialogs/surface_curves/run_progress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProgressDialog>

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
