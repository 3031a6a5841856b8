/*
 * Runs the tesserium-lib command line, which builds, lists, checks, appends, extracts and renders
 * object libraries. RunTool looks up the first word in the Commands table and hands the whole
 * argument list to that command's function. Files are read whole into memory, and a scan of those
 * bytes gives the header, the records and the findings that the commands print or act on. Misuse
 * of the command line is thrown as UsageError and answered in RunTool, while bad files or values
 * come back as an error string that the command prints before it returns BadInput.
 */
#include "tools/commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string_view>

#include "driver/info_line.h"
#include "library/byte_source.h"
#include "library/image_length.h"
#include "library/library_check.h"
#include "library/library_format.h"
#include "screen/text.h"
#include "tesserium/version.h"
#include "tools/library_io.h"
#include "tools/model_reader.h"
#include "tools/render.h"
#include "tools/sampling.h"
#include "tools/shapes.h"

namespace tool {
namespace {

// Points sampled from a mesh when the item has no --points; MakeObject lowers it when the object's
// name leaves room for fewer.
constexpr uint32_t DefaultMeshPoints = 3000;
// Work (triangles plus points) above which a conversion reports its progress.
constexpr uint64_t LongWork = 400000;

// Thrown for a command line that cannot be understood, from any depth below RunTool, which catches
// it and adds the usage text. Trouble with a file's contents does not go this way, so it does not
// bring up the usage.
struct UsageError {
    std::string message;
};

// Takes digits only: from_chars skips no blanks and accepts no sign for an unsigned type, and
// r.ptr must reach the end, so "12a" fails after reading 12. A number beyond 32 bits fails through
// r.ec. The value may have been written even when the result is false, so callers must test the
// result first.
bool ParseCount(const std::string& text, uint32_t& value)
{
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end && !text.empty();
}

// Why a name cannot be an object's name, or empty when it can.
std::string NameProblem(const std::string& name)
{
    if (name.size() > library::LargestNameLength) {
        return "is " + std::to_string(name.size()) + " characters long; a name holds at most 255";
    }
    for (size_t i = 0; i < name.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative where char is signed. "Möbius" in
        // UTF-8 has the bytes 195 and 182 for its second letter, so the message names code 195 at
        // position 2; positions count bytes from 1.
        const auto code = static_cast<uint8_t>(name[i]);
        if (code < 32 || code > 128) {
            return "has character code " + std::to_string(code) + " at position " + std::to_string(i + 1) +
                   ", which the program's font does not draw (use plain ASCII, e.g. \"Moebius\" for an accented "
                   "letter)";
        }
    }
    return "";
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// ---- reading a library, on its own or carried by an executable ----

struct OpenedLibrary {
    // The whole file, including the executable in front of an appended library.
    std::string bytes;
    // Offset in bytes where the library begins: 0 for a plain library file, the load image's
    // length for an executable.
    int64_t base = 0;
    std::string where;  // how the library was found, for list
};

bool LooksLikeExecutable(const std::string& bytes)
{
    // The literal is split after \x7f because E is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    return (bytes.size() >= 4 && bytes.compare(0, 4,
                                               "\x7f"
                                               "ELF") == 0) ||
           (bytes.size() >= 2 && bytes.compare(0, 2, "MZ") == 0);
}

// A library file, or an executable's appended library. A sound library cannot begin with
// "MZ" or "\x7fELF": either would be more objects than a library may hold.
bool OpenLibraryFile(const std::string& path, OpenedLibrary& lib, std::string& error)
{
    if (!ReadWholeFile(path, lib.bytes, error, library::LargestFileBytes, "a library")) return false;
    if (!LooksLikeExecutable(lib.bytes)) {
        lib.base = 0;
        lib.where = "a library file";
        return true;
    }
    library::MemoryByteSource source({reinterpret_cast<const uint8_t*>(lib.bytes.data()), lib.bytes.size()});
    library::ExecutableKind kind{};
    // An appended library starts right where the load image ends, so the image's length is also
    // the library's base.
    lib.base = library::ImageLength(source, &kind);
    const char* kindName = kind == library::ExecutableKind::Elf  ? "ELF"
                           : kind == library::ExecutableKind::Pe ? "PE"
                                                                 : "MZ";
    // A base equal to the file's size means that nothing follows the image: an image of 4096 bytes
    // in a file of 4096 has no library. The test also keeps later subtractions of base from the
    // size above zero.
    if (lib.base < 0 || lib.base >= static_cast<int64_t>(lib.bytes.size())) {
        error = path + ": an " + std::string(kindName) + " executable that carries no library";
        return false;
    }
    lib.where = "appended to an " + std::string(kindName) + " executable at offset " + std::to_string(lib.base);
    return true;
}

// OpenLibraryFile, saying on err why it failed.
bool OpenLibraryOrSay(const std::string& path, OpenedLibrary& lib, std::ostream& err)
{
    std::string error;
    if (OpenLibraryFile(path, lib, error)) return true;
    err << "tesserium-lib: " << error << "\n";
    return false;
}

// Scans from lib.base, so the same call serves plain and appended libraries. Append and Extract
// pass false for names, since they print only the findings and the object count.
library::LibraryScan Scan(const OpenedLibrary& lib, bool names = true)
{
    library::MemoryByteSource source({reinterpret_cast<const uint8_t*>(lib.bytes.data()), lib.bytes.size()});
    return library::ScanLibrary(source, lib.base, false, names);
}

// The points of a record that lies whole in the file.
std::vector<Point3> PointsOf(const OpenedLibrary& lib, const library::RecordInfo& r)
{
    std::vector<Point3> points;
    // A record that is cut off would send the loop below past the end of the bytes; callers get an
    // empty list and go on without its points.
    if (!r.whole) return points;
    // The position counts from the start of the file, not from lib.base, so it indexes the bytes
    // directly. Three bytes and the name precede the points: a record at 100 with a name of 4
    // characters has its first point at 107.
    const size_t at = static_cast<size_t>(r.position) + 3 + r.nameLength;
    points.resize(r.points);
    for (size_t i = 0; i < r.points; ++i) {
        int16_t c[3];
        for (int k = 0; k < 3; ++k) {
            // A point takes six bytes, three 16-bit coordinates with the low byte first; y of
            // point 2 is at offset 6 * 2 + 2 * 1 = 14. The bytes go through uint8_t so that a low
            // byte above 127 does not spill sign bits into the high one: FE FF gives 65534, which
            // as int16_t is -2.
            const size_t b = at + 6 * i + 2 * k;
            c[k] =
                static_cast<int16_t>(static_cast<uint8_t>(lib.bytes[b]) | static_cast<uint8_t>(lib.bytes[b + 1]) << 8);
        }
        points[i] = {c[0], c[1], c[2]};
    }
    return points;
}

// Numbers count from 0, as in the index column of list and the INDEX of render.
std::string Object(size_t i) { return "object " + std::to_string(i); }

void PrintFindings(const std::string& path, const std::vector<library::Finding>& findings, std::ostream& out)
{
    for (const library::Finding& f : findings) out << path << ": " << f.text << "\n";
}

// ---- build ----

struct Item {
    std::string source;  // shape:ID or a file
    // Unset, the shape's own name or the file's base name is used; an empty name given with --name
    // counts as set.
    std::optional<std::string> name;
    // Unset, MakeObject picks a count that fits the record; set, a count that does not fit is an
    // error rather than being lowered.
    std::optional<uint32_t> points;
};

// An argument that does not begin with "--" opens a new item, and each option changes the item
// opened last, so "a.ply --points 500 b.ply" limits only a.ply. An option given twice keeps its
// last value.
std::vector<Item> ParseItems(const std::vector<std::string>& args, size_t from)
{
    std::vector<Item> items;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both forms are taken: "--name=Cube" is split at its first '=', so the value may hold
        // further ones, and "--name Cube" uses the next argument.
        std::string option = a, value;
        bool hasValue = false;
        if (a.rfind("--", 0) == 0) {
            const size_t eq = a.find('=');
            if (eq != std::string::npos) {
                option = a.substr(0, eq);
                value = a.substr(eq + 1);
                hasValue = true;
            }
            if (option != "--name" && option != "--points") throw UsageError{"unknown option '" + a + "'"};
            if (items.empty()) throw UsageError{option + " must follow the item it belongs to"};
            if (!hasValue) {
                if (i + 1 >= args.size()) throw UsageError{option + " needs a value"};
                // Advancing i here consumes the value, so it is not taken for an item or an option
                // even when it begins with "--".
                value = args[++i];
            }
            if (option == "--name") {
                items.back().name = value;
            } else {
                uint32_t n = 0;
                // Only zero and text that is no number are refused here. The upper limit depends
                // on the length of the name, which may still follow, as in "--points 9000 --name
                // Cube", so MakeObject tests it.
                if (!ParseCount(value, n) || n == 0) {
                    throw UsageError{"--points: expected a whole number from 1 to 10922, got '" + value + "'"};
                }
                items.back().points = n;
            }
            continue;
        }
        items.push_back({a, std::nullopt, std::nullopt});
    }
    return items;
}

