#!/usr/bin/env python3
"""The game layer's folders only look down: no source or header of a folder
includes a header of a folder above it, and no folder's CMakeLists.txt links
a library of, or names, a folder above it.

usage: IncludeOrderTest.py ROOT FOLDER...   (FOLDER from the bottom up)

Every folder of ROOT with sources must be in the list. Headers are included
by their bare names (each library's folder is its include root), so a
header's name says where it lives; one name in two folders is an error too.
Exits 1 listing every offence, 0 when there is none, 2 on a bad call. One
pass over the files in one process: a few hundred files take well under a
second.
"""

import fnmatch
import glob
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"')
LIBRARY = re.compile(r"^\s*(?:kovo_library|add_library)\(([A-Za-z0-9_]+)")


def files(folder, pattern):
    return sorted(glob.glob(os.path.join(glob.escape(folder), pattern)))


def read_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def check(root, order):
    faults = []
    rank = {folder: n for n, folder in enumerate(order)}
    home = {}
    library = {}

    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if not os.path.isdir(path) or entry in rank:
            continue
        if any(fnmatch.fnmatchcase(name, "*.[ch]*") for name in os.listdir(path)):
            faults.append(f"{entry}: a folder of {root} that the order does not place")

    # Where each header lives, and which folder declares each library.
    for folder in order:
        for header in files(os.path.join(root, folder), "*.h"):
            name = os.path.basename(header)
            if name in home and home[name] != folder:
                faults.append(f"{name}: a header in both {folder} and {home[name]}")
            home[name] = folder
        lists = os.path.join(root, folder, "CMakeLists.txt")
        if os.path.isfile(lists):
            for line in read_lines(lists):
                match = LIBRARY.match(line)
                if match:
                    library[match.group(1)] = folder

    base = os.path.basename(os.path.normpath(root))
    for folder in order:
        for source in files(os.path.join(root, folder), "*.h") + files(os.path.join(root, folder), "*.cpp"):
            for number, line in enumerate(read_lines(source), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                include = match.group(1)
                target = home.get(os.path.basename(include))
                if target is not None and rank[target] > rank[folder]:
                    faults.append(f'{folder}/{os.path.basename(source)}:{number} includes "{include}" of {target},'
                                  " a folder above it")
        lists = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.isfile(lists):
            continue
        # Comments aside: the words of the folder's list that name a library
        # or a folder of the game layer.
        for number, line in enumerate(read_lines(lists), 1):
            words = re.sub(r'[()"]', " ", line.split("#", 1)[0]).split()
            if not words:
                continue
            for word in words:
                target = library.get(word)
                if target is not None and rank[target] > rank[folder]:
                    faults.append(f"{folder}/CMakeLists.txt:{number} links {word} of {target}, a folder above it")
            for target in order:
                above = f"/{base}/{target}"
                if rank[target] > rank[folder] and any(w.endswith(above) or f"{above}/" in w for w in words):
                    faults.append(f"{folder}/CMakeLists.txt:{number} names the folder {target}, above it")
    return faults


def main(args):
    if not args or not os.path.isdir(args[0]):
        print(f"IncludeOrderTest: no folder {args[0] if args else ''}")
        return 2
    root, order = args[0], args[1:]
    if not order:
        print("IncludeOrderTest: no folder order given")
        return 2
    for folder in order:
        if not os.path.isdir(os.path.join(root, folder)):
            print(f"IncludeOrderTest: the order names {folder}, which {root} lacks")
            return 2
    faults = check(root, order)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"IncludeOrderTest: {' '.join(order)} look only down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
