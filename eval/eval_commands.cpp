// The eval, mirror and mt commands.
#include "shell/shell.h"

void CmdEval(const char*) {}
void CmdMirror(const char*) {}
void CmdMirrorTest(const char*) {}
