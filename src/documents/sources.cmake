target_sources(kvr_core PRIVATE
  documents/Unit_Doku_Bearbeiten.cpp
  documents/Unit_Doku_Datacon.cpp
  documents/Unit_Doku_Einstellungen.cpp
  documents/Unit_Doku_Einstellungen_Maske.cpp
  documents/Unit_Doku_Master.cpp
  documents/Unit_Doku_Master_Belege.cpp
  documents/Unit_Doku_Master_Liste.cpp
  documents/Unit_Doku_Master_Pruefung.cpp
  documents/Unit_Doku_Systemfunktionen.cpp
  documents/Unit_Doku_Utils.cpp
  documents/Unit_Doku_Utils_Speicher.cpp
  documents/Unit_Doku_UtilsFMX.cpp
  documents/Unit_Doku_Warten.cpp
  documents/Unit_WebDAVClient.cpp
)
