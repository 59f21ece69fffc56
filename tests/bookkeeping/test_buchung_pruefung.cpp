// The validation of a booking: the nine checks in their order, each with its
// message, question and focus target.

#include "BuchungsFixture.h"

#include "bookkeeping/EntryValidation.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace {

using F = EntryField;

// This wording belongs to the charts with four areas; two areas have their own sentence, spelled
// out in TwoAreasMustMakeAHundredExactly. The tests compare complete texts, so a changed space or
// \r in these constants fails them.
const QString kSummeVier = QStringLiteral("Die Summe der Bereichsverteilung ergibt nicht 100%. Bitte korrigieren Sie "
                                          "die Anteile in den vier Vereinsbereichen.");
const QString k880Betrag = QStringLiteral(
    "Bei der Buchung wurde der Umsatzsteuerschlüssel 880 ausgewählt. \rWenn Sie diesen Umsatzsteuerverschlüssel "
    "verwenden, muss der Buchungsbetrag (Feld Betrag) \"0\" sein.\r\rDer Buchungsschlüssel 880 dient ausschließlich "
    "dazu, individuelle Werte in die Umsatzsteuervoranmeldung aufzunehmen.\rSofern Sie parallel zur Erfassung der "
    "Umsatz-/Vorsteuerbeträge über den Umsatzsteuerschlüssel 880 auch einen Ergebniseffekt buchen möchten, sollten "
    "Sie für die entsprechende Aufwands- oder Ertragsbuchung einen zweiten Buchungssatz anlegen (ggf. mit "
    "Umsatzsteuerschlüssel 0).\r\rBitte korrigieren Sie die Eingabe im Feld \"Betrag\" auf \"0\" oder ändern Sie "
    "den Umsatzsteuerschlüssel.");
// Asked when an income carries an input tax key. Unlike the two texts for key 870, this one and
// the next have a space before the last \r\r and name one column in the singular.
const QString kFrageEinnahme = QStringLiteral(
    "Hinweis: Sie buchen eine Einnahme mit einem Vorsteuerschlüssel.\r\rIn den Auswertungen zum Jahresabschluss "
    "finden Sie unter anderem Berichte, in denen das Ergebnis getrennt nach Einnahmen und Ausgaben aufgeschlüsselt "
    "wird.\r\rIn diesen Berichten wird diese Buchung nicht in der Spalte Einnahme, sondern als negativer Wert in der "
    "Spalte Ausgaben dargestellt (Ergebniseffekt ist der selbe). \r\rMöchten Sie die Buchung dennoch speichern?");
const QString kFrageAusgabe = QStringLiteral(
    "Hinweis: Sie buchen eine Ausgabe mit einem Umsatzsteuerschlüssel.\r\rIn den Auswertungen zum Jahresabschluss "
    "finden Sie unter anderem Berichte, in denen das Ergebnis getrennt nach Einnahmen und Ausgaben aufgeschlüsselt "
    "wird.\r\rIn diesen Berichten wird diese Buchung nicht in der Spalte Ausgabe, sondern als negativer Wert in der "
    "Spalte Einnahme dargestellt (Ergebniseffekt ist der selbe). \r\rMöchten Sie die Buchung dennoch speichern?");
const QString kFrage870Negativ = QStringLiteral(
    "Sie buchen einen negativen Wert mit dem Umsatzsteuerschlüssel 870.\r\rIn den Auswertungen zum Jahresabschluss "
    "finden Sie unter anderem Berichte, in denen das Ergebnis getrennt nach Einnahmen und Ausgaben aufgeschlüsselt "
    "wird.\r\rIn diesen Berichten wird diese Buchung nicht in der Spalte Ausgaben, sondern als negativer Wert in der "
    "Spalte Einnahmen dargestellt (Ergebniseffekt ist der selbe).\r\rMöchten Sie die Buchung dennoch speichern?");
// Also asked for an amount of zero, because the choice between the two texts for 870 depends on
// the amount being negative or not.
const QString kFrage870Positiv = QStringLiteral(
    "Sie buchen einen positiven Wert mit dem Umsatzsteuerschlüssel 870.\r\rIn den Auswertungen zum Jahresabschluss "
    "finden Sie unter anderem Berichte, in denen das Ergebnis getrennt nach Einnahmen und Ausgaben aufgeschlüsselt "
    "wird.\r\rIn diesen Berichten wird diese Buchung nicht in der Spalte Einnahmen, sondern als negativer Wert in der "
    "Spalte Ausgaben dargestellt (Ergebniseffekt ist der selbe).\r\rMöchten Sie die Buchung dennoch speichern?");

