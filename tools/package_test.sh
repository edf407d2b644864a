#!/usr/bin/env bash
# Builds the Debian package, installs it, tries what it installed and removes
# it again; as root only, since it changes the system's packages.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "package test: skipped (it installs the package, which needs root)"
  exit 0
fi
if dpkg-query -W -f='${Status}' lcdtables 2>/dev/null | grep -q "install ok installed"; then
  echo "package test: skipped (lcdtables is installed on this machine already)"
  exit 0
fi
(cd build/default && cpack -G DEB >/dev/null)
deb=$(ls build/default/lcdtables_*_amd64.deb | head -n 1)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
status=0
/usr/bin/lcdtables-cli --version | grep -q "^lcdtables-cli " || status=1
/usr/bin/lcdtables-cli two-line "Hello !!" " ТЕКСТ !" | grep -q "TBL_STR2:" || status=1
man -w lcdtables-cli >/dev/null || status=1
for file in /usr/bin/lcdtables /usr/share/applications/lcdtables.desktop \
  /usr/share/icons/hicolor/scalable/apps/lcdtables.svg \
  /usr/share/bash-completion/completions/lcdtables-cli; do
  [ -e "$file" ] || { echo "not installed: $file"; status=1; }
done
dpkg -r lcdtables >/dev/null
for file in /usr/bin/lcdtables-cli /usr/bin/lcdtables /usr/share/man/man1/lcdtables-cli.1; do
  [ ! -e "$file" ] || { echo "left behind: $file"; status=1; }
done
if ((status == 0)); then
  echo "package test: $deb installs, runs and removes cleanly"
else
  echo "package test: FAILED"
fi
exit $status
