/*
 * Takes the program from start-up to shutdown and answers resource lookups for the rest of the
 * library. startApp has to open the archive before an entry is asked for, and to set searchPaths
 * before fonts, logo and game load, because forEachCandidate reads them at each lookup. createGame
 * then fills the static game from the installed factory, and tick compares the clock with lastTick
 * to decide whether that game steps. The statics belong to no single instance, so destroyApp
 * clears them and hands back the replaced opener.
 */
#include "gamelib/GameLib.h"

#include <string>
#include <utility>

#include "gamelib/Game.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ResourceFault.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/io/DFileInputStream.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/SystemLog.h"
#include "kvt/lcdui/DCanvas.h"
#include "kvt/lcdui/DDisplay.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DRandom.h"

namespace gamelib {

using kvt::io::D7zipInputStream;
using kvt::io::DFileInputStream;
using kvt::io::DInputStreamPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringArray;
using kvt::lang::DStringArrayPtr;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DCanvas;
using kvt::microedition::lcdui::DDisplay;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

GameLibPtr GameLib::instance;
GamePtr GameLib::game;
ScreenCanvasPtr GameLib::canvas;
kvt::util::DRandomPtr GameLib::random;
DStringArrayPtr GameLib::searchPaths;
StringManagerPtr GameLib::texts;
kvt::lang::DintArrayPtr GameLib::hiddenKeySequence;
// 42 ms a step comes to just under 24 steps a second.
int32_t GameLib::frameTime = 42;
int64_t GameLib::lastTick = 0;
int64_t GameLib::lastPassTime = 0;
// tick chooses its branch by this flag, which becomes true only when startApp finds the resolution
// file.
bool GameLib::resolutionSupported = false;
std::u16string GameLib::archiveName = u"game.dat";

namespace {

// The level-jump sequence: Q U I Z, then two digits.
constexpr int32_t kHiddenKeys[ScreenCanvas::HIDDEN_KEY_COUNT] = {0x51, 0x55, 0x49, 0x5A};

// The function-local static is built at the first call, so a factory can be installed even while
// another file's statics are being initialised.
GameLib::GameFactory& installedFactory() {
    static GameLib::GameFactory factory;
    return factory;
}

// The resource opener a GameLib replaced (a test's, or none); given back by releaseGlobals.
struct ReplacedLookup {
    // Tells "nothing saved yet" from "saved an empty opener", which the opener alone cannot show.
    bool installed = false;
    ResourceLookup::Opener opener;
};

ReplacedLookup& replacedLookup() {
    static ReplacedLookup replaced;
    return replaced;
}

int64_t now() { return static_cast<int64_t>(kvt::lang::currentTimeMillis()); }

// Polls the clock until millis have passed since start, calling between looks; at least
// one call. Bounded: a clock that stands still ends the wait after enough looks to cover
// the time at kWaitStepMillis a look.
template <class Each>
void waitUntil(int64_t start, int32_t millis, Each each) {
    // For 2000 ms this is 2000 / 5 + 1 = 401, and the loop counts from 0 to 401, so it looks at
    // most 402 times.
    const int64_t looks = millis / static_cast<int64_t>(GameLib::kWaitStepMillis) + 1;
    for (int64_t look = 0; look <= looks; ++look) {
        each();
        if (now() - start >= millis) return;
        kvt::lang::sleepMillis(GameLib::kWaitStepMillis);
    }
}

// One leading "/" dropped.
DStringPtr withoutLeadingSlash(const DStringPtr& name) {
    if (name->length() > 0 && name->charAt(0) == u'/') return name->substringFrom(1);
    return name;
}

// The bare name, then each search-path prefix followed by it.
template <class Visit>
bool forEachCandidate(const DStringPtr& name, Visit visit) {
    // visit returns true to end the search. With the prefixes "hi/" and "lo/", the name "a" is
    // offered as "a", "hi/a" and "lo/a", and the result says whether one was accepted.
    if (visit(name)) return true;
    const DStringArrayPtr paths = GameLib::searchPaths;
    if (paths.isNull()) return false;
    for (int32_t i = 0; i < paths->length(); ++i) {
        DStringPtr prefix = paths->get(i);
        if (visit(prefix.plus(name))) return true;
    }
    return false;
}

}  // namespace

GameLib::GameLib() {
    instance = this;
    ReplacedLookup& replaced = replacedLookup();
    // Saved once only: a second GameLib made before releaseGlobals would otherwise store
    // openResource itself as the opener to give back.
    if (!replaced.installed) {
        replaced.opener = ResourceLookup::setOpener(&GameLib::openResource);
        replaced.installed = true;
    }
}

GameLib::~GameLib() = default;

DStringPtr GameLib::getVersion() { return u"v1.0"; }

DStringPtr GameLib::getAppProperty(DStringPtr key) {
    if (key.equalsLiteral(u"app.name")) return u"Mundoro";
    if (key.equalsLiteral(u"start_fullscreen")) return u"true";
    return nullptr;
}

// Needs a current instance, so it may be called only between construction and releaseGlobals.
void GameLib::exitApp() { instance->notifyDestroyed(); }

void GameLib::resetFrameTimer() { lastTick = now(); }

void GameLib::waitSince(int64_t start, int32_t millis) {
    waitUntil(start, millis, [] {});
}

// Takes effect at the next createGame; a game that is already running is left alone.
GameLib::GameFactory GameLib::setGameFactory(GameFactory factory) {
    return std::exchange(installedFactory(), std::move(factory));
}

void GameLib::initGlobals() {
    random = dnew<kvt::util::DRandom>();
    // A new array each time, so digits entered during an earlier game do not carry over.
    hiddenKeySequence = dnew<kvt::lang::DintArray>(ScreenCanvas::HIDDEN_SEQUENCE_LENGTH);
    for (int32_t i = 0; i < ScreenCanvas::HIDDEN_KEY_COUNT; ++i) {
        hiddenKeySequence->at(i) = kHiddenKeys[i];
    }
}

void GameLib::releaseGlobals() {
    hiddenKeySequence = nullptr;
    instance = nullptr;
    game = nullptr;
    canvas = nullptr;
    random = nullptr;
    searchPaths = nullptr;
    ScreenCanvas::screenGraphics = nullptr;
    ScreenCanvas::fonts = nullptr;
    texts = nullptr;
    ReplacedLookup& replaced = replacedLookup();
    if (replaced.installed) {
        ResourceLookup::setOpener(std::move(replaced.opener));
        // A moved-from opener has no defined content; the reset also clears installed, so that the
        // next GameLib saves the opener afresh.
        replaced = ReplacedLookup();
    }
}

void GameLib::createGame() {
    // The old game is released and dropped before the factory runs, so a factory that throws
    // leaves no game rather than a released one.
    if (!game.isNull()) {
        game->release();
        game = nullptr;
    }
    if (const GameFactory& factory = installedFactory()) game = factory();
    // Runs after the factory and before init: init can use the new random generator and key
    // sequence, while the factory still sees the previous ones or null.
    initGlobals();
    if (game.isNull()) return;
    // Handlers are tried in order, so the one for ResourceFault has to come before the general
    // one, which swallows what it catches.
    try {
        game->init();
    } catch (ResourceFault&) {
        // The game cannot run without the resource: the host reports it and ends.
        throw;
    } catch (DExceptionBase&) {
        // The game runs with what its start-up made before the fault.
    }
}

void GameLib::destroyApp(bool unconditional) {
    (void)unconditional;
    GameLibPtr self(this);  // releaseGlobals lets the instance go
    // The game goes first, while the canvas, the other statics and the archive are still there for
    // its release.
    if (!game.isNull()) game->release();
    releaseGlobals();
    D7zipInputStream::closeArchive();
}

void GameLib::pauseApp() {
    // NOTE: the host may pause before there is a game (during the logo, or when start-up
    // found no game to make).
    if (!game.isNull()) game->pause(true);
    if (canvas.isNull()) return;
    canvas->keyPressed(DCanvas::KEY_PAUSE);
    canvas->keyReleased(DCanvas::KEY_PAUSE);
    canvas->buildKeyMaps(0);
}

// Needs both a game and a canvas; tick checks the game before it calls this.
void GameLib::paintFrame() {
    game->paint(ScreenCanvas::screenGraphics);
    canvas->flushGraphics();
}

// A screen of 240 by 320 gives "/240x320.dat".
DStringPtr GameLib::resolutionFileName(int32_t width, int32_t height) {
    return DStringPtr(u"/").plusInt(width).plusLiteral(u"x").plusInt(height).plusLiteral(u".dat");
}

bool GameLib::isResolutionSupported(int32_t width, int32_t height) {
    // Only a negative size means absent, so an entry of zero length counts as support.
    return D7zipInputStream::entrySize(resolutionFileName(width, height)) >= 0;
}

void GameLib::drawUnsupportedResolution() {
    DGraphicsPtr g = ScreenCanvas::screenGraphics;
    const int32_t centreX = ScreenCanvas::screenWidth >> 1;
    const int32_t centreY = ScreenCanvas::screenHeight >> 1;
    // With a font 15 high the step is 20, so on a screen 320 high the lines are placed at 140, 160
    // and 180.
    const int32_t step = DFont::getDefaultFont()->getHeight() + 5;
    g->setColor(0);
    g->drawString(u"This screen", centreX, centreY - step, DGraphics::HCENTER);
    g->drawString(u"resolution is", centreX, centreY, DGraphics::HCENTER);
    g->drawString(u"not supported!", centreX, centreY + step, DGraphics::HCENTER);
    canvas->flushGraphics();
}

// Two full passes over the candidates: an archive entry under the last prefix still wins over a
// plain file with the bare name.
DInputStreamPtr GameLib::openResource(DStringPtr name) {
    const DStringPtr bare = withoutLeadingSlash(name);
    DInputStreamPtr found;
    bool archiveFailed = false;
    forEachCandidate(bare, [&](const DStringPtr& candidate) {
        // Asked outside the try, so an exception from a closed archive reaches the caller instead
        // of starting the search for files.
        if (D7zipInputStream::entrySize(candidate) < 0) return false;
        try {
            found = D7zipInputStream::open(candidate);
        } catch (DExceptionBase& e) {
            kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
            archiveFailed = true;
        }
        return true;
    });
    // An entry that is listed but fails to open gives null; neither a later prefix nor a plain
    // file stands in for it.
    if (!found.isNull() || archiveFailed) return found;
    forEachCandidate(bare, [&](const DStringPtr& candidate) {
        DStringPtr fileName = candidate->length() > 0 && candidate->charAt(0) == u'/'
                                  ? candidate
                                  : kvt::lang::literalPlusString(u"/", candidate);
        // A file that cannot be opened counts as absent and the next candidate is tried;
        // exceptions of another class go to the caller.
        try {
            found = DFileInputStream::open(fileName);
        } catch (DExceptionBase& e) {
            kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
            return false;
        }
        return !found.isNull();
    });
    return found;
}

DImagePtr GameLib::loadImage(DStringPtr name) {
    const DStringPtr bare = withoutLeadingSlash(name);
    DStringPtr found;
    forEachCandidate(bare, [&](const DStringPtr& candidate) {
        // Both extensions are tried before the next prefix, so "logo.jpg" under the bare name wins
        // over "hi/logo.png".
        for (const char16_t* extension : {u".png", u".jpg"}) {
            DStringPtr file = candidate.plusLiteral(extension);
            if (D7zipInputStream::entrySize(file) >= 0) {
                found = file;
                return true;
            }
        }
        return false;
    });
    if (found.isNull()) return nullptr;
    // The search is over by now: a picture that fails to decode gives null, even if a later prefix
    // holds a good one.
    try {
        return DImage::createImage(found, 0);
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
        return nullptr;
    }
}

int32_t GameLib::resourceSize(DStringPtr name) {
    // With the archive open its answer is final, -1 included. Only an exception of class Exception
    // leads on to the plain file.
    try {
        return D7zipInputStream::entrySize(name);
    } catch (DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, ExceptionCode::Exception);
    }
    // No archive: the file of that name, whose absence reaches the caller.
    kvt::io::DFileInputStreamPtr file = DFileInputStream::open(name);
    int32_t length = file->available();
    file->close();
    return length;
}

