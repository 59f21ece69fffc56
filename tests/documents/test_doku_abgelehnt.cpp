// The controls of the document archive that read the data file, clicked
// while another program holds it: the one message, and every marker (the
// restriction, its chooser, the dates, the search field, the sort, the
// marked row, the panel shown) agrees with the list shown, which keeps its
// rows. Once the lock is gone the same click works.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "DokuFixture.h"
#include "FremdeSperre.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Master.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <functional>

namespace {

// The next case starts from the archive's list, as the screens open it.
void dokuSeitenSchliessen()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Frame_Doku_Bearbeiten, Frame_Doku_Systemfunktionen,
                                                      Frame_Doku_Einstellungen})
        if (w)
            w->hide();
}

class DokuAbgelehnt : public DokuTest {
protected:
    // The edition's period with two bookings, their documents, one without
    // booking and a store (never contacted: the list is the data file's).
    void ausgabeStarten(const char* programm, int vereinsart)
    {
        alsAusgabeStarten(QString::fromLatin1(programm));
        Periode p;
        p.vereinsart = vereinsart;
        periode = periodeOeffnen(p);
        DokuEinstellungen = TDokuEinstellungen();
        Frame_Doku_Master = new TFrame_Doku_Master(Frame_Buch_Master);
        Frame_Doku_Master->hide();
        const qint64 buero = konto(4100, QStringLiteral("Bürobedarf"));
        const qint64 beitraege = konto(2100, QStringLiteral("Mitgliedsbeiträge"));
        b1 = buchung(1, QStringLiteral("2024-03-15"), -12.5, buero);
        const qint64 b2 = buchung(2, QStringLiteral("2024-04-01"), 1234.5, beitraege);
        dokument(1, QString::number(b1), "Eingangsrechnung", "Brötchen", "2024-01-01");
        dokument(2, QString::number(b2), "Beitragsrechnung", "Beitrag", "2024-12-31 23:59:00");
        dokument(3, QString::number(periode) + QStringLiteral("KEINEZUORDNUNG"), "Sonstige", "Quittung", "2024-06-01");
        schluesselSchreiben(periode, QStringLiteral("https://127.0.0.1:9"), QStringLiteral("/b/"), QStringLiteral("k"),
                            QStringLiteral("p"), 443, 1);
        sperrenSofortMelden(env->db());
    }

