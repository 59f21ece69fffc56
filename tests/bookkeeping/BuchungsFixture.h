#pragma once

// A started program with the yearly reference data, a club period with the
// chart of its chart type, an opened financial account, and the booking
// screen. Field helpers type into a field as a user does: the field gets
// the focus, takes the text and loses the focus again.

#include "FremdeSperre.h"
#include "ShellFixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

struct AbgelehnterKlick;
struct Ausgabe;
struct Runden;

class BuchungTest : public ShellTest {
protected:
    void SetUp() override;
    // A fresh run of the program (edition by its name), reference data loaded.
    void neuStarten(const QString& programm = QStringLiteral("KVRKasimo"));

    struct Plan {
        int vereinsart = 10;
        QDate begin = QDate(2024, 1, 1);
        QDate ende = QDate(2024, 12, 31);
        bool ust = true;
        int belegnrAuto = 1;
        int finanzkonto = 100; // the account booked on
    };
    // A period of club 4711 with the chart of the chart type, made current.
    qint64 periodeMitPlan(const Plan& plan);
    qint64 periodeMitPlan() { return periodeMitPlan(Plan()); }
    // Opens the financial account with its opening booking (document number
    // account number followed by 0001) and makes it the account booked on.
    qint64 finanzkontoOeffnen(int nummer, double betrag = 0);
    // Period, its financial account opened, booking screen shown (routine
    // code 1101).
    void buchungsbildschirm(const Plan& plan);
    void buchungsbildschirm() { buchungsbildschirm(Plan()); }
    // The same in a fresh run of the edition (by its program name), for a
    // period of the chart type with the financial account given.
    void buchungsbildschirm(const QString& programm, int vereinsart, int finanzkonto);
    // An expense account of the period booked by hand, one whose bookings
    // are split over the areas where the chart has such.
    int aufwandskonto();
    // Where the chart splits the contra account over the areas, the user
    // gives all to the first.
    void anteilTippen();
    // A live booking of the current account, written directly.
    qint64 buchungSchreiben(qint64 zaehler, int beleg, const QString& datum, double betrag, int gegenkonto,
                            int geloescht = 2);

    // The booking's line in the refilled list, selected as a click does.
    void buchungAuswaehlen(qint64 id);
    // A purchase of 1.190,00 on the asset-addition account 990, wholly in
    // the economic area, saved, and "new asset" chosen on the panel that
    // the asset screens show for it.
    void anlagenkaufUebergeben();

    // The user types the text into the field and leaves it.
    static void tippen(TEdit* feld, const QString& text);
    static void betreten(TEdit* feld);
    static void verlassen(TEdit* feld);

    QStringList meldungen() const { return env->messages().texts; }

    // What the window shows: every component on screen with its state (shown,
    // enabled, text, read-only, check mark, a list's rows and marked row, a
    // tab), the panel over the window, the keyboard focus and the report in
    // the preview. A click refused by a lock leaves all of it as it was.
    static QStringList fenster();

    // A click on a control that reads the data file: made after `vorher`
    // while another program holds the file, it shows the one lock message and
    // leaves the window (fenster) and what `zusatz` names as they were; once
    // the lock is gone the same click shows no message, and `danach` checks
    // what it did. `klick` drives the control as the user does (alsNutzer):
    // each mouse event or key is a user action of its own, as in the program.
    struct Klickfall {
        const char* name;
        std::function<void()> vorher;
        std::function<void()> klick;
        std::function<void()> danach;
        // As a write lock, the click reads up to its first write.
        FremdeSperre::Art sperre = FremdeSperre::Art::Exklusiv;
    };
    void abgelehntPruefen(const std::vector<Klickfall>& faelle, const std::function<QStringList()>& zusatz = {});
    // Clicks that write, each refused before each of its statements in turn
    // (beiJederAnweisungAbgelehnt with `runden`), then run whole: it shows no
    // message unless `hinweis` (then `danach` checks it), `danach` checks
    // what it did, and with `jederSchreibt` the rows `runden.daten` reads
    // are others.
    void schreibklicksPruefen(const std::vector<AbgelehnterKlick>& faelle, const Runden& runden, bool jederSchreibt);
    void meldungenLeeren();
    QVariant wert(const QString& sql, const QVariantList& params = {});

    TFrame_Buch_Master* b = nullptr;
};
