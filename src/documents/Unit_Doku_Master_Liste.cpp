// The archive's list: the current module id, the restrictions, the search,
// the sort order, the booking data of each row, the contra-account list,
// and the check whether documents may be deleted.

#include "documents/Unit_Doku_Master.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Money.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/PutBack.h"

#include <QDir>
#include <QHeaderView>
#include <QPointer>

namespace doku_liste_detail {

// A text searched for literally inside LIKE ... ESCAPE '\'.
QString likeMuster(const QString& text)
{
    // The backslash is doubled first; done last, it would also double the backslashes just put
    // before % and _. The input 50%_a becomes %50\%\_a%, which finds the literal text at any
    // position.
    QString s = text;
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'%', QStringLiteral("\\%"));
    s.replace(u'_', QStringLiteral("\\_"));
    return u'%' + s + u'%';
}

// A null value gives an empty text instead of a zero amount, so a document without a booking shows
// a blank cell. Other values are rounded half away from zero and carry a plus or minus sign.
QString betragText(const QVariant& wert)
{
    if (wert.isNull() || !wert.isValid())
        return {};
    const Money m = Money::fromDouble(wert.toDouble(), Rounding::HalfAwayFromZero);
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), m, processFormat());
}

// Turns 2024-03-05 into 05.03.2024; a text that does not parse as an ISO date gives an empty
// string.
QString datumText(const QString& iso)
{
    const auto d = parseIsoDate(iso);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace doku_liste_detail

// Pairs a header caption with a column of dokumente. The captions must equal the grid's header
// texts, since SortierungUmschalten compares them, and the column names go into the SQL of
// StringGrid_Dokumente_Fuellen behind the prefix d.
const QList<QPair<QString, QString>>& TFrame_Doku_Master::Sortierspalten()
{
    static const QList<QPair<QString, QString>> spalten = {
        {QStringLiteral("Doku Nr"), QStringLiteral("zaehler")},
        {QStringLiteral("Version"), QStringLiteral("version")},
        {QStringLiteral("Beschreibung"), QStringLiteral("beschreibung1")},
        {QStringLiteral("Dateiname"), QStringLiteral("dateiname")},
        {QStringLiteral("Belegart"), QStringLiteral("belegart")},
        {QStringLiteral("Zahlungsdatum"), QStringLiteral("zahlungsdatum")},
        {QStringLiteral("Gesamtbetrag"), QStringLiteral("gesamtbetrag")},
        {QStringLiteral("Geschäftspartner"), QStringLiteral("geschaeftspartner")}};
    return spalten;
}

void TFrame_Doku_Master::StringGrid_Dokumente_Fuellen(const QString& sOrder, bool bDesc)
{
    namespace d = doku_liste_detail;
    // Runs before the restrictions are built, because it refills the account box and restores its
    // selection, which the Sachkonto restriction reads below.
    SachkontenFuellen();
    Database& db = Form_DataCon->FDConnection;

    // The current module id: the booking shown in the booking screen, or a
    // new temporary id while a booking is being entered.
    PutBackOnError::keep(m_sModulID);
    // Both ids are registered before the branches below overwrite them, so that a failing query
    // does not leave them changed.
    PutBackOnError::keep(m_sModulID_FktoReferenz);
    if (!NeueBuchungInErfassung()) {
        m_sModulID.clear();
        m_sModulID_FktoReferenz.clear();
        if (Frame_Buch_Master) {
            const TGridView* g = Frame_Buch_Master->StringGrid_Buchungen2;
            m_sModulID = g->cells(9, g->selectedRow());
        }
        // The reference id is filled for a value above 0; a null, a missing row or 0 leaves it
        // empty.
        if (!m_sModulID.isEmpty()) {
            const QVariant ref = db.scalar(QStringLiteral("select finkto_referenz from buchungen where id = ?"),
                                           {m_sModulID});
            if (ref.isValid() && !ref.isNull() && ref.toLongLong() > 0)
                m_sModulID_FktoReferenz = QString::number(ref.toLongLong());
        }
    } else {
        // Club 12 gets an id such as 12-2024-03-05 10:15:30.123. The hyphen selects the branch for
        // new bookings below, and the colon keeps such an id out of the booking lookup.
        m_sModulID = QString::number(AktVereinsstammID) + u'-'
            + currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        m_sModulID_FktoReferenz.clear();
    }

    QString w;
    // The values must follow the order of the question marks in the finished SQL: the club first,
    // then those each restriction appends. The join itself has no placeholder.
    QVariantList params{AktVereinsstammID};
    if (RadioButtonAktBuchungspos->isChecked()) {
        if (m_sModulID.contains(u'-')) {
            w += QStringLiteral(" and d.modul_id like '%-%'");
        } else {
            w += QStringLiteral(" and (d.modul_id = ? or d.modul_id = ?)");
            params << m_sModulID << m_sModulID_FktoReferenz;
        }
    } else if (RadioButtonDatum->isChecked()) {
        // The whole last day up to 23:59:00.
        w += QStringLiteral(" and (d.erstell_datum >= ? and d.erstell_datum <= ?)");
        // 86340 seconds are 23 hours (82800) plus 59 minutes (3540).
        params << DokuZeitISO(DateEditDokuVon->date().startOfDay())
               << DokuZeitISO(DateEditDokuBis->date().startOfDay().addSecs(86340));
    } else if (RadioButtonBelegart->isChecked()) {
        w += QStringLiteral(" and (d.belegart = ?)");
        params << ComboBoxBelegart->currentText();
    } else if (RadioButtonSachkonto->isChecked()) {
        // Documents carry no account of their own here; they are found through the bookings whose
        // contra account is the chosen one.
        w += QStringLiteral(" and (d.modul_id in (select id from buchungen where buchungen.gegenkto_ktoplan_id = ?))");
        params << ComboBoxSachkonto->currentData().toLongLong();
    } else if (RadioButtonOhneZuordnung->isChecked()) {
        // Unassigned documents hold a marker built from the club id, for club 12 the text
        // 12KEINEZUORDNUNG.
        w += QStringLiteral(" and d.modul_id = ?");
        params << QString::number(AktVereinsstammID) + QStringLiteral("KEINEZUORDNUNG");
    }

    const QString such = Edit_Such_Bem->text();
    if (!such.isEmpty() && such != SuchPlatzhalter) {
        // The pattern is put in capitals because the column side of the comparison goes through
        // UPPER. It is bound as a value, once for each of the six columns.
        const QString muster = d::likeMuster(AsciiGross(such));
        QStringList teile;
        for (const char* spalte : {"beschreibung1", "geschaeftspartner", "dateiname", "zahlungsdatum", "gesamtbetrag",
                                   "belegart"}) {
            teile << QStringLiteral("UPPER(d.%1) like ? escape '\\'").arg(QLatin1String(spalte));
            params << muster;
        }
        // The brackets are required: and binds tighter than or, so without them a hit in a later
        // column would bypass the club and the other restrictions.
        w += QStringLiteral(" and (") + teile.join(QStringLiteral(" or ")) + u')';
    }

    // Only a column of the sort list orders the rows.
    QString spalte;
    for (const auto& paar : Sortierspalten())
        if (paar.second == sOrder)
            spalte = paar.second;
    const QString richtung = bDesc ? QStringLiteral("desc") : QStringLiteral("asc");
    // A column name cannot be bound as a parameter, so the text comes from the fixed list. An
    // unknown or empty sOrder falls back to number and version, both in the same direction.
    const QString order = spalte.isEmpty()
        ? QStringLiteral(" order by d.zaehler %1, d.version %1").arg(richtung)
        : QStringLiteral(" order by d.%1 %2").arg(spalte, richtung);

    // The booking's date and amount come with the rows, not a query each.
    Dataset q(db);
    // The left join keeps documents without a booking. Marker ids and temporary ids are excluded
    // in the join condition, not in the where clause, so those rows stay in the list with null
    // booking fields.
    q.setSql(QStringLiteral("select d.id, d.zaehler, d.version, d.dateiname, d.beschreibung1, d.belegart, "
                            "d.geschaeftspartner, b.datum as buchung_datum, b.betrag_eingabe as buchung_betrag "
                            "from dokumente d left join buchungen b on b.id = d.modul_id "
                            "and d.modul_id not like '%KEINEZUORDNUNG%' and d.modul_id not like '%:%' "
                            "where d.actionflag <> 'D' and d.vereinsstamm_id = ?")
             + w + order);
    q.setParams(params);
    q.open();

    TStringGrid* g = StringGrid_Dokumente;
    Form_DataCon->ClearGrid(g);
    g->setRowCount(q.recordCount());
    CornerButtonWiederZuordnen->setEnabled(RadioButtonOhneZuordnung->isChecked() && q.recordCount() > 0);
    int zeile = 0;
    for (; !q.eof(); q.next(), ++zeile) {
        const auto text = [&](const char* f) { return q.fieldByName(QLatin1String(f)).toString(); };
        g->setCells(0, zeile, text("id"));
        g->setCells(1, zeile, text("zaehler"));
        g->setCells(2, zeile, text("version"));
        g->setCells(3, zeile, text("dateiname"));
        g->setCells(4, zeile, text("beschreibung1"));
        g->setCells(5, zeile, text("belegart"));
        g->setCells(6, zeile, d::datumText(text("buchung_datum")));
        g->setCells(7, zeile, d::betragText(q.fieldByName(QStringLiteral("buchung_betrag")).value()));
        g->setCells(8, zeile, text("geschaeftspartner"));
    }
    q.close();

    const int anzahl = g->rowCount();
    // The remembered row is reused if it still exists: with 5 rows, 1 to 4 are accepted and
    // anything else selects row 0. An empty list gets no selection.
    if (m_iLinemerker >= 1 && m_iLinemerker <= anzahl - 1)
        g->selectRow(m_iLinemerker);
    else if (anzahl > 0)
        g->selectRow(0);

    QDir().mkpath(LokalerDokuOrdner());
    EnableControls();
}

// Gives for one module id the same two texts the list gets from its join. Both outputs are cleared
// first, so a marker id, a temporary id or an unknown booking returns them empty.
void TFrame_Doku_Master::BuchungsdatenLesen(const QString& modulId, QString& datum, QString& betrag)
{
    datum.clear();
    betrag.clear();
    if (modulId.isEmpty() || modulId.contains(QLatin1String("KEINEZUORDNUNG")) || modulId.contains(u':'))
        return;
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select datum, betrag_eingabe from buchungen where id = ?"));
    q.setParams({modulId});
    q.open();
    if (!q.eof()) {
        betrag = doku_liste_detail::betragText(q.fieldByName(QStringLiteral("betrag_eingabe")).value());
        datum = doku_liste_detail::datumText(q.fieldByName(QStringLiteral("datum")).toString());
    }
}

// Offers the contra accounts that occur in this club's bookings; distinct reduces many bookings on
// one account to a single entry. The account id travels as item data and is what the list
// restriction compares.
void TFrame_Doku_Master::SachkontenFuellen()
{
    ComboBoxSachkonto->clear();
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral(
        "select distinct gegenkto_ktoplan_id, ktoplan.ktonummer, ktoplan.gesperrt, ktoplan.ktobezeichnung "
        "from buchungen inner join ktoplan on buchungen.gegenkto_ktoplan_id = ktoplan.id "
        "inner join kontenklassen on ktoplan.kontenklassen_id = kontenklassen.id "
        "where ktoplan.gesperrt = 2 and kontenklassen.finanzkto = 2 and buchungen.geloescht = 2 "
        "and buchungen.vereinsstamm_id = ? order by ktoplan.ktonummer"));
    q.setParams({AktVereinsstammID});
    q.open();
    for (; !q.eof(); q.next())
        ComboBoxSachkonto->addItem(q.fieldByName(QStringLiteral("ktonummer")).toString() + u' '
                                       + q.fieldByName(QStringLiteral("ktobezeichnung")).toString(),
                                   q.fieldByName(QStringLiteral("gegenkto_ktoplan_id")).toInt64());
    // A remembered index beyond the end is moved to the last entry: index 7 with 5 entries becomes
    // 4. An empty box is skipped, as there is nothing to select.
    if (ComboBoxSachkonto->count() > 0)
        ComboBoxSachkonto->setCurrentIndex(std::min(m_ComboBoxSachkonto_ItemIndex, ComboBoxSachkonto->count() - 1));
}

