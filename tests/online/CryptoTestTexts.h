#pragma once

#include "platform/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextStream>

// The plain texts every round trip uses: 0, 1, 15, 16, 17 and 1,000 UTF-8
// bytes, and umlauts (16 bytes, a short text, and 1,000 bytes mixed).
inline QList<QString> rundreiseTexte()
{
    QString lang;
    while (lang.toUtf8().size() < 990)
        lang += QStringLiteral("Beitrag Müller 12,50 € ");
    while (lang.toUtf8().size() < 1000)
        lang += u'x';
    return {QString(),
            QStringLiteral("a"),
            QString(15, u'x'),
            QString(16, u'y'),
            QString(17, u'z'),
            QString(1000, u'k'),
            QStringLiteral("ÄÖÜäöüßab"),
            QStringLiteral("Grüße aus Köln"),
            lang};
}

// Length of the AES hex text of a plain text.
inline int aesHexLaenge(const QString& text)
{
    const int n = static_cast<int>(text.toUtf8().size());
    return 2 * (16 + 16 * (n / 16 + 1));
}

// Writes the settings file into the data folder and loads it, as the
// program does at start. Keys are given without their group.
inline void verschluesselungsEinstellungen(const QString& dataFolder, const QMap<QString, QString>& werte)
{
    QFile f(dataFolder + Settings::fileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("settings file");
    QTextStream out(&f);
    out << "[Verschluesselung]\n";
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        out << it.key() << "=\"" << it.value() << "\"\n";
    out.flush();
    f.close();
    Settings::load(dataFolder);
}
