/*
 * Maps the reader's error code to a German message, without the position.
 */
#include "platform/text/XmlFehler.h"

#include <QXmlStreamReader>

QString xmlFehlerText(const QXmlStreamReader& xml)
{
    switch (xml.error()) {
    case QXmlStreamReader::NoError:
        return QString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("Der Inhalt endet vorzeitig; er ist unvollständig oder abgeschnitten.");
    case QXmlStreamReader::NotWellFormedError:
        return QStringLiteral("Der Inhalt ist an dieser Stelle kein wohlgeformtes XML.");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("An dieser Stelle steht ein Element, wo nur Text stehen darf.");
    // Passed on as it is, since a fixed sentence would hide the specific reason.
    case QXmlStreamReader::CustomError:
        // Raised by our own code, already in German.
        return xml.errorString();
    }
    // A code not listed above still gets the reader's own text; an empty one would mean no error.
    return xml.errorString();
}
