#include "driver/Words.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "dialogs/ItemLookup.h"
#include "document/info/InfoPalette.h"
#include "driver/CurrentImage.h"
#include "driver/Items.h"
#include "engine/VMemory.h"
#include "framework/application/Application.h"
#include "framework/views/Modal.h"
#include "host/Controls.h"
#include "host/Menus.h"
#include "host/Messages.h"
#include "host/Windows.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/MenuCommands.h"
#include "platform/toolbox/Cursors.h"

namespace kv::driver {
namespace {

namespace automation = host::automation;
using Arguments = std::span<const std::string>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kAny = SIZE_MAX;

struct Word {
    std::string_view name;
    size_t fewest;
    size_t most;
    void (*perform)(Arguments, Player&);
};

void Require(const automation::Obstacle& obstacle) {
    if (!obstacle.empty()) throw Refusal(obstacle);
}

void RequireNoBox() {
    if (automation::FrontBox() != automation::Box::kNone) throw Refusal("a file dialog or chooser is up");
}

// Answers the message box, file dialog or chooser in front with the button of this id.
void AnswerFrontBox(int id, Player& player) {
    const std::string text = automation::MessageBoxText();
    const automation::Obstacle obstacle = automation::AnswerBox(id);
    Require(obstacle.empty() || text.empty() ? obstacle : "alert: \"" + text + "\": " + obstacle);
    player.alertExpected = false;
}

void RequireEqual(const std::string& found, const std::string& expected) {
    if (found != expected) throw Refusal("expected \"" + expected + "\" but found \"" + found + "\"");
}

void RequireHolds(const std::string& found, const std::string& expected) {
    if (found.find(expected) == found.npos) RequireEqual(found, expected);
}

std::string Joined(Arguments words) {
    std::string text;
    for (const std::string& word : words) text += (&word == words.data() ? "" : " ") + word;
    return text;
}

// Takes the modifiers off the end.
host::UINT TakeModifiers(Arguments& arguments, size_t kept = 0) {
    static const std::map<std::string, host::UINT> kNames{
        {"shift", host::FSHIFT}, {"ctrl", host::FCONTROL}, {"alt", host::FALT}};
    host::UINT modifiers = 0;
    for (; arguments.size() > kept && kNames.contains(arguments.back());
         arguments = arguments.first(arguments.size() - 1))
        modifiers |= kNames.at(arguments.back());
    return modifiers;
}

automation::Gesture GestureOf(Arguments arguments, const Player& player) {
    RequireNoBox();
    automation::Gesture gesture{.modifiers = TakeModifiers(arguments), .pressure = player.pressure};
    for (size_t at = 0; at < arguments.size(); at += 2) {
        if (arguments[at] == "up" && !gesture.path.empty()) {
            gesture.lifts.push_back(gesture.path.size() - 1);
            --at;
            continue;
        }
        if (at + 1 == arguments.size()) throw Refusal("a point needs two numbers");
        gesture.path.push_back({NumberOf(arguments[at]), NumberOf(arguments[at + 1])});
    }
    return gesture;
}

// Without case, mnemonic marks, dots and the shortcut.
std::string PlainMenuText(std::string text) {
    text = text.substr(0, text.find('\t'));
    if (const size_t ellipsis = text.find("…"); ellipsis != text.npos) text.erase(ellipsis);
    std::erase_if(text, [](char character) { return character == '&' || character == '.'; });
    for (char& character : text) character = LowercaseLetter(character);
    return text;
}

void Open(Arguments arguments, Player&) {
    RequireNoBox();
    if (host::GetActiveWindow() != host::GetFrameWindow()) throw Refusal("a dialog is up");
    automation::DropFile(std::filesystem::absolute(arguments[0]));
}

void Menu(Arguments arguments, Player&) {
    RequireNoBox();
    const std::string name = Joined(arguments);
    Require(automation::ChooseMenuItem([&](int id, const std::string& text) {
        return IsNumber(name) ? id == NumberOf(name) : PlainMenuText(text) == PlainMenuText(name);
    }));
}

void Set(Arguments arguments, Player& player) {
    RequireNoBox();
    SetItem(arguments[0], Joined(arguments.subspan(1)), player);
}

template <int clicks>
void Press(Arguments arguments, Player& player) {
    if (arguments[0] == "cncl" && automation::FrontBox() != automation::Box::kNone)
        return AnswerFrontBox(host::IDCANCEL, player);
    automation::Gesture gesture = GestureOf(arguments.subspan(1), player);
    gesture.clicks = clicks;
    DragInItem(FindItem(arguments[0]), gesture);
}

void File(Arguments arguments, Player&) {
    Require(automation::AnswerFileDialog(std::filesystem::absolute(arguments[0])));
}

void Answer(Arguments arguments, Player& player) {
    static const std::map<std::string, int> kAnswers{
        {"ok", host::IDOK}, {"cancel", host::IDCANCEL}, {"yes", host::IDYES}, {"no", host::IDNO}};
    if (!kAnswers.contains(arguments[0])) throw Refusal("the answers are ok, cancel, yes and no");
    AnswerFrontBox(kAnswers.at(arguments[0]), player);
}

void Tool(Arguments arguments, Player& player) {
    RequireNoBox();
    if (arguments.size() > 1) RequireEqual(arguments[1], "options");
    ChooseTool(NumberOf(arguments[0]), int(arguments.size()), player);
}

// The numbers of a point in the image may have decimals, for a point within a pixel: the words with their
// whole pixels, and every number as it stands.
std::pair<Words, std::vector<double>> PixelsAndPlaces(Arguments arguments) {
    Words whole(arguments.begin(), arguments.end());
    std::vector<double> places;
    for (std::string& word : whole) {
        const size_t point = word.find('.');
        if (point != std::string::npos && point > 0 && IsNumber(word.substr(0, point)) &&
            word.find_first_not_of("0123456789", point + 1) == std::string::npos) {
            places.push_back(ParseReal(word).value_or(0));
            word = std::to_string(int(std::floor(places.back())));
        } else if (IsNumber(word)) {
            places.push_back(NumberOf(word));
        }
    }
    return {whole, places};
}

template <int clicks>
void DragInImage(Arguments arguments, Player& player) {
    const auto [whole, places] = PixelsAndPlaces(arguments);
    automation::Gesture gesture = GestureOf(whole, player);
    if (gesture.path.empty()) throw Refusal("a point needs two numbers");
    for (size_t at = 0; at < gesture.path.size(); ++at)
        gesture.path[at] = ScreenPointOfPixel(places.at(2 * at), places.at(2 * at + 1));
    gesture.aim = ImageViewWindow();
    gesture.clicks = clicks;
    const host::RECT window = host::GetWindowRect(gesture.aim);
    const host::POINT first = gesture.path.front();
    if (first.x < window.left || first.x >= window.right || first.y < window.top || first.y >= window.bottom)
        throw Refusal("the pixel is out of view");
    if (!host::IsWindowEnabled(host::GetFrameWindow())) throw Refusal("a dialog is up");
    automation::Drag(gesture);
}

template <int clicks>
void DragOnScreen(Arguments arguments, Player& player) {
    automation::Gesture gesture = GestureOf(arguments, player);
    if (gesture.path.empty()) throw Refusal("a point needs two numbers");
    gesture.clicks = clicks;
    automation::Drag(gesture);
}

void Hover(Arguments arguments, Player&) {
    automation::Hover(ScreenPointOfPixel(NumberOf(arguments[0]), NumberOf(arguments[1])));
}

void Hold(Arguments arguments, Player&) {
    RequireNoBox();
    const host::UINT modifiers = TakeModifiers(arguments);
    if (!arguments.empty() || modifiers == 0) throw Refusal("only shift, ctrl and alt are held");
    automation::HoldKeys(modifiers);
}

template <bool modifiersUpFirst>
void Key(Arguments arguments, Player& player) {
    if (arguments[0] == "escape" && automation::FrontBox() != automation::Box::kNone) {
        bool answered = false;
        Require(automation::EscapeBox(answered));
        // A box that asks yes or no stays up, and what was expected of it still holds.
        if (answered) player.alertExpected = false;
        return;
    }
    RequireNoBox();
    const host::UINT modifiers = TakeModifiers(arguments, 1);
    if (arguments.size() > 1 || !automation::PressKey(arguments[0], modifiers, modifiersUpFirst))
        throw Refusal("there is no such key");
}

// Escape, pressed as a person does during the long work that the next line starts. The line after that
// waits until it has been pressed.
void Interrupt(Arguments arguments, Player& player) {
    player.interruptDelay = NumberOf(arguments[0]);
}

void Shot(Arguments arguments, Player& player) {
    player.IdleWhile([start = Clock::now()] {
        const auto waited = Clock::now() - start;
        return waited < 60ms ||
               (waited < 20s && automation::FrontBox() == automation::Box::kNone && ImageAwaitsDrawing());
    });
    player.Then([path = arguments[0]] {
        if (!automation::SaveScreenshot(path)) throw Refusal("cannot write " + path);
    });
}

void Samples(Arguments arguments, Player&) {
    const Arguments ids = arguments.subspan(1);
    for (const char* type : {"dialog", "palette"}) {
        for (const ResourceNode* description : GetResourcesOfType(type)) {
            const std::string& id = description->Word(1);
            if (!ids.empty() && std::ranges::count(ids, id) == 0) continue;
            const DeferredDeletion deferred;
            Owned<TWindow> window;
            if (CatchFailure([&] { (window = MakeSampleWindow(description->Id()))->Open(); }))
                throw Refusal(std::string(type) + " " + id + " cannot be made");
            const std::string path = arguments[0] + "/" + id + ".png";
            if (!automation::SaveWindowShot(window->FrameHandle(), path))
                throw Refusal("cannot write " + path);
        }
    }
}

// The request comes while the program waits, from the desktop's events, and its questions are answered by
// the lines that follow. Ended, the session takes the program with it: nothing can follow.
void EndSession(Arguments arguments, Player& player) {
    if (arguments.empty()) {
        player.sessionMayEnd = std::make_shared<std::optional<bool>>();
        return automation::RequestEndOfSession(
            [answer = player.sessionMayEnd](bool mayEnd) { *answer = mayEnd; });
    }
    RequireEqual(arguments[0], "now");
    automation::EndSession();
    player.IdleWhile([end = Clock::now() + 20s] {
        if (Clock::now() > end) throw Refusal("the program has not ended");
        return true;
    });
}

void ExpectSession(Arguments arguments, Player& player) {
    if (arguments[0] != "ended" && arguments[0] != "kept") throw Refusal("the session is ended or kept");
    if (!player.sessionMayEnd || !*player.sessionMayEnd) throw Refusal("the session has not been answered");
    RequireEqual(**player.sessionMayEnd ? "ended" : "kept", arguments[0]);
}

void Wait(Arguments arguments, Player& player) {
    player.IdleWhile([end = Clock::now() + NumberOf(arguments[0]) * 1ms] { return Clock::now() < end; });
}

void Mark(Arguments arguments, Player& player) {
    const Clock::time_point before = std::exchange(player.lastMark, Clock::now());
    std::printf("%s %lld\n", arguments[0].c_str(), static_cast<long long>((player.lastMark - before) / 1ms));
}

// What the program holds of the system and of its own budget, for checks that a long run gives it back:
// "NAME pages= memory= free= scratch= files= threads= rss= windows= menus= widgets= heap= uniform=", with
// bytes, and kilobytes for rss. Heap is what the allocator has handed out and not had back, and uniform what
// the tile store's copies of uniform tiles take. Files are the open descriptors but those of the threads'
// event counters, which Qt's pool of threads makes and lets go by itself.
void Resources(Arguments arguments, Player&) {
    FinishScratchTrimming();
    const VMFigures figures = GetVMFigures();
    std::error_code ignored;
    long long files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored))
        files += !std::filesystem::read_symlink(entry.path(), ignored).string().starts_with("anon_inode:");
    const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored),
                                       std::filesystem::directory_iterator());
    long long residentKilobytes = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        for (char line[256]; std::fgets(line, sizeof line, status);)
            if (std::sscanf(line, "VmRSS: %lld", &residentKilobytes) == 1) break;
        std::fclose(status);
    }
    const automation::Holdings holdings = automation::CountHoldings();
    std::printf(
        "%s pages=%lld memory=%lld free=%lld scratch=%lld files=%lld threads=%lld rss=%lld windows=%d "
        "menus=%d widgets=%d heap=%lld uniform=%lld\n",
        arguments[0].c_str(), static_cast<long long>(figures.pages),
        static_cast<long long>(figures.memoryBytes), static_cast<long long>(FreeVMMemory()),
        static_cast<long long>(figures.scratchBytes[0] + figures.scratchBytes[1]), files,
        static_cast<long long>(threads), residentKilobytes, holdings.windows, holdings.menus,
        holdings.widgets, static_cast<long long>(mallinfo2().uordblks),
        static_cast<long long>(figures.uniformBytes));
    std::fflush(stdout);
}

