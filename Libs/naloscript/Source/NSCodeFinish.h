// Code finishing for callables built from statement trees, and the peephole
// optimiser that rewrites a code block in rounds until nothing changes.
#pragma once

#include "NSStatement.h"

#include <cstdint>

class CNSCodeBlock;
class CNSFunction;

// Generates the code of a callable (functions, event handlers, overrides):
// the locals' initialisers, the simplified body, the default result into R0
// for a callable with a result, the final return, then OptimizeCode. The
// callable's code block must be empty. Answers false, and leaves the block
// empty, when a part of the tree failed to simplify (error 1000).
bool FinishCode(CNSFunction& a_Callable, CNSBlockPtr a_Body);

// The eight peephole rules at every position, in rounds, each round followed
// by the dead-code pass; every rewrite is written to the script log.
void OptimizeCode(CNSCodeBlock& a_Code);

// Deletes the instructions that no path from position 0 reaches (position 0
// always stays); answers how many were deleted.
int32_t RemoveDeadCode(CNSCodeBlock& a_Code);
