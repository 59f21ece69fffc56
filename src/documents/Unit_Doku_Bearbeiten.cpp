/*
 * Fills and runs the dialog that takes up new documents or edits the details of a stored one. Init
 * must run first: it chooses the mode, fills the fields and fixes the document number from which
 * the files are counted. OK in new mode uploads the files one by one, collects a row for each
 * success and only then inserts the rows; in edit mode it updates the one row. The free functions
 * at the end take the frame and read their input from its fields, so they depend on what Init and
 * the user left there.
 */
#include "documents/Unit_Doku_Bearbeiten.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_Doku_Warten.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/AppError.h"
#include "platform/net/SftpClient.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/PutBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVBoxLayout>

TFrame_Doku_Bearbeiten* Frame_Doku_Bearbeiten = nullptr;

// The text itself is stored in dokumente.belegart and looked up here again when a document is
// opened, so a changed text no longer matches older rows. Index 0 is the fallback for an unknown
// type, and Init proposes some of these types by their exact text.
const QStringList TFrame_Doku_Bearbeiten::Belegarten = {
    QStringLiteral("Sonstige"), QStringLiteral("Eingangsrechnung"), QStringLiteral("Ausgangsrechnung"),
    QStringLiteral("Spende"), QStringLiteral("Beitragsrechnung"), QStringLiteral("Kontoauszug")};

namespace doku_bearbeiten_detail {

// The description stays one line: Enter is swallowed.
class EinzeiligesMemo : public TMemo {
public:
    using TMemo::TMemo;
    // Receives 13 for Return and for the Enter key of the number pad alike; it may stay unset.
    std::function<void(int)> onKeyDown;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (onKeyDown)
                onKeyDown(13);
            e->accept();
            return;
        }
        // The key takes effect first and the text is cut afterwards, so a paste by keyboard is
        // covered too: 250 characters plus 10 pasted ones become 260, and the last 5 are dropped.
        TMemo::keyPressEvent(e);
        // At most 255 characters.
        if (toPlainText().size() > 255) {
            const QString t = toPlainText().left(255);
            setPlainText(t);
            // setPlainText puts the cursor at the start, so without this the next character typed
            // would land before the text.
            moveCursor(QTextCursor::End);
        }
    }
};

// Builds one label with its read-only field, hands the field back through feld and returns both
// widgets, so that the caller can show and hide them as a pair.
QList<QWidget*> infoZeile(QWidget* p, const char* name, const QString& label, int y, TEdit*& feld)
{
    auto* t = makeControl<TText>(p, "Label_Info", label);
    t->setGeometry(24, y + 4, 240, 24);
    feld = makeControl<TEdit>(p, name);
    feld->setGeometry(270, y, 220, 30);
    feld->setReadOnly(true);
    return {t, feld};
}

// Also false while there is no booking screen.
bool neueBuchungInErfassung()
{
    return Frame_Buch_Master && Frame_Buch_Master->NeueBuchungInErfassung();
}

// The panel is hidden on its own as well, because it can hang under another parent than the frame
// and would then stay visible when only the frame is hidden.
void zumArchiv(TFrame_Doku_Bearbeiten* f)
{
    f->hide();
    f->RectangleDialog->hide();
    RechteckSignalSenden(nullptr, 0.5);
    if (Frame_Doku_Master)
        RechteckSignalSenden(Frame_Doku_Master->RectangleDialog, 0.5);
}

} // namespace doku_bearbeiten_detail

