// The backup screen: its two pages, writing a backup, loading one and the
// restore of the open period or of the donors.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Beschaeftigt.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/Seams.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QDir>
#include <QHeaderView>
#include <QVBoxLayout>

FrameZeiger<TFrame_Sys_Datensicherung> Frame_Sys_Datensicherung;

namespace datensicherung_maske_detail {

// The help texts of a help field lie one below the other, each as high as
// its lines need in the font the program runs with.
TText* hilfetext(TRectangle* feld, const QString& text)
{
    auto* t = makeControl<TText>(feld, "Text_Hilfe", text);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    static_cast<QVBoxLayout*>(feld->layout())->insertWidget(feld->layout()->count() - 1, t);
    return t;
}

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 40)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, h);
    return b;
}

TSpeedButton* hilfeknopf(QWidget* parent, const char* name, int x, int y)
{
    auto* b = makeControl<TSpeedButton>(parent, name, QStringLiteral("         Hilfe ausblenden"));
    b->setGeometry(x, y, 190, 30);
    return b;
}

TRectangle* hilfefeld(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setFillColor(Farbe::Rauchweiss);
    r->setGeometry(x, y, w, h);
    // Below the help button, which keeps its own place.
    auto* texte = new QVBoxLayout(r);
    texte->setContentsMargins(16, 40, 16, 6);
    texte->setSpacing(8);
    texte->addStretch(1);
    return r;
}

qint64 ganzzahl(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// Drops the loaded backup; the restore page works on it, so an action that
// stops with an error gives it back.
void geladeneSicherungVerwerfen()
{
    if (!PutBackOnError::recording()) {
        SicherungsZeilen.reset();
        return;
    }
    auto gehalten = std::make_shared<std::unique_ptr<BackupLines>>(std::move(SicherungsZeilen));
    PutBackOnError::record([gehalten] { SicherungsZeilen = std::move(*gehalten); });
}

} // namespace datensicherung_maske_detail

