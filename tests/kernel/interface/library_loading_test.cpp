// The application reaches the kernel only through the shared library, resolving functions by name.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Kept loaded after the close, as the application keeps it: the kernel's registries live until
// the process ends, and unloading would turn what they hold into leaks.
class LoadedLibrary {
public:
    // RTLD_NOW makes the open itself fail on an unresolved symbol, not a later call, and
    // RTLD_LOCAL keeps the library's names out of the global scope, so they are reached through
    // this handle. A failed open leaves the handle null, which the tests must check with loaded()
    // before resolving.
    LoadedLibrary() : handle_(dlopen(TOLVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
    ~LoadedLibrary()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    // A copy would close the same handle a second time.
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    template <typename Function>
    Function* resolve(const char* name) const
    {
        // The cast is unchecked: the signature given by the caller has to match the exported
        // function exactly. A name that is not exported gives null.
        return reinterpret_cast<Function*>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

} // namespace

TEST(LibraryLoading, ResolvesTheFlatInterfaceByName)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.loaded()) << dlerror();

    auto* initialize = library.resolve<int()>("initialize_kernel");
    auto* version = library.resolve<int(char*, int)>("get_version_info");
    auto* lastError = library.resolve<int(char*, int)>("get_last_error");
    auto* deleteCurve = library.resolve<int(int)>("delete_curve");
    auto* nextSurface = library.resolve<int()>("get_next_surface_handle");
    // Every pointer is checked before the first call, since calling a null one would end the whole
    // test process.
    ASSERT_TRUE(initialize && version && lastError && deleteCurve && nextSurface);

    EXPECT_EQ(initialize(), 1);
    char text[128] = {};
    EXPECT_GT(version(text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("v1.0"), std::string::npos);
    // Nothing has been created through the loaded copy at this point, so 20000 names no curve.
    EXPECT_EQ(deleteCurve(20000), -3);
    EXPECT_EQ(nextSurface(), 40000) << "the loaded library has registries of its own";

    EXPECT_EQ(library.resolve<void>("_ZN12orn_internal12kernelMutexEv"), nullptr) << "internals stay hidden";
}

TEST(LibraryLoading, EveryDeclaredRegistryPointAndCurveFunctionIsExported)
{
    std::ifstream header(TOLVANE_PUBLIC_HEADER);
    ASSERT_TRUE(header.good());
    std::stringstream text;
    text << header.rdbuf();
    // The registry, point and curve sections come before the surface section.
    const std::string all = text.str();
    // If the marker is absent, find gives npos and the whole header is taken.
    const std::string ours = all.substr(0, all.find("/* Surfaces "));
    // Captures the last word before the opening parenthesis: "TOLVANE_API int f(" yields "f". \s
    // also matches line ends, so a declaration may be broken after its return type.
    const std::regex declaration(R"(TOLVANE_API\s+[\w\s\*]*?\b(\w+)\s*\()");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(ours.begin(), ours.end(), declaration); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    // Without this floor, a pattern that matched nothing would let the loop below pass on an empty
    // list.
    EXPECT_GT(names.size(), 100u);

    const LoadedLibrary library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    for (const auto& name : names)
        EXPECT_NE(library.resolve<void>(name.c_str()), nullptr) << name;

    auto* createLine = library.resolve<int(double, double, double, double, double, double)>("create_curve_line");
    auto* position = library.resolve<int(int, double, double*, double*, double*)>("evaluate_curve_position");
    const int line = createLine(0, 0, 0, 2, 4, 6);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(position(line, 0.5, &x, &y, &z), 0);
    // Halfway from (0,0,0) to (2,4,6) is (1,2,3), which doubles hold exactly.
    EXPECT_EQ(y, 2.0);
}
