/*
 * Makes one row of vereinsstamm the current booking period by copying its settings into shared
 * variables, and answers small questions about a club's periods. VariablenSetzen has to succeed
 * before code that relies on AktVereinsstammID, BeginnWJ or Vereinsart can run. It works on
 * Qu_Help, while the lookups of a number, name or neighbour share Qu_Help_kurzoeffnen, so a caller
 * must not be stepping through that query when it asks for one of them.
 */
#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/text/Formats.h"

namespace datacon_periode_detail {

// A text that does not parse as an ISO date becomes a null QDate, so callers must test isValid()
// where a date can be missing.
QDate isoDate(const Field& f)
{
    const auto d = parseIsoDate(f.toString());
    return d ? *d : QDate();
}

} // namespace datacon_periode_detail

bool TForm_DataCon::VariablenSetzen(qint64 UebergInt64VereinsStammID, bool Bo_VereinNeuEinrichten)
{
    TabOeffnen(Qu_Help, QStringLiteral("select * from vereinsstamm where id = ?"), {UebergInt64VereinsStammID});
    if (Qu_Help.eof()) {
        // Loading nothing would leave a half-set period behind; the period
        // open before stays current.
        Qu_Help.close();
        throw AppError(QStringLiteral("Die Buchungsperiode %1 wurde nicht gefunden. Bitte wählen Sie den Verein "
                                      "und das Buchungsjahr erneut aus.")
                           .arg(UebergInt64VereinsStammID));
    }
    // Assigned only once the row is known to exist: the throw above leaves the shared variables of
    // the previous period untouched.
    AktVereinsstammID = UebergInt64VereinsStammID;
    BeginnWJ = datacon_periode_detail::isoDate(Qu_Help.fieldByName(QStringLiteral("begin_wj")));
    EndeWJ = datacon_periode_detail::isoDate(Qu_Help.fieldByName(QStringLiteral("ende_wj")));
    UStAktiv = Qu_Help.fieldByName(QStringLiteral("ust_an_aus")).toInt64() == 1;
    Vereinsart = Qu_Help.fieldByName(QStringLiteral("vereinsart_id")).toInt();
    AnzahlVerBereiche = Qu_Help.fieldByName(QStringLiteral("anzahl_ver_bereiche")).toInt();

    // This setting and the next two may be null. They then count as 1, so an unset row gets sort
    // order 1, automatic numbering and help switched on.
    const Field sortierung = Qu_Help.fieldByName(QStringLiteral("sort_finkto_dat_bel_eing"));
    SortFinkto = sortierung.isNull() ? 1 : sortierung.toInt();
    const Field belegnr = Qu_Help.fieldByName(QStringLiteral("belegnr_auto_manuell"));
    BelegnrAutomatisch = belegnr.isNull() || belegnr.toInt64() == 1;
    const Field hilfe = Qu_Help.fieldByName(QStringLiteral("hilfe_An_aus"));
    HilfeAn = hilfe.isNull() || hilfe.toInt64() == 1;
    // Closed before the signals and CallSubroutine below, so that whatever they set off can use
    // Qu_Help itself.
    Qu_Help.close();

    ProzessSignalSenden(QStringLiteral("DegressiveAfa"));
    ProzessSignalSenden(QStringLiteral("CoronaHilfeButton"));

    if (Bo_VereinNeuEinrichten) {
        AktFinanzkontoID = 0;
        ProzessSignalSenden(QStringLiteral("VereinEinrichten"));
        CallSubroutine(10800);
    }
    return true;
}

// Builds the id from digits alone, without the database: up to four digits of the period from its
// third on, then the club number in exactly nine places. Period 202401 and club 1234 give "2401"
// and "000001234", so idFromDigits receives "2401000001234".
qint64 TForm_DataCon::GetVereinsStammID(qint64 UebergVereinsNummer, int UebergPerID)
{
    QString c = QString::number(UebergVereinsNummer);
    if (c.size() > 9)
        c = c.right(9);
    c = c.rightJustified(9, u'0');
    const QString p = QString::number(UebergPerID).mid(2, 4);
    return idFromDigits(p + c);
}

