target_sources(kvr_core PRIVATE
  online/MyCrypt.cpp
  online/Unit_Sys_Update_Anmeld.cpp
  online/Unit_Sys_Update_Anmeld_Server.cpp
  online/Unit_Verschl_XQ.cpp
  online/Unit_Verschl_XQ_Festwerte.cpp
  online/Unit_Server_Connection.cpp
  online/Unit_Sys_Datensicherung.cpp
  online/Unit_Sys_Datensicherung_Datei.cpp
  online/Unit_Sys_Datensicherung_Ruecksicherung.cpp
  online/Unit_XQ_ServerCon.cpp
)
