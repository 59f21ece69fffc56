target_sources(kvr_core PRIVATE
  shell/Unit_Sys_Bericht_Exportieren.cpp
  shell/Unit_Sys_Drucken_1.cpp
  shell/Unit_Tools.cpp
)
