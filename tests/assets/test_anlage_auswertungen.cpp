// The asset reports: which rows each button prints, from which table, on
// which template in each chart mode, and the header period.

#include "BuchungsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "assets/Unit_Anlage_Auswertungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

namespace {

// Fills a period with three assets whose rows differ in kind, class and deletion mark, so that
// each report has something to leave out. Tests click a button, then compare the loaded template
// with vorlage() and the rows of the bound dataset with gelesen().
class AuswertungTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        periodeMitPlan();
        // The templates are copied into the data folder of the test environment, so the reports
        // load from there and the source folder stays untouched.
        const QString ziel = env->dataFolder() + QStringLiteral("Reports/");
        for (const QFileInfo& f : QDir(QStringLiteral(KVR_VORLAGEN)).entryInfoList({QStringLiteral("*.fr3")}))
            QFile::copy(f.filePath(), ziel + f.fileName());
        // Both pointers are taken from the frame globals after the base class has run its setup.
        // The fixture does not own them and must not delete them.
        a = Frame_Anlage_Auswertungen;
        d = Frame_Sys_Drucken_1;
        // Office furniture, a low-value asset and a pool item, each with its
        // opening, a month of depreciation and its closing row; the first
        // also with special depreciation, the second with a disposal and a
        // deleted row.
        anlage(100000, 9910410, QStringLiteral("Schrank"));
        // The class ids decide the expected order in the reports: 9910410, 9910993, 9911992 puts
        // 100002 before 100001, although the asset numbers run the other way.
        anlage(100001, 9911992, QStringLiteral("Drucker"));
        anlage(100002, 9910993, QStringLiteral("Stühle"));
        zeile(100000, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-05-01"), 30);
        zeile(100001, QStringLiteral("Abgang"), QStringLiteral("2024-07-01"), 35);
        // The last argument 1 marks the row as deleted. It must be missing both from the special
        // depreciation report and from the list of all bookings.
        zeile(100001, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-08-01"), 30, 1);
    }

    // Stores the asset and the three rows that every asset here has. The id is derived from the
    // number and the current period, so zeile() can work it out again from the number alone.
    void anlage(qint64 nummer, qint64 klasse, const QString& name)
    {
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, abgang_ja_nein, geloescht_satz) values (?, ?, "
                                      "?, ?, ?, 2, 2)"),
                       {AktVereinsstammID, Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID), nummer, klasse,
                        name});
        zeile(nummer, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 1);
        // Dated the same day as the opening row, so the date alone cannot order the two;
        // reihenfolge 1 and 25 does.
        zeile(nummer, QStringLiteral("Abschreibung automatisch"), QStringLiteral("2024-01-01"), 25);
        zeile(nummer, QStringLiteral("Periodenabschluss"), QStringLiteral("2024-12-31"), 50);
    }

    // Every row gets the same closing value of 100, because these tests look at which rows are
    // printed and in what order, not at amounts. A geloescht of 2 means the row is live.
    void zeile(qint64 nummer, const QString& art, const QString& datum, int reihenfolge, int geloescht = 2)
    {
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, reihenfolge, wert_wj_ende, geloescht) values (?, ?, "
                                      "?, ?, ?, 100, ?)"),
                       {AktVereinsstammID, Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID), datum, art,
                        reihenfolge, geloescht});
    }

    // "number kind" of every row the report read, in its order.
    QStringList gelesen()
    {
        // Reads the dataset that the report is bound to at this moment, so a click must come
        // first. The loop moves the shared cursor and leaves it at the end.
        Dataset* q = d->frxDBDataset_Anlagen->dataSet();
        QStringList l;
        for (q->first(); !q->eof(); q->next())
            l << q->fieldByName(QStringLiteral("anlagennummer")).toString() + u' '
                     + q->fieldByName(QStringLiteral("buchungsart")).toString();
        return l;
    }

    // Only the file name is returned, which keeps the expectations independent of the folder the
    // environment uses.
    QString vorlage() const { return QFileInfo(d->frxReport_Main.fileName()).fileName(); }

    TFrame_Anlage_Auswertungen* a = nullptr;
    TFrame_Sys_Drucken_1* d = nullptr;
};

