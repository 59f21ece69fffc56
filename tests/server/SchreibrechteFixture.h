#pragma once

// A club with its years 2023 and 2024 on the server, its treasurer Erika
// Kasse at workstation A, and what tells the write rights: the lock on the
// server, the marks of what is taken for writing here (the tests of the
// write rights where a period changes, and of a download that the data file
// refuses); and the new year through its sheets (NeuesJahrOnline).

#include "AnmeldungFixture.h"

#include "AlsNutzer.h"
#include "FremdeSperre.h"

#include "online/Unit_Sys_Datensicherung.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <algorithm>
#include <functional>

// After each answer of the server, before the program goes on with it, the
// step runs; for as long as it lives.
class NachJederAntwort : public HttpFetcher {
public:
    explicit NachJederAntwort(std::function<void()> schritt) : m_schritt(std::move(schritt))
    {
        m_echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(this));
    }
    ~NachJederAntwort() override
    {
        // Gives the program its fetcher back; the slot lets go of this one
        // without deleting it, as it is being destroyed already.
        std::unique_ptr<HttpFetcher> echt = std::move(m_echt);
        m_schritt = nullptr;
        setHttpFetcher(std::move(echt)).release();
    }
    HttpReply get(const QUrl& url, const Headers& kopf, int ms) override
    {
        const HttpReply r = m_echt->get(url, kopf, ms);
        if (m_schritt)
            m_schritt();
        return r;
    }
    HttpReply send(const Request& anfrage) override
    {
        const HttpReply r = m_echt->send(anfrage);
        if (m_schritt)
            m_schritt();
        return r;
    }
    void resetConnections() override { m_echt->resetConnections(); }

private:
    std::unique_ptr<HttpFetcher> m_echt;
    std::function<void()> m_schritt;
};

inline const QString kPeriode2024 = QStringLiteral("Buchungsperiode 01.01.2024 - 31.12.2024");
inline const QString kPeriode2023 = QStringLiteral("Buchungsperiode 01.01.2023 - 31.12.2023");
inline const QString kEntzogen = QStringLiteral(
    "Beim Serverabgleich ist ein Fehler aufgetreten. \r\rVermutlich wurden Ihrem Nutzer durch den Administrator die "
    "Schreibrechte entzogen (Code 1787).");
inline const QString kNurLesen = QStringLiteral(
    "\r\rDie Buchungsperiode wird daher nur zum Lesen geöffnet: An diesem Arbeitsplatz können Sie jetzt keine Daten "
    "ändern. Um wieder zu schreiben, melden Sie sich bitte erneut an.");
inline const QString kGespeichertNurLesen =
    QStringLiteral(" wurde vorher auf dem Server gespeichert und bleibt geöffnet, aber nur zum Lesen: An diesem "
                   "Arbeitsplatz können Sie jetzt keine Daten ändern. Um wieder zu schreiben, melden Sie sich bitte "
                   "erneut an.");
// What a save refused after the reset says of the changes made here.
inline const QString kNichtUebertragen =
    QStringLiteral("\r\rIhre Änderungen an folgenden Daten wurden daher nicht auf den Server übertragen: ");
inline const QString kBleibenGespeichert =
    QStringLiteral(" Sie bleiben auf diesem Arbeitsplatz gespeichert; ersetzt der Server sie später durch einen anderen "
                   "Stand, wird vorher eine Sicherung angelegt und Ihnen genannt.");
// The statement that marks a period as taken for writing here, the first
// write once the server names it in the lock.
inline const QString kMarkeGenommen = QStringLiteral("update vereinsstamm set server_version = ? where id = ?");

