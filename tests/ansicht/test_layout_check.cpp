// The layout check finds each kind of fault it names, and leaves alone what
// fits.

#include "LayoutCheck.h"
#include "ProgramEnvironment.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "shell/Unit_Sys_ChangeFonts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QAbstractItemView>
#include <QComboBox>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One case of the table below. The parameterized test builds it in a bare window, shows the
// window, runs the check and looks only at whether the list of faults is empty. A case that must
// fail should therefore hold one fault and no other, or it passes for the wrong reason.
struct Fall {
    const char* name;
    // Builds the controls inside the 400x300 window; fits = no fault expected.
    std::function<void(QWidget*)> bauen;
    bool fits;
};

// The rectangle is in the coordinates of p, which may itself be a label: the case of the heading
// on a paragraph puts one text inside another this way. The object name is "Text", which the
// exception pattern of the test does not match.
TText* text(QWidget* p, const QString& t, QRect r)
{
    auto* l = makeControl<TText>(p, "Text", t);
    l->setGeometry(r);
    return l;
}

// A grid over the window with its two headings, one column of the width.
TStringGrid* raster(QWidget* w, const QString& links, const QString& rechts, int spalte, int breite)
{
    auto* g = makeControl<TStringGrid>(w, "Grid", 2);
    g->setGeometry(0, 0, 390, 200);
    g->setHorizontalHeaderLabels({links, rechts});
    // Only this column, counted from 0, gets a set width; the other keeps its default.
    g->setColumnWidth(spalte, breite);
    return g;
}

// A grid whose second column wraps a long name in three lines.
TStringGrid* langerName(QWidget* w)
{
    TStringGrid* g = raster(w, QStringLiteral("Nr"), QStringLiteral("Bezeichnung"), 1, 160);
    // The column comes first and the row second, so this is the second column of the first row.
    g->setCells(1, 0, QStringLiteral("Waren, Rohstoffe und Hilfsstoffe einschl. der Nebenkosten"));
    return g;
}

