// The entry fields as a user types into them: number fields keep the value
// of what is typed or pasted, date fields take a date typed whole, a field
// reached by the keyboard has its text selected, a typed character a field
// refuses is named under it, and Enter as Tab passes check boxes and goes
// where the fields stand once the field is left.

#include "platform/text/Formats.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the entry fields with simulated keys, clicks, pastes and drops in a real, active window
// and checks the text, date, focus and hint that result. A fresh window with five fields is built
// for each test, and further fields are added where a test needs other filters or lengths. Most
// tests first move the focus to the first field, so that the field under test is entered anew,
// then act and compare. The refusal hint is a single label looked up by its object name in the
// window, so a test has to leave the field before an old hint can be told from a new one.
class FelderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* l = new QVBoxLayout(&fenster);
        // Qt's default tab order follows the order in which the children are created, so the order
        // of these lines decides where Tab and Enter go. The layout below uses the same order.
        vorher = new TEdit(&fenster);
        betrag = new TEdit(&fenster);
        // The point is not in this filter, yet tests type and paste it: the field turns it into a
        // comma or drops it before the filter counts.
        betrag->setFilterChar(QStringLiteral("0123456789,+-"));
        // This length does not cut a number. A test types 17 digits here and expects all 17 to
        // stay.
        betrag->setMaxLength(15);
        haken = new TCheckBox(&fenster, QStringLiteral("USt"));
        datum = new TDateEdit(&fenster);
        bemerkung = new TEdit(&fenster);
        bemerkung->setMaxLength(45);
        // The list type is spelled out because the pointers have different types, from which a
        // plain braced list could not be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{vorher, betrag, haken, datum, bemerkung})
            l->addWidget(w);
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        // Focus changes and key handling depend on an active window. A fatal failure here keeps
        // the test body from running with results that mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    }

    // A further field below the others.
    TEdit* neuesFeld(const QString& zeichen, int laenge, QLineEdit::EchoMode echo = QLineEdit::Normal)
    {
        auto* e = new TEdit(&fenster);
        e->setFilterChar(zeichen);
        // A length of 0 leaves the field's own default limit in place.
        if (laenge > 0)
            e->setMaxLength(laenge);
        e->setEchoMode(echo);
        fenster.layout()->addWidget(e);
        // The window is already visible when a test calls this, and a child added to a visible
        // parent stays hidden until it is shown. A hidden field could not take the focus.
        e->show();
        return e;
    }

    // The user tabs into the field and types.
    void tabUndTippen(QWidget* feld, const QString& text)
    {
        vorher->setFocus();
        // Tab goes to whichever widget has the focus at the time, so the path is the one a user
        // would take. The loop ends only if the field is enabled and in the tab order; otherwise
        // it circles forever.
        while (QApplication::focusWidget() != feld)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // An empty text types nothing, which tests use to enter a field by Tab alone.
        QTest::keyClicks(feld, text);
    }

    // Owns the fields as their Qt parent and destroys them with the fixture. The pointers below
    // only refer to them and must not be deleted.
    QWidget fenster;
    TEdit* vorher = nullptr;
    TEdit* betrag = nullptr;
    TCheckBox* haken = nullptr;
    TDateEdit* datum = nullptr;
    TEdit* bemerkung = nullptr;
};

