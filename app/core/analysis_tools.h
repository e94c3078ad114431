#pragma once

#include <functional>
#include <string>

class QDialog;
class VellaroApplication;

// Windows of other components that the Analyze, Measure and Tools commands open: the zebra-stripe
// analysis, the boundary visualization tool, the measurement forms and the performance monitor.
// A component registers its opener under its class name when it is built into the application;
// until then its command says plainly that it is not available.
namespace analysis_tools {

// Makes the window to show; the command shows it (modal forms with exec, tools non-modal).
using DialogOpener = std::function<QDialog*(VellaroApplication& app)>;

// An empty opener withdraws the tool.
void register_tool(const std::string& name, DialogOpener opener);
// Null when no component has registered `name`.
const DialogOpener* find_tool(const std::string& name);

} // namespace analysis_tools
