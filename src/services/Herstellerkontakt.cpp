/*
 * Reads contact details from the settings with built-in defaults and turns them into labelled
 * lines. The Lumeno details fall back field by field on the maker's, so one of them can be set
 * apart alone.
 */
#include "services/Herstellerkontakt.h"

#include "platform/Settings.h"

Kontaktdaten Herstellerkontakt()
{
    return {Settings::value(QStringLiteral("Hersteller_Internet"), QStringLiteral("www.kvr-software.de")),
            Settings::value(QStringLiteral("Hersteller_EMail"), QStringLiteral("support@kvr-software.de")),
            Settings::value(QStringLiteral("Hersteller_Telefon"), QString())};
}

QStringList Kontaktzeilen(const Kontaktdaten& k, const QList<QPair<Kontaktweg, QString>>& wege)
{
    QStringList zeilen;
    for (const auto& [weg, beschriftung] : wege) {
        const QString wert = (weg == Kontaktweg::Internet ? k.internet
                              : weg == Kontaktweg::EMail  ? k.email
                                                          : k.telefon)
                                 .trimmed();
        // The value was trimmed before this test, so one made of blanks gets no line; the label
        // keeps its own spacing because nothing is put between the two.
        if (!wert.isEmpty())
            zeilen << beschriftung + wert;
    }
    return zeilen;
}

Kontaktdaten LumenoKontakt()
{
    const Kontaktdaten h = Herstellerkontakt();
    // The values fill Kontaktdaten by position: internet, email, telefon.
    return {Settings::value(QStringLiteral("Lumeno_Internet"), h.internet),
            Settings::value(QStringLiteral("Lumeno_EMail"), h.email),
            Settings::value(QStringLiteral("Lumeno_Telefon"), h.telefon)};
}

QString Lernvideoseite()
{
    return QStringLiteral("https://")
        + Settings::value(QStringLiteral("Herstellerseite"), QStringLiteral("www.kvr-software.de"))
        + QStringLiteral("/schulungsvideos/");
}