// Creates all controls once; their contents come from Init at each opening. The panel ends up
// hidden and Init does not show it, so that is left to the code that opens the dialog.
TFrame_Doku_Bearbeiten::TFrame_Doku_Bearbeiten(QWidget* parent) : TFrame(parent)
{
    namespace d = doku_bearbeiten_detail;
    setObjectName(QStringLiteral("Frame_Doku_Bearbeiten"));
    RectangleDialog = makePanel(this, "RectangleDialog", 900, 600);
    TRectangle* r = RectangleDialog;
    makeHeading(r, "Text_Titel", QStringLiteral("Beleg aufnehmen / Beleginfo bearbeiten"))->move(24, 16);

    const auto label = [&](const char* name, const QString& t, int y) {
        auto* l = makeControl<TText>(r, name, t);
        l->setGeometry(24, y + 4, 160, 24);
    };
    label("Label_Dateiname", QStringLiteral("Datei(en):"), 64);
    EditDateiname = makeControl<TEdit>(r, "EditDateiname");
    EditDateiname->setGeometry(190, 64, 480, 30);
    EditDateiname->setReadOnly(true);
    label("Label_Belegart", QStringLiteral("Belegart:"), 104);
    ComboBoxBelegart = makeControl<TComboBox>(r, "ComboBoxBelegart");
    ComboBoxBelegart->setGeometry(190, 104, 260, 30);
    label("Label_Beschreibung", QStringLiteral("Beschreibung:"), 144);
    // Created directly because the field needs the subclass; the object name therefore has to be
    // set by hand.
    auto* memo = new d::EinzeiligesMemo(r);
    memo->setObjectName(QStringLiteral("MemoBeschreibung1"));
    memo->setGeometry(190, 144, 480, 60);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->onKeyDown = [this](int key) { MemoBeschreibung1KeyDown(key); };
    MemoBeschreibung1 = memo;
    label("Label_Geschaeftspartner", QStringLiteral("Geschäftspartner:"), 214);
    EditGeschaeftspartner = makeControl<TEdit>(r, "EditGeschaeftspartner");
    EditGeschaeftspartner->setGeometry(190, 214, 480, 30);

    GroupBox_Zuordnung = makeControl<TGroupBox>(r, "GroupBox_Zuordnung", QStringLiteral("Zuordnung"));
    GroupBox_Zuordnung->setGeometry(24, 256, 646, 70);
    RadioButtonZuordAktBeleg = makeControl<TRadioButton>(GroupBox_Zuordnung, "RadioButtonZuordAktBeleg",
                                                         QStringLiteral("Zuordnung zur ausgewählten Buchung"));
    RadioButtonZuordAktBeleg->setGeometry(14, 30, 320, 26);
    RadioButtonZuordAktBeleg->setChecked(true);
    RadioButton2 = makeControl<TRadioButton>(GroupBox_Zuordnung, "RadioButton2", QStringLiteral("Ohne Zuordnung"));
    RadioButton2->setGeometry(350, 30, 200, 26);

    CornerButtonInfoAnzeigen = makeControl<TCornerButton>(r, "CornerButtonInfoAnzeigen",
                                                          QStringLiteral("Dokumenteninfo anzeigen"));
    CornerButtonInfoAnzeigen->setGeometry(24, 336, 260, 36);
    // Four label and field pairs, eight widgets in all. CornerButtonInfoAnzeigenClick takes the
    // state of the first one for the whole list, so they have to be shown and hidden together.
    InfoFelder << d::infoZeile(r, "EditDokumentErstelltAm", QStringLiteral("Dokument hochgeladen am:"), 380,
                               EditDokumentErstelltAm)
               << d::infoZeile(r, "EditDokumentGeaendertAm", QStringLiteral("Beleginfo zuletzt geändert am:"), 414,
                               EditDokumentGeaendertAm)
               << d::infoZeile(r, "EditDateiErstelltAm", QStringLiteral("Datei erstellt am:"), 448, EditDateiErstelltAm)
               << d::infoZeile(r, "EditDateiGeaendertAm", QStringLiteral("Datei zuletzt geändert am:"), 482,
                               EditDateiGeaendertAm);

    SP_Hilfe1 = makeControl<TSpeedButton>(r, "SP_Hilfe1", QStringLiteral("         Hilfe einblenden"));
    SP_Hilfe1->setGeometry(690, 64, 190, 30);
    ScrollBox_1 = makeControl<TRectangle>(r, "ScrollBox_1");
    ScrollBox_1->setFillColor(Farbe::Rauchweiss);
    ScrollBox_1->setStrokeVisible(true);
    ScrollBox_1->setGeometry(690, 100, 190, 420);
    {
        auto* lay = new QVBoxLayout(ScrollBox_1);
        lay->setContentsMargins(10, 10, 10, 10);
        auto* t = makeControl<TText>(
            ScrollBox_1, "Text_Hilfe",
            QStringLiteral("Die gewählten Dateien werden auf Ihren Onlinespeicher hochgeladen und mit einem "
                           "Kontrollwert in der Belegablage vermerkt. Mit \"Zuordnung zur ausgewählten Buchung\" "
                           "gehören sie zur Buchung, die gerade erfasst oder angezeigt wird; mit \"Ohne Zuordnung\" "
                           "können Sie sie später einer Buchung zuordnen. Dateien über 25 MB und ausführbare "
                           "Programme werden nicht angenommen."));
        t->setWordWrap(true);
        lay->addWidget(t);
        lay->addStretch(1);
    }
    ScrollBox_1->hide();

    ButtonOK = makeControl<TCornerButton>(r, "ButtonOK", QStringLiteral("OK"));
    ButtonOK->setGeometry(500, 540, 180, 40);
    ButtonAbbrechen = makeControl<TCornerButton>(r, "ButtonAbbrechen", QStringLiteral("Abbrechen"));
    ButtonAbbrechen->setGeometry(696, 540, 180, 40);
    RectangleDialog->hide();

    onUserClick(ButtonOK, this, [this] { ButtonOKClick(); });
    onUserClick(ButtonAbbrechen, this, [this] { ButtonAbbrechenClick(); });
    onUserClick(CornerButtonInfoAnzeigen, this, [this] { CornerButtonInfoAnzeigenClick(); });
    onUserClick(SP_Hilfe1, this, [this] { SP_Hilfe1Click(); });
}

