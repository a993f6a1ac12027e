// A user who does whatever comes to mind: menus, tools, dialogs, keys, undo, opening and closing. The same
// seed gives the same session.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dialogs/ItemLookup.h"

namespace kv::driver {

// What the user found wrong. Unlike a line that cannot be carried out, it ends the script.
struct Finding {
    std::string text;
};

class RandomUser {
public:
    // The user opens the files that the working folder holds now, and saves further ones there.
    // With interrupts the user also presses Escape now and then while the program works on a line. When
    // the program looks for it depends on the clock, so such a session may take another way at each run.
    RandomUser(unsigned seed, int actions, bool interrupts = false);

    // The next line of script, or none when the session is over. Throws a Finding.
    std::optional<std::string> NextLine();
    // How long after the line that NextLine gave to press Escape, if the user means to.
    std::optional<int> TakeInterrupt() { return std::exchange(interruptAfter, std::nullopt); }
    // As the program looks at its input: a box that shows only while work goes on, as the Printing box,
    // counts as reached.
    void NoteBusyDialogs();
    // A line that could not be carried out does not count as an action.
    void LineWasRefused() { ++actionsLeft; }

private:
    // The state of each open image, by its serial.
    using Pixels = std::map<uint64_t, std::map<std::string, uint64_t>>;
    enum class UndoCheck { none, undone, redone };

    int Below(int limit) { return int(random() % unsigned(limit)); }
    bool OneIn(int chances) { return Below(chances) == 0; }
    template <class Choices>
    auto OneOf(const Choices& choices) {
        return *std::next(std::begin(choices), Below(int(std::size(choices))));
    }

    // What a dialog found when it came up, to compare with what its Cancel leaves.
    struct DialogStart {
        const TWindow* window = nullptr;
        uint64_t lastCommand = 0;  // its serial; 0 for none
        bool lastCommandDone = false;
        int lastCommandNumber = 0;
        std::string lastFilter;  // the text of its item
        Pixels pixels;
        int viewId = 0;
        int menuCommand = 0;      // the item that the user last chose before it came up
        bool hasPreview = false;  // a check box for it
        bool nested = false;      // another came up over it
        bool previewShown = false;
        bool cancelled = false;  // by the last line the user gave it
    };

    std::optional<std::string> MakeUpLine();
    std::string AnswerMessage();
    std::string ChooseFile();
    void NoteDialog(TWindow& dialog);
    void CheckCancelledDialog();
    std::string ChooseTool();
    std::string AnswerFileDialog();
    std::string WorkDialog(TWindow& dialog);
    std::string WorkItemOf(TWindow& window);
    std::optional<std::string> CheckUndo();
    void NoteCommandMadeInDialog();
    void CheckClosedImages();
    void CheckSavedFiles();
    std::string WorkImage();
    std::optional<std::string> WorkFrameOf(const TWindow& palette);
    std::string ChooseFromMenus();
    std::string Points(Point size, int count, int overshoot);
    std::string Modifiers();

    std::mt19937 random;
    int actionsLeft;
    bool interrupts;
    std::optional<int> interruptAfter;
    std::vector<std::string> images;
    std::map<std::string, int> timesOpened;  // by the user's open lines

    UndoCheck check = UndoCheck::none;
    uint64_t lastCommand = 0;  // its serial
    int lastCommandNumber = 0;
    Pixels seen;                      // when the program last waited without a dialog
    std::vector<Pixels> undoneTo;     // what Undo may bring back
    Pixels beforeEffect;              // when the program last waited with no effect under way
    bool effectWasShown = false;      // when the program last waited without a dialog
    bool changedUnderEffect = false;  // by a command while an effect was under way, where no one saw it
    std::optional<DialogStart> dialogStart;
    std::set<int> dialogsReached;      // each is told in the script, as "# dialog VIEW"
    uint64_t lastMadeInDialog = 0;     // the serial of the last command that a dialog made
    int madeInDialog = 0;              // commands, since the user last saw the images without a dialog
    std::set<uint64_t> changedImages;  // at the last look
    bool answeredSinceLook = false;    // a message or a file dialog
    // An image's file, and when it was written.
    struct SavedFile {
        std::string path;
        std::filesystem::file_time_type written;
        bool operator==(const SavedFile&) const = default;
    };
    std::map<uint64_t, SavedFile> savedAs;  // the images without changes from their files, at the last look
    std::map<uint64_t, SavedFile> matched;  // the file that each image was last found to match
    std::map<std::string, std::filesystem::file_time_type>
        fileTimes;  // of the images' files, at the last look
    // When the program last waited without a dialog.
    std::string lastFilterSeen;
    int lastMenuCommand = 0;
    int followUp = 0;      // a command that the last one chosen often leads to
    std::string lastLine;  // that the user gave
    struct {
        uint64_t serial = 0;
        bool done = false;
        int number = 0;
    } lastCommandSeen;
};

}  // namespace kv::driver