// Shows a conversion's progress on err when the work is long.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, std::string what, bool shown) : err_(err), what_(std::move(what)), shown_(shown) {}
    ~ProgressLine()
    {
        // Ends the line that the reports kept overwriting with '\r', so that later messages start
        // on a line of their own. Without a report there is no line to end.
        if (shown_ && last_ >= 0) err_ << "\r" << what_ << ": done   \n" << std::flush;
    }
    void operator()(double done)
    {
        if (!shown_) return;
        const int percent = static_cast<int>(done * 100);
        // Reports may come far more often than the percentage changes; 0.421 and 0.428 both give
        // 42, and the second writes nothing.
        if (percent == last_) return;
        last_ = percent;
        err_ << "\r" << what_ << ": " << percent << "%" << std::flush;
    }

private:
    std::ostream& err_;
    std::string what_;
    bool shown_;
    // Percentage last written; -1 stands for none yet, so that a first report of 0% is still
    // shown.
    int last_ = -1;
};

// Cuts the folder and the last extension: "models/cat.v2.ply" gives "cat.v2". A dot in first place
// is not an extension, so ".ply" stays whole rather than becoming an empty name.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Settles the name before the number of points, because both share one record and MostPointsFor
// depends on the name's length. On failure error is set and object may be half filled, so the
// caller must drop it; warnings and notices that do not stop the conversion go straight to err.
bool MakeObject(const Item& item, LibraryObject& object, std::ostream& err, std::string& error)
{
    std::vector<Vec3> points;
    if (item.source.rfind("shape:", 0) == 0) {
        const std::string id = item.source.substr(6);
        const ShapeInfo* shape = FindShape(id);
        if (!shape) {
            error = item.source + ": no such built-in shape (tesserium-lib shapes lists them)";
            return false;
        }
        object.name = item.name.value_or(shape->name);
        if (const std::string p = NameProblem(object.name); !p.empty()) {
            error = item.source + ": the name " + Quote(object.name) + " " + p;
            return false;
        }
        const uint32_t most = library::MostPointsFor(static_cast<uint32_t>(object.name.size()));
        // A default above the limit is lowered silently, while a count asked for with --points is
        // kept as given and refused by the next test.
        const uint32_t n = item.points.value_or(std::min(shape->defaultPoints, most));
        if (n > most) {
            error = item.source + ": " + std::to_string(n) + " points do not fit one record with a name of " +
                    std::to_string(object.name.size()) + " characters; at most " + std::to_string(most);
            return false;
        }
        points = MakeShape(id, n);
    } else {
        object.name = item.name.value_or(BaseName(item.source));
        if (const std::string p = NameProblem(object.name); !p.empty()) {
            error = item.source + ": the name " + Quote(object.name) + (item.name ? " " : " (from the file's name) ") +
                    p + (item.name ? "" : "; give one with --name");
            return false;
        }
        const uint32_t most = library::MostPointsFor(static_cast<uint32_t>(object.name.size()));
        // Tested before the model is read, so that a count that cannot fit does not cost the
        // reading of a large file.
        if (item.points && *item.points > most) {
            error = item.source + ": " + std::to_string(*item.points) +
                    " points do not fit one record with a name of " + std::to_string(object.name.size()) +
                    " characters; at most " + std::to_string(most);
            return false;
        }
        Model model;
        if (!ReadModel(item.source, model, error)) return false;
        for (const std::string& warning : model.warnings) err << "tesserium-lib: warning: " << warning << "\n";
        if (model.IsMesh()) {
            const uint32_t n = item.points.value_or(std::min(DefaultMeshPoints, most));
            // The size of the work is triangles plus points: 398000 triangles sampled at 3000
            // points make 401000, above LongWork, and show the line.
            ProgressLine progress(err, item.source + ": sampling " + std::to_string(n) + " points",
                                  model.triangles.size() + n > LongWork);
            // Passed by reference because a copy of progress would keep its own last percentage
            // and could write a "done" line of its own when destroyed.
            if (!SampleSurface(model, n, 0x7E55E21u, points, error, std::ref(progress))) {
                error = item.source + ": " + error;
                return false;
            }
        } else {
            // Clamped before the narrowing, since a plain cast of a larger size would wrap round
            // to a small count.
            const auto count = static_cast<uint32_t>(std::min<size_t>(model.vertices.size(), UINT32_MAX));
            uint32_t n = item.points.value_or(std::min(count, most));
            // A mesh can be sampled at any density, but a file of bare points cannot give more
            // than it holds.
            if (n > count) {
                error = item.source + ": holds " + std::to_string(count) + " points; --points " + std::to_string(n) +
                        " asks for more";
                return false;
            }
            // The thinning is announced only when nobody asked for it; with --points the smaller
            // number is what the user wanted.
            if (!item.points && count > most) {
                err << item.source << ": " << count << " points are more than one record holds; thinned to " << most
                    << "\n";
            }
            points = ThinEvenly(model.vertices, n);
        }
    }
    if (!ToLibraryPoints(points, object.points, error)) {
        error = item.source + ": " + error;
        return false;
    }
    return true;
}

