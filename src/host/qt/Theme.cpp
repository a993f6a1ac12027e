// One neutral gray look, so that nothing around an image tints the eye.
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/CommonDialogs.h"
#include "host/qt/Desktop.h"

namespace host {
namespace {

constexpr int kFontPixels = 12;
constexpr int kScrollBarThickness = 15;
constexpr int kCaptionHeight = 24;
constexpr int kPaletteCaptionHeight = 18;
constexpr int kListRowHeight = 20;
constexpr int kSizingBorder = 4;
constexpr int kScrollThumbLevel = 196;

constexpr COLORREF Gray(int level) {
    return RGB(level, level, level);
}

QPalette ThemePalette();

// A standard icon that reads only its smallest picture until a larger one is wanted. The style's own icon
// decodes its pictures at every size as it is made, and a file dialog draws a dozen icons, all at the
// smallest size. Copies share what has been read.
class StandardIconEngine : public QIconEngine {
public:
    StandardIconEngine(QProxyStyle& style, QStyle::StandardPixmap which)
        : pictures(std::make_shared<Pictures>(&style, which)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
    }

    // Sizes here are in device pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return For(size).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return pictures->All().availableSizes(mode, state);
    }

    bool isNull() override { return pictures->Smallest().isNull() && pictures->All().isNull(); }
    QIconEngine* clone() const override { return new StandardIconEngine(*this); }

private:
    struct Pictures {
        Pictures(QProxyStyle* style, QStyle::StandardPixmap which) : style(style), which(which) {}

        // The style's smallest picture of the icon, as an icon of its own.
        const QIcon& Smallest() {
            std::call_once(smallestRead, [this] {
                if (style) smallest = QIcon(style->QProxyStyle::standardPixmap(which, nullptr, nullptr));
                smallestSize = smallest.availableSizes().value(0);
            });
            return smallest;
        }

        const QIcon& All() {
            std::call_once(allRead, [this] {
                if (style) all = style->QProxyStyle::standardIcon(which, nullptr, nullptr);
            });
            return all;
        }

        QPointer<QProxyStyle> style;
        const QStyle::StandardPixmap which;
        std::once_flag smallestRead, allRead;
        QIcon smallest, all;
        QSize smallestSize;
    };

    const QIcon& For(const QSize& size) const {
        const QIcon& smallest = pictures->Smallest();
        const QSize& fits = pictures->smallestSize;
        const bool small = !fits.isEmpty() && size.width() <= fits.width() && size.height() <= fits.height();
        return small ? smallest : pictures->All();
    }

    std::shared_ptr<Pictures> pictures;
};

class Style : public QProxyStyle {
public:
    Style() : QProxyStyle("Fusion") {}

    // The theme is the palette that widgets fall back on rather than one set for the program, so that every
    // widget shares it. Under a palette set for the program each widget gets a copy of its own, and the
    // drawings that the style keeps by palette, with keys it never lets go, grow with each dialog opened.
    void polish(QPalette& palette) override {
        palette = ThemePalette();
        palette.setResolveMask(0);
    }

    // A thumb as light as its groove is hard to find beside a bright image.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (qobject_cast<QScrollBar*>(widget)) {
            QPalette bars = widget->palette();
            bars.setColor(QPalette::Button, ToQColor(Gray(kScrollThumbLevel)));
            widget->setPalette(bars);
        }
    }
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        switch (hint) {
            case SH_MenuBar_AltKeyNavigation:  // Alt belongs to the tools
            case SH_DialogButtonBox_ButtonsHaveIcons:
            case SH_EtchDisabledText:
            case SH_ComboBox_Popup:
            case SH_ScrollBar_ContextMenu: return false;
            default: return QProxyStyle::styleHint(hint, option, widget, answer);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) return kScrollBarThickness;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_MenuBarItem) size.setHeight(GetSystemMetrics(SM_CYMENU));
        if (type == CT_ItemViewItem) size.setHeight(std::max(size.height(), kListRowHeight));
        return size;
    }

    // Every file dialog asks for a dozen standard icons, and they depend on nothing but the direction of
    // writing, so they are kept. The file dialog's list asks for them from a thread of its own.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (option) return QProxyStyle::standardIcon(which, option, widget);
        const Qt::LayoutDirection direction =
            widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
        const std::pair key(which, direction);
        {
            const std::lock_guard lock(iconsInUse);
            if (const auto kept = icons.find(key); kept != icons.end()) return kept->second;
        }
        // The pictures are read later without the widget, so only where nothing is written from the right.
        // The style may ask for other icons while it makes this one.
        const QIcon made = direction == Qt::LeftToRight && !QGuiApplication::isRightToLeft()
                               ? QIcon(new StandardIconEngine(const_cast<Style&>(*this), which))
                               : QProxyStyle::standardIcon(which, option, widget);
        const std::lock_guard lock(iconsInUse);
        return icons.try_emplace(key, made).first->second;
    }

