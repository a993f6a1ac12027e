// The dialogs that ask for a file or a folder.
#include <fcntl.h>
#include <unistd.h>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaEnum>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "host/qt/ControlWidgets.h"
#include "host/qt/Desktop.h"
#include "host/qt/ModalBox.h"

namespace host {
namespace {

QStringList PatternsOf(const FileFilter& filter) {
    QStringList patterns = ToQt(filter.patterns).toLower().remove(' ').split(';', Qt::SkipEmptyParts);
    return patterns.replaceInStrings("*.*", "*");
}

// The dialog keeps its list up to date through a folder watcher of the kernel's. Closing one makes the kernel
// wait until nobody can be reading its marks, some 15 ms, and the dialog closes its watcher as it goes, just
// when the work that the user asked for begins. A second reference to each watcher, taken before the dialog
// goes and dropped on a thread of its own, moves that wait out of the way. The dialog's watchers are those
// that were made while it was up.
class WatchersClosedAside {
public:
    WatchersClosedAside() : before(Watchers()) {}
    WatchersClosedAside(const WatchersClosedAside&) = delete;
    WatchersClosedAside& operator=(const WatchersClosedAside&) = delete;

    ~WatchersClosedAside() {
        if (held.empty()) return;
        try {
            std::thread([held = std::move(held)] {
                for (const int descriptor : held) close(descriptor);
            }).detach();
        } catch (const std::system_error&) {
            for (const int descriptor : held) close(descriptor);
        }
    }

    // Takes the second references, while the dialog still holds its own.
    void Hold() {
        for (const int descriptor : Watchers())
            if (!before.contains(descriptor))
                if (const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0); copy >= 0) held.push_back(copy);
        before.clear();
    }

private:
    // Each descriptor's link is read once: the library's own reading would first ask the size of every one.
    static std::set<int> Watchers() {
        namespace fs = std::filesystem;
        static constexpr std::string_view kWatcher = "anon_inode:inotify";
        std::set<int> found;
        std::error_code error;
        for (fs::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
             entry.increment(error)) {
            std::array<char, kWatcher.size() + 1> target;
            const ssize_t length = readlink(entry->path().c_str(), target.data(), target.size());
            if (std::string_view(target.data(), std::max<ssize_t>(length, 0)) == kWatcher)
                found.insert(std::atoi(entry->path().filename().c_str()));
        }
        return found;
    }

    std::set<int> before;
    std::vector<int> held;
};

// Files get the style's icons, and a type named after their extension. The system's own types would have
// the dialog read a database of them first, which takes longer than the rest of the dialog.
class FileIcons : public QFileIconProvider {
public:
    FileIcons()
        : drive(QFileIconProvider::icon(Drive)),
          folder(QFileIconProvider::icon(Folder)),
          file(QFileIconProvider::icon(File)) {}

    QIcon icon(IconType type) const override {
        switch (type) {
            case Drive: return drive;
            case Folder: return folder;
            case File: return file;
            default: return QFileIconProvider::icon(type);
        }
    }
    QIcon icon(const QFileInfo& info) const override {
        return info.isRoot() ? drive : info.isDir() ? folder : file;
    }

    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return "Folder";
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? "File" : suffix.toUpper() + " File";
    }

private:
    const QIcon drive, folder, file;  // the list asks from a thread of its own
};

class FileDialog : public QFileDialog {
public:
    static constexpr QSize kLargest{760, 480};

