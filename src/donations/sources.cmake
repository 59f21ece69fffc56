target_sources(kvr_core PRIVATE
  donations/SpendenDaten.cpp
  donations/Unit_Spenden_Drucken.cpp
  donations/Unit_Spenden_Drucken_Layout.cpp
  donations/Unit_Spenden_Export.cpp
  donations/Unit_Spenden_Hilfe.cpp
  donations/Unit_Spenden_Master.cpp
  donations/Unit_Spenden_Master_Erfassung.cpp
  donations/Unit_Spenden_Spender.cpp
  donations/Unit_Spenden_Spender_Import.cpp
  donations/Unit_Spenden_Stammdaten.cpp
  donations/Unit_Spenden_Stammdaten_Fibu.cpp
)
