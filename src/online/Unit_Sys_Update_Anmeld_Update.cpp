/*
 * Offers a program update in a modal dialog, downloads the package and hands it to the system for
 * installation. UpdatePruefen reads the version file, picks the page for a mandatory or a
 * recommended update and runs the dialog; the install buttons lead to DownloadUpdate. The
 * checksums and version numbers read first are kept in members, and both the choice of page and
 * the check of the finished download rest on them. UpdateGewaehlt carries the user's decision from
 * the button handlers back to UpdatePruefen.
 */
#include "online/Unit_Sys_Update_Anmeld.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Herstellerkontakt.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QUrl>

// The update host publishes a version file "KVR_Update.json":
//   {"pflicht": 30100, "empfohlen": 30200,
//    "pakete": {"KVRKasimo.deb": "<SHA-256, hex>", "KVRLumeno.deb": "<SHA-256, hex>"}}
// and the packages beside it. A package is taken only over https and only
// when its SHA-256 is the one the version file names.

bool UpdateGewaehlt = false;

namespace update_detail {

// An empty result means that no update host is set; UpdateVersionenLesen and DownloadUpdate test
// for it before they send a request.
QString updateHost()
{
    return Settings::value(QStringLiteral("Server/Updatehost"), QString()).trimmed();
}

QUrl adresse(const QString& datei)
{
    return QUrl(QStringLiteral("https://%1/%2").arg(updateHost(), datei));
}

// Position and size are relative to eltern, not to the dialog; word wrap lets a long sentence use
// the full height given.
TText* text(QWidget* eltern, const QString& t, int x, int y, int w, int h, quint32 farbe, int punkte, bool fett)
{
    auto* l = new TText(eltern, t);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    l->setFontColor(farbe);
    QFont f = l->font();
    f.setPointSize(punkte);
    f.setBold(fett);
    l->setFont(f);
    return l;
}

TCornerButton* knopf(QWidget* eltern, const char* name, const QString& t, int x, int y, int w)
{
    auto* b = new TCornerButton(eltern, t);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 34);
    return b;
}

// Leaves a margin of 16 on each side of the 740 x 312 dialog: 16 + 708 + 16 = 740 and 16 + 280 +
// 16 = 312. A change of the dialog size has to be carried over here.
TRectangle* tafel(QWidget* eltern)
{
    auto* r = new TRectangle(eltern);
    r->setFillColor(Farbe::Weiss);
    r->setShadow(true);
    r->setCornerRadius(6);
    r->setGeometry(16, 16, 708, 280);
    return r;
}

} // namespace update_detail

TForm_Sys_Update_Anmeld::TForm_Sys_Update_Anmeld(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Sys_Update_Anmeld"));
    setWindowTitle(QStringLiteral("Programmupdate"));
    setFixedSize(740, 312);
    setModal(true);
    updateSeitenBauen();
}

TForm_Sys_Update_Anmeld::~TForm_Sys_Update_Anmeld() = default;

