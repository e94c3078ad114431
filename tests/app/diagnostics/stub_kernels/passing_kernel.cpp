// A kernel library whose every self-test passes: it stands for a kernel that exports the full
// suite, so that a regression run can succeed and write its baseline.
#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED int test_kernel_integration() { return 42; }
EXPORTED int run_quick_kernel_tests() { return 1; }
EXPORTED int run_all_kernel_tests() { return 1; }
EXPORTED int run_comprehensive_kernel_tests() { return 1; }
