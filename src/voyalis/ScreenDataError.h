#pragma once
// The failure of loading what the menu screens draw: a picture, an atlas or an atlas
// animation that the data lacks. A resource fault (an exception of the Exception class)
// that names the resource for a person to read, raised at start-up rather than drawn as
// nothing later.

#include <string>

#include "gamelib/ResourceFault.h"

namespace voyalis {

class ScreenDataError : public gamelib::ResourceFault {
public:
    // resource: the picture's or atlas's name; fault: what is missing (UTF-8). what() gives
    // "<resource>: <fault>", UTF-8.
    ScreenDataError(const std::string& resource, const std::string& fault);
};

}  // namespace voyalis
