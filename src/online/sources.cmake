target_sources(kvr_core PRIVATE
  online/MyCrypt.cpp
  online/Unit_Sys_Update_Anmeld.cpp
  online/Unit_Verschl_XQ.cpp
  online/Unit_Verschl_XQ_Festwerte.cpp
)
