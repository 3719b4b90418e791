// Endgame-table commands: loading the Syzygy folders, xboard's egtpath and
// the console's tb probe of the game position.
#include "shell/table_commands.h"

#include <cstring>
#include <string>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "tables/syzygy.h"

namespace {

void PrintTableLine(void*, const char* line) { Out("%s%s\n", InfoPrefix(), line); }

}  // namespace

void SetSyzygyPath(const char* paths) { LoadTables(paths, PrintTableLine, nullptr); }

// egtpath syzygy PATH: the rest of the line after the kind is the path.
// Other kinds of table are not read.
void CmdEgtPath(const char* line) {
  char kind[LINE_BUFFER];
  if (!GetWord(line, 1, kind, sizeof kind) || strcmp(kind, "syzygy") != 0) return;
  const char* at = strstr(line, "syzygy") + 6;
  while (*at == ' ') ++at;
  std::string path(at);
  while (!path.empty() && (path.back() == '\r' || path.back() == ' ')) path.pop_back();
  SetSyzygyPath(path.c_str());
}

// tb: the tables' value of the game position, "wdl W dtz D".
void CmdTb(const char*) {
  int wdl = 0, dtz = 0;
  if (!ProbeWDL(g_position, wdl) || !ProbeDTZ(g_position, dtz)) {
    Out("no table\n");
    return;
  }
  Out("wdl %d dtz %d\n", wdl, dtz);
}
