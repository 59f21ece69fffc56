#!/usr/bin/env python3
"""Writes the yearly tax-form templates and the income-statement lists.

Each official form is described once, with the years in which a line is
printed; the key figures and income-statement keys of a year come from the
reference data (resources/sql/reference), so a form carries exactly the
lines that year's data can fill. The output is checked in under
resources/startup/Reports; run the script again after changing a form or
the reference data:  python3 scripts/steuer_vorlagen.py
"""
import os
import re
from xml.sax.saxutils import escape

HIER = os.path.dirname(os.path.abspath(__file__))
ZIEL = os.path.join(HIER, '..', 'resources', 'startup', 'Reports')
REFERENZ = os.path.join(HIER, '..', 'resources', 'sql', 'reference')
JAHRE = range(2018, 2025)
FARBE = '#1f3b5a'
GRAU = '#e9edf2'
BETRAG = '#,##0.00;-#,##0.00'


# ---- reference data ---------------------------------------------------------------

def sql_zeilen(datei):
    """The rows of the one INSERT statement of a reference file, as dicts."""
    text = open(os.path.join(REFERENZ, datei), encoding='utf-8').read()
    kopf = re.search(r'INSERT INTO \w+\s*\(([^)]*)\)\s*VALUES', text)
    spalten = [s.strip() for s in kopf.group(1).split(',')]
    rest = text[kopf.end():]
    zeilen, werte, i, n = [], None, 0, len(rest)
    while i < n:
        c = rest[i]
        if c == '(' and werte is None:
            werte, token, i = [], '', i + 1
            continue
        if werte is not None:
            if c == "'":
                j, s = i + 1, ''
                while True:
                    if rest[j] == "'" and j + 1 < n and rest[j + 1] == "'":
                        s += "'"
                        j += 2
                    elif rest[j] == "'":
                        break
                    else:
                        s += rest[j]
                        j += 1
                token, i = ('S', s), j + 1
                continue
            if c in ',)':
                if isinstance(token, tuple):
                    werte.append(token[1])
                else:
                    t = token.strip()
                    werte.append(None if t.upper() == 'NULL' else (float(t) if '.' in t else int(t)))
                token = ''
                if c == ')':
                    zeilen.append(dict(zip(spalten, werte)))
                    werte = None
                i += 1
                continue
            token += c
        i += 1
    return zeilen


def gilt(zeile, jahr):
    return zeile['gueltig_ab'] <= '%d-01-01' % jahr <= zeile['gueltig_bis']


KENNZAHLEN = sql_zeilen('mwstkennzahlen.sql')


def kz_gilt(kz, jahr):
    return any(z['kennzahl'] == kz and gilt(z, jahr) for z in KENNZAHLEN)


# ---- the form writer ----------------------------------------------------------------

def attr(**a):
    return ' '.join('%s="%s"' % (k, escape(str(v), {'"': '&quot;'})) for k, v in a.items() if v is not None)