// Builds the three pages once, from the constructor; later code only switches between them. The
// buttons must exist before the click handlers are connected at the end.
void TForm_Sys_Update_Anmeld::updateSeitenBauen()
{
    namespace d = update_detail;
    TabControl_Back = new TTabControl(this, false);
    TabControl_Back->setObjectName(QStringLiteral("TabControl_Back"));
    TabControl_Back->setGeometry(0, 0, 740, 312);
    TI_ZwangsUpdate = TabControl_Back->addTab(QStringLiteral("TI_ZwangsUpdate"));
    TI_WahlUpdate = TabControl_Back->addTab(QStringLiteral("TI_WahlUpdate"));
    TI_Updateverlauf = TabControl_Back->addTab(QStringLiteral("TI_Updateverlauf"));

    TRectangle* zwang = d::tafel(TI_ZwangsUpdate);
    d::text(zwang, QStringLiteral("Es liegt ein wichtiges Programmupdate vor. "), 24, 20, 660, 30, Farbe::Dunkelrot, 15,
            true);
    d::text(zwang, QStringLiteral("Um mit dem Programm weiterzuarbeiten, müssen Sie das Update zuerst installieren."), 24,
            64, 660, 44, Farbe::Schwarz, 11, false);
    d::text(zwang,
            QStringLiteral("Um eine korrekte Verarbeitung Ihrer Daten sicherzustellen, wird das Programm beendet, sofern "
                           "Sie das Update nicht installieren."),
            24, 112, 660, 44, Farbe::Schwarz, 11, false);
    // The two buttons fill the panel's width of 708: 24 + 310 ends at 334, the next starts at 350
    // and ends at 684, which leaves 24 on the right as on the left.
    CB_UpdateInstallieren1 = d::knopf(zwang, "CB_UpdateInstallieren1",
                                      QStringLiteral("Update herunterladen und installieren"), 24, 210, 310);
    CB_Abbrechen1 = d::knopf(zwang, "CB_Abbrechen1",
                             QStringLiteral("Update nicht installieren und Programm beenden"), 350, 210, 334);

    TRectangle* wahl = d::tafel(TI_WahlUpdate);
    d::text(wahl, QStringLiteral("Es liegt ein Programmupdate vor."), 24, 20, 660, 30, Farbe::Dunkelrot, 15, true);
    d::text(wahl,
            QStringLiteral("Um sicherzustellen, dass da Programm korrekt arbeitet, empfehlen wir Ihnen das Update zu "
                           "installieren."),
            24, 64, 660, 44, Farbe::Schwarz, 11, false);
    CB_UpdateInstallieren2 = d::knopf(wahl, "CB_UpdateInstallieren2",
                                      QStringLiteral("Update herunterladen und installieren"), 24, 210, 310);
    CB_UpdateAbbrechen2 =
        d::knopf(wahl, "CB_UpdateAbbrechen2", QStringLiteral("Update nicht installieren"), 350, 210, 334);

    TRectangle* verlauf = d::tafel(TI_Updateverlauf);
    d::text(verlauf, QStringLiteral("Das Programm Update wird heruntergeladen, bitte haben Sie Geduld ... "), 24, 20,
            420, 60, Farbe::Dunkelrot, 14, true);
    ProgressBarUpdate = new QProgressBar(verlauf);
    ProgressBarUpdate->setObjectName(QStringLiteral("ProgressBarUpdate"));
    ProgressBarUpdate->setGeometry(24, 120, 420, 24);
    ProgressBarUpdate->setTextVisible(false);
    // This maximum of 100 stays in force until a download reports its size.
    ProgressBarUpdate->setRange(0, 100);
    ProgressBarUpdate->setValue(0);
    CB_Abbrechen_Verlauf = d::knopf(verlauf, "CB_Abbrechen_Verlauf", QStringLiteral("Abbrechen"), 24, 210, 160);
    CB_Abbrechen_Verlauf->hide();
    auto* seite = new TRectangle(verlauf);
    seite->setFillColor(Farbe::Rauchweiss);
    // The side strip sits flush with the panel's right edge, as 468 + 240 = 708; the text and bar
    // on the left end at 24 + 420 = 444 and so stay clear of it.
    seite->setGeometry(468, 0, 240, 280);
    auto* kopf = new TRectangle(seite);
    kopf->setFillColor(Farbe::Dunkelrot);
    kopf->setGeometry(0, 0, 240, 40);
    d::text(kopf, QStringLiteral("Programmupdate"), 14, 6, 212, 28, Farbe::Weiss, 12, true);
    d::text(seite,
            QStringLiteral("Achtung: Es kann vorkommen, dass Ihr Virenscanner oder Ihre Firewall die automatische "
                           "Installation des Updates verhindert."),
            14, 52, 212, 96, Farbe::Schwarz, 10, false);
    d::text(seite,
            QStringLiteral("In diesem Fall können Sie das Update auch im Downloadbereich unserer Homepage %1 "
                           "herunterladen.")
                .arg(Herstellerkontakt().internet),
            14, 152, 212, 96, Farbe::Schwarz, 10, false);

    // Both install buttons share one handler, because the download runs the same way for a
    // mandatory and a recommended update.
    onUserClick(CB_UpdateInstallieren1, this, [this] { CB_UpdateInstallieren1Click(CB_UpdateInstallieren1); });
    onUserClick(CB_UpdateInstallieren2, this, [this] { CB_UpdateInstallieren1Click(CB_UpdateInstallieren2); });
    onUserClick(CB_Abbrechen1, this, [this] { CB_Abbrechen1Click(CB_Abbrechen1); });
    onUserClick(CB_UpdateAbbrechen2, this, [this] { CB_UpdateAbbrechen2Click(CB_UpdateAbbrechen2); });
    TabControl_Back->setActiveTab(TI_WahlUpdate);
}

// The name serves three purposes at once: key in the version file's "pakete", file name on the
// host and file name below Datenpfad. Any Edition other than "E" gets KVRKasimo.deb.
QString TForm_Sys_Update_Anmeld::UpdatePaketname()
{
    return Edition == QLatin1String("E") ? QStringLiteral("KVRLumeno.deb") : QStringLiteral("KVRKasimo.deb");
}

