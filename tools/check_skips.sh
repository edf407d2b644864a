#!/usr/bin/env bash
# Reads the JUnit file of a ctest run (ctest --output-junit FILE) and prints
# each test that did not run, with its reason: what GoogleTest's GTEST_SKIP
# or Qt Test's QSKIP said. A test may skip only because it needs root in a
# run that is not root; any other skip fails, and so does every skip in a
# run as root (CI runs as root: nothing may skip there).
#   tools/check_skips.sh build/default/ctest.xml
set -euo pipefail

file=${1:?usage: check_skips.sh JUNIT-FILE}
if [ ! -r "$file" ]; then
  echo "check_skips.sh: cannot read '$file'" >&2
  exit 2
fi
root=0
[ "$(id -u)" -eq 0 ] && root=1

awk -v root="$root" -v file="$file" '
  function unescape(text) {
    gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
    gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
    return text
  }
  function attribute(line, key) {
    if (!match(line, " " key "=\"[^\"]*\"")) return ""
    return unescape(substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
  }
  function report(reason) {
    allowed = reason ~ /^needs root/ && !root
    printf "  skipped %s: %s%s\n", name, reason, allowed ? "" : "  <- not allowed"
    ++skips
    if (!allowed) ++refused
  }
  /<testcase / {
    name = attribute($0, "name")
    status = attribute($0, "status")
    skipped = status == "notrun" || status == "disabled"
    reasons = 0
    reason_next = 0
    next
  }
  !skipped { next }
  { line = unescape($0); sub(/^[ \t]*<system-out>/, "", line) }
  reason_next {  # the line after GoogleTest'"'"'s "file:line: Skipped"
    reason_next = 0
    if (line !~ /^\[  SKIPPED \]/ && line != "") { report(line); ++reasons; next }
  }
  line ~ /: Skipped$/ { reason_next = 1; next }
  line ~ /^SKIP   : / {  # Qt Test: "SKIP   : Class::function(tag) reason"
    sub(/^SKIP   : [^(]*\([^)]*\) */, "", line)
    report(line == "" ? "(no reason given)" : line)
    ++reasons
    next
  }
  /<\/testcase>/ {
    if (reasons == 0) report(status == "disabled" ? "disabled" : "(no reason given)")
    skipped = 0
  }
  END {
    if (skips == 0) {
      printf "every test ran (%s)\n", file
    } else if (root && refused > 0) {
      printf "%d skipped test(s) in %s: nothing may skip in a run as root\n", skips, file
      exit 1
    } else if (refused > 0) {
      printf "%d skipped test(s) in %s, %d of them for a reason other than \"needs root\"\n",
             skips, file, refused
      exit 1
    } else {
      printf "%d test(s) in %s skipped as they need root\n", skips, file
    }
  }
' "$file"
