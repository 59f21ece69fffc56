# SQL compiled into the program. Schema scripts run in the order of their
# names; each area keeps its tables in its own script.
qt_add_resources(kvr_core "kvr_sql"
  PREFIX "/sql"
  BASE "${PROJECT_SOURCE_DIR}/resources/sql"
  FILES
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/10_verein.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/20_referenz.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/30_buchhaltung.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/40_statistik.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/50_anlagen.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/60_kosten.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/80_spenden.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/90_dokumente.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/schema/95_datenstand.sql
)

# The yearly reference rows, one script (one statement) per table and chart
# group. ktoplan_vorlage*.sql are generated from ktoplan_vorlage.txt by
# scripts/ktoplan_vorlage_erweitern.py.
qt_add_resources(kvr_core "kvr_referenz"
  PREFIX "/sql"
  BASE "${PROJECT_SOURCE_DIR}/resources/sql"
  FILES
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/anlagenklassen.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/euerschluessel.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/euerschluessel_av.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/kontenklassen.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/kontenklassen_skr42.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/ktoplan_vorlage.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/ktoplan_vorlage_skr42.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/mwstkennzahlen.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/mwstschluessel.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/mwstschluessel_skr42.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/mwstsperrungen.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/mwstsperrungen_skr42.sql
    ${PROJECT_SOURCE_DIR}/resources/sql/reference/vereinsart_skr42.sql
)

include(${PROJECT_SOURCE_DIR}/resources/journal_vorlagen.cmake)
include(${PROJECT_SOURCE_DIR}/resources/pruefung_vorlagen.cmake)
include(${PROJECT_SOURCE_DIR}/resources/steuer_vorlagen.cmake)

# What the installation lays out: the start-up data folder next to the
# executables (report templates, copied into the data folder once per
# program version) and the help documents of the data folder.
set(KVR_STARTUP_FILES
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Abgang_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Abgang_KVR_2.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Abgang_KVR_4.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Abgang_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfANormal_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfANormal_KVR_2.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfANormal_KVR_4.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfANormal_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfASonder_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfASonder_KVR_2.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfASonder_KVR_4.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_AfASonder_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Buchungen_Alle.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_GWG_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_GWG_KVR_2.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_GWG_KVR_4.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_GWG_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Liste_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Liste_KVR_2.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Liste_KVR_4.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Liste_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Perioden_Fehler.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Sammel_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Sammel_KVR_2.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Sammel_KVR_4.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagen_Sammel_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagenspiegel_Dateil.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Anlagenspiegel_Uebersicht.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Buch_DATEV.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Buch_DATEV_SKR42.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Empty.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Nutzer_Admin_E.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Nutzer_Admin_V.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Nutzer_Zugang_E.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Nutzer_Zugang_V.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/V_Kontenplan.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports_Anp/Spenden_Geldzuwendung.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports_Anp/Spenden_Sachzuwendung.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports_Anp/Spenden_Sammel.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Doku_Audit.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Budget_Ist_Brutto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Budget_Ist_Brutto_komplett.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Budget_Ist_Netto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Budget_Ist_Netto_komplett.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Salden_Brutto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Salden_Netto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Salden_komplett_Brutto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_Salden_komplett_Netto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_VJ_Ist_Brutto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_VJ_Ist_Brutto_komplett.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_VJ_Ist_Netto.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/KST_VJ_Ist_Netto_komplett.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Kst_Jounal.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Kst_Jounal_komplett.fr3
  ${PROJECT_SOURCE_DIR}/resources/startup/Reports/Kst_plan.fr3
)
foreach(vorlage ${KVR_JOURNAL_VORLAGEN} ${KVR_PRUEFUNG_VORLAGEN} ${KVR_STEUER_VORLAGEN})
  list(APPEND KVR_STARTUP_FILES ${PROJECT_SOURCE_DIR}/resources/startup/Reports/${vorlage})
endforeach()

# The help documents, made at build time by scripts/kvr_hilfe.cpp: one PDF
# per text source, and the lists of the chart variants from the reference
# data through the report template Kontenplan.fr3.
set(KVR_HILFE_TEXTE
  ${PROJECT_SOURCE_DIR}/resources/hilfe/HandbuchKVRKasimo.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Info_Kontenplan_KVR.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Info_Afa_Verteilung.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Umstellung_SKR49_SKR42.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/KVR_CoronaPaket.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/KVR_Einrichtung_Onlinespeicher.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Info_VolksRaiba.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Info_Sparkasse.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Info_PayPal.txt
  ${PROJECT_SOURCE_DIR}/resources/hilfe/Info_Betriebspruefungsdatei.txt
)
set(KVR_HILFE_KONTENPLAENE
  Kontenplan_KVR_4_Bereiche.pdf Kontenplan_KVR_2_Bereiche.pdf Kontenplan_SKR49.pdf Kontenplan_SKR42.pdf
)
