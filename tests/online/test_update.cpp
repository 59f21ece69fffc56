// The program update: the dialog's page by the versions of the update
// host's version file, and the download over https, checked against the
// package's SHA-256 before the system's installer gets it.

#include "ProgramEnvironment.h"
#include "TestServers.h"

#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/Settings.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Controls.h"

#include <QBuffer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Gives the same 307200 bytes on each call, so content and checksum can be worked out separately.
// The bytes start 0, 76, 152 and repeat after 253. The product reaches about 2.43 billion, more
// than a signed 32-bit int holds, hence the qsizetype index.
QByteArray paketInhalt()
{
    QByteArray b(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>((i * 7919) % 253);
    return b;
}

// The hash is read from a device, so the bytes are wrapped in a buffer, which must be filled
// before it is opened. The result is lower-case hex, the form the version file gets.
QString pruefsumme(const QByteArray& b)
{
    QBuffer puffer;
    puffer.setData(b);
    puffer.open(QIODevice::ReadOnly);
    return crypto::toUpperHex(crypto::sha256(puffer)).toLower();
}

// Each arg() fills the lowest placeholder still open, so the order of the calls matters. %3 stands
// twice, which gives both packages the same checksum.
QByteArray versionsdatei(int pflicht, int empfohlen, const QString& summe)
{
    return QStringLiteral("{\"pflicht\": %1, \"empfohlen\": %2, \"pakete\": {\"KVRKasimo.deb\": \"%3\", "
                          "\"KVRLumeno.deb\": \"%3\"}}")
        .arg(pflicht)
        .arg(empfohlen)
        .arg(summe)
        .toUtf8();
}

class UpdateTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        form = std::make_unique<TForm_Sys_Update_Anmeld>();
    }
    void TearDown() override
    {
        // The form goes before the fetcher is put back and before the base class clears up, the
        // reverse of SetUp.
        form.reset();
        if (alterAbruf)
            setHttpFetcher(std::move(alterAbruf));
        DataModuleTest::TearDown();
    }
    // Replaces the whole settings file, so values from an earlier call do not linger. The file is
    // closed before the load, or the text might still sit in the write buffer.
    void einstellungen(const QString& host, const QString& stelle)
    {
        QFile f(env->dataFolder() + Settings::fileName());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("[Server]\nUpdatehost=%1\n[TLS]\nZertifizierungsstelle=%2\n").arg(host, stelle).toUtf8());
        f.close();
        Settings::load(env->dataFolder());
    }
    // A version file from a table, without a server.
    void versionen(const QByteArray& datei)
    {
        // Answers any address with status 200 and the same content.
        struct Abruf : HttpFetcher {
            QByteArray inhalt;
            HttpReply get(const QUrl&, const Headers&, int) override
            {
                HttpReply r;
                r.ok = true;
                r.status = 200;
                r.body = inhalt;
                return r;
            }
        };
        auto a = std::make_unique<Abruf>();
        a->inhalt = datei;
        auto alt = setHttpFetcher(std::move(a));
        // Only the fetcher from before the first call is kept. The table test calls this once per
        // row, and later calls get back an earlier Abruf, which must not be restored in TearDown.
        if (!alterAbruf)
            alterAbruf = std::move(alt);
        einstellungen(QStringLiteral("update.kvr.test"), QString());
    }

    std::unique_ptr<TForm_Sys_Update_Anmeld> form;
    std::unique_ptr<HttpFetcher> alterAbruf;
};