// Converts the items one after another and stops at the first that fails. The output file is
// written only after the last one has succeeded, so a bad item leaves an existing OUT untouched.
// The items' order becomes the objects' index order.
int Build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() < 3) throw UsageError{"build needs an output file and at least one item"};
    const std::string& outPath = args[1];
    const std::vector<Item> items = ParseItems(args, 2);
    if (items.empty()) throw UsageError{"build needs at least one item"};
    // Tested before the first conversion, which may be long.
    if (items.size() > library::LargestObjectCount) {
        err << "tesserium-lib: " << items.size() << " items; a library holds at most 16383 objects\n";
        return BadInput;
    }
    std::vector<LibraryObject> objects;
    for (const Item& item : items) {
        LibraryObject object;
        std::string error;
        if (!MakeObject(item, object, err, error)) {
            err << "tesserium-lib: " << error << "\n";
            return BadInput;
        }
        objects.push_back(std::move(object));
    }
    const std::string bytes = LibraryBytes(objects);
    std::string error;
    if (!WriteFileAtomically(outPath, bytes, error)) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    size_t largest = 0;
    for (const LibraryObject& o : objects) largest = std::max(largest, o.points.size());
    out << outPath << ": " << objects.size() << (objects.size() == 1 ? " object" : " objects") << ", MaxPoints "
        << largest << ", " << bytes.size() << " bytes\n";
    return Done;
}

