#!/usr/bin/env bash
# Walks through every screen, panel, dialog and printed report of a small
# club's two years, in both editions, at 1020x620 and 1280x800 on a virtual
# X display, as a person sees them, and keeps the pictures for looking at:
#   scripts/ansicht.sh [folder]        (default: build/ansicht)
# Each edition and window size gets a sub-folder (Kasimo_1020x620 ...); the
# pictures are numbered in the order of the walk. The run ends with every
# text that is cut or lies over another (on screen and on printed pages),
# every control outside the window and every list too low to show a row
# (the test Fenster/Rundgang.* checks the same on Qt's offscreen
# platform). The ways that end in a hint, a message or a dialog (booking by
# the keyboard, a bank paste, a reader at a writing button, printing the
# income statement, the Anlage EÜR of chart 60) follow in Vorgaenge/, their
# messages pictured as the program shows them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ziel="$(realpath -m "${1:-$root/build/ansicht}")"
cmake --build "$root/build" --target test_ansicht --parallel "${KVR_JOBS:-3}"
mkdir -p "$ziel"
KVR_ANSICHT_ORDNER="$ziel" xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb \
  "$root/build/bin/test_ansicht" --gtest_filter='Fenster/Rundgang.*:Wege/Vorgaenge.*'
echo "Bilder: $ziel"
