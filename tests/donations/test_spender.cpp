// The donor register: counters and ids, the list, saving with its rules,
// deleting and choosing a donor for a donation.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "shell/Unit_Master.h"

namespace {

// Tests the donor register by calling its button handlers directly and comparing the database rows
// afterwards. SetUp loads the list through Bildschirmbereiten, and anlegen runs the whole path of
// a new entry up to saving. Deleting, changing and choosing work on the list's current entry, so a
// test first moves there with waehlen or relies on the entry that saving left current. Replies to
// yes/no questions are placed in env->messages().answers before the click that asks them.
class SpenderTest : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        r = Frame_Spenden_Spender;
        r->Bildschirmbereiten();
    }

    // Adds a donor as the user does: new entry, fields typed, saved.
    qint64 anlegen(const QString& nachname, const QString& vorname = QString(), const QString& organisation = QString(),
                   const QString& plz = QStringLiteral("12345"))
    {
        r->BT_Spender_AddClick(r->BT_Spender_Add);
        r->E_Spender_Name->setText(nachname);
        r->E_Spender_VorName->setText(vorname);
        r->E_Spender_Organisation->setText(organisation);
        r->E_Spender_Strasse->setText(QStringLiteral("Hauptstraße 1"));
        r->E_Spender_PLZ->setText(plz);
        r->E_Spender_Ort->setText(QStringLiteral("Musterstadt"));
        r->BT_Spender_SaveClick(r->BT_Spender_Save);
        // The id comes from the list entry that is current after saving, so this relies on the
        // save moving the list to the new donor.
        return TMyListView::TagString(r->LV_Spender->currentItem()).toLongLong();
    }

    // Makes the donor with this id the current entry of the list, the one the delete and change
    // handlers act on.
    void waehlen(qint64 id) { r->LV_Spender->MyLocateItem(QString::number(id), false, false); }

    TFrame_Spenden_Spender* r = nullptr;
};

TEST_F(SpenderTest, CountersFollowTheHighestNumberAndADeletedHighestNumberIsUsedAgain)
{
    const qint64 mueller = anlegen(QStringLiteral("Müller"), QStringLiteral("Anna"));
    // An id is the club number followed by a six-digit counter: 4711 and counter 1 give
    // 4711000001.
    EXPECT_EQ(mueller, Q_INT64_C(4711000001));
    const qint64 schmidt = anlegen(QStringLiteral("Schmidt"), QStringLiteral("Hans"));
    EXPECT_EQ(schmidt, Q_INT64_C(4711000002));
    EXPECT_EQ(spalte(QStringLiteral("spender"), schmidt, QStringLiteral("zaehler_verein")).toLongLong(), 2);
    EXPECT_EQ(spalte(QStringLiteral("spender"), schmidt, QStringLiteral("vereinsnummer")).toLongLong(), 4711);

    // Deleting the highest number frees it for the next donor.
    env->messages().answers = {QMessageBox::Yes};
    waehlen(schmidt);
    r->BT_Spender_DeleteClick(r->BT_Spender_Delete);
    EXPECT_EQ(env->messages().texts.last(), QStringLiteral("Wollen Sie den Spender wirklich löschen"));
    // With counter 2 deleted the highest one left is 1, so the next donor gets 2 again.
    EXPECT_EQ(anlegen(QStringLiteral("Meier")), Q_INT64_C(4711000002));

    // A lower number is never used again; the donation of a deleted donor stays.
    const qint64 spendeId = spende();
    // A snapshot of the whole table, so the comparison after the delete notices a changed donation
    // as well as a missing one.
    const QStringList spenden = abbild(QStringLiteral("spenden"));
    env->messages().answers = {QMessageBox::Yes};
    waehlen(mueller);
    r->BT_Spender_DeleteClick(r->BT_Spender_Delete);
    EXPECT_FALSE(spalte(QStringLiteral("spender"), mueller, QStringLiteral("id")).isValid());
    // Counter 1 is free now, but Meier still holds 2, so the next is 3: numbering goes on from the
    // highest counter and does not fill gaps.
    EXPECT_EQ(anlegen(QStringLiteral("Neu")), Q_INT64_C(4711000003));
    EXPECT_EQ(abbild(QStringLiteral("spenden")), spenden);
    EXPECT_TRUE(spalte(QStringLiteral("spenden"), spendeId, QStringLiteral("id")).isValid());

    // Answering No deletes nothing.
    env->messages().answers = {QMessageBox::No};
    r->BT_Spender_DeleteClick(r->BT_Spender_Delete);
    // The two left are Meier and Neu; Neu was current when the question was answered with No.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), 2);
}

