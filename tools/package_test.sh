#!/usr/bin/env bash
# Builds the Debian package (or takes the one given) and tries it. Every user:
# the files it holds (dpkg-deb -c), and the programs unpacked from it
# (dpkg-deb -x) run in a temporary folder. As root also: it installs, what it
# installed runs, and it removes cleanly (not where lcdtables is installed
# already, which this test leaves alone).
#   package_test.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# > 0)); then
  deb=$(realpath "$1")
else
  (cd build/default && cpack -G DEB >/dev/null)
  deb=$(realpath "$(ls -t build/default/lcdtables_*_amd64.deb | head -n 1)")  # the newest
fi
files=(/usr/bin/lcdtables-cli /usr/bin/lcdtables /usr/share/man/man1/lcdtables-cli.1
  /usr/share/man/man1/lcdtables.1
  /usr/share/applications/lcdtables.desktop /usr/share/icons/hicolor/scalable/apps/lcdtables.svg
  /usr/share/bash-completion/completions/lcdtables-cli /usr/share/doc/lcdtables/copyright)
status=0
fail() {
  echo "package test: $*"
  status=1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tries the programs and the copyright file under the root folder $1.
try() {
  local root=$1 table
  "$root/usr/bin/lcdtables-cli" --version | grep -q "^lcdtables-cli " ||
    fail "$root/usr/bin/lcdtables-cli --version does not name itself"
  table=$("$root/usr/bin/lcdtables-cli" two-line "Hello !!" "12345678") ||
    fail "$root/usr/bin/lcdtables-cli two-line failed"
  # The codes of ASCII, as the module's ROM has them.
  grep -qx "   DB 072,101,108,108,111,032,033,033   ;Hello !!" <<<"$table" ||
    fail "$root/usr/bin/lcdtables-cli two-line wrote another table: $table"
  # The window, offscreen, its settings in the temporary folder: still up
  # when it is stopped after three seconds.
  local window=0
  mkdir -p "$work/home"
  HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home \
    QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/lcdtables" >"$work/window.log" 2>&1 ||
    window=$?
  ((window == 124)) || fail "$root/usr/bin/lcdtables ended with status $window: $(cat "$work/window.log")"
  local copyright=$root/usr/share/doc/lcdtables/copyright
  [ -f "$copyright" ] || { fail "no copyright file in $root/usr/share/doc/lcdtables"; return; }
  grep -q "^Copyright: 2026 the lcdtables developers$" "$copyright" ||
    fail "the copyright file does not name the program's authors"
  for data in display/data/*.txt; do
    grep -q "$(basename "$data")" "$copyright" || fail "the copyright file does not tell of $data"
  done
  # The licence's text as LICENSE has it, paragraph by paragraph.
  local licence
  licence=$(sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /')
  [[ $(cat "$copyright") == *"$licence"* ]] || fail "the copyright file lacks LICENSE's text"
}

listing=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }')
for file in "${files[@]}"; do
  grep -qx -- "$file" <<<"$listing" || fail "not in the package: $file"
done
dpkg-deb -x "$deb" "$work/root"
try "$work/root"
how="holds its files and its programs run unpacked"

if [ "$(id -u)" -eq 0 ]; then
  if dpkg-query -W -f='${Status}' lcdtables 2>/dev/null | grep -q "install ok installed"; then
    how+=" (not installed: lcdtables is installed on this machine already)"
  else
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
    try ""
    man -w lcdtables-cli >/dev/null || fail "man does not find lcdtables-cli"
    for file in "${files[@]}"; do
      [ -e "$file" ] || fail "not installed: $file"
    done
    dpkg -r lcdtables >/dev/null
    for file in "${files[@]}"; do
      [ ! -e "$file" ] || fail "left behind: $file"
    done
    how+=", installs, runs and removes cleanly"
  fi
fi
if ((status == 0)); then
  echo "package test: $deb $how"
else
  echo "package test: FAILED"
fi
exit $status
