target_sources(kvr_core PRIVATE
  assets/Unit_Anlage_Auswertungen.cpp
  assets/Unit_Anlage_Berechnung.cpp
  assets/Unit_Anlage_Berechnung_Abschluss.cpp
  assets/Unit_Anlage_Berechnung_Afa.cpp
  assets/Unit_Anlage_Buchungen.cpp
  assets/Unit_Anlage_Master.cpp
  assets/Unit_Anlage_Uebersicht.cpp
  assets/Unit_Anlage_Uebertrag.cpp
)
