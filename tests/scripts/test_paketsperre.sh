#!/usr/bin/env bash
# The package installation of the set-up waits for another one that holds the
# package locks, says so once, and leaves a failure after the wait to apt-get.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp=$(mktemp -d)
trap 'kill "$halter" 2>/dev/null; rm -rf "$tmp"' EXIT
fehler=0
pruefe() { if [ "$2" != "$3" ]; then echo "FEHLER: $1: erwartet »$3«, erhalten »$2«"; fehler=1; fi; }

sperre="$tmp/lock"
: >"$sperre"
PAKETSPERRE_DATEIEN=("$sperre")
# shellcheck source=../../scripts/paketsperre.sh
. "$here/../../scripts/paketsperre.sh"

# A stand-in for apt-get: fails like apt-get does when the lock is still held.
mkdir "$tmp/bin"
cat >"$tmp/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "aufgerufen: $*" >>"$APT_PROTOKOLL"
if kill -0 "$(cat "$HALTER_PID")" 2>/dev/null; then echo "E: Could not get lock" >&2; exit 100; fi
exit 0
STUB
chmod +x "$tmp/bin/apt-get"
export PATH="$tmp/bin:$PATH" APT_PROTOKOLL="$tmp/protokoll" HALTER_PID="$tmp/halter.pid"

halten() { flock "$sperre" sleep "$1" & halter=$!; echo "$halter" >"$HALTER_PID"
  until paketsperre_belegt "$sperre"; do sleep 0.1; done; }

pruefe "freie Datei" "$(paketsperre_belegt "$sperre" && echo belegt || echo frei)" frei
pruefe "fehlende Datei" "$(paketsperre_belegt "$tmp/gibt_es_nicht" && echo belegt || echo frei)" frei

# The lock is freed within the wait: apt-get runs after it, the wait is told once.
halten 2
PAKETSPERRE_SEKUNDEN=30
ausgabe=$(apt_get_wartend update; apt_get_wartend install -y paket; echo "rc=$?")
pruefe "Meldungen beim Warten" "$(grep -c "Paketinstallation läuft gerade" <<<"$ausgabe")" 1
pruefe "Ergebnis nach dem Warten" "$(tail -1 <<<"$ausgabe")" "rc=0"
pruefe "Aufrufe nach dem Warten" "$(cat "$tmp/protokoll")" \
  "$(printf 'aufgerufen: -o DPkg::Lock::Timeout=30 update\naufgerufen: -o DPkg::Lock::Timeout=30 install -y paket')"
wait "$halter" 2>/dev/null

# The lock stays held past the wait: apt-get's own failure stops the caller.
rm -f "$tmp/protokoll"
halten 30
PAKETSPERRE_SEKUNDEN=1 paketsperre_gemeldet=0
ausgabe=$(apt_get_wartend update 2>&1; echo "rc=$?")
pruefe "Ergebnis ohne Freigabe" "$(tail -1 <<<"$ausgabe")" "rc=100"
pruefe "apt-gets eigene Meldung" "$(grep -c "^E: Could not get lock" <<<"$ausgabe")" 1
pruefe "Meldung ohne Freigabe" "$(grep -c "Paketinstallation läuft gerade" <<<"$ausgabe")" 1

exit "$fehler"
