#pragma once

#include <optional>
#include <string>
#include <string_view>

class vtkActor;
class vtkRenderer;

// The whole-view looks: each restyles every actor the renderer holds at that moment.
enum class DisplayMode { wireframe, hidden_line, shaded, shaded_edges, rendered };

// "wireframe", "hidden_line", "shaded", "shaded_edges" or "rendered"; no value for any other name.
std::optional<DisplayMode> display_mode_from_name(std::string_view name);
std::string display_mode_name(DisplayMode mode);
// The status line that announces the mode, e.g. "✅ Set wireframe mode".
std::string display_mode_message(DisplayMode mode);

// Sets only the settings that belong to the mode; colours, opacity and widths stay.
void apply_display_mode(vtkRenderer& renderer, DisplayMode mode);
// The same for one actor, e.g. one drawn after the mode was chosen.
void apply_display_mode(vtkActor& actor, DisplayMode mode);