// No file can grow past the limit, as on a disk that fills up; -1 lifts it. A write that finds no room fails
// with an error rather than ending the program.
void Disk(Arguments arguments, Player&) {
    const int bytes = NumberOf(arguments[0]);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes < 0 ? limit.rlim_max : std::min(rlim_t(bytes), limit.rlim_max);
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw Refusal("the size of files cannot be limited");
}

// The name of the files that cannot take their names, as on a disk that fails; empty for none.
std::string& UnrenamableName() {
    static std::string name;
    return name;
}

// Plays another program that acts on the files while the image is open: runs the line with /bin/sh in the
// script's folder and refuses when it fails.
void Shell(Arguments arguments, Player&) {
    if (std::system(Joined(arguments).c_str()) != 0) throw Refusal("the command failed");
}

void Fail(Arguments arguments, Player&) {
    if (arguments[0] != "rename") throw Refusal("only a rename can be made to fail");
    UnrenamableName() = arguments[1] == "-" ? "" : arguments[1];
}

// Each item of the menu bar's menus that can be chosen now, or else each that is grayed, as
// "command ID CONTEXT TEXT" or "grayed ID CONTEXT TEXT". CONTEXT is the help page that What Is This? leads
// to.
void PrintCommandsOf(host::HMENU menu, bool reachable, bool grayed) {
    for (int at = 0; at < host::GetMenuItemCount(menu); ++at) {
        const int state = host::GetMenuState(menu, at, host::MF_BYPOSITION);
        const bool enabled = reachable && !(state & (host::MF_GRAYED | host::MF_DISABLED));
        const int id = host::GetMenuItemID(menu, at);
        if (const host::HMENU submenu = host::GetSubMenu(menu, at); submenu != host::HMENU{})
            PrintCommandsOf(submenu, enabled, grayed);
        else if (enabled != grayed && !(state & host::MF_SEPARATOR))
            std::printf("%s %d %d %s\n", grayed ? "grayed" : "command", id, HelpContextForCommand(id),
                        host::GetMenuString(menu, at, host::MF_BYPOSITION).c_str());
    }
}

