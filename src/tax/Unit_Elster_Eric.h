#pragma once

// Checks and transmissions of ELSTER files through the tax administration's
// client library (see platform/elster/EricBibliothek.h).

#include "platform/elster/EricBibliothek.h"

#include <QString>

class TSaveDialog;

// True when the library is (or already was) loaded.
bool LoadEric();
// The same without the loader's notices; the reason when it cannot load.
bool EricStillLaden(QString& grund);
// Forgets a loaded library (a new installation of the binding).
void EricVergessen();
// The German text of a return code of the library; empty for other codes.
QString EricErrorText(int code);
QString ReadEricBuffer(eric::Puffer puffer);
// The one-line data supplier: the taxpayer's ("U") or the advisor's data.
QString BuildDatenLieferant();
// The file with its TransferHeader; empty on failure.
QString CreateTransferHeader(int test, const QString& xmlFile, int kind);
// Mode 1/2: VAT return check/send, 3/4: special prepayment check/send,
// 5/6: income statement check/send. True when it succeeded.
bool ProcessElsterCase(int mode);
// The PDF the library prints for a mode.
QString ElsterPdfDatei(int mode);
// After a successful run: the success text of a check or a send, then the
// protocol PDF kept under the name the treasurer chooses and opened.
void ElsterProtokollSpeichern(TSaveDialog& dialog, int mode, bool pruefung, const QString& vorschlag);