// ---- list and check ----

int List(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2) throw UsageError{"list needs one library"};
    OpenedLibrary lib;
    if (!OpenLibraryOrSay(args[1], lib, err)) return BadInput;
    const library::LibraryScan scan = Scan(lib);
    // Counts the library alone: a file of 50000 bytes with base 42000 is shown as 8000.
    out << args[1] << ": " << lib.where << ", " << lib.bytes.size() - lib.base << " bytes\n";
    // Without a header there are no counts or records to tabulate, so the findings are the whole
    // answer.
    if (!scan.headerRead) {
        PrintFindings(args[1], scan.findings, err);
        return BadInput;
    }
    out << "ObjectCount " << scan.objectCount << ", MaxPoints " << scan.maxPoints << "\n";
    out << std::setw(5) << "index"
        << "  " << std::left << std::setw(24) << "name" << std::right << std::setw(7) << "points" << std::setw(10)
        << "offset" << std::setw(7) << "bytes"
        << "  bounding box\n";
    for (size_t i = 0; i < scan.records.size(); ++i) {
        const library::RecordInfo& r = scan.records[i];
        // "(unnamed)" is for a record that has a place in the file but an empty name; one with a
        // negative position keeps a blank field.
        std::string name = r.name.empty() && r.position >= 0 ? "(unnamed)" : r.name;
        out << std::setw(5) << i << "  " << std::left << std::setw(24) << name << std::right << std::setw(7) << r.points
            << std::setw(10) << scan.offsets[i] << std::setw(7) << r.bytes;
        const std::vector<Point3> points = PointsOf(lib, r);
        if (!points.empty()) {
            // Both corners start from the first point, not from zero, so a box that lies wholly to
            // one side of the origin comes out right.
            Point3 low = points[0], high = points[0];
            for (const Point3& p : points) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            }
            out << "  x " << low.x << ".." << high.x << "  y " << low.y << ".." << high.y << "  z " << low.z << ".."
                << high.z;
        }
        out << "\n";
    }
    // Comes after the table, so that a damaged library is still listed as far as the scan got, and
    // the exit code tells of the damage.
    if (!scan.findings.empty()) {
        PrintFindings(args[1], scan.findings, err);
        return BadInput;
    }
    return Done;
}

