#!/usr/bin/env bash
# Fails, listing the files, when any tracked C++ file differs from what
# clang-format makes of it with the tree's .clang-format.
# usage: check_format.sh <source tree> [clang-format program]
set -euo pipefail
cd "$1"
clang_format=${2:-clang-format}
# Outside a git checkout: every C++ file but those of build directories.
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
  find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
unformatted=()
for f in "${files[@]}"; do
  "$clang_format" --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'Not formatted (run clang-format -i on them):\n' >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted"
