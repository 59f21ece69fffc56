// The list of the account's bookings: filled in one read into the list's
// table model, drawn in the edition's colours, the balance strip of the
// selected line, and the search over the shown texts.

#include "bookkeeping/Unit_Buch_Master.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>

namespace buch_master_liste_detail {

// The values are grid column, index into kSpalten and offset within a row of cells at once. They
// run from Splitt = 0 to Belege = 10, so Spalten = 11 is the row length. A new column must be
// added at the same place in kSpalten and be filled in BuchungsGridfuellen.
enum Spalte { Splitt, Beleg, Datum, Betrag, Konto, Bezeichnung, Bemerkung, Schluessel, Steuer, Id, Belege, Spalten };

// The search field is known to be unused by comparing its text with this one, so a prompt set
// elsewhere must match it exactly.
const QString kSuchHinweis = QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen");

struct SpaltenArt {
    const char* kopf;
    Qt::Alignment ausrichtung;
    bool leerzeichen; // drawn after one leading blank
    int breite;
};

// Header captions as drawn, alignment, leading blank and width per column.
const SpaltenArt kSpalten[Spalten] = {
    {" ", Qt::AlignLeft, true, 22},
    {" Belegnummer", Qt::AlignLeft, true, 100},
    {" Datum", Qt::AlignHCenter, true, 90},
    {"Betrag", Qt::AlignRight, false, 110},
    {"Konto", Qt::AlignHCenter, false, 70},
    {" Kontenbezeichnung", Qt::AlignLeft, true, 190},
    {" Bemerkung", Qt::AlignLeft, false, 220},
    {"USt./VSt.Schl.", Qt::AlignHCenter, false, 100},
    {"USt./VSt.Betrag", Qt::AlignRight, false, 110},
    {"", Qt::AlignLeft, false, 0},
    {" Belege", Qt::AlignHCenter, true, 60},
};

QString betragText(Money m)
{
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), m);
}

// "yyyy-mm-dd" as stored, shown as "dd.mm.yyyy".
QString tagText(const QString& gespeichert)
{
    // Anything shorter than a full date, such as an empty text, is passed through unchanged; the
    // copying below reads up to index 9.
    if (gespeichert.size() < 10)
        return gespeichert;
    // Starting from ten dots leaves the separators at 2 and 5 in place. "2024-03-07" puts 07 at 0,
    // 03 at 3 and 2024 at 6, giving "07.03.2024"; a time after the date is ignored.
    QString t(10, u'.');
    t[0] = gespeichert[8];
    t[1] = gespeichert[9];
    t[3] = gespeichert[5];
    t[4] = gespeichert[6];
    for (int i = 0; i < 4; ++i)
        t[6 + i] = gespeichert[i];
    return t;
}

// An integer column as its digits (stored numbers may come back as reals).
QString ganzzahlText(const Field& f)
{
    // NULL becomes an empty text, not "0". The document check in BuchungsGridfuellen relies on
    // this to recognise a missing reference.
    if (f.isNull())
        return QString();
    return QString::number(f.toInt64());
}

} // namespace buch_master_liste_detail

// ---------------------------------------------------------------- filling