// Remembers the row so that the next refill can select it again.
void TFrame_Doku_Master::StringGrid_DokumenteCellClick(int row)
{
    m_iLinemerker = row;
}

// Changes the sort fields without reloading the list. A column without a header item, or with a
// caption outside the sort list, leaves both fields as they are.
void TFrame_Doku_Master::SortierungUmschalten(int column)
{
    const QString caption = StringGrid_Dokumente->horizontalHeaderItem(column)
        ? StringGrid_Dokumente->horizontalHeaderItem(column)->text()
        : QString();
    for (const auto& [titel, spalte] : Sortierspalten()) {
        if (titel != caption)
            continue;
        // The comparison has to precede the assignment of m_sSortColumn. A newly chosen column
        // starts descending and further clicks on it alternate: descending, ascending, descending.
        m_bDesc = spalte != m_sSortColumn ? true : !m_bDesc;
        m_sSortColumn = spalte;
    }
}

void TFrame_Doku_Master::StringGrid_DokumenteHeaderClick(int column)
{
    // A sort the list did not take leaves the header marking the sort shown.
    PutBackOnError::record([kopf = QPointer(StringGrid_Dokumente->horizontalHeader())] {
        if (kopf)
            kopf->viewport()->update();
    });
    // The old sort has to be kept before SortierungUmschalten changes it, because the refill that
    // follows can fail.
    PutBackOnError::keep(m_sSortColumn);
    PutBackOnError::keep(m_bDesc);
    SortierungUmschalten(column);
    StringGrid_Dokumente_Fuellen(m_sSortColumn, m_bDesc);
    StringGrid_Dokumente->horizontalHeader()->viewport()->update();
}

