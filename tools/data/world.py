"""The quiz's view of the world: countries and cities with names in the five languages.

Built from the sources of sources.py. A country here is a UN member state (or the Holy
See, or Greenland) that Natural Earth draws; a city is a GeoNames place whose name CLDR
gives in every language (a time-zone city) or that city_names.py names.
"""

import math
import unicodedata

from shapely.ops import unary_union

import city_names
import sources

# UN member states, ISO 3166-1 alpha-2.
UN_MEMBERS = set("""
AD AE AF AG AL AM AO AR AT AU AZ BA BB BD BE BF BG BH BI BJ BN BO BR BS BT BW BY BZ CA CD
CF CG CH CI CL CM CN CO CR CU CV CY CZ DE DJ DK DM DO DZ EC EE EG ER ES ET FI FJ FM FR GA
GB GD GE GH GM GN GQ GR GT GW GY HN HR HT HU ID IE IL IN IQ IR IS IT JM JO JP KE KG KH KI
KM KN KP KR KW KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MG MH MK ML MM MN MR MT MU
MV MW MX MY MZ NA NE NG NI NL NO NP NR NZ OM PA PE PG PH PK PL PT PW PY QA RO RS RU RW SA
SB SC SD SE SG SI SK SL SM SN SO SR SS ST SV SY SZ TD TG TH TJ TL TM TN TO TR TT TV TZ UA
UG US UY UZ VC VE VN VU WS YE ZA ZM ZW
""".split())
QUIZ_COUNTRIES = UN_MEMBERS | {"VA", "GL"}

# Natural Earth shapes without an ISO code: the code they are drawn (and, for a quiz
# country, answered) under.
MERGED_SHAPES = {"N. Cyprus": "CY", "Somaliland": "SO", "Kosovo": "XK"}

# Where CLDR's standard name reads awkwardly in a question, the short form of CLDR
# ("short") or the first name of i18n-iso-countries ("i18n") is taken instead.
NAME_FORMS = {
    "en": {"CD": "i18n", "CG": "i18n", "MM": "short"},
    "de": {},
    "fr": {"CD": "i18n", "CG": "i18n"},
    "es": {"CG": "i18n"},
    "ru": {"CD": "i18n", "CG": "i18n", "US": "short"},
}

# Names with a word wider than the question box of the smallest screen (200 pixels of the
# game font at 240x320, tools/data/check_look.py), also within a city question's
# parentheses: the shorter form each language uses as well.
FITTED_NAMES = {
    "fr": {"KN": "Saint-Kitts-et-Nevis", "PG": "Papouasie-N.-Guinée"},
    "ru": {"CF": "ЦАР"},
}

# M.49 groups of the game's regions.
REGIONS = {
    "europe": ["150"],
    "asia": ["142"],
    "africa": ["002"],
    "north_america": ["021", "013", "029"],
    "south_america": ["005"],
    "oceania": ["009"],
}


def tidy(text, lang):
    # Soft hyphens and other invisible format characters (CLDR writes "Reyk-ja-vík" with
    # them) have no glyph in a bitmap font.
    text = "".join(c for c in text if unicodedata.category(c) != "Cf")
    text = text.replace("\u2019", "'")
    if lang == "en":
        text = text.replace(" & ", " and ")
    return text


class Country:
    def __init__(self, code, names, region, shape50, shape110, population):
        self.code = code
        self.population = population
        self.names = names          # {lang: name}
        self.region = region        # key of REGIONS
        self.shape50 = shape50      # lon/lat, 1:50m
        self.shape110 = shape110    # lon/lat, 1:110m, None when too small for it

    def __repr__(self):
        return f"Country({self.code})"


class City:
    def __init__(self, geo_id, names, country, lon, lat, population, capital):
        self.geo_id = geo_id
        self.names = names
        self.country = country
        self.lon = lon
        self.lat = lat
        self.population = population
        self.capital = capital

    def __repr__(self):
        return f"City({self.names['en']}, {self.country})"


