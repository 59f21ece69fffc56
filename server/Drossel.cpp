/*
 * Keeps one counter per client address, from which both the waiting time and the number of
 * simultaneous checks follow. begonnen takes a slot that fehlschlag, erfolg or abgebrochen gives
 * back. Entries arise on first use and go when neither failures nor running checks remain, or
 * through aufraeumen.
 */
#include "Drossel.h"

#include <algorithm>

int Drossel::wartezeit(const QHostAddress& adresse, qint64 jetztMs) const
{
    const auto it = m_adressen.constFind(adresse);
    if (it == m_adressen.constEnd() || it->bis <= jetztMs)
        return 0;
    // Rounds up, so a remaining wait never reads as 0: 1500 ms give 2 s.
    return static_cast<int>((it->bis - jetztMs + 999) / 1000);
}

// With m_frei 5 and 3 failures, two checks may run at once.
bool Drossel::platz(const QHostAddress& adresse) const
{
    const auto it = m_adressen.constFind(adresse);
    if (it == m_adressen.constEnd())
        return true;
    // Once the free failures are used up, each login after a wait is
    // checked alone: its failure sets the next wait before another starts.
    return it->laufend < std::max(1, m_frei - it->fehler);
}

void Drossel::begonnen(const QHostAddress& adresse)
{
    ++m_adressen[adresse].laufend;
}

void Drossel::fehlschlag(const QHostAddress& adresse, qint64 jetztMs, bool geprueft)
{
    Zaehler& z = m_adressen[adresse];
    if (geprueft)
        z.laufend = std::max(0, z.laufend - 1);
    ++z.fehler;
    z.zuletzt = jetztMs;
    // The last free failure brings the first wait.
    const int ueber = z.fehler - std::max(1, m_frei);
    // With m_frei 3, the third failure brings 1 s, the fourth 2 s, the fifth 4 s; capping the
    // shift at 30 prevents overflow.
    if (ueber >= 0)
        z.bis = jetztMs + std::min<qint64>(m_hoechstMs, qint64(1000) << std::min(ueber, 30));
}

void Drossel::erfolg(const QHostAddress& adresse)
{
    const auto it = m_adressen.find(adresse);
    if (it == m_adressen.end())
        return;
    it->fehler = 0;
    it->bis = 0;
    // Comes last, since it may erase the entry and invalidate the iterator.
    beendet(it);
}

void Drossel::abgebrochen(const QHostAddress& adresse)
{
    if (const auto it = m_adressen.find(adresse); it != m_adressen.end())
        beendet(it);
}

void Drossel::beendet(QHash<QHostAddress, Zaehler>::iterator it)
{
    it->laufend = std::max(0, it->laufend - 1);
    if (it->laufend == 0 && it->fehler == 0)
        m_adressen.erase(it);
}

void Drossel::aufraeumen(qint64 jetztMs)
{
    constexpr qint64 kStunde = 3600 * 1000;
    m_adressen.removeIf([&](auto it) {
        const Zaehler& z = it.value();
        // A running check keeps its entry, so its end still finds the count.
        return z.laufend == 0 && z.bis < jetztMs && jetztMs - z.zuletzt > kStunde;
    });
}
