// STEP import of 500 bicubic faces as a general writer writes them: a 25 × 20 grid of 8 × 8
// B-spline patches meeting along their sides, one open shell in a shape representation of a
// product, every edge shared by the two faces beside it, its curve in space the patches' common
// row of control points and a parameter-space line on each face. Measured apart: parsing the
// text, reading it into faces (the text's whole reading), the import with the kernel trimming
// every face, and File › Import whole: that import and the document opened into the registry,
// which draws into an off-screen renderer. Times are whole operations, in seconds.

#include "bench_kernel.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/file_manager.h"
#include "exchange/step_exchange.h"
#include "exchange/step_parser.h"
#include "exchange/step_reader.h"
#include "exchange/step_text.h"
#include "support/file_io.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vtkNew.h>
#include <vtkRenderer.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The grid size sets every count below: 25 × 20 = 500 faces, 26 × 21 = 546 vertices and 525 + 520
// = 1,045 edges. The benchmarks compare their results with kColumns * kRows, while kNet, the
// control points per side, is tied to the knot vectors written out further down.
constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int kNet = 8;

class GeneralWriterFile {
public:
    // Builds the DATA section from the bottom up, since an entity can name only ids that add() has
    // already returned: surfaces first, then vertices, edges with their parameter-space lines,
    // faces, the shell and at last the product.
    GeneralWriterFile()
    {
        // Units #1 (millimetre) and #2 (radian) are named here but written by hand at the head of
        // DATA when the text is put together.
        const int context = add("(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" +
                                ref(add("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07)," + ref(1) +
                                        ",'distance_accuracy_value','confusion accuracy')")) +
                                ")) GLOBAL_UNIT_ASSIGNED_CONTEXT((" + ref(1) + "," + ref(2) +
                                ")) REPRESENTATION_CONTEXT('',''))");
        // Must be set before the first pcurve() call, which writes this id into each
        // parameter-space line; until then the member is 0 and the reference would read #0.
        plane_context_ = add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                             "REPRESENTATION_CONTEXT('2D SPACE',''))");
        // Filled row by row, so patch (I, J) sits at J * 25 + I; face_at below relies on this
        // order.
        std::vector<int> surfaces;
        for (int J = 0; J < kRows; ++J) {
            for (int I = 0; I < kColumns; ++I) {
                surfaces.push_back(patch(I, J));
            }
        }
        // One vertex per grid corner, shared by all edges that end there. The loops run one past
        // the last patch: position(25, J, 0, 0) has x = 250, the same as the last control point of
        // patch 24.
        std::vector<int> vertices;
        for (int J = 0; J <= kRows; ++J) {
            for (int I = 0; I <= kColumns; ++I) {
                vertices.push_back(add("VERTEX_POINT(''," + ref(point(position(I, J, 0, 0))) + ")"));
            }
        }
        // A row of vertices holds 26 entries and a row of faces 25, so the strides differ:
        // vertex(0, 1) is entry 26, face_at(0, 1) is entry 25.
        const auto vertex = [&](int I, int J) { return vertices[static_cast<std::size_t>(J * (kColumns + 1) + I)]; };
        const auto face_at = [&](int I, int J) { return surfaces[static_cast<std::size_t>(J * kColumns + I)]; };
        // Edges along u (at row J, from column I) and along v (at column I, from row J), each with a
        // parameter-space line on the faces beside it.
        std::vector<int> along_u, along_v;
        for (int J = 0; J <= kRows; ++J) {
            for (int I = 0; I < kColumns; ++I) {
                std::vector<int> pcurves;
                if (J < kRows) {
                    // The edge is the v = 0 side of the face above it; the last row, J = 20, has
                    // no such face.
                    pcurves.push_back(pcurve(face_at(I, J), {0, 0}, {1, 0}));
                }
                if (J > 0) {
                    // The same edge is the v = 1 side of the face below it, so an inner edge gets
                    // two lines and one on the border of the sheet gets one.
                    pcurves.push_back(pcurve(face_at(I, J - 1), {0, 1}, {1, 0}));
                }
                along_u.push_back(edge(vertex(I, J), vertex(I + 1, J), side(I, J, true), pcurves));
            }
        }
        for (int I = 0; I <= kColumns; ++I) {
            for (int J = 0; J < kRows; ++J) {
                std::vector<int> pcurves;
                if (I < kColumns) {
                    pcurves.push_back(pcurve(face_at(I, J), {0, 0}, {0, 1}));
                }
                if (I > 0) {
                    pcurves.push_back(pcurve(face_at(I - 1, J), {1, 0}, {0, 1}));
                }
                along_v.push_back(edge(vertex(I, J), vertex(I, J + 1), side(I, J, false), pcurves));
            }
        }
        std::string faces;
        for (int J = 0; J < kRows; ++J) {
            for (int I = 0; I < kColumns; ++I) {
                // For the face at I = 2, J = 1 the four entries are bottom 27, top 52, left 41 and
                // right 61.
                const int bottom = along_u[static_cast<std::size_t>(J * kColumns + I)];
                const int top = along_u[static_cast<std::size_t>((J + 1) * kColumns + I)];
                const int left = along_v[static_cast<std::size_t>(I * kRows + J)];
                const int right = along_v[static_cast<std::size_t>((I + 1) * kRows + J)];
                // The loop has to close head to tail. Edges are stored running towards greater u
                // or v, so bottom and right are taken forwards and top and left backwards: for
                // face (0, 0) that is (0, 0), (1, 0), (1, 1), (0, 1) and back to (0, 0).
                const int loop = add("EDGE_LOOP('',(" + oriented(bottom, true) + "," + oriented(right, true) + "," +
                                     oriented(top, false) + "," + oriented(left, false) + "))");
                const int bound = add("FACE_OUTER_BOUND(''," + ref(loop) + ",.T.)");
                faces += (faces.empty() ? "" : ",") +
                         ref(add("ADVANCED_FACE('',(" + ref(bound) + ")," + ref(face_at(I, J)) + ",.T.)"));
            }
        }
        const int shell = add("OPEN_SHELL('',(" + faces + "))");
        const int model = add("SHELL_BASED_SURFACE_MODEL('',(" + ref(shell) + "))");
        const int axis = add("AXIS2_PLACEMENT_3D(''," + ref(point({0, 0, 0})) + "," + ref(add("DIRECTION('',(0.,0.,1.))")) +
                             "," + ref(add("DIRECTION('',(1.,0.,0.))")) + ")");
        const int representation = add("MANIFOLD_SURFACE_SHAPE_REPRESENTATION('sheet',(" + ref(axis) + "," + ref(model) +
                                       ")," + ref(context) + ")");
        // From here on come the product entities; the last one ties the shape representation to
        // the product definition, so that the sheet belongs to a product.
        const int application = add("APPLICATION_CONTEXT('automotive design')");
        const int product = add("PRODUCT('sheet','sheet',''," + std::string("(") +
                                ref(add("PRODUCT_CONTEXT(''," + ref(application) + ",'mechanical')")) + "))");
        const int definition =
            add("PRODUCT_DEFINITION('design',''," + ref(add("PRODUCT_DEFINITION_FORMATION('',''," + ref(product) + ")")) +
                "," + ref(add("PRODUCT_DEFINITION_CONTEXT('part definition'," + ref(application) + ",'design')")) + ")");
        add("SHAPE_DEFINITION_REPRESENTATION(" + ref(add("PRODUCT_DEFINITION_SHAPE('',''," + ref(definition) + ")")) +
            "," + ref(representation) + ")");
        text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
               "FILE_NAME('sheet.stp','2024-01-01T00:00:00',(''),(''),'','','');\n"
               "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
               "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
               "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n" +
               body_ + "ENDSEC;\nEND-ISO-10303-21;\n";
        // The text is kept in memory as well as written out: the parse benchmark uses the string,
        // the others go through the file.
        file_io::write_text_atomically(path(), text);
    }

    // Both files lie in the temporary folder, which QTemporaryDir removes when this object is
    // destroyed.
    std::string path() const { return folder_.filePath("sheet.stp").toStdString(); }
    std::string document() const { return folder_.filePath("sheet.torvex").toStdString(); }

    std::string text;

