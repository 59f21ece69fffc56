target_sources(kvr_core PRIVATE
  online/Unit_Server_Connection.cpp
  online/Unit_Sys_Datensicherung.cpp
  online/Unit_XQ_ServerCon.cpp
)
