// The analysis loop of the analyze command.
#include "shell/shell.h"

void CmdAnalyze(const char*) {}
