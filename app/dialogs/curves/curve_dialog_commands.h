#pragma once

class VellaroApplication;

// The commands that open the curve and simple-solid creation dialogs: line, circle, arc,
// ellipse, cone, cube, NURBS and constrained fit run modal; the Bezier and B-spline dialogs stay
// open beside the view so that points can be picked in it.
namespace curve_dialog_commands {

void register_curve_dialog_commands(VellaroApplication& app);

} // namespace curve_dialog_commands
