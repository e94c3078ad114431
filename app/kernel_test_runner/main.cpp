// quorlin_kernel_test_runner <kernel library> <test type> <baseline folder>
// Runs one self-test or regression suite of the kernel in this process and reports on standard
// output. Exit status 0 when the test passed, 1 when it failed, 2 when the library cannot be
// loaded or the arguments are wrong. The test type "load" only loads the library.
#include "kernel_test_runner/kernel_test_runner.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: quorlin_kernel_test_runner <kernel library> <test type> <baseline folder>" << std::endl;
        return 2;
    }
    KernelTestRunner runner(argv[1], argv[3]);
    if (!runner.load_library()) {
        return 2;
    }
    const std::string test_type = argv[2];
    if (test_type == "load") {
        std::cout << "✅ Native Library loaded from " << argv[1] << std::endl;
        return 0;
    }
    return runner.run(test_type) ? 0 : 1;
}
