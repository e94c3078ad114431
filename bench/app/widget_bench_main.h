#pragma once

// The main of a benchmark program that measures widgets without opening the application's window:
// the Qt application is started before the benchmarks run.

#include <benchmark/benchmark.h>

#include <QApplication>

inline int run_widget_benchmarks(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
