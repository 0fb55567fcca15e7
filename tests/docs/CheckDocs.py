#!/usr/bin/env python3
"""Checks that the commands README.md and docs/*.md show still work as written.

usage: CheckDocs.py SOURCE_DIR BUILD_DIR [MARKDOWN...]
       CheckDocs.py --expect SOURCE_DIR BUILD_DIR MARKDOWN...

What counts as a command (docs/testing.md says the same for writers):
  - every line of a fenced block opened with ```sh (a line ending in a
    backslash goes on on the next; '#' lines are comments);
  - every inline code span that starts with "$ ", as `$ build/kovo --help`.
Besides, an inline code span right after the word test, tests, label or
target names a CTest test, a CTest label or a CMake target, and an inline
code span that is a path starting with one of the repository's top folders
names a file or folder of the source tree (<NAME> and * stand for any text).

For each command: every script, file and folder it names in the source tree
exists; a program under build/ exists in BUILD_DIR (the test build stands
for the build/ that tools/run-demo.sh makes); ctest's -L and -R name a label
and at least one test; cmake's --target names targets and -D names options
the build knows; every kovo option is one that `kovo --help` lists; and a
cheap form runs: `PROGRAM --help` for kovo, the tools and the scripts that
take --help. Without MARKDOWN files the repository's own are read.
Prints one line per fault ("FILE:LINE: ...") and exits 1 if there was one.
With --expect it checks the checker: the lines marked "stale" (a "# stale"
comment in a command block, "<!-- stale -->" in prose) must be the lines
with faults, no more and no fewer.
"""

import glob
import os
import re
import shlex
import subprocess
import sys

# Programs that run the command after their own options; the value is the
# set of their options that take a value of their own.
WRAPPERS = {
    "env": set(),
    "nice": {"-n"},
    "taskset": {"-c"},
    "chrt": {"-r", "-f", "-o"},
    "xvfb-run": {"-s", "-n", "-e", "-f", "-p"},
    "valgrind": set(),
    "time": set(),
    "sudo": set(),
}
# A wrapper's positional words before the command (chrt's priority).
WRAPPER_POSITIONALS = {"chrt": 1}
# The project's own scripts that run the command after them: each is checked
# as a script (it exists, its --help runs), then the command it runs.
SCRIPT_WRAPPERS = {"tools/with-xvfb.sh"}
# ctest's options with a value.
CTEST_VALUES = {"--test-dir", "-L", "-R", "-E", "-LE", "-j", "--timeout", "-C", "--repeat"}


class Checker:
    def __init__(self, source, build):
        self.source = os.path.abspath(source)
        self.build = os.path.abspath(build)
        self.faults = []
        self.top = {e for e in os.listdir(self.source)
                    if not e.startswith(".") and e not in ("build", "build-test", "out")}
        self._tests = self._labels = self._targets = self._cache = self._kovo_options = None
        self._helped = {}
        self.env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")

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

    # --- commands --------------------------------------------------------

    def check_command(self, where, line):
        try:
            lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
            lexer.whitespace_split = True
            words = list(lexer)
        except ValueError as error:
            self.fault(where, f"cannot read the command ({error}): {line}")
            return
        simple = []
        for word in words + ["&&"]:
            if word in ("&&", "||", "|", ";", "&", "(", ")"):
                if simple:
                    self.check_simple(where, simple)
                simple = []
            else:
                simple.append(word)

    def check_simple(self, where, words):
        while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
            words = words[1:]
        while words and (words[0] in WRAPPERS or words[0] in SCRIPT_WRAPPERS):
            name, words = words[0], words[1:]
            if name in SCRIPT_WRAPPERS:
                if not self.check_path(where, name):
                    return
                self.help(os.path.join(self.source, name), where)
                continue
            while words and words[0].startswith("-"):
                words = words[2:] if words[0] in WRAPPERS[name] else words[1:]
            words = words[WRAPPER_POSITIONALS.get(name, 0):]
            while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
                words = words[1:]
        if not words:
            return
        program, args = words[0], words[1:]
        base = os.path.basename(program)
        if self.is_build_path(program):
            built = self.in_build(program)
            if not os.access(built, os.X_OK):
                self.fault(where, f"{program} is not in the test build ({built})")
                return
            if base == "kovo":
                self.check_kovo(where, args)
            if base == "kovo" or base.startswith("kovo_"):
                self.help(built, where)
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
            if arg == "-L" and value not in self.labels():
                self.fault(where, f"ctest has no label {value}")
            elif arg == "-R" and not any(re.search(value, t) for t in self.tests()):
                self.fault(where, f"ctest -R {value} matches no test")
            elif arg == "--test-dir" and value not in ("build", "build-test"):
                self.fault(where, f"ctest --test-dir {value}: the builds are build/ and build-test/")
            i += 2 if arg in CTEST_VALUES else 1

    def check_cmake(self, where, args):
        i = 0
        while i < len(args):
            arg = args[i]
            if arg == "--target":
                i += 1
                while i < len(args) and not args[i].startswith("-"):
                    if args[i] not in self.targets():
                        self.fault(where, f"cmake has no target {args[i]}")
                    i += 1
                continue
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
                self.check_command(where, span[2:])
            elif before in ("test", "tests") and span not in self.tests():
                self.fault(where, f"no CTest test {span}")
            elif before == "label" and span not in self.labels():
                self.fault(where, f"no CTest label {span}")
            elif before == "target" and span not in self.targets():
                self.fault(where, f"no CMake target {span}")
            elif " " not in span and self.is_source_path(span) and not self.in_source(span):
                self.fault(where, f"{span} is not in the source tree")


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
    expect = len(argv) > 1 and argv[1] == "--expect"
    if expect:
        argv = argv[:1] + argv[2:]
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 and argv[1] in ("-h", "--help") else 2
    checker = Checker(argv[1], argv[2])
    files = [os.path.abspath(f) for f in argv[3:]] or [os.path.join(checker.source, "README.md")] + sorted(
        glob.glob(os.path.join(checker.source, "docs", "*.md")))
    for path in files:
        checker.check_file(path)
    for fault in checker.faults:
        print(fault)
    if expect:
        wanted = {(os.path.relpath(p, checker.source) if p.startswith(checker.source) else p, n)
                  for p in files for n in expected_faults(p)}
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
