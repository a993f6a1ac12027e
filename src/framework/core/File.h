// A file on disk, open or not. Its operations answer error codes, which callers pass to FailOnError.
#pragma once

#include <optional>
#include <string>

#include "framework/core/Object.h"
#include "platform/base/Files.h"

namespace kv {

class TFile : public TObject {
public:
    // The type and the creator live in this object only; nothing on disk holds them.
    void InitFile(FourCC type, FourCC creator);
    FourCC GetFileType() const { return type; }
    void SetFileType(FourCC newType) { type = newType; }

    void SetSpecification(const std::string& newPath);
    void CopySpecification(const TFile& other) { path = other.path; }
    const std::string& GetSpecification() const { return path; }  // the absolute path
    std::string GetName() const { return StripPathDirectory(path); }
    bool IsSameFile(const TFile& other) const { return IsSamePath(path, other.path); }

    // For reading. Nothing happens when it is open already.
    [[nodiscard]] ErrorCode OpenFile();

    // The way to write: the object becomes an open, empty file beside the named one, which it replaces at
    // CommitReplacement. Closing or ending it before that leaves the old file as it was.
    [[nodiscard]] ErrorCode BeginReplacement();
    // Does now the slow part of the commit, for a file whose commit has to follow another's closely.
    [[nodiscard]] ErrorCode SettleReplacement();
    [[nodiscard]] ErrorCode CommitReplacement();

    // Empties the named file itself and leaves it open for writing; what it held is lost.
    [[nodiscard]] ErrorCode CreateOnDisk();

    ErrorCode CloseFile();
    ErrorCode DeleteFile();  // a missing file is no error; a link stays, and the file it points to goes
    bool IsDataOpen() const { return data.IsOpen(); }

    // All of the bytes, or an error. Workers may call these two.
    [[nodiscard]] ErrorCode ReadData(int64_t offset, void* buffer, int64_t count) const;
    [[nodiscard]] ErrorCode WriteData(int64_t offset, const void* buffer, int64_t count) const;
    [[nodiscard]] ErrorCode SetLength(int64_t length);
    // For a range that is about to be written: only a full disk is an error. Workers may call it.
    [[nodiscard]] ErrorCode PrepareData(int64_t offset, int64_t count) const;

    // In bytes.
    [[nodiscard]] ErrorCode GetDataLength(int64_t& length) const;  // open or not
    [[nodiscard]] ErrorCode GetFreeSpace(int64_t& bytes) const;    // on the disk of its folder

    void RecordModificationTime();
    bool HasChangedSinceRecorded() const;

protected:
    void Destroy() override;

private:
    std::string path;
    FourCC type = kBlankCode;
    FourCC creator = kBlankCode;
    std::optional<host::FileStatus> recorded;  // of the file as last read or written
    host::File data;
    host::FileReplacement replacement;
};

constexpr FourCC kCreatorCode = "Q4IM"_cc;

Owned<TFile> NewFileObject(const std::string& path, FourCC type = kBlankCode, FourCC creator = kCreatorCode);

}  // namespace kv
