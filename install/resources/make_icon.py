#!/usr/bin/env python3
"""Draws the bootstrap's two icons (32 x 32, RGBA): the program icon
(install.png: a box with a disk going in) and the progress icon 984
(progress.png: a disk with an arrow down to a hard disk).
Usage: make_icon.py install.png progress.png"""
import struct
import sys
import zlib

W = H = 32
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)


def canvas():
    return [[CLEAR] * W for _ in range(H)]


def rect(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


def diskette(px, x0, y0):
    rect(px, x0, y0, x0 + 13, y0 + 13, BLACK)
    rect(px, x0 + 1, y0 + 1, x0 + 12, y0 + 12, (40, 60, 160, 255))
    rect(px, x0 + 4, y0 + 1, x0 + 10, y0 + 4, (200, 200, 200, 255))
    rect(px, x0 + 3, y0 + 7, x0 + 10, y0 + 12, (255, 255, 255, 255))


def arrow_down(px, x, y0, y1, c):
    rect(px, x - 1, y0, x + 1, y1 - 3, c)
    for i in range(4):
        rect(px, x - 3 + i, y1 - 3 + i, x + 3 - i, y1 - 3 + i, c)


def program_icon():
    px = canvas()
    rect(px, 3, 14, 28, 30, BLACK)
    rect(px, 4, 15, 27, 29, (190, 140, 70, 255))
    rect(px, 4, 15, 27, 17, (150, 100, 40, 255))
    diskette(px, 9, 1)
    return px


def progress_icon():
    px = canvas()
    diskette(px, 1, 1)
    arrow_down(px, 22, 2, 16, (0, 128, 0, 255))
    rect(px, 4, 20, 30, 29, BLACK)
    rect(px, 5, 21, 29, 28, (170, 170, 170, 255))
    rect(px, 24, 24, 27, 25, (0, 200, 0, 255))
    return px


def write_png(path, px):
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in px)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


write_png(sys.argv[1], program_icon())
write_png(sys.argv[2], progress_icon())
