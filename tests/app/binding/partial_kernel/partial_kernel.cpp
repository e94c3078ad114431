// A kernel library that exports only the start-up functions and a few curve queries, as an older
// or partial kernel would: the binding must report the rest missing.
#include "interface/tolvane.h"

#include <cstring>
#include <vector>

namespace {

std::vector<int> curves;

int add_curve()
{
    curves.push_back(20000 + static_cast<int>(curves.size()));
    return curves.back();
}

} // namespace

int initialize_kernel(void) { return 1; }
void cleanup_kernel(void) { curves.clear(); }
int create_curve_line(double, double, double, double, double, double) { return add_curve(); }
int create_curve_circle(double, double, double, double, double, double, double) { return add_curve(); }
int create_arc(double, double, double, double, double, double, double, double, double) { return add_curve(); }
int create_curve_ellipse(double, double, double, double, double, double, double, double, double, double)
{
    return add_curve();
}
int create_curve_bezier_simple(void) { return add_curve(); }
int create_curve_bspline_simple(void) { return add_curve(); }
int create_surface_torus(double, double, double, double, double, double, double, double) { return -6; }

int get_curves_count(void) { return static_cast<int>(curves.size()); }
int get_curve_count(void) { return static_cast<int>(curves.size()); }

int get_all_curves(int* handles, int capacity)
{
    if (handles == nullptr || capacity < 1) {
        return -1;
    }
    int written = 0;
    for (; written < capacity && written < static_cast<int>(curves.size()); ++written) {
        handles[written] = curves[static_cast<std::size_t>(written)];
    }
    return written;
}

int get_curve_point_count(int) { return 0; }
int get_curve_points(int, double*, int) { return -1; }

int get_curve_info(int, char* buffer, int buffer_size)
{
    if (buffer == nullptr || buffer_size < 5) {
        return -1;
    }
    std::strcpy(buffer, "line");
    return 4;
}

int get_curve_degree(int) { return TOLVANE_ERROR_WRONG_KIND; }

// A mesh of three vertices whose second triangle names a vertex that does not exist; at
// resolution 3 the vertex count claims more than the caller's buffer holds.
int tessellate_surface(int, int resolution, double* vertices, int* vertex_count, int* indices, int* triangle_count)
{
    const double corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(vertices, corners, sizeof(corners));
    const int triangles[] = {0, 1, 2, 0, 2, 7};
    std::memcpy(indices, triangles, sizeof(triangles));
    *vertex_count = resolution == 3 ? 1000 : 3;
    *triangle_count = 2;
    return 0;
}

// One multi-patch surface, 40001, in a table of its own: a single quad of four vertices, handed
// out in new arrays that must come back through the release function.
namespace {
bool multi_patch_stored = true;
int multi_patch_arrays_out = 0;
}

// How many tessellation array pairs are handed out and not yet released; for the tests.
TOLVANE_API int partial_kernel_multi_patch_arrays_out(void) { return multi_patch_arrays_out; }

int get_g2_multi_patch_info(int surface, int* patches, int* faces)
{
    if (surface != 40001 || !multi_patch_stored) {
        return -1;
    }
    *patches = 1;
    *faces = 1;
    return 0;
}

int tessellate_g2_multi_patch_surface(int surface, int, double** vertices, int* vertex_count, int** triangles,
                                      int* triangle_count)
{
    if (surface != 40001 || !multi_patch_stored) {
        return -1;
    }
    *vertices = new double[12]{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    *vertex_count = 4;
    *triangles = new int[6]{0, 1, 2, 0, 2, 3};
    *triangle_count = 2;
    ++multi_patch_arrays_out;
    return 0;
}

void free_g2_multi_patch_tessellation(double* vertices, int* triangles)
{
    if (vertices != nullptr) {
        --multi_patch_arrays_out;
    }
    delete[] vertices;
    delete[] triangles;
}

// The surface counter has handed out 40000 to 40002.
int debug_get_surface_start_id(void) { return 40003; }

int delete_g2_multi_patch_surface(int surface)
{
    if (surface != 40001 || !multi_patch_stored) {
        return -1;
    }
    multi_patch_stored = false;
    return 0;
}

// Trimming stand-ins whose answers the caller picks, so that the binding's reading of each answer
// can be checked before the real kernel trims: the first boundary handle is the trim's result, and
// the second curve handle is the number of crossings, at x = 0, 1, 2, ...
TOLVANE_API int trim_curve_with_boundaries_c(int, const int* boundaries, int count, int, double)
{
    return count > 0 ? boundaries[0] : -1;
}

TOLVANE_API int get_curve_intersections_c(int, int crossings, double* out, int capacity, int)
{
    for (int i = 0; i < crossings && i < capacity; ++i) {
        double* record = out + 5 * i;
        record[0] = i;
        record[3] = 0.01 * i;
        record[4] = 0.5;
    }
    return crossings;
}
