// Program start-up: configuration, log, strength options, banner, console,
// the precomputed tables in their fixed order, the book, and the command loop.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "board/bitboards.h"
#include "board/random.h"
#include "eval/evaluate.h"
#include "platform/standard_io.h"
#include "platform/system.h"
#include "search/error_model.h"
#include "shell/annotate_command.h"
#include "shell/bench_command.h"
#include "shell/book_commands.h"
#include "shell/config.h"
#include "shell/console.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {

// velta bench [depth]: the bench in a fresh state, without Velta.ini, book or
// log, on the default table and one thread.
int BenchFromCommandLine(int argc, char** argv) {
  const int depth = argc > 2 ? ParseIntClamped(argv[2]) : BENCH_DEPTH;
  g_protocol = UCI;  // no start-up lines
  InitBoardTables();
  InitHashKeys();
  InitSearchEngine(g_search);
  SetHashSize(g_search.m_shared.m_table, DEFAULT_HASH_MB);
  InitEvalTables();
  RunBench(depth < 1 ? 1 : depth > LAST_DEPTH ? LAST_DEPTH : depth, false);
  return 0;
}

const char USAGE[] =
    "Usage: velta              read commands from standard input: UCI, xboard or\n"
    "                          the console's own\n"
    "       velta bench [D]    search the bench positions to depth D (default %d)\n"
    "                          and print the node count\n"
    "       velta annotate FILE [SECONDS] [OUT]\n"
    "                          write the games of FILE annotated (default 1 s a\n"
    "                          position, OUT FILE-annotated.pgn)\n"
    "       velta --help       this text\n"
    "       velta --version    the version\n"
    "Velta.ini, book.bin and book.txt are read from the current folder.\n"
    "See velta(6).\n";

}  // namespace

// The program takes the command-line forms "bench [depth]", "annotate ...", "--help" and
// "--version"; any other arguments are passed over as they always were.
int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "bench") == 0) return BenchFromCommandLine(argc, argv);
  if (argc > 1 && strcmp(argv[1], "annotate") == 0) return AnnotateFromCommandLine(argc, argv);
  if (argc > 1 && strcmp(argv[1], "--help") == 0) {
    printf(USAGE, BENCH_DEPTH);
    return 0;
  }
  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    printf("velta %s\n", VELTA_VERSION);
    return 0;
  }

  ReadIniFile();
  if (IniGetInt("WriteLog", 0) != 0) g_log = OpenTextFile("velta.log", "a");

  ApplyIniOptions(INI_BEFORE_BANNER);  // the strength options and the move overhead

  // The terminal test comes below, so the banner is always highlighted.
  Highlight(true);
  Out("\n%s (%s)\n\n", ENGINE_NAME, ENGINE_DATE);
  Highlight(false);

  Out("init input...\n");
  if (!InputIsTerminal()) {
    g_noHighlight = true;
    IgnoreInterrupts();  // interfaces send SIGINT to their engines; it must not end us
  }
  // Output is written a line at a time, so that an interface never reads half
  // a line; a line still open (the console prompt) goes out before input is
  // read. Input stays unbuffered: nothing after a line is taken from the pipe.
  PrepareStandardStreams();

  InitBoardTables();
  InitHashKeys();  // from seed 42: the keys, and with them book files, never change
  InitSearchEngine(g_search);
  ApplyIniOptions(INI_THREADS);
  ApplyIniOptions(INI_TABLE);
  LoadStartupBook();
  // A Polyglot book and Syzygy table folders named in Velta.ini (the rest of
  // each line: paths with spaces).
  ApplyIniOptions(INI_AFTER_BOOK);
  g_randomState = uint32_t(time(nullptr));
  g_errorModelState = g_randomState;
  SeedErrorModel();
  g_position.SetStartPosition();
  InitEvalTables();
  CommandLoop();
  // quit: the helper threads end and are joined before the program ends.
  SetThreads(g_search, 1);
  return 0;
}
