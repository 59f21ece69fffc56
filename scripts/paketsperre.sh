# Sourced by bootstrap.sh: lets the package installation wait for another one
# (the automatic updates of a freshly booted machine hold the locks for a
# while) instead of stopping at once.

# How long to wait for the package locks before apt-get is left to give up
# with its own message.
PAKETSPERRE_SEKUNDEN=${PAKETSPERRE_SEKUNDEN:-300}
# Seconds between two looks at the locks.
PAKETSPERRE_TAKT=${PAKETSPERRE_TAKT:-2}
if [ -z "${PAKETSPERRE_DATEIEN+x}" ]; then
  PAKETSPERRE_DATEIEN=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)
fi
paketsperre_gemeldet=0

# True when some process holds a lock on one of the files. /proc/locks names
# a locked file by device and inode, and anyone may read it.
paketsperre_belegt() {
  local datei kennung
  for datei in "$@"; do
    [ -e "$datei" ] || continue
    kennung=$(stat -c '%Hd %Ld %i' "$datei") || continue
    # shellcheck disable=SC2086
    kennung=$(printf '%02x:%02x:%s' $kennung)
    grep -q " ${kennung} " /proc/locks 2>/dev/null && return 0
  done
  return 1
}

# Waits while another process holds a package lock, saying so once per run.
paketsperre_abwarten() {
  local bis=$((SECONDS + PAKETSPERRE_SEKUNDEN))
  while paketsperre_belegt "${PAKETSPERRE_DATEIEN[@]}"; do
    if ((!paketsperre_gemeldet)); then
      echo "Eine andere Paketinstallation läuft gerade (etwa die automatischen Updates)." \
        "Es wird bis zu $((PAKETSPERRE_SEKUNDEN / 60)) Minuten gewartet, bis sie fertig ist ..."
      paketsperre_gemeldet=1
    fi
    ((SECONDS < bis)) || return 0
    sleep "$PAKETSPERRE_TAKT"
  done
}

# apt-get after the wait. "apt-get update" takes the lists lock without
# waiting, so the wait above is what covers it; apt-get's own lock timeout
# covers the dpkg locks should another installation start in between.
apt_get_wartend() {
  paketsperre_abwarten
  # Through env, since sudo drops the caller's environment.
  ${sudo:-} env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$PAKETSPERRE_SEKUNDEN" "$@"
}
