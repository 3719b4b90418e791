// The thinking driver.
#include "search/search_engine.h"

void Think() {}
