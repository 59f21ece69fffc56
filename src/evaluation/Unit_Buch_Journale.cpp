/*
 * Builds the page on which journals, balances and closing reports are chosen and run. The report
 * handlers, apart from SB_Deck1Click, describe the left panel's state to Berichtsknopf, which
 * applies it, stores the report's name in BerichtAuswahl and calls the same handler as the update
 * buttons. ObenAnordnung fits the top row to the window by itself, driven by resize and visibility
 * events. Club, period and AnzahlVerBereiche are global data that must be set before a report
 * button is used, since they fill the dates, the account list and the options.
 */
#include "evaluation/Unit_Buch_Journale.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>
#include <vector>

FrameZeiger<TFrame_Buch_Journale> Frame_Buch_Journale;
// Holds the name of the report last chosen through Berichtsknopf, such as "EÜR2". It is put back
// when that report fails, and SB_Deck1Click leaves it unchanged.
QString BerichtAuswahl;

namespace buch_journale_detail {

// The position is relative to the parent, so buttons inside Rec_Abschluss count from its left
// edge. Width and height given here are more than a first guess: ObenAnordnung takes them over as
// the designed size.
TSpeedButton* obenKnopf(QWidget* parent, const char* name, const char* text, int x, int breite = 80)
{
    auto* k = makeControl<TSpeedButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(x, 4, breite, 48);
    return k;
}

TText* ueberschrift(QWidget* parent, const char* name, const char* text, int y)
{
    auto* t = makeControl<TText>(parent, name, QString::fromUtf8(text));
    t->setGeometry(12, y, 320, 22);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    return t;
}

// Places the top row's buttons side by side in the row's width, each at
// least as wide as its longest caption word: as wide as designed when that
// fits, else just as wide as the words, with a smaller caption font when
// even that does not fit, so that no caption is cut at the smallest window.
class ObenAnordnung : public QObject {
public:
    // The pointers are not owned. The order in the list is the order on screen from left to right,
    // and the buttons inside the closing rectangle have to come first, because anordnen ends the
    // rectangle at the first button with another parent.
    struct Knopf {
        QAbstractButton* knopf;
        QLabel* beschriftung; // the caption when the button shows it in a label of its own
    };
    // Needs at least one button, with the designed geometry already set, since the sizes are
    // recorded here once. The row becomes the parent and deletes this object with itself.
    ObenAnordnung(QWidget* zeile, QWidget* abschluss, std::vector<Knopf> knoepfe)
        : QObject(zeile), m_zeile(zeile), m_abschluss(abschluss), m_knoepfe(std::move(knoepfe))
    {
        for (const Knopf& k : m_knoepfe)
            m_entwurf.push_back(k.knopf->geometry());
        m_abschlussHoehe = abschluss->height();
        const double punkte = m_knoepfe.front().knopf->font().pointSizeF();
        if (punkte > 0) // a font set in pixels keeps the default size here
            m_grundschrift = punkte;
        zeile->installEventFilter(this);
        abschluss->installEventFilter(this);
        // The buttons are watched for being shown or hidden; row and rectangle are watched for
        // their size as well.
        for (const Knopf& k : m_knoepfe)
            k.knopf->installEventFilter(this);
    }

