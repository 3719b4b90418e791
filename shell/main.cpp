// Program start-up: configuration, log, strength options, banner, console,
// the precomputed tables in their fixed order, the book, and the command loop.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "board/bitboards.h"
#include "board/random.h"
#include "eval/evaluate.h"
#include "shell/book_commands.h"
#include "shell/config.h"
#include "shell/console.h"
#include "shell/options.h"
#include "shell/shell.h"

int main() {
  ReadIniFile();
  if (IniGetInt("WriteLog", 0) != 0) g_log = fopen("velta.log", "a");

  SearchLimits& limits = g_search.m_shared.m_limits;
  limits.limitStrength = IniGetInt("UCI_LimitStrength", 0) != 0;
  limits.nodeRate = EloToNodeRate(IniGetInt("UCI_Elo", 2500));
  int knps = IniGetInt("LimitKNPS", 9999);
  if (knps != 9999) {
    limits.limitStrength = true;
    limits.nodeRate = KnpsToNodeRate(knps);
  }

  // The terminal test comes below, so the banner is always highlighted.
  Highlight(true);
  Out("\n%s (%s)\n\n", ENGINE_NAME, ENGINE_DATE);
  Highlight(false);

  Out("init input...\n");
  if (!isatty(0)) {
    g_noHighlight = true;
    signal(SIGINT, SIG_IGN);  // interfaces send SIGINT to their engines; it must not end us
  }
  fflush(stdout);
  setbuf(stdout, nullptr);
  setbuf(stdin, nullptr);

  InitBoardTables();
  g_randomState = 42;  // the hash keys, and with them book files, never change
  InitHashKeys();
  InitSearchEngine(g_search);
  ResizeHash(IniGetDouble("HashMB", 32));
  LoadStartupBook();
  g_randomState = uint32_t(time(nullptr));
  g_position.SetStartPosition();
  InitEvalTables();
  CommandLoop();
  return 0;
}
