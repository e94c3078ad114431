#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class VellaroApplication;

// What the Performance Monitor shows, read from the running application when the form opens.
// A figure the application does not measure has no value and is shown as "n/a".
struct PerformanceFigures {
    std::optional<std::size_t> entity_count;
    std::optional<int> kernel_curves;
    std::optional<int> kernel_surfaces;
    std::optional<double> resident_megabytes;
    std::optional<int> visible_control_points;
};
PerformanceFigures read_performance_figures(VellaroApplication* cad_app);

// Tools > Performance Monitor: the figures above, closed with "Close".
class PerformanceMonitorDialog : public QDialog {
    Q_OBJECT
public:
    explicit PerformanceMonitorDialog(VellaroApplication* cad_app = nullptr);
    VellaroApplication* cad_app = nullptr;
};

// Tools > Preferences... and Tools > Customize Interface...: the settings a later version will
// store, shown with their defaults. Nothing typed here is stored, and the form says so.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(VellaroApplication* cad_app = nullptr);
    VellaroApplication* cad_app = nullptr;
};

class InterfaceCustomizationDialog : public QDialog {
    Q_OBJECT
public:
    explicit InterfaceCustomizationDialog(VellaroApplication* cad_app = nullptr);
    VellaroApplication* cad_app = nullptr;
};

// The line under the settings forms.
inline constexpr const char* settings_not_stored_note = "These settings are not stored yet: nothing here changes the application.";
