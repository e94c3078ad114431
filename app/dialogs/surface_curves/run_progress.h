#pragma once

#include <QString>

class QDialog;
class QProgressDialog;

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