void Commands(Arguments arguments, Player&) {
    if (!arguments.empty() && arguments[0] != "grayed")
        throw Refusal("say \"commands\" or \"commands grayed\"");
    const host::HWND frame = host::GetFrameWindow();
    const host::HMENU bar = host::GetMenu(frame);
    host::SendMessage(frame, host::WM_INITMENU, host::WPARAM(bar));
    for (int at = 0; at < host::GetMenuItemCount(bar); ++at)
        PrintCommandsOf(host::GetSubMenu(bar, at), true, !arguments.empty());
}

// Everything that a user can choose: each item of the menu bar and of the shown palettes' menus, as
// "menu WINDOW ID on|off TEXT" where WINDOW is "bar" or the palette's title, and each tool on the shown
// palettes' buttons, as "tool NUMBER on|off".
void Choices(Arguments, Player&) {
    RequireNoBox();
    for (const automation::MenuEntry& entry : automation::ListMenuItems()) {
        std::string window = entry.owner == host::GetFrameWindow() ? "bar" : host::GetWindowText(entry.owner);
        std::ranges::replace(window, ' ', '_');
        std::printf("menu %s %d %s %s\n", window.c_str(), entry.id, entry.enabled ? "on" : "off",
                    entry.text.substr(0, entry.text.find('\t')).c_str());
    }
    for (const auto& [number, enabled] : ShownTools())
        std::printf("tool %d %s\n", number, enabled ? "on" : "off");
}

