#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Seams.h"

#include <QFile>
#include <QFileInfo>

namespace datacon_einstellungen_detail {

QString lesen(TForm_DataCon& dc, qint64 periode, const QString& referenz, const QString& spalte)
{
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    dc.TabOeffnen(q, QStringLiteral("select * from sonstige_angaben where vereinsstamm_id = ? and referenz = ? "
                                    "order by rowid"),
                  {periode, referenz});
    QString wert;
    if (!q.eof() && !q.fieldByName(spalte).isNull())
        wert = q.fieldByName(spalte).toString();
    q.close();
    return wert;
}

// The workstation ids of every installation begin so; they are compared
// as they stand, so a new one begins so as well.
const QString kKennungAnfang = QStringLiteral("Appel Computer (KVR ID): ");

} // namespace datacon_einstellungen_detail

void TForm_DataCon::Schreiben_sonstige_angaben(qint64 ueber_int64Vereinsstammid, const QString& ueber_referenz,
                                               const QString& ueber_beschreibung, const QString& ueber_inhalt)
{
    // Removing the old rows and adding the new one belong together: a key
    // must never be left without its value.
    Dataset& q = Qu_Help_kurzoeffnen;
    Transaction t(FDConnection);
    try {
        TabOeffnen(q, QStringLiteral("select rowid, * from sonstige_angaben where vereinsstamm_id = ? and referenz = ?"),
                   {ueber_int64Vereinsstammid, ueber_referenz});
        while (!q.isEmpty()) {
            q.first();
            q.deleteRow();
        }
        q.append();
        q.fieldByName(QStringLiteral("vereinsstamm_id")).setValue(ueber_int64Vereinsstammid);
        q.fieldByName(QStringLiteral("referenz")).setValue(ueber_referenz);
        // Empty texts are stored as empty texts, not as null.
        q.fieldByName(QStringLiteral("beschreibung"))
            .setValue(ueber_beschreibung.isNull() ? QStringLiteral("") : ueber_beschreibung);
        q.fieldByName(QStringLiteral("inhalt")).setValue(ueber_inhalt.isNull() ? QStringLiteral("") : ueber_inhalt);
        q.post();
        Tabschreiben(q, true);
    } catch (...) {
        // A row the database refused is dropped with the rest, not posted
        // again when the query closes.
        q.cancel();
        q.close();
        throw;
    }
    t.commit();
}

QString TForm_DataCon::lesen_inhalt_sonstige_angaben(qint64 ueber_int64Vereinsstammid, const QString& ueber_referenz)
{
    return datacon_einstellungen_detail::lesen(*this, ueber_int64Vereinsstammid, ueber_referenz,
                                               QStringLiteral("inhalt"));
}

QString TForm_DataCon::lesen_beschreibung_sonstige_angaben(qint64 ueber_int64Vereinsstammid,
                                                           const QString& ueber_referenz)
{
    return datacon_einstellungen_detail::lesen(*this, ueber_int64Vereinsstammid, ueber_referenz,
                                               QStringLiteral("beschreibung"));
}

QString TForm_DataCon::GetKVRComputername()
{
    const QString pfad = Datenpfad + QStringLiteral("Reports/Rep_X2.fr3");
    if (QFileInfo::exists(pfad)) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(pfad, f.errorString()));
        QString zeile = QString::fromUtf8(f.readLine());
        while (zeile.endsWith(u'\n') || zeile.endsWith(u'\r'))
            zeile.chop(1);
        return zeile;
    }
    const QString kennung = datacon_einstellungen_detail::kKennungAnfang + QString::number(10000 + randomBelow(89999));
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(pfad, f.errorString()));
    if (f.write((kennung + u'\n').toUtf8()) < 0 || !f.flush()) {
        const QString fehler = f.errorString();
        // A half-written id would be read back at every later run.
        f.remove();
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(pfad, fehler));
    }
    return kennung;
}

QString TForm_DataCon::KVRComputernameAnzeige(const QString& kennung)
{
    const QString& anfang = datacon_einstellungen_detail::kKennungAnfang;
    if (!kennung.startsWith(anfang))
        return kennung;
    return QStringLiteral("Arbeitsplatz (KVR ID): ") + kennung.mid(anfang.size());
}