TEST_F(SpenderTest, TheListShowsOrganisationOrPersonAndIsOrderedBySurname)
{
    // These rows go into the table without the form and in no useful order, so the list knows them
    // only after the reload below.
    spender(QStringLiteral("Zander"), QStringLiteral("Zoe"));
    spender(QString(), QString(), QStringLiteral("Förderverein Grün"));
    spender(QStringLiteral("Adler"), QStringLiteral("Bernd"), QStringLiteral("X"));
    spender(QStringLiteral("Maier"), QStringLiteral("Eva"), QStringLiteral("Bäckerei Maier"), QStringLiteral("Am Markt 2"),
            QStringLiteral("54321"), QStringLiteral("Dorf"));
    // A search text left from before; if the reload kept it, the list would open filtered to Zoe
    // Zander alone.
    r->LV_Spender->searchBox()->setText(QStringLiteral("Zoe"));
    r->Bildschirmbereiten();
    EXPECT_TRUE(r->LV_Spender->searchBox()->text().isEmpty());
    QStringList zeilen;
    for (int i = 0; i < r->LV_Spender->count(); ++i)
        zeilen << r->LV_Spender->item(i)->text() + QStringLiteral(" | ") + TListView::detail(r->LV_Spender->item(i));
    // The organisation without a person has an empty surname and therefore sorts first; its
    // separators stay, which gives the trailing ", , ". Bäckerei Maier sorts under Maier, not
    // under B. Adler's organisation "X" does not appear in his line.
    EXPECT_EQ(zeilen, (QStringList{
                          QStringLiteral("Förderverein Grün, ,  | Hauptstraße 1, 12345 Musterstadt"),
                          QStringLiteral("Adler, Bernd | Hauptstraße 1, 12345 Musterstadt"),
                          QStringLiteral("Bäckerei Maier, Maier, Eva | Am Markt 2, 54321 Dorf"),
                          QStringLiteral("Zander, Zoe | Hauptstraße 1, 12345 Musterstadt"),
                      }));
    EXPECT_EQ(r->LV_Spender->currentRow(), 0);
    EXPECT_TRUE(r->BT_Spender_Change->isEnabled());
    // The search finds a donor by its town line too.
    r->LV_Spender->searchBox()->setText(QStringLiteral("Dorf"));
    // visibleItem counts only entries that pass the search, so a null at index 1 means there was
    // exactly one hit.
    EXPECT_EQ(r->LV_Spender->visibleItem(0)->text(), QStringLiteral("Bäckerei Maier, Maier, Eva"));
    EXPECT_EQ(r->LV_Spender->visibleItem(1), nullptr);
}

TEST_F(SpenderTest, AnOrganisationAloneIsEnoughAndAnEntryWithoutAnyNameLeavesNoRow)
{
    const qint64 id = anlegen(QString(), QString(), QStringLiteral("Förderverein"));
    EXPECT_EQ(spalte(QStringLiteral("spender"), id, QStringLiteral("organisation")).toString(),
              QStringLiteral("Förderverein"));
    EXPECT_EQ(r->LV_Spender->currentItem()->text(), QStringLiteral("Förderverein, , "));

    // Taken before the click on Add, so a row created at any point of the entry and left behind
    // would show up as a difference.
    const QStringList vorher = abbild(QStringLiteral("spender"));
    r->BT_Spender_AddClick(r->BT_Spender_Add);
    r->E_Spender_Strasse->setText(QStringLiteral("Nur eine Straße"));
    r->BT_Spender_SaveClick(r->BT_Spender_Save);
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
    // After the refused save the register is back in its resting state, with the buttons for a new
    // entry and LayWeiter visible again.
    EXPECT_EQ(r->TabSpender->activeTab(), r->TabSpender_Insert);
    EXPECT_FALSE(r->LayWeiter->isHidden());

    // A changed donor without any name is not written either.
    r->BT_Spender_ChangeClick(r->BT_Spender_Change);
    // The organisation was this donor's only name. The town is changed too, so that a write of the
    // other fields would show in the snapshot.
    r->E_Spender_Organisation->clear();
    r->E_Spender_Ort->setText(QStringLiteral("Anderswo"));
    r->BT_Spender_SaveClick(r->BT_Spender_Save);
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
}

