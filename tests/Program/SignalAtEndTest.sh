#!/usr/bin/env bash
# SIGTERM, SIGINT and both at once (in either order) at random moments of a
# run's ordered end by itself (its key script's quit): in the last 50 ms
# before the exit, in the 50 ms before the closing line, or anywhere from the
# quit key to the exit. Whenever a signal lands, the run ends in one of two
# ways and no other: exit 0 with the normal closing line (the signal came
# after the run's end was told), or 128 + the signal's number with "ended in
# order after a signal" and the signal in the debug log (it came before); of
# two, the first sent, or SIGINT when both waited together. Never
# killed, never a closing line that disagrees with the exit status; a signal
# that had come before the shut-down logged "End run" must count, and one
# sent after the closing line was out must change nothing. Every settings
# file is whole afterwards and no write is left half done. The moments are
# random; every outcome the test accepts is correct for the moment it saw,
# so its verdict does not depend on timing. Last, a further signal ends the
# program at once when its ordered end hangs (stopped for 10.5 s).
#   SignalAtEndTest.sh KOVO_DEMODATA KOVO DATA_FOLDER [RUNS]
set -uo pipefail
demodata=$1 kovo=$2 data=$3 runs=${4:-12}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
# The sanitizers' leak check at exit would make a run's last moments its own
# (and the runs longer); the other runs of kovo check the leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
demo_work kovo-signal-at-end
demo_data
printf 'game 5 F12\n' >"$work/quit.keys"

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")" python3 - "$kovo" "$work" "$runs" <<'PY'
import os, random, re, signal, statistics, subprocess, sys, time
from ProcessState import all_threads_in

kovo, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
keys = os.path.join(work, 'quit.keys')
# The run has decided to end by itself once its quit key is down.
mark = b'Key script: F12 down'
names = {signal.SIGINT: 'SIGINT', signal.SIGTERM: 'SIGTERM'}
failures = []

def fail(text):
    print('FAIL: ' + text)
    failures.append(text)

def log_number():
    text = open(os.path.join(work, 'DAREVED.INI'), 'rb').read().decode('latin-1')
    return int(re.search(r'^DebugFileNumber=(-?\d+)', text, re.M).group(1))

def settings_files():
    for folder, _, files in os.walk(work):
        for name in files:
            yield folder, name