    FileDialog(const OPENFILENAME& request, AcceptMode accept, FileMode mode, WatchersClosedAside& watchers)
        : QFileDialog(FrameWidget(), ToQt(request.title)), request(request), watchers(watchers) {
        setOptions(DontUseNativeDialog | HideNameFilterDetails | DontConfirmOverwrite);
        setAcceptMode(accept);
        setFileMode(mode);
        setOption(ShowDirsOnly, mode == Directory);
        // The list's thread may still ask for icons while the dialog goes.
        static FileIcons& icons = *new FileIcons;
        setIconProvider(&icons);
        // On a small screen, as 1280 x 800 at 200%, the name field and the buttons would lie below its edge.
        resize(SizeOnScreen(kLargest, screen()->availableGeometry()));
        FitColumns();
        // The field and the lists that hold the focus keep F1 from the dialog's own key handling.
        auto* help = new QShortcut(Qt::Key_F1, this, [this] {
            if (this->request.helpContext) WinHelp(HELP_CONTEXT, this->request.helpContext);
        });
        help->setContext(Qt::WidgetWithChildrenShortcut);

        QStringList filters;
        for (const FileFilter& filter : request.filters)
            filters << ToQt(filter.label) + " (" + PatternsOf(filter).join(' ') + ")";
        if (!filters.empty()) {
            setNameFilters(filters);
            SelectFilter(std::clamp(request.filterIndex, 0, int(filters.size()) - 1));
        }

        // A name pasted with the end of its line, as one copied from a list or a terminal, would name the
        // file with it.
        if (auto* name = findChild<QLineEdit*>("fileNameEdit"); name && accept == AcceptSave)
            name->setValidator(NewSingleLineValidator(name));

        const QFileInfo offered(ToQt(request.file));
        const QString folder = offered.isAbsolute() ? offered.path() : ToQt(request.initialDir);
        setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath());
        if (!request.file.empty()) selectFile(offered.fileName());
    }

    ~FileDialog() override {
        watchers.Hold();
        // Qt's dialog writes what it remembers as it goes, with a lock and two flushes, also when none of it
        // has changed. Sent where it can write nothing, it leaves its file as it stands.
        if (RemembersAsItStands())
            for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
                QSettings::setPath(format, QSettings::UserScope, "/dev/null");
    }

    int FilterIndex() const { return FilterBox().currentIndex(); }
    int FilterCount() const { return FilterBox().count(); }
    std::string FilterName(int index) const { return FilterBox().itemText(index).toStdString(); }

    void SelectFilter(int index) {
        FilterBox().setCurrentIndex(index);
        emit FilterBox().activated(index);
    }

    QString ChosenName() const { return typedPath ? *typedPath : selectedFiles().value(0); }

    // With the filter's first extension, when a name to save under has none.
    QString ChosenPath() const {
        const QString path = QDir::cleanPath(ChosenName());
        if (acceptMode() != AcceptSave || request.filters.empty() || QFileInfo(path).fileName().contains('.'))
            return path;
        const QString extension = PatternsOf(request.filters[FilterIndex()]).value(0).mid(1);
        return extension.contains('*') ? path : path + extension;
    }

    std::string Type(const QString& path) {
        const QFileInfo file(path);
        if (acceptMode() == AcceptSave ? !file.dir().exists() || file.isDir() : !file.exists())
            return "the file dialog does not accept " + path.toStdString();
        const auto holds = [&](const FileFilter& filter) {
            return PatternsOf(filter).contains("*." + file.suffix().toLower());
        };
        const auto found = std::ranges::find_if(request.filters, holds);
        if (found != request.filters.end() && !holds(request.filters[FilterIndex()]))
            SelectFilter(int(found - request.filters.begin()));
        findChild<QLineEdit*>("fileNameEdit")->setText(file.absoluteFilePath());
        replaceUnasked = true;
        accept();
        return isVisible() ? "the file dialog does not accept " + path.toStdString() : "";
    }

    bool replaceUnasked = false;