// The table is filled before main runs, when there is no QApplication yet. Controls may therefore
// be made only inside the lambdas, which run within a test. Many faults have a fitting partner
// that differs in one thing, such as the same word in a label 60 and 300 pixels wide.
const Fall faelle[] = {
    {"a word wider than its label", [](QWidget* w) { text(w, QStringLiteral("Vermögensverwaltung"), {10, 10, 60, 30}); },
     false},
    {"a label lower than its wrapped lines",
     [](QWidget* w) { text(w, QStringLiteral("Bericht aktualisieren und drucken"), {10, 10, 90, 22}); }, false},
    {"a heading cut at the dots of its Ü",
     [](QWidget* w) {
         // At 200 pixels the width is ample for this short heading; the box is only 10 pixels
         // high, so the height is what falls short for letters of 16 points.
         TText* t = text(w, QStringLiteral("Anlage EÜR"), {10, 10, 200, 10});
         QFont f = t->font();
         f.setPointSize(16);
         t->setFont(f);
     },
     false},
    {"a heading whose capital umlaut touches the label's top",
     [](QWidget* w) {
         // Text, place, alignment and font are those of the next case; only the class differs. A
         // plain QLabel has no counterpart to the overhang that TText measures for letters
         // reaching above the first line, so here the fault is expected and there it is not.
         auto* t = new QLabel(QStringLiteral("Hinweis: Die Anlage EÜR"), w);
         t->setGeometry(10, 10, 380, 40);
         t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
         QFont f = t->font();
         f.setPointSize(14);
         f.setBold(true);
         t->setFont(f);
     },
     false},
    {"a heading of the program's own whose capital umlaut keeps its dots",
     [](QWidget* w) {
         TText* t = text(w, QStringLiteral("Hinweis: Die Anlage EÜR"), {10, 10, 380, 40});
         t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
         QFont f = t->font();
         f.setPointSize(14);
         f.setBold(true);
         t->setFont(f);
     },
     true},
    {"a label that fits", [](QWidget* w) { text(w, QStringLiteral("Vermögensverwaltung"), {10, 10, 300, 40}); }, true},
    {"a button text wider than its button",
     [](QWidget* w) {
         makeControl<TCornerButton>(w, "CB_Aktualisieren", QStringLiteral("Journalübersicht"))->setGeometry(10, 10, 60, 32);
     },
     false},
    {"a check box text cut",
     [](QWidget* w) {
         makeControl<TCheckBox>(w, "CB_Haken", QStringLiteral("Es wird bestätigt, dass es sich nicht um einen Beitrag "
                                                              "handelt"))
             ->setGeometry(10, 10, 150, 24);
     },
     false},
    {"tabs wider than their row",
     [](QWidget* w) {
         auto* t = makeControl<TTabControl>(w, "Reiter", true);
         t->setGeometry(0, 0, 200, 200);
         // Latin-1 is enough because these captions are plain ASCII; a caption with an umlaut
         // would need fromUtf8, as this source is UTF-8.
         for (const char* n : {"Voranmeldung", "Sondervorauszahlung", "Kennzahlen-Journal"})
             t->addTab(QString::fromLatin1(n), QString::fromLatin1(n));
     },
     false},
    {"a list squeezed below its heading and scroll bar",
     [](QWidget* w) {
         TStringGrid* g = raster(w, QStringLiteral("Datum"), QStringLiteral("Betrag"), 0, 100);
         g->setCells(0, 0, QStringLiteral("01.09.2024"));
         // The columns now add up to 100 + 400 = 500 pixels in a list 390 wide, so a horizontal
         // scroll bar is needed. It has to share the 24 pixels left below the heading with the
         // row.
         g->setColumnWidth(1, 400);
         g->setGeometry(0, 0, 390, g->horizontalHeader()->sizeHint().height() + 24);
     },
     false},
    {"an empty list without room for a row",
     [](QWidget* w) { raster(w, QStringLiteral("Datum"), QStringLiteral("Betrag"), 0, 100)->setGeometry(0, 0, 390, 36); },
     false},
    {"a column heading wider than its column",
     [](QWidget* w) {
         // The table has no rows, so no cell can be the cause: the heading alone must be found too
         // wide for its 50 pixels.
         auto* g = new QTableWidget(0, 2, w);
         g->setGeometry(0, 0, 390, 200);
         g->setHorizontalHeaderLabels({QStringLiteral("Anschaffungsdatum"), QStringLiteral("Text")});
         g->setColumnWidth(0, 50);
     },
     false},
    {"a search prompt wider than its field",
     [](QWidget* w) {
         auto* e = new QLineEdit(w);
         e->setGeometry(10, 10, 150, 28);
         e->setPlaceholderText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
     },
     false},
    {"a prompt standing as text in a field too narrow for it",
     [](QWidget* w) {
         // The window's first field takes the focus; the one checked is not being edited.
         (new QLineEdit(w))->setGeometry(10, 50, 380, 28);
         auto* e = new QLineEdit(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"), w);
         e->setGeometry(10, 10, 150, 28);
     },
     false},
    {"a field whose prompt and text fit",
     [](QWidget* w) {
         // Both fields are 380 pixels wide, one with text and one with only a prompt. The prompt
         // is the one that counts as cut at 150 pixels in the cases above.
         auto* e = new QLineEdit(QStringLiteral("Miete"), w);
         e->setGeometry(10, 10, 380, 28);
         auto* leer = new QLineEdit(w);
         leer->setGeometry(10, 50, 380, 28);
         leer->setPlaceholderText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
     },
     true},
    {"a date cell narrower than its date",
     [](QWidget* w) {
         // The heading "Tag" is kept short so that it fits the 50 pixels and the date in the cell
         // is what does not.
         raster(w, QStringLiteral("Tag"), QStringLiteral("Text"), 0, 50)->setCells(0, 0, QStringLiteral("01.03.2024"));
     },
     false},
    {"a wrapping choice lower than its lines",
     [](QWidget* w) {
         (new TWrappingRadioButton(w, QStringLiteral("Daten werden vom Unternehmer übermittelt")))
             ->setGeometry(10, 10, 200, 22);
     },
     false},
    {"a wrapping choice as high as its lines",
     [](QWidget* w) {
         auto* r = new TWrappingRadioButton(w, QStringLiteral("Daten werden vom Unternehmer übermittelt"));
         // The height must be asked for the same width the control then gets; at a narrower width
         // the text could wrap into more lines than this height holds.
         r->setGeometry(10, 10, 200, r->heightForWidth(200));
     },
     true},
    {"a wrapped cell lower than its lines", [](QWidget* w) { langerName(w)->setRowHeight(0, 30); }, false},
    {"a wrapped cell as high as its lines", [](QWidget* w) { langerName(w)->resizeRowsToContents(); }, true},
    {"a grid whose headings and cells fit",
     [](QWidget* w) {
         TStringGrid* g = raster(w, QStringLiteral("Datum"), QStringLiteral("Text"), 0, 120);
         g->setCells(0, 0, QStringLiteral("01.03.2024"));
         g->setCells(1, 0, QStringLiteral("Beitrag"));
     },
     true},
    {"a button below the window's edge",
     [](QWidget* w) {
         // The button reaches from 290 to 322, past the window's height of 300.
         makeControl<TCornerButton>(w, "CB_Aktualisieren", QStringLiteral("OK"))->setGeometry(10, 290, 80, 32);
     },
     false},
    {"a button cut by its panel",
     [](QWidget* w) {
         auto* panel = makeControl<TRectangle>(w, "Panel");
         panel->setGeometry(0, 0, 200, 100);
         // The button reaches from 150 to 230 in a panel 200 wide. The window, at 400, would have
         // room for it, so the check has to compare with the parent and not only with the window.
         makeControl<TCornerButton>(panel, "CB_OK", QStringLiteral("OK"))->setGeometry(150, 10, 80, 32);
     },
     false},
    {"a text lying over another",
     [](QWidget* w) {
         text(w, QStringLiteral("Betrag"), {10, 10, 100, 30});
         text(w, QStringLiteral("Datum"), {40, 10, 100, 30});
     },
     false},
    {"a heading laid on a paragraph whose text reaches it",
     [](QWidget* w) {
         TText* absatz = text(w, QStringLiteral("Gemäß Grundsätze zur ordnungsmäßigen Führung und Aufbewahrung von "
                                                "Büchern müssen nachträgliche Änderungen dokumentiert sein."),
                              {10, 10, 300, 70});
         // Aligned to the bottom, the wrapped lines fill the box from below upwards, into the top
         // 24 pixels where the heading lies. The heading is a child of the paragraph, so the check
         // must also compare a text with that of its parent.
         absatz->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
         text(absatz, QStringLiteral("Hauptbücher"), {0, 0, 300, 24});
     },
     false},
    {"a wide label beside another whose text ends before it",
     [](QWidget* w) {
         // The boxes overlap between 150 and 210, but the word "Betrag" ends well before 150. What
         // counts is where the letters are, not the boxes.
         text(w, QStringLiteral("Betrag"), {10, 10, 200, 30});
         text(w, QStringLiteral("Datum"), {150, 10, 100, 30});
     },
     true},
    {"a choice list wider than the window",
     [](QWidget* w) {
         auto* c = makeControl<QComboBox>(w, "CB_Konto");
         c->setGeometry(10, 10, 200, 30);
         // The closed control is 200 pixels wide and fits; the entry of 120 letters M would need
         // far more than the window's 400 once the list is open.
         c->addItem(QString(120, u'M'));
     },
     false},
    {"a cut text whose cut is intended",
     [](QWidget* w) { text(w, QStringLiteral("Vermögensverwaltung"), {10, 10, 60, 30})->setObjectName("Frei_Text"); },
     true},
};

// Test names and failures name the case, not its bytes.
void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.name;
}