void Checksum(Arguments arguments, Player&) {
    std::printf("%s %s\n", arguments[0].c_str(), std::to_string(ChecksumOfImage()).c_str());
}

// Each part of the current image's state, as the random user compares them across an undo.
void State(Arguments arguments, Player&) {
    std::string text = arguments[0];
    for (const auto& [part, value] : StateOfImage()) text += " " + part + "=" + std::to_string(value);
    std::printf("%s\n", text.c_str());
}

void ExpectPixel(Arguments arguments, Player&) {
    Words found;
    for (const int value : PixelValues(NumberOf(arguments[0]), NumberOf(arguments[1])))
        found.push_back(std::to_string(value));
    // Further channels, such as masks, may be left out.
    const Arguments expected = arguments.subspan(2);
    if (found.size() < expected.size() ||
        !std::ranges::equal(expected, Arguments(found).first(expected.size())))
        RequireEqual(Joined(found), Joined(expected));
}

void ExpectAlert(Arguments arguments, Player& player) {
    if (automation::FrontBox() != automation::Box::kMessage) throw Refusal("no message box is up");
    const std::string text = automation::MessageBoxText();
    if (text.find(Joined(arguments)) == text.npos)
        throw Refusal("alert: \"" + text + "\" does not hold \"" + Joined(arguments) + "\"");
    player.alertExpected = true;
}

