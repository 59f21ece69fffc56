#pragma once

// The tax administration's ELSTER client library as the program uses it:
// one call per entry point of the library. The library does not exist on
// this platform; the one implementation here reports it unavailable and
// loads nothing. Tests install a scripted fake.

#include <QByteArray>
#include <QString>
#include <memory>

namespace eric {

using Puffer = int;

struct DruckParameter {
    int version = 2;
    int vorschau = 0;
    int ersteSeite = 0;
    int duplexDruck = 0;
    QString pdfName;
    QString fussText;
};

struct VerschluesselungsParameter {
    int version = 2;
    qint64 zertifikatHandle = 0;
    bool mitPin = false;
    QString pin;
    QString abrufCode;
};

class EricBibliothek {
public:
    virtual ~EricBibliothek() = default;
    // Loads the library; false with a German reason when it cannot.
    virtual bool laden(QString& grund) = 0;
    virtual int initialisiere(const QString& pluginPfad, const QString& logPfad) = 0;
    virtual Puffer rueckgabepufferErzeugen() = 0;
    virtual qint64 rueckgabepufferLaenge(Puffer p) = 0;
    virtual QByteArray rueckgabepufferInhalt(Puffer p) = 0;
    virtual int rueckgabepufferFreigeben(Puffer p) = 0;
    virtual int getHandleToCertificate(qint64& handle, int& pinUnterstuetzung, const QString& pfad) = 0;
    virtual int closeHandleToCertificate(qint64 handle) = 0;
    virtual int createTH(const QByteArray& xml, const QString& verfahren, const QString& datenArt,
                         const QString& vorgang, const QString& testmerker, const QString& herstellerId,
                         const QString& datenLieferant, const QString& versionClient, const QString& publicKey,
                         Puffer rueckgabe) = 0;
    virtual int bearbeiteVorgang(const QByteArray& xml, const QString& datenartVersion, int flags,
                                 const DruckParameter* druck, const VerschluesselungsParameter* krypto,
                                 Puffer rueckgabe, Puffer serverantwort) = 0;
    virtual int holeFinanzaemter(const QString& landNummer, Puffer rueckgabe) = 0;
    virtual int holeFinanzamtLandNummern(Puffer rueckgabe) = 0;
    virtual int makeElsterStnr(const QString& steuernummer, const QString& landNummer,
                               const QString& bundesfinanzamtsnummer, Puffer rueckgabe) = 0;
    virtual int pruefeSteuernummer(const QString& steuernummer) = 0;
    virtual int pruefeZertifikatPin(const QString& pfad, const QString& pin, int schluesselTyp) = 0;
};

// The library the program uses (the unavailable one unless a test installs another).
EricBibliothek& bibliothek();
// Installs another implementation; returns the previous one.
std::unique_ptr<EricBibliothek> setBibliothek(std::unique_ptr<EricBibliothek> b);
// The reason the built-in implementation gives.
QString nichtVerfuegbarGrund();

} // namespace eric
