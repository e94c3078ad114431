#pragma once

// The main of a benchmark program that opens the real window: a fresh home folder, so that no
// settings of the user take part, and the Qt application started before the benchmarks run.

#include "gui/vtk_view_widget.h"
#include "main/startup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>

inline int run_window_benchmarks(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8().constData(), 1);
    VtkViewWidget::set_default_surface_format();
    const auto application = setup_application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
