#pragma once
// Quiz data built in memory for the rules' tests: points.bin as bytes, the two
// text tables as UTF-mode records, served through the resource lookup for as
// long as a QuizFiles object lives.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamelib/StringManager.h"
#include "kvt/lang/DString.h"
#include "support/MemoryResources.h"
#include "support/TestHelpers.h"
#include "voyalis/SegmentSizeScope.h"

namespace voyalis::test {

using Bytes = testsupport::Bytes;
using Points = std::vector<std::pair<int32_t, int32_t>>;

inline void putShort(Bytes& out, int32_t v) {
    out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF));
}

// points.bin: width, height, count, then each question's count byte and points.
inline Bytes pointsFile(int32_t width, int32_t height, int32_t count,
                        const std::vector<Points>& questions) {
    Bytes out;
    putShort(out, width);
    putShort(out, height);
    putShort(out, count);
    for (const Points& points : questions) {
        out.push_back(static_cast<uint8_t>(points.size()));
        for (const auto& [x, y] : points) {
            putShort(out, x);
            putShort(out, y);
        }
    }
    return out;
}

// A UTF-mode text table: one text record "key=value" a line (ASCII only).
inline Bytes textTable(const std::map<std::string, std::string>& entries) {
    std::string text;
    for (const auto& [key, value] : entries) text += testsupport::utfRecord(key + "=" + value);
    return Bytes(text.begin(), text.end());
}

// The point at (90, 50) within segment s (1..9) at G = 300: in cell 1, 5 units
// into cell 2's widened square, far from cell 9.
inline std::pair<int32_t, int32_t> cellOnePoint(int32_t segment) {
    return {(segment - 1) % 3 * 300 + 90, (segment - 1) / 3 * 300 + 50};
}

// Nine points filling segment s at G = 300, one in the middle of each cell,
// in the order of `cells` (its entries 1..9).
inline Points fullSegment(int32_t segment, const std::vector<int32_t>& cells) {
    Points points;
    for (int32_t cell : cells) {
        points.push_back({(segment - 1) % 3 * 300 + (cell - 1) % 3 * 100 + 50,
                          (segment - 1) / 3 * 300 + (cell - 1) / 3 * 100 + 50});
    }
    return points;
}

// The game's quiz data, editable before it is served. The standard set: a map
// 900 wide (G = 300); 147 questions, question i (0-based) with one point,
// cellOnePoint(i % 9 + 1); level n (1..21) asks questions 7n - 6 .. 7n on map
// n; every tour pays 10 and 20 points, bonuses 5, 15 and 30, passes at 100,
// thinks 10 s x tour number, pays 50 percent time bonus and gives at most 240.
struct QuizData {
    int32_t width = 900;
    int32_t height = 900;
    std::vector<Points> questions;
    std::map<std::string, std::string> tours;
    std::map<std::string, std::string> levels;

    static QuizData standard() {
        QuizData data;
        for (int32_t i = 0; i < 147; ++i) data.questions.push_back({cellOnePoint(i % 9 + 1)});
        for (int32_t t = 1; t <= 3; ++t) {
            const std::string p = std::to_string(t);
            data.tours[p + "_POINTS1"] = "10";
            data.tours[p + "_POINTS2"] = "20";
            data.tours[p + "_BONUS1"] = "5";
            data.tours[p + "_BONUS2"] = "15";
            data.tours[p + "_BONUS3"] = "30";
            data.tours[p + "_PASS_POINTS"] = "100";
            data.tours[p + "_BONUS_PASS_POINTS"] = "0";
            data.tours[p + "_THINKING_TIME"] = std::to_string(10 * t);
            data.tours[p + "_LOST_POINTS"] = "50";
            data.tours[p + "_MAX_POINTS"] = "240";
        }
        for (int32_t n = 1; n <= 21; ++n) data.setLevel(n, 7 * n - 6, 7 * n, n);
        return data;
    }

    void setLevel(int32_t n, int32_t first, int32_t last, int32_t map) {
        const std::string p = "B" + std::to_string(n);
        levels[p + "_CAT"] = "CAT_" + std::to_string(n);
        levels[p + "_L"] = std::to_string(first);
        levels[p + "_R"] = std::to_string(last);
        levels[p + "_MAP"] = std::to_string(map);
    }

    // Appends questions; returns the 1-based number of the first.
    int32_t addQuestions(const Points& points, int32_t copies) {
        const int32_t first = static_cast<int32_t>(questions.size()) + 1;
        for (int32_t i = 0; i < copies; ++i) questions.push_back(points);
        return first;
    }

    // Level n asks seven copies of a question with these points.
    void setLevelQuestions(int32_t n, const Points& points) {
        const int32_t first = addQuestions(points, 7);
        setLevel(n, first, first + 6, n);
    }

    // For every tour.
    void setTourValue(const std::string& suffix, int32_t value) {
        for (int32_t t = 1; t <= 3; ++t) tours[std::to_string(t) + suffix] = std::to_string(value);
    }

    Bytes points() const {
        return pointsFile(width, height, static_cast<int32_t>(questions.size()), questions);
    }
};

// Serves the quiz files from memory through the resource lookup while it lives.
class QuizFiles {
public:
    QuizFiles() = default;
    explicit QuizFiles(const QuizData& data) {
        set("points.bin", data.points());
        set("tours_params.dat", textTable(data.tours));
        set("levels.dat", textTable(data.levels));
    }

    void set(const std::string& name, const Bytes& bytes) {
        resources_.files[name] = std::string(bytes.begin(), bytes.end());
    }
    void remove(const std::string& name) { resources_.files.erase(name); }

    // A table loaded from one of the files served (UTF mode, with reset).
    gamelib::StringManagerPtr table(const std::string& name) const {
        auto manager = kvt::lang::dnew<gamelib::StringManager>();
        manager->load(kvt::lang::DString::fromUtf8(name), true, true);
        return manager;
    }

private:
    testsupport::MemoryResources resources_;
};

}  // namespace voyalis::test