TFrame_Doku_Bearbeiten::~TFrame_Doku_Bearbeiten()
{
    // A panel moved to another parent is not deleted with the frame by Qt, so it is deleted here;
    // one that is still a child is left to Qt.
    if (RectangleDialog && RectangleDialog->parentWidget() != this)
        delete RectangleDialog;
    // Cleared only if it points to this frame, so that a frame registered in the meantime stays
    // reachable.
    if (Frame_Doku_Bearbeiten == this)
        Frame_Doku_Bearbeiten = nullptr;
}

// For a new document iRowId is not used for loading, and for a stored one it selects the row. The
// result is false only when a file exceeds the size limit, in which case the dialog has already
// been closed again. SQL errors are passed on to the caller, while other errors are reported here.
bool TFrame_Doku_Bearbeiten::Init(qint64 iRowId, bool bNeu, const QStringList& sOpenDlgFilenames)
{
    namespace d = doku_bearbeiten_detail;
    bool ergebnis = true;
    try {
        m_RowId = iRowId;
        m_bNeu = bNeu;
        m_sOpenDlgFilenames = sOpenDlgFilenames;
        // Kept in the same order as the file names, because NeueDokumenteHochladen looks up the
        // size by the index of the file.
        m_FileSizes.clear();
        for (const QString& p : m_sOpenDlgFilenames)
            m_FileSizes << DateiGroesse(p);
        CornerButtonInfoAnzeigen->setText(QStringLiteral("Dokumenteninfo anzeigen"));
        // The info rows start hidden at each opening, which matches the button text set just
        // before.
        for (QWidget* w : std::as_const(InfoFelder))
            w->hide();
        for (QWidget* w : {static_cast<QWidget*>(ComboBoxBelegart), static_cast<QWidget*>(MemoBeschreibung1),
                           static_cast<QWidget*>(EditGeschaeftspartner)})
            w->setEnabled(true);
        ButtonOK->show();
        ComboBoxBelegart->clear();
        ComboBoxBelegart->addItems(Belegarten);
        // Starts from the type used at the last OK. The rules for new documents or the type of the
        // loaded row may replace it below.
        ComboBoxBelegart->setCurrentIndex(m_ComboBoxBelegart_ItemIndex);
        if (m_bNeu) {
            // A type proposed from the booking screen; each rule overrides
            // the one before.
            if (TFrame_Buch_Master* b = Frame_Buch_Master) {
                // With "-50,00" the proposal is Eingangsrechnung. If row 0 of the booking grid is
                // selected, Kontoauszug replaces it, and a contra account with the function
                // SPENDENKONTO turns that into Spende. If no rule applies, the type of the last OK
                // stays.
                const QString betrag = b->EditBetrag->text();
                if (betrag.contains(u'+'))
                    ComboBoxBelegart->setCurrentText(QStringLiteral("Ausgangsrechnung"));
                if (betrag.contains(u'-'))
                    ComboBoxBelegart->setCurrentText(QStringLiteral("Eingangsrechnung"));
                if (b->StringGrid_Buchungen2->selectedRow() == 0)
                    ComboBoxBelegart->setCurrentText(QStringLiteral("Kontoauszug"));
                const QString gegen = b->EditGegenkonto->text().trimmed();
                // Contra accounts with fewer than two characters or with anything but a number are
                // not looked up.
                if (gegen.size() >= 2) {
                    bool ok = false;
                    const qint64 nummer = gegen.toLongLong(&ok);
                    if (ok) {
                        const qint64 id = Form_DataCon->FDConnection
                                              .scalar(QStringLiteral("select id from ktoplan where ktonummer = ? and "
                                                                     "vereinsstamm_id = ?"),
                                                      {nummer, AktVereinsstammID})
                                              .toLongLong();
                        // The id is 0 when the current period has no account with that number,
                        // since an empty query result converts to 0.
                        if (id != 0 && Form_DataCon->GetKtoPlanSonderfunktion(id) == QLatin1String("SPENDENKONTO"))
                            ComboBoxBelegart->setCurrentText(QStringLiteral("Spende"));
                    }
                }
            }
            RadioButtonZuordAktBeleg->show();
            RadioButton2->show();
            GroupBox_Zuordnung->show();
            // The number is fixed when the dialog opens and belongs to the first file, and the
            // others count on from it: with 42 as the next free number, three files get 42, 43 and
            // 44. It stays the same over repeated clicks on OK, which is how a file already stored
            // is recognised.
            m_iDocNum = NaechsteDokumentNummer();
            m_iVersion = 1;
            QStringList namen;
            for (const QString& p : m_sOpenDlgFilenames)
                namen << QFileInfo(p).fileName();
            EditDateiname->setText(namen.join(QStringLiteral(", ")));
            MemoBeschreibung1->clear();
            EditGeschaeftspartner->clear();
            const QString jetzt = DokuZeitDE(currentDateTime());
            EditDokumentErstelltAm->setText(jetzt);
            EditDokumentGeaendertAm->setText(jetzt);
            if (!m_sOpenDlgFilenames.isEmpty()) {
                const QFileInfo erste(m_sOpenDlgFilenames.first());
                // Some file systems record no creation time; the time of the last metadata change
                // then stands in for it. Only the first file's times are shown, although the name
                // field lists all files.
                EditDateiErstelltAm->setText(DokuZeitDE(erste.birthTime().isValid() ? erste.birthTime()
                                                                                     : erste.metadataChangeTime()));
                EditDateiGeaendertAm->setText(DokuZeitDE(erste.lastModified()));
            }
        } else {
            Dataset q(Form_DataCon->FDConnection);
            q.setSql(QStringLiteral("select * from dokumente where id = ?"));
            q.setParams({m_RowId});
            q.open();
            if (!q.eof()) {
                const auto text = [&](const char* f) { return q.fieldByName(QLatin1String(f)).toString(); };
                m_iDocNum = q.fieldByName(QStringLiteral("zaehler")).toInt();
                m_iVersion = q.fieldByName(QStringLiteral("version")).toInt();
                EditDateiname->setText(text("dateiname"));
                MemoBeschreibung1->setPlainText(text("beschreibung1"));
                EditGeschaeftspartner->setText(text("geschaeftspartner"));
                // Set first, so that a stored type missing from Belegarten is shown as Sonstige.
                ComboBoxBelegart->setCurrentIndex(0);
                const int i = Belegarten.indexOf(text("belegart"));
                if (i >= 0)
                    ComboBoxBelegart->setCurrentIndex(i);
                const std::pair<TEdit*, const char*> zeiten[] = {{EditDokumentErstelltAm, "erstell_datum"},
                                                                 {EditDokumentGeaendertAm, "aender_datum"},
                                                                 {EditDateiErstelltAm, "dateierstell_datum"},
                                                                 {EditDateiGeaendertAm, "dateiaender_datum"}};
                for (const auto& [feld, spalte] : zeiten) {
                    const QString wert = text(spalte);
                    const auto zeit = parseIsoDateTime(wert);
                    // An empty time just leaves its field blank, but one that is present and
                    // unreadable stops the filling with an error that quotes it.
                    if (!wert.isEmpty() && !zeit)
                        throw AppError(QStringLiteral("Der Zeitpunkt „%1“ des Dokuments ist ungültig.").arg(wert));
                    feld->setText(zeit ? DokuZeitDE(*zeit) : QString());
                }
            }
            RadioButtonZuordAktBeleg->hide();
            RadioButton2->hide();
            GroupBox_Zuordnung->hide();
        }
        for (const qint64 g : std::as_const(m_FileSizes)) {
            // One file that is too large rejects the whole selection, before anything is uploaded.
            // A file of exactly the limit still passes.
            if (g > Groessengrenze) {
                MeldungAnzeigen(QStringLiteral("Die Datei ist größer als 25 MB.\nDas Hochladen auf den Server ist nur "
                                               "für Dateien kleiner als 25 MB möglich."));
                d::zumArchiv(this);
                return false;
            }
        }
    } catch (const std::exception& e) {
        // A failure of the data file ends the user's action, which names it
        // once; the screen is not shown half filled.
        if (dynamic_cast<const SqlError*>(&e))
            throw;
        FehlermeldungAnzeigen(7771, DokuFehlerText(e));
    }
    return ergebnis;
}

