#!/usr/bin/env python3
"""Checks that the commands README.md and docs/*.md show work as written.

usage: CheckDocs.py [--run-all] [--limit SECONDS] [--scratch DIR] SOURCE_DIR BUILD_DIR [MARKDOWN...]
       CheckDocs.py --expect [--limit SECONDS] [--scratch DIR] SOURCE_DIR BUILD_DIR MARKDOWN...

What counts as a command (docs/testing.md says the same for writers):
  - every line of a fenced block opened with ```sh (a line ending in a
    backslash goes on on the next; '#' lines are comments);
  - every inline code span that starts with "$ ", as `$ build/kovo --help`.
Besides, an inline code span right after the word test, tests, label or
target names a CTest test, a CTest label or a CMake target, and an inline
code span that is a path starting with one of the repository's top folders
names a file or folder of the source tree (<NAME> and * stand for any text).

Each command is checked twice.
 1. By name: every script, file and folder it names in the source tree
    exists; a program under build/ exists in BUILD_DIR (the test build
    stands for the build/ that tools/run-demo.sh makes) and an earlier
    command builds it (the pages start after tools/run-demo.sh, which builds
    kovo, kovo_demodata and SoftDrv in build/ without tests, fuzz targets or
    benchmarks; tools/test-all.sh builds everything in build-test/; a
    benchmark needs its folder configured with -DKOVO_BENCH=ON and built
    whole or for its target); where BUILD_DIR has no fuzz targets or no
    benchmarks, their programs and labels are left unchecked and their
    commands are not run (so said); ctest's -L and -R
    name a label and at least one test; cmake's --target and -t name targets and
    -D names options the build knows; every kovo option is one that
    `kovo --help` lists; and `PROGRAM --help` runs for kovo, the tools and
    the scripts that take --help.
 2. By running it: the pages' commands run in order (README.md, then
    docs/*.md by name; or the MARKDOWN files as given), each once the one
    before it has ended, with bash from the top of a scratch copy of
    SOURCE_DIR (its files without build*, out and dot folders), so nothing
    in the clone changes. A command must end within its limit (--limit,
    default 300 s; the heavy ones below have their own) with exit status 0,
    else "FILE:LINE: did not end within N s" or "FILE:LINE: exits N (its
    last line)". A kovo run that plays without a key script (-game, -map
    or -file, no --keys) waits for a player: it plays 5 s, then gets
    SIGTERM, the player's quit, and must end in order (exit 143). Exit 77
    with "SKIPPED" (no Xvfb) skips. A command that asks for an X display
    (SDL_VIDEODRIVER=x11) without bringing one runs on a virtual display
    (tools/with-xvfb.sh), as on a desktop. A command with a fault by name
    does not run, nor one that runs this check with --run-all (the run
    itself).
    By default (the test) build/ and build-test/ of the scratch copy are
    BUILD_DIR, and the scratch starts as tools/run-demo.sh leaves a clone:
    the demo data in out/demo and its copy out/demo-run (copied from
    $DEMO_TREE when the test command has written that tree, else written by
    BUILD_DIR's kovo_demodata). The heavy commands (HEAVY_* below: the build
    and test scripts, cmake, ctest runs of tests, benchmarks, fuzz runs,
    valgrind, kovo playing the whole episode, this check) are then checked
    by name only; in place of tools/run-demo.sh the demo data is put back.
    With --run-all every command runs, the heavy ones too, in a scratch
    copy with no build and no data: the pages' own commands make build/,
    build-test/ and out/ (tools/run-demo.sh, tools/test-all.sh), as in a
    fresh clone.
Without MARKDOWN files the repository's own are read. --scratch DIR keeps
the scratch copy and each command's output there (DIR is emptied first);
without it a temporary folder is used and removed.
Prints what each command took, one line per fault ("FILE:LINE: ...") and
exits 1 if there was a fault.
With --expect it checks the checker: the lines marked "stale" (a "# stale"
comment in a command block, "<!-- stale -->" in prose) must be the lines
with faults, no more and no fewer (a line left unchecked counts as neither).
"""