    void dokument(int zaehler, const QString& modul, const char* belegart, const char* beschreibung,
                  const char* erstellt)
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, version, "
                                      "dateiname, dateiname_server, modul_id, belegart, beschreibung1, "
                                      "geschaeftspartner, erstell_datum) values (?, 'U', ?, ?, 1, 'a.pdf', 'a.pdf', ?, "
                                      "?, ?, 'Meier', ?)"),
                       {zaehler, periode, zaehler, modul, QString::fromUtf8(belegart),
                        QString::fromUtf8(beschreibung), QString::fromUtf8(erstellt)});
    }

    // The archive opened over the booking screen on the first booking.
    void archivOeffnen()
    {
        TFrame_Doku_Master* d = Frame_Doku_Master;
        buchungZeigen(b1);
        d->EinstellungenEinlesen();
        d->Init(-1, 1);
        d->show();
        RechteckSignalSenden(d->RectangleDialog, 0.5);
    }

    void meldungenLeeren() { env->messages().clear(); }

    static QStringList zeilen(const TStringGrid* g)
    {
        QStringList z;
        for (int r = 0; r < g->rowCount(); ++r)
            z << g->cells(1, r);
        z << QStringLiteral("markiert %1").arg(g->selectedRow());
        return z;
    }

    // Every marker and the list of the archive, and the edit screen's fields.
    static QStringList zustand()
    {
        TFrame_Doku_Master* d = Frame_Doku_Master;
        QWidget* panel = overlayPanel();
        QStringList s = sichtbareFrames();
        s << (panel ? panel->objectName() : QStringLiteral("kein Panel")) << zeilen(d->StringGrid_Dokumente);
        for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{
                 d->RadioButtonAktBuchungspos, d->RadioButtonDatum, d->RadioButtonBelegart, d->RadioButtonSachkonto,
                 d->RadioButtonOhneZuordnung, d->RadioButtonOhneEinschraenkung})
            s << k->objectName() + (k->isChecked() ? QStringLiteral(" an") : QStringLiteral(" aus"));
        s << d->ComboBoxBelegart->currentText() << d->ComboBoxSachkonto->currentText()
          << QString::number(d->m_ComboBoxSachkonto_ItemIndex)
          << d->DateEditDokuVon->date().toString(Qt::ISODate) << d->DateEditDokuBis->date().toString(Qt::ISODate)
          << d->Edit_Such_Bem->text() << d->m_sSortColumn << QString::number(d->m_bDesc) << d->m_sModulID;
        for (QWidget* w : std::initializer_list<QWidget*>{d->CornerButtonBelegBearbeiten, d->CornerButtonAnzeigen,
                                                          d->ButtonMarkierteSpeichernLoeschen,
                                                          d->CornerButtonWiederZuordnen})
            s << w->objectName() + (w->isEnabled() ? QStringLiteral(" frei") : QStringLiteral(" gesperrt"));
        if (TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen; e && e->isVisible())
            s << e->TabControl1->activeTab()->objectName()
              << e->TabControl_Doku_Einstellungen->activeTab()->objectName() << e->EditFTPHost->text()
              << e->EditFTPPasswort->text() << e->Edit_Auswahl_Nutzerverw_Start_Passwort->text()
              << QString::number(e->m_iIntegerdurchlauf) << DokuEinstellungen.Host << DokuEinstellungen.Passwort;
        if (TFrame_Doku_Bearbeiten* b = Frame_Doku_Bearbeiten; b && b->isVisible())
            s << b->MemoBeschreibung1->toPlainText() << b->EditGeschaeftspartner->text()
              << b->ComboBoxBelegart->currentText();
        return s;
    }

    qint64 b1 = 0;
};