void TFrame_Doku_Bearbeiten::ButtonOKClick()
{
    if (!SchreibrechtePruefen())
        return;
    // Saving cleans the description and the partner.
    FeldinhalteMerken({MemoBeschreibung1, EditGeschaeftspartner});
    // Has to stand before the assignment, as it is the old index that is to be kept.
    PutBackOnError::keep(m_ComboBoxBelegart_ItemIndex);
    // currentIndex is -1 when nothing is selected; the first type is remembered then.
    m_ComboBoxBelegart_ItemIndex = std::max(ComboBoxBelegart->currentIndex(), 0);
    // The files reach the store first, each failure told while the data
    // file is free; one sent again is stored under the same name.
    const NeueDokumente neue = m_bNeu ? NeueDokumenteHochladen(this) : NeueDokumente();
    // The rows written count only together with the list that shows them:
    // a refusal in between would leave them saved behind a screen that
    // asks for them again, and a second click would store the files twice.
    Transaction t(Form_DataCon->FDConnection);
    const bool ok = m_bNeu ? NeueDokumenteSpeichern(neue) : DokumentInfoSpeichern(this);
    if (!ok) {
        // At least one upload failed. The rows of the files that did reach the store are committed
        // all the same, and the dialog stays open, so that the next OK finds these rows and sends
        // only the missing files.
        t.commit();
        return;
    }
    doku_bearbeiten_detail::zumArchiv(this);
    if (Frame_Doku_Master)
        Frame_Doku_Master->StringGrid_Dokumente_Fuellen(QString(), true);
    t.commit();
}