class Formular:
    """A form of absolutely placed objects, one band per sheet."""

    def __init__(self, name, titel, breite=180):
        self.name, self.titel, self.breite = name, titel, breite
        self.seiten, self.obj, self.n, self.y = [], [], 0, 0.0

    def _name(self, art):
        self.n += 1
        return '%s%d' % (art, self.n)

    def text(self, inhalt, left, top, width, height, name=None, **a):
        a.setdefault('size', 8)
        self.obj.append('<text %s>%s</text>' % (
            attr(name=name or self._name('Text'), left=round(left, 2), top=round(top, 2), width=round(width, 2),
                 height=round(height, 2), **a), escape(inhalt)))

    def feld(self, name, left, top, width, height=5, tag=None, align='right', **a):
        """A value box: a memo the screen fills (by name, or by tag)."""
        a.setdefault('size', 9)
        a.setdefault('valign', 'center')
        a.setdefault('wrap', 'false')
        self.text('', left, top, width, height, name=name, tag=tag, align=align, frame='all', framewidth=0.2,
                  fill='#ffffff', **a)

    def linie(self, top, left=0, width=None, lw=0.3, color='#000000'):
        self.obj.append('<line %s/>' % attr(name=self._name('Linie'), left=left, top=round(top, 2),
                                            width=self.breite if width is None else width, height=0,
                                            linewidth=lw, color=color))

    def neue_seite(self):
        if self.y > 268:
            raise SystemExit('%s: Seite %d ist zu lang (%.1f mm)' % (self.name, len(self.seiten) + 1, self.y))
        if self.obj:
            self.seiten.append(self.obj)
        self.obj, self.y = [], 0.0

    def schreiben(self, fuss):
        self.neue_seite()
        seiten = []
        for nr, obj in enumerate(self.seiten, 1):
            f = []
            f.append('<text %s>%s</text>' % (attr(name='Fuss%d' % nr, left=0, top=1, width=self.breite, height=4,
                                                   size=7, color='#505050', align='right'),
                                              escape('%s – Seite %d von %d' % (fuss, nr, len(self.seiten)))))
            seiten.append('<page %s>\n<reporttitle %s>\n%s\n</reporttitle>\n<pagefooter %s>\n%s\n</pagefooter>\n'
                          '</page>' % (attr(size='A4', orientation='portrait', marginleft=18, margintop=10,
                                            marginright=12, marginbottom=8),
                                       attr(height=270, name='Blatt%d' % nr), '\n'.join(obj),
                                       attr(height=6, name='Fuss%d' % nr), '\n'.join(f)))
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
               '<!-- Made by scripts/steuer_vorlagen.py; change the script, not this file. -->\n'
               '<report %s>\n%s\n</report>\n') % (attr(version=1, name=self.name, title=self.titel),
                                                 '\n'.join(seiten))
        with open(os.path.join(ZIEL, self.name + '.fr3'), 'w', encoding='utf-8') as f:
            f.write(xml)
        return self.name + '.fr3'


