#pragma once

#include <QString>

class QXmlStreamReader;

// The reader's error in German, for messages about files and replies from
// outside (the reader's own texts are English). Callers add the file or
// store and the line; empty when the reader has no error.
QString xmlFehlerText(const QXmlStreamReader& xml);
