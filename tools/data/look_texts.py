"""The game's UI texts in five languages, the language list, the link table,
the resolution files and the vendor-link switch.

Texts are GUI mark-up: tags in angle brackets, tokens only as attribute values
(<TOKEN TOKEN=%X%>, <IMG SRC=%X%>), a literal less-than sign as &lt;.
"""

import os
import struct

from look_lib import write_utf_table, write_byte_table, write_bytes, RESOLUTIONS

LANGS = ["en", "de", "fr", "es", "ru"]
LANG_NAMES = ["English", "Deutsch", "Français", "Español", "Русский"]

VENDOR_URL = "http://mundoro.example.org"

ATTRIBUTION = [
    "Map data: Natural Earth (public domain). Places and coordinates: GeoNames, CC BY 4.0. "
    "Place names: Unicode CLDR. Flags: iso-flags-png (public domain). Glyphs: DejaVu fonts.",
    "Kartendaten: Natural Earth (gemeinfrei). Orte und Koordinaten: GeoNames, CC BY 4.0. "
    "Ortsnamen: Unicode CLDR. Flaggen: iso-flags-png (gemeinfrei). Schrift: DejaVu.",
    "Données cartographiques : Natural Earth (domaine public). Lieux et coordonnées : GeoNames, CC BY 4.0. "
    "Noms de lieux : Unicode CLDR. Drapeaux : iso-flags-png (domaine public). Police : DejaVu.",
    "Datos de mapas: Natural Earth (dominio público). Lugares y coordenadas: GeoNames, CC BY 4.0. "
    "Nombres de lugares: Unicode CLDR. Banderas: iso-flags-png (dominio público). Letra: DejaVu.",
    "Картографические данные: Natural Earth (общественное достояние). Места и координаты: GeoNames, CC BY 4.0. "
    "Названия мест: Unicode CLDR. Флаги: iso-flags-png (общественное достояние). Шрифт: DejaVu.",
]

