#include "data/Unit_Jaehrlich_Allgemein.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Anzupassen.h"
#include "data/Unit_Jaehrlich_BleibtGleich.h"
#include "data/Unit_Jaehrlich_SKR42.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"

#include <QFile>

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

} // namespace jaehrlich_detail

void ReferenzdatenAktualisieren()
{
    Database& db = Form_DataCon->FDConnection;
    {
        // The reference tables are emptied while accounts, bookings and
        // assets still point to their rows.
        ForeignKeysOff fremdschluesselAus(db);
        {
            // All or nothing: a failing step leaves the previous reference
            // rows and the period's accounts as they were.
            Transaction t(db);
            VereinsartSKR42Eintragen();
            MwstSchluesselLaden();
            MwstKennzahlenLaden();
            MwstSperrungenLaden();
            KontenklassenLaden();
            KontenklassenIDNachtragen();
            AnlagenklassenLaden();
            SammelpostenKlassenZuordnen(2);
            EuerSchluesselAVLaden();
            EuerSchluesselLaden();
            if (Form_DataCon->VorlageUebernommen)
                KtoplanVorlageLaden();
            MwstBezeichnungen2020Setzen();
            EuerSchluesselJahreskorrektur();
            AnlagenklasseGebaeudeAVSetzen();
            KontoBebuchbarKorrektur();
            t.commit();
        }
        AlleAnlagenNeuBerechnen(AktVereinsstammID);
    }
    Form_DataCon->SwitschOnForeignKeyAndCheck();
    Form_DataCon->DatMaxBuch_lesen();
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
