// Fields that must each hold one number: the cells of a text column and the
// number columns of a CSV text. Each field is read by the program's reader
// from its own bytes, with the GIL released; nothing here converts a number
// any other way.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bindings.h"
#include "bytes.h"
#include "circles/read_number.h"

namespace py = pybind11;

namespace circles::python {

namespace {

// How a field read. The first four are the reader's own statuses for the
// field's first number; the rest are the field's.
enum class FieldStatus : std::uint8_t {
    Number = static_cast<std::uint8_t>(NumberStatus::Number),      // one number, white space around it
    NoNumber = static_cast<std::uint8_t>(NumberStatus::NoNumber),  // the reader found no number
    Empty = static_cast<std::uint8_t>(NumberStatus::EndOfInput),   // only white space
    Overflow = static_cast<std::uint8_t>(NumberStatus::Overflow),  // one number beyond the extended range
    TextAfter = 4,                                                 // a number, then more than white space
    NotText = 5,                                                   // a cell that is not str or bytes
    Missing = 6,                                                   // a CSV record without this field
};

// The statuses' names, for the package's enumeration of them.
constexpr std::pair<const char*, FieldStatus> kFieldStatusNames[] = {
    {"NUMBER", FieldStatus::Number},     {"NO_NUMBER", FieldStatus::NoNumber},   {"EMPTY", FieldStatus::Empty},
    {"OVERFLOW", FieldStatus::Overflow}, {"TEXT_AFTER", FieldStatus::TextAfter}, {"NOT_TEXT", FieldStatus::NotText},
    {"MISSING", FieldStatus::Missing},
};

struct FieldRead {
    FieldStatus status = FieldStatus::NoNumber;
    double value = 0;
};

// One field: a number and nothing after it but white space, as the program
// would see the field's bytes as its whole input up to the sixth number.
FieldRead read_field(std::string_view text) noexcept {
    const NumberRead first = read_number(text);
    if (first.status != NumberStatus::Number) return {static_cast<FieldStatus>(first.status), 0.0};
    // Nothing left is the end of input without asking the reader.
    if (first.consumed < text.size() && read_number(text.substr(first.consumed)).status != NumberStatus::EndOfInput)
        return {FieldStatus::TextAfter, 0.0};
    return {FieldStatus::Number, first.value};
}

// The UTF-8 bytes of a str cell (surrogateescape for lone surrogates, as
// the package encodes text elsewhere), or of a bytes cell; kept alive in
// `held` when they had to be made.
std::optional<std::string_view> cell_bytes(PyObject* cell, std::vector<py::object>& held) {
    if (PyBytes_Check(cell) != 0)
        return std::string_view(PyBytes_AS_STRING(cell), static_cast<std::size_t>(PyBytes_GET_SIZE(cell)));
    if (PyUnicode_Check(cell) == 0) return std::nullopt;
    Py_ssize_t size = 0;
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(cell, &size)) return std::string_view(utf8, size);
    PyErr_Clear();
    PyObject* encoded = PyUnicode_AsEncodedString(cell, "utf-8", "surrogateescape");
    if (encoded == nullptr) throw py::error_already_set();
    held.push_back(py::reinterpret_steal<py::object>(encoded));
    return std::string_view(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
}

// A 1-D object array of cells: (values float64, statuses uint8 FieldStatus).
// A cell that is not text gets NotText; its value is 0.
py::tuple read_cells(const py::array& cells) {
    if (cells.ndim() != 1 || cells.dtype().kind() != 'O') throw py::type_error("expected a 1-D object array");
    const auto size = cells.shape(0);
    std::vector<std::optional<std::string_view>> texts(static_cast<std::size_t>(size));
    std::vector<py::object> held;
    const auto* const base = static_cast<const char*>(cells.data());
    for (py::ssize_t i = 0; i < size; ++i) {
        PyObject* const cell = *reinterpret_cast<PyObject* const*>(base + (i * cells.strides(0)));
        texts[static_cast<std::size_t>(i)] = cell_bytes(cell, held);
    }
    py::array_t<double> values(size);
    py::array_t<std::uint8_t> statuses(size);
    double* const value = values.mutable_data();
    std::uint8_t* const status = statuses.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const FieldRead read = texts[i] ? read_field(*texts[i]) : FieldRead{FieldStatus::NotText, 0.0};
            value[i] = read.value;
            status[i] = static_cast<std::uint8_t>(read.status);
        }
    }
    return py::make_tuple(values, statuses);
}

