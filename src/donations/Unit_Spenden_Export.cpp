// The three CSV exports of the receipts screen: totals per donor, the
// club's donor register and every donation of the period.

#include "donations/Unit_Spenden_Drucken.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/report/ReportExport.h"
#include "platform/text/Formats.h"


namespace spenden_export_detail {

// Reads from the row the cursor stands on and moves nothing, so it belongs inside a zeilen()
// callback.
QString feld(Dataset& q, const char* spalte)
{
    return spendenCsvWert(q.fieldByName(QString::fromLatin1(spalte)).value());
}

// The rows of a statement, each as the listed columns give it.
std::vector<QStringList> zeilen(Dataset& q, const std::function<QStringList(Dataset&)>& zeile)
{
    // The rows are copied into plain strings before the statement is closed. The three exports
    // share the dataset Qu_Help_kurzoeffnen, so nothing may read from q after this returns. An
    // empty result gives an empty vector.
    std::vector<QStringList> z;
    for (q.first(); !q.eof(); q.next())
        z.push_back(zeile(q));
    q.close();
    return z;
}

// Tells what the file holds and where it may go.
void erklaeren();

} // namespace spenden_export_detail

// Picks the cell text by the type the database delivered, not by column name. A null becomes an
// empty cell and not a zero.
QString spendenCsvWert(const QVariant& wert)
{
    if (wert.isNull())
        return QString();
    switch (wert.metaType().id()) {
    case QMetaType::Double:
        // A floating-point value is treated as an amount: Money rounds it, halves away from zero,
        // and the point of the SQL form becomes the decimal comma a German spreadsheet expects.
        return Money::fromDouble(wert.toDouble(), Rounding::HalfAwayFromZero).toSql().replace(u'.', u',');
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(wert.toLongLong());
    // Text passes unchanged, so a postcode stored as the text 01067 keeps its leading zero in the
    // file.
    default:
        return wert.toString();
    }
}

// Puts the header line first and then one line per row. The number of cells is not compared with
// the header, so callers must keep both lists in the same order and length. Without rows the
// result is the header line alone.
QByteArray spendenCsv(const QStringList& kopf, const std::vector<QStringList>& zeilen)
{
    // Quotes keep a semicolon inside an address from starting a new column. The cells A and B
    // become "A";"B" with a line feed after them, on the last line too.
    const auto zeile = [](const QStringList& felder) {
        QString z;
        for (qsizetype i = 0; i < felder.size(); ++i) {
            if (i > 0)
                z += u';';
            z += u'"' + felder[i] + u'"';
        }
        return z + u'\n';
    };
    QString text = zeile(kopf);
    for (const QStringList& z : zeilen)
        text += zeile(z);
    return text.toUtf8();
}

// Shared course of the three exports: inhalt builds the bytes, then come the explanation, the file
// dialog, the write and the closing message. The name is handed to the dialog and is not itself
// the target path.
void TFrame_Spenden_Drucken::csvExportieren(const QString& name, const std::function<QByteArray()>& inhalt)
{
    // The data are read before the notice: a refused read gives the one message.
    const QByteArray daten = inhalt();
    spenden_export_detail::erklaeren();
    const std::optional<QString> datei = chooseSaveFile(FileKind::Export, QStringLiteral("CSV Datei speichern"), name,
                                                        QStringLiteral("CSV Datei (*.csv)"), QStringLiteral("csv"));
    // No chosen file ends the export quietly: nothing is written and no success message appears.
    if (!datei)
        return;
    // The success message comes after the write, so a write that throws never reports a created
    // file.
    ReportExport::writeFileWhole(*datei, daten);
    showMessage(fileWrittenNotice(*datei, QStringLiteral("Die CSV Datei wurde erstellt.")));
}

namespace spenden_export_detail {

// The text names the semicolon as separator, so it has to change together with spendenCsv().
void erklaeren()
{
    showMessage(QStringLiteral(
        "Diese Funktion erstellt eine CSV Datei, die Sie in Excel oder einem anderen Tabellenkalkulationsprogramm "
        "öffnen können.\r\rSofern die Daten in Excel nicht automatisch in verschiedenen Spalten dargestellt werden, "
        "gehen Sie bitte wie folgt vor:\r\rMarkieren Sie in Excel die erste Spalte der Tabelle. Anschließend wählen Sie "
        "den Befehl \"Text in Spalten\" im Menü \"Daten\" und führen Sie die Punkte nacheinander durch. Im ersten "
        "Bildschirm der Funktion sollten Sie \"getrennt\" auswählen und im zweiten Bildschirm sollte als "
        "Spaltenseparator der Strichpunkt (Semikolon) eingestellt werden."));
}

} // namespace spenden_export_detail

