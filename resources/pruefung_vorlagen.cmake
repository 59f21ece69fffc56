# The templates of the tax-audit and chart panels, written by
# scripts/pruefung_vorlagen.py.
set(KVR_PRUEFUNG_VORLAGEN
  Buch_Haupt_Anal_Hist_DATEV.fr3
  Buch_Haupt_Anal_Hist_KVR_2.fr3
  Buch_Haupt_Anal_Hist_KVR_4.fr3
  Buch_Haupt_Anal_Hist_SKR42.fr3
  Buch_Haupt_Anlag_buch.fr3
  Buch_Haupt_DATEV_m_Ust.fr3
  Buch_Haupt_DATEV_o_Ust.fr3
  Buch_Haupt_KVR_2_m_Ust.fr3
  Buch_Haupt_KVR_2_o_Ust.fr3
  Buch_Haupt_KVR_4_m_Ust.fr3
  Buch_Haupt_KVR_4_o_Ust.fr3
  Buch_Haupt_SKR42_m_Ust.fr3
  Buch_Haupt_SKR42_o_Ust.fr3
  Buch_Haupt_ktoplan.fr3
  V_Kontenplan_ohne_Klassen.fr3
)
