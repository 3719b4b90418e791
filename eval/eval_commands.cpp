// The eval, mirror and mt commands: the static score of the game position,
// its colour-flipped twin, and the colour-symmetry test over a file of
// positions.
#include <cstdio>
#include <cstring>

#include "shell/console.h"
#include "shell/shell.h"

void CmdEval(const char*) {
  Out("eval = %d\n", g_position.Evaluate(-INFINITY_SCORE, INFINITY_SCORE));
}

void CmdMirror(const char*) { g_position.FlipColors(); }

// Every position of the file must score the same for the side to move as its
// colour-flipped copy. Stops at the first that does not. The game position is
// the same afterwards as before, whatever the file held.
void CmdMirrorTest(const char* line) {
  static Position saved;  // large (move record): kept off the stack
  saved = g_position;

  char name[LINE_BUFFER];
  if (!GetWord(line, 1, name, sizeof(name))) return;

  FILE* file = std::fopen(name, "r");
  if (!file) {
    Out("Can't open file: %s\n", name);
    return;
  }

  char text[LINE_BUFFER];
  while (std::fgets(text, sizeof(text), file)) {
    // Only the last character: a CR before the LF stays.
    size_t length = std::strlen(text);
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
      text[length - 1] = '\0';
    Out("%s\n", text);

    g_position.ReadFEN(text);
    int e1 = g_position.Evaluate(-INFINITY_SCORE, INFINITY_SCORE);
    g_position.FlipColors();
    int e2 = g_position.Evaluate(-INFINITY_SCORE, INFINITY_SCORE);
    if (e1 != e2) {
      Out("Incorrect evaluation:\n");
      Out("e1 = %d\n", e1);
      Out("e2 = %d\n", e2);
      break;
    }
  }
  std::fclose(file);

  g_position = saved;
  Out("\n");
}
