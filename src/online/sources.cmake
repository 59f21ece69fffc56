target_sources(kvr_core PRIVATE
  online/Anmeldpasswort.cpp
  online/Unit_Sys_Update_Anmeld.cpp
  online/Unit_Sys_Update_Anmeld_Server.cpp
  online/Unit_Sys_Update_Anmeld_Daten.cpp
  online/Unit_Sys_Update_Anmeld_Abgleich.cpp
  online/Unit_Sys_Update_Anmeld_Sperre.cpp
  online/Unit_Sys_Update_Anmeld_Status.cpp
  online/Unit_Sys_Update_Anmeld_Update.cpp
  online/Unit_Server_Connection.cpp
  online/MyRestServer.cpp
  online/ServerFunctions.cpp
  online/Unit_Sys_Datensicherung.cpp
  online/Unit_Sys_Datensicherung_Altversion.cpp
  online/Unit_Sys_Datensicherung_Datei.cpp
  online/Unit_Sys_Datensicherung_Ruecksicherung.cpp
  online/Unit_XQ_ServerCon.cpp
)
