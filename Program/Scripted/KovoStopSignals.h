// SIGINT and SIGTERM end a run in order, at any time: the run loop's next
// pass sees the quit, and the exit status tells the signal (128 + its
// number) whenever it came before the program told the run's end.
#pragma once

// Catches both signals for the rest of the program, and starts a run that
// no signal has come to yet; called before the program makes any thread.
// The signals wait, blocked, in every thread made after this until the
// program takes them, so that it knows exactly which came before it told
// the run's end. Only the first signal counts. Once it is taken a later one
// comes at once: it changes nothing while the ordered end has its time, and
// ends the program as the signal does by default when the ordered end has
// still not been told 10 seconds after the first signal (it hangs). Signals
// sent together never end the program.
void KovoCatchStopSignals();

// The first stop signal, taking those that wait; 0 when none came.
int KovoStopSignal();

// The program tells the run's end now: returns the first stop signal that
// came before this call (0 when none). A signal after it is too late to
// change the exit status: it is ignored, and none ends the program.
int KovoCloseStopSignals();
