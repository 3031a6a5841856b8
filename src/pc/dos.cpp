/*
 * Answers the program's DOS function calls by mapping them onto the host's files. Call clears
 * carry and picks a handler by AH; the handler leaves its result in the registers, or sets carry
 * and puts an error code in AX. Three tables indexed by DOS handle go together: the host
 * descriptor or a marker, the access mode and the file position. Names pass through TakeName and
 * Resolve before the host sees them, while handles pass through HostFd, whose answer separates
 * closed handles, standard devices and real files.
 */
#include "pc/dos.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {
namespace {

using host::FileError;
using Mode = host::HostFiles::Mode;

namespace DosError {
inline constexpr uint16_t InvalidFunction = 1;
inline constexpr uint16_t InvalidAccess = 12;
}  // namespace DosError

// Both markers are negative, so that fd >= 0 alone identifies a host file; OpenHandles and the
// destructor rely on it.
constexpr int Device = -2;  // handles_ entry of a standard device
constexpr int Closed = -1;
constexpr uint16_t FirstFile = 5;
constexpr size_t HandleCount = 20;

void Fail(Registers& r, uint16_t code)
{
    r.ax = code;
    r.SetCarry(true);
}

// The enumerator's number goes to the program unchanged, so FileError's values have to be DOS
// error codes.
void Fail(Registers& r, FileError error) { Fail(r, static_cast<uint16_t>(error)); }

// Folds ASCII letters only, whatever the locale; other bytes have to match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// A name that points nowhere finds no path.
bool TakeName(const void* pointer, std::string& name)
{
    if (pointer == nullptr) return false;
    name = static_cast<const char*>(pointer);
    return true;
}

}  // namespace

Dos::Dos(Machine& machine, host::HostFiles& files)
    : machine_(machine),
      files_(files),
      handles_(HandleCount, Closed),
      modes_(HandleCount, Mode::ReadWrite),
      positions_(HandleCount, 0)
{
    // Handles 0 to 4 start as devices, and NewHandle searches from 5, so a closed standard handle
    // is not given out again.
    std::fill(handles_.begin(), handles_.begin() + FirstFile, Device);
}

Dos::~Dos()
{
    for (size_t h = FirstFile; h < handles_.size(); ++h) {
        if (handles_[h] >= 0) files_.Close(handles_[h]);
    }
}

int Dos::OpenHandles() const
{
    return static_cast<int>(
        std::count_if(handles_.begin() + FirstFile, handles_.end(), [](int fd) { return fd >= 0; }));
}

void Dos::Call(Registers& r)
{
    // Success is the default: a handler reports failure only by calling Fail.
    r.SetCarry(false);
    switch (r.ah()) {
    case 0x25: machine_.SetVector(r.al(), r.proc); break;
    case 0x35: r.proc = machine_.Vector(r.al()); break;
    case 0x2C: {
        const uint32_t centis = machine_.Host().TimeOfDayCentis() % host::CentisPerDay;
        // For 13:45:30.25 centis is 4,953,025: CH = 13 and CL = 825 mod 60 = 45, then DH = 49,530
        // mod 60 = 30 and DL = 25.
        r.cx = static_cast<uint16_t>((centis / 360000) << 8 | (centis / 6000) % 60);
        r.dx = static_cast<uint16_t>((centis / 100) % 60 << 8 | centis % 100);
        break;
    }
    case 0x3C: Create(r); break;
    case 0x3D: Open(r); break;
    case 0x3E: Close(r); break;
    case 0x3F: Read(r); break;
    case 0x40: Write(r); break;
    case 0x41: Remove(r); break;
    case 0x42: Seek(r); break;
    case 0x56: Rename(r); break;
    case 0x68: Commit(r); break;
    case 0x4C: machine_.Terminate(r.al());
    default: Fail(r, DosError::InvalidFunction); break;
    }
}

