// The entry fields as a user types into them: number fields keep the value
// of what is typed or pasted, date fields take a date typed whole, a field
// reached by the keyboard has its text selected, a typed character a field
// refuses is named under it, and Enter as Tab passes check boxes and goes
// where the fields stand once the field is left.

#include "platform/text/Formats.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class FelderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* l = new QVBoxLayout(&fenster);
        vorher = new TEdit(&fenster);
        betrag = new TEdit(&fenster);
        betrag->setFilterChar(QStringLiteral("0123456789,+-"));
        betrag->setMaxLength(15);
        haken = new TCheckBox(&fenster, QStringLiteral("USt"));
        datum = new TDateEdit(&fenster);
        bemerkung = new TEdit(&fenster);
        bemerkung->setMaxLength(45);
        for (QWidget* w : std::initializer_list<QWidget*>{vorher, betrag, haken, datum, bemerkung})
            l->addWidget(w);
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    }

    // The user tabs into the field and types.
    void tabUndTippen(QWidget* feld, const QString& text)
    {
        vorher->setFocus();
        while (QApplication::focusWidget() != feld)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(feld, text);
    }

    QWidget fenster;
    TEdit* vorher = nullptr;
    TEdit* betrag = nullptr;
    TCheckBox* haken = nullptr;
    TDateEdit* datum = nullptr;
    TEdit* bemerkung = nullptr;
};

TEST_F(FelderTest, ATypedPointIsTheDecimalCommaAndNothingIsDroppedSilently)
{
    const struct {
        const char* getippt;
        const char* text;
    } faelle[] = {
        {"1234.56", "1234,56"},   {"12.5", "12,5"},        {"19.99", "19,99"},       {"19,99", "19,99"},
        {"-3.5", "-3,5"},         {"1.234,56", "1234,56"}, {"1.234.567", "1234567"}, {"1.234.567,8", "1234567,8"},
        {"12345678901234567", "12345678901234567"}, // longer than the field's length: not cut
        {"12,5.3", "12,5.3"},                       // a second separator stays for the reader to refuse
        {"1a2", "12"},                              // a letter is refused where it is typed
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        betrag->setText(QStringLiteral("0,00"));
        tabUndTippen(betrag, QString::fromLatin1(f.getippt));
        EXPECT_EQ(betrag->text(), QString::fromLatin1(f.text));
    }
    // Pasted or set by the program.
    betrag->setText(QStringLiteral("1.234,56"));
    EXPECT_EQ(betrag->text(), QStringLiteral("1234,56"));
    betrag->selectAll();
    betrag->insert(QStringLiteral("19.99"));
    EXPECT_EQ(betrag->text(), QStringLiteral("19,99"));
    betrag->setText(QStringLiteral("1.500"));
    EXPECT_EQ(betrag->text(), QStringLiteral("1.500"));
}

