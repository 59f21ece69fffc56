#!/usr/bin/env python3
"""Writes the report templates of the tax-audit and chart panels of the
journals screen: the main ledgers, the change histories and the own chart.

Built on the layout helpers of journal_vorlagen.py. The output is checked in
under resources/startup/Reports; run this script again after changing a
layout:  python3 scripts/pruefung_vorlagen.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import journal_vorlagen as jv  # noqa: E402
from journal_vorlagen import Spalte, Vorlage, geld, kopfzeile, BEREICHE, BETRAG, FARBE  # noqa: E402

VARIANTEN = {'SKR42': ['I', 'V', 'Z', 'W', 'S'], 'KVR_4': ['I', 'V', 'Z', 'W'], 'KVR_2': ['I', 'W'], 'DATEV': []}
STATUS = {'1': 'gelöscht', '10': 'vorgemerkt'}


class PruefVorlage(Vorlage):
    """Templates of the audit lists: header with club and booking year."""

    def schreiben(self, inhalt):
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
               '<!-- Made by scripts/pruefung_vorlagen.py; change the script, not this file. -->\n'
               '<report %s>\n<page %s>\n%s\n</page>\n</report>\n') % (
            jv.attr(version=1, name=self.name, title=self.titel),
            jv.attr(size='A4', orientation='landscape' if self.quer else 'portrait', marginleft=self.rand, margintop=12,
                    marginright=self.rand, marginbottom=12),
            inhalt)
        with open(os.path.join(jv.ZIEL, self.name + '.fr3'), 'w', encoding='utf-8') as f:
            f.write(xml)

    def kopf_jahr(self, untertitel):
        b = self.breite
        return self.band('reporttitle', 28, [
            self.text(self.titel, 0, 0, b, 8, size=15, bold='true', color=FARBE),
            self.text('[Vereinsdaten.vereinsname]', 0, 9, b, 6, size=11, wrap='false'),
            self.text('Buchungsjahr [Vereinsdaten.begin_wj|dd.mm.yyyy] bis [Vereinsdaten.ende_wj|dd.mm.yyyy]',
                      0, 15.5, b - 50, 5, size=9),
            self.text('erstellt am [Date]', b - 50, 15.5, 50, 5, size=9, align='right'),
            self.text(untertitel, 0, 20.5, b, 5, size=9, italic='true'),
            self.linie(26.5, lw=0.4, color=FARBE)], name='Titel')


def status_texte(v, ds, feld, x, w, werte=STATUS):
    """One text per state; only the one of the row prints."""
    return [v.text(text, x, 0, w, 5, wrap='false', size=8, italic='true', visibleif='%s.%s=%s' % (ds, feld, wert))
            for wert, text in werte.items()]


def hauptbuch(modus, ust):
    bereiche = VARIANTEN[modus]
    name = 'Buch_Haupt_%s_%s_Ust' % (modus, 'm' if ust else 'o')
    v = PruefVorlage(name, 'Hauptbuch Finanzbuchungen', quer=True)
    spalten = [
        Spalte('Datum', '[buchungen.datum|dd.mm.yyyy]', 17),
        # Room for a nine-digit document number (five-digit accounts).
        Spalte('Beleg', '[buchungen.belegnummer]', 17, True),
        Spalte('Gegen- konto', '[buchungen.gegenkto_ktonummer]', 12, True),
        Spalte('Buchungstext', '[buchungen.bemerkung]', 0),
        geld('Betrag', 'betrag_eingabe', 22, summe=False),
    ]
    if ust:
        spalten += [Spalte('USt- Schl.', '[buchungen.ust_schluessel_num]', 10, True),
                    geld('USt / VSt', 'mwst_betrag', 18, summe=False)]
    spalten += [geld(b, 'buch_betr_%s' % b.lower(), 18, summe=False) for b in bereiche]
    spalten += [Spalte('Erfasst am', '[buchungen.erstell_zeit|dd.mm.yyyy]', 17),
                Spalte('von', '[buchungen.erstell_user]', 20),
                Spalte('Status', '', 15)]
    lage = v.spalten_lage(spalten)
    zeile = v.zeile(lage, lambda s: s.wert if s.kopf != 'Status' else None)
    x, w = [(x, w) for s, x, w in lage if s.kopf == 'Status'][0]
    zeile += status_texte(v, 'buchungen', 'geloescht', x, w, {'1': 'gelöscht'})
    gruppenkopf = v.band('groupheader', 8, [
        v.text('Finanzkonto [buchungen.finkto_ktonummer]  [buchungen.finkto_ktobezeichnung]', 0, 1.5, v.breite, 6,
               size=9, bold='true', fill='#e8edf3', valign='center', grow='true')], name='Kontokopf')
    daten = v.band('masterdata', 5, zeile, dataset='buchungen', name='Buchungen')
    fuss = v.band('groupfooter', 3, [v.linie(1, lw=0.2)], name='Kontofuss')
    summary = v.band('summary', 14, [
        v.linie(1, lw=0.4),
        v.text('[COUNT(buchungen)] Buchungssätze, gelöschte eingeschlossen. Eine gelöschte Buchung steht unter der '
               'gültigen Buchung derselben Belegnummer; sie zählt in keinem Saldo der Buchhaltung.',
               0, 2.5, v.breite, 10, size=8.5, italic='true')], name='Hinweis')
    v.schreiben('\n'.join([
        v.kopf_jahr('Alle Buchungen der Finanzkonten des Buchungsjahres mit Erfassungsdaten, gelöschte '
                    'Buchungen eingeschlossen'),
        kopfzeile(v, lage),
        '<group by="buchungen.finkto_ktoplan_id">\n%s\n%s\n%s\n</group>' % (gruppenkopf, daten, fuss),
        summary, v.fuss()]))


def kontenhistorie():
    v = PruefVorlage('Buch_Haupt_ktoplan', 'Änderungen im Kontenplan')
    ds = 'Kto_Historie'
    spalten = [Spalte('Konto', '[%s.ktonummer]' % ds, 14, True),
               Spalte('Bezeichnung', '[%s.ktobezeichnung]' % ds, 0),
               Spalte('Angelegt am', '[%s.erstell_zeit|dd.mm.yyyy]' % ds, 20),
               Spalte('von', '[%s.erstell_user]' % ds, 24),
               Spalte('Ersetzt am', '', 22),
               Spalte('von', '[%s.loesch_user]' % ds, 24)]
    lage = v.spalten_lage(spalten)
    zeile = v.zeile(lage, lambda s: s.wert if s.kopf != 'Ersetzt am' else None)
    x, w = [(x, w) for s, x, w in lage if s.kopf == 'Ersetzt am'][0]
    zeile.append(v.text('aktueller Stand', x, 0, w, 5, wrap='false', size=8, italic='true',
                        visibleif='%s.loesch_zeit=0' % ds))
    zeile.append(v.text('[%s.loesch_zeit|dd.mm.yyyy]' % ds, x, 0, w, 5, wrap='false',
                        visibleif='%s.loesch_zeit<>0' % ds))
    daten = v.band('masterdata', 5, zeile, dataset=ds, name='Konten')
    fuss = v.band('groupfooter', 2, [v.linie(1, lw=0.15, color='#a0a0a0')], name='Kontofuss')
    summary = v.band('summary', 10, [
        v.linie(1, lw=0.4),
        v.text('Je Konto zuerst der aktuelle Stand, dann die früheren Stände in der Reihenfolge ihrer Ersetzung.',
               0, 2.5, v.breite, 6, size=8.5, italic='true')], name='Hinweis')
    v.schreiben('\n'.join([v.kopf_jahr('Aktuelle und frühere Stände der Konten des Buchungsjahres'),
                           kopfzeile(v, lage),
                           '<group by="%s.ktonummer">\n%s\n%s\n</group>' % (ds, daten, fuss), summary, v.fuss()]))


def anlagenbuchungen():
    v = PruefVorlage('Buch_Haupt_Anlag_buch', 'Hauptbuch Anlagebuchungen', quer=True)
    ds = 'frei'
    spalten = [Spalte('Buchungsart', '[frei.buchungsart]', 0),
               Spalte('Datum', '[frei.buchungsdatum|dd.mm.yyyy]', 17),
               Spalte('Nr.', '[frei.reihenfolge]', 8, True),
               geld('Wert Beginn', 'wert_wj_begin', 21, summe=False, ds=ds),
               geld('Zugang', 'wert_zugang', 20, summe=False, ds=ds),
               geld('Umbuchung', 'wert_umbuchung', 20, summe=False, ds=ds),
               geld('AfA', 'wert_afa_normal', 20, summe=False, ds=ds),
               geld('Sonder-AfA', 'wert_afa_sonder', 20, summe=False, ds=ds),
               geld('Abgang', 'wert_abgang', 20, summe=False, ds=ds),
               Spalte('Erfasst am', '[frei.erstell_zeit|dd.mm.yyyy]', 17),
               Spalte('von', '[frei.erstell_user]', 20),
               Spalte('Status', '', 16)]
    lage = v.spalten_lage(spalten)
    zeile = v.zeile(lage, lambda s: s.wert if s.kopf != 'Status' else None)
    x, w = [(x, w) for s, x, w in lage if s.kopf == 'Status'][0]
    zeile += status_texte(v, ds, 'geloescht', x, w)
    kopf = v.band('groupheader', 8, [
        v.text('Anlage [frei.anlagennummer]  [frei.bezeichnung1]  [frei.bezeichnung2]', 0, 1.5, v.breite, 6,
               size=9, bold='true', fill='#e8edf3', valign='center', grow='true')], name='Anlagenkopf')
    daten = v.band('masterdata', 5, zeile, dataset=ds, name='Anlagebuchungen')
    fuss = v.band('groupfooter', 3, [v.linie(1, lw=0.2)], name='Anlagenfuss')
    summary = v.band('summary', 10, [
        v.linie(1, lw=0.4),
        v.text('[COUNT(frei)] Anlagebuchungen: von Hand erfasste Buchungen und Periodeneröffnungen, gelöschte und '
               'vorgemerkte eingeschlossen.', 0, 2.5, v.breite, 6, size=8.5, italic='true')], name='Hinweis')
    v.schreiben('\n'.join([v.kopf_jahr('Je Anlage in Buchungsreihenfolge, innerhalb einer Nummer die neueste zuerst'),
                           kopfzeile(v, lage),
                           '<group by="frei.anlagennummer">\n%s\n%s\n%s\n</group>' % (kopf, daten, fuss),
                           summary, v.fuss()]))


def anlagenhistorie(modus):
    bereiche = VARIANTEN[modus]
    v = PruefVorlage('Buch_Haupt_Anal_Hist_%s' % modus, 'Änderungen bei den Anlagen', quer=True)
    ds = 'frei'
    spalten = [Spalte('Bezeichnung', '[frei.bezeichnung1] [frei.bezeichnung2]', 0),
               Spalte('Klasse', '[frei.anlagenklasser_id]', 17, True),
               Spalte('Anschaf- fung', '[frei.anschaffungsdatum|dd.mm.yyyy]', 17),
               Spalte('AfA-Beginn', '[frei.datum_afa_begin|dd.mm.yyyy]', 17),
               Spalte('Jahre', '[frei.afa_jahre]', 9, True),
               Spalte('AfA %', '[frei.afa_prozent]', 10, True),
               Spalte('Art', '[frei.afa_man_auto_keine]', 7, True)]
    if modus == 'SKR42':
        spalten.append(Spalte('Bereich', '[frei.nutzung_proz_i]', 12, True))
    else:
        spalten += [Spalte('%s %%' % b, '[frei.nutzung_proz_%s]' % b.lower(), 10, True) for b in bereiche]
    spalten += [Spalte('Ab- gang', '', 9),
                Spalte('Erfasst am', '[frei.erstell_zeit|dd.mm.yyyy]', 17),
                Spalte('von', '[frei.erstell_user]', 18),
                Spalte('Ersetzt am', '', 18)]
    lage = v.spalten_lage(spalten)
    zeile = v.zeile(lage, lambda s: s.wert if s.wert else None)
    for s, x, w in lage:
        if s.kopf == 'Ab- gang':
            zeile.append(v.text('ja', x, 0, w, 5, size=8, visibleif='frei.abgang_ja_nein=1'))
        if s.kopf == 'Ersetzt am':
            zeile.append(v.text('aktueller Stand', x, 0, w, 5, size=7.5, italic='true', wrap='false',
                                visibleif='frei.loesch_zeit='))
            zeile.append(v.text('[frei.loesch_zeit|dd.mm.yyyy]', x, 0, w, 5, wrap='false',
                                visibleif='frei.loesch_zeit<>'))
    kopf = v.band('groupheader', 8, [
        v.text('Anlage [frei.anlagennummer]', 0, 1.5, v.breite, 6, size=9, bold='true', fill='#e8edf3',
               valign='center', wrap='false')], name='Anlagenkopf')
    daten = v.band('masterdata', 5, zeile, dataset=ds, name='Stammdaten')
    fuss = v.band('groupfooter', 3, [v.linie(1, lw=0.2)], name='Anlagenfuss')
    hinweis = 'Art der AfA: 1 manuell, 2 linear, 3 keine, 4 degressiv.'
    if modus == 'SKR42':
        hinweis += ' Bereich: 1 ideell, 2 Vermögensverwaltung, 3 Zweckbetrieb, 4 wirtschaftlich, 9 Bereich S.'
    summary = v.band('summary', 10, [
        v.linie(1, lw=0.4), v.text(hinweis, 0, 2.5, v.breite, 6, size=8.5, italic='true')], name='Hinweis')
    v.schreiben('\n'.join([v.kopf_jahr('Je Anlage der aktuelle und die früheren Stände der Stammdaten, der '
                                       'neueste zuerst'),
                           kopfzeile(v, lage),
                           '<group by="frei.anlagennummer">\n%s\n%s\n%s\n</group>' % (kopf, daten, fuss),
                           summary, v.fuss()]))


def eigener_kontenplan():
    v = PruefVorlage('V_Kontenplan_ohne_Klassen', 'Eigener Kontenplan')
    ds = 'Kontenplan'
    spalten = [Spalte('Konto', '[Kontenplan.ktonummer]', 14, True),
               Spalte('Bezeichnung', '[Kontenplan.ktobezeichnung]', 0),
               Spalte('USt-Schl. Einnahmen', '[Kontenplan.ust_schluessel]', 18, True),
               Spalte('VSt-Schl. Ausgaben', '[Kontenplan.vst_schluessel]', 18, True),
               Spalte('EÜR Einnahmen', '[Kontenplan.einn_euer_langnr]', 18, True),
               Spalte('EÜR Ausgaben', '[Kontenplan.ausg_euer_langnr]', 18, True)]
    lage = v.spalten_lage(spalten)
    daten = v.band('masterdata', 5, v.zeile(lage, lambda s: s.wert), dataset=ds, name='Konten')
    summary = v.band('summary', 10, [
        v.linie(1, lw=0.4),
        v.text('[COUNT(Kontenplan)] Konten: die von Hand bebuchbaren Konten, die der Verein nutzt.', 0, 2.5,
               v.breite, 6, size=8.5, italic='true')], name='Hinweis')
    v.schreiben('\n'.join([v.kopf_jahr('Konten mit Buchungen und die dem eigenen Kontenplan zugeordneten Konten'),
                           kopfzeile(v, lage), daten, summary, v.fuss()]))


def main():
    for modus in VARIANTEN:
        hauptbuch(modus, True)
        hauptbuch(modus, False)
        anlagenhistorie(modus)
    kontenhistorie()
    anlagenbuchungen()
    eigener_kontenplan()


if __name__ == '__main__':
    main()