// Most tests here work on an EntrySnapshot instead of the screen: they take a valid entry, spoil
// one thing and look at the result, the messages and the focus target. The chart still comes from
// the screen the fixture opens, so buchungsbildschirm() has to run before the first check.
class PruefungTest : public BuchungTest {
protected:
    // An income of 119,00 on account 550 (the economic area) with key 53:
    // every check passes.
    static EntrySnapshot gueltig()
    {
        // The values depend on each other. The tax is contained in the amount, 119 * 19 / 119 =
        // 19, and the four shares add up to 100 with everything in W, as account 550 demands. A
        // case that changes one of them may need to change the others to reach the check it is
        // after.
        EntrySnapshot e;
        e[F::Beleg] = QStringLiteral("1000002");
        e[F::Datum] = QStringLiteral("15.03.2024");
        e[F::Betrag] = QStringLiteral("+119,00");
        e[F::Gegenkonto] = QStringLiteral("550");
        e[F::UStSchluessel] = QStringLiteral("53");
        e[F::UStSatz] = QStringLiteral("+19,00");
        e[F::UStBetrag] = QStringLiteral("+19,00");
        e[F::AnteilI] = QStringLiteral("0,00");
        e[F::AnteilV] = QStringLiteral("0,00");
        e[F::AnteilW] = QStringLiteral("100,00");
        e[F::AnteilZ] = QStringLiteral("0,00");
        // The flags tell which parts of the entry are open. A locked key skips the VAT details, a
        // locked area block skips the sum of the shares, and a locked contra account skips the
        // check on moving a booking.
        e.schluesselAktiv = true;
        e.bereichsblockAktiv = true;
        e.gegenkontoAktiv = true;
        // 1 is a new booking, 2 a change to an existing one.
        e.bearbeitungsmodus = 1;
        return e;
    }

    // A booking with key 880 on the manual VAT account.
    static EntrySnapshot direkt()
    {
        // Starting from gueltig() keeps the number, the date and the W share of 100, which key 880
        // needs because it cannot be spread over several areas. The amount has to be zero, and the
        // tax is given through the code fields instead of rate and tax amount.
        EntrySnapshot e = gueltig();
        e[F::Betrag] = QStringLiteral("+0,00");
        e[F::Gegenkonto] = QStringLiteral("995");
        e[F::UStSchluessel] = QStringLiteral("880");
        e[F::UStSatz].clear();
        e[F::UStBetrag].clear();
        e[F::BemKZ] = QStringLiteral("81");
        e[F::BemBetrag] = QStringLiteral("+100,00");
        e[F::UstKZ] = QStringLiteral("81");
        e[F::UstBetrag] = QStringLiteral("+19,00");
        e.direktSichtbar = true;
        return e;
    }

    // One case for pruefen(). The defaults describe a refusal without a focus target, so a case
    // that passes has to write F::Keins and true. The expected messages include the questions, and
    // the answers are used up in the order given.
    struct Fall {
        const char* name;
        std::function<void(EntrySnapshot&)> aendern;
        QStringList meldungen;
        EntryField fokus = F::Keins;
        bool ok = false;
        std::vector<QMessageBox::StandardButton> antworten = {};
    };

    // Runs the complete validation for each case on a fresh valid entry, so no case sees the
    // changes of another. The validation writes its focus target into the snapshot, which is why
    // it is read from e afterwards.
    void pruefen(const std::vector<Fall>& faelle)
    {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            meldungenLeeren();
            // The answers must be waiting before the validation starts, since the questions come
            // up during the call.
            for (const auto a : f.antworten)
                env->messages().answers.push_back(a);
            EntrySnapshot e = gueltig();
            f.aendern(e);
            EXPECT_EQ(EntryValidation(e).BuchungEingabenPruefen(), f.ok);
            EXPECT_EQ(meldungen(), f.meldungen);
            EXPECT_EQ(static_cast<int>(e.fokus), static_cast<int>(f.fokus));
            // An answer nobody asked for would otherwise be taken by the first question of the
            // next case.
            env->messages().answers.clear();
        }
    }
};