TEST_F(DokuAbgelehnt, EveryControlThatReadsTheDataFileLeavesItsMarkersWithTheListShown)
{
    TFrame_Doku_Master* d = nullptr;
    const auto archiv = [&] { archivOeffnen(); };
    // Another restriction than the booking's, so that a refused one shows.
    const auto alle = [&] {
        archivOeffnen();
        d->RadioButtonOhneEinschraenkungClick();
        d->StringGrid_Dokumente->selectRow(1);
    };
    const auto bearbeiten = [&] {
        alle();
        d->CornerButtonBelegBearbeiten->click();
        Frame_Doku_Bearbeiten->MemoBeschreibung1->setPlainText(QStringLiteral("Neue Beschreibung"));
    };
    // The search text typed over what the field held, before the click that searches.
    const auto getippt = [&](const char* text) {
        return [&, text] {
            archivOeffnen();
            alsNutzer::tippen(d->Edit_Such_Bem, QString());
            alsNutzer::taste(Qt::Key_A, Qt::ControlModifier);
            alsNutzer::tippen(d->Edit_Such_Bem, QString::fromUtf8(text));
        };
    };
    // The cursor in the day of the first date, where a key steps it.
    const auto datumsfeld = [&] {
        archivOeffnen();
        alsNutzer::klicken(d->DateEditDokuVon);
        alsNutzer::taste(Qt::Key_Home);
    };
    const auto liste = [&](const char* erwartet) {
        return [&, erwartet] {
            QStringList n = zeilen(d->StringGrid_Dokumente);
            n.removeLast();
            EXPECT_EQ(n.join(u' '), QString::fromLatin1(erwartet));
        };
    };
    // The document without booking marked, the archive on the first booking.
    const auto ohneZuordnung = [&] {
        archivOeffnen();
        d->RadioButtonOhneZuordnungClick();
        d->StringGrid_Dokumente->selectRow(0);
    };
    // The store's settings opened from the archive, with a local
    // administrator whose password guards them, or without one.
    const auto einstellungen = [&](bool mitAdministrator, bool sftp = false) {
        return [&, mitAdministrator, sftp] {
            alle();
            // The WebDAV store opens on the start page, an SFTP store on its
            // details once the warning is answered "Ja".
            schluesselSchreiben(periode, sftp ? QStringLiteral("sftp.example.org") : QStringLiteral("https://127.0.0.1:9"),
                                QStringLiteral("/b/"), QStringLiteral("k"), QStringLiteral("p"), sftp ? 22 : 443, 1);
            if (sftp)
                env->messages().answers.push_back(QMessageBox::Yes);
            env->db().exec(QStringLiteral("delete from nutzer"));
            if (mitAdministrator)
                env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) "
                                              "values (99, 9, 4711, 'Administrator', ?)"),
                               {crypto::passwordHash(QStringLiteral("Verwalter!"))});
            if (!Frame_Doku_Einstellungen)
                Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(d);
            ASSERT_TRUE(Frame_Doku_Einstellungen->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
            d->RectangleDialog->hide();
            FrameEinblenden(Frame_Doku_Einstellungen);
            RechteckSignalSenden(Frame_Doku_Einstellungen->RectangleDialog, 0.5);
            Frame_Doku_Einstellungen->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("Verwalter!  "));
        };
    };
    // Once the lock is gone: the store's password is the one that blocks it.
    const auto gesperrt = [&] {
        EXPECT_EQ(DokuPasswortEntschluesseln(
                      Form_DataCon->lesen_inhalt_sonstige_angaben(periode, DokuSchluessel::Passwort), 0),
                  DokuSperrKennwort());
    };
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::function<void()> klick;
        std::function<void()> danach; // once the lock is gone
        const char* meldungDanach = nullptr; // the store's, which is never there
    };
    const auto faelle = [&] {
        return std::vector<Fall>{
            {"Aktuelle Buchungsposition", alle, [&] { alsNutzer::klicken(d->RadioButtonAktBuchungspos); }, liste("1")},
            {"Zeitraum", archiv, [&] { alsNutzer::klicken(d->RadioButtonDatum); }, liste("3 2 1")},
            {"Datum von", datumsfeld, [&] { alsNutzer::taste(Qt::Key_Up); }, liste("3 2")},
            {"Belegart", archiv, [&] { alsNutzer::klicken(d->RadioButtonBelegart); }, liste("3")},
            {"Wahl der Belegart", archiv, [&] { alsNutzer::eintragWaehlen(d->ComboBoxBelegart, d->ComboBoxBelegart->findText(QStringLiteral("Beitragsrechnung"))); },
             liste("2")},
            {"Sachkonto", archiv, [&] { alsNutzer::klicken(d->RadioButtonSachkonto); }, liste("2")},
            {"Wahl des Sachkontos", archiv,
             [&] { alsNutzer::eintragWaehlen(d->ComboBoxSachkonto, 1); },
             liste("1")},
            {"Ohne Zuordnung", archiv, [&] { alsNutzer::klicken(d->RadioButtonOhneZuordnung); }, liste("3")},
            {"Ohne Einschränkung", archiv, [&] { alsNutzer::klicken(d->RadioButtonOhneEinschraenkung); }, liste("3 2 1")},
            {"Sortieren nach Spalte", alle,
             [&] { alsNutzer::kopfKlicken(d->StringGrid_Dokumente->horizontalHeader(), 4); }, liste("3 1 2")},
            {"Suchen", getippt("Quittung"), [&] { alsNutzer::klicken(d->SearchEditButton_Such_Bem); }, liste("3")},
            {"Suchen mit der Eingabetaste", getippt("Beitrag"), [&] { alsNutzer::taste(Qt::Key_Return); },
             liste("2")},
            {"Beleg bearbeiten", alle, [&] { alsNutzer::klicken(d->CornerButtonBelegBearbeiten); },
             [&] { EXPECT_EQ(overlayPanel(), Frame_Doku_Bearbeiten->RectangleDialog); }},
            {"Beleginfo speichern", bearbeiten, [&] { alsNutzer::klicken(Frame_Doku_Bearbeiten->ButtonOK); },
             [&] {
                 EXPECT_EQ(env->db().scalar(QStringLiteral("select beschreibung1 from dokumente where id = 2")),
                           QVariant(QStringLiteral("Neue Beschreibung")));
             }},
            {"Schließen", alle, [&] { alsNutzer::klicken(d->ButtonOK); }, [&] { EXPECT_EQ(overlayPanel(), nullptr); }},
            {"Anzeigen", alle, [&] { alsNutzer::klicken(d->CornerButtonAnzeigen); }, [] {},
             "Das Dokument kann daher zurzeit nicht angezeigt werden."},
            {"Wieder zuordnen", ohneZuordnung, [&] { alsNutzer::klicken(d->CornerButtonWiederZuordnen); },
             [&] {
                 EXPECT_EQ(env->db().scalar(QStringLiteral("select modul_id from dokumente where id = 3")),
                           QVariant(QString::number(b1)));
             }},
            {"Server konfigurieren", alle, [&] { alsNutzer::klicken(d->CornerButtonServerKonfig); },
             [&] { EXPECT_EQ(overlayPanel(), Frame_Doku_Systemfunktionen->RectangleDialog); }},
            {"Administratorpasswort bestätigen", einstellungen(true),
             [&] { alsNutzer::klicken(Frame_Doku_Einstellungen->CornerButtonPWDOk); },
             [&] {
                 EXPECT_EQ(Frame_Doku_Einstellungen->TabControl1->activeTab(),
                           Frame_Doku_Einstellungen->TabItemFTPVerbindung);
             }},
            {"Verbindung blockieren (SFTP)", einstellungen(false, true),
             [&] { alsNutzer::klicken(Frame_Doku_Einstellungen->CornerButtonVerbBlockieren); }, gesperrt},
            // Last: taken over from the start page, the blocked store ends the run once.
            {"Verbindung blockieren", einstellungen(false),
             [&] { alsNutzer::klicken(Frame_Doku_Einstellungen->CornerButtonBlockierenAusStart); }, gesperrt,
             "Die Zugangsdaten zur Belegablage wurden geändert."},
        };
    };
    for (const auto& [programm, vereinsart] : {std::pair{"KVRKasimo", 10}, std::pair{"KVRLumeno", 60}}) {
        SCOPED_TRACE(programm);
        ausgabeStarten(programm, vereinsart);
        d = Frame_Doku_Master;
        for (const Fall& f : faelle()) {
            SCOPED_TRACE(f.name);
            f.vorher();
            ASSERT_EQ(env->messages().messagesShown, QStringList{});
            const QStringList vorher = zustand();
            {
                FremdeSperre sperre(env->databaseFile());
                ASSERT_TRUE(sperre.gehalten());
                runAsUserAction(f.klick);
                ASSERT_EQ(env->messages().messagesShown.size(), 1)
                    << env->messages().messagesShown.join(u'|').toStdString();
                EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()))
                    << env->messages().messagesShown[0].toStdString();
                EXPECT_EQ(zustand(), vorher);
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
            }
            meldungenLeeren();
            runAsUserAction(f.klick);
            if (f.meldungDanach) {
                ASSERT_EQ(env->messages().messagesShown.size(), 1);
                EXPECT_TRUE(env->messages().messagesShown[0].contains(QString::fromUtf8(f.meldungDanach)))
                    << env->messages().messagesShown[0].toStdString();
            } else {
                EXPECT_EQ(env->messages().messagesShown, QStringList{});
            }
            f.danach();
            meldungenLeeren();
            dokuSeitenSchliessen();
        }
    }
}

