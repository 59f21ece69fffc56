# The tax forms and income-statement lists, written by scripts/steuer_vorlagen.py.
set(KVR_STEUER_VORLAGEN
  Buch_UST_Voranmeldung_2018.fr3
  Buch_UST_Voranmeldung_2019.fr3
  Buch_UST_Voranmeldung_2020.fr3
  Buch_UST_Voranmeldung_2021.fr3
  Buch_UST_Voranmeldung_2022.fr3
  Buch_UST_Voranmeldung_2023.fr3
  Buch_UST_Voranmeldung_2024.fr3
  Buch_UST_Vorauszahlung_2018.fr3
  Buch_UST_Vorauszahlung_2019.fr3
  Buch_UST_Vorauszahlung_2020.fr3
  Buch_UST_Vorauszahlung_2021.fr3
  Buch_UST_Vorauszahlung_2022.fr3
  Buch_UST_Vorauszahlung_2023.fr3
  Buch_UST_Vorauszahlung_2024.fr3
)
