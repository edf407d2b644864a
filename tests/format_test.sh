#!/usr/bin/env bash
# Every C and C++ source as .clang-format lays it out.
#   format_test.sh SOURCE-DIR
set -u
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "no clang-format"; exit 1; }
folders=(app bench cli codes display fuzz glyph module project tests tools ui)
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || { echo "no folder $folder under $1"; exit 1; }
done
mapfile -d '' files < <(find "${folders[@]}" \( -name "*.cpp" -o -name "*.h" -o -name "*.c" \) -print0)
((${#files[@]} > 0)) || { echo "no sources under $1"; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