import glob
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Programs that run the command after their own options; the value is the
# set of their options that take a value of their own.
WRAPPERS = {
    "env": set(),
    "nice": {"-n"},
    "taskset": {"-c"},
    "chrt": set(),
    "xvfb-run": {"-s", "-n", "-e", "-f", "-p"},
    "valgrind": set(),
    "time": set(),
    "sudo": set(),
}
# A wrapper's positional words before the command (chrt's priority, after
# its policy flags such as -r).
WRAPPER_POSITIONALS = {"chrt": 1}
# The project's own scripts that run the command after them: each is checked
# as a script (it exists, its --help runs), then the command it runs.
SCRIPT_WRAPPERS = {"tools/with-xvfb.sh"}
# ctest's options with a value.
CTEST_VALUES = {"--test-dir", "-L", "-R", "-E", "-LE", "-j", "--timeout", "-C", "--repeat"}
# ctest's options that only list: such a ctest runs no test.
CTEST_LISTS = {"-N", "--show-only", "--print-labels", "--help", "--version"}

# The build options that decide which programs a build folder has, by the
# top folder of the program in the build tree, with the build's defaults.
GROUP_OPTIONS = {"bench": "KOVO_BENCH", "fuzz": "KOVO_FUZZ", "tests": "KOVO_TESTS"}
OPTION_DEFAULTS = {"KOVO_BENCH": True, "KOVO_FUZZ": False, "KOVO_TESTS": True}
# What tools/run-demo.sh leaves in build/: a Release build without tests,
# fuzz targets or (configured the first time) benchmarks, and these targets.
RUN_DEMO_OPTIONS = {"KOVO_TESTS": False, "KOVO_FUZZ": False}
RUN_DEMO_TARGETS = {"kovo", "kovo_demodata", "SoftDrv"}
# The labels only a build with the group's programs has.
GROUP_LABELS = {"bench", "fuzz"}

# The heavy commands: too long for the test command, run only with
# --run-all, each within its own limit in seconds. The limits hold a cold
# build on four cores of a busy machine.
HEAVY_SCRIPTS = {
    "tools/test-all.sh": 5400,   # builds everything and runs every test
    "tools/run-demo.sh": 1800,   # builds build/ and plays the episode
    "tools/install-deps.sh": 900,
    "tests/docs/CheckDocs.py": 3600,  # runs the pages' commands itself
}
HEAVY_CMAKE = 1800          # configures or builds
HEAVY_CTEST = 3600          # runs tests
HEAVY_BENCH = 1800          # a benchmark, or a script that runs them
HEAVY_FUZZ = 900            # a fuzz target's or fuzz script's run
HEAVY_VALGRIND = 1800
HEAVY_EPISODE = 1800        # kovo playing the whole episode: minutes under the
                            # sanitizers, and test kovo_episode_runs plays it

# How long a run that waits for a player plays before its quit (SIGTERM).
BY_HAND_SECONDS = 5
DEFAULT_LIMIT = 300


def split_line(line):
    """The simple commands of a command line, each a list of words."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    commands, simple = [], []
    for word in list(lexer) + ["&&"]:
        if word in ("&&", "||", "|", ";", "&", "(", ")"):
            if simple:
                commands.append(simple)
            simple = []
        else:
            simple.append(word)
    return commands


def build_targets(args):
    """The targets the arguments of a cmake --build name, in order, and
    whether it builds the whole folder (no target named, or all).
    --target and -t take the words after them up to the next option and may
    come again; their =-form takes one word; what follows -- is the native
    tool's."""
    names = []
    i = 0
    while i < len(args) and args[i] != "--":
        arg = args[i]
        i += 1
        if arg in ("--target", "-t"):
            while i < len(args) and not args[i].startswith("-"):
                names.append(args[i])
                i += 1
        elif arg.startswith(("--target=", "-t=")):
            names.append(arg.split("=", 1)[1])
    return names, not names or "all" in names


def is_assignment(word):
    return re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", word) is not None


def unwrap(words):
    """(the wrappers met, the words of the command they run)."""
    wrappers = []
    while words and is_assignment(words[0]):
        words = words[1:]
    while words and (words[0] in WRAPPERS or words[0] in SCRIPT_WRAPPERS):
        name, words = words[0], words[1:]
        wrappers.append(name)
        if name in SCRIPT_WRAPPERS:
            continue
        while words and words[0].startswith("-"):
            words = words[2:] if words[0] in WRAPPERS[name] else words[1:]
        words = words[WRAPPER_POSITIONALS.get(name, 0):]
        while words and is_assignment(words[0]):
            words = words[1:]
    return wrappers, words