    void anordnen()
    {
        // Works in three steps: find widths and a font size that fit, hand spare room back to the
        // buttons, then set font and positions. Hidden buttons take neither width nor gap.
        constexpr int kZwischenraum = 9; // between the closing reports and the others
        int abstand = 4;
        const int verfuegbar = m_zeile->width();
        const size_t n = m_knoepfe.size();
        // The designed widths widened to the captions' longest words, else
        // just the words' widths, with the caption font smaller step by step.
        std::vector<int> breiten;
        double groesse = m_grundschrift;
        bool entwurf = true;
        int summe = 0;
        // The first pass uses the designed widths with gaps of 4. If that is too wide, the second
        // keeps the font but takes bare word widths and gaps of 2. Further passes lower the font
        // by half a point, so from 9 the sizes tried are 9, 9, 8.5, 8 and so on. At 6 points the
        // loop ends whether the row fits or not.
        for (;;) {
            breiten = wortBreiten(groesse);
            summe = kZwischenraum;
            for (size_t i = 0; i < n; ++i) {
                if (m_knoepfe[i].knopf->isHidden())
                    continue;
                // A long word can exceed the designed width even in the first pass, for instance
                // with a large system font; the word then wins.
                if (entwurf)
                    breiten[i] = std::max(breiten[i], m_entwurf[i].width());
                summe += breiten[i] + abstand;
            }
            if (summe <= verfuegbar || groesse <= 6)
                break;
            if (entwurf) {
                entwurf = false;
                abstand = 2;
            } else {
                groesse -= 0.5;
            }
        }
        // Room left over widens the buttons evenly, up to their designed widths.
        int rest = verfuegbar - summe;
        // Each round offers every visible button an equal share, capped at its designed width.
        // With 50 pixels left and 14 visible buttons that can all grow, the share is 3 and uses
        // 42; the next round gives 1 pixel to 8 of them. A round in which no button grows ends the
        // loop, so it terminates even with room left over.
        for (bool weiter = rest > 0; weiter && rest > 0;) {
            weiter = false;
            const int anteil = std::max(1, rest / static_cast<int>(n));
            for (size_t i = 0; i < n && rest > 0; ++i) {
                if (m_knoepfe[i].knopf->isHidden())
                    continue;
                // Not positive once a button has its designed width, which is the case for all of
                // them when the first pass already fitted.
                const int dazu = std::min({anteil, rest, m_entwurf[i].width() - breiten[i]});
                if (dazu > 0) {
                    breiten[i] += dazu;
                    rest -= dazu;
                    weiter = true;
                }
            }
        }
        schriftSetzen(groesse);
        int x = 0;
        bool imAbschluss = true;
        for (size_t i = 0; i < n; ++i) {
            QAbstractButton* k = m_knoepfe[i].knopf;
            // Tested before the hidden check, so the rectangle is closed off even when the first
            // button behind it is hidden. Two closing buttons of 80 with gaps of 4 leave x at 168:
            // the rectangle gets a width of 165 and the next button starts at 173, 9 pixels after
            // the last one ends.
            if (imAbschluss && k->parentWidget() != m_abschluss) {
                imAbschluss = false;
                m_abschluss->setGeometry(0, 0, std::max(0, x - abstand) + 1, m_abschlussHoehe);
                x += kZwischenraum - abstand;
            }
            if (k->isHidden())
                continue;
            // The rectangle sits at 0 in the row, so the same x serves the buttons inside it and
            // those beside it. Top and height stay as designed.
            k->setGeometry(x, m_entwurf[i].y(), breiten[i], m_entwurf[i].height());
            x += breiten[i] + abstand;
        }
    }

protected:
    // The row is arranged again when it or the closing rectangle changes
    // size and when a button is shown or hidden (chart modes and club types
    // show different closing reports).
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool groesse = e->type() == QEvent::Resize && (o == m_zeile || o == m_abschluss);
        const bool sichtbarkeit = e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent;
        // Arranging resizes the closing rectangle, which sends a resize event back here; the flag
        // stops that from starting another run.
        if ((groesse || sichtbarkeit) && !m_amAnordnen) {
            m_amAnordnen = true;
            anordnen();
            m_amAnordnen = false;
        }
        // The event is only observed, so it goes on to its widget as usual.
        return false;
    }

private:
    // A button with a label of its own may have an empty text, as SB_EUER does, so the label is
    // asked first.
    static QString beschriftung(const Knopf& k) { return k.beschriftung ? k.beschriftung->text() : k.knopf->text(); }
    // Per button its caption's longest word in the font size, with the
    // button's inner gaps.
    std::vector<int> wortBreiten(double groesse) const
    {
        // Captions wrap at spaces, so the longest single word sets the smallest width: "Vermögens-
        // aufstellung" is measured as two words and the wider one counts. Measuring uses the first
        // button's font for all of them.
        constexpr int kRand = 16;
        QFont f = m_knoepfe.front().knopf->font();
        f.setPointSizeF(groesse);
        const QFontMetrics fm(f);
        std::vector<int> breiten;
        for (const Knopf& k : m_knoepfe) {
            if (k.knopf->isHidden()) {
                // A placeholder keeps the result in step with the button list, as both are read
                // with the same index.
                breiten.push_back(0);
                continue;
            }
            int wort = 0;
            for (const QString& w : beschriftung(k).split(u' ', Qt::SkipEmptyParts))
                wort = std::max(wort, fm.horizontalAdvance(w));
            breiten.push_back(wort + kRand);
        }
        return breiten;
    }
    void schriftSetzen(double groesse)
    {
        for (const Knopf& k : m_knoepfe) {
            QWidget* w = k.beschriftung ? static_cast<QWidget*>(k.beschriftung) : k.knopf;
            QFont f = w->font();
            // Skipping an unchanged size avoids setting a font, and the layout work that follows
            // from it, on each resize.
            if (f.pointSizeF() == groesse)
                continue;
            f.setPointSizeF(groesse);
            w->setFont(f);
        }
    }