void TFrame_Doku_Bearbeiten::ButtonAbbrechenClick()
{
    // Drops only what is still unsaved: rows committed by an earlier OK in which another file
    // failed remain.
    doku_bearbeiten_detail::zumArchiv(this);
}

void TFrame_Doku_Bearbeiten::CornerButtonInfoAnzeigenClick()
{
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents, so
    // the toggle does not depend on the panel being on screen.
    const bool zeigen = InfoFelder.first()->isHidden();
    for (QWidget* w : std::as_const(InfoFelder))
        w->setVisible(zeigen);
    CornerButtonInfoAnzeigen->setText(zeigen ? QStringLiteral("Dokumenteninfo verbergen")
                                             : QStringLiteral("Dokumenteninfo anzeigen"));
}

void TFrame_Doku_Bearbeiten::SP_Hilfe1Click()
{
    const bool zeigen = ScrollBox_1->isHidden();
    ScrollBox_1->setVisible(zeigen);
    SP_Hilfe1->setText(zeigen ? QStringLiteral("         Hilfe ausblenden") : QStringLiteral("         Hilfe einblenden"));
}

void TFrame_Doku_Bearbeiten::MemoBeschreibung1KeyDown(int)
{
    // Enter is swallowed by the field itself.
}

// ---- routines of the unit

