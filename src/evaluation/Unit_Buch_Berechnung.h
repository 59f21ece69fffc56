#pragma once

// Booking statistics and the bookings generated for evaluations: the rebuild
// of buchungen_statistik before every evaluation, with the VAT fields of the
// bookings, the generated bookings, the amounts per area and the copies of
// account and key attributes. The form has no screen; it is created once at
// start. Its methods are spread over several source files by concern
// (Unit_Buch_Berechnung_*.cpp).

#include "data/Eroeffnungsabgleich.h"
#include "evaluation/Bereichsaufteilung.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

class PreparedStatement;

// What the plausibility check found: openings that no longer equal the
// closing balances they were taken from (this year's and the next year's),
// and whether anything else was found.
struct Plausibilitaetsbefund {
    QList<Saldenuebernahme> uebernahmen;
    bool sonstige = false;
    bool gefunden() const { return sonstige || !uebernahmen.isEmpty(); }
};

// Whether the VAT amount of a booking fits its amount and rate, as the
// plausibility check tests it: the VAT the rate gives (gross or net key by
// bruttoNetto 1 or 2), or else the rate computed back from the VAT, each
// rounded once to cents from the exact quotient, halves to the even cent as
// the booking screen rounds. Other keys are not tested.
bool MwstBetragPasst(Money betragEingabe, Money mwstProzent, Money mwstBetrag, int bruttoNetto);

// Writes complete statistics rows, each with one insert: the amounts of the
// fill, the split mark, the copies of account, class, VAT-key, key-figure
// and income-statement attributes of the booking, the income-statement key
// and values read from them, and the turnover to be split moved to the
// VAT-liable or not liable key. The copies of each combination of accounts,
// VAT key and key figures are made once per writer.
class StatistikZeilenSchreiber {
public:
    // The booking columns the copies start from, as the database holds them:
    // kind, both accounts, VAT key and the three key figures.
    struct Buchung {
        qint64 id = 0;
        std::array<QVariant, 7> spalten;
    };
    // The select list of these columns from buchungen, in their order.
    static const QString kBuchungsSpalten;

    explicit StatistikZeilenSchreiber(Database& db);
    ~StatistikZeilenSchreiber();
    StatistikZeilenSchreiber(const StatistikZeilenSchreiber&) = delete;
    StatistikZeilenSchreiber& operator=(const StatistikZeilenSchreiber&) = delete;

    // `splittText` marks the row as part of a split with that total.
    void schreiben(const Buchung& b, const StatistikZeile& z, const QString* splittText);

private:
    // The copies as read, and what the row needs to know of them.
    struct Kopie {
        bool gefunden = false; // without the booking no row is written
        std::vector<StoredValue> werte;
        QVariant schluesselNum, gegenSonder, steuKz, vstKz, einnahmeId, ausgabeId;
    };
    const Kopie& kopie(const Buchung& b);

    Database& m_db;
    std::unique_ptr<PreparedStatement> m_kopieren, m_einfuegen;
    QList<int> m_betraege;            // the amount slots of StatistikZeile, in the insert's order
    int m_ustBerW = 0, m_vstBerW = 0; // the parameters of the W VAT of key figures
    int m_ersteKopie = 0;             // the parameter of the first copy
    int m_ersterWert = 0;             // the parameter of the first derived value
    // By side: the income-statement key's id, number and name among the
    // copies (expense and income side), or the key of its special function.
    std::array<std::array<int, 3>, 5> m_euerKopie{};
    std::array<std::array<StoredValue, 3>, 5> m_euer;
    // The six ids of a combination, each a stored integer or none.
    struct Kopienschluessel {
        std::array<qint64, 6> ids{};
        unsigned gesetzt = 0; // bit i: ids[i] is a value
        bool operator==(const Kopienschluessel&) const = default;
        friend size_t qHash(const Kopienschluessel& k, size_t seed = 0)
        {
            return qHashMulti(seed, qHashRange(k.ids.begin(), k.ids.end()), k.gesetzt);
        }
    };
    QHash<Kopienschluessel, Kopie> m_kopien;
    Kopie m_einzeln;
    // The ids of the turnover keys to be split and of the not liable ones,
    // and whether the not liable key that a split turnover takes is one.
    QSet<qint64> m_aufteilen, m_nichtPflichtig;
    bool m_zielNichtPflichtig = false;
};

