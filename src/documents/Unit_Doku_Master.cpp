#include "documents/Unit_Doku_Master.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/Seams.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "shell/Placeholders.h"

TFrame_Doku_Master* Frame_Doku_Master = nullptr;

TFrame_Doku_Master::TFrame_Doku_Master(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Master"));
    RectangleDialog = makePlaceholderPanel(this, "RectangleDialog", QStringLiteral("Belege zur Buchung"), 640, 360);
    RectangleDialog->hide();
}

TFrame_Doku_Master::~TFrame_Doku_Master()
{
    // The frame goes with the screen that hosts it.
    if (Frame_Doku_Master == this)
        Frame_Doku_Master = nullptr;
}

void EinstellungenUebernehmen()
{
    qint64 haltend = 0;
    const int hoechste = EinstellungsGenerationLesen(haltend);
    TForm_DataCon& dc = *Form_DataCon;
    const int eigene = dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, DokuSchluessel::EinstMaxNr).trimmed().toInt();
    if (eigene >= hoechste || haltend == 0 || haltend == AktVereinsstammID)
        return;
    const auto lesen = [&](const QString& k) { return dc.lesen_inhalt_sonstige_angaben(haltend, k); };
    const auto schreiben = [&](const QString& k, const QString& v) {
        dc.Schreiben_sonstige_angaben(AktVereinsstammID, k, QString(), v);
    };
    QString klartext = DokuPasswortEntschluesseln(lesen(DokuSchluessel::Passwort), haltend);
    crypto::SecretWipe wipe(klartext);
    const QString verschluesselt = DokuPasswortVerschluesseln(klartext, 0);
    Transaction t(dc.FDConnection);
    for (const QString& k : {DokuSchluessel::Host, DokuSchluessel::Verzeichnis, DokuSchluessel::Benutzer})
        schreiben(k, lesen(k));
    schreiben(DokuSchluessel::Passwort, verschluesselt);
    for (const QString& k : {DokuSchluessel::Port, DokuSchluessel::LoeschSchutz, DokuSchluessel::EinstMaxNr})
        schreiben(k, lesen(k));
    t.commit();
}

bool TFrame_Doku_Master::EinstellungenEinlesen()
{
    EinstellungenUebernehmen();
    TForm_DataCon& dc = *Form_DataCon;
    const auto lesen = [&](const QString& k) { return dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, k); };
    m_sHost = lesen(DokuSchluessel::Host);
    if (m_sHost.isEmpty())
        return false;
    TDokuEinstellungen& e = DokuEinstellungen;
    e.ServerVerzeichnis = SchraegstrichAnhaengen(lesen(DokuSchluessel::Verzeichnis)) + KlubOrdnerPraefix
        + QString::number(AktVereinsstammID) + u'/';
    e.Host = m_sHost;
    e.WebDAV = IstWebDAV(m_sHost);
    e.Benutzer = lesen(DokuSchluessel::Benutzer);
    e.Passwort = DokuPasswortEntschluesseln(lesen(DokuSchluessel::Passwort), 0);
    e.Port = lesen(DokuSchluessel::Port).trimmed().toInt();
    e.LoeschSchutz = lesen(DokuSchluessel::LoeschSchutz) == QLatin1String("1");
    e.EinstMaxNr = lesen(DokuSchluessel::EinstMaxNr).trimmed().toInt();
    return true;
}

void TFrame_Doku_Master::Init(int bankZeile, int buchungsZeile)
{
    BankZeile = bankZeile;
    BuchungsZeile = buchungsZeile;
}

bool TFrame_Doku_Master::TempModulIDErsetzen(const QString& NeueModulID)
{
    try {
        Form_DataCon->FDConnection.exec(QStringLiteral("update dokumente set actionflag='U', modul_id=? where "
                                                       "actionflag = 'T' and vereinsstamm_id = ?"),
                                        {NeueModulID, AktVereinsstammID});
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7788, QStringLiteral("Fehler: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TFrame_Doku_Master::AlteModulIDErsetzen(const QString& AlteModulID, const QString& NeueModulID)
{
    try {
        Form_DataCon->FDConnection.exec(QStringLiteral("update dokumente set actionflag='U', modul_id=? where "
                                                       "actionflag != 'D' and modul_id=?"),
                                        {NeueModulID, AlteModulID});
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7787, QStringLiteral("Fehler: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TFrame_Doku_Master::TempModulIDLoeschen(bool)
{
    // The documents of an entry that was never posted. This program keeps
    // no document files in a store yet, so every such file counts as not
    // found: its row is marked deleted and its name reported.
    try {
        Database& db = Form_DataCon->FDConnection;
        Dataset q(db);
        q.setSql(QStringLiteral("select id, dateiname from dokumente where actionflag = 'T' and vereinsstamm_id = ?"));
        q.setParams({AktVereinsstammID});
        QList<qint64> ids;
        QStringList namen;
        for (q.open(); !q.eof(); q.next()) {
            ids << q.fieldByName(QStringLiteral("id")).toInt64();
            namen << q.fieldByName(QStringLiteral("dateiname")).toString();
        }
        q.close();
        if (ids.isEmpty())
            return true;
        const QString jetzt = currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        Transaction t(db);
        for (const qint64 id : std::as_const(ids))
            db.exec(QStringLiteral("update dokumente set actionflag='D', loesch_datum=? where id = ?"), {jetzt, id});
        t.commit();
        QString meldung = QStringLiteral("Folgende Dateien wurden nicht gefunden:\n");
        for (const QString& name : std::as_const(namen))
            meldung += name + u'\n';
        MeldungAnzeigen(meldung + u'\n');
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7789, QStringLiteral("Fehler: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
