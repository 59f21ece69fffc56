#include "Drossel.h"

#include <algorithm>

int Drossel::wartezeit(const QHostAddress& adresse, qint64 jetztMs) const
{
    const auto it = m_adressen.constFind(adresse);
    if (it == m_adressen.constEnd())
        return 0;
    qint64 ms = 0;
    if (it->bis > jetztMs)
        ms = it->bis - jetztMs;
    // While checks run after earlier failures, they count as failures to
    // come: no more start than the free failures left allow.
    else if (it->laufend > 0 && it->fehler > 0 && it->fehler + it->laufend > m_frei)
        ms = 1000;
    return static_cast<int>((ms + 999) / 1000);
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
    const int ueber = z.fehler - m_frei;
    if (ueber > 0)
        z.bis = jetztMs + std::min<qint64>(m_hoechstMs, qint64(1000) << std::min(ueber - 1, 30));
}

void Drossel::erfolg(const QHostAddress& adresse)
{
    m_adressen.remove(adresse);
}

void Drossel::abgebrochen(const QHostAddress& adresse)
{
    if (auto it = m_adressen.find(adresse); it != m_adressen.end())
        it->laufend = std::max(0, it->laufend - 1);
}

void Drossel::aufraeumen(qint64 jetztMs)
{
    constexpr qint64 kStunde = 3600 * 1000;
    m_adressen.removeIf([&](auto it) {
        const Zaehler& z = it.value();
        return z.laufend == 0 && z.bis < jetztMs && jetztMs - z.zuletzt > kStunde;
    });
}