class TForm_Buch_Berechnung : public BereichsSplit {
public:
    TForm_Buch_Berechnung();

    // ---- the rebuild (Unit_Buch_Berechnung.cpp)
    // Empties buchungen_statistik and writes it anew for the current, the
    // previous and (when the current period does not end in December) the
    // next period of the club. Each period pass is one transaction; the
    // period current before the call is current again afterwards, also when
    // a pass fails (the failed pass is rolled back and the error goes on).
    void buchungen_statistik_aufbereiten();
    // The periods the rebuild processes, in its order.
    QList<qint64> StatistikPerioden();
    // The row pass over the bookings of the current period (every kind,
    // deleted rows included): one statistics row per booking through one
    // prepared insert, parts of a split marked with its total; generated
    // depreciation rows get their percentages.
    void StatistikZeilenSchreiben();

    // ---- VAT fields of the bookings (Unit_Buch_Berechnung_USt.cpp)
    // Every booking of the current period, generated ones included.
    void BuchungenVervollstaendigen();
    // Only the asset purchases, whose copies the generation makes.
    void AnlagenkaeufeVervollstaendigen();
    // After the generation: the VAT fields of every booking of the period
    // but the ones just generated, and the running balances
    // (FloatFinKoTotBerechnenSetzenGesamt), each booking written once.
    void BuchungenUndSaldenVervollstaendigen();

    // ---- generated bookings (Unit_Buch_Berechnung_Generiert.cpp)
    void AfaBuchungenUebernehmen();
    // The bookings it removes and writes again (a condition on buchungen).
    static const QString kGenerierteBuchungen;
    // Of those, the automatic special prepayment: kind, creating user and
    // remark together, never NULL (a condition on buchungen). It only
    // carries the amount into key figure 39 of the VAT return; it is no
    // payment, so the income statement leaves it out.
    static const QString& AutomatischeSondervorauszahlung();
    // The generators the driver runs, in its order. Each posts its rows
    // through the open Qu_buchungen and numbers them with the counter.
    void USTSonderVorauszahlung();
    void AfaBuchungenPeriodeneroeffnung();
    void AfaBuchungenZugang();
    void AfaBuchungenAbgang();
    void AfaBuchungenAbgang_SKR42();
    void AfaBuchungenSonderAfa();
    void AfaBuchungenSonderAfa_SKR42();
    void AfaBuchungenSammelposten();
    void AfaBuchungenSammelposten_SKR42();
    void AfaBuchungenGWG();
    void AfaBuchungenGWG_SKR42();
    void AfaBuchungenNormalAfa();
    void AfaBuchungenNormalAfa_SKR42();
    void AfaBuchungen_VSTErtraegeEinKto();
    // The area columns of the period's asset rows (Unit_Buch_Berechnung_Afa.cpp);
    // chart mode 5 on the work table anlagenbuchungen_ausw_skr42.
    void AnlagenbuchungenIVWZErgaenzen();
    void AnlagenbuchungenIVWZErgaenzen_SKR42();
    void AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen();
    // The counter of generated rows of one period pass: each generated row
    // takes the id GetTMPBuchungenID(counter), then the counter goes up.
    int GenerierteBuchungenZaehler = 0;

    // ---- enrichment (Unit_Buch_Berechnung_Ergaenzen.cpp)
    // The text of each split of the current period by its reference: the
    // total of its live parts ("Gesamt: +1.234,50"), for every part.
    QHash<qint64, QString> SplittTexte();
    void AfaNichtAbzugsfaehigBuchen(qint64 vereinsstammId);

    // ---- plausibility check (Unit_Buch_Berechnung_Pruefung.cpp)
    // True when a finding or a deviation was found; with Anzeigen the
    // report is shown in one message box.
    bool differenzen_pruefen(bool Anzeigen);
    // The check without report, its findings told apart.
    Plausibilitaetsbefund Plausibilitaet_pruefen();
    // The VAT-tick findings of the current period, whatever the date and
    // the check switch; always shows a message box.
    void USTHakenPruefungVorjahre();

    // The form's queries on the data module's connection.
    Dataset Qu_B;
    Dataset Qu_BS;
    QList<Dataset*> ownedQueries() { return {&Qu_B, &Qu_BS}; }

private:
    void periodeAufbereiten(qint64 periode);
    bool pruefen(bool Anzeigen, Plausibilitaetsbefund* befund);
};

extern TForm_Buch_Berechnung* Form_Buch_Berechnung;