TEST_F(PruefungTest, RequiredFieldsAndTheAssetAdditionAccount)
{
    buchungsbildschirm();
    pruefen({
        {"gültig", [](EntrySnapshot&) {}, {}, F::Keins, true},
        {"Beleg und Betrag leer: der erste Fehler zählt",
         [](EntrySnapshot& e) {
             // Two fields are empty but one message is expected: the run ends at the first
             // failure, and the number is checked before the amount.
             e[F::Beleg].clear();
             e[F::Betrag].clear();
         },
         {QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein.")}, F::Beleg},
        {"Betrag leer", [](EntrySnapshot& e) { e[F::Betrag].clear(); },
         {QStringLiteral("Bitte geben Sie einen gültigen Betrag ein.")}, F::Betrag},
        {"Datum leer", [](EntrySnapshot& e) { e[F::Datum].clear(); },
         {QStringLiteral("Bitte geben Sie ein gültiges Datum ein.")}, F::Datum},
        {"Gegenkonto 0", [](EntrySnapshot& e) { e[F::Gegenkonto] = QStringLiteral("0"); },
         {QStringLiteral("Bitte geben Sie ein gültiges Gegenkonto ein.")}, F::Gegenkonto},
        {"Anlagenzugang mit Ertragsschlüssel",
         [](EntrySnapshot& e) {
             // 990 is the asset addition account of this chart. Key 53 stays from the valid entry
             // and is a key for income, so the negative amount alone does not save the entry. The
             // tax amount still has the wrong sign, but that comparison is not reached.
             e[F::Gegenkonto] = QStringLiteral("990");
             e[F::Betrag] = QStringLiteral("-119,00");
         },
         {QStringLiteral("Sie buchen mit einem Umsatzsteuerschlüssel (Schlüssel für Erträge) auf das "
                         "Anlagenzugangskonto.\r\rAuf dem Anlagenzugangskonto können nur Ausgaben mit einem "
                         "Vorsteuerschlüssel oder dem Steuerschlüssel 0 verbucht werden.\r\rBitte legen Sie als "
                         "Steuerschlüssel einen Vorsteuerschlüssel fest.")},
         F::Keins},
        {"Anlagenzugang positiv",
         [](EntrySnapshot& e) {
             // Key 58 is an input tax key and passes the check on the key, which leaves the amount
             // of +119,00 as the only objection. Here the focus goes to the contra account.
             e[F::Gegenkonto] = QStringLiteral("990");
             e[F::UStSchluessel] = QStringLiteral("58");
         },
         {QStringLiteral("Sie haben das Anlagenzugangskonto ausgewählt und einen positiven Betrag eingegeben.\r\rAuf "
                         "diesem Konto können nur Ausgaben gebucht werden. \r\rWenn Sie einen Anlagenverkauf buchen "
                         "möchten, sollten Sie eines der Konten \"Erlöse aus Verkauf von Anlagevermögen\" "
                         "auswählen.\r\rSie finden die \"Erlöse aus Verkauf von Anlagevermögen\" in den einzelnen "
                         "Vereinsbereichen. Hier die entsprechenden Kontonummern: 255, 275, 490, 555")},
         F::Gegenkonto},
    });
}

// In this chart the asset addition account is 200 and there is a single account for sales, so the
// message changes from a list of numbers to the singular.
TEST_F(PruefungTest, TheAssetAdditionAccountNamesTheOneSaleAccount)
{
    Plan p;
    p.vereinsart = 60;
    p.finanzkonto = 1601;
    buchungsbildschirm(p);
    EntrySnapshot e = gueltig();
    e[F::Gegenkonto] = QStringLiteral("200");
    // Key 53 would bring up the message about income keys instead. Leaving the key empty causes no
    // trouble because PflichtfelderPruefen() is called alone, without the check of the VAT
    // details.
    e[F::UStSchluessel].clear();
    EXPECT_FALSE(EntryValidation(e).PflichtfelderPruefen());
    // Must stop the test on failure, as the next line reads the first message.
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].endsWith(QStringLiteral("sollten Sie das Konto \"Erlöse aus Verkauf von "
                                                       "Anlagevermögen\" auswählen.\r\rDieses Konto hat die "
                                                       "Kontonummer: 4900")))
        << meldungen()[0].toStdString();
}

