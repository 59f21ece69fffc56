#pragma once

// Readers of bank statement files: CAMT.052/053, the CSV export of the
// cooperative banks, MT940 and the PayPal statement. They turn a file into
// the texts of the import grid; checking and storing is the import's job.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// Which of the two dates of a movement a reader takes.
enum class BankDatumArt { Buchungstag, Valuta };

// One grid row as the reader writes it.
struct BankDateiZeile {
    QString datum;             // dd.mm.yyyy as read (after the leap-day repair)
    QString betrag;            // German number text as read
    QString empfaenger;
    QString verwendungszweck;
    QString sollHaben;         // "S"/"H"/"s" or empty
};

struct BankDateiErgebnis {
    // Column profile the reader stores for the account before filling the
    // grid; empty when it stopped before that step.
    QString profil;
    QList<BankDateiZeile> zeilen;
    // Name and purpose go through the import's character filter.
    bool filtern = false;
    // Shown instead of running the import; empty: run the import.
    QString fehler;
    // Shown when the import itself fails on these rows.
    QString formatFehler;
};

inline constexpr const char* kBankProfilCamt = "010503020406";
inline constexpr const char* kBankProfilRaiba = "06010702080910110312130405";
inline constexpr const char* kBankProfilSparkasse = "0607010803020910041112";

// Marker of a missing element.
inline constexpr const char* kXmlAttributNichtGefunden = "Attribute nicht gefunden !!!";

// Text of the element `name` in the entry (within `parent` when given), the
// texts of directly repeated elements joined; the marker when missing.
QString Extract_XMLAttribut2(QStringView entry, QStringView name, QStringView parent = {});
// "29.02.yyyy" of a year without leap day becomes "28.02.yyyy"; a text of ten
// characters whose day, month and year are not numbers raises an AppError.
QString Datum29FebruarKorrigieren(const QString& datum);
// The message for a file that cannot be read: 1 cooperative-bank CSV,
// 2 MT940, 3 PayPal.
QString ImportFehlerText(int art);
// The notice of the hidden online-access button.
QString HbciHinweisText();

QString CamtFormatFehlerText();

BankDateiErgebnis BankCamtLesen(const QByteArray& datei, BankDatumArt art);
BankDateiErgebnis BankRaibaCsvLesen(const QByteArray& datei, BankDatumArt art);
BankDateiErgebnis BankMt940Lesen(const QByteArray& datei, BankDatumArt art);
BankDateiErgebnis BankPayPalLesen(const QByteArray& datei);
