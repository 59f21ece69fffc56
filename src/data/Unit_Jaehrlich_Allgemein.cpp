#include "data/Unit_Jaehrlich_Allgemein.h"

#include "data/Datenstand.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Anzupassen.h"
#include "data/Unit_Jaehrlich_BleibtGleich.h"
#include "data/Unit_Jaehrlich_SKR42.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"

#include <QFile>
#include <optional>

namespace jaehrlich_detail {

int ReferenzJahr()
{
    return BeginnWJ.isValid() ? BeginnWJ.year() : currentDate().year();
}

QString ReferenzSql(const QString& name)
{
    QFile f(QStringLiteral(":/sql/reference/%1.sql").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Referenzdaten \"%1\" fehlen im Programm. "
                                      "Bitte installieren Sie das Programm erneut.")
                           .arg(name));
    return QString::fromUtf8(f.readAll());
}

void Ausfuehren(const QString& sql, const QVariantList& params)
{
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    q.close();
    q.clearSql();
    q.setSql(sql);
    q.setParams(params);
    q.exec();
    q.clearSql();
}

void SkriptAusfuehren(const QString& name, const QVariantList& params)
{
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    q.close();
    q.setSql(ReferenzSql(name));
    q.setParams(params);
    if (params.isEmpty())
        q.execScript();
    else
        q.exec();
    q.clearSql();
}

// One group of reference tables that the reload rewrites from its scripts
// alone: when they still hold what the last rewrite with the same scripts
// and parameters left, rewriting them would write the same rows again.
struct Gruppenart {
    QString art;
    QStringList skripte;
    QStringList tabellen;
    QString parameter;
};

// Raise when the code that writes a group's tables changes.
constexpr const char* kCodeStand = "Referenzdaten 1";

Gruppenart Schluesselgruppe(int jahr)
{
    return {QStringLiteral("referenz_schluessel"),
            {QStringLiteral("mwstschluessel"), QStringLiteral("mwstschluessel_skr42"), QStringLiteral("mwstkennzahlen"),
             QStringLiteral("mwstsperrungen"), QStringLiteral("mwstsperrungen_skr42"), QStringLiteral("kontenklassen"),
             QStringLiteral("kontenklassen_skr42")},
            {QStringLiteral("mwstschluessel"), QStringLiteral("mwstkennzahlen"), QStringLiteral("mwstsperrungen"),
             QStringLiteral("kontenklassen")},
            jahr == 2020 ? QStringLiteral("Texte 2020") : QString()};
}

Gruppenart Jahresgruppe(int jahr)
{
    return {QStringLiteral("referenz_jahr"),
            {QStringLiteral("anlagenklassen"), QStringLiteral("euerschluessel_av"), QStringLiteral("euerschluessel")},
            {QStringLiteral("anlagenklassen"), QStringLiteral("euerschluessel_av"), QStringLiteral("euerschluessel")},
            QString::number(jahr)};
}

Gruppenart Vorlagengruppe()
{
    return {QStringLiteral("referenz_ktoplan_vorlage"),
            {QStringLiteral("ktoplan_vorlage"), QStringLiteral("ktoplan_vorlage_skr42")},
            {QStringLiteral("ktoplan_vorlage")},
            QString()};
}

// The hash of the group's sources.
QByteArray Quellenstand(const Gruppenart& g)
{
    QStringList skripte;
    for (const QString& s : g.skripte)
        skripte << QStringLiteral(":/sql/reference/%1.sql").arg(s);
    return Datenstand::quelle(skripte, QString::fromLatin1(kCodeStand) + u' ' + g.parameter);
}

class Referenzgruppe {
public:
    Referenzgruppe(Database& db, Gruppenart g)
        : m_db(db), m_art(std::move(g.art)), m_tabellen(std::move(g.tabellen)), m_quelle(Quellenstand(g))
    {
        m_aktuell = Datenstand::gilt(m_db, m_art, m_quelle, Datenstand::tabellen(m_db, m_tabellen));
    }

    bool aktuell() const { return m_aktuell; }

    // After the group's tables were rewritten, in the reload's transaction.
    void merken()
    {
        if (!m_aktuell)
            Datenstand::merken(m_db, m_art, m_quelle, Datenstand::tabellen(m_db, m_tabellen));
    }

private:
    Database& m_db;
    QString m_art;
    QStringList m_tabellen;
    QByteArray m_quelle;
    bool m_aktuell = false;
};

} // namespace jaehrlich_detail

namespace jaehrlich_detail {

std::function<void(qint64)>& assetRecalculation()
{
    static std::function<void(qint64)> recalculate;
    return recalculate;
}

} // namespace jaehrlich_detail

void setAssetRecalculation(std::function<void(qint64 vereinsstammId)> recalculate)
{
    jaehrlich_detail::assetRecalculation() = std::move(recalculate);
}

