#pragma once

// Opening a dialog of the application on its current model: the dialog is built, shown and given
// one turn of the event loop, as when its command runs.

#include "core/application.h"
#include "entities/entity_lifecycle_manager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

template <typename Dialog>
void measure_dialog_opens(benchmark::State& state, VellaroApplication& window)
{
    for (auto _ : state) {
        Dialog dialog(&window);
        dialog.show();
        QCoreApplication::processEvents();
    }
    state.counters["entities"] = static_cast<double>(window.entity_lifecycle_manager->entities.size());
}

// The one model of a benchmark program, built on first use and kept for the whole run.
template <typename Model>
Model& shared_model()
{
    static Model shared;
    return shared;
}

// Opening `Dialog` on the program's shared model, as one benchmark.
template <typename Model, typename Dialog>
void dialog_opens_on_shared_model(benchmark::State& state)
{
    measure_dialog_opens<Dialog>(state, shared_model<Model>().window());
}
