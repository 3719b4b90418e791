// Velta.ini text into ReadIniFile (in a private working directory), then the
// look-ups start-up makes.
#include <cstring>

#include "fuzz_support.h"
#include "shell/config.h"
#include "shell/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorkDir();
  FuzzWriteFile("Velta.ini", data, size);
  ReadIniFile();
  if (g_iniCount < 0 || g_iniCount > INI_CAPACITY) abort();
  // The text (the rest of the line, less trailing spaces and carriage returns)
  // is empty only when the value is nothing but the carriage returns a line
  // "key \r" leaves; BookFile takes such a text for no book.
  for (int i = 0; i < g_iniCount; ++i) {
    const IniEntry& entry = g_ini[i];
    if (strlen(entry.key) > 256 || strlen(entry.value) > 256 || !entry.key[0] || !entry.value[0] ||
        strlen(entry.text) > 512)
      abort();
    if (!entry.text[0] && strspn(entry.value, "\r") != strlen(entry.value)) abort();
  }
  volatile int sink = IniGetInt("WriteLog", 0);
  sink = IniGetInt("UCI_LimitStrength", 0);
  sink = EloToNodeRate(IniGetInt("UCI_Elo", 2500));
  sink = IniGetInt("LimitKNPS", 9999);
  volatile double hash = IniGetDouble("HashMB", 32);
  if (const char* text = IniGetText("BookFile")) sink = text[0];
  (void)sink;
  (void)hash;
  return 0;
}
