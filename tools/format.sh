#!/usr/bin/env bash
# The layout of the C++ sources (.clang-format at the top of the tree).
#
#   tools/format.sh          checks every tracked C++ source and header:
#                            names each file clang-format would change, and
#                            fails when there is one
#   tools/format.sh --fix    reformats those files in place
#
# clang-format 14 (Debian's clang-format-14) is the one the layout is made
# for: other versions lay some lines out differently, so no other is used.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: tools/format.sh [--fix]" >&2; exit 2 ;;
esac

cf=""
for c in clang-format-14 clang-format; do
  if command -v "$c" >/dev/null && "$c" --version | grep -q 'version 14\.'; then cf=$c; break; fi
done
if [ -z "$cf" ]; then
  echo "format.sh: no clang-format 14 here (Debian package clang-format-14): the format check did not run" >&2
  exit 1
fi
if ! files=$(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp'); then
  echo "format.sh: the tree is not a git checkout: no list of the tracked sources" >&2
  exit 1
fi

jobs=$(nproc 2>/dev/null || echo 4)
if [ "$fix" = 1 ]; then
  printf '%s\n' "$files" | xargs -d '\n' -n 20 -P "$jobs" "$cf" -i --style=file
  exit 0
fi
# Each file that is off is named on a line of its own.
off=$(printf '%s\n' "$files" | xargs -d '\n' -n 20 -P "$jobs" sh -c '
  cf=$1; shift
  for f; do "$cf" --dry-run -Werror --style=file "$f" >/dev/null 2>&1 || echo "$f"; done' sh "$cf" | sort)
if [ -n "$off" ]; then
  printf '%s\n' "$off" | sed 's/^/format.sh: not laid out as .clang-format says: /' >&2
  echo "format.sh: $(printf '%s\n' "$off" | wc -l) file(s) off; tools/format.sh --fix reformats them" >&2
  exit 1
fi
echo "format.sh: $(printf '%s\n' "$files" | wc -l) C++ files laid out as .clang-format says"
