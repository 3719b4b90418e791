// Velta.ini: one pair of key and value per line, separated by spaces.
#include "shell/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/numbers.h"
#include "platform/system.h"

IniEntry g_ini[INI_CAPACITY];
int g_iniCount = 0;

// Copies the word of text that starts at *pos (at most 256 characters kept)
// into out and moves *pos past it; false when only spaces are left.
static bool NextIniWord(const char*& pos, char* out) {
  while (*pos == ' ') ++pos;
  if (!*pos) return false;
  int n = 0;
  while (*pos && *pos != ' ') {
    if (n < 256) out[n++] = *pos;
    ++pos;
  }
  out[n] = 0;
  return true;
}

void ReadIniFile() {
  g_iniCount = 0;
  FILE* file = OpenTextFile("Velta.ini", "r");
  if (!file) return;
  char line[513];
  while (fgets(line, sizeof line, file)) {
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = 0;
    // A full table keeps its first pairs; later ones are not read.
    if (g_iniCount >= INI_CAPACITY) continue;
    IniEntry& entry = g_ini[g_iniCount];
    const char* pos = line;
    if (!NextIniWord(pos, entry.key)) continue;
    entry.value[0] = 0;
    while (*pos == ' ') ++pos;
    const char* text = pos;
    if (!NextIniWord(pos, entry.value)) continue;  // a key alone is no pair
    size_t textLength = strlen(text);
    while (textLength > 0 && (text[textLength - 1] == ' ' || text[textLength - 1] == '\r'))
      --textLength;
    memcpy(entry.text, text, textLength);
    entry.text[textLength] = 0;
    ++g_iniCount;
  }
  fclose(file);
}

static const IniEntry* FindIni(const char* key) {
  for (int i = 0; i < g_iniCount; ++i)
    if (strcmp(g_ini[i].key, key) == 0) return &g_ini[i];
  return nullptr;
}

int IniGetInt(const char* key, int defaultValue) {
  const IniEntry* entry = FindIni(key);
  return entry ? ParseIntClamped(entry->value) : defaultValue;
}

double IniGetDouble(const char* key, double defaultValue) {
  const IniEntry* entry = FindIni(key);
  return entry ? strtod(entry->value, nullptr) : defaultValue;
}

const char* IniGetText(const char* key) {
  const IniEntry* entry = FindIni(key);
  return entry ? entry->text : nullptr;
}
