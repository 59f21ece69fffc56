/*
 * Builds the income statement XML in two layouts from one flat list of alternating field numbers
 * and value texts; names, addresses and the tax number come through ElsterWert, the business year
 * from the shared BeginnWJ and EndeWJ. The older layout writes a header, general fields and then
 * the pairs in their given order. The E77 layout needs nested elements, so the pairs first go into
 * tmp_euer_werte with their element path and sort order and are read back in that order. That
 * table must be recreated, filled and walked in this sequence, and the walk also closes the EUER
 * element the general part opened.
 */
#include "tax/Unit_Elster_EUER.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"
#include "tax/ElsterXml.h"
#include "tax/Unit_Elster_Eric.h"

#include <array>

namespace {

// The two-argument arg() fills both markers in one pass, so x = "B" and feld = "Ort" give the key
// EL_B_Ort.
QString euerW(const QString& x, const char* feld)
{
    return ElsterWert(QStringLiteral("EL_%1_%2").arg(x, QString::fromLatin1(feld)));
}

// Only the exact value "U" selects U; an empty or any other value falls back to B.
QString euerX()
{
    return ElsterWert(QStringLiteral("EL_Daltenlieferent")) == u"U" ? QStringLiteral("U") : QStringLiteral("B");
}

// The cut comes before the trim, so a blank that the cut leaves at the edge still reaches the
// trim.
QString euerCt(const QString& wert, int n)
{
    return ElsterTrim(ElsterCut(wert, n));
}

// Needed for texts that are joined with a blank in front of each later part: without a street,
// house number 5 arrives as " 5" and leaves as "5". Tabs and trailing blanks stay, and a text of
// blanks alone becomes empty.
QString euerOhneFuehrendeLeerzeichen(const QString& wert)
{
    qsizetype i = 0;
    while (i < wert.size() && wert[i] == u' ')
        ++i;
    return wert.mid(i);
}

// Serves both layouts with the data set euerX() picks. The four elements are written even when
// their value is empty, and nothing is shortened, unlike the address in the E77 general part.
void euerAbsender(ElsterXmlFile& f)
{
    const QString x = euerX();
    QString name = euerW(x, "Bezeichnung");
    // First and last name are a fallback: as soon as a Bezeichnung exists they are left out of the
    // sender.
    if (name.isEmpty()) {
        if (!euerW(x, "Vorname").isEmpty())
            name = euerW(x, "Vorname") + u' ';
        name += euerW(x, "Nachname");
    }
    f.element(QStringLiteral("AbsName"), name);
    QString str = euerW(x, "Strasse");
    if (!euerW(x, "Hausnr").isEmpty())
        str += u' ' + euerW(x, "Hausnr");
    if (!euerW(x, "Hausnr_Zusatz").isEmpty())
        str += u' ' + euerW(x, "Hausnr_Zusatz");
    f.element(QStringLiteral("AbsStr"), str);
    f.element(QStringLiteral("AbsPlz"), euerW(x, "Plz"));
    f.element(QStringLiteral("AbsOrt"), euerW(x, "Ort"));
}

void WriteEuerVorsatzV2(ElsterXmlFile& f)
{
    f.start(QStringLiteral("Vorsatz"), {{QStringLiteral("unterfallart"), QStringLiteral("77")},
                                         {QStringLiteral("ordNrArt"), QStringLiteral("S")},
                                         {QStringLiteral("vorgang"), QStringLiteral("01")}});
    f.element(QStringLiteral("StNr"), ElsterWert(QStringLiteral("EL_ElsterSteuNum")));
    // The period is the year in which the business year begins: 01.07.2019 to 30.06.2020 is
    // reported as 2019.
    f.element(QStringLiteral("Zeitraum"), BeginnWJ.toString(QStringLiteral("yyyy")));
    // One reading of the clock serves both elements, so date and time cannot fall on different
    // sides of midnight.
    const QDateTime jetzt = currentDateTime();
    f.element(QStringLiteral("Erstelldatum"), jetzt.toString(QStringLiteral("yyyyMMdd")));
    f.element(QStringLiteral("Erstellzeit"), jetzt.toString(QStringLiteral("hhmmss")));
    euerAbsender(f);
    f.element(QStringLiteral("Copyright"), QStringLiteral("KVR Software - KVR Kasimo"));
    f.emptyElement(QStringLiteral("Rueckuebermittlung"), {{QStringLiteral("bescheid"), QStringLiteral("nein")}});
    f.end(QStringLiteral("Vorsatz"));
}

// Writes one value as an element that has attributes only. index and lfdNr are constant, so two
// calls with the same nr give elements that differ at most in wert.
void euerFeld(ElsterXmlFile& f, const QString& nr, const QString& wert)
{
    f.emptyElement(QStringLiteral("Feld"), {{QStringLiteral("index"), QStringLiteral("01")},
                                            {QStringLiteral("lfdNr"), QStringLiteral("00001")},
                                            {QStringLiteral("nr"), nr},
                                            {QStringLiteral("wert"), wert}});
}

// Describes the taxpayer and therefore reads the U data directly, whatever euerX() would choose
// for the sender. Empty texts are still written, as fields with an empty wert.
void WriteEuerGeneralFieldsV2(ElsterXmlFile& f)
{
    const QString u = QStringLiteral("U");
    euerFeld(f, QStringLiteral("6000602"), ElsterCut(ElsterWert(QStringLiteral("EL_Rechtsform")), 3));
    euerFeld(f, QStringLiteral("6000603"), ElsterCut(ElsterWert(QStringLiteral("EL_Einkunftsart")), 1));
    euerFeld(f, QStringLiteral("6000604"), ElsterCut(ElsterWert(QStringLiteral("EL_Betriebsinhaber")), 1));
    // Bezeichnung and last name share one field: "TSV" and "Meier" give "TSV, Meier", and the
    // comma is dropped when only one of them is filled. The first name has its own field.
    QString name = euerW(u, "Bezeichnung");
    if (!euerW(u, "Nachname").isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + euerW(u, "Nachname");
    euerFeld(f, QStringLiteral("6000016"), name);
    euerFeld(f, QStringLiteral("6000011"), euerW(u, "Vorname"));
    QString str = euerW(u, "Strasse");
    if (!euerW(u, "Hausnr").isEmpty())
        str += u' ' + euerW(u, "Hausnr");
    if (!euerW(u, "Hausnr_Zusatz").isEmpty())
        str += u' ' + euerW(u, "Hausnr_Zusatz");
    euerFeld(f, QStringLiteral("6000023"), str);
    euerFeld(f, QStringLiteral("6000024"), euerW(u, "Plz"));
    euerFeld(f, QStringLiteral("6000025"), euerW(u, "Ort"));
    euerFeld(f, QStringLiteral("6000026"), ElsterWert(QStringLiteral("EL_ElsterSteuNum")));
    euerFeld(f, QStringLiteral("6000017"), ElsterWert(QStringLiteral("EL_ART_BETRIEB")));
    // The start carries day and month only, the end also its year, for example "01.07." and
    // "30.06.2020".
    euerFeld(f, QStringLiteral("6000302"), BeginnWJ.toString(QStringLiteral("dd.MM.")));
    euerFeld(f, QStringLiteral("6000303"), EndeWJ.toString(QStringLiteral("dd.MM.yyyy")));
    // This field is left out unless the stored value is "0". The one after it is always written: 1
    // for "0", 2 for everything else, an empty value included.
    if (ElsterWert(QStringLiteral("EL_EÜR_BETRIEB_VERKAUF")) == u"0")
        euerFeld(f, QStringLiteral("6000502"), QStringLiteral("1"));
    euerFeld(f, QStringLiteral("6000019"),
             ElsterWert(QStringLiteral("EL_EÜR_GRINDSTUECK_VERKAUF")) == u"0" ? QStringLiteral("1") : QStringLiteral("2"));
    euerFeld(f, QStringLiteral("6000021"), QStringLiteral("X"));
}

// Opens EUER and deliberately leaves it open, because the value tree goes into the same element;
// WriteEuerValueTree starts from that state and closes it. Elements here are written in a fixed
// order, and most are skipped when they have no value.
void WriteEuerGeneralPartE77(ElsterXmlFile& f)
{
    const QString u = QStringLiteral("U");
    f.start(QStringLiteral("EUER"));
    // Only a business year that differs from the calendar year gets this block. Both ends are
    // tested because a short year can match at one of them: 01.01. to 30.06. still needs the
    // block.
    if (BeginnWJ.toString(QStringLiteral("ddMM")) != u"0101" || EndeWJ.toString(QStringLiteral("ddMM")) != u"3112") {
        f.start(QStringLiteral("Abw_Zeitraum"));
        f.element(QStringLiteral("E6000302"), BeginnWJ.toString(QStringLiteral("dd.MM.")));
        f.element(QStringLiteral("E6000303"), EndeWJ.toString(QStringLiteral("dd.MM.yyyy")));
        f.end(QStringLiteral("Abw_Zeitraum"));
    }
    f.start(QStringLiteral("Allg"));
    const QString stnr = ElsterWert(QStringLiteral("EL_ElsterSteuNum"));
    // The tax number's place depends on the year: from 2023 it comes first in Allg, up to 2022 it
    // follows the address. The two conditions exclude each other, so it is written at most once.
    if (BeginnWJ.year() > 2022 && !stnr.isEmpty())
        f.element(QStringLiteral("E6000026"), euerCt(stnr, 13));
    // E6000016 holds the Bezeichnung if there is one, and the person then moves as a whole to
    // E6000011. Without it the last name takes E6000016 and the first name alone goes to E6000011.
    if (!euerW(u, "Bezeichnung").isEmpty()) {
        f.element(QStringLiteral("E6000016"), euerCt(euerW(u, "Bezeichnung"), 99));
        QString name;
        if (!euerW(u, "Vorname").isEmpty())
            name = euerCt(euerW(u, "Vorname"), 99);
        if (!euerW(u, "Nachname").isEmpty())
            name += u' ' + euerCt(euerW(u, "Nachname"), 99);
        if (!name.isEmpty())
            f.element(QStringLiteral("E6000011"), name);
    } else {
        f.element(QStringLiteral("E6000016"), euerCt(euerW(u, "Nachname"), 99));
        if (!euerW(u, "Vorname").isEmpty())
            f.element(QStringLiteral("E6000011"), euerCt(euerW(u, "Vorname"), 99));
    }
    QString str;
    if (!euerW(u, "Strasse").isEmpty())
        str = euerCt(euerW(u, "Strasse"), 99);
    if (!euerW(u, "Hausnr").isEmpty())
        str += u' ' + euerCt(euerW(u, "Hausnr"), 99);
    if (!euerW(u, "Hausnr_Zusatz").isEmpty())
        str += u' ' + euerCt(euerW(u, "Hausnr_Zusatz"), 99);
    // The joined line is cut to its final length first and loses its leading blank afterwards, so
    // that blank counts towards the 30. The single parts were already limited to 99.
    f.element(QStringLiteral("E6000023"), euerOhneFuehrendeLeerzeichen(ElsterCut(str, 30)));
    if (!euerW(u, "Plz").isEmpty())
        f.element(QStringLiteral("E6000024"), euerCt(euerW(u, "Plz"), 5));
    if (!euerW(u, "Ort").isEmpty())
        f.element(QStringLiteral("E6000025"), euerCt(euerW(u, "Ort"), 29));
    if (BeginnWJ.year() <= 2022 && !stnr.isEmpty())
        f.element(QStringLiteral("E6000026"), euerCt(stnr, 13));
    // The row order is the element order in the file; n is the length handed to euerCt().
    const struct { const char* element; const char* schluessel; int n; } weitere[] = {
        {"E6000017", "EL_ART_BETRIEB", 25}, {"E6000602", "EL_Rechtsform", 3},
        {"E6000603", "EL_Einkunftsart", 1}, {"E6000604", "EL_Betriebsinhaber", 1}};
    for (const auto& w : weitere) {
        const QString wert = ElsterWert(QString::fromLatin1(w.schluessel));
        if (!wert.isEmpty())
            f.element(QString::fromLatin1(w.element), euerCt(wert, w.n));
    }
    if (ElsterWert(QStringLiteral("EL_EÜR_BETRIEB_VERKAUF")) == u"0")
        f.element(QStringLiteral("E6000502"), QStringLiteral("1"));
    f.element(QStringLiteral("E6000019"),
              ElsterWert(QStringLiteral("EL_EÜR_GRINDSTUECK_VERKAUF")) == u"0" ? QStringLiteral("1") : QStringLiteral("2"));
    f.end(QStringLiteral("Allg"));
}

// Adds the advisor as a participant, always from the B data. It writes complete elements and
// leaves nothing open, so it can be placed inside whichever part is open at the time.
void WriteEuerAdvisorBlockE77(ElsterXmlFile& f)
{
    const QString b = QStringLiteral("B");
    // An address or telephone number alone does not count as an advisor: without any of the three
    // names nothing is written, not even an empty frame.
    if (euerW(b, "Vorname").isEmpty() && euerW(b, "Nachname").isEmpty() && euerW(b, "Bezeichnung").isEmpty())
        return;
    // The first day of the business year decides. A year from 01.07.2021 to 30.06.2022 still gets
    // the single Mitwirkung element; one that starts on 01.01.2022 gets three nested elements and
    // E6000035.
    const bool ab2022 = BeginnWJ >= QDate(2022, 1, 1);
    if (ab2022) {
        f.start(QStringLiteral("Steuerberater"));
        f.start(QStringLiteral("Mitwirkung"));
        f.element(QStringLiteral("E6000035"), QStringLiteral("1"));
        f.start(QStringLiteral("Anfertigung"));
    } else {
        f.start(QStringLiteral("Mitwirkung"));
    }
    // Same split between name and person as in the general part, except that a missing last name
    // leaves E6000028 out here instead of writing it empty.
    if (!euerW(b, "Bezeichnung").isEmpty()) {
        f.element(QStringLiteral("E6000028"), euerCt(euerW(b, "Bezeichnung"), 99));
        QString name;
        if (!euerW(b, "Vorname").isEmpty())
            name = euerCt(euerW(b, "Vorname"), 99);
        if (!euerW(b, "Nachname").isEmpty())
            name += u' ' + euerCt(euerW(b, "Nachname"), 99);
        if (!name.isEmpty())
            f.element(QStringLiteral("E6000029"), name);
    } else {
        if (!euerW(b, "Nachname").isEmpty())
            f.element(QStringLiteral("E6000028"), euerCt(euerW(b, "Nachname"), 99));
        if (!euerW(b, "Vorname").isEmpty())
            f.element(QStringLiteral("E6000029"), euerCt(euerW(b, "Vorname"), 99));
    }
    QString str;
    if (!euerW(b, "Strasse").isEmpty())
        str = euerCt(euerW(b, "Strasse"), 99);
    if (!euerW(b, "Hausnr").isEmpty())
        str += u' ' + euerCt(euerW(b, "Hausnr"), 99);
    if (!euerW(b, "Hausnr_Zusatz").isEmpty())
        str += u' ' + euerCt(euerW(b, "Hausnr_Zusatz"), 99);
    if (!str.isEmpty())
        f.element(QStringLiteral("E6000030"), euerOhneFuehrendeLeerzeichen(ElsterCut(str, 30)));
    // Postcode and town share one element, for instance "12345 Musterstadt". A missing postcode
    // leaves a leading blank, which is removed after the cut.
    QString ort;
    if (!euerW(b, "Plz").isEmpty())
        ort = euerCt(euerW(b, "Plz"), 8);
    if (!euerW(b, "Ort").isEmpty())
        ort += u' ' + euerCt(euerW(b, "Ort"), 99);
    if (!ort.isEmpty())
        f.element(QStringLiteral("E6000031"), euerOhneFuehrendeLeerzeichen(ElsterCut(ort, 30)));
    if (!euerW(b, "Telefon").isEmpty())
        f.element(QStringLiteral("E6000033"), euerCt(euerW(b, "Telefon"), 29));
    if (!euerW(b, "Zusatzanschrift").isEmpty())
        f.element(QStringLiteral("E6000032"), euerCt(euerW(b, "Zusatzanschrift"), 29));
    // The end tags must mirror the start tags chosen above, innermost first, so both places have
    // to test the same flag.
    if (ab2022) {
        f.end(QStringLiteral("Anfertigung"));
        f.end(QStringLiteral("Mitwirkung"));
        f.end(QStringLiteral("Steuerberater"));
    } else {
        f.end(QStringLiteral("Mitwirkung"));
    }
}

// Turns the sorted rows into nested elements by comparing each row's path with the previous one:
// what no longer matches is closed from the inside out, what is new is opened from the outside in.
// From EUER/A/B to EUER/A/C only B is closed and C opened, while A stays open. This relies on the
// sort order keeping rows with a common path together; otherwise an element would be closed and
// opened a second time.
void WriteEuerValueTree(ElsterXmlFile& f)
{
    // Qu_Help2 is a query shared through the data module. Nothing called inside the loop may use
    // it, or the walk would lose its rows.
    Dataset& q = Form_DataCon->Qu_Help2;
    q.close();
    q.setSql(QStringLiteral("select * from tmp_euer_werte order by t_reihenfolge"));
    q.setParams({});
    q.open();
    // Path: part, then the element names of levels 1 to 4.
    std::array<QString, 5> vorher = {QStringLiteral("EUER"), {}, {}, {}, {}};
    QString vorherSum;
    auto tabs = [](int n) { return QString(n, u'\t'); };
    // Writes the indentation for depth n and then the start or end tag; ende = true closes.
    auto zeile = [&f, &tabs](int n, const QString& tag, bool ende) {
        f.text(tabs(n));
        if (ende)
            f.end(tag);
        else
            f.start(tag);
    };
    auto schluessel = [](const std::array<QString, 5>& p) { return p[0] + p[1] + p[2] + p[3] + p[4]; };
    for (q.first(); !q.eof(); q.next()) {
        std::array<QString, 5> jetzt = {q.fieldByName(QStringLiteral("t_euer_aveuer")).toString(),
                                        q.fieldByName(QStringLiteral("t_anlage_l1")).toString(),
                                        q.fieldByName(QStringLiteral("t_anlage_l2")).toString(),
                                        q.fieldByName(QStringLiteral("t_anlage_l3")).toString(),
                                        q.fieldByName(QStringLiteral("t_anlage_l4")).toString()};
        const QString sum = q.fieldByName(QStringLiteral("t_sum")).toString();
        // Compares the whole path. A Sum element stays open across consecutive rows with the same
        // path, so their values are collected in it.
        const bool andererPfad = schluessel(vorher) != schluessel(jetzt);
        // Sum is the innermost level, so it has to be closed before any of the four path levels
        // around it.
        if (!vorherSum.isEmpty() && andererPfad)
            zeile(5, QStringLiteral("Sum"), true);
        // Runs from level 4 to 1 because children must end before their parents. Levels without a
        // name were never opened and are skipped.
        for (int l = 4; l >= 1; --l)
            if (!vorher[l].isEmpty() && vorher[l] != jetzt[l])
                zeile(l, vorher[l], true);
        // On a change of part, for example from EUER to AVEUER, the advisor block is written as
        // the last content of the part that is ending. It must precede the end tag to land inside
        // it.
        if (!vorher[0].isEmpty() && vorher[0] != jetzt[0]) {
            WriteEuerAdvisorBlockE77(f);
            f.end(vorher[0]);
        }
        // For the first EUER row nothing is started here, because the path before the loop already
        // names EUER as open.
        if (jetzt[0] != vorher[0] && !jetzt[0].isEmpty())
            f.start(jetzt[0]);
        for (int l = 1; l <= 4; ++l)
            if (jetzt[l] != vorher[l] && !jetzt[l].isEmpty())
                zeile(l, jetzt[l], false);
        if (!sum.isEmpty() && andererPfad)
            zeile(5, QStringLiteral("Sum"), false);
        f.text(tabs(5));
        // The table stores the bare number; the E77 element name is that number with an E in
        // front.
        f.element(u'E' + q.fieldByName(QStringLiteral("t_internenr")).toString(),
                  q.fieldByName(QStringLiteral("t_wert")).toString());
        vorher = jetzt;
        vorherSum = sum;
    }
    q.close();
    // After the last row no comparison follows, so whatever is still open is closed here, again
    // from the inside out. With an empty table only the EUER from the general part remains to be
    // closed.
    if (!vorherSum.isEmpty())
        zeile(5, QStringLiteral("Sum"), true);
    for (int l = 4; l >= 1; --l)
        if (!vorher[l].isEmpty())
            zeile(l, vorher[l], true);
    if (!vorher[0].isEmpty())
        f.end(vorher[0]);
}

// The same details as the header of the older layout, but as child elements instead of attributes
// and without creation date and time. In this layout it follows the values.
void WriteEuerVorsatzE77(ElsterXmlFile& f)
{
    f.start(QStringLiteral("Vorsatz"));
    f.element(QStringLiteral("Unterfallart"), QStringLiteral("77"));
    f.element(QStringLiteral("Vorgang"), QStringLiteral("01"));
    f.element(QStringLiteral("StNr"), ElsterWert(QStringLiteral("EL_ElsterSteuNum")));
    f.element(QStringLiteral("Zeitraum"), BeginnWJ.toString(QStringLiteral("yyyy")));
    euerAbsender(f);
    f.element(QStringLiteral("Copyright"), QStringLiteral("KVR Software - KVR Kasimo"));
    f.element(QStringLiteral("OrdNrArt"), QStringLiteral("S"));
    f.start(QStringLiteral("Rueckuebermittlung"));
    f.element(QStringLiteral("Bescheid"), QStringLiteral("2"));
    f.end(QStringLiteral("Rueckuebermittlung"));
    f.end(QStringLiteral("Vorsatz"));
}

} // namespace

// Drops and recreates the table so that no rows of an earlier run remain; BuildEuerValueTable only
// inserts. Despite its name it is an ordinary table and stays in the database after the file has
// been written.
void CreateEuerValueTable()
{
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("drop table if exists tmp_euer_werte"));
    db.exec(QStringLiteral(
        "CREATE TABLE \"tmp_euer_werte\" (\"t_internenr\" TEXT, \"t_wert\" TEXT, \"t_reihenfolge\" integer,"
        " \"t_euer_aveuer\" TEXT, \"t_anlage_l1\" TEXT, \"t_anlage_l2\" TEXT, \"t_anlage_l3\" TEXT,"
        " \"t_anlage_l4\" TEXT, \"t_sum\" TEXT)"));
}

