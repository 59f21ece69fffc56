#!/usr/bin/env python3
"""Writes the report templates of the journals screen.

One layout per report family; the chart-mode variants add the columns of
their club areas (or, for the DATEV chart, the VAT columns). The output is
checked in under resources/startup/Reports; run this script again after
changing a layout:  python3 scripts/journal_vorlagen.py
"""
import os
from xml.sax.saxutils import escape

ZIEL = os.path.join(os.path.dirname(__file__), '..', 'resources', 'startup', 'Reports')

BEREICHE = {
    'I': 'Ideeller Bereich', 'V': 'Vermögensverwaltung', 'Z': 'Zweckbetrieb',
    'W': 'Wirtsch. Geschäftsbetr.', 'S': 'Bereich S',
}
# areas of each variant suffix
VARIANTEN = {
    '_Allg_0': [], '_DATEV_2': [], '_DATEV': [], '_KVR_2': ['I', 'W'],
    '_KVR_4': ['I', 'V', 'Z', 'W'], '_SKR42': ['I', 'V', 'Z', 'W', 'S'],
}
# Column headings of the areas: a word too long for an amount column breaks
# after its hyphen.
KOPF = dict(BEREICHE, V='Vermögens- verwaltung')
BETRAG = '#,##0.00;-#,##0.00'
FARBE = '#1f3b5a'
# Column widths are given for this font size; a list too wide for its page
# prints smaller, its columns narrower in step.
SCHRIFT = 8.5
# The free text of a list keeps at least this width (mm).
TEXT_MIN = 40
# Steps to make a list fit: font size and left/right margin (mm).
STUFEN = [(8.5, 18), (8, 18), (8, 12), (7.5, 12), (7, 12)]


def attr(**a):
    return ' '.join('%s="%s"' % (k, escape(str(v), {'"': '&quot;'})) for k, v in a.items())


class Spalte:
    """A list column. A free text (the column of width 0 that takes the rest,
    or one marked `frei`) wraps and its row grows with it; numbers, dates and
    amounts stay on one line in a column wide enough for them."""

    def __init__(self, kopf, wert, breite, rechts=False, summe=None, fmt=None, frei=None):
        self.kopf, self.wert, self.breite = kopf, wert, breite
        self.rechts, self.summe, self.fmt = rechts, summe, fmt
        self.frei = breite == 0 if frei is None else frei


def geld(kopf, feld, breite=24, summe=True, ds='buchungen'):
    return Spalte(kopf, '[%s.%s]' % (ds, feld), breite, True,
                  '[SUM(%s.%s)]' % (ds, feld) if summe else None, BETRAG)


