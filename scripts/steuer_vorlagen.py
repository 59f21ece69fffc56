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
    # texts that name the year of the period: kept as {J} / {J-n}
    text = re.sub(r"'\s*\|\|\s*\(:jahr - (\d+)\)", r"{J-\1}'", text)
    text = re.sub(r"'\s*\|\|\s*:jahr", "{J}'", text)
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
            if not isinstance(token, tuple):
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
        ('Erwerbe neuer Fahrzeuge von Lieferern ohne USt-IdNr. zum allgemeinen Steuersatz', 94, 96),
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
        ('Erwerbe neuer Fahrzeuge von Lieferern ohne USt-IdNr. zum allgemeinen Steuersatz', 94, 96),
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
            self.zeile_mit('Übertrag – zu übertragen in Zeile %d' % (self.zeile + 2), name2='M_Sum_10', fett=True)
            self.neue_seite()
            self.seitenkopf()
            self.zeile_mit('Übertrag', name2='M_Sum_10a', fett=True)
        elif art == 'SUMME_20':
            if j < 2021:
                self.zeile_mit('Umsatzsteuer', name2='M_Sum_20', fett=True)
            elif j < 2023:
                self.zeile_mit('Umsatzsteuer – zu übertragen in Zeile %d' % (self.zeile + 2), name2='M_Sum_20',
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
        # the sixth box ends at the right margin
        x = 88 + (i % 6) * 15.3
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


# ---- Anlage EÜR ----------------------------------------------------------------------

# The parts of the form: (key, part heading or None, heading of the section).
EUER_ABSCHNITTE = [
    ('BEin', '1. Gewinnermittlung', 'Betriebseinnahmen'),
    ('BAus', None, 'Betriebsausgaben'),
    ('Ermittlung_Gewinn', None, 'Ermittlung des Gewinns'),
    ('Erg_Angabe', '2. Ergänzende Angaben', 'Rücklagen, stille Reserven und/oder Ausgleichsposten'),
    ('Zus_Angabe_EinzelUntern', None, 'Entnahmen und Einlagen (nur bei Einzelunternehmen)'),
    ('Ohne', 'Hinweis', 'Positionen ohne Zuordnung zu einer Zeile der Anlage EÜR (bitte im Kontenplan zuordnen)'),
]

# The groups of the operating expenses (anlage_l2 of the keys).
EUER_GRUPPEN = {
    'AfA': 'Absetzung für Abnutzung (AfA)',
    'Raumkosten_u_sonst': 'Raumkosten und sonstige Grundstücksaufwendungen (ohne häusliches Arbeitszimmer)',
    'Sonst_unbeschraenkt': 'Sonstige unbeschränkt abziehbare Betriebsausgaben',
    'Beschr_abziehbar': 'Beschränkt abziehbare Betriebsausgaben',
    'KFZ_u_Fahrtkosten': 'Kraftfahrzeugkosten und andere Fahrtkosten',
    'InvStG': None,
    'Rueckl': None,
}
# Heads of the two value columns of the lines that carry two key figures.
EUER_SPALTENKOEPFE = {
    'Beschr_abziehbar': ('nicht abziehbar', 'abziehbar'),
    'InvStG': ('Gesamtbetrag', 'Korrekturbetrag'),
    'Rueckl': ('Bildung / Übertragung', 'Auflösung'),
}

ALLE = (2018, 2099)
AB_2020 = (2020, 2099)

# Lines with two key figures side by side, as on the form:
# (group, place in the order of the keys, section, wording, left, right). A
# side is a key (langnr) or a computed line's tag with its key figure and years.
EUER_PAARE = [
    ('Beschr_abziehbar', 1460, 'BAus', 'Geschenke', '25164', '25174'),
    ('Beschr_abziehbar', 1470, 'BAus', 'Bewirtungsaufwendungen', '25165', '25175'),
    ('Beschr_abziehbar', 1475, 'BAus', 'Verpflegungsmehraufwendungen', None, '25171'),
    ('Beschr_abziehbar', 1480, 'BAus', 'Aufwendungen für ein häusliches Arbeitszimmer', '25162', '25172'),
    ('Beschr_abziehbar', 1490, 'BAus', 'Sonstige beschränkt abziehbare Betriebsausgaben', '25168', '25177'),
    ('Beschr_abziehbar', 1495, 'BAus', 'Gewerbesteuer', '25217', '25218'),
    ('InvStG', 1840, 'Ermittlung_Gewinn', 'Bereits berücksichtigte Beträge, für die das InvStG gilt', '25263', '25264'),
    ('InvStG', 1860, 'Ermittlung_Gewinn',
     'Berücksichtigte Beträge, für die das Teileinkünfteverfahren gilt (ohne § 8b KStG)', '25261', '25262'),
    ('Rueckl', 1910, 'Erg_Angabe', 'Rücklagen nach § 6c i. V. m. § 6b EStG, R 6.6 EStR', '27187', '27120'),
    ('Rueckl', 1920, 'Erg_Angabe', 'Übertragung von stillen Reserven nach § 6c i. V. m. § 6b EStG, R 6.6 EStR',
     '27170', None),
    ('Rueckl', 1930, 'Erg_Angabe', 'Ausgleichsposten nach § 4g EStG', '27191', '27125'),
    ('Rueckl', 1940, 'Erg_Angabe', 'Gesamtsumme',
     ('Rückstellungen / Stille Reserve / Bildung 1', 190, AB_2020),
     ('Rückstellungen / Stille Reserve / Auflösung 1', 124, AB_2020)),
]

# Lines that show computed values instead of one key's bookings:
# (place in the order of the keys, section, group, wording, tag, key figure,
# years, bold, page break after). A key of the same key figure (20140, 25185)
# has no line of its own: the screen adds its bookings into this box.
EUER_SUMMEN = [
    (1001, 'BEin', '', 'Betriebseinnahmen als umsatzsteuerlicher Kleinunternehmer (nach § 19 Abs. 1 UStG)', '20111',
     111, (2018, 2019), False, False),
    (1040, 'BEin', '', 'Vereinnahmte Umsatzsteuer sowie Umsatzsteuer auf unentgeltliche Wertabgaben', '140=UST', 140,
     ALLE, False, False),
    (1090, 'BEin', '', 'Auflösung von Rücklagen und Ausgleichsposten (Übertrag der Gesamtsumme Auflösung)',
     'Rückstellungen / Stille Reserve / Auflösung 2', None, ALLE, False, False),
    (1100, 'BEin', '', 'Summe Betriebseinnahmen', 'Summe Betriebseinnahmen 1', 159, ALLE, True, False),
    (1165, 'BAus', '', 'Summe Seite 1', 'Summe Seite 1-1', None, ALLE, True, True),
    (1166, 'BAus', '', 'Übertrag Summe Seite 1', 'Summe Seite 1-2', None, ALLE, False, False),
    (1420, 'BAus', 'Sonst_unbeschraenkt', 'Gezahlte Vorsteuerbeträge', '185=VST', 185, ALLE, False, False),
    (1440, 'BAus', 'Sonst_unbeschraenkt',
     'Rücklagen, stille Reserven und/oder Ausgleichsposten (Übertrag der Gesamtsumme Bildung / Übertragung)',
     'Rückstellungen / Stille Reserve / Bildung 2', None, ALLE, False, False),
    (1455, 'BAus', '', 'Summe Seite 2', 'Summe Seite 2-1', None, (2019, 2099), True, True),
    (1456, 'BAus', '', 'Übertrag Summe Seite 2', 'Summe Seite 2-2', None, (2019, 2099), False, False),
    (1640, 'BAus', '', 'Summe Betriebsausgaben', 'Summe Betriebsausgaben 1', 199, ALLE, True, False),
    (1650, 'Ermittlung_Gewinn', '', 'Summe der Betriebseinnahmen (Übertrag)', 'Summe Betriebseinnahmen 2', None,
     ALLE, False, False),
    (1660, 'Ermittlung_Gewinn', '', 'abzüglich Summe der Betriebsausgaben (Übertrag)', 'Summe Betriebsausgaben 2',
     None, ALLE, False, False),
    (1815, 'Ermittlung_Gewinn', '', 'Summe Seite 3', 'Summe Seite 3-1', None, (2023, 2099), True, True),
    (1816, 'Ermittlung_Gewinn', '', 'Übertrag Summe Seite 3', 'Summe Seite 3-2', None, (2023, 2099), False, False),
    (1830, 'Ermittlung_Gewinn', '', 'Korrigierter Gewinn/Verlust', 'Korrigierter Gewinn / Verlust', 290, ALLE, True,
     False),
    (1880, 'Ermittlung_Gewinn', '', 'Steuerpflichtiger Gewinn/Verlust vor Anwendung des § 4 Abs. 4a EStG',
     'Steuerpflichtiger Gewinn/Verlust vor 4Abs4', 293, ALLE, True, False),
    (1900, 'Ermittlung_Gewinn', '', 'Steuerpflichtiger Gewinn/Verlust', 'Steuerpflichtiger Gewinn/Verlust nach 4Abs4',
     219, ALLE, True, False),
]
# Keys whose bookings the screen writes into a computed line's box.
EUER_IN_SUMMENZEILE = {'20140': '140=UST', '25185': '185=VST'}

# The wording of the form where the key's own text is an abbreviation or a
# working title: langnr -> text, or [(first year, text), ...].
EUER_WORTLAUT = {
    '20111': 'Betriebseinnahmen als umsatzsteuerlicher Kleinunternehmer (nach § 19 Abs. 1 UStG)',
    '20104': 'Betriebseinnahmen als Land- und Forstwirt, soweit die Durchschnittssatzbesteuerung nach § 24 UStG '
             'angewandt wird',
    '20112': [(2018, 'Umsatzsteuerpflichtige Betriebseinnahmen'),
              (2023, 'Umsatzsteuerpflichtige Betriebseinnahmen (ohne solche zum ermäßigten Steuersatz von 0 %)')],
    '20103': [(2018, 'Umsatzsteuerfreie, nicht umsatzsteuerbare Betriebseinnahmen sowie Betriebseinnahmen, für die der '
                     'Leistungsempfänger die Umsatzsteuer nach § 13b UStG schuldet'),
              (2023, 'Betriebseinnahmen, die umsatzsteuerfrei oder nicht umsatzsteuerbar sind oder nach § 12 Abs. 3 '
                     'UStG dem ermäßigten Steuersatz von 0 % unterliegen oder für die der Leistungsempfänger die '
                     'Umsatzsteuer nach § 13b UStG schuldet')],
    '20108': 'Sonstige Sach-, Nutzungs- und Leistungsentnahmen',
    '25191': 'Sachliche Bebauungskostenpauschale für Weinbaubetriebe / Betriebsausgabenpauschale für Forstwirte',
    '25100': 'Waren, Rohstoffe und Hilfsstoffe einschließlich der Nebenkosten',
    '25134': 'Sonderabschreibungen nach § 7g EStG',
    '25138': 'Herabsetzungsbeträge nach § 7g Abs. 2 EStG',
    '25152': 'Aufwendungen für doppelte Haushaltsführung (z. B. Miete)',
    '25151': 'Sonstige Aufwendungen für betrieblich genutzte Grundstücke (ohne Schuldzinsen und AfA)',
    '25194': 'Kosten für Rechts- und Steuerberatung, Buchführung',
    '25224': 'Werbekosten (z. B. Inserate, Werbespots, Plakate)',
    '25232': 'Schuldzinsen zur Finanzierung von Anschaffungs- und Herstellungskosten von Wirtschaftsgütern des '
             'Anlagevermögens (ohne häusliches Arbeitszimmer)',
    '25142': '(–) Fahrtkosten für Wege zwischen Wohnung und erster Betriebsstätte; Familienheimfahrten',
    '25176': '(+) Mindestens abziehbare Fahrtkosten für Wege zwischen Wohnung und erster Betriebsstätte; '
             'Familienheimfahrten',
    '25139': '(–) Nicht abziehbare Beträge',
    '25244': 'zuzüglich nicht abziehbarer Betriebsausgaben nach § 3c Abs. 1 EStG',
    '25277': '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 Satz 1 EStG aus {J-6}',
    '25278': '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 Satz 1 EStG aus {J-5}',
    '25279': '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 Satz 1 EStG aus {J-4}',
    '25180': '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 Satz 1 EStG aus {J-3}',
    '25181': '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 Satz 1 EStG aus {J-2}',
    '25182': '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 Satz 1 EStG aus {J-1}',
    '25187': '(–) Investitionsabzugsbeträge nach § 7g Abs. 1 EStG',
    '25250': 'Hinzurechnungen und Abrechnungen bei Wechsel der Gewinnermittlungsart',
    '29122': 'Entnahmen einschließlich Sach-, Leistungs- und Nutzungsentnahmen',
    '29123': 'Einlagen einschließlich Sach-, Leistungs- und Nutzungseinlagen',
}

# Misspellings and abbreviations of the reference texts that no official form
# carries; the tests look for them in every written form.
FALSCH_RICHTIG = [
    ('Webekosten', 'Werbekosten'), ('Herabsetzungbeträge', 'Herabsetzungsbeträge'), ('abziebare', 'abziehbare'),
    ('Unternemhen', 'Unternehmen'), ('Wechesl', 'Wechsel'), ('Übetragung', 'Übertragung'),
    ('Geamtsumme', 'Gesamtsumme'), ('Auslösung', 'Auflösung'), ('WIrd', 'Wird'), ('Herstell.kosten',
                                                                                  'Herstellungskosten'),
    ('z.B.', 'z. B.'), ('Firmen- Geschäfts-', 'Firmen-, Geschäfts-'),
]


def richtig(text):
    for falsch, gut in FALSCH_RICHTIG:
        text = text.replace(falsch, gut)
    return text


def jahrestext(text, jahr):
    return re.sub(r'\{J(?:-(\d+))?\}', lambda m: str(jahr - int(m.group(1) or 0)), text).replace('  ', ' ')


def wortlaut(z, jahr):
    w = EUER_WORTLAUT.get(str(z['langnr']), z['bezeichnung'])
    if isinstance(w, list):
        w = [t for von, t in w if von <= jahr][-1]
    return richtig(jahrestext(w, jahr))


class EuerZeile:
    """One line of the form: its wording and one or two (key figure, tag) boxes."""

    def __init__(self, abschnitt, gruppe, ort, text, kaesten, fett=False, umbruch=False):
        self.abschnitt, self.gruppe, self.ort, self.text = abschnitt, gruppe, ort, text
        self.kaesten, self.fett, self.umbruch = kaesten, fett, umbruch

    @property
    def paar(self):
        return len(self.kaesten) == 2


def euer_schluessel(jahr):
    """The keys a booking of the year can carry, by langnr."""
    return {str(z['langnr']): z for z in sql_zeilen('euerschluessel.sql')
            if gilt(z, jahr) and z['langnr'] and z['auswbar_nichtauswbar_uebertrag_summe_detail'] not in (3, 4)}


def euer_zeilen(jahr):
    """The lines of a year's form in print order."""
    schluessel = euer_schluessel(jahr)
    gepaart = {s for p in EUER_PAARE for s in p[4:6] if isinstance(s, str)}
    zeilen = []
    for langnr, z in schluessel.items():
        if langnr in EUER_IN_SUMMENZEILE or langnr in gepaart:
            continue
        abschnitt = (z['anlage_l1'] or '').strip()
        if not abschnitt:
            # keys of no line of the form (turnover before its split, keys not assigned)
            abschnitt = 'Ohne' if not z['internenr'] else ('BEin' if z['einn_ausg_beides'] == 1 else 'BAus')
        kz = '' if abschnitt == 'Ohne' else str(z['kurznr'])
        gruppe = (z['anlage_l2'] or '').strip() if abschnitt == 'BAus' else ''
        zeilen.append(EuerZeile(abschnitt, gruppe, z['reihenfolge'], wortlaut(z, jahr), [(kz, langnr)]))
    for gruppe, ort, abschnitt, text, *seiten in EUER_PAARE:
        kaesten = []
        for s in seiten:
            if isinstance(s, str):
                z = schluessel.get(s)
                kaesten.append((str(z['kurznr']), s) if z else None)
            elif s is None:
                kaesten.append(None)
            else:
                tag, kz, (von, bis) = s
                kaesten.append((str(kz) if von <= jahr <= bis else '', tag))
        if any(kaesten):
            zeilen.append(EuerZeile(abschnitt, gruppe, ort, text, kaesten))
    for ort, abschnitt, gruppe, text, tag, kz, (von, bis), fett, umbruch in EUER_SUMMEN:
        if von <= jahr <= bis:
            zeilen.append(EuerZeile(abschnitt, gruppe, ort, text, [('' if kz is None else str(kz), tag)], fett,
                                    umbruch))
    reihe = [a for a, _, _ in EUER_ABSCHNITTE]
    zeilen.sort(key=lambda z: (reihe.index(z.abschnitt), z.ort))
    return zeilen


EUER_KOPF_TAGS = ['SPN', 'SPVN', 'SPNR', '131=VON', '132=BIS', '100=SPART', '103=SPEKA', '104=SPBI', '111=BVK',
                  '120=BVENT']

# Columns of a line (mm from the left margin): wording, then key figure and
# box; lines with two key figures carry a second pair further left.
X_EUER_KZ, X_EUER_WERT, B_EUER_WERT = 121, 132, 48
X_EUER_KZ_L, X_EUER_WERT_L = 61, 72
B_EUER_TEXT, B_EUER_TEXT_PAAR = 118, 58


class EuerFormular(Formular):
    def __init__(self, name, titel, jahr):
        super().__init__(name, titel)
        self.jahr = jahr

    def seitenkopf(self):
        self.text('Anlage EÜR %d – Fortsetzung' % self.jahr, 0, 0, self.breite, 6, size=9, bold='true', align='right',
                  color=FARBE, valign='center')
        self.y = 8
        self.text('EUR', X_EUER_WERT, self.y, B_EUER_WERT, 4, size=6.5, align='right')
        self.y += 4.5

    def platz(self, h):
        if self.y + h > 262:
            self.neue_seite()
            self.seitenkopf()
            return True
        return False

    def teil(self, text):
        self.platz(20)
        self.text(text, 0, self.y, self.breite, 7, size=10, bold='true', color=FARBE, valign='center')
        self.y += 7.5

    def abschnitt(self, text):
        self.platz(16)
        self.text(text, 0, self.y, self.breite, 6, size=8.5, bold='true', fill=GRAU, valign='center')
        self.y += 7

    def gruppe(self, text):
        self.platz(14)
        self.text(text, 0, self.y, B_EUER_TEXT, 5, size=8, bold='true', italic='true', valign='center')
        self.y += 5.5

    def spaltenkoepfe(self, koepfe):
        for text, x in zip(koepfe, (X_EUER_WERT_L, X_EUER_WERT)):
            self.text(text, x, self.y, B_EUER_WERT, 4, size=6.5, align='right', bold='true')
        self.y += 4.5

    def zeile(self, z):
        breite = B_EUER_TEXT_PAAR if z.paar else B_EUER_TEXT
        h = max(5.5, hoehe_fuer(z.text, breite))
        self.text(z.text, 0, self.y, breite, h, size=7.5, wrap='true', bold='true' if z.fett else None)
        spalten = ((X_EUER_KZ_L, X_EUER_WERT_L), (X_EUER_KZ, X_EUER_WERT)) if z.paar else ((X_EUER_KZ, X_EUER_WERT),)
        for (x_kz, x_wert), kasten in zip(spalten, z.kaesten):
            if not kasten:
                continue
            kz, tag = kasten
            if kz:
                self.text(kz, x_kz, self.y + 0.5, 10, 4.5, size=8, bold='true', align='center', valign='center')
            self.feld(None, x_wert, self.y, B_EUER_WERT, tag=tag, bold='true' if z.fett else None)
        self.y += h + 0.9


def euer(jahr):
    f = EuerFormular('EUER_%d' % jahr, 'Anlage EÜR %d' % jahr, jahr)
    b = f.breite
    f.text('Anlage EÜR', 0, 0, 80, 9, size=16, bold='true', color=FARBE, valign='center')
    f.text('%d' % jahr, b - 30, 0, 30, 9, size=16, bold='true', color=FARBE, align='right', valign='center')
    f.text('Einnahmenüberschussrechnung nach § 4 Abs. 3 EStG für das Kalenderjahr %d' % jahr, 0, 10, b, 6, size=10,
           bold='true', valign='center')

    def kopffeld(text, tag, x, y, w, kz=None):
        f.text(text, x, y, w, 4, size=7)
        if kz:
            f.text(kz, x, y, w, 4, size=7, bold='true', align='right')
        f.feld(None, x, y + 4, w, 6, tag=tag, align='left')

    kopffeld('Name', 'SPN', 0, 17, 88)
    kopffeld('Vorname', 'SPVN', 92, 17, 88)
    kopffeld('Steuernummer', 'SPNR', 0, 29, 88)
    kopffeld('Beginn', '131=VON', 92, 29, 24, '131')
    kopffeld('Ende', '132=BIS', 120, 29, 30, '132')
    kopffeld('Art des Betriebs', '100=SPART', 0, 41, 88, '100')
    kopffeld('Einkunftsart', '103=SPEKA', 92, 41, 40, '103')
    kopffeld('Betriebsinhaber', '104=SPBI', 136, 41, 44, '104')
    for y, text, tag, kz in ((54, 'Wurde im Kalenderjahr/Wirtschaftsjahr der Betrieb veräußert oder aufgegeben? '
                                  '(Ja = 1)', '111=BVK', '111'),
                             (60, 'Wurden im Kalenderjahr/Wirtschaftsjahr Grundstücke/grundstücksgleiche Rechte '
                                  'entnommen oder veräußert? (Ja = 1)', '120=BVENT', '120')):
        f.text(text, 0, y, 154, 5, size=7.5, valign='center')
        f.text(kz, X_EUER_KZ + 35, y + 0.25, 10, 4.5, size=8, bold='true', align='center', valign='center')
        f.feld(None, 168, y, 12, tag=tag, align='center')
    f.y = 68
    f.text('EUR', X_EUER_WERT, f.y, B_EUER_WERT, 4, size=6.5, align='right')
    f.y += 4.5
    teile = {a: (t, s) for a, t, s in EUER_ABSCHNITTE}
    abschnitt = gruppe = None
    for z in euer_zeilen(jahr):
        h = max(5.5, hoehe_fuer(z.text, B_EUER_TEXT_PAAR if z.paar else B_EUER_TEXT))
        if z.abschnitt != abschnitt:
            abschnitt, gruppe = z.abschnitt, None
            teil, titel = teile[abschnitt]
            if teil:
                f.teil(teil)
            f.abschnitt(titel)
        if z.gruppe != gruppe:
            gruppe = z.gruppe
            text = EUER_GRUPPEN.get(gruppe)
            if gruppe == 'Beschr_abziehbar' and jahr == 2018:
                text += ' und Gewerbesteuer'
            if text:
                f.gruppe(text)
            if gruppe in EUER_SPALTENKOEPFE:
                f.platz(h + 5)
                f.spaltenkoepfe(EUER_SPALTENKOEPFE[gruppe])
        if f.platz(h) and gruppe in EUER_SPALTENKOEPFE:
            f.spaltenkoepfe(EUER_SPALTENKOEPFE[gruppe])
        f.zeile(z)
        if z.umbruch:
            f.neue_seite()
            f.seitenkopf()
    return f.schreiben('Anlage EÜR %d' % jahr)


# ---- Anlage AVEÜR ---------------------------------------------------------------------

AV_SPALTEN = [
    ('kz_s_anschkosten', 'Anschaffungs-/ Herstellungskosten/ Einlagewert'),
    ('kz_s_jahresbeginn', 'Buchwert zu Beginn des Gewinn- ermittlungszeitraums'),
    ('kz_s_zugang', 'Zugänge'),
    ('kz_s_sonderafa', 'Sonder-AfA nach § 7g EStG'),
    ('kz_s_normalafa', 'AfA'),
    ('kz_s_abgang', 'Abgänge'),
    ('kz_s_jahresende', 'Buchwert am Ende des Gewinn- ermittlungszeitraums'),
]


def aveuer(jahr):
    f = Formular('AVEUER_%d' % jahr, 'Anlage AVEÜR %d' % jahr, breite=267)
    b = f.breite
    x0, bw, sp = 70, 27, 28.1

    def kopf(erste):
        if erste:
            f.text('Anlage AVEÜR', 0, 0, 80, 8, size=16, bold='true', color=FARBE)
            f.text('%d' % jahr, b - 30, 0, 30, 8, size=16, bold='true', color=FARBE, align='right')
            f.text('Anlageverzeichnis zur Anlage EÜR', 0, 9, b, 6, size=10, bold='true')
            f.text('Name', 0, 16, 120, 4, size=7)
            f.feld(None, 0, 20, 120, 6, tag='Name', align='left')
            f.text('Steuernummer', 126, 16, 80, 4, size=7)
            f.feld(None, 126, 20, 80, 6, tag='Steuernummer', align='left')
            f.y = 30
        else:
            f.text('Anlage AVEÜR %d – Fortsetzung' % jahr, 0, 0, b, 5, size=9, bold='true', align='right', color=FARBE)
            f.y = 8
        for i, (_, text) in enumerate(AV_SPALTEN):
            f.text(text, x0 + i * sp, f.y, bw, 10, size=6.5, align='center', wrap='true', bold='true')
        f.text('EUR', x0, f.y + 10, 7 * sp, 3.5, size=6, align='right')
        f.y += 14.5

    zeilen = [z for z in sql_zeilen('euerschluessel_av.sql') if gilt(z, jahr)
              and any(z[k] for k, _ in AV_SPALTEN)]
    zeilen.sort(key=lambda z: z['reihenfolge'])
    f.obj = []
    kopf(True)
    gruppe = None
    for z in zeilen:
        if f.y + 14 > 182:
            f.neue_seite()
            kopf(False)
        if z['euer_bezeichnung_1'] != gruppe:
            gruppe = z['euer_bezeichnung_1']
            f.text(gruppe, 0, f.y, b, 5, size=8.5, bold='true', fill=GRAU, valign='center')
            f.y += 6
        summe = z['euer_bezeichnung_2'] == 'Summe'
        text = 'Summe ' + gruppe if summe else richtig(jahrestext(z['euer_bezeichnung_2'], jahr))
        f.text(text, 2, f.y, x0 - 4, 5.5, size=7.5, wrap='true', valign='center', bold='true' if summe else None)
        for i, (k, _) in enumerate(AV_SPALTEN):
            if z[k]:
                # the key figure stands in its box, left of the value
                f.feld(None, x0 + i * sp, f.y + 0.25, bw, 5.5, tag=str(z[k]), size=8,
                       bold='true' if summe else None)
                f.text(str(z[k]), x0 + i * sp + 0.3, f.y + 0.25, 6, 5.5, size=6, bold='true', color='#505050',
                       valign='center')
        f.y += 7
    return f.schreiben_quer('Anlage AVEÜR %d' % jahr)


def formular_quer(self, fuss):
    """As schreiben(), on landscape sheets."""
    datei = self.schreiben(fuss)
    pfad = os.path.join(ZIEL, datei)
    xml = open(pfad, encoding='utf-8').read()
    xml = xml.replace('orientation="portrait"', 'orientation="landscape"').replace(
        '<reporttitle height="270"', '<reporttitle height="184"')
    open(pfad, 'w', encoding='utf-8').write(xml)
    return datei


Formular.schreiben_quer = formular_quer


# ---- lists of the income-statement screen -----------------------------------------------

def listen():
    import journal_vorlagen as jv

    def ausgabe(name):
        pfad = os.path.join(ZIEL, name + '.fr3')
        xml = open(pfad, encoding='utf-8').read().replace('scripts/journal_vorlagen.py', 'scripts/steuer_vorlagen.py')
        open(pfad, 'w', encoding='utf-8').write(xml)
        return name + '.fr3'

    ds = 'EUER_Zahlen'
    # journal: the bookings per line of the Anlage EÜR
    v = jv.Vorlage('Buch_EUER_Journal', 'Anlage EÜR Journal', True)
    spalten = [
        jv.Spalte('Datum', '[%s.datum|dd.mm.yyyy]' % ds, 17),
        jv.Spalte('Beleg', '[%s.belegnummer]' % ds, 17, True),
        jv.Spalte('Konto', '[%s.gegenkto_ktonummer]' % ds, 13, True),
        jv.Spalte('Buchungstext', '[%s.bemerkung]' % ds, 0),
        jv.geld('Netto', 'euer_wert_netto', 28, ds=ds),
        jv.geld('USt', 'euer_ust', 24, ds=ds),
        jv.geld('VSt', 'euer_vst', 24, ds=ds),
        jv.geld('Brutto', 'euer_wert_brutto', 28, ds=ds),
    ]
    lage = v.spalten_lage(spalten)
    gkopf = v.band('groupheader', 8, [v.text('Kennzahl [%s.euerschluessel_num]  [%s.euerschluessel_bezeichnung_1]'
                                             % (ds, ds), 0, 1.5, v.breite, 6, size=9, bold='true', fill='#e8edf3',
                                             valign='center', grow='true')], name='Zeilenkopf')
    daten = v.band('masterdata', 5, v.zeile(lage, lambda s: s.wert), dataset=ds, name='Buchungen')
    summe = v.zeile(lage, lambda s: s.summe if s.summe else (
        'Summe Kennzahl [%s.euerschluessel_num]' % ds if s.breite == 0 else None), bold='true')
    gfuss = v.band('groupfooter', 9, [v.linie(0.8, lw=0.2)] + [o.replace('top="0"', 'top="1.5"') for o in summe],
                   name='Zeilenfuss')
    gesamt = v.zeile(lage, lambda s: s.summe if s.summe else ('Summe aller Kennzahlen' if s.breite == 0 else None),
                     bold='true')
    summary = v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in gesamt],
                     name='Gesamtsumme')
    v.schreiben('\n'.join([v.kopf('Buchungen je Kennzahl der Anlage EÜR (wirtschaftlicher Bereich)'),
                           jv.kopfzeile(v, lage),
                           '<group by="%s.euerschluessel_num">\n%s\n%s\n%s\n</group>' % (ds, gkopf, daten, gfuss),
                           summary, v.fuss()]))
    dateien = [ausgabe('Buch_EUER_Journal')]

    # balances: one line per line of the Anlage EÜR
    v = jv.Vorlage('Buch_EUER_Salden', 'Anlage EÜR Salden', False)
    spalten = [jv.Spalte('Kennzahl', '', 16, True), jv.Spalte('Bezeichnung', '', 0),
               jv.geld('Netto', 'euer_wert_netto', 26, ds=ds), jv.geld('USt', 'euer_ust', 22, ds=ds),
               jv.geld('VSt', 'euer_vst', 22, ds=ds), jv.geld('Brutto', 'euer_wert_brutto', 26, ds=ds)]
    lage = v.spalten_lage(spalten)
    daten = v.band('masterdata', 0, [], dataset=ds, name='Buchungen')
    zeile = v.zeile(lage, lambda s: '[%s.euerschluessel_num]' % ds if s.kopf == 'Kennzahl' else (
        '[%s.euerschluessel_bezeichnung_1]' % ds if s.breite == 0 else s.summe))
    fuss = v.band('groupfooter', 5, zeile, name='Zeilensaldo')
    gesamt = v.zeile(lage, lambda s: None if s.kopf == 'Kennzahl' else ('Summe' if s.breite == 0 else s.summe),
                     bold='true')
    summary = v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in gesamt],
                     name='Gesamtsumme')
    v.schreiben('\n'.join([v.kopf('Salden je Kennzahl der Anlage EÜR (wirtschaftlicher Bereich)'), jv.kopfzeile(v, lage),
                           '<group by="%s.euerschluessel_num">\n%s\n%s\n</group>' % (ds, daten, fuss), summary,
                           v.fuss()]))
    dateien.append(ausgabe('Buch_EUER_Salden'))

    # asset control list: the closing rows behind the Anlage AVEÜR
    ds = 'Anlagen'
    v = jv.Vorlage('Buch_EUERAV_Kontroll', 'Anlage AVEÜR Kontrollliste', True)
    spalten = [jv.Spalte('Anlage', '[%s.anlagennummer]' % ds, 16, True),
               jv.Spalte('Bezeichnung', '[%s.bezeichnung1]' % ds, 0),
               jv.Spalte('Zeile AVEÜR', '[%s.euer_bezeichnung_2]' % ds, 30)]
    for kopf, feld in [('Anschaffung', 'wert_anschaffung'), ('Beginn WJ', 'wert_wj_begin'),
                       ('Zugänge', 'wert_zugang_mit_umb'), ('Sonder-AfA', 'wert_afa_sonder'),
                       ('AfA', 'wert_afa_normal'), ('Abgänge', 'wert_abgang'), ('Ende WJ', 'wert_wj_ende')]:
        spalten.append(jv.geld(kopf, feld, 22, ds=ds))
    lage = v.spalten_lage(spalten)
    gkopf = v.band('groupheader', 8, [v.text('Klasse [%s.klassennummer]  [%s.klasse_bezeichnung1]  –  AVEÜR: '
                                             '[%s.euer_bezeichnung_1]' % (ds, ds, ds), 0, 1.5, v.breite, 6, size=9,
                                             bold='true', fill='#e8edf3', valign='center', grow='true')],
                   name='Klassenkopf')
    daten = v.band('masterdata', 5, v.zeile(lage, lambda s: s.wert), dataset=ds, name='Anlagen')
    summe = v.zeile(lage, lambda s: s.summe if s.summe else ('Summe der Klasse' if s.breite == 0 else None),
                    bold='true')
    gfuss = v.band('groupfooter', 9, [v.linie(0.8, lw=0.2)] + [o.replace('top="0"', 'top="1.5"') for o in summe],
                   name='Klassenfuss')
    gesamt = v.zeile(lage, lambda s: s.summe if s.summe else ('Summe aller Anlagen' if s.breite == 0 else None),
                     bold='true')
    summary = v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in gesamt],
                     name='Gesamtsumme')
    v.schreiben('\n'.join([v.kopf('Periodenabschlüsse der Anlagen ohne geringwertige Wirtschaftsgüter'),
                           jv.kopfzeile(v, lage),
                           '<group by="%s.klassennummer">\n%s\n%s\n%s\n</group>' % (ds, gkopf, daten, gfuss),
                           summary, v.fuss()]))
    dateien.append(ausgabe('Buch_EUERAV_Kontroll'))
    return dateien


