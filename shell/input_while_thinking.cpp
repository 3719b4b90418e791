// Lines that arrive while a search runs.
#include "shell/shell.h"

void ProcessInput() {}
