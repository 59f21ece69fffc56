#pragma once

// The asset engine: monthly depreciation of an asset over the months of a
// club period, its recalculation with the two-step confirm of pending rows,
// the disposal and the closing row. A class without widgets over the
// database; the period, the user and the clock are handed in. The free
// functions below run it on the program's current period and state.

#include "platform/Money.h"
#include "platform/sql/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The engine's state, one for the whole program (one recalculation at a
// time). The Zugang fields carry an asset purchase from the booking screen
// to the asset screens and back.
struct TAnlagenRechenstand {
    Money LaufenderWert;
    std::array<Money, 12> MonatsAfa{};
    Money AktuelleMonatsAfa;
    qint16 Jahr = 0;
    qint16 Monat = 0;
    int Monatsbasis = 0;
    QDate Monatsanfang;
    QDate Folgemonatsanfang;
    QDate Monatsende;
    qint64 ZugangRowid = 0;
    // 1 no asset purchase, 2 waiting for the asset screens, 3 booked onto
    // a new asset, 4 onto an existing one.
    int ZugangModus = 0;
    Money ZugangBetrag;
};

extern TAnlagenRechenstand AnlagenRechenstand;

// The club period the engine works on, who works and what time it is.
struct AssetContext {
    qint64 periode = 0;
    QDate beginn;
    QDate ende;
    QString nutzer;
    std::function<QDateTime()> jetzt;

    // The program's current period, user and clock.
    static AssetContext aktuell();
    // The given period (its bounds read from the database when it is not
    // the current one); no value when the period does not exist.
    static std::optional<AssetContext> fuerPeriode(Database& db, qint64 periode);
};

class AssetEngine {
public:
    AssetEngine(Database& db, AssetContext kontext, TAnlagenRechenstand& stand = AnlagenRechenstand);

    // ---- monthly depreciation (Unit_Anlage_Berechnung_Afa.cpp)
    // Value at the period's start from the asset's opening row, two decimals.
    Money WertPeriodenbeginn(qint64 anlage);
    // Base of declining-balance depreciation, the same for every month.
    Money DegressivBasis(qint64 anlage);
    void AfaMonateZuruecksetzen();
    // Sets Monatsanfang and Folgemonatsanfang of month i; returns the latter.
    QDate MonatsgrenzenSetzen(int i);
    // Reads the asset's rows (once per recalculation).
    void MonatsbuchungenAbfragen(qint64 anlage);
    // The asset's value up to the end of the month (LaufenderWert).
    void MonatswertBerechnen(qint64 anlage);
    void AfaMonatBerechnen(int i, qint64 anlage);
    void AutomatischeAfaLoeschen(qint64 anlage);
    void AutomatischeAfaSchreiben(qint64 anlage);

    // ---- recalculation and two-step confirm (Unit_Anlage_Berechnung.cpp)
    // The asset's value after the last month computed; negative when the
    // change is refused. meldung 1 tells of the refusal, schreiben 1 writes.
    // An invalid disposal date keeps the disposal already booked. What it
    // tells shows once the write that runs it is committed.
    Money AnlageNeuBerechnen(qint64 anlage, int meldung, int schreiben, const QDate& abgangsdatum = QDate());
    // The same for a change the user makes in a dialog: a refusal is the
    // error of the click (its message as an AppError), so that the click's
    // transaction is rolled back and its screen put back.
    void AnlageNeuBerechnenOderAblehnen(qint64 anlage, int schreiben, const QDate& abgangsdatum = QDate());
    // The refusal of a change that makes the asset's value negative.
    QString Ablehnungsmeldung(qint64 anlage);
    void AnlagenbuchungenBestaetigen();
    void AnlagenbuchungenVerwerfen();
    void SonderabschreibungVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag);
    void ManuelleAfaVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag);
    void UmbuchungVormerken(qint64 anlage, const QString& bemerkung, qint64 umbuchungsId, const QDate& datum,
                            Money betrag);
    void ZugangVormerken(Money betrag, qint64 anlage);
    // Every live asset of the engine's period, after the orphan repair.
    void AlleAnlagenNeuBerechnen();
    void VerwaisteUmbuchungenBereinigen();
    QString AnlagenbuchungenBereinigen(qint64 anlage);
    QDate AbgangsdatumErmitteln(qint64 anlage, const QDate& datum);
    Money AbgangImMonat(const QDate& abgangsdatum);
    void AbgangSchreiben(Money betrag, qint64 anlage, const QDate& datum);
    void AbgangKennzeichenAbgleichen(qint64 anlage);

    // ---- closing row and master-record history (Unit_Anlage_Berechnung_Abschluss.cpp)
    void PeriodenabschlussErstellen(qint64 anlage);
    void AnlagenstammsatzHistorieSchreiben(qint64 anlage);

    const AssetContext& kontext() const { return k; }
    TAnlagenRechenstand& stand() { return s; }

    // The refusal a negative value brings, with the asset's name.
    static QString negativMeldung(const QString& anzeigename);

