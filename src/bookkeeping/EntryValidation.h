#pragma once

// The validation of a booking before it is posted, without widgets: the
// nine checks read a snapshot of the entry fields, look values up through
// the data module, show their messages and questions through the message
// service, and note the field that should get the focus. The booking screen
// takes the snapshot, runs the checks and writes back what they changed.

#include <QDate>
#include <QString>
#include <array>

enum class EntryField {
    Beleg,
    Datum,
    Betrag,
    Gegenkonto,
    Bemerkung,
    UStSchluessel,
    UStSatz,
    UStBetrag,
    Kst,
    Bereich,
    AnteilI,
    AnteilV,
    AnteilW,
    AnteilZ,
    BemKZ,
    BemBetrag,
    UstKZ,
    UstBetrag,
    VstKZ,
    VstBetrag,
    Keins, // no field: the focus stays where it is
};

constexpr int kEntryFieldCount = static_cast<int>(EntryField::Keins);

struct EntrySnapshot {
    std::array<QString, kEntryFieldCount> texte;
    QString& operator[](EntryField f) { return texte[static_cast<size_t>(f)]; }
    const QString& operator[](EntryField f) const { return texte[static_cast<size_t>(f)]; }

    bool bereichAktiv = false;        // area-code field enabled
    bool schluesselAktiv = false;     // VAT key field enabled
    bool direktSichtbar = false;      // direct key-figure block shown
    bool bereichsblockAktiv = false;  // area block enabled
    bool ustBetragDirektAktiv = false; // output-tax amount of the block enabled
    bool gegenkontoAktiv = false;     // contra-account field enabled
    int bearbeitungsmodus = 0;        // 1 new booking, 2 change

    // Where a failing check sends the focus.
    EntryField fokus = EntryField::Keins;
};

// Key 880 cannot be spread over several areas; shows why when the shares
// do not suit it (only while the direct block is shown).
bool Schluessel880BereichPruefen(bool direktSichtbar, int chartMode, const std::array<QString, 4>& shares);

class EntryValidation {
public:
    explicit EntryValidation(EntrySnapshot& eingabe) : e(eingabe) {}

    // The nine checks in their order; the first that fails ends it.
    bool BuchungEingabenPruefen();

    bool PflichtfelderPruefen();
    bool BereichSphaerePruefen();
    bool UStAngabenPruefen();
    bool BereichssummePruefen();
    bool WBereichZulaessigPruefen();
    bool UStSatzBetragPruefen();
    bool Schluessel880Pruefen();
    bool AnlagenkontoAenderungPruefen();
    bool CheckEinnahmenAusgabenWarnung();

private:
    QDate buchungsdatum() const;
    std::array<QString, 4> anteile() const;
    // einnahme_ausgabe of the key's first row for the chart type; 0 without one.
    int richtungDesSchluessels() const;
    bool fehler(const QString& meldung, EntryField fokus);
    bool frage(const QString& text);

    EntrySnapshot& e;
};