class Vorlage:
    def __init__(self, name, titel, quer=False):
        self.name, self.titel, self.quer = name, titel, quer
        self.stufe = 0
        self.n = 0
        self.teile = []

    @property
    def schrift(self):
        return STUFEN[self.stufe][0]

    @property
    def rand(self):
        return STUFEN[self.stufe][1]

    @property
    def breite(self):
        return (297 if self.quer else 210) - 2 * self.rand

    def objname(self, art):
        self.n += 1
        return '%s%d' % (art, self.n)

    def text(self, inhalt, left, top, width, height, **a):
        a.setdefault('size', self.schrift)
        return '<text %s>%s</text>' % (attr(name=self.objname('Memo'), left=round(left, 2), top=top,
                                            width=round(width, 2), height=height, **a), escape(inhalt))

    def linie(self, top, width=None, lw=0.25, color='#000000'):
        return '<line %s/>' % attr(name=self.objname('Linie'), left=0, top=top,
                                   width=self.breite if width is None else width, height=0, linewidth=lw, color=color)

    def band(self, tag, hoehe, objekte, **a):
        return '<%s %s>\n%s\n</%s>' % (tag, attr(height=hoehe, **a), '\n'.join(objekte), tag)

    def kopf(self, untertitel=''):
        b = self.breite
        obj = [
            self.text(self.titel, 0, 0, b, 8, size=15, bold='true', color=FARBE),
            self.text('[Vereinsdaten.vereinsname]', 0, 9, b, 6, size=11, wrap='false'),
            self.text('Zeitraum: [Vereinsdaten.datum_info_von_bis]', 0, 15.5, b - 50, 5, size=9),
            self.text('erstellt am [Date]', b - 50, 15.5, 50, 5, size=9, align='right'),
        ]
        if untertitel:
            obj.append(self.text(untertitel, 0, 20.5, b, 5, size=9, italic='true'))
        obj.append(self.linie(26.5, lw=0.4, color=FARBE))
        return self.band('reporttitle', 28, obj, name='Titel')

    def fuss(self):
        b = self.breite
        return self.band('pagefooter', 8, [
            self.linie(1, lw=0.2, color='#808080'),
            self.text('[Vereinsdaten.vereinsname] · [Vereinsdaten.datum_info_von_bis]', 0, 2, b - 40, 5, size=8,
                      color='#505050', wrap='false'),
            self.text('Seite [Page] von [TotalPages]', b - 40, 2, 40, 5, size=8, color='#505050', align='right'),
        ], name='Seitenfuss')

    def spalten_lage(self, spalten):
        """Places the columns; the one of width 0 takes the rest. Where the
        rest would be narrower than TEXT_MIN, the list prints smaller and
        with narrower margins (never larger than an earlier call chose)."""
        def fest():
            return sum(s.breite for s in spalten) * self.schrift / SCHRIFT + 1.5 * (len(spalten) - 1)
        while self.breite - fest() < TEXT_MIN and self.stufe + 1 < len(STUFEN):
            self.stufe += 1
        rest = self.breite - fest()
        if rest < TEXT_MIN:
            raise SystemExit('%s: %.1f mm für den Text sind zu wenig' % (self.name, rest))
        x, lage = 0.0, []
        for s in spalten:
            w = s.breite if not s.breite or self.schrift == SCHRIFT else round(s.breite * self.schrift / SCHRIFT, 2)
            w = w or rest
            lage.append((s, x, w))
            x += w + 1.5
        return lage

    def zeile(self, lage, inhalt, hoehe=5, **a):
        obj = []
        for s, x, w in lage:
            t = inhalt(s)
            if t is None:
                continue
            extra = dict(a)
            if s.rechts:
                extra['align'] = 'right'
            if s.fmt and '[' in t:
                extra['format'] = s.fmt
            umbruch = {'wrap': 'true', 'grow': 'true'} if s.frei else {'wrap': 'false'}
            obj.append(self.text(t, x, 0, w, hoehe, **umbruch, **extra))
        return obj

    def schreiben(self, inhalt):
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
               '<!-- Made by scripts/journal_vorlagen.py; change the script, not this file. -->\n'
               '<report %s>\n<page %s>\n%s\n</page>\n</report>\n') % (
            attr(version=1, name=self.name, title=self.titel),
            attr(size='A4', orientation='landscape' if self.quer else 'portrait', marginleft=self.rand, margintop=12,
                 marginright=self.rand, marginbottom=12),
            inhalt)
        with open(os.path.join(ZIEL, self.name + '.fr3'), 'w', encoding='utf-8') as f:
            f.write(xml)


def kopfzeile(v, lage):
    obj = v.zeile(lage, lambda s: s.kopf, hoehe=9, bold='true', valign='bottom')
    obj = [o.replace('wrap="false"', 'wrap="true"').replace(' grow="true"', '') for o in obj]
    obj.append(v.linie(9.5))
    return v.band('pageheader', 10.5, obj, name='Spaltenkopf')


def bereichsspalten(bereiche, feld='buch_betr_%s', breite=22):
    return [geld(b if len(bereiche) > 2 else BEREICHE[b], feld % b.lower(), breite) for b in bereiche]


