#pragma once

#include <QDialog>

#include <memory>

class SafeTolvane;
class VellaroApplication;

// The forms of Analyze > Geometric Analysis > Measure Distance, Measure Angle and Measure Area.
// The measurements themselves are not built yet: each form names its tool, says so, and hands
// back only whether the user pressed "OK". Each is a window of its own (no parent widget).
class MeasurementForm : public QDialog {
    Q_OBJECT

public:
    MeasurementForm(const QString& title, const QString& info, VellaroApplication* cad_app);
    ~MeasurementForm() override;

    VellaroApplication* cad_app = nullptr;
    // The application's binding object, or one of the form's own when it has no application.
    SafeTolvane* kernel = nullptr;

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};

class DistanceMeasureDialog : public MeasurementForm {
    Q_OBJECT
public:
    explicit DistanceMeasureDialog(VellaroApplication* cad_app = nullptr);
};

class AngleMeasureDialog : public MeasurementForm {
    Q_OBJECT
public:
    explicit AngleMeasureDialog(VellaroApplication* cad_app = nullptr);
};

class AreaMeasureDialog : public MeasurementForm {
    Q_OBJECT
public:
    explicit AreaMeasureDialog(VellaroApplication* cad_app = nullptr);
};