// The cases with key 880 replace the whole snapshot by direkt(), flags included, and then spoil
// one field. Where a later check is the target, the fields of the earlier ones are filled so that
// the run gets that far.
TEST_F(PruefungTest, VatDetailsAndKeyEightEighty)
{
    buchungsbildschirm();
    // Shared by the empty rate and by 100, which is the first value too high.
    const QString satz = QStringLiteral("Bitte hinterlegen Sie im Feld \"USt/VSt in %\" einen gültigen Eintrag.");
    pruefen({
        {"Schlüssel leer", [](EntrySnapshot& e) { e[F::UStSchluessel].clear(); },
         {QStringLiteral("Bitte geben Sie einen gültigen Umsatzschlüssel ein.")}, F::UStSchluessel},
        {"Satz leer", [](EntrySnapshot& e) { e[F::UStSatz].clear(); }, {satz}, F::UStSatz},
        {"Satz 100", [](EntrySnapshot& e) { e[F::UStSatz] = QStringLiteral("+100,00"); }, {satz}, F::UStSatz},
        {"USt-Betrag leer", [](EntrySnapshot& e) { e[F::UStBetrag].clear(); },
         {QStringLiteral("Bitte hinterlegen Sie im Feld \"USt/VSt Betrag\" einen gültigen Eintrag.")}, F::UStBetrag},
        {"Schlüssel gesperrt: nichts zu prüfen",
         [](EntrySnapshot& e) {
             // With the key locked even an empty key passes, so the VAT fields are not looked at.
             e.schluesselAktiv = false;
             e[F::UStSchluessel].clear();
         },
         {}, F::Keins, true},
        {"880 gültig", [](EntrySnapshot& e) { e = direkt(); }, {}, F::Keins, true},
        {"880 ohne Kennzahlen",
         [](EntrySnapshot& e) {
             e = direkt();
             // UstKZ still holds 81, yet the entry counts as having no codes: that field alone is
             // not enough.
             e[F::BemKZ].clear();
         },
         {QStringLiteral("Sie haben den Umsatzsteuerschlüssel 880 gewählt aber keine Kennziffern für die Verbuchung "
                         "festgelegt. Bitte vervollständigen Sie Ihre Angaben oder wählen Sie einen anderen "
                         "Umsatzsteuerschlüssel.")},
         F::BemKZ},
        {"880 Bemessung ohne Wert",
         [](EntrySnapshot& e) {
             e = direkt();
             e[F::BemBetrag].clear();
         },
         {QStringLiteral("Sie haben eine Kennzahl für die Bemessungsgrundlage gewählt, aber keinen Wert für diese "
                         "Kennzahl festgelegt. Bitte vervollständigen Sie Ihre Angaben.")},
         F::BemBetrag},
        {"880 Umsatzsteuer ohne Wert",
         [](EntrySnapshot& e) {
             e = direkt();
             // direkt() does not set this flag. It is switched on here so that the emptied tax
             // amount is expected to hold a value.
             e.ustBetragDirektAktiv = true;
             e[F::UstBetrag].clear();
         },
         {QStringLiteral("Im Betrag der Zeile \"Umsatzsteuer\" wurde kein Wert eingegeben. Bitte vervollständigen "
                         "Sie Ihre Angaben.")},
         F::UstBetrag},
        {"880 Vorsteuer ohne Wert",
         [](EntrySnapshot& e) {
             e = direkt();
             // VstBetrag was never filled, so choosing the code is enough to make the entry
             // incomplete.
             e[F::VstKZ] = QStringLiteral("66");
         },
         {QStringLiteral("Sie haben eine Kennzahl in der Zeile \"Vorsteuer und Sonstiges\" gewählt, aber keinen "
                         "Wert für diese Kennzahl festgelegt. Bitte vervollständigen Sie Ihre Angaben.")},
         F::VstBetrag},
        {"880 auf zwei Bereiche",
         [](EntrySnapshot& e) {
             // 50 + 50 still makes 100. The objection is to the split itself and not to the sum.
             e = direkt();
             e[F::AnteilI] = QStringLiteral("50,00");
             e[F::AnteilW] = QStringLiteral("50,00");
         },
         {QStringLiteral("Sie haben den Umsatzsteuerschlüssel 880 ausgewählt. Eine Buchung mit diesem Schlüssel kann "
                         "nicht auf mehrere Vereinsbereiche zugeteilt werden.\r\rBitte teilen Sie die Buchung zu 100% "
                         "einem bestimmten Vereinsbereich zu.\r\rFalls Sie die Buchung verschiedenen Bereichen "
                         "zuordnen möchten, müssen Sie die Buchung in mehrere Einzelbuchungen splitten (Funktion "
                         "Splittbuchung)")},
         F::Keins},
        {"880 mit Betrag",
         [](EntrySnapshot& e) {
             e = direkt();
             // Apart from the amount this is the valid entry from direkt(), where it is zero.
             e[F::Betrag] = QStringLiteral("-5,00");
         },
         {k880Betrag}, F::Keins},
        {"880 Kennzahl 39",
         [](EntrySnapshot& e) {
             e = direkt();
             e[F::VstKZ] = QStringLiteral("39");
             // The code needs a value here, otherwise the message about the missing value would
             // come first and the refusal of code 39 would not be reached.
             e[F::VstBetrag] = QStringLiteral("-5,00");
         },
         {QStringLiteral("Werte auf die Umsatzsteuerkennziffer 39 können nicht direkt gebucht werden. \r\rBitte "
                         "verwenden Sie die Funktion \"USt. Sondervorauszahlung\" im Reiter "
                         "\"Umsatzsteuer/Voranmeldung\" um die entsprechenden Werte zu erfassen.")},
         F::Keins},
        {"880 unbekannte Kennzahl",
         [](EntrySnapshot& e) {
             e = direkt();
             // The code is filled in and has a value, so the entry is complete and fails only when
             // the code is looked up.
             e[F::BemKZ] = QStringLiteral("12");
         },
         {QStringLiteral("Die eingegebene Kennzahl ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder wählen Sie "
                         "eine andere Umsatzsteuerkennzahl über die Lupe hinter dem Eingabefeld aus.")},
         F::Keins},
        {"unbekannter Schlüssel", [](EntrySnapshot& e) { e[F::UStSchluessel] = QStringLiteral("999"); },
         {QStringLiteral("Der eingegebene Umsatzsteuerschlüssel ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder "
                         "wählen Sie einen Umsatzsteuerschlüssel über die Lupe hinter dem Eingabefeld aus.")},
         F::Keins},
        {"negativer Satz",
         [](EntrySnapshot& e) {
             // A negative rate has a message of its own and is not reported as a rate and amount
             // that do not fit.
             e[F::UStSatz] = QStringLiteral("-19,00");
             e[F::UStBetrag] = QStringLiteral("-23,38");
         },
         {QStringLiteral("Ein negativer Umsatzsteuersatz ist nicht zulässig. Bitte korrigieren Sie Ihre Eingabe.")},
         F::Keins},
        {"Satz und Betrag passen nicht", [](EntrySnapshot& e) { e[F::UStBetrag] = QStringLiteral("+19,01"); },
         {QStringLiteral("Der Umsatzsteuer Prozentsatz und der Umsatzsteuerbetrag passen nicht zueinander.\r\rBitte "
                         "korrigieren Sie Ihre Eingabe.")},
         F::Keins},
    });
}

