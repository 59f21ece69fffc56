#!/usr/bin/env bash
# The package installation of the set-up waits for another one that holds the
# package locks, says so once, and leaves a failure after the wait to apt-get.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp=$(mktemp -d)
halter=""
trap '[ -n "$halter" ] && kill "$halter" 2>/dev/null; rm -rf "$tmp"' EXIT
fehler=0
pruefe() { if [ "$2" != "$3" ]; then echo "FEHLER: $1: erwartet »$3«, erhalten »$2«"; fehler=1; fi; }

sperre="$tmp/lock"
: >"$sperre"
PAKETSPERRE_DATEIEN=("$sperre")
PAKETSPERRE_TAKT=0.05
# shellcheck source=../../scripts/paketsperre.sh
. "$here/../../scripts/paketsperre.sh"

# A stand-in for apt-get: fails like apt-get does while the lock is held.
mkdir "$tmp/bin"
cat >"$tmp/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "aufgerufen: $*" >>"$APT_PROTOKOLL"
if flock -n "$SPERRE" true; then exit 0; fi
echo "E: Could not get lock $SPERRE" >&2
exit 100
STUB
chmod +x "$tmp/bin/apt-get"
export PATH="$tmp/bin:$PATH" APT_PROTOKOLL="$tmp/protokoll" SPERRE="$sperre"

# Another installation holds the lock until it is stopped.
halten() {
  flock "$sperre" sleep 600 &
  halter=$!
  until paketsperre_belegt "$sperre"; do sleep 0.05; done
}
freigeben() { pkill -P "$halter" 2>/dev/null; wait "$halter" 2>/dev/null; halter=""; }

pruefe "freie Datei" "$(paketsperre_belegt "$sperre" && echo belegt || echo frei)" frei
pruefe "fehlende Datei" "$(paketsperre_belegt "$tmp/gibt_es_nicht" && echo belegt || echo frei)" frei

# The lock is freed while the set-up waits: apt-get runs after it, and the
# wait is told once for both calls.
halten
PAKETSPERRE_SEKUNDEN=600
(apt_get_wartend update; apt_get_wartend install -y paket; echo "rc=$?") >"$tmp/ausgabe" 2>&1 &
wartend=$!
# Until the set-up says it waits (or has ended without waiting).
until grep -q "Paketinstallation läuft gerade" "$tmp/ausgabe" || ! kill -0 "$wartend" 2>/dev/null; do
  sleep 0.05
done
pruefe "apt-get vor der Freigabe" "$(cat "$tmp/protokoll" 2>/dev/null)" ""
freigeben
wait "$wartend"
pruefe "Meldungen beim Warten" "$(grep -c "Paketinstallation läuft gerade" "$tmp/ausgabe")" 1
pruefe "Ergebnis nach dem Warten" "$(tail -1 "$tmp/ausgabe")" "rc=0"
pruefe "Aufrufe nach dem Warten" "$(cat "$tmp/protokoll")" \
  "$(printf 'aufgerufen: -o DPkg::Lock::Timeout=600 update\naufgerufen: -o DPkg::Lock::Timeout=600 install -y paket')"

# The lock stays held past the wait: apt-get's own failure stops the caller.
rm -f "$tmp/protokoll"
halten
PAKETSPERRE_SEKUNDEN=0 paketsperre_gemeldet=0
ausgabe=$(apt_get_wartend update 2>&1; echo "rc=$?")
freigeben
pruefe "Ergebnis ohne Freigabe" "$(tail -1 <<<"$ausgabe")" "rc=100"
pruefe "apt-gets eigene Meldung" "$(grep -c "^E: Could not get lock" <<<"$ausgabe")" 1
pruefe "Meldung ohne Freigabe" "$(grep -c "Paketinstallation läuft gerade" <<<"$ausgabe")" 1

exit "$fehler"