# key -> [en, de, fr, es, ru]
UI = {
    # main menu
    "CONTINUE": ["Continue", "Weiterspielen", "Continuer", "Continuar", "Продолжить"],
    "GAME": ["New game", "Neues Spiel", "Nouvelle partie", "Nueva partida", "Новая игра"],
    "SETTINGS": ["Settings", "Einstellungen", "Réglages", "Ajustes", "Настройки"],
    "HIGHSCORES": ["High scores", "Bestenliste", "Meilleurs scores", "Récords", "Рекорды"],
    "WORLD_HIGHSCORES": ["World scores", "Weltrangliste", "Scores mondiaux", "Récords mundiales",
                         "Мировые рекорды"],
    "IQ": ["Progress", "Fortschritt", "Progrès", "Progreso", "Прогресс"],
    "HELP": ["Help", "Hilfe", "Aide", "Ayuda", "Помощь"],
    "MORE_GAMES": ["More games", "Weitere Spiele", "Autres jeux", "Más juegos", "Другие игры"],
    "ABOUT": ["About", "Über das Spiel", "À propos", "Acerca de", "Об игре"],
    "EXIT": ["Exit", "Beenden", "Quitter", "Salir", "Выход"],
    # soft keys
    "OK": ["OK", "OK", "OK", "OK", "OK"],
    " OK ": ["OK", "OK", "OK", "OK", "OK"],
    "BACK": ["Back", "Zurück", "Retour", "Atrás", "Назад"],
    "YES": ["Yes", "Ja", "Oui", "Sí", "Да"],
    "NO": ["No", "Nein", "Non", "No", "Нет"],
    "DOWN": ["Down", "Weiter", "Suite", "Bajar", "Далее"],
    "START": ["Start", "Los", "Jouer", "Empezar", "Старт"],
    "SITE": ["Website", "Webseite", "Site web", "Sitio web", "Сайт"],
    "CANCEL": ["Cancel", "Abbrechen", "Annuler", "Cancelar", "Отмена"],
    "NEW_GAME": ["New", "Neu", "Nouvelle", "Nueva", "Новая"],
    "REFRESH_HISCORE": ["Refresh", "Aktualisieren", "Actualiser", "Actualizar", "Обновить"],
    # mode chooser
    "GAME_CUSTOM": ["Normal", "Normal", "Normal", "Normal", "Обычный"],
    "GAME_HARDCORE": ["Against the clock", "Gegen die Uhr", "Contre la montre", "Contrarreloj",
                      "На время"],
    # boxes
    "ENABLE_SOUND": ["Play with sound?", "Mit Ton spielen?", "Jouer avec le son ?",
                     "¿Jugar con sonido?", "Играть со звуком?"],
    "EXIT_GAME": ["Leave the game?", "Das Spiel beenden?", "Quitter le jeu ?", "¿Salir del juego?",
                  "Выйти из игры?"],
    "TERMINATE_GAME": ["A level is still open. End the current game and start a new one?",
                       "Ein Level ist noch offen. Das laufende Spiel beenden und ein neues beginnen?",
                       "Un niveau est encore en cours. Terminer la partie et en commencer une nouvelle ?",
                       "Hay un nivel sin terminar. ¿Terminar la partida actual y empezar una nueva?",
                       "Уровень ещё не пройден. Завершить текущую игру и начать новую?"],
    "ASK_REFRESH_GLOBAL_HISCORE": ["Send your score to the world table?",
                                   "Deine Punkte an die Weltrangliste senden?",
                                   "Envoyer ton score au classement mondial ?",
                                   "¿Enviar tu puntuación a la tabla mundial?",
                                   "Отправить результат в мировую таблицу?"],
    "ASK_NEW_CONTINUE": ["You have a saved game. Continue it, or start a new one?",
                         "Es gibt ein gespeichertes Spiel. Fortsetzen oder neu beginnen?",
                         "Une partie est sauvegardée. La continuer ou en commencer une nouvelle ?",
                         "Tienes una partida guardada. ¿Continuarla o empezar una nueva?",
                         "Есть сохранённая игра. Продолжить её или начать новую?"],
    "LOADING_MSG": ["Talking to the score server...", "Verbindung zum Punkteserver...",
                    "Connexion au serveur des scores...", "Conectando con el servidor de récords...",
                    "Связь с сервером рекордов..."],
    "HISCORE_UNAVAILABLE": ["The world table is not available: no score server is set.",
                            "Die Weltrangliste ist nicht verfügbar: kein Punkteserver eingestellt.",
                            "Le classement mondial n'est pas disponible : aucun serveur des scores.",
                            "La tabla mundial no está disponible: no hay servidor de récords.",
                            "Мировая таблица недоступна: сервер рекордов не задан."],
    "HISCORE_FAILED": ["The score server did not answer. Please try again later.",
                       "Der Punkteserver hat nicht geantwortet. Bitte später noch einmal versuchen.",
                       "Le serveur des scores n'a pas répondu. Réessaie plus tard.",
                       "El servidor de récords no ha respondido. Inténtalo más tarde.",
                       "Сервер рекордов не ответил. Попробуй позже."],
    "OPEN_URL_MESSAGE": ["Open this address in your web browser:<BR><TOKEN TOKEN=%URL%>",
                         "Öffne diese Adresse in deinem Browser:<BR><TOKEN TOKEN=%URL%>",
                         "Ouvre cette adresse dans ton navigateur :<BR><TOKEN TOKEN=%URL%>",
                         "Abre esta dirección en tu navegador:<BR><TOKEN TOKEN=%URL%>",
                         "Открой этот адрес в браузере:<BR><TOKEN TOKEN=%URL%>"],
    # options
    "CONTROLS": ["Keys", "Tasten", "Touches", "Teclas", "Клавиши"],
    "SOUND_ON": ["Sound: on", "Ton: an", "Son : oui", "Sonido: sí", "Звук: вкл."],
    "SOUND_OFF": ["Sound: off", "Ton: aus", "Son : non", "Sonido: no", "Звук: выкл."],
    "SOUND_VOL": ["Effects", "Effekte", "Effets", "Efectos", "Эффекты"],
    "MUSIC_VOL": ["Music", "Musik", "Musique", "Música", "Музыка"],
    # level map and intro
    "LEVEL": ["Level", "Level", "Niveau", "Nivel", "Уровень"],
    "LEVEL_MSG": [
        "<BR>Tour <TOKEN TOKEN=%TOUR%><BR><BR><TOKEN TOKEN=%LEVEL_NAME%> <TOKEN TOKEN=%LEVEL%>"
        "<BR><BR><TOKEN TOKEN=%LEVEL_MESSAGE%>",
        "<BR>Tour <TOKEN TOKEN=%TOUR%><BR><BR><TOKEN TOKEN=%LEVEL_NAME%> <TOKEN TOKEN=%LEVEL%>"
        "<BR><BR><TOKEN TOKEN=%LEVEL_MESSAGE%>",
        "<BR>Étape <TOKEN TOKEN=%TOUR%><BR><BR><TOKEN TOKEN=%LEVEL_NAME%> <TOKEN TOKEN=%LEVEL%>"
        "<BR><BR><TOKEN TOKEN=%LEVEL_MESSAGE%>",
        "<BR>Etapa <TOKEN TOKEN=%TOUR%><BR><BR><TOKEN TOKEN=%LEVEL_NAME%> <TOKEN TOKEN=%LEVEL%>"
        "<BR><BR><TOKEN TOKEN=%LEVEL_MESSAGE%>",
        "<BR>Тур <TOKEN TOKEN=%TOUR%><BR><BR><TOKEN TOKEN=%LEVEL_NAME%> <TOKEN TOKEN=%LEVEL%>"
        "<BR><BR><TOKEN TOKEN=%LEVEL_MESSAGE%>",
    ],
    # results
    "POINTS": ["Points", "Punkte", "Points", "Puntos", "Очки"],
    "BONUS": ["Bonus", "Bonus", "Bonus", "Bonificación", "Бонус"],
    "TOTAL": ["Total", "Gesamt", "Total", "Total", "Всего"],
    "NAME_X": ["Levels", "Level", "Niveaux", "Niveles", "Уровни"],
    "GAME_OVER": ["Game over", "Spiel vorbei", "Partie perdue", "Fin de la partida", "Игра окончена"],
    "GAME_COMPLETE": ["All tours done!", "Alle Touren geschafft!", "Toutes les étapes réussies !",
                      "¡Todas las etapas superadas!", "Все туры пройдены!"],
    # diagram
    "PROGRESS_DIAGRAM": ["Your progress", "Dein Fortschritt", "Tes progrès", "Tu progreso",
                         "Твой прогресс"],
    "RATING": ["Score %", "Punkte %", "Score %", "Puntos %", "Очки %"],
    "IQ_MIDDLE": ["Beginner", "Anfänger", "Débutant", "Principiante", "Новичок"],
    "IQ_ADVANCED": ["Advanced", "Fortgeschritten", "Avancé", "Avanzado", "Знаток"],
    "IQ_EXPERT": ["Expert", "Experte", "Expert", "Experto", "Эксперт"],
    "IQ_PLAYER": ["You", "Du", "Toi", "Tú", "Ты"],
    # key set-up
    "CTRL_ACTIONS": ["Up;Down;Left;Right;Choose;Game A;Game B;Game C;Game D",
                     "Hoch;Runter;Links;Rechts;Wählen;Spiel A;Spiel B;Spiel C;Spiel D",
                     "Haut;Bas;Gauche;Droite;Choisir;Jeu A;Jeu B;Jeu C;Jeu D",
                     "Arriba;Abajo;Izquierda;Derecha;Elegir;Juego A;Juego B;Juego C;Juego D",
                     "Вверх;Вниз;Влево;Вправо;Выбор;Игра A;Игра B;Игра C;Игра D"],
    "CTRL_DEFAULT": ["Default keys", "Standardtasten", "Touches par défaut", "Teclas por defecto",
                     "Клавиши по умолчанию"],
}

