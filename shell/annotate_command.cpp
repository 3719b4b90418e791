// annotate FILE [SECONDS] [OUT]: every game of a PGN file searched position by
// position and written annotated to OUT (its work is done in tools/). The
// file is written beside OUT under a temporary name and takes OUT's name only
// once every game is in it. Also the command-line form, velta annotate.
#include "shell/annotate_command.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/bitboards.h"
#include "eval/evaluate.h"
#include "platform/system.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/console.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/table_commands.h"
#include "shell/variant.h"
#include "shell/work_input.h"
#include "tools/annotator.h"

namespace {

const double DEFAULT_SECONDS = 1.0;

// Input during the searches: quit ends the program (after the command has
// cleaned up), exit stops the command, other lines are dropped; at the end
// of input the command finishes its work.
struct AnnotateInput {
  bool ended = false;
  bool stop = false;
};
AnnotateInput s_input;

void PollAnnotateInput(SharedSearch& shared) {
  if (s_input.ended || s_input.stop || !InputAvailable()) return;
  static char line[LINE_BUFFER];
  if (!ReadInputLine(line)) {
    s_input.ended = true;
    return;
  }
  switch (WorkRequestOf(line)) {
    case END_PROGRAM: g_quitRequested = true; [[fallthrough]];
    case STOP_WORK:
      s_input.stop = true;
      shared.Stop();
      break;
    case NO_REQUEST: break;
  }
}

// FILE with "-annotated" before its .pgn (or after it when it has none).
std::string DefaultOutput(const std::string& file) {
  const size_t n = file.size();
  if (n > 4 && strncasecmp(file.c_str() + n - 4, ".pgn", 4) == 0)
    return file.substr(0, n - 4) + "-annotated" + file.substr(n - 4);
  return file + "-annotated.pgn";
}

// A decimal above zero, the whole word.
bool ReadSeconds(const char* word, double& seconds) {
  char* end = nullptr;
  seconds = strtod(word, &end);
  return end != word && *end == 0 && seconds > 0 && seconds < 1e6;
}

}  // namespace

namespace {

// The command; false when it wrote nothing (bad input, a stop).
bool Annotate(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) {
    Out("usage: annotate FILE [SECONDS] [OUT]\n");
    return false;
  }
  const std::string input = word;
  AnnotateSettings settings;
  settings.seconds = DEFAULT_SECONDS;
  settings.chess960 = g_chess960;
  std::string output;
  // After the file: the seconds (a number), the output (any other word), and
  // depth=N for tests (a fixed depth instead of the time).
  for (int i = 2; GetWord(line, i, word, sizeof word); ++i) {
    double seconds = 0;
    if (strncmp(word, "depth=", 6) == 0) {
      settings.depth = ParseIntClamped(word + 6);
      if (settings.depth < 1) settings.depth = 1;
      if (settings.depth > LAST_DEPTH) settings.depth = LAST_DEPTH;
    } else if (i == 2 && (isdigit(static_cast<unsigned char>(word[0])) || strchr("+-.", word[0]))) {
      if (!ReadSeconds(word, seconds)) {
        Out("annotate: %s is no number of seconds above 0\n", word);
        return false;
      }
      settings.seconds = seconds;
    } else if (output.empty()) {
      output = word;
    } else {
      Out("annotate: %s: one output file only\n", word);
      return false;
    }
  }
  if (output.empty()) output = DefaultOutput(input);

  FILE* file = OpenTextFile(input.c_str(), "r");
  if (!file) {
    Out("annotate: cannot read %s\n", input.c_str());
    return false;
  }
  std::vector<PgnGame> games;
  int lineNumber = 1;
  PgnGame game;
  while (ReadPgnGame(file, game, lineNumber)) games.push_back(game);
  const bool readError = ferror(file) != 0;
  fclose(file);
  if (readError) {
    Out("annotate: cannot read %s\n", input.c_str());
    return false;
  }
  if (games.empty()) {
    Out("annotate: no games in %s\n", input.c_str());
    return false;
  }

  const std::string temporary = output + ".part";
  FILE* out = OpenTextFile(temporary.c_str(), "w");
  if (!out) {
    Out("annotate: cannot write %s\n", output.c_str());
    return false;
  }
  Out("annotate: %d game%s of %s, %s per position, to %s\n", int(games.size()),
      games.size() == 1 ? "" : "s", input.c_str(),
      settings.depth > 0 ? ("depth " + std::to_string(settings.depth)).c_str()
                         : (std::to_string(settings.seconds).substr(0, 5) + " s").c_str(),
      output.c_str());

  AnnotateConsole console;
  console.m_out = Out;
  console.m_hooks.m_poll = PollAnnotateInput;
  // A search too short to reach its own poll still looks at the input once.
  console.m_searchStarts = PollAnnotateInput;
  console.m_stopped = [] { return s_input.stop; };
  s_input = AnnotateInput();
  const bool done = AnnotateGames(g_search, games, out, settings, console);
  const bool written = fflush(out) == 0 && ferror(out) == 0;
  const bool closed = fclose(out) == 0;

  if (!done) {
    std::remove(temporary.c_str());
    if (!g_quitRequested) Out("annotate: stopped; %s not written\n", output.c_str());
    return false;
  }
  bool renamed = written && closed && std::rename(temporary.c_str(), output.c_str()) == 0;
#ifdef _WIN32
  // Windows renames onto no existing file.
  if (written && closed && !renamed) {
    std::remove(output.c_str());
    renamed = std::rename(temporary.c_str(), output.c_str()) == 0;
  }
#endif
  if (!renamed) {
    std::remove(temporary.c_str());
    Out("annotate: cannot write %s\n", output.c_str());
    return false;
  }
  Out("annotate: %d game%s written to %s\n", int(games.size()), games.size() == 1 ? "" : "s",
      output.c_str());
  return true;
}

}  // namespace

void CmdAnnotate(const char* line) { Annotate(line); }

int AnnotateFromCommandLine(int argc, char** argv) {
  g_protocol = CONSOLE;
  g_noHighlight = true;
  ReadIniFile();
  InitBoardTables();
  InitHashKeys();
  InitSearchEngine(g_search);
  ApplyIniOptions(INI_THREADS);
  ApplyIniOptions(INI_TABLE);
  if (const char* syzygyPath = IniGetText("SyzygyPath")) SetSyzygyPath(syzygyPath);
  InitEvalTables();
  std::string line = "annotate";
  for (int i = 2; i < argc; ++i) line += std::string(" ") + argv[i];
  const bool written = Annotate(line.c_str());
  SetThreads(g_search, 1);
  return written ? 0 : 1;
}