// ---- CSV records -------------------------------------------------------------

// The records of a CSV text: fields split at `separator`, a field that
// starts with `quote` runs to the quote that closes it (a doubled quote
// inside it is one quote, and a separator or line end inside it is text),
// records end at LF (a CR before it belongs to no field), and lines with
// nothing on them are skipped. A quoted field's view is what lies between
// its quotes; one with text after its closing quote is viewed whole, quotes
// and all, which no reader takes for a number.
class CsvRecords {
public:
    CsvRecords(std::string_view text, char separator, char quote, std::size_t first_line = 1)
        : text_(text), separator_(separator), quote_(quote), line_(first_line), record_line_(first_line) {}

    // The next record's fields, and the line it starts on (from 1); false
    // at the end of the text. An unclosed quote sets unclosed_quote().
    bool next(std::vector<std::string_view>& fields) {
        fields.clear();
        skip_blank_lines();
        if (at_ >= text_.size()) return false;
        record_line_ = line_;
        if (unquoted_line(fields)) return true;
        for (;;) {
            fields.push_back(field());
            if (at_ >= text_.size()) return true;
            const char ended = text_[at_++];
            if (ended == '\n') {
                ++line_;
                return true;
            }
        }
    }

    [[nodiscard]] std::size_t record_line() const { return record_line_; }
    [[nodiscard]] std::size_t line() const { return line_; }
    [[nodiscard]] std::string_view rest() const { return text_.substr(at_); }
    [[nodiscard]] bool unclosed_quote() const { return unclosed_quote_; }

private:
    // A line without a quote byte is split at its separators directly (most
    // lines of a file of numbers); false leaves a line with quotes to the
    // field-by-field reading.
    bool unquoted_line(std::vector<std::string_view>& fields) {
        const char* const begin = text_.data() + at_;
        const std::size_t rest = text_.size() - at_;
        const auto* const line_end = static_cast<const char*>(std::memchr(begin, '\n', rest));
        const std::size_t length = line_end != nullptr ? static_cast<std::size_t>(line_end - begin) : rest;
        if (std::memchr(begin, quote_, length) != nullptr) return false;
        std::string_view line(begin, length);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (;;) {
            const std::size_t cut = line.find(separator_);
            fields.push_back(line.substr(0, cut));
            if (cut == std::string_view::npos) break;
            line.remove_prefix(cut + 1);
        }
        at_ += length + (line_end != nullptr ? 1 : 0);
        if (line_end != nullptr) ++line_;
        return true;
    }

    void skip_blank_lines() {
        while (at_ < text_.size()) {
            std::size_t end = at_;
            if (text_[end] == '\r') ++end;
            if (end < text_.size() && text_[end] != '\n') return;
            if (end >= text_.size() && end == at_) return;
            at_ = end + (end < text_.size() ? 1 : 0);
            ++line_;
        }
    }

    // One field from at_, leaving at_ on the separator or LF after it (or
    // the end).
    std::string_view field() {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == quote_) {
            const std::optional<std::string_view> quoted = quoted_field();
            if (quoted) return *quoted;
        }
        while (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\n') ++at_;
        std::size_t end = at_;
        if (end > start && text_[end - 1] == '\r' && (end == text_.size() || text_[end] == '\n')) --end;
        return text_.substr(start, end - start);
    }

    // The inside of a quoted field when its closing quote ends the field;
    // else nothing, with at_ past the closing quote (the field is then read
    // whole from its start).
    std::optional<std::string_view> quoted_field() {
        const std::size_t open = at_++;
        for (;;) {
            if (at_ >= text_.size()) {
                unclosed_quote_ = true;
                return text_.substr(open + 1);
            }
            const char c = text_[at_++];
            if (c == '\n') ++line_;
            if (c != quote_) continue;
            if (at_ < text_.size() && text_[at_] == quote_) {
                ++at_;
                continue;
            }
            break;
        }
        const std::size_t close = at_ - 1;
        std::size_t after = at_;
        if (after < text_.size() && text_[after] == '\r' && (after + 1 == text_.size() || text_[after + 1] == '\n'))
            ++after;
        if (after < text_.size() && text_[after] != separator_ && text_[after] != '\n') {
            at_ = open;
            return std::nullopt;
        }
        at_ = after;
        return text_.substr(open + 1, close - open - 1);
    }

