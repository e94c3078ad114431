#pragma once

class QDialog;
class VellaroApplication;

// Makes a new boundary tool over the application's kernel binding for the Tools-menu command
// "Boundary Visualization Tool...", which shows it non-modally; the application keeps it among
// its active dialogs until it closes.
QDialog* open_boundary_visualization_tool(VellaroApplication& application);
