#include "data/Beschaeftigt.h"

#include "data/Unit_DataCon.h"

namespace beschaeftigt_detail {

int offeneSpannen = 0;
// Spans begun before the last alleBeenden belong to an earlier round.
quint64 runde = 1;

void seiteAus()
{
    try {
        if (Form_DataCon)
            Form_DataCon->CallSubroutine(10000);
    } catch (...) {
        // Hiding an indicator cannot fail in a way worth reporting.
    }
}

} // namespace beschaeftigt_detail

Beschaeftigt::Beschaeftigt() : m_runde(beschaeftigt_detail::runde)
{
    namespace d = beschaeftigt_detail;
    ++d::offeneSpannen;
    try {
        // Shown again by an inner span as well: something in between may
        // have hidden it for a message.
        Form_DataCon->CallSubroutine(10001);
    } catch (...) {
        m_offen = false;
        if (m_runde == d::runde && --d::offeneSpannen == 0)
            d::seiteAus();
        throw;
    }
}

Beschaeftigt::~Beschaeftigt()
{
    beenden();
}

void Beschaeftigt::beenden()
{
    namespace d = beschaeftigt_detail;
    if (!m_offen)
        return;
    m_offen = false;
    if (m_runde != d::runde)
        return;
    if (--d::offeneSpannen == 0)
        d::seiteAus();
}

void Beschaeftigt::alleBeenden()
{
    namespace d = beschaeftigt_detail;
    const bool offen = d::offeneSpannen > 0 || (Form_DataCon && Form_DataCon->GeduldAngezeigt());
    d::offeneSpannen = 0;
    ++d::runde;
    if (offen)
        d::seiteAus();
}
