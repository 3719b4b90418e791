// Program start-up: configuration, log, strength options, banner, console,
// the precomputed tables in their fixed order, the book, and the command loop.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "board/bitboards.h"
#include "board/random.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/search_engine.h"
#include "shell/config.h"
#include "shell/console.h"
#include "shell/shell.h"

int main() {
  ReadIniFile();
  if (IniGetInt("WriteLog", 0) != 0) g_log = fopen("velta.log", "a");

  SearchLimits& limits = g_search.m_limits;
  limits.limitStrength = IniGetInt("UCI_LimitStrength", 0) != 0;
  limits.nodeRate = EloToNodeRate(IniGetInt("UCI_Elo", 2500));
  int knps = IniGetInt("LimitKNPS", 9999);
  if (knps != 9999) {
    limits.limitStrength = true;
    long long rate = knps * 1000LL;  // clamped: a huge value means no real limit
    limits.nodeRate = rate > 2147483647LL ? 2147483647 : rate < 0 ? 0 : int(rate);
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
  SetHashSize(IniGetDouble("HashMB", 32));
  BookInit();
  g_randomState = uint32_t(time(nullptr));
  g_position.SetStartPosition();
  InitEvalTables();
  CommandLoop();
  return 0;
}
