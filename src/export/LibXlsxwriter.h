#pragma once

#include <xlsxwriter.h>

// The spreadsheet library is loaded when a workbook is first written, not at start: it and the
// libraries it pulls in cost more to load than a short command takes. XLSX(name) is the
// library's function name, looked up once per call site (first among the symbols the process
// has, then in the library); a missing library throws strativa::Error.
namespace strativa::xlsx {

void* symbol(const char* name);

template <typename F> F function(const char* name)
{
    return reinterpret_cast<F>(symbol(name));
}

} // namespace strativa::xlsx

#define XLSX(name)                                                                                           \
    ([]() {                                                                                                  \
        static const auto resolved = ::strativa::xlsx::function<decltype(&::name)>(#name);                   \
        return resolved;                                                                                     \
    }())
