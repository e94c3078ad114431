#pragma once

class VellaroApplication;

// The Tools-menu command "Boundary Visualization Tool...": opens a new boundary tool over the
// application's kernel binding, non-modally; the dialog is released when it closes.
bool show_boundary_visualization_tool(VellaroApplication& application);
