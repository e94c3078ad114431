#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands of the dialogs and tools, which sit above the application object: the command
// wiring above them defines this, and the application calls it once while it registers its own
// commands, so that the application object includes nothing of the windows it opens.
void install_command_families(VellaroApplication& app, ActionDispatcher& dispatcher);
