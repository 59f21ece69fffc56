target_sources(kvr_core PRIVATE
  tax/Unit_Buch_EUER.cpp
  tax/Unit_Buch_EUER_Werte.cpp
  tax/Unit_Buch_EUER_AV.cpp
  tax/Unit_Buch_Elster_Stammdaten.cpp
  tax/Unit_Buch_Elster_Stammdaten_Pruefung.cpp
  tax/Unit_Buch_USt.cpp
  tax/Unit_Buch_USt_Formular.cpp
  tax/Unit_Buch_USt_Listen.cpp
  tax/ElsterXml.cpp
  tax/Unit_Elster_UStVA.cpp
  tax/Unit_Elster_EUER.cpp
  tax/Unit_Elster_Eric.cpp
  tax/Unit_Buch_USt_Tabelle.cpp
)
