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
  for (int i = 0; i < g_iniCount; ++i)
    if (strlen(g_ini[i].key) > 256 || strlen(g_ini[i].value) > 256 || !g_ini[i].key[0] ||
        !g_ini[i].value[0] || strlen(g_ini[i].text) > 512 || !g_ini[i].text[0])
      abort();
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
