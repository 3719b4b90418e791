// Transposition table.
#include "search/search_engine.h"

void SetHashSize(double) {}
void ClearHash() {}
void NewSearchAge() {}