# ---- VAT lists of the VAT screen ---------------------------------------------------------

UST_VARIANTEN = {'_KVR_4': ['I', 'V', 'Z', 'W'], '_KVR_2': ['I', 'W'], '_DATEV': [], '_SKR42': ['I', 'V', 'Z', 'W', 'S'],
                 '_KVR': []}


def ust_listen():
    import journal_vorlagen as jv
    dateien = []

    def ausgabe(name):
        pfad = os.path.join(ZIEL, name + '.fr3')
        xml = open(pfad, encoding='utf-8').read().replace('scripts/journal_vorlagen.py', 'scripts/steuer_vorlagen.py')
        open(pfad, 'w', encoding='utf-8').write(xml)
        dateien.append(name + '.fr3')

    def steuerspalten(ds):
        return [jv.geld('Bemessung', 'ust_bemess_wert_ber_gesamt', 22, ds=ds),
                jv.geld('USt', 'ust_steuer_wert_ber_gesamt', 20, ds=ds),
                jv.geld('VSt', 'vst_steuer_wert_ber_gesamt', 20, ds=ds)]

    def bereiche(b, ds):
        return [jv.geld(x if len(b) > 2 else jv.BEREICHE[x], 'buch_betr_%s' % x.lower(), 20, ds=ds) for x in b]

    def gruppe(v, ds, feld, kopftext, lage, summentext):
        kopf = v.band('groupheader', 8, [v.text(kopftext, 0, 1.5, v.breite, 6, size=9, bold='true', fill='#e8edf3',
                                                valign='center', grow='true')], name='Kopf_' + ds)
        daten = v.band('masterdata', 5, v.zeile(lage, lambda sp: sp.wert), dataset=ds, name='Zeilen_' + ds)
        summe = v.zeile(lage, lambda sp: sp.summe if sp.summe else (summentext if sp.breite == 0 else None),
                        bold='true')
        fuss = v.band('groupfooter', 9, [v.linie(0.8, lw=0.2)] + [o.replace('top="0"', 'top="1.5"') for o in summe],
                      name='Fuss_' + ds)
        return '<group by="%s.%s">\n%s\n%s\n%s\n</group>' % (ds, feld, kopf, daten, fuss)

    def gesamt(v, lage, text, ds_ersetzen=None):
        # The caption reaches from the left edge to the end of the text column.
        z = v.zeile(lage, lambda sp: sp.summe if sp.summe else None, bold='true')
        x, w = [(x, w) for sp, x, w in lage if sp.breite == 0][0]
        z.append(v.text(text, 0, 0, x + w, 5, wrap='false', bold='true'))
        return v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in z],
                      name='Gesamtsumme')

    def buchungsspalten(ds, gegen, b):
        return ([jv.Spalte('Datum', '[%s.datum|dd.mm.yyyy]' % ds, 17),
                 jv.Spalte('Beleg', '[%s.belegnummer]' % ds, 17, True),
                 jv.Spalte(gegen[0], '[%s.%s]' % (ds, gegen[1]), 13, True),
                 jv.Spalte('Buchungstext', '[%s.bemerkung]' % ds, 0),
                 jv.geld('Betrag', 'betrag_eingabe', 22, ds=ds)] + steuerspalten(ds) + bereiche(b, ds))

    for suffix in ('_KVR_4', '_KVR_2', '_DATEV', '_SKR42'):
        b = UST_VARIANTEN[suffix]
        quer = len(b) >= 2
        # key-figure journal: output tax, input tax, bookings without key figure
        v = jv.Vorlage('Buch_UST_Kennz' + suffix, 'Umsatzsteuer-Journal nach Kennzahlen', quer)
        teile = []
        for ds, feld, titel in (('USt_Ust_Buchungen', 'ust_bem_kz_num', 'Umsatzsteuer – Kennzahl'),
                                ('USt_VST_Buchungen', 'vst_steu_kz_num', 'Vorsteuer – Kennzahl'),
                                ('UST_ohneUSTundVSt', 'ust_bem_kz_num', 'Ohne Umsatzsteuer und Vorsteuer')):
            lage = v.spalten_lage(buchungsspalten(ds, ('Konto', 'gegenkto_ktonummer'), b))
            text = '%s [%s.%s]' % (titel, ds, feld) if 'Kennzahl' in titel else titel
            bez = feld.replace('_num', '_bezeichnung')
            teile.append(gruppe(v, ds, feld, text + ('  [%s.%s]' % (ds, bez) if 'Kennzahl' in titel else ''), lage,
                                'Summe'))
        lage = v.spalten_lage(buchungsspalten('USt_Ust_Buchungen', ('Konto', 'gegenkto_ktonummer'), b))
        v.schreiben('\n'.join([v.kopf('Buchungen des Umsatzsteuerzeitraums nach Umsatzsteuer- und '
                                      'Vorsteuerkennzahlen'), jv.kopfzeile(v, lage)] + teile + [v.fuss()]))
        ausgabe('Buch_UST_Kennz' + suffix)

        # ledger-account journal with the sum levels of the key figures
        ds = 'buchungen_KZ_level'
        v = jv.Vorlage('Buch_UST_Sachkto_Journal' + suffix, 'Umsatzsteuer-Journal der Sachkonten', quer)
        spalten = ([jv.Spalte('Datum', '[%s.datum|dd.mm.yyyy]' % ds, 17),
                    jv.Spalte('Beleg', '[%s.belegnummer]' % ds, 17, True),
                    jv.Spalte('USt- Schl.', '[%s.ust_schluessel_num]' % ds, 11, True),
                    jv.Spalte('Buchungstext', '[%s.bemerkung]' % ds, 0),
                    jv.geld('Betrag', 'betrag_eingabe', 22, ds=ds)] + steuerspalten(ds) + bereiche(b, ds))
        lage = v.spalten_lage(spalten)
        v.schreiben('\n'.join([v.kopf('Buchungen der Sachkonten im Umsatzsteuerzeitraum'), jv.kopfzeile(v, lage),
                               gruppe(v, ds, 'gegenkto_ktoplan_id', 'Sachkonto [%s.gegenkto_ktonummer]  '
                                      '[%s.gegenkto_ktobezeichnung]' % (ds, ds), lage,
                                      'Summe [%s.gegenkto_ktonummer]' % ds),
                               gesamt(v, lage, 'Summe aller Sachkonten'), v.fuss()]))
        ausgabe('Buch_UST_Sachkto_Journal' + suffix)

        # financial-account journals (all accounts, or the asset purchases)
        ds = 'buchungen'
        for anlagen in (False, True):
            name = 'Buch_UST_Finanzkto_Journal' + ('_Anlagen' if anlagen else '') + suffix
            v = jv.Vorlage(name, 'Umsatzsteuer-Journal der Finanzkonten', quer)
            lage = v.spalten_lage(buchungsspalten(ds, ('Gegen- konto', 'gegenkto_ktonummer'), b))
            unter = ('Anlagenkäufe im Umsatzsteuerzeitraum, über alle Finanzkonten' if anlagen else
                     'Buchungen der Finanzkonten im Umsatzsteuerzeitraum')
            v.schreiben('\n'.join([v.kopf(unter), jv.kopfzeile(v, lage),
                                   gruppe(v, ds, 'finkto_ktoplan_id', 'Finanzkonto [%s.finkto_ktonummer]  '
                                          '[%s.finkto_ktobezeichnung]' % (ds, ds), lage,
                                          'Summe [%s.finkto_ktonummer]' % ds),
                                   gesamt(v, lage, 'Summe aller Finanzkonten'), v.fuss()]))
            ausgabe(name)

    # tax areas: output and input tax per account and area
    for suffix in ('_KVR_4', '_KVR_2', '_SKR42'):
        b = UST_VARIANTEN[suffix]
        ds = 'buchungen_KZ_level'
        v = jv.Vorlage('Buch_UST_StBereiche' + suffix, 'Umsatzsteuer nach Steuerbereichen', True)
        spalten = [jv.Spalte('Konto', '', 14, True), jv.Spalte('Bezeichnung', '', 0)]
        for x in b:
            spalten += [jv.geld('USt %s' % x, 'ust_steuer_wert_ber_%s' % x.lower(), 20, ds=ds),
                        jv.geld('VSt %s' % x, 'vst_steuer_wert_ber_%s' % x.lower(), 20, ds=ds)]
        spalten += [jv.geld('USt gesamt', 'ust_steuer_wert_ber_gesamt', 22, ds=ds),
                    jv.geld('VSt gesamt', 'vst_steuer_wert_ber_gesamt', 22, ds=ds)]
        lage = v.spalten_lage(spalten)
        daten = v.band('masterdata', 0, [], dataset=ds, name='Buchungen')
        zeile = v.zeile(lage, lambda sp: '[%s.gegenkto_ktonummer]' % ds if sp.kopf == 'Konto' else (
            '[%s.gegenkto_ktobezeichnung]' % ds if sp.breite == 0 else sp.summe))
        fuss = v.band('groupfooter', 5, zeile, name='Kontozeile')
        z = v.zeile(lage, lambda sp: None if sp.kopf == 'Konto' else ('Summe' if sp.breite == 0 else sp.summe),
                    bold='true')
        summary = v.band('summary', 10, [v.linie(1, lw=0.4)] + [o.replace('top="0"', 'top="2.5"') for o in z],
                         name='Gesamtsumme')
        v.schreiben('\n'.join([v.kopf('Umsatzsteuer und Vorsteuer (steuerpflichtiger Anteil) je Sachkonto und Bereich'),
                               jv.kopfzeile(v, lage),
                               '<group by="%s.gegenkto_ktoplan_id">\n%s\n%s\n</group>' % (ds, daten, fuss), summary,
                               v.fuss()]))
        ausgabe('Buch_UST_StBereiche' + suffix)

    # VAT balances of the ledger accounts, then the key-figure totals
    for suffix in ('_KVR', '_KVR_4', '_KVR_2', '_DATEV'):
        b = UST_VARIANTEN[suffix]
        ds = 'Ust_Salden'
        v = jv.Vorlage('Buch_UST_Sachkto_Salden' + suffix, 'Umsatzsteuer-Salden der Sachkonten', len(b) >= 2)
        spalten = ([jv.Spalte('Konto', '[%s.gegenkto_ktonummer]' % ds, 14, True),
                    jv.Spalte('Bezeichnung', '[%s.gegenkto_ktobezeichnung]' % ds, 0),
                    jv.Spalte('Kz', '[%s.mwst_bem_steu_kz_num]' % ds, 9, True),
                    jv.geld('Betrag', 'buch_betr_ges', 22, ds=ds),
                    jv.geld('Bemessung', 'ust_bemess_wert_ber_gesamt', 22, ds=ds),
                    jv.geld('Steuer', 'mwst_steuer_wert_ber_gesamt', 22, ds=ds)] + bereiche(b, ds))
        lage = v.spalten_lage(spalten)
        daten = v.band('masterdata', 5, v.zeile(lage, lambda sp: sp.wert), dataset=ds, name='Salden')
        kz = 'Ust_Kennzahlen'
        kzspalten = [jv.Spalte('Kz', '[%s.mwst_bem_steu_kz_num]' % kz, 14, True),
                     jv.Spalte('Bezeichnung', '[%s.mwst_bem_steu_kz_bezeichnung]' % kz, 0),
                     jv.geld('Bemessung (volle EUR)', 'mwst_bemess_wert_gerundet', 34, summe=False, ds=kz),
                     jv.geld('Steuer', 'mwst_steuer_wert_gerundet', 30, ds=kz)]
        kzlage = v.spalten_lage(kzspalten)
        kzkopf = v.band('groupheader', 16, [v.text('Summen je Kennzahl der Umsatzsteuer-Voranmeldung', 0, 2, v.breite,
                                                   6, size=10, bold='true', fill='#e8edf3', valign='center')] +
                        [o.replace('top="0"', 'top="9"') for o in v.zeile(kzlage, lambda sp: sp.kopf, bold='true')],
                        name='Kennzahlkopf')
        kzdaten = v.band('masterdata', 5, v.zeile(kzlage, lambda sp: sp.wert), dataset=kz, name='Kennzahlen')
        v.schreiben('\n'.join([v.kopf('Umsatzsteuerliche Werte je Sachkonto und Kennzahl im Umsatzsteuerzeitraum'),
                               jv.kopfzeile(v, lage), daten,
                               '<group by="%s.gegenkto_ktonummer">\n%s\n%s\n</group>' % (kz, kzkopf, kzdaten),
                               v.fuss()]))
        ausgabe('Buch_UST_Sachkto_Salden' + suffix)
    return dateien


def weitere_vorlagen():
    dateien = []
    for jahr in JAHRE:
        dateien.append(euer(jahr))
        dateien.append(aveuer(jahr))
    return dateien + listen() + ust_listen()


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
