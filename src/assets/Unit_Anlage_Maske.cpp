/*
 * Builds the controls asset screens are put together from, at fixed pixel positions, and turns
 * stored amounts and days into display text. The functions keep no state between calls, but some
 * depend on each other. feld() and datumsfeld() name their label "Text_Cap_" plus the field's
 * name, and mitBeschriftung() and mitBeschriftungVerschieben() find it again by that name under
 * the same parent. A field that is renamed or given another parent therefore loses its label.
 * spaltenPassend() measures what the grid holds at the moment of the call, so it belongs after the
 * filling.
 */
#include "assets/Unit_Anlage_Maske.h"

#include "platform/Seams.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/MessageService.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <QVBoxLayout>

namespace anlage_maske {

namespace {

QFont schrift(const QWidget* w, double punkte, bool fett = false)
{
    QFont f = w->font();
    f.setPointSizeF(punkte);
    f.setBold(fett);
    return f;
}

} // namespace

TRectangle* panel(TTabControl* tabs, const char* seite, const char* name, const QString& titel, int breite, int hoehe)
{
    TTabItem* s = tabs->addTab(QString::fromLatin1(seite));
    TRectangle* r = makePanel(s, name, breite, hoehe);
    makeHeading(r, "Text_Titel", titel, 15)->setGeometry(24, 12, breite - 48, 30);
    return r;
}

// The button is handed back through `knopf`, which is written without a test, so the caller must
// pass a valid pointer. Only the help texts are in the layout; bar and button are placed once from
// `lage` and do not follow a later resize.
TRectangle* hilfespalte(QWidget* panel, const char* name, const QString& titel, const char* knopfName,
                        TSpeedButton** knopf, const QRect& lage, const QStringList& texte)
{
    auto* r = makeControl<TRectangle>(panel, name);
    r->setFillColor(Farbe::Rauchweiss);
    r->setGeometry(lage);
    // The title lies on a bar of its own, so that hiding the help texts
    // (the texts directly on the column) keeps it. A long title takes two
    // lines and the bar grows with it.
    auto* leiste = makeControl<TRectangle>(r, "Rect_Hilfe_Titel");
    leiste->setFillColor(Farbe::KVRRot);
    auto* t = makeControl<TText>(leiste, "Text_Hilfe_Titel", titel);
    t->setFont(schrift(t, 10, true));
    t->setFontColor(Farbe::Weiss);
    t->setWordWrap(true);
    // The 20 pixels are the 10 left free on each side of the title. A text 34 high gives a bar of
    // 42; one of 15 gives 23 and is raised to 30.
    const int titelHoehe = std::max(30, t->heightForWidth(lage.width() - 20) + 8);
    leiste->setGeometry(0, 0, lage.width(), titelHoehe);
    t->setGeometry(10, 0, lage.width() - 20, titelHoehe);
    auto* spalte = new QVBoxLayout(r);
    // Leaves room for the button, which runs from titelHoehe + 6 to titelHoehe + 32. With a bar of
    // 30 it ends at 62 and the texts begin at 72.
    spalte->setContentsMargins(12, titelHoehe + 42, 12, 8);
    spalte->setSpacing(8);
    for (const QString& text : texte) {
        auto* h = makeControl<TText>(r, "Text_Hilfe", text);
        h->setFont(schrift(h, 9));
        h->setWordWrap(true);
        h->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        spalte->addWidget(h);
    }
    // Takes up the spare height, so that the texts stay together at the top.
    spalte->addStretch(1);
    *knopf = makeControl<TSpeedButton>(r, knopfName, QStringLiteral("         Hilfe ausblenden"));
    (*knopf)->setFont(schrift(*knopf, 9));
    (*knopf)->setFocusPolicy(Qt::NoFocus);
    (*knopf)->setGeometry(lage.width() - 196, titelHoehe + 6, 190, 26);
    return r;
}

TText* beschriftung(QWidget* parent, const char* name, const QString& text, const QRect& lage, double punkte,
                    bool fett)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setFont(schrift(t, punkte, fett));
    t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->setWordWrap(lage.height() > 30);
    t->setGeometry(lage);
    return t;
}

namespace {

// The label left of a field; a label too long for its width takes two lines
// beside the field instead of being cut off.
void feldBeschriftung(QWidget* parent, const char* name, const QString& label, int x, int y, int breite)
{
    // Created under a general name first; the next line gives it the name by which the label is
    // found later.
    TText* t = beschriftung(parent, "Text_Feld", label, QRect(x, y, breite, 28));
    t->setObjectName(QStringLiteral("Text_Cap_") + QString::fromLatin1(name));
    if (t->fontMetrics().horizontalAdvance(label) > breite) {
        t->setWordWrap(true);
        t->setGeometry(x, y - 5, breite, 38);
    }
}

} // namespace

