// CIRCLES_API marks the functions of the public interface. A static library
// needs nothing; a shared one exports these and nothing else.
#pragma once

#if defined(CIRCLES_SHARED)
#if defined(_WIN32)
#if defined(CIRCLES_BUILDING_LIBRARY)
#define CIRCLES_API __declspec(dllexport)
#else
#define CIRCLES_API __declspec(dllimport)
#endif
#else
#define CIRCLES_API __attribute__((visibility("default")))
#endif
#else
#define CIRCLES_API
#endif