class LayoutCheckTest : public ::testing::TestWithParam<Fall> {
protected:
    // Runs once before the first case of this suite. The plain tests further down do not use this
    // fixture and so register the fonts themselves, which also lets each of them run alone.
    static void SetUpTestSuite() { SystemFontServiceRegistrieren(); }
};

TEST_P(LayoutCheckTest, FindsTheFault)
{
    QWidget fenster;
    fenster.resize(400, 300);
    // The controls are made before the window is shown, so they become visible together with it. A
    // child added to a window already shown stays hidden until it is shown itself.
    GetParam().bauen(&fenster);
    fenster.show();
    // Lets pending show and layout events take effect, so that the check measures the final
    // places.
    QApplication::processEvents();
    LayoutCheck check;
    // Exceptions go by a pattern of object names. Only the last case names its label to match; it
    // has the same text and size as the first case, which must be reported.
    check.exceptions << LayoutCheck::Exception{QStringLiteral("Frei_*"), QStringLiteral("free text")};
    const QStringList f = check.faults(&fenster);
    if (GetParam().fits)
        EXPECT_TRUE(f.isEmpty()) << f.join(u'\n').toStdString();
    else
        EXPECT_FALSE(f.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faelle, LayoutCheckTest, ::testing::ValuesIn(faelle),
                         [](const ::testing::TestParamInfo<Fall>& i) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique: "a label that fits" becomes
                             // "a_label_that_fits". Two cases that differ only in spaces or
                             // punctuation would collide. The cast is needed because isalnum is
                             // undefined for negative values, which the bytes of an umlaut can
                             // have as plain char.
                             for (const char* c = i.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(ChoiceList, AListWithEntriesWiderThanTheWindowOpensInsideItWithTheLongEntriesAsTooltips)
{
    SystemFontServiceRegistrieren();
    QWidget fenster;
    fenster.resize(400, 300);
    auto* c = makeControl<TComboBox>(&fenster, "CB_Kontenplan");
    c->setGeometry(10, 10, 200, 30);
    c->addItem(QStringLiteral("kurz"));
    c->addItem(QStringLiteral("KVR Kontenplan für gemeinnützige Vereine mit prozentualer Aufteilung in vier Bereiche"));
    // Asks for a list of 900 pixels, more than twice the window's width, so that opening it has to
    // overrule this minimum to stay inside.
    c->view()->setMinimumWidth(900);
    fenster.show();
    QApplication::processEvents();
    c->showPopup();
    // The open list lives in a top-level window of its own, whose geometry is in screen
    // coordinates. The window's area is therefore mapped to the screen before the two are
    // compared.
    const QWidget* liste = c->view()->window();
    EXPECT_TRUE(liste->isVisible());
    const QRect innen(fenster.mapToGlobal(QPoint(0, 0)), fenster.size());
    EXPECT_TRUE(innen.contains(liste->geometry())) << liste->geometry().x() << "," << liste->width();
    // Entry 1 is the long one and must carry its whole text as its tooltip; entry 0 is short and
    // must have none. Both are read after the list was opened.
    EXPECT_EQ(c->itemData(1, Qt::ToolTipRole).toString(), c->itemText(1));
    EXPECT_FALSE(c->itemData(0, Qt::ToolTipRole).isValid());
    c->hidePopup();
}

// A top-aligned text keeps the overhang it measured; a change of its text,
// font, width or wrapping must give the overhang a text made that way anew
// has.
TEST(TextOverhang, FollowsEveryChangeOfWhatWasMeasured)
{
    SystemFontServiceRegistrieren();
    struct Aenderung {
        const char* name;
        // Its first line is flat before the change and reaches above after
        // it, or the other way round.
        const char* text;
        std::function<void(TText*)> machen;
    };
    // Both the changed text and the one to compare with come from this builder, so they start
    // alike: top-aligned, 30 points, 300 by 100 pixels. The labels belong to the window and are
    // freed with it.
    const auto bauen = [](QWidget* w, const QString& t) {
        auto* l = makeControl<TText>(w, "Text", t);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(0, 0, 300, 100);
        QFont f = l->font();
        f.setPointSize(30);
        l->setFont(f);
        return l;
    };
    // Each entry changes one input of the measurement. In "Breite" the tall letters share the
    // first line at 300 pixels and wrap to the second at 100, leaving the first line flat. In
    // "Umbruch" they stand in a later line until wrapping is switched off and everything moves
    // into the first.
    const Aenderung aenderungen[] = {
        {"Text", "aaaa", [](TText* t) { t->setText(QStringLiteral("ǺǺǺǺ")); }},
        {"Schrift", "ǺǺǺǺ",
         [](TText* t) {
             QFont f = t->font();
             f.setPointSize(60);
             t->setFont(f);
         }},
        {"Breite", "aaaa ǺǺ", [](TText* t) { t->resize(100, 100); }},
        {"Umbruch", "aaaa aaaa aaaa aaaa aaaa ǺǺ", [](TText* t) { t->setWordWrap(false); }},
    };
    QWidget w;
    w.resize(400, 300);
    for (const Aenderung& a : aenderungen) {
        SCOPED_TRACE(a.name);
        TText* gemessen = bauen(&w, QString::fromUtf8(a.text));
        // This call also makes the label measure and keep its overhang before the change. Without
        // it the later call would measure for the first time, and a kept value gone stale would
        // never show.
        const int vorher = gemessen->topOverhang();
        a.machen(gemessen);
        // Takes the text, font, size and wrapping from the changed label, not from the table,
        // since the change may have touched any of them.
        TText* neu = bauen(&w, gemessen->text());
        neu->setFont(gemessen->font());
        neu->resize(gemessen->size());
        neu->setWordWrap(gemessen->wordWrap());
        // Guards the case itself: if the change made no difference, an outdated value would equal
        // the new one and the next comparison would prove nothing.
        EXPECT_NE(neu->topOverhang(), vorher) << "the change must matter";
        EXPECT_EQ(gemessen->topOverhang(), neu->topOverhang());
    }
}

TEST(ReportLayoutCheck, FindsAHeadingWiderThanItsBoxAndLeavesOneThatFits)
{
    PreparedReport r;
    r.name = QStringLiteral("Bereichsergebnisse");
    ReportStyle s;
    s.fontSize = 10;
    s.bold = true;
    s.wordWrap = false;
    s.align = ReportHAlign::Center;
    r.styles.push_back(s);
    r.pages.emplace_back();
    DrawnObject o;
    o.text = QStringLiteral("Vermögensverwaltung");
    o.rect = QRectF(20, 20, 20, 6);
    // The page keeps a copy, so the later steps change the rectangle through the page; a change to
    // o would no longer reach the report.
    r.pages[0].objects.push_back(o);
    // The count is exact: one text cut in one way must give one entry. The same text is then given
    // a width of 50 instead of 20, and after that a height of only 2.
    EXPECT_EQ(reportFaults(r).size(), 1);
    r.pages[0].objects[0].rect = QRectF(20, 20, 50, 6);
    EXPECT_TRUE(reportFaults(r).isEmpty()) << reportFaults(r).join(u'\n').toStdString();
    // Too low for the letters.
    r.pages[0].objects[0].rect = QRectF(20, 20, 50, 2);
    EXPECT_EQ(reportFaults(r).size(), 1);
}

// A list column's free text as a template prints it: cut where the column
// neither wraps nor grows, whole where it wraps and its row grows with it; a
// word longer than the column is cut all the same. Nothing may reach into the
// margins.
class ReportTemplateLayoutCheck : public DataModuleTest {};

TEST_F(ReportTemplateLayoutCheck, FindsCutColumnTextsAndLeavesTextsThatWrapAndGrow)
{
    const char* const lang = "Hallenmiete Januar Sportamt Musterstadt";
    // Wrapping is on unless switched off, while growing has to be asked for; the second and third
    // case differ in just that. In the last case the text is as short as in the one before, so its
    // place and not its length must be the fault.
    const struct {
        const char* name;
        const char* spalte; // attributes of the column's text object
        const char* text;
        bool fits;
    } spalten[] = {
        {"cut at the column's side", "width='30' wrap='false'", lang, false},
        {"wrapped, cut below the row", "width='30'", lang, false},
        {"wrapped, its row grown", "width='30' grow='true'", lang, true},
        {"a word wider than its column", "width='30' grow='true'", "Übungsleiterpauschalenabrechnung", false},
        {"a short text on one line", "width='30' wrap='false'", "Miete", true},
        {"a column past the right margin", "left='170' width='30' grow='true'", "Miete", false},
    };
    // Declared outside the loop because each report is handed a pointer to it; it must outlive the
    // report made in every round. It is closed before it gets the next text.
    Dataset frei(env->db());
    for (const auto& f : spalten) {
        SCOPED_TRACE(f.name);
        frei.close();
        // The second row puts something below the first, which a grown row has to push down. The
        // alias t in the first select names the column for both, and the text is bound as a
        // parameter, so it needs no quoting.
        frei.setSql(QStringLiteral("select ? as t union all select 'zweite Zeile'"));
        frei.setParams({QString::fromUtf8(f.text)});
        frei.open();
        Report r;
        // This name must match both the dataset attribute of the band and the prefix in [frei.t].
        r.addDataset(QStringLiteral("frei"), &frei);
        r.setTemplate(readReportTemplate(
            QStringLiteral("<report name='Liste'><page marginleft='15' marginright='15'><masterdata dataset='frei' "
                           "height='5'><text name='Text' height='5' size='8.5' %1>[frei.t]</text></masterdata>"
                           "</page></report>")
                .arg(QString::fromLatin1(f.spalte))
                .toUtf8(),
            QStringLiteral("Liste.fr3"), QString()));
        r.prepareReport();
        const QStringList fehler = reportFaults(*r.prepared());
        EXPECT_EQ(fehler.isEmpty(), f.fits) << fehler.join(u'\n').toStdString();
    }
}

// Texts printed over each other: found where their letters meet, whatever
// their boxes do; a growing text pushes what stands below it out of its way.
TEST_F(ReportTemplateLayoutCheck, FindsTextsPrintedOverEachOther)
{
    const QString titel = QStringLiteral("Kostenstellen-Salden (Nettowerte) – Summe der markierten Kostenstellen");
    // In the second case the title's box ends at 8, just where the club's name begins, yet the
    // overlap is expected: the wrapped lines run on below their box. In the fifth the boxes share
    // 60 to 100, but "Summe" stands at the left and the amount at the right, so nothing meets.
    const struct {
        const char* name;
        QString band; // the objects of the report title
        bool darueber;
    } seiten[] = {
        {"a wrapped title in a tall box over the club's name",
         QStringLiteral("<text name='T' width='100' height='25' size='16' bold='true'>%1</text>"
                        "<text name='V' top='8' width='100' height='6' size='11'>TSV Musterstadt</text>")
             .arg(titel),
         true},
        {"a wrapped title cut by its one-line box, over the club's name",
         QStringLiteral("<text name='T' width='100' height='8' size='16' bold='true'>%1</text>"
                        "<text name='V' top='8' width='100' height='6' size='11'>TSV Musterstadt</text>")
             .arg(titel),
         true},
        {"the wrapped title grows and pushes the club's name down",
         QStringLiteral("<text name='T' width='100' height='8' size='16' bold='true' grow='true'>%1</text>"
                        "<text name='V' top='8' width='100' height='6' size='11'>TSV Musterstadt</text>")
             .arg(titel),
         false},
        {"two texts in one place",
         QStringLiteral("<text name='A' width='60' height='6'>Summe der Kostenstelle</text>"
                        "<text name='B' left='20' width='40' height='6'>1.234,56</text>"),
         true},
        {"a label whose box reaches under a right-aligned amount",
         QStringLiteral("<text name='A' width='100' height='6'>Summe</text>"
                        "<text name='B' left='60' width='40' height='6' align='right'>1.234,56</text>"),
         false},
        {"lines one under the other",
         QStringLiteral("<text name='A' width='100' height='6' size='11'>TSV Musterstadt</text>"
                        "<text name='B' top='6' width='100' height='5' size='9.5'>Zeitraum: 01.01.2024 - 31.12.2024</text>"),
         false},
    };
    for (const auto& f : seiten) {
        SCOPED_TRACE(f.name);
        Report r;
        r.setTemplate(readReportTemplate(
            QStringLiteral("<report name='Titel'><page marginleft='15' marginright='15'><reporttitle height='30'>%1"
                           "</reporttitle></page></report>")
                .arg(f.band)
                .toUtf8(),
            QStringLiteral("Titel.fr3"), QString()));
        r.prepareReport();
        const QStringList fehler = reportFaults(*r.prepared());
        // Looks for the wording of the overlap message, because a title too long for its box may
        // be reported as cut as well. If that message is reworded, this search has to follow.
        const bool darueber = std::any_of(fehler.begin(), fehler.end(),
                                          [](const QString& z) { return z.contains(QStringLiteral("lies over")); });
        EXPECT_EQ(darueber, f.darueber) << fehler.join(u'\n').toStdString();
        // Where no overlap is expected, the page must be free of every other fault too; where one
        // is expected, further faults are allowed.
        if (!f.darueber) {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
        }
    }
}

} // namespace