TEST_F(UpdateTest, DieSeiteFolgtDenVersionen)
{
    // The table is written around this version: a required version above 30100 forces the update,
    // otherwise a recommended one above it offers it, as 30000 with 30101 does. With another
    // program version the rows would prove nothing, so the test stops here.
    ASSERT_EQ(Programmversion, 30100);
    const QString summe = pruefsumme("x");
    // The page is a pointer to a member, resolved on the form in the loop; nullptr means that no
    // page may be offered.
    const struct {
        QByteArray datei;
        TTabItem* TForm_Sys_Update_Anmeld::*seite;
    } faelle[] = {
        {versionsdatei(30200, 30200, summe), &TForm_Sys_Update_Anmeld::TI_ZwangsUpdate},
        {versionsdatei(30100, 30200, summe), &TForm_Sys_Update_Anmeld::TI_WahlUpdate},
        {versionsdatei(30000, 30101, summe), &TForm_Sys_Update_Anmeld::TI_WahlUpdate},
        {versionsdatei(30100, 30100, summe), nullptr},
        // without a checksum for the edition's package nothing is offered
        {versionsdatei(30200, 30200, QStringLiteral("kaputt")), nullptr},
        {"kein JSON", nullptr},
    };
    for (const auto& f : faelle) {
        versionen(f.datei);
        // The same form reads all rows in turn, so each reading must replace the last result: the
        // fourth row expects no page right after one that had the optional page.
        form->UpdateVersionenLesen();
        EXPECT_EQ(form->UpdateSeite(), f.seite ? (*form).*(f.seite) : nullptr) << f.datei.constData();
    }
    // Without an update host nothing is asked.
    einstellungen(QString(), QString());
    EXPECT_FALSE(form->UpdateVersionenLesen());
}

TEST_F(UpdateTest, NachDemPflichtdialogEndetDasProgrammNachDemWahldialogNurMitUpdate)
{
    versionen(versionsdatei(30200, 30200, pruefsumme("x")));
    // UpdatePruefen returns only once the dialog is closed, so the click is queued beforehand and
    // runs in the dialog's event loop. Called directly, it would come before the dialog is open.
    QTimer::singleShot(0, form.get(), [this] { form->CB_Abbrechen1->click(); });
    EXPECT_TRUE(form->UpdatePruefen());
    EXPECT_TRUE(env->messages().opened.isEmpty());

    versionen(versionsdatei(30100, 30200, pruefsumme("x")));
    QTimer::singleShot(0, form.get(), [this] {
        EXPECT_EQ(form->TabControl_Back->activeTab(), form->TI_WahlUpdate);
        form->CB_UpdateAbbrechen2->click();
    });
    EXPECT_FALSE(form->UpdatePruefen());
    EXPECT_FALSE(UpdateGewaehlt);
    EXPECT_FALSE(form->isVisible());
}

// ---- against an update host on 127.0.0.1

class UpdateHostTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        stelle = std::make_unique<TestAuthority>(ordner.path());
        zertifikat = stelle->serverCertificate(QStringLiteral("update"));
        ASSERT_TRUE(stelle->ok()) << stelle->error().toStdString();
        // Only this subfolder is served, apart from the folder handed to the certificate
        // authority.
        QDir().mkpath(ordner.path() + QStringLiteral("/host"));
    }
    void datei(const QString& name, const QByteArray& inhalt)
    {
        QFile f(ordner.path() + QStringLiteral("/host/") + name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(inhalt);
    }
    // Certificate and key make the server speak https. The settings are written after it is
    // created, because they need its port, and they name the test authority whichever certificate
    // is passed. The caller must keep the returned pointer, as the server belongs to it.
    std::unique_ptr<RcloneServer> starten(const TestAuthority::Certificate& z)
    {
        auto s = std::make_unique<RcloneServer>(QStringLiteral("http"), ordner.path() + QStringLiteral("/host"),
                                                QStringList{QStringLiteral("--cert"), z.cert, QStringLiteral("--key"), z.key},
                                                ordner.path() + QStringLiteral("/cache"));
        einstellungen(s->hostAndPort(), stelle->caFile());
        return s;
    }

    // Declared first and so destroyed last, after the authority that was given its path.
    QTemporaryDir ordner;
    std::unique_ptr<TestAuthority> stelle;
    TestAuthority::Certificate zertifikat;
};