// The archive's clicks that write, interrupted by another program that takes
// the data file before their first statement, their second, and so on: each
// time the one message, the list and the edit screen as they were and the
// documents' rows unchanged; once the click runs whole, the change is saved
// and shown.
TEST_F(DokuAbgelehnt, AWritingClickThatIsInterruptedLeavesTheDocumentsAndTheListAsTheyWere)
{
    TFrame_Doku_Master* d = nullptr;
    const auto dokumente = [this] {
        return datenzeilen(env->db(),
                           QStringLiteral("select id, actionflag, modul_id, belegart, beschreibung1, geschaeftspartner, "
                                          "ifnull(gesamtbetrag, ''), ifnull(zahlungsdatum, '') from dokumente order by id"));
    };
    using Fall = AbgelehnterKlick;
    const std::vector<Fall> faelle{
        {"Beleginfo speichern",
         [&] {
             archivOeffnen();
             alsNutzer::klicken(d->RadioButtonOhneEinschraenkung);
             alsNutzer::zeileKlicken(d->StringGrid_Dokumente, 1);
             alsNutzer::klicken(d->CornerButtonBelegBearbeiten);
             alsNutzer::ersetzen(Frame_Doku_Bearbeiten->EditGeschaeftspartner, QStringLiteral("Schulze"));
         },
         [&] { alsNutzer::klicken(Frame_Doku_Bearbeiten->ButtonOK); },
         [&] {
             EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from dokumente where geschaeftspartner = "
                                                       "'Schulze'")),
                       QVariant(1));
             EXPECT_EQ(overlayPanel(), d->RectangleDialog);
         }},
        {"Wieder zuordnen",
         [&] {
             archivOeffnen();
             alsNutzer::klicken(d->RadioButtonOhneZuordnung);
             alsNutzer::zeileKlicken(d->StringGrid_Dokumente, 0);
         },
         [&] { alsNutzer::klicken(d->CornerButtonWiederZuordnen); },
         [&] {
             EXPECT_EQ(env->db().scalar(QStringLiteral("select modul_id from dokumente where id = 3")),
                       QVariant(QString::number(b1)));
             EXPECT_EQ(d->StringGrid_Dokumente->rowCount(), 0);
         },
         true},
    };
    for (const auto& [programm, vereinsart] : {std::pair{"KVRKasimo", 10}, std::pair{"KVRLumeno", 60}}) {
        SCOPED_TRACE(programm);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            ausgabeStarten(programm, vereinsart);
            d = Frame_Doku_Master;
            f.vorher();
            ASSERT_EQ(env->messages().messagesShown, QStringList{});
            const QStringList zeilenVorher = dokumente();
            const auto klick = [&] {
                if (f.frage)
                    env->messages().answers.push_back(QMessageBox::Yes);
                runAsUserAction(f.klick);
                env->messages().answers.clear();
            };
            beiJederAnweisungAbgelehnt(*env, klick, {.daten = dokumente, .zustand = zustand, .nurSperrmeldung = true});
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
            EXPECT_NE(dokumente(), zeilenVorher);
            f.danach();
            meldungenLeeren();
            dokuSeitenSchliessen();
        }
    }
}

} // namespace

