/* A library for LD_PRELOAD whose start-up sends SIGTERM to its own process:
 * a signal that comes while the loader starts the shared libraries, after
 * the program's first instruction and before its main. */
#include <signal.h>
#include <unistd.h>

__attribute__((constructor)) static void SendTermAtLoad(void)
{
    kill(getpid(), SIGTERM);
}
