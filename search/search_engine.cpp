// The one search engine object.
#include "search/search_engine.h"

SearchEngine g_search;