// Answers true if another period of the same club has stored a highest number at least as large as
// the current one. With 120 here, a 95 and a 120 elsewhere give true, a 95 and a 110 give false.
bool TFrame_Doku_Master::CheckIfDeleteIsPossible()
{
    // A highest number of 0 is taken as settings not read yet.
    if (DokuEinstellungen.EinstMaxNr == 0)
        EinstellungenEinlesen();
    // The periods of this club, found through its number (not a suffix of
    // the period id, which another club's id may share).
    const qint64 nummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select s.vereinsstamm_id, s.inhalt from sonstige_angaben s "
                            "inner join vereinsstamm v on v.id = s.vereinsstamm_id "
                            "where v.vereinsnummer = ? and s.referenz = ?"));
    q.setParams({nummer, DokuSchluessel::EinstMaxNr});
    q.open();
    // A single record leaves no second one to compare with, so the answer is no.
    if (q.recordCount() == 1)
        return false;
    bool gefunden = false;
    int hoechste = 0;
    for (; !q.eof(); q.next()) {
        const Field inhalt = q.fieldByName(QStringLiteral("inhalt"));
        if (inhalt.isNull() || q.fieldByName(QStringLiteral("vereinsstamm_id")).toInt64() == AktVereinsstammID)
            continue;
        // A text that is not a number counts as 0. The flag lets the first value found be taken
        // whatever its size, and without any value the result stays false.
        const int n = inhalt.toString().trimmed().toInt();
        if (!gefunden || n > hoechste)
            hoechste = n;
        gefunden = true;
    }
    return gefunden && hoechste >= DokuEinstellungen.EinstMaxNr;
}
