#pragma once
// The numbers that the rules, the screens and the controller share: the
// top-level game state, the phase of play, the outcome of one question and
// the game's own GUI command ids. All are int32 values, stored in int32 fields.

#include <cstdint>

namespace voyalis {

// The controller's top-level state.
enum GameState : int32_t {
    GAME_STATE_MENU = 0,
    GAME_STATE_PLAY = 1,
    GAME_STATE_NAME_ENTRY = 2,
    GAME_STATE_CONTROLS = 5,
};

// The phase of play. GameLogic leaves the judged answer (PLAY_SEGMENT_RIGHT,
// PLAY_RIGHT, PLAY_WRONG, PLAY_ALMOST) in its result field and what follows
// (PLAY_ANSWERED, PLAY_LEVEL_CLEARED, PLAY_GAME_CLEARED, PLAY_LEVEL_FAILED,
// PLAY_ZOOM) in its event field; the controller enters both as phases.
enum PlayState : int32_t {
    PLAY_ANSWERING = 0,
    PLAY_GAME_OVER = 2,
    PLAY_LEVEL_INTRO = 3,
    PLAY_LEVEL_PASSED = 4,
    PLAY_GAME_COMPLETE = 5,
    PLAY_CURSOR_MOVED = 6,
    PLAY_ANSWERED = 7,
    PLAY_LEVEL_CLEARED = 8,
    PLAY_GAME_CLEARED = 9,
    PLAY_LEVEL_FAILED = 10,
    PLAY_ZOOM = 11,
    PLAY_SEGMENT_RIGHT = 12,
    PLAY_FINAL_DIAGRAM = 13,
    PLAY_IQ_DIAGRAM = 14,
    PLAY_RIGHT = 15,
    PLAY_WRONG = 16,
    PLAY_ALMOST = 18,
};

// The outcome of one question so far.
enum QuestionState : int32_t {
    // Not yet asked in the current level; only these are drawn.
    QUESTION_UNASKED = 0,
    // The chosen segment holds no answer point.
    QUESTION_WRONG = 1,
    // The segment was right; the cell is not chosen yet, or was wrong.
    QUESTION_SEGMENT_RIGHT = 2,
    // The cell missed, but an answer point lies in its widened square.
    QUESTION_ALMOST = 3,
    // The right cell, or a right segment filled by nine answer points.
    QUESTION_RIGHT = 4,
};

// The game's own commands: the type of a GUIAction. Two ranges (a language
// choice, a level button) and the fixed commands.
enum GameActionId : int32_t {
    ACTION_LANGUAGE_BASE = 0x10002,
    // The first id after the language range (at most 100 languages).
    ACTION_LANGUAGE_END = 0x10066,
    ACTION_LEVEL_BASE = 0x10067,
    // The first id after the level range.
    ACTION_LEVEL_END = 0x1025B,

    ACTION_OPEN_LINK = 0x10451,
    ACTION_SOUND_ON = 0x10452,
    ACTION_SOUND_OFF = 0x10453,
    ACTION_LANGUAGE_PREV = 0x10454,
    ACTION_LANGUAGE_NEXT = 0x10455,
    ACTION_OPTIONS_SHOWN = 0x10456,
    ACTION_SOUND_TOGGLE = 0x10457,
    ACTION_OPTIONS_CLOSED = 0x10458,
    ACTION_NEW_GAME_NORMAL = 0x10459,
    ACTION_NEW_GAME_HARDCORE = 0x1045A,
    ACTION_CONTROLS = 0x1045B,
    ACTION_GAME = 0x10461,
    ACTION_TERMINATE_GAME = 0x10462,
    ACTION_MAIN_MENU_SHOWN = 0x10463,
    ACTION_CONTINUE = 0x10464,
    ACTION_CONTINUE_SAVED = 0x10466,
    ACTION_START_NEW = 0x10467,
    ACTION_START_LEVEL = 0x10468,
    ACTION_HISCORES_NORMAL = 0x10469,
    ACTION_HISCORES_HARDCORE = 0x1046A,
    ACTION_WORLD_HISCORES_NORMAL = 0x1046B,
    ACTION_WORLD_HISCORES_HARDCORE = 0x1046C,
    ACTION_LEVEL_SCREEN_SHOWN = 0x1046D,
    ACTION_UPDATE_CONTINUE = 0x1046F,
    ACTION_LEVEL_FOCUS = 0x10471,
    ACTION_CANCEL_REQUEST = 0x10472,
    ACTION_REQUEST_DONE = 0x10473,
    ACTION_REFRESH_WORLD_HISCORES = 0x10474,
    ACTION_SEND_HISCORES = 0x10475,
    ACTION_IQ_NORMAL = 0x10476,
    ACTION_IQ_HARDCORE = 0x10477,
};

// Slots of the game's sound table (0 and 1 hold no sound). The controller loops the music
// slots and plays every other slot once; the GUI plays 2, 3 and 12 for its actions.
enum SoundSlot : int32_t {
    SOUND_MENU_MOVE = 2,
    SOUND_MENU_SELECT = 3,
    SOUND_CHOOSE_SEGMENT = 4,
    SOUND_RIGHT = 5,
    SOUND_ALMOST = 6,
    SOUND_WRONG = 7,
    SOUND_QUESTION = 8,
    SOUND_TIME = 9,
    SOUND_ENLARGE_MAP = 10,
    SOUND_MENU_MUSIC = 11,
    SOUND_BLOCK = 12,
    SOUND_GAME_MUSIC_1 = 13,
    SOUND_GAME_MUSIC_2 = 14,
    SOUND_GAME_MUSIC_3 = 15,
    SOUND_VICTORY = 16,
    SOUND_OVER = 17,
};

// A position on the map or within a segment, in map units.
struct MapPoint {
    int32_t x;
    int32_t y;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

}  // namespace voyalis