TEST_F(FelderTest, AFieldReachedByTheKeyboardOrTheProgramHasItsTextSelected)
{
    bemerkung->setText(QStringLiteral("alt"));
    tabUndTippen(bemerkung, QStringLiteral("neu"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("neu"));

    bemerkung->setText(QStringLiteral("alt"));
    vorher->setFocus();
    bemerkung->setFocus();
    QTest::keyClicks(bemerkung, QStringLiteral("neu"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("neu"));

    // A click places the cursor instead.
    bemerkung->setText(QStringLiteral("alt"));
    vorher->setFocus();
    QTest::mouseClick(bemerkung, Qt::LeftButton, {}, QPoint(bemerkung->width() - 4, bemerkung->height() / 2));
    QTest::keyClicks(bemerkung, QStringLiteral("neu"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("altneu"));
}

TEST_F(FelderTest, ARemarkIsCutBetweenCharacters)
{
    const QString emoji = QStringLiteral("😀");
    bemerkung->setText(QString(44, u'x') + emoji);
    EXPECT_EQ(bemerkung->text(), QString(44, u'x'));
    bemerkung->setText(QString(43, u'x') + emoji + u'y');
    EXPECT_EQ(bemerkung->text(), QString(43, u'x') + emoji);
    // Pasted where only half of it fits.
    bemerkung->setText(QString(44, u'x'));
    bemerkung->end(false);
    bemerkung->insert(emoji);
    EXPECT_EQ(bemerkung->text(), QString(44, u'x'));
}

TEST_F(FelderTest, ADateIsTakenAsTyped)
{
    const struct {
        const char* getippt;
        QDate datum;
    } faelle[] = {
        {"15.03.2023", QDate(2023, 3, 15)}, {"15032023", QDate(2023, 3, 15)}, {"1.3.2023", QDate(2023, 3, 1)},
        {"3.12.2023", QDate(2023, 12, 3)},  {"31.12.2023", QDate(2023, 12, 31)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        const QString text = QString::fromLatin1(f.getippt);
        datum->setDate(QDate(2024, 1, 1));
        tabUndTippen(datum, text);
        EXPECT_EQ(datum->date(), f.datum) << "Tab";

        datum->setDate(QDate(2024, 1, 1));
        vorher->setFocus();
        datum->setFocus();
        QTest::keyClicks(datum, text);
        EXPECT_EQ(datum->date(), f.datum) << "program";

        // A click into the day.
        datum->setDate(QDate(2024, 1, 1));
        vorher->setFocus();
        QTest::mouseClick(datum->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, datum->height() / 2));
        QTest::keyClicks(datum, text);
        EXPECT_EQ(datum->date(), f.datum) << "click";
    }
    // A click into the year replaces just the year.
    datum->setDate(QDate(2024, 5, 6));
    vorher->setFocus();
    auto* zeile = datum->findChild<QLineEdit*>();
    const int x = zeile->fontMetrics().horizontalAdvance(QStringLiteral("06.05.20")) + zeile->textMargins().left() + 2;
    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(x, zeile->height() / 2));
    QTest::keyClicks(datum, QStringLiteral("2023"));
    EXPECT_EQ(datum->date(), QDate(2023, 5, 6));
}

TEST_F(FelderTest, EnterAsTabPassesCheckBoxesSoABlankTogglesNone)
{
    betrag->setFocus();
    keyboard::focusNextByEnter(&fenster);
    EXPECT_EQ(QApplication::focusWidget(), datum);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(haken->isChecked());
    // Tab still reaches the box, and there the blank is the user's choice.
    betrag->setFocus();
    QTest::keyClick(betrag, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), haken);
}

TEST_F(FelderTest, ATypedCharacterTheFieldRefusesIsNamedUnderTheField)
{
    auto* schluessel = new TEdit(&fenster);
    schluessel->setFilterChar(QStringLiteral("0123456789"));
    auto* bereich = new TEdit(&fenster);
    bereich->setFilterChar(QStringLiteral("012349"));
    bereich->setMaxLength(1);
    auto* kennwort = new TEdit(&fenster);
    kennwort->setEchoMode(QLineEdit::Password);
    kennwort->setMaxLength(4);
    for (TEdit* e : {schluessel, bereich, kennwort}) {
        fenster.layout()->addWidget(e);
        e->show();
    }
    fenster.resize(640, 480);
    const struct {
        const char* name;
        TEdit* feld;
        QString vorher;
        const char* getippt;
        QString text;
        QString hinweis; // empty: none shown
    } faelle[] = {
        {"Ziffernfeld", schluessel, QString(), "7 Stueck", QStringLiteral("7"),
         QStringLiteral("Hier sind nur Ziffern möglich; \"k\" wurde nicht übernommen.")},
        {"Betragsfeld", betrag, QString(), "12a", QStringLiteral("12"),
         QStringLiteral("Hier sind nur Ziffern, \",\", \"+\" und \"-\" möglich; \"a\" wurde nicht übernommen.")},
        {"Bereich", bereich, QString(), "5", QString(),
         QStringLiteral("Hier sind nur \"0\", \"1\", \"2\", \"3\", \"4\" und \"9\" möglich; \"5\" wurde nicht "
                        "übernommen.")},
        {"VolleBemerkung", bemerkung, QString(44, u'x'), "yz", QString(44, u'x') + u'y',
         QStringLiteral("Hier sind höchstens 45 Zeichen möglich; \"z\" wurde nicht übernommen.")},
        {"Kennwort", kennwort, QString(), "geheim", QStringLiteral("gehe"),
         QStringLiteral("Hier sind höchstens 4 Zeichen möglich; das Zeichen wurde nicht übernommen.")},
        {"AllesErlaubt", schluessel, QString(), "52", QStringLiteral("52"), QString()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.feld->setText(f.vorher);
        f.feld->setFocus();
        f.feld->end(false);
        QTest::keyClicks(f.feld, QString::fromLatin1(f.getippt));
        EXPECT_EQ(f.feld->text(), f.text);
        auto* hinweis = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
        const bool sichtbar = hinweis && hinweis->isVisible();
        EXPECT_EQ(sichtbar, !f.hinweis.isEmpty());
        if (sichtbar) {
            EXPECT_EQ(hinweis->text(), f.hinweis);
            EXPECT_TRUE(fenster.rect().contains(hinweis->geometry()));
            // Leaving the field takes the hint away.
            vorher->setFocus();
            EXPECT_FALSE(hinweis->isVisible());
        }
    }
    // A field closed while its hint stands (the entry cancelled) takes it away.
    for (const bool gesperrt : {false, true}) {
        betrag->setReadOnly(false);
        betrag->setEnabled(true);
        betrag->setFocus();
        QTest::keyClicks(betrag, QStringLiteral("a"));
        auto* h = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
        ASSERT_TRUE(h && h->isVisible());
        if (gesperrt)
            betrag->setEnabled(false);
        else
            betrag->setReadOnly(true);
        EXPECT_FALSE(h->isVisible()) << (gesperrt ? "disabled" : "read-only");
    }
    betrag->setReadOnly(false);
    betrag->setEnabled(true);
    // A read-only field looks read-only: it refuses without a hint.
    schluessel->setReadOnly(true);
    schluessel->setFocus();
    QTest::keyClicks(schluessel, QStringLiteral("x"));
    auto* hinweis = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
    EXPECT_TRUE(!hinweis || !hinweis->isVisible());
}

TEST_F(FelderTest, EnterGoesOnWhereTheFieldsStandOnceTheFieldIsLeft)
{
    // Leaving a field opens the next one: Enter and Tab reach it.
    betrag->setEnabled(false);
    vorher->onExit = [this] { betrag->setEnabled(true); };
    vorher->setFocus();
    keyboard::focusNextByEnter(&fenster);
    EXPECT_EQ(QApplication::focusWidget(), betrag);

    // Leaving it closes the one that would come next: Enter passes it.
    vorher->onExit = [this] { betrag->setEnabled(false); };
    vorher->setFocus();
    keyboard::focusNextByEnter(&fenster);
    EXPECT_EQ(QApplication::focusWidget(), datum);

    // A handler that puts the focus somewhere itself keeps it there.
    betrag->setEnabled(true);
    vorher->onExit = [this] { bemerkung->setFocus(); };
    vorher->setFocus();
    keyboard::focusNextByEnter(&fenster);
    EXPECT_EQ(QApplication::focusWidget(), bemerkung);
}

TEST_F(FelderTest, ADisabledFieldLooksReadOnly)
{
    bemerkung->setEnabled(false);
    EXPECT_EQ(bemerkung->palette().color(QPalette::Base), readOnlyFieldBase());
    bemerkung->setEnabled(true);
    EXPECT_NE(bemerkung->palette().color(QPalette::Base), readOnlyFieldBase());
    datum->setEnabled(false);
    EXPECT_EQ(datum->palette().color(QPalette::Base), readOnlyFieldBase());
}

} // namespace