void ExpectTitle(Arguments arguments, Player&) {
    const bool dialog = host::GetActiveWindow() != host::GetFrameWindow();
    RequireHolds(host::GetWindowText(dialog ? host::GetActiveWindow() : host::GetParent(ImageViewWindow())),
                 Joined(arguments));
}

// The keyboard focus is in the item: its field, popup, button or check box.
void ExpectFocus(Arguments arguments, Player&) {
    const host::HWND focus = host::GetFocus();
    if (focus == host::HWND{} || focus != FindItem(arguments[0]).focus)
        throw Refusal("the focus is in " +
                      (focus != host::HWND{} ? "\"" + host::GetWindowText(focus) + "\"" : "nothing"));
}

// Whether a control shows its whole text: as the layout measures, it has room for it on one line, or in the
// lines of a label that wraps.
std::string CutOffText(host::HWND control, const std::string& text) {
    const std::string className = host::GetClassName(control);
    const uint32_t style = host::GetWindowStyle(control);
    const host::RECT rect = host::GetWindowRect(control);
    if (className == "static" && (style & host::SS_WORDWRAP)) {
        const int needed = host::WrappedLabelHeight(text, rect.Width());
        if (needed <= rect.Height()) return {};
        return "\"" + text + "\" needs " + std::to_string(needed) + " lines of pixels and has " +
               std::to_string(rect.Height());
    }
    const int needed = host::PreferredControlSize(className, style, text).x;
    if (needed <= rect.Width()) return {};
    return "\"" + text + "\" needs " + std::to_string(needed) + " pixels and has " +
           std::to_string(rect.Width());
}

// With a key, that item; without, every shown label, button, check box and radio of the front dialog.
void ExpectFits(Arguments arguments, Player&) {
    if (!arguments.empty()) {
        const ItemPlace item = FindItem(arguments[0]);
        if (item.control == host::HWND{}) throw Refusal("the item is not a control");
        Require(CutOffText(item.control, item.text));
        return;
    }
    const TWindow* const dialog = CurrentModalWindow();
    if (!dialog) throw Refusal("no dialog is up");
    std::string found;
    for (const TCtlMgr* control : ItemsOfClass<TCtlMgr>(*dialog)) {
        const std::string className = host::GetClassName(control->ControlWindow());
        if (!IsViewVisible(*control) || (className != "static" && className != "button")) continue;
        if (const std::string cut = CutOffText(control->ControlWindow(), control->GetText()); !cut.empty())
            found += (found.empty() ? "" : "; ") + cut;
    }
    Require(found);
}