def _distance_km(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    c = (math.sin(p1) * math.sin(p2)
         + math.cos(p1) * math.cos(p2) * math.cos(math.radians(lon2 - lon1)))
    return 6371.0 * math.acos(max(-1.0, min(1.0, c)))


class World:
    def __init__(self):
        numeric = sources.iso_numeric_to_alpha2()
        self.shapes50 = self._shapes(sources.load_countries("50m"), numeric)
        self.shapes110 = self._shapes(sources.load_countries("110m"), numeric)
        groups = sources.cldr_containment()
        region_of = {}
        for region, codes in REGIONS.items():
            for code in codes:
                for member in sources.region_members(code, groups):
                    region_of[member] = region
        self.region_of = region_of
        cldr = {lang: sources.cldr_territory_names(lang) for lang in sources.LANGUAGES}
        i18n = {lang: sources.i18n_country_names(lang) for lang in sources.LANGUAGES}
        self.country_names = {}
        for lang in sources.LANGUAGES:
            names, short = cldr[lang]
            table = {}
            for code in names:
                form = NAME_FORMS[lang].get(code)
                if form == "short":
                    text = short[code]
                elif form == "i18n":
                    text = i18n[lang][code][0]
                else:
                    text = names[code]
                table[code] = FITTED_NAMES.get(lang, {}).get(code, tidy(text, lang))
            self.country_names[lang] = table
        populations = sources.cldr_populations()
        self.countries = {}
        for code in sorted(QUIZ_COUNTRIES):
            if code not in self.shapes50:
                continue    # too small for Natural Earth's 1:50m (Tuvalu)
            self.countries[code] = Country(
                code, {lang: self.country_names[lang][code] for lang in sources.LANGUAGES},
                region_of[code], self.shapes50[code], self.shapes110.get(code),
                populations.get(code, 0))
        self.cities = self._cities()

    @staticmethod
    def _shapes(raw, numeric):
        """{key: lon/lat shape}: ISO alpha-2 codes where known, merged answer shapes."""
        out = {}
        for key, (name, geom) in raw.items():
            code = numeric.get(key) or MERGED_SHAPES.get(key) or key
            out[code] = unary_union([out[code], geom]) if code in out else geom
        return out

    def _cities(self):
        raw = sources.load_cities()
        aliases = sources.cldr_zone_aliases()
        exemplars = {lang: sources.cldr_exemplar_cities(lang) for lang in sources.LANGUAGES}
        by_canon = {}
        for lang, table in exemplars.items():
            for zone, name in table.items():
                by_canon.setdefault(aliases.get(zone, zone), {})[lang] = name

        def zone_names(zone):
            """Names by language, and the languages that CLDR names explicitly."""
            names = dict(by_canon.get(aliases.get(zone, zone), {}))
            explicit = set(names)
            names.setdefault("en", zone.split("/")[-1].replace("_", " "))
            for lang in sources.LANGUAGES:
                names.setdefault(lang, names["en"])
            return names, explicit

        by_country = {}
        for c in raw:
            by_country.setdefault(c["country"], []).append(c)
        named = {}
        for country, lat, lon, zone in sources.zone_tab():
            names, explicit = zone_names(zone)
            folded = {sources.fold(n) for n in names.values()}
            near = [c for c in by_country.get(country, [])
                    if _distance_km(lat, lon, c["lat"], c["lon"]) < 60
                    and (sources.fold(c["name"]) in folded
                         or (c["altName"] and sources.fold(c["altName"]) in folded))]
            if near:
                best = max(near, key=lambda c: (c["featureCode"] == "PPLC", c["population"]))
                # A name that CLDR only derives from the zone id ("Sao Paulo") is taken
                # with GeoNames' spelling when the two agree but for accents.
                spelled = {}
                for lang in sources.LANGUAGES:
                    name = names[lang]
                    if lang not in explicit and sources.fold(best["name"]) == sources.fold(name):
                        name = best["name"]
                    spelled[lang] = tidy(name, lang)
                key = (best["country"], best["name"])
                named[best["cityId"]] = (dict(zip(sources.LANGUAGES, city_names.NAMES[key]))
                                         if key in city_names.NAMES else spelled)
        for c in raw:
            key = (c["country"], c["name"])
            if key in city_names.NAMES and c["cityId"] not in named:
                if c["featureCode"] != "PPLC" and any(
                        d["featureCode"] == "PPLC" and (d["country"], d["name"]) == key
                        for d in by_country[c["country"]]):
                    continue
                named[c["cityId"]] = dict(zip(sources.LANGUAGES, city_names.NAMES[key]))
        cities = []
        seen = set()
        for c in sorted(raw, key=lambda c: (-(c["featureCode"] == "PPLC"), -c["population"],
                                            c["cityId"])):
            if c["cityId"] not in named:
                continue
            key = (c["country"], named[c["cityId"]]["en"])
            if key in seen:
                continue    # one city for one name: GeoNames has duplicates
            seen.add(key)
            cities.append(City(c["cityId"], named[c["cityId"]], c["country"], c["lon"],
                               c["lat"], c["population"], c["featureCode"] == "PPLC"))
        cities.sort(key=lambda c: c.geo_id)
        return cities
