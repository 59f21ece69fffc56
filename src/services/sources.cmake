target_sources(kvr_core PRIVATE
  services/BusyWait.cpp
  services/FrameTitle.cpp
  services/HelpDocuments.cpp
  services/Herstellerkontakt.cpp
  services/ShellHooks.cpp
  services/Unit_Sys_Bericht_Exportieren.cpp
  services/Unit_Sys_Drucken_1.cpp
  services/Unit_Sys_Hilfe.cpp
  services/Unit_Sys_Hilfe_Texte.cpp
  services/Unit_Sys_Meldungen.cpp
  services/Unit_Tools.cpp
)