TEST_F(FelderTest, ATypedPointIsTheDecimalCommaAndNothingIsDroppedSilently)
{
    // What a point means depends on the rest of the number. Alone, as in 1234.56, it becomes the
    // comma; beside a comma, as in 1.234,56, or repeated, as in 1.234.567, the points are grouping
    // and vanish.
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
        // The old value has to be gone afterwards, so each case also relies on Tab having selected
        // it. Without the selection, 12.5 would be added to 0,00.
        betrag->setText(QStringLiteral("0,00"));
        tabUndTippen(betrag, QString::fromLatin1(f.getippt));
        EXPECT_EQ(betrag->text(), QString::fromLatin1(f.text));
    }
    // Pasted or set by the program.
    betrag->setText(QStringLiteral("1.234,56"));
    EXPECT_EQ(betrag->text(), QStringLiteral("1234,56"));
    betrag->selectAll();
    // The insertion replaces the selected 1234,56, so the result holds the pasted number alone.
    betrag->insert(QStringLiteral("19.99"));
    EXPECT_EQ(betrag->text(), QStringLiteral("19,99"));
    betrag->setText(QStringLiteral("1.500"));
    // A single point before three digits could be grouping or a decimal sign. Set by the program
    // it stays as it is, although the filter lacks the point.
    EXPECT_EQ(betrag->text(), QStringLiteral("1.500"));
}

