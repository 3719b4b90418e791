// The table of the engine's options, the four interfaces made from it (the
// uci listing, xboard's feature lines, setoption and Velta.ini), and the
// settings behind them.
#include "shell/options.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "search/error_model.h"
#include "shell/book_play.h"
#include "shell/config.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/table_commands.h"
#include "shell/variant.h"
#include "tables/syzygy.h"

// --- Settings ------------------------------------------------------------------

void ResizeHash(double megabytes) {
  TranspositionTable& table = g_search.m_shared.m_table;
  const bool met = SetHashSize(table, megabytes);
  if (g_protocol != UCI) {
    Out("main hash: %8" PRIu64 " nodes = ", table.m_size);
    Out("%lf MB\n", HashMegabytes(table));
  } else if (!met) {
    // The console's line above shows the size kept; UCI has no line of its own.
    Out("info string hash: no memory for %g MB, %g MB kept\n", megabytes, HashMegabytes(table));
  }
}

int KnpsToNodeRate(long long knps) { return int(Clamp(knps * 1000, 0, INT_MAX)); }

int EloToNodeRate(int elo) {
  // Each 400 Elo is a factor of ten: 2500 gives 2000000, 1700 gives 20000.
  double rate = 200000.0 * pow(10.0, (double(elo) - 2100) * 0.0025);
  // Absurd Elo values saturate instead of overflowing the conversion.
  if (!(rate < double(INT_MAX))) return INT_MAX;
  return int(rate);
}

void SetStrengthElo(SearchLimits& limits, int elo) {
  if (elo >= NODE_RATE_ELO_FLOOR) {
    limits.nodeRate = EloToNodeRate(elo);
    limits.weakElo = 0;
  } else {
    limits.nodeRate = EloToNodeRate(NODE_RATE_ELO_FLOOR);
    limits.weakElo = elo > WEAKEST_ELO ? elo : WEAKEST_ELO;
  }
}

void SetStrengthKnps(SearchLimits& limits, int knps) {
  limits.limitStrength = true;
  limits.nodeRate = KnpsToNodeRate(knps);
  limits.weakElo = 0;
}

void ClearForNewGame() {
  ClearHash(g_search.m_shared.m_table);
  for (auto& worker : g_search.m_pool.m_workers) {
    ClearHistory(*worker);
    ClearKillers(*worker);
  }
}

namespace {

char s_opponent[256] = "";

}  // namespace

// The pointer stays valid, but the next SetOpponent changes the text behind it.
const char* Opponent() { return s_opponent; }

// --- The table -----------------------------------------------------------------