// Gathers findings from the scan, from CheckShowNeeds and from the distance test below, and prints
// them on out, because here they are the result asked for; the other commands send theirs to err.
// Any finding makes the result BadInput, a warning alone does not.
int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2) throw UsageError{"check needs one library"};
    OpenedLibrary lib;
    if (!OpenLibraryOrSay(args[1], lib, err)) return BadInput;
    const library::LibraryScan scan = Scan(lib);
    std::vector<library::Finding> findings = scan.findings;
    for (library::Finding& f : library::CheckShowNeeds(scan)) findings.push_back(std::move(f));
    // A point farther than 32,767 from the origin can leave the 16-bit range when turned.
    for (size_t i = 0; i < scan.records.size(); ++i) {
        double farthest = 0;
        for (const Point3& p : PointsOf(lib, scan.records[i])) {
            // A turn keeps a point's distance but can bring all of it onto one axis, so the length
            // counts and not the single coordinates. The point (20000, 20000, 20000) has every
            // coordinate in range, yet lies 34641 from the origin and is reported.
            farthest = std::max(
                farthest, std::hypot(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)));
        }
        if (farthest > 32767) {
            findings.push_back({static_cast<int32_t>(i), Object(i) + " has a point " +
                                                             std::to_string(std::lround(farthest)) +
                                                             " from the origin; turned, it can pass 32767 and wrap"});
        }
    }
    // Groups the findings by object. The sort must be stable so that those of one object stay in
    // the order in which they were gathered.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const library::Finding& a, const library::Finding& b) { return a.object < b.object; });
    PrintFindings(args[1], findings, out);
    // Warnings: what the show handles, but not well. They leave the library sound.
    for (size_t i = 0; i < scan.records.size(); ++i) {
        const std::string& name = scan.records[i].name;
        const uint16_t width = TextWidth(ShortString(name));
        if (width > InfoNameWidth) {
            out << args[1] << ": warning: " << Object(i) << "'s name " << Quote(name) << " is " << width
                << " pixels wide; the information line shows " << InfoNameWidth << " of it and cuts the rest\n";
        }
    }
    // Stands after the warnings, so that these are printed for an unsound library too.
    if (!findings.empty()) return BadInput;
    out << args[1] << ": sound: " << scan.objectCount << " objects, MaxPoints " << scan.maxPoints << "\n";
    return Done;
}

// ---- append and extract ----

struct Executable {
    std::string bytes;
    // Length of the load image, which is also the offset of whatever follows it.
    int64_t image = 0;
};