    QWidget* m_zeile;
    QWidget* m_abschluss;
    std::vector<Knopf> m_knoepfe;
    std::vector<QRect> m_entwurf;
    int m_abschlussHoehe = 56;
    double m_grundschrift = 9;
    bool m_amAnordnen = false;
};

} // namespace buch_journale_detail

// Controls are created before they are used further down: the top row first, then the left panel,
// then the four alternative panels, and the click handlers last. All controls get a parent, which
// owns them.
TFrame_Buch_Journale::TFrame_Buch_Journale(QWidget* parent) : TFrame(parent)
{
    namespace d = buch_journale_detail;
    setObjectName(QStringLiteral("Frame_Buch_Journale"));
    makeFrameTitle(this, QStringLiteral("Journale / Berichte und Datenexport"));

    auto* oben = makeControl<TLayout>(this, "Layout_Berichte");
    oben->resize(1200, 60);
    setMargins(oben, QMargins(16, 4, 16, 4));
    setAlign(oben, TAlignLayout::Top);
    Rec_Abschluss = makeControl<TRectangle>(oben, "Rec_Abschluss");
    Rec_Abschluss->setFillColor(Farbe::Schneeweiss);
    Rec_Abschluss->setGeometry(0, 0, 341, 56);
    SpeedButtonVermoegen = d::obenKnopf(Rec_Abschluss, "SpeedButtonVermoegen", "Vermögens- aufstellung", 0);
    SpeedButtonGuV = d::obenKnopf(Rec_Abschluss, "SpeedButtonGuV", "Bereichs- ergebnisse", 84);
    // Created without a text of its own; the wrapped label TextEuer1 on top of it shows the
    // caption and is passed to ObenAnordnung below.
    SB_EUER = d::obenKnopf(Rec_Abschluss, "SB_EUER", "", 168, 84);
    TextEuer1 = makeControl<TText>(SB_EUER, "TextEuer1", QStringLiteral("EÜR 1 (Einn. Überschuss)"));
    TextEuer1->setAlignment(Qt::AlignCenter);
    TextEuer1->setWordWrap(true);
    setAlign(TextEuer1, TAlignLayout::Client);
    SB_EUER2 = d::obenKnopf(Rec_Abschluss, "SB_EUER2", "EÜR 2 (Einn. Überschuss)", 256, 84);
    // SB_EUER is left out here because its own text is empty and would give an empty tooltip.
    for (QAbstractButton* k : {static_cast<QAbstractButton*>(SpeedButtonVermoegen),
                               static_cast<QAbstractButton*>(SpeedButtonGuV), static_cast<QAbstractButton*>(SB_EUER2)})
        k->setToolTip(k->text());
    SB_Finanz_Salden = d::obenKnopf(oben, "SB_Finanz_Salden", "Finanzkonten Salden", 350);
    SB_FinanzKtoJournal = d::obenKnopf(oben, "SB_FinanzKtoJournal", "Finanzkonten Journal", 434);
    SB_Sach_Salden = d::obenKnopf(oben, "SB_Sach_Salden", "Sachkonten Salden", 524);
    SB_Journal_Sachkonto = d::obenKnopf(oben, "SB_Journal_Sachkonto", "Sachkonten Journal", 608);
    AB_GesamterKontenplan = d::obenKnopf(oben, "AB_GesamterKontenplan", "Kontenpläne", 698);
    SB_Hauptbuch = d::obenKnopf(oben, "SB_Hauptbuch", "Betriebsprüfung", 782, 90);
    SB_Datev_1 = d::obenKnopf(oben, "SB_Datev_1", "Export / DATEV", 882);
    SB_Export = d::obenKnopf(oben, "SB_Export", "Datenexport", 966);
    SB_Deck2 = d::obenKnopf(oben, "SB_Deck2", "Deckblatt 2", 1056, 70);
    SB_Deck1 = d::obenKnopf(oben, "SB_Deck1", "Deckblatt 1", 1130, 70);
    // Created once the buttons of the row have their designed positions, which it reads at once.
    // The closing reports stand first in the list, and SB_EUER brings its label along.
    new d::ObenAnordnung(oben, Rec_Abschluss,
                         {{SpeedButtonVermoegen, nullptr}, {SpeedButtonGuV, nullptr}, {SB_EUER, TextEuer1},
                          {SB_EUER2, nullptr}, {SB_Finanz_Salden, nullptr}, {SB_FinanzKtoJournal, nullptr},
                          {SB_Sach_Salden, nullptr}, {SB_Journal_Sachkonto, nullptr}, {AB_GesamterKontenplan, nullptr},
                          {SB_Hauptbuch, nullptr}, {SB_Datev_1, nullptr}, {SB_Export, nullptr}, {SB_Deck2, nullptr},
                          {SB_Deck1, nullptr}});

    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(8, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);

    Rect_Finanzleft = makeControl<TRectangle>(Rect_Print_Back, "Rect_Finanzleft");
    Rect_Finanzleft->setFillColor(Farbe::Schneeweiss);
    Rect_Finanzleft->resize(350, 600);
    setMargins(Rect_Finanzleft, QMargins(0, 0, 8, 0));
    setAlign(Rect_Finanzleft, TAlignLayout::Left);
    TextZeitraumTopic = d::ueberschrift(Rect_Finanzleft, "TextZeitraumTopic", "Zeitraum für das Journal festlegen", 8);
    auto* vonText = makeControl<TText>(Rect_Finanzleft, "Text_von", QStringLiteral("Buchungen vom:"));
    vonText->setGeometry(12, 36, 120, 26);
    DateEdit_von = makeControl<TDateEdit>(Rect_Finanzleft, "DateEdit_von");
    DateEdit_von->setGeometry(140, 36, 130, 26);
    DateEdit_von->onExit = [this] { DateEdit_vonExit(DateEdit_von); };
    auto* bisText = makeControl<TText>(Rect_Finanzleft, "Text_bis", QStringLiteral("Buchungen bis:"));
    bisText->setGeometry(12, 66, 120, 26);
    DateEdit_bis = makeControl<TDateEdit>(Rect_Finanzleft, "DateEdit_bis");
    DateEdit_bis->setGeometry(140, 66, 130, 26);

    TextDetailsOPtionen =
        d::ueberschrift(Rect_Finanzleft, "TextDetailsOPtionen", "Anzeigeoptionen zu den Vereinsbereichen", 104);
    // The two option buttons share this container, so Berichtsknopf can hide or show both through
    // their common parent.
    auto* optionen = makeControl<TLayout>(Rect_Finanzleft, "Layout_Optionen");
    optionen->setGeometry(12, 128, 280, 52);
    RadioButtonMitDetail =
        makeControl<TRadioButton>(optionen, "RadioButtonMitDetail", QStringLiteral("Mit steuerlicher Zuordnung"));
    RadioButtonMitDetail->setGeometry(0, 0, 280, 24);
    RadioButtonOhneDetail =
        makeControl<TRadioButton>(optionen, "RadioButtonOhneDetail", QStringLiteral("Ohne steuerliche Zuordnung"));
    RadioButtonOhneDetail->setGeometry(0, 26, 280, 24);
    RadioButtonMitDetail->setChecked(true);

    TextKontenAuswahlTopic = d::ueberschrift(Rect_Finanzleft, "TextKontenAuswahlTopic", "Kontenauswahl", 190);
    StringGrid_KontenAuswahl = makeControl<TStringGrid>(Rect_Finanzleft, "StringGrid_KontenAuswahl", 3);
    StringGrid_KontenAuswahl->setGeometry(12, 214, 326, 250);
    StringGrid_KontenAuswahl->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_KontenAuswahl->setAlternatingRowColors(true);
    StringGrid_KontenAuswahl->verticalHeader()->hide();
    CornerButtonMarkiertesKto_Journal = makeControl<TCornerButton>(
        Rect_Finanzleft, "CornerButtonMarkiertesKto_Journal", QStringLiteral("Journal zum markierten Konto aktualisieren"));
    CornerButtonMarkiertesKto_Journal->setGeometry(12, 472, 326, 32);
    CornerButton_Anlagenzugaenge = makeControl<TCornerButton>(Rect_Finanzleft, "CornerButton_Anlagenzugaenge",
                                                              QStringLiteral("Journal über die Anlagenzugänge"));
    CornerButton_Anlagenzugaenge->setGeometry(12, 510, 326, 32);
    CornerButtonAlleKonten_journal = makeControl<TCornerButton>(Rect_Finanzleft, "CornerButtonAlleKonten_journal",
                                                                QStringLiteral("Bericht aktualisieren"));
    CornerButtonAlleKonten_journal->setGeometry(12, 548, 326, 32);

    // The panels of the audit lists, the charts and the exports share the
    // lower area with the left panel.
    auto panel = [this](const char* name) {
        auto* r = makeControl<TRectangle>(Rect_Print_Back, name);
        r->setFillColor(Farbe::Schneeweiss);
        r->resize(350, 600);
        setMargins(r, QMargins(0, 0, 8, 0));
        setAlign(r, TAlignLayout::Left);
        r->hide();
        return r;
    };
    // Created hidden. They take the same place on the left as Rect_Finanzleft, so showing one
    // means hiding the others.
    Rect_Hauptbuch = panel("Rect_Hauptbuch");
    Rect_Kontenplan = panel("Rect_Kontenplan");
    Rect_DATEV = panel("Rect_DATEV");
    Rect_Export = panel("Rect_Export");
    ExportPanelsAufbauen();
    PruefungsPanelsAnlegen();
    // The side panels follow their texts and scroll where the window is low.
    stackAsColumn(Rect_Finanzleft, StringGrid_KontenAuswahl);
    for (TRectangle* r : {Rect_Hauptbuch, Rect_Kontenplan, Rect_DATEV, Rect_Export})
        stackAsColumn(r);

    onUserClick(SB_FinanzKtoJournal, this, [this] { SB_FinanzKtoJournalClick(SB_FinanzKtoJournal); });
    onUserClick(SB_Journal_Sachkonto, this, [this] { SB_Journal_SachkontoClick(SB_Journal_Sachkonto); });
    onUserClick(SB_Finanz_Salden, this, [this] { SB_Finanz_SaldenClick(SB_Finanz_Salden); });
    onUserClick(SB_Sach_Salden, this, [this] { SB_Sach_SaldenClick(SB_Sach_Salden); });
    onUserClick(SpeedButtonVermoegen, this, [this] { SpeedButtonVermoegenClick(SpeedButtonVermoegen); });
    onUserClick(SpeedButtonGuV, this, [this] { SpeedButtonGuVClick(SpeedButtonGuV); });
    onUserClick(SB_EUER, this, [this] { SB_EUERClick(SB_EUER); });
    onUserClick(SB_EUER2, this, [this] { SB_EUER2Click(SB_EUER2); });
    onUserClick(SB_Deck2, this, [this] { SB_Deck2Click(SB_Deck2); });
    onUserClick(SB_Deck1, this, [this] { SB_Deck1Click(SB_Deck1); });
    // All three buttons share one handler, which receives the button clicked. The pointer is
    // captured by value because the loop variable is gone by the time of the click.
    for (TCornerButton* k : {CornerButtonAlleKonten_journal, CornerButtonMarkiertesKto_Journal, CornerButton_Anlagenzugaenge})
        onUserClick(k, this, [this, k] { CornerButtonAlleKonten_journalClick(k); });
}

