// Local data that the server's state replaces at a download after the
// write lock was reset, and the save of data changed here on top of the
// server's version. The fixture is AnmeldungFixture.h.

#include "AnmeldungFixture.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "shell/Unit_Menu.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/AppError.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct ErsetzungsFall {
    const char* wozu;
    bool genommen;         // this workstation took the period for writing and never sent it
    const char* konto;     // what it named its account 1790 meanwhile, or nullptr
    const char* spender;   // what it named its donor meanwhile, or nullptr
    const char* genannt;   // the lines of the message, or nullptr for none
    bool geoeffnet = false;   // the period opened and evaluated meanwhile
};

class DatenErsetzt : public AnmeldungAmServer, public ::testing::WithParamInterface<ErsetzungsFall> {
protected:
    // The period taken for writing here (as loading it does), changed as
    // the case says, and then no save: the program ended without one, and
    // the administrator reset the write lock at another workstation.
    void genommenUndNichtGesendet(const char* konto = "Nur hier geändert", const char* spender = nullptr,
                                  bool geoeffnet = false)
    {
        auto& f = *Form_Sys_Update_Anmeld;
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna")));
        ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(f.VersionstandVonServerHolenUndLokalEintragen(QString::number(periode)));
        if (geoeffnet) {
            // What loading the period, its chart and the journals' check
            // write there anew.
            AktVereinsstammID = periode;
            Form_DataCon->StatusFinanzKonto_nachtragen();
            Form_DataCon->EigenerKtoPlanNachtragen();
            Form_Buch_Pruefungen->GetPruefungAn(0);
            AktVereinsstammID = 0;
        }
        if (konto)
            env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = ? where vereinsstamm_id = ? and "
                                          "ktonummer = 1790"),
                           {QString::fromUtf8(konto), periode});
        if (spender)
            env->db().exec(QStringLiteral("update spender set nachname = ? where vereinsnummer = ?"),
                           {QString::fromUtf8(spender), verein});
        ASSERT_TRUE(f.ServerBlockierungZuruecksetzen(nummer));
    }
    // Another workstation takes the period for writing and is reset in its
    // turn: the server publishes the period anew under the next number.
    void andererArbeitsplatzZurueckgesetzt()
    {
        auto& f = *Form_Sys_Update_Anmeld;
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
        ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QString::number(periode)), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(f.ServerBlockierungZuruecksetzen(nummer));
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna")));
        AktVereinsnummer = nummer;
        meldungen().clear();
    }
    QString kontoname()
    {
        return env->db()
            .scalar(QStringLiteral("select ktobezeichnung from ktoplan where vereinsstamm_id = ? and ktonummer = 1790"),
                    {periode})
            .toString();
    }
    qint64 lokaleVersion()
    {
        return env->db()
            .scalar(QStringLiteral("select server_version from vereinsstamm where id = ?"), {periode})
            .toLongLong();
    }
    QStringList abgleichSicherungen()
    {
        return QDir(env->dataFolder() + QStringLiteral("Backup"))
            .entryList({QStringLiteral("*_Abgleich*")}, QDir::Files);
    }
};

