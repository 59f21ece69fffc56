#pragma once

#include <QString>

// The fixed texts, factors, addends and digest positions from which the
// keys and passwords are built. Each is a setting of KVR_Einstellungen.ini
// (group "Verschluesselung") whose built-in default is our chosen value.
// Stored files and the online-mode server depend on them: an installation
// that changes one can no longer read what was written before.
enum class Festwert {
    Platzhalterschluessel,
    // GK_DATSCHL
    DS_Faktor1, DS_Summand1, DS_Faktor2, DS_Text15, DS_Text17,
    DS_Teil4a, DS_Teil4b, DS_Teil5, DS_Stelle4, DS_Stelle8, DS_Stelle7,
    // GK_DATSCHL_VERSCHL / _ENTSCHL_3 frame
    DV_Text10, DV_Text16,
    // GK_DATSCHL_ENTSCHL_1 / _5
    DE_Text7, DE_Text5,
    // GK_DATSCHL_ENTSCHL_4
    DP_Text8, DP_Text11,
    // GK_PASS_OFFLINE
    PO_Text17, PO_Text8, PO_Text10, PO_Nummernstelle1, PO_Nummernstelle2, PO_Nummernstelle3,
    PO_Stelle1, PO_Stelle2, PO_Teil4a, PO_Teil8, PO_Teil4b,
    // Anmeldpaschl
    AP_Summand, AP_Faktor, AP_Text15a, AP_Text15b, AP_Teil7, AP_Teil8, AP_Teil5,
    AP_Stelle5, AP_Stelle3, AP_Stelle4,
    // S_User_Verschl, S_Pass_Verschl, Pas_Entschl_KS, PREPARE_CRYPTKY
    SU_Text9a, SU_Text9b, SU_Text14, SP_Text7, PK_Schluessel, PC_Text8, PC_Text10,
    // unit texts of Schluesselteile_setzen and the IP_ / Anmeld2_ pairs
    Schluesselteil1, Schluesselteil2, Schluesselteil3,
    IP_Praefix, IP_Text10a, IP_Text10b, IP_Text2,
    A2_Praefix, A2_Text10a, A2_Text10b, A2_Text2,
    // transport cipher
    MC_Standardschluessel, MC_Passwortschluessel,
    // fixed texts of the server transport (group "Server"): the enciphered
    // server access text, the access text of the session key, the pass
    // phrase of kind 3, prefix and suffix of kind 4, the key placeholder
    SV_Zugangstext, SV_Sitzungszugang, SV_Passphrase_KS3, SV_Praefix_KS4, SV_Suffix_KS4, SV_Platzhalter,
    // password of the document store and the text that blocks the store
    DO_Text11, DO_Stelle11, DO_Text10, DO_Sperrkennwort,
};

// The settings key, for example "Verschluesselung/GK_DATSCHL_Text15" or
// "Server/Passphrase_KS3".
QString festwertSchluessel(Festwert w);
// A fixed text; a setting of the wrong length raises AppError naming the key.
QString festerText(Festwert w);
// A fixed whole number; a setting that is no whole number raises AppError.
qint64 festeZahl(Festwert w);
// A 1-based position from the settings, returned 0-based; raises AppError
// unless a piece of the position's own length fits into textLength.
qsizetype festeStelle(Festwert w, qsizetype textLength);
// The length of the piece a position points at.
int festeStellenlaenge(Festwert w);