void TFrame_Buch_Master::BuchungsGridfuellen()
{
    namespace d = buch_master_liste_detail;
    Database& db = Form_DataCon->FDConnection;

    // Ids of the bookings that have documents.
    QSet<QString> belege;
    {
        Dataset q(db);
        q.setUnidirectional(true);
        // Read for the whole club and not just this account, because a booking is also marked for
        // documents of the booking it refers to.
        q.setSql(QStringLiteral("select modul_id from dokumente where actionflag <> 'D' and vereinsstamm_id = ?"));
        q.setParams({AktVereinsstammID});
        for (q.open(); !q.eof(); q.next())
            belege.insert(q.field(0).toString());
    }

    // Only the columns the list shows: the whole row of 20,000 bookings
    // would cost more than the list itself.
    Dataset q(db);
    q.setUnidirectional(true);
    // The loop reads these columns by position, so their order must not change alone. The inner
    // join drops bookings without a matching counter account, while the outer join keeps those
    // without a tax key. SortFinkto 2 sorts by voucher number before date, otherwise date comes
    // first; the id settles ties.
    q.setSql(QStringLiteral("select buchungen.splitt_referenz, buchungen.belegnummer, buchungen.datum, "
                            "buchungen.betrag_eingabe, ktoplan.ktonummer, ktoplan.ktobezeichnung, buchungen.bemerkung, "
                            "mwstschluessel.schluessel, buchungen.mwst_betrag, buchungen.id, buchungen.finkto_referenz "
                            "from buchungen inner join ktoplan on buchungen.gegenkto_ktoplan_id = ktoplan.id "
                            "left outer join mwstschluessel on buchungen.mwstschluessel_id = mwstschluessel.id "
                            "where buchungen.geloescht = 2 and buchungen.vereinsstamm_id = ? and "
                            "buchungen.finkto_ktoplan_id = ?")
             + (SortFinkto == 2 ? QStringLiteral(" order by buchungen.haupt_sort_kennz, buchungen.belegnummer, buchungen.datum, buchungen.id")
                                : QStringLiteral(" order by buchungen.haupt_sort_kennz, buchungen.datum, buchungen.belegnummer, buchungen.id")));
    q.setParams({AktVereinsstammID, AktFinanzkontoID});

    // One flat list holds the cells row after row: column c of row r is at r * 11 + c.
    QList<QString> zellen;
    zellen.reserve(1024 * d::Spalten);
    const QString splittZeichen = QStringLiteral("S");
    const QString belegZeichen = QStringLiteral("X");
    for (q.open(); !q.eof(); q.next()) {
        const qsizetype z = zellen.size();
        // The new cells start out empty, so columns not set below show nothing. For the third
        // booking z is 22 and its amount lands at 25.
        zellen.resize(z + d::Spalten);
        // Taken after the resize, which may move the storage, and valid for this pass only.
        QString* zeile = zellen.data() + z;
        if (!q.field(0).isNull())
            zeile[d::Splitt] = splittZeichen;
        zeile[d::Beleg] = d::ganzzahlText(q.field(1));
        zeile[d::Datum] = d::tagText(q.field(2).toString());
        zeile[d::Betrag] = d::betragText(q.field(3).toMoney());
        zeile[d::Konto] = d::ganzzahlText(q.field(4));
        zeile[d::Bezeichnung] = q.field(5).toString();
        zeile[d::Bemerkung] = q.field(6).toString();
        if (UStAktiv) {
            if (!q.field(7).isNull())
                zeile[d::Schluessel] = d::ganzzahlText(q.field(7));
            // A missing tax amount stays blank, so it can be told from an amount of zero.
            if (!q.field(8).isNull())
                zeile[d::Steuer] = d::betragText(q.field(8).toMoney());
        }
        zeile[d::Id] = d::ganzzahlText(q.field(9));
        // A document attached to the booking named in finkto_referenz marks this line too.
        const QString spiegel = d::ganzzahlText(q.field(10));
        if (belege.contains(zeile[d::Id]) || (!spiegel.isEmpty() && belege.contains(spiegel)))
            zeile[d::Belege] = belegZeichen;
    }
    q.close();

    TGridView* g = StringGrid_Buchungen2;
    g->setUpdatesEnabled(false);
    {
        // The selection handler runs once the list is complete.
        const QSignalBlocker ohneAuswahlhandler(g->selectionModel());
        Form_DataCon->ClearGrid(g);
        // The column count must be right before replaceRows, since the flat list carries no row
        // boundaries of its own.
        if (g->columnCount() != d::Spalten)
            g->setColumnCount(d::Spalten);
        g->gridModel()->replaceRows(std::move(zellen));
    }
    for (int c = 0; c < d::Spalten; ++c) {
        g->gridModel()->setHeader(c, QString::fromUtf8(d::kSpalten[c].kopf));
        // Qt reports width 0 for a hidden column, so a tax column that was hidden before gets its
        // width back here.
        if (g->columnWidth(c) == 0 || g->horizontalHeader()->sectionSize(c) != d::kSpalten[c].breite)
            g->setColumnWidth(c, d::kSpalten[c].breite);
    }
    g->setColumnHidden(d::Id, true);
    g->setColumnHidden(d::Schluessel, !UStAktiv);
    g->setColumnHidden(d::Steuer, !UStAktiv);
    g->setUpdatesEnabled(true);

    // The signal blocker has gone out of scope by now, so this selection can reach the handler and
    // bring the balance strip up to date.
    const int letzte = g->rowCount() - 1;
    if (letzte >= 0) {
        g->selectRow(letzte);
        g->scrollToRow(letzte);
    }
}

void TFrame_Buch_Master::ListenzeileWaehlen(int zeile)
{
    TGridView* g = StringGrid_Buchungen2;
    if (zeile < 0 || zeile >= g->rowCount())
        return;
    // Signals are held back and the handler is called directly, so it runs exactly once, even if
    // the line was already selected and no signal would come.
    const QSignalBlocker einmal(g->selectionModel());
    g->selectRow(zeile);
    g->scrollToRow(zeile);
    StringGrid_Buchungen2SelChanged(nullptr);
}

// ---------------------------------------------------------------- selection

