/*
 * Wraps the file dialogs so that callers get a usable file or folder, or a raised failure.
 * UnlessCancelled turns an empty answer into the silent failure, which ends the caller's work, and
 * ReportFailureOf is the outer frame that catches what was raised.
 */
#include "framework/utilities/FileChoosing.h"

#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "platform/shell/FileDialogs.h"

namespace kv {
namespace {

template <class Choice>
Choice UnlessCancelled(std::optional<Choice> answer) {
    if (!answer) RaiseSilentFailure();
    return std::move(*answer);
}

}  // namespace

Owned<TFile> ChooseFileToOpen(std::span<const FourCC> types) {
    const StandardFileReply reply = UnlessCancelled(GetFile(types));
    Owned<TFile> file = NewFileObject(reply.path, reply.type);
    FailOnError(file->OpenFile());
    return file;
}

// The span covers the parameter itself, so it is valid only during this call.
Owned<TFile> ChooseFileToOpenOfType(FourCC type) {
    return ChooseFileToOpen({&type, 1});
}

// The replacement is only begun here; the caller still has to write and commit it, as
// SaveToChosenFile does through WriteReplacement.
Owned<TFile> ChooseFileToSave(FourCC type, const std::string& defaultName) {
    Owned<TFile> file = NewFileObject(UnlessCancelled(PutFile(type, defaultName)), type);
    FailOnError(file->BeginReplacement());
    return file;
}

std::string SaveToChosenFile(FourCC type, const std::function<void(TWriteStream&)>& write,
                             const std::string& defaultName) {
    const Owned<TFile> file = ChooseFileToSave(type, defaultName);
    WriteReplacement(*file, write);
    return file->GetName();
}

bool ReportFailureOf(FailureMessage message, const std::function<void()>& work) {
    // The message is attached inside the catch, so the caught failure already carries it. Cancel
    // also ends up here and gives false.
    const std::optional<Failure> failure = CatchFailure([&] { WithFailureMessage(message, work); });
    if (failure) Application().ReportFailure(*failure);
    return !failure;
}

std::string ChooseFolder(const std::string& start, const std::string& prompt) {
    return UnlessCancelled(GetFolder(prompt, start));
}

}  // namespace kv