// The menu, fold and close boxes in the caption of every shown palette take clicks at their middles: no
// other window lies over them there.
void ExpectCaptions(Arguments, Player&) {
    std::string covered;
    for (TWindow* window : Application().Windows()) {
        if (!window || !window->floating || !window->IsShown()) continue;
        const host::HWND handle = window->FrameHandle();
        const host::RECT bounds = host::GetWindowRect(handle);
        std::map<int, host::RECT> boxes;
        for (int y = bounds.top; y < std::min(bounds.bottom, bounds.top + 40); ++y)
            for (int x = bounds.left; x < bounds.right; ++x) {
                const int part =
                    int(host::SendMessage(handle, host::WM_NCHITTEST, 0, host::MAKELPARAM(x, y)));
                if (part != host::HTSYSMENU && part != host::HTMINBUTTON && part != host::HTMAXBUTTON &&
                    part != host::HTCLOSE)
                    continue;
                const auto [box, first] = boxes.try_emplace(part, host::RECT{x, y, x + 1, y + 1});
                box->second = {std::min(box->second.left, x), std::min(box->second.top, y),
                               std::max(box->second.right, x + 1), std::max(box->second.bottom, y + 1)};
            }
        for (const auto& [part, box] : boxes) {
            const host::POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
            if (host::WindowFromPoint(middle) != handle)
                covered += (covered.empty() ? "" : "; ") + host::GetWindowText(handle) + " part " +
                           std::to_string(part) + " at " + std::to_string(middle.x) + "," +
                           std::to_string(middle.y) + " is covered";
        }
    }
    Require(covered);
}

void RequireScreenColor(host::POINT where, Arguments rgb) {
    const host::COLORREF color = automation::ScreenPixel(where);
    const Words found{std::to_string(color & 0xFF), std::to_string(color >> 8 & 0xFF),
                      std::to_string(color >> 16)};
    RequireEqual(Joined(found), Joined(rgb));
}

void ExpectScreen(Arguments arguments, Player&) {
    RequireScreenColor(ScreenPointOfPixel(NumberOf(arguments[0]), NumberOf(arguments[1])),
                       arguments.subspan(2));
}

// The middle of an item, such as a colour patch.
void ExpectShown(Arguments arguments, Player&) {
    const Rect& place = FindItem(arguments[0]).screenRect;
    RequireScreenColor({(place.left + place.right) / 2, (place.top + place.bottom) / 2},
                       arguments.subspan(1));
}

// The info palette's readouts, each label followed by its value and a blank.
void ExpectInfo(Arguments arguments, Player&) {
    std::string shown;
    for (const InfoGroup& group : ShownInfoDisplay())
        for (const InfoLine& line : group.lines) shown += line.label + line.value + " ";
    RequireHolds(shown, Joined(arguments));
}

void Dispatch(std::span<const Word> known, Arguments words, Player& player) {
    const auto word = std::ranges::find(known, words[0], &Word::name);
    if (word == known.end()) throw Refusal("\"" + words[0] + "\" is not a word of the driver");
    const Arguments arguments = words.subspan(1);
    if (arguments.size() < word->fewest) throw Refusal("too few words");
    if (arguments.size() > word->most) throw Refusal("too many words");
    word->perform(arguments, player);
}

