"""The quiz: its 21 levels, their question pools and every question's answer points.

Tour 1 asks for countries, tour 2 for capitals and big cities, tour 3 shows flags whose
answer is the country. Each tour walks the same seven maps, from the world's largest
countries to the small island states of Oceania, and pays more, with less time to think,
than the tour before.

Question numbers are fixed by the game: the flag questions are exactly 280..411 (the play
screen shows "img/flags/<number + 1>" for them), and a level's pool is one contiguous
range. So the tour-1 pools come first, the world-cities pool fills the rest up to 279,
the flags follow, and the remaining city pools come after question 411.
"""

import math

import geo

FLAG_FIRST = 280
FLAG_LAST = 411
MAX_QUESTIONS = 708
MIN_POOL = 7
MAX_ANSWERS = 255

# Level within a tour -> map number (see maps.MAPS) and region.
LEVEL_MAPS = [(1, None), (2, "europe"), (3, "north_america"), (4, "south_america"),
              (5, "asia"), (6, "africa"), (7, "oceania")]
REGION_WORDS = {None: "WORLD", "europe": "EUROPE", "north_america": "NORTH_AMERICA",
                "south_america": "SOUTH_AMERICA", "asia": "ASIA", "africa": "AFRICA",
                "oceania": "OCEANIA"}
TOUR_KINDS = ["COUNTRIES", "CITIES", "FLAGS"]

WORLD_COUNTRIES = 30      # the largest countries, tour 1, world map
WORLD_FLAGS = 20          # the most populous countries, tour 3, world map
FLAG_QUOTAS = {"europe": 25, "north_america": 16, "south_america": 11, "asia": 22,
               "africa": 25, "oceania": 13}
CITY_POOL_MAX = {"europe": 55, "north_america": 45, "south_america": 30, "asia": 60,
                 "africa": 60, "oceania": 25}
BIG_CITY = 250000
# Left out of the city questions: a capital whose status is disputed.
EXCLUDED_CITIES = {("IL", "Jerusalem")}

# Order of the cells within a segment: cell 5 last, so that in a segment that the
# country covers fully the cell-5 answer is the ninth of that segment's points.
CELL_ORDER = [1, 2, 3, 4, 6, 7, 8, 9, 5]


class QuizError(Exception):
    pass


class Question:
    def __init__(self, kind, subject, map_number, points, answer_id):
        self.kind = kind            # "country", "city" or "flag"
        self.subject = subject      # world.Country or world.City
        self.map_number = map_number
        self.points = points        # [(x, y)] in map units
        self.answer_id = answer_id


class Level:
    def __init__(self, index, map_number, category, questions):
        self.index = index
        self.map_number = map_number
        self.category = category
        self.questions = questions
        self.first = self.last = 0  # 1-based question numbers, set by layout()


def equal_area(geom):
    """The shape's area in square degrees of an equal-area cylinder (y = sin(lat))."""
    from shapely.ops import transform
    return transform(lambda x, y: (x, [math.degrees(math.sin(math.radians(v))) for v in y]),
                     geom).area


def _order_key(point):
    x, y = point
    return geo.segment_of(x, y), CELL_ORDER.index(geo.cell_of(x, y))


def _inside(value, low, high):
    return max(low, min(high, int(math.floor(value))))


def country_points(projection, shape, threshold=0.15):
    """Answer points of a country: one in each of the 81 cells that it covers by at least
    the threshold, or, when it covers none, its representative point; [] when it is not
    on the map."""
    on_map = projection.shape(shape).intersection(geo.map_box())
    if on_map.is_empty or on_map.area <= 0:
        return []
    points = []
    cell_area = geo.CELL_UNITS ** 2
    for row in range(9):
        for col in range(9):
            cell = geo.cell_box(row, col)
            if not on_map.intersects(cell):
                continue
            part = on_map.intersection(cell)
            if part.area >= threshold * cell_area:
                p = part.representative_point()
                x0, y0 = col * geo.CELL_UNITS, row * geo.CELL_UNITS
                points.append((_inside(p.x, x0, x0 + geo.CELL_UNITS - 1),
                               _inside(p.y, y0, y0 + geo.CELL_UNITS - 1)))
    if not points:
        p = on_map.representative_point()
        points.append((_inside(p.x, 0, geo.MAP_UNITS - 1), _inside(p.y, 0, geo.MAP_UNITS - 1)))
    points.sort(key=_order_key)
    return points


def city_point(projection, city):
    x, y = projection.point(city.lon, city.lat)
    if not (0 <= x < geo.MAP_UNITS and 0 <= y < geo.MAP_UNITS):
        return None
    return int(math.floor(x)), int(math.floor(y))


def city_region(world, city):
    # Russia counts as Europe, but its cities beyond the Urals lie on the Asia map.
    if city.country == "RU" and city.lon > 60:
        return "asia"
    return world.region_of.get(city.country)