// Returns true when the file names at least one version above 0. That alone offers nothing yet;
// UpdateSeite still compares the versions and looks for the package's checksum.
bool TForm_Sys_Update_Anmeld::UpdateVersionenLesen()
{
    // Cleared before the first possible return, so that a failed read doesn't leave an offer
    // standing from an earlier one.
    m_pflichtversion = 0;
    m_empfohleneVersion = 0;
    m_paketPruefsummen.clear();
    if (update_detail::updateHost().isEmpty())
        return false;
    HttpFetcher::Request anfrage;
    anfrage.url = update_detail::adresse(QStringLiteral("KVR_Update.json"));
    anfrage.timeoutMs = 10000;
    const HttpReply r = httpFetcher().send(anfrage);
    if (!r.ok)
        return false;
    // A body that is not a JSON object ends up as an empty object here, which gives no checksums
    // and versions of 0, and so the result false.
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    const QJsonObject pakete = o.value(QStringLiteral("pakete")).toObject();
    for (auto it = pakete.begin(); it != pakete.end(); ++it) {
        const QString summe = it.value().toString().toLower();
        // A SHA-256 has 32 bytes, hence 64 hex digits. An entry with 63 digits or a stray letter
        // is dropped, and its package then counts as not published. The sums are kept in lower
        // case, which the comparison in DownloadUpdate relies on.
        if (summe.size() == 64 && crypto::fromHex(summe))
            m_paketPruefsummen.insert(it.key(), summe);
    }
    // toInt gives 0 for a missing or non-numeric entry, which means that no such version is
    // demanded.
    m_pflichtversion = o.value(QStringLiteral("pflicht")).toInt();
    m_empfohleneVersion = o.value(QStringLiteral("empfohlen")).toInt();
    return m_pflichtversion > 0 || m_empfohleneVersion > 0;
}

TTabItem* TForm_Sys_Update_Anmeld::UpdateSeite() const
{
    // Only a package the version file vouches for is offered.
    if (!m_paketPruefsummen.contains(UpdatePaketname()))
        return nullptr;
    // The mandatory version is tested first, since an old program is usually below both. With
    // 30100 and 30200 in the file, version 30050 gets the mandatory page, 30150 the optional one
    // and 30200 none.
    if (Programmversion < m_pflichtversion)
        return TI_ZwangsUpdate;
    if (Programmversion < m_empfohleneVersion)
        return TI_WahlUpdate;
    return nullptr;
}

// Returns false when there is nothing to offer or a recommended update was declined. For a
// mandatory update the result is true whatever the user clicked, so true does not prove that a
// package was downloaded.
bool TForm_Sys_Update_Anmeld::UpdatePruefen()
{
    if (!UpdateVersionenLesen())
        return false;
    TTabItem* seite = UpdateSeite();
    if (!seite)
        return false;
    // The flag is global and may still be set from an earlier run, so it is reset before the
    // dialog opens.
    UpdateGewaehlt = false;
    TabControl_Back->setActiveTab(seite);
    // Blocks until a handler closes the dialog; only then is UpdateGewaehlt final.
    exec();
    return seite == TI_ZwangsUpdate || UpdateGewaehlt;
}

void TForm_Sys_Update_Anmeld::CB_UpdateInstallieren1Click(QObject*)
{
    // The page is switched before the download starts, because DownloadUpdate returns only when it
    // has finished or failed.
    TabControl_Back->setActiveTab(TI_Updateverlauf);
    UpdateGewaehlt = true;
    DownloadUpdate();
}

void TForm_Sys_Update_Anmeld::CB_Abbrechen1Click(QObject*)
{
    // The flag needs no reset here: on the mandatory page UpdatePruefen returns true regardless of
    // it.
    close();
}

void TForm_Sys_Update_Anmeld::CB_UpdateAbbrechen2Click(QObject*)
{
    // The flag can be true already at this point, when a download was started, failed and led back
    // to this page.
    UpdateGewaehlt = false;
    close();
}

// Prepares the bar for one download attempt. The size is capped because the bar works with int:
// 3000000000 bytes would become a maximum of 2147483647.
void TForm_Sys_Update_Anmeld::IdHTTP1WorkBegin(qint64 erwartet)
{
    // Without a known size the bar keeps its previous maximum.
    if (erwartet > 0)
        ProgressBarUpdate->setMaximum(static_cast<int>(std::min<qint64>(erwartet, INT_MAX)));
    ProgressBarUpdate->setValue(0);
}

void TForm_Sys_Update_Anmeld::IdHTTP1Work(qint64 bisher)
{
    // The download runs inside a blocking call, so pending events are handled here to let the
    // window repaint.
    QApplication::processEvents();
    // Capped at the maximum; with the size unknown and the maximum still 100, the bar is full from
    // 100 bytes on.
    ProgressBarUpdate->setValue(static_cast<int>(std::min<qint64>(bisher, ProgressBarUpdate->maximum())));
}