TEST_F(FelderTest, AFieldReachedByTheKeyboardOrTheProgramHasItsTextSelected)
{
    // The old and new texts differ so that the result shows the selection: replaced gives "neu",
    // while a bare cursor at the end would give "altneu".
    bemerkung->setText(QStringLiteral("alt"));
    tabUndTippen(bemerkung, QStringLiteral("neu"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("neu"));

    bemerkung->setText(QStringLiteral("alt"));
    vorher->setFocus();
    // Focus set by code carries another reason than Tab, and a plain QLineEdit does not select its
    // text for it. This step therefore checks something the Tab case does not.
    bemerkung->setFocus();
    QTest::keyClicks(bemerkung, QStringLiteral("neu"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("neu"));

    // A click places the cursor instead.
    bemerkung->setText(QStringLiteral("alt"));
    vorher->setFocus();
    // The click lands 4 pixels inside the right edge, well past the short text, so the cursor goes
    // behind the last character.
    QTest::mouseClick(bemerkung, Qt::LeftButton, {}, QPoint(bemerkung->width() - 4, bemerkung->height() / 2));
    QTest::keyClicks(bemerkung, QStringLiteral("neu"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("altneu"));

    // A field whose text is typed anew has it selected by the click that
    // enters it; a further click places the cursor.
    bemerkung->setSelectedOnClick(true);
    bemerkung->setText(QStringLiteral("Kassenwart"));
    vorher->setFocus();
    const QPoint ende(bemerkung->width() - 4, bemerkung->height() / 2);
    // This click brings the focus and selects the text, so typing the same word again leaves it
    // once and not twice.
    QTest::mouseClick(bemerkung, Qt::LeftButton, {}, ende);
    QTest::keyClicks(bemerkung, QStringLiteral("Kassenwart"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("Kassenwart"));
    // The field already has the focus now, so the same click only sets the cursor at the end and
    // "in" is appended.
    QTest::mouseClick(bemerkung, Qt::LeftButton, {}, ende);
    QTest::keyClicks(bemerkung, QStringLiteral("in"));
    EXPECT_EQ(bemerkung->text(), QStringLiteral("Kassenwartin"));
}

TEST_F(FelderTest, ARemarkIsCutBetweenCharacters)
{
    // The emoji takes two UTF-16 units, and the length limit of 45 counts units. A cut after unit
    // 45 could leave half a character.
    const QString emoji = QStringLiteral("😀");
    // 44 units plus 2 make 46. One unit would still fit, but the emoji is dropped whole and 44
    // remain.
    bemerkung->setText(QString(44, u'x') + emoji);
    EXPECT_EQ(bemerkung->text(), QString(44, u'x'));
    // Here 43 plus 2 fill the 45 exactly, so the emoji stays and only the "y" is lost.
    bemerkung->setText(QString(43, u'x') + emoji + u'y');
    EXPECT_EQ(bemerkung->text(), QString(43, u'x') + emoji);
    // Pasted where only half of it fits.
    bemerkung->setText(QString(44, u'x'));
    bemerkung->end(false);
    // An insertion at the cursor goes another way than setText and has to keep the same rule, with
    // one unit of room left.
    bemerkung->insert(emoji);
    EXPECT_EQ(bemerkung->text(), QString(44, u'x'));
}

TEST_F(FelderTest, ADateIsTakenAsTyped)
{
    // The cases mix two-digit parts, parts of one digit that only the point ends, and a date
    // without points. In 3.12.2023 the 3 must not wait for a second digit, or the month would be
    // read wrongly.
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
        // No case expects this date, so a field that ignored the typing cannot pass. It is set
        // again before each way of entering, as the one before has already left the expected date.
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
        // The mouse goes to the inner line edit, where the text is shown, while the keys go to the
        // date field itself. An x of 4 pixels falls into the first digits, the day.
        QTest::mouseClick(datum->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, datum->height() / 2));
        QTest::keyClicks(datum, text);
        EXPECT_EQ(datum->date(), f.datum) << "click";
    }
    // A click into the year replaces just the year.
    datum->setDate(QDate(2024, 5, 6));
    vorher->setFocus();
    auto* zeile = datum->findChild<QLineEdit*>();
    // The click position is measured from the font: the width of "06.05.20" plus the left margin
    // lands in the middle of the year, whatever font the platform uses.
    const int x = zeile->fontMetrics().horizontalAdvance(QStringLiteral("06.05.20")) + zeile->textMargins().left() + 2;
    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(x, zeile->height() / 2));
    // Four digits in the year are a year and leave 6 May alone. The next test types eight digits
    // or a full date from the same place and expects the whole date to change.
    QTest::keyClicks(datum, QStringLiteral("2023"));
    EXPECT_EQ(datum->date(), QDate(2023, 5, 6));
}

TEST_F(FelderTest, ADateTypedWholeIsTakenWhereverTheCursorStands)
{
    auto* zeile = datum->findChild<QLineEdit*>();
    // The x of a place inside the shown date "06.05.2024".
    const auto bei = [zeile](const char* davor) {
        return zeile->fontMetrics().horizontalAdvance(QString::fromLatin1(davor)) + zeile->textMargins().left() + 2;
    };
    const auto klick = [zeile](int x) { QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(x, zeile->height() / 2)); };
    // Each entry brings the focus into the date field and leaves the cursor or selection in a
    // different place. The functions hold references to the locals above, so they can only be used
    // within this test.
    const struct {
        const char* wie;
        std::function<void()> hinstellen;
    } stellen[] = {
        {"Tab", [this] { tabUndTippen(datum, QString()); }},
        {"Klick in den Tag", [&] { klick(bei("0")); }},
        {"Klick in den Monat", [&] { klick(bei("06.0")); }},
        {"Klick ins Jahr", [&] { klick(bei("06.05.20")); }},
        {"Klick ans Ende", [&] { klick(zeile->width() - 30); }},
        {"Klick, Pos1", [&] { klick(bei("06.0")); QTest::keyClick(datum, Qt::Key_Home); }},
        {"Klick, Ende", [&] { klick(bei("06.0")); QTest::keyClick(datum, Qt::Key_End); }},
        {"Tab, Pos1", [&] { tabUndTippen(datum, QString()); QTest::keyClick(datum, Qt::Key_Home); }},
        {"Tab, Ende", [&] { tabUndTippen(datum, QString()); QTest::keyClick(datum, Qt::Key_End); }},
        {"Monat gewählt", [&] { klick(bei("0")); datum->setSelectedSection(QDateTimeEdit::MonthSection); }},
        {"Jahr gewählt", [&] { klick(bei("0")); datum->setSelectedSection(QDateTimeEdit::YearSection); }},
        {"alles gewählt", [&] { klick(bei("0")); zeile->selectAll(); }},
        {"Pfeil rechts", [&] { klick(bei("0")); QTest::keyClick(datum, Qt::Key_Right); }},
    };
    // These cover points, no separators, single digits and commas as separators. Every date
    // differs from the shown 6 May 2024 in its year, so a change to one part only is noticed where
    // the day or month was to change too.
    const struct {
        const char* getippt;
        QDate datum;
    } texte[] = {
        {"12.05.2022", QDate(2022, 5, 12)},
        {"12052022", QDate(2022, 5, 12)},
        {"1.5.2022", QDate(2022, 5, 1)},
        {"31,12,2023", QDate(2023, 12, 31)},
    };
    for (const auto& s : stellen) {
        for (const auto& t : texte) {
            SCOPED_TRACE(std::string(s.wie) + " / " + t.getippt);
            datum->setDate(QDate(2024, 5, 6));
            // Leaving the field first ends the typing of the previous round. Otherwise the digits
            // typed so far could still count towards the next date.
            vorher->setFocus();
            s.hinstellen();
            // QTest delivers keys to the widget it is given even without focus, so a place that
            // failed to focus the field would otherwise go unnoticed.
            ASSERT_TRUE(datum->hasFocus());
            QTest::keyClicks(datum, QString::fromLatin1(t.getippt));
            EXPECT_EQ(datum->date(), t.datum) << datum->text().toStdString();
        }
    }

    // A date typed as text ("ddmm" for short) takes a whole date the same way.
    TEdit* text = neuesFeld(QStringLiteral("0123456789."), 20);
    // With date entry on, a whole date replaces the old text and is written out in full: 12052022
    // becomes 12.05.2022 and 1.5.2022 becomes 01.05.2022.
    text->setDateEntry(true);
    const auto klickIn = [text](int x) {
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    };
    const struct {
        const char* wie;
        std::function<void()> hinstellen;
    } textstellen[] = {
        {"Tab", [&] { tabUndTippen(text, QString()); }},
        {"Klick ans Ende", [&] { klickIn(text->width() - 4); }},
        {"Klick in die Mitte", [&] { klickIn(text->fontMetrics().horizontalAdvance(QStringLiteral("01")) + 4); }},
        {"Tab, Pos1", [&] { tabUndTippen(text, QString()); QTest::keyClick(text, Qt::Key_Home); }},
    };
    const struct {
        const char* getippt;
        const char* text;
    } texteingaben[] = {
        {"12.05.2022", "12.05.2022"}, {"12052022", "12.05.2022"}, {"1.5.2022", "01.05.2022"}};
    for (const auto& s : textstellen) {
        for (const auto& t : texteingaben) {
            SCOPED_TRACE(std::string("Textfeld ") + s.wie + " / " + t.getippt);
            // The short date is put back each round. If typing merely inserted into it, its digits
            // would show up in the result.
            text->setText(QStringLiteral("0101"));
            vorher->setFocus();
            s.hinstellen();
            ASSERT_TRUE(text->hasFocus());
            QTest::keyClicks(text, QString::fromLatin1(t.getippt));
            EXPECT_EQ(text->text().toStdString(), t.text);
        }
    }
    // A short date stays as typed, for the field's own rule.
    text->setText(QStringLiteral("0101"));
    // Four digits are no whole date, so they get no points and no year. They still replace 0101,
    // because Tab selected it.
    tabUndTippen(text, QStringLiteral("1505"));
    EXPECT_EQ(text->text().toStdString(), "1505");
}

