/*
 * Small checks and notices that other code calls before it goes on with an input or an action. The
 * lookups share the query Qu_Help_kurzoeffnen: each opens it with its own statement, copies what
 * it needs into locals and closes it before returning, so no result may be read from the query
 * afterwards. How a miss is reported differs between them: by a message with a default, an error,
 * a plain false or -1. The other functions work on their argument or on global switches and tell
 * the user why something is changed or refused.
 */
#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/ui/MessageService.h"

// Text without an apostrophe comes back unchanged and without a message. Otherwise the user is
// told first, then every apostrophe is taken out with nothing in its place: "Rock'n'Roll" becomes
// "RocknRoll".
QString TForm_DataCon::ApostrophEntfernen(const QString& text)
{
    if (!text.contains(u'\''))
        return text;
    messages().showMessage(QStringLiteral("Die Eingabe beinhaltet ein Apostroph- Zeichen (').\r\rDieses Zeichen ist "
                                          "an dieser Stelle nicht zulässig und wird daher entfernt."));
    QString ohne = text;
    ohne.remove(u'\'');
    return ohne;
}

QString TForm_DataCon::AlleSonderzeichenEntfernen(const QString& text)
{
    // Each character becomes one blank; the rest of the text is kept whole,
    // however long it is.
    QString ergebnis = text;
    // Replacement is one for one, so the length stays the same and a Windows line end, CR and LF,
    // leaves two blanks.
    for (const QChar zeichen : {QChar(0x0009), QChar(0x000D), QChar(0x000A), QChar(0x0027), QChar(0x008C)})
        ergebnis.replace(zeichen, u' ');
    return ergebnis;
}

// Returns the flag of the account class whose number range contains the account and whose validity
// covers BeginnWJ. Both limits of each range are inclusive. If no class fits or its flag is null,
// the user gets a message and the caller gets 2.
int TForm_DataCon::Checkivwz_aenderbarAenderbar(int konto)
{
    TabOeffnen(Qu_Help_kurzoeffnen,
               QStringLiteral("select * from kontenklassen where vereinsart_id = ? and gueltig_ab <= ? "
                              "and gueltig_bis >= ? and von_kto <= ? and bis_kto >= ?"),
               {Vereinsart, BeginnWJ, BeginnWJ, konto, konto});
    // The test for a row comes first, so the field is only read when there is one.
    const bool unbekannt =
        Qu_Help_kurzoeffnen.eof() || Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("ivwz_aenderbar")).isNull();
    const int wert = unbekannt ? 2 : Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("ivwz_aenderbar")).toInt();
    // Closed before the message appears, so the shared query is not held open while the user reads
    // it.
    Qu_Help_kurzoeffnen.close();
    if (unbekannt)
        messages().showMessage(QStringLiteral("Prüfung ob IVZW änderbar ist fehlgeschlagen"));
    return wert;
}

// Returns the brutto_netto value of the tax key. An unknown key is an error here, not a default.
int TForm_DataCon::Check1Brutto2Netto(qint64 schluesselId)
{
    TabOeffnen(Qu_Help_kurzoeffnen, QStringLiteral("select * from mwstschluessel where id = ?"), {schluesselId});
    // Remembered before closing, because the error is thrown only after the shared query has been
    // closed and its statement cleared.
    const bool gefunden = !Qu_Help_kurzoeffnen.eof();
    const int wert = gefunden ? Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("brutto_netto")).toInt() : 0;
    Qu_Help_kurzoeffnen.close();
    Qu_Help_kurzoeffnen.clearSql();
    if (!gefunden)
        throw AppError(QStringLiteral("Der Umsatzsteuerschlüssel mit der ID %1 wurde nicht gefunden.").arg(schluesselId));
    return wert;
}

// True only for an account of the current AktVereinsstammID with manuel_bebuchbar = 1 and gesperrt
// = 2. False can therefore also mean that the account exists but fails one of these conditions.
bool TForm_DataCon::CheckKontoExistiertOhneMeldung(int konto)
{
    TabOeffnen(Qu_Help_kurzoeffnen,
               QStringLiteral("select * from ktoplan where vereinsstamm_id = ? and manuel_bebuchbar = 1 "
                              "and gesperrt = 2 and ktonummer = ?"),
               {AktVereinsstammID, konto});
    const bool vorhanden = !Qu_Help_kurzoeffnen.eof()
        && Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("ktonummer")).toInt64() == konto;
    Qu_Help_kurzoeffnen.close();
    return vorhanden;
}