TEST_F(SpenderTest, AChangeKeepsAnEmptiedPostcodeAndCleansTheTexts)
{
    const qint64 id = anlegen(QStringLiteral("Müller"), QStringLiteral("Anna"));
    waehlen(id);
    r->BT_Spender_ChangeClick(r->BT_Spender_Change);
    EXPECT_TRUE(r->Lay_SpenderDaten->isEnabled());
    // The list is locked during a change, so the donor being edited cannot be swapped for another
    // before saving.
    EXPECT_FALSE(r->LV_Spender->isEnabled());
    EXPECT_TRUE(r->LayWeiter->isHidden());
    // An emptied postcode is not written: the stored 12345 survives the save.
    r->E_Spender_PLZ->clear();
    // The apostrophe, like the tab in the street below, is stored as a space.
    r->E_Spender_Name->setText(QStringLiteral("O'Neill"));
    r->E_Spender_Strasse->setText(QStringLiteral("Weg\t7"));
    r->E_Spender_Email->setText(QStringLiteral("anna@example.org"));
    r->BT_Spender_SaveClick(r->BT_Spender_Save);
    EXPECT_EQ(spalte(QStringLiteral("spender"), id, QStringLiteral("plz")).toString(), QStringLiteral("12345"));
    EXPECT_EQ(spalte(QStringLiteral("spender"), id, QStringLiteral("nachname")).toString(), QStringLiteral("O Neill"));
    EXPECT_EQ(spalte(QStringLiteral("spender"), id, QStringLiteral("strasse")).toString(), QStringLiteral("Weg 7"));
    EXPECT_EQ(spalte(QStringLiteral("spender"), id, QStringLiteral("email")).toString(),
              QStringLiteral("anna@example.org"));
    // After saving, the form shows what was stored, not what was typed; the postcode cleared above
    // is back.
    EXPECT_EQ(r->E_Spender_Name->text(), QStringLiteral("O Neill"));
    EXPECT_EQ(r->E_Spender_PLZ->text(), QStringLiteral("12345"));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), 1);

    // A new entry starts with empty fields and can be cancelled.
    r->BT_Spender_AddClick(r->BT_Spender_Add);
    EXPECT_TRUE(r->E_Spender_Name->text().isEmpty());
    EXPECT_TRUE(r->E_Spender_Email->text().isEmpty());
    r->BT_Spender_CancelClick(r->BT_Spender_Cancel);
    // Cancelling returns to the donor shown before the entry was started, and the count confirms
    // that no row was left behind.
    EXPECT_EQ(r->E_Spender_Name->text(), QStringLiteral("O Neill"));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), 1);
}

TEST_F(SpenderTest, ChoosingADonorTakesItIntoTheDonationAndNeedsOne)
{
    TFrame_Spenden_Master* m = Frame_Spenden_Master;
    Form_DataCon->CallSubroutine(1401);
    m->BT_InsertClick(m->BT_Insert);
    // A new donation opens the register on top of the form; in this mode it offers the select
    // button, and the other button reads "Abbrechen".
    ASSERT_EQ(overlayPanel(), r->Rect_Spender_Back);
    EXPECT_FALSE(r->BT_Spender_select->isHidden());
    EXPECT_EQ(r->BT_Spender_Cancle->text(), QStringLiteral("Abbrechen"));

    // An empty register has no donor to take.
    r->BT_Spender_selectClick(r->BT_Spender_select);
    EXPECT_EQ(env->messages().texts.last(), QStringLiteral("Bitte wählen Sie einen gültigen Spender aus"));
    // The register stays open after the refusal, so a donor can be added and taken without
    // starting again.
    EXPECT_EQ(overlayPanel(), r->Rect_Spender_Back);

    anlegen(QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("Bäckerei"));
    r->BT_Spender_selectClick(r->BT_Spender_select);
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(m->L_Spender->text(), QStringLiteral("Bäckerei, Anna Müller, Hauptstraße 1 12345 Musterstadt"));
    // The chosen donor's fields are copied into the global ErfassungSpender, separately from the
    // label on the form.
    EXPECT_EQ(ErfassungSpender.organisation, QStringLiteral("Bäckerei"));
    EXPECT_EQ(ErfassungSpender.plz, QStringLiteral("12345"));
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Save);

    // Leaving the register through its cancel button abandons the entry.
    m->SP_Spender_AendernClick(m->SP_Spender_Aendern);
    r->BT_Spender_CancleClick(r->BT_Spender_Cancle);
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Insert);
    EXPECT_EQ(m->L_Spender->text(), KeinSpenderAusgewaehlt);
}

} // namespace