// ---- receipts of a bank-assisted entry dropped by a click that writes

#include "BuchungMitSpeicherFixture.h"
#include "evaluation/Unit_Buch_Bank.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

// The bank-assisted entry of each edition with two receipts captured for it
// on the WebDAV test server, one of which has gone from the store since.
// A click that drops the entry in its write removes the receipts' files
// only once that write counts.
class ServerBankBelegAbgelehnt : public BuchungMitSpeicherTest {
protected:
    void ausgabeStarten(const Ausgabe& a)
    {
        buchungsbildschirm(QString::fromLatin1(a.programm), a.vereinsart, a.finanzkonto);
        verzeichnis = dokuSpeicherEinrichten(*env, AktVereinsstammID, SpeicherArt::WebDAV);
        ASSERT_FALSE(verzeichnis.isEmpty());
        bankzeile(1, QStringLiteral("2024-04-02"), -30, QStringLiteral("Müller"));
        bankzeile(2, QStringLiteral("2024-04-03"), 25, QStringLiteral("Meier"));
        bankzeile(3, QStringLiteral("2024-04-04"), -12, QStringLiteral("Schulze"));
    }

    // The bank-assisted entry on the first open line, with its receipts.
    void erfassungMitBelegen()
    {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
        alsNutzer::klicken(b->SB_Buch_Bank);
        ++nr;
        behalten = belegAufnehmen(QStringLiteral("Quittung%1.pdf").arg(nr));
        verschwunden = belegAufnehmen(QStringLiteral("Rechnung%1.pdf").arg(nr));
        ASSERT_TRUE(aufDemSpeicher(behalten) && aufDemSpeicher(verschwunden));
        behaltenDatei = datei(behalten);
        ASSERT_TRUE(QFile::remove(datei(verschwunden)));
        ASSERT_EQ(zeile(behalten).left(1), QStringLiteral("T"));
        ASSERT_EQ(zeile(verschwunden).left(1), QStringLiteral("T"));
        meldungenLeeren();
    }

