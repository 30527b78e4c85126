"""Texts of the quiz in the five languages, besides the place names of the sources.

Each level's category key K (B<n>_CAT of levels.dat) names two texts: K itself, the
task that the level intro shows, and K_THEME, the theme that the level map's hint shows
above the map's name MAP_<m>.
"""

MAP_NAMES = {
    "en": ["World", "Europe", "North America", "South America", "Asia", "Africa", "Oceania"],
    "de": ["Welt", "Europa", "Nordamerika", "Südamerika", "Asien", "Afrika", "Ozeanien"],
    "fr": ["Monde", "Europe", "Amérique du Nord", "Amérique du Sud", "Asie", "Afrique",
           "Océanie"],
    "es": ["Mundo", "Europa", "América del Norte", "América del Sur", "Asia", "África",
           "Oceanía"],
    "ru": ["Мир", "Европа", "Северная Америка", "Южная Америка", "Азия", "Африка", "Океания"],
}

# "Of <region>" in each language, in the order of MAP_NAMES[1:].
REGION_OF = {
    "en": ["Europe", "North America", "South America", "Asia", "Africa", "Oceania"],
    "de": ["Europas", "Nordamerikas", "Südamerikas", "Asiens", "Afrikas", "Ozeaniens"],
    "fr": ["d'Europe", "d'Amérique du Nord", "d'Amérique du Sud", "d'Asie", "d'Afrique",
           "d'Océanie"],
    "es": ["de Europa", "de Norteamérica", "de América del Sur", "de Asia", "de África",
           "de Oceanía"],
    "ru": ["Европы", "Северной Америки", "Южной Америки", "Азии", "Африки", "Океании"],
}

# kind: (world theme, world task, region theme, region task); {of} is REGION_OF.
TEMPLATES = {
    "en": {
        "COUNTRIES": ("The largest countries",
                      "Find the largest countries of the world on the map.",
                      "Countries of {of}", "Find the countries of {of} on the map."),
        "CITIES": ("The biggest cities", "Find the biggest cities of the world on the map.",
                   "Cities of {of}", "Find the capitals and big cities of {of}."),
        "FLAGS": ("Flags of the world",
                  "Whose flag is this? Show the country on the map of the world.",
                  "Flags of {of}", "Whose flag is this? Show the country on the map."),
    },
    "de": {
        "COUNTRIES": ("Die größten Länder", "Finde die größten Länder der Welt auf der Karte.",
                      "Länder {of}", "Finde die Länder {of} auf der Karte."),
        "CITIES": ("Die größten Städte", "Finde die größten Städte der Welt auf der Karte.",
                   "Städte {of}", "Finde die Hauptstädte und großen Städte {of}."),
        "FLAGS": ("Flaggen der Welt",
                  "Wessen Flagge ist das? Zeige das Land auf der Weltkarte.",
                  "Flaggen {of}", "Wessen Flagge ist das? Zeige das Land auf der Karte."),
    },
    "fr": {
        "COUNTRIES": ("Les plus grands pays",
                      "Trouve les plus grands pays du monde sur la carte.",
                      "Pays {of}", "Trouve les pays {of} sur la carte."),
        "CITIES": ("Les plus grandes villes",
                   "Trouve les plus grandes villes du monde sur la carte.",
                   "Villes {of}", "Trouve les capitales et les grandes villes {of}."),
        "FLAGS": ("Drapeaux du monde",
                  "À qui est ce drapeau ? Montre le pays sur la carte du monde.",
                  "Drapeaux {of}", "À qui est ce drapeau ? Montre le pays sur la carte."),
    },
    "es": {
        "COUNTRIES": ("Los países más grandes",
                      "Encuentra los países más grandes del mundo en el mapa.",
                      "Países {of}", "Encuentra los países {of} en el mapa."),
        "CITIES": ("Las ciudades más grandes",
                   "Encuentra las ciudades más grandes del mundo en el mapa.",
                   "Ciudades {of}", "Encuentra las capitales y grandes ciudades {of}."),
        "FLAGS": ("Banderas del mundo",
                  "¿De quién es esta bandera? Señala el país en el mapa del mundo.",
                  "Banderas {of}", "¿De quién es esta bandera? Señala el país en el mapa."),
    },
    "ru": {
        "COUNTRIES": ("Крупнейшие страны", "Найди крупнейшие страны мира на карте.",
                      "Страны {of}", "Найди страны {of} на карте."),
        "CITIES": ("Крупнейшие города", "Найди крупнейшие города мира на карте.",
                   "Города {of}", "Найди столицы и крупные города {of}."),
        "FLAGS": ("Флаги мира", "Чей это флаг? Покажи страну на карте мира.",
                  "Флаги {of}", "Чей это флаг? Покажи страну на карте."),
    },
}


def category_texts(lang, kind, region_index):
    """(theme, task) of a category; region_index 0 is the world, 1..6 the regions."""
    world_theme, world_task, theme, task = TEMPLATES[lang][kind]
    if region_index == 0:
        return world_theme, world_task
    of = REGION_OF[lang][region_index - 1]
    return theme.format(of=of), task.format(of=of)


def city_question(city_name, country_name):
    """A city question's text: the city, and its country unless the names agree."""
    if city_name.casefold() == country_name.casefold() or \
            city_name.casefold().startswith(country_name.casefold() + " "):
        return city_name
    return f"{city_name} ({country_name})"
