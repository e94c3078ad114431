#pragma once

#include "binding/kernel_results.h"

#include <vtkSmartPointer.h>

#include <QObject>

#include <string>
#include <vector>

class vtkActor;
class vtkRenderer;

// The spheres that Tools > Test Control Points draws: one of radius 0.1 per control point, green
// for curves and magenta for surfaces. A new report takes the previous report's spheres away
// first, so runs never pile up; `clear` takes them all away.
class ControlPointMarkers : public QObject {
    Q_OBJECT

public:
    explicit ControlPointMarkers(vtkRenderer* renderer, QObject* parent = nullptr);

    void add(const PointRows& points, const std::string& kind);
    void clear();
    std::size_t size() const { return actors_.size(); }

private:
    vtkRenderer* renderer_;
    std::vector<vtkSmartPointer<vtkActor>> actors_;
};