START_MSG = [
    "<BR>Welcome to <FONT FACE=%FONT_MENU_RED%>Mundoro<FONT FACE=%FONT_MENU_WHITE%>!<BR><BR>"
    "Travel the world in three tours of seven levels: countries, then capitals and big cities, "
    "then flags.<BR><BR>Each level asks seven questions. Answer by choosing one of the nine parts "
    "of the map, then one of the nine spots of the enlarged part.<BR><BR>Score enough points to "
    "open the next levels. Good luck!",
    "<BR>Willkommen bei <FONT FACE=%FONT_MENU_RED%>Mundoro<FONT FACE=%FONT_MENU_WHITE%>!<BR><BR>"
    "Reise um die Welt in drei Touren mit je sieben Levels: Länder, dann Hauptstädte und "
    "Großstädte, dann Flaggen.<BR><BR>Jedes Level stellt sieben Fragen. Antworte, indem du einen der "
    "neun Kartenteile wählst und dann eine der neun Stellen des vergrößerten Teils.<BR><BR>Sammle "
    "genug Punkte, um die nächsten Levels zu öffnen. Viel Glück!",
    "<BR>Bienvenue dans <FONT FACE=%FONT_MENU_RED%>Mundoro<FONT FACE=%FONT_MENU_WHITE%> !<BR><BR>"
    "Parcours le monde en trois étapes de sept niveaux : les pays, puis les capitales et grandes "
    "villes, puis les drapeaux.<BR><BR>Chaque niveau pose sept questions. Réponds en choisissant "
    "l’une des neuf parties de la carte, puis l’un des neuf endroits de la partie agrandie.<BR><BR>"
    "Marque assez de points pour ouvrir les niveaux suivants. Bonne chance !",
    "<BR>¡Bienvenido a <FONT FACE=%FONT_MENU_RED%>Mundoro<FONT FACE=%FONT_MENU_WHITE%>!<BR><BR>"
    "Recorre el mundo en tres etapas de siete niveles: países, luego capitales y grandes ciudades, "
    "y por último banderas.<BR><BR>Cada nivel hace siete preguntas. Responde eligiendo una de las "
    "nueve partes del mapa y luego uno de los nueve lugares de la parte ampliada.<BR><BR>Consigue "
    "puntos suficientes para abrir los niveles siguientes. ¡Buena suerte!",
    "<BR>Добро пожаловать в <FONT FACE=%FONT_MENU_RED%>Mundoro<FONT FACE=%FONT_MENU_WHITE%>!<BR><BR>"
    "Путешествуй по миру: три тура по семь уровней — страны, затем столицы и большие города, "
    "затем флаги.<BR><BR>На каждом уровне семь вопросов. Отвечай, выбирая одну из девяти частей "
    "карты, а затем одно из девяти мест увеличенной части.<BR><BR>Набери достаточно очков, чтобы "
    "открыть следующие уровни. Удачи!",
]

