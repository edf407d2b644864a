#!/usr/bin/env bash
# The manual page renders without warnings and tells of every command, option
# and format that the tool's help names: each command as an entry of
# COMMANDS, each option as a whole word (--format is not --formats), each
# format in the entry of --format. A help whose lists cannot be read fails.
#   manual_test.sh PAGE LCDTABLES-CLI
set -u
page=$1
cli=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns: $warnings"
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
help=$("$cli" --help)
formats=$("$cli" --formats)

# The commands twice over: the usage lines name each after the global
# options, the list under "Commands:" gives each a line of its own. The two
# agree, or one of them is not read as it is meant.
usage=$(sed -n 's/^  lcdtables-cli \[OPTION\.\.\.\] \([a-z-]*\) .*/\1/p' <<<"$help" | sort)
commands=$(sed -n '/^Commands:$/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z-]*\)$/\1/p' | sort)
[[ -n $commands ]] || fail "no command read from the help's list"
[[ $usage == "$commands" ]] ||
  fail "the help's usage lines name the commands ${usage//$'\n'/ }, its list ${commands//$'\n'/ }"
options=$(grep -oE -- '(^|[ [(|])--[a-z0-9-]+' <<<"$help" | sed 's/^[ [(|]//' | sort -u)
for option in --help --version --formats --format; do
  grep -qx -- "$option" <<<"$options" || fail "the option $option not read from the help"
done
(($(wc -w <<<"$formats") >= 2)) || fail "no formats read from --formats"

entries=$(sed -n '/^COMMANDS$/,/^[A-Z]/p' <<<"$text")
format_entry=$(sed -n '/^ \{7\}--format NAME$/,/^ \{7\}--[a-z]/p' <<<"$text")
word='[^a-zA-Z0-9_-]'
for command in $commands; do
  grep -qE -- "^ {7}$command( |\$)" <<<"$entries" || fail "COMMANDS has no entry for $command"
done
for option in $options; do
  grep -qE -- "(^|$word)$option($word|\$)" <<<"$text" || fail "the manual page does not name $option"
done
for format in $formats; do
  grep -qE -- "(^|$word)$format($word|\$)" <<<"$format_entry" ||
    fail "the entry of --format does not name the format $format"
done
grep -qx "EXIT STATUS" <<<"$text" || fail "the manual page has no EXIT STATUS"
echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
((failures == 0))
