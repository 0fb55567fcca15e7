#!/usr/bin/env bash
# SIGINT and SIGTERM from the program's first moment on, and two of them at
# once. Signals already waiting when the program starts (blocked and sent by
# the starting process) end it before the run, in order: 128 + N with the
# line "ended in order after a signal before the run started; nothing was
# written" and no file of the data folder touched, as does SIGTERM sent by a
# preloaded library as the program loads; after the usage with
# --help; SIGINT's 130 when both wait; a wrong command line or a missing data
# folder keeps its own status and line. A signal sent at once, and 0, 10, 50
# and 150 ms after the program holds the signals, ends the program in order,
# before the run or in it, with a status and a closing line that agree; it
# may end it by the signal's default action only when the program had not
# yet held the signals (the system was still loading it), which the test
# reads from /proc before it sends. In play, SIGINT and SIGTERM that wait together (sent while the
# program is stopped) end it with 130 in either order; one sent after the
# program took the first changes nothing. Every outcome the test accepts is
# correct for the moment the signal landed, so the verdict does not depend on
# timing.
#   SignalAtStartTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-signal-at-start
demo_data
# A run that would go on for a long while (1000 frames of play) unless a
# signal ends it; a key script whose second line is faulty.
printf 'game 1000 F12\n' >"$work/play.keys"
printf 'game 5 F12\ngame x F12\n' >"$work/faulty.keys"

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")" python3 - "$kovo" "$work" <<'PY'
import os, re, signal, subprocess, sys, time
from ProcessState import all_threads_in

kovo, work = sys.argv[1], sys.argv[2]
# The runs start with the signals' default actions, whatever this test was
# started with (a shell's background job ignores SIGINT).
signal.signal(signal.SIGINT, signal.SIG_DFL)
INT, TERM = signal.SIGINT, signal.SIGTERM
names = {INT: 'SIGINT', TERM: 'SIGTERM'}
BEFORE = 'kovo: ended in order after a signal before the run started; nothing was written'
IN_RUN = re.compile(r"kovo: ended in order after a signal; logs: .*/KovoDebug0[1-5]\.log, .*")
play = ['--data', work, '--keys', os.path.join(work, 'play.keys'), '--step', '20', '-game']
failures = []

def fail(text):
    print('FAIL: ' + text)
    failures.append(text)

def closing_lines(text):
    return re.findall(r'^kovo: ended.*$', text, re.M)

def files():
    """What the data folder holds: a write (in place or by a rename) changes it."""
    seen = []
    for folder, _, names_ in os.walk(work):
        for name in names_:
            if name.endswith('.keys'):
                continue
            st = os.stat(os.path.join(folder, name))
            seen.append((os.path.relpath(os.path.join(folder, name), work), st.st_size, st.st_mtime_ns, st.st_ino))
    return sorted(seen)

def next_log():
    text = open(os.path.join(work, 'DAREVED.INI'), 'rb').read().decode('latin-1')
    number = int(re.search(r'^DebugFileNumber=(-?\d+)', text, re.M).group(1))
    log = os.path.join(work, 'KovoDebug%02d.log' % (number % 5 + 1))
    if os.path.exists(log):
        os.remove(log)
    return log

def logged(log, text):
    return os.path.exists(log) and text in open(log, 'rb').read()

def finish(p, name):
    try:
        out, _ = p.communicate(timeout=300)
    except subprocess.TimeoutExpired:
        p.kill()
        out, _ = p.communicate()
        fail(f'{name}: still running after 300 s')
    return p.returncode, out.decode('latin-1')

