/*
 * Reads three percentage lists from one text table and keeps them as a set. load() opens the table
 * and passes it to take(), which runs parse() on each key's value. A list that parse() refuses
 * ends in a QuizDataError naming its key, and the stored curves change only once all three lists
 * have been read.
 */
#include "voyalis/ProgressCurves.h"

#include <string>
#include <utility>

#include "gamelib/ResourceLookup.h"
#include "gamelib/StringManager.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "voyalis/QuizDataError.h"

namespace voyalis {

using gamelib::StringManager;
using kvt::lang::DStringPtr;

const char16_t* const ProgressCurves::KEYS[kCurveCount] = {u"beginner", u"advanced", u"expert"};

namespace {

std::string fileNameUtf8() { return DStringPtr(ProgressCurves::kFileName)->toUtf8(); }

}  // namespace

void ProgressCurves::load() {
    // The probe only tells whether the file exists; it is closed at once and the table then loads
    // the file by name. A null table makes take() report it as missing.
    kvt::io::DInputStreamPtr probe = gamelib::ResourceLookup::open(kFileName);
    if (probe.isNull()) {
        take(nullptr);
        return;
    }
    probe->close();
    auto table = kvt::lang::dnew<StringManager>();
    table->load(kFileName, true, true);
    take(table);
}

void ProgressCurves::take(gamelib::StringManagerPtr table) {
    if (table.isNull()) throw QuizDataError(fileNameUtf8(), "missing");
    std::array<std::vector<int32_t>, kCurveCount> read;
    for (int32_t i = 0; i < kCurveCount; ++i) {
        const DStringPtr key(KEYS[i]);
        // An absent key gives the key itself, which is no list of numbers either.
        if (!parse(table->get(key), read[i])) {
            throw QuizDataError(fileNameUtf8(), key->toUtf8() + " is not 1 to " +
                                                    std::to_string(kMaxStages) +
                                                    " percentages 0..100 separated by \";\"");
        }
    }
    // Reached only when all three keys parsed, so a failed reload keeps the earlier curves and
    // loaded_ as they were.
    curves_ = std::move(read);
    loaded_ = true;
}

bool ProgressCurves::parse(DStringPtr text, std::vector<int32_t>& values) {
    if (text.isNull()) return false;
    kvt::lang::DStringArrayPtr pieces = StringManager::split(text, u';');
    if (pieces->length() > kMaxStages) return false;
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < pieces->length(); ++i) {
        std::u16string_view piece = pieces->get(i)->units();
        // Three digits at most keep the value at 999 or below, so the sum cannot overflow; leading
        // zeros pass, "007" giving 7.
        if (piece.empty() || piece.size() > 3) return false;
        int32_t value = 0;
        for (char16_t unit : piece) {
            if (unit < u'0' || unit > u'9') return false;
            value = value * 10 + (unit - u'0');
        }
        if (value > 100) return false;
        numbers.push_back(value);
    }
    values = std::move(numbers);
    return true;
}

}  // namespace voyalis
