/*
 * Formats log lines and writes them to standard error. Both public functions only assemble text;
 * schreiben adds the time, keeps it to one line and writes it under a shared mutex, so any thread
 * may call them.
 */
#include "Protokoll.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace protokoll_detail {

// Lines of several threads never run into each other.
QMutex& sperre()
{
    // Created at the first call, so logging works even during static initialisation.
    static QMutex m;
    return m;
}

void schreiben(const QString& zeile)
{
    // One line each: a line end inside a text would start a false one.
    QString eine = zeile;
    eine.replace(u'\r', u' ').replace(u'\n', u' ');
    // Built before locking, so threads wait only for the output itself.
    const QByteArray bytes = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + eine)
                                 .toUtf8()
        + '\n';
    QMutexLocker l(&sperre());
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace protokoll_detail

void protokollZeile(const QHostAddress& adresse, const QByteArray& aufruf, int status, qint64 verein,
                    const QString& text)
{
    // Missing parts become "-" to keep the fields in place: no address, no call, status 503 and
    // club 12 give "- - 503 Verein 12: " and the text.
    QString zeile = (adresse.isNull() ? QStringLiteral("-") : adresse.toString()) + u' '
        + QString::fromLatin1(aufruf.isEmpty() ? QByteArray("-") : aufruf) + u' ' + QString::number(status);
    if (verein > 0)
        zeile += QStringLiteral(" Verein ") + QString::number(verein);
    protokoll_detail::schreiben(zeile + QStringLiteral(": ") + text);
}

void protokollEreignis(const QString& quelle, const QString& text)
{
    protokoll_detail::schreiben(quelle + QStringLiteral(": ") + text);
}