private:
    // One row of the asset as the computation reads it (state 2 or 10).
    struct Zeile {
        QString datum; // "yyyy-mm-dd" as stored
        QString art;
        Money anschaffung, wjBegin, zugang, umbuchung, afaNormal, afaUngerundet, afaSonder, abgang;
    };
    // The master record as far as the engine reads it.
    struct Stamm {
        QString bezeichnung1, bezeichnung2;
        QString afaBeginnText;
        int jahre = 0;
        Money prozent;
        int methode = 0;
        bool sonderAfaZulaessig = false;
    };

    const Stamm& stamm(qint64 anlage);
    const std::vector<Zeile>& zeilen(qint64 anlage);
    QDate afaBeginn(qint64 anlage);
    // Forgets what was read: the next reader reads again.
    void vergessen();
    // The closing value the written recalculation would leave, with the
    // pending rows, the new monthly amounts and the new disposal counted.
    Money schlusswertNachSchreiben(qint64 anlage, const QDate& abgangsdatum, Money abgangsbetrag);
    // Marks the asset's live rows of the kind deleted.
    void lebendeZeilenLoeschen(qint64 anlage, const QString& art);
    void vormerken(qint64 anlage, const QString& art, const QString& wertSpalte, Money betrag, int reihenfolge,
                   const QDate& datum, const QVariant& bemerkung, const QVariant& umbuchungsId);
    qint64 naechsterManuellZaehler();
    QString zeitstempel() const;
    QString tag(const QDate& d) const;

    Database& db;
    AssetContext k;
    TAnlagenRechenstand& s;

    qint64 m_stammFuer = 0;
    Stamm m_stamm;
    qint64 m_zeilenFuer = 0;
    std::vector<Zeile> m_zeilen;
    bool m_zeilenGelesen = false;
    std::optional<QDate> m_afaBeginn;
    Dataset m_zeilenAbfrage;
    Dataset m_abschlussAbfrage;
};

// ---- the engine on the program's current period and state

Money AnlageNeuBerechnen(qint64 anlage, int meldung, int schreiben, const QDate& abgangsdatum = QDate());
void AnlageNeuBerechnenOderAblehnen(qint64 anlage, int schreiben, const QDate& abgangsdatum = QDate());
QString Ablehnungsmeldung(qint64 anlage);
void AnlagenbuchungenBestaetigen();
void AnlagenbuchungenVerwerfen();
void SonderabschreibungVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag);
void ManuelleAfaVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag);
void UmbuchungVormerken(qint64 anlage, const QString& bemerkung, qint64 umbuchungsId, const QDate& datum,
                        Money betrag);
void ZugangVormerken(Money betrag, qint64 anlage);
void PeriodenabschlussErstellen(qint64 anlage);
void AbgangKennzeichenAbgleichen(qint64 anlage);
void AnlagenstammsatzHistorieSchreiben(qint64 anlage);

// Recalculates every live asset of the period (after the reference-data
// reload and an asset import): first the transfers that lost their
// partner are marked deleted. One transaction for the period; an asset
// that is refused or fails keeps its rows, the others go on, and what
// each says shows once the period's write is committed.
void AlleAnlagenNeuBerechnen(qint64 vereinsstammId);
// Hands AlleAnlagenNeuBerechnen to the reference-data reload, which ends
// with it; the program and every test start call it.
void registerAssetRecalculation();

// Marks deleted every live transfer row of the period whose transfer id
// occurs only once among the period's live asset bookings.
void VerwaisteUmbuchungenBereinigen(qint64 vereinsstammId);
