// Velta.ini: one key and value per line, separated by spaces.
#pragma once

struct IniEntry {
  char key[257];
  char value[257];
  // The whole rest of the line after the key and the spaces behind it, less
  // trailing spaces and a carriage return: a value that may hold spaces.
  char text[513];
};

const int INI_CAPACITY = 256;
extern IniEntry g_ini[INI_CAPACITY];
extern int g_iniCount;

void ReadIniFile();
int IniGetInt(const char* key, int defaultValue);
double IniGetDouble(const char* key, double defaultValue);
// The text of key's line (see IniEntry::text), or nullptr without the key.
const char* IniGetText(const char* key);
