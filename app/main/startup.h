#pragma once

#include <QApplication>

#include <memory>

// Creates the Qt application from the process arguments and gives it the program's identity.
std::unique_ptr<QApplication> setup_application(int& argc, char** argv);

// The whole run: start-up, the event loop, and its result as the exit code (1 when start-up fails).
int run_application(int& argc, char** argv);