def journal(name, titel, bereiche, datev, konto_art, anlagen=False):
    """A booking list per account: the rows, a total per account."""
    quer = len(bereiche) >= 4
    v = Vorlage(name, titel, quer)
    if konto_art == 'fin':
        gruppe, nummer, bez, gegen = 'finkto_ktoplan_id', 'finkto_ktonummer', 'finkto_ktobezeichnung', 'gegenkto_ktonummer'
        kontoart = 'Finanzkonto'
        gegenkopf = 'Gegen- konto'
    else:
        gruppe, nummer, bez, gegen = 'gegenkto_ktoplan_id', 'gegenkto_ktonummer', 'gegenkto_ktobezeichnung', 'finkto_ktonummer'
        kontoart = 'Sachkonto'
        gegenkopf = 'Finanz- konto'
    spalten = [
        Spalte('Datum', '[buchungen.datum|dd.mm.yyyy]', 17),
        # Room for a nine-digit document number (five-digit accounts).
        Spalte('Beleg', '[buchungen.belegnummer]', 17, True),
        Spalte(gegenkopf, '[buchungen.%s]' % gegen, 13, True),
        Spalte('Buchungstext', '[buchungen.bemerkung]', 0),
        geld('Betrag', 'betrag_eingabe'),
    ]
    if konto_art == 'fin':
        spalten.append(geld('Saldo', 'betrag_gesamt_linie', summe=False))
    if datev:
        spalten += [Spalte('USt- Schl.', '[buchungen.ust_schluessel_num]', 11, True),
                    geld('USt / VSt', 'mwst_betrag', 20)]
    spalten += bereichsspalten(bereiche)
    lage = v.spalten_lage(spalten)
    gruppenkopf = v.band('groupheader', 8, [
        v.text('%s [buchungen.%s]  [buchungen.%s]' % (kontoart, nummer, bez), 0, 1.5, v.breite, 6, size=9,
               bold='true', fill='#e8edf3', valign='center', grow='true')], name='Kontokopf')
    daten = v.band('masterdata', 5, v.zeile(lage, lambda s: s.wert), dataset='buchungen', name='Buchungen')
    summe = v.zeile(lage, lambda s: s.summe if s.summe else (
        'Summe [buchungen.%s]' % nummer if s.breite == 0 else None), bold='true')
    gruppenfuss = v.band('groupfooter', 9, [v.linie(0.8, lw=0.2)] + [o.replace('top="0"', 'top="1.5"') for o in summe],
                         name='Kontofuss')
    gesamt = v.zeile(lage, lambda s: s.summe if s.summe else ('Summe aller Konten' if s.breite == 0 else None),
                     bold='true')
    summary = v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in gesamt],
                     name='Gesamtsumme')
    unter = 'Buchungen gegen das Konto der Anlagenzugänge, über alle Finanzkonten' if anlagen else ''
    v.schreiben('\n'.join([
        v.kopf(unter), kopfzeile(v, lage),
        '<group by="buchungen.%s">\n%s\n%s\n%s\n</group>' % (gruppe, gruppenkopf, daten, gruppenfuss),
        summary, v.fuss()]))


def salden(name, titel, spalten_fn, gruppe, nummer, bez, quer=False, ds='buchungen', untertitel=''):
    """One line per account with its totals, and the grand total."""
    v = Vorlage(name, titel, quer)
    spalten = [Spalte('Konto', '', 14, True), Spalte('Bezeichnung', '', 0)] + spalten_fn()
    lage = v.spalten_lage(spalten)
    daten = v.band('masterdata', 0, [], dataset=ds, name='Buchungen')
    zeile = v.zeile(lage, lambda s: '[%s.%s]' % (ds, nummer) if s.kopf == 'Konto' else (
        '[%s.%s]' % (ds, bez) if s.breite == 0 else s.summe))
    fuss = v.band('groupfooter', 5, zeile, name='Kontozeile')
    gesamt = v.zeile(lage, lambda s: None if s.kopf == 'Konto' else ('Summe' if s.breite == 0 else s.summe),
                     bold='true')
    summary = v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in gesamt],
                     name='Gesamtsumme')
    v.schreiben('\n'.join([v.kopf(untertitel), kopfzeile(v, lage),
                           '<group by="%s.%s">\n%s\n%s\n</group>' % (ds, gruppe, daten, fuss), summary, v.fuss()]))


