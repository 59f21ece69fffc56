# Lays out what the update host publishes: the package under both editions'
# names and the version file with their SHA-256 (mandatory and recommended
# version: this one; the operator lowers "pflicht" for an optional update).
#   cmake -DPAKET=<deb> -DZIEL=<folder> -DVERSION=<30100> -P update_paket.cmake
file(REMOVE_RECURSE "${ZIEL}")
file(MAKE_DIRECTORY "${ZIEL}")
file(COPY_FILE "${PAKET}" "${ZIEL}/KVRKasimo.deb")
file(COPY_FILE "${PAKET}" "${ZIEL}/KVRLumeno.deb")
file(SHA256 "${PAKET}" summe)
file(WRITE "${ZIEL}/KVR_Update.json"
  "{\"pflicht\": ${VERSION}, \"empfohlen\": ${VERSION}, \"pakete\": {\"KVRKasimo.deb\": \"${summe}\", \"KVRLumeno.deb\": \"${summe}\"}}\n")
