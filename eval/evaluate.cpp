// Static evaluation.
#include "eval/evaluate.h"

void InitEvalTables() {}
int Position::Evaluate(int, int) const { return 0; }