void GameLib::startApp() {
    lastTick = now();
    searchPaths = dnew<DStringArray>(1);
    searchPaths->set(0, DStringPtr(u""));

    canvas = dnew<ScreenCanvas>();
    DDisplay::getDisplay(this)->setCurrent(canvas);
    canvas->setInputMode(1);

    const int32_t width = ScreenCanvas::screenWidth;
    const int32_t height = ScreenCanvas::screenHeight;
    DGraphicsPtr g = ScreenCanvas::screenGraphics;
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, width, height);
    g->setFont(DFont::getFont(DFont::FACE_SYSTEM, DFont::STYLE_BOLD, DFont::SIZE_LARGE, 1));
    g->setColor(0);
    g->drawString(u"Loading...", width >> 1, height >> 1, DGraphics::HCENTER | DGraphics::VCENTER);
    canvas->flushGraphics();

    try {
        D7zipInputStream::openArchive(dnew<DString>(std::u16string_view(archiveName)), u"");
    } catch (DExceptionBase&) {
        // Without its resources the program cannot run: it ends on the loading screen.
        notifyDestroyed();
        return;
    }
    // Has to follow openArchive, since asking a closed archive throws. Only the presence of the
    // entry counts; its content is not read.
    vendorLinksHidden = D7zipInputStream::entrySize(u"/greedy_vendors") >= 0;

    g->setFont(DFont::getDefaultFont());
    resolutionSupported = isResolutionSupported(width, height);
    if (!resolutionSupported) {
        // The message goes on a clean screen: over "Loading..." its middle line would not
        // be legible.
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, width, height);
        drawUnsupportedResolution();
        waitUntil(now(), kMessageMillis, [] {});
        notifyDestroyed();
        return;
    }

    {
        StringManagerPtr table = dnew<StringManager>();
        table->load(resolutionFileName(width, height), false, true);
        // A PATH of "img/;snd" is split into "img/" and "snd", and the loop below turns the second
        // into "snd/", so that a prefix and a name can simply be joined.
        DStringArrayPtr paths = StringManager::split(table->get(u"PATH"), u';');
        // Every look-up walks every path: a long list would make each one slow.
        if (paths->length() > kMaxSearchPaths) {
            kvt::lang::logLine("GAMELIB", resolutionFileName(width, height)->toUtf8() + " names " +
                                              std::to_string(paths->length()) +
                                              " search paths; only the first " +
                                              std::to_string(kMaxSearchPaths) + " are used");
            DStringArrayPtr first = dnew<DStringArray>(kMaxSearchPaths);
            for (int32_t i = 0; i < kMaxSearchPaths; ++i) first->set(i, paths->get(i));
            paths = first;
        }
        for (int32_t i = paths->length() - 1; i >= 0; --i) {
            DStringPtr path = paths->get(i);
            if (!path->endsWith(u"/")) paths->set(i, path.plusLiteral(u"/"));
        }
        // Assigned only once the list is cut and every entry ends in a slash, so no lookup meets a
        // half-prepared one.
        searchPaths = paths;
    }

    // Comes after the search paths because ImageFont::load finds its files through ResourceLookup,
    // which this class answers.
    ScreenCanvas::loadFonts(u"");

    // There is no game while the logo shows; pauseApp allows for that.
    game = nullptr;
    {
        DImagePtr logo = loadImage(u"img/quillmarch");
        g->setColor(0xFFFFFF);
        // The fill is limited by the clip, so the clip is first set to the whole screen.
        g->setClip(0, 0, width, height);
        g->fillRect(0, 0, width, height);
        if (!logo.isNull()) {
            g->drawImage(logo, width >> 1, height >> 1, DGraphics::HCENTER | DGraphics::VCENTER, 0);
        }
        g->setColor(0);
        g->drawString(getVersion(), 0, 0, 0);
        // The picture is drawn once but shown again at each look, about every 5 ms, until the
        // logo's time is up.
        waitUntil(now(), kLogoMillis, [] { canvas->flushGraphics(); });
    }
    createGame();
    // Keeps the time spent loading the game from counting as a backlog at the first tick.
    lastTick = now();
}

