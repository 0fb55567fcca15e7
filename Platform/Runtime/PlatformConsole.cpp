// Console keys through termios: the terminal is switched to key-at-a-time
// input without echo for the duration of each call and restored afterwards,
// so the rest of the program sees the terminal as it was.
#include "Runtime/PlatformConsole.h"

#include <poll.h>
#include <termios.h>

#include <cerrno>

namespace
{
// Key-at-a-time, no echo, Enter as carriage return; signals (Ctrl+C) stay
// on. False when the descriptor's terminal cannot be set.
bool EnterRaw(int a_Fd, termios& a_Saved)
{
    // A job in the background does not own the keyboard of its controlling
    // terminal (and changing the terminal there would stop the process).
    const pid_t foreground = ::tcgetpgrp(a_Fd);
    if (foreground != -1 && foreground != ::getpgrp())
        return false;
    if (::tcgetattr(a_Fd, &a_Saved) != 0)
        return false;
    termios raw = a_Saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps keys typed before the call.
    return ::tcsetattr(a_Fd, TCSANOW, &raw) == 0;
}

void Restore(int a_Fd, const termios& a_Saved)
{
    ::tcsetattr(a_Fd, TCSANOW, &a_Saved);
}
} // namespace

int PlatformKbHit(int a_Fd)
{
    if (!::isatty(a_Fd))
        return 0;
    termios saved;
    if (!EnterRaw(a_Fd, saved))
        return 0;
    pollfd p{a_Fd, POLLIN, 0};
    int n;
    do
        n = ::poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    Restore(a_Fd, saved);
    return n > 0 && (p.revents & POLLIN) ? 1 : 0;
}

int PlatformGetCh(int a_Fd)
{
    if (!::isatty(a_Fd))
        return -1;
    termios saved;
    if (!EnterRaw(a_Fd, saved))
        return -1;
    unsigned char key = 0;
    ssize_t n;
    do
        n = ::read(a_Fd, &key, 1);
    while (n < 0 && errno == EINTR);
    Restore(a_Fd, saved);
    return n == 1 ? key : -1;
}