// The caller sees the failed lookup in the snapshot itself: the unknown value is removed, so the
// user types into an empty field.
TEST_F(PruefungTest, AFailingLookupEmptiesItsField)
{
    buchungsbildschirm();
    EntrySnapshot e = gueltig();
    e[F::UStSchluessel] = QStringLiteral("999");
    EXPECT_FALSE(EntryValidation(e).BuchungEingabenPruefen());
    EXPECT_TRUE(e[F::UStSchluessel].isEmpty());

    EntrySnapshot d = direkt();
    d[F::VstKZ] = QStringLiteral("12");
    // A value is given so that the run gets past the completeness checks and looks up the code.
    d[F::VstBetrag] = QStringLiteral("+1,00");
    EXPECT_FALSE(EntryValidation(d).BuchungEingabenPruefen());
    EXPECT_TRUE(d[F::VstKZ].isEmpty());
    // Only the code that was not found is removed; the valid one next to it stays.
    EXPECT_EQ(d[F::BemKZ], QStringLiteral("81"));
}

TEST_F(PruefungTest, TheAreaSharesAndTheWRange)
{
    buchungsbildschirm();
    // The placeholder %1 takes the name of the area. The percent sign before the quotation mark is
    // not followed by a digit, so arg() leaves it alone.
    const QString ungueltig = QStringLiteral("Bitte geben Sie im Feld \"Anteil in %\" %1 einen gültigen Wert ein.");
    // An expense on 600 with key 58: no W range.
    const auto ausgabe = [](EntrySnapshot& e) {
        // Used where the sum is the subject. On account 550 shares of a third would also break the
        // rule that everything belongs to W. Amount and tax are both negative and keep the ratio
        // of 119 to 19.
        e[F::Gegenkonto] = QStringLiteral("600");
        e[F::Betrag] = QStringLiteral("-119,00");
        e[F::UStSchluessel] = QStringLiteral("58");
        e[F::UStBetrag] = QStringLiteral("-19,00");
    };
    pruefen({
        {"I leer", [](EntrySnapshot& e) { e[F::AnteilI].clear(); }, {ungueltig.arg(QStringLiteral("im ideellen Bereich"))},
         F::AnteilI},
        {"W leer", [](EntrySnapshot& e) { e[F::AnteilW].clear(); },
         {ungueltig.arg(QStringLiteral("im wirtschaftlichen Bereich"))}, F::AnteilW},
        {"Z leer", [](EntrySnapshot& e) { e[F::AnteilZ].clear(); }, {ungueltig.arg(QStringLiteral("im Zweckbetrieb"))},
         F::AnteilZ},
        {"V leer", [](EntrySnapshot& e) { e[F::AnteilV].clear(); },
         {ungueltig.arg(QStringLiteral("in der Vermögensverwaltung"))}, F::AnteilV},
        {"Drittel ohne Rest",
         [&](EntrySnapshot& e) {
             ausgabe(e);
             // 33,33 three times makes 99,99. The missing cent is not tolerated.
             e[F::AnteilI] = QStringLiteral("33,33");
             e[F::AnteilV] = QStringLiteral("0,00");
             e[F::AnteilW] = QStringLiteral("33,33");
             e[F::AnteilZ] = QStringLiteral("33,33");
         },
         {kSummeVier}, F::AnteilI},
        {"Drittel mit 0,01",
         [&](EntrySnapshot& e) {
             ausgabe(e);
             e[F::AnteilI] = QStringLiteral("33,33");
             // The cent is put into the fourth area: 33,33 * 3 + 0,01 = 100,00, and the entry
             // passes.
             e[F::AnteilV] = QStringLiteral("0,01");
             e[F::AnteilW] = QStringLiteral("33,33");
             e[F::AnteilZ] = QStringLiteral("33,33");
         },
         {}, F::Keins, true},
        {"Bereichsblock gesperrt: keine Summe",
         [&](EntrySnapshot& e) {
             ausgabe(e);
             // An empty share is an error in the first case of this table, but with the area block
             // locked it is not checked.
             e[F::AnteilI].clear();
             e.bereichsblockAktiv = false;
         },
         {}, F::Keins, true},
        {"W im Zweckbetriebskonto",
         [](EntrySnapshot& e) {
             // Account 300 lies in the special purpose area (Zweckbetrieb), where W may not have a
             // share. Amount, key, rate and tax change together (107 * 7 / 107 = 7), so the VAT
             // checks pass, and 10 + 90 keeps the sum at 100.
             e[F::Gegenkonto] = QStringLiteral("300");
             e[F::Betrag] = QStringLiteral("+107,00");
             e[F::UStSchluessel] = QStringLiteral("52");
             e[F::UStSatz] = QStringLiteral("+7,00");
             e[F::UStBetrag] = QStringLiteral("+7,00");
             e[F::AnteilW] = QStringLiteral("10,00");
             e[F::AnteilZ] = QStringLiteral("90,00");
         },
         {QStringLiteral("Zuteilung auf W Bereich nicht zulässig.")}, F::Keins},
        {"W nicht ganz",
         [](EntrySnapshot& e) {
             // The account is still 550 and the sum is still 100, but the economic area has to
             // hold all of it.
             e[F::AnteilW] = QStringLiteral("90,00");
             e[F::AnteilZ] = QStringLiteral("10,00");
         },
         {QStringLiteral("Zuteilung muss 100% wirtschaftlich sein.")}, F::Keins},
    });
}