int NaechsteDokumentNummer()
{
    // Rows flagged 'D' are counted too, so the number of a deleted document is not given out again
    // while its row exists. With 41 as the highest number the result is 42; without rows max
    // yields null and counting starts at 1.
    const QVariant hoechste = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select max(zaehler) from dokumente where vereinsstamm_id = ?"), {AktVereinsstammID});
    return hoechste.isValid() && !hoechste.isNull() ? hoechste.toInt() + 1 : 1;
}

// Uploads the files in turn and collects the values of each success in neue.zeilen, leaving the
// insert to NeueDokumenteSpeichern. A failed file sets ok to false but does not stop the loop, so
// the remaining files are still tried.
NeueDokumente NeueDokumenteHochladen(TFrame_Doku_Bearbeiten* f)
{
    NeueDokumente neue;
    Database& db = Form_DataCon->FDConnection;
    const QString periode = QString::number(AktVereinsstammID);
    for (int i = 0; i < f->m_sOpenDlgFilenames.size(); ++i) {
        const QString pfad = f->m_sOpenDlgFilenames[i];
        // Counted by the position in the selection and not by successes, so a file keeps its
        // number when OK is repeated. If the first number is 42 and the second of three files
        // fails, 42 and 44 are stored; the next OK skips these two and sends only 43.
        const int k = f->m_iDocNum + i;
        // A repeated OK after a failed upload stores only what is missing.
        if (db.scalar(QStringLiteral("select 1 from dokumente where actionflag <> 'D' and vereinsstamm_id = ? and "
                                     "zaehler = ? and version = ?"),
                      {AktVereinsstammID, k, 1})
                .isValid())
            continue;
        const QString server = ServerDateiname(periode, pfad, QString::number(k), QStringLiteral("1"));
        f->m_sHashValue.clear();
        QString kontrollwert;
        bool ursacheGenannt = false;
        if (!DokumentHochladen(f, pfad, server, f->m_FileSizes.value(i), kontrollwert, &ursacheGenannt)) {
            // A changed key of the store is no matter of access data or
            // connection: its message said all.
            if (!ursacheGenannt)
                FehlermeldungAnzeigen(7777, QStringLiteral("Bitte prüfen Sie Ihre Zugangsdaten zum Onlinespeicher und "
                                                           "stellen Sie sicher, dass der Rechner mit dem Internet "
                                                           "verbunden ist."));
            neue.ok = false;
            continue;
        }
        f->m_sHashValue = kontrollwert;
        // These start values, a size of 0 and invalid times, go into the ftp_ columns unless
        // GetDokumentAttr replaces them.
        qint64 groesse = 0;
        QDateTime zugriff, aenderung;
        Form_Doku_Datacon->GetDokumentAttr(server, groesse, zugriff, aenderung, false, {});
        // The cleaned text is written back to the fields before the row is built, so the screen
        // and the row agree. The following files start from the text already cleaned.
        f->MemoBeschreibung1->setPlainText(Form_DataCon->AlleSonderzeichenEntfernen(f->MemoBeschreibung1->toPlainText()));
        f->EditGeschaeftspartner->setText(Form_DataCon->AlleSonderzeichenEntfernen(f->EditGeschaeftspartner->text()));
        const bool neueBuchung = doku_bearbeiten_detail::neueBuchungInErfassung();
        // Without an assignment, or without the document screen, the id is made of the period and
        // a fixed word: period 7 gives "7KEINEZUORDNUNG".
        const QString modulId = f->RadioButtonZuordAktBeleg->isChecked() && Frame_Doku_Master
            ? Frame_Doku_Master->m_sModulID
            : periode + QStringLiteral("KEINEZUORDNUNG");
        const QFileInfo info(pfad);
        const QDateTime jetzt = currentDateTime();
        const QDateTime erstellt = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
        // The order must match the 19 placeholders of the insert in NeueDokumenteSpeichern,
        // because the values carry no names. Note that the store's change time comes before its
        // access time here, the reverse of the arguments of GetDokumentAttr. The second value is
        // 'T' while a new booking is being entered and 'I' otherwise.
        neue.zeilen << QVariantList{Form_Doku_Datacon->GetDokumenteID(k),
                                    neueBuchung ? QStringLiteral("T") : QStringLiteral("I"),
                                    AktVereinsstammID,
                                    k,
                                    DateinameBereinigen(info.fileName()),
                                    server,
                                    1,
                                    f->MemoBeschreibung1->toPlainText(),
                                    f->ComboBoxBelegart->currentText(),
                                    modulId,
                                    f->EditGeschaeftspartner->text(),
                                    f->m_sHashValue,
                                    DokuZeitISO(jetzt),
                                    DokuZeitISO(jetzt),
                                    DokuZeitISO(erstellt),
                                    DokuZeitISO(info.lastModified()),
                                    groesse,
                                    DokuZeitISO(aenderung),
                                    DokuZeitISO(zugriff)};
    }
    return neue;
}

