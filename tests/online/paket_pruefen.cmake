# The update folder the build made: both packages are the program's Debian
# package with its start-up folders, and the version file names their SHA-256.
#   cmake -DORDNER=<build>/paket/update -P paket_pruefen.cmake
file(READ "${ORDNER}/KVR_Update.json" versionen)
foreach(paket KVRKasimo.deb KVRLumeno.deb)
  file(SHA256 "${ORDNER}/${paket}" summe)
  string(FIND "${versionen}" "\"${paket}\": \"${summe}\"" stelle)
  if(stelle EQUAL -1)
    message(FATAL_ERROR "${paket}: SHA-256 ${summe} fehlt in KVR_Update.json: ${versionen}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --contents "${ORDNER}/KVRKasimo.deb" OUTPUT_VARIABLE inhalt RESULT_VARIABLE ergebnis)
if(NOT ergebnis EQUAL 0)
  message(FATAL_ERROR "dpkg-deb: ${ergebnis}")
endif()
foreach(datei ./opt/kvr/bin/KVRKasimo ./opt/kvr/bin/KVRLumeno ./opt/kvr/bin/kvr_install
              ./opt/kvr/share/kvr/StartUp/KVR_KS_Data/Reports/Empty.fr3
              ./opt/kvr/share/kvr/StartUp/KVR_KS_Data/Hilfe/HandbuchKVRKasimo.pdf)
  string(FIND "${inhalt}" "${datei}\n" stelle)
  if(stelle EQUAL -1)
    message(FATAL_ERROR "${datei} fehlt im Paket")
  endif()
endforeach()