TEST_F(PruefungTest, TwoAreasMustMakeAHundredExactly)
{
    Plan p;
    p.vereinsart = 20;
    buchungsbildschirm(p);
    EntrySnapshot e = gueltig();
    e[F::Gegenkonto] = QStringLiteral("600");
    e[F::AnteilV].clear();
    e[F::AnteilZ].clear();
    // 0,01 + 99,98 = 99,99, again one cent short.
    e[F::AnteilI] = QStringLiteral("0,01");
    e[F::AnteilW] = QStringLiteral("99,98");
    EXPECT_FALSE(EntryValidation(e).BuchungEingabenPruefen());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Summe der Bereichsverteilung ergibt nicht 100%. Bitte "
                                                      "korrigieren Sie die Anteile in den beiden Vereinsbereichen.")});
    EXPECT_EQ(e.fokus, F::AnteilI);

    // The W rule of two areas: the first message has no full stop.
    meldungenLeeren();
    EntrySnapshot w = gueltig();
    // Key 0 with zero rate and zero tax satisfies the VAT checks, and 90 + 10 satisfies the sum.
    // What remains is the W share on account 210, which is not allowed.
    w[F::Gegenkonto] = QStringLiteral("210");
    w[F::UStSchluessel] = QStringLiteral("0");
    w[F::UStSatz] = QStringLiteral("+0,00");
    w[F::UStBetrag] = QStringLiteral("+0,00");
    w[F::AnteilI] = QStringLiteral("90,00");
    w[F::AnteilW] = QStringLiteral("10,00");
    w[F::AnteilV].clear();
    w[F::AnteilZ].clear();
    EXPECT_FALSE(EntryValidation(w).BuchungEingabenPruefen());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Zuteilung auf W Bereich nicht zulässig")});
}