HELP_STR = [
    "HOW TO PLAY\n"
    "A question names a country or a city, or shows a flag. Find the place on the map.\n"
    "First choose one of the nine parts of the map. It is enlarged; then choose one of its nine "
    "spots. Click or tap, or move the frame with the arrow keys and press the centre key; "
    "the keys 1 to 9 choose a part or a spot directly.\n\n"
    "SCORING\n"
    "The right spot gives full points. A spot next to the right one gives some points. A wrong "
    "part of the map gives nothing. After seven questions the level ends; with enough points "
    "it is passed, and a bonus is added for a very good result.\n\n"
    "AGAINST THE CLOCK\n"
    "Every question has a time limit, shown at the top right. Answer quickly to earn a time "
    "bonus.\n\n"
    "TOURS\n"
    "Tour 1 asks for countries, tour 2 for capitals and big cities, tour 3 for the countries "
    "of flags. Passing a level opens the next ones on the level map.",
    "SO WIRD GESPIELT\n"
    "Eine Frage nennt ein Land oder eine Stadt oder zeigt eine Flagge. Finde den Ort auf der Karte.\n"
    "Wähle zuerst einen der neun Kartenteile. Er wird vergrößert; wähle dann eine seiner neun "
    "Stellen. Klicke oder tippe, oder bewege den Rahmen mit den Pfeiltasten und drücke die "
    "mittlere Taste; die Tasten 1 bis 9 wählen einen Teil oder eine Stelle direkt.\n\n"
    "PUNKTE\n"
    "Die richtige Stelle bringt volle Punkte, eine Stelle daneben einen Teil davon, ein falscher "
    "Kartenteil nichts. Nach sieben Fragen endet das Level; mit genug Punkten ist es geschafft, "
    "und für ein sehr gutes Ergebnis gibt es einen Bonus.\n\n"
    "GEGEN DIE UHR\n"
    "Jede Frage hat ein Zeitlimit, oben rechts angezeigt. Wer schnell antwortet, bekommt einen "
    "Zeitbonus.\n\n"
    "TOUREN\n"
    "Tour 1 fragt nach Ländern, Tour 2 nach Hauptstädten und Großstädten, Tour 3 nach den Ländern "
    "von Flaggen. Ein geschafftes Level öffnet die nächsten auf der Levelkarte.",
    "COMMENT JOUER\n"
    "Une question nomme un pays ou une ville, ou montre un drapeau. Trouve l’endroit sur la carte.\n"
    "Choisis d’abord l’une des neuf parties de la carte. Elle est agrandie ; choisis alors "
    "l’un de ses neuf endroits. Clique ou touche, ou déplace le cadre avec les flèches et "
    "appuie sur la touche centrale ; les touches 1 à 9 choisissent directement une partie ou un "
    "endroit.\n\n"
    "POINTS\n"
    "Le bon endroit rapporte tous les points, un endroit voisin une partie, une mauvaise partie "
    "de la carte rien. Après sept questions le niveau se termine ; avec assez de points il est "
    "réussi, et un très bon résultat donne un bonus.\n\n"
    "CONTRE LA MONTRE\n"
    "Chaque question a un temps limité, affiché en haut à droite. Réponds vite pour gagner un "
    "bonus de temps.\n\n"
    "ÉTAPES\n"
    "L’étape 1 demande des pays, l’étape 2 des capitales et grandes villes, l’étape 3 les pays "
    "des drapeaux. Un niveau réussi ouvre les suivants sur la carte des niveaux.",
    "CÓMO SE JUEGA\n"
    "Una pregunta nombra un país o una ciudad, o muestra una bandera. Encuentra el lugar en el mapa.\n"
    "Elige primero una de las nueve partes del mapa. Se amplía; elige entonces uno de sus nueve "
    "lugares. Haz clic o toca, o mueve el marco con las flechas y pulsa la tecla central; las "
    "teclas 1 a 9 eligen una parte o un lugar directamente.\n\n"
    "PUNTOS\n"
    "El lugar correcto da todos los puntos, un lugar vecino una parte, una parte equivocada del "
    "mapa nada. Tras siete preguntas el nivel termina; con puntos suficientes queda superado, y un "
    "resultado muy bueno da una bonificación.\n\n"
    "CONTRARRELOJ\n"
    "Cada pregunta tiene un tiempo límite, arriba a la derecha. Responde rápido para ganar una "
    "bonificación de tiempo.\n\n"
    "ETAPAS\n"
    "La etapa 1 pregunta por países, la 2 por capitales y grandes ciudades, la 3 por los países de "
    "las banderas. Un nivel superado abre los siguientes en el mapa de niveles.",
    "КАК ИГРАТЬ\n"
    "Вопрос называет страну или город или показывает флаг. Найди это место на карте.\n"
    "Сначала выбери одну из девяти частей карты. Она увеличится; затем выбери одно из девяти "
    "мест. Щёлкни мышью или коснись экрана, или двигай рамку стрелками и нажми центральную клавишу; клавиши "
    "от 1 до 9 сразу выбирают часть или место.\n\n"
    "ОЧКИ\n"
    "Точное место даёт все очки, соседнее — часть очков, неверная часть карты — ничего. После семи "
    "вопросов уровень заканчивается; если очков достаточно, он пройден, а за отличный результат "
    "даётся бонус.\n\n"
    "НА ВРЕМЯ\n"
    "У каждого вопроса есть лимит времени, он показан вверху справа. Отвечай быстро, чтобы "
    "получить бонус за время.\n\n"
    "ТУРЫ\n"
    "Тур 1 — страны, тур 2 — столицы и большие города, тур 3 — страны по флагам. Пройденный "
    "уровень открывает следующие на карте уровней.",
]

