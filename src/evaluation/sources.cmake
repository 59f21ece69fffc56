target_sources(kvr_core PRIVATE
  evaluation/Bereichsaufteilung.cpp
  evaluation/ExportTextDatei.cpp
  evaluation/Unit_Buch_Bank.cpp
  evaluation/Unit_Buch_Bank_Formate.cpp
  evaluation/Unit_Buch_Berechnung.cpp
  evaluation/Unit_Buch_Berechnung_Ergaenzen.cpp
  evaluation/Unit_Buch_Berechnung_Generiert.cpp
  evaluation/Unit_Buch_Berechnung_USt.cpp
  evaluation/Unit_Buch_DATEV.cpp
  evaluation/Unit_Buch_Exports.cpp
  evaluation/Unit_Buch_Bank_Abgleich.cpp
  evaluation/Unit_Buch_Bank_Import.cpp
  evaluation/Unit_Buch_Bank_Spalten.cpp
  evaluation/Unit_Buch_Journale.cpp
  evaluation/Unit_Buch_Journale_Bericht.cpp
)
