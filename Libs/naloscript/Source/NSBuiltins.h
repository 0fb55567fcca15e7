// The library's twelve built-in functions (random numbers, time, console keys,
// text operations, console output), bound through NSBuiltinTable.
#pragma once

// Fills NSBuiltinTable once; later calls (every link pass) return at once.
void RegisterBuiltinFunctions();