// This chart assigns a booking to an area by a code instead of by shares. Empty and "0" both count
// as no choice.
TEST_F(PruefungTest, TheAreaCodeOfChartModeFive)
{
    Plan p;
    p.vereinsart = 40;
    p.finanzkonto = 16000;
    buchungsbildschirm(p);
    for (const auto& [code, ok] : {std::pair{"0", false}, std::pair{"", false}, std::pair{"4", true},
                                   std::pair{"9", true}}) {
        SCOPED_TRACE(code);
        meldungenLeeren();
        // A snapshot with nothing but the code is enough, because BereichSphaerePruefen() is
        // called directly and not as part of the full run.
        EntrySnapshot e;
        e[F::Bereich] = QString::fromLatin1(code);
        EXPECT_EQ(EntryValidation(e).BereichSphaerePruefen(), ok);
        EXPECT_EQ(meldungen().size(), ok ? 0 : 1);
    }
    // Refers to the last pass of the loop, code "9", because the messages are cleared at the start
    // of each pass.
    EXPECT_TRUE(meldungen().isEmpty());
    meldungenLeeren();
    EntrySnapshot gesperrt = gueltig();
    gesperrt[F::Gegenkonto] = QStringLiteral("42020");
    gesperrt[F::Bereich] = QStringLiteral("0");
    // Despite the name of the variable, the area field is active here, and the full run then
    // reports the code "0".
    gesperrt.bereichAktiv = true;
    // The result is not used. What matters is that the message about the area comes first,
    // whatever else the run may say.
    EntryValidation(gesperrt).BuchungEingabenPruefen();
    ASSERT_FALSE(meldungen().isEmpty());
    EXPECT_EQ(meldungen()[0], QStringLiteral("Bitte korrigieren Sie die Angabe im Feld \"Bereich / Sphäre\"."));
}

TEST_F(PruefungTest, AChangeCannotMoveABookingOntoTheAssetAdditionAccount)
{
    buchungsbildschirm();
    const auto anlage = [](EntrySnapshot& e) {
        e[F::Gegenkonto] = QStringLiteral("990");
        e[F::Betrag] = QStringLiteral("-119,00");
        e[F::UStSchluessel] = QStringLiteral("58");
        e[F::UStBetrag] = QStringLiteral("-19,00");
        e[F::AnteilI] = QStringLiteral("100,00");
        e[F::AnteilW] = QStringLiteral("0,00");
    };
    pruefen({
        {"neue Buchung", anlage, {}, F::Keins, true},
        {"Änderung",
         [&](EntrySnapshot& e) {
             anlage(e);
             // The same entry passes as a new booking, so the mode alone causes the refusal.
             e.bearbeitungsmodus = 2;
         },
         {QStringLiteral("Sie beabsichtigen, eine bestehende Buchung zu ändern und als neues Gegenkonto wurde das "
                         "Anlagenzugangskonto gewählt.\r\rDiese Änderung kann im Programm nicht durchgeführt werden. "
                         "\r\rAnstatt der Änderung sollten Sie wie folgt vorgehen: Bitte löschen Sie die ursprüngliche "
                         "Buchung (Button \"Buchung löschen\") und geben Sie die Buchung mit dem "
                         "Anlagezugangskonto dann als neue Buchung ein.")},
         F::Keins},
        {"Änderung mit gesperrtem Gegenkonto",
         [&](EntrySnapshot& e) {
             anlage(e);
             e.bearbeitungsmodus = 2;
             // A locked contra account cannot have been chosen anew, so changing other fields of
             // an existing asset addition remains possible.
             e.gegenkontoAktiv = false;
         },
         {}, F::Keins, true},
    });
}

