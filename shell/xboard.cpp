// xboard commands: xboard, protover, ping.
#include "shell/shell.h"

void CmdXboard(const char*) { g_protocol = XBOARD; }
void CmdProtover(const char*) {}
void CmdPing(const char*) {}
