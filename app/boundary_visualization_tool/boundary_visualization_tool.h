#pragma once

#include "support/named_logger.h"

class QDialog;
class VellaroApplication;

// The boundary tool's console logger.
inline const NamedLogger boundary_tool_log("boundary_visualization_tool");

// Whether the constraint system's step widgets (configuration, optimisation settings, results)
// are all offered to the tool (step_widgets::offered); the first call logs the outcome.
bool constraint_widgets_available();

// Makes a new boundary tool over the application's kernel binding for the Tools-menu command
// "Boundary Visualization Tool...", which shows it non-modally; the application keeps it among
// its active dialogs until it closes.
QDialog* open_boundary_visualization_tool(VellaroApplication& application);

// Runs a new boundary tool modally, over the application's binding or, without an application,
// over one of its own; returns the dialog's result code.
int show_boundary_visualization_dialog(VellaroApplication* cad_app = nullptr);