void ReferenzdatenAktualisieren()
{
    using jaehrlich_detail::Referenzgruppe;
    const std::function<void(qint64)>& anlagenNeuBerechnen = jaehrlich_detail::assetRecalculation();
    if (!anlagenNeuBerechnen)
        throw AppError(QStringLiteral("Die Neuberechnung der Anlagen ist nicht angemeldet."));
    Database& db = Form_DataCon->FDConnection;
    // Inside a caller's transaction (a new period written together with its
    // reference data) the foreign keys cannot be switched off: their checks
    // wait for its commit instead.
    const bool inTransaktion = db.transactionDepth() > 0;
    {
        // The reference tables are emptied while accounts, bookings and
        // assets still point to their rows.
        std::optional<ForeignKeysOff> fremdschluesselAus;
        if (inTransaktion)
            db.exec(QStringLiteral("pragma defer_foreign_keys = on"));
        else
            fremdschluesselAus.emplace(db);
        {
            // All or nothing: a failing step leaves the previous reference
            // rows and the period's accounts as they were.
            Transaction t(db);
            const int jahr = jaehrlich_detail::ReferenzJahr();
            // The groups are looked at before anything is written: the chart
            // variant below touches none of their tables, and a hash taken
            // ahead at the start still holds only until the first write.
            Referenzgruppe schluessel(db, jaehrlich_detail::Schluesselgruppe(jahr));
            Referenzgruppe jahresschluessel(db, jaehrlich_detail::Jahresgruppe(jahr));
            std::optional<Referenzgruppe> vorlage;
            if (Form_DataCon->VorlageUebernommen)
                vorlage.emplace(db, jaehrlich_detail::Vorlagengruppe());
            VereinsartSKR42Eintragen();
            if (!schluessel.aktuell()) {
                MwstSchluesselLaden();
                MwstKennzahlenLaden();
                MwstSperrungenLaden();
                KontenklassenLaden();
            }
            KontenklassenIDNachtragen();
            if (!jahresschluessel.aktuell())
                AnlagenklassenLaden();
            SammelpostenKlassenZuordnen(2);
            if (!jahresschluessel.aktuell()) {
                EuerSchluesselAVLaden();
                EuerSchluesselLaden();
            }
            if (vorlage) {
                if (!vorlage->aktuell())
                    KtoplanVorlageLaden();
                vorlage->merken();
            }
            if (!schluessel.aktuell())
                MwstBezeichnungen2020Setzen();
            EuerSchluesselJahreskorrektur();
            VorlagenNamenBerichtigen();
            if (!jahresschluessel.aktuell())
                AnlagenklasseGebaeudeAVSetzen();
            KontoBebuchbarKorrektur();
            schluessel.merken();
            jahresschluessel.merken();
            t.commit();
        }
        anlagenNeuBerechnen(AktVereinsstammID);
    }
    Form_DataCon->SwitschOnForeignKeyAndCheck();
    Form_DataCon->DatMaxBuch_lesen();
}

void ReferenzstandVorausberechnen(Database& db)
{
    const int jahr = jaehrlich_detail::ReferenzJahr();
    for (const jaehrlich_detail::Gruppenart& g :
         {jaehrlich_detail::Schluesselgruppe(jahr), jaehrlich_detail::Jahresgruppe(jahr),
          jaehrlich_detail::Vorlagengruppe()}) {
        jaehrlich_detail::Quellenstand(g);
        Datenstand::tabellen(db, g.tabellen);
    }
}

void KontenklassenIDNachtragen()
{
    const QVariant ersterTag =
        BeginnWJ.isValid() ? QVariant(BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("update ktoplan set kontenklassen_id = (select kontenklassen.id from kontenklassen "
                       "where ktoplan.ktonummer >= kontenklassen.von_kto and ktoplan.ktonummer <= kontenklassen.bis_kto "
                       "and kontenklassen.vereinsart_id = ? and kontenklassen.gueltig_ab <= ? "
                       "and kontenklassen.gueltig_bis >= ?) where vereinsstamm_id = ?"),
        {Vereinsart, ersterTag, ersterTag, AktVereinsstammID});
}

void KtoplanKlassenBezNachtragen(qint64 vereinsstammId)
{
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("update ktoplan set "
                       "tmp_klassen_bez1 = (select klasse_bez1 from kontenklassen where ktoplan.kontenklassen_id = kontenklassen.id), "
                       "tmp_klassen_bez2 = (select klasse_bez2 from kontenklassen where ktoplan.kontenklassen_id = kontenklassen.id), "
                       "tmp_finanzkto = (select finanzkto from kontenklassen where ktoplan.kontenklassen_id = kontenklassen.id) "
                       "where ktoplan.vereinsstamm_id = ?"),
        {vereinsstammId});
}

void SammelpostenKlassenZuordnen(int modus)
{
    if (modus == 2) {
        // Deleted assets included: the working class is the only one the
        // asset screens and the depreciation know.
        jaehrlich_detail::Ausfuehren(
            QStringLiteral("update anlagenstammsatz set anlagenklasser_id = 9911990 where exists (select * from "
                           "anlagenklassen where anlagenstammsatz.anlagenklasser_id = anlagenklassen.id and "
                           "anlagenklassen.sonderfunktion like 'SAMMELPOSTEN%' and anlagenstammsatz.vereinsstamm_id = ?)"),
            {AktVereinsstammID});
    } else if (modus == 1) {
        // The year the depreciation starts picks the year class; a start
        // after the period's year, or none, counts as older than Y-3.
        const int y = jaehrlich_detail::ReferenzJahr();
        jaehrlich_detail::Ausfuehren(
            QStringLiteral("update anlagenstammsatz set anlagenklasser_id = case substr(datum_afa_begin, 1, 4) "
                           "when ? then 9910993 when ? then 9910994 when ? then 9910995 when ? then 9910996 "
                           "else 9910997 end where anlagenstammsatz.vereinsstamm_id = ? and exists (select * from "
                           "anlagenklassen where anlagenstammsatz.anlagenklasser_id = anlagenklassen.id and "
                           "anlagenklassen.sonderfunktion like 'SAMMELPOSTE%')"),
            {QString::number(y), QString::number(y - 1), QString::number(y - 2), QString::number(y - 3),
             AktVereinsstammID});
    }
}

void KontoBebuchbarKorrektur()
{
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("Update ktoplan set manuel_bebuchbar = 1 where ktonummer = 8489 and manuel_bebuchbar = 2"));
}
