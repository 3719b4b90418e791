// The EPD test-suite runner.
#pragma once

#include <cstdio>

void RunEpdTest(FILE* file, int n, double seconds);