// Common path of the report buttons: fill the account list if a query is given, bring the left
// panel into the state z describes, then run the report. The dates are reset to the whole period,
// so a range entered for the previous report does not carry over.
void TFrame_Buch_Journale::Berichtsknopf(const Knopfzustand& z, bool bisAktivieren, const QString& kontenSql)
{
    // A report that cannot be made leaves the choice, the period and the
    // options of the report shown: the panels, options, dates and accounts
    // go back by themselves, the caption, the fields' access and the choice here.
    const PutBackOnError zurueck;
    // These calls record the present state, so they have to stand before the first change below.
    PutBackOnError::recordShown({CornerButtonAlleKonten_journal, DateEdit_von, DateEdit_bis});
    PutBackOnError::keep(BerichtAuswahl);
    // An empty query leaves the grid's contents as they are; the reports without an account choice
    // hide it instead.
    if (!kontenSql.isEmpty())
        KontenFuellen(kontenSql);
    Rect_Finanzleft->show();
    for (TRectangle* r : {Rect_Hauptbuch, Rect_Kontenplan, Rect_DATEV, Rect_Export})
        r->hide();
    TextZeitraumTopic->show();
    TextKontenAuswahlTopic->setVisible(z.kontenauswahl);
    StringGrid_KontenAuswahl->setVisible(z.kontenauswahl);
    CornerButtonMarkiertesKto_Journal->setVisible(z.kontenauswahl);
    CornerButton_Anlagenzugaenge->setVisible(z.anlagen);
    CornerButtonAlleKonten_journal->setText(QString::fromUtf8(z.beschriftung));
    DateEdit_von->setDate(BeginnWJ);
    DateEdit_bis->setDate(EndeWJ);
    DateEdit_von->setEnabled(z.vonAktiv);
    // With false the end date keeps the access it had; it is not disabled here.
    if (bisAktivieren)
        DateEdit_bis->setEnabled(true);
    TextDetailsOPtionen->setVisible(z.optionen);
    RadioButtonMitDetail->parentWidget()->setVisible(z.optionen);
    // 1 selects the tax allocation, 0 the view without it, and -1 touches neither button, so the
    // user's last choice stays.
    if (z.option == 1)
        RadioButtonMitDetail->setChecked(true);
    else if (z.option == 0)
        RadioButtonOhneDetail->setChecked(true);
    // By now dates, options and choice are all in place, and the call below runs the report just
    // as a click on the main update button would.
    BerichtAuswahl = QString::fromUtf8(z.bericht);
    CornerButtonAlleKonten_journalClick(CornerButtonAlleKonten_journal);
}