    std::string_view text_;
    char separator_;
    char quote_;
    std::size_t at_ = 0;
    std::size_t line_;
    std::size_t record_line_;
    bool unclosed_quote_ = false;
};

// The LF bytes of `text`: memchr leaps from one to the next, where a count
// would look at every byte.
std::size_t line_ends(std::string_view text) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* const found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

char one_byte(const py::bytes& bytes, const char* name) {
    const std::string_view text = bytes_view(bytes);
    if (text.size() != 1 || text[0] == '\n' || text[0] == '\r')
        throw py::value_error(std::string("read_csv: ") + name + " must be one byte, not a line end");
    return text[0];
}

// The header record's fields, as bytes.
py::list csv_header(const py::bytes& data, const py::bytes& separator, const py::bytes& quote) {
    CsvRecords records(bytes_view(data), one_byte(separator, "sep"), one_byte(quote, "quotechar"));
    std::vector<std::string_view> fields;
    py::list names;
    if (!records.next(fields)) return names;
    for (const std::string_view field : fields) names.append(py::bytes(field.data(), field.size()));
    return names;
}

constexpr std::size_t kColumns = 6;

// Where the reading of the number columns stopped: the record (from 0) and
// its line, which of the six columns, how the field read, the field's bytes
// and the record's field count.
struct CsvStop {
    std::size_t row = 0;
    std::size_t line = 0;
    std::size_t column = 0;
    FieldStatus status = FieldStatus::Number;
    std::string_view field;
    std::size_t fields = 0;
};

struct CsvNumbers {
    std::array<std::vector<double>, kColumns> columns;
    std::size_t rows = 0;
    std::optional<CsvStop> stop;
    bool unclosed_quote = false;
    std::size_t unclosed_line = 0;
};

// The six columns at `positions` of the records (on at most `lines`
// lines), up to `row_limit` of them; stops at the first field that is not
// one number or the first record whose field count is not `header_fields`.
CsvNumbers read_records(CsvRecords& records, const std::array<std::size_t, kColumns>& positions, std::size_t row_limit,
                        std::size_t header_fields, std::size_t lines) {
    CsvNumbers numbers;
    // Room for a row a line, so that the columns never move while they grow.
    for (std::vector<double>& column : numbers.columns) column.reserve(std::min(lines, row_limit));
    std::vector<std::string_view> fields;
    while (numbers.rows < row_limit && records.next(fields)) {
        if (records.unclosed_quote()) break;
        for (std::size_t k = 0; k < kColumns; ++k) {
            const std::size_t position = positions[k];
            const FieldRead read =
                position < fields.size() ? read_field(fields[position]) : FieldRead{FieldStatus::Missing, 0.0};
            if (read.status != FieldStatus::Number || fields.size() != header_fields) {
                const std::string_view field = position < fields.size() ? fields[position] : std::string_view();
                numbers.stop = CsvStop{numbers.rows, records.record_line(), k, read.status, field, fields.size()};
                return numbers;
            }
            numbers.columns[k].push_back(read.value);
        }
        ++numbers.rows;
    }
    numbers.unclosed_quote = records.unclosed_quote();
    numbers.unclosed_line = records.record_line();
    return numbers;
}

// The records of `second` after those of `first`: its rows follow, and its
// stop counts only when `first` read to its end.
void append(CsvNumbers& first, CsvNumbers&& second) {
    if (first.stop) return;
    for (std::size_t k = 0; k < kColumns; ++k)
        first.columns[k].insert(first.columns[k].end(), second.columns[k].begin(), second.columns[k].end());
    if (second.stop) {
        second.stop->row += first.rows;
        first.stop = second.stop;
    }
    first.rows += second.rows;
}

// A text of at least this many bytes after its header is read as two
// halves at once.
constexpr std::size_t kHalvedText = std::size_t{1} << 20;

