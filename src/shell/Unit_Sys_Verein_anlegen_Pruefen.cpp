// The rules a new booking period must satisfy: its begin and end, the
// checks of the club-and-period sheet in their order, the previous period.

#include "shell/Unit_Sys_Verein_anlegen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

#include <cstdlib>

namespace verein_anlegen_pruefen_detail {

// Gives a date the form the messages show, day before month. An invalid date becomes an empty
// text.
QString de(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Reads a date column that holds ISO text. What parseIsoDate does not accept comes back as an
// invalid QDate, so the callers get a date in either case.
QDate iso(const Field& f)
{
    const auto d = parseIsoDate(f.toString());
    return d ? *d : QDate();
}

// The month length follows the year: 10.02.2024 gives 29.02.2024, 10.02.2023 gives 28.02.2023.
QDate monatsende(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace verein_anlegen_pruefen_detail

// Judges number and name first and reports both in one go, then asks the database whether the
// number is still free. True means that the number is in range, unregistered and distinct in its
// last nine digits, and that the name is long enough.
bool TFrame_Sys_Verein_anlegen::VereinsnummerUndNamePruefen(const QString& nummer, const QString& name,
                                                            QWidget* nummerFeld, QWidget* nameFeld)
{
    bool ergebnis = true;
    // A period id holds nine digits of the club number: a longer number
    // would share its periods with another club. Checked before any
    // statement sees the text.
    const std::optional<qint64> zahl = VereinsnummerAusText(nummer);
    // The length and the leading zero are judged on the text, the range on the number. !zahl
    // stands before the two comparisons, which may read *zahl only when it holds a value.
    if (nummer.size() <= 5 || nummer.startsWith(u'0') || !zahl || *zahl < KleinsteVereinsnummer
        || *zahl > GroessteVereinsnummer) {
        showMessageFor(nummerFeld, QStringLiteral("Die eingegebene Vereinsnummer ist nicht korrekt, bitte korrigieren "
                                                  "Sie Ihre Eingabe.\r\rEine Mandantennummer hat 6 bis 9 Ziffern (%1 "
                                                  "bis %2).")
                                       .arg(KleinsteVereinsnummer)
                                       .arg(GroessteVereinsnummer));
        ergebnis = false;
    }
    // Blanks around the name do not count.
    if (name.trimmed().size() <= 2) {
        // After both messages the focus is in the first field refused.
        showMessageFor(ergebnis ? nameFeld : nullptr,
                       QStringLiteral("Der eingegebene Vereinsname ist nicht korrekt, bitte korrigieren Sie Ihre "
                                      "Eingabe.\r\rDer Mandantenname muss mindestens 3 Zeichen haben."));
        ergebnis = false;
    }
    // From here on zahl holds a number in the permitted range, so both queries can bind *zahl.
    if (!ergebnis)
        return false;
    Database& db = Form_DataCon->FDConnection;
    const QVariant gefunden =
        db.scalar(QStringLiteral("select vereinsnummer from vereinsstamm where vereinsnummer = ?"), {*zahl});
    // A valid result means a row was found. One period of the club is enough, since vereinsstamm
    // repeats the club number in each of its periods.
    if (gefunden.isValid()) {
        showMessageFor(nummerFeld, QStringLiteral("Der Verein mit der Nummer ") + QString::number(*zahl)
                                       + QStringLiteral(" ist bereits im Programm registriert. Sie können den Verein "
                                                        "kein zweites Mal anlegen."));
        return false;
    }
    // Clubs of earlier versions may have ten digits.
    const QVariant gleicheIds = db.scalar(
        QStringLiteral("select vereinsnummer from vereinsstamm where vereinsnummer % 1000000000 = ? limit 1"), {*zahl});
    // Example: a registered 1234567890 leaves 234567890 after the modulo, so a new club 234567890
    // is refused although the two numbers differ. The same number registered in full was already
    // answered above with its own message.
    if (gleicheIds.isValid()) {
        showMessageFor(nummerFeld, QStringLiteral("Die Mandantennummer %1 kann nicht verwendet werden: Die "
                                                  "Buchungsperioden eines Mandanten werden über die letzten 9 Ziffern "
                                                  "seiner Nummer geführt, und der bereits registrierte Mandant %2 "
                                                  "endet auf dieselben 9 Ziffern.")
                                       .arg(*zahl)
                                       .arg(gleicheIds.toLongLong()));
        return false;
    }
    return true;
}

// Last day the VAT key figures cover, taken over all rows of mwstkennzahlen. An empty table makes
// max() null, and the result is then an invalid date, which the callers must test before they
// compare.
QDate ReferenzdatenEnde()
{
    const std::optional<QDate> bis = parseIsoDate(
        Form_DataCon->FDConnection.scalar(QStringLiteral("select max(gueltig_bis) from mwstkennzahlen")).toString());
    return bis ? *bis : QDate();
}

// Builds the refusal for a period that begins too late. It asks for the end of the reference data
// itself, so missing key figures get a text of their own instead of one with an empty date.
QString ReferenzdatenEndeMeldung(const QDate& beginn)
{
    using verein_anlegen_pruefen_detail::de;
    const QDate ende = ReferenzdatenEnde();
    if (!ende.isValid())
        return QStringLiteral("Es kann kein Buchungsjahr angelegt werden: Die Referenzdaten dieser Programmversion "
                              "(Umsatzsteuerschlüssel und -kennzahlen) fehlen in der Datenbank.");
    return QStringLiteral("Ein Buchungsjahr ab dem %1 kann mit dieser Programmversion nicht angelegt werden. Die "
                          "Referenzdaten dieser Version (Umsatzsteuerschlüssel und -kennzahlen) enden mit dem "
                          "%2.\r\rBuchungsjahre, die später beginnen, lassen sich erst mit einer Programmversion "
                          "anlegen, deren Referenzdaten sie abdecken.")
        .arg(de(beginn), de(ende));
}

// The current year, lowered to the last year of the reference data when they end earlier. With
// data up to 31.12.2025 and a current date in 2026 it gives 2025; without reference data it stays
// at the current year, and the refusal is left to EingabenPruefen.
int VorgeschlagenesBuchungsjahr()
{
    const int jahr = currentDate().year();
    const QDate bis = ReferenzdatenEnde();
    return bis.isValid() && bis.year() < jahr ? bis.year() : jahr;
}

void TFrame_Sys_Verein_anlegen::CB_WJ_festlegenClick(QObject*)
{
    using namespace verein_anlegen_pruefen_detail;
    // An empty field becomes a visible 0 before it is read as a club number.
    if (EditVereinsnummer->text().isEmpty())
        EditVereinsnummer->setText(QStringLiteral("0"));
    // A text that is no club number has no periods.
    const std::optional<qint64> nummer = VereinsnummerAusText(EditVereinsnummer->text());
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by periode asc"),
                             {nummer ? QVariant(*nummer) : QVariant(qint64(-1))});
    // The rows are sorted by period, so the last one is the latest. If eof holds here, the club is
    // taken to have no period yet, which is also the case for the -1 bound in place of an
    // unreadable number.
    q.last();
    QDate beginn;
    QDate ende;
    if (q.eof()) {
        // Text that is not a number gives 0, falls outside 2000 to 2199 and so leads to the
        // suggested year.
        const int eingabe = EditJahr->text().toInt();
        const int jahr = eingabe >= 2000 && eingabe <= 2199 ? eingabe : VorgeschlagenesBuchungsjahr();
        beginn = QDate(jahr, 1, 1);
        ende = QDate(jahr, 12, 31);
    } else {
        // The proposal continues the latest period without a gap. An end of 30.06.2023 gives
        // 01.07.2023 as the begin; 360 days later is 24.06.2024, whose month end is 30.06.2024.
        // Being a few days short of a full year keeps the sum inside the twelfth month, in leap
        // years too.
        const QDate letztesEnde = iso(q.fieldByName(QStringLiteral("ende_wj")));
        const QDate tagDanach = letztesEnde.addDays(1);
        beginn = QDate(tagDanach.year(), tagDanach.month(), 1);
        ende = monatsende(letztesEnde.addDays(360));
    }
    q.close();
    DateEdit_Wj_Beginn->setDate(beginn);
    DateEdit_Wj_Ende->setDate(ende);
    // Showing this panel is more than display: PeriodennummerErmitteln, EingabenPruefen and the
    // writing methods take the period from the two date fields while it is not hidden, and from
    // EditJahr otherwise. The dates are therefore set first.
    Rec_Wirtschaftsjahr->show();
    Rec_Wirtschaftsjahr->raise();
}

// Moves the begin to the first of its month, 15.03.2024 to 01.03.2024. The period number holds
// just year and month, so the day has to be fixed.
void TFrame_Sys_Verein_anlegen::DateEdit_Wj_BeginnExit(QObject*)
{
    const QDate d = DateEdit_Wj_Beginn->date();
    if (d.day() != 1) {
        showMessage(QStringLiteral("Als Startdatum ist nur der Monatsanfang zulässig. Der Beginn des Buchungsjahres wird "
                                   "auf den ersten des eingegebenen Monats zurückgesetzt."));
        DateEdit_Wj_Beginn->setDate(QDate(d.year(), d.month(), 1));
    }
}

// Counterpart for the end: 10.02.2024 becomes 29.02.2024. Whole months at both ends let the next
// period begin on the first day after this one.
void TFrame_Sys_Verein_anlegen::DateEdit_WJ_EndeExit(QObject*)
{
    const QDate d = DateEdit_Wj_Ende->date();
    const QDate ende = verein_anlegen_pruefen_detail::monatsende(d);
    if (d != ende) {
        showMessage(QStringLiteral("Als Enddatum ist nur das Monatsende zulässig. Das Ende des Buchungsjahres wird auf "
                                   "den letzten Tag des ausgewählten Monats abgeändert."));
        DateEdit_Wj_Ende->setDate(ende);
    }
}

// Year times 100 plus the month of the begin: 01.07.2024 gives 202407, the plain year 2024 gives
// 202401. Two periods of a club that begin in the same month would get the same number; the
// overlap check in EingabenPruefen refuses such a pair.
int TFrame_Sys_Verein_anlegen::PeriodennummerErmitteln() const
{
    if (!Rec_Wirtschaftsjahr->isHidden()) {
        const QDate b = DateEdit_Wj_Beginn->date();
        return b.year() * 100 + b.month();
    }
    return EditJahr->text().toInt() * 100 + 1;
}

// Checks 1 and 2 both run, so both can report; each later one needs the earlier ones passed.
// Besides the result it leaves two things behind for TabelleSchreiben: the date fields filled from
// the year, and VorperiodenID, which decides how the period is written. It therefore has to run
// again after any change of the input.
bool TFrame_Sys_Verein_anlegen::EingabenPruefen(bool uebernahmeGewuenscht)
{
    using namespace verein_anlegen_pruefen_detail;
    const bool wirtschaftsjahr = !Rec_Wirtschaftsjahr->isHidden();
    const int index = ComboBoxKontenplan->currentIndex();
    const QString plan = ComboBoxKontenplan->currentText();
    bool ergebnis = true;

    // 1. SKR42 only from 2021 on.
    if (plan.contains(QLatin1String("SKR42"))) {
        // A year field without a number counts as 0 and is refused here as well.
        const int jahr = wirtschaftsjahr ? DateEdit_Wj_Beginn->date().year() : EditJahr->text().toInt();
        if (jahr <= 2020) {
            showMessageFor(ComboBoxKontenplan,
                           QStringLiteral("Der Kontenplan SKR42 kann erst ab dem Jahr 2021 ausgewählt werden."));
            ergebnis = false;
        }
    }
    // 2. A chart chosen. The take-over item only counts while the take-over
    // group is shown: with a new chart wanted it names no chart variant.
    if (index <= 0
        && (plan != QStringLiteral("Kontenplan und Schlussbestände aus Vorjahr übernehmen") || Rec_ktoPlan->isHidden())) {
        // Index -1 (nothing chosen) and the first entry both count as no chart.
        showMessageFor(ComboBoxKontenplan,
                       QStringLiteral("Bitte wählen Sie im Feld Kontenplan einen gültigen Kontenplan aus."));
        ergebnis = false;
    }
    // 3. A chart without area split only when really wanted.
    if (ergebnis && Edition == QLatin1String("V") && index >= 3) {
        // The question goes by the position in the list, so a new order of the combo box entries
        // changes which charts it is asked for. No is the default button, and closing the question
        // without a Yes ends the check.
        const auto antwort = messages().ask(
            QStringLiteral("Achtung: Dieser Kontenplan bietet keine Möglichkeit der prozentualen "
                           "Vereinsbereichszuordnung auf Buchungsebene.\r\rDies stellt beim späteren Buchen eventuell "
                           "einen erheblichen Mehraufwand dar.\r\rSie sollten diesen Kontenplan daher nur nutzen, wenn "
                           "Sie die Buchungsdaten anschließend nach DATEV übernehmen möchten oder wenn Sie zwingend "
                           "einen DATEV Kontenplan (SKR42/SKR49) einsetzen müssen.\r\rMöchten Sie fortfahren und "
                           "diesen Kontenplan nutzen?"),
            MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (antwort != QMessageBox::Yes)
            ergebnis = false;
    }
    // 4. Year and length.
    if (ergebnis) {
        if (!wirtschaftsjahr) {
            const int jahr = EditJahr->text().toInt();
            if (jahr < 2000 || jahr > 2199) {
                showMessageFor(EditJahr,
                               QStringLiteral("Das eingegebene Jahr ist ungültig. Bitte korrigieren Sie Ihre Eingabe."));
                ergebnis = false;
            } else {
                // The hidden date fields take over the plain year, so the checks below read the
                // period from one place in both modes.
                DateEdit_Wj_Beginn->setDate(QDate(jahr, 1, 1));
                DateEdit_Wj_Ende->setDate(QDate(jahr, 12, 31));
            }
        } else if (std::abs(DateEdit_Wj_Beginn->date().daysTo(DateEdit_Wj_Ende->date())) > 370) {
            // A full year from first to last day spans 364 or 365 days, thirteen whole months at
            // least 392; the limit of 370 lies between. The absolute value also catches an end far
            // before the begin.
            showMessageFor(DateEdit_Wj_Beginn,
                           QStringLiteral("Ein Buchungsjahr kann maximal 12 Monate haben. Bitte prüfen Sie nochmals "
                                          "die Angaben in den Feldern \"Beginn des Buchungsjahres\" und \"Ende des "
                                          "Buchungsjahres\"."));
            ergebnis = false;
        }
    }
    // Read after check 4, which may just have set both fields.
    const QDate beginn = DateEdit_Wj_Beginn->date();
    const QDate ende = DateEdit_Wj_Ende->date();
    // Where the user sets the period: its begin, or the year.
    QWidget* const zeitraumFeld = wirtschaftsjahr ? static_cast<QWidget*>(DateEdit_Wj_Beginn) : EditJahr;
    const std::optional<qint64> nummer = VereinsnummerAusText(EditVereinsnummer->text());
    const QVariant nummerParam = nummer ? QVariant(*nummer) : QVariant(qint64(-1));
    Dataset& q = Form_DataCon->Qu_Help;
    // 5. No overlap with another period of the club.
    if (ergebnis) {
        Form_DataCon->TabOeffnen(q,
                                 QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by periode asc"),
                                 {nummerParam});
        for (; !q.eof(); q.next()) {
            const QDate pBeginn = iso(q.fieldByName(QStringLiteral("begin_wj")));
            const QDate pEnde = iso(q.fieldByName(QStringLiteral("ende_wj")));
            // Both ends belong to a period, so two periods are apart only if one begins after the
            // other has ended. Against 01.01.2024 to 31.12.2024 a begin on 01.01.2025 passes,
            // while 01.07.2024 to 30.06.2025 is refused.
            if (!(beginn > pEnde) && !(ende < pBeginn)) {
                showMessageFor(zeitraumFeld,
                               QStringLiteral("Sie beabsichtigen, die Buchungsperiode vom ") + de(beginn)
                                   + QStringLiteral(" bis ") + de(ende) + QStringLiteral(" anzulegen.")
                                   + QStringLiteral("\r") + QStringLiteral("\r")
                                   + QStringLiteral("Dies ist nicht möglich, da bereits eine Buchungsperiode mit dem "
                                                    "Zeitraum ")
                                   + de(pBeginn) + QStringLiteral(" bis ") + de(pEnde) + QStringLiteral(" angelegt ist.")
                                   + QStringLiteral("\r") + QStringLiteral("\r")
                                   + QStringLiteral("Es können im Programm keine Buchungsperioden angelegt werden, die "
                                                    "sich zeitlich überschneiden."));
                ergebnis = false;
                // One message is enough even if several periods overlap.
                break;
            }
        }
        // Check 8 opens the same shared dataset again.
        q.close();
    }
    // 6. Begin before end.
    if (ergebnis && !(beginn < ende)) {
        // Equal dates are refused too.
        showMessageFor(zeitraumFeld,
                       QStringLiteral("Der Beginn des Buchungsjahres muss vor dem Ende des Buchungsjahres liegen."));
        ergebnis = false;
    }
    // 7. The VAT key figures reach the period (no key figures: they do not).
    // No update brings later years to this version: the message says where
    // its reference data end.
    if (ergebnis) {
        // The begin alone decides. With data up to 31.12.2025 a period from 01.07.2025 to
        // 30.06.2026 passes, one from 01.01.2026 does not.
        const QDate max = ReferenzdatenEnde();
        if (!max.isValid() || beginn > max) {
            showMessageFor(zeitraumFeld, ReferenzdatenEndeMeldung(beginn));
            ergebnis = false;
        }
    }
    // 8. The previous period the new year takes over from.
    VorperiodenID = 0;
    // The id was set to 0 just before, so one found in an earlier run cannot survive a refusal or
    // a changed period.
    if (ergebnis) {
        Form_DataCon->TabOeffnen(q,
                                 QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by periode asc"),
                                 {nummerParam});
        bool gefunden = false;
        for (; !q.eof(); q.next()) {
            // The previous period must end on the very day before: for a begin on 01.01.2024 that
            // is 31.12.2023. A gap of even one day means there is none.
            if (iso(q.fieldByName(QStringLiteral("ende_wj"))) == beginn.addDays(-1)) {
                gefunden = true;
                // With a new chart wanted the id stays 0 although a previous period exists, and
                // TabelleSchreiben then writes the period from the input instead of copying the
                // old row.
                if (RBKtoGleich->isChecked() || RBKto49nach42->isChecked())
                    VorperiodenID = q.fieldByName(QStringLiteral("id")).toInt64();
                break;
            }
        }
        q.close();
        // A missing previous period matters only when something is to be taken over from it.
        if (uebernahmeGewuenscht && !gefunden) {
            showMessageFor(RBKtoNeu, QStringLiteral("Zu dem ausgewählten Buchungsjahr gibt es keine Vorperiode.\r\rSie "
                                                    "können daher nur die Einstellung \"Neuen Kontenplan verwenden\" "
                                                    "auswählen.\r\rBitte korrigieren Sie Ihre Eingabe."));
            ergebnis = false;
        }
    }
    return ergebnis;
}
