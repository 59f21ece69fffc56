#include "Drossel.h"

#include <algorithm>

qint64 Drossel::rest(const Zaehler& z, qint64 jetztMs) const
{
    if (z.bis > jetztMs)
        return z.bis - jetztMs;
    // While checks run after earlier failures, they count as failures to
    // come: no more start than the free failures left allow.
    if (z.laufend > 0 && z.fehler > 0 && z.fehler + z.laufend > m_frei)
        return 1000;
    return 0;
}

int Drossel::wartezeit(const QHostAddress& adresse, qint64 verein, qint64 jetztMs)
{
    qint64 ms = 0;
    if (auto it = m_adressen.constFind(adresse); it != m_adressen.constEnd())
        ms = rest(*it, jetztMs);
    if (verein != 0)
        if (auto it = m_vereine.constFind(verein); it != m_vereine.constEnd())
            ms = std::max(ms, rest(*it, jetztMs));
    return static_cast<int>((ms + 999) / 1000);
}

void Drossel::begonnen(const QHostAddress& adresse, qint64 verein)
{
    ++m_adressen[adresse].laufend;
    if (verein != 0)
        ++m_vereine[verein].laufend;
}

void Drossel::zaehlen(Zaehler& z, qint64 jetztMs, bool geprueft)
{
    if (geprueft)
        z.laufend = std::max(0, z.laufend - 1);
    ++z.fehler;
    z.zuletzt = jetztMs;
    const int ueber = z.fehler - m_frei;
    if (ueber > 0)
        z.bis = jetztMs + std::min<qint64>(m_hoechstMs, qint64(1000) << std::min(ueber - 1, 30));
}

void Drossel::fehlschlag(const QHostAddress& adresse, qint64 verein, qint64 jetztMs, bool geprueft)
{
    zaehlen(m_adressen[adresse], jetztMs, geprueft);
    if (verein != 0)
        zaehlen(m_vereine[verein], jetztMs, geprueft);
}

void Drossel::erfolg(const QHostAddress& adresse, qint64 verein)
{
    m_adressen.remove(adresse);
    if (verein != 0)
        m_vereine.remove(verein);
}

void Drossel::abgebrochen(const QHostAddress& adresse, qint64 verein)
{
    if (auto it = m_adressen.find(adresse); it != m_adressen.end())
        it->laufend = std::max(0, it->laufend - 1);
    if (auto it = m_vereine.find(verein); verein != 0 && it != m_vereine.end())
        it->laufend = std::max(0, it->laufend - 1);
}

void Drossel::aufraeumen(qint64 jetztMs)
{
    constexpr qint64 kStunde = 3600 * 1000;
    const auto alt = [&](const Zaehler& z) { return z.laufend == 0 && z.bis < jetztMs && jetztMs - z.zuletzt > kStunde; };
    m_adressen.removeIf([&](auto it) { return alt(it.value()); });
    m_vereine.removeIf([&](auto it) { return alt(it.value()); });
}