// On success image is above 0 and at most the file's size. Append and Extract rely on this when
// they subtract it from the size and cut the bytes there.
bool OpenExecutable(const std::string& path, Executable& exe, std::string& error)
{
    if (!ReadWholeFile(path, exe.bytes, error, library::LargestFileBytes, "an executable with a library")) return false;
    library::MemoryByteSource source({reinterpret_cast<const uint8_t*>(exe.bytes.data()), exe.bytes.size()});
    exe.image = library::ImageLength(source);
    if (exe.image <= 0) {
        error = path + ": its header gives no load image (is it an executable?)";
        return false;
    }
    if (exe.image > static_cast<int64_t>(exe.bytes.size())) {
        error = path + ": its headers describe " + std::to_string(exe.image) + " bytes, but the file has only " +
                std::to_string(exe.bytes.size()) + " (a cut executable?)";
        return false;
    }
    return true;
}

int Append(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> positional;
    bool replace = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--replace")
            replace = true;
        else if (args[i].rfind("--", 0) == 0)
            throw UsageError{"unknown option '" + args[i] + "'"};
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 3) throw UsageError{"append needs an executable, a library and an output file"};
    const std::string &exePath = positional[0], &libPath = positional[1], &outPath = positional[2];
    Executable exe;
    std::string error;
    if (!OpenExecutable(exePath, exe, error)) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    // Not negative, thanks to OpenExecutable: a file of 50000 bytes with an image of 42000 carries
    // 8000, and 0 means that there is nothing to replace.
    const auto carried = static_cast<int64_t>(exe.bytes.size()) - exe.image;
    if (carried > 0 && !replace) {
        err << "tesserium-lib: " << exePath << " already carries " << carried
            << " bytes after its load image; give --replace to put the library in their place\n";
        return BadInput;
    }
    OpenedLibrary lib;
    // Read directly and not through OpenLibraryFile, so LIB must be a plain library; the base
    // stays 0 and an executable that carries a library is not searched for it.
    if (!ReadWholeFile(libPath, lib.bytes, error, library::LargestFileBytes, "a library")) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    const library::LibraryScan scan = Scan(lib, false);
    if (!scan.findings.empty()) {
        err << "tesserium-lib: " << libPath << " is not a sound library:\n";
        PrintFindings(libPath, scan.findings, err);
        return BadInput;
    }
    struct stat info {};
    // Keeps only the permission bits, without the file type, so that the output can be run as the
    // input can: 0755 stays 0755. If stat fails no mode is passed on.
    const std::optional<mode_t> mode =
        ::stat(exePath.c_str(), &info) == 0 ? std::optional<mode_t>(info.st_mode & 07777) : std::nullopt;
    // The cut at the image's end is what makes --replace work: an earlier library is dropped
    // before the new one is joined on.
    if (!WriteFileAtomically(outPath, exe.bytes.substr(0, static_cast<size_t>(exe.image)) + lib.bytes, error, mode)) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    out << outPath << ": " << exe.image << " bytes of executable, then the library of " << scan.objectCount
        << " objects\n";
    return Done;
}

int Extract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 3) throw UsageError{"extract needs an executable and an output file"};
    Executable exe;
    std::string error;
    if (!OpenExecutable(args[1], exe, error)) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    if (exe.image >= static_cast<int64_t>(exe.bytes.size())) {
        err << "tesserium-lib: " << args[1] << ": nothing follows its load image; it carries no library\n";
        return BadInput;
    }
    // This variable hides the namespace of the same name for the rest of the function, but a name
    // before "::" is looked up among namespaces and types only, so library::LibraryScan below
    // still compiles.
    const std::string library = exe.bytes.substr(static_cast<size_t>(exe.image));
    if (!WriteFileAtomically(args[2], library, error)) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    // The bytes were cut at the image's end, so here the library begins at 0, and the findings are
    // printed under the output file's name.
    OpenedLibrary lib{library, 0, ""};
    const library::LibraryScan scan = Scan(lib, false);
    out << args[2] << ": " << library.size() << " bytes from offset " << exe.image << "\n";
    // An unsound library is written out all the same and only noted, so that it can be looked
    // into; the result stays Done.
    if (!scan.findings.empty()) {
        err << "tesserium-lib: note: what " << args[1] << " carries is not a sound library:\n";
        PrintFindings(args[2], scan.findings, err);
    }
    return Done;
}

