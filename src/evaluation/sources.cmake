target_sources(kvr_core PRIVATE
  evaluation/Unit_Buch_Bank.cpp
  evaluation/Unit_Buch_Bank_Formate.cpp
  evaluation/Unit_Buch_Berechnung.cpp
  evaluation/Unit_Buch_DATEV.cpp
  evaluation/ExportTextDatei.cpp
  evaluation/Unit_Buch_Exports.cpp
  evaluation/Unit_Buch_Journale.cpp
)
