// Velta.ini: one key and value per line, separated by spaces.
#pragma once

struct IniEntry {
  char key[257];
  char value[257];
};

const int INI_CAPACITY = 256;
extern IniEntry g_ini[INI_CAPACITY];
extern int g_iniCount;

void ReadIniFile();
int IniGetInt(const char* key, int defaultValue);
double IniGetDouble(const char* key, double defaultValue);