TFrame_Sys_Datensicherung::TFrame_Sys_Datensicherung(QWidget* parent) : TFrame(parent)
{
    using namespace datensicherung_maske_detail;
    setObjectName(QStringLiteral("Frame_Sys_Datensicherung"));
    resize(1260, 672);
    SaveDialog.DefaultExt = QStringLiteral("kvrb");
    SaveDialog.Filter = QStringLiteral("Datensicherung (*.kvrb)");
    SaveDialog.Title = QStringLiteral("Datensicherung speichern");

    TabControl_Datensicherung = makeControl<TTabControl>(this, "TabControl_Datensicherung", false);
    setAlign(TabControl_Datensicherung, TAlignLayout::Client);

    // Start page: write a backup or go on to the restore.
    TI_Auswahl = TabControl_Datensicherung->addTab(QStringLiteral("TI_Auswahl"));
    Rect_Background_Auswahl = makePanel(TI_Auswahl, "Rect_Background_Auswahl", 900, 600);
    makeHeading(Rect_Background_Auswahl, "Text_Titel", QStringLiteral("Datensicherung"))->move(32, 24);
    Rect_Hilfe_Auswahl = hilfefeld(Rect_Background_Auswahl, "Rect_Hilfe_Auswahl", 32, 70, 836, 236);
    SB_Hilfe_Datensicherung = hilfeknopf(Rect_Hilfe_Auswahl, "SB_Hilfe_Datensicherung", 636, 6);
    hilfetext(Rect_Hilfe_Auswahl,
              QStringLiteral("Mit \"Daten im Programm sichern\" schreiben Sie sämtliche Buchungsperioden und die "
                             "Spender des aufgerufenen Mandanten in eine verschlüsselte Sicherungsdatei. Bewahren "
                             "Sie diese Datei an einem sicheren Ort auf, zum Beispiel auf einem USB-Stick oder einer "
                             "externen Festplatte."));
    hilfetext(Rect_Hilfe_Auswahl,
              QStringLiteral("Mit \"Daten der aktuellen Buchungsperiode wiederherstellen\" laden Sie eine "
                             "Sicherungsdatei dieses Mandanten. Anschließend können Sie die Buchungsdaten der "
                             "aufgerufenen Buchungsperiode oder die Spender aus der Sicherung zurückladen. Die "
                             "entsprechenden Daten im Programm werden dabei überschrieben."));
    hilfetext(Rect_Hilfe_Auswahl,
              QStringLiteral("Beim Beenden des Programms wird zusätzlich automatisch eine Sicherung im Ordner "
                             "\"Backup\" Ihres Datenordners angelegt."));
    CornerButtonSichern = knopf(Rect_Background_Auswahl, "CornerButtonSichern",
                                QStringLiteral("Daten im Programm sichern"), 32, 322, 836);
    CornerButtonHerstellen = knopf(Rect_Background_Auswahl, "CornerButtonHerstellen",
                                   QStringLiteral("Daten der aktuellen Buchungsperiode wiederherstellen"), 32, 372, 836);
    CB_Spender_Anlage = knopf(Rect_Background_Auswahl, "CB_Spender_Anlage",
                              QStringLiteral("Spender und Anlagen aus alter Version des Kasimos laden"), 32, 422, 836);
    Text_SPender_Analage = makeControl<TText>(
        Rect_Background_Auswahl, "Text_SPender_Analage",
        QStringLiteral("Sofern Sie bisher mit der alten Version des Kasimos gearbeitet haben, können Sie Ihre "
                       "Spender und Anlagen aus deren Datensicherung in die aufgerufene Buchungsperiode übernehmen."));
    Text_SPender_Analage->setWordWrap(true);
    Text_SPender_Analage->setGeometry(32, 468, 836, 44);
    CornerButtonAbbrechen = knopf(Rect_Background_Auswahl, "CornerButtonAbbrechen", QStringLiteral("Abbrechen"),
                                  708, 536, 160);

    // Restore page: the periods of the loaded file.
    TI_Ruecksicherung = TabControl_Datensicherung->addTab(QStringLiteral("TI_Ruecksicherung"));
    Rect_Back_Ruecksich = makePanel(TI_Ruecksicherung, "Rect_Back_Ruecksich", 900, 600);
    makeHeading(Rect_Back_Ruecksich, "Text_Titel", QStringLiteral("Datensicherung zurückladen"))->move(32, 24);
    Rect_Hilfe_Ruecksich = hilfefeld(Rect_Back_Ruecksich, "Rect_Hilfe_Ruecksich", 32, 70, 836, 150);
    SB_Hilfe_Ruecksich = hilfeknopf(Rect_Hilfe_Ruecksich, "SB_Hilfe_Ruecksich", 636, 6);
    hilfetext(Rect_Hilfe_Ruecksich,
              QStringLiteral("Die Liste zeigt die Buchungsperioden, die in der Sicherungsdatei enthalten sind. "
                             "Zurückladen können Sie nur die Buchungsdaten der aktuell aufgerufenen "
                             "Buchungsperiode: markieren Sie diese und klicken Sie auf \"Buchungsdaten der "
                             "markierten Periode laden\"."));
    hilfetext(Rect_Hilfe_Ruecksich,
              QStringLiteral("\"Spender aus der Sicherung zurückladen\" ersetzt die gesamte Spenderliste durch die "
                             "der Sicherung; welche Spender sich dabei ändern, nennt das Programm vorher."));
    StringGridJahre = makeControl<TStringGrid>(Rect_Back_Ruecksich, "StringGridJahre", 2);
    StringGridJahre->setGeometry(32, 236, 836, 190);
    StringGridJahre->setHorizontalHeaderLabels(
        {QStringLiteral("Folgende Buchungsperioden sind in der Sicherungsdatei"), QString()});
    StringGridJahre->horizontalHeader()->setStretchLastSection(false);
    StringGridJahre->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    StringGridJahre->setColumnHidden(1, true);
    CB_Buchungsperiode_laden = knopf(Rect_Back_Ruecksich, "CB_Buchungsperiode_laden",
                                     QStringLiteral("Buchungsdaten der markierten Periode laden"), 32, 440, 836);
    CB_Spender_laden = knopf(Rect_Back_Ruecksich, "CB_Spender_laden",
                             QStringLiteral("Spender aus der Sicherung zurückladen"), 32, 488, 836);
    CB_Abbrech_Ruecksich = knopf(Rect_Back_Ruecksich, "CB_Abbrech_Ruecksich",
                                 QStringLiteral("Beenden / keine weiteren Rückspeicherungen"), 468, 536, 400);

    onUserClick(CornerButtonSichern, this, [this] { CornerButtonSichernClick(CornerButtonSichern); });
    onUserClick(CornerButtonHerstellen, this, [this] { CornerButtonHerstellenClick(CornerButtonHerstellen); });
    onUserClick(CB_Spender_Anlage, this, [this] { CB_Spender_AnlageClick(CB_Spender_Anlage); });
    for (TCornerButton* b : {CornerButtonAbbrechen, CB_Abbrech_Ruecksich})
        onUserClick(b, this, [this, b] { CornerButtonAbbrechenClick(b); });
    for (TCornerButton* b : {CB_Buchungsperiode_laden, CB_Spender_laden})
        onUserClick(b, this, [this, b] { CB_Buchungsperiode_ladenClick(b); });
    for (TSpeedButton* b : {SB_Hilfe_Datensicherung, SB_Hilfe_Ruecksich})
        onUserClick(b, this, [this, b] { SB_Hilfe_DatensicherungClick(b); });
}

