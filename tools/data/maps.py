"""The quiz maps and their pictures.

Each map is a square of the map space of geo.py. Its picture "<m>" shows the whole map,
drawn from Natural Earth's 1:110m shapes; its nine segment pictures "<m>/<s>" show one
ninth each at three times the scale, drawn from the 1:50m shapes. Land is drawn in five
pastel colours so that neighbours differ; land outside the map's region is grey, so
that the region the level asks about stands out.
"""

from PIL import Image, ImageDraw
from shapely.geometry import MultiPolygon, Polygon, box
from shapely.strtree import STRtree

import geo

# number: (key, projection, region of the highlighted countries or None for all)
MAPS = {
    1: ("world", geo.Cylindrical(11.0, 84.0, -58.0, "gall"), None),
    2: ("europe", geo.Azimuthal(14.0, 52.0, 2450), "europe"),
    3: ("north_america", geo.Azimuthal(-93.0, 38.0, 4350), "north_america"),
    4: ("south_america", geo.Azimuthal(-60.0, -22.0, 3900), "south_america"),
    5: ("asia", geo.Azimuthal(88.0, 27.0, 5200), "asia"),
    6: ("africa", geo.Azimuthal(17.0, 2.0, 4600), "africa"),
    7: ("oceania", geo.Azimuthal(160.0, -17.0, 4500), "oceania"),
}

# Countries of another region that a region's map colours in all the same: the Asia
# map's city questions reach across Siberia.
ALSO_SHOWN = {"asia": {"RU"}}

SEA = (156, 201, 234)
LAND = [(243, 231, 169), (205, 228, 165), (246, 205, 163), (226, 204, 229), (244, 184, 178)]
OTHER_LAND = (219, 214, 203)
LINE = (92, 82, 72)
SUPERSAMPLE = 4
# A country whose largest part is smaller than this many pixels is drawn as dots.
DOT_BELOW = 2.5


def palette():
    """The fixed palette of every map picture: base colours and their edge blends."""
    base = [SEA, OTHER_LAND, LINE] + LAND
    colours = list(base)

    def mix(a, b, t):
        return tuple(round(a[i] * (1 - t) + b[i] * t) for i in range(3))

    for c in [SEA, OTHER_LAND] + LAND:
        for t in (0.25, 0.5, 0.75):
            colours.append(mix(c, LINE, t))
    for c in [OTHER_LAND] + LAND:
        colours.append(mix(c, SEA, 0.5))
    out = []
    for c in colours:
        if c not in out:
            out.append(c)
    return out


def _polygons(geom):
    if geom is None or geom.is_empty:
        return []
    if isinstance(geom, Polygon):
        return [geom]
    if isinstance(geom, MultiPolygon):
        return list(geom.geoms)
    return [p for g in getattr(geom, "geoms", []) for p in _polygons(g)]


def colour_classes(world):
    """{code: 0..4}: a greedy colouring of the countries so that neighbours differ."""
    codes = sorted(world.shapes50, key=lambda c: (-world.shapes50[c].area, c))
    shapes = [world.shapes50[c].buffer(0.05) for c in codes]
    tree = STRtree(shapes)
    index = {id(s): i for i, s in enumerate(shapes)}
    colour = {}
    for i, code in enumerate(codes):
        used = set()
        for other in tree.query(shapes[i]):
            j = other if isinstance(other, int) else index[id(other)]
            if j != i and codes[j] in colour and shapes[i].intersects(shapes[j]):
                used.add(colour[codes[j]])
        colour[code] = next((k for k in range(len(LAND)) if k not in used), i % len(LAND))
    return colour


class MapArt:
    """The projected shapes of one map, ready to be drawn at any size."""

    def __init__(self, world, number, colours):
        self.number = number
        self.key, self.projection, self.region = MAPS[number]
        self.world = world
        self.colours = colours
        window = geo.map_box(margin=geo.MAP_UNITS * 0.05)
        self.layers = {}
        # The coarse whole maps borrow the fine shapes of what the coarse data leaves out
        # (small island states, microstates), which are then drawn as dots.
        coarse = dict(world.shapes50)
        coarse.update(world.shapes110)
        for name, shapes in (("110m", coarse), ("50m", world.shapes50)):
            layer = []
            for code in sorted(shapes):
                if code == "AQ" and self.region is not None:
                    continue
                projected = self.projection.shape(shapes[code])
                projected = projected.intersection(window)
                polys = _polygons(projected)
                if polys:
                    layer.append((code, polys))
            self.layers[name] = layer

    def fill(self, code):
        highlighted = (self.region is None or self.world.region_of.get(code) == self.region
                       or code in ALSO_SHOWN.get(self.region, ()))
        if code in ("AQ",) or not highlighted:
            return OTHER_LAND
        return LAND[self.colours.get(code, 0)]

    def render(self, size, segment=None):
        """The picture of the whole map (segment None) or of segment 1..9, size x size."""
        if segment is None:
            x0 = y0 = 0.0
            span = float(geo.MAP_UNITS)
            layer = self.layers["110m"]
        else:
            row, col = divmod(segment - 1, 3)
            x0, y0 = col * geo.SEGMENT_UNITS, row * geo.SEGMENT_UNITS
            span = float(geo.SEGMENT_UNITS)
            layer = self.layers["50m"]
        big = size * SUPERSAMPLE
        scale = big / span
        image = Image.new("RGB", (big, big), SEA)
        draw = ImageDraw.Draw(image)
        view = box(x0 - span * 0.02, y0 - span * 0.02, x0 + span * 1.02, y0 + span * 1.02)
        line = round(SUPERSAMPLE * (0.5 + size / 360))

        def pixels(coords):
            return [((x - x0) * scale, (y - y0) * scale) for x, y in coords]

        visible, dots = [], []
        tiny = DOT_BELOW * SUPERSAMPLE / scale
        for code, polys in layer:
            parts = [p for p in polys if p.intersects(view)]
            if not parts:
                continue
            largest = max(max(p.bounds[2] - p.bounds[0], p.bounds[3] - p.bounds[1])
                          for p in polys)
            if largest < tiny:
                # A quiz country of the region too small to see: each of its islands is
                # a dot. (The world map's levels ask only for large countries.)
                if self.region is not None and code in self.world.countries \
                        and self.world.region_of.get(code) == self.region:
                    dots.append((code, parts))
            else:
                visible.append((code, parts))
        for code, parts in visible:
            for p in parts:
                draw.polygon(pixels(p.exterior.coords), fill=self.fill(code))
                for hole in p.interiors:
                    draw.polygon(pixels(hole.coords), fill=SEA)
        for code, parts in visible:
            for p in parts:
                for ring in [p.exterior, *p.interiors]:
                    draw.line(pixels(ring.coords), fill=LINE, width=line, joint="curve")
        radius = SUPERSAMPLE * (1.0 + size / 360)
        for code, parts in dots:
            for p in parts:
                (cx, cy), = pixels([p.centroid.coords[0]])
                draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius),
                             fill=self.fill(code), outline=LINE, width=line)
        image = image.resize((size, size), Image.BOX)
        pal = Image.new("P", (1, 1))
        flat = [v for c in palette() for v in c]
        pal.putpalette(flat + [0] * (768 - len(flat)))
        return image.quantize(palette=pal, dither=Image.Dither.NONE)