private:
    using Vec = std::array<double, 3>;

    // Appends one entity and returns its id. Nested calls finish before the outer one, so parts
    // stand in the text ahead of what refers to them. Callers should use the returned id and not
    // count on particular numbers, because the order in which the operands of a string + are
    // evaluated is not fixed.
    int add(const std::string& entity)
    {
        body_ += "#" + std::to_string(next_) + "=" + entity + ";\n";
        return next_++;
    }
    static std::string ref(int id) { return "#" + std::to_string(id); }
    static std::string real(double v) { return step_text::real(v); }
    int point(const Vec& p) { return add("CARTESIAN_POINT('',(" + real(p[0]) + "," + real(p[1]) + "," + real(p[2]) + "))"); }

    // Control point (i, j) of patch (I, J): patches meet along their sides, where they share
    // their rows of control points.
    static Vec position(int I, int J, int i, int j)
    {
        // Dividing by kNet - 1 = 7 puts the last control point exactly on the next patch's first:
        // i = 7 of patch 0 and i = 0 of patch 1 both give x = 10. The height depends on x and y
        // alone, so it agrees too.
        const double x = 10.0 * I + 10.0 * i / (kNet - 1);
        const double y = 10.0 * J + 10.0 * j / (kNet - 1);
        return {x, y, 2.0 * std::sin(0.05 * x) * std::cos(0.07 * y)};
    }
    // Multiplicities add up to 4 + 4 × 1 + 4 = 12 = 8 control points + degree 3 + 1. The same
    // lists are spelled out in patch(), so a change of kNet or of the degree must be made in both
    // places.
    static std::string knots() { return "(4,1,1,1,1,4),(0.,0.2,0.4,0.6,0.8,1.)"; }

    int patch(int I, int J)
    {
        // The outer list runs along u and the inner one along v, as STEP orders a surface's
        // control points. Each patch writes its own 64 points; neighbours share edges and
        // vertices, not these point entities.
        std::string rows;
        for (int i = 0; i < kNet; ++i) {
            std::string row;
            for (int j = 0; j < kNet; ++j) {
                row += (j == 0 ? "" : ",") + ref(point(position(I, J, i, j)));
            }
            rows += (i == 0 ? "(" : ",(") + row + ")";
        }
        return add("B_SPLINE_SURFACE_WITH_KNOTS('',3,3,(" + rows +
                   "),.UNSPECIFIED.,.F.,.F.,.F.,(4,1,1,1,1,4),(4,1,1,1,1,4),(0.,0.2,0.4,0.6,0.8,1.),"
                   "(0.,0.2,0.4,0.6,0.8,1.),.UNSPECIFIED.)");
    }

    // The side of patch (I, J) (or of the row or column past the last) at its start along u or v.
    int side(int I, int J, bool u)
    {
        // With end knots of multiplicity 4 the patch's boundary is the B-spline of its outermost
        // control points, so this curve lies exactly on the sides of both patches. Past the last
        // row, position(I, 20, k, 0) equals the last row of patch (I, 19).
        std::string points;
        for (int k = 0; k < kNet; ++k) {
            points += (k == 0 ? "" : ",") + ref(point(u ? position(I, J, k, 0) : position(I, J, 0, k)));
        }
        return add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points + "),.UNSPECIFIED.,.F.,.F.," + knots() + ",.UNSPECIFIED.)");
    }

    int pcurve(int surface, const std::array<double, 2>& from, const std::array<double, 2>& along)
    {
        // The direction has unit length and the vector magnitude 1, so the line crosses the
        // patch's 0 to 1 range at the same parameter as the curve in space.
        const int line = add("LINE(''," +
                             ref(add("CARTESIAN_POINT('',(" + real(from[0]) + "," + real(from[1]) + "))")) + "," +
                             ref(add("VECTOR(''," + ref(add("DIRECTION('',(" + real(along[0]) + "," + real(along[1]) + "))")) +
                                     ",1.)")) +
                             ")");
        return add("PCURVE(''," + ref(surface) + "," +
                   ref(add("DEFINITIONAL_REPRESENTATION('',(" + ref(line) + ")," + ref(plane_context_) + ")")) + ")");
    }

    int edge(int from, int to, int curve, const std::vector<int>& pcurves)
    {
        std::string listed;
        for (const int p : pcurves) {
            listed += (listed.empty() ? "" : ",") + ref(p);
        }
        // PCURVE_S1 names the first listed line as the preferred form, which also holds for border
        // edges with just one; the list must not be empty.
        const int geometry = add("SURFACE_CURVE(''," + ref(curve) + ",(" + listed + "),.PCURVE_S1.)");
        return add("EDGE_CURVE(''," + ref(from) + "," + ref(to) + "," + ref(geometry) + ",.T.)");
    }
    std::string oriented(int edge, bool forward)
    {
        // The two asterisks stand for the start and end vertices, which STEP derives from the edge
        // and the orientation flag.
        return ref(add("ORIENTED_EDGE('',*,*," + ref(edge) + "," + (forward ? ".T." : ".F.") + ")"));
    }

    QTemporaryDir folder_;
    std::string body_;
    int plane_context_ = 0;
    int next_ = 10;
};