void TFrame_Sys_Datensicherung::Bildschirmbereiten()
{
    HilfeUmschalten(SB_Hilfe_Datensicherung);
    HilfeUmschalten(SB_Hilfe_Ruecksich);
    TabControl_Datensicherung->setActiveTab(TI_Auswahl);
    const bool altversion = Edition == QLatin1String("V") && AnzahlVerBereiche == 4;
    CB_Spender_Anlage->setVisible(altversion);
    Text_SPender_Analage->setVisible(altversion);
}

void TFrame_Sys_Datensicherung::SB_Hilfe_DatensicherungClick(QObject* sender)
{
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}

QString TFrame_Sys_Datensicherung::offeneVereinsnummer() const
{
    return QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
}

void TFrame_Sys_Datensicherung::CornerButtonSichernClick(QObject*)
{
    const QString nummer = offeneVereinsnummer();
    SaveDialog.FileName = proposedBackupName(Form_DataCon->GetVereinsName(AktVereinsstammID), currentDateTime());
    if (!chooseSaveFile(SaveDialog, FileKind::Backup))
        return;
    Beschaeftigt beschaeftigt;
    QString passwort = Form_Verschl_XQ->GK_PASS_OFFLINE(nummer);
    crypto::SecretWipe wipe(passwort);
    // The reason of a failure is shown once the busy page has gone.
    QString fehler;
    const bool ok =
        SicherungSchreiben(SaveDialog.FileName, passwort, AktVereinsstammID, nummer.toLongLong(), 1, &fehler);
    beschaeftigt.beenden();
    if (!ok) {
        messages().showMessage(SicherungMeldung::nichtErstellt(fehler));
        return;
    }
    messages().showMessage(fileWrittenNotice(
        SaveDialog.FileName, QStringLiteral("Die Daten des aufgerufenen Mandanten wurden erfolgreich gespeichert.")));
    Form_DataCon->CallSubroutine(1901);
}

void TFrame_Sys_Datensicherung::CornerButtonAbbrechenClick(QObject*)
{
    datensicherung_maske_detail::geladeneSicherungVerwerfen();
    Form_DataCon->CallSubroutine(1901);
}