// The sequence of a lock reset: where nothing of this workstation's
// differs from what it last had in common with the server, the download
// after the reset replaces it quietly and writes no backup; what was
// changed here and never sent is named, kept in the backup the message
// names and then replaced.
TEST_P(DatenErsetzt, NurWasHierAbweichtWirdGesichertUndGenannt)
{
    const ErsetzungsFall& f = GetParam();
    vereinOnline();
    const QString kontoVorher = kontoname();
    if (!f.genommen && f.konto) {
        // Changed here without the period taken for writing (by a version
        // that let it happen).
        env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = ? where vereinsstamm_id = ? and ktonummer "
                                      "= 1790"),
                       {QString::fromUtf8(f.konto), periode});
    }
    if (f.genommen) {
        ASSERT_NO_FATAL_FAILURE(genommenUndNichtGesendet(f.konto, f.spender, f.geoeffnet));
        // The reset publishes the period under the number this workstation
        // took it at: nothing is replaced yet, and the change stays here.
        meldungen().clear();
        EXPECT_TRUE(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(kontoname(), f.konto ? QString::fromUtf8(f.konto) : kontoVorher);
    }
    ASSERT_NO_FATAL_FAILURE(andererArbeitsplatzZurueckgesetzt());

    EXPECT_TRUE(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(kontoname(), kontoVorher);
    // The server's number: each reset published the period anew.
    EXPECT_EQ(lokaleVersion(), f.genommen ? 3 : 2);
    if (!f.genannt) {
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(abgleichSicherungen().isEmpty()) << abgleichSicherungen().join(u',').toStdString();
    } else {
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        const QString m = meldungen()[0];
        EXPECT_TRUE(m.startsWith(QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem "
                                                "Server ersetzt:\r\r")
                                 + QString::fromUtf8(f.genannt)
                                 + QStringLiteral("\r\rDer Stand auf dem Server gilt für alle Arbeitsplätze.")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("der Administrator die Schreibrechte zurückgesetzt hat"))) << m.toStdString();
        // It names the way back as the menu and the backup screen label it.
        const QString zurueck = QStringLiteral("im Menü unter \"%1\" mit \"%2\" zurückladen")
                                    .arg(Frame_Menu->SB_Datensicherung->text(),
                                         Frame_Sys_Datensicherung->CornerButtonHerstellen->text());
        EXPECT_TRUE(m.contains(f.spender ? zurueck
                                       + QStringLiteral("; die Spender laden Sie dort mit \"%1\" zurück.")
                                             .arg(Frame_Sys_Datensicherung->CB_Spender_laden->text())
                                         : zurueck + u'.'))
            << m.toStdString();

        // The backup named lies in the Backup folder and holds the data replaced.
        const QString kopf = QStringLiteral("gesichert in der Datei:\r");
        const QString datei = QDir::fromNativeSeparators(m.mid(m.indexOf(kopf) + kopf.size()).section(u'\r', 0, 0));
        EXPECT_EQ(QFileInfo(datei).absolutePath(),
                  QFileInfo(env->dataFolder() + QStringLiteral("Backup")).absoluteFilePath());
        ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
        AesStringCipher aes;
        aes.setKey(Form_Verschl_XQ->GK_PASS_OFFLINE(nummer));
        const auto zeilen = BackupLines::fromFile(datei, &aes);
        QStringList enthalten;
        zeilen->forEach([&](int, const QString& z) {
            for (const char* geaendert : {f.konto, f.spender})
                if (geaendert && z.contains(QString::fromUtf8(geaendert)))
                    enthalten << QString::fromUtf8(geaendert);
            return true;
        });
        for (const char* geaendert : {f.konto, f.spender})
            if (geaendert) {
                EXPECT_TRUE(enthalten.contains(QString::fromUtf8(geaendert))) << geaendert;
            }
        EXPECT_EQ(zeilen->headLine(3), nummer);
    }

    // Nothing more to replace: no second message, and nothing counts as
    // unsent any more.
    meldungen().clear();
    EXPECT_TRUE(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from ungesendete_perioden")).toInt(), 0);
    EXPECT_TRUE(env->db().scalar(QStringLiteral("select spender_ungesendet from vereine")).isNull());
}

const char* const kUngesendet = " (hier zum Schreiben geöffnet und seitdem nicht auf den Server übertragen)";
const std::string kPeriodeUngesendet = std::string("- Buchungsperiode 01.01.2024 - 31.12.2024") + kUngesendet;
const std::string kBeideUngesendet = kPeriodeUngesendet + "\r- Spender" + kUngesendet;
const std::string kPeriodeHierGeaendert =
    std::string("- Buchungsperiode 01.01.2024 - 31.12.2024 (hier geändert und nicht auf den Server übertragen)");

INSTANTIATE_TEST_SUITE_P(
    Faelle, DatenErsetzt,
    ::testing::Values(ErsetzungsFall{"a copy as this workstation sent it", false, nullptr, nullptr, nullptr},
                      ErsetzungsFall{"taken for writing, nothing changed", true, nullptr, nullptr, nullptr},
                      ErsetzungsFall{"taken for writing, only opened", true, nullptr, nullptr, nullptr, true},
                      ErsetzungsFall{"taken for writing, the period changed", true, "Nur hier geändert", nullptr,
                                     kPeriodeUngesendet.c_str()},
                      ErsetzungsFall{"taken for writing, the period and the donors changed", true,
                                     "Nur hier geändert", "Nur hier gespendet", kBeideUngesendet.c_str()},
                      ErsetzungsFall{"not taken for writing, the period changed all the same", false,
                                     "Nur hier geändert", nullptr, kPeriodeHierGeaendert.c_str()}));

// A change sent at the save is on the server: a reset elsewhere afterwards
// replaces nothing of this workstation's, and its data stay as sent.
TEST_F(DatenErsetzt, NachDemSpeichernGiltDieAenderungAlsGesendet)
{
    vereinOnline();
    auto& f = *Form_Sys_Update_Anmeld;
    ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna")));
    ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f.VersionstandVonServerHolenUndLokalEintragen(QString::number(periode)));
    const auto spenderUngesendet = [&] {
        return env->db().scalar(QStringLiteral("select spender_ungesendet from vereine where vereinsnummer = ?"),
                                {verein});
    };
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from ungesendete_perioden")).toInt(), 1);
    EXPECT_EQ(spenderUngesendet().toInt(), 1);
    env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Gesendet' where vereinsstamm_id = ? and "
                                  "ktonummer = 1790"),
                   {periode});
    AktVereinsstammID = periode;
    OnlineModus = 1;
    NurLesen = 2;
    ASSERT_TRUE(f.OnlineSIcherungSpeichern()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from ungesendete_perioden")).toInt(), 0);
    EXPECT_TRUE(spenderUngesendet().isNull());
    ASSERT_NO_FATAL_FAILURE(andererArbeitsplatzZurueckgesetzt());

    EXPECT_TRUE(f.AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(abgleichSicherungen().isEmpty()) << abgleichSicherungen().join(u',').toStdString();
    EXPECT_EQ(kontoname(), QStringLiteral("Gesendet"));
}

// The save never says that all is on the server while something changed
// here is not: what was changed on top of the server's version goes up even
// where the version numbers do not say so (a copy whose donors were taken
// by a version that left their number at the server's); what was changed on
// top of a version the server no longer holds is not written over another
// workstation's and is named, and stays this workstation's own.
TEST_F(DatenErsetzt, DasSpeichernSendetWasHierGeaendertWurdeOderSagtWarumNicht)
{
    struct Fall {
        const char* wozu;
        bool periode;      // the period changed, else the donors
        bool ueberholt;    // the server holds another workstation's version by now
    };
    const Fall faelle[] = {
        {"donors changed, their number at the server's", false, false},
        {"the period changed, its number at the server's", true, false},
        {"the period changed, the server's version newer", true, true},
        {"donors changed, the server's version newer", false, true},
    };
    auto& u = *Form_Sys_Update_Anmeld;
    const QString periodenVersion =
        QStringLiteral("select version_nummer from online_registrierung_xq where vereinsnummer = $1");
    const QString spenderVersion = QStringLiteral("select version_spender from online_vereine_xq where vereinsnummer = $1");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        vereinOnline();
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna")));
        // The lock names the period, the data here are not marked as taken.
        ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QString::number(periode)), QStringLiteral("in Ordnung"));
        const QString sql = f.periode ? periodenVersion : spenderVersion;
        const qint64 vorher = serverZahl(sql);
        if (f.periode)
            env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Hier geändert' where vereinsstamm_id = "
                                          "? and ktonummer = 1790"),
                           {periode});
        else
            env->db().exec(QStringLiteral("update spender set nachname = 'Hier geändert' where vereinsnummer = ?"),
                           {verein});
        if (f.ueberholt)
            server.verbinden()->abfrage(
                f.periode ? QStringLiteral("update online_registrierung_xq set version_nummer = version_nummer + 1 where "
                                           "vereinsnummer = $1")
                          : QStringLiteral("update online_vereine_xq set version_spender = version_spender + 1 where "
                                           "vereinsnummer = $1"),
                {verein});
        AktVereinsstammID = periode;
        OnlineModus = 1;
        NurLesen = 2;
        meldungen().clear();
        EXPECT_TRUE(u.OnlineSIcherungSpeichern()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));
        if (!f.ueberholt) {
            EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
            EXPECT_EQ(serverZahl(sql), vorher + 1);
            continue;
        }
        EXPECT_EQ(serverZahl(sql), vorher + 1);
        EXPECT_EQ(meldungen(),
                  QStringList{QStringLiteral("Ihre Änderungen an folgenden Daten wurden nicht auf den Server übertragen, "
                                             "weil dort inzwischen ein Stand eines anderen Arbeitsplatzes gespeichert "
                                             "ist, den sie nicht überschreiben dürfen: %1.\r\rSie bleiben auf diesem "
                                             "Arbeitsplatz gespeichert; ersetzt der Server sie später durch seinen "
                                             "Stand, wird vorher eine Sicherung angelegt und Ihnen genannt.")
                                  .arg(f.periode ? QStringLiteral("Buchungsperiode 01.01.2024 - 31.12.2024")
                                                 : QStringLiteral("Spender"))});
        Form_Master->closePeriod();
    }
}