// Made at the first call and shared by all the benchmarks; the reference stays valid until the
// program ends.
GeneralWriterFile& file()
{
    static GeneralWriterFile made;
    return made;
}

void BM_StepParse500BicubicFaces(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(step::parse(file().text).instances.size());
    }
}
BENCHMARK(BM_StepParse500BicubicFaces)->Unit(benchmark::kSecond)->Iterations(3);

void BM_StepRead500BicubicFaces(benchmark::State& state)
{
    for (auto _ : state) {
        const StepImport imported = read_step_text(file_io::read_text_file(file().path()));
        // A reading that loses faces would look faster, so anything but 500 ends the benchmark
        // with an error.
        if (imported.faces.size() != kColumns * kRows) {
            state.SkipWithError("not every face was read");
            return;
        }
    }
}
BENCHMARK(BM_StepRead500BicubicFaces)->Unit(benchmark::kSecond)->Iterations(3);

void BM_StepImport500BicubicFaces(benchmark::State& state)
{
    for (auto _ : state) {
        // A new importer for each pass, so that counts and refused faces do not carry over.
        SimpleSTEPImporter importer;
        importer.kernel = &bench_kernel();
        if (!importer.import_step_to_torvex(file().path(), file().document()) || importer.faces != kColumns * kRows) {
            // The first refused face says more than the general error, so it is reported when
            // there is one.
            state.SkipWithError(importer.refused_faces.empty() ? importer.last_error.c_str()
                                                                : importer.refused_faces.front().c_str());
            return;
        }
    }
}
BENCHMARK(BM_StepImport500BicubicFaces)->Unit(benchmark::kSecond)->Iterations(3);

