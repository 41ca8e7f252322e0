#!/usr/bin/env python3
"""Writes the bundled sample files (samples/convdesk) in both editions: the
edition each sample ships in, and its counterpart into tests/translators/golden,
which the tests expect the translators to produce. This is a second, separate
writer of the formats in docs/translator-formats.md, so the two check each
other. Run from the repository root."""
import struct

def container(signature, edition, version, flags, records, windows):
    out = signature + struct.pack('<BBHI', edition, version, flags, len(records))
    if windows:
        out += b''.join(struct.pack('<I', len(r)) for r in records) + b''.join(records)
    else:
        out += b''.join(struct.pack('<I', len(r)) + r for r in records)
    return out

def gridwork(cells, windows, version=1, flags=0):
    cp = 'cp1252' if windows else 'cp850'
    recs = []
    for row, col, text in cells:
        fixed = struct.pack('<HH', row, col) if windows else struct.pack('<HH', col, row)
        recs.append(fixed + text.encode(cp))
    return container(b'GRDW', 0x01 if windows else 0x02, version, flags, recs, windows)

def deckster(slides, windows, version=1, flags=0):
    cp = 'cp1252' if windows else 'cp850'
    recs = []
    for layout, duration, text in slides:
        fixed = struct.pack('<BH', layout, duration) if windows else struct.pack('<HB', duration, layout)
        recs.append(fixed + text.encode(cp))
    return container(b'DKST', 0x11 if windows else 0x12, version, flags, recs, windows)

BUDGET = [(1, 1, 'Item'), (1, 2, 'Amount'), (2, 1, 'Rent'), (2, 2, '1200'), (3, 1, 'Power'),
          (3, 2, '310'), (4, 1, 'Travel (Zürich, Genève)'), (4, 2, '845'),
          (5, 1, 'Total'), (5, 2, '=SUM(B2:B4)'), (6, 1, 'Note:\r\nfigures in £, ½ year')]
SALES = [(1, 1, 'Region'), (1, 2, 'Q1'), (1, 3, 'Q2'), (2, 1, 'Nord'), (2, 2, '1 200'), (2, 3, '1 350'),
         (3, 1, 'Süd'), (3, 2, '980'), (3, 3, '1 010'), (4, 1, 'Öst'), (4, 2, '455'), (4, 3, '470')]
FORECAST = [(1, 1, 'Month'), (1, 2, 'Forecast'), (2, 1, 'Jänner'), (2, 2, '2 100'), (3, 1, 'Février'),
            (3, 2, '2 250'), (4, 1, 'Mars'), (4, 2, '2 400'), (5, 1, '© Planning'), (5, 2, '=B2*1,07')]
ROADMAP = [(1, 50, 'Roadmap 1995'), (2, 80, 'Q1: Gridwork for OS/2\r\nQ2: Deckster for OS/2'),
           (2, 80, 'Q3: Translator\r\n\tfor every file'), (3, 30, 'Fragen? ¿Preguntas?')]
KEYNOTE = [(1, 40, 'Keynote'), (2, 120, 'Überblick\r\n- Ziele\r\n- Zahlen'), (4, 60, 'Danke · Merci')]

def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)

if __name__ == '__main__':
    s, g = 'samples/convdesk/', 'tests/translators/golden/'
    for name, cells in (('budget', BUDGET), ('sales 1994', SALES)):
        write(s + name + '.gdw', gridwork(cells, True))
        write(g + name + '.gdo', gridwork(cells, False))
    write(s + 'forecast.gdo', gridwork(FORECAST, False, version=2))
    write(g + 'forecast.gdw', gridwork(FORECAST, True, version=2))
    write(s + 'roadmap.dkw', deckster(ROADMAP, True))
    write(g + 'roadmap.dko', deckster(ROADMAP, False))
    write(s + 'keynote.dko', deckster(KEYNOTE, False, version=2, flags=0x0100))
    write(g + 'keynote.dkw', deckster(KEYNOTE, True, version=2, flags=0x0100))
