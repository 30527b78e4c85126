"""Map projections and the quiz's map space.

A map is a square of MAP_UNITS x MAP_UNITS units: the coordinate space of points.bin,
in which a segment is MAP_UNITS / 3 units and a cell MAP_UNITS / 9 units wide. Every map
has one projection that takes longitude/latitude in degrees to that space; y grows
downward, as on the screen.
"""

import math

import numpy as np
from shapely.geometry import box
from shapely.ops import transform, unary_union

MAP_UNITS = 1440
SEGMENT_UNITS = MAP_UNITS // 3
CELL_UNITS = MAP_UNITS // 9
EARTH_RADIUS_KM = 6371.0


def wrap_lon(geom, centre_lon):
    """The shape with every part moved by whole turns into centre_lon - 180 .. + 180."""
    parts = []
    for k in (-1, 0, 1):
        window = box(centre_lon - 180 - 360 * k, -90, centre_lon + 180 - 360 * k, 90)
        piece = geom.intersection(window)
        if not piece.is_empty:
            parts.append(transform(lambda x, y, k=k: (np.asarray(x) + 360 * k, y), piece))
    return unary_union(parts) if parts else geom.intersection(box(0, 0, 0, 0))


def _mercator_y(phi):
    return np.log(np.tan(math.pi / 4 + phi / 2))


def _gall_y(phi):
    return (1 + math.sqrt(2) / 2) * np.tan(phi / 2)


def _miller_y(phi):
    return 1.25 * np.log(np.tan(math.pi / 4 + 0.4 * phi))


CYLINDERS = {"mercator": _mercator_y, "gall": _gall_y, "miller": _miller_y}


class Cylindrical:
    """The world: all 360 degrees of longitude around a meridian, and the latitudes
    lat_south..lat_north stretched to the square (the polar seas are left out)."""

    def __init__(self, centre_lon, lat_north, lat_south, kind="gall"):
        self.centre_lon = centre_lon
        self.lat_north = lat_north
        self.lat_south = lat_south
        self.y_of = CYLINDERS[kind]
        self.y_top = float(self.y_of(math.radians(lat_north)))
        self.y_bottom = float(self.y_of(math.radians(lat_south)))

    def _xy(self, lon, lat):
        lon = np.asarray(lon, dtype=float)
        lat = np.clip(np.asarray(lat, dtype=float), -89.9, 89.9)
        x = (lon - self.centre_lon + 180) / 360 * MAP_UNITS
        y = (self.y_top - self.y_of(np.radians(lat))) / (self.y_top - self.y_bottom)
        return x, y * MAP_UNITS

    def point(self, lon, lat):
        lon = (lon - self.centre_lon + 180) % 360 + self.centre_lon - 180
        x, y = self._xy(lon, lat)
        return float(x), float(y)

    def shape(self, geom):
        geom = wrap_lon(geom, self.centre_lon)
        geom = geom.intersection(box(self.centre_lon - 180, self.lat_south - 3,
                                     self.centre_lon + 180, self.lat_north + 3))
        return _valid(transform(self._xy, geom))


class Azimuthal:
    """A region: Lambert azimuthal equal-area around a centre, a square of half_km."""

    def __init__(self, centre_lon, centre_lat, half_km, reach_deg=100):
        self.centre_lon = centre_lon
        self.lat0 = math.radians(centre_lat)
        self.half_km = half_km
        self.reach = reach_deg

    def _xy(self, lon, lat):
        lam = np.radians(np.asarray(lon, dtype=float) - self.centre_lon)
        phi = np.radians(np.asarray(lat, dtype=float))
        s0, c0 = math.sin(self.lat0), math.cos(self.lat0)
        denom = 1 + s0 * np.sin(phi) + c0 * np.cos(phi) * np.cos(lam)
        k = np.sqrt(2 / np.maximum(denom, 1e-9))
        x = EARTH_RADIUS_KM * k * np.cos(phi) * np.sin(lam)
        y = EARTH_RADIUS_KM * k * (c0 * np.sin(phi) - s0 * np.cos(phi) * np.cos(lam))
        scale = MAP_UNITS / (2 * self.half_km)
        return (x + self.half_km) * scale, (self.half_km - y) * scale

    def point(self, lon, lat):
        lon = (lon - self.centre_lon + 180) % 360 + self.centre_lon - 180
        x, y = self._xy(lon, lat)
        return float(x), float(y)

    def shape(self, geom):
        geom = wrap_lon(geom, self.centre_lon)
        # Far parts of the globe would fold over the map; they are never on it.
        geom = geom.intersection(box(self.centre_lon - self.reach, -89.9,
                                     self.centre_lon + self.reach, 89.9))
        return _valid(transform(self._xy, geom))


def _valid(geom):
    return geom if geom.is_valid else geom.buffer(0)


def map_box(margin=0.0):
    return box(-margin, -margin, MAP_UNITS + margin, MAP_UNITS + margin)


def cell_box(row, col):
    """Cell (row, col) of the 9 x 9 grid of the whole map."""
    return box(col * CELL_UNITS, row * CELL_UNITS, (col + 1) * CELL_UNITS,
               (row + 1) * CELL_UNITS)


def segment_of(x, y):
    return (y // SEGMENT_UNITS) * 3 + (x // SEGMENT_UNITS) + 1


def cell_of(x, y):
    c = SEGMENT_UNITS // 3
    return ((y % SEGMENT_UNITS) // c) * 3 + ((x % SEGMENT_UNITS) // c) + 1