def hoehe_fuer(text, breite_mm, size=7.5):
    zeichen = max(10, int(breite_mm / (size * 0.19)))
    zeilen = 0
    for absatz in text.split('\n'):
        zeilen += max(1, -(-len(absatz) // zeichen))
    return zeilen * size * 0.42 + 1.2


# ---- VAT advance return -------------------------------------------------------------

# (label, base key figure, tax key figure: 'a' = same figure, tax column)
# Lines whose key figures the reference data do not know in a year are left
# out of that year's form.
UST_ABSCHNITTE_VOR_2021 = [
    ('Lieferungen und sonstige Leistungen (einschließlich unentgeltlicher Wertabgaben)', [
        ('Steuerpflichtige Umsätze zum Steuersatz von 19 %', 81, 'a'),
        ('Steuerpflichtige Umsätze zum Steuersatz von 7 %', 86, 'a'),
        ('Steuerpflichtige Umsätze zu anderen Steuersätzen', 35, 36),
        ('Lieferungen land- und forstwirtschaftlicher Betriebe nach § 24 UStG an Abnehmer mit USt-IdNr.', 77, None),
        ('Umsätze, für die eine Steuer nach § 24 UStG zu entrichten ist (Sägewerkserzeugnisse, Getränke und '
         'alkoholische Flüssigkeiten, z. B. Wein)', 76, 80),
    ]),
    ('Steuerfreie Umsätze mit Vorsteuerabzug', [
        ('Innergemeinschaftliche Lieferungen (§ 4 Nr. 1 Buchst. b UStG) an Abnehmer mit USt-IdNr.', 41, None),
        ('Innergemeinschaftliche Lieferungen neuer Fahrzeuge an Abnehmer ohne USt-IdNr.', 44, None),
        ('Innergemeinschaftliche Lieferungen neuer Fahrzeuge außerhalb eines Unternehmens (§ 2a UStG)', 49, None),
        ('Weitere steuerfreie Umsätze mit Vorsteuerabzug (z. B. Ausfuhrlieferungen, Umsätze nach § 4 Nr. 2 '
         'bis 7 UStG)', 43, None),
    ]),
    ('Steuerfreie Umsätze ohne Vorsteuerabzug', [
        ('Umsätze nach § 4 Nr. 8 bis 28 UStG', 48, None),
    ]),
    ('Innergemeinschaftliche Erwerbe', [
        ('Steuerfreie innergemeinschaftliche Erwerbe nach § 4b UStG', 91, None),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zum Steuersatz von 19 %', 89, 'a'),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zum Steuersatz von 7 %', 93, 'a'),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zu anderen Steuersätzen', 95, 98),
        ('Neuer Fahrzeuge von Lieferern ohne USt-IdNr. zum allgemeinen Steuersatz', 94, 96),
    ]),
    ('UEBERTRAG_10', None),
    ('Ergänzende Angaben zu Umsätzen', [
        ('Lieferungen des ersten Abnehmers bei innergemeinschaftlichen Dreiecksgeschäften (§ 25b Abs. 2 UStG)',
         42, None),
        ('Steuerpflichtige Umsätze, für die der Leistungsempfänger die Steuer nach § 13b Abs. 5 Satz 1 i. V. m. '
         'Abs. 2 Nr. 10 UStG schuldet', 68, None),
        ('Übrige steuerpflichtige Umsätze, für die der Leistungsempfänger die Steuer nach § 13b Abs. 5 UStG '
         'schuldet', 60, None),
        ('Nicht steuerbare sonstige Leistungen gem. § 18b Satz 1 Nr. 2 UStG', 21, None),
        ('Übrige nicht steuerbare Umsätze (Leistungsort nicht im Inland)', 45, None),
    ]),
    ('Leistungsempfänger als Steuerschuldner (§ 13b UStG)', [
        ('Im Inland steuerpflichtige sonstige Leistungen von im übrigen Gemeinschaftsgebiet ansässigen '
         'Unternehmern (§ 13b Abs. 1 UStG)', 46, 47),
        ('Andere Leistungen eines im Ausland ansässigen Unternehmers (§ 13b Abs. 2 Nr. 1 und 5 UStG)', 52, 53),
        ('Lieferungen sicherungsübereigneter Gegenstände und Umsätze, die unter das GrEStG fallen '
         '(§ 13b Abs. 2 Nr. 2 und 3 UStG)', 73, 74),
        ('Lieferungen von Mobilfunkgeräten, Tablet-Computern, Spielekonsolen und integrierten Schaltkreisen '
         '(§ 13b Abs. 2 Nr. 10 UStG)', 78, 79),
        ('Andere Leistungen (§ 13b Abs. 2 Nr. 1, 2, 4 bis 11 UStG)', 84, 85),
    ]),
    ('SUMME_20', None),
]

UST_ABSCHNITTE_AB_2021 = [
    ('Lieferungen und sonstige Leistungen (einschließlich unentgeltlicher Wertabgaben)', [
        ('Steuerpflichtige Umsätze zum Steuersatz von 19 %', 81, 'a'),
        ('Steuerpflichtige Umsätze zum Steuersatz von 7 %', 86, 'a'),
        ('Steuerpflichtige Umsätze zum Steuersatz von 0 % (§ 12 Abs. 3 UStG)', 87, None),
        ('Steuerpflichtige Umsätze zu anderen Steuersätzen', 35, 36),
        ('Lieferungen land- und forstwirtschaftlicher Betriebe nach § 24 UStG an Abnehmer mit USt-IdNr.', 77, None),
        ('Umsätze, für die eine Steuer nach § 24 UStG zu entrichten ist', 76, 80),
    ]),
    ('Steuerfreie Umsätze mit Vorsteuerabzug', [
        ('Innergemeinschaftliche Lieferungen (§ 4 Nr. 1 Buchst. b UStG) an Abnehmer mit USt-IdNr.', 41, None),
        ('Innergemeinschaftliche Lieferungen neuer Fahrzeuge an Abnehmer ohne USt-IdNr.', 44, None),
        ('Innergemeinschaftliche Lieferungen neuer Fahrzeuge außerhalb eines Unternehmens (§ 2a UStG)', 49, None),
        ('Weitere steuerfreie Umsätze mit Vorsteuerabzug (z. B. Ausfuhrlieferungen, Umsätze nach § 4 Nr. 2 '
         'bis 7 UStG)', 43, None),
    ]),
    ('Steuerfreie Umsätze ohne Vorsteuerabzug', [
        ('Umsätze nach § 4 Nr. 8 bis 29 UStG', 48, None),
    ]),
    ('Innergemeinschaftliche Erwerbe', [
        ('Steuerfreie innergemeinschaftliche Erwerbe nach §§ 4b und 25c UStG', 91, None),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zum Steuersatz von 19 %', 89, 'a'),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zum Steuersatz von 7 %', 93, 'a'),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zum Steuersatz von 0 % (§ 12 Abs. 3 UStG)', 90, None),
        ('Steuerpflichtige innergemeinschaftliche Erwerbe zu anderen Steuersätzen', 95, 98),
        ('Neuer Fahrzeuge von Lieferern ohne USt-IdNr. zum allgemeinen Steuersatz', 94, 96),
    ]),
    ('Ergänzende Angaben zu Umsätzen', [
        ('Lieferungen des ersten Abnehmers bei innergemeinschaftlichen Dreiecksgeschäften (§ 25b Abs. 2 UStG)',
         42, None),
        ('Steuerpflichtige Umsätze, für die der Leistungsempfänger die Steuer nach § 13b Abs. 5 UStG schuldet',
         60, None),
        ('Nicht steuerbare sonstige Leistungen gem. § 18b Satz 1 Nr. 2 UStG', 21, None),
        ('Übrige nicht steuerbare Umsätze (Leistungsort nicht im Inland)', 45, None),
    ]),
    ('Leistungsempfänger als Steuerschuldner (§ 13b UStG)', [
        ('Im Inland steuerpflichtige sonstige Leistungen von im übrigen Gemeinschaftsgebiet ansässigen '
         'Unternehmern (§ 13b Abs. 1 UStG)', 46, 47),
        ('Lieferungen sicherungsübereigneter Gegenstände und Umsätze, die unter das GrEStG fallen '
         '(§ 13b Abs. 2 Nr. 2 und 3 UStG)', 73, 74),
        ('Andere Leistungen (§ 13b Abs. 2 Nr. 1, 2, 4 bis 12 UStG)', 84, 85),
    ]),
    ('SUMME_20', None),
]