namespace {

enum OptionType { CHECK, SPIN, BUTTON, STRING };

// How a spin takes a value outside its advertised range: brought to the
// nearest end, or as it is, for the setting to read in its own way (Hash
// takes any size; LimitKNPS takes any rate, and 9999 changes nothing).
enum SpinRule { CLAMPED, OWN_RULE };

// What a setting receives.
struct OptionValue {
  const char* text;  // a string's text ("" for the others from Velta.ini)
  int number;        // a spin's value (clamped where it clamps); a check's 1 or 0
  double real;       // a spin's value as a floating-point number
};

// The option's key in Velta.ini (nullptr: none), when it is read, and what a
// missing key gives. The range of a clamped spin there reaches up to that
// default when the default lies above the advertised range.
struct IniForm {
  const char* key;
  IniStage stage;
  double missing;
};

// The option in xboard's settings dialog: its place among the feature lines
// (from 1; 0: not shown) and its type word there.
struct XboardForm {
  int place;
  const char* type;
};

struct EngineOption {
  const char* name;
  OptionType type;
  int defaultValue;  // a spin's number; a check's 1 (true) or 0 (false)
  int min, max;      // a spin's advertised range
  SpinRule rule;
  void (*set)(const OptionValue& value);
  IniForm ini;
  XboardForm xboard;
};

// The value of LimitKNPS that changes nothing: its default and the top of
// its range.
const int KNPS_UNCHANGED = 9999;

SearchLimits& Limits() { return g_search.m_shared.m_limits; }

void SetHash(const OptionValue& v) { ResizeHash(v.real); }
void SetMultiPV(const OptionValue& v) { g_search.m_shared.m_multiPV = v.number; }
void SetLimitStrength(const OptionValue& v) { Limits().limitStrength = v.number != 0; }
void SetElo(const OptionValue& v) { SetStrengthElo(Limits(), v.number); }
void SetLimitKnps(const OptionValue& v) {
  if (v.number != KNPS_UNCHANGED) SetStrengthKnps(Limits(), v.number);
}
// Fewer threads than asked for (no memory or no threads left for more): the
// search goes on with those it has, and one line says so.
void SetThreadCount(const OptionValue& v) {
  const int made = SetThreads(g_search, v.number);
  if (made < v.number)
    Out("%sthreads: only %d of %d could be started\n", InfoPrefix(), made, v.number);
}
void SetPonder(const OptionValue& v) { g_ponder = v.number != 0; }
void ClearHashButton(const OptionValue&) { ClearForNewGame(); }
void SetOwnBook(const OptionValue& v) { g_ownBook = v.number != 0; }
void SetBookFile(const OptionValue& v) { SetPolyglotBook(v.text); }
void SetChess960(const OptionValue& v) { SetChess960Mode(v.number != 0); }
void SetMoveOverhead(const OptionValue& v) { Limits().moveOverhead = v.number; }
void SetShowWdl(const OptionValue& v) { g_showWDL = v.number != 0; }
void SetAnalyseMode(const OptionValue& v) { g_analyseMode = v.number != 0; }
void SetOpponent(const OptionValue& v) { snprintf(s_opponent, sizeof s_opponent, "%s", v.text); }
void SetTablePath(const OptionValue& v) { SetSyzygyPath(v.text); }
void SetProbeDepth(const OptionValue& v) {
  g_search.m_shared.m_tableSettings.m_probeDepth = v.number;
}
void SetFiftyMoveRule(const OptionValue& v) {
  g_search.m_shared.m_tableSettings.m_useFiftyMoveRule = v.number != 0;
}
void SetProbeLimit(const OptionValue& v) {
  g_search.m_shared.m_tableSettings.m_probeLimit = v.number;
}

// The options in the order of the uci listing (the range column is read for
// spins only; a comment names the xboard command that does the same). Hash's
// advertised default describes the interface, not the state: the table keeps
// its size from start-up until a Hash value comes; UCI_Elo's likewise (2500
// from start-up).
// clang-format off
const EngineOption OPTIONS[] = {
  // name               type    default         min  max             range     setting           Velta.ini: key, when, if missing                 xboard: place, type
  {"Hash",              SPIN,   1,              1,   1024,           OWN_RULE, SetHash,          {"HashMB", INI_TABLE, DEFAULT_HASH_MB},           {}},  // memory
  {"MultiPV",           SPIN,   1,              1,   64,             CLAMPED,  SetMultiPV,       {},                                               {1, "-spin"}},
  {"UCI_LimitStrength", CHECK,  0,              0,   0,              CLAMPED,  SetLimitStrength, {"UCI_LimitStrength", INI_BEFORE_BANNER, 0},      {4, "-check"}},
  {"UCI_Elo",           SPIN,   2100,           600, 2400,           CLAMPED,  SetElo,           {"UCI_Elo", INI_BEFORE_BANNER, 2500},             {5, "-spin"}},
  {"LimitKNPS",         SPIN,   KNPS_UNCHANGED, 1,   KNPS_UNCHANGED, OWN_RULE, SetLimitKnps,     {"LimitKNPS", INI_BEFORE_BANNER, KNPS_UNCHANGED}, {6, "-spin"}},
  {"Threads",           SPIN,   1,              1,   MAX_THREADS,    CLAMPED,  SetThreadCount,   {"Threads", INI_THREADS, 1},                      {}},  // cores
  {"Ponder",            CHECK,  0,              0,   0,              CLAMPED,  SetPonder,        {},                                               {}},  // hard, easy
  {"Clear Hash",        BUTTON, 0,              0,   0,              CLAMPED,  ClearHashButton,  {},                                               {}},
  {"OwnBook",           CHECK,  1,              0,   0,              CLAMPED,  SetOwnBook,       {},                                               {2, "-check"}},
  {"BookFile",          STRING, 0,              0,   0,              CLAMPED,  SetBookFile,      {"BookFile", INI_AFTER_BOOK, 0},                  {3, "-file"}},
  {"UCI_Chess960",      CHECK,  0,              0,   0,              CLAMPED,  SetChess960,      {},                                               {}},  // variant
  {"Move Overhead",     SPIN,   0,              0,   5000,           CLAMPED,  SetMoveOverhead,  {"MoveOverhead", INI_BEFORE_BANNER, 0},           {7, "-spin"}},
  {"UCI_ShowWDL",       CHECK,  0,              0,   0,              CLAMPED,  SetShowWdl,       {},                                               {}},
  {"UCI_AnalyseMode",   CHECK,  0,              0,   0,              CLAMPED,  SetAnalyseMode,   {},                                               {}},
  {"UCI_Opponent",      STRING, 0,              0,   0,              CLAMPED,  SetOpponent,      {},                                               {}},
  {"SyzygyPath",        STRING, 0,              0,   0,              CLAMPED,  SetTablePath,     {"SyzygyPath", INI_AFTER_BOOK, 0},                {8, "-path"}},  // egtpath
  {"SyzygyProbeDepth",  SPIN,   1,              1,   100,            CLAMPED,  SetProbeDepth,    {},                                               {9, "-spin"}},
  {"Syzygy50MoveRule",  CHECK,  1,              0,   0,              CLAMPED,  SetFiftyMoveRule, {},                                               {10, "-check"}},
  {"SyzygyProbeLimit",  SPIN,   7,              0,   TB_MAX_PIECES,  CLAMPED,  SetProbeLimit,    {},                                               {11, "-spin"}},
};
// clang-format on

// A spin's number brought into its range (up to highest) where it clamps.
int Ranged(const EngineOption& option, int number, int highest) {
  if (option.rule != CLAMPED) return number;
  return int(Clamp(number, option.min, highest));
}

// A check is on for any value but "false" and "0".
bool IsTrue(const char* value) { return strcmp(value, "false") != 0 && strcmp(value, "0") != 0; }

// Sets a check or spin from its value word.
void SetFromWord(const EngineOption& option, const char* word) {
  OptionValue value = {word, 0, strtod(word, nullptr)};
  value.number =
      option.type == CHECK ? IsTrue(word) : Ranged(option, ParseIntClamped(word), option.max);
  option.set(value);
}

// The start of word number index of line (words separated by runs of spaces,
// counted as GetWord counts them) and its length; nullptr without it.
const char* FindWord(const char* line, int index, size_t& length) {
  const char* pos = line;
  for (int i = 0;; ++i) {
    while (*pos == ' ') ++pos;
    if (!*pos) return nullptr;
    length = strcspn(pos, " ");
    if (i == index) return pos;
    pos += length;
  }
}

// Whether word number index of line is the text of the given length.
bool WordIs(const char* line, int index, const char* text, size_t textLength) {
  size_t length = 0;
  const char* word = FindWord(line, index, length);
  return word && length == textLength && strncmp(word, text, length) == 0;
}

// Whether the words of line from the third on spell the option's name; next
// is then the number of the word after it.
bool NamesOption(const char* line, const char* name, int& next) {
  next = 2;
  for (const char* part = name; *part; ++next) {
    const size_t length = strcspn(part, " ");
    if (!WordIs(line, next, part, length)) return false;
    part += length;
    if (*part == ' ') ++part;
  }
  return true;
}

// The value of a string option: the rest of the line after "value " (it may
// hold spaces), less a carriage return; the "<empty>" that the option line
// shows as the default is the empty text.
std::string ValueText(const char* line) {
  const char* at = strstr(line, " value");
  if (!at) return std::string();
  at += 6;
  if (*at == ' ') ++at;
  std::string text(at);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text == "<empty>") text.clear();
  return text;
}

}  // namespace

