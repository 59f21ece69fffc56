target_sources(kvr_core PRIVATE
  assets/AnlagenEingabeRegeln.cpp
  assets/Unit_Anlage_Auswertungen.cpp
  assets/Unit_Anlage_Auswertungen_Pruefung.cpp
  assets/Unit_Anlage_Berechnung.cpp
  assets/Unit_Anlage_Berechnung_Abschluss.cpp
  assets/Unit_Anlage_Berechnung_Afa.cpp
  assets/Unit_Anlage_Buchungen.cpp
  assets/Unit_Anlage_Buchungen_Dialoge.cpp
  assets/Unit_Anlage_Buchungen_Regeln.cpp
  assets/Unit_Anlage_Buchungen_Stamm.cpp
  assets/Unit_Anlage_Maske.cpp
  assets/Unit_Anlage_Master.cpp
  assets/Unit_Anlage_Master_Aktionen.cpp
  assets/Unit_Anlage_Uebersicht.cpp
  assets/Unit_Anlage_Uebersicht_Umbuchung.cpp
  assets/Unit_Anlage_Uebertrag.cpp
)