void TFrame_Sys_Datensicherung::CornerButtonHerstellenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // Read before the user is sent to look for the file: a data file that
    // another program holds is told now, not after the choice.
    const QString nummer = offeneVereinsnummer();
    messages().showMessage(
        QStringLiteral("Achtung: Wenn Sie Daten in das Programm zurücksichern, werden sämtliche Daten der "
                       "entsprechenden Buchungsperiode im Programm überschrieben.\r\rBitte wählen Sie im folgenden "
                       "Fenster die Datensicherungsdatei aus."));
    // The safety backups of the Backup folder carry no extension.
    const std::optional<QString> datei =
        chooseOpenFile(FileKind::Backup, QStringLiteral("Datensicherung laden"),
                       QStringLiteral("Datensicherungen (*.kvrb %1_*);;Alle Dateien (*)").arg(nummer));
    if (!datei)
        return;
    datensicherung_maske_detail::geladeneSicherungVerwerfen();
    bool angenommen = false;
    try {
        {
            QString passwort = Form_Verschl_XQ->GK_PASS_OFFLINE(nummer);
            crypto::SecretWipe wipe(passwort);
            CipherKeyScope schluessel(AESEncryption_Master, passwort);
            SicherungsZeilen = BackupLines::fromFile(*datei, &AESEncryption_Master);
        }
        angenommen = PeriodenAnzeigen(nummer);
    } catch (const BackupFileUnreadable& e) {
        messages().showMessage(e.text());
    } catch (const SqlError&) {
        // The data file refused: that is the message, not another club's file.
        throw;
    } catch (const AppError&) {
        // Most often the backup of another club: its number and the way back.
        messages().showMessage(FremdeSicherungMeldung(*datei, nummer));
    }
    if (angenommen) {
        TabControl_Datensicherung->setActiveTab(TI_Ruecksicherung);
        RechteckSignalSenden(Rect_Back_Ruecksich, 1.0);
        return;
    }
    // A refused file leaves nothing to restore: back to the start page.
    SicherungsZeilen.reset();
    StringGridJahre->setRowCount(0);
    TabControl_Datensicherung->setActiveTab(TI_Auswahl);
    RechteckSignalSenden(Rect_Background_Auswahl, 1.0);
}

bool TFrame_Sys_Datensicherung::PeriodenAnzeigen(const QString& vereinsnummer)
{
    // A second file must not leave rows of the first behind.
    StringGridJahre->setRowCount(0);
    if (!SicherungsdateiPruefen(vereinsnummer))
        return false;
    int zeilen = 0;
    bool beginnSql = false;
    SicherungsZeilen->forEach([&](int index, const QString& z) {
        if (index < 4)
            return true;
        if (z == QLatin1String("Beginn SQL")) {
            beginnSql = true;
            return false;
        }
        const qsizetype tilde = z.indexOf(u'~');
        StringGridJahre->setCells(1, zeilen, tilde < 0 ? z : z.left(tilde));
        StringGridJahre->setCells(0, zeilen, QStringLiteral("Buchungsperiode: ") + (tilde < 0 ? QString() : z.mid(tilde + 1)));
        ++zeilen;
        return true;
    });
    if (!beginnSql) {
        StringGridJahre->setRowCount(0);
        throw AppError(SicherungMeldung::defekt());
    }
    StringGridJahre->setRowCount(zeilen);
    // The open period is the one that can be restored.
    int offen = 0;
    for (int r = 0; r < zeilen; ++r)
        if (StringGridJahre->cells(1, r) == QString::number(AktVereinsstammID))
            offen = r;
    if (zeilen > 0)
        StringGridJahre->selectRow(offen);
    return true;
}

