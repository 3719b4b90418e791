// The EPD test-suite runner.
#include "tools/epd_test.h"
#include "shell/shell.h"

void RunEpdTest(FILE*, int, double) {}
void CmdEpdTest(const char*) {}
