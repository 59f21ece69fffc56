target_sources(kvr_core PRIVATE
  costs/KstAbleitung.cpp
  costs/Unit_Kosten_Auswahl.cpp
  costs/Unit_Kosten_Auswahl_Manuell.cpp
  costs/Unit_Kosten_Auswahl_Verteilung.cpp
  costs/Unit_Kosten_Auswertungen.cpp
  costs/Unit_Kosten_Budget.cpp
  costs/Unit_Kosten_FinBuchung.cpp
  costs/Unit_Kosten_Manuell.cpp
)
