#include "framework/core/File.h"

namespace kv {

void TFile::InitFile(FourCC newType, FourCC newCreator) {
    type = newType;
    creator = newCreator;
}

void TFile::Destroy() {
    CloseFile();
    TObject::Destroy();
}

void TFile::SetSpecification(const std::string& newPath) {
    path = host::AbsolutePath(newPath);
}

ErrorCode TFile::OpenFile() {
    return IsDataOpen() ? kNoError : MapFileError(data.Open(path, false));
}

ErrorCode TFile::BeginReplacement() {
    return MapFileError(replacement.Begin(path, data));
}

ErrorCode TFile::SettleReplacement() {
    return MapFileError(replacement.Settle(data));
}

ErrorCode TFile::CommitReplacement() {
    return MapFileError(replacement.Commit(data));
}

ErrorCode TFile::CreateOnDisk() {
    CloseFile();
    return MapFileError(data.Create(path));
}

ErrorCode TFile::CloseFile() {
    replacement.Abandon();
    return MapFileError(data.Close());
}

ErrorCode TFile::DeleteFile() {
    recorded.reset();
    // What goes is what was written: through a link that is the file it points to, and the link stays.
    const ErrorCode error = MapFileError(host::RemoveFile(host::ResolveLinks(path)));
    return error == kErrFileNotFound ? kNoError : error;
}

ErrorCode TFile::ReadData(int64_t offset, void* buffer, int64_t count) const {
    return MapFileError(data.ReadAt(offset, buffer, count));
}

ErrorCode TFile::WriteData(int64_t offset, const void* buffer, int64_t count) const {
    return MapFileError(data.WriteAt(offset, buffer, count));
}

ErrorCode TFile::PrepareData(int64_t offset, int64_t count) const {
    return MapFileError(data.Prepare(offset, count));
}

ErrorCode TFile::SetLength(int64_t length) {
    int64_t current = 0;
    if (length < 0) return kErrDiskFull;
    if (const ErrorCode error = GetDataLength(current)) return error;
    if (length <= current) return MapFileError(data.SetLength(length));
    if (data.Allocate(current, length - current) == host::FileError::none) return kNoError;
    data.SetLength(current);
    return kErrDiskFull;
}

ErrorCode TFile::GetDataLength(int64_t& length) const {
    if (IsDataOpen()) return MapFileError(data.GetLength(length));
    const std::optional<host::FileStatus> status = host::GetFileStatus(path);
    length = status ? status->size : 0;
    return status ? kNoError : kErrFileNotFound;
}

ErrorCode TFile::GetFreeSpace(int64_t& bytes) const {
    // A replacement is written beside the file that a link points to, which may be on another disk.
    return MapFileError(host::GetFreeBytes(FolderOfPath(host::ResolveLinks(path)), bytes));
}

void TFile::RecordModificationTime() {
    recorded = host::GetFileStatus(path);
}

// A file put in its place by a move or a copy that keeps the date may be older than the one recorded, so
// any other file there counts; where none is left there is nothing to lose.
bool TFile::HasChangedSinceRecorded() const {
    const std::optional<host::FileStatus> now = host::GetFileStatus(path);
    if (!now) return false;
    if (!recorded) return true;
    return now->modified != recorded->modified || now->size != recorded->size ||
           now->device != recorded->device || now->inode != recorded->inode;
}

Owned<TFile> NewFileObject(const std::string& path, FourCC type, FourCC creator) {
    Owned<TFile> file = New<TFile>();
    file->InitFile(type, creator);
    file->SetSpecification(path);
    return file;
}

}  // namespace kv
