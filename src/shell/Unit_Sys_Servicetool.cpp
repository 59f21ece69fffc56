/*
 * Runs a modal dialog with three jobs on the current club's database: an SQL console with an
 * editable result grid, a rename of the club and the booking of a missing opening entry. A select
 * fills StringGrid1 from FDQuery1; edits gather in m_aenderungen by grid row and column until the
 * write-back button carries them into the query and applies them together. Grid rows and query
 * records must therefore stay in step, so a new statement empties the grid first. The handlers
 * that change data ask SchreibenErlaubt before they write. Closing the dialog drops what was not
 * written back.
 */
#include "shell/Unit_Sys_Servicetool.h"

#include "bookkeeping/DocumentNumbers.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Sys_Nutzer_Server.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <sqlite3.h>

FrameZeiger<TForm_Sys_Servicetool> Form_Sys_Servicetool;

namespace sys_servicetool_detail {

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 32)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, h);
    return b;
}

TText* text(QWidget* parent, const char* name, const QString& inhalt, int x, int y, int w, int h = 24)
{
    auto* t = makeControl<TText>(parent, name, inhalt);
    // The labels also show club names from the database; as plain text a name with angle brackets
    // appears as typed instead of being read as markup.
    t->setTextFormat(Qt::PlainText);
    t->setGeometry(x, y, w, h);
    t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return t;
}

// A cell of the clipboard text: tabs and line breaks would split it.
QString zelle(QString t)
{
    // Each separator becomes one space of its own, so a Windows line break inside a cell leaves
    // two spaces. The expression is static and thus compiled only once.
    static const QRegularExpression trenner(QStringLiteral("[\t\r\n]"));
    return t.replace(trenner, QStringLiteral(" "));
}

} // namespace sys_servicetool_detail

