// File names as the tools take them: UTF-8 on every platform. POSIX hands
// main its arguments as the bytes they are, which are left alone; Win32
// hands them in the ANSI code page, where 円.txt has no spelling and ő.txt
// turns into o.txt, so there they are read again from the UTF-16 command
// line (files open through the wide calls in streams_win32.cpp). Apart from console.h so that
// a program that names no file (circles) links none of this.
#pragma once

namespace circles {

// Replaces argc and argv with the command line's arguments in UTF-8, valid
// to the end of the process. Call once, first thing in main.
void console_utf8_arguments(int& argc, char**& argv);

}  // namespace circles