// ---- shapes and render ----

int Shapes(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() != 1) throw UsageError{"shapes takes no arguments"};
    for (const ShapeInfo& s : BuiltInShapes()) {
        // std::left stays in force until changed, so std::right must come before the number of
        // points, whereas each setw holds for the next field only.
        out << "shape:" << std::left << std::setw(20) << s.id << std::setw(20)
            << (s.name.empty() ? "(unnamed)" : s.name) << std::right << std::setw(6) << s.defaultPoints << "  "
            << s.about << "\n";
    }
    return Done;
}

int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Either four words, or eight when "--angles" and its three numbers follow; the angles can
    // stand only at the end.
    if (args.size() != 4 && args.size() != 8)
        throw UsageError{"render needs a library, an index or 'all', and a PNG file"};
    RenderAngles angles;
    if (args.size() == 8) {
        if (args[4] != "--angles") throw UsageError{"unknown option '" + args[4] + "'"};
        // Pointers to the three fields let one loop fill them in the order X, Y, Z.
        double* a[3] = {&angles.x, &angles.y, &angles.z};
        for (int k = 0; k < 3; ++k) {
            std::istringstream in(args[5 + k]);
            if (!(in >> *a[k])) throw UsageError{"--angles: expected three numbers of degrees"};
        }
    }
    OpenedLibrary lib;
    if (!OpenLibraryOrSay(args[1], lib, err)) return BadInput;
    const library::LibraryScan scan = Scan(lib);
    // Any finding stops the picture, while list shows what it can of such a library.
    if (!scan.findings.empty()) {
        PrintFindings(args[1], scan.findings, err);
        return BadInput;
    }
    std::vector<IndexedObject> objects;
    if (args[2] == "all") {
        for (size_t i = 0; i < scan.records.size(); ++i) {
            objects.push_back({i, {scan.records[i].name, PointsOf(lib, scan.records[i])}});
        }
    } else {
        uint32_t index = 0;
        // Indices run from 0, so a library of 5 objects takes 0 to 4. The word "all" was dealt
        // with above, and other text fails in ParseCount.
        if (!ParseCount(args[2], index) || index >= scan.records.size()) {
            err << "tesserium-lib: " << args[2] << ": no such object; the library has " << scan.records.size() << "\n";
            return BadInput;
        }
        objects.push_back({index, {scan.records[index].name, PointsOf(lib, scan.records[index])}});
    }
    std::string error;
    if (!RenderObjects(objects, angles, args[3], error)) {
        err << "tesserium-lib: " << error << "\n";
        return BadInput;
    }
    out << args[3] << ": " << objects.size() << (objects.size() == 1 ? " object" : " objects") << "\n";
    return Done;
}