// Returns the id of the cost centre number within the current AktVereinsstammID, or -1 if there is
// none; callers must test for -1 before using it as a key.
qint64 TForm_DataCon::CheckKstOhneMeldung(int kstNummer)
{
    TabOeffnen(Qu_Help_kurzoeffnen, QStringLiteral("select * from kstplan where kstnummer = ? and vereinsstamm_id = ?"),
               {kstNummer, AktVereinsstammID});
    // If several rows match, the last one delivered counts.
    Qu_Help_kurzoeffnen.last();
    const qint64 id =
        Qu_Help_kurzoeffnen.isEmpty() ? -1 : Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("id")).toInt64();
    Qu_Help_kurzoeffnen.close();
    return id;
}

// Maps the number to one of two results: 1 for 1 to 999999998, and 99 for anything else, such as
// 0, -5 or 999999999. Text that is not an integer raises an error instead of giving 99.
int TForm_DataCon::GetServerNummer(const QString& text)
{
    bool ok = false;
    const int nummer = text.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("\"%1\" ist keine gültige ganze Zahl.").arg(text));
    return nummer > 0 && nummer <= 999999998 ? 1 : 99;
}

// The code is compared as exact text, so "01" is not "1". Unknown codes give an empty string and
// no error.
QString BereichsBezeichnungen(const QString& code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("ideeller Bereich");
    if (code == QLatin1String("2"))
        return QStringLiteral("Vermögens- verwaltung");
    if (code == QLatin1String("3"))
        return QStringLiteral("Zweck- betrieb");
    if (code == QLatin1String("4"))
        return QStringLiteral("wirtschaftl. Betrieb");
    if (code == QLatin1String("9"))
        return QStringLiteral("Sammel- posten");
    return QString();
}

// Only the value 1 of NurLesen blocks. The function merely reports, so the caller has to stop when
// it gets false.
bool SchreibrechtePruefen()
{
    if (NurLesen != 1)
        return true;
    // With a reason in NurLesenGrund the notice explains the read-only period and inserts that
    // reason; without one it names the login with read rights.
    messages().showMessage(
        QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\r")
        + (NurLesenGrund.isEmpty()
               ? QStringLiteral("Sie können diese Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.")
               : QStringLiteral("Sie können diese Funktion nicht aufrufen, da die Buchungsperiode an diesem "
                                "Arbeitsplatz nur zum Lesen geöffnet ist. ")
                   + NurLesenGrund + QStringLiteral(" Um wieder zu schreiben, melden Sie sich bitte erneut an.")));
    return false;
}

void ElsterNurWindowsMeldung(int art)
{
    // This build has no ELSTER client library: the notice says so and what
    // to do instead.
    const char* gegenstand = art == 1 ? "der Umsatzsteuervoranmeldung"
                             : art == 2 ? "der Sondervorauszahlung"
                             : art == 3 ? "der Anlage EÜR"
                                        : nullptr;
    // Other values of art end here without a notice.
    if (!gegenstand)
        return;
    messages().showMessage(
        QStringLiteral("Sie arbeiten mit der Linux-Version des Buchhaltungsprogramms.\r\r"
                       "Die automatische Übermittlung %1 via ELSTER steht in dieser Version nicht zur Verfügung.\r\r"
                       "Bitte rufen Sie das Formular im Programm mit „Schritt 1“ auf und drucken Sie es aus. "
                       "Anschließend können Sie die Angaben über das ELSTER Portal an das Finanzamt übermitteln "
                       "(https://www.elster.de).")
            .arg(QString::fromUtf8(gegenstand)));
}

// True lets the caller go on and shows nothing; false comes after the notice and means the
// transfer cannot take place.
bool Elster32BitMeldung(int art)
{
    if (MacVersion)
        return true;
    // Only a build for another platform gets here; there is no ELSTER client
    // library in this one either.
    (void)art;
    messages().showMessage(QStringLiteral("Die Übermittlung via ELSTER steht in dieser Programmversion nicht zur "
                                          "Verfügung. Bitte drucken Sie das Formular aus und übermitteln Sie die "
                                          "Angaben über das ELSTER Portal an das Finanzamt."));
    return false;
}
