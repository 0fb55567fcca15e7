// SIGINT and SIGTERM end the program in order at any moment from its first
// instruction on: they wait, blocked, until the program takes them (before
// the run starts, at each pass of the run loop, and when it tells the run's
// end), and the exit status tells the signal (128 + its number) whenever it
// came before the program told its end and nothing failed.
#pragma once

// Blocks both signals in the calling thread, so that they wait for the
// program to take them rather than end it by their default action. The
// program calls it before its first instruction (before static objects are
// made, before any thread); only a system call, so it is safe that early.
void KovoHoldStopSignals();

// Catches both signals for the rest of the program, and starts a run that
// no signal has come to yet; called first in a run, before it makes any
// thread. The signals wait, blocked, in every thread made after this until
// the program takes them, so that it knows exactly which came before it told
// the run's end. Only the first signal taken counts; signals that wait
// together are taken lowest number first (SIGINT before SIGTERM), as the
// system hands them: the order they were sent in is not kept. Once the
// first is taken a later one comes at once: it changes nothing while the
// ordered end has its time, and ends the program as the signal does by
// default when the ordered end has still not been told 10 seconds after the
// first signal (it hangs). Signals sent together never end the program.
void KovoCatchStopSignals();

// The first stop signal, taking those that wait; 0 when none came.
int KovoStopSignal();

// Whether a stop signal came, taken or still waiting for the program to
// take it; takes none, so that the program's passes and its end still see
// it as they do. Safe on any thread.
bool KovoStopSignalCame();

// The program tells the run's end now: returns the first stop signal that
// came before this call (0 when none). A signal after it is too late to
// change the exit status: it is ignored, and none ends the program.
int KovoCloseStopSignals();
