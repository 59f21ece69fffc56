#pragma once

// ELSTER files of the VAT advance return and the special prepayment
// ("UST_VA.XML" in the data folder's Tmp folder).

#include "platform/Money.h"
#include "tax/ElsterXml.h"

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;

// The text of the special-prepayment amount for key figure 38.
extern QString Kz38Text;

// One row of the VAT table with its key figures.
struct UStKennzahlZeile {
    int ustVstBem = 0;          // 2: input tax
    QString ustBemKzNum;        // key figure of the base
    Money bemessWert;
    QString ustSteuKzNum;       // key figure of the output tax; empty when none
    QString vstSteuKzNum;       // key figure of the input tax
    Money steuerWert;           // with its stored sign
    int levelSumme = 999;       // 999: in no sum
};

// The rows of the open VAT-table query.
QList<UStKennzahlZeile> UStKennzahlZeilenLesen(Dataset& qu_help);

// kind 1/2: VAT return check/send, 3/4: special prepayment check/send;
// corrected 1: corrected return. The first for periods before 2021.
void WriteUStVAXmlV11(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen);
void WriteUStVAXml(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen);
// The same files as bytes, for the given creation day.
QByteArray UStVAXmlV11Bytes(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen);
QByteArray UStVAXmlBytes(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen);

// The key-figure entries in the order they are written.
QStringList UStVAKennzahlListe(const QList<UStKennzahlZeile>& zeilen);
// Moves the entry of the key figure before the first entry above the limit;
// false when the count of entries changed.
bool MoveKz90Line(QStringList& liste, int keyFigure, int limit);
