#include "documents/Unit_Doku_Utils.h"

#include "platform/ui/MessageService.h"

void FehlermeldungAnzeigen(int nummer, const QString& hinweis)
{
    QString text = QStringLiteral("Es ist ein Fehler aufgetreten.\n\nBitte führen Sie die Funktion erneut durch.\n\n"
                                  "Fehlernummer: $Nr$\n\n$Hinweis$\n\nFalls das Problem weiter auftritt, kontaktieren "
                                  "Sie die Hotline der KVR-Software.");
    text.replace(QStringLiteral("$Nr$"), QString::number(nummer));
    text.replace(QStringLiteral("$Hinweis$"), hinweis);
    showMessage(text);
}

void MeldungAnzeigen(const QString& text)
{
    showMessage(text);
}
