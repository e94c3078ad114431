// A kernel library whose comprehensive self-test never returns and which has no other self-test:
// it stands for a kernel that hangs, and for one that lacks the tests a group asks for.
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int run_comprehensive_kernel_tests()
{
    for (;;) {
        pause();
    }
}