def run(signals, delay):
    """One run; the signals are sent together delay seconds after the quit
    key went down (not at all when the run has exited by then)."""
    log = os.path.join(work, 'KovoDebug%02d.log' % (log_number() % 5 + 1))
    if os.path.exists(log):
        os.remove(log)
    p = subprocess.Popen([kovo, '--data', work, '--keys', keys, '--step', '20', '-game'],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    os.set_blocking(p.stdout.fileno(), False)
    out, read, tail, marked, sent, told, early = b'', 0, b'', None, None, False, False
    closed = None
    while True:
        out += p.stdout.read() or b''
        if closed is None and b'kovo: ended' in out:
            closed = time.monotonic()
        if marked is None and os.path.exists(log):
            with open(log, 'rb') as f:
                f.seek(read)
                new = f.read()
            read += len(new)
            if mark in tail + new:
                marked = time.monotonic()
            tail = (tail + new)[-len(mark):]
        if marked is not None and signals and sent is None and time.monotonic() >= marked + delay:
            # Whether the closing line was out before the signal went.
            out += p.stdout.read() or b''
            told = b'kovo: ended' in out
            sent = time.monotonic()
            for s in signals:
                os.kill(p.pid, s)  # the child is not reaped yet: never ESRCH
            # Whether the signal surely came before the run's end was told:
            # looked at once it has come, the log does not hold "End run".
            with open(log, 'rb') as f:
                early = b'\nEnd run ' not in f.read()
        if p.poll() is not None:
            break
        time.sleep(0.0005)
    ended = time.monotonic()
    out += p.stdout.read() or b''
    if closed is None and b'kovo: ended' in out:
        closed = ended
    text = out.decode('latin-1')
    logtext = open(log, 'rb').read().decode('latin-1').replace('\r', '') if os.path.exists(log) else ''
    since = lambda moment: (moment - marked) if marked and moment else None
    return p.returncode, text, logtext, since(ended), since(closed), sent is not None, told, early

def check(name, signals, sent, told, early, status, text, logtext):
    closing = re.findall(r'^kovo: ended[^;]*;', text, re.M)
    taken = re.findall(r'^Signal (\d+) \((SIG\w+)\) came before the run\'s end was told$', logtext, re.M)
    if status < 0:
        return fail(f'{name}: killed by signal {-status}; the terminal said: {text[-300:]!r}')
    if '** WinMain() cleanup finished **' not in logtext or '\nEnd run ' not in logtext:
        fail(f'{name}: the run did not end in order')
    if re.search(r'caught (CNalo|VC|unknown)|Assertion fails', logtext):
        fail(f'{name}: a failure was caught')
    if status == 0:
        if early:
            fail(f'{name}: exit 0, but the signal came before the shut-down logged "End run"')
        if closing != ['kovo: ended in order;'] or taken:
            fail(f'{name}: exit 0, but the closing lines {closing} and the log {taken} tell a signal')
    # The first signal sent counts; of two that waited together the program
    # takes SIGINT first, whichever was sent first.
    elif sent and status - 128 in {int(signals[0])} | ({int(signal.SIGINT)} if len(signals) > 1 else set()):
        if told:
            fail(f'{name}: exit {status}, but the signal was sent after the closing line was out')
        if closing != ['kovo: ended in order after a signal;']:
            fail(f'{name}: exit {status}, but the closing lines are {closing}')
        if taken != [(str(status - 128), names[status - 128])]:
            fail(f'{name}: exit {status}, but the debug log tells the signals {taken}')
    else:
        fail(f'{name}: exit status {status} after the signals {[names[s] for s in signals] if sent else "none"}')
    # Every write of the settings is whole: no file cut inside a line, no
    # temporary file of an unfinished write left beside it.
    for folder, name_ in settings_files():
        path = os.path.join(folder, name_)
        if name_.startswith('.') and '.tmp' in name_:
            fail(f'{name}: a settings write was left unfinished: {path}')
        elif name_.lower().endswith('.ini'):
            data = open(path, 'rb').read()
            if data and not data.endswith(b'\n'):
                fail(f'{name}: {path} ends inside a line')

# Two runs without a signal give the times from the quit key to the closing
# line and to the exit; later runs keep them up to date.
lengths, closings = [], []
for i in range(2):
    status, text, logtext, length, closing, sent, told, early = run([], 0)
    check(f'quiet run {i + 1}', [], False, False, False, status, text, logtext)
    if length is None or closing is None:
        print(f'FAIL: quiet run {i + 1}: the quit key or the closing line never came')
        sys.exit(1)
    lengths.append(length)
    closings.append(closing)

random.seed(91)
kinds = [[signal.SIGTERM], [signal.SIGINT], [signal.SIGINT, signal.SIGTERM], [signal.SIGTERM, signal.SIGINT]]
outcomes = {}
for i in range(runs):
    signals = kinds[i % len(kinds)]
    end, told_at = statistics.median(lengths), statistics.median(closings)
    # The moments: in the last 50 ms before the exit, in the 50 ms before
    # the closing line, or anywhere from the quit key to the exit.
    where = (i // len(kinds)) % 3
    delay = random.uniform(*[(end - 0.05, end), (told_at - 0.05, told_at), (0, end)][where])
    delay = max(delay, 0)
    status, text, logtext, length, closing, sent, told, early = run(signals, delay)
    name = f'run {i + 1} ({"+".join(names[s] for s in signals)} {delay * 1000:.0f} ms after the quit key)'
    if length is None:
        fail(f'{name}: the quit key was never logged')
        continue
    lengths.append(length)
    if closing is not None:
        closings.append(closing)
    check(name, signals, sent, told, early, status, text, logtext)
    key = ('exited before the signal' if not sent else f'exit {status}' +
           (' (closing line out first)' if told else ' (before End run)' if early else ''))
    outcomes[key] = outcomes.get(key, 0) + 1

# A hang: the first signal is taken in play, then the run is stopped
# (SIGSTOP) in its ordered end, before "End run", for longer than the 10 s
# the ordered end may take; a further signal, sent meanwhile, ends the
# program at once when it goes on. A run that ended faster than the stop
# proves nothing and is tried again.
# Threads that have already ended (Z, X) count as stopped.
def all_stopped(pid):
    return all_threads_in(pid, 'tTZX')

def hang():
    log = os.path.join(work, 'KovoDebug%02d.log' % (log_number() % 5 + 1))
    if os.path.exists(log):
        os.remove(log)
    p = subprocess.Popen([kovo, '--data', work, '--keys', play_keys, '--step', '20', '-game'],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    def logged(text):
        return os.path.exists(log) and text in open(log, 'rb').read()
    sent = stopped = False
    while p.poll() is None and not stopped:
        if not sent and logged(b'First frame of play '):
            os.kill(p.pid, signal.SIGTERM)
            sent = True
        elif sent and logged(b'Signal 15 (SIGTERM): quitting'):
            os.kill(p.pid, signal.SIGSTOP)
            stopped = True
        time.sleep(0.0005)
    # The log is looked at once every thread has stopped.
    while stopped and p.poll() is None and not all_stopped(p.pid):
        time.sleep(0.001)
    hung = stopped and p.poll() is None and not logged(b'\nEnd run ')
    if hung:
        time.sleep(10.5)
        os.kill(p.pid, signal.SIGINT)
    if stopped:
        os.kill(p.pid, signal.SIGCONT)
    out, err = p.communicate()
    if not hung:
        return False
    if p.returncode != -signal.SIGINT or b'kovo: ended' in out:
        fail(f'hang: exit status {p.returncode}, not killed by SIGINT; the terminal said {(out + err)[-300:]!r}')
    elif b'kovo: the ordered end hangs; a further signal ends the program at once' not in err:
        fail('hang: the terminal does not say why the program ended at once')
    return True

play_keys = os.path.join(work, 'play.keys')
with open(play_keys, 'w') as f:
    f.write('game 1000 F12\n')
if any(hang() for _ in range(3)):
    print('hang: stopped 10.5 s in its ordered end, the run was ended at once by a further signal')
else:
    print('hang: the run ended before it could be stopped three times; not tried')

print(f'{runs} runs, from the quit key to the closing line {statistics.median(closings) * 1000:.0f} ms, to the exit '
      f'{statistics.median(lengths) * 1000:.0f} ms (medians): ' +
      ', '.join(f'{n} {k}' for k, n in sorted(outcomes.items())))
sys.exit(1 if failures else 0)
PY
