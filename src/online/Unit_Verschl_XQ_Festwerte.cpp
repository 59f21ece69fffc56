/*
 * Serves the fixed values from one table whose built-in texts the settings can override.
 * festerText, festeZahl and festeStelle take the same path: eintrag finds the row, wert reads the
 * setting or the default, and the value is checked against the row's kind and length. A value that
 * fails raises AppError naming the settings key and the file. Nothing is kept between calls here,
 * so each call reads and checks again. The key builders count on the lengths in the table, so
 * these are not configurable.
 */
#include "online/Unit_Verschl_XQ_Festwerte.h"

#include "platform/AppError.h"
#include "platform/Settings.h"

namespace verschl_festwerte_detail {

// The kind decides which getter may read a row and what is checked: Text needs the exact length,
// TextMindestens a minimum, Zahl a whole number, and Stelle a 1-based position whose piece must
// fit into the text.
enum class Art { Text, TextMindestens, Zahl, Stelle };

// One row per Festwert. All defaults are kept as text, numbers and positions included, so that a
// built-in value passes through the same parsing and checks as one from the settings.
struct Eintrag {
    Festwert wert;
    const char* name;     // settings key below the group
    Art art;
    // For Stelle this is the length of the piece, while the position itself is in vorgabe. Zahl
    // rows hold 0, which is not read.
    int laenge;           // text length, minimum length or piece length
    const char* vorgabe;  // built-in value
};

// Our chosen values. Backups, stored keys and the server are made with
// them, so a value changes only together with everything made under it.
constexpr Eintrag kEintraege[] = {
    {Festwert::Platzhalterschluessel, "Platzhalterschluessel", Art::Text, 32, "37144162173952768453393355833382"},

    {Festwert::DS_Faktor1, "GK_DATSCHL_Faktor1", Art::Zahl, 0, "48611"},
    {Festwert::DS_Summand1, "GK_DATSCHL_Summand1", Art::Zahl, 0, "2750159"},
    {Festwert::DS_Faktor2, "GK_DATSCHL_Faktor2", Art::Zahl, 0, "613"},
    {Festwert::DS_Text15, "GK_DATSCHL_Text15", Art::Text, 15, "+yj?3DMC?:$$Di&"},
    {Festwert::DS_Text17, "GK_DATSCHL_Text17", Art::Text, 17, "Sq!I)9CACc.DmiHlh"},
    {Festwert::DS_Teil4a, "GK_DATSCHL_Teil4a", Art::Text, 4, "dEHk"},
    {Festwert::DS_Teil4b, "GK_DATSCHL_Teil4b", Art::Text, 4, "$b)s"},
    {Festwert::DS_Teil5, "GK_DATSCHL_Teil5", Art::Text, 5, "bXzRI"},
    {Festwert::DS_Stelle4, "GK_DATSCHL_Stelle4", Art::Stelle, 4, "17"},
    {Festwert::DS_Stelle8, "GK_DATSCHL_Stelle8", Art::Stelle, 8, "58"},
    {Festwert::DS_Stelle7, "GK_DATSCHL_Stelle7", Art::Stelle, 7, "101"},

    {Festwert::DV_Text10, "GK_DATSCHL_VERSCHL_Text10", Art::Text, 10, "1d_p$5+JSG"},
    {Festwert::DV_Text16, "GK_DATSCHL_VERSCHL_Text16", Art::Text, 16, "I1ZgNok)+G:%@wdJ"},

    {Festwert::DE_Text7, "GK_DATSCHL_ENTSCHL_Text7", Art::Text, 7, "HBP*HF?"},
    {Festwert::DE_Text5, "GK_DATSCHL_ENTSCHL_Text5", Art::Text, 5, "euBCY"},

    {Festwert::DP_Text8, "GK_DATSCHL_ENTSCHL_4_Text8", Art::Text, 8, "(&rfznw%"},
    {Festwert::DP_Text11, "GK_DATSCHL_ENTSCHL_4_Text11", Art::Text, 11, ".Fy3rVmyML?"},

    {Festwert::PO_Text17, "GK_PASS_OFFLINE_Text17", Art::Text, 17, "XYZj8XIsu.K-QLX*y"},
    {Festwert::PO_Text8, "GK_PASS_OFFLINE_Text8", Art::Text, 8, "D)u@r_&)"},
    {Festwert::PO_Text10, "GK_PASS_OFFLINE_Text10", Art::Text, 10, "1urtAZWuEn"},
    {Festwert::PO_Nummernstelle1, "GK_PASS_OFFLINE_Nummernstelle1", Art::Stelle, 2, "1"},
    {Festwert::PO_Nummernstelle2, "GK_PASS_OFFLINE_Nummernstelle2", Art::Stelle, 2, "3"},
    {Festwert::PO_Nummernstelle3, "GK_PASS_OFFLINE_Nummernstelle3", Art::Stelle, 2, "4"},
    {Festwert::PO_Stelle1, "GK_PASS_OFFLINE_Stelle1", Art::Stelle, 8, "23"},
    {Festwert::PO_Stelle2, "GK_PASS_OFFLINE_Stelle2", Art::Stelle, 8, "87"},
    {Festwert::PO_Teil4a, "GK_PASS_OFFLINE_Teil4a", Art::Text, 4, "D53*"},
    {Festwert::PO_Teil8, "GK_PASS_OFFLINE_Teil8", Art::Text, 8, "wH5BK:Na"},
    {Festwert::PO_Teil4b, "GK_PASS_OFFLINE_Teil4b", Art::Text, 4, ".39G"},

    {Festwert::AP_Summand, "Anmeldpaschl_Summand", Art::Zahl, 0, "3021377"},
    {Festwert::AP_Faktor, "Anmeldpaschl_Faktor", Art::Zahl, 0, "877"},
    {Festwert::AP_Text15a, "Anmeldpaschl_Text15a", Art::Text, 15, "pW@dH&AFIAj%iX7"},
    {Festwert::AP_Text15b, "Anmeldpaschl_Text15b", Art::Text, 15, "hma+0KM5.DT:T/v"},
    {Festwert::AP_Teil7, "Anmeldpaschl_Teil7", Art::Text, 7, "n7mJ2@P"},
    {Festwert::AP_Teil8, "Anmeldpaschl_Teil8", Art::Text, 8, "wu3+_Y/1"},
    {Festwert::AP_Teil5, "Anmeldpaschl_Teil5", Art::Text, 5, "ORU*1"},
    {Festwert::AP_Stelle5, "Anmeldpaschl_Stelle5", Art::Stelle, 5, "9"},
    {Festwert::AP_Stelle3, "Anmeldpaschl_Stelle3", Art::Stelle, 3, "73"},
    {Festwert::AP_Stelle4, "Anmeldpaschl_Stelle4", Art::Stelle, 4, "114"},

    {Festwert::SU_Text9a, "S_User_Verschl_Text9a", Art::Text, 9, "ogqoHkAjf"},
    {Festwert::SU_Text9b, "S_User_Verschl_Text9b", Art::Text, 9, "DcotJTFCe"},
    {Festwert::SU_Text14, "S_User_Verschl_Text14", Art::Text, 14, "owsLM4bRwALhla"},
    {Festwert::SP_Text7, "S_Pass_Verschl_Text7", Art::Text, 7, "Iqu/_YR"},
    {Festwert::PK_Schluessel, "Pas_Entschl_KS_Schluessel", Art::Text, 32, "ih0n7GmBs-7+-shFB2Z)3@@ND:1Q@S+L"},
    {Festwert::PC_Text8, "PREPARE_CRYPTKY_Text8", Art::Text, 8, "pWr3mb)+"},
    {Festwert::PC_Text10, "PREPARE_CRYPTKY_Text10", Art::Text, 10, "0P6FQAmB8H"},

    {Festwert::Schluesselteil1, "Schluesselteil1", Art::Text, 5, "E7R.E"},
    {Festwert::Schluesselteil2, "Schluesselteil2", Art::Text, 5, "XbBw0"},
    {Festwert::Schluesselteil3, "Schluesselteil3", Art::Text, 5, "HKox4"},
    {Festwert::IP_Praefix, "IP_Praefix", Art::Text, 10, "S6tZ1@zGEw"},
    {Festwert::IP_Text10a, "IP_Text10a", Art::Text, 10, "jtGh4_yU(-"},
    {Festwert::IP_Text10b, "IP_Text10b", Art::Text, 10, "kjELbWHpFv"},
    {Festwert::IP_Text2, "IP_Text2", Art::Text, 2, "3Z"},
    {Festwert::A2_Praefix, "Anmeld2_Praefix", Art::Text, 10, "QIFLie/l+)"},
    {Festwert::A2_Text10a, "Anmeld2_Text10a", Art::Text, 10, "0.Ls@2bwC("},
    {Festwert::A2_Text10b, "Anmeld2_Text10b", Art::Text, 10, "d$M&tvvKox"},
    {Festwert::A2_Text2, "Anmeld2_Text2", Art::Text, 2, "FS"},

    // Only the first 16 characters of the default transport key take effect.
    {Festwert::MC_Standardschluessel, "MyCrypt_Standardschluessel", Art::TextMindestens, 16,
     "PQOTXLKAYSEWBGMDPQOTXLKAYSEWBGMD"},
    {Festwert::MC_Passwortschluessel, "MyCrypt_Passwortschluessel", Art::Text, 32,
     "Tz7qW2#mLp9xVr4!Nc8sKd3?Yb6hFj1@"},

    // Shared with the online-mode server's configuration file.
    {Festwert::SV_Zugangstext, "Server/Zugangstext", Art::TextMindestens, 74,
     "kvr-zugang5CE2DFCE7B429768AE814E08FA47A15E95686E0584DF90AD13508E4652EED14BE306BD383C3721C86FA3B8E022C141AD"},
    {Festwert::SV_Sitzungszugang, "Server/Sitzungszugang", Art::Text, 24, "kQ&vRz#Lm!Tp$Xw?Bn*Hd%Yc"},
    {Festwert::SV_Passphrase_KS3, "Server/Passphrase_KS3", Art::Text, 30, "Vq8#Ln2$Rt6!Kw4?Zm9&Hb3*Jx7%Fd"},
    {Festwert::SV_Praefix_KS4, "Server/Praefix_KS4", Art::Text, 5, "p7#Qa"},
    {Festwert::SV_Suffix_KS4, "Server/Suffix_KS4", Art::Text, 11, "Wm3$Lz9!Rk5"},
    {Festwert::SV_Platzhalter, "Server/Platzhalter", Art::Text, 36, "Platzhalter-Schluessel-ohne-Wirkung!"},
    // Each fixed text holds one character outside ASCII below 256.
    {Festwert::DO_Text11, "Doku_Passwort_Text11", Art::Text, 11, "k7#Q\u00e4Lr2!mZ"},
    {Festwert::DO_Stelle11, "Doku_Passwort_Stelle11", Art::Stelle, 11, "14"},
    {Festwert::DO_Text10, "Doku_Passwort_Text10", Art::Text, 10, "W9$\u00a7tPe4+x"},
    {Festwert::DO_Sperrkennwort, "Doku_Sperrkennwort", Art::Text, 13, "QOLBW3&#k!QOL"},
};

// Searches the table from the top. Every enumerator needs a row: a new Festwert without one would
// reach Q_UNREACHABLE, which is undefined behaviour and not an error message.
const Eintrag& eintrag(Festwert w)
{
    for (const Eintrag& e : kEintraege)
        if (e.wert == w)
            return e;
    Q_UNREACHABLE();
}

// Returns the raw text, still unchecked; the public getters do the checking.
QString wert(const Eintrag& e)
{
    // fromUtf8 matters for defaults with characters outside ASCII: the one of DO_Text11 has 11
    // characters but 12 bytes, so reading it byte by byte would fail the length check in
    // festerText.
    return Settings::value(festwertSchluessel(e.wert), QString::fromUtf8(e.vorgabe));
}

// The opening words shared by the error messages, which tell the user which key in which file to
// correct. Each caller appends the rule that was broken.
QString einstellungsHinweis(const Eintrag& e)
{
    return QStringLiteral("Der Wert „%1“ in der Datei %2").arg(festwertSchluessel(e.wert), Settings::fileName());
}

} // namespace verschl_festwerte_detail