TForm_Sys_Servicetool::TForm_Sys_Servicetool(QWidget* parent)
    : QDialog(parent), FDQuery1(Form_DataCon->FDConnection, QStringLiteral("FDQuery1"))
{
    using namespace sys_servicetool_detail;
    // Button4Click posts row by row and calls applyUpdates once at the end; this needs posted rows
    // to wait in the query instead of going to the database one at a time.
    FDQuery1.setCachedUpdates(true);
    setObjectName(QStringLiteral("Form_Sys_Servicetool"));
    setWindowTitle(QStringLiteral("KVR Software"));
    setModal(true);
    resize(1143, 480);

    TabControl1 = makeControl<TTabControl>(this, "TabControl1", true);
    setAlign(TabControl1, TAlignLayout::Client);
    TI_Datenbank = TabControl1->addTab(QStringLiteral("TI_Datenbank"), QStringLiteral("Datenbank"));
    TI_Mandantenname = TabControl1->addTab(QStringLiteral("TI_Mandantenname"), QStringLiteral("Mandantenname"));
    TabItem1 = TabControl1->addTab(QStringLiteral("TabItem1"), QStringLiteral("Eröffnungsbuchung nachtragen"));

    Text_Servicetool = text(TI_Datenbank, "Text_Servicetool",
                            QStringLiteral("KVR Servicetool: Datenbankfunktionen, nur für die Servicemitarbeiter der "
                                           "KVR Software bestimmt."),
                            12, 8, 800);
    Text_Datensicherung = text(TI_Datenbank, "Text_Datensicherung",
                               QStringLiteral("Vor Gebrauch bitte unbedingt eine Datensicherung anfertigen!"), 12, 32, 800);
    Text_Datensicherung->setFontColor(Farbe::Dunkelrot);
    Edit1 = makeControl<TEdit>(TI_Datenbank, "Edit1");
    Edit1->setGeometry(12, 62, 860, 30);
    Button1 = knopf(TI_Datenbank, "Button1", QStringLiteral("Select ausführen"), 12, 100, 200);
    Button4 = knopf(TI_Datenbank, "Button4", QStringLiteral("Tabelle zurückschreiben (Update)"), 220, 100, 230);
    Button5 = knopf(TI_Datenbank, "Button5", QStringLiteral("Daten in Zwischenablage exportieren"), 458, 100, 250);
    Button6 = knopf(TI_Datenbank, "Button6", QStringLiteral("SQL ausführen"), 716, 100, 156);
    // Starts without columns, because they depend on the select: GridFuellen sets them from the
    // fields of each result.
    StringGrid1 = makeControl<TStringGrid>(TI_Datenbank, "StringGrid1", 0);
    StringGrid1->setGeometry(12, 140, 860, 290);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Typing in a cell only changes the grid and m_aenderungen; the database sees nothing of it
    // before Button4Click.
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    StringGrid1->setAlternatingRowColors(true);
    StringGrid1->setWordWrap(false);
    TMSFMXGrid1 = makeControl<TStringGrid>(TI_Datenbank, "TMSFMXGrid1", 0);
    // Never shown: Button5Click copies the header and the rows into this grid, and
    // Zwischenablagetext builds the clipboard text from it.
    TMSFMXGrid1->hide();
    Button3 = knopf(TI_Datenbank, "Button3", QStringLiteral("Tabellennamen lesen"), 884, 62, 240);
    ListBox1 = makeControl<QListWidget>(TI_Datenbank, "ListBox1");
    ListBox1->setGeometry(884, 100, 240, 330);

    Text_Mandantenname = text(TI_Mandantenname, "Text_Mandantenname", QString(), 24, 24, 1000);
    Text_Mandantennummer = text(TI_Mandantenname, "Text_Mandantennummer", QString(), 24, 56, 1000);
    Text_Buchungsperiode = text(TI_Mandantenname, "Text_Buchungsperiode", QString(), 24, 88, 1000);
    Edit_NeuerMandantenname = makeControl<TEdit>(TI_Mandantenname, "Edit_NeuerMandantenname");
    Edit_NeuerMandantenname->setGeometry(24, 136, 460, 30);
    Edit_NeuerMandantenname->setMaxLength(45);
    Edit_NeuerMandantenname->setPlaceholderText(QStringLiteral("Neuer Mandantenname"));
    Button_Name_aendern = knopf(TI_Mandantenname, "Button_Name_aendern", QStringLiteral("Name ändern"), 500, 136, 180, 30);

    Text_Finkto = text(TabItem1, "Text_Finkto", QStringLiteral("Finanzkonto"), 24, 24, 200);
    Edit_Finkto = makeControl<TEdit>(TabItem1, "Edit_Finkto");
    Edit_Finkto->setGeometry(24, 50, 200, 30);
    Text_Eroeffnung_Erklaerung =
        text(TabItem1, "Text_Eroeffnung_Erklaerung",
             QStringLiteral("Funktion prüft, ob die Eröffnungsbuchung vorhanden ist, falls nicht wird diese mit einem "
                            "Wert von 0 € zum Buchungsperiodenstart erzeugt."),
             24, 92, 1000, 44);
    Text_Eroeffnung_Erklaerung->setWordWrap(true);
    BT_CheckFinKto = knopf(TabItem1, "BT_CheckFinKto", QStringLiteral("Prüfen"), 24, 148, 180);
    BT_PrepareBooking = knopf(TabItem1, "BT_PrepareBooking", QStringLiteral("Eröffnung buchen"), 216, 148, 180);

    // Binds a button to a member handler and hands the button over as Sender, so that the handlers
    // keep the common signature with a QObject pointer.
    const auto klick = [this](QAbstractButton* b, void (TForm_Sys_Servicetool::*handler)(QObject*)) {
        onUserClick(b, this, [this, b, handler] { (this->*handler)(b); });
    };
    klick(Button1, &TForm_Sys_Servicetool::Button1Click);
    klick(Button3, &TForm_Sys_Servicetool::Button3Click);
    klick(Button4, &TForm_Sys_Servicetool::Button4Click);
    klick(Button5, &TForm_Sys_Servicetool::Button5Click);
    klick(Button6, &TForm_Sys_Servicetool::Button6Click);
    klick(Button_Name_aendern, &TForm_Sys_Servicetool::Button_Name_aendernClick);
    klick(BT_CheckFinKto, &TForm_Sys_Servicetool::BT_CheckFinKtoClick);
    klick(BT_PrepareBooking, &TForm_Sys_Servicetool::BT_PrepareBookingClick);
    TabControl1->onChange = [this] { TabControl1Change(TabControl1); };
    // Qt sends itemChanged for cells set by the program as well as for typed ones; ZelleGeaendert
    // tells the two apart by m_gridWirdGefuellt.
    onUserSignal(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { ZelleGeaendert(item); });
}