// The header, then the records. A long text without a quote byte, read
// whole, is cut at the line end nearest its middle and its halves read on
// two threads (a quote could hide a line end inside a field, so a text
// with one is read in one piece); the halves' rows and lines are counted on
// from where the first half ends.
CsvNumbers read_csv_numbers(std::string_view text, char separator, char quote,
                            const std::array<std::size_t, kColumns>& positions, std::size_t row_limit) {
    CsvRecords header(text, separator, quote);
    std::vector<std::string_view> fields;
    if (!header.next(fields)) return {};
    const std::size_t header_fields = fields.size();
    const std::string_view body = header.rest();
    const std::size_t cut = body.size() >= kHalvedText && row_limit == std::numeric_limits<std::size_t>::max() &&
                                    std::memchr(body.data(), quote, body.size()) == nullptr
                                ? body.find('\n', body.size() / 2)
                                : std::string_view::npos;
    if (cut == std::string_view::npos) {
        CsvRecords records(body, separator, quote, header.line());
        return read_records(records, positions, row_limit, header_fields, line_ends(body) + 1);
    }
    const std::string_view first = body.substr(0, cut + 1);
    const std::string_view second = body.substr(cut + 1);
    const std::size_t first_lines = line_ends(first);
    const std::size_t second_line = header.line() + first_lines;
    CsvNumbers later;
    std::exception_ptr failed;
    std::thread other([&] {
        try {
            CsvRecords records(second, separator, quote, second_line);
            later = read_records(records, positions, row_limit, header_fields, line_ends(second) + 1);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    CsvNumbers numbers;
    try {
        CsvRecords records(first, separator, quote, header.line());
        numbers = read_records(records, positions, row_limit, header_fields, first_lines);
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (failed) std::rethrow_exception(failed);
    append(numbers, std::move(later));
    return numbers;
}

// (six float64 arrays, rows, stop) where stop is None or (row, line,
// column, status, field bytes, fields in the record, header fields), and an
// unclosed quote is ValueError naming its line.
py::tuple csv_numbers(const py::bytes& data, const py::bytes& separator, const py::bytes& quote,
                      const std::array<std::size_t, kColumns>& positions, std::optional<std::size_t> rows_wanted) {
    const std::size_t row_limit = rows_wanted.value_or(std::numeric_limits<std::size_t>::max());
    const std::string_view text = bytes_view(data);
    const char separator_byte = one_byte(separator, "sep");
    const char quote_byte = one_byte(quote, "quotechar");
    CsvNumbers numbers;
    {
        const py::gil_scoped_release unlocked;
        numbers = read_csv_numbers(text, separator_byte, quote_byte, positions, row_limit);
    }
    if (numbers.unclosed_quote)
        throw py::value_error("read_csv: the quoted field on line " + std::to_string(numbers.unclosed_line) +
                              " is never closed");
    py::list columns;
    for (const std::vector<double>& column : numbers.columns) {
        py::array_t<double> array(static_cast<py::ssize_t>(numbers.rows));
        std::copy_n(column.data(), numbers.rows, array.mutable_data());
        columns.append(array);
    }
    py::object stop = py::none();
    if (numbers.stop) {
        const CsvStop& s = *numbers.stop;
        stop = py::make_tuple(s.row, s.line, s.column, static_cast<int>(s.status),
                              py::bytes(s.field.data(), s.field.size()), s.fields);
    }
    return py::make_tuple(columns, numbers.rows, stop);
}

}  // namespace

void bind_fields(py::module_& module) {
    py::list statuses;
    for (const auto& [name, status] : kFieldStatusNames)
        statuses.append(py::make_tuple(name, static_cast<int>(status)));
    module.attr("_field_statuses") = statuses;
    module.def("_read_cells", &read_cells, py::arg("cells"),
               "A 1-D object array of str or bytes: (values, statuses), each cell one whole number.");
    module.def("_csv_header", &csv_header, py::arg("data"), py::arg("separator"), py::arg("quote"),
               "The header record's fields of a CSV text, as bytes.");
    module.def(
        "_csv_numbers", &csv_numbers, py::arg("data"), py::arg("separator"), py::arg("quote"), py::arg("positions"),
        py::arg("row_limit"),
        "Six columns of a CSV text read as numbers, up to row_limit rows (None: all): (columns, rows, stop or None).");
}

}  // namespace circles::python
