// The restore question after the treasurer's own work on the booking screen,
// clicked and typed as he does: since the backup one booking added, one
// deleted and one changed. The question counts one of each, the change as
// set back; "Ja" restores after the safety backup, whose question names the
// same three the other way round and which brings every row back.

#include "AlsNutzer.h"
#include "BuchungsFixture.h"
#include "test_sicherung_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/sql/Dataset.h"
#include "shell/Unit_Menu.h"

#include <QDir>
#include <QMessageBox>

namespace {

class RuecksicherungNachBuchungen : public BuchungTest {
protected:
    struct Ausgabe {
        const char* programm;
        int vereinsart;
        int finanzkonto;
    };

    void ausgabeStarten(const Ausgabe& a)
    {
        buchungsbildschirm(QString::fromLatin1(a.programm), a.vereinsart, a.finanzkonto);
        AktNutzer = QStringLiteral("Kassenwart");
        aufwand = aufwandskonto();
        ASSERT_GT(aufwand, 0);
        konto = QStringLiteral("%1 %2").arg(a.finanzkonto).arg(Form_DataCon->GetKtoBezeichnung(AktFinanzkontoID));
    }

    // The time a user takes between two of his actions.
    void spaeter() { env->now = env->now.addSecs(75); }

    void buchungsseite()
    {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
    }

    // A new booking on the expense account, saved, and the entry ended; its
    // id.
    qint64 erfassen(const QString& datum, const QString& betrag)
    {
        spaeter();
        alsNutzer::klicken(b->SB_Buch_Man);
        alsNutzer::ersetzen(b->EditDatum, datum);
        alsNutzer::feldVerlassen();
        alsNutzer::tippen(b->EditBetrag, betrag);
        alsNutzer::feldVerlassen();
        alsNutzer::tippen(b->EditGegenkonto, QString::number(aufwand));
        alsNutzer::feldVerlassen();
        anteilTippen();
        alsNutzer::klicken(b->SB_Buch_Speichern);
        alsNutzer::klicken(b->SB_Erfass_Beenden);
        return wert(QStringLiteral("select max(id) from buchungen where geloescht = 2")).toLongLong();
    }

    void zeileWaehlen(qint64 id)
    {
        TGridView* g = b->StringGrid_Buchungen2;
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(9, z) == QString::number(id))
                alsNutzer::zeileKlicken(g, z);
        ASSERT_EQ(g->cells(9, g->selectedRow()), QString::number(id));
    }

    void loeschen(qint64 id)
    {
        spaeter();
        zeileWaehlen(id);
        env->messages().answers.push_back(QMessageBox::Yes);
        alsNutzer::klicken(b->SB_Buch_loeschen);
    }

    void betragAendern(qint64 id, const QString& betrag)
    {
        spaeter();
        zeileWaehlen(id);
        env->messages().answers.push_back(QMessageBox::Yes);
        alsNutzer::klicken(b->SB_Buch_aender);
        alsNutzer::ersetzen(b->EditBetrag, betrag);
        alsNutzer::feldVerlassen();
        anteilTippen();
        alsNutzer::klicken(b->SB_Buch_Speichern);
    }

    // The backup screen from the side menu, the club saved into the file.
    void sichern(const QString& datei)
    {
        Frame_Menu->SB_Datensicherung->click();
        env->dialogs().answers.push_back(datei);
        alsNutzer::klicken(Frame_Sys_Datensicherung->CornerButtonSichern);
        buchungsseite();
    }

    // The file loaded on the backup screen, its period chosen and the period
    // button clicked; the question asked, answered as given.
    QString periodeLaden(const QString& datei, QMessageBox::StandardButton antwort)
    {
        Frame_Menu->SB_Datensicherung->click();
        env->dialogs().answers.push_back(datei);
        alsNutzer::klicken(Frame_Sys_Datensicherung->CornerButtonHerstellen);
        alsNutzer::zeileKlicken(Frame_Sys_Datensicherung->StringGridJahre, 0);
        env->messages().clear();
        env->messages().answers.push_back(antwort);
        alsNutzer::klicken(Frame_Sys_Datensicherung->CB_Buchungsperiode_laden);
        return env->messages().questions.empty() ? QString() : env->messages().questions[0].text;
    }

    // The list before the question: added, changed and deleted bookings of
    // the account by their dates.
    QString liste(const char* entfaellt, const char* zurueckgesetzt, const char* kommtZurueck) const
    {
        return kEinleitungPeriode
            + QStringLiteral("Entfallen – 1 Buchung, je Finanzkonto:\r- %1: 1 Buchung vom %2\r\r"
                             "Zurückgesetzt – 1 Buchung, seit der Sicherung geändert, je Finanzkonto:\r- %1: 1 "
                             "Buchung vom %3\r\r"
                             "Kommen zurück – 1 Buchung, je Finanzkonto:\r- %1: 1 Buchung vom %4\r\r")
                  .arg(konto, QLatin1String(entfaellt), QLatin1String(zurueckgesetzt), QLatin1String(kommtZurueck))
            + SicherungMeldung::wirdVorherGesichert() + QStringLiteral("\r\r") + kFrageUeberschreiben;
    }

    // Every row of the period's tables that a restore replaces.
    QStringList daten()
    {
        QStringList zeilen;
        for (const char* tabelle : {"buchungen", "ktoplan", "bankdaten", "spenden", "kstplan", "kstbuchungen",
                                    "sonstige_angaben", "dokumente"}) {
            Dataset q(env->db());
            q.setSql(QStringLiteral("select * from %1 where vereinsstamm_id = ? order by rowid")
                         .arg(QLatin1String(tabelle)));
            q.setParams({AktVereinsstammID});
            for (q.open(); !q.eof(); q.next()) {
                QStringList z{QLatin1String(tabelle)};
                for (int i = 0; i < q.fieldCount(); ++i)
                    z << q.field(i).toString();
                zeilen << z.join(u'|');
            }
        }
        zeilen.sort();
        return zeilen;
    }