def is_kovo_play(program, args):
    """Whether kovo plays with these arguments without a key script: a run
    that waits for a player's quit."""
    if os.path.basename(program) != "kovo":
        return False
    lowered = [a.lower() for a in args]
    if "--keys" in lowered or any(a in ("--help", "-h", "/h", "-?", "/?") for a in lowered):
        return False
    return any(a in ("-game", "/game", "-map", "/map", "-file", "/file") for a in lowered)


def heavy_limit(program, args):
    """The limit of a heavy command, None for one the test command runs."""
    if "--help" in args or "-h" in args:
        return None
    if program in ("bash", "sh", "python3") and args:
        program, args = args[0], args[1:]
    if program in HEAVY_SCRIPTS:
        return HEAVY_SCRIPTS[program]
    if program == "cmake":
        return HEAVY_CMAKE
    if program == "ctest":
        return None if CTEST_LISTS & set(args) else HEAVY_CTEST
    if program == "valgrind":
        return HEAVY_VALGRIND
    if os.path.basename(program) == "kovo":
        keys = [args[i + 1] for i, a in enumerate(args[:-1]) if a == "--keys"]
        return HEAVY_EPISODE if any(os.path.basename(k) == "Episode.keys" for k in keys) else None
    parts = program.split("/")
    if parts[0] == "bench" or (parts[0].startswith("build") and len(parts) > 1 and parts[1] == "bench"):
        return HEAVY_BENCH
    if parts[0] == "fuzz" or (parts[0].startswith("build") and len(parts) > 1 and parts[1] == "fuzz"):
        return HEAVY_FUZZ
    return None


class Command:
    """A command a page shows, in the order of the pages."""

    def __init__(self, where, line):
        self.where, self.line = where, line
        self.sound = True          # no fault by name
        self.heavy = None          # its limit when heavy
        self.by_hand = False       # waits for a player's quit
        self.run_demo = False      # runs tools/run-demo.sh
        self.itself = False        # runs this check with --run-all: never run
        self.unchecked = None      # why it is not checked (the test build lacks what it names)
        # Asks for an X display (SDL_VIDEODRIVER=x11) without bringing one:
        # meant for a desktop, it gets a virtual one.
        self.needs_display = "SDL_VIDEODRIVER=x11" in line and not (
            "tools/with-xvfb.sh" in line or "xvfb-run" in line)
        try:
            commands = split_line(line)
        except ValueError:
            return
        for words in commands:
            wrappers, words = unwrap(words)
            if not words:
                continue
            program, args = words[0], words[1:]
            limit = HEAVY_VALGRIND if "valgrind" in wrappers else heavy_limit(program, args)
            if limit is not None:
                self.heavy = max(self.heavy or 0, limit)
            if program == "tools/run-demo.sh" and "--help" not in args:
                self.run_demo = True
            if "--run-all" in args and any(os.path.basename(w) == "CheckDocs.py" for w in [program] + args):
                self.itself = True
            self.by_hand = self.by_hand or is_kovo_play(program, args)