QString festwertSchluessel(Festwert w)
{
    // The table name alone is not the full key: "GK_DATSCHL_Text15" becomes
    // "Verschluesselung/GK_DATSCHL_Text15", while "Server/Platzhalter" stays as it is. Renaming a
    // row therefore detaches a value that an installation has already set.
    const QString name = QString::fromLatin1(verschl_festwerte_detail::eintrag(w).name);
    // A name with its own group keeps it; the key parts share one group.
    return name.contains(u'/') ? name : QStringLiteral("Verschluesselung/") + name;
}

QString festerText(Festwert w)
{
    using namespace verschl_festwerte_detail;
    const Eintrag& e = eintrag(w);
    // Q_ASSERT is compiled out of release builds, so callers must pass a text row themselves; a
    // number or position would fall past both checks below.
    Q_ASSERT(e.art == Art::Text || e.art == Art::TextMindestens);
    QString t = wert(e);
    // The size counts UTF-16 units, not bytes. A text that is too long is refused as well, because
    // the builders add up to fixed key lengths and cut at fixed offsets such as 10.
    if (e.art == Art::Text && t.size() != e.laenge)
        throw AppError(QStringLiteral("%1 muss genau %2 Zeichen lang sein.").arg(einstellungsHinweis(e)).arg(e.laenge));
    if (e.art == Art::TextMindestens && t.size() < e.laenge)
        throw AppError(
            QStringLiteral("%1 muss mindestens %2 Zeichen lang sein.").arg(einstellungsHinweis(e)).arg(e.laenge));
    return t;
}