def ergebnisblatt(v, bereiche, zeilen, top=0):
    """A small table: rows of labelled sums by area and in total."""
    spalten = [Spalte('', '', 0)] + [Spalte(KOPF[b], '', 26, True) for b in bereiche] + [Spalte('Gesamt', '', 28, True)]
    lage = v.spalten_lage(spalten)
    obj = [o.replace('top="0"', 'top="%s"' % top) for o in v.zeile(lage, lambda s: s.kopf, hoehe=9, bold='true',
                                                                      valign='bottom')]
    obj = [o.replace('wrap="false"', 'wrap="true"') for o in obj]
    y = top + 10
    obj.append(v.linie(y - 0.5))
    for label, feld in zeilen:
        for s, x, w in lage:
            if s.kopf == '':
                obj.append(v.text(label, x, y, w, 5.5, size=9, bold='true' if label == 'Ergebnis' else 'false'))
            else:
                b = 'ges' if s.kopf == 'Gesamt' else [k for k in bereiche if KOPF[k] == s.kopf][0].lower()
                obj.append(v.text('[SUM(buchungen.%s)]' % (feld % b), x, y, w, 5.5, size=9, align='right',
                                  format=BETRAG, bold='true' if label == 'Ergebnis' else 'false'))
        y += 6
    obj.append(v.linie(y))
    return obj, y + 2


def bereichsergebnisse(name, bereiche):
    v = Vorlage(name, 'Bereichsergebnisse', len(bereiche) >= 4)
    spalten = [Spalte('Konto', '', 14, True), Spalte('Bezeichnung', '', 0)] + \
        [geld(b if len(bereiche) > 2 else BEREICHE[b], 'buch_betr_%s' % b.lower(), 24) for b in bereiche] + \
        [geld('Gesamt', 'buch_betr_ges', 26)]
    lage = v.spalten_lage(spalten)
    daten = v.band('masterdata', 0, [], dataset='buchungen', name='Buchungen')
    zeile = v.zeile(lage, lambda s: '[buchungen.gegenkto_ktonummer]' if s.kopf == 'Konto' else (
        '[buchungen.gegenkto_ktobezeichnung]' if s.breite == 0 else s.summe))
    fuss = v.band('groupfooter', 5, zeile, name='Kontozeile')
    tabelle, hoehe = ergebnisblatt(v, bereiche, [('Einnahmen', 'buch_betr_ein_%s'), ('Ausgaben', 'buch_betr_aus_%s'),
                                                 ('Ergebnis', 'buch_betr_%s')], top=4)
    summary = v.band('summary', hoehe, tabelle, name='Ergebnisse')
    v.schreiben('\n'.join([v.kopf('Einnahmen und Ausgaben je Sachkonto und Vereinsbereich'), kopfzeile(v, lage),
                           '<group by="buchungen.gegenkto_ktoplan_id">\n%s\n%s\n</group>' % (daten, fuss),
                           summary, v.fuss()]))


def euer(name, bereiche, datev):
    def spalten():
        s = [Spalte('EÜR- Zeile', '', 13, True), geld('Einnahmen', 'buch_betr_ein_ges', 24),
             geld('Ausgaben', 'buch_betr_aus_ges', 24)]
        if datev:
            s.append(geld('Netto', 'netto_ges', 24))
        return s + bereichsspalten(bereiche)
    v = Vorlage(name, 'Einnahmen-Überschuss-Rechnung', len(bereiche) >= 4)
    alle = [Spalte('Konto', '', 14, True), Spalte('Bezeichnung', '', 0)] + spalten()
    lage = v.spalten_lage(alle)
    daten = v.band('masterdata', 0, [], dataset='buchungen', name='Buchungen')

    def wert(s):
        if s.kopf == 'Konto':
            return '[buchungen.gegenkto_ktonummer]'
        if s.breite == 0:
            return '[buchungen.gegenkto_ktobezeichnung]'
        if s.kopf.startswith('EÜR'):
            return '[buchungen.euerschluessel_num]'
        return s.summe
    fuss = v.band('groupfooter', 5, v.zeile(lage, wert), name='Kontozeile')
    gesamt = v.zeile(lage, lambda s: 'Summen' if s.breite == 0 else (
        None if s.kopf in ('Konto',) or s.kopf.startswith('EÜR') else s.summe), bold='true')
    ueberschuss = v.zeile(lage, lambda s: 'Überschuss / Fehlbetrag' if s.breite == 0 else (
        '[SUM(buchungen.buch_betr_ges)]' if s.kopf == 'Ausgaben' else (
            s.summe.replace('buch_betr_', 'buch_betr_') if s.kopf in BEREICHE or s.kopf in [BEREICHE[b] for b in bereiche] else None)),
        bold='true')
    ueberschuss = [o.replace('top="0"', 'top="8"') for o in ueberschuss]
    summary = v.band('summary', 16, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2"') for o in gesamt] +
                     ueberschuss + [v.linie(14, lw=0.4)], name='Gesamtsumme')
    v.schreiben('\n'.join([v.kopf('Einnahmen und Ausgaben je Sachkonto mit der Zeile der Anlage EÜR'),
                           kopfzeile(v, lage),
                           '<group by="buchungen.gegenkto_ktoplan_id">\n%s\n%s\n</group>' % (daten, fuss),
                           summary, v.fuss()]))