TEST_F(UpdateHostTest, EinGeprueftesPaketWirdErstNachDemKlickGeoeffnet)
{
    const QByteArray paket = paketInhalt();
    datei(QStringLiteral("KVRKasimo.deb"), paket);
    datei(QStringLiteral("KVR_Update.json"), versionsdatei(30100, 30200, pruefsumme(paket)));
    // A package of the other edition left from an earlier attempt goes.
    QFile alt(Datenpfad + QStringLiteral("KVRLumeno.deb"));
    alt.open(QIODevice::WriteOnly);
    alt.write("alt");
    alt.close();
    auto host = starten(zertifikat);
    ASSERT_TRUE(host->running()) << host->error().toStdString();

    ASSERT_TRUE(form->UpdateVersionenLesen());
    ASSERT_EQ(form->UpdateSeite(), form->TI_WahlUpdate);
    form->TabControl_Back->setActiveTab(form->TI_WahlUpdate);
    EXPECT_TRUE(env->messages().opened.isEmpty());
    // A maximum that the download has to overwrite: afterwards it must be the package size,
    // 307200, with the value back at 0.
    form->ProgressBarUpdate->setMaximum(7);
    form->CB_UpdateInstallieren2->click();

    const QString ziel = Datenpfad + QStringLiteral("KVRKasimo.deb");
    EXPECT_TRUE(UpdateGewaehlt);
    EXPECT_EQ(env->messages().opened, QStringList{ziel});
    QFile geladen(ziel);
    ASSERT_TRUE(geladen.open(QIODevice::ReadOnly));
    EXPECT_EQ(geladen.readAll(), paket);
    EXPECT_FALSE(QFile::exists(Datenpfad + QStringLiteral("KVRLumeno.deb")));
    EXPECT_EQ(form->ProgressBarUpdate->maximum(), paket.size());
    EXPECT_EQ(form->ProgressBarUpdate->value(), 0);
    EXPECT_TRUE(env->messages().texts.last().startsWith(
        QStringLiteral("Das Programm wird nun geschlossen und die Installation des Updates gestartet.")));
}

TEST_F(UpdateHostTest, EinVeraendertesPaketWirdGeloeschtUndNichtGeoeffnet)
{
    const QByteArray paket = paketInhalt();
    QByteArray anders = paket;
    // Byte 1000 of the pattern is 100, the letter d, so X really changes it. The length stays the
    // same, which leaves the checksum as the only sign; the version file carries that of the
    // unchanged package.
    anders[1000] = 'X';
    datei(QStringLiteral("KVRKasimo.deb"), anders);
    datei(QStringLiteral("KVR_Update.json"), versionsdatei(30200, 30200, pruefsumme(paket)));
    auto host = starten(zertifikat);
    ASSERT_TRUE(host->running()) << host->error().toStdString();
    ASSERT_TRUE(form->UpdateVersionenLesen());
    form->TabControl_Back->setActiveTab(form->UpdateSeite());
    form->CB_UpdateInstallieren1->click();
    EXPECT_TRUE(env->messages().opened.isEmpty());
    EXPECT_FALSE(QFile::exists(Datenpfad + QStringLiteral("KVRKasimo.deb")));
    EXPECT_TRUE(env->messages().texts.last().startsWith(QStringLiteral(
        "Das heruntergeladene Update ist nicht vollständig oder nicht das veröffentlichte Paket. Es wurde gelöscht")));
    EXPECT_EQ(form->TabControl_Back->activeTab(), form->TI_ZwangsUpdate);
}

TEST_F(UpdateHostTest, EinHostOhneVertrauenswuerdigesZertifikatLiefertNichts)
{
    const QByteArray paket = paketInhalt();
    datei(QStringLiteral("KVRKasimo.deb"), paket);
    datei(QStringLiteral("KVR_Update.json"), versionsdatei(30200, 30200, pruefsumme(paket)));
    // The certificate is signed by itself, while the settings trust the test authority, so the
    // connection fails before any content arrives.
    auto host = starten(stelle->selfSigned(QStringLiteral("fremd")));
    ASSERT_TRUE(host->running()) << host->error().toStdString();
    EXPECT_FALSE(form->UpdateVersionenLesen());
    EXPECT_EQ(form->UpdateSeite(), nullptr);
    // Without a page there is no button to click, so the download is called directly: it must
    // refuse the host on its own, not rely on the version check having failed.
    EXPECT_FALSE(form->DownloadUpdate());
    EXPECT_TRUE(env->messages().opened.isEmpty());
    EXPECT_FALSE(QFile::exists(Datenpfad + QStringLiteral("KVRKasimo.deb")));
    EXPECT_TRUE(env->messages().texts.last().startsWith(
        QStringLiteral("Das Update konnte nicht heruntergeladen werden.")));
}

} // namespace
