// File names on Win32: the arguments from the UTF-16 command line, names
// opened with the wide calls (see names.h). CommandLineToArgvW is shell32's:
// a system library of every Windows, linked by the tools that take names.
#include <string>
#include <vector>

#include "circles/console/names.h"
#include "console/win32.h"

namespace circles {

void console_utf8_arguments(int& argc, char**& argv) {
    // Kept for the whole run: argv points into them.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return;  // the ANSI arguments are all there is
    arguments.assign(static_cast<std::size_t>(count), std::string());
    for (int i = 0; i < count; ++i) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            arguments[i].resize(static_cast<std::size_t>(size - 1));
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arguments[i].data(), size, nullptr, nullptr);
        }
    }
    ::LocalFree(wide);
    pointers.clear();
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

}  // namespace circles
