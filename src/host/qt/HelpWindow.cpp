// The help window: a desktop window of its own, so that it can stand beside the work.
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>
#include <algorithm>

#include "host/EmbeddedFiles.h"
#include "host/qt/Desktop.h"
#include "host/qt/HelpPages.h"
#include "host/qt/ModalBox.h"

namespace host {
namespace {

// The pages of all the files form one list, so the N of a page:N link counts across files.
QList<HelpPage> LoadPages() {
    QList<HelpPage> pages;
    for (const EmbeddedFile& file : EmbeddedFiles())
        if (file.path.starts_with("help/") && file.path.ends_with(".md"))
            pages += ParseHelpPages(ToQt(file.text));
    return pages;
}

// Shows what HelpText gives for an address and keeps the addresses visited, the last of them being
// the one on show. Buttons, search field and links all lead to Go, which has to run once before
// the window is shown, to fill the page and set the state of Back.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
        setWindowTitle("Kelvandor Help");
        const QRect place = HelpWindowPlace(screen()->availableGeometry(),
                                            parent ? parent->geometry() : screen()->availableGeometry());
        resize(place.size());
        move(place.topLeft());
        auto* contents = new QPushButton("&Contents");
        auto* search = new QLineEdit;
        // Tab goes from link to link in the page, so that the field is reached by its letter.
        auto* searchLabel = new QLabel("&Search:");
        searchLabel->setBuddy(search);
        // Otherwise the browser would try to load page:N as a document itself; the click still
        // arrives through anchorClicked.
        browser->setOpenLinks(false);
        browser->document()->setDocumentMargin(16);
        browser->document()->setIndentWidth(20);

        auto* bar = new QHBoxLayout;
        for (QWidget* widget : std::initializer_list<QWidget*>{back, contents, searchLabel, search})
            bar->addWidget(widget);
        auto* column = new QVBoxLayout(this);
        column->addLayout(bar);
        column->addWidget(browser);
        browser->setFocus();

        connect(back, &QPushButton::clicked, [this] { GoBack(); });
        connect(contents, &QPushButton::clicked, [this] { Go(""); });
        connect(search, &QLineEdit::returnPressed, [this, search] { Go("find:" + search->text()); });
        connect(browser, &QTextBrowser::anchorClicked, [this](const QUrl& link) { Go(link.toString()); });
    }

    void Go(const QString& address) {
        // Asking again for the address on show adds no second entry, so Back does not seem to
        // stand still.
        if (history.empty() || history.last() != address) history << address;
        back->setEnabled(history.size() > 1);
        // New Markdown replaces the whole document and its formats, so the spacing is set anew
        // each time.
        browser->setMarkdown(HelpText(pages, address));
        SpaceParagraphs();
    }

private:
    // Needs two entries, which Go ensures by disabling Back at one. From "", "page:3", "find:pen"
    // it drops the last and takes out "page:3", which Go then appends again, leaving "" and
    // "page:3".
    void GoBack() {
        history.removeLast();
        Go(history.takeLast());
    }

    // Qt sets Markdown solid, and a table's text against its rules.
    void SpaceParagraphs() {
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            // Each block in a cell comes by here and sets the same table format again, but keeps
            // its own block format.
            if (QTextTable* table = cursor.currentTable()) {
                QTextTableFormat format = table->format();
                format.setCellPadding(3);
                format.setCellSpacing(0);
                format.setBorderCollapse(true);
                // The paragraph above keeps its margin to itself: a table's own sets it apart.
                format.setTopMargin(6);
                format.setBottomMargin(9);
                table->setFormat(format);
                continue;
            }
            QTextBlockFormat format = block.blockFormat();
            // A heading stands off from the text above it, except at the very top of the page.
            format.setTopMargin(format.headingLevel() > 0 && block.position() > 0 ? 14 : 0);
            // The items of a list keep together; the last one leaves a paragraph's room below the list.
            format.setBottomMargin(block.textList() && block.next().textList() ? 4 : 9);
            cursor.setBlockFormat(format);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Closing only hides the window: its history is still there when help is next asked for.
        if (event->key() == Qt::Key_Escape) close();
    }

    const QList<HelpPage> pages = LoadPages();
    QStringList history;
    QPushButton* back = new QPushButton("&Back");
    QTextBrowser* browser = new QTextBrowser;
};

// The pointer clears itself when the window is deleted, be it by HELP_QUIT or along with its
// parent.
QPointer<HelpWindow>& TheHelpWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

void ShowHelp(const QString& address) {
    StartQt();
    // A modal box shuts out every window but its own.
    QWidget* parent = FrontModalBox() ? FrontModalBox() : FrameWidget();
    QPointer<HelpWindow>& window = TheHelpWindow();
    // A window under another parent is replaced, not moved, and its history goes with it. The
    // delete clears the pointer, so the next line makes the new one.
    if (window && window->parentWidget() != parent) delete window;
    if (!window) window = new HelpWindow(parent);
    window->Go(address);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

// Leaves a sixteenth of the screen each way for the window's frame and title bar: on 800 by 600
// that is 50 and 37, so 620 by 640 becomes 620 by 563.
QSize SizeOnScreen(const QSize& largest, const QRect& screen) {
    return largest.boundedTo(screen.size() - QSize(screen.width() / 16, screen.height() / 16));
}

// Centres the window on `over`, then shifts it to keep it on the screen, decoration included. On a
// 1920 by 1080 screen at 0,0, with `over` 400 by 300 at 1500,100, the centred corner is 1390,-70;
// the last corner allowed is 1180,373, so the window goes to 1180,0.
QRect HelpWindowPlace(const QRect& screen, const QRect& over) {
    constexpr QSize kLargest{620, 640};
    const QSize decoration(screen.width() / 16, screen.height() / 16);
    const QSize size = SizeOnScreen(kLargest, screen);
    const QSize outer = size + decoration;
    const QPoint centred = over.center() - QRect({}, size).center();
    // std::clamp needs a lower bound no greater than the upper, so this corner never lies before
    // the screen's own.
    const QPoint lowest(screen.x() + std::max(0, screen.width() - outer.width()),
                        screen.y() + std::max(0, screen.height() - outer.height()));
    return {QPoint(std::clamp(centred.x(), screen.x(), lowest.x()),
                   std::clamp(centred.y(), screen.y(), lowest.y())),
            size};
}

void WinHelp(UINT command, int context) {
    switch (command) {
        // Deleting a null pointer does nothing, so quitting without an open window is harmless.
        case HELP_QUIT: delete TheHelpWindow(); break;
        case HELP_CONTEXT: ShowHelp("#" + QString::number(context)); break;
        case HELP_HELPONHELP: ShowHelp("find:Using Help"); break;
        default: ShowHelp(""); break;
    }
}

// The command is ignored. A keyword that equals a title opens that page at once; another lists the
// pages that hold all its words.
void WinHelp(UINT, std::string_view keyword) {
    ShowHelp("find:" + ToQt(keyword));
}

}  // namespace host
