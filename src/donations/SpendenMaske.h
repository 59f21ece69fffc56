#pragma once

// Building blocks of the donation panels: a grey help field whose texts the
// help switch shows and hides, its help button, labelled entry fields and
// the panel buttons.

#include "platform/ui/Controls.h"

#include <QVBoxLayout>

namespace spenden_maske {

// A help field: the help button keeps its place at the top right, the help
// texts stack below it, each as high as its lines need.
inline TRectangle* hilfefeld(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setFillColor(Farbe::Rauchweiss);
    r->setGeometry(x, y, w, h);
    auto* texte = new QVBoxLayout(r);
    texte->setContentsMargins(16, 38, 16, 6);
    texte->setSpacing(6);
    texte->addStretch(1);
    return r;
}

inline TText* hilfetext(TRectangle* feld, const QString& text)
{
    auto* t = makeControl<TText>(feld, "Text_Hilfe", text);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Help beside the fields, a size below theirs.
    QFont f = t->font();
    f.setPointSizeF(10);
    t->setFont(f);
    static_cast<QVBoxLayout*>(feld->layout())->insertWidget(feld->layout()->count() - 1, t);
    return t;
}

inline TSpeedButton* hilfeknopf(TRectangle* feld, const char* name)
{
    auto* b = makeControl<TSpeedButton>(feld, name, QStringLiteral("         Hilfe ausblenden"));
    b->setGeometry(feld->width() - 196, 4, 190, 30);
    return b;
}

inline TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 36)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, h);
    return b;
}

inline TText* beschriftung(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 26)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setGeometry(x, y, w, h);
    t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return t;
}

// An entry field with its label to the left.
inline TEdit* feld(QWidget* parent, const char* name, const QString& label, int x, int y, int labelBreite,
                   int feldBreite, int maxLaenge = 0)
{
    TText* t = beschriftung(parent, "Text_Feld", label, x, y, labelBreite, 28);
    // A label too long for its width takes two lines beside the field.
    if (t->fontMetrics().horizontalAdvance(label) > labelBreite) {
        t->setWordWrap(true);
        t->setGeometry(x, y - 5, labelBreite, 38);
    }
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x + labelBreite + 8, y, feldBreite, 28);
    if (maxLaenge > 0)
        e->setMaxLength(maxLaenge);
    return e;
}

} // namespace spenden_maske