ABOUT_LINES = [
    ["A geography quiz", "Ein Geographie-Quiz", "Un quiz de géographie", "Un juego de geografía",
     "Географическая викторина"],
]


def about_info(i):
    return ("<IMG SRC=%LOGO%><BR><BR>Mundoro <TOKEN TOKEN=%VERSION%><BR>" + ABOUT_LINES[0][i]
            + "<BR><BR>" + ATTRIBUTION[i])


def read_utf_table(path):
    """Key=value pairs of a UTF-mode text table (no include handling)."""
    pairs = {}
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    while pos + 2 <= len(data):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        if pos + 2 + n > len(data):
            break
        line = data[pos + 2: pos + 2 + n].replace(b"\xc0\x80", b"\x00").decode("utf-8", "replace")
        pos += 2 + n
        if line.startswith("//") or "=" not in line:
            continue
        k, v = line.split("=", 1)
        pairs[k] = v
    return pairs


def ui_lines(i, code):
    """The UI texts of language i. The level hints and the level intro's task
    (the category keys of levels.dat with their _THEME, and MAP_<m>) come with
    the question texts of quiz_texts_<code>.dat, included at the end."""
    lines = ["// Mundoro UI texts: " + LANG_NAMES[i] + " (generated by tools/data/look_texts.py)"]
    for key, values in UI.items():
        lines.append(key + "=" + values[i])
    lines.append("START_MSG=" + START_MSG[i])
    lines.append("HELP_STR=" + HELP_STR[i])
    lines.append("ABOUT_INFO=" + about_info(i))
    lines.append("#INCLUDE levels.dat")
    lines.append("#INCLUDE quiz_texts_%s.dat" % code)
    return lines