    // The bank import opened over the entry.
    void importMitBelegen()
    {
        erfassungMitBelegen();
        alsNutzer::klicken(b->SB_Bank_Umsatz);
    }

    QString datei(qint64 beleg)
    {
        return dokuKlubOrdner(verzeichnis, AktVereinsstammID)
            + wert(QStringLiteral("select dateiname_server from dokumente where id = ?"), {beleg}).toString();
    }

    // The files of the store.
    QStringList speicher() const
    {
        return QDir(dokuKlubOrdner(verzeichnis, AktVereinsstammID)).entryList(QDir::Files, QDir::Name);
    }

    // The rows the clicks write, and the files of the store.
    QStringList daten() { return tabellenzeilen(env->db(), {"bankdaten", "dokumente", "sonstige_angaben"}) + speicher(); }

    // What the window shows. The import grid's hidden key column, which the
    // check of pasted lines fills before their write, is no part of it.
    static QStringList fensterOhneSchluessel()
    {
        const QAbstractItemModel* m = Frame_Buch_Bank->StringGrid_Bank->model();
        QHash<QString, QString> ersatz;
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->index(r, TFrame_Buch_Bank::C_Uni).data().toString().isEmpty())
                continue;
            QStringList zeile;
            for (int c = 0; c < m->columnCount(); ++c)
                zeile << m->index(r, c).data().toString();
            const QString ganz = zeile.join(u'|');
            zeile[TFrame_Buch_Bank::C_Uni].clear();
            ersatz.insert(ganz, zeile.join(u'|'));
        }
        QStringList s = fenster();
        for (QString& z : s)
            z = ersatz.value(z, z);
        return s;
    }

    // A camt statement file of one debit on the day.
    QString auszug(const char* tag)
    {
        const QString pfad = dateien.filePath(QStringLiteral("auszug%1.xml").arg(QString::fromLatin1(tag)));
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(QByteArray("<Document><Stmt><Ntry><Amt Ccy=\"EUR\">9.5</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>")
                + tag + "</Dt></BookgDt><ValDt><Dt>" + tag
                + "</Dt></ValDt><RltdPties><Cdtr><Nm>Stadtwerke</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Strom</Ustrd>"
                  "</RmtInf></Ntry></Stmt></Document>\n");
        return pfad;
    }

    // The clicks that drop the entry in their write: "Als manuell markieren",
    // another bank line marked (its question answered "Ja"), a statement
    // file taken over, pasted lines taken over, "Erfassung abbrechen".
    std::vector<AbgelehnterKlick> klicks(const std::function<void()>& danach)
    {
        const auto ja = [this] { env->messages().answers.push_back(QMessageBox::Yes); };
        const auto datei = [this](const QString& pfad) {
            return [this, pfad] {
                env->dialogs().answers.push_back(pfad);
                alsNutzer::klicken(Frame_Buch_Bank->CB_XML_Datei_B);
            };
        };
        const auto danachMit = [danach](std::function<void()> pruefung) {
            return [danach, pruefung] {
                danach();
                pruefung();
            };
        };
        const QString mai = auszug("2024-05-02");
        return {
            {"Als manuell markieren", [this] { erfassungMitBelegen(); },
             [this, ja] {
                 ja();
                 alsNutzer::klicken(b->SB_Bankpos_manuell);
             },
             danachMit([this] {
                 EXPECT_EQ(wert(QStringLiteral("select status from bankdaten where id = 1")).toString(),
                           QStringLiteral("manuell"));
             }),
             false, true},
            // The question comes once the click is done, which leaves the
            // focus in the list, as after "Nein": the page has it there.
            {"Andere Bankzeile",
             [this] {
                 erfassungMitBelegen();
                 alsNutzer::zeileKlicken(b->StringGrid_Bank, b->StringGrid_Bank->selectedRow());
             },
             [this, ja] {
                 ja();
                 // The last line; the entry is on the first open one.
                 alsNutzer::zeileKlicken(b->StringGrid_Bank, 2);
                 // The question comes once the click is done.
                 QCoreApplication::processEvents();
             },
             danachMit([this] { EXPECT_EQ(b->StringGrid_Bank->selectedRow(), 2); }), false, true},
            {"Kontoauszug camt", [this] { importMitBelegen(); }, datei(mai),
             danachMit([this] {
                 EXPECT_EQ(wert(QStringLiteral("select count(*) from bankdaten where datum = '2024-05-02'")).toInt(), 1);
             }),
             false, true},
            {"Eingabe übernehmen",
             [this] {
                 // Date, amount, name and purpose.
                 Frame_Buch_Bank->SpaltenProfilSpeichern(QStringLiteral("01040203"));
                 importMitBelegen();
                 alsNutzer::klicken(Frame_Buch_Bank->CB_CSV_Datei);
                 Frame_Buch_Bank->TextEinfuegen(QStringLiteral("01.07.2024\t-9,99\tStadtwerke\tStrom"));
             },
             [] { alsNutzer::klicken(Frame_Buch_Bank->CB_CSV_Uebernehmen); },
             danachMit([this] {
                 EXPECT_EQ(wert(QStringLiteral("select count(*) from bankdaten where datum = '2024-07-01'")).toInt(), 1);
             }),
             false, true},
            {"Erfassung abbrechen", [this] { erfassungMitBelegen(); },
             [this] { alsNutzer::klicken(b->SB_Erfass_Beenden); },
             danachMit([this] { EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden()); }), false, true},
        };
    }

    QTemporaryDir dateien;
    int nr = 0;
    qint64 behalten = 0;
    QString behaltenDatei;
    qint64 verschwunden = 0;
};