// Runs the buttons one after another on the same frames. Each click therefore also has to replace
// the template, dataset and rows that the case before it left behind.
TEST_F(AuswertungTest, EachButtonPrintsItsRowsOnTheTemplateOfTheChartMode)
{
    // The buttons' handlers as plain functions: the sanitizer build loses
    // the frame when a handler is called through a pointer to a member.
    using Knopf = void (*)(TFrame_Anlage_Auswertungen*);
    // Shared by the reports that print one closing row per asset, in the order of the asset
    // classes.
    const QStringList abschluesse{QStringLiteral("100000 Periodenabschluss"), QStringLiteral("100002 Periodenabschluss"),
                                  QStringLiteral("100001 Periodenabschluss")};
    // Template and table are expected separately because they do not always change together: in
    // mode 5 the asset list uses an SKR42 template but still reads the ordinary table. Each asset
    // has an automatic depreciation row, yet the ordinary report shows only 100000, as 100001
    // belongs to the low-value report and 100002 to the pool report.
    const struct {
        const char* fall;
        Knopf knopf;
        int bereiche;
        const char* vorlage;
        bool skr42Tabelle;
        QStringList zeilen;
    } faelle[] = {
        {"schedule overview", [](TFrame_Anlage_Auswertungen* r) { r->SB_Spiegel_UebersichtClick(nullptr); }, 4,
         "Anlagenspiegel_Uebersicht.fr3", false, abschluesse},
        {"schedule detail, SKR42", [](TFrame_Anlage_Auswertungen* r) { r->SB_Spiegel_DetailiertClick(nullptr); }, 5,
         "Anlagenspiegel_Dateil.fr3", false, abschluesse},
        {"ordinary depreciation", [](TFrame_Anlage_Auswertungen* r) { r->SB_AfaNormalClick(nullptr); }, 4,
         "Anlagen_AfANormal_KVR_4.fr3", false, {QStringLiteral("100000 Abschreibung automatisch")}},
        {"ordinary depreciation, SKR42", [](TFrame_Anlage_Auswertungen* r) { r->SB_AfaNormalClick(nullptr); }, 5,
         "Anlagen_AfANormal_SKR42.fr3", true, {QStringLiteral("100000 Abschreibung automatisch")}},
        {"special depreciation", [](TFrame_Anlage_Auswertungen* r) { r->SB_SonderAfaClick(nullptr); }, 2,
         "Anlagen_AfASonder_KVR_2.fr3", false, {QStringLiteral("100000 Sonderabschreibung")}},
        {"disposals", [](TFrame_Anlage_Auswertungen* r) { r->SB_AbgangClick(nullptr); }, 0,
         "Anlagen_Abgang_DATEV.fr3", false, {QStringLiteral("100001 Abgang")}},
        {"low-value assets, SKR42", [](TFrame_Anlage_Auswertungen* r) { r->SB_GWGClick(nullptr); }, 5,
         "Anlagen_GWG_SKR42.fr3", true, {QStringLiteral("100001 Abschreibung automatisch")}},
        {"pool items", [](TFrame_Anlage_Auswertungen* r) { r->SB_SonderpostenClick(nullptr); }, 2,
         "Anlagen_Sammel_KVR_2.fr3", false, {QStringLiteral("100002 Abschreibung automatisch")}},
        {"asset list, SKR42", [](TFrame_Anlage_Auswertungen* r) { r->SB_Spiegel_AnlagenlisteClick(nullptr); }, 5,
         "Anlagen_Liste_SKR42.fr3", false, abschluesse},
        {"all bookings", [](TFrame_Anlage_Auswertungen* r) { r->SB_Spiegel_AnlagenbuchungenClick(nullptr); }, 0,
         "Anlagen_Buchungen_Alle.fr3", false,
         {QStringLiteral("100000 Periodeneröffnung"), QStringLiteral("100000 Abschreibung automatisch"),
          QStringLiteral("100000 Sonderabschreibung"), QStringLiteral("100000 Periodenabschluss"),
          QStringLiteral("100002 Periodeneröffnung"), QStringLiteral("100002 Abschreibung automatisch"),
          QStringLiteral("100002 Periodenabschluss"), QStringLiteral("100001 Periodeneröffnung"),
          QStringLiteral("100001 Abschreibung automatisch"), QStringLiteral("100001 Abgang"),
          QStringLiteral("100001 Periodenabschluss")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // A global that the handlers read to pick the template: for ordinary depreciation 4 leads
        // to the KVR_4 file and 5 to the SKR42 file. It has to be set before the click.
        AnzahlVerBereiche = f.bereiche;
        // Mode 5 needs its own evaluation table before a report can read it. Four cases come
        // through here in one test, so the call has to work repeatedly on the same database.
        if (f.bereiche == 5)
            AnlagenbuchungenAuswSKR42Anlegen();
        f.knopf(a);
        EXPECT_EQ(vorlage(), QString::fromLatin1(f.vorlage));
        // Compares addresses, not contents: both queries could yield the same rows, and only the
        // identity shows which table was printed.
        EXPECT_EQ(d->frxDBDataset_Anlagen->dataSet(), f.skr42Tabelle ? &d->Qu_Druck_Anlagen_SKR42 : &d->Qu_Druck_Anlagen);
        EXPECT_EQ(gelesen(), f.zeilen);
        // The template prepares with every field it names.
        ASSERT_TRUE(d->frxReport_Main.prepared());
        // The ASSERT before this line protects the dereference and ends the whole test, not just
        // the current case.
        EXPECT_GE(d->frxReport_Main.prepared()->pageCount(), 1);
        EXPECT_EQ(meldungen(), QStringList());
    }
}

// Covers the header text first, then the button that prints a single asset, once without and once
// with a marked row.
TEST_F(AuswertungTest, TheHeaderShowsThePeriodAndTheMarkedAssetVariantPrintsOnlyIt)
{
    // A stale text is stored first, so the expected dates can appear only if the click itself has
    // rewritten the field.
    env->db().exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = 'alt'"));
    a->SB_Spiegel_UebersichtClick(nullptr);
    EXPECT_EQ(d->Qu_Druck_Vereinsstamm.fieldByName(QStringLiteral("datum_info_von_bis")).toString(),
              QStringLiteral("01.01.2024 - 31.12.2024"));

    a->SB_Spiegel_AnlagenbuchungenClick(nullptr);
    // The grid holds one row per asset, three in all, although the report just printed has eleven
    // booking rows.
    ASSERT_EQ(a->StringGrid_KontenAuswahl->rowCount(), 3);
    // Without a marked row nothing is printed.
    a->StringGrid_KontenAuswahl->clearSelection();
    // In Qt, clearing the selection leaves the current cell in place, so it is reset as well;
    // otherwise a row could still pass as marked.
    a->StringGrid_KontenAuswahl->setCurrentCell(-1, -1);
    // The empty template serves as a marker. The previous click left "Anlagen_Buchungen_Alle.fr3"
    // loaded, the same file this button uses, so without the swap a wrongly printed report would
    // look like no report.
    d->frxReport_Main.loadFromFile(env->dataFolder() + QStringLiteral("Reports/Empty.fr3"));
    a->CornerButtonMarkiertesKto_AnlagClick(nullptr);
    EXPECT_EQ(vorlage(), QStringLiteral("Empty.fr3"));

    // Looks the row up by its asset number, since the grid order need not follow the numbers. This
    // local hides the fixture's zeile() for the rest of the test.
    int zeile = -1;
    for (int r = 0; r < a->StringGrid_KontenAuswahl->rowCount(); ++r)
        if (a->StringGrid_KontenAuswahl->cells(0, r).trimmed() == QLatin1String("100001"))
            zeile = r;
    a->StringGrid_KontenAuswahl->selectRow(zeile);
    a->CornerButtonMarkiertesKto_AnlagClick(nullptr);
    EXPECT_EQ(vorlage(), QStringLiteral("Anlagen_Buchungen_Alle.fr3"));
    // The template is the one for all bookings, but the rows are narrowed to the marked asset. Its
    // deleted special depreciation stays out here too.
    EXPECT_EQ(gelesen(), (QStringList{QStringLiteral("100001 Periodeneröffnung"),
                                      QStringLiteral("100001 Abschreibung automatisch"), QStringLiteral("100001 Abgang"),
                                      QStringLiteral("100001 Periodenabschluss")}));
}

} // namespace