void TFrame_Buch_Master::StringGrid_Buchungen2SelChanged(QObject*)
{
    namespace d = buch_master_liste_detail;
    TGridView* g = StringGrid_Buchungen2;
    const int zeile = g->selectedRow();
    if (g->rowCount() == 0 || zeile < 0)
        return;
    bool ok = false;
    // The id comes from the hidden column; a line without a readable number ends the handler
    // before the database is asked.
    const qint64 id = g->cells(d::Id, zeile).toLongLong(&ok);
    if (!ok)
        return;
    TForm_DataCon* dc = Form_DataCon;
    // This dataset belongs to Form_DataCon and is shared, so both ways out after opening it close
    // it again.
    Dataset& q = dc->Qu_Help;
    dc->TabOeffnen(q,
                   QStringLiteral("select *, ktoplan.ktobezeichnung, ktoplan.ktonummer, mwstschluessel.schluessel, "
                                  "mwstschluessel.bezeichnung from buchungen inner join ktoplan on "
                                  "buchungen.gegenkto_ktoplan_id = ktoplan.id left outer join mwstschluessel on "
                                  "buchungen.mwstschluessel_id = mwstschluessel.id where buchungen.id = ?"),
                   {id});
    // The booking may have gone since the list was read; the balance strip then keeps its texts.
    if (q.eof()) {
        q.close();
        return;
    }
    TextSaldoZeile->setText(QStringLiteral("Saldo markierte Zeile: ")
                            + d::betragText(q.fieldByName(QStringLiteral("betrag_gesamt_linie")).toMoney()));
    TextSaldoGesamt->setText(QStringLiteral("Saldo gesamt: ") + d::betragText(FinKontoSaldo));
    // The entry fields are loaded only while their panel is not hidden, and before the dataset is
    // closed.
    if (!Rec_Buch_Erfass->isHidden())
        BuchungInMaskeLaden();
    q.close();
}

// ---------------------------------------------------------------- drawing

void TFrame_Buch_Master::StringGrid_Buchungen2DrawColumnCell(QPainter* p, const QRect& rect, int col, int row)
{
    namespace d = buch_master_liste_detail;
    if (col < 0 || col >= d::Spalten || col == d::Id)
        return;
    if ((col == d::Schluessel || col == d::Steuer) && !UStAktiv)
        return;
    const d::SpaltenArt& art = d::kSpalten[col];
    QString text = StringGrid_Buchungen2->cells(col, row);
    // The blank is added for drawing only; the cell text itself stays without it.
    if (art.leerzeichen)
        text.prepend(u' ');
    p->setPen(Qt::black);
    p->drawText(rect.adjusted(3, 0, -4, 0), static_cast<int>(art.ausrichtung | Qt::AlignVCenter), text);
}

void TFrame_Buch_Master::StringGrid_Buchungen2DrawColumnHeader(QPainter* p, const QRect& rect, int col)
{
    namespace d = buch_master_liste_detail;
    const QColor farbe(Edition == QLatin1String("V") ? QColor(0xBB, 0x3B, 0x3B) : QColor(0x39, 0x6C, 0x97));
    // Filled before the column checks, so a header without a caption still gets the edition's
    // colour.
    p->fillRect(rect, farbe);
    if (col < 0 || col >= d::Spalten || col == d::Id)
        return;
    if ((col == d::Schluessel || col == d::Steuer) && !UStAktiv)
        return;
    const d::SpaltenArt& art = d::kSpalten[col];
    p->setPen(Qt::white);
    p->drawText(rect.adjusted(3, 0, -4, 0), static_cast<int>(art.ausrichtung | Qt::AlignVCenter),
                QString::fromUtf8(art.kopf));
}

// ---------------------------------------------------------------- search

void TFrame_Buch_Master::Edit_Such_KtoEnter()
{
    // Only the first visit finds the prompt and switches to the normal font and colour. Later
    // visits keep the text typed before.
    if (Edit_Such_Kto->text() == buch_master_liste_detail::kSuchHinweis) {
        Edit_Such_Kto->clear();
        QFont f = Edit_Such_Kto->font();
        f.setPointSize(12);
        Edit_Such_Kto->setFont(f);
        Edit_Such_Kto->setStyleSheet(QStringLiteral("color: black;"));
    }
    // While the cursor is here, Enter must start the search and not move on like Tab;
    // Edit_Such_KtoExit turns this back on.
    EnterAlsTab = false;
}

void TFrame_Buch_Master::Edit_Such_KtoExit()
{
    EnterAlsTab = true;
}

void TFrame_Buch_Master::Edit_Such_KtoKeyDown(int key)
{
    if (key == 13)
        SearchEditButton_Such_ktoClick(Edit_Such_Kto);
}

void TFrame_Buch_Master::SearchEditButton_Such_ktoClick(QObject*)
{
    // The grey prompt is no search text.
    const QString text = Edit_Such_Kto->text() == buch_master_liste_detail::kSuchHinweis ? QString() : Edit_Such_Kto->text();
    Form_DataCon->Gridsuche(StringGrid_Buchungen2, text, false, true, true, true, true, true, true, false, false,
                            false, false, false, false, false, false, false, false, false);
}