// Each refused round leaves the rows and every file of the store as they
// were, with the one lock message; the round that runs whole marks both
// receipts deleted, removes the file still there after its commit and
// names the one missing, with the data file free. The rounds end once the
// file has gone: the write that follows is the removal's own.
TEST_F(ServerBankBelegAbgelehnt, AClickThatDropsTheEntryRemovesItsReceiptsOnlyOnceItsWriteCounts)
{
    const auto danach = [this] {
        EXPECT_EQ(env->messages().messagesShown,
                  QStringList{QStringLiteral("Folgende Dateien wurden nicht gefunden:\n%1\n\n")
                                  .arg(QFileInfo(datei(verschwunden)).fileName())});
        EXPECT_EQ(zeile(behalten).left(1), QStringLiteral("D"));
        EXPECT_EQ(zeile(verschwunden).left(1), QStringLiteral("D"));
        EXPECT_FALSE(aufDemSpeicher(behalten));
        EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente where actionflag = 'T'")).toInt(), 0);
    };
    for (const Ausgabe& a : kAusgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        // Every message shows with the data file free, not only outside a write.
        env->messages().onMessage = [this](const QString& text) {
            EXPECT_EQ(env->db().transactionDepth(), 0) << text.toStdString();
        };
        schreibklicksPruefen(klicks(danach),
                             {.daten = [this] { return daten(); },
                              .zustand = [] { return fensterOhneSchluessel(); },
                              .nurSperrmeldung = true,
                              .ende = [this] { return !QFile::exists(behaltenDatei); }},
                             true);
        env->messages().onMessage = nullptr;
    }
}

