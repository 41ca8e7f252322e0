#!/usr/bin/env python3
"""Draws the translator's two icons (32 x 32, RGBA): the program icon
(convdesk.png: a green grid page and a blue slide page joined by an arrow) and
the prompt icon of the run's questions (prompt.png: a yellow sign with an
exclamation mark). Usage: make_icon.py convdesk.png prompt.png"""
import struct
import sys
import zlib

W = H = 32
CLEAR = (0, 0, 0, 0)
px = [[CLEAR] * W for _ in range(H)]


def rect(x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


def sheet(x0, y0, x1, y1, ink):
    rect(x0, y0, x1, y1, (0, 0, 0, 255))
    rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, (255, 255, 255, 255))
    rect(x0 + 2, y0 + 2, x1 - 2, y0 + 3, ink)


def grid_page():
    sheet(1, 1, 16, 20, (0, 128, 0, 255))
    for y in range(6, 19, 3):
        rect(3, y, 14, y, (0, 128, 0, 255))
    for x in range(3, 15, 4):
        rect(x, 6, x, 18, (0, 128, 0, 255))


def slide_page():
    sheet(15, 11, 30, 30, (0, 0, 170, 255))
    rect(18, 17, 27, 26, (170, 190, 255, 255))
    rect(20, 19, 25, 20, (0, 0, 170, 255))
    rect(20, 22, 23, 23, (0, 0, 170, 255))


def arrow():
    red = (200, 0, 0, 255)
    rect(8, 24, 11, 26, red)
    for i in range(4):
        rect(12 + i, 22 + i, 12 + i, 28 - i, red)


def prompt_sign():
    for y in range(3, 29):
        half = (y - 3) * 13 // 26
        rect(15 - half, y, 16 + half, y, (0, 0, 0, 255))
        if 5 < y < 28 and half > 1:
            rect(16 - half, y, 15 + half, y, (255, 210, 0, 255))
    rect(15, 10, 16, 21, (0, 0, 0, 255))
    rect(15, 24, 16, 25, (0, 0, 0, 255))


def clear():
    for row in px:
        for x in range(W):
            row[x] = CLEAR


def encode():
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


program_out = sys.argv[1] if len(sys.argv) > 1 else "convdesk.png"
prompt_out = sys.argv[2] if len(sys.argv) > 2 else "prompt.png"
grid_page()
slide_page()
arrow()
with open(program_out, "wb") as f:
    f.write(encode())
clear()
prompt_sign()
with open(prompt_out, "wb") as f:
    f.write(encode())