void TForm_Sys_Servicetool::ShowModal()
{
    // A query closed with all datasets leaves nothing for the grid to show.
    if (!FDQuery1.isOpen())
        GridLeeren();
    // The dialog reopens on the tab it was left on, so no tab change comes to refresh the labels.
    // They are read again here, since the current club or period can be another one by now.
    if (TabControl1->activeTab() == TI_Mandantenname)
        TabControl1Change(TabControl1);
    exec();
}

// Qt leads accept, reject and the window's close button through done, so the query is closed here
// whichever way the dialog ends.
void TForm_Sys_Servicetool::done(int r)
{
    FormClose();
    QDialog::done(r);
}

// Pending changes go before the query is closed. The grid keeps its old rows and edits for the
// moment; the next ShowModal finds the query closed and empties it.
void TForm_Sys_Servicetool::FormClose()
{
    FDQuery1.cancelUpdates();
    FDQuery1.close();
}

// Empties the grid together with the edits noted for it. The flag keeps ZelleGeaendert from taking
// signals of the clearing for input.
void TForm_Sys_Servicetool::GridLeeren()
{
    // The keys are row and column numbers of the result shown now; kept beyond it, they would be
    // written into whatever rows the next result has at these positions.
    m_aenderungen.clear();
    m_gridWirdGefuellt = true;
    StringGrid1->clear();
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
    m_gridWirdGefuellt = false;
}

// Copies the whole result into the grid in record order, so that grid row 0 is the query's first
// record. Button4Click relies on this when it goes back from a row number to a record.
void TForm_Sys_Servicetool::GridFuellen()
{
    GridLeeren();
    // Has to be set again: GridLeeren resets the flag at its end, and without it each cell filled
    // below would be noted as a user's change.
    m_gridWirdGefuellt = true;
    // Repainting is held back until all cells are in place, otherwise a large result could redraw
    // the grid over and over.
    StringGrid1->setUpdatesEnabled(false);
    const int spalten = FDQuery1.fieldCount();
    StringGrid1->setColumnCount(spalten);
    StringGrid1->setHorizontalHeaderLabels(FDQuery1.fieldNames());
    StringGrid1->setRowCount(FDQuery1.recordCount());
    int zeile = 0;
    for (FDQuery1.first(); !FDQuery1.eof(); FDQuery1.next(), ++zeile)
        for (int s = 0; s < spalten; ++s)
            StringGrid1->setItem(zeile, s, new QTableWidgetItem(FDQuery1.field(s).toString()));
    FDQuery1.first();
    StringGrid1->resizeColumnsToContents();
    StringGrid1->setUpdatesEnabled(true);
    m_gridWirdGefuellt = false;
}

// Notes one typed cell. Typing 12 into grid row 3, column 1 stores "12" under m_aenderungen[3][1];
// typing there again replaces it, so the last text counts. With a closed query there is no record
// to write to, and nothing is noted.
void TForm_Sys_Servicetool::ZelleGeaendert(QTableWidgetItem* item)
{
    if (m_gridWirdGefuellt || !FDQuery1.isOpen())
        return;
    // Kept until "Tabelle zurückschreiben"; an empty cell is no value.
    m_aenderungen[item->row()][item->column()] = item->text().isEmpty() ? QVariant() : QVariant(item->text());
}

// Lists tables and views but no indexes or triggers. It uses a query of its own, so the result in
// the grid and its pending edits stay as they are.
void TForm_Sys_Servicetool::Button3Click(QObject*)
{
    ListBox1->clear();
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select name from sqlite_master where type in ('table', 'view') order by name"));
    q.open();
    for (; !q.eof(); q.next())
        ListBox1->addItem(q.fieldByName(QStringLiteral("name")).toString());
    q.close();
}

void TForm_Sys_Servicetool::Button1Click(QObject*)
{
    // Edits that were not written back are dropped without a question, because the new result
    // replaces the rows they belong to.
    GridLeeren();
    FDQuery1.cancelUpdates();
    FDQuery1.close();
    FDQuery1.setSql(Edit1->text());
    FDQuery1.setParams({});
    // A select only reads: the database refuses any change typed here, in a
    // session without write rights as well (statements run with "SQL ausführen").
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("pragma query_only = on"));
    try {
        FDQuery1.open();
    } catch (const std::exception& e) {
        db.exec(QStringLiteral("pragma query_only = off"));
        // SQLite can report extended codes whose low byte is the basic code. For example 264 &
        // 0xff gives 8, which is SQLITE_READONLY, so the variants of this error are recognised as
        // well.
        const auto* sql = dynamic_cast<const SqlError*>(&e);
        if (sql && (sql->code() & 0xff) == SQLITE_READONLY)
            showMessage(QStringLiteral("Die Anweisung würde die Datenbank ändern; \"Select ausführen\" liest nur, es "
                                       "wurde nichts geändert.\r\rÄnderungen führen Sie mit \"SQL ausführen\" aus."));
        else
            reportError(e);
        // The query is closed now: the grid shows none of its old rows, whose
        // changes could no longer be written.
        GridLeeren();
        return;
    }
    // Switched off as soon as the query is open, before the grid is filled.
    db.exec(QStringLiteral("pragma query_only = off"));
    GridFuellen();
}