// A write that fails halfway (a trigger refuses to take a receipt from the
// entry) is rolled back with its one message, and no file has left the
// store: the receipts stay with the entry.
TEST_F(ServerBankBelegAbgelehnt, AWriteRolledBackRemovesNoFile)
{
    ausgabeStarten(kAusgaben[0]);
    sperrenSofortMelden(env->db());
    for (const AbgelehnterKlick& f : klicks([] {})) {
        SCOPED_TRACE(f.name);
        f.vorher();
        // The column profile of a file refused stays; the lines and receipts do not.
        const auto stand = [this] { return tabellenzeilen(env->db(), {"bankdaten", "dokumente"}) + speicher(); };
        const QStringList vorher = stand();
        env->db().exec(QStringLiteral("create trigger stoerung before update of actionflag on dokumente when "
                                      "old.actionflag = 'T' begin select raise(abort, 'gestört'); end"));
        if (f.frage)
            env->messages().answers.push_back(QMessageBox::Yes);
        runAsUserAction(f.klick);
        env->db().exec(QStringLiteral("drop trigger stoerung"));
        EXPECT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
        EXPECT_EQ(abweichung(vorher, stand()), QString());
        EXPECT_TRUE(aufDemSpeicher(behalten));
        EXPECT_EQ(zeile(behalten).left(1), QStringLiteral("T"));
        meldungenLeeren();
        env->dialogs().answers.clear();
        // Dropped as the user drops an entry, for the next case.
        ASSERT_TRUE(runAsUserAction([this] { b->ErfassungBeenden(); }));
        meldungenLeeren();
    }
}

// The store refuses to remove the receipt's file once the click's write has
// committed, and another program takes the data file while that is told:
// the write that would mark the rows deleted is refused. Neither row is
// marked deleted: both stay documents without assignment that the archive
// lists, the one whose file is already gone named as such, and the file
// that stayed is still on the store.
TEST_F(ServerBankBelegAbgelehnt, ARemovalThatFailsAndAMarkThatIsRefusedLeaveTheReceiptsInTheArchive)
{
    ausgabeStarten(kAusgaben[0]);
    sperrenSofortMelden(env->db());
    const QString beschreibbar = DokuEinstellungen.Host;
    const QString ohneZuordnung = QString::number(AktVereinsstammID) + QStringLiteral("KEINEZUORDNUNG");
    std::unique_ptr<FremdeSperre> sperre;
    for (const AbgelehnterKlick& f : klicks([] {})) {
        SCOPED_TRACE(f.name);
        f.vorher();
        // The same folder, served read-only.
        DokuEinstellungen.Host = dokuServer().webdavHost(true);
        env->messages().onMessage = [this, &sperre](const QString& text) {
            EXPECT_EQ(env->db().transactionDepth(), 0) << text.toStdString();
            if (!sperre)
                sperre = std::make_unique<FremdeSperre>(env->databaseFile());
        };
        if (f.frage)
            env->messages().answers.push_back(QMessageBox::Yes);
        runAsUserAction(f.klick);
        env->messages().onMessage = nullptr;
        ASSERT_TRUE(sperre && sperre->gehalten());
        sperre.reset();
        DokuEinstellungen.Host = beschreibbar;
        const QStringList m = env->messages().messagesShown;
        EXPECT_TRUE(m.contains(QStringLiteral("Beim Löschen ist ein Fehler aufgetreten, bitte versuchen Sie es "
                                              "nochmal.")))
            << m.join(u'|').toStdString();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_TRUE(m.last().contains(gesperrtMeldung())) << m.last().toStdString();
        EXPECT_TRUE(m.last().contains(QStringLiteral("Rechnung%1.pdf").arg(nr))) << m.last().toStdString();
        EXPECT_EQ(zeile(behalten), QStringLiteral("U ") + ohneZuordnung);
        EXPECT_EQ(zeile(verschwunden), QStringLiteral("U ") + ohneZuordnung);
        EXPECT_TRUE(aufDemSpeicher(behalten));
        EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente where actionflag = 'T'")).toInt(), 0);
        Frame_Doku_Master->RadioButtonOhneZuordnungClick();
        QStringList gelistet;
        for (int r = 0; r < Frame_Doku_Master->StringGrid_Dokumente->rowCount(); ++r)
            gelistet << Frame_Doku_Master->StringGrid_Dokumente->cells(0, r);
        EXPECT_TRUE(gelistet.contains(QString::number(behalten))) << gelistet.join(u' ').toStdString();
        EXPECT_TRUE(gelistet.contains(QString::number(verschwunden))) << gelistet.join(u' ').toStdString();
        meldungenLeeren();
        env->dialogs().answers.clear();
    }
}

} // namespace
