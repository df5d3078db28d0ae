"""Helpers for readers_test.sh that need Pillow or byte arithmetic."""
import sys

from PIL import Image


def rgba(path):
    with Image.open(path) as image:
        return image.convert("RGBA").tobytes()


def swap_pairs(data):
    swapped = bytearray(data)
    swapped[0::2], swapped[1::2] = data[1::2], data[0::2]
    return bytes(swapped)


def main(command, *args):
    if command == "same":
        return rgba(args[0]) == rgba(args[1])
    if command == "swap-into-igb":
        bmp, igb, offset = args[0], args[1], int(args[2])
        data = open(bmp, "rb").read()
        texels = data[int.from_bytes(data[10:14], "little"):]
        with open("/dev/urandom", "rb") as noise:
            data = noise.read(offset) + swap_pairs(texels) + noise.read(1000)
        open(igb, "wb").write(data)
        return True
    if command == "levels-changed":
        before, after, dds, fmt = open(args[0], "rb").read(), open(args[1], "rb").read(), \
            open(args[2], "rb").read(), args[3]
        fields = [int(f) for f in args[4:]]
        block = 8 if fmt == "dxt1" else 16
        expected = bytearray(before)
        position = 128
        for k in range(0, len(fields), 3):
            width, height, offset = fields[k:k + 3]
            size = max(1, width // 4) * max(1, height // 4) * block
            expected[offset:offset + size] = dds[position:position + size]
            position += size
        changed = sum(1 for a, b in zip(before, after) if a != b)
        print(f"  {changed} IGB bytes changed", file=sys.stderr)
        return bytes(expected) == after and changed > 0
    raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    sys.exit(0 if main(*sys.argv[1:]) else 1)