def euer2(name, bereiche):
    v = Vorlage(name, 'Einnahmen-Überschuss-Rechnung nach Vereinsbereichen')
    spalten = [Spalte('Konto', '', 14, True), Spalte('Bezeichnung', '', 0), Spalte('Einnahmen', '', 28, True),
               Spalte('Ausgaben', '', 28, True), Spalte('Ergebnis', '', 28, True)]
    lage = v.spalten_lage(spalten)
    teile = []
    for b in bereiche:
        ds = 'buchungen_%s' % b.lower()
        felder = {'Einnahmen': 'buch_betr_ein_%s', 'Ausgaben': 'buch_betr_aus_%s', 'Ergebnis': 'buch_betr_%s'}

        def summe(s, ds=ds, b=b):
            return '[SUM(%s.%s)]' % (ds, felder[s.kopf] % b.lower())
        kopf = v.band('groupheader', 16, [
            v.text('%s (%s)' % (BEREICHE[b], b), 0, 2, v.breite, 6, size=10, bold='true', fill='#e8edf3',
                   valign='center')] + [o.replace('top="0"', 'top="9"') for o in v.zeile(
                       lage, lambda s: s.kopf, bold='true')] + [v.linie(15)], name='Bereichskopf_' + b)
        daten = v.band('masterdata', 0, [], dataset=ds, name='Buchungen_' + b)
        zeile = v.zeile(lage, lambda s, ds=ds: '[%s.gegenkto_ktonummer]' % ds if s.kopf == 'Konto' else (
            '[%s.gegenkto_ktobezeichnung]' % ds if s.breite == 0 else summe(s)), format=BETRAG)
        zeile = [o if 'SUM' in o else o.replace(' format="%s"' % BETRAG, '') for o in zeile]
        kontofuss = v.band('groupfooter', 5, zeile, name='Kontozeile_' + b)
        ergebnis = v.zeile(lage, lambda s: None if s.kopf == 'Konto' else (
            'Ergebnis %s' % BEREICHE[b] if s.breite == 0 else summe(s)), bold='true', format=BETRAG)
        ergebnis = [o if 'SUM' in o else o.replace(' format="%s"' % BETRAG, '') for o in ergebnis]
        bereichsfuss = v.band('groupfooter', 12, [v.linie(1)] + [o.replace('top="0"', 'top="2"') for o in ergebnis],
                              name='Bereichsfuss_' + b)
        teile.append('<group by="%s.vereinsstamm_id">\n%s\n<group by="%s.gegenkto_ktoplan_id">\n%s\n%s\n</group>\n%s\n'
                     '</group>' % (ds, kopf, ds, daten, kontofuss, bereichsfuss))
    v.schreiben('\n'.join([v.kopf('Einnahmen und Ausgaben je Sachkonto, getrennt nach Vereinsbereichen')] + teile +
                          [v.fuss()]))


def deckblatt2(name, bereiche):
    v = Vorlage(name, 'Jahresabschluss – Übersicht', len(bereiche) >= 4)
    daten = v.band('masterdata', 0, [], dataset='buchungen', name='Buchungen')
    tabelle, hoehe = ergebnisblatt(v, bereiche, [('Einnahmen', 'buch_betr_ein_%s'), ('Ausgaben', 'buch_betr_aus_%s'),
                                                 ('Ergebnis', 'buch_betr_%s')], top=12)
    tabelle.insert(0, v.text('Ergebnis des Zeitraums nach Vereinsbereichen', 0, 2, v.breite, 7, size=11, bold='true'))
    tabelle.append(v.text('Die Beträge umfassen alle Sachkontenbuchungen des Zeitraums ohne Umbuchungen zwischen '
                          'Finanzkonten.', 0, hoehe + 2, v.breite, 10, size=8.5, italic='true'))
    summary = v.band('summary', hoehe + 14, tabelle, name='Ergebnisse')
    v.schreiben('\n'.join([v.kopf(), daten, summary, v.fuss()]))


