// A download from the server that this workstation's own data file refuses
// (another program holds it): the user is told why, what of the server's
// state is here already, and what becomes of the write rights; the lock,
// the marks of what is taken for writing and the rights stay one state, and
// the program goes on. The fixture is SchreibrechteFixture.h.

#include "SchreibrechteFixture.h"

#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "shell/Unit_Sys_Nutzer.h"

namespace {

// The download's first statement on the data file.
const QString kDownloadBeginnt = QStringLiteral("select server_version, version_datum from vereinsstamm where id = ?");
const QString kNichtsErsetzt =
    QStringLiteral("\r\rDaher wurde nichts durch den Stand des Servers ersetzt; Ihre Daten sind unverändert.");

// A works in 2024 and changes to 2023; the save gave the lock of 2024 back,
// then another program takes the data file during the download. A stays in
// 2024 and reads there only, with one message: the data file's refusal,
// what of the server's state came (a newer 2023 of another workstation, in
// the third case), and that 2024 was saved and stays open for reading. No
// lock and no mark is left, and the program goes on.
TEST_F(Schreibrechte, EinDownloadDenDieDateiAbweistLaesstDenJahreswechselNurLesend)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const struct {
        const char* moment;
        bool neues2023;   // another workstation published a newer 2023
        std::function<bool(const QString& sql)> ab;
        QString daten;    // what the message says of the data
    } faelle[] = {
        {"at the download's first statement", false, [](const QString& sql) { return sql == kDownloadBeginnt; },
         kNichtsErsetzt},
        {"at the first write of the newer 2023", true,
         [gestartet = false](const QString& sql) mutable {
             gestartet = gestartet || sql == kDownloadBeginnt;
             return gestartet && sql == QLatin1String("begin");
         },
         kNichtsErsetzt},
        {"once the newer 2023 is in", true,
         [gestartet = false, begonnen = false](const QString& sql) mutable {
             gestartet = gestartet || sql == kDownloadBeginnt;
             begonnen = begonnen || (gestartet && sql == QLatin1String("begin"));
             return begonnen && sql.startsWith(QLatin1String("commit"), Qt::CaseInsensitive);
         },
         QStringLiteral("\r\rDaher wurde der Stand des Servers nur zum Teil übernommen. Bereits ersetzt: ") + kPeriode2023
             + QStringLiteral(". Alles andere ist unverändert und wird beim nächsten Abgleich mit dem Server geladen.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.moment);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        if (f.neues2023)
            neuerStand(p2023);
        const qint64 vorher2023 = lokaleVersion(p2023);
        bool gesperrt = false;
        ASSERT_NO_FATAL_FAILURE(wechselnBeiFremderSperre(p2023, f.ab, gesperrt));
        EXPECT_TRUE(gesperrt);
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(AktVereinsstammID, periode);
        EXPECT_EQ(NurLesen, 1);
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(gesperrtMeldung())) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(f.daten + QStringLiteral("\r\rDie ") + kPeriode2024 + kGespeichertNurLesen))
            << meldungen()[0].toStdString();
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        EXPECT_EQ(genommen(), QStringList());
        EXPECT_FALSE(Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->isEnabled());
        // 2023 is the server's newer version where the message says so, with
        // the stamps of that version; else as it was.
        EXPECT_EQ(lokaleVersion(p2023), f.daten == kNichtsErsetzt ? vorher2023 : serverVersion(p2023));
        Form_Master->closePeriod();
    }
}

// A login whose download of the server's data, or whose users from the
// server, another program's hold on the data file refuses: one message says
// so (the data file, not the server or the internet), the login stops where
// it began, with nothing of the server's state half taken over, and no
// lock of this workstation's is left on the server; another user's stays.
// Once the data file is free, the same login goes through.
TEST_F(Schreibrechte, EineAnmeldungDerenDatenDieDateiAbweistSagtWarum)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    servernutzer(QStringLiteral("Lena Lesen"), crypto::passwordHash(kPasswort, 1000), 1);
    const QString kNutzerGesperrt = QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server übernommen "
                                                   "werden.\r\r")
        + gesperrtMeldung();
    const struct {
        const char* wer;
        QString nutzer;
        bool bernd;          // Bernd writes at workstation B meanwhile
        bool nutzerLaden;    // the data file refuses the users, else the download
        QString anfang;      // the start of the one message
        QString ende;        // its end
    } faelle[] = {
        {"a writer", QStringLiteral("Erika Kasse"), false, false, gesperrtMeldung(), kNichtsErsetzt},
        {"a user with read rights", QStringLiteral("Lena Lesen"), false, false, gesperrtMeldung(), kNichtsErsetzt},
        {"a writer who chose read access while Bernd writes", QStringLiteral("Erika Kasse"), true, false,
         gesperrtMeldung(), kNichtsErsetzt},
        {"a writer whose users are refused", QStringLiteral("Erika Kasse"), false, true, kNutzerGesperrt,
         QStringLiteral("\r\rDie Nutzer dieses Arbeitsplatzes sind unverändert.")},
    };
    auto& u = *Form_Sys_Update_Anmeld;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wer);
        if (f.bernd) {
            ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
            ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        }
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), f.nutzer));
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        const QString vorher = abbild();
        const QString halter = sperrhalter();
        const auto einloggen = [&] {
            anmelden(f.nutzer, kPasswort);
            if (f.bernd) {
                ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Schreibrechte_Vergeben);
                alsNutzer::klicken(Frame_Sys_Nutzer->CB_Zugriff_Lese);
            }
        };
        meldungen().clear();
        codes.clear();
        sperrenSofortMelden(env->db());
        {
            // The users come with the second read of the server's users (the
            // first checks the password).
            bool nutzerGelesen = false;
            EinschubGesetzt einschub;
            einschub->schritte << qMakePair(
                Einschub::liestGenau(QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + nummer),
                [&] { nutzerGelesen = true; });
            SperreAb fremd(env->db(), env->databaseFile(), [&](const QString& sql) {
                return f.nutzerLaden ? nutzerGelesen : sql == kDownloadBeginnt;
            });
            ASSERT_NO_FATAL_FAILURE(einloggen());
            EXPECT_TRUE(fremd.genommen());
        }
        EXPECT_FALSE(codes.contains(100));
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(f.anfang)) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(f.ende)) << meldungen()[0].toStdString();
        EXPECT_EQ(sperrhalter(), halter);
        EXPECT_EQ(abbild(), vorher);
        if (f.bernd) {
            EXPECT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Schreibrechte_Vergeben);
        } else {
            EXPECT_TRUE(amStartbildschirm());
        }

        // The data file is free again: the same login goes through.
        meldungen().clear();
        if (f.bernd)
            alsNutzer::klicken(Frame_Sys_Nutzer->CB_Zugriff_Lese);
        else
            anmelden(f.nutzer, kPasswort);
        EXPECT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(meldungen(), QStringList());
        if (f.bernd) {
            ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
        }
        if (sperrhalter() != QLatin1String("NULL")) {
            ASSERT_EQ(u.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
        }
    }
}

} // namespace
