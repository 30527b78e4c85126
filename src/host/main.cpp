// Entry point. The game itself is not assembled yet: for now the program
// checks that the object runtime works and says what it is.

#include <cstdio>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    using namespace kvt::lang;
    try {
        DStringPtr greeting = DStringPtr(u"Mundoro").plusLiteral(u": object runtime ready");
        std::printf("%s (the playable game is not built yet)\n", greeting->toUtf8().c_str());
    } catch (DExceptionBase& e) {
        std::fprintf(stderr, "Mundoro: %s\n", DString(exceptionName(e.code())).toUtf8().c_str());
        return 1;
    }
    return 0;
}