VORSTEUER = [
    ('Abziehbare Vorsteuerbeträge', [
        ('Vorsteuerbeträge aus Rechnungen von anderen Unternehmern (§ 15 Abs. 1 Satz 1 Nr. 1 UStG), aus '
         'Leistungen im Sinne des § 13a Abs. 1 Nr. 6 UStG (§ 15 Abs. 1 Satz 1 Nr. 5 UStG) und aus '
         'innergemeinschaftlichen Dreiecksgeschäften (§ 25b Abs. 5 UStG)', None, 66),
        ('Vorsteuerbeträge aus dem innergemeinschaftlichen Erwerb von Gegenständen (§ 15 Abs. 1 Satz 1 Nr. 3 UStG)',
         None, 61),
        ('Entstandene Einfuhrumsatzsteuer (§ 15 Abs. 1 Satz 1 Nr. 2 UStG)', None, 62),
        ('Vorsteuerbeträge aus Leistungen im Sinne des § 13b UStG (§ 15 Abs. 1 Satz 1 Nr. 4 UStG)', None, 67),
        ('Vorsteuerbeträge, die nach allgemeinen Durchschnittssätzen berechnet sind (§§ 23 und 23a UStG)', None, 63),
        ('Berichtigung des Vorsteuerabzugs (§ 15a UStG)', None, 64),
        ('Vorsteuerabzug für innergemeinschaftliche Lieferungen neuer Fahrzeuge außerhalb eines Unternehmens '
         '(§ 2a UStG) sowie von Kleinunternehmern im Sinne des § 19 Abs. 1 UStG (§ 15 Abs. 4a UStG)', None, 59),
    ]),
    ('SUMME_30', None),
    ('Andere Steuerbeträge', [
        ('Steuer infolge Wechsels der Besteuerungsform sowie Nachsteuer auf versteuerte Anzahlungen u. ä. wegen '
         'Steuersatzänderung', None, 65),
        ('In Rechnungen unrichtig oder unberechtigt ausgewiesene Steuerbeträge (§ 14c UStG) sowie Steuerbeträge, '
         'die nach § 6a Abs. 4 Satz 2, § 17 Abs. 1 Satz 7, § 25b Abs. 2 UStG oder von einem Auslagerer oder '
         'Lagerhalter nach § 13a Abs. 1 Nr. 6 UStG geschuldet werden', None, 69),
    ]),
    ('SUMME_40', None),
    ('Sondervorauszahlung', [
        ('Abzug der festgesetzten Sondervorauszahlung für Dauerfristverlängerung (nur auszufüllen in der letzten '
         'Voranmeldung des Besteuerungszeitraums, in der Regel Dezember)', None, 39),
    ]),
    ('SUMME_50', None),
    ('Ergänzende Angaben zu Minderungen nach § 17 Abs. 1 Sätze 1 und 2 i. V. m. Abs. 2 Nr. 1 Satz 1 UStG', [
        ('Minderung der Bemessungsgrundlage (§ 17 Abs. 1 Satz 1 UStG) – in den Zeilen 12 bis 14 und 22 enthalten',
         50, None),
        ('Minderung der abziehbaren Vorsteuerbeträge (§ 17 Abs. 1 Satz 2 UStG) – in der Zeile 37 enthalten',
         None, 37),
    ]),
]