TEST_F(FelderTest, EnterAsTabPassesCheckBoxesSoABlankTogglesNone)
{
    betrag->setFocus();
    // The check box stands between these two fields in the tab order, so landing on the date field
    // shows that it was passed over.
    keyboard::focusNextByEnter(&fenster);
    EXPECT_EQ(QApplication::focusWidget(), datum);
    // The blank goes to whatever has the focus. Had Enter stopped at the box, this key would have
    // checked it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(haken->isChecked());
    // Tab still reaches the box, and there the blank is the user's choice.
    betrag->setFocus();
    QTest::keyClick(betrag, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), haken);
}

TEST_F(FelderTest, ATypedCharacterTheFieldRefusesIsNamedUnderTheField)
{
    TEdit* schluessel = neuesFeld(QStringLiteral("0123456789"), 0);
    TEdit* bereich = neuesFeld(QStringLiteral("012349"), 1);
    TEdit* kennwort = neuesFeld(QString(), 4, QLineEdit::Password);
    fenster.resize(640, 480);
    // For characters outside the filter only the last one is named: "7 Stueck" ends with "k" in
    // the hint. Keys past the length are counted together, so "geheimnis" in a field of 4 reports
    // 5. A password hint gives a number or speaks of "das Zeichen", but does not show what was
    // typed.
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
        {"Kennwort", kennwort, QString(), "geheimnis", QStringLiteral("gehe"),
         QStringLiteral("Hier sind höchstens 4 Zeichen möglich; 5 Zeichen wurden nicht übernommen.")},
        {"Kennwort voll", kennwort, QStringLiteral("abc"), "de", QStringLiteral("abcd"),
         QStringLiteral("Hier sind höchstens 4 Zeichen möglich; das Zeichen wurde nicht übernommen.")},
        {"AllesErlaubt", schluessel, QString(), "52", QStringLiteral("52"), QString()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.feld->setText(f.vorher);
        f.feld->setFocus();
        // Focus set by the program selects the text. Moving to the end without marking drops that
        // selection, so the keys add to the starting text and do not replace it.
        f.feld->end(false);
        QTest::keyClicks(f.feld, QString::fromLatin1(f.getippt));
        EXPECT_EQ(f.feld->text(), f.text);
        auto* hinweis = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
        // The label may not exist before a first hint, so a missing label counts the same as a
        // hidden one.
        const bool sichtbar = hinweis && hinweis->isVisible();
        EXPECT_EQ(sichtbar, !f.hinweis.isEmpty());
        if (sichtbar) {
            EXPECT_EQ(hinweis->text(), f.hinweis);
            // The window was made large enough for the long sentences, and the whole label has to
            // lie inside it, not cut off at an edge.
            EXPECT_TRUE(fenster.rect().contains(hinweis->geometry()));
            // Leaving the field takes the hint away.
            vorher->setFocus();
            EXPECT_FALSE(hinweis->isVisible());
        }
    }
    // A field closed while its hint stands (the entry cancelled) takes it away.
    for (const bool gesperrt : {false, true}) {
        // The pass before left the field read-only, and a read-only field shows no hint, so both
        // states are undone before the next key.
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
        // The focus is not moved by the test here: the change of state itself has to hide the
        // hint.
        EXPECT_FALSE(h->isVisible()) << (gesperrt ? "disabled" : "read-only");
    }
    betrag->setReadOnly(false);
    betrag->setEnabled(true);
    // A read-only field looks read-only: it refuses without a hint.
    schluessel->setReadOnly(true);
    schluessel->setFocus();
    QTest::keyClicks(schluessel, QStringLiteral("x"));
    auto* hinweis = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
    // The label exists from the cases above, but the check also holds if no label had been made.
    EXPECT_TRUE(!hinweis || !hinweis->isVisible());
}