def deckblatt1():
    v = Vorlage('Buch_Deckblatt_1', 'Jahresabschluss')
    b = v.breite
    titel = v.band('reporttitle', 200, [
        v.text('Jahresabschluss', 0, 50, b, 14, size=26, bold='true', color=FARBE, align='center'),
        v.text('[Vereinsdaten.vereinsname]', 0, 70, b, 10, size=16, align='center'),
        v.text('Buchungsjahr [Vereinsdaten.begin_wj|dd.mm.yyyy] bis [Vereinsdaten.ende_wj|dd.mm.yyyy]', 0, 84, b, 7,
               size=12, align='center'),
        v.text('Berichtszeitraum: [Vereinsdaten.datum_info_von_bis]', 0, 92, b, 7, size=11, align='center'),
        '<line %s/>' % attr(name=v.objname('Linie'), left=10, top=170, width=65, height=0, linewidth=0.3),
        '<line %s/>' % attr(name=v.objname('Linie'), left=b - 75, top=170, width=65, height=0, linewidth=0.3),
        v.text('Ort, Datum, Kassenwart/in', 10, 171, 65, 5, size=9, align='center'),
        v.text('Ort, Datum, Kassenprüfer/in', b - 75, 171, 65, 5, size=9, align='center'),
    ], name='Deckblatt')
    v.schreiben('\n'.join([titel, v.fuss()]))


def main():
    for suffix in ('_Allg_0', '_KVR_4', '_KVR_2', '_DATEV_2', '_SKR42'):
        b = VARIANTEN[suffix]
        journal('Buch_Finanz_Journal' + suffix, 'Finanzkonten Journal', b, suffix == '_DATEV_2', 'fin')
        journal('Buch_Sach_Journal' + suffix, 'Sachkonten Journal', b, suffix == '_DATEV_2', 'sach')
        salden('Buch_Sach_Salden' + suffix, 'Sachkonten Salden',
               lambda b=b, s=suffix: [geld('Einnahmen', 'buch_betr_ein_ges'), geld('Ausgaben', 'buch_betr_aus_ges'),
                                      geld('Saldo', 'betrag_eingabe')] +
               ([geld('Netto', 'netto_ges')] if s == '_DATEV_2' else []) + bereichsspalten(b),
               'gegenkto_ktoplan_id', 'gegenkto_ktonummer', 'gegenkto_ktobezeichnung', quer=len(b) >= 4)
        euer('Buch_EUER' + suffix, b, suffix == '_DATEV_2')
        if suffix != '_DATEV_2':
            journal('Buch_Finanz_Journal_Anlagen' + suffix, 'Journal über die Anlagenzugänge', b, False, 'fin',
                    anlagen=True)
    for suffix in ('_KVR_4', '_KVR_2', '_SKR42'):
        euer2('Buch_EUER2' + suffix, VARIANTEN[suffix])
    for suffix in ('_DATEV', '_KVR_2', '_KVR_4', '_SKR42'):
        bereiche = VARIANTEN[suffix]
        bereichsergebnisse('Buch_Bereichsergebnisse' + suffix, bereiche)
        deckblatt2('Buch_Deckblatt2' + suffix, bereiche)
    salden('Buch_Finanz_Salden_Allg_0', 'Finanzkonten Salden',
           lambda: [geld('Anfangsbestand', 'betrag_eroeffnung', 28), geld('Umbuchungen', 'betrag_umbuchung', 26),
                    geld('Endbestand', 'betrag_eingabe', 28)],
           'finkto_ktoplan_id', 'finkto_ktonummer', 'finkto_ktobezeichnung')
    salden('Buch_Vermoegensaufstellung', 'Vermögensaufstellung',
           lambda: [geld('Bestand', 'betrag_eingabe', 30)],
           'finkto_ktoplan_id', 'finkto_ktonummer', 'finkto_ktobezeichnung',
           untertitel='Bestände der Finanzkonten und Anlagen am Ende des Zeitraums')
    deckblatt1()


if __name__ == '__main__':
    main()
