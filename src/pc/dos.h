// The DOS services of INT 21h that the program uses: vectors (25h, 35h), time of day
// (2Ch), files (3Ch create, 3Dh open, 3Eh close, 3Fh read, 40h write, 41h delete,
// 42h seek, 56h rename, 68h commit), terminate (4Ch). Errors come back with the carry
// flag set and the DOS error code in AX. Names (DS:DX, ES:DI for the second name of a
// rename) are zero-terminated and never cut; they are matched case-insensitively where
// the host's file system is case-sensitive.
//
// Handles 0-4 are the standard devices: 0 reads as empty, a write to 0 or 1 goes to the
// host's standard output, to 2 to its standard error, and 3 and 4 take writes and drop
// them. Files get handles from 5 up, 20 handles in all. A seek to before the start of
// the file fails with error 25. A rename replaces a file of the new name, as the host's
// rename does; the new name is matched like every other name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "pc/registers.h"

namespace pc {

class Machine;

class Dos {
public:
    Dos(Machine& machine, host::HostFiles& files);
    ~Dos();

    void Call(Registers& r);

    // The host path that a DOS name refers to: the name itself when it exists, else the
    // one entry of its directory whose name matches it ignoring case, else the name.
    std::string Resolve(const std::string& name) const;

    int OpenHandles() const;

private:
    void Create(Registers& r);
    void Open(Registers& r);
    void Close(Registers& r);
    void Read(Registers& r);
    void Write(Registers& r);
    void Remove(Registers& r);
    void Seek(Registers& r);
    void Rename(Registers& r);
    void Commit(Registers& r);
    int HostFd(uint16_t handle) const;
    uint16_t NewHandle(int fd);

    Machine& machine_;
    host::HostFiles& files_;
    std::vector<int> handles_;                  // DOS handle -> host descriptor, -1 when closed; 0-4 standard
    std::vector<host::HostFiles::Mode> modes_;  // the access each handle was opened with
    std::vector<int64_t> positions_;            // each handle's file position
};

}  // namespace pc
