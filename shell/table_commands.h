// The endgame tables as the interfaces set them: the folders to load, the
// probing options and the console's table probe.
#pragma once

// Loads the tables of the folders in paths (':' between folders; empty or
// "<empty>" unloads them) and prints the loader's lines, as "info string"
// lines under UCI.
void SetSyzygyPath(const char* paths);
