// UCI commands: uci, isready, setoption, position.
#include "shell/shell.h"

void CmdUci(const char*) { g_protocol = UCI; }
void CmdIsReady(const char*) {}
void CmdSetOption(const char*) {}
void CmdPosition(const char*) {}
