#include "shell/Unit_Sys_Starten_routine.h"

#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/MessageService.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace starten_routine_detail {

// Hosts are deployment values; empty means the start page is not asked.
QString host(int n)
{
    if (n != 1 && n != 2)
        return QString();
    const QString h = Settings::value(n == 1 ? QStringLiteral("Startmeldung/Host_A") : QStringLiteral("Startmeldung/Host_B"),
                                      QString())
                          .trimmed();
    if (h.isEmpty())
        return h;
    // A name or address with an optional port, nothing that could move the
    // request elsewhere (user part, path, query).
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*"
                       "|\\[[0-9A-Fa-f:.]+\\])(?::[0-9]{1,5})?$"));
    return form.match(h).hasMatch() ? h : QString();
}

QString pfad(int n)
{
    return n == 1 ? QStringLiteral("start_kasimo_mac") : QStringLiteral("kvr_start/start_kasimo_mac");
}

// Each request may take this long, so that an unreachable host cannot hold
// the start.
int zeitlimit()
{
    bool ok = false;
    const int ms = Settings::value(QStringLiteral("Startmeldung/Zeitlimit_ms"), QStringLiteral("5000")).toInt(&ok);
    return ok && ms > 0 ? ms : 5000;
}

HttpReply holen(const QString& schema, int n, const HttpFetcher::Headers& kopf)
{
    const QString h = host(n);
    if (h.isEmpty())
        return {};
    const QUrl url(schema + QStringLiteral("://") + h + u'/' + pfad(n), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    return httpFetcher().get(url, kopf, zeitlimit());
}

// Lines at CR, LF or CR LF; a final line break adds no empty line.
QStringList zeilen(const QString& text)
{
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    QStringList z = text.split(umbruch);
    if (!z.isEmpty() && z.back().isEmpty())
        z.removeLast();
    return z;
}

// Plain http carries its character set in the Content-Type header; without
// one the protocol's default, Latin-1, applies.
QString httpText(const HttpReply& r)
{
    static const QRegularExpression satz(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = satz.match(QString::fromLatin1(r.contentType));
    if (m.hasMatch()) {
        QStringDecoder dekoder(m.captured(1).toLatin1().constData());
        if (dekoder.isValid())
            return dekoder.decode(r.body);
    }
    return QString::fromLatin1(r.body);
}

// Line 6 names a page to open. It is opened only when the reply came over
// https and the line is an absolute https address without blanks or
// characters that a shell would read.
bool seiteOeffnenErlaubt(const QString& zeile, bool ueberHttps)
{
    if (!ueberHttps)
        return false;
    for (const QChar c : zeile)
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringView(u";&|$`<>'\"\\(){}").contains(c))
            return false;
    const QUrl url(zeile, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
        && url.userInfo().isEmpty();
}

} // namespace starten_routine_detail

void StartEinstellungenLaden()
{
    const QString name = executableName();
    QString ordner;
    if (name == QLatin1String("KVRKasimo"))
        ordner = QStringLiteral("/KVR_KS_Data/");
    else if (name == QLatin1String("KVRLumeno"))
        ordner = QStringLiteral("/KVR_LM_Data/");
    if (ordner.isEmpty())
        Settings::clear();
    else
        Settings::load(seams().homeFolder() + ordner);
}

QString StartseiteLadenHttps(int Host)
{
    namespace d = starten_routine_detail;
    const HttpReply r = d::holen(QStringLiteral("https"), Host, {{QByteArray("Pragma"), QByteArray("no-cache")}});
    if (!r.ok || r.body.isEmpty())
        return QString();
    const QStringList z = d::zeilen(QString::fromUtf8(r.body));
    if (z.isEmpty() || !z.first().startsWith(QLatin1String("STATUS")))
        return QString();
    QString text;
    for (const QString& zeile : z)
        text += zeile + u'\n';
    return text;
}

QString StartseiteLadenHttp(int Host)
{
    namespace d = starten_routine_detail;
    const HttpReply r = d::holen(QStringLiteral("http"), Host, {});
    if (!r.ok)
        return QString();
    const QString text = d::httpText(r);
    return text.startsWith(QLatin1String("STATUS")) ? text : QString();
}

bool StartmeldungPruefen()
{
    namespace d = starten_routine_detail;
    bool weiter = true;
    bool ueberHttps = true;
    QString text = StartseiteLadenHttps(1);
    if (text.isEmpty())
        text = StartseiteLadenHttps(2);
    if (text.isEmpty()) {
        ueberHttps = false;
        text = StartseiteLadenHttp(1);
        if (text.isEmpty())
            text = StartseiteLadenHttp(2);
    }
    if (text.isEmpty())
        return true;
    const QStringList z = d::zeilen(text);
    if (z.size() != 7)
        return true;
    if (z[1] == QLatin1String("BEENDEN"))
        weiter = false;
    if (!z[3].isEmpty())
        messages().showMessage(z[3]);
    if (!z[5].isEmpty() && d::seiteOeffnenErlaubt(z[5], ueberHttps))
        messages().openDocument(z[5]);
    return weiter;
}