// The query must have a single placeholder for the club and return id, ktonummer and
// ktobezeichnung. The id goes into the third grid column with width 0, next to number and name.
// Qu_Help is shared and therefore closed again at the end.
void TFrame_Buch_Journale::KontenFuellen(const QString& sql)
{
    TForm_DataCon& dc = *Form_DataCon;
    dc.TabOeffnen(dc.Qu_Help, sql, {AktVereinsstammID});
    dc.FillGrid(StringGrid_KontenAuswahl, dc.Qu_Help, QStringLiteral("Nummer"), QStringLiteral("ktonummer"), 80,
                QStringLiteral("Bezeichnung"), QStringLiteral("ktobezeichnung"), 310, QStringLiteral(" "),
                QStringLiteral("id"), 0, {}, {}, 0, {}, {}, 0, {}, {}, 0, {}, {}, 0);
    dc.Qu_Help.close();
}

void TFrame_Buch_Journale::SB_FinanzKtoJournalClick(QObject*)
{
    // An account whose bookings are all deleted is still listed.
    Berichtsknopf({true, true, "Journal über alle Finanzkonten aktualisieren", true, true, 0, "Finanzkontenjournal"}, true,
                  QStringLiteral("select distinct ktoplan.id, ktoplan.ktonummer, ktoplan.ktobezeichnung from ktoplan "
                                 "inner join buchungen on ktoplan.id = buchungen.finkto_ktoplan_id where "
                                 "buchungen.vereinsstamm_id = ? and buchungen.art in ('Finanzkonteneröffnung', "
                                 "'Finanzkontenumbuchung', 'Sachkontenbuchung', 'Anlagenkauf', 'Abschreibungen', "
                                 "'Analgenperiodeneroeffnung', 'Anlagenzugang') order by ktoplan.ktonummer"));
}

