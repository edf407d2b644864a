#!/usr/bin/env bash
# Pictures of every page of the window, into docs/: taken on Qt's offscreen
# platform, as the README test (doc_pictures) takes them to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target lcdtables-screenshots
mkdir -p docs
QT_QPA_PLATFORM=offscreen ./build/default/ui/lcdtables-screenshots docs
ls docs/*.png
