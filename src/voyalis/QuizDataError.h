#pragma once
// The one failure of loading the quiz data: a resource fault (an exception of the
// Exception class) that names the file and the fault for a person to read, in its
// message too, so that the start-up's error box shows it.

#include <string>

#include "gamelib/ResourceFault.h"

namespace voyalis {

class QuizDataError : public gamelib::ResourceFault {
public:
    // file: the data file's name; fault: what is wrong with it (UTF-8). what() gives
    // "<file>: <fault>", UTF-8.
    QuizDataError(const std::string& file, const std::string& fault);
};

}  // namespace voyalis