void TFrame_Buch_Journale::SB_Journal_SachkontoClick(QObject*)
{
    // Lists accounts used as contra account by bookings not marked as deleted; distinct keeps an
    // account with many bookings to one row. Without club areas (AnzahlVerBereiche below 1) the
    // view without tax allocation is preselected, otherwise the one with it.
    Berichtsknopf({true, false, "Journal über alle Sachkonten aktualisieren", true, true, AnzahlVerBereiche < 1 ? 0 : 1,
                   "Sachkontenjournal"},
                  true,
                  QStringLiteral("select distinct ktoplan.id, ktoplan.ktonummer, ktoplan.ktobezeichnung from ktoplan "
                                 "inner join buchungen on ktoplan.id = buchungen.gegenkto_ktoplan_id where "
                                 "buchungen.geloescht = 2 and buchungen.vereinsstamm_id = ? and buchungen.art in "
                                 "('Sachkontenbuchung', 'Abschreibungen', 'AnlagenVorsteuerAufwand') "
                                 "order by ktoplan.ktonummer"));
}

void TFrame_Buch_Journale::SB_Finanz_SaldenClick(QObject*)
{
    Berichtsknopf({false, false, "Bericht aktualisieren", false, false, 0, "Finanzkontensalden"});
}

void TFrame_Buch_Journale::SB_Sach_SaldenClick(QObject*)
{
    Berichtsknopf({false, false, "Bericht aktualisieren", true, true, AnzahlVerBereiche <= 0 ? 0 : 1, "Sachkontensalden"});
}

