// Console keys for scripts: a key check that does not wait and a key read
// without echo, on the terminal of standard input (or of a given descriptor).
#pragma once

#include <unistd.h>

// Non-zero when a key press is waiting on the terminal; 0 at once otherwise,
// and always 0 when the descriptor is no terminal (there is no console) or
// the program runs as a background job of it.
int PlatformKbHit(int a_Fd = STDIN_FILENO);

// Waits for the next key on the terminal and returns it without echoing it;
// Enter comes as 13, as from a console. Returns -1 at once when the
// descriptor is no terminal or the program is a background job of it, and
// -1 when the terminal closes.
int PlatformGetCh(int a_Fd = STDIN_FILENO);
