// Zebra stripes following the camera: one interaction event recomputes the texture coordinates of
// every stripe actor. Four spheres of about 50,000 tessellation points each (200,000 in all) are
// striped; each iteration turns the camera and sends one interaction event, in milliseconds per
// event, for the view-dependent and the spherical pattern. The dialog's construction is timed too.

#include "analysis/zebra_analysis_dialog.h"
#include "analysis/zebra_stripe_renderer_vtk.h"

#include <benchmark/benchmark.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkInteractorObserver.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace {

// A VTK sphere has theta * (phi - 2) + 2 points, here 224 * 222 + 2 = 49,730, or 198,920 for the
// four.
constexpr int sphere_resolution = 224;

// A scene without a render window: nothing is drawn, so the events measure computation alone. The
// stripes are declared after the renderer and interactor they work with and are therefore
// destroyed before them.
struct StripedScene {
    explicit StripedScene(const std::string& pattern)
    {
        renderer->GetActiveCamera()->SetPosition(0.0, -12.0, 4.0);
        stripes = std::make_unique<VTKZebraStripeRenderer>(renderer);
        stripes->set_interactor(interactor);
        // The benchmark depends on this switch, as its events are meant to trigger a recomputation
        // each time.
        stripes->set_real_time_updates(true);
        VTKZebraStripeRenderer::StripeUpdate update;
        update.pattern_type = pattern;
        update.rotation_angle = 91.0;
        // The pattern is set while no sphere is striped yet, so each sphere gets its stripes from
        // the final parameters.
        stripes->update_stripe_parameters(update);
        for (int i = 0; i < 4; ++i) {
            auto sphere = vtkSmartPointer<vtkSphereSource>::New();
            // Centres 3 apart with VTK's default radius of 0.5 keep the spheres from touching.
            sphere->SetCenter(3.0 * i, 0.0, 0.0);
            sphere->SetThetaResolution(sphere_resolution);
            sphere->SetPhiResolution(sphere_resolution);
            // SetInputData() passes on the data as it is and does not run the source, so without
            // this call the mapper would get an empty sphere.
            sphere->Update();
            auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
            mapper->SetInputData(sphere->GetOutput());
            auto actor = vtkSmartPointer<vtkActor>::New();
            actor->SetMapper(mapper);
            points += sphere->GetOutput()->GetNumberOfPoints();
            surfaces.push_back(actor);
            // Each sphere is given its own id, 40000 to 40003, so that the four stay separate
            // entries.
            stripes->apply_zebra_to_surface(40000 + i, actor);
        }
    }

    vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
    vtkSmartPointer<vtkRenderWindowInteractor> interactor = vtkSmartPointer<vtkRenderWindowInteractor>::New();
    std::unique_ptr<VTKZebraStripeRenderer> stripes;
    std::vector<vtkSmartPointer<vtkActor>> surfaces;
    vtkIdType points = 0;
};

void interaction_event(benchmark::State& state, const std::string& pattern)
{
    StripedScene scene(pattern);
    // A borrowed pointer; the interactor owns the style and lives as long as the scene.
    vtkInteractorObserver* style = scene.interactor->GetInteractorStyle();
    for (auto _ : state) {
        // One degree around the focal point per event, so the view direction has changed whenever
        // the stripes are recomputed. A full circle takes 360 iterations.
        scene.renderer->GetActiveCamera()->Azimuth(1.0);
        style->InvokeEvent(vtkCommand::InteractionEvent);
    }
    state.counters["points"] = static_cast<double>(scene.points);
}

void BM_InteractionEventReflection(benchmark::State& state)
{
    // This is the view-dependent pattern, whose stripes change as the camera turns.
    interaction_event(state, "horizontal");
}
BENCHMARK(BM_InteractionEventReflection)->Unit(benchmark::kMillisecond);

void BM_InteractionEventSpherical(benchmark::State& state)
{
    interaction_event(state, "spherical");
}
BENCHMARK(BM_InteractionEventSpherical)->Unit(benchmark::kMillisecond);

void BM_DialogOpens(benchmark::State& state)
{
    // Qt reads the platform when QApplication is constructed, so both variables must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // QApplication keeps references to argc and argv, so they must outlive it. Everything is
    // static because the library may call this function several times while it looks for an
    // iteration count, and a process can have only one QApplication.
    static int argc = 1;
    static char name[] = "bench_zebra";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    for (auto _ : state) {
        ZebraAnalysisDialog dialog;
        dialog.show();
        // Lets the events queued by show() run, so the timing covers more than construction.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DialogOpens)->Unit(benchmark::kMillisecond);

} // namespace
