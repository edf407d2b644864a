#!/usr/bin/env bash
# The manual page renders without warnings and tells of every command and
# option that the tool's help names.
#   manual_test.sh PAGE LCDTABLES-CLI
set -u
page=$1
cli=$2
failures=0
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [[ -n $warnings ]]; then
  echo "FAIL: man warns: $warnings"
  failures=$((failures + 1))
fi
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
help=$("$cli" --help)
commands=$(sed -n '/^Commands:/,/^[A-Z]/p' <<<"$help" | grep -E '^  [a-z-]+$')
options=$(grep -oE -- '(^|[ [])--[a-z0-9-]+' <<<"$help" | tr -d ' [' | sort -u)
for word in $commands $options "EXIT STATUS" $("$cli" --formats); do
  if [[ $text != *"$word"* ]]; then
    echo "FAIL: the manual page does not name $word"
    failures=$((failures + 1))
  fi
done
echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
((failures == 0))
