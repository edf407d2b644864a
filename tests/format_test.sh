#!/usr/bin/env bash
# Every C++ source as .clang-format lays it out.
#   format_test.sh SOURCE-DIR
set -u
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "no clang-format"; exit 1; }
mapfile -d '' files < <(find app bench cli codes display fuzz glyph module project tests tools ui \
  \( -name "*.cpp" -o -name "*.h" \) -print0 2>/dev/null)
((${#files[@]} > 0)) || { echo "no sources under $1"; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