MONATE = ['Jan.', 'Feb.', 'März', 'April', 'Mai', 'Juni', 'Juli', 'Aug.', 'Sept.', 'Okt.', 'Nov.', 'Dez.']
QUARTALE = ['I. Kalender- vierteljahr', 'II. Kalender- vierteljahr', 'III. Kalender- vierteljahr',
            'IV. Kalender- vierteljahr']

# the columns of a line (mm from the left margin)
X_ZEILE, X_TEXT, B_TEXT = 0, 7, 95
X_KZ1, X_WERT1, B_WERT1 = 103, 110, 28
X_KZ2, X_WERT2, B_WERT2 = 140, 147, 33


class UStFormular(Formular):
    def __init__(self, name, titel, jahr):
        super().__init__(name, titel)
        self.jahr, self.zeile = jahr, 0

    def kopf(self, ueberschrift, kurz):
        b = self.breite
        self.text('Steuernummer', 0, 0, 30, 4, size=7)
        self.feld('M_Steuernummer', 0, 4, 70, 6, align='left')
        self.text(kurz, b - 40, 0, 40, 5, size=9, bold='true', align='right')
        self.text('Finanzamt', 0, 13, 80, 4, size=7)
        self.feld('M_Adr_Finazamt', 0, 17, 80, 16, align='left', valign='top', wrap='true', size=9)
        self.text('Unternehmer – ggf. abweichende Firmenbezeichnung – Anschrift – Telefon – E-Mail-Adresse', 0, 36,
                  80, 7, size=7)
        self.feld('M_Adr_Absender', 0, 43, 80, 20, align='left', valign='top', wrap='true', size=9)
        self.text(ueberschrift, 88, 8, b - 88, 20, size=14, bold='true', color=FARBE, wrap='true')
        self.y = 66

    def kasten(self, name, x, y, breite=6):
        self.feld(name, x, y, breite, 4.5, align='center', size=8, bold='true')

    def platz(self, h):
        """A new sheet when the next h mm do not fit."""
        if self.y + h > 262:
            self.neue_seite()
            self.seitenkopf()

    def abschnitt(self, text):
        h = hoehe_fuer(text, self.breite - 2, 8) + 0.6
        self.platz(h + 12)
        self.text(text, 0, self.y, self.breite, h, size=8, bold='true', fill=GRAU, valign='center')
        self.y += h + 0.8

    def spaltenkopf(self):
        self.text('Bemessungsgrundlage ohne Umsatzsteuer', X_WERT1 + B_WERT1 - 60, self.y, 60, 4, size=6.5,
                  align='right', wrap='false')
        self.text('Steuer', X_KZ2, self.y, X_WERT2 + B_WERT2 - X_KZ2, 4, size=6.5, align='right')
        self.text('volle EUR', X_WERT1, self.y + 3.5, B_WERT1, 3.5, size=6.5, align='right')
        self.text('EUR      Ct', X_WERT2, self.y + 3.5, B_WERT2, 3.5, size=6.5, align='right')
        self.y += 8

    def zeile_mit(self, text, kz1=None, name1=None, kz2=None, name2=None, fett=False):
        self.zeile += 1
        h = max(5.5, hoehe_fuer(text, B_TEXT))
        self.platz(h)
        self.text(str(self.zeile), X_ZEILE, self.y, 6, 4, size=6.5, color='#707070')
        self.text(text, X_TEXT, self.y, B_TEXT, h, size=7.5, wrap='true', bold='true' if fett else None)
        if name1:
            self.text(str(kz1), X_KZ1, self.y + 0.5, 6.5, 4.5, size=8, bold='true', align='center')
            self.feld(name1, X_WERT1, self.y, B_WERT1)
        if name2:
            if kz2 is not None:
                self.text(str(kz2), X_KZ2, self.y + 0.5, 6.5, 4.5, size=8, bold='true', align='center')
            self.feld(name2, X_WERT2, self.y, B_WERT2, bold='true' if fett else None)
        self.y += h + 0.9

    def kennzahlzeile(self, text, basis, steuer):
        jahr = self.jahr
        if basis is not None and not kz_gilt(basis, jahr):
            return False
        if steuer not in (None, 'a') and not kz_gilt(steuer, jahr):
            return False
        if basis is None:
            self.zeile_mit(text, kz2=steuer, name2='M_KZ_%d' % steuer)
        elif steuer == 'a':
            self.zeile_mit(text, basis, 'M_KZ_%d' % basis, None, 'M_KZ_%da' % basis)
        elif steuer is None:
            self.zeile_mit(text, basis, 'M_KZ_%d' % basis)
        else:
            self.zeile_mit(text, basis, 'M_KZ_%d' % basis, steuer, 'M_KZ_%d' % steuer)
        return True

    def abschnitte(self, liste):
        for titel, zeilen in liste:
            if zeilen is None:
                self.summe(titel)
                continue
            offen = [z for z in zeilen if (z[1] is None or kz_gilt(z[1], self.jahr))
                     and (z[2] in (None, 'a') or kz_gilt(z[2], self.jahr))]
            if not offen:
                continue
            self.abschnitt(titel)
            for z in offen:
                self.kennzahlzeile(*z)

    def summe(self, art):
        j = self.jahr
        if art == 'UEBERTRAG_10':
            self.zeile_mit('Übertrag – zu übertragen in Zeile %d' % (self.zeile + 3), name2='M_Sum_10', fett=True)
            self.neue_seite()
            self.seitenkopf()
            self.zeile_mit('Übertrag', name2='M_Sum_10a', fett=True)
        elif art == 'SUMME_20':
            if j < 2021:
                self.zeile_mit('Umsatzsteuer', name2='M_Sum_20', fett=True)
            elif j < 2023:
                self.zeile_mit('Umsatzsteuer – zu übertragen in Zeile %d' % (self.zeile + 3), name2='M_Sum_20',
                               fett=True)
                self.neue_seite()
                self.seitenkopf()
                self.zeile_mit('Übertrag', name2='M_Sum_20a', fett=True)
                self.zeile_mit('Umsatzsteuer', name2='M_Sum_20b', fett=True)
            else:
                self.zeile_mit('Umsatzsteuer', name2='M_Sum_20b', fett=True)
        elif art == 'SUMME_30':
            self.zeile_mit('Verbleibender Betrag', name2='M_Sum_30', fett=True)
        elif art == 'SUMME_40':
            self.zeile_mit('Umsatzsteuer-Vorauszahlung/Überschuss', name2='M_Sum_40', fett=True)
        elif art == 'SUMME_50':
            self.zeile_mit('Verbleibende Umsatzsteuer-Vorauszahlung / Verbleibender Überschuss – bitte dem Betrag '
                           'ein Minuszeichen voranstellen –', kz2=83, name2='M_Sum_50', fett=True)

    def seitenkopf(self):
        self.text('Umsatzsteuer-Voranmeldung %d – Fortsetzung' % self.jahr, 0, 0, self.breite, 5, size=9,
                  bold='true', align='right', color=FARBE)
        self.y = 9
        self.spaltenkopf()