void TFrame_Spenden_Drucken::SB_Exp_Alle_SpenderClick(QObject*)
{
    using spenden_export_detail::feld;
    csvExportieren(QStringLiteral("Spenderliste.csv"), [] {
        Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
        // The database does the adding up: two donations of 20 and 30 under the same
        // spender_unique give one row with anzahl 2 and ges_betrag 50. The value 2 in
        // geloescht_ja_nein marks donations that are not deleted.
        Form_DataCon->TabOeffnen(q,
                                 QStringLiteral("select count(betrag) as anzahl, sum(betrag) as ges_betrag, "
                                                "spender_organisation, spender_nachname, spender_vorname, spender_strasse, "
                                                "spender_plz, spender_ort, spender_unique from spenden "
                                                "where geloescht_ja_nein = 2 and vereinsstamm_id = ? "
                                                "group by spender_unique order by spender_unique"),
                                 {AktVereinsstammID});
        const auto z = spenden_export_detail::zeilen(q, [](Dataset& r) {
            return QStringList{feld(r, "spender_organisation"), feld(r, "spender_nachname"), feld(r, "spender_vorname"),
                               feld(r, "spender_strasse"),      feld(r, "spender_plz"),      feld(r, "spender_ort"),
                               feld(r, "anzahl"),               feld(r, "ges_betrag")};
        });
        return spendenCsv({QStringLiteral("Organisation"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                               QStringLiteral("Strasse"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                               QStringLiteral("Anzahl der Spenden"), QStringLiteral("Gesamtbetrag der Spenden")},
                              z);
    });
}

void TFrame_Spenden_Drucken::SB_Exp_Alle_NamenClick(QObject*)
{
    using spenden_export_detail::feld;
    csvExportieren(QStringLiteral("Spendernamenliste.csv"), [] {
        Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
        // Reads the register itself and not the donations, so donors without a donation are listed
        // as well. This table is keyed by the club number, which is looked up from
        // AktVereinsstammID first.
        Form_DataCon->TabOeffnen(q, QStringLiteral("select * from spender where vereinsnummer = ?"),
                                 {Form_DataCon->GetVereinsNummer(AktVereinsstammID)});
        const auto z = spenden_export_detail::zeilen(q, [](Dataset& r) {
            return QStringList{feld(r, "organisation"), feld(r, "nachname"), feld(r, "vorname"),
                               feld(r, "strasse"),      feld(r, "plz"),      feld(r, "ort"),
                               feld(r, "email"),        feld(r, "telefon"),  feld(r, "mobil")};
        });
        return spendenCsv({QStringLiteral("Organisation"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                               QStringLiteral("Strasse"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                               QStringLiteral("Email"), QStringLiteral("Telefon"), QStringLiteral("Mobiltelefon")},
                              z);
    });
}

void TFrame_Spenden_Drucken::SB_Exp_Alle_SpendenClick(QObject*)
{
    using spenden_export_detail::feld;
    csvExportieren(QStringLiteral("Einzelspenden.csv"), [] {
        Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
        Form_DataCon->TabOeffnen(
            q, QStringLiteral("select * from spenden where geloescht_ja_nein = 2 and vereinsstamm_id = ? order by datum"),
            {AktVereinsstammID});
        const auto z = spenden_export_detail::zeilen(q, [](Dataset& r) {
            // The date is stored as ISO text. 2024-03-05 is written as 05.03.2024, and a text that
            // does not parse leaves the cell empty.
            const std::optional<QDate> datum = parseIsoDate(r.fieldByName(QStringLiteral("datum")).toString());
            // The value 1 means the donor waived a refund of expenses. The column heading asks the
            // opposite, "kein Aufwandsverzicht", so a 1 is written as "nein" and other values as
            // "ja".
            const bool verzicht = r.fieldByName(QStringLiteral("aufwandsverzicht_nein_ja")).toInt64() == 1;
            return QStringList{feld(r, "spender_organisation"),
                               feld(r, "spender_nachname"),
                               feld(r, "spender_vorname"),
                               feld(r, "spender_strasse"),
                               feld(r, "spender_plz"),
                               feld(r, "spender_ort"),
                               feld(r, "betrag"),
                               feld(r, "betrag_in_worten"),
                               datum ? datum->toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                               feld(r, "art"),
                               verzicht ? QStringLiteral("nein") : QStringLiteral("ja"),
                               feld(r, "Bestaetigung_text")};
        });
        // These twelve headings follow the order of the twelve cells above; a new column has to be
        // added at the same place in both lists.
        return spendenCsv({QStringLiteral("Organisation"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                               QStringLiteral("Strasse"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                               QStringLiteral("Betrag"), QStringLiteral("Betrag in Worten"), QStringLiteral("Datum"),
                               QStringLiteral("Spendenart"), QStringLiteral("kein Aufwandsverzicht"),
                               QStringLiteral("Bestätigungstext")},
                              z);
    });
}
