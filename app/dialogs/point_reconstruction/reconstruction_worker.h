#pragma once

#include "support/json.h"

#include <QThread>

#include <atomic>

class SafeTolvane;
class VellaroApplication;

// Reconstructs a surface from a point cloud on its own thread, so the dialog stays responsive.
// It reads its parameter record (the dialog's copy), fits with the kernel's reconstruction
// engine or, on request, with surface engine 1, measures the points' distances to the result and
// delivers a record of measured values. A run that makes no surface fails; it never substitutes
// one. Interrupting it (requestInterruption) makes it emit nothing further and delete what it
// made; the surface of a completed run stays in the kernel until the dialog registers it.
class ZevovidOzidur4ReconstructionWorker : public QThread {
    Q_OBJECT

public:
    ZevovidOzidur4ReconstructionWorker(SafeTolvane* kernel, Json params, VellaroApplication* cad_app = nullptr);

    SafeTolvane* kernel;
    const Json params;
    VellaroApplication* cad_app;

    // The surface a completed run handed over with its record; 0 before and after a failure.
    int delivered_surface() const { return delivered_surface_; }

signals:
    void progress_updated(int percentage, const QString& message);
    void reconstruction_completed(const Json& result);
    void reconstruction_failed(const QString& error_message);

protected:
    void run() override;

private:
    Json reconstruct();
    void report(int percentage, const QString& message);

    // Written by the run only; read by the dialog once the thread has finished or delivered.
    std::atomic<int> delivered_surface_ = 0;
    int made_surface_ = 0;
};

// Strategy names of the dialog and the engine's strategy codes (0 global, 1 adaptive,
// 2 hierarchical, 3 constrained, 4 robust); an unknown name is global.
int reconstruction_strategy_code(const std::string& strategy);

// Control points per direction for automatic grid sizing: half the square root of the point
// count (one control point per four points, the most the kernel fits), held between 4 and 20.
int automatic_grid_size(std::size_t point_count);
