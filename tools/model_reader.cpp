/*
 * Turns the bytes of a PLY, OBJ, STL or point file into a Model. FormatOf picks the format from
 * the path's extension, ReadModel loads the file, and ParseModel checks the line lengths of text
 * before it hands the bytes to one reader. The readers share an Errors object, which holds the
 * limits and the message, and add their vertices through AddVertex. Face indices of PLY and OBJ
 * files are checked only when all vertices are known, and polygons then become triangle fans. When
 * a reader fails, ParseModel empties the model, so a caller gets no half-read one.
 */
#include "tools/model_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "tools/library_io.h"

namespace tool {
namespace {

// Collects the first error; every parser returns false right after Fail. Carries the
// limits the file is read against.
class Errors {
public:
    // Both arguments are kept by reference, so they must outlive this object; ParseModel keeps it
    // as a local beside its own parameters.
    Errors(const std::string& name, const ModelLimits& limits) : name_(name), limits_(limits) {}
    const ModelLimits& Limits() const { return limits_; }
    // Returns false in every case, so that a reader can write "return errors.Fail(...)". A second
    // call would replace the message, which is why readers must return at once.
    bool Fail(const std::string& what)
    {
        message_ = name_ + ": " + what;
        return false;
    }
    bool AtLine(size_t line, const std::string& what) { return Fail("line " + std::to_string(line) + ": " + what); }
    // A message about what a reader passed over, in the form of the errors.
    std::string Note(size_t line, const std::string& what) const
    {
        return name_ + ": line " + std::to_string(line) + ": " + what;
    }
    const std::string& Message() const { return message_; }

private:
    const std::string& name_;
    const ModelLimits& limits_;
    std::string message_;
};

// Adds a vertex unless the model already holds as many as a model may.
bool AddVertex(Model& model, const Vec3& point, Errors& errors)
{
    const uint64_t most = errors.Limits().points;
    // Tested before the vertex is added, so the count never passes the limit: the vertex that
    // would exceed it fails the whole file.
    if (model.vertices.size() >= most) {
        return errors.Fail("holds more than " + std::to_string(most) + " vertices, more than a model may");
    }
    model.vertices.push_back(point);
    return true;
}

// The text of a model, line by line: the number of its first line longer than
// mostBytes, or 0. For a PLY file only its header is text.
size_t FirstLongLine(ModelFormat format, std::string_view bytes, size_t mostBytes)
{
    size_t number = 0;
    for (size_t at = 0; at < bytes.size();) {
        ++number;
        // find returns npos on a last line without a newline, and min turns that into the end of
        // the bytes.
        const size_t end = std::min(bytes.find('\n', at), bytes.size());
        // The length is tested before the end_header test, so the line that ends a PLY header is
        // held to the limit too. A carriage return counts as part of the line.
        if (end - at > mostBytes) return number;
        if (format == ModelFormat::Ply && bytes.substr(at, end - at).find("end_header") != std::string_view::npos)
            break;
        at = end + 1;
    }
    return 0;
}

// Whether an STL file is binary: a header of 80 bytes, a count, and 50 bytes a triangle.
bool IsBinaryStl(std::string_view bytes)
{
    if (bytes.size() < 84) return false;
    uint32_t count = 0;
    // memcpy reads the count at byte 80 without requiring it to be aligned.
    std::memcpy(&count, bytes.data() + 80, 4);
    // A count of 12 needs 84 + 600 = 684 bytes. The product is taken in 64 bits, since 50 times a
    // large count does not fit in 32.
    return 84 + 50 * uint64_t{count} == bytes.size();
}

std::string Quoted(std::string_view token)
{
    // At most 40 characters of the file's text go into a message, however long the word or line
    // is.
    std::string s(token.substr(0, 40));
    if (token.size() > 40) s += "...";
    return "'" + s + "'";
}

// A number too large for a double reads as an infinity, one too small as what strtod
// makes of it, so that the caller can tell a number out of range from no number.
bool ParseNumber(std::string_view token, double& value)
{
    // from_chars does not accept a leading plus sign, though files may write one.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    // from_chars leaves value unset when the number is out of range, so strtod supplies it.
    // "1e999" therefore returns true with an infinity, and ParsePoint can call it not finite
    // instead of not a number.
    if (result.ec == std::errc::result_out_of_range && result.ptr == end) {
        value = std::strtod(std::string(token).c_str(), nullptr);
        return true;
    }
    // The whole token must be used up: "1.5x" stops at the x and is refused.
    return result.ec == std::errc() && result.ptr == end && !token.empty();
}

// Takes a whole token or nothing: "3.0" is refused at the point, and so is a number beyond 64
// bits.
bool ParseInteger(std::string_view token, int64_t& value)
{
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !token.empty();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Lines of a text, each without its line end; numbered from 1.
class Lines {
public:
    // Keeps a view of the text, so the bytes must outlive this object and every line it returns.
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line)
    {
        if (at_ >= text_.size()) return false;
        const size_t end = std::min(text_.find('\n', at_), text_.size());
        line = text_.substr(at_, end - at_);
        // Drops the carriage return of a CRLF line end, so that a whole-line comparison such as
        // the one with "ply" works for both kinds of file.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // After a last line without a newline this lies one past the end of the text, which Next
        // tests with >= and Offset clamps.
        at_ = end + 1;
        ++number_;
        return true;
    }
    size_t Number() const { return number_; }
    // The position just after the line last returned. ParsePly uses it to find where the body
    // begins, which in a binary file is not text.
    size_t Offset() const { return std::min(at_, text_.size()); }

private:
    std::string_view text_;
    size_t at_ = 0;
    size_t number_ = 0;
};

// The words of a line, split at any of the separators.
std::vector<std::string_view> Words(std::string_view line, std::string_view separators = " \t\r\f\v")
{
    // A run of separators counts as one and makes no empty word, so "1,,2" split at commas gives
    // two words. The words are views into the line's characters and live no longer than those do.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && separators.find(line[i]) != std::string_view::npos) ++i;
        size_t j = i;
        while (j < line.size() && separators.find(line[j]) == std::string_view::npos) ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Parses three coordinates; false with a message naming the bad word.
bool ParsePoint(const std::vector<std::string_view>& words, size_t first, Vec3& p, std::string& what)
{
    // The caller must have checked that words holds at least first + 3 entries. p is assigned only
    // when all three coordinates are good.
    double v[3];
    for (int k = 0; k < 3; ++k) {
        const std::string_view w = words[first + k];
        if (!ParseNumber(w, v[k])) {
            what = Quoted(w) + " is not a number";
            return false;
        }
        if (!std::isfinite(v[k])) {
            what = "coordinate " + Quoted(w) + " is not a finite number";
            return false;
        }
    }
    p = {v[0], v[1], v[2]};
    return true;
}

// Polygons as triangle fans; indices are checked against the vertex count.
bool AddPolygon(const std::vector<int64_t>& polygon, Model& model)
{
    // Corners 5, 6, 7, 8 give the triangles 5 6 7 and 5 7 8, so n corners give n - 2 triangles.
    // Writing k + 1 < size rather than k < size - 1 keeps an empty polygon from wrapping around.
    // The casts to 32 bits rely on the callers having checked each index.
    for (size_t k = 1; k + 1 < polygon.size(); ++k) {
        model.triangles.push_back({static_cast<uint32_t>(polygon[0]), static_cast<uint32_t>(polygon[k]),
                                   static_cast<uint32_t>(polygon[k + 1])});
    }
    return true;
}

// ---- PLY ----

enum class PlyType : uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// PLY has two sets of type names, the C-like and the sized ones, and a file may use either. An
// unknown name gives nullopt, which the header reader reports with its line.
std::optional<PlyType> PlyTypeNamed(std::string_view name)
{
    static const std::pair<std::string_view, PlyType> names[] = {
        {"char", PlyType::Int8},      {"int8", PlyType::Int8},       {"uchar", PlyType::UInt8},
        {"uint8", PlyType::UInt8},    {"short", PlyType::Int16},     {"int16", PlyType::Int16},
        {"ushort", PlyType::UInt16},  {"uint16", PlyType::UInt16},   {"int", PlyType::Int32},
        {"int32", PlyType::Int32},    {"uint", PlyType::UInt32},     {"uint32", PlyType::UInt32},
        {"float", PlyType::Float32},  {"float32", PlyType::Float32}, {"double", PlyType::Float64},
        {"float64", PlyType::Float64}};
    for (const auto& [n, t] : names) {
        if (n == name) return t;
    }
    return std::nullopt;
}

// The bytes a value takes in a binary body. They also give the least size of an item, against
// which ParsePly checks the declared counts.
size_t PlySize(PlyType t)
{
    switch (t) {
    case PlyType::Int8:
    case PlyType::UInt8: return 1;
    case PlyType::Int16:
    case PlyType::UInt16: return 2;
    case PlyType::Int32:
    case PlyType::UInt32:
    case PlyType::Float32: return 4;
    case PlyType::Float64: return 8;
    }
    return 1;
}

bool PlyIsInteger(PlyType t) { return t != PlyType::Float32 && t != PlyType::Float64; }

// The range of an integer type.
bool PlyInRange(PlyType t, double v)
{
    // A double holds every 32-bit integer exactly, so these comparisons lose nothing at the
    // limits.
    switch (t) {
    case PlyType::Int8: return v >= -128 && v <= 127;
    case PlyType::UInt8: return v >= 0 && v <= 255;
    case PlyType::Int16: return v >= -32768 && v <= 32767;
    case PlyType::UInt16: return v >= 0 && v <= 65535;
    case PlyType::Int32: return v >= -2147483648.0 && v <= 2147483647.0;
    case PlyType::UInt32: return v >= 0 && v <= 4294967295.0;
    default: return true;
    }
}

// countType has a meaning only when list is true: it is the type of the length that stands before
// the list's values.
struct PlyProperty {
    std::string name;
    PlyType type = PlyType::Float32;
    bool list = false;
    PlyType countType = PlyType::UInt8;
};

// The properties stay in header order, which is the order of an item's values in the body. An
// index of -1 means that the element has no such property.
struct PlyElement {
    std::string name;
    uint64_t count = 0;
    std::vector<PlyProperty> properties;
    int x = -1, y = -1, z = -1;  // vertex: the coordinates' property indices
    int indices = -1;            // face: the list of vertex indices
};

enum class PlyFormat { Ascii, Little, Big };

// The values of a PLY body, read one after another.
class PlyValues {
public:
    // Virtual because ParsePly owns its reader through a unique_ptr to this base.
    virtual ~PlyValues() = default;
    // False at the end of the data or, with what set, on a bad value.
    virtual bool Next(PlyType type, double& value, std::string& what) = 0;
    // What follows the last element, as a message; empty when nothing does.
    virtual std::string Rest() = 0;
};

class PlyAsciiValues final : public PlyValues {
public:
    // firstLine is the number of the body's first line within the whole file, so that messages
    // count lines as an editor does.
    explicit PlyAsciiValues(std::string_view body, size_t firstLine) : lines_(body), firstLine_(firstLine) {}
    bool Next(PlyType type, double& value, std::string& what) override
    {
        // Values are taken word by word without regard to line ends, so an item may span lines and
        // a line may hold several items. The loop also passes over blank lines.
        while (next_ >= words_.size()) {
            std::string_view line;
            if (!lines_.Next(line)) return false;
            words_ = Words(line);
            next_ = 0;
        }
        const std::string_view w = words_[next_++];
        if (!ParseNumber(w, value)) {
            what = "line " + std::to_string(Line()) + ": " + Quoted(w) + " is not a number";
            return false;
        }
        // "3.0" is accepted for an integer type and "3.5" is not. An infinity equals its own floor
        // but fails the range test, and a NaN differs from its floor, so neither can become an
        // index or a list length.
        if (PlyIsInteger(type) && (value != std::floor(value) || !PlyInRange(type, value))) {
            what = "line " + std::to_string(Line()) + ": " + Quoted(w) + " is not a whole number of its type";
            return false;
        }
        return true;
    }
    std::string Rest() override
    {
        // First the unread words of the current line, then any later line that is not blank;
        // trailing blank lines are accepted.
        if (next_ < words_.size())
            return "line " + std::to_string(Line()) + " holds more values than the header declares";
        std::string_view line;
        while (lines_.Next(line)) {
            if (!Words(line).empty())
                return "line " + std::to_string(Line()) + " holds more data than the header declares";
        }
        return "";
    }
    size_t Line() const { return firstLine_ + lines_.Number() - 1; }

private:
    Lines lines_;
    size_t firstLine_;
    std::vector<std::string_view> words_;
    size_t next_ = 0;
};

class PlyBinaryValues final : public PlyValues {
public:
    PlyBinaryValues(std::string_view body, bool big) : body_(body), big_(big) {}
    bool Next(PlyType type, double& value, std::string&) override
    {
        const size_t size = PlySize(type);
        // The subtraction cannot wrap, since at_ moves forward only after this test has passed.
        // what stays empty, which tells the caller that the data ended.
        if (body_.size() - at_ < size) return false;
        uint8_t b[8];
        // Puts the bytes in order from least to most significant whichever way the file stores
        // them: the big-endian bytes 00 00 01 2C become 2C 01 00 00, which is 300.
        for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(body_[at_ + (big_ ? size - 1 - i : i)]);
        at_ += size;
        switch (type) {
        case PlyType::Int8: value = static_cast<int8_t>(b[0]); break;
        case PlyType::UInt8: value = b[0]; break;
        // The cast restores the sign: FF FF makes 65535, which becomes -1.
        case PlyType::Int16: value = static_cast<int16_t>(b[0] | b[1] << 8); break;
        case PlyType::UInt16: value = static_cast<uint16_t>(b[0] | b[1] << 8); break;
        case PlyType::Int32: {
            int32_t v;
            std::memcpy(&v, b, 4);
            value = v;
            break;
        }
        case PlyType::UInt32: {
            uint32_t v;
            std::memcpy(&v, b, 4);
            value = v;
            break;
        }
        case PlyType::Float32: {
            float v;
            std::memcpy(&v, b, 4);
            value = v;
            break;
        }
        case PlyType::Float64: std::memcpy(&value, b, 8); break;
        }
        return true;
    }
    std::string Rest() override
    {
        // Bytes left over mean that the header does not describe this body, so even one is
        // reported.
        if (at_ == body_.size()) return "";
        return std::to_string(body_.size() - at_) + " bytes follow the last element that the header declares";
    }
    size_t Remaining() const { return body_.size() - at_; }

private:
    std::string_view body_;
    bool big_;
    size_t at_ = 0;
};

// Works in three steps: the header gives the elements and their properties, the body is read value
// by value in that order, and the faces are checked and split into triangles at the end. A failure
// at any step leaves model half-filled for ParseModel to clear.
bool ParsePly(std::string_view bytes, Errors& errors, Model& model)
{
    Lines lines(bytes);
    std::string_view line;
    if (!lines.Next(line) || line != "ply") return errors.Fail("does not begin with the line 'ply'");
    std::optional<PlyFormat> format;
    std::vector<PlyElement> elements;
    bool ended = false;
    while (lines.Next(line)) {
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "end_header") {
            ended = true;
            break;
        }
        if (w[0] == "comment" || w[0] == "obj_info") continue;
        if (w[0] == "format") {
            // The version must be there, but its value is not compared with anything.
            if (w.size() < 3) return errors.AtLine(lines.Number(), "the format line needs a format and a version");
            if (w[1] == "ascii")
                format = PlyFormat::Ascii;
            else if (w[1] == "binary_little_endian")
                format = PlyFormat::Little;
            else if (w[1] == "binary_big_endian")
                format = PlyFormat::Big;
            else
                return errors.AtLine(lines.Number(), "unknown format " + Quoted(w[1]));
            continue;
        }
        if (w[0] == "element") {
            int64_t count = 0;
            // The count is read as a signed number so that a negative one can be recognised and
            // refused before it is stored unsigned.
            if (w.size() != 3 || !ParseInteger(w[2], count) || count < 0) {
                return errors.AtLine(lines.Number(), "an element line needs a name and a count");
            }
            elements.push_back({std::string(w[1]), static_cast<uint64_t>(count), {}});
            continue;
        }
        if (w[0] == "property") {
            if (elements.empty()) return errors.AtLine(lines.Number(), "a property before any element");
            PlyProperty p;
            // A list is declared as "property list uchar int vertex_indices": the type of its
            // length, the type of its values, then its name.
            if (w.size() == 5 && w[1] == "list") {
                const auto countType = PlyTypeNamed(w[2]);
                const auto type = PlyTypeNamed(w[3]);
                if (!countType || !type || !PlyIsInteger(*countType)) {
                    return errors.AtLine(lines.Number(), "a list property with unknown types");
                }
                p = {std::string(w[4]), *type, true, *countType};
            } else if (w.size() == 3) {
                const auto type = PlyTypeNamed(w[1]);
                if (!type) return errors.AtLine(lines.Number(), "unknown property type " + Quoted(w[1]));
                p = {std::string(w[2]), *type, false, PlyType::UInt8};
            } else {
                return errors.AtLine(lines.Number(), "a property line needs a type and a name");
            }
            // A property belongs to the element line before it, so the order of the header lines
            // matters.
            elements.back().properties.push_back(std::move(p));
            continue;
        }
        // Some exporters write lines of their own into the header (an old Blender its name
        // without "comment"); they describe no data, so the header reads on without them.
        model.warnings.push_back(
            errors.Note(lines.Number(), "skipped the header line " + Quoted(line) + ", which is not one of PLY's"));
    }
    // Running out of lines also ends the loop above, so ended tells a complete header from one cut
    // short.
    if (!ended) return errors.Fail("the header has no end_header line");
    if (!format) return errors.Fail("the header has no format line");

    // These point into elements, which must not grow or shrink from here on.
    PlyElement* vertex = nullptr;
    PlyElement* face = nullptr;
    for (PlyElement& e : elements) {
        // The indices are noted for every element but used only for the vertex and face ones. If a
        // name occurs twice in an element the later property counts, while of two elements with
        // the same name the first does.
        for (int i = 0; i < static_cast<int>(e.properties.size()); ++i) {
            const PlyProperty& p = e.properties[i];
            if (!p.list && p.name == "x") e.x = i;
            if (!p.list && p.name == "y") e.y = i;
            if (!p.list && p.name == "z") e.z = i;
            if (p.list && (p.name == "vertex_indices" || p.name == "vertex_index")) e.indices = i;
        }
        if (e.name == "vertex" && !vertex) vertex = &e;
        if (e.name == "face" && !face) face = &e;
    }
    if (!vertex || vertex->count == 0) return errors.Fail("holds no vertices");
    if (vertex->x < 0 || vertex->y < 0 || vertex->z < 0)
        return errors.Fail("its vertices have no x, y and z properties");
    // A face element with a count of 0 needs no list, so a pure set of points may still declare
    // one.
    if (face && face->count > 0 && face->indices < 0) return errors.Fail("its faces have no vertex_indices list");
    if (face && face->indices >= 0 && !PlyIsInteger(face->properties[face->indices].type)) {
        return errors.Fail("its faces' vertex indices are not of an integer type");
    }

    const std::string_view body = bytes.substr(lines.Offset());
    std::unique_ptr<PlyValues> values;
    if (*format == PlyFormat::Ascii) {
        values = std::make_unique<PlyAsciiValues>(body, lines.Number() + 1);
    } else {
        values = std::make_unique<PlyBinaryValues>(body, *format == PlyFormat::Big);
    }

    // Polygons wait here until the body has been read, because the header may put the faces before
    // the vertices they refer to.
    std::vector<std::vector<int64_t>> polygons;
    // The body has no offsets to jump by, so the values of elements that are not used must be read
    // as well to reach the next one.
    for (PlyElement& e : elements) {
        // The fewest bytes an item can take: its fixed-size values (a list counts its length
        // only), each at least one character in ASCII.
        size_t itemBytes = 0;
        for (const PlyProperty& p : e.properties) {
            // For a binary vertex of three floats this makes 12 bytes, so a body of 1200 bytes can
            // hold at most 100 of them and a declared count of 101 is refused before any is read.
            itemBytes += *format == PlyFormat::Ascii ? 1 : p.list ? PlySize(p.countType) : PlySize(p.type);
        }
        // An element without properties would give 0 and a division by zero below. With 1 its
        // count is still bounded by the size of the body.
        itemBytes = std::max<size_t>(itemBytes, 1);
        // Dividing the size avoids the overflow that multiplying a huge declared count could
        // cause.
        if (e.count > body.size() / itemBytes) {
            return errors.Fail("its header declares " + std::to_string(e.count) + " " + e.name +
                               " items, more than the file can hold");
        }
        // The count comes from the file, so the memory set aside is capped by the limit on
        // vertices.
        if (&e == vertex) model.vertices.reserve(std::min<uint64_t>(e.count, errors.Limits().points));
        for (uint64_t item = 0; item < e.count; ++item) {
            const auto cut = [&] {
                return errors.Fail("the file ends inside element " + e.name + " (item " + std::to_string(item + 1) +
                                   " of " + std::to_string(e.count) + ")");
            };
            double coordinate[3] = {};
            std::vector<int64_t> polygon;
            for (int pi = 0; pi < static_cast<int>(e.properties.size()); ++pi) {
                const PlyProperty& p = e.properties[pi];
                std::string what;
                double v = 0;
                if (!p.list) {
                    // An empty what means that the data ended, which cut reports with the element
                    // and item; otherwise the value itself was bad and what says why.
                    if (!values->Next(p.type, v, what)) return what.empty() ? cut() : errors.Fail(what);
                    if (&e == vertex) {
                        if (pi == e.x) coordinate[0] = v;
                        if (pi == e.y) coordinate[1] = v;
                        if (pi == e.z) coordinate[2] = v;
                    }
                    continue;
                }
                double n = 0;
                if (!values->Next(p.countType, n, what)) return what.empty() ? cut() : errors.Fail(what);
                // A signed length type can hold a negative number in either kind of body.
                if (n < 0) return errors.Fail(e.name + " " + std::to_string(item) + " has a negative list length");
                // A length far beyond the data stops at the first value that cannot be read, and
                // the polygon grows only by values that were there.
                for (int64_t k = 0; k < static_cast<int64_t>(n); ++k) {
                    if (!values->Next(p.type, v, what)) return what.empty() ? cut() : errors.Fail(what);
                    // Values of other lists are read and dropped, which keeps the position right
                    // for the next property.
                    if (&e == face && pi == e.indices) polygon.push_back(static_cast<int64_t>(v));
                }
            }
            if (&e == vertex) {
                const Vec3 point{coordinate[0], coordinate[1], coordinate[2]};
                // A binary float can be an infinity or a NaN, and an ASCII number can be too large
                // for a double, so the test stands here for both.
                if (!Finite(point)) {
                    return errors.Fail("vertex " + std::to_string(item) +
                                       " has a coordinate that is not a finite number");
                }
                if (!AddVertex(model, point, errors)) return false;
            }
            if (&e == face) {
                if (polygon.size() < 3) {
                    return errors.Fail("face " + std::to_string(item) + " has " + std::to_string(polygon.size()) +
                                       " vertices; a face needs at least 3");
                }
                polygons.push_back(std::move(polygon));
            }
        }
    }
    const std::string rest = values->Rest();
    if (!rest.empty()) return errors.Fail(rest);
    // Now that every vertex is in the model, an index from 0 to size - 1 is good. The whole
    // polygon is checked before AddPolygon narrows its indices to 32 bits.
    for (size_t f = 0; f < polygons.size(); ++f) {
        for (const int64_t index : polygons[f]) {
            if (index < 0 || static_cast<uint64_t>(index) >= model.vertices.size()) {
                return errors.Fail("face " + std::to_string(f) + " refers to vertex " + std::to_string(index) +
                                   ", but there are " + std::to_string(model.vertices.size()));
            }
        }
        AddPolygon(polygons[f], model);
    }
    return true;
}

// ---- OBJ ----

bool ParseObj(std::string_view bytes, Errors& errors, Model& model)
{
    // The line is kept because a bad reference is found only after the whole file has been read,
    // and the message must still point at the face.
    struct Face {
        size_t line;
        std::vector<int64_t> indices;  // 0-based
    };
    std::vector<Face> faces;
    Lines lines(bytes);
    std::string_view line;
    while (lines.Next(line)) {
        // A comment may follow data on the same line, so the line is cut at the mark rather than
        // skipped.
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "v") {
            // The keyword and three coordinates make four words; further values on the line are
            // ignored.
            if (w.size() < 4) return errors.AtLine(lines.Number(), "a vertex needs three coordinates");
            Vec3 p;
            std::string what;
            if (!ParsePoint(w, 1, p, what)) return errors.AtLine(lines.Number(), what);
            if (!AddVertex(model, p, errors)) return false;
        } else if (w[0] == "f") {
            if (w.size() < 4) return errors.AtLine(lines.Number(), "a face needs at least three vertices");
            Face face{lines.Number(), {}};
            // References become 0-based here. With 8 vertices read so far, both 8 and -1 become 7,
            // and -9 becomes -1, which the check after the loop refuses.
            for (size_t k = 1; k < w.size(); ++k) {
                // Keeps the vertex part of a reference such as "7/2/5". Without a slash find
                // returns npos and the whole word is kept.
                const std::string_view ref = w[k].substr(0, w[k].find('/'));
                int64_t n = 0;
                if (!ParseInteger(ref, n) || n == 0) {
                    return errors.AtLine(lines.Number(), Quoted(w[k]) + " is not a vertex reference");
                }
                // Negative references count back from the last vertex read so far.
                face.indices.push_back(n > 0 ? n - 1 : static_cast<int64_t>(model.vertices.size()) + n);
            }
            faces.push_back(std::move(face));
        }
        // Normals, texture coordinates, groups, materials and the rest carry no points.
    }
    if (model.vertices.empty()) return errors.Fail("holds no vertices");
    // A positive reference may name a vertex that comes later in the file, so the check has to
    // wait until all are read.
    for (const Face& face : faces) {
        for (const int64_t index : face.indices) {
            if (index < 0 || static_cast<uint64_t>(index) >= model.vertices.size()) {
                // Adding 1 returns to the file's own counting, which starts at 1.
                return errors.AtLine(face.line, "the face refers to vertex " + std::to_string(index + 1) +
                                                    ", but the file has " + std::to_string(model.vertices.size()));
            }
        }
        AddPolygon(face.indices, model);
    }
    return true;
}

// ---- STL ----

bool ParseBinaryStl(std::string_view bytes, Errors& errors, Model& model)
{
    // ParseStl also comes here with files that did not pass IsBinaryStl, so the size is checked
    // again, this time with a message that says what does not fit.
    if (bytes.size() < 84)
        return errors.Fail("too short for a binary STL file (" + std::to_string(bytes.size()) + " bytes)");
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    const uint64_t need = 84 + 50 * uint64_t{count};
    if (need != bytes.size()) {
        return errors.Fail("a binary STL file of " + std::to_string(count) + " triangles takes " +
                           std::to_string(need) + " bytes, but the file has " + std::to_string(bytes.size()));
    }
    if (count == 0) return errors.Fail("holds no triangles");
    model.vertices.reserve(std::min<uint64_t>(3 * uint64_t{count}, errors.Limits().points));
    for (uint32_t t = 0; t < count; ++t) {
        // Each 50-byte record begins with a normal of 12 bytes, which is skipped, then three
        // corners of 12 bytes and 2 more bytes that are not read. The corners of triangle 2 begin
        // at 84 + 100 + 12 = 196.
        const char* p = bytes.data() + 84 + 50 * size_t{t} + 12;
        for (int k = 0; k < 3; ++k) {
            float v[3];
            std::memcpy(v, p + 12 * k, 12);
            const Vec3 point{v[0], v[1], v[2]};
            if (!Finite(point)) {
                return errors.Fail("triangle " + std::to_string(t) + " has a coordinate that is not a finite number");
            }
            if (!AddVertex(model, point, errors)) return false;
        }
        // STL repeats the corners of every triangle, and they are not merged: triangle 2 owns
        // vertices 6, 7 and 8.
        model.triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
    }
    return true;
}

bool ParseAsciiStl(std::string_view bytes, Errors& errors, Model& model)
{
    // Where the reader stands in the nesting of solid, facet and loop. A keyword is accepted in
    // one state only, so a missing or repeated line is reported at the next keyword that does not
    // fit.
    enum class At { Outside, Solid, Facet, Loop, LoopDone };
    At at = At::Outside;
    int loopVertices = 0;
    bool anySolid = false;
    Lines lines(bytes);
    std::string_view line;
    const auto unexpected = [&](std::string_view word) {
        return errors.AtLine(lines.Number(), "unexpected " + Quoted(word));
    };
    while (lines.Next(line)) {
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        const std::string_view k = w[0];
        // A file may hold several solids one after another; their triangles gather in the same
        // model.
        if (k == "solid" && at == At::Outside) {
            at = At::Solid;
            anySolid = true;
        } else if (k == "endsolid" && at == At::Solid) {
            at = At::Outside;
        } else if (k == "facet" && at == At::Solid) {
            // The normal on the facet line is not read.
            at = At::Facet;
        } else if (k == "outer" && at == At::Facet) {
            at = At::Loop;
            loopVertices = 0;
        } else if (k == "vertex" && at == At::Loop) {
            if (w.size() != 4) return errors.AtLine(lines.Number(), "a vertex needs three coordinates");
            // Counted before the vertex is added, so the fourth vertex of a loop is refused and
            // never reaches the model.
            if (++loopVertices > 3) return errors.AtLine(lines.Number(), "a facet with more than three vertices");
            Vec3 p;
            std::string what;
            if (!ParsePoint(w, 1, p, what)) return errors.AtLine(lines.Number(), what);
            if (!AddVertex(model, p, errors)) return false;
        } else if (k == "endloop" && at == At::Loop) {
            if (loopVertices != 3) {
                return errors.AtLine(lines.Number(),
                                     "a facet with " + std::to_string(loopVertices) + " vertices; it needs three");
            }
            // The loop has just added exactly three vertices, so they are the last ones: with 9 in
            // the model the triangle is 6, 7, 8.
            const auto first = static_cast<uint32_t>(model.vertices.size() - 3);
            model.triangles.push_back({first, first + 1, first + 2});
            // From here only endfacet is accepted, so a facet has a single loop.
            at = At::LoopDone;
        } else if (k == "endfacet" && at == At::LoopDone) {
            at = At::Solid;
        } else {
            return unexpected(k);
        }
    }
    // A file that stops inside a solid is refused even when its triangles so far were complete.
    if (at != At::Outside || !anySolid) return errors.Fail("the file ends before its endsolid line");
    if (model.triangles.empty()) return errors.Fail("holds no triangles");
    return true;
}

bool ParseStl(std::string_view bytes, Errors& errors, Model& model)
{
    // The size test comes first because the free text at the head of a binary file may itself
    // begin with "solid".
    if (IsBinaryStl(bytes)) return ParseBinaryStl(bytes, errors, model);
    size_t first = 0;
    while (first < bytes.size() && (IsSpace(bytes[first]) || bytes[first] == '\n')) ++first;
    if (bytes.substr(first, 5) == "solid") return ParseAsciiStl(bytes, errors, model);
    // Neither kind fits, and the binary reader's size checks supply the message.
    return ParseBinaryStl(bytes, errors, model);
}

// ---- point files ----

bool ParsePoints(std::string_view bytes, Errors& errors, Model& model)
{
    std::optional<uint64_t> declared;
    bool first = true;
    Lines lines(bytes);
    std::string_view line;
    while (lines.Next(line)) {
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        // Commas and semicolons separate words as well, so "1,2,3" and "1;2;3" read like "1 2 3".
        const std::vector<std::string_view> w = Words(line, " \t\r\f\v,;");
        if (w.empty()) continue;
        double ignored = 0;
        const bool allNumbers =
            std::all_of(w.begin(), w.end(), [&](std::string_view s) { return ParseNumber(s, ignored); });
        // Only the first line that is neither blank nor a comment may be something other than a
        // point: a single whole number is taken as the count of points, and a line whose first
        // word is no number as column names.
        if (first) {
            first = false;
            int64_t count = 0;
            if (w.size() == 1 && ParseInteger(w[0], count) && count >= 0) {
                declared = static_cast<uint64_t>(count);
                continue;
            }
            // "x y z" is passed over, but "1 2 abc" goes on to ParsePoint, which names the bad
            // word.
            if (!allNumbers && !ParseNumber(w[0], ignored)) continue;  // a line of column names
        }
        // Columns after the third, such as colours, are ignored.
        if (w.size() < 3) return errors.AtLine(lines.Number(), "a point needs three coordinates");
        Vec3 p;
        std::string what;
        if (!ParsePoint(w, 0, p, what)) return errors.AtLine(lines.Number(), what);
        if (!AddVertex(model, p, errors)) return false;
    }
    // A declared count that differs from the points found shows a file cut short or put together
    // wrongly.
    if (declared && *declared != model.vertices.size()) {
        return errors.Fail("its first line declares " + std::to_string(*declared) + " points, but it holds " +
                           std::to_string(model.vertices.size()));
    }
    if (model.vertices.empty()) return errors.Fail("holds no points");
    return true;
}

std::string Lower(std::string s)
{
    // tolower is defined only for the values of an unsigned char and EOF, so a plain char that may
    // be negative is converted first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ModelFormat FormatOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "models.v2/cube" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ModelFormat::Unknown;
    const std::string ext = Lower(path.substr(dot + 1));
    if (ext == "ply") return ModelFormat::Ply;
    if (ext == "obj") return ModelFormat::Obj;
    if (ext == "stl") return ModelFormat::Stl;
    if (ext == "xyz" || ext == "txt" || ext == "csv" || ext == "pts" || ext == "asc") return ModelFormat::Points;
    return ModelFormat::Unknown;
}

bool ParseModel(ModelFormat format, std::string_view bytes, const std::string& name, Model& model, std::string& error,
                const ModelLimits& limits)
{
    Errors errors(name, limits);
    // Clears what the caller's model held before, so that the early return below leaves it empty
    // as well.
    model = Model{};
    bool ok = false;
    // A binary STL file has no lines, and a long stretch without a newline byte in it would
    // otherwise be refused as a long line.
    const bool text = format != ModelFormat::Unknown && !(format == ModelFormat::Stl && IsBinaryStl(bytes));
    // Runs before the readers, so that none of them splits a line longer than the limit into
    // words.
    if (const size_t line = text ? FirstLongLine(format, bytes, limits.lineBytes) : 0; line != 0) {
        error = name + ": line " + std::to_string(line) + " is longer than " + std::to_string(limits.lineBytes) +
                " bytes, more than a line of a model may be";
        return false;
    }
    switch (format) {
    case ModelFormat::Ply: ok = ParsePly(bytes, errors, model); break;
    case ModelFormat::Obj: ok = ParseObj(bytes, errors, model); break;
    case ModelFormat::Stl: ok = ParseStl(bytes, errors, model); break;
    case ModelFormat::Points: ok = ParsePoints(bytes, errors, model); break;
    case ModelFormat::Unknown:
        ok = errors.Fail("unknown kind of file; use .ply, .obj, .stl, or .xyz, .txt, .csv, .pts, .asc for points");
        break;
    }
    // Throws away the vertices, triangles and warnings gathered before the fault. On success error
    // is left as the caller passed it.
    if (!ok) {
        error = errors.Message();
        model = Model{};
    }
    return ok;
}

bool ReadModel(const std::string& path, Model& model, std::string& error)
{
    const ModelFormat format = FormatOf(path);
    // Refuses an unknown extension without opening the file; ParseModel gets no bytes and only
    // makes the message.
    if (format == ModelFormat::Unknown) return ParseModel(format, {}, path, model, error);
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error, MostModelBytes, "a model file")) return false;
    return ParseModel(format, bytes, path, model, error);
}

}  // namespace tool