void TFrame_Sys_Datensicherung::CB_Buchungsperiode_ladenClick(QObject* sender)
{
    if (!SchreibrechtePruefen())
        return;
    using namespace datensicherung_maske_detail;
    const QString periodeId = StringGridJahre->cells(1, StringGridJahre->selectedRow());
    m_anfrage = Anfrage();
    m_anfrage.knopf = sender;
    if (sender == CB_Buchungsperiode_laden) {
        if (periodeId != QString::number(AktVereinsstammID)) {
            QString meldung = QStringLiteral("Sie können nur die Buchungsdaten der aktuell aufgerufenen "
                                             "Buchungsperiode zurückladen.\r\rAktuell ist folgende Buchungsperiode "
                                             "aufgerufen: ")
                + BeginnWJ.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                + EndeWJ.toString(QStringLiteral("dd.MM.yyyy"));
            // A period of the file that this computer does not have yet (a
            // restore on a new computer) is created before it can be opened.
            bool istZahl = false;
            const qint64 markiert = periodeId.toLongLong(&istZahl);
            if (istZahl && Form_DataCon->FDConnection
                               .firstRow(QStringLiteral("select id from vereinsstamm where id = ?"), {markiert})
                               .isEmpty())
                meldung += QStringLiteral("\r\rDie markierte Buchungsperiode ")
                    + StringGridJahre->cells(0, StringGridJahre->selectedRow())
                          .remove(QStringLiteral("Buchungsperiode: "))
                    + QStringLiteral(" ist im Programm noch nicht angelegt. Legen Sie sie zuerst im Menü unter "
                                     "\"Buchungsjahre verwalten\" mit \"Neues Buchungsjahr anlegen\" an (jeweils "
                                     "das nächste Buchungsjahr nach dem letzten angelegten) und laden Sie dann in "
                                     "ihr diese Datei erneut.");
            messages().showMessage(meldung);
            return;
        }
        m_anfrage.ustAnAus = static_cast<int>(ganzzahl(Form_DataCon->FDConnection.scalar(
            QStringLiteral("select ust_an_aus from vereinsstamm where id = ?"), {AktVereinsstammID})));
    }
    QString frage = QStringLiteral("Sind Sie sicher, dass Sie die im Programm befindlichen Daten überschreiben "
                                   "möchten?");
    // The backup's donors replace the whole register: a donor changed here or
    // on another workstation since the backup is named before it goes back.
    // Likewise a period: the bookings here that the backup lacks (a
    // colleague's later ones) and the documents filed since are named.
    const std::optional<QString> abweichungen = sender == CB_Spender_laden
        ? spenderAbweichungen(offeneVereinsnummer())
        : periodenAbweichungen(offeneVereinsnummer(), periodeId);
    if (!abweichungen)
        return;
    if (!abweichungen->isEmpty())
        frage = *abweichungen + QStringLiteral("\r\r") + SicherungMeldung::wirdVorherGesichert()
            + QStringLiteral("\r\r") + frage;
    // Online the restored data go up with the next save and are then the
    // club's data on every workstation.
    if (OnlineModus == 1 && NurLesen == 2)
        frage += QStringLiteral("\r\rIhr Mandant wird auf dem Server geführt: Die zurückgeladenen Daten werden beim "
                                "nächsten Abgleich (Wechsel der Buchungsperiode oder Programmende) auf den Server "
                                "übertragen und ersetzen dort die Daten des Mandanten für alle Arbeitsplätze.");
    const MessageService::Button antwort =
        messages().ask(frage,
                       MessageService::Kind::Question, MessageService::Buttons(QMessageBox::Yes | QMessageBox::No),
                       QMessageBox::No);
    if (antwort == QMessageBox::Yes)
        AntwortVerarbeiten(offeneVereinsnummer(), periodeId);
}