// Every command: its name, its arguments as the usage shows them, and what it does.
struct Command {
    const char* name;
    const char* synopsis;  // the command line after the tool's name
    const char* summary;   // one line or more, without the last '\n'
    // Gets the whole command line with the command's own name in args[0], so its arguments start
    // at 1. The result is the tool's exit code.
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// The lookup in RunTool and the list in UsageText both go through this table, so a new command
// needs just an entry here, and the order here is the order shown. Shapes needs no error stream,
// so a lambda without captures adapts it to the common signature.
constexpr Command Commands[] = {
    {"build", "build OUT ITEM [--name TEXT] [--points N] [ITEM [--name TEXT] [--points N] ...]",
     "a library of the items, in order, written to OUT\n"
     "ITEM: shape:ID, or a model file: .ply, .obj, .stl, or points: .xyz .txt .csv .pts .asc",
     Build},
    {"list", "list LIB", "the header and one line per object", List},
    {"check", "check LIB",
     "every limit and what the show needs, and names wider than the information line's field;\n"
     "exit 1 if not sound",
     Check},
    {"append", "append [--replace] EXE LIB OUT", "EXE with LIB appended, written to OUT", Append},
    {"extract", "extract EXE OUT", "the library that EXE carries, written to OUT", Extract},
    {"render", "render LIB INDEX|all OUT.png [--angles X Y Z]",
     "a picture of objects, each labelled with its index, name and points", Render},
    {"shapes", "shapes", "the built-in shapes",
     [](const std::vector<std::string>& args, std::ostream& out, std::ostream&) { return Shapes(args, out); }},
};

// The summary's lines, each after `indent`.
std::string Indented(std::string_view summary, const std::string& indent)
{
    std::string text;
    // The last line has no '\n', so find gives npos and min turns that into the size. For "ab\ncd"
    // the lines start at 0 and 3, then at becomes 6, past the size of 5, and the loop ends. An
    // empty summary still yields one line.
    for (size_t at = 0; at <= summary.size();) {
        const size_t end = std::min(summary.find('\n', at), summary.size());
        text += indent + std::string(summary.substr(at, end - at)) + "\n";
        at = end + 1;
    }
    return text;
}

// What `help COMMAND` and `COMMAND --help` print.
std::string CommandHelp(const Command& command)
{
    return std::string("usage: tesserium-lib ") + command.synopsis + "\n" + Indented(command.summary, "  ");
}

}  // namespace

// Builds the general help from the Commands table, so that it cannot drift from what RunTool
// accepts; only the closing lines on help and --version are written out by hand.
std::string UsageText()
{
    // A short command line keeps its summary beside it, a long one above it.
    constexpr size_t SummaryColumn = 32;
    std::string text = "usage: tesserium-lib COMMAND ...\n";
    for (const Command& command : Commands) {
        std::string line = std::string("  ") + command.synopsis;
        const std::string_view summary = command.summary;
        const size_t firstEnd = std::min(summary.find('\n'), summary.size());
        // Leaves at least two blanks before the summary: "  list LIB" is 10 characters and is
        // padded to 32, while "  append [--replace] EXE LIB OUT" is 32 already and gets its
        // summary underneath.
        if (line.size() + 1 < SummaryColumn) {
            line.resize(SummaryColumn, ' ');
            text += line + std::string(summary.substr(0, firstEnd)) + "\n";
            if (firstEnd < summary.size())
                text += Indented(summary.substr(firstEnd + 1), std::string(SummaryColumn, ' '));
        } else {
            text += line + "\n" + Indented(summary, std::string(8, ' '));
        }
    }
    // These lines are padded by hand to SummaryColumn and must be changed along with it.
    text +=
        "  help [COMMAND]                this text, or one command's (as COMMAND --help)\n"
        "  --version                     the tool's version\n";
    return text;
}

// Handles --version and the forms of help itself and leaves the rest to the table. The commands
// run inside the try block, so a UsageError thrown while one parses its arguments ends here as
// well, with the usage on err and BadCommandLine as the result.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        if (args.empty()) throw UsageError{"no command"};
        const std::string& word = args[0];
        if (word == "--version") {
            if (args.size() != 1) throw UsageError{"--version takes no arguments"};
            out << "tesserium-lib " << tesserium::Version << "\n";
            return Done;
        }
        const bool help = word == "--help" || word == "help";
        if (help && args.size() == 1) {
            out << UsageText();
            return Done;
        }
        // With help the command's name is the second word; the case without one has returned
        // above, so args[1] exists.
        const std::string& name = help ? args[1] : word;
        for (const Command& command : Commands) {
            if (name != command.name) continue;
            if (help && args.size() > 2) throw UsageError{"help takes one command"};
            // "--help" counts only as the sole argument after the command; among others it goes to
            // the command like any other word.
            if (help || (args.size() == 2 && args[1] == "--help")) {
                out << CommandHelp(command);
                return Done;
            }
            return command.run(args, out, err);
        }
        throw UsageError{"unknown command '" + name + "'"};
    } catch (const UsageError& e) {
        err << "tesserium-lib: " << e.message << "\n" << UsageText();
        return BadCommandLine;
    }
}

}  // namespace tool
