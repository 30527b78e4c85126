/*
 * Checks how a program file's name becomes a host path: it is joined to the program's folder with
 * a single separator, backslashes turn into slashes, and a name that would lead out of the folder
 * is refused. The expected paths start from the app.fullpath property, so no fixed location is
 * assumed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/io/ProgramFolder.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/RuntimeProperties.h"

namespace {

using kvt::io::programFilePath;
using kvt::lang::DExceptionBase;
using kvt::lang::DString;
using kvt::lang::DStringPtr;

std::string programFolder() {
    return kvt::lang::getProperty(DStringPtr(u"app.fullpath"))->toUtf8();
}

TEST(ProgramFolderTest, PathJoinsTheProgramFolderWithOneSeparator) {
    const std::string folder = programFolder();
    struct Case {
        const char16_t* name;
        std::string path;
    };
    const std::vector<Case> cases = {
        {u"logo.png", folder + "/logo.png"},
        {u"/logo.png", folder + "/logo.png"},
        {u"img/logo.png", folder + "/img/logo.png"},
        {u"\\img\\logo.png", folder + "/img/logo.png"},
        {u"img\\flags\\12.png", folder + "/img/flags/12.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programFilePath(DString(c.name)), c.path);
    }
}

TEST(ProgramFolderTest, NamesLeadingOutOfTheFolderThrowIOException) {
    // The four names try a parent step at the start, one further in (img/../../x climbs two levels
    // from one), a drive letter and a network path.
    for (const char16_t* name : {u"../secret", u"img/../../x", u"C:\\x", u"//server/x"}) {
        // Stays 0 when nothing is thrown, which then fails the comparison below.
        uint32_t code = 0;
        try {
            programFilePath(DString(name));
        } catch (DExceptionBase& e) {
            code = e.code();
        }
        EXPECT_EQ(code, kvt::lang::ExceptionCode::IOException)
            << DString(name).toUtf8() << " must not leave the program's folder";
    }
}

}  // namespace
