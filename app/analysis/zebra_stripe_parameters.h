#pragma once

#include <QColor>

#include <string>

// Every setting of the zebra-stripe analysis. The dialog owns one record and hands the same record
// (never a copy) to the manager and the renderer front, so all three see each edit at once; hold it
// through std::shared_ptr. Ranges are kept by the dialog's widgets; the record checks nothing.
struct ZebraStripeParameters {
    int stripe_count = 12;
    // Share of each stripe period drawn in the first colour.
    double stripe_thickness = 0.5;
    // "spherical", "horizontal", "vertical" or "cylindrical".
    std::string pattern_type = "spherical";
    // Degrees; 91 rather than 90 by design.
    double rotation_angle = 91.0;
    QColor color_1 = QColor(0, 0, 0);
    QColor color_2 = QColor(255, 255, 255);
    double contrast = 1.0;
    double reflection_intensity = 0.8;
    // Kept for the analysis settings; nothing draws with these four yet.
    double environment_distance = 1000.0;
    double blur_factor = 0.0;
    int mesh_resolution = 50;
    bool enable_realtime = true;
    bool show_surface_edges = false;
    bool highlight_discontinuities = true;
    double discontinuity_threshold = 0.1;
    double curvature_amplification = 1.0;
};