TEST_F(FelderTest, KeysTypedOnPastAFullFieldAreNamedTogether)
{
    TEdit* organisation = neuesFeld(QString(), 35);
    TEdit* kennwort = neuesFeld(QString(), 4, QLineEdit::Password);
    fenster.resize(900, 480);
    // The name has 55 characters. The first 35 end at "Sterkrad", and the 20 left over, "e und
    // Osterfeld e.V.", are what the hint has to name as one piece.
    const QString firma = QStringLiteral("Buergerstiftung Oberhausen-Sterkrade und Osterfeld e.V.");
    const auto hinweisText = [this]() -> QString {
        auto* h = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
        return h && h->isVisible() ? h->text() : QString();
    };
    // Refused keys gather into one run until the cursor moves, the field is left or a character is
    // deleted. Then only the new ones are named: after Backspace there is room for "q", so the
    // hint names "r" alone. A run of 50 is shown with its first 40 characters and an ellipsis.
    const struct {
        const char* name;
        TEdit* feld;
        // Typed in turn into the empty field; between two parts the step
        // that ends a run of refused keys.
        QStringList teile;
        std::function<void(TEdit*)> zwischen;
        QString text;
        QString hinweis;
    } faelle[] = {
        {"Name in einem Zug", organisation, {firma}, {}, firma.left(35),
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; \"e und Osterfeld e.V.\" wurde nicht übernommen.")},
        {"langer Rest", organisation, {QString(35, u'x') + QString(50, u'y')}, {}, QString(35, u'x'),
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; \"") + QString(40, u'y')
             + QStringLiteral("…\" wurde nicht übernommen.")},
        {"Cursor versetzt", organisation, {firma, QStringLiteral("ab")},
         [](TEdit* f) { QTest::keyClick(f, Qt::Key_Home); }, firma.left(35),
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; \"ab\" wurde nicht übernommen.")},
        {"Feld verlassen", organisation, {firma, QStringLiteral("z")}, [this](TEdit* f) {
             vorher->setFocus();
             f->setFocus();
             // Coming back selects the whole name, and a "z" typed then would replace it. The
             // cursor has to stand at the end for the key to be refused.
             f->end(false);
         },
         firma.left(35), QStringLiteral("Hier sind höchstens 35 Zeichen möglich; \"z\" wurde nicht übernommen.")},
        {"Zeichen gelöscht", organisation, {firma, QStringLiteral("qr")},
         [](TEdit* f) { QTest::keyClick(f, Qt::Key_Backspace); }, firma.left(34) + u'q',
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; \"r\" wurde nicht übernommen.")},
        {"Kennwort", kennwort, {QStringLiteral("geheim")}, {}, QStringLiteral("gehe"),
         QStringLiteral("Hier sind höchstens 4 Zeichen möglich; 2 Zeichen wurden nicht übernommen.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Several cases share one field, so it is left first to end the run and the hint of the
        // case before.
        vorher->setFocus();
        f.feld->setText(QString());
        f.feld->setFocus();
        for (qsizetype i = 0; i < f.teile.size(); ++i) {
            // Cases with a single part have an empty function here, and calling one throws. A case
            // with more parts must therefore supply the step.
            if (i > 0)
                f.zwischen(f.feld);
            QTest::keyClicks(f.feld, f.teile[i]);
        }
        EXPECT_EQ(f.feld->text().toStdString(), f.text.toStdString());
        EXPECT_EQ(hinweisText().toStdString(), f.hinweis.toStdString());
    }
}

