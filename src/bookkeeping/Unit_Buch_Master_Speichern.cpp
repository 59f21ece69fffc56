// Saving an entry: the field being edited is completed and the entry
// validated; the posting of the checked booking follows.

#include "bookkeeping/Unit_Buch_Master.h"

void TFrame_Buch_Master::SpeichernBinden()
{
    if (!m_speichernKlick)
        m_speichernKlick = QObject::connect(SB_Buch_Speichern, &QAbstractButton::clicked, this,
                                            [this] { SB_Buch_SpeichernClick(SB_Buch_Speichern); });
}

void TFrame_Buch_Master::SB_Buch_SpeichernClick(QObject*)
{
    // Further clicks do nothing while this one runs; the handler comes back
    // in every case.
    QObject::disconnect(m_speichernKlick);
    m_speichernKlick = {};
    struct Wiederbinden {
        TFrame_Buch_Master* f;
        ~Wiederbinden() { f->SpeichernBinden(); }
    } wiederbinden{this};

    if (EditDatum->hasFocus())
        EditBetrag->setFocus();
    EingabenAbschliessen();
    if (!BuchungEingabenPruefen())
        return;
}

void TFrame_Buch_Master::BuchungVerbuchenGGfInklAnlagenReferenz() {}
