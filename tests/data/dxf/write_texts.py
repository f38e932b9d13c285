#!/usr/bin/python3
"""Writes texts into DXF files with ezdxf and prints how ezdxf reads each of them back.

Usage: write_texts.py ROWS.json OUTDIR

ROWS.json is a list of [release, entity, content]: release "R12", "R2000", "R2007" or
"R2018"; entity "TEXT" or "MTEXT"; content the TEXT's value or the MTEXT's content with its
formatting codes, as a program hands it to ezdxf. One file OUTDIR/<release>.dxf is written per
release, its entities in the order of the rows. Files before R2007 name ANSI_1254 as their code
page, so that Turkish letters are written as its bytes and only letters it lacks as escapes.

Prints a JSON list with ezdxf's reading of every row in the order given: a TEXT's value as
ezdxf reads it, an MTEXT's plain text (its codes read, line breaks as "\\n").
"""
import json
import os
import sys

import ezdxf


def main():
    rows = json.load(open(sys.argv[1], encoding="utf-8"))
    outdir = sys.argv[2]
    releases = []
    for release, _, _ in rows:
        if release not in releases:
            releases.append(release)
    readings = {}
    for release in releases:
        doc = ezdxf.new(release)
        if release in ("R12", "R2000"):
            doc.encoding = "cp1254"
        msp = doc.modelspace()
        for i, (r, entity, content) in enumerate(rows):
            if r != release:
                continue
            where = {"insert": (0, -5 * i)}
            if entity == "TEXT":
                msp.add_text(content, dxfattribs=where)
            else:
                msp.add_mtext(content, dxfattribs=where)
        path = os.path.join(outdir, release + ".dxf")
        doc.saveas(path)
        back = ezdxf.readfile(path)
        readings[release] = [
            e.dxf.text if e.dxftype() == "TEXT" else e.plain_text(fast=False)
            for e in back.modelspace()
        ]
    out = [readings[release].pop(0) for release, _, _ in rows]
    sys.stdout.reconfigure(encoding="utf-8")
    print(json.dumps(out))


if __name__ == "__main__":
    main()