class QuizBuilder:
    def __init__(self, world, maps):
        self.world = world
        self.maps = maps            # {number: (key, projection, region)}
        self.warnings = []

    def _projection(self, map_number):
        return self.maps[map_number][1]

    def _country_question(self, kind, country, map_number):
        points = country_points(self._projection(map_number), country.shape50)
        if not points:
            self.warnings.append(f"map {map_number}: {country.code} has no answer point")
            return None
        if len(points) > MAX_ANSWERS:
            raise QuizError(f"{country.code}: {len(points)} answer points")
        return Question(kind, country, map_number, points, f"{kind}:{country.code}")

    def _city_question(self, city, map_number):
        point = city_point(self._projection(map_number), city)
        if point is None:
            return None
        return Question("city", city, map_number, [point], f"city:{city.geo_id}")

    def _countries(self, region):
        return sorted((c for c in self.world.countries.values()
                       if region is None or c.region == region), key=lambda c: c.code)

    def _cities(self, region):
        out = []
        for city in self.world.cities:
            if city.country not in self.world.countries:
                continue
            if (city.country, city.names["en"]) in EXCLUDED_CITIES:
                continue
            if region is not None and city_region(self.world, city) != region:
                continue
            out.append(city)
        return out

    def _questions(self, items):
        return [q for q in items if q is not None]

    def tour_countries(self, map_number, region):
        countries = self._countries(region)
        if region is None:
            countries = sorted(countries, key=lambda c: (-equal_area(c.shape50), c.code))
            countries = countries[:WORLD_COUNTRIES]
        return self._questions(self._country_question("country", c, map_number)
                               for c in countries)

    def tour_cities(self, map_number, region, count=None):
        cities = self._cities(region)
        if region is None:
            chosen = sorted(cities, key=lambda c: (-c.population, c.geo_id))
        else:
            capitals = [c for c in cities if c.capital]
            big = [c for c in cities if not c.capital and c.population >= BIG_CITY]
            chosen = (sorted(capitals, key=lambda c: (-c.population, c.geo_id))
                      + sorted(big, key=lambda c: (-c.population, c.geo_id)))
            count = CITY_POOL_MAX[region]
        questions = []
        for city in chosen:
            if count is not None and len(questions) >= count:
                break
            q = self._city_question(city, map_number)
            if q is not None:
                questions.append(q)
        return questions

    def tour_flags(self, map_number, region, taken):
        countries = [c for c in self._countries(region)
                     if c.code != "GL" and c.code not in taken]
        countries.sort(key=lambda c: (-c.population, c.code))
        count = WORLD_FLAGS if region is None else FLAG_QUOTAS[region]
        questions = []
        for c in countries:
            if len(questions) >= count:
                break
            if c.shape50 is None:
                continue
            q = self._country_question("flag", c, map_number)
            if q is not None:
                questions.append(q)
        return questions

    def build(self):
        """The 21 levels with their pools laid out on the question numbers."""
        levels = [None] * 21
        for k, (map_number, region) in enumerate(LEVEL_MAPS):
            levels[k] = Level(k, map_number, f"COUNTRIES_{REGION_WORDS[region]}",
                              self.tour_countries(map_number, region))
        used = sum(len(levels[k].questions) for k in range(7))
        room = FLAG_FIRST - 1 - used
        if room < MIN_POOL:
            raise QuizError(f"tour 1 takes {used} questions; no room for the world cities")
        taken = set()
        for k, (map_number, region) in enumerate(LEVEL_MAPS):
            questions = self.tour_flags(map_number, region, taken)
            taken.update(q.subject.code for q in questions)
            levels[14 + k] = Level(14 + k, map_number, f"FLAGS_{REGION_WORDS[region]}",
                                   questions)
        for k, (map_number, region) in enumerate(LEVEL_MAPS):
            questions = self.tour_cities(map_number, region, room if region is None else None)
            levels[7 + k] = Level(7 + k, map_number, f"CITIES_{REGION_WORDS[region]}",
                                  questions)
        self.layout(levels)
        return levels

    @staticmethod
    def layout(levels):
        """Numbers the questions: tour 1, world cities, flags, the other city pools."""
        order = list(range(7)) + [7] + list(range(14, 21)) + list(range(8, 14))
        number = 1
        for index in order:
            level = levels[index]
            if index == 14 and number != FLAG_FIRST:
                raise QuizError(f"the flag questions start at {number}, not {FLAG_FIRST}")
            level.first = number
            number += len(level.questions)
            level.last = number - 1
            if index == 20 and level.last != FLAG_LAST:
                raise QuizError(f"the flag questions end at {level.last}, not {FLAG_LAST}")
            if len(level.questions) < MIN_POOL:
                raise QuizError(f"level {index + 1}: only {len(level.questions)} questions")
        if number - 1 > MAX_QUESTIONS:
            raise QuizError(f"{number - 1} questions; at most {MAX_QUESTIONS}")
        return order

    @staticmethod
    def numbered(levels):
        """[(number, question, level)] in question-number order."""
        out = []
        for level in levels:
            for i, q in enumerate(level.questions):
                out.append((level.first + i, q, level))
        out.sort(key=lambda t: t[0])
        return out