class Schreibrechte : public AnmeldungAmServer {
protected:
    // The club with its years 2023 and 2024 (`periode`) on the server, and
    // its treasurer Erika Kasse.
    void zweiJahreOnline()
    {
        ASSERT_NO_FATAL_FAILURE(vereinOnline());
        Periode p;
        p.vereinsnummer = verein;
        p.name = QStringLiteral("TSV Abgleich 1920 e.V.");
        p.begin = QDate(2023, 1, 1);
        p.ende = QDate(2023, 12, 31);
        p2023 = periodeOeffnen(p);
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        auto& f = *Form_Sys_Update_Anmeld;
        ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(f.BuchungsdatenAufServerSchreiben(QString::number(p2023)));
        ASSERT_EQ(f.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
        Form_Master->closePeriod();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
        meldungen().clear();
        codes.clear();
    }
    // Logged in at this workstation (A), the year open for writing.
    void angemeldetIn(qint64 jahr)
    {
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        ASSERT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(jahr));
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OKClick(nullptr);
        ASSERT_EQ(AktVereinsstammID, jahr);
        ASSERT_EQ(NurLesen, 2);
        ASSERT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(jahr));
        meldungen().clear();
        codes.clear();
    }
    void zeileWaehlen(qint64 jahr)
    {
        TStringGrid* g = Frame_Sys_Vereine_Verwalten->StringGridPerioden;
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(2, z) == QString::number(jahr)) {
                g->selectRow(z);
                return;
            }
        FAIL() << "Jahr " << jahr << " fehlt in der Jahresauswahl";
    }
    // The lock as the server holds it: its holder and period, or "NULL".
    QString sperre()
    {
        const PgErgebnis e = server.verbinden()->abfrage(
            QStringLiteral("select coalesce(write_nutzer || ' ' || write_vereinsstammid, 'NULL') from online_vereine_xq "
                           "where vereinsnummer = $1"),
            {verein});
        return e.wert(0, 0).toString();
    }
    // The server's version of the year; 0 where it holds none.
    qint64 serverVersion(qint64 jahr)
    {
        return serverZahl(QStringLiteral("select coalesce(max(version_nummer), 0) from online_registrierung_xq where "
                                         "vereinsnummer = $1 and vereinsstamm = $2"),
                          {jahr});
    }
    qint64 serverSpender()
    {
        return serverZahl(QStringLiteral("select version_spender from online_vereine_xq where vereinsnummer = $1"));
    }
    // What this workstation holds as taken for writing: each year whose
    // local number is ahead of the server's or that is marked unsent or
    // written here, and the donors by the same marks.
    QStringList genommen()
    {
        QStringList l;
        Database& db = env->db();
        Dataset q(db);
        q.setSql(QStringLiteral("select id, substr(begin_wj, 1, 4), server_version from vereinsstamm where "
                                "vereinsnummer = ? order by id"));
        q.setParams({verein});
        q.open();
        for (; !q.eof(); q.next()) {
            const qint64 jahr = q.field(0).value().toLongLong();
            const QString name = q.field(1).toString();
            if (q.field(2).value().toLongLong() > serverVersion(jahr))
                l << QStringLiteral("voraus ") + name;
            if (db.scalar(QStringLiteral("select count(*) from ungesendete_perioden where vereinsstamm_id = ?"), {jahr})
                    .toInt()
                > 0)
                l << QStringLiteral("ungesendet ") + name;
            if (db.scalar(QStringLiteral("select count(*) from abgeglichene_perioden where vereinsstamm_id = ? and "
                                         "geschrieben = 1"),
                          {jahr})
                    .toInt()
                > 0)
                l << QStringLiteral("geschrieben ") + name;
        }
        const QVariantList s = db.firstRow(
            QStringLiteral("select version_spender, spender_ungesendet, spender_geschrieben from vereine where "
                           "vereinsnummer = ?"),
            {verein});
        if (s.value(0).toLongLong() > serverSpender() || !s.value(1).isNull() || s.value(2).toInt() == 1)
            l << QStringLiteral("Spender");
        return l;
    }
    void kontoAendern(qint64 jahr, const QString& name)
    {
        env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = ? where vereinsstamm_id = ? and ktonummer = "
                                      "1790"),
                       {name, jahr});
    }
    void spenderAendern(const QString& name)
    {
        env->db().exec(QStringLiteral("update spender set nachname = ? where vereinsnummer = ?"), {name, verein});
    }
    // A, writing, changes to the year through the year chooser; another
    // program takes the data file at the first statement from the one on at
    // which `ab` holds (SperreAb). gesperrt: whether it did.
    void wechselnBeiFremderSperre(qint64 jahr, const std::function<bool(const QString& sql)>& ab, bool& gesperrt)
    {
        Frame_Sys_Vereine_Verwalten->CB_wechselnClick(nullptr);
        ASSERT_TRUE(imJahresauswahl());
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(jahr));
        sperrenSofortMelden(env->db());
        SperreAb fremd(env->db(), env->databaseFile(), ab);
        alsNutzer::klicken(Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OK);
        gesperrt = fremd.genommen();
    }
    // Another workstation's newer version of the year on the server, with
    // the data of the version there.
    void neuerStand(qint64 jahr)
    {
        const qint64 v = serverVersion(jahr);
        auto db = server.verbinden();
        db->abfrage(QStringLiteral("insert into online_datenbestand_xq (vereinsnummer, vereinsstamm, version, "
                                   "art_buchungen_spender, daten) select vereinsnummer, vereinsstamm, version + 1, "
                                   "art_buchungen_spender, daten from online_datenbestand_xq where vereinsnummer = $1 "
                                   "and vereinsstamm = $2 and version = $3 and art_buchungen_spender = 1"),
                    {verein, jahr, v});
        db->abfrage(QStringLiteral("update online_registrierung_xq set version_nummer = version_nummer + 1 where "
                                   "vereinsnummer = $1 and vereinsstamm = $2"),
                    {verein, jahr});
    }
    // Another workstation publishes a newer version of the year: A's
    // download names the year as replaced, and the backup it names holds
    // the change made here.
    void ersetztMitSicherung(qint64 jahr, const QString& periodenname, const QString& aenderung)
    {
        neuerStand(jahr);
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        meldungen().clear();
        ASSERT_TRUE(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer))
            << meldungen().join(u'|').toStdString();
        ASSERT_EQ(meldungen().size(), 1);
        const QString m = meldungen()[0];
        EXPECT_TRUE(m.startsWith(QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem "
                                                "Server ersetzt:\r\r- ")
                                 + periodenname))
            << m.toStdString();
        const QString kopf = QStringLiteral("gesichert in der Datei:\r");
        const QString datei = QDir::fromNativeSeparators(m.mid(m.indexOf(kopf) + kopf.size()).section(u'\r', 0, 0));
        AesStringCipher aes;
        aes.setKey(Form_Verschl_XQ->GK_PASS_OFFLINE(nummer));
        bool enthalten = false;
        BackupLines::fromFile(datei, &aes)->forEach([&](int, const QString& z) {
            enthalten = z.contains(aenderung);
            return !enthalten;
        });
        EXPECT_TRUE(enthalten) << datei.toStdString();
    }
    // Whether the server's newest version of the year (art 1), or of the
    // donors (art 2, year 0), holds the text; with several, one line of it
    // holds all of them.
    bool serverStandEnthaelt(int art, qint64 jahr, const QString& text)
    {
        return serverStandEnthaelt(art, jahr, QStringList{text});
    }
    bool serverStandEnthaelt(int art, qint64 jahr, const QStringList& texte)
    {
        const QByteArray daten =
            server.verbinden()
                ->abfrage(QStringLiteral("select daten from online_datenbestand_xq where vereinsnummer = $1 and "
                                         "vereinsstamm = $2 and art_buchungen_spender = $3 order by version desc "
                                         "limit 1"),
                          {verein, jahr, art})
                .wert(0, 0)
                .toByteArray();
        QTemporaryDir ablage;
        QFile datei(ablage.filePath(QStringLiteral("stand")));
        if (daten.isEmpty() || !datei.open(QIODevice::WriteOnly) || datei.write(daten) != daten.size())
            return false;
        datei.close();
        AesStringCipher aes;
        aes.setKey(Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_1(
            env->db().scalar(QStringLiteral("select schluessel from vereine where vereinsnummer = ?"), {verein}).toString(),
            nummer));
        bool enthalten = false;
        BackupLines::fromFile(datei.fileName(), &aes)->forEach([&](int, const QString& z) {
            enthalten = std::all_of(texte.begin(), texte.end(), [&z](const QString& t) { return z.contains(t); });
            return !enthalten;
        });
        return enthalten;
    }
    QString kontoLokal(qint64 jahr)
    {
        return env->db()
            .scalar(QStringLiteral("select ktobezeichnung from ktoplan where vereinsstamm_id = ? and ktonummer = 1790"),
                    {jahr})
            .toString();
    }
    QString spenderLokal()
    {
        return env->db()
            .scalar(QStringLiteral("select group_concat(nachname) from spender where vereinsnummer = ?"), {verein})
            .toString();
    }
    qint64 lokaleVersion(qint64 jahr)
    {
        return env->db()
            .scalar(QStringLiteral("select server_version from vereinsstamm where id = ?"), {jahr})
            .toLongLong();
    }
    // The administrator resets the lock at another workstation.
    void zurueckgesetzt()
    {
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Administrator")));
        ASSERT_TRUE(Form_Sys_Update_Anmeld->ServerBlockierungZuruecksetzen(nummer));
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        AktVereinsnummer = nummer;
        meldungen().clear();
        codes.clear();
    }

    qint64 p2023 = 0;
};

