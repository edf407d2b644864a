#!/usr/bin/env bash
# Pictures of every page of the window, taken under Xvfb, into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for package in xvfb xauth fonts-symbola; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake --preset default >/dev/null
cmake --build --preset default --target lcdtables-screenshots
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" ./build/default/ui/lcdtables-screenshots docs
ls docs/*.png
