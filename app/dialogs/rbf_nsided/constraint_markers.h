#pragma once

#include "binding/fitting_results.h"

#include <QPointer>

#include <vtkSmartPointer.h>

#include <vector>

class EnhancedVTKWidget;
class vtkActor;

// The constraints an RBF patch build fed to the kernel, drawn in the view as temporary actors: a
// red sphere at every constraint position and a cyan arrow along every normal the kernel really
// imposed. Plain position samples carry no normal and get no arrow. The markers leave the view
// when replaced, cleared, or when this object goes.
class ConstraintMarkers {
public:
    explicit ConstraintMarkers(EnhancedVTKWidget* view);
    ~ConstraintMarkers();
    ConstraintMarkers(const ConstraintMarkers&) = delete;
    ConstraintMarkers& operator=(const ConstraintMarkers&) = delete;

    static constexpr double sphere_radius = 0.05;
    static constexpr double arrow_length = 0.2;

    // What one display drew.
    struct Drawn {
        int positions = 0;
        int arrows = 0;
        int without_normal = 0;
    };
    // Replaces the markers shown by those of the capture.
    Drawn show(const RbfConstraintCapture& capture);
    void clear();

    const std::vector<vtkSmartPointer<vtkActor>>& actors() const { return actors_; }

private:
    QPointer<EnhancedVTKWidget> view_;
    std::vector<vtkSmartPointer<vtkActor>> actors_;
};