void ListUciOptions() {
  static const char* const TYPE_WORDS[] = {"check", "spin", "button", "string"};
  for (const EngineOption& option : OPTIONS) {
    Out("option name %s type %s", option.name, TYPE_WORDS[option.type]);
    switch (option.type) {
      case CHECK: Out(" default %s", option.defaultValue ? "true" : "false"); break;
      case SPIN:
        Out(" default %d min %d max %d", option.defaultValue, option.min, option.max);
        break;
      case STRING: Out(" default <empty>"); break;
      case BUTTON: break;
    }
    Out("\n");
  }
}

void OfferXboardOptions() {
  for (int place = 1;; ++place) {
    const EngineOption* shown = nullptr;
    for (const EngineOption& option : OPTIONS)
      if (option.xboard.place == place) shown = &option;
    if (!shown) return;
    Out("feature option=\"%s %s", shown->name, shown->xboard.type);
    if (shown->type == SPIN)
      Out(" %d %d %d", shown->defaultValue, shown->min, shown->max);
    else if (shown->type == CHECK)
      Out(" %d", shown->defaultValue);
    else
      Out(" ");  // a file or folder: no default
    Out("\"\n");
  }
}

void SetOptionFromLine(const char* line) {
  for (const EngineOption& option : OPTIONS) {
    int next = 0;
    if (!NamesOption(line, option.name, next)) continue;
    if (option.type == BUTTON) {
      option.set(OptionValue{"", 0, 0});
    } else if (option.type == STRING) {
      if (!WordIs(line, next, "value", 5)) return;
      const std::string text = ValueText(line);
      option.set(OptionValue{text.c_str(), 0, 0});
    } else {
      static char word[LINE_BUFFER];
      if (GetWord(line, next + 1, word, sizeof word)) SetFromWord(option, word);
    }
    return;
  }
}

void SetOptionValue(const char* name, const char* value) {
  for (const EngineOption& option : OPTIONS)
    if (strcmp(option.name, name) == 0 && (option.type == CHECK || option.type == SPIN))
      SetFromWord(option, value);
}

void ApplyIniOptions(IniStage stage) {
  for (const EngineOption& option : OPTIONS) {
    if (option.ini.stage != stage || stage == INI_NOT_READ) continue;
    const char* key = option.ini.key;
    if (option.type == STRING) {
      if (const char* text = IniGetText(key)) option.set(OptionValue{text, 0, 0});
      continue;
    }
    const int missing = int(option.ini.missing);
    const int number = IniGetInt(key, missing);
    OptionValue value = {"", number != 0, IniGetDouble(key, option.ini.missing)};
    if (option.type == SPIN)
      value.number = Ranged(option, number, option.max > missing ? option.max : missing);
    option.set(value);
  }
}
