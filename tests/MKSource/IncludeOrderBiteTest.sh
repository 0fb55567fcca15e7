#!/usr/bin/env bash
# The include-order check checked: a small tree of two folders, Low below
# High, holding one of each offence (an upward include, an upward link, an
# upward folder path, a header in both folders, a folder the order does not
# place) beside the same things pointing down, in comments or in a folder
# of its own. The check must list exactly the offences and exit 1.
# Usage: IncludeOrderBiteTest.sh PYTHON CHECK_SCRIPT
set -uo pipefail
python=$1 check=$2
tree=$(mktemp -d "${TMPDIR:-/tmp}/kovo-include-order.XXXXXX")
trap 'rm -rf "$tree"' EXIT
root=$tree/Game
mkdir -p "$root/Low" "$root/High" "$root/Stray" "$root/Notes"

printf '#pragma once\n#include <vector>\n#include "Low.h"\n#include "Twin.h"\n' >"$root/Low/LowPart.h"
printf '#pragma once\n' >"$root/Low/Low.h"
printf '#pragma once\n' >"$root/Low/Twin.h"
printf '#include "LowPart.h"\n\n  #  include "sub/High.h"  // up\n// #include "High.h"\n' >"$root/Low/Low.cpp"
cat >"$root/Low/CMakeLists.txt" <<'EOF'
kovo_library(low_lib Low.cpp
  # PUBLIC_DEPS high_lib: a comment names it
  PRIVATE_DEPS high_lib)
target_include_directories(low_lib PRIVATE "${CMAKE_SOURCE_DIR}/Game/High/Parts")
EOF
printf '#pragma once\n#include "Low.h"\n' >"$root/High/High.h"
printf '#pragma once\n' >"$root/High/Twin.h"
printf '#include "High.h"\n#include "LowPart.h"\n' >"$root/High/High.cpp"
cat >"$root/High/CMakeLists.txt" <<'EOF'
add_library(high_lib STATIC High.cpp)
target_link_libraries(high_lib PUBLIC low_lib)
target_include_directories(high_lib PUBLIC ${CMAKE_SOURCE_DIR}/Game/Low)
EOF
printf 'int stray;\n' >"$root/Stray/Stray.cpp"
printf 'no sources here\n' >"$root/Notes/README.txt"

expected="Stray: a folder of $root that the order does not place
Twin.h: a header in both High and Low
Low/LowPart.h:4 includes \"Twin.h\" of High, a folder above it
Low/Low.cpp:3 includes \"sub/High.h\" of High, a folder above it
Low/CMakeLists.txt:3 links high_lib of High, a folder above it
Low/CMakeLists.txt:4 names the folder High, above it"

out=$("$python" "$check" "$root" Low High)
status=$?
if [ "$status" != 1 ] || [ "$out" != "$expected" ]; then
  echo "FAIL: the check exited $status; its findings against the expected ones:"
  diff <(echo "$expected") <(echo "$out")
  exit 1
fi
# A call it cannot answer: a folder of the order that is not there.
out=$("$python" "$check" "$root" Low Middle High)
status=$?
[ "$status" = 2 ] || { echo "FAIL: an order naming a missing folder exited $status: $out"; exit 1; }
echo "the include-order check reports every upward include and link of the fixture, and nothing else"