constexpr Word kExpectations[] = {
    {"pixel", 3, kAny, ExpectPixel},
    {"item", 1, kAny,
     [](Arguments words, Player&) { RequireEqual(FindItem(words[0]).text, Joined(words.subspan(1))); }},
    {"alert", 0, kAny, ExpectAlert},
    {"title", 1, kAny, ExpectTitle},
    {"hint", 1, kAny, [](Arguments words, Player&) { RequireHolds(InfoBoxHint(), Joined(words)); }},
    {"screen", 5, 5, ExpectScreen},
    {"shown", 4, 4, ExpectShown},
    {"info", 1, kAny, ExpectInfo},
    {"focus", 1, 1, ExpectFocus},
    {"fits", 0, 1, ExpectFits},
    {"captions", 0, 0, ExpectCaptions},
    {"file", 1, kAny,
     [](Arguments words, Player&) { RequireEqual(automation::FileDialogFileName(), Joined(words)); }},
    {"help", 1, kAny,
     [](Arguments words, Player&) { RequireHolds(automation::HelpWindowText(), Joined(words)); }},
    {"session", 1, 1, ExpectSession},
    {"cursor", 1, 1,
     [](Arguments words, Player&) { RequireEqual(std::to_string(CurrentCursorId()), words[0]); }},
};

constexpr Word kWords[] = {
    {"open", 1, 1, Open},
    {"menu", 1, kAny, Menu},
    {"set", 2, kAny, Set},
    {"press", 1, kAny, Press<1>},
    {"doublepress", 1, kAny, Press<2>},
    {"file", 1, 1, File},
    {"filter", 1, kAny,
     [](Arguments words, Player&) { Require(automation::ChooseFileDialogFilter(Joined(words))); }},
    {"answer", 1, 1, Answer},
    {"tool", 1, 2, Tool},
    {"click", 2, 5, DragInImage<1>},
    {"doubleclick", 2, 5, DragInImage<2>},
    {"drag", 4, kAny, DragInImage<1>},
    {"hover", 2, 2, Hover},
    {"screen", 2, kAny, DragOnScreen<1>},
    {"doublescreen", 2, 5, DragOnScreen<2>},
    {"pressure", 1, 1, [](Arguments words, Player& player) { player.pressure = NumberOf(words[0]); }},
    {"key", 1, 4, Key<false>},
    {"quickkey", 1, 4, Key<true>},
    {"hold", 1, 3, Hold},
    {"elsewhere", 0, 0, [](Arguments, Player&) { automation::LetGoOfKeysElsewhere(); }},
    {"interrupt", 1, 1, Interrupt},
    {"type", 1, kAny, [](Arguments words, Player&) { automation::Type(Joined(words)); }},
    {"dump", 1, 1, [](Arguments words, Player&) { DumpImage(words[0]); }},
    {"checksum", 1, 1, Checksum},
    {"state", 1, 1, State},
    {"wander", 2, 3,
     [](Arguments words, Player& player) {
         if (words.size() > 2 && words[2] != "interrupts") throw Refusal("the third word is \"interrupts\"");
         player.randomUser.emplace(NumberOf(words[0]), NumberOf(words[1]), words.size() > 2);
     }},
    {"shot", 1, 1, Shot},
    {"samples", 1, kAny, Samples},
    {"wait", 1, 1, Wait},
    {"endsession", 0, 1, EndSession},
    {"disk", 1, 1, Disk},
    {"fail", 2, 2, Fail},
    {"shell", 1, kAny, Shell},
    {"commands", 0, 1, Commands},
    {"choices", 0, 0, Choices},
    {"help", 1, 1,
     [](Arguments words, Player&) {
         const std::string text = automation::HelpWindowText();
         std::printf("%s %zu %s\n", words[0].c_str(), text.size(), text.substr(0, text.find('\n')).c_str());
     }},
    {"mark", 1, 1, Mark},
    {"resources", 1, 1, Resources},
    {"expect", 1, kAny, [](Arguments words, Player& player) { Dispatch(kExpectations, words, player); }},
};

}  // namespace

void Perform(const Words& words, Player& player) {
    Dispatch(kWords, words, player);
}

}  // namespace kv::driver

// Stands in front of the system's rename for the whole program, so that a file can fail to take its name.
extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto system =
        reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    const std::string& unrenamable = kv::driver::UnrenamableName();
    if (!unrenamable.empty() && std::filesystem::path(to).filename() == unrenamable) {
        errno = EIO;
        return -1;
    }
    return system(from, to);
}
