/*
 * Returns run_application's result unchanged as the process exit code.
 */
#include "main/startup.h"

int main(int argc, char** argv)
{
    return run_application(argc, argv);
}