def generate(data_dir):
    for i, code in enumerate(LANGS):
        write_utf_table(os.path.join(data_dir, "res_%s.dat" % code), ui_lines(i, code))
    write_utf_table(os.path.join(data_dir, "lang.dat"),
                    ["LANG=" + ";".join(LANG_NAMES), "ID=" + ";".join(LANGS)])
    write_utf_table(os.path.join(data_dir, "url.dat"), ["VENDOR_URL=" + VENDOR_URL])
    for res in RESOLUTIONS:
        write_byte_table(os.path.join(data_dir, res + ".dat"), ["PATH=" + res + "/"])
    # Only the entry's presence counts: it hides the more-games row and the vendor link.
    write_bytes(os.path.join(data_dir, "greedy_vendors"), b"1\n")


def all_texts(data_dir):
    """Every text the fonts must draw: the UI values, the language names and,
    when present, the question texts."""
    out = []
    for i, code in enumerate(LANGS):
        for line in ui_lines(i, code):
            if "=" in line and not line.startswith("//"):
                out.append(line.split("=", 1)[1])
        q = os.path.join(data_dir, "quiz_texts_%s.dat" % code)
        if os.path.exists(q):
            out.extend(read_utf_table(q).values())
    out.extend(LANG_NAMES)
    return out
