#!/usr/bin/python3
"""Reads an animated GIF with Pillow, a decoder of its own, and compares each frame as a
viewer composes it with the recorder's PNG of that frame, scaled to 640x480 by repeating
the page row under each picture row's centre. Prints one line:
frames=N recorded=M duration_ms=T loop=L size=WxH mismatched=K first_mismatch=I
(I is 0 when every frame matches, else the first frame number that does not)."""
import os
import sys

from PIL import Image


def main(gif_path, record_dir):
    gif = Image.open(gif_path)
    width, height = gif.size
    source_rows = [(2 * row + 1) * 350 // (2 * height) for row in range(height)]
    recorded = 0
    while os.path.exists(os.path.join(record_dir, "frame-%06d.png" % (recorded + 1))):
        recorded += 1
    duration = 0
    mismatched = 0
    first = 0
    for n in range(gif.n_frames):
        gif.seek(n)
        duration += gif.info.get("duration", 0)
        shown = gif.convert("RGB")
        path = os.path.join(record_dir, "frame-%06d.png" % (n + 1))
        if not os.path.exists(path):
            continue
        page = Image.open(path).convert("RGB")
        rows = page.tobytes()
        expected = b"".join(rows[r * 640 * 3:(r + 1) * 640 * 3] for r in source_rows)
        if (width, height) != (640, 480) or shown.tobytes() != expected:
            mismatched += 1
            first = first or n + 1
    print("frames=%d recorded=%d duration_ms=%d loop=%s size=%dx%d mismatched=%d first_mismatch=%d"
          % (gif.n_frames, recorded, duration, gif.info.get("loop"), width, height, mismatched, first))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
