#!/usr/bin/env bash
# The bash completion of lcdtables-cli, as bash runs it on a half-typed line.
#   completion_test.sh COMPLETION-SCRIPT DIR-WITH-LCDTABLES-CLI
set -u
source /usr/share/bash-completion/bash_completion || { echo "no bash-completion"; exit 1; }
source "$1" || exit 1
export PATH="$2:$PATH"
failures=0

# complete LINE EXPECTED...: the words offered for the last word of LINE.
complete_line() {
  local line=$1
  shift
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _lcdtables_cli lcdtables-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local expected
  for expected in "$@"; do
    if [[ " ${COMPREPLY[*]} " != *" $expected "* ]]; then
      echo "FAIL: '$line' offers '${COMPREPLY[*]}', not '$expected'"
      failures=$((failures + 1))
    fi
  done
}

complete_line "lcdtables-cli tw" two-line
complete_line "lcdtables-cli " two-line running-line array glyph decode cgram preview build
complete_line "lcdtables-cli --" --encoding --user-characters --help
complete_line "lcdtables-cli two-line --format a" avr arduino
complete_line "lcdtables-cli array --" --format --label --progmem
complete_line "lcdtables-cli preview --size 16" 16x1 16x2 16x4
complete_line "lcdtables-cli build -" -o --check --depfile
complete_line "lcdtables-cli --encoding w" windows-1251
complete_line "lcdtables-cli --rom j" japanese-a00
complete_line "lcdtables-cli ro" rom-test
complete_line "lcdtables-cli bar --kind v" vertical
complete_line "lcdtables-cli preview --big 2" 2x2 2x4
complete_line "lcdtables-cli emulate --i" --i2c --i2c-address

# Every command the help names, and each command's own options.
help=$(lcdtables-cli --help)
commands=$(sed -n '/^Commands:/,/^[A-Z]/p' <<<"$help" | grep -E '^  [a-z-]+$')
complete_line "lcdtables-cli " $commands
table=$(sed -n '/^Table options/,/^[A-Z][a-z]*:$/p' <<<"$help" | grep -oE -- '^  --[a-z0-9-]+')
for command in $commands; do
  own=$(sed -n "/^  $command\$/,/^  [a-z]/p" <<<"$help" | grep -oE -- '^      --[a-z0-9-]+')
  if grep -qE "^  lcdtables-cli .* $command \[TABLE OPTION" <<<"$help"; then own="$own $table"; fi
  [[ -n ${own// /} ]] && complete_line "lcdtables-cli $command --" $own
done

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
((failures == 0))
