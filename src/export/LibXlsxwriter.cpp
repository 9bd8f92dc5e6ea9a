/*
 * Resolves a libxlsxwriter function by name for the XLSX macro, taking a symbol the process
 * already has before loading the library.
 */
#include "LibXlsxwriter.h"

#include "Error.h"

#include <QString>

#include <dlfcn.h>

namespace strativa::xlsx {

void* symbol(const char* name)
{
    if (void* own = dlsym(RTLD_DEFAULT, name))
        return own;
    static void* library = dlopen("libxlsxwriter.so.4", RTLD_LAZY);
    void* found = library ? dlsym(library, name) : nullptr;
    if (!found)
        throw Error(QStringLiteral("The spreadsheet library (libxlsxwriter) is not installed."));
    return found;
}

} // namespace strativa::xlsx
