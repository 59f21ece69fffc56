#!/usr/bin/env bash
# CTest fixture of the online-mode tests: one throwaway PostgreSQL 15
# cluster and one kvr_server for the whole test run, on loopback ports.
#   kvr_server_fixture.sh start <folder> [--je-lauf] <kvr_server>
#   kvr_server_fixture.sh stop  <folder> [--je-lauf]
# start writes <folder>/umgebung.ini for the tests (server address, test
# authority, configuration file, program path, this script).
# With --je-lauf, start and stop use the subfolder lauf-<pid> of the ctest
# process that runs them, so that a second test run of the same build beside
# this one keeps a server of its own; the tests look there under their own
# parent's id. start first stops what test runs that ended without their
# clean-up left behind.
# A test that must restart its database makes a cluster of its own, so that
# the shared one stays up for the tests running beside it:
#   kvr_server_fixture.sh cluster <folder>           writes <folder>/verbindung
#   kvr_server_fixture.sh cluster-neustart <folder>  restarts it (fast)
#   kvr_server_fixture.sh cluster-halt <folder>      stops it (fast), keeping it
#   kvr_server_fixture.sh cluster-start <folder>     starts it again
#   kvr_server_fixture.sh stop <folder>              stops it
set -euo pipefail
cmd="$1"
dir="$2"
shift 2
je_lauf=""
if [ "${1:-}" = "--je-lauf" ]; then
  je_lauf=1
  shift
fi
skript="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

pgbin="$(pg_config --bindir 2>/dev/null || true)"
[ -x "$pgbin/initdb" ] || pgbin=/usr/lib/postgresql/15/bin

# PostgreSQL refuses to run as root; then the cluster runs as nobody.
as_db() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 40000))
    if port_free "$p"; then echo "$p"; return 0; fi
  done
  return 1
}

stop() {
  if [ -f "$dir/server.pid" ]; then
    kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
  if [ -f "$dir/pgdir" ]; then
    pg="$(cat "$dir/pgdir")"
    if [ -f "$pg/data/postmaster.pid" ]; then
      as_db "$pgbin/pg_ctl" -D "$pg/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    case "$pg" in /tmp/kvr_pg.*) rm -rf "$pg" ;; esac
    rm -f "$dir/pgdir"
  fi
}

# A cluster with a generated password on a free port, durability off for
# speed; sets pgport and pw.
cluster() {
  # The cluster lives under /tmp, where nobody can reach it whatever the
  # checkout's folders allow.
  pg="$(mktemp -d /tmp/kvr_pg.XXXXXX)"
  echo "$pg" > "$dir/pgdir"
  openssl rand -hex 16 > "$pg/pw"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$pg"
  fi
  as_db "$pgbin/initdb" -D "$pg/data" -U kvr --pwfile="$pg/pw" -A scram-sha-256 >"$dir/initdb.log" 2>&1
  pgport=""
  for _ in 1 2 3 4 5; do
    pgport="$(free_port)"
    optionen="-c listen_addresses=127.0.0.1 -p $pgport -k $pg -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    if as_db "$pgbin/pg_ctl" -D "$pg/data" -w -l "$pg/log" -o "$optionen" start >/dev/null 2>&1; then
      echo "$optionen" > "$pg/optionen"
      break
    fi
    pgport=""
  done
  [ -n "$pgport" ] || { echo "PostgreSQL startet nicht:"; cat "$pg/log" "$dir/initdb.log" 2>/dev/null; stop; exit 1; }
  pw="$(cat "$pg/pw")"
}

# The folders of test runs whose ctest process is gone (killed before its
# clean-up) are stopped and removed.
verwaiste_stoppen() {
  local basis="$1" lauf pid
  for lauf in "$basis"/lauf-*; do
    [ -d "$lauf" ] || continue
    pid="${lauf##*/lauf-}"
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != ctest ]; then
      dir="$lauf" stop
      rm -rf "$lauf"
    fi
  done
}

if [ -n "$je_lauf" ]; then
  basis="$dir"
  dir="$basis/lauf-$PPID"
fi

