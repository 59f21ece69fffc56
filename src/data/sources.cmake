target_sources(kvr_core PRIVATE
  data/Schema.cpp
  data/Unit_DataVar.cpp
  data/Unit_DataCon.cpp
  data/Unit_DataCon_Abfragen.cpp
  data/Unit_DataCon_Einstellungen.cpp
  data/Unit_DataCon_Grid.cpp
  data/Unit_DataCon_Hilfen.cpp
  data/Unit_DataCon_Konvertieren.cpp
  data/Unit_DataCon_Periode.cpp
  data/Unit_DataCon_IDs.cpp
  data/Unit_DataCon_Pruefungen.cpp
  data/Unit_DataCon_Saldo.cpp
  data/Unit_Jaehrlich_Allgemein.cpp
  data/Unit_Jaehrlich_Anzupassen.cpp
  data/Unit_Jaehrlich_BleibtGleich.cpp
  data/Unit_Jaehrlich_SKR42.cpp
)
