// The store cases against both kinds of store: rclone serves WebDAV over
// https and SFTP on 127.0.0.1, each once more read-only.

#include "DokuFixture.h"

#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_WebDAVClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

const QString Hinweis = QStringLiteral(
    "Es besteht evtl. keine Verbindung zum Onlinespeicher, bitte prüfen Sie Ihre Internetverbindung und das Passwort "
    "des Onlinespeichers (Systemfunktionen / Passwort ändern)");
const QString FalschesPasswort = QStringLiteral("Der Benutzername und/oder das Passwort sind falsch. ") + Hinweis;

class SpeicherTest : public DokuTest, public ::testing::WithParamInterface<SpeicherArt> {
protected:
    void SetUp() override
    {
        DokuTest::SetUp();
        speicherEinrichten(GetParam());
    }

    bool testen(const QString& passwort, const QString& verz, QString& meldung, bool nurLesen = false)
    {
        const bool webdav = GetParam() == SpeicherArt::WebDAV;
        const QString host = webdav ? dokuServer().webdavHost(nurLesen) : QStringLiteral("127.0.0.1");
        if (!webdav && nurLesen) {
            env->messages().answers.push_back(QMessageBox::Yes); // the second server's key
        }
        return VerbindungTesten(host, webdav ? 443 : dokuServer().sftpPort(nurLesen), verz, DokuServer::Benutzer,
                                passwort, meldung);
    }
};

TEST_P(SpeicherTest, TheConnectionTestPassesAndFailsWithThePartsTexts)
{
    const bool webdav = GetParam() == SpeicherArt::WebDAV;
    QString meldung;
    EXPECT_TRUE(testen(DokuServer::Passwort, DokuEinstellungen.ServerVerzeichnis, meldung)) << meldung.toStdString();
    // The write test leaves nothing behind.
    EXPECT_FALSE(QFileInfo::exists(klubOrdner() + QStringLiteral("kvrtestsea")));

    meldung.clear();
    EXPECT_FALSE(testen(QStringLiteral("falsch"), DokuEinstellungen.ServerVerzeichnis, meldung));
    if (webdav)
        EXPECT_EQ(meldung, FalschesPasswort + QStringLiteral("\n\nDetails: \nBenutzer oder Passwort ist nicht korrekt "));
    else
        EXPECT_EQ(meldung, FalschesPasswort);

    // The club folder is made, but not a missing folder above it.
    meldung.clear();
    const QString fehlt = QStringLiteral("/fehlt/unter/KFVFR_%1/").arg(periode);
    EXPECT_FALSE(testen(DokuServer::Passwort, fehlt, meldung));
    EXPECT_EQ(meldung, FalschesPasswort + QStringLiteral("\n\nDetails: \n")
                           + (webdav ? QStringLiteral("Benutzer oder Passwort ist nicht korrekt ")
                                     : QStringLiteral("No such file: opendir ") + fehlt));

    meldung.clear();
    EXPECT_FALSE(testen(DokuServer::Passwort, DokuEinstellungen.ServerVerzeichnis, meldung, true));
    EXPECT_EQ(meldung, QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an."));
}

TEST_P(SpeicherTest, AnUploadIsListedWithItsSizeAndAReplacedFileCountsAsStored)
{
    const QByteArray inhalt = QByteArray("%PDF-1.4 Quittung ") + QByteArray(5000, 'x');
    const QString lokal = datei(QStringLiteral("Quittung.pdf"), inhalt);
    EXPECT_TRUE(DateiHochladen(lokal, QStringLiteral("Quittung_1_1.pdf"), false, {})) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(lesen(klubOrdner() + QStringLiteral("Quittung_1_1.pdf")), inhalt);
    // The same name again replaces the file.
    const QString zweite = datei(QStringLiteral("Quittung2.pdf"), QByteArray("zweiter Stand"));
    EXPECT_TRUE(DateiHochladen(zweite, QStringLiteral("Quittung_1_1.pdf"), false, {}));
    EXPECT_EQ(lesen(klubOrdner() + QStringLiteral("Quittung_1_1.pdf")), QByteArray("zweiter Stand"));

    QStringList liste;
    EXPECT_TRUE(Form_Doku_Datacon->LeseServer(liste, {}, false));
    if (GetParam() == SpeicherArt::WebDAV)
        EXPECT_EQ(liste, (QStringList{QString(), QStringLiteral("QUITTUNG_1_1.PDF")}));
    else
        EXPECT_EQ(liste, QStringList{QStringLiteral("QUITTUNG_1_1.PDF")});

    qint64 groesse = -7;
    QDateTime zugriff, aenderung;
    Form_Doku_Datacon->GetDokumentAttr(QStringLiteral("Quittung_1_1.pdf"), groesse, zugriff, aenderung, false, {});
    EXPECT_EQ(groesse, 13);
    EXPECT_TRUE(zugriff.isValid());
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_P(SpeicherTest, AMissingFileHasNoAttributesAndIsNotDownloadedAsADocument)
{
    qint64 groesse = -7;
    QDateTime zugriff, aenderung;
    Form_Doku_Datacon->GetDokumentAttr(QStringLiteral("fehlt.pdf"), groesse, zugriff, aenderung, false, {});
    EXPECT_EQ(groesse, -7);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Fehlernummer: 7774")));
}

INSTANTIATE_TEST_SUITE_P(BeideSpeicher, SpeicherTest, ::testing::Values(SpeicherArt::WebDAV, SpeicherArt::SFTP),
                         [](const auto& p) { return std::string(speicherName(p.param)); });

} // namespace