private:
    QComboBox& FilterBox() const { return *findChild<QComboBox*>("fileTypeCombo"); }

    // Whether the file of Qt's dialogs holds, for them, exactly what they would write now: these keys and
    // values are those of this version of Qt. A key that another version adds makes them differ, and the
    // dialog writes its file as before.
    bool RemembersAsItStands() const {
        const auto* splitter = findChild<QSplitter*>("splitter");
        const auto* tree = findChild<QTreeView*>("treeView");
        if (!splitter || splitter->sizes().isEmpty() || !tree) return false;
        QSettings settings(QSettings::UserScope, "QtProject");
        settings.beginGroup("FileDialog");
        QStringList keys = settings.childKeys();
        keys.sort();
        QStringList visited;
        for (const QString& path : history()) visited << QUrl::fromLocalFile(path).toString();
        const char* const mode = QMetaEnum::fromType<ViewMode>().valueToKey(viewMode());
        return settings.status() == QSettings::NoError && mode &&
               keys == QStringList{"history",      "lastVisited",    "qtVersion", "shortcuts",
                                   "sidebarWidth", "treeViewHeader", "viewMode"} &&
               settings.value("history").toStringList() == visited &&
               settings.value("lastVisited").toString() == directoryUrl().toString() &&
               settings.value("qtVersion").toString() == QT_VERSION_STR &&
               settings.value("shortcuts").toStringList() == QUrl::toStringList(sidebarUrls()) &&
               settings.value("sidebarWidth").toString() == QString::number(splitter->sizes().constFirst()) &&
               settings.value("treeViewHeader").toByteArray() == tree->header()->saveState() &&
               settings.value("viewMode").toString() == mode;
    }

    // Qt reads a typed name that holds double quotes as a list of the quoted names, so that
    // my "best" picture.tif would be best.tif. Only one name is asked for here, and it is the whole text.
    void accept() override {
        typedPath.reset();
        const QString text = findChild<QLineEdit*>("fileNameEdit")->text();
        if (!text.contains('"')) return QFileDialog::accept();
        const QFileInfo file(directory(), text);
        if (file.isDir() && fileMode() != Directory) {
            setDirectory(file.absoluteFilePath());
            findChild<QLineEdit*>("fileNameEdit")->clear();
            return;
        }
        const bool usable = fileMode() == Directory      ? file.isDir()
                            : acceptMode() == AcceptSave ? file.dir().exists()
                                                         : file.isFile();
        if (!usable) return;
        typedPath = file.absoluteFilePath();
        QDialog::accept();
    }

    std::optional<QString> typedPath;

    // Qt's own widths cut every size and date short, and leave the rest of the list empty.
    void FitColumns() {
        enum { kName, kSize, kType, kDate };
        QHeaderView& header = *findChild<QTreeView*>("treeView")->header();
        header.setStretchLastSection(false);
        header.setSectionResizeMode(kName, QHeaderView::Stretch);
        header.resizeSection(kSize, 90);
        // A dialog made narrower for a small screen takes the room from the types, which the names mostly
        // tell.
        header.resizeSection(kType, std::max(150 - (kLargest.width() - width()), 60));
        header.resizeSection(kDate, 160);
    }

    const OPENFILENAME& request;
    WatchersClosedAside& watchers;
};

bool MayWrite(const FileDialog& dialog, const std::string& caption) {
    const QFileInfo file(dialog.ChosenPath());
    if (!file.exists() || dialog.replaceUnasked) return true;
    return MessageBox("“" + file.fileName().toStdString() + "” already exists. Do you want to replace it?",
                      caption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

bool AskForPath(OPENFILENAME& request, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode) {
    StartQt();
    PointQtSettings();
    EndFileDialogPreparation();
    WatchersClosedAside watchers;  // made first, so that it goes last
    // A dialog that had nothing new to remember sent Qt elsewhere as it went.
    struct Repoint {
        ~Repoint() { PointQtSettings(); }
    } repoint;
    FileDialog dialog(request, accept, mode, watchers);
    do {
        if (RunModalBox(dialog) != QDialog::Accepted || dialog.ChosenName().isEmpty()) return false;
    } while (accept == QFileDialog::AcceptSave && !MayWrite(dialog, request.title));
    request.file = dialog.ChosenPath().toStdString();
    if (!request.filters.empty()) request.filterIndex = dialog.FilterIndex();
    return true;
}

}  // namespace

bool GetOpenFileName(OPENFILENAME& request) {
    return AskForPath(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

bool GetSaveFileName(OPENFILENAME& request) {
    return AskForPath(request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

std::optional<std::string> BrowseForFolder(std::string_view title, std::string_view initialDir) {
    OPENFILENAME request{.title = std::string(title), .initialDir = std::string(initialDir)};
    if (!AskForPath(request, QFileDialog::AcceptOpen, QFileDialog::Directory)) return {};
    return request.file;
}

std::vector<std::string> FileDialogFilterNames() {
    std::vector<std::string> names;
    if (auto* dialog = dynamic_cast<FileDialog*>(FrontModalBox()))
        for (int index = 0; index < dialog->FilterCount(); ++index)
            names.push_back(dialog->FilterName(index));
    return names;
}

std::string FileDialogFileName() {
    auto* dialog = dynamic_cast<FileDialog*>(FrontModalBox());
    return dialog ? dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString() : "";
}

std::string ChooseFileDialogFilter(const std::string& text) {
    auto* dialog = dynamic_cast<FileDialog*>(FrontModalBox());
    if (!dialog) return "no file dialog is up";
    for (int index = 0; index < dialog->FilterCount(); ++index)
        if (dialog->FilterName(index).find(text) != std::string::npos) {
            dialog->SelectFilter(index);
            return "";
        }
    return "the file dialog has no filter that holds " + text;
}

std::string TypeIntoFileDialog(const std::string& path) {
    auto* dialog = dynamic_cast<FileDialog*>(FrontModalBox());
    return dialog ? dialog->Type(ToQt(path)) : "no file dialog is up";
}

}  // namespace host