// The club's period right before (or after) the given one, -1 when there is none.
qint64 TForm_DataCon::NachbarPeriode(qint64 vereinsstammId, bool spaeter)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q, QStringLiteral("select periode, vereinsnummer from vereinsstamm where id = ?"), {vereinsstammId});
    const QVariant periode = q.fieldByName(QStringLiteral("periode")).value();
    const QVariant nummer = q.fieldByName(QStringLiteral("vereinsnummer")).value();
    TabOeffnen(q,
               spaeter ? QStringLiteral("select id from vereinsstamm where vereinsnummer = ? and periode > ? "
                                        "order by periode desc")
                       : QStringLiteral("select id from vereinsstamm where vereinsnummer = ? and periode < ? "
                                        "order by periode asc"),
               {nummer, periode});
    // The sort runs towards the given period, so the last row is the nearest one. With periods
    // 2021 to 2024 and 2022 given, the later ones come as 2024, 2023 and the result is 2023.
    q.last();
    const qint64 id = q.eof() ? -1 : q.fieldByName(QStringLiteral("id")).toInt64();
    q.close();
    return id;
}

qint64 TForm_DataCon::GetVorperioden_ID_Vereinstamm(qint64 uebergabeAktuelleVereinsstammid)
{
    return NachbarPeriode(uebergabeAktuelleVereinsstammid, false);
}

qint64 TForm_DataCon::GetNachperioden_ID_Vereinstamm(qint64 uebergabeAktuelleVereinsstammid)
{
    return NachbarPeriode(uebergabeAktuelleVereinsstammid, true);
}

int TForm_DataCon::GetPeriode(qint64 uebergabeVereinsstammid)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q, QStringLiteral("select periode, vereinsnummer from vereinsstamm where id = ?"),
               {uebergabeVereinsstammid});
    const int periode = q.fieldByName(QStringLiteral("periode")).toInt();
    q.close();
    return periode;
}

// Despite its name the argument is compared with vereinsstamm.id, so it selects a period. A
// missing row and a null number raise the same error.
qint64 TForm_DataCon::GetVereinsNummer(qint64 UeberVereinsart_id)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q, QStringLiteral("select vereinsnummer from vereinsstamm where id = ?"), {UeberVereinsart_id});
    const Field f = q.fieldByName(QStringLiteral("vereinsnummer"));
    if (q.eof() || f.isNull())
        throw AppError(QStringLiteral("Vereinsnummer nicht gefunden"));
    const qint64 nummer = f.toInt64();
    q.close();
    return nummer;
}

QString TForm_DataCon::GetVereinsName(qint64 UeberVereinsart_id)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q, QStringLiteral("select vereinsname from vereinsstamm where id = ?"), {UeberVereinsart_id});
    const Field f = q.fieldByName(QStringLiteral("vereinsname"));
    if (q.eof() || f.isNull())
        throw AppError(QStringLiteral("Vereinsname nicht gefunden"));
    const QString name = f.toString();
    q.close();
    return name;
}

QString TForm_DataCon::GetVereinsNameUeberNUmmer(qint64 UeberVereinsnummer)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q, QStringLiteral("select vereinsname from vereinsstamm where vereinsnummer = ? order by begin_wj"),
               {UeberVereinsnummer});
    // The rows are one club's periods by starting date; the last one holds the name used in the
    // newest period, should the name differ between them.
    q.last();
    const Field f = q.fieldByName(QStringLiteral("vereinsname"));
    if (q.eof() || f.isNull())
        throw AppError(QStringLiteral("Vereinsname nicht gefunden"));
    const QString name = f.toString();
    q.close();
    return name;
}

void TForm_DataCon::DatMaxBuch_lesen()
{
    TabOeffnen(Qu_Help, QStringLiteral("select max(gueltig_bis) as buchdatmax from mwstkennzahlen"));
    // An aggregate without grouping yields one row even from an empty table, so no eof test is
    // needed here.
    DatMaxBuchung = datacon_periode_detail::isoDate(Qu_Help.fieldByName(QStringLiteral("buchdatmax")));
    Qu_Help.close();
}
