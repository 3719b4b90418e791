// The commands that set search limits (go, st, sd, sn, time, limit).
#include "shell/shell.h"

void CmdGo(const char*) {}
void CmdLimit(const char*) {}
void CmdSd(const char*) {}
void CmdSn(const char*) {}
void CmdSt(const char*) {}
void CmdTime(const char*) {}