// Finds the place of each value in the form and stores it with the value. The number is looked up
// in the key table of the income statement first and, without a unique hit, in that of the asset
// schedule. CreateEuerValueTable must have run before.
void BuildEuerValueTable(const QStringList& werte)
{
    Database& db = Form_DataCon->FDConnection;
    // Both lookups use the first day of the business year, so the keys valid on that day apply to
    // the whole year.
    const QString d = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    const QString fehlerEnde = QStringLiteral("Bitte kontaktieren Sie die Kundenhotline der KVR Software (Fehlercode: %1)");
    Dataset top(db);
    // Steps through the pairs; the bound i + 1 ignores a last number that has no value after it.
    for (qsizetype i = 0; i + 1 < werte.size(); i += 2) {
        const QString& nr = werte[i];
        // The positions match the column list of the insert below. Entries 2 to 8 start as null
        // and are filled by the lookup that finds exactly one row.
        QVariantList zeile = {nr, werte[i + 1], QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
        top.close();
        top.setSql(QStringLiteral("select reihenfolge, anlage_l1, anlage_l2, anlage_l3, anlage_l4, sum from euerschluessel"
                                  " where gueltig_ab <= ? and gueltig_bis >= ? and art = 'ER' and internenr = ?"));
        top.setParams({d, d, nr});
        top.open();
        const int treffer = top.recordCount();
        if (treffer >= 2)
            messages().showMessage(QStringLiteral("Fehler bei der Ermittlung der EÜR Zuordnung (Doppelter Eintrag gefunden bei: ")
                                   + nr + fehlerEnde.arg(545785));
        if (treffer == 1) {
            zeile[2] = top.field(0).value();
            zeile[3] = QStringLiteral("EUER");
            for (int l = 0; l < 4; ++l)
                zeile[4 + l] = top.field(1 + l).toString();
            zeile[8] = top.field(5).toString();
        } else {
            // In this table one row describes an asset line with a separate field number per
            // column, so the number may match any of seven columns. ?3 binds it once for all of
            // them.
            top.close();
            top.setSql(QStringLiteral(
                "select reihenfolge, anlage_l1, anlage_l2, anlage_l3, sum from euerschluessel_av"
                " where gueltig_ab <= ? and gueltig_bis >= ? and (fk_s_anschkosten = ?3 or kf_s_jahresbeginn = ?3"
                " or kf_s_zugang = ?3 or kf_s_sonderafa = ?3 or kf_s_normalafa = ?3 or kf_s_abgang = ?3"
                " or kf_s_jahresende = ?3)"));
            top.setParams({d, d, nr});
            top.open();
            if (top.recordCount() == 1) {
                zeile[2] = top.field(0).value();
                zeile[3] = QStringLiteral("AVEUER");
                // The asset schedule has three path levels, so entry 7, the fourth level, stays
                // null and Sum is read from field 4 instead of 5.
                for (int l = 0; l < 3; ++l)
                    zeile[4 + l] = top.field(1 + l).toString();
                zeile[8] = top.field(4).toString();
            } else {
                messages().showMessage(QStringLiteral("Fehler bei der Ermittlung der EÜR Zuordnung (Fehler bei: ") + nr
                                       + fehlerEnde.arg(545779));
            }
        }
        top.close();
        db.exec(QStringLiteral("insert into tmp_euer_werte (t_internenr, t_wert, t_reihenfolge, t_euer_aveuer, t_anlage_l1,"
                               " t_anlage_l2, t_anlage_l3, t_anlage_l4, t_sum) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                zeile);
    }
}

// Assembles the older layout in memory without touching the database. The pairs follow the general
// fields in the order the caller gave them.
QByteArray EuerXmlV2Bytes(const QStringList& werte)
{
    ElsterXmlFile f;
    WriteXmlEnvelopeStart(f);
    f.start(QStringLiteral("DatenTeil"));
    f.start(QStringLiteral("Nutzdatenblock"));
    WriteNutzdatenHeader(f);
    f.start(QStringLiteral("Nutzdaten"), {}, false);
    f.text(QStringLiteral(" "));
    f.start(QStringLiteral("Jahressteuererklaerung"), {{QStringLiteral("version"), QStringLiteral("2")}});
    WriteEuerVorsatzV2(f);
    WriteEuerGeneralFieldsV2(f);
    for (qsizetype i = 0; i + 1 < werte.size(); i += 2)
        euerFeld(f, werte[i], werte[i + 1]);
    // Ends the open elements from the inside out. Elster is not started here but by the envelope,
    // so it has to come last.
    for (const char* tag : {"Jahressteuererklaerung", "Nutzdaten", "Nutzdatenblock", "DatenTeil", "Elster"})
        f.end(QString::fromLatin1(tag));
    return f.bytes();
}

// Assembles the E77 layout. Unlike the older one it changes the database, since it rebuilds
// tmp_euer_werte on each call.
QByteArray EuerXmlE77Bytes(const QStringList& werte)
{
    ElsterXmlFile f;
    // The year in which the business year begins selects the namespace and is also the version
    // attribute, so the two always agree.
    const QString jahr = BeginnWJ.toString(QStringLiteral("yyyy"));
    WriteXmlEnvelopeStart(f);
    f.start(QStringLiteral("DatenTeil"));
    f.start(QStringLiteral("Nutzdatenblock"));
    // The club (or its advisor) as submitter, named as in the transfer header.
    WriteNutzdatenHeaderHersteller(f, BuildDatenLieferant());
    f.start(QStringLiteral("Nutzdaten"), {}, false);
    f.text(QStringLiteral(" "));
    f.lineEnd();
    f.start(QStringLiteral("E77"), {{QStringLiteral("xmlns"), ElsterE77Namespace(jahr.toInt())}, {QStringLiteral("version"), jahr}});
    // These five calls depend on their order: EUER is opened, the table is emptied and filled, the
    // walk reads it and closes EUER, and only then can Vorsatz stand beside it under E77.
    WriteEuerGeneralPartE77(f);
    CreateEuerValueTable();
    BuildEuerValueTable(werte);
    WriteEuerValueTree(f);
    WriteEuerVorsatzE77(f);
    for (const char* tag : {"E77", "Nutzdaten", "Nutzdatenblock", "DatenTeil", "Elster"})
        f.end(QString::fromLatin1(tag));
    return f.bytes();
}

// Both layouts go to the same file, so the later call replaces the earlier one. ProcessElsterCase
// reads that file in modes 5 and 6 and needs it written beforehand.
void WriteEuerXmlV2(const QStringList& werte)
{
    ReportExport::writeFileWhole(ElsterTmpPfad(QStringLiteral("EUER.XML")), EuerXmlV2Bytes(werte));
}

void WriteEuerXmlE77(const QStringList& werte)
{
    ReportExport::writeFileWhole(ElsterTmpPfad(QStringLiteral("EUER.XML")), EuerXmlE77Bytes(werte));
}
