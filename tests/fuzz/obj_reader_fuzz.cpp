// libFuzzer target for the OBJ reader: the input bytes become a file that read_obj_mesh parses.
// A file it accepts must come back with every index naming a vertex and every coordinate finite,
// and must go through one Catmull–Clark step or be refused with a reason.

#include "interface/tolvane.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kVertexCapacity = 4096;
constexpr int kQuadCapacity = 4096;

// One scratch file per process, removed when the process ends.
class ScratchFile {
public:
    ScratchFile() : path("/tmp/tolvane_obj_fuzz_" + std::to_string(getpid()) + ".obj") {}
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { std::remove(path.c_str()); }

    const std::string path;
};

const std::string& scratchPath()
{
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::vector<double> vertices(3 * kVertexCapacity);
    std::vector<int> quads(4 * kQuadCapacity);
    int vertexCount = 0;
    int quadCount = 0;
    if (read_obj_mesh(scratchPath().c_str(), vertices.data(), kVertexCapacity, quads.data(), kQuadCapacity,
                      &vertexCount, &quadCount) != 1)
        return 0;
    if (vertexCount < 0 || vertexCount > kVertexCapacity || quadCount < 0 || quadCount > kQuadCapacity)
        std::abort();
    for (int k = 0; k < 4 * quadCount; ++k)
        if (quads[k] < 0 || quads[k] >= vertexCount)
            std::abort();
    for (int k = 0; k < 3 * vertexCount; ++k)
        if (!std::isfinite(vertices[k]))
            std::abort();
    if (vertexCount > 0 && quadCount > 0) {
        std::vector<double> refined(3 * (vertexCount + 8 * quadCount));
        std::vector<int> refinedQuads(4 * 4 * quadCount);
        int refinedVertices = 0;
        int refinedQuadCount = 0;
        apply_catmull_clark_subdivision(vertices.data(), vertexCount, quads.data(), quadCount, refined.data(),
                                        static_cast<int>(refined.size() / 3), refinedQuads.data(),
                                        static_cast<int>(refinedQuads.size() / 4), &refinedVertices,
                                        &refinedQuadCount);
    }
    return 0;
}