void TFrame_Sys_Datensicherung::AntwortVerarbeiten(const QString& vereinsnummer, const QString& periodeId)
{
    using namespace datensicherung_maske_detail;
    // Nothing is replaced unless what it replaces is kept in a file first.
    const std::optional<QString> vorher = vorherSichern(vereinsnummer);
    if (!vorher)
        return;
    const QString gesichert = SicherungMeldung::vorherGesichert(*vorher);
    Database& db = Form_DataCon->FDConnection;
    bool periodeIstZahl = false;
    const qint64 periode = periodeId.toLongLong(&periodeIstZahl);
    const qint64 verein = vereinsnummer.toLongLong();
    const bool online = OnlineModus == 1;
    if (online) {
        m_anfrage.serverVersion = ganzzahl(
            db.scalar(QStringLiteral("select server_version from vereinsstamm where id = ?"), {periode}));
        m_anfrage.versionSpender = ganzzahl(
            db.scalar(QStringLiteral("select version_spender from vereine where vereinsnummer = ?"), {verein}));
    }
    const bool buchungsdaten = m_anfrage.knopf == CB_Buchungsperiode_laden;
    const qint64 vermerkt = buchungsdaten ? periode : 0;
    const QString zeitpunkt = currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    int ustNachher = m_anfrage.ustAnAus;
    // Written in the restore's own transaction, last before it commits:
    // once the restore is in, nothing of it waits on the data file, which
    // another program may take at once. Online, the restored rows keep the
    // version stamps they had before, so the next upload still counts from
    // the server's version; and the restore is marked as one whose note in
    // the server's history is owed: the upload that carries the restored
    // data writes it under the version they go up as, before it sends them.
    const auto dazu = [&] {
        if (online) {
            if (periodeIstZahl)
                db.exec(QStringLiteral("update vereinsstamm set server_version = ? where id = ?"),
                        {m_anfrage.serverVersion, periode});
            db.exec(QStringLiteral("update vereine set version_spender = ? where vereinsnummer = ?"),
                    {m_anfrage.versionSpender, verein});
            if (!buchungsdaten || periode > 0)
                online_daten::rueckladungMerken(vermerkt, verein, AktNutzer, zeitpunkt);
        }
        if (buchungsdaten)
            ustNachher = static_cast<int>(
                ganzzahl(db.scalar(QStringLiteral("select ust_an_aus from vereinsstamm where id = ?"), {periode})));
    };
    if (buchungsdaten) {
        // A later year that took this one's closing balances or assets over
        // is told of after the restore's own message, before the program
        // may end for the VAT switch.
        QString folgejahr;
        if (DatenZuruecksichern(vereinsnummer, periodeId, 1, 1, &folgejahr, dazu)) {
            if (ustNachher == m_anfrage.ustAnAus) {
                messages().showMessage(SicherungMeldung::erfolgreich() + gesichert);
                UebernommeneEroeffnungenMelden(folgejahr);
                Form_DataCon->CallSubroutine(1901);
            } else {
                messages().showMessage(
                    SicherungMeldung::erfolgreich() + gesichert
                    + QStringLiteral("\r\rDie Umsatzsteuereinstellungen in der Datensicherung weichen von den "
                                     "Einstellungen im Programm ab. Das Programm wird nun geschlossen, damit es sich "
                                     "neu konfigurieren kann.\r\rBitte starten Sie das Programm anschließend erneut."));
                UebernommeneEroeffnungenMelden(folgejahr);
                m_anfrage.neustart = true;
            }
        }
    } else if (DatenZuruecksichern(vereinsnummer, periodeId, 2, 1, nullptr, dazu)) {
        messages().showMessage(SicherungMeldung::erfolgreich() + gesichert);
        Form_DataCon->CallSubroutine(1901);
    }
    if (m_anfrage.neustart)
        Form_DataCon->CallSubroutine(100);
}

bool TFrame_Sys_Datensicherung::VereinSichern(const QString& dateiname, qint64 vereinsnummer, QString* fehler)
{
    QString passwort = Form_Verschl_XQ->GK_PASS_OFFLINE(QString::number(vereinsnummer));
    crypto::SecretWipe wipe(passwort);
    return SicherungSchreiben(dateiname, passwort, AktVereinsstammID, vereinsnummer, 1, fehler);
}

std::optional<QString> TFrame_Sys_Datensicherung::vorherSichern(const QString& vereinsnummer)
{
    const QString ordner = Datenpfad + QStringLiteral("Backup");
    QString fehler;
    QString datei;
    bool ok = false;
    {
        Beschaeftigt beschaeftigt;
        // The writer starts a line list of its own; the loaded backup is
        // still to be restored.
        std::unique_ptr<BackupLines> geladen = std::move(SicherungsZeilen);
        if (!QDir().mkpath(ordner)) {
            fehler = QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.")
                         .arg(QDir::toNativeSeparators(ordner));
        } else {
            datei = SicherungVorRuecksicherungName(ordner, vereinsnummer, currentDateTime());
            ok = VereinSichern(datei, vereinsnummer.toLongLong(), &fehler);
        }
        SicherungsZeilen = std::move(geladen);
    }
    if (!ok) {
        messages().showMessage(SicherungMeldung::vorherNichtGesichert(fehler));
        return std::nullopt;
    }
    return datei;
}