void TForm_Sys_Update_Anmeld::IdHTTP1WorkEnd()
{
    ProgressBarUpdate->setValue(0);
}

// Fetches the package in at most two attempts, checks it and passes it on. True means that the
// package matched its checksum and was handed over; every false comes after a message to the user.
bool TForm_Sys_Update_Anmeld::DownloadUpdate()
{
    // The packages of both editions are deleted first, so none is left over from an earlier
    // download or another edition.
    const QString name = UpdatePaketname();
    for (const char* alt : {"KVRKasimo.deb", "KVRLumeno.deb"})
        QFile::remove(Datenpfad + QString::fromLatin1(alt));
    // Makes up for a missing checksum by reading the version file again. If it is still missing,
    // erwartet stays empty and the check after the download rejects the package.
    if (!m_paketPruefsummen.contains(name))
        UpdateVersionenLesen();
    const QString erwartet = m_paketPruefsummen.value(name);
    const QString pfad = Datenpfad + name;
    const QString nachFehler = QStringLiteral(
        "\r\rSie können das Update auch im Downloadbereich unserer Homepage %1 herunterladen.")
                                   .arg(Herstellerkontakt().internet);

    HttpReply r;
    QFile paket(pfad);
    // A fresh HttpReply has to count as not ok, or the loop would not start. The second attempt
    // runs only if the first failed, and Truncate throws away what that one had already written.
    for (int versuch = 0; versuch < 2 && !r.ok; ++versuch) {
        if (!paket.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            messages().showMessage(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: %2")
                                       .arg(pfad, paket.errorString()));
            return false;
        }
        HttpFetcher::Request anfrage;
        anfrage.url = update_detail::adresse(name);
        anfrage.timeoutMs = 30 * 60 * 1000;
        // The body is written straight into the open file, which therefore must stay open until
        // send has returned.
        anfrage.sink = &paket;
        // Declared inside the loop so that each attempt sets up the bar anew with the first
        // progress report; the callback holds a reference to it and must not outlive this pass.
        bool begonnen = false;
        anfrage.progress = [this, &begonnen](qint64 bisher, qint64 gesamt) {
            if (!begonnen) {
                begonnen = true;
                IdHTTP1WorkBegin(gesamt);
            }
            IdHTTP1Work(bisher);
        };
        // Without a host no request is sent, and the empty reply takes the same path as a failed
        // download.
        r = update_detail::updateHost().isEmpty() ? HttpReply{} : httpFetcher().send(anfrage);
        IdHTTP1WorkEnd();
        paket.close();
    }
    // Only a whole package that the version file vouches for is handed to
    // the system.
    QString summe;
    // The file was closed after writing and is opened again for reading, so the sum covers what is
    // really on disk, from the first byte.
    if (r.ok && paket.open(QIODevice::ReadOnly)) {
        summe = crypto::toUpperHex(crypto::sha256(paket)).toLower();
        paket.close();
    }
    // The empty check matters on its own: if the file could not be reopened, summe is empty too
    // and would equal an empty erwartet.
    if (!r.ok || erwartet.isEmpty() || summe != erwartet) {
        QFile::remove(pfad);
        messages().showMessage(
            (r.ok ? QStringLiteral("Das heruntergeladene Update ist nicht vollständig oder nicht das veröffentlichte "
                                   "Paket. Es wurde gelöscht und nicht installiert.")
                  : QStringLiteral("Das Update konnte nicht heruntergeladen werden. Bitte prüfen Sie Ihre "
                                   "Internetverbindung und versuchen Sie es später noch einmal."))
            + nachFehler);
        // Returns to the page the user came from, so that he can retry or decline; if no page
        // applies any more, the optional one is shown.
        TabControl_Back->setActiveTab(UpdateSeite() ? UpdateSeite() : TI_WahlUpdate);
        return false;
    }
    messages().showMessage(
        QStringLiteral("Das Programm wird nun geschlossen und die Installation des Updates gestartet.\r\r"
                       "Es kann vorkommen, dass Ihr Virenscanner oder Ihre Firewall die automatische Installation des "
                       "Updates verhindert. In diesem Fall können Sie das Update auch direkt im Downloadbereich unserer "
                       "Homepage %1 herunterladen.")
            .arg(Herstellerkontakt().internet));
    // Reached only after the checksum matched; accept then ends the exec call in UpdatePruefen.
    messages().openDocument(pfad);
    accept();
    return true;
}
