"""Pictures for the window tests: a screenshot of the window (a binary PPM, as
xvfb_shoot in xvfb-lib.sh writes it) and a dump of the game's screen (a 640 x
480 TGA with a 256-colour palette), read into bytes that compare directly."""


def read_ppm(name):
    """(width, height, pixels): 3 bytes a pixel, row after row."""
    data = open(name, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit PPM"
    return int(fields[1]), int(fields[2]), data[at + 1:]


def read_tga(name):
    """(palette, pixels): the palette as 256 RGB triples, each 6-bit value
    widened to 8 bits as the window shows it ((v << 2) | (v >> 4)), and the
    640 x 480 palette indices, top row first."""
    data = open(name, "rb").read()
    assert len(data) == 307986, "the dump is not a 640 x 480 screen"
    palette = []
    for i in range(256):
        b, g, r = data[18 + 3 * i:21 + 3 * i]
        palette.append(bytes(c | (c >> 6) for c in (r, g, b)))
    return palette, data[18 + 768:]