TEdit* feld(QWidget* parent, const char* name, const QString& label, int x, int y, int labelBreite, int feldBreite,
            const QString& zeichen, int maxLaenge)
{
    // Without a label the field still starts at x + labelBreite, so it lines up with labelled
    // fields above and below.
    if (!label.isEmpty())
        feldBeschriftung(parent, name, label, x, y, labelBreite - 8);
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x + labelBreite, y, feldBreite, 28);
    if (!zeichen.isEmpty())
        e->setFilterChar(zeichen);
    if (maxLaenge > 0)
        e->setMaxLength(maxLaenge);
    return e;
}

TDateEdit* datumsfeld(QWidget* parent, const char* name, const QString& label, int x, int y, int labelBreite)
{
    feldBeschriftung(parent, name, label, x, y, labelBreite - 8);
    auto* d = makeControl<TDateEdit>(parent, name);
    d->setGeometry(x + labelBreite, y, 140, 28);
    return d;
}

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, const QRect& lage)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(lage);
    return b;
}

TSpeedButton* lupe(TEdit* feld, const char* name)
{
    return makeFieldButton(feld, name, QStringLiteral("⌕"));
}

TStringGrid* grid(QWidget* parent, const char* name, int spalten, const QRect& lage)
{
    auto* g = makeControl<TStringGrid>(parent, name, spalten);
    g->setGeometry(lage);
    g->setAlternatingRowColors(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    return g;
}

void spaltenPassend(QTableWidget* g, std::initializer_list<int> umbrechend)
{
    // The heading is drawn bold while a row is selected.
    QFont fett = g->horizontalHeader()->font();
    fett.setBold(true);
    const QFontMetrics kopf(fett);
    const QFontMetrics zelle(g->font());
    for (int c = 0; c < g->columnCount(); ++c) {
        // A width of 0 counts as hidden too; without this test such a column would grow to its
        // heading and appear.
        if (g->isColumnHidden(c) || g->columnWidth(c) == 0)
            continue;
        // Starting from the present width means a column only ever grows, and repeated calls do
        // not narrow it.
        int breite = g->columnWidth(c);
        if (const QTableWidgetItem* k = g->horizontalHeaderItem(c))
            breite = std::max(breite, kopf.horizontalAdvance(k->text()) + 16);
        if (std::find(umbrechend.begin(), umbrechend.end(), c) == umbrechend.end())
            for (int r = 0; r < g->rowCount(); ++r)
                if (const QTableWidgetItem* i = g->item(r, c))
                    breite = std::max(breite, zelle.horizontalAdvance(i->text()) + 12);
        g->setColumnWidth(c, breite);
    }
    // Row heights follow from the wrapped text, so they can be computed only once the column
    // widths above are final.
    if (umbrechend.size() > 0) {
        g->setWordWrap(true);
        g->resizeRowsToContents();
    }
}

void mitBeschriftung(QWidget* feld, bool sichtbar)
{
    feld->setVisible(sichtbar);
    if (QWidget* p = feld->parentWidget())
        if (auto* t = p->findChild<TText*>(QStringLiteral("Text_Cap_") + feld->objectName(), Qt::FindDirectChildrenOnly))
            t->setVisible(sichtbar);
}

void mitBeschriftungVerschieben(QWidget* feld, const QPoint& feldLage)
{
    // The distance must be taken before the field moves, or it would be zero and the label would
    // stay behind. A field going from 728 to 316 shifts its label by -412.
    const QPoint weg = feldLage - feld->pos();
    feld->move(feldLage);
    if (QWidget* p = feld->parentWidget())
        if (auto* t = p->findChild<TText*>(QStringLiteral("Text_Cap_") + feld->objectName(), Qt::FindDirectChildrenOnly))
            t->move(t->pos() + weg);
}

Money betrag(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
}

QString betragsText(const QVariant& v)
{
    // An empty string is caught here because betrag() tests only for null and would turn it into a
    // zero amount.
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), betrag(v));
}

QString tagDE(const QVariant& v)
{
    // Cuts off a time of day: "2024-03-05 10:15:00" becomes "05.03.2024". Text that does not parse
    // as a day gives an empty string.
    const QDate d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString isoTag(const QDate& d)
{
    // An invalid date gives an empty string, not null.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString jetzt()
{
    // With the year first and all parts padded, these texts sort in order of time.
    return currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool jaGefragt(const QString& text)
{
    return messages().ask(text, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

} // namespace anlage_maske