// Relies on the transaction of ButtonOKClick to keep the rows together. The result says whether
// all uploads succeeded, not whether anything was inserted: an empty list with ok set also returns
// true.
bool NeueDokumenteSpeichern(const NeueDokumente& neue)
{
    for (const QVariantList& zeile : neue.zeilen)
        Form_DataCon->FDConnection.exec(
            QStringLiteral("INSERT INTO dokumente (id,actionflag,vereinsstamm_id,zaehler,dateiname,dateiname_server,"
                           "version,beschreibung1,belegart,modul_id, geschaeftspartner,datei_kontrollwert,erstell_datum,"
                           "aender_datum,dateierstell_datum,dateiaender_datum,ftp_dateigroesse,ftp_zeitstempel_aender,"
                           "ftp_zeitstempel_zugriff) values (:id, :actionflag, :vereinsstamm_id, :zaehler, :dateiname, "
                           ":dateiname_server, :version, :beschreibung1, :belegart, :modul_id, :geschaeftspartner, "
                           ":datei_kontrollwert, :erstell_datum, :aender_datum, :dateierstell_datum, "
                           ":dateiaender_datum, :ftp_dateigroesse, :ftp_zeitstempel_aender, :ftp_zeitstempel_zugriff)"),
            zeile);
    return neue.ok;
}