def signalled_in_run(name, status, text, log):
    """A run that a signal ended in order, in play or before it: the closing
    line and the debug log name the signal of the exit status."""
    if [l for l in closing_lines(text) if not IN_RUN.fullmatch(l)] or len(closing_lines(text)) != 1:
        return fail(f'{name}: exit {status}, but the closing lines are {closing_lines(text)}')
    n = status - 128
    line = f"Signal {n} ({names.get(n, '?')}) came before the run's end was told".encode()
    if not logged(log, line):
        fail(f'{name}: exit {status}, but the debug log does not say: {line.decode()}')
    if re.search(rb'caught (CNalo|VC|unknown)|Assertion fails', open(log, 'rb').read() if os.path.exists(log) else b''):
        fail(f'{name}: a failure was caught')

# Signals that wait as the program starts: sent to the starting process with
# both blocked, as a signal that came before the program's first instruction.
def waiting(sent):
    def start():
        signal.pthread_sigmask(signal.SIG_BLOCK, {INT, TERM})
        for s in sent:
            os.kill(os.getpid(), s)
    return start

# NAME | SIGNALS waiting | ARGUMENTS | STATUS | a line the output holds (a
# pattern) | the closing lines
cases = [
    ('SIGTERM waiting', [TERM], play, 143, None, [BEFORE]),
    ('SIGINT waiting', [INT], play, 130, None, [BEFORE]),
    ('SIGTERM and SIGINT waiting', [TERM, INT], play, 130, None, [BEFORE]),
    ('SIGINT and SIGTERM waiting', [INT, TERM], play, 130, None, [BEFORE]),
    ('--help', [TERM], ['--help'], 143, r'^usage: kovo ', [BEFORE]),
    ('a wrong command line', [TERM, INT], ['--data', work, '--bogus', '-game'], 2,
     r"^kovo: unknown option '--bogus'", []),
    ('a faulty key script', [TERM], ['--data', work, '--keys', os.path.join(work, 'faulty.keys'), '-game'], 2,
     r"^kovo: key script '.*faulty\.keys', line 2", []),
    ('a missing data folder', [INT], ['--data', os.path.join(work, 'nowhere'), '-game'], 1,
     r"^kovo: cannot enter the data folder '.*/nowhere'", []),
]
for name, sent, args, want, pattern, closing in cases:
    before = files()
    p = subprocess.Popen([kovo] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=waiting(sent))
    status, text = finish(p, name)
    if status != want:
        fail(f'{name}: exit status {status}, not {want}; the terminal said {text[-300:]!r}')
    if pattern and not re.search(pattern, text, re.M):
        fail(f'{name}: no line matching {pattern}; the terminal said {text[-300:]!r}')
    if closing_lines(text) != closing:
        fail(f'{name}: the closing lines are {closing_lines(text)}, not {closing}')
    if closing and not text.rstrip('\n').endswith(closing[-1]):
        fail(f'{name}: the closing line is not the last line: {text[-300:]!r}')
    if files() != before:
        fail(f'{name}: files of the data folder were written')

# A signal from a preloaded library's start-up (the test command names the
# library; by hand the build's layout finds it): it comes after the
# program's first instruction and before its main, when only the program's
# first act holds it. The library goes first: a sanitizer runtime loaded as
# a library of its own would refuse to come after it, so its check of the
# order is off.
preload = os.environ.get('KOVO_SIGNAL_AT_LOAD') or os.path.join(
    os.path.dirname(kovo), 'tests', 'Program', 'libkovo_signal_at_load.so')
if not os.path.exists(preload):
    fail(f'no library that signals at load: {preload}')