void GameLib::tick() {
    if (!resolutionSupported) {
        tickUnsupported();
        return;
    }
    const int64_t passStart = now();
    // Milliseconds past the due time, negative when it is too early. With lastTick 1000 and a step
    // of 42, a pass at 1041 gives -1 and does nothing; one at 1100 gives 58, runs one step and
    // moves lastTick to 1042, so the remaining delay is caught up by later passes.
    const int64_t behind = passStart - frameTime - lastTick;
    if (behind > kMaxBacklogSteps * static_cast<int64_t>(frameTime)) lastTick = now();
    if (behind >= 0) {
        lastTick += frameTime;
        ScreenCanvas::pollKeyQueue();
        // NOTE: until there is a game the screen keeps what start-up left on it.
        if (!game.isNull()) {
            game->update();
            // The limit is 42 + 10 = 52 ms: after a slower pass the painting is left out so that
            // the updates can catch up.
            if (lastPassTime < frameTime + (frameTime >> 2)) paintFrame();
        }
    }
    lastPassTime = now() - passStart;
}

void GameLib::tickUnsupported() {
    // Polled first, so the key and pointer states tested below are this pass's.
    ScreenCanvas::pollKeyQueue();
    drawUnsupportedResolution();
    DGraphicsPtr g = ScreenCanvas::screenGraphics;
    // Uses the black that drawUnsupportedResolution has just set. That call has already shown its
    // message, so a second flush is needed for this word.
    g->drawString(u"Exit", 1, ScreenCanvas::screenHeight - 1, DGraphics::BOTTOM | DGraphics::LEFT);
    canvas->flushGraphics();
    if (ScreenCanvas::keySoftLeft || ScreenCanvas::pointerDown) {
        if (!game.isNull()) {
            game->release();
            game = nullptr;
        }
        // The Exit shown ends the program whether or not there is a game to release.
        notifyDestroyed();
    }
}

kvt::microedition::midlet::DMIDletPtr createMIDlet() { return dnew<GameLib>(); }

}  // namespace gamelib