case "$cmd" in
  stop)
    stop
    [ -z "$je_lauf" ] || rm -rf "$dir"
    exit 0 ;;
  cluster)
    stop
    mkdir -p "$dir"
    cluster
    (umask 077; echo "host=127.0.0.1 port=$pgport dbname=postgres user=kvr password=$pw" > "$dir/verbindung")
    exit 0 ;;
  cluster-neustart)
    pg="$(cat "$dir/pgdir")"
    as_db "$pgbin/pg_ctl" -D "$pg/data" -m fast -w -l "$pg/log" restart >/dev/null
    exit 0 ;;
  cluster-halt)
    pg="$(cat "$dir/pgdir")"
    as_db "$pgbin/pg_ctl" -D "$pg/data" -m fast -w stop >/dev/null
    exit 0 ;;
  cluster-start)
    pg="$(cat "$dir/pgdir")"
    as_db "$pgbin/pg_ctl" -D "$pg/data" -w -l "$pg/log" -o "$(cat "$pg/optionen")" start >/dev/null
    exit 0 ;;
esac

server="$1"
stop
if [ -n "$je_lauf" ]; then
  mkdir -p "$basis"
  chmod 700 "$basis"
  verwaiste_stoppen "$basis"
fi
rm -rf "$dir"
mkdir -p "$dir"
chmod 700 "$dir"

# Test authority and a certificate for 127.0.0.1.
(
  cd "$dir"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ca-key.pem -out ca.pem \
    -days 2 -subj "/CN=KVR Test-Zertifizierungsstelle" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server-key.pem -out server.csr \
    -subj /CN=127.0.0.1 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' > ext.cnf
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -out server.pem -days 2 \
    -extfile ext.cnf 2>/dev/null
  chmod 644 ca.pem
)

konfiguration() {
  umask 077
  cat > "$dir/server.ini" <<INI
[Dienst]
Adresse=127.0.0.1
Port=$sport
Zertifikat=$dir/server.pem
Schluessel=$dir/server-key.pem
Sitzung_Leerlauf_Sekunden=600

[Datenbank]
Verbindung=host=127.0.0.1 port=$pgport dbname=postgres user=kvr password=$pw

[Zugang]
Iterationen=1000
INI
  umask 022
}

# The server on a free port. Another process may take the port between its
# pick and the server's start; the server then ends saying so, and the next
# port is tried. KVR_SERVER_ERSTER_PORT names the first port to try: a test
# holds it to see the start go on to another.
server_starten() {
  local versuch pid
  for versuch in 1 2 3 4 5; do
    if [ "$versuch" -eq 1 ] && [ -n "${KVR_SERVER_ERSTER_PORT:-}" ]; then
      sport="$KVR_SERVER_ERSTER_PORT"
    else
      sport="$(free_port)"
    fi
    konfiguration
    [ "$versuch" -gt 1 ] || "$server" --konfig "$dir/server.ini" einrichten >/dev/null
    "$server" --konfig "$dir/server.ini" >"$dir/server.log" 2>&1 &
    pid=$!
    echo "$pid" > "$dir/server.pid"
    # Listening once it says so; one that cannot listen ends with its reason.
    for _ in $(seq 1 600); do
      kill -0 "$pid" 2>/dev/null || break
      if grep -q "kvr_server hört auf" "$dir/server.log"; then return 0; fi
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && return 1
    wait "$pid" || true
    rm -f "$dir/server.pid"
    grep -q "Die Adresse ist schon belegt" "$dir/server.log" || return 1
  done
  return 1
}

cluster
server_starten || { echo "kvr_server startet nicht:"; cat "$dir/server.log"; stop; exit 1; }

# Ready when the connection test answers 401 (no credentials).
ready=""
for _ in $(seq 1 100); do
  status="$(printf 'GET /datasnap/rest/DSAdmin/GetPlatformName HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' \
    | timeout 5 openssl s_client -quiet -connect "127.0.0.1:$sport" -CAfile "$dir/ca.pem" 2>/dev/null | head -n 1 || true)"
  case "$status" in *" 401"*) ready=1; break ;; esac
  sleep 0.1
done
[ -n "$ready" ] || { echo "kvr_server antwortet nicht:"; cat "$dir/server.log"; stop; exit 1; }

# Clubs of the manual checks and benchmarks; tests register their own.
for n in 100001 100002 100003; do
  "$server" --konfig "$dir/server.ini" verein-registrieren "$n" --online >/dev/null
done

cat > "$dir/umgebung.ini" <<INI
[Server]
Host=127.0.0.1
Port=$sport
[Test]
Zertifizierungsstelle=$dir/ca.pem
Konfiguration=$dir/server.ini
Programm=$server
Ordner=$dir
Skript=$skript
INI
echo "kvr_server auf 127.0.0.1:$sport, PostgreSQL auf 127.0.0.1:$pgport"