else:
    name = 'SIGTERM from a preloaded library'
    env = dict(os.environ, LD_PRELOAD=':'.join(filter(None, [preload, os.environ.get('LD_PRELOAD')])),
               ASAN_OPTIONS=':'.join(filter(None, [os.environ.get('ASAN_OPTIONS'), 'verify_asan_link_order=0'])))
    before = files()
    p = subprocess.Popen([kovo] + play, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    status, text = finish(p, name)
    if status != 128 + TERM or closing_lines(text) != [BEFORE]:
        fail(f'{name}: exit status {status}, not {128 + TERM} with the line "{BEFORE}"; '
             f'the terminal said {text[-300:]!r}')
    if files() != before:
        fail(f'{name}: files of the data folder were written')

# A signal sent at once (Popen returns once the program is executing), and
# 0, 10, 50 and 150 ms after the program holds the signals: once /proc shows
# both blocked, only an ordered end is right. Before that the system is still
# loading the program (and, in the test build, the sanitizers start, a few
# tenths of a second), and the signal may end it by its default action.
HELD = (1 << (INT - 1)) | (1 << (TERM - 1))

def held(pid):
    try:
        status = open(f'/proc/{pid}/status').read()
    except OSError:
        return False
    return int(re.search(r'^SigBlk:\s*([0-9a-f]+)', status, re.M).group(1), 16) & HELD == HELD

outcomes = {}
for delay in (None, 0, 0.01, 0.05, 0.15):
    for s in (TERM, INT):
        name = f'{names[s]} ' + ('at once' if delay is None else f'{delay * 1000:.0f} ms after the signals were held')
        log = next_log()
        before = files()
        p = subprocess.Popen([kovo] + play, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if delay is not None:
            # The process is not reaped before it is waited for: /proc/PID stays.
            while not held(p.pid) and p.poll() is None:
                time.sleep(0.0002)
            time.sleep(delay)
        was_held = held(p.pid)
        os.kill(p.pid, s)
        status, text = finish(p, name)
        if status == -s and not was_held:
            outcome = 'killed before the program held the signals'
        elif status == -s:
            fail(f'{name}: killed by the signal although the program held it')
            continue
        elif status == 128 + s and closing_lines(text) == [BEFORE]:
            outcome = 'ended before the run'
            if files() != before:
                fail(f'{name}: ended before the run, but files of the data folder were written')
        elif status == 128 + s:
            outcome = 'ended in order in the run'
            signalled_in_run(name, status, text, log)
        else:
            fail(f'{name}: exit status {status}; the terminal said {text[-300:]!r}')
            continue
        outcomes[outcome] = outcomes.get(outcome, 0) + 1

# In play: SIGINT and SIGTERM together (both sent while every thread of the
# program is stopped) in both orders, and one after the other (the second
# once the program logged that it took the first).
def all_stopped(pid):
    return all_threads_in(pid, 'tT')

def wait_for(p, log, text):
    deadline = time.monotonic() + 300
    while not logged(log, text):
        if p.poll() is not None or time.monotonic() > deadline:
            return False
        time.sleep(0.002)
    return True

for sent, together, want in [([TERM, INT], True, 130), ([INT, TERM], True, 130),
                             ([TERM, INT], False, 143), ([INT, TERM], False, 130)]:
    name = f'{" and ".join(names[s] for s in sent)} {"together" if together else "one after the other"} in play'
    log = next_log()
    p = subprocess.Popen([kovo] + play, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if not wait_for(p, log, b'First frame of play '):
        p.kill()
        finish(p, name)
        fail(f'{name}: the run never logged its first frame of play')
        continue
    if together:
        os.kill(p.pid, signal.SIGSTOP)
        while p.poll() is None and not all_stopped(p.pid):
            time.sleep(0.001)
        for s in sent:
            os.kill(p.pid, s)
        os.kill(p.pid, signal.SIGCONT)
    else:
        os.kill(p.pid, sent[0])
        if wait_for(p, log, f'Signal {int(sent[0])} ({names[sent[0]]}): quitting'.encode()):
            os.kill(p.pid, sent[1])
    status, text = finish(p, name)
    if status != want:
        fail(f'{name}: exit status {status}, not {want}; the terminal said {text[-300:]!r}')
    else:
        signalled_in_run(name, status, text, log)

print('signal at the start: ' + ', '.join(f'{n} {k}' for k, n in sorted(outcomes.items())))
print(f'{len(cases)} runs with signals waiting at the start, 1 signal from a preloaded library, '
      '10 signals in the first moments, 4 runs with two signals in play')
sys.exit(1 if failures else 0)
PY
