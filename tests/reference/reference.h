// An independent evaluation of a whole run on the host's x87 unit, for tests
// and fuzzing only.
//
// Everything here is written afresh from the description of the evaluation:
// the number syntax, the byte preparation, the decimal conversion and the
// classification. The arithmetic is the x87's own `long double` (64-bit
// precision, round to nearest, exceptions masked) and the faults are read
// from its status flags, so the program's integer implementation of the
// extended format is checked against hardware, not against itself. Nothing
// from src/ is included or called.
//
// Only where `long double` is the x87 format; elsewhere kReferenceAvailable
// is false and the functions must not be called.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "x87.h"

namespace circles::reference {

inline constexpr bool kReferenceAvailable = CIRCLES_HAVE_X87 != 0;

enum class Fault : std::uint8_t { None, Invalid, DivideByZero, Overflow };

// Where in the classification a fault was raised.
enum class Step : std::uint8_t { None, Centre, Distance, RadiusDifference, Containment, RadiusSum };

// One number text as the syntax takes it apart.
struct Decimal {
    bool negative = false;
    enum class Word : std::uint8_t { None, Infinity, NaN } word = Word::None;
    std::uint64_t leading = 0;  // the first 19 significant digits
    int significant = 0;        // all significant digits
    int before_point = 0;       // significant digits before the point, or minus the zeros after it
    int written_exponent = 0;   // saturates far beyond the reach of the format
};

// The syntax at the start of `bytes` (all of which the number may use).
struct Parse {
    enum class Status : std::uint8_t { Number, NotANumber } status = Status::NotANumber;
    Decimal decimal;
    std::size_t length = 0;  // bytes the number took
};
Parse parse_number(const unsigned char* bytes, std::size_t size);

struct Conversion {
    double value = 0;
    Fault fault = Fault::None;
};
Conversion convert(const Decimal& decimal);

// parse_number and convert of a whole text; Status::NotANumber when the text
// is not exactly one number.
struct TextValue {
    Parse::Status status = Parse::Status::NotANumber;
    Conversion conversion;
};
TextValue text_value(const std::string& text);

// The relation as the program prints it: 2, -2, 1 or 0.
struct Classification {
    int relation = 0;
    Fault fault = Fault::None;
    Step step = Step::None;
};
Classification classify(double x1, double y1, double r1, double x2, double y2, double r2);

// Reading the six numbers from the bytes of standard input.
struct Reading {
    int count = 0;              // numbers read, up to six
    bool end_of_input = false;  // fewer than six because input ended (not a non-number)
    Fault fault = Fault::None;  // the conversion of number count + 1 faulted
    double values[6] = {};
};
Reading read(const unsigned char* bytes, std::size_t size);

// A whole run from the bytes of standard input.
struct Outcome {
    enum class End : std::uint8_t { Answer, ShortInput, Faulted } end = End::Answer;
    int relation = 0;           // Answer
    int numbers_read = 0;       // ShortInput
    Fault fault = Fault::None;  // Faulted
    int faulting_number = 0;    // Faulted while reading: 1 to 6; 0 for the classification
    Step step = Step::None;     // Faulted in the classification
};
Outcome run(const unsigned char* bytes, std::size_t size);

// The bytes the reader sees: the input up to the first 0x1A, every CR gone.
std::string prepared(const unsigned char* bytes, std::size_t size);

// Whether this build's relational operators on long double raise the
// invalid flag for a NaN operand on their own (the reference tests for NaN
// explicitly either way).
bool relational_operators_signal();

const char* name(Fault fault);
const char* name(Step step);
std::string describe(const Outcome& outcome);

inline constexpr int kNumberLimit = 32767;  // bytes in one number text

}  // namespace circles::reference