// File › Import: the file imported and its document opened in place of the model.
void BM_StepImportAndOpen500BicubicFaces(benchmark::State& state)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    // All are static because a process may hold just one application object and this function can
    // be entered again.
    static int argc = 1;
    static char name[] = "bench_step_import";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    // Declared before the registry and the file manager, which are given pointers to it and to
    // each other, so that it is destroyed after them.
    vtkNew<vtkRenderer> renderer;
    EntityLifecycleManager registry{&bench_kernel()};
    registry.setup_vtk_integration(renderer, nullptr);
    CADFileManager files;
    files.set_model(&bench_kernel(), &registry);
    // The questions are answered in code so that the loop runs unattended; the document replaces
    // the current model.
    files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
    files.partial_open_notice = [](const std::string&) {};
    files.progress_prompt = [](const std::string&) -> DocumentProgress { return {}; };
    for (auto _ : state) {
        SimpleSTEPImporter importer;
        importer.kernel = &bench_kernel();
        if (!importer.import_step_to_torvex(file().path(), file().document())) {
            state.SkipWithError(importer.last_error.c_str());
            return;
        }
        if (!files.load_document_copy(file().document())) {
            state.SkipWithError(("the document did not open: " + files.last_open_summary).c_str());
            return;
        }
        // Checking and emptying the registry stay outside the measured time.
        state.PauseTiming();
        if (registry.entities.size() != kColumns * kRows) {
            state.SkipWithError("not every face came into the model");
            return;
        }
        // Handles are collected first so that nothing is deleted while the map is being walked.
        std::vector<int> opened;
        for (const auto& [handle, entity] : registry.entities) {
            opened.push_back(handle);
        }
        for (const int handle : opened) {
            registry.delete_entity(handle);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepImportAndOpen500BicubicFaces)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