// Matches only the last part of the path without regard to case; the directory is used as spelled.
// With an entry "foo.lib", "data/FOO.LIB" becomes "data/foo.lib". A name without a match comes
// back unchanged, so that Create uses the caller's spelling.
std::string Dos::Resolve(const std::string& name) const
{
    const size_t slash = name.find_last_of('/');
    const size_t leafAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string leaf = name.substr(leafAt);
    if (leaf.empty() || leaf == "." || leaf == "..") return name;
    std::string directory;
    // For a name such as "/X" the part before the slash is empty, so the root has to be named
    // explicitly.
    if (slash != std::string::npos) directory = slash == 0 ? "/" : name.substr(0, slash);

    // Of several entries that differ only in case, the first in byte order, so that the
    // same name always finds the same file.
    const std::string* match = nullptr;
    // match points into this vector, which therefore has to stay alive and unchanged until the
    // return.
    const std::vector<std::string> entries = files_.List(directory);
    for (const std::string& entry : entries) {
        // An exact match wins even when an entry differing in case was met earlier.
        if (entry == leaf) return name;
        if (SameIgnoringCase(entry, leaf) && (match == nullptr || entry < *match)) match = &entry;
    }
    return match == nullptr ? name : name.substr(0, leafAt) + *match;
}

// A handle beyond the table counts as Closed, so handlers that have rejected Closed may index the
// tables with BX.
int Dos::HostFd(uint16_t handle) const { return handle < handles_.size() ? handles_[handle] : Closed; }

// Takes the lowest free slot and clears the position its previous file left; the caller sets the
// mode. Callers check for a free slot first, because the 0 returned for a full table is itself a
// standard handle.
uint16_t Dos::NewHandle(int fd)
{
    for (uint16_t h = FirstFile; h < handles_.size(); ++h) {
        if (handles_[h] == Closed) {
            handles_[h] = fd;
            positions_[h] = 0;
            return h;
        }
    }
    return 0;
}

void Dos::Create(Registers& r)
{
    std::string name;
    if (!TakeName(r.ptr, name)) {
        Fail(r, FileError::PathNotFound);
        return;
    }
    if ((r.cx & 0x18) != 0) {  // a volume label or a directory is no file
        Fail(r, FileError::AccessDenied);
        return;
    }
    // Checked before the host is asked, so that a full table neither creates a file nor leaves a
    // descriptor without a handle.
    if (OpenHandles() == static_cast<int>(handles_.size() - FirstFile)) {
        Fail(r, FileError::TooManyOpenFiles);
        return;
    }
    FileError error = FileError::None;
    const int fd = files_.Create(Resolve(name), error);
    if (fd < 0) {
        Fail(r, error);
        return;
    }
    const uint16_t handle = NewHandle(fd);
    modes_[handle] = Mode::ReadWrite;
    r.ax = handle;
}

void Dos::Open(Registers& r)
{
    std::string name;
    if (!TakeName(r.ptr, name)) {
        Fail(r, FileError::PathNotFound);
        return;
    }
    const uint8_t access = r.al() & 0x07;  // bits 4-6, the sharing mode, mean nothing here
    if (access > 2) {
        Fail(r, DosError::InvalidAccess);
        return;
    }
    if (OpenHandles() == static_cast<int>(handles_.size() - FirstFile)) {
        Fail(r, FileError::TooManyOpenFiles);
        return;
    }
    const Mode mode = access == 0 ? Mode::Read : access == 1 ? Mode::Write : Mode::ReadWrite;
    FileError error = FileError::None;
    const int fd = files_.Open(Resolve(name), mode, error);
    if (fd < 0) {
        Fail(r, error);
        return;
    }
    const uint16_t handle = NewHandle(fd);
    modes_[handle] = mode;
    r.ax = handle;
}

void Dos::Close(Registers& r)
{
    const int fd = HostFd(r.bx);
    if (fd == Closed) {
        Fail(r, FileError::InvalidHandle);
        return;
    }
    // The slot is freed before the host closes the file, so the handle is gone even when that
    // close reports an error.
    handles_[r.bx] = Closed;
    if (fd == Device) return;
    const FileError error = files_.Close(fd);
    if (error != FileError::None) Fail(r, error);
}

