// Work on whole folders that a crash could cut short (a move to another drive, an archive import,
// an archive being written) is written down in the settings folder before it starts. Whatever
// stops it, the next start finishes or undoes it: exactly one registered, complete library stays,
// and no half-made folder or hidden leftover remains.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kh::library {

// Device and inode: the same folder even after a rename.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> identityOf(const std::string& path);

struct UnfinishedWork {
    enum class Kind {
        Move,   // `old` goes to `target`, by a rename or through the copy `temp`, then `trash`
        Import, // an archive is unpacked into `temp`, which becomes `target`
        Temp,   // `temp` is only ever a temporary file or folder
    };
    Kind kind = Kind::Temp;
    std::string id;                    // unique; names the record in the journal
    std::string temp;                  // hidden folder or file being filled; gone once renamed into place
    std::string target;                // where the finished folder goes
    std::string old;                   // the library folder being moved
    std::string trash;                 // hidden name the old folder takes while it is deleted
    std::optional<std::string> before; // the active library when the work began
    std::optional<FolderIdentity> oldIdentity;
    long process = 0; // the process doing the work: another one still running is not disturbed
};

// A record with a fresh id and the registry's active library as `before`.
UnfinishedWork newWork(UnfinishedWork::Kind kind);

// Adds the record to the journal (durably) before the work starts.
Status recordWork(const UnfinishedWork& work, const util::DiskSteps& steps);

// Takes the record out of the journal once the work is done or settled. Best effort: a record
// left behind is settled again on the next start, which changes nothing for finished work.
void forgetWork(const UnfinishedWork& work, const util::DiskSteps& steps);

struct Settled {
    bool done = true;                    // false: try again on the next start
    std::vector<std::string> leftBehind; // places that could not be removed
};

// Finishes or undoes one piece of work by what the registry names now: a move or import that
// was registered keeps its new folder and loses the old one; one that was not is undone.
Settled settleWork(const UnfinishedWork& work, const util::DiskSteps& steps);

// Settles the work where it stands (after a failure part of the way) and takes the record out
// of the journal when nothing is left to do; answers the places left behind.
std::vector<std::string> closeWork(const UnfinishedWork& work, const util::DiskSteps& steps);

// Closes work that failed part of the way (undoing it) and answers its failure unchanged.
Failure abandonWork(const UnfinishedWork& work, const util::DiskSteps& steps, Failure failure);

// Settles every record of the journal (run at start-up); answers the places left behind.
std::vector<std::string> settleUnfinishedWork(const util::DiskSteps& steps = util::systemDisk());

// Renames the old library folder to its hidden `trash` name, then deletes it. Answers the
// place left behind when that fails part of the way.
std::optional<std::string> discardOldFolder(const UnfinishedWork& work, const util::DiskSteps& steps);

// A hidden name for a temporary entry beside `path`, in the same folder.
std::string hiddenSibling(const std::string& path, const std::string& purpose);

} // namespace kh::library
