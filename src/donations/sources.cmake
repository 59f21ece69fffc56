target_sources(kvr_core PRIVATE
  donations/Unit_Spenden_Drucken.cpp
  donations/Unit_Spenden_Hilfe.cpp
  donations/Unit_Spenden_Master.cpp
  donations/Unit_Spenden_Spender.cpp
  donations/Unit_Spenden_Stammdaten.cpp
)
