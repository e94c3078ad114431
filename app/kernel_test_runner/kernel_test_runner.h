#pragma once

#include <filesystem>
#include <string>

// The kernel's self-tests and regression suites, run in a process of their own so that the
// application's model is never touched: the runner loads the kernel library by path, looks each
// self-test function up by name when it needs it, and writes its report lines to standard output.
class KernelTestRunner {
public:
    KernelTestRunner(std::filesystem::path library_path, std::filesystem::path baseline_folder);
    ~KernelTestRunner();
    KernelTestRunner(const KernelTestRunner&) = delete;
    KernelTestRunner& operator=(const KernelTestRunner&) = delete;

    // Loads the library; false (with the loader's message printed) when it cannot be loaded.
    bool load_library();

    // The test of the given type ("basic", "quick", "full", "comprehensive", "extended",
    // "geometric", "quick_regression", "nurbs_foundation", "full_regression", "update_baseline");
    // false for a failed test and for an unknown type.
    bool run(const std::string& test_type);

    bool run_basic_integration_test();
    bool run_quick_tests();
    bool run_full_tests();
    bool run_comprehensive_tests();
    bool run_extended_tests();
    bool run_geometric_foundation_tests();
    bool run_quick_regression_tests();
    bool run_nurbs_foundation_tests();
    bool run_full_regression_tests();
    bool update_baseline();

private:
    template <typename Function>
    Function* find(const char* name) const;
    // A self-test export that answers 1 for a pass; no value when the library lacks it.
    int call_test_export(const char* name, bool& found) const;
    bool run_single_export_group(const char* heading, const char* name, const char* error_prefix,
                                 bool (KernelTestRunner::*fallback)());
    bool run_basic_and_comprehensive();
    bool curve_elevation_keeps_the_curve() const;
    bool surface_elevation_keeps_the_surface() const;

    std::filesystem::path library_path_;
    std::filesystem::path baseline_folder_;
    void* lib_ = nullptr;
};