private:
    mutable std::mutex iconsInUse;
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons;
};

QPalette ThemePalette() {
    const auto color = [](SysColor index) { return ToQColor(GetSysColor(index)); };
    QPalette palette(color(COLOR_BTNFACE), color(COLOR_BTNFACE));
    palette.setColor(QPalette::Base, color(COLOR_WINDOW));
    palette.setColor(QPalette::AlternateBase, ToQColor(Gray(244)));
    palette.setColor(QPalette::Highlight, color(COLOR_HIGHLIGHT));
    palette.setColor(QPalette::HighlightedText, color(COLOR_HIGHLIGHTTEXT));
    palette.setColor(QPalette::Link, color(COLOR_HIGHLIGHT));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, color(COLOR_BTNTEXT));
        palette.setColor(QPalette::Disabled, role, color(COLOR_GRAYTEXT));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, ToQColor(Gray(228)));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color(COLOR_BTNSHADOW));
    return palette;
}

QSize ScreenSize() {
    const WindowRef frame = Lookup(GetFrameWindow());
    return frame ? frame->bounds.size() : QSize(1600, 1000);
}

// The thread that reads the file dialogs' pictures. The program lets it end before it quits; by then it has
// long ended.
struct Preparation {
    ~Preparation() { End(); }
    void End() {
        if (thread.joinable()) thread.join();
    }
    std::thread thread;
} fileDialogPreparation;

}  // namespace

void PrepareFileDialogs() {
    StartQt();
    if (fileDialogPreparation.thread.joinable()) return;
    QStyle& style = *QApplication::style();
    try {
        fileDialogPreparation.thread = std::thread([&style] {
            // The places and the folders are drawn larger than their smallest pictures, the tools are not.
            for (const QStyle::StandardPixmap large :
                 {QStyle::SP_ComputerIcon, QStyle::SP_DirIcon, QStyle::SP_DirHomeIcon})
                style.standardIcon(large).availableSizes();
            for (const QStyle::StandardPixmap which :
                 {QStyle::SP_ComputerIcon, QStyle::SP_DirIcon, QStyle::SP_DirHomeIcon, QStyle::SP_FileIcon,
                  QStyle::SP_FileDialogToParent, QStyle::SP_FileDialogNewFolder,
                  QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView, QStyle::SP_ArrowBack,
                  QStyle::SP_ArrowForward})
                style.standardIcon(which).actualSize({16, 16});
        });
    } catch (const std::system_error&) {
        // The first dialog reads them itself.
    }
}

void EndFileDialogPreparation() {
    fileDialogPreparation.End();
}

void ApplyTheme() {
    QApplication::setStyle(new Style);
    QFont font = QApplication::font();
    font.setPixelSize(kFontPixels);
    QApplication::setFont(font);
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN: return ScreenSize().width();
        case SM_CYSCREEN:
        case SM_CYFULLSCREEN: return ScreenSize().height();
        case SM_CXVSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVTHUMB: return kScrollBarThickness;
        case SM_CYCAPTION:
        case SM_CXSIZE:
        case SM_CYMENU: return kCaptionHeight;
        case SM_CYSMCAPTION: return kPaletteCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXFRAME:
        case SM_CYFRAME: return kSizingBorder;
        case SM_CXICON:
        case SM_CYICON: return 32;
        case SM_CXMINTRACK: return 5 * kCaptionHeight;
        case SM_CYMINTRACK: return kCaptionHeight + 2 * kSizingBorder;
        default: return 0;
    }
}

}  // namespace host
