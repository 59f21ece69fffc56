target_sources(kvr_core PRIVATE
  assets/Unit_Anlage_Berechnung.cpp
)