void TFrame_Buch_Journale::SpeedButtonVermoegenClick(QObject*)
{
    Berichtsknopf({false, false, "Bericht aktualisieren", false, false, 0, "Vermögensaufstellung"});
}

void TFrame_Buch_Journale::SpeedButtonGuVClick(QObject*)
{
    // The -1 leaves the allocation option as the user last set it.
    Berichtsknopf({false, false, "Bericht aktualisieren", true, false, -1, "Bereichsergebnisse"});
}

void TFrame_Buch_Journale::SB_EUERClick(QObject*)
{
    Berichtsknopf({false, false, "Bericht aktualisieren", true, true, 1, "EÜR"}, false);
}

void TFrame_Buch_Journale::SB_EUER2Click(QObject*)
{
    // Preselects the view with tax allocation unless AnzahlVerBereiche is 0. The false keeps the
    // end date's access unchanged, as for the first EÜR.
    Berichtsknopf({false, false, "Bericht aktualisieren", true, false, AnzahlVerBereiche != 0 ? 1 : 0, "EÜR2"}, false);
}

void TFrame_Buch_Journale::SB_Deck2Click(QObject*)
{
    Berichtsknopf({false, false, "Bericht aktualisieren", true, false, -1, "Deckblatt2"});
}

void TFrame_Buch_Journale::SB_Deck1Click(QObject*)
{
    // The cover sheet needs no period, accounts or options, so it bypasses Berichtsknopf and
    // clears the whole left side. The next report button brings the panel and the parts it needs
    // back.
    for (TRectangle* r : {Rect_Finanzleft, Rect_Hauptbuch, Rect_Kontenplan, Rect_DATEV, Rect_Export})
        r->hide();
    TextKontenAuswahlTopic->hide();
    StringGrid_KontenAuswahl->hide();
    CornerButtonMarkiertesKto_Journal->hide();
    CornerButton_Anlagenzugaenge->hide();
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    // The template has to be loaded before it is prepared, and prepared before it can be shown;
    // the preview is moved to its first page in between.
    bericht.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("Buch_Deckblatt_1.fr3"));
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

void TFrame_Buch_Journale::DateEdit_vonExit(QObject*)
{
    const QDate von = DateEdit_von->date();
    // The first and the last day of the period are both accepted. Anything outside falls back to
    // the first day, not to the date entered before.
    if (von < BeginnWJ || von > EndeWJ) {
        showMessage(QStringLiteral("Das festgelegte Datum liegt außerhalb der Buchungsperiode. Die Eingabe wird "
                                   "korrigiert."));
        DateEdit_von->setDate(BeginnWJ);
    }
}