class Checker:
    def __init__(self, source, build):
        self.source = os.path.abspath(source)
        self.build = os.path.abspath(build)
        self.faults = []
        self.commands = []
        self.top = {e for e in os.listdir(self.source)
                    if not e.startswith(".") and e not in ("build", "build-test", "out")}
        self._tests = self._labels = self._targets = self._cache = self._kovo_options = None
        self._helped = {}
        self._outputs = None
        self.env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        # What the pages' commands have built so far, in their order: for each
        # build folder its options and the targets built (None: all it has).
        # The pages start after tools/run-demo.sh.
        self.built = {}
        self.unchecked = None
        self.unchecked_lines = set()
        self.run_demo()

    # --- what the build knows, read once -------------------------------

    def run(self, args, cwd=None):
        return subprocess.run(args, cwd=cwd or self.source, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)

    def tests(self):
        if self._tests is None:
            out = self.run(["ctest", "--test-dir", self.build, "-N"]).stdout
            self._tests = re.findall(r"Test\s+#\d+: (\S+)", out)
        return self._tests

    def labels(self):
        if self._labels is None:
            out = self.run(["ctest", "--test-dir", self.build, "--print-labels"]).stdout
            self._labels = {line.strip() for line in out.split("All Labels:")[-1].splitlines() if line.strip()}
        return self._labels

    def targets(self):
        if self._targets is None:
            # Ninja's own list: the build's generator; its "help" target leaves
            # out the programs that land in the build's top folder.
            out = self.run(["cmake", "--build", self.build, "--", "-t", "targets", "all"]).stdout
            self._targets = {m.group(1) for m in re.finditer(r"^([^\s/:]+): \w+", out, re.M)}
            self._targets.update(("all", "help", "clean"))
        return self._targets

    def cache(self):
        if self._cache is None:
            self._cache = set()
            with open(os.path.join(self.build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = re.match(r"([A-Za-z_][A-Za-z0-9_]*):", line)
                    if m:
                        self._cache.add(m.group(1))
        return self._cache

    def outputs(self):
        """The test build's programs and libraries: their path in the build
        tree to their target (build.ninja's phony names)."""
        if self._outputs is None:
            self._outputs = {}
            with open(os.path.join(self.build, "build.ninja"), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = re.match(r"build ([^\s/:$]+): (phony (\S+)$)?", line)
                    if m:
                        self._outputs[m.group(3) or m.group(1)] = m.group(1)
        return self._outputs

    def has_group(self, group):
        """Whether the test build has any program of GROUP (fuzz, bench)."""
        return any(path.split("/", 1)[0] == group for path in self.outputs())

    def lacks(self, where, group, what):
        """True, and the command left unchecked, when the test build has no
        program of GROUP: a build without fuzz targets or benchmarks cannot
        tell whether WHAT is sound."""
        if group not in GROUP_OPTIONS or group == "tests" or self.has_group(group):
            return False
        reason = f"the test build has no {group} programs ({GROUP_OPTIONS[group]} off): {what} not checked"
        print(f"{where[0]}:{where[1]}: {reason}", flush=True)
        self.unchecked = self.unchecked or reason
        self.unchecked_lines.add(where)
        return True

    def kovo_options(self):
        if self._kovo_options is None:
            out = self.help(os.path.join(self.build, "kovo"))
            # The usage names every option but --help itself.
            self._kovo_options = {o.lower() for o in re.findall(r"(?<![\w'-])(--?[a-z?][a-z-]*)", out or "")}
            self._kovo_options.add("--help")
        return self._kovo_options

    def help(self, program, fault_at=None):
        """Runs PROGRAM --help once; returns its output, None if it failed."""
        if program not in self._helped:
            try:
                result = self.run([program, "--help"])
                self._helped[program] = (result.returncode, result.stdout)
            except (OSError, subprocess.TimeoutExpired) as error:
                self._helped[program] = (-1, str(error))
        status, out = self._helped[program]
        if status != 0:
            if fault_at:
                self.fault(fault_at, f"'{os.path.relpath(program, self.source)} --help' exits {status}")
            return None
        return out

    # --- faults and names ----------------------------------------------

    def fault(self, where, text):
        line = f"{where[0]}:{where[1]}: {text}"
        if line not in self.faults:
            self.faults.append(line)

    def in_source(self, path):
        """Whether PATH (relative to the top, maybe with a pattern) exists in the source tree."""
        pattern = re.sub(r"<[^>]*>", "*", path.rstrip("/"))
        for expanded in expand_braces(pattern):
            if glob.glob(os.path.join(self.source, expanded), recursive=True):
                return True
        return False

    def is_source_path(self, word):
        return "/" in word and word.split("/", 1)[0] in self.top

    @staticmethod
    def is_build_path(word):
        return word.startswith("build/") or word.startswith("build-test/")

    def in_build(self, path):
        return os.path.join(self.build, path.split("/", 1)[1]) if "/" in path else self.build

    # --- commands by name ------------------------------------------------

    def check_command(self, where, line):
        command = Command(where, line)
        self.commands.append(command)
        before = len(self.faults)
        self.unchecked = None
        try:
            simple_commands = split_line(line)
        except ValueError as error:
            self.fault(where, f"cannot read the command ({error}): {line}")
            simple_commands = []
        for words in simple_commands:
            self.check_simple(where, words)
        command.sound = len(self.faults) == before
        command.unchecked = self.unchecked

    def check_simple(self, where, words):
        settings = dict(w.split("=", 1) for w in words if is_assignment(w))
        wrappers, words = unwrap(words)
        for name in (w for w in wrappers if w in SCRIPT_WRAPPERS):
            if not self.check_path(where, name):
                return
            self.help(os.path.join(self.source, name), where)
        if not words:
            return
        program, args = words[0], words[1:]
        base = os.path.basename(program)
        if self.is_build_path(program):
            built = self.in_build(program)
            if self.lacks(where, program.split("/")[1], program):
                return
            if not os.access(built, os.X_OK):
                self.fault(where, f"{program} is not in the test build ({built})")
                return
            if base == "kovo":
                self.check_kovo(where, args)
            if base == "kovo" or base.startswith("kovo_"):
                self.help(built, where)
            self.check_built(where, program)
        elif program == "kovo":
            self.check_kovo(where, args)
        elif program == "ctest":
            self.check_ctest(where, args)
        elif program == "cmake":
            self.check_cmake(where, args)
        elif program in ("bash", "sh", "python3") and args:
            self.check_path(where, args[0])
        elif "/" in program:
            if not self.check_path(where, program):
                return
            script = os.path.join(self.source, program)
            with open(script, encoding="utf-8", errors="replace") as f:
                takes_help = "--help" in f.read()
            if takes_help:
                self.help(script, where)
        for arg in args:
            if self.is_source_path(arg):
                self.check_path(where, arg)
            elif self.is_build_path(arg) and not self.lacks(where, arg.split("/")[1], arg) \
                    and os.path.isfile(self.in_build(arg)) and os.access(self.in_build(arg), os.X_OK):
                # A program a script runs (a benchmark for a comparison).
                self.check_built(where, arg)
        self.record_build(program, args, settings)

    # --- what the pages' commands build ----------------------------------

    @staticmethod
    def as_bool(value):
        return value.upper() in ("ON", "TRUE", "YES", "Y", "1")

    def run_demo(self):
        state = self.built.get("build")
        options = dict(state["options"]) if state else dict(OPTION_DEFAULTS, KOVO_BENCH=False)
        options.update(RUN_DEMO_OPTIONS)
        targets = state["targets"] if state else set()
        self.built["build"] = {"options": options,
                               "targets": None if targets is None else targets | RUN_DEMO_TARGETS}

    def configure(self, folder, options):
        state = self.built.setdefault(folder, {"options": dict(OPTION_DEFAULTS), "targets": set()})
        state["options"].update(options)

    def record_build(self, program, args, settings):
        """What the command builds, for the commands after it."""
        if program in ("bash", "sh") and args:
            program, args = args[0], args[1:]
        if "--help" in args or "-h" in args:
            return
        if program == "tools/run-demo.sh":
            self.run_demo()
        elif program == "tools/test-all.sh":
            # Everything, with its fuzz targets and benchmarks.
            folder = settings.get("KOVO_BUILD_DIR", "build-test").rstrip("/")
            self.configure(folder, {"KOVO_TESTS": True, "KOVO_FUZZ": True, "KOVO_BENCH": True})
            self.built[folder]["targets"] = None
        elif program == "cmake" and "--build" in args:
            i = args.index("--build")
            folder = args[i + 1].rstrip("/") if i + 1 < len(args) else ""
            state = self.built.get(folder)
            if state is None or state["targets"] is None:
                return
            names, whole = build_targets(args)
            if whole:
                state["targets"] = None
            else:
                state["targets"].update(names)
        elif program == "cmake" and "-B" in args:
            i = args.index("-B")
            folder = args[i + 1].rstrip("/") if i + 1 < len(args) else ""
            options = {}
            for k, arg in enumerate(args):
                if arg.startswith("-D"):
                    setting = arg[2:] or (args[k + 1] if k + 1 < len(args) else "")
                    name, _, value = setting.partition("=")
                    name = name.split(":")[0]
                    if name in OPTION_DEFAULTS:
                        options[name] = self.as_bool(value)
            self.configure(folder, options)

    def check_built(self, where, path):
        """PATH (under a build folder) is made by an earlier command: its
        folder built whole, or its target built, with the option its group
        needs (benchmarks: -DKOVO_BENCH=ON)."""
        folder, inside = path.split("/", 1)
        target = self.outputs().get(inside)
        if target is None:
            return
        group = inside.split("/", 1)[0]
        option = GROUP_OPTIONS.get(group)
        state = self.built.get(folder)
        if state is None:
            self.fault(where, f"{path}: no earlier command configures or builds {folder}/")
        elif option and not state["options"].get(option):
            self.fault(where, f"{path}: no earlier command configures {folder}/ with -D{option}=ON")
        elif state["targets"] is not None and target not in state["targets"]:
            self.fault(where, f"{path}: no earlier command builds it (cmake --build {folder} --target {target})")

    def check_path(self, where, path):
        if self.is_build_path(path):
            if not os.path.exists(self.in_build(path)):
                self.fault(where, f"{path} is not in the test build")
                return False
            return True
        if not self.in_source(path):
            self.fault(where, f"{path} is not in the source tree")
            return False
        return True

    def check_kovo(self, where, args):
        known = self.kovo_options()
        for arg in args:
            if arg.startswith("-") and arg.lower() not in known:
                self.fault(where, f"kovo has no option {arg} (kovo --help lists them)")

    def check_ctest(self, where, args):
        i = 0
        while i < len(args):
            arg, value = args[i], args[i + 1] if i + 1 < len(args) else ""
            if arg == "-L" and value in GROUP_LABELS and self.lacks(where, value, f"label {value}"):
                pass
            elif arg == "-L" and value not in self.labels():
                self.fault(where, f"ctest has no label {value}")
            elif arg == "-R" and not any(re.search(value, t) for t in self.tests()):
                self.fault(where, f"ctest -R {value} matches no test")
            elif arg == "--test-dir" and value not in ("build", "build-test"):
                self.fault(where, f"ctest --test-dir {value}: the builds are build/ and build-test/")
            i += 2 if arg in CTEST_VALUES else 1

    def check_cmake(self, where, args):
        for name in build_targets(args)[0] if "--build" in args else []:
            if name not in self.targets() and not self.lacks(where, name.split("_")[0], f"target {name}"):
                self.fault(where, f"cmake has no target {name}")
        i = 0
        while i < len(args):
            arg = args[i]
            if arg.startswith("-D"):
                name = (arg[2:] or (args[i + 1] if i + 1 < len(args) else "")).split("=")[0].split(":")[0]
                if name not in self.cache():
                    self.fault(where, f"cmake option {name} is not one the build knows")
            if arg in ("-S", "-B", "--build", "-G", "-j") or (arg == "-D"):
                i += 1
            i += 1

    # --- the markdown ----------------------------------------------------

    def check_file(self, path):
        name = os.path.relpath(path, self.source) if path.startswith(self.source) else path
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        fence = None
        pending, start = "", 0
        for number, line in enumerate(lines, 1):
            stripped = line.strip()
            if stripped.startswith("```"):
                fence = None if fence is not None else stripped[3:].strip()
                continue
            if fence is not None:
                if fence == "sh" and stripped and not stripped.startswith("#"):
                    if not pending:
                        start = number
                    if stripped.endswith("\\"):
                        pending += stripped[:-1] + " "
                        continue
                    self.check_command((name, start), pending + stripped)
                    pending = ""
                continue
            self.check_prose(name, number, line)

    def check_prose(self, name, number, line):
        where = (name, number)
        for m in re.finditer(r"(\w*)\s*`([^`]+)`", line):
            before, span = m.group(1).lower(), m.group(2)
            if span.startswith("$ "):
                if span[2:].strip():
                    self.check_command(where, span[2:])
            elif before in ("test", "tests") and span not in self.tests():
                self.fault(where, f"no CTest test {span}")
            elif before == "label" and span in GROUP_LABELS and self.lacks(where, span, f"label {span}"):
                pass
            elif before == "label" and span not in self.labels():
                self.fault(where, f"no CTest label {span}")
            elif before == "target" and span not in self.targets() and not self.lacks(
                    where, span.split("_")[0], f"target {span}"):
                self.fault(where, f"no CMake target {span}")
            elif " " not in span and self.is_source_path(span) and not self.in_source(span):
                self.fault(where, f"{span} is not in the source tree")


class Runner:
    """Runs the pages' commands in order in a scratch copy of the source."""

    def __init__(self, checker, scratch, run_all, limit, keep):
        self.checker = checker
        self.keep = keep
        self.scratch = scratch
        self.clone = os.path.join(scratch, "clone")
        self.logs = os.path.join(scratch, "logs")
        self.run_all = run_all
        self.limit = limit
        self.count = 0
        self.demo_tree = None
        env = dict(checker.env)
        # A terminal without a display: kovo runs headless unless a command
        # gives it one (tools/with-xvfb.sh).
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.env = env

    def prepare(self):
        source = self.checker.source
        scratch = os.path.abspath(self.scratch)

        def ignore(folder, names):
            if os.path.abspath(folder) == source:
                return [n for n in names if n.startswith(".") or n.startswith("build") or n == "out"]
            return [n for n in names if os.path.abspath(os.path.join(folder, n)) == scratch]
        shutil.copytree(source, self.clone, symlinks=True, ignore=ignore)
        os.makedirs(self.logs)
        if not self.run_all:
            # The test build stands for both builds, and the pages' commands
            # start after tools/run-demo.sh.
            for name in ("build", "build-test"):
                os.symlink(self.checker.build, os.path.join(self.clone, name))
            self.demo_stand_in()

    def say(self, command, text):
        print(f"{command.where[0]}:{command.where[1]}: {text}: {command.line}", flush=True)

    def run(self, command):
        if not command.sound:
            self.say(command, "not run (a fault by name)")
            return
        if command.itself:
            self.say(command, "not run (this check's whole run)")
            return
        if command.unchecked:
            self.say(command, f"not run ({command.unchecked})")
            return
        if command.heavy is not None and not self.run_all:
            if command.run_demo:
                self.demo_stand_in()
                self.say(command, "not run (heavy; --run-all runs it); its demo data made in its place")
            else:
                self.say(command, "not run (heavy; --run-all runs it)")
            return
        limit = command.heavy if command.heavy is not None else self.limit
        self.execute(command, limit)

    def execute(self, command, limit):
        self.count += 1
        log_path = os.path.join(self.logs, f"{self.count:03d}.log")
        start = time.monotonic()
        with open(log_path, "w") as log:
            log.write(f"# {command.where[0]}:{command.where[1]}: {command.line}\n")
            log.flush()
            args = ["bash", "-c", command.line]
            if command.needs_display:
                args = [os.path.join(self.clone, "tools", "with-xvfb.sh")] + args
            process = subprocess.Popen(args, cwd=self.clone, env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
            try:
                status, why = self.wait(process, command, limit)
            finally:
                stop_group(process)
        took = time.monotonic() - start
        if why == "quit":
            self.say(command, f"played {BY_HAND_SECONDS} s, then ended in order on SIGTERM after {took:.1f} s")
            return
        if why is None and status == 77 and "SKIPPED" in tail(log_path, 5):
            self.say(command, f"skipped after {took:.1f} s ({tail(log_path, 1)})")
            return
        if why is None and status != 0:
            why = f"exits {status} ({tail(log_path, 1)})"
        if why is not None:
            where = f"; its output: {log_path}" if self.keep else ""
            self.checker.fault(command.where, f"{why}{where}: {command.line}")
            self.say(command, f"FAULT after {took:.1f} s")
        else:
            self.say(command, f"ended in {took:.1f} s")

    def wait(self, process, command, limit):
        """(exit status, None), (0, "quit") for a run by hand that ended in
        order on its quit, or (None, why it failed)."""
        if command.by_hand:
            try:
                return process.wait(BY_HAND_SECONDS), None
            except subprocess.TimeoutExpired:
                pass
            # The player's quit: SIGTERM to the command alone, as a terminal's
            # kill would send it; wrappers hand it on.
            process.send_signal(signal.SIGTERM)
            try:
                status = process.wait(limit)
            except subprocess.TimeoutExpired:
                return None, f"played {BY_HAND_SECONDS} s, then did not end within {limit} s of SIGTERM"
            if status != 128 + signal.SIGTERM:
                return None, (f"played {BY_HAND_SECONDS} s, then ended with status {status} after SIGTERM, "
                              f"not in order (143)")
            return 0, "quit"
        try:
            return process.wait(limit), None
        except subprocess.TimeoutExpired:
            return None, f"did not end within {limit} s"

    def demo_stand_in(self):
        """What tools/run-demo.sh leaves for the commands after it: the demo
        data in out/demo and its copy in out/demo-run."""
        if self.demo_tree is None:
            tree = os.environ.get("DEMO_TREE", "")
            if not (tree and os.path.isfile(tree + ".written")):
                tree = os.path.join(self.scratch, "demo-tree")
                shutil.copytree(os.path.join(self.checker.source, "Data"), tree)
                demodata = os.path.join(self.checker.build, "tools", "DemoData", "kovo_demodata")
                subprocess.run([demodata, tree], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, check=True, timeout=600)
            self.demo_tree = tree
        out = os.path.join(self.clone, "out")
        for name in ("demo", "demo-run"):
            shutil.rmtree(os.path.join(out, name), ignore_errors=True)
        shutil.copytree(self.demo_tree, os.path.join(out, "demo"), symlinks=True)
        shutil.copytree(self.demo_tree, os.path.join(out, "demo-run"), symlinks=True)


def stop_group(process):
    """Ends what the command left running in its process group."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    if process.poll() is None:
        process.wait()


def tail(path, count):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.strip() for line in f.read().splitlines()[1:] if line.strip()]
    return "; ".join(lines[-count:]) if lines else "no output"


def expand_braces(text):
    m = re.search(r"\{([^{}]*)\}", text)
    if not m:
        return [text]
    return [e for part in m.group(1).split(",")
            for e in expand_braces(text[:m.start()] + part + text[m.end():])]


def expected_faults(path):
    """The line numbers of PATH marked stale."""
    with open(path, encoding="utf-8") as f:
        return {n for n, line in enumerate(f, 1) if re.search(r"# stale\s*$|<!-- stale -->", line)}


def main(argv):
    args = argv[1:]
    if not args or args[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if args else 2
    expect = run_all = False
    limit, scratch = DEFAULT_LIMIT, None
    while args and args[0].startswith("--"):
        option, args = args[0], args[1:]
        if option == "--expect":
            expect = True
        elif option == "--run-all":
            run_all = True
        elif option in ("--limit", "--scratch") and args:
            value, args = args[0], args[1:]
            if option == "--scratch":
                scratch = os.path.abspath(value)
            elif value.isdigit() and int(value) > 0:
                limit = int(value)
            else:
                print(f"CheckDocs.py: --limit {value}: not a whole number of seconds above 0")
                return 2
        else:
            print(f"CheckDocs.py: unknown option {option} (--help lists them)")
            return 2
    if len(args) < 2 or (expect and len(args) < 3):
        print(__doc__.strip())
        return 2
    checker = Checker(args[0], args[1])
    files = [os.path.abspath(f) for f in args[2:]] or [os.path.join(checker.source, "README.md")] + sorted(
        glob.glob(os.path.join(checker.source, "docs", "*.md")))
    for path in files:
        checker.check_file(path)

    if scratch is None:
        temporary = tempfile.mkdtemp(prefix="kovo-docs-check.")
        scratch = temporary
    else:
        temporary = None
        shutil.rmtree(scratch, ignore_errors=True)
        os.makedirs(scratch)
    start = time.monotonic()
    try:
        runner = Runner(checker, scratch, run_all, limit, temporary is None)
        runner.prepare()
        for command in checker.commands:
            runner.run(command)
    finally:
        if temporary:
            shutil.rmtree(temporary, ignore_errors=True)
    print(f"{runner.count} commands run in {time.monotonic() - start:.0f} s")

    for fault in checker.faults:
        print(fault)
    if expect:
        wanted = {(os.path.relpath(p, checker.source) if p.startswith(checker.source) else p, n)
                  for p in files for n in expected_faults(p)}
        # A line this build cannot check (no fuzz targets, no benchmarks) is
        # neither found nor missed.
        wanted -= checker.unchecked_lines
        found = {(f.split(":")[0], int(f.split(":")[1])) for f in checker.faults}
        for name, number in sorted(wanted - found):
            print(f"{name}:{number}: marked stale, but the check passed it")
        for name, number in sorted(found - wanted):
            print(f"{name}:{number}: not marked stale, but the check found a fault")
        print(f"{len(wanted & found)} of {len(wanted)} stale lines found, {len(found - wanted)} others")
        return 0 if wanted == found else 1
    print(f"{len(files)} files read, {len(checker.faults)} faults")
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