// Checks only that the setting is a whole number in the 64-bit range; zero and negative values
// pass. Overflow in the later arithmetic is caught by malPlus in Unit_Verschl_XQ.cpp.
qint64 festeZahl(Festwert w)
{
    using namespace verschl_festwerte_detail;
    const Eintrag& e = eintrag(w);
    Q_ASSERT(e.art == Art::Zahl);
    bool ok = false;
    const qint64 z = wert(e).toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("%1 muss eine ganze Zahl sein.").arg(einstellungsHinweis(e)));
    return z;
}

int festeStellenlaenge(Festwert w)
{
    using namespace verschl_festwerte_detail;
    const Eintrag& e = eintrag(w);
    Q_ASSERT(e.art == Art::Stelle);
    // Comes from the table and not from the settings: an installation can move a piece but not
    // resize it, so the assembled keys keep their length.
    return e.laenge;
}

// textLength is the length the caller wants the position checked against. It need not be that of
// the text being cut: GK_PASS_OFFLINE passes 20 for club numbers of varying length.
qsizetype festeStelle(Festwert w, qsizetype textLength)
{
    using namespace verschl_festwerte_detail;
    const Eintrag& e = eintrag(w);
    Q_ASSERT(e.art == Art::Stelle);
    bool ok = false;
    const qint64 s = wert(e).toLongLong(&ok);
    // The last position at which the whole piece still fits: a piece of 7 in 128 characters may
    // start at 122 at the latest. If the text is shorter than the piece, this falls below 1 and
    // every setting is refused.
    const qint64 hoechste = textLength - e.laenge + 1;
    if (!ok || s < 1 || s > hoechste)
        throw AppError(QStringLiteral("%1 muss eine Stelle von 1 bis %2 sein.").arg(einstellungsHinweis(e)).arg(hoechste));
    // From 1-based to 0-based: the built-in 101 of DS_Stelle7 becomes 100, and its piece covers
    // the indexes 100 to 106.
    return static_cast<qsizetype>(s - 1);
}
