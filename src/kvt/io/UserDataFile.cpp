/*
 * Reads and replaces single files in the user's data folder. Both functions turn the name into a
 * path through userDataPath, which accepts one plain file name and makes the folder before the
 * path is built. A failed platform call becomes an IOException, a null name or array a
 * NullPointerException.
 */
#include "kvt/io/UserDataFile.h"

#include <memory>
#include <string>

#include "kvt/io/DFileInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "platform/DataFolder.h"
#include "platform/PlainFile.h"

namespace kvt::io {

using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IOException;
using kvt::lang::ExceptionCode::NullPointerException;

namespace {

// The file's path in the folder, the folder made when missing.
std::string userDataPath(const kvt::lang::DStringPtr& name) {
    if (!name) throwException(NullPointerException);
    std::string file = name->toUtf8();
    // One leading slash goes: "/langid" becomes "langid", while "//langid" keeps a slash and is
    // refused below.
    if (!file.empty() && file.front() == '/') file.erase(0, 1);
    if (file.empty() || file == "." || file == ".." ||
        file.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        throwException(IOException);
    }
    std::string folder;
    if (!platform::ensureUserDataFolder(&folder)) throwException(IOException);
    return folder + "/" + file;
}

}  // namespace

DFileInputStreamPtr openUserDataFile(kvt::lang::DStringPtr name) {
    auto file = platform::PlainFile::open(userDataPath(name), platform::PlainFile::Access::Read);
    if (!file) throwException(IOException);
    return kvt::lang::dnew<DFileInputStream>(std::move(file));
}

void replaceUserDataFile(kvt::lang::DStringPtr name, kvt::lang::DbyteArrayPtr bytes) {
    if (!bytes) throwException(NullPointerException);
    const std::string path = userDataPath(name);
    if (!platform::PlainFile::replace(path, bytes->data(), static_cast<size_t>(bytes->length()))) {
        throwException(IOException);
    }
}

}  // namespace kvt::io