// The local write right comes first; only when it is there and the club is held online is the
// server asked, so an offline club needs no connection.
bool TForm_Sys_Servicetool::SchreibenErlaubt()
{
    if (!SchreibrechtePruefen())
        return false;
    if (OnlineModus != 1)
        return true;
    // The server knows the club by its number, not by the id of the current period's row. Its
    // answer is a text, and only the exact text compared below counts as holding the lock; any
    // other answer is a refusal.
    const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
    // Asked only when the server answers: an unreachable server would end the program.
    if (loginServer().ServerVerbindungPruefen()
        && loginServer().ServerBlockierungPruefen(nummer) == QLatin1String("Eigener Nutzer eingetragen"))
        return true;
    showMessage(QStringLiteral("Für diese Funktion benötigen Sie die Schreibrechte auf dem Server.\r\rIhr Nutzer hält "
                               "die Schreibrechte dieses Mandanten derzeit nicht, oder der Server ist nicht erreichbar. "
                               "Es wurde nichts geändert."));
    return false;
}

// Carries the noted edits into the cached query and applies them. With edits in grid row 0, column
// 2 and row 3, column 1 it moves to record 0, sets field 2 and posts, then does the same for
// record 3 and field 1, and writes both with one applyUpdates.
void TForm_Sys_Servicetool::Button4Click(QObject*)
{
    if (!SchreibenErlaubt())
        return;
    if (messages().ask(QStringLiteral("Möchten Sie die Änderungen speichern?"), MessageService::Kind::Question,
                       MessageService::Buttons(QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // All changes in one transaction: an error writes none of them, and
    // they stay in the grid to be corrected and written again.
    try {
        // QMap runs through its keys in ascending order, so the records are visited from top to
        // bottom.
        for (auto zeile = m_aenderungen.cbegin(); zeile != m_aenderungen.cend(); ++zeile) {
            if (!FDQuery1.moveTo(zeile.key()))
                continue;
            FDQuery1.edit();
            for (auto feld = zeile->cbegin(); feld != zeile->cend(); ++feld)
                FDQuery1.field(feld.key()).setValue(feld.value());
            FDQuery1.post();
        }
        FDQuery1.applyUpdates();
    } catch (const AppError& e) {
        // The error may have come in the middle of a row: cancel drops the row still being edited,
        // cancelUpdates the rows posted before it. m_aenderungen stays untouched, so the next
        // click sets all edits again.
        FDQuery1.cancel();
        FDQuery1.cancelUpdates();
        // The rows as the database still holds them, for the next try.
        try {
            // A failure here is passed over on purpose, since the message below has to tell the
            // first error, the one that kept the changes from being written.
            FDQuery1.open();
        } catch (const AppError&) {
        }
        showMessage(QStringLiteral("Die Änderungen konnten nicht zurückgeschrieben werden; die Tabelle ist "
                                   "unverändert.\r\r%1")
                        .arg(e.text()));
        return;
    }
    // Only after applyUpdates has succeeded; the cells already show the written values, so the
    // grid needs no refill.
    m_aenderungen.clear();
    showMessage(QStringLiteral("Daten in Tabelle zurückgeschrieben"));
}

void TForm_Sys_Servicetool::Button6Click(QObject*)
{
    if (!SchreibenErlaubt())
        return;
    // Read once, before the question, so that the text the user confirms is the text that runs.
    const QString befehl = Edit1->text();
    if (messages().ask(QStringLiteral("Sind Sie sicher, dass SIe folgenden SQL Befehl ausführen möchten? ")
                           + QStringLiteral("\r\r") + befehl,
                       MessageService::Kind::Question, MessageService::Buttons(QMessageBox::Yes | QMessageBox::No),
                       QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // The statement may change or drop the table behind the grid, so the old result and its edits
    // go first. The grid stays empty afterwards, even when the statement is a select.
    GridLeeren();
    FDQuery1.cancelUpdates();
    FDQuery1.close();
    // Running what the support staff type is this console's job.
    FDQuery1.setSql(befehl);
    FDQuery1.setParams({});
    try {
        FDQuery1.exec();
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    showMessage(QStringLiteral("SQL ausgeführt"));
}

// Reads the hidden TMSFMXGrid1, so Button5Click has to fill it first. The columns id and name with
// one row 1 and Chor give two lines, "id", tab, "name" and "1", tab, "Chor", each ended by a line
// feed. A grid without rows gives an empty text.
QString TForm_Sys_Servicetool::Zwischenablagetext() const
{
    QStringList zeilen;
    for (int r = 0; r < TMSFMXGrid1->rowCount(); ++r) {
        QStringList zellen;
        for (int c = 0; c < TMSFMXGrid1->columnCount(); ++c)
            zellen << sys_servicetool_detail::zelle(TMSFMXGrid1->cells(c, r));
        zeilen << zellen.join(u'\t');
    }
    return zeilen.isEmpty() ? QString() : zeilen.join(u'\n') + u'\n';
}

// Takes the whole grid whatever is selected, with the texts as they stand there, including edits
// not yet written back.
void TForm_Sys_Servicetool::Button5Click(QObject*)
{
    TMSFMXGrid1->clear();
    TMSFMXGrid1->setColumnCount(StringGrid1->columnCount());
    // One row more for the field names: 3 columns and 5 rows give 6 rows. Without columns there is
    // no header line either, and the clipboard text becomes empty.
    TMSFMXGrid1->setRowCount(StringGrid1->rowCount() + (StringGrid1->columnCount() > 0 ? 1 : 0));
    for (int c = 0; c < StringGrid1->columnCount(); ++c) {
        // Qt returns null for a header that was never set; such a column gets an empty heading.
        const QTableWidgetItem* kopf = StringGrid1->horizontalHeaderItem(c);
        TMSFMXGrid1->setCells(c, 0, kopf ? kopf->text() : QString());
        for (int r = 0; r < StringGrid1->rowCount(); ++r)
            TMSFMXGrid1->setCells(c, r + 1, StringGrid1->cells(c, r));
    }
    QApplication::clipboard()->setText(Zwischenablagetext());
    showMessage(QStringLiteral("Daten wurden in die Zwischenablage kopiert. Wechseln Sie nun in Ihr "
                               "Tabellenkalkulationsprogramm und wählen Sie dort den Befehl \"Einfügen\"."));
}

void TForm_Sys_Servicetool::TabControl1Change(QObject*)
{
    // The other tabs show nothing that depends on the current club, so only this one is refreshed
    // on entry.
    if (TabControl1->activeTab() != TI_Mandantenname)
        return;
    Text_Mandantenname->setText(QStringLiteral("Aktueller Mandantenname: ")
                                + Form_DataCon->GetVereinsName(AktVereinsstammID));
    Text_Mandantennummer->setText(QStringLiteral("Mandantennummer: ")
                                  + QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID)));
    Text_Buchungsperiode->setText(QStringLiteral("Buchungsperiode: ") + BeginnWJ.toString(QStringLiteral("dd.MM.yyyy"))
                                  + QStringLiteral(" - ") + EndeWJ.toString(QStringLiteral("dd.MM.yyyy")));
}

void TForm_Sys_Servicetool::Button_Name_aendernClick(QObject*)
{
    const QString name = Edit_NeuerMandantenname->text().trimmed();
    // Counted after trimming: a single letter is refused, two characters are enough.
    if (name.size() <= 1) {
        showMessageFor(Edit_NeuerMandantenname, QStringLiteral("Bitte geben Sie einen gültigen Vereinsnamen ein."));
        return;
    }
    if (!SchreibenErlaubt())
        return;
    // This query is shared with other parts of the program, so it is closed before its SQL is
    // replaced and left closed afterwards.
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    q.close();
    // vereinsstamm holds a row for each booking period of a club; the condition on the id renames
    // the current period alone and leaves the others as they are. Bound as a parameter, a name
    // with an apostrophe needs no quoting.
    q.setSql(QStringLiteral("update vereinsstamm set vereinsname = ? where id = ?"));
    q.setParams({name, AktVereinsstammID});
    q.exec();
    q.close();
    showMessage(QStringLiteral("Name wurde in der ausgewählten Periode geändert"));
}

// Only reads, so both buttons of the tab can use it. The checks run from the cheapest on: a usable
// number, bookings on the account, the kind of account, and last the opening booking itself.
bool TForm_Sys_Servicetool::EroeffnungsbuchungPruefen()
{
    TForm_DataCon* dc = Form_DataCon;
    bool ok = false;
    // ok turns false for an empty field, for letters as in "12a" and for numbers beyond 64 bits;
    // zero and negative numbers are refused by the second condition.
    const qint64 nummer = Edit_Finkto->text().trimmed().toLongLong(&ok);
    if (!ok || nummer <= 0) {
        showMessageFor(Edit_Finkto,
                       QStringLiteral("Bitte geben Sie als Finanzkonto eine Kontonummer ein (nur Ziffern)."));
        return false;
    }
    // Bookings refer to an account by its id in the chart of accounts, not by the number typed.
    const qint64 konto = dc->GetKtoPlanID(nummer);
    Dataset& q = dc->Qu_Help2;
    const QString sql = QStringLiteral("select * from buchungen where vereinsstamm_id = ? and finkto_ktoplan_id = ?");
    q.close();
    dc->TabOeffnen(q, sql, {AktVereinsstammID, konto});
    q.last();
    if (q.isEmpty()) {
        q.close();
        showMessageFor(Edit_Finkto, QStringLiteral("Auf dem angegebenen Konto sind keine Buchungen vorhanden. Geben Sie "
                                                   "ggf. eine Buchung über Buchungserfassung ein."));
        return false;
    }
    // Asked after the bookings, so an account that is neither financial nor booked gets the
    // message about the missing bookings.
    if (!dc->CheckObFinanzkonto(nummer)) {
        q.close();
        showMessageFor(Edit_Finkto, QStringLiteral("Das eingegebene Konto ist kein Finanzkonto."));
        return false;
    }
    q.close();
    // The same select, narrowed to the opening account as counter account. Its parameter comes
    // last, as its placeholder does.
    dc->TabOeffnen(q, sql + QStringLiteral(" and gegenkto_ktoplan_id = ?"),
                   {AktVereinsstammID, konto, dc->GetEroeffnungsKto()});
    // Kept in a variable because the shared query is closed before the message appears.
    const bool vorhanden = !q.isEmpty();
    q.close();
    if (vorhanden) {
        showMessageFor(Edit_Finkto, QStringLiteral("Das Finanzkonto hat bereits eine Eröffnungsbuchung."));
        return false;
    }
    return true;
}

void TForm_Sys_Servicetool::BT_CheckFinKtoClick(QObject*)
{
    if (EroeffnungsbuchungPruefen())
        showMessage(QStringLiteral("Prüfung erfolgreich. Die fehlende Eröffnungsbuchung könnte angelegt werden."));
}

void TForm_Sys_Servicetool::BT_PrepareBookingClick(QObject*)
{
    // The check runs again instead of relying on the other button, since the account may have been
    // retyped or booked in the meantime; a second click thus finds the opening booking and stops.
    // The write right is asked only when the check has passed.
    if (!EroeffnungsbuchungPruefen() || !SchreibenErlaubt())
        return;
    const QString nummer = Edit_Finkto->text().trimmed();
    bool ok = false;
    // The digits are joined as text: account 1200 gives "12000001", read as 12000001. An account
    // number that passed the check can still become too large here; with 16 significant digits the
    // result has 20, more than 64 bits hold, and ok is false.
    const qint64 serie = (nummer + QStringLiteral("0001")).toLongLong(&ok);
    if (!ok) {
        showMessageFor(Edit_Finkto,
                       QStringLiteral("Aus der Kontonummer \"%1\" lässt sich keine Belegnummer bilden.").arg(nummer));
        return;
    }
    // When no free number comes back, the series number itself is used.
    const qint64 beleg = freieBelegnummer(Form_DataCon->FDConnection, AktVereinsstammID, serie).value_or(serie);
    // Books an amount of zero on the first day of the current booking period, as the explanation
    // on the tab promises.
    Frame_Buch_Ktoplan->EroeffnungsbuchungErstellen(Form_DataCon->GetKtoPlanID(nummer.toLongLong()), Money(), beleg,
                                                    BeginnWJ);
    showMessage(QStringLiteral("Buchung eingefügt"));
}
