/*
 * Holds one process-wide library object that callers reach through bibliothek() and that
 * setBibliothek exchanges. Until another is installed, its laden fails with a German reason and
 * its working calls return a failure code, so callers take their ordinary error path and need no
 * check for the platform. The holder is created at first use and is never left empty, because a
 * null argument is replaced by the unavailable implementation.
 */
#include "platform/elster/EricBibliothek.h"

namespace eric {

namespace {

// Every call that would need the library answers with the library's code
// for "processing failed"; nothing reaches them without a successful load.
constexpr int kEricNichtGeladen = 610001001;

class NichtVerfuegbar final : public EricBibliothek {
public:
    bool laden(QString& grund) override
    {
        grund = nichtVerfuegbarGrund();
        return false;
    }
    int initialisiere(const QString&, const QString&) override { return kEricNichtGeladen; }
    // No buffer exists behind 0; length 0 and empty content agree with that, and freeing it
    // answers 0 rather than the failure code, so cleaning up after a failed call reports no second
    // error.
    Puffer rueckgabepufferErzeugen() override { return 0; }
    qint64 rueckgabepufferLaenge(Puffer) override { return 0; }
    QByteArray rueckgabepufferInhalt(Puffer) override { return {}; }
    int rueckgabepufferFreigeben(Puffer) override { return 0; }
    int getHandleToCertificate(qint64& handle, int& pin, const QString&) override
    {
        // Both outputs are set although the call fails, so a caller never reads uninitialised
        // values.
        handle = 0;
        pin = 0;
        return kEricNichtGeladen;
    }
    int closeHandleToCertificate(qint64) override { return 0; }
    int createTH(const QByteArray&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, const QString&, const QString&, Puffer) override
    {
        return kEricNichtGeladen;
    }
    int bearbeiteVorgang(const QByteArray&, const QString&, int, const DruckParameter*, const VerschluesselungsParameter*,
                         Puffer, Puffer) override
    {
        return kEricNichtGeladen;
    }
    int holeFinanzaemter(const QString&, Puffer) override { return kEricNichtGeladen; }
    int holeFinanzamtLandNummern(Puffer) override { return kEricNichtGeladen; }
    int makeElsterStnr(const QString&, const QString&, const QString&, Puffer) override { return kEricNichtGeladen; }
    int pruefeSteuernummer(const QString&) override { return kEricNichtGeladen; }
    int pruefeZertifikatPin(const QString&, const QString&, int) override { return kEricNichtGeladen; }
};

std::unique_ptr<EricBibliothek>& aktuelle()
{
    static std::unique_ptr<EricBibliothek> b = std::make_unique<NichtVerfuegbar>();
    return b;
}

} // namespace

EricBibliothek& bibliothek()
{
    return *aktuelle();
}

std::unique_ptr<EricBibliothek> setBibliothek(std::unique_ptr<EricBibliothek> b)
{
    if (!b)
        b = std::make_unique<NichtVerfuegbar>();
    // After the swap b holds the former object, which passes to the caller. References taken from
    // bibliothek() earlier stay valid only as long as the caller keeps it.
    std::swap(aktuelle(), b);
    return b;
}

QString nichtVerfuegbarGrund()
{
    return QStringLiteral("Die ELSTER-Schnittstelle (ERiC) steht auf diesem Betriebssystem nicht zur Verfügung. "
                          "Bitte drucken Sie die Formulare aus und reichen Sie sie über das ELSTER-Portal ein.");
}

} // namespace eric