// Donors a workstation does not hold are not named as replaced.
TEST_F(DatenErsetzt, OhneEigeneSpenderWerdenKeineErsetzt)
{
    vereinOnline();
    env->db().exec(QStringLiteral("delete from spender where vereinsnummer = ?"), {verein});
    ASSERT_NO_FATAL_FAILURE(genommenUndNichtGesendet());
    ASSERT_NO_FATAL_FAILURE(andererArbeitsplatzZurueckgesetzt());

    EXPECT_TRUE(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer));
    ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(meldungen()[0].contains(QString::fromStdString(kPeriodeUngesendet) + QStringLiteral("\r\r")))
        << meldungen()[0].toStdString();
    EXPECT_FALSE(meldungen()[0].contains(QStringLiteral("- Spender"))) << meldungen()[0].toStdString();
    EXPECT_FALSE(meldungen()[0].contains(QStringLiteral("die Spender laden Sie"))) << meldungen()[0].toStdString();
    // The server's donors are here now all the same.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from spender where vereinsnummer = ?"), {verein}).toInt(),
              1);
}

// A download whose backup cannot be written replaces nothing: the step
// that asked for it gets the cause, and a login that meets it stops there.
TEST_F(DatenErsetzt, OhneSicherungWirdNichtsErsetzt)
{
    vereinOnline();
    ASSERT_NO_FATAL_FAILURE(genommenUndNichtGesendet());
    ASSERT_NO_FATAL_FAILURE(andererArbeitsplatzZurueckgesetzt());
    const qint64 vorher = lokaleVersion();
    const QString backup = env->dataFolder() + QStringLiteral("Backup");
    QDir(backup).removeRecursively();
    QFile weg(backup);
    ASSERT_TRUE(weg.open(QIODevice::WriteOnly));
    weg.close();

    // The cause goes to the step that asked for the download, which says it
    // once, with what becomes of the write rights; nothing is said before.
    QString m;
    try {
        Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer);
        ADD_FAILURE() << "Die fehlende Sicherung wurde nicht gemeldet.";
    } catch (const AppError& e) {
        m = e.text();
    }
    EXPECT_EQ(kontoname(), QStringLiteral("Nur hier geändert"));
    EXPECT_EQ(lokaleVersion(), vorher);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_TRUE(m.startsWith(QStringLiteral("Die Daten dieses Arbeitsplatzes ließen sich vor dem Abgleich mit dem "
                                            "Server nicht sichern:\r\r")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Backup"))) << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral("\r\rDaher wurde nichts durch den Stand des Servers ersetzt; Ihre Daten "
                                          "sind unverändert.")))
        << m.toStdString();

    // A login here meets it as its download: the one message gives the
    // cause, the login gives the write lock back and stops at the start
    // screen, and the data here are as they were.
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    const QString vorherAbbild = abbild();
    meldungen().clear();
    codes.clear();
    anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    const QString anmeldung = meldungen()[0];
    EXPECT_TRUE(anmeldung.startsWith(QStringLiteral("Die Daten dieses Arbeitsplatzes ließen sich vor dem Abgleich "
                                                    "mit dem Server nicht sichern:\r\r")))
        << anmeldung.toStdString();
    EXPECT_TRUE(anmeldung.contains(QStringLiteral("Backup"))) << anmeldung.toStdString();
    // The lock given back, nothing more is said of it.
    EXPECT_TRUE(anmeldung.endsWith(QStringLiteral("\r\rDaher wurde nichts durch den Stand des Servers ersetzt; Ihre "
                                                  "Daten sind unverändert.")))
        << anmeldung.toStdString();
    EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));
    EXPECT_TRUE(amStartbildschirm());
    EXPECT_FALSE(codes.contains(100));
    EXPECT_EQ(abbild(), vorherAbbild);
    EXPECT_EQ(kontoname(), QStringLiteral("Nur hier geändert"));
}

} // namespace
