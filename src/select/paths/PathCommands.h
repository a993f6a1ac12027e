// Undoable commands on the subpaths of one path, and on the path list of a document.
//
// A subpath list command holds the subpaths that it will put into the path and those it will take out; doing
// and undoing exchange the two through the view's overlay, so only what changed is redrawn.
#pragma once

#include "document/ImageCommand.h"
#include "select/paths/Path.h"

namespace kv {

class TPathList;

class TPathCommand : public TImageCommand {
public:
    // Edits of a view's work path do not count as changes of the document.
    void InitPathCommand(int number, TImageView& view, TPath& path);

protected:
    TPath& Path() const { return *path; }
    void ShowCommandPath();
    void Destroy() override;

private:
    Ref<TPath> path;
    Ref<TImageView> viewShown;  // the command may outlive it
};

class TSubPathListCommand : public TPathCommand {
public:
    // Takes it, and frees it with the command unless it is in the path then.
    void AddToInstallList(Owned<TSubPath> subPath) { installList.push_back(std::move(subPath)); }
    void AddToRemoveList(TSubPath& subPath) { removeList.push_back(&subPath); }
    bool InstallsNothing() const { return installList.empty(); }

private:
    void Exchange() override;

    std::vector<Owned<TSubPath>> installList;  // out of the path
    // Where each of the install list stood before it was taken out; empty for new subpaths, which go in at
    // the front.
    std::vector<int> installPlaces;
    std::vector<TSubPath*> removeList;  // in it
};

Owned<TSubPathListCommand> NewSubPathListCommand(int number, TImageView& view, TPath& path);
// The next three let go of the pen's subpath, which their undo gives back to it.
// Deletes the selected parts; with `whole`, every subpath.
Owned<TImageCommand> NewDeleteFromPathCommand(int number, TImageView& view, TPath& path, bool whole);
// Silent without a selected subpath.
Owned<TImageCommand> NewReverseSubPathsCommand(TImageView& view, TPath& path);
// The parts of the path that a duplicating drag leaves behind, selected and hidden until the drag ends.
Owned<TSubPathListCommand> NewDuplicateSubPathsCommand(int number, TImageView& view, TPath& path);

// The subpaths that a delete leaves of one with selected parts: open pieces of what is not selected.
std::vector<Owned<TSubPath>> UnselectedPieces(const TSubPath& subPath);
// Copies of what is selected: whole subpaths, and open pieces along selected segments and knots.
std::vector<Owned<TSubPath>> SelectedPieces(const TSubPath& subPath);

// The path list

// Shows the path, or none, in the view; undone, the path shown before.
Owned<TImageCommand> NewSetPathCommand(TImageView& view, TPath* path, int number = 0);
Owned<TImageCommand> NewSetClippingPathCommand(TImageView& view, TPath* path, Fixed flatness, int rule);
// Puts the first path into the list (which takes it) and takes the second out; either may be null.
Owned<TImageCommand> NewSaveDeletePathCommand(int number, TImageView& view, Owned<TPath> addPath,
                                              TPath* removePath);

}  // namespace kv
