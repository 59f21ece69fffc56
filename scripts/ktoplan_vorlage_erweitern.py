#!/usr/bin/env python3
"""Expands the chart-of-accounts templates from group notation into SQL.

Reads resources/sql/reference/ktoplan_vorlage.txt and writes
ktoplan_vorlage.sql (charts 10, 20, 30 and 60, one statement) and
ktoplan_vorlage_skr42.sql (chart 40, one statement) beside it. The program
carries the generated files; run this script again after changing the
notation and commit both.

Notation, one item per line ('#' starts a comment line):

  chart <type> valid=<from>..<to> rows=<n> numbers=<n>
      starts a chart; the validity of its ordinary rows; how many rows and
      distinct account numbers it must yield.
  group count=<n> flags=<g>/<b>/<a> area=<i>/<v>/<z>/<w> mwst=<ust>/<vst> euer=<einn>/<ausg>
      values shared by the accounts that follow (gesperrt, manuel_bebuchbar,
      aenderbar; prozent_i..w; VAT key ids; income-statement key ids;
      "none" for NULL); count is the number of accounts the group must hold.
  <number> <name>
  <number> <name> (EÜR <einn>/<ausg>)
  <number> <name> (EÜR none)
      an account of the group, optionally with its own income-statement pair.
  <number> <name> (EÜR <a>/<b> to 2018, <c>/<d> from 2019)
      an account in two rows: pair a/b valid from the chart's first day to
      2018-12-31, pair c/d from 2019-01-01 to the chart's last day.
  names <name>: <number>, <number>, ...
      several accounts of the group that share one name.
  special <number> | <name> | <code> | flags=.. area=.. mwst=.. euer=..
      an account with a special-function code and all its own values.

The names are stored exactly as written between the number and the end of
the line (double blanks included).
"""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
FOLDER = os.path.join(ROOT, 'resources', 'sql', 'reference')
SOURCE = os.path.join(FOLDER, 'ktoplan_vorlage.txt')

HEAD = [
    'INSERT INTO ktoplan_vorlage',
    '(vereinsart_id,ktonummer,ktobezeichnung,gesperrt,manuel_bebuchbar,aenderbar,prozent_i,prozent_v,prozent_z,'
    'prozent_w,ust_mwstschluessel_id,',
    'vst_mwstschluessel_id,einn_euerschluessel_id,ausg_euerschluessel_id,datev_kennz,meldung,afa_aktiv,'
    'sonderfunktion,gueltig_ab,gueltig_bis)',
    'VALUES ',
]

OLD_END = '2018-12-31'
NEW_BEGIN = '2019-01-01'


class NotationError(Exception):
    pass


def pair(text):
    if text == 'none':
        return (None, None)
    m = re.fullmatch(r'(\d+)/(\d+)', text)
    if not m:
        raise NotationError('key pair expected: %r' % text)
    return (int(m.group(1)), int(m.group(2)))


def numbers(text, count):
    parts = text.split('/')
    if len(parts) != count or not all(re.fullmatch(r'\d+', p) for p in parts):
        raise NotationError('%d numbers expected: %r' % (count, text))
    return [int(p) for p in parts]


def attributes(text):
    values = {}
    for item in text.split():
        key, sep, value = item.partition('=')
        if not sep:
            raise NotationError('key=value expected: %r' % item)
        values[key] = value
    return values


def shared(values):
    for key in ('flags', 'area', 'mwst', 'euer'):
        if key not in values:
            raise NotationError('%s missing' % key)
    return {
        'flags': numbers(values['flags'], 3),
        'area': numbers(values['area'], 4),
        'mwst': pair(values['mwst']),
        'euer': pair(values['euer']),
    }


def sql_value(v):
    if v is None:
        return 'Null'
    if isinstance(v, int):
        return str(v)
    return "'" + v.replace("'", "''") + "'"


class Chart:
    def __init__(self, kind, valid, rows, nums):
        self.kind = kind
        self.valid = valid
        self.expect_rows = rows
        self.expect_numbers = nums
        self.rows = []

    def add(self, number, name, values, euer, code=None, valid=None):
        if not name or name != name.strip(' '):
            raise NotationError('account %d: name empty or with outer blanks' % number)
        ab, bis = valid or self.valid
        g, b, a = values['flags']
        i, v, z, w = values['area']
        ust, vst = values['mwst']
        einn, ausg = euer
        self.rows.append((self.kind, number, name, g, b, a, i, v, z, w, ust, vst, einn, ausg,
                          None, None, None, code, ab, bis))

    def check(self):
        if len(self.rows) != self.expect_rows:
            raise NotationError('chart %d: %d rows, expected %d' % (self.kind, len(self.rows), self.expect_rows))
        distinct = {r[1] for r in self.rows}
        if len(distinct) != self.expect_numbers:
            raise NotationError('chart %d: %d account numbers, expected %d'
                                % (self.kind, len(distinct), self.expect_numbers))
        by_number = {}
        for r in self.rows:
            by_number.setdefault(r[1], []).append((r[18], r[19]))
        for number, ranges in by_number.items():
            ranges.sort()
            for (a1, b1), (a2, b2) in zip(ranges, ranges[1:]):
                if a2 <= b1:
                    raise NotationError('chart %d: account %d has overlapping rows' % (self.kind, number))


