target_sources(kvr_core PRIVATE
  bookkeeping/Unit_Buch_Ktoplan.cpp
  bookkeeping/Unit_Buch_Master.cpp
  bookkeeping/Unit_Buch_Pruefungen.cpp
  bookkeeping/Unit_Buch_Sortierung.cpp
  bookkeeping/Unit_Buch_Verteilung.cpp
)