// The new year through its sheets, as the year management starts it.
class NeuesJahrOnline : public Schreibrechte {
protected:
    void neuesJahrAnlegen(const QString& jahr)
    {
        TFrame_Sys_Verein_anlegen* f = Frame_Sys_Verein_anlegen;
        f->Neues_Jahr_anlegen();
        ASSERT_EQ(overlayPanel(), f->Rect_Registrierung);
        f->EditJahr->setText(jahr);
        f->RBKtoGleich->setChecked(true);
        alsNutzer::klicken(f->CB_OK_2);
        ASSERT_EQ(overlayPanel(), f->Rect_UST_Base) << meldungen().join(u'|').toStdString();
        f->CheckBox_USt->setChecked(false);
        alsNutzer::klicken(f->CB_UST_OK);
    }
    qint64 jahreLokal()
    {
        return env->db()
            .scalar(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = ?"), {verein})
            .toLongLong();
    }
    qint64 jahreAufDemServer()
    {
        return serverZahl(QStringLiteral("select count(*) from online_registrierung_xq where vereinsnummer = $1"));
    }
    // Nothing of the new year made: A stays in the open year under its lock
    // and writes on; the save at the end sends the change made there and
    // gives the lock back without a word.
    void imOffenenJahrGeblieben(const QString& aenderung)
    {
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(jahreLokal(), 1);
        EXPECT_EQ(jahreAufDemServer(), 1);
        EXPECT_EQ(AktVereinsstammID, periode);
        EXPECT_EQ(NurLesen, 2);
        EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(periode));
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
    }
};
