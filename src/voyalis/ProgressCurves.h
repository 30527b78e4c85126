#pragma once
// The three reference curves of the progress diagram, read once from the text table
// "diagram.dat": the keys "beginner", "advanced" and "expert", each 1 to kMaxStages
// percentages 0..100 separated by ";". The painter draws only what was read here, so bad
// data fails once, at load, with one QuizDataError naming the file and the fault.

#include <array>
#include <cstdint>
#include <vector>

#include "gamelib/StringManager.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "voyalis/ProgressCurves.ptr.h"

namespace voyalis {

class ProgressCurves : public kvt::lang::DObject {
public:
    static constexpr int32_t kCurveCount = 3;
    static constexpr int32_t kMaxStages = 12;
    static constexpr const char16_t* kFileName = u"diagram.dat";
    // The keys in drawing order.
    static const char16_t* const KEYS[kCurveCount];

    // No curves.
    ProgressCurves() = default;

    // Loads kFileName through the resource lookup (UTF mode) and takes its three curves.
    // QuizDataError for a missing file, a missing key, a wrong count or a piece that is
    // not a number 0..100; the curves read before stay unchanged then.
    void load();
    // The same on a loaded table; table null is a missing file.
    void take(gamelib::StringManagerPtr table);

    // The percentages of curve i (0..2); empty before a load.
    const std::vector<int32_t>& curve(int32_t i) const { return curves_.at(i); }
    bool isLoaded() const { return loaded_; }

    // The numbers of a ";"-separated list of percentages, as the diagram's curves take
    // them; false (values untouched) for an empty piece, a piece that is not a decimal
    // number 0..100 or more than kMaxStages pieces.
    static bool parse(kvt::lang::DStringPtr text, std::vector<int32_t>& values);

private:
    std::array<std::vector<int32_t>, kCurveCount> curves_;
    bool loaded_ = false;
};

}  // namespace voyalis
