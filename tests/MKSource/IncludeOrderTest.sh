#!/usr/bin/env bash
# The game layer's folders only look down: no source or header of a folder
# includes a header of a folder above it, and no folder's CMakeLists.txt
# links a library of, or names, a folder above it.
# Usage: IncludeOrderTest.sh ROOT FOLDER...   (FOLDER from the bottom up)
# Every folder of ROOT with sources must be in the list. Headers are
# included by their bare names (each library's folder is its include root),
# so a header's name says where it lives; one name in two folders is an
# error too. Exits 1 listing every offence, 0 when there is none.
set -u
root=$1
shift
[ -d "$root" ] || { echo "IncludeOrderTest: no folder $root"; exit 2; }
[ $# -gt 0 ] || { echo "IncludeOrderTest: no folder order given"; exit 2; }

declare -A rank home library
n=0
for folder in "$@"; do
  [ -d "$root/$folder" ] || { echo "IncludeOrderTest: the order names $folder, which $root lacks"; exit 2; }
  rank[$folder]=$n
  n=$((n + 1))
done

bad=0
fail() {
  echo "$1"
  bad=1
}

for dir in "$root"/*/; do
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+x}" ] && compgen -G "$dir*.[ch]*" >/dev/null; then
    fail "$folder: a folder of $root that the order does not place"
  fi
done

# Where each header lives, and which folder declares each library.
for folder in "$@"; do
  for header in "$root/$folder"/*.h; do
    [ -e "$header" ] || continue
    name=$(basename "$header")
    if [ -n "${home[$name]+x}" ] && [ "${home[$name]}" != "$folder" ]; then
      fail "$name: a header in both $folder and ${home[$name]}"
    fi
    home[$name]=$folder
  done
  [ -f "$root/$folder/CMakeLists.txt" ] || continue
  for lib in $(sed -nE 's/^[[:space:]]*(kovo_library|add_library)\(([A-Za-z0-9_]+).*/\2/p' "$root/$folder/CMakeLists.txt"); do
    library[$lib]=$folder
  done
done

for folder in "$@"; do
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS=: read -r line include; do
      target=${home[$(basename "$include")]-}
      if [ -n "$target" ] && [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
        fail "$folder/$(basename "$file"):$line includes \"$include\" of $target, a folder above it"
      fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/;T;=;p' "$file" | paste -d: - -)
  done
  lists="$root/$folder/CMakeLists.txt"
  [ -f "$lists" ] || continue
  # Comments aside: the words of the folder's list that name a library or
  # a folder of the game layer.
  while IFS=: read -r line words; do
    for word in $words; do
      target=${library[$word]-}
      [ -n "$target" ] || continue
      if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
        fail "$folder/CMakeLists.txt:$line links $word of $target, a folder above it"
      fi
    done
    for target in "$@"; do
      case " $words " in
        *"/$(basename "$root")/$target "* | *"/$(basename "$root")/$target/"*)
          if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
            fail "$folder/CMakeLists.txt:$line names the folder $target, above it"
          fi
          ;;
      esac
    done
  done < <(sed -E 's/#.*//; s/[()"]/ /g' "$lists" | grep -n '[^[:space:]]')
done

[ "$bad" -eq 0 ] && echo "IncludeOrderTest: $* look only down"
exit "$bad"