// These checks ask instead of refusing: No ends the validation with false, Yes lets it go on to
// true. Neither answer sets a focus target.
TEST_F(PruefungTest, TheDirectionQuestionsAnsweredNoAndYes)
{
    buchungsbildschirm();
    // The amount stays at +119,00, and rate and tax still fit, so the direction of the key is the
    // only thing left to ask about.
    const auto einnahmeMitVorsteuer = [](EntrySnapshot& e) { e[F::UStSchluessel] = QStringLiteral("58"); };
    // The counterpart: key 53 stays from the valid entry while amount and tax turn negative.
    // Account 600 takes the place of 550.
    const auto ausgabeMitUmsatzsteuer = [](EntrySnapshot& e) {
        e[F::Gegenkonto] = QStringLiteral("600");
        e[F::Betrag] = QStringLiteral("-119,00");
        e[F::UStBetrag] = QStringLiteral("-19,00");
    };
    // Builds a case function for an amount. The inner lambda keeps a copy of the pointer, which is
    // good for the string literals passed below because they live as long as the program. Rate and
    // tax are zero, so the same entry fits all three amounts.
    const auto schluessel870 = [](const char* betrag) {
        return [betrag](EntrySnapshot& e) {
            e[F::Gegenkonto] = QStringLiteral("600");
            e[F::Betrag] = QString::fromLatin1(betrag);
            e[F::UStSchluessel] = QStringLiteral("870");
            e[F::UStSatz] = QStringLiteral("+0,00");
            e[F::UStBetrag] = QStringLiteral("+0,00");
        };
    };
    pruefen({
        {"Einnahme, Nein", einnahmeMitVorsteuer, {kFrageEinnahme}, F::Keins, false, {QMessageBox::No}},
        {"Einnahme, Ja", einnahmeMitVorsteuer, {kFrageEinnahme}, F::Keins, true, {QMessageBox::Yes}},
        {"Ausgabe, Nein", ausgabeMitUmsatzsteuer, {kFrageAusgabe}, F::Keins, false, {QMessageBox::No}},
        {"870 negativ, Nein", schluessel870("-10,00"), {kFrage870Negativ}, F::Keins, false, {QMessageBox::No}},
        {"870 negativ, Ja", schluessel870("-10,00"), {kFrage870Negativ}, F::Keins, true, {QMessageBox::Yes}},
        {"870 positiv", schluessel870("+10,00"), {kFrage870Positiv}, F::Keins, true, {QMessageBox::Yes}},
        {"870 null", schluessel870("+0,00"), {kFrage870Positiv}, F::Keins, false, {QMessageBox::No}},
    });
    // The questions preselect Yes.
    meldungenLeeren();
    EntrySnapshot e = gueltig();
    einnahmeMitVorsteuer(e);
    // No answer is queued this time, and the check still returns true.
    EXPECT_TRUE(EntryValidation(e).CheckEinnahmenAusgabenWarnung());
    // pruefen() has asked several questions before, so a count of one also depends on
    // meldungenLeeren() emptying this list.
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::Yes);
}

// The validation runs through the screen here, because the result to look at is what it writes
// back into the edit fields. With VAT off they are emptied for a transfer to another financial
// account (110) and set to "0" for an ordinary contra account (600).
TEST_F(PruefungTest, WithVatOffTheVatFieldsAreClearedForTheScreen)
{
    Plan p;
    p.ust = false;
    buchungsbildschirm(p);
    // Account 110 has to exist as a financial account before it can serve as contra account; the
    // next line then goes back to 100 for the booking itself.
    finanzkontoOeffnen(110);
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    b->SB_Buch_ManClick(nullptr);
    const struct {
        const char* konto;
        const char* ergebnis;
    } faelle[] = {{"110", ""}, {"600", "0"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto);
        // All fields are filled again in each round, since the first round leaves the VAT fields
        // changed.
        b->EditGegenkonto->setText(QString::fromLatin1(f.konto));
        b->EditBetrag->setText(QStringLiteral("-50,00"));
        b->Edit_UStSchluessel->setText(QStringLiteral("58"));
        b->Edit_UStSatz->setText(QStringLiteral("+19,00"));
        // 50 * 19 / 119 = 7,98, so these values would fit each other if VAT were on. Their removal
        // is therefore not the result of a wrong entry.
        b->EditUStBetrag->setText(QStringLiteral("-7,98"));
        b->EditIdeellAnteil->setText(QStringLiteral("100,00"));
        b->EditWirtschaftlichAnteil->setText(QStringLiteral("0,00"));
        // The entry has to pass; the collected messages are printed if it does not.
        EXPECT_TRUE(b->BuchungEingabenPruefen()) << meldungen().join(u'|').toStdString();
        for (TEdit* e : {b->Edit_UStSchluessel, b->Edit_UStSatz, b->EditUStBetrag})
            EXPECT_EQ(e->text(), QString::fromLatin1(f.ergebnis)) << e->objectName().toStdString();
    }
}

// The snapshot tests end at the name of the focus target. This one follows it to the real widget.
TEST_F(PruefungTest, TheScreenMovesTheFocusToTheFieldTheCheckNames)
{
    buchungsbildschirm();
    QApplication::setActiveWindow(Form_Master);
    // Qt reports a focus widget only while a window of the application is active, so without this
    // wait the last comparison could fail for reasons outside the validation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    b->SB_Buch_ManClick(nullptr);
    // The focus is put on another field first. Otherwise it might already be on the number and the
    // test would pass without any move.
    b->EditBetrag->setFocus();
    b->EditBeleg->clear();
    EXPECT_FALSE(b->BuchungEingabenPruefen());
    EXPECT_EQ(QApplication::focusWidget(), b->EditBeleg);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein.")});
}

} // namespace
