/*
 * Each loader here empties one reference table and refills it from the script of the same name,
 * with both steps in one transaction so that the delete counts only together with the new rows.
 * For account classes and chart templates, the chart 40 rows are added from the SKR42 unit before
 * the commit. The scripts whose rows depend on the period get the reference year as their
 * parameter.
 */
#include "data/Unit_Jaehrlich_BleibtGleich.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "data/Unit_Jaehrlich_SKR42.h"
#include "platform/sql/Database.h"

void KontenklassenLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from kontenklassen"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("kontenklassen"));
    // Has to come after the delete, because it adds to the same table; it opens its own
    // Transaction inside this one.
    KontenklassenSKR42Laden();
    t.commit();
}

void AnlagenklassenLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from anlagenklassen"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("anlagenklassen"), {jaehrlich_detail::ReferenzJahr()});
    t.commit();
}

void EuerSchluesselAVLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from euerschluessel_av"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("euerschluessel_av"), {jaehrlich_detail::ReferenzJahr()});
    t.commit();
}

void EuerSchluesselLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from euerschluessel"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("euerschluessel"), {jaehrlich_detail::ReferenzJahr()});
    t.commit();
}

void KtoplanVorlageLaden()
{
    // A failed write must not leave a new chart without its template rows.
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from ktoplan_vorlage"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("ktoplan_vorlage"));
    KtoplanVorlageSKR42Laden();
    t.commit();
}