void Dos::Read(Registers& r)
{
    const int fd = HostFd(r.bx);
    if (fd == Closed) {
        Fail(r, FileError::InvalidHandle);
        return;
    }
    if (fd == Device || r.cx == 0) {  // standard input has nothing to give
        r.ax = 0;
        return;
    }
    if (modes_[r.bx] == Mode::Write || r.ptr == nullptr) {
        Fail(r, FileError::AccessDenied);
        return;
    }
    FileError error = FileError::None;
    const int64_t n = files_.Read(fd, r.ptr, r.cx, error);
    if (n < 0) {
        Fail(r, error);
        return;
    }
    // Advances by the bytes actually read, not by CX, because a relative Seek starts from this
    // figure.
    positions_[r.bx] += n;
    r.ax = static_cast<uint16_t>(n);
}

void Dos::Write(Registers& r)
{
    const int fd = HostFd(r.bx);
    if (fd == Closed) {
        Fail(r, FileError::InvalidHandle);
        return;
    }
    if (r.cx == 0) {
        r.ax = 0;
        return;
    }
    if (r.ptr == nullptr) {
        Fail(r, FileError::AccessDenied);
        return;
    }
    if (fd == Device) {
        // Handles 0 and 1 both reach standard output; 3 and 4 drop the bytes, yet still report the
        // full count.
        if (r.bx <= 1) files_.WriteStdout(r.ptr, r.cx);
        if (r.bx == 2) files_.WriteStderr(r.ptr, r.cx);
        r.ax = r.cx;
        return;
    }
    if (modes_[r.bx] == Mode::Read) {
        Fail(r, FileError::AccessDenied);
        return;
    }
    FileError error = FileError::None;
    const int64_t n = files_.Write(fd, r.ptr, r.cx, error);
    if (n < 0) {
        Fail(r, error);
        return;
    }
    positions_[r.bx] += n;
    r.ax = static_cast<uint16_t>(n);
}

void Dos::Remove(Registers& r)
{
    std::string name;
    if (!TakeName(r.ptr, name)) {
        Fail(r, FileError::PathNotFound);
        return;
    }
    const FileError error = files_.Remove(Resolve(name));
    if (error != FileError::None) Fail(r, error);
}

void Dos::Seek(Registers& r)
{
    const int fd = HostFd(r.bx);
    if (fd == Closed) {
        Fail(r, FileError::InvalidHandle);
        return;
    }
    const uint8_t origin = r.al();
    if (origin > 2) {
        Fail(r, DosError::InvalidFunction);
        return;
    }
    if (fd == Device) {
        r.ax = 0;
        r.dx = 0;
        return;
    }
    // CX:DX is a signed distance: FFFFh:FFFCh is -4, which from the end of a 100-byte file leads
    // to 96.
    const auto offset = static_cast<int32_t>(static_cast<uint32_t>(r.cx) << 16 | r.dx);
    int64_t base = 0;
    if (origin == 1) base = positions_[r.bx];
    FileError error = FileError::None;
    if (origin == 2) {
        base = files_.Size(fd, error);
        if (base < 0) {
            Fail(r, error);
            return;
        }
    }
    // Summed in 64 bits; a target before the file's start is refused before the host moves,
    // leaving the position as it was.
    const int64_t target = base + offset;
    if (target < 0) {
        Fail(r, FileError::SeekError);
        return;
    }
    const int64_t at = files_.Seek(fd, target, error);
    if (at < 0) {
        Fail(r, error);
        return;
    }
    positions_[r.bx] = at;
    // The new position returns in DX:AX: 70,000 (11170h) gives DX = 1 and AX = 1170h.
    r.ax = static_cast<uint16_t>(at);
    r.dx = static_cast<uint16_t>(at >> 16);
}

void Dos::Rename(Registers& r)
{
    std::string from;
    std::string to;
    if (!TakeName(r.ptr, from) || !TakeName(r.ptr2, to)) {
        Fail(r, FileError::PathNotFound);
        return;
    }
    // The new name is resolved too, so an existing entry that differs only in case is passed on in
    // its own spelling.
    const FileError error = files_.Rename(Resolve(from), Resolve(to));
    if (error != FileError::None) Fail(r, error);
}

void Dos::Commit(Registers& r)
{
    const int fd = HostFd(r.bx);
    if (fd == Closed) {
        Fail(r, FileError::InvalidHandle);
        return;
    }
    // A device has no host descriptor to commit, so the call simply succeeds.
    if (fd == Device) return;
    const FileError error = files_.Commit(fd);
    if (error != FileError::None) Fail(r, error);
}

}  // namespace pc