// Copies the file to the local document folder, computes the check value from the copy, uploads
// the copy and tidies up. Exceptions caught here are reported to the user and turned into false.
// kontrollwert is filled before the upload, so it counts only when the result is true.
bool DokumentHochladen(TFrame_Doku_Bearbeiten* f, const QString& lokal, const QString& servername, qint64 groesse,
                       QString& kontrollwert, bool* ursacheGenannt)
{
    TForm_Doku_Datacon& dc = *Form_Doku_Datacon;
    bool ergebnis = true;
    bool eigenesOverlay = false;
    TDokuHandle handle;
    QString bereitgestellt;
    try {
        // An overlay that is already showing belongs to someone else: it is reused and left open,
        // and only one opened here is closed at the end or on failure.
        if (!WartenSichtbar()) {
            WartenAnzeigen(false, f, f->RectangleDialog, false);
            eigenesOverlay = true;
        }
        WartenDetailBereich(0, static_cast<float>(groesse));
        if (eigenesOverlay)
            WartenText(QStringLiteral("Die Datei wird auf den Server kopiert..."));
        // With WebDAV the handle keeps its initial state, yet it is still passed to
        // HandleSchliessen at the end.
        if (DokuEinstellungen.WebDAV)
            dc.WebDAVVerbinden(QString(), QString(), QString());
        else
            handle = dc.FTPVerbinden();
        const QString ziel = DokuEinstellungen.ServerVerzeichnis + servername;
        QDir().mkpath(LokalerDokuOrdner());
        bereitgestellt = LokalerDokuOrdner() + QFileInfo(lokal).fileName();
        DateiBereitstellen(lokal, bereitgestellt);
        // Taken from the copy and not from the source, so the value describes the very file that
        // is uploaded, even if the source changes meanwhile.
        kontrollwert = DateiKontrollwert(bereitgestellt);
        if (DokuEinstellungen.WebDAV) {
            if (!dc.WebDAVClient_Connected())
                dc.WebDAVVerbinden(QString(), QString(), QString());
            try {
                dc.WebDAVClient_MakeDir(TForm_Doku_Datacon::WebDAVPfad(DokuEinstellungen.ServerVerzeichnis));
            } catch (const std::exception&) {
                // The club folder may exist already.
            }
            // Whatever is stored under this name goes first, since a file sent again after a
            // failure gets the same name.
            dc.WebDAVClient_DeleteFile(TForm_Doku_Datacon::WebDAVPfad(ziel));
            // WebDAV reports a refusal through the return value, in which case no message appears
            // here and the caller's hint is the only one. The SFTP branch leaves ergebnis at true
            // and signals failure by an exception.
            ergebnis = dc.WebDAVClient_UploadFile(bereitgestellt, TForm_Doku_Datacon::WebDAVPfad(ziel));
        } else {
            try {
                dc.ScSFTPClient.makeDirectory(DokuEinstellungen.ServerVerzeichnis);
            } catch (const std::exception&) {
                // The club folder may exist already.
            }
            dc.ScSFTPClient.upload(bereitgestellt, ziel);
        }
        // If the chosen file already lies in the local document folder, the copy and the source
        // are the same path, and removing it would delete the user's own file. The comparison
        // ignores case, and .stp files are kept in the folder.
        if (DateiEndung(bereitgestellt).compare(QLatin1String(".stp"), Qt::CaseInsensitive) != 0
            && bereitgestellt.toUpper() != lokal.toUpper())
            QFile::remove(bereitgestellt);
        dc.HandleSchliessen(handle);
        dc.WebDAVClient_Disconnect();
        if (eigenesOverlay)
            WartenSchliessen();
    } catch (const std::exception& e) {
        // The overlay is closed before any message is shown. The exception skipped the tidying
        // above, so the same steps are repeated here.
        if (eigenesOverlay)
            WartenSchliessen();
        dc.HandleSchliessen(handle);
        dc.WebDAVClient_Disconnect();
        // The path is still empty when the failure came before the copy was prepared, for example
        // while connecting; there is nothing to remove then.
        if (!bereitgestellt.isEmpty() && bereitgestellt.toUpper() != lokal.toUpper()
            && DateiEndung(bereitgestellt).compare(QLatin1String(".stp"), Qt::CaseInsensitive) != 0)
            QFile::remove(bereitgestellt);
        ergebnis = false;
        // A store whose key changed has no access data to correct.
        if (const auto* k = dynamic_cast<const SftpHostKeyChanged*>(&e)) {
            MeldungAnzeigen(
                HostschluesselGeaendertText(k->change(), QStringLiteral("Der Beleg wurde daher nicht abgelegt.")));
            if (ursacheGenannt)
                *ursacheGenannt = true;
            return false;
        }
        const QString text = DokuFehlerText(e);
        QString meldung;
        // A fresh connection test decides which message fits. If it succeeds, the access data are
        // right and the original error is shown; if it fails, the text of the test is shown with
        // the request to correct the access data.
        if (VerbindungTesten(DokuEinstellungen.Host, DokuEinstellungen.Port, DokuEinstellungen.ServerVerzeichnis,
                             DokuEinstellungen.Benutzer, DokuEinstellungen.Passwort, meldung))
            FehlermeldungAnzeigen(7772, QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler aufgetreten: "
                                                       "\n")
                                            + text);
        else
            MeldungAnzeigen(QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler aufgetreten:  ") + meldung
                            + QStringLiteral("\n\nBitte tragen Sie gültige Zugangsdaten zum Server ein oder drücken Sie "
                                             "den Abbrechen-Button."));
    }
    return ergebnis;
}

// Changes only the description, type, partner and change time of the row; the stored file, its
// number and its version stay as they are. The fields are cleaned first, so the update writes what
// the screen shows.
bool DokumentInfoSpeichern(TFrame_Doku_Bearbeiten* f)
{
    f->EditGeschaeftspartner->setText(Form_DataCon->AlleSonderzeichenEntfernen(f->EditGeschaeftspartner->text()));
    f->MemoBeschreibung1->setPlainText(Form_DataCon->AlleSonderzeichenEntfernen(f->MemoBeschreibung1->toPlainText()));
    Form_DataCon->FDConnection.exec(QStringLiteral("update dokumente set beschreibung1=?, belegart=?, aender_datum=?, "
                                                   "geschaeftspartner=? where id=?"),
                                    {f->MemoBeschreibung1->toPlainText(), f->ComboBoxBelegart->currentText(),
                                     DokuZeitISO(currentDateTime()), f->EditGeschaeftspartner->text(), f->m_RowId});
    return true;
}
