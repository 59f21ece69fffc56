// The way of bank movements from the import grid into bankdaten: the paste
// from a spreadsheet, the grid check, the work table with its period and
// duplicate filters, and the numbered insert, in one transaction.

#include "evaluation/Unit_Buch_Bank.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <algorithm>

namespace buch_bank_import_detail {

QString iso(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString deutsch(const QString& isoDatum)
{
    return QDate::fromString(isoDatum, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd.MM.yyyy"));
}

// A cell of the paste: cut at 40 characters, without CR and TAB.
QString pastezelle(const QString& roh)
{
    QString z = roh;
    z.remove(u'\r');
    z.remove(u'\t');
    return cutText(z, 40);
}

// The refusal of a pasted line with more columns than the grid shows.
QString zuVieleSpalten(int zeile, int spalten, int sichtbar)
{
    return QStringLiteral("Zeile %1 der Zwischenablage hat %2 Spalten, der Eingabebereich zeigt aber nur %3 Spalten. "
                          "Es wurde nichts eingelesen.\r\rBitte kopieren Sie nur die Spalten der Bankbewegungen oder "
                          "passen Sie die Spalten des Eingabebereichs an (\"Spalten anpassen\").")
        .arg(zeile)
        .arg(spalten)
        .arg(sichtbar);
}

// An amount in English form: commas between groups of three digits and a
// point as the decimal mark (1,234.56).
bool englischeForm(const QString& betrag)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+\\.[0-9]+$"));
    return form.match(betrag).hasMatch();
}

// A whole amount whose commas group thousands (1,234 or 12,345,678).
bool kommaGruppen(const QString& betrag)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+$"));
    return form.match(betrag).hasMatch();
}

// The points and commas of an amount, read into the German form the check
// takes. With a comma: the last separator decides; after a point it is the
// German decimal comma (1.234,56), a point after commas is the English
// decimal mark (1,234.56). Without a comma a point before one or two final
// digits is the decimal mark (12.50) and points between groups of three
// digits group thousands (1.250); in a paste written in English form
// (englisch) a single point is always the decimal mark, and commas between
// groups of three digits of a whole amount group thousands (1,234). Any
// other point is left in place, so that the check refuses the amount rather
// than guess.
QString punkteDeuten(QString betrag, bool englisch)
{
    if (englisch && kommaGruppen(betrag)) {
        betrag.remove(u',');
        return betrag;
    }
    if (betrag.contains(u',')) {
        if (betrag.lastIndexOf(u'.') < betrag.lastIndexOf(u',')) {
            betrag.remove(u'.');
        } else if (englischeForm(betrag)) {
            betrag.remove(u',');
            betrag.replace(u'.', u',');
        }
        return betrag;
    }
    const QStringList teile = betrag.split(u'.');
    if (teile.size() == 1)
        return betrag;
    auto ziffern = [](const QString& t, qsizetype von, qsizetype bis) {
        if (t.size() < von || t.size() > bis)
            return false;
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (teile.size() == 2 && ziffern(teile[1], 1, englisch ? teile[1].size() : 2)) {
        betrag.replace(u'.', u',');
        return betrag;
    }
    if (englisch)
        return betrag;
    QString kopf = teile[0];
    if (kopf.startsWith(u'-') || kopf.startsWith(u'+'))
        kopf.remove(0, 1);
    bool gruppen = ziffern(kopf, 1, 3);
    for (qsizetype i = 1; i < teile.size() && gruppen; ++i)
        gruppen = ziffern(teile[i], 3, 3);
    if (gruppen)
        betrag.remove(u'.');
    return betrag;
}

// An amount cell without blanks and currency.
QString betragSaeubern(QString betrag)
{
    static const QRegularExpression waehrung(QStringLiteral("EUR"), QRegularExpression::CaseInsensitiveOption);
    betrag.remove(u' ');
    betrag.remove(u'€');
    betrag.remove(waehrung);
    return betrag;
}

// The digits after the decimal comma of an amount in German form; 0 for a
// text that is no such amount (the check refuses it on its own).
qsizetype nachkommastellen(const QString& betrag)
{
    static const QRegularExpression zahl(QStringLiteral("^[+-]?[0-9]*,([0-9]+)$"));
    const QRegularExpressionMatch m = zahl.match(betrag);
    return m.hasMatch() ? m.capturedLength(1) : 0;
}

// Amounts are stored as doubles: 13 digits before the comma, and no more
// digits in all than come back unchanged.
bool exaktSpeicherbar(Money m)
{
    return m.isStorable() && Money::fromDouble(m.toDouble(), Rounding::HalfAwayFromZero) == m;
}

// Digits alone, but more than the money type holds: too large, not malformed.
bool nurZuGross(const QString& betrag)
{
    static const QRegularExpression zahl(QStringLiteral("^[+-]?[0-9]+(,[0-9]*)?$"));
    return zahl.match(betrag).hasMatch();
}

// The refusal of an amount with more than two decimals, naming the grid
// line (1 for the first) and the text; for a statement file after the
// reader's own message. punktGedeutet: the point of a paste in English form
// was read as the decimal mark.
QString zuVieleNachkommastellen(const QString& text, int zeile, const std::optional<QDate>& datum,
                                const QString& dateiFehler, bool punktGedeutet)
{
    QString satz = QStringLiteral("Der Betrag \"%1\" in Zeile %2").arg(text).arg(zeile + 1);
    if (datum)
        satz += QStringLiteral(" (Bankbewegung vom %1)").arg(datum->toString(QStringLiteral("dd.MM.yyyy")));
    satz += QStringLiteral(" hat mehr als zwei Nachkommastellen. Bankbewegungen werden nur mit höchstens zwei "
                           "Nachkommastellen übernommen. Es wurde nichts eingelesen.");
    if (!dateiFehler.isEmpty())
        return dateiFehler + QStringLiteral("\r\r") + satz;
    if (punktGedeutet)
        satz += QStringLiteral("\r\rDa die eingefügten Beträge in englischer Schreibweise geschrieben sind (z.B. "
                               "1,234.56), gilt der Punkt als Dezimalzeichen.");
    return satz + QStringLiteral("\r\rBitte berichtigen Sie den Betrag in der markierten Zeile.");
}

// Shows the grid check's refusal about the marked row; true when there is none.
bool pruefungZeigen(QWidget* grid, const QString& meldung)
{
    if (meldung.isEmpty())
        return true;
    showMessageFor(grid, meldung);
    return false;
}

} // namespace buch_bank_import_detail

std::optional<QDate> TFrame_Buch_Bank::GridDatum(const QString& text)
{
    static const QRegularExpression muster(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})\\s*$"));
    const QRegularExpressionMatch m = muster.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int jahr = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        jahr += 2000;
    const QDate d(jahr, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<Money> TFrame_Buch_Bank::GridBetrag(const QString& text)
{
    return Money::tryParse(text, u',', QChar(), Rounding::HalfAwayFromZero);
}

QString TFrame_Buch_Bank::ErlaubteZeichenFiltern(const QString& text)
{
    static const QString erlaubt = QStringLiteral(" !()*+,-.0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                                                  "abcdefghijklmnopqrstuvwxyzÄÖÜßäöü");
    QString r;
    r.reserve(text.size());
    for (const QChar c : text)
        if (erlaubt.contains(c))
            r += c;
    return r;
}

void TFrame_Buch_Bank::CB_CSV_EinfuegenClick(QObject*)
{
    const Beschaeftigt beschaeftigt;
    const QClipboard* ablage = QApplication::clipboard();
    const QMimeData* inhalt = ablage ? ablage->mimeData() : nullptr;
    TextEinfuegen(inhalt && inhalt->hasText() ? inhalt->text() : QString());
}

void TFrame_Buch_Bank::TextEinfuegen(const QString& eingabe)
{
    namespace d = buch_bank_import_detail;
    const QList<int> spalten = SichtbareSpalten();
    const int n = static_cast<int>(spalten.size());
    if (n == 0)
        return;
    // Each line of the clipboard is one row of the grid; spreadsheets end
    // lines with CR LF, CR or LF alike, and the last line break is no row.
    QString text = eingabe;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    const QStringList zeilen = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (zeilen.size() > kZeilen - 1) {
        showMessage(QStringLiteral("Die Zwischenablage enthält %1 Zeilen, der Eingabebereich fasst höchstens %2 Zeilen. "
                                   "Es wurde nichts eingelesen.\r\rBitte kopieren und übernehmen Sie die "
                                   "Bankbewegungen in mehreren Teilen.")
                        .arg(zeilen.size())
                        .arg(kZeilen - 1));
        return;
    }
    QList<QStringList> zellen;
    zellen.reserve(zeilen.size());
    for (qsizetype z = 0; z < zeilen.size(); ++z) {
        // A blank line stays an empty row, which the check passes over.
        QStringList teile = zeilen[z].trimmed().isEmpty() ? QStringList() : zeilen[z].split(u'\t');
        // Empty cells a selection wider than the data leaves at the end hold nothing to lose.
        while (teile.size() > n && teile.last().trimmed().isEmpty())
            teile.removeLast();
        if (teile.size() > n) {
            showMessage(d::zuVieleSpalten(static_cast<int>(z + 1), static_cast<int>(teile.size()), n));
            return;
        }
        zellen << teile;
    }
    // Rows of an earlier paste must not be imported with the new ones.
    BankModell->leeren();
    for (qsizetype z = 0; z < zellen.size(); ++z)
        for (qsizetype c = 0; c < zellen[z].size(); ++c)
            BankModell->setzen(spalten[c], static_cast<int>(z), d::pastezelle(zellen[z][c]));
    BankModell->alleGeaendert();
}

void TFrame_Buch_Bank::CB_CSV_loeschenClick(QObject*)
{
    const Beschaeftigt beschaeftigt;
    BankModell->leeren();
}

bool TFrame_Buch_Bank::ImportGridPruefen()
{
    return buch_bank_import_detail::pruefungZeigen(StringGrid_Bank, ImportGridMeldung());
}

QString TFrame_Buch_Bank::ImportGridMeldung()
{
    namespace d = buch_bank_import_detail;
    const QString ungueltigerWert =
        QStringLiteral("Die markierte Zeile beinhaltet einen ungültigen Wert. Bitte berichtigen Sie die Eingabe.");
    QString meldung;
    int datenzeilen = 0;
    int zeile = 0;
    // One amount in English form makes the whole paste English: there a
    // lone point is the decimal mark, not a thousands point.
    bool englisch = false;
    for (int z = 0; z < kZeilen; ++z) {
        BankModell->setzen(C_Uni, z,
                           Zelle(C_Datum, z) + Zelle(C_Betrag, z) + Zelle(C_Empfaenger, z) + Zelle(C_Verwend, z));
        if (!englisch && !Zelle(C_Betrag, z).isEmpty())
            englisch = d::englischeForm(d::betragSaeubern(Zelle(C_Betrag, z)));
    }
    for (zeile = 0; zeile < kZeilen; ++zeile) {
        if (Zelle(C_Uni, zeile).isEmpty())
            continue;
        ++datenzeilen;
        const std::optional<QDate> datum = GridDatum(Zelle(C_Datum, zeile));
        if (!datum)
            meldung = QStringLiteral("Die markierte Zeile beinhaltet ein ungültiges Datum. Bitte berichtigen Sie die "
                                     "Eingabe.");
        const QString eingabe = Zelle(C_Betrag, zeile);
        const QString betrag = d::punkteDeuten(d::betragSaeubern(eingabe), englisch);
        if (d::nachkommastellen(betrag) > 2) {
            // Rounded it would be another amount than the bank's; the cell
            // keeps what the user sees in the message.
            meldung = d::zuVieleNachkommastellen(eingabe.trimmed(), zeile, datum, m_dateiFormatFehler,
                                                 englisch && !eingabe.contains(u','));
            break;
        }
        BankModell->setzen(C_Betrag, zeile, betrag);
        const std::optional<Money> wert = GridBetrag(betrag);
        if (wert ? !d::exaktSpeicherbar(*wert) : d::nurZuGross(betrag)) {
            // A statement file is refused with its reader's message.
            meldung = (m_dateiFormatFehler.isEmpty() ? ungueltigerWert : m_dateiFormatFehler)
                + QStringLiteral("\r\r") + Money::storableLimitText();
        } else if (!wert) {
            meldung = ungueltigerWert;
        }
        if (!meldung.isEmpty())
            break;
    }
    BankModell->alleGeaendert();
    if (datenzeilen == 0) {
        meldung = QStringLiteral("Es wurden keine Daten zum Importieren gefunden.");
        zeile = 0;
    }
    if (!meldung.isEmpty()) {
        // The user corrects the marked row in the grid.
        StringGrid_Bank->selectRow(zeile);
        StringGrid_Bank->scrollTo(BankModell->index(zeile, C_Datum));
    }
    return meldung;
}

QString TFrame_Buch_Bank::ZeilenPruefen()
{
    ProtokollSchreiben(QStringLiteral("Starte CSV Prüfung"));
    const QString meldung = ImportGridMeldung();
    if (meldung.isEmpty()) {
        ProtokollSchreiben(QStringLiteral("Datum Prüfung ok"));
        ProtokollSchreiben(QStringLiteral("Auftraggeber ok"));
        ProtokollSchreiben(QStringLiteral("Kontenbezeichnung ok"));
        ProtokollSchreiben(QStringLiteral(" CSV Prüfung in Ordnung"));
    } else {
        ProtokollSchreiben(QStringLiteral("Datum Prüfung falsch"));
        ProtokollSchreiben(QStringLiteral("Auftraggeber Prüfung falsch"));
        ProtokollSchreiben(QStringLiteral("Kontenbezeichnung Prüfung falsch"));
        ProtokollSchreiben(QStringLiteral(" CSV Prüfung fehlerhaft"));
    }
    return meldung;
}

bool TFrame_Buch_Bank::CSV_Pruefung()
{
    return buch_bank_import_detail::pruefungZeigen(StringGrid_Bank, ZeilenPruefen());
}

void TFrame_Buch_Bank::CB_CSV_UebernehmenClick(QObject*)
{
    if (!SchreibrechtePruefen() || !CSV_Pruefung())
        return;
    BankdatenUebernehmen();
}

void TFrame_Buch_Bank::BankdatenUebernehmen()
{
    Database& db = Form_DataCon->FDConnection;
    try {
        // From the work table to the reconciled lines: all or nothing.
        Transaction t(db);
        Bankdaten_tmp_Fuellen();
        // The notices about lines left out show once the lines taken over
        // count, with the data file free.
        Bankdaten_tmp_PeriodeFiltern();
        Bankdaten_tmp_DoppelteFiltern();
        // The filters say why lines were left out; the booking screen then
        // does not send the user to the load just done.
        if (Bankdaten_Einfuegen() == 0)
            showMessageAfterCommit(db,
                                   QStringLiteral("Es wurden keine neuen Bankbewegungen zum Importieren gefunden."));
        Bank_Finkto_Aktualisieren();
        // The bank-assisted entry reads the lines taken over before they
        // count: a lock in between cannot leave them taken over behind a
        // screen that still offers the file, which a second click would
        // take over twice.
        ProzessSignalSenden(QStringLiteral("BildschirmBereitenStartBank"));
        t.commit();
    } catch (const std::exception& e) {
        // Another program holds the data file: its own message, and nothing
        // of the file counts, not even its column profile.
        if (const auto* sql = dynamic_cast<const SqlError*>(&e); sql && sql->gesperrt())
            throw;
        // The error ends the action with its message, so that the window is
        // put back as it was. Rows of a statement file: the reader's own
        // message says what to do.
        if (!m_dateiFormatFehler.isEmpty())
            throw AppError(m_dateiFormatFehler);
        throw AppError(QStringLiteral("Die Bankbewegungen konnten nicht eingelesen werden; es wurde nichts "
                                      "übernommen.\r\r")
                       + QString::fromUtf8(e.what()));
    }
    BankModell->leeren();
    RechteckSignalSenden(nullptr, 0.5);
}

void TFrame_Buch_Bank::Bankdaten_tmp_Fuellen()
{
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("drop table if exists bankdaten_tmp"));
    db.exec(QStringLiteral("create table bankdaten_tmp as select * from bankdaten where bankdaten.id = 999999999999"));
    PreparedStatement einfuegen(db, QStringLiteral("insert into bankdaten_tmp (betrag, datum, empfaenger, auftraggeber, "
                                                   "verwendungszweck, vereinsstamm_id, fin_kto_id) "
                                                   "values (?, ?, ?, 'X', ?, ?, ?)"));
    const bool mitSollHaben = SpalteSichtbar(C_Soll_Haben);
    for (int z = 0; z < kZeilen; ++z) {
        if (Zelle(C_Uni, z).isEmpty())
            continue;
        const std::optional<Money> gelesen = GridBetrag(Zelle(C_Betrag, z));
        if (!gelesen || gelesen->isZero())
            continue;
        Money betrag = *gelesen;
        if (!betrag.isNegative() && mitSollHaben && Zelle(C_Soll_Haben, z).left(1).toUpper() == QStringLiteral("S"))
            betrag = -betrag;
        const std::optional<QDate> datum = GridDatum(Zelle(C_Datum, z));
        // Bound as money, so that an amount beyond what is stored exactly is refused.
        einfuegen.bind(1, QVariant::fromValue(betrag));
        einfuegen.bind(2, QVariant(datum ? datum->toString(QStringLiteral("yyyy-MM-dd")) : QString()));
        einfuegen.bind(3, QVariant(cutText(ErlaubteZeichenFiltern(Zelle(C_Empfaenger, z)), 50)));
        einfuegen.bind(4, QVariant(cutText(ErlaubteZeichenFiltern(Zelle(C_Verwend, z)), 50)));
        einfuegen.bind(5, AktVereinsstammID);
        einfuegen.bind(6, AktFinanzkontoID);
        einfuegen.exec();
    }
    db.exec(QStringLiteral("update bankdaten_tmp set verwendungszweck = replace(verwendungszweck, "
                           "'Referenz NOTPROVIDED', '')"));
}

void TFrame_Buch_Bank::Bankdaten_tmp_PeriodeFiltern()
{
    namespace d = buch_bank_import_detail;
    Database& db = Form_DataCon->FDConnection;
    const QVariantList r =
        db.firstRow(QStringLiteral("select max(datum) as maxdatum, min(datum) as mindatum from bankdaten_tmp"));
    const QString bis = d::iso(EndeWJ);
    const QString von = d::iso(BeginnWJ);
    const QString maxdatum = r.value(0).toString();
    const QString mindatum = r.value(1).toString();
    if (r.value(0).isNull() || (maxdatum <= bis && mindatum >= von))
        return;
    db.exec(QStringLiteral("delete from bankdaten_tmp where datum > ?"), {bis});
    db.exec(QStringLiteral("delete from bankdaten_tmp where datum < ?"), {von});
    showMessageAfterCommit(db, QStringLiteral("Die aktuell aufgerufene Buchungsperiode beginnt am ")
        + BeginnWJ.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" und endet am ")
        + EndeWJ.toString(QStringLiteral("dd.MM.yyyy"))
        + QStringLiteral(".\r\rIn den zu importierenden Daten befinden sich Datensätze mit einem Datum, welches "
                         "außerhalb dieses Zeitraums liegt.\r\rDiese Datensätze werden beim Import ignoriert."));
}

void TFrame_Buch_Bank::Bankdaten_tmp_DoppelteFiltern()
{
    namespace d = buch_bank_import_detail;
    Database& db = Form_DataCon->FDConnection;
    const QVariant letzteWert = db.scalar(QStringLiteral("select max(datum) as maxdatum from bankdaten where "
                                                         "vereinsstamm_id = ? and fin_kto_id = ?"),
                                          {AktVereinsstammID, AktFinanzkontoID});
    const QString letzte = letzteWert.isNull() ? d::iso(BeginnWJ.addDays(-1)) : letzteWert.toString();
    const QVariant ersteWert = db.scalar(QStringLiteral("select min(datum) as mindatum from bankdaten_tmp"));
    if (ersteWert.isNull() || ersteWert.toString() > letzte)
        return;
    db.exec(QStringLiteral("delete from bankdaten_tmp where datum < ?"), {letzte});
    db.exec(QStringLiteral("delete from bankdaten_tmp where datum = ? and vereinsstamm_id = ? and fin_kto_id = ? and "
                           "datum || betrag || auftraggeber || empfaenger || verwendungszweck in (select datum || betrag "
                           "|| auftraggeber || empfaenger || verwendungszweck from bankdaten)"),
            {letzte, AktVereinsstammID, AktFinanzkontoID});
    const QDate letzterTag = QDate::fromString(letzte, QStringLiteral("yyyy-MM-dd"));
    const QString letzteDe = d::deutsch(letzte);
    showMessageAfterCommit(
        db, QStringLiteral("Hinweis:\r\rIn den zu importierenden Daten befinden sich Bankbewegungen mit einem Datum vor "
                           "dem ")
                + letzterTag.addDays(1).toString(QStringLiteral("dd.MM.yyyy"))
                + QStringLiteral(". Im Programm wurden bereits vorher Bankbewegungen bis einschließlich ") + letzteDe
                + QStringLiteral(" importiert.\r\rUm Doppelungen in den Bankbewegungen auszuschließen, geht das Programm "
                                 "beim Import wie folgt vor:\r\rZu importierende Zeilen mit einem Datum vor dem ")
                + letzteDe + QStringLiteral(" werden ignoriert.\r\rZeilen mit Datum ") + letzteDe
                + QStringLiteral(" werden nur importiert, wenn diese nicht bereits vorhanden sind (es wird das Datum, der "
                                 "Betrag, der Auftraggeber/Empfänger und der Verwendungszweck verglichen).\r\rAuf diese "
                                 "Weise sollte es normalerweise zu keinen Doppelungen oder fehlenden Buchungen kommen. "
                                 "\r\rSollte es dennoch zu Abweichungen kommen, können die entsprechenden Buchungen über "
                                 "die manuelle Buchungsmethode auf Basis des Kontoauszugs erfasst werden."));
}

int TFrame_Buch_Bank::Bankdaten_Einfuegen()
{
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    const qint64 anzahl = db.scalar(QStringLiteral("select count(*) from bankdaten_tmp")).toLongLong();
    if (anzahl > 0) {
        const qint64 erster = dc.GetZaehlerBankdaten();
        // The last id must fit; the id rule raises a clear message if not.
        dc.GetBuchungenID(erster + anzahl - 1);
        // Counters in grid order, ids by the booking-id rule.
        db.exec(QStringLiteral("update bankdaten_tmp set zaehler_verein_per = x.zaehler, id = cast(? || "
                               "printf('%06d', x.zaehler) as integer) from (select rowid as zeile, ? - 1 + "
                               "row_number() over (order by rowid) as zaehler from bankdaten_tmp) x "
                               "where bankdaten_tmp.rowid = x.zeile"),
                {QString::number(AktVereinsstammID), erster});
        db.exec(QStringLiteral("insert into bankdaten select * from bankdaten_tmp"));
    }
    db.exec(QStringLiteral("drop table if exists bankdaten_tmp"));
    return static_cast<int>(anzahl);
}
