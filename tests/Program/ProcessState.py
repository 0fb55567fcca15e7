"""What the signal tests read of a running program in /proc."""
import os


def all_threads_in(pid, states):
    """True when every thread of pid is in one of the one-letter states (the
    field after the command's name in /proc/PID/task/TID/stat); False when
    the process is gone or a thread can no longer be read."""
    try:
        tasks = os.listdir(f'/proc/{pid}/task')
        return all(open(f'/proc/{pid}/task/{t}/stat').read().rsplit(')', 1)[1].split()[0] in states
                   for t in tasks)
    except OSError:
        return False