def ust_voranmeldung(jahr):
    f = UStFormular('Buch_UST_Voranmeldung_%d' % jahr, 'Umsatzsteuer-Voranmeldung %d' % jahr, jahr)
    f.kopf('Umsatzsteuer-Voranmeldung %d' % jahr, 'USt 1 A')
    b = f.breite
    # the period marks
    f.text('Voranmeldungszeitraum', 88, 30, 60, 4, size=8, bold='true')
    f.text('bei monatlicher Abgabe bitte ankreuzen', 88, 34, 60, 4, size=6.5)
    for i, m in enumerate(MONATE):
        x = 88 + (i % 6) * 15.5
        y = 39 + (i // 6) * 6
        f.text('%02d %s' % (i + 1, m), x, y, 10, 4.5, size=6.5, valign='center')
        f.kasten('M_Mon_%d' % (i + 1), x + 9.5, y)
    f.text('bei vierteljährlicher Abgabe bitte ankreuzen', 88, 52, 70, 4, size=6.5)
    for i, q in enumerate(QUARTALE):
        x = 88 + i * 23
        f.text('%d %s' % (41 + i, q), x, 56, 16.5, 8, size=6, wrap='true')
        f.kasten('M_Qua_%d' % (i + 1), x + 16.5, 57)
    y = f.y
    f.text('Berichtigte Anmeldung (falls ja, bitte eine „1“ eintragen)', 0, y, 150, 5, size=8, valign='center')
    f.text('10', 150, y, 7, 5, size=8, bold='true', align='center', valign='center')
    f.kasten('M_KZ_10', 158, y + 0.25)
    f.text('Belege (Verträge, Rechnungen, Erläuterungen usw.) werden gesondert eingereicht (falls ja, bitte eine '
           '„1“ eintragen)', 0, y + 6, 150, 5, size=8, valign='center')
    f.text('22', 150, y + 6, 7, 5, size=8, bold='true', align='center', valign='center')
    f.kasten('Kasten_22', 158, y + 6.25)
    f.y = y + 13
    f.text('I. Anmeldung der Umsatzsteuer-Vorauszahlung', 0, f.y, b, 6, size=10, bold='true', color=FARBE)
    f.y += 7
    f.spaltenkopf()
    f.abschnitte(UST_ABSCHNITTE_VOR_2021 if jahr < 2021 else UST_ABSCHNITTE_AB_2021)
    f.abschnitte(VORSTEUER)
    f.y += 3
    f.text('II. Sonstige Angaben und Unterschrift', 0, f.y, b, 6, size=10, bold='true', color=FARBE)
    f.y += 7
    f.zeile_mit('Verrechnung des Erstattungsbetrags erwünscht / Erstattungsbetrag ist abgetreten (falls ja, bitte '
                'eine „1“ eintragen)', kz2=29, name2='Kasten_29')
    f.zeile_mit('Das SEPA-Lastschriftmandat wird ausnahmsweise (z. B. wegen Verrechnungswünschen) für diesen '
                'Voranmeldungszeitraum widerrufen (falls ja, bitte eine „1“ eintragen)', kz2=26, name2='Kasten_26')
    f.y += 4
    f.text('Datum, Unterschrift', 0, f.y + 10, 60, 4, size=7, frame='top')
    return f.schreiben('USt 1 A – Umsatzsteuer-Voranmeldung %d' % jahr)


def ust_vorauszahlung(jahr):
    f = UStFormular('Buch_UST_Vorauszahlung_%d' % jahr,
                    'Antrag auf Dauerfristverlängerung / Anmeldung der Sondervorauszahlung %d' % jahr, jahr)
    f.kopf('Antrag auf Dauerfristverlängerung\nAnmeldung der Sondervorauszahlung %d' % jahr, 'USt 1 H')
    f.text('(§§ 46 bis 48 Umsatzsteuer-Durchführungsverordnung – UStDV –)', 88, 29, f.breite - 88, 5, size=8)
    y = f.y
    f.text('Berichtigte Anmeldung (falls ja, bitte eine „1“ eintragen)', 0, y, 150, 5, size=8, valign='center')
    f.text('10', 150, y, 7, 5, size=8, bold='true', align='center', valign='center')
    f.kasten('M_KZ_10', 158, y + 0.25)
    f.y = y + 9
    f.text('I. Antrag auf Dauerfristverlängerung', 0, f.y, f.breite, 6, size=10, bold='true', color=FARBE)
    f.y += 7
    f.text('(Bei Abgabe von Vierteljahresanmeldungen nur Abschnitt I ausfüllen)', 0, f.y, f.breite, 5, size=8)
    f.y += 6
    f.text('Ich/Wir beantrage(n) Dauerfristverlängerung für die Übermittlung der Umsatzsteuer-Voranmeldungen und '
           'für die Entrichtung der Umsatzsteuer-Vorauszahlungen.', 0, f.y, f.breite, 9, size=8, wrap='true')
    f.y += 13
    f.text('II. Berechnung und Anmeldung der Sondervorauszahlung auf die Steuer für das Kalenderjahr %d' % jahr,
           0, f.y, f.breite, 6, size=10, bold='true', color=FARBE)
    f.y += 7
    f.text('von Unternehmern, die ihre Voranmeldungen monatlich zu übermitteln haben', 0, f.y, f.breite, 5, size=8)
    f.y += 7
    f.text('EUR', X_WERT2, f.y, B_WERT2, 4, size=6.5, align='right')
    f.y += 4.5
    f.zeile_mit('Summe der verbleibenden Umsatzsteuer-Vorauszahlungen zuzüglich der angerechneten '
                'Sondervorauszahlung für das Kalenderjahr %d' % (jahr - 1), name2='M_KZ_38_B')
    f.zeile_mit('Davon 1/11 = Sondervorauszahlung', kz2=38, name2='M_KZ_38', fett=True)
    f.y += 4
    f.text('III. Sonstige Angaben und Unterschrift', 0, f.y, f.breite, 6, size=10, bold='true', color=FARBE)
    f.y += 7
    f.zeile_mit('Verrechnung des Erstattungsbetrags erwünscht / Erstattungsbetrag ist abgetreten (falls ja, bitte '
                'eine „1“ eintragen)', kz2=29, name2='Kasten_29')
    f.zeile_mit('Das SEPA-Lastschriftmandat wird ausnahmsweise (z. B. wegen Verrechnungswünschen) für die '
                'Sondervorauszahlung dieses Jahres widerrufen (falls ja, bitte eine „1“ eintragen)', kz2=26,
                name2='Kasten_26')
    f.y += 4
    f.text('Hinweis: Die festgesetzte Sondervorauszahlung wird bei der Voranmeldung für den letzten '
           'Voranmeldungszeitraum des Jahres (in der Regel Dezember) in Kennzahl 39 abgezogen.', 0, f.y, f.breite,
           9, size=7.5, wrap='true', italic='true')
    f.text('Datum, Unterschrift', 0, f.y + 24, 60, 4, size=7, frame='top')
    return f.schreiben('USt 1 H – Dauerfristverlängerung / Sondervorauszahlung %d' % jahr)


def main():
    dateien = []
    for jahr in JAHRE:
        dateien.append(ust_voranmeldung(jahr))
        dateien.append(ust_vorauszahlung(jahr))
    extra = globals().get('weitere_vorlagen')
    if extra:
        dateien += extra()
    with open(os.path.join(HIER, '..', 'resources', 'steuer_vorlagen.cmake'), 'w', encoding='utf-8') as f:
        f.write('# The tax forms and income-statement lists, written by scripts/steuer_vorlagen.py.\n'
                'set(KVR_STEUER_VORLAGEN\n%s\n)\n' % '\n'.join('  ' + d for d in sorted(dateien)))


if __name__ == '__main__':
    main()