TEST_F(FelderTest, TextPastedOrDroppedThatTheFieldCutsIsNamedUnderTheField)
{
    TEdit* organisation = neuesFeld(QString(), 35);
    TEdit* plz = neuesFeld(QStringLiteral("0123456789"), 5);
    TEdit* kennwort = neuesFeld(QString(), 4, QLineEdit::Password);
    fenster.resize(900, 480);
    const QString firma = QStringLiteral("Müller Maschinenbau Verwaltungs GmbH & Co. KG");
    // Filtering comes before cutting: "12 3456" loses its blank, then 123456 is cut to 12345, and
    // the hint names both losses. Refused characters are named once each and in order, up to
    // eight, with the rest summed up. The length counts the text already there, so after "Fa. "
    // only 31 characters of the name fit.
    const struct {
        const char* name;
        TEdit* feld;
        QString vorher;
        QString eingefuegt;
        QString text;
        QString hinweis; // empty: none shown
    } faelle[] = {
        {"Firma", organisation, QString(), firma, firma.left(35),
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; das Ende \"H & Co. KG\" wurde nicht übernommen.")},
        {"Firma hinter Text", organisation, QStringLiteral("Fa. "), firma, QStringLiteral("Fa. ") + firma.left(31),
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; das Ende \" GmbH & Co. KG\" wurde nicht übernommen.")},
        {"Firma passt", organisation, QString(), QStringLiteral("Müller GmbH"), QStringLiteral("Müller GmbH"), QString()},
        {"langes Ende", organisation, QString(), QString(35, u'x') + QString(50, u'y'), QString(35, u'x'),
         QStringLiteral("Hier sind höchstens 35 Zeichen möglich; das Ende \"") + QString(40, u'y')
             + QStringLiteral("…\" wurde nicht übernommen.")},
        {"PLZ mit Ort", plz, QString(), QStringLiteral("D-12345 Berlin"), QStringLiteral("12345"),
         QStringLiteral("Hier sind nur Ziffern möglich; \"D\", \"-\", Leerzeichen, \"B\", \"e\", \"r\", \"l\", "
                        "\"i\" und weitere Zeichen wurden nicht übernommen.")},
        {"PLZ zu lang", plz, QString(), QStringLiteral("1234567"), QStringLiteral("12345"),
         QStringLiteral("Hier sind höchstens 5 Zeichen möglich; das Ende \"67\" wurde nicht übernommen.")},
        {"PLZ beides", plz, QString(), QStringLiteral("12 3456"), QStringLiteral("12345"),
         QStringLiteral("Hier sind nur Ziffern möglich, höchstens 5 Zeichen; Leerzeichen und das Ende \"6\" wurden "
                        "nicht übernommen.")},
        {"PLZ nichts davon", plz, QStringLiteral("12"), QStringLiteral("Berlin"), QStringLiteral("12"),
         QStringLiteral("Hier sind nur Ziffern möglich; \"B\", \"e\", \"r\", \"l\", \"i\" und \"n\" wurden nicht "
                        "übernommen.")},
        {"Betrag mit Währung", betrag, QString(), QStringLiteral("19.99 €"), QStringLiteral("19,99"),
         QStringLiteral("Hier sind nur Ziffern, \",\", \"+\" und \"-\" möglich; Leerzeichen und \"€\" wurden nicht "
                        "übernommen.")},
        {"Betrag mit Tausenderpunkt", betrag, QString(), QStringLiteral("1.234,56"), QStringLiteral("1234,56"), QString()},
        {"Betrag ohne Zahl", betrag, QStringLiteral("12"), QStringLiteral("EUR"), QStringLiteral("12"),
         QStringLiteral("Hier sind nur Ziffern, \",\", \"+\" und \"-\" möglich; \"E\", \"U\" und \"R\" wurden nicht "
                        "übernommen.")},
        {"Kennwort", kennwort, QString(), QStringLiteral("geheim"), QStringLiteral("gehe"),
         QStringLiteral("Hier sind höchstens 4 Zeichen möglich; ein Teil des eingefügten Textes wurde nicht übernommen.")},
    };
    const auto hinweisText = [this]() -> QString {
        auto* h = fenster.findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"));
        return h && h->isVisible() ? h->text() : QString();
    };
    // The ways of bringing text in share one table of cases, so paste by key, paste from the menu
    // and drop must give the same text and the same hint.
    const struct {
        const char* weg;
        std::function<void(TEdit*, const QString&)> bringen;
    } wege[] = {
        {"Strg+V",
         [](TEdit* f, const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         }},
        {"Kontextmenü",
         [](TEdit* f, const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             QContextMenuEvent menue(QContextMenuEvent::Keyboard, QPoint(4, 4), f->mapToGlobal(QPoint(4, 4)));
             // The event is handled before this call returns, and the menu is looked up right
             // after it. The menu therefore has to open without blocking, or the test would hang
             // here.
             QApplication::sendEvent(f, &menue);
             auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             // A failed assertion leaves only this function. The caller goes on to its own checks,
             // which then fail as well.
             ASSERT_NE(m, nullptr);
             // The menu's paste names its shortcut.
             const QString kurz = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
             // The list is kept in a variable because actions() returns a new one for each call,
             // and the two iterators below must come from the same list.
             const auto aktionen = m->actions();
             // The entry is found by the shortcut at the end of its text, so the search does not
             // depend on the language of the menu.
             const auto einfuegen = std::find_if(aktionen.begin(), aktionen.end(),
                                                 [&](QAction* a) { return a->text().endsWith(kurz); });
             ASSERT_NE(einfuegen, aktionen.end());
             (*einfuegen)->trigger();
             // An open popup would catch the input of the following cases.
             m->close();
         }},
        {"Ablegen",
         [](TEdit* f, const QString& t) {
             // The events only point to this data, so it has to live until both have been sent.
             // Sending is immediate, which makes a local object enough.
             QMimeData daten;
             daten.setText(t);
             const QPoint ende(f->width() - 4, f->height() / 2);
             // A drop follows an enter event in Qt, so the field gets the chance to accept the
             // drag first. The position behind the text makes the drop append, as a paste at the
             // end does.
             QDragEnterEvent betreten(ende, Qt::CopyAction, &daten, Qt::LeftButton, {});
             QApplication::sendEvent(f, &betreten);
             QDropEvent ablegen(ende, Qt::CopyAction, &daten, Qt::LeftButton, {});
             QApplication::sendEvent(f, &ablegen);
         }},
    };
    for (const auto& w : wege) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(w.weg) + " / " + f.name);
            vorher->setFocus();
            f.feld->setText(f.vorher);
            f.feld->setFocus();
            f.feld->end(false);
            w.bringen(f.feld, f.eingefuegt);
            EXPECT_EQ(f.feld->text().toStdString(), f.text.toStdString());
            EXPECT_EQ(hinweisText().toStdString(), f.hinweis.toStdString());
        }
    }
    // Pasted over a selection, the selection gives its room.
    organisation->setText(QString(30, u'a'));
    organisation->setFocus();
    // 30 characters minus the 10 selected leave 20, so 15 of the 20 pasted ones fit within 35 and
    // five are reported as cut.
    organisation->setSelection(0, 10);
    QGuiApplication::clipboard()->setText(QString(20, u'b'));
    QTest::keyClick(organisation, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(organisation->text(), QString(15, u'b') + QString(20, u'a'));
    EXPECT_EQ(hinweisText(), QStringLiteral("Hier sind höchstens 35 Zeichen möglich; das Ende \"bbbbb\" wurde nicht "
                                            "übernommen."));
    // Text the program sets is cut without a hint.
    vorher->setFocus();
    organisation->setText(firma);
    EXPECT_EQ(organisation->text(), firma.left(35));
    EXPECT_EQ(hinweisText(), QString());
}

TEST_F(FelderTest, EnterGoesOnWhereTheFieldsStandOnceTheFieldIsLeft)
{
    // Leaving a field opens the next one: Enter and Tab reach it.
    betrag->setEnabled(false);
    // The next field is still disabled when Enter is pressed and opens only as this one is left. A
    // target chosen before the exit handler ran would skip it.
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
    // The remark field is not the next in order, since the amount is enabled again. Ending there
    // shows that Enter does not move the focus on after the handler has set it.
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
    // The colour has to go back when the field is enabled again, so it follows the state and is
    // not set once for good.
    EXPECT_NE(bemerkung->palette().color(QPalette::Base), readOnlyFieldBase());
    datum->setEnabled(false);
    // The date field is another class than the text field, so its colour is checked separately.
    EXPECT_EQ(datum->palette().color(QPalette::Base), readOnlyFieldBase());
}

} // namespace