    int aufwand = 0;
    QString konto;
};

TEST_F(RuecksicherungNachBuchungen, AnAddedADeletedAndAChangedBookingAreCountedOnceEach)
{
    for (const Ausgabe& a : {Ausgabe{"KVRKasimo", 10, 100}, Ausgabe{"KVRLumeno", 60, 1601}}) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        erfassen(QStringLiteral("05.03.2024"), QStringLiteral("-10"));
        const qint64 geloescht = erfassen(QStringLiteral("10.04.2024"), QStringLiteral("-20"));
        const qint64 geaendert = erfassen(QStringLiteral("15.05.2024"), QStringLiteral("-30"));
        const QString sicherung = env->dataFolder() + QStringLiteral("Sicherung.kvrb");
        sichern(sicherung);
        const QStringList gesichert = daten();

        erfassen(QStringLiteral("20.06.2024"), QStringLiteral("-40"));
        loeschen(geloescht);
        betragAendern(geaendert, QStringLiteral("-35"));
        ASSERT_EQ(wert(QStringLiteral("select count(*) from buchungen where geloescht = 2 and betrag_eingabe = -35"))
                      .toInt(),
                  1);
        const QStringList gearbeitet = daten();

        spaeter();
        EXPECT_EQ(periodeLaden(sicherung, QMessageBox::No).toStdString(),
                  liste("20.06.2024", "15.05.2024", "10.04.2024").toStdString());
        EXPECT_EQ(daten(), gearbeitet);

        // Restored; the safety backup names the same bookings the other way
        // round and brings every row back.
        periodeLaden(sicherung, QMessageBox::Yes);
        EXPECT_EQ(daten(), gesichert);
        const QString ordner = env->dataFolder() + QStringLiteral("Backup/");
        const QStringList kopien = QDir(ordner).entryList(QDir::Files);
        ASSERT_EQ(kopien.size(), 1);
        spaeter();
        EXPECT_EQ(periodeLaden(ordner + kopien[0], QMessageBox::Yes).toStdString(),
                  liste("10.04.2024", "15.05.2024", "20.06.2024").toStdString());
        EXPECT_EQ(daten(), gearbeitet);
    }
}

// The case met in use, on one workstation: the treasurer's booking of 05.02.
// is in a backup, then gone (as a download replaces a booking never sent);
// Bernd books 10.02. under the same id and saves. The treasurer's restore of
// the backup names Bernd's booking as dropped, with him, and his own as
// coming back; nothing is called set back. The safety backup's question then
// names the treasurer's own booking without a name.
TEST_F(RuecksicherungNachBuchungen, ABookingAnotherUserSavedUnderTheSameIdIsDroppedAndNamesThatUser)
{
    for (const Ausgabe& a : {Ausgabe{"KVRKasimo", 10, 100}, Ausgabe{"KVRLumeno", 60, 1601}}) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        const QString leer = env->dataFolder() + QStringLiteral("Leer.kvrb");
        sichern(leer);
        const qint64 eigene = erfassen(QStringLiteral("05.02.2024"), QStringLiteral("-102"));
        const QString abgleich = env->dataFolder() + QStringLiteral("Abgleich_1.kvrb");
        sichern(abgleich);
        spaeter();
        periodeLaden(leer, QMessageBox::Yes);
        ASSERT_EQ(wert(QStringLiteral("select count(*) from buchungen where id = %1").arg(eigene)).toInt(), 0);

        AktNutzer = QStringLiteral("Bernd");
        buchungsseite();
        ASSERT_EQ(erfassen(QStringLiteral("10.02.2024"), QStringLiteral("-202")), eigene);
        AktNutzer = QStringLiteral("Kassenwart");
        spaeter();
        const auto liste = [&](const QString& entfaellt, const char* kommtZurueck) {
            return kEinleitungPeriode
                + QStringLiteral("Entfallen – 1 Buchung, je Finanzkonto:\r- %1: 1 Buchung vom %2\r\r"
                                 "Kommen zurück – 1 Buchung, je Finanzkonto:\r- %1: 1 Buchung vom %3\r\r")
                      .arg(konto, entfaellt, QLatin1String(kommtZurueck))
                + SicherungMeldung::wirdVorherGesichert() + QStringLiteral("\r\r") + kFrageUeberschreiben;
        };
        EXPECT_EQ(periodeLaden(abgleich, QMessageBox::Yes).toStdString(),
                  liste(QStringLiteral("10.02.2024, gespeichert von Bernd"), "05.02.2024").toStdString());
        EXPECT_EQ(wert(QStringLiteral("select betrag_eingabe || ' ' || erstell_user from buchungen where id = %1")
                           .arg(eigene))
                      .toString(),
                  QStringLiteral("-102.0 Kassenwart"));

        const QStringList kopien =
            QDir(env->dataFolder() + QStringLiteral("Backup/")).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(kopien.size(), 2);
        spaeter();
        EXPECT_EQ(periodeLaden(env->dataFolder() + QStringLiteral("Backup/") + kopien.last(), QMessageBox::No)
                      .toStdString(),
                  liste(QStringLiteral("05.02.2024"), "10.02.2024").toStdString());
    }
}

} // namespace