ENTRY = re.compile(r'(\d+) (.+?)(?: \(EÜR (none|\d+/\d+)(?: to 2018, (\d+/\d+) from 2019)?\))?')


def parse(lines):
    charts = []
    chart = None
    group = None
    count = 0

    def close_group():
        if group is not None and count != group['count']:
            raise NotationError('chart %d: group holds %d accounts, expected %d'
                                % (chart.kind, count, group['count']))

    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        try:
            if line.startswith('chart '):
                close_group()
                group, count = None, 0
                m = re.fullmatch(r'chart (\d+) (.*)', line)
                values = attributes(m.group(2))
                ab, bis = values['valid'].split('..')
                chart = Chart(int(m.group(1)), (ab, bis), int(values['rows']), int(values['numbers']))
                charts.append(chart)
            elif line.startswith('group '):
                close_group()
                values = attributes(line[len('group '):])
                group = shared(values)
                group['count'] = int(values['count'])
                count = 0
            elif line.startswith('special '):
                close_group()
                group, count = None, 0
                parts = line[len('special '):].split(' | ')
                if len(parts) != 4:
                    raise NotationError('special: four parts expected')
                values = shared(attributes(parts[3]))
                chart.add(int(parts[0]), parts[1], values, values['euer'], code=parts[2])
            elif line.startswith('names '):
                m = re.fullmatch(r'names (.+): (\d+(?:, \d+)*)', line)
                if not m or group is None:
                    raise NotationError('names line outside a group or malformed')
                for n in m.group(2).split(', '):
                    chart.add(int(n), m.group(1), group, group['euer'])
                    count += 1
            else:
                m = ENTRY.fullmatch(line)
                if not m or group is None:
                    raise NotationError('account line outside a group or malformed')
                number, name, own, newer = int(m.group(1)), m.group(2), m.group(3), m.group(4)
                if newer:
                    chart.add(number, name, group, pair(own), valid=(chart.valid[0], OLD_END))
                    chart.add(number, name, group, pair(newer), valid=(NEW_BEGIN, chart.valid[1]))
                else:
                    chart.add(number, name, group, pair(own) if own else group['euer'])
                count += 1
        except (NotationError, AttributeError, KeyError, ValueError) as e:
            raise NotationError('line %d: %s' % (lineno, e))
    close_group()
    for c in charts:
        c.check()
    return charts


def write(path, comment, rows):
    out = ['-- ' + c for c in comment] + list(HEAD)
    for k, r in enumerate(rows):
        out.append('(' + ','.join(sql_value(v) for v in r) + ')' + (',' if k < len(rows) - 1 else ';'))
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


def main():
    with open(SOURCE, encoding='utf-8') as f:
        charts = parse(f.readlines())
    kinds = [c.kind for c in charts]
    if sorted(kinds) != [10, 20, 30, 40, 60]:
        raise NotationError('charts 10, 20, 30, 40 and 60 expected, found %s' % kinds)
    main_rows = [r for c in charts if c.kind != 40 for r in c.rows]
    skr42_rows = [r for c in charts if c.kind == 40 for r in c.rows]
    note = 'Generated by scripts/ktoplan_vorlage_erweitern.py from ktoplan_vorlage.txt; do not edit.'
    write(os.path.join(FOLDER, 'ktoplan_vorlage.sql'),
          ['Chart-of-accounts templates of the charts 10, 20, 30 and 60, one statement.', note], main_rows)
    write(os.path.join(FOLDER, 'ktoplan_vorlage_skr42.sql'),
          ['Chart-of-accounts templates of chart 40 (SKR42), one statement.', note], skr42_rows)
    print('ktoplan_vorlage: %d rows (%s), SKR42: %d rows'
          % (len(main_rows), ', '.join('%d: %d' % (c.kind, len(c.rows)) for c in charts if c.kind != 40),
             len(skr42_rows)))


if __name__ == '__main__':
    try:
        main()
    except NotationError as e:
        sys.exit('ktoplan_vorlage.txt: %s' % e)
