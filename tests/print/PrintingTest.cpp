#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "color/model/ColorValue.h"
#include "dialogs/Controls.h"
#include "engine/ArrayOperations.h"
#include "engine/VMemory.h"
#include "framework/application/Application.h"
#include "framework/core/Progress.h"
#include "framework/views/Window.h"
#include "host/Automation.h"
#include "host/Controls.h"
#include "host/Messages.h"
#include "host/Printers.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MainWindow.h"
#include "print/Ghostscript.h"
#include "print/ImagePrintHandler.h"
#include "print/PrintDialogs.h"
#include "support/Failures.h"
#include "support/Scenario.h"
#include "support/TestImages.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using host::PrinterKind::oneBitPdfFile;
using host::PrinterKind::pdfFile;
using host::PrinterKind::postScriptFile;

// Built a piece at a time, which keeps a false warning of the compiler away.
host::DEVMODE Device(host::PrinterKind kind, const std::string& paper, bool landscape = false,
                     const std::string& name = "") {
    host::DEVMODE device;
    device.printer.kind = kind;
    device.printer.name = name;
    device.paper = paper;
    device.landscape = landscape;
    return device;
}

// Around what is not white.
Rect InkBounds(const PamImage& page, Rect within = {0, 0, 30000, 30000}) {
    Rect bounds;
    within = Overlap(within, {0, 0, page.height, page.width});
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (page.At(x, y) != 255) bounds = CombineAreas(bounds, {y, x, y + 1, x + 1});
    return bounds;
}

// A print service on a socket of its own, named by CUPS_SERVER while it lives. It names one printer,
// "Office", at once, and keeps every other question waiting that long before it hangs up without an answer.
class StandInPrintService {
public:
    StandInPrintService(const std::string& path, std::chrono::milliseconds hold) : hold(hold) {
        listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
        EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener, 16), 0);
        setenv("CUPS_SERVER", path.c_str(), 1);
        acceptor = std::thread([this] { Accept(); });
    }

    ~StandInPrintService() {
        unsetenv("CUPS_SERVER");
        stopping = true;
        acceptor.join();
        for (std::thread& server : servers) server.join();
        close(listener);
    }

    int HeldQuestions() const { return held; }

private:
    bool Readable(int descriptor) const {
        pollfd watched{descriptor, POLLIN, 0};
        return poll(&watched, 1, 20) > 0;
    }

    void Accept() {
        while (!stopping) {
            if (!Readable(listener)) continue;
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) servers.emplace_back([this, connection] { Serve(connection); });
        }
    }

    // Reads more of the request; false once the other end has gone or the service stops.
    bool ReadMore(int connection, std::string& bytes) const {
        while (!stopping) {
            if (!Readable(connection)) continue;
            char buffer[4096];
            const ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0) return false;
            bytes.append(buffer, size_t(got));
            return true;
        }
        return false;
    }

    void Serve(int connection) {
        std::string bytes;
        while (Answer(connection, bytes)) {
        }
        close(connection);
    }

    bool Answer(int connection, std::string& bytes) {
        size_t end;
        while ((end = bytes.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore(connection, bytes)) return false;
        const std::string head = bytes.substr(0, end);
        bytes.erase(0, end + 4);
        const size_t lengthAt = head.find("Content-Length: ");
        const size_t length = lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 16));
        if (head.find("Expect: 100-continue") != std::string::npos)
            Send(connection, "HTTP/1.1 100 Continue\r\n\r\n");
        while (bytes.size() < length)
            if (!ReadMore(connection, bytes)) return false;
        const std::string body = bytes.substr(0, length);
        bytes.erase(0, length);
        const int operation = body.size() >= 8 ? uint8_t(body[2]) << 8 | uint8_t(body[3]) : -1;
        constexpr int kGetDefault = 0x4001, kGetPrinters = 0x4002;
        if (head.starts_with("POST") && (operation == kGetDefault || operation == kGetPrinters)) {
            const std::string answer =
                std::string("\x02\x00\x00\x00", 4) + body.substr(4, 4) + "\x01" +
                Attribute(0x47, "attributes-charset", "utf-8") +
                Attribute(0x48, "attributes-natural-language", "en") + "\x04" +
                Attribute(0x42, "printer-name", "Office") +
                Attribute(0x45, "printer-uri-supported", "ipp://localhost/printers/Office") +
                Attribute(0x23, "printer-state", std::string("\0\0\0\3", 4)) + "\x03";
            Send(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                                 std::to_string(answer.size()) + "\r\n\r\n" + answer);
            return true;
        }
        ++held;
        for (const auto until = std::chrono::steady_clock::now() + hold;
             !stopping && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
    }

    static std::string Attribute(char tag, const std::string& name, const std::string& value) {
        const auto sized = [](const std::string& text) {
            return std::string{char(text.size() >> 8), char(text.size() & 0xFF)} + text;
        };
        return tag + sized(name) + sized(value);
    }

    static void Send(int connection, const std::string& bytes) {
        EXPECT_EQ(write(connection, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    const std::chrono::milliseconds hold;
    int listener = -1;
    std::atomic<bool> stopping = false;
    std::atomic<int> held = 0;
    std::thread acceptor;
    std::vector<std::thread> servers;  // the acceptor's until it has ended
};

class PrintingTest : public ImageTest {
protected:
    PrintingTest() {
        UsePrinterDevice(Device(postScriptFile, "Letter"));
        CurrentPrintOptions() = {};
    }

    std::vector<PamImage> Print(TView& view, const std::string& device = kGrayDevice, JobOptions job = {},
                                const std::string& options = "") {
        job.outputFile = folder.Path("job");
        view.GetPrintHandler()->GetJobRecord()->job = job;
        EXPECT_TRUE(view.GetPrintHandler()->PerformPrintCommand(kCmdPrint));
        return RenderPages(job.outputFile, device, options);
    }

    // The level in the middle of each page.
    static std::vector<int> Centres(const std::vector<PamImage>& pages, int channel = 0) {
        std::vector<int> levels;
        for (const PamImage& page : pages)
            levels.push_back(page.At(page.width / 2, page.height / 2, channel));
        return levels;
    }

    TemporaryFolder folder;
};

TEST_F(PrintingTest, TheImageIsCentredUprightAndExact) {
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, {200, 300}));
    const auto expectAt = [&](const PamImage& page, const Rect& pixels, Point corner, bool mirrored = false) {
        EXPECT_EQ(InkBounds(page), Rect::At(corner, pixels.Size()));
        int wrong = 0;
        for (int v = 0; v < pixels.Height(); ++v)
            for (int h = 0; h < pixels.Width(); ++h)
                wrong += page.At(corner.h + (mirrored ? pixels.Width() - 1 - h : h), corner.v + v) !=
                         PixelAt(view.Document(), pixels.TopLeft() + Point{v, h})[0];
        EXPECT_EQ(wrong, 0);
    };
    expectAt(Print(view).at(0), {0, 0, 200, 300}, {296, 156});

    CurrentPrintOptions() = {.selectionOnly = true, .binaryData = true};
    SelectRectangle(view.Document(), {10, 33, 110, 83});
    view.Document().pageSetup.emulsionDown = true;
    expectAt(Print(view).at(0), {10, 33, 110, 83}, {346, 281}, true);

    UsePrinterDevice(Device(postScriptFile, "A4", true));
    const PamImage turned = Print(view).at(0);
    EXPECT_EQ(turned.width, 595);
    EXPECT_EQ(InkBounds(turned), Rect::At({396, 247}, {50, 100}));
}

TEST_F(PrintingTest, SeparationsTakeAPageForEachInk) {
    TImageView& view = OpenImage(NewFlatImage(kModeCMYK, {100, 100}, {10, 70, 130, 190, 222}));
    const std::vector<PamImage> composite = Print(view, kCMYKDevice);
    ASSERT_EQ(composite.size(), 1u);
    for (int ink = 0; const int level : {10, 70, 130, 190}) EXPECT_EQ(Centres(composite, ink++)[0], level);

    CurrentPrintOptions().printSeparations = true;
    EXPECT_EQ(Centres(Print(view)), (std::vector{10, 70, 130, 190}));
    view.SetVisibleChannels(ChannelSetUpTo(5), false);
    EXPECT_EQ(Centres(Print(view, kGrayDevice, {.firstPage = 4, .copies = 2})),
              (std::vector{190, 222, 190, 222}));
    view.Document().pageSetup.negative = true;
    const std::vector<PamImage> negatives = Print(view, kGrayDevice, {.lastPage = 2});
    EXPECT_EQ(Centres(negatives), (std::vector{245, 185}));
    EXPECT_EQ(negatives.at(1).At(50, 50), 0);

    TImageView& ranged = OpenImage(NewFlatImage(kModeCMYK, {100, 100}, {91, 128, 55, 200}));
    ranged.Document().byteRange = {55, 200};
    ranged.Document().pageSetup.colorTransfers.transfers[1].points[6] = 300;
    const std::vector<int> levels = Centres(Print(ranged));
    for (int ink = 0; const int level : {63, 179, 0, 255}) EXPECT_NEAR(levels.at(ink++), level, 1);

    TImageView& duotone = OpenImage(NewFlatImage(kModeDuotone, {100, 100}, {0}));
    duotone.Document().duotone.inkCount = 3;
    duotone.Document().duotone.inks[1].curve.points[12] = 400;
    duotone.Document().pageSetup.duotoneTransfers.transfers[2].points[12] = 800;
    EXPECT_EQ(Centres(Print(duotone)), (std::vector{0, 153, 51}));
}

// The background separates as the image does: on a PostScript printer and on a raster one, a red one is solid
// on the magenta and yellow plates and leaves the cyan and black ones white.
TEST_F(PrintingTest, TheBackgroundIsSeparatedIntoThePlates) {
    TImageView& view = OpenImage(NewFlatImage(kModeCMYK, {100, 100}, {255, 255, 255, 255}));
    SetColorValueCMYKPercent(view.Document().pageSetup.backgroundColor, {0, 100, 100, 0});
    CurrentPrintOptions().printSeparations = true;
    for (const host::PrinterKind kind : {postScriptFile, pdfFile}) {
        UsePrinterDevice(Device(kind, "Letter"));
        std::vector<int> margins;
        for (const PamImage& page : Print(view)) margins.push_back(page.At(40, 40));
        EXPECT_EQ(margins, (std::vector{255, 0, 0, 255})) << int(kind);
    }
}

TEST_F(PrintingTest, EveryModePrintsWithAllItsMarks) {
    for (const ImageMode mode : {kModeBitmap, kModeGrayscale, kModeIndexed, kModeRGB, kModeCMYK,
                                 kModeMultichannel, kModeDuotone, kModeLab}) {
        TImageView& view = OpenImage(NewNoiseImage(mode, {300, 300}, mode == kModeMultichannel ? 2 : 0));
        PageSetupRecord& setup = view.Document().pageSetup;
        setup.labels = setup.cropMarks = setup.calibrationBars = setup.registrationMarks = true;
        setup.captionText = "Caption";
        setup.borderWidth = kFixedOne / 36;
        setup.grayScreens.screen.shape = SpotShape(1 + mode % 6);
        const std::vector<PamImage> pages = Print(view, mode % 2 ? kRGBDevice : kGrayDevice);
        ASSERT_EQ(pages.size(), 1u) << mode;
        EXPECT_TRUE(InkBounds(pages[0]).Contains(Rect{220, 130, 590, 480})) << mode;
    }
}

TEST_F(PrintingTest, MarksLieAroundTheImage) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {300, 400}, {255}));
    PageSetupRecord& setup = view.Document().pageSetup;
    const Rect image{246, 106, 546, 506};
    const auto expectInk = [](const PamImage& page, const Rect& wanted, int around) {
        const Rect found = InkBounds(page, wanted.Inset(-around));
        EXPECT_TRUE(wanted.Inset(-1).Contains(found) && found.Contains(wanted.Inset(1)))
            << wanted.top << " " << wanted.left << ": " << found.top << " " << found.left << " "
            << found.bottom << " " << found.right;
    };

    setup.registrationMarks = true;
    PamImage page = Print(view).at(0);
    const auto [top, left, bottom, right] = image;
    for (const Point centre : {Point{top - 20, left + 28},
                               {top - 20, right - 28},
                               {top + 22, right + 20},
                               {bottom - 22, right + 20},
                               {bottom + 20, right - 34},
                               {bottom + 20, left + 16},
                               {bottom - 16, left - 20},
                               {top + 34, left - 20},
                               {top - 20, left - 20},
                               {bottom + 20, right + 20}})
        expectInk(page, Rect::At(centre, {}).Inset(-10), 4);

    setup.registrationMarks = false;
    setup.cropMarks = setup.calibrationBars = true;
    page = Print(view).at(0);
    expectInk(page, {top - 30, left - 30, top, left}, 4);
    expectInk(page, {bottom, right, bottom + 30, right + 30}, 4);
    expectInk(page, Rect::At({bottom + 12, 218}, {16, 160}), 20);
    EXPECT_EQ(InkBounds(page, image), Rect());
}

// Each separation names its ink a little aside, so that the four names can be read on the films stacked.
TEST_F(PrintingTest, PlatesAreLabelledAndPatchedInTheirInk) {
    TImageView& view = OpenImage(NewFlatImage(kModeCMYK, {300, 400}, {255, 255, 255, 255}));
    PageSetupRecord& setup = view.Document().pageSetup;
    setup.labels = setup.calibrationBars = true;
    setup.captionText = "Caption";
    setup.borderWidth = 2 * kFixedOne / 72;
    CurrentPrintOptions().printSeparations = true;
    const std::vector<PamImage> pages = Print(view);
    ASSERT_EQ(pages.size(), 4u);

    const auto centre = [](const Rect& bounds) { return (bounds.left + bounds.right) / 2; };
    const Rect image{246, 106, 546, 506};
    // Of the patches yellow, red, magenta, blue, cyan, green, three-ink black and black, those with the ink.
    const Rect inked[] = {
        {380, 518, 444, 534}, {348, 518, 444, 534}, {332, 518, 444, 534}, {444, 518, 460, 534}};
    for (int ink = 0; ink < 4; ++ink) {
        SCOPED_TRACE(ink);
        const PamImage& page = pages[ink];
        const bool black = ink == 3;
        EXPECT_NEAR(centre(InkBounds(page, {210, 0, 226, 612})), 306, 1);
        EXPECT_NEAR(centre(InkBounds(page, {226, 0, 236, 612})), 306 + 44 * ink - 68, 1);
        EXPECT_EQ(InkBounds(page, {300, 510, 500, 540}), inked[ink]);
        // Tints of the ink from none to solid, left of the image.
        EXPECT_EQ(InkBounds(page, {300, 70, 500, 100}), (black ? Rect() : Rect{324, 78, 484, 94}));

        const Rect caption = InkBounds(page, {580, 0, 600, 612}), border = InkBounds(page, image.Inset(-3));
        EXPECT_EQ(caption.IsEmpty(), !black);
        EXPECT_EQ(border.IsEmpty(), !black);
        if (!black) continue;
        EXPECT_NEAR(centre(caption), 306, 1);
        EXPECT_TRUE(image.Inset(-2).Contains(border) && border.Contains(image.Inset(1)));
    }
}

TEST_F(PrintingTest, AnAccentedLetterIsOneGlyph) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    const auto boundsOf = [&](const std::string& caption) {
        view.Document().pageSetup.captionText = caption;
        return InkBounds(Print(view, kGrayDevice, {}, "-r144").at(0));
    };
    const Rect plain = boundsOf("EEEZE"), accented = boundsOf("ÉÈÊŽE");
    EXPECT_EQ(accented.Width(), plain.Width());
    EXPECT_EQ(accented.bottom, plain.bottom);
    EXPECT_LT(accented.top, plain.top);
    // The same letters as a file name from some systems spells them, each a letter and its accent.
    EXPECT_EQ(boundsOf("E\u0301E\u0300E\u0302Z\u030CE"), accented);
}

TEST_F(PrintingTest, CaptionsBreakAtReturnsAndBlanks) {
    using Lines = std::vector<std::string>;
    SetPortFont(kSansFont, 9);
    const int width = MeasureStringWidth("ééé ééé");
    EXPECT_TRUE(BreakCaptionLines("ééé ééé", width).centered);
    EXPECT_FALSE(BreakCaptionLines("é\ré", width).centered);
    EXPECT_EQ(BreakCaptionLines("ééé ééé  éé éééé\r\r é", width).lines,
              (Lines{"ééé ééé", "éé éééé", "", " é"}));
    EXPECT_EQ(BreakCaptionLines("éabcdefg", 0).lines, (Lines{"é", "a", "b", "c", "d", "e"}));
}

TEST_F(PrintingTest, ACompositeIsConvertedOnItsWay) {
    Owned<TImageDocument> deep = MakeImageDocument();
    deep->InitNewImage({.size = {50, 50}, .depth = 16});
    FillArrayRect(*deep->GetDocumentPlane(2), deep->GetImageBounds(), 0);
    for (TImageView* yellow :
         {&OpenImage(NewFlatImage(kModeRGB, {50, 50}, {255, 255, 0})), &OpenImage(std::move(deep))}) {
        CurrentPrintOptions() = {};
        EXPECT_LT(Centres(Print(*yellow, kRGBDevice), 2).at(0), 60);
        CurrentPrintOptions() = {.compositeAsGray = true};
        EXPECT_NEAR(Centres(Print(*yellow, kRGBDevice), 2).at(0),
                    GetColorValueGrayByte(RGBColorValue(255, 255, 0)), 2);
        CurrentPrintOptions() = {.compositeAsCMYK = true};
        const std::vector<PamImage> inks = Print(*yellow, kCMYKDevice);
        EXPECT_LT(Centres(inks, 2).at(0), 55);
        EXPECT_GT(Centres(inks, 1).at(0), 225);
        EXPECT_EQ(yellow->Document().Mode(), kModeRGB);
    }
    EXPECT_EQ(OpenImageDocuments().size(), 2u);
}

TEST_F(PrintingTest, ARasterPrinterGetsPixels) {
    UsePrinterDevice(Device(pdfFile, "A5"));
    const auto colorOf = [&](ImageMode mode, const std::vector<int>& levels, bool negative = false) {
        TImageView& view = OpenImage(NewFlatImage(mode, {144, 216}, levels));
        view.Document().pageSetup.negative = negative;
        view.Document().colorTable.green[9] = 77;
        const std::vector<PamImage> pages = Print(view, kRGBDevice, {}, "-r36");
        const Rect found = InkBounds(pages.at(0)), wanted = Rect::At({113, 51}, {72, 108});
        EXPECT_TRUE(wanted.Inset(-1).Contains(found) && found.Contains(wanted.Inset(1))) << mode;
        return std::vector{Centres(pages, 0)[0], Centres(pages, 1)[0], Centres(pages, 2)[0]};
    };
    EXPECT_EQ(colorOf(kModeBitmap, {255}), (std::vector{0, 0, 0}));
    EXPECT_EQ(colorOf(kModeGrayscale, {55}, true), (std::vector{200, 200, 200}));
    EXPECT_EQ(colorOf(kModeIndexed, {9})[1], 77);
    EXPECT_EQ(colorOf(kModeRGB, {10, 120, 230}), (std::vector{10, 120, 230}));
    EXPECT_EQ(colorOf(kModeCMYK, {0, 255, 102, 200}), (std::vector{0, 200, 80}));
    const std::vector<int> red = colorOf(kModeLab, {136, 198, 178});
    EXPECT_GT(red[0], red[1] + 120);
}

// The one-bit printer gets dots of the page set-up's screen at its own resolution, and the marks on top.
TEST_F(PrintingTest, AOneBitPrinterGetsTheImageHalftonedWithItsScreen) {
    UsePrinterDevice(Device(oneBitPdfFile, "A5"));
    const auto print = [&](ImageMode mode, const std::vector<int>& levels, auto&& change) {
        TImageView& view = OpenImage(NewFlatImage(mode, {144, 216}, levels));
        change(view.Document().pageSetup);
        return Print(view, kGrayDevice, {}, "-r300").at(0);
    };
    // The image lies at the centre of A5 at 300 dots an inch: 600 by 900 dots.
    const Rect image = Rect::At({(2480 - 600) / 2 + 1, (1748 - 900) / 2}, {600, 900}).Inset(4);
    const auto blackShare = [&](const PamImage& page) {
        int black = 0;
        for (int y = image.top; y < image.bottom; ++y)
            for (int x = image.left; x < image.right; ++x) {
                EXPECT_TRUE(page.At(x, y) == 0 || page.At(x, y) == 255);
                black += page.At(x, y) == 0;
            }
        return double(black) / image.Area();
    };
    const auto nothing = [](PageSetupRecord&) {};
    EXPECT_NEAR(blackShare(print(kModeGrayscale, {191}, nothing)), 0.25, 0.06);
    EXPECT_NEAR(blackShare(print(kModeRGB, {64, 64, 64}, nothing)), 0.75, 0.06);

    EXPECT_NEAR(blackShare(print(kModeCMYK, {255, 255, 255, 128}, nothing)), 0.4, 0.1);
    // Sixteen bits are halftoned as what they are: here black on the left and white on the right.
    const auto deep = [&](ImageMode mode) {
        Owned<TImageDocument> document = MakeImageDocument();
        document->InitNewImage({.size = {144, 216}, .mode = mode, .depth = 16});
        for (int channel = 0; channel < document->ChannelCount(); ++channel)
            FillArrayRect(*document->GetDocumentPlane(channel), {0, 0, 144, 108}, 0);
        return Print(OpenImage(std::move(document)), kGrayDevice, {}, "-r300").at(0);
    };
    for (const ImageMode mode : {kModeGrayscale, kModeRGB}) {
        const PamImage page = deep(mode);
        EXPECT_NEAR(blackShare(page), 0.5, 0.02) << mode;
        EXPECT_EQ(page.At(image.left + 10, image.top + 10), 0) << mode;
        EXPECT_EQ(page.At(image.right - 10, image.top + 10), 255) << mode;
    }
    // The transfer function darkens the middle; a coarse screen makes fewer, larger dots.
    EXPECT_GT(blackShare(print(kModeGrayscale, {128},
                               [](PageSetupRecord& setup) { setup.grayTransfer.transfer.points[6] = 800; })),
              0.7);
    const auto edges = [&](const PamImage& page) {
        int changes = 0;
        for (int x = image.left + 1; x < image.right; ++x)
            changes += page.At(x, image.top + 50) != page.At(x - 1, image.top + 50);
        return changes;
    };
    const PamImage fine = print(kModeGrayscale, {128}, nothing);
    const PamImage coarse = print(kModeGrayscale, {128}, [](PageSetupRecord& setup) {
        setup.grayScreens.screen.frequency = 10 * kFixedOne;
    });
    EXPECT_LT(edges(coarse) * 3, edges(fine));
    // Crop marks stand outside the image.
    const PamImage marked =
        print(kModeGrayscale, {255}, [](PageSetupRecord& setup) { setup.cropMarks = true; });
    EXPECT_FALSE(InkBounds(marked).IsEmpty());
}

// In a light gray a square dot stands alone, while a cross reaches out to its neighbours and so crosses
// every row. On a negative page the dots are what is left clear, as on the one-bit printer.
TEST_F(PrintingTest, SquareAndCrossDotsKeepTheirShapeOnAPostScriptPrinter) {
    const auto rowsWithDots = [&](SpotShape shape, bool negative) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {144, 216}, {230}));
        PageSetupRecord& setup = view.Document().pageSetup;
        setup.grayScreens.screen = {.frequency = 10 * kFixedOne, .angle = 0, .shape = shape};
        setup.negative = negative;
        const PamImage page = Print(view, "tiffpack", {}, "-r300").at(0);  // halftoned by Ghostscript
        const Rect image = Rect::At({(3300 - 600) / 2, (2550 - 900) / 2}, {600, 900}).Inset(30);
        int rows = 0;
        for (int y = image.top; y < image.bottom; ++y) {
            bool dot = false;
            for (int x = image.left; x < image.right && !dot; ++x)
                dot = page.At(x, y) == (negative ? 255 : 0);
            rows += dot;
        }
        return double(rows) / image.Height();
    };
    for (const bool negative : {false, true}) {
        EXPECT_LT(rowsWithDots(SpotShape::square, negative), 0.6) << negative;
        EXPECT_GT(rowsWithDots(SpotShape::cross, negative), 0.95) << negative;
    }
}

TEST_F(PrintingTest, TheStandardHandlerCutsAViewIntoPages) {
    // A gray for each square of 1000 dots, which is what the margins leave of the paper.
    struct TSquares : TView {
        void Draw(const VRect&) override {
            for (int square = 0; square < 4; ++square)
                FillRectWithColor(Rect::At({square / 2 * 1000, square % 2 * 1000}, {1000, 1000}),
                                  MakeRGBColor(50 * square, 50 * square, 50 * square));
        }
    };
    const Owned<TSquares> view = New<TSquares>();
    view->InitView(nullptr, {}, {1500, 2000});
    view->SetShown(true, false);
    UsePrinterDevice(Device(pdfFile, "A5"));
    Owned<TStdPrintHandler> handler = New<TStdPrintHandler>();
    handler->InitPrintHandler(*view);
    handler->SetMargins(Rect{72, 72, -283, -108});
    view->AttachPrintHandler(std::move(handler));

    const std::vector<PamImage> pages = Print(*view, kGrayDevice, {.firstPage = 2});
    ASSERT_EQ(pages.size(), 3u);
    for (int square = 1; const PamImage& page : pages) EXPECT_EQ(page.At(100, 100), 50 * square++);
    EXPECT_NEAR(InkBounds(pages[0]).bottom, 312, 1);
    EXPECT_NEAR(InkBounds(pages[2]).bottom, 192, 1);
    EXPECT_NEAR(InkBounds(pages[2]).left, 72, 1);
}

TEST_F(PrintingTest, AStoppedJobLeavesTheOldFile) {
    struct TStopping : TStdPrintHandler {
        int LastPageNumber() override { return 3; }
        void DrawViewOnPage() override {
            if (++pages == 2) stop();
        }
        void (*stop)() = nullptr;
        int pages = 0;
    };
    void (*const escape)() = [] { host::PostMessage(FrameWindow(), host::WM_KEYDOWN, host::VK_ESCAPE); };
    void (*const cancel)() = [] {
        for (TWindow* window : Application().Windows())
            if (const TView* button = window->FindSubview(kCancelKey))
                host::PostMessage(window->FrameHandle(), host::WM_COMMAND, button->controlId);
    };
    for (const auto stop : {escape, cancel}) {
        const Owned<TStopping> handler = New<TStopping>();
        handler->InitPrintHandler(OpenImage(NewFlatImage(kModeGrayscale, {9, 9}, {0})));
        handler->stop = stop;
        WriteWholeFile(handler->GetJobRecord()->job.outputFile = folder.Path("job"), "old");
        EXPECT_FALSE(handler->PerformPrintCommand(kCmdPrint));
        EXPECT_EQ(handler->pages, 2);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"job"});
        EXPECT_EQ(ReadWholeFile(folder.Path("job")), "old");
        EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
    }
}

// The box that lets the user stop a job names it whole while it has room, and a title too long for it is cut
// in the middle, so that its end, with the extension or the plate being printed, stays in view.
TEST_F(PrintingTest, TheBoxThatStopsAJobShowsItsTitleWithinItsRoom) {
    struct TLooking : TStdPrintHandler {
        int LastPageNumber() override { return 1; }
        void DrawViewOnPage() override {
            for (TWindow* window : Application().Windows())
                if (const auto* label =
                        dynamic_cast<const TCtlMgr*>(window ? window->FindSubview("what"_cc) : nullptr))
                    shown = label->GetText(), room = host::GetWindowRect(label->ControlWindow()).Width();
        }
        std::string shown;
        int room = 0;
    };
    for (const std::string title :
         {"Spread 4.tif", "Catalogue_autumn_winter_second_printing_with_corrections_spread_4.tif"}) {
        const Owned<TLooking> handler = New<TLooking>();
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {9, 9}, {0}));
        view.Document().SetTitle(title);
        handler->InitPrintHandler(view);
        handler->GetJobRecord()->job.outputFile = folder.Path("job");
        EXPECT_TRUE(handler->PerformPrintCommand(kCmdPrint));
        EXPECT_LE(host::PreferredControlSize("static", host::SS_NOPREFIX, handler->shown).x, handler->room)
            << title;
        EXPECT_TRUE(handler->shown.starts_with("Printing " + title.substr(0, 5))) << handler->shown;
        EXPECT_TRUE(handler->shown.ends_with("4.tif")) << handler->shown;
    }
}

// Pages in bands, for a printer that takes no PostScript, have half the tile store's free memory held back
// for them while the job runs, and get it back after; PostScript pages hold nothing back.
TEST_F(PrintingTest, ARasterJobHoldsBackHalfTheFreeMemoryForItsBands) {
    struct TMeasuring : TImagePrintHandler {
        void DrawViewOnPage() override { during = FreeVMMemory(); }
        int64_t during = 0;
    };
    const TestTileStore store(16 << 20);
    for (const auto kind : {pdfFile, oneBitPdfFile, postScriptFile}) {
        UsePrinterDevice(Device(kind, "A5"));
        const Owned<TMeasuring> handler = New<TMeasuring>();
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {9, 9}, {0}));
        handler->InitPrintHandler(view);
        handler->GetJobRecord()->job.outputFile = folder.Path("job");
        const int64_t before = FreeVMMemory();
        EXPECT_TRUE(handler->PerformPrintCommand(kCmdPrint));
        if (kind == postScriptFile)
            EXPECT_EQ(handler->during, before);
        else
            EXPECT_EQ(handler->during, before - before / 2) << int(kind);
        EXPECT_EQ(FreeVMMemory(), before) << int(kind);
    }
}

TEST_F(PrintingTest, ALongTitleIsCutBetweenCharacters) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {10, 10}, {99}));
    std::string title;
    for (int count = 0; count < 100; ++count) title += "画";
    view.Document().SetTitle(title);
    Print(view);
    const std::string job = ReadWholeFile(folder.Path("job"));
    const size_t start = job.find("%%Title: ") + 9;
    EXPECT_EQ(job.substr(start, job.find('\n', start) - start), title.substr(0, 66 * 3));
}

// A printer's own paper, as the print service gives its size, is shown when the printer is chosen.
TEST(Papers, AreFoundByTheirSizeToAPoint) {
    const std::pair<host::POINT, std::string_view> cases[] = {
        {{612, 792}, "Letter"}, {{595, 842}, "A4"}, {{596, 841}, "A4"}, {{842, 1191}, "A3"},
        {{420, 595}, "A5"},     {{842, 595}, ""},   {{597, 842}, ""},   {{0, 0}, ""}};
    for (const auto& [size, paper] : cases)
        EXPECT_EQ(host::PaperOfSize(size), paper) << size.x << "x" << size.y;
    for (const auto kind : {postScriptFile, pdfFile, oneBitPdfFile})
        EXPECT_EQ(host::DefaultPaper(Device(kind, "").printer), "");
}

TEST_F(PrintingTest, ASystemPrinterGetsTheWholeJobOrTheUserIsTold) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {1000, 1000}, {99}));
    view.Document().SetTitle("a; $(b)");
    TPrintHandler& handler = *view.GetPrintHandler();
    const std::string path = SearchPath();
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    const auto printWith = [&](const std::string& script) {
        WriteWholeFile(folder.Path("lp"), "#!/bin/sh\ncd " + ShellWord(folder.Path()) + "\n" + script);
        std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
        return FailureOf([&] { handler.PerformPrintCommand(kCmdPrint); });
    };

    UsePrinterDevice(Device(host::PrinterKind::system, "A4", false, "Office"));
    EXPECT_EQ(printWith("printf '%s|' \"$@\" >words; cat >job"), kDidNotFail);
    EXPECT_EQ(ReadWholeFile(folder.Path("words")), "-d|Office|-t|a; $(b)|-o|media=A4|");
    EXPECT_EQ(Centres(RenderPages(folder.Path("job"), kGrayDevice)), std::vector{99});
    EXPECT_EQ(printWith("exit 1"), kErrPrintJobRefused);
    setenv("PATH", path.c_str(), 1);

    handler.GetJobRecord()->job.outputFile = folder.Path("missing/job");
    EXPECT_EQ(printWith(""), kErrPathNotFound);
}

// A program that ends while it hands a job over, killed say, leaves the print service the whole job: the
// service printed what had come through the pipe by then. The process that ends runs the test again from its
// start, in a folder of its own; the service puts the job where this one looks, and takes that folder away.
TEST_F(PrintingTest, ASystemPrinterGetsTheWholeJobAlsoWhenTheProgramEndsWhileHandingItOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr char kJobVariable[] = "KELVANDOR_TEST_JOB";
    const bool ending = std::getenv(kJobVariable) != nullptr;
    if (!ending) setenv(kJobVariable, folder.Path("printed").c_str(), 1);
    const std::string path = SearchPath();
    const OnExit restore([&] {
        setenv("PATH", path.c_str(), 1);
        if (!ending) unsetenv(kJobVariable);
    });
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    WriteWholeFile(folder.Path("lp"),
                   "#!/bin/sh\n"
                   "head -c 4096 >\"$KELVANDOR_TEST_JOB.part\"\n"
                   "kill -KILL $PPID\n"
                   "cat >>\"$KELVANDOR_TEST_JOB.part\"\n"
                   "mv \"$KELVANDOR_TEST_JOB.part\" \"$KELVANDOR_TEST_JOB\"\n"
                   "rm -rf '" +
                       folder.Path() + "'\n");
    std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
    TPrintHandler& handler = *OpenImage(NewFlatImage(kModeGrayscale, {1000, 1000}, {99})).GetPrintHandler();
    UsePrinterDevice(Device(host::PrinterKind::system, "A4", false, "Office"));
    EXPECT_EXIT(handler.PerformPrintCommand(kCmdPrint), testing::KilledBySignal(SIGKILL), "");

    for (int wait = 0; wait < 300 && !std::filesystem::exists(folder.Path("printed")); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Centres(RenderPages(folder.Path("printed"), kGrayDevice)), std::vector{99});
}

// A print service that does not answer leaves the program taking in its events, and Escape stops the job
// as it stops the pages: the service is ended. It had the whole job, which it may have queued by then, and
// the user is told so.
TEST_F(PrintingTest, EscapeStopsAPrintServiceThatDoesNotAnswer) {
    TPrintHandler& handler = *OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {99})).GetPrintHandler();
    const std::string path = SearchPath();
    const OnExit restorePath([&] { setenv("PATH", path.c_str(), 1); });
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    WriteWholeFile(folder.Path("lp"),
                   "#!/bin/sh\necho $$ >" + ShellWord(folder.Path("pid")) + "\nexec sleep 300\n");
    std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
    UsePrinterDevice(Device(host::PrinterKind::system, "A4", false, "Office"));
    FinishBusyPeriod();
    host::automation::InterruptAfter(1000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf([&] { handler.PerformPrintCommand(kCmdPrint); }), kErrPrintJobUnsure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const int service = std::atoi(ReadWholeFile(folder.Path("pid")).c_str());
    ASSERT_GT(service, 0);
    EXPECT_NE(kill(service, 0), 0) << "the service still runs";
    EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
}

// The alert after Escape, with a service that has the whole job and says nothing, tells that the job was
// stopped and may print all the same: it said that the system's print service had been stopped, as though
// the service had gone down, and sent the user to look at that instead of at the queue.
TEST_F(PrintingTest, EscapeWhileTheServiceHasTheJobSaysThatTheJobWasStopped) {
    const StandInPrintService service(folder.Path("service"), std::chrono::seconds(2));
    const std::string path = SearchPath();
    const OnExit restorePath([&] { setenv("PATH", path.c_str(), 1); });
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    WriteWholeFile(folder.Path("lp"), "#!/bin/sh\nexec sleep 300\n");
    std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(menu New
        press ok
        menu Print
        interrupt 1500
        press ok
        expect alert "the job was stopped before the system's print service said whether it had taken it"
        answer ok)",
                             {"--set", "PRINTERKIND=0", "--set", "PRINTER=Office", "--set", "PAPER=A4"}));
}

// A print service that has the whole job and does not end within a minute is ended, and the user is told that
// the job may print all the same, not that the service refused it.
TEST_F(PrintingTest, APrintServiceThatTakesTooLongMayStillPrint) {
    TPrintHandler& handler = *OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {99})).GetPrintHandler();
    const std::string path = SearchPath();
    const OnExit restorePath([&] { setenv("PATH", path.c_str(), 1); });
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    WriteWholeFile(folder.Path("lp"), "#!/bin/sh\nexec sleep 300\n");
    std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
    UsePrinterDevice(Device(host::PrinterKind::system, "A4", false, "Office"));
    EXPECT_EQ(FailureOf([&] { handler.PerformPrintCommand(kCmdPrint); }), kErrPrintJobUnsure);
}

// A job given up before the print service was started, as by a Cancel in the box that is taken in only once
// the last page is done, is not handed over: the service never has it, and the user is told nothing more.
TEST_F(PrintingTest, AJobGivenUpBeforeItIsHandedOverIsNotHandedOver) {
    const std::string path = SearchPath();
    const OnExit restorePath([&] { setenv("PATH", path.c_str(), 1); });
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    WriteWholeFile(folder.Path("lp"),
                   "#!/bin/sh\ntouch " + ShellWord(folder.Path("asked")) + "\nexec sleep 300\n");
    std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
    const host::OwnedDC job =
        host::StartDoc(Device(host::PrinterKind::system, "A4", false, "Office"), {"job", ""});
    host::SetAbortProc(job, [] { return false; });
    host::StartPage(job);
    host::EndPage(job);
    host::EndDoc(job);
    const host::PrintStatus status = host::GetPrintStatus(job);
    EXPECT_TRUE(status.cancelled);
    EXPECT_FALSE(status.unsure);
    EXPECT_FALSE(status.refused);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("asked")));
}

// A print service that takes the connection and never answers keeps the program taking in its events while
// it is asked for the printers, and Escape stops the command there.
TEST_F(PrintingTest, EscapeStopsTheQuestionsToAPrintServiceThatDoesNotAnswer) {
    const int service = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(service, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.Path("service");
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(service, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(service, 16), 0);
    setenv("CUPS_SERVER", path.c_str(), 1);
    const OnExit restore([&] {
        unsetenv("CUPS_SERVER");
        close(service);
    });
    OpenImage(NewFlatImage(kModeGrayscale, {10, 10}, {99}));
    FinishBusyPeriod();
    host::automation::InterruptAfter(1000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf([] { ListPrinters(); }), kErrSilent);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Questions given up on are not asked once the service answers again, so that the next Print or Page Setup
// waits for the one question that the service holds and not for each of the others in turn.
TEST_F(PrintingTest, QuestionsGivenUpOnDoNotKeepTheNextOneWaiting) {
    const StandInPrintService service(folder.Path("service"), std::chrono::seconds(2));
    const host::Printer office{host::PrinterKind::system, "Office"};
    for (int tries = 0; tries < 3; ++tries) {
        FinishBusyPeriod();
        host::automation::InterruptAfter(100);
        EXPECT_EQ(FailureOf([&] { host::DefaultPaper(office, [] { PollAbort(); }); }), kErrSilent);
    }
    FinishBusyPeriod();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host::EnumPrinters([] { PollAbort(); }).front(), office);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7)) << service.HeldQuestions();
}

// Choosing a printer in Page Setup asks the print service for its paper as opening the dialog asks for the
// printers: while the service keeps the question waiting, Escape gives it up, as it cancels the dialog.
TEST_F(PrintingTest, EscapeGivesUpThePaperOfAPrinterChosenInPageSetup) {
    const StandInPrintService service(folder.Path("service"), std::chrono::seconds(30));
    Scenario scenario;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(scenario.Run(R"(menu New
        press ok
        menu "Page Setup"
        interrupt 1000
        set prnt 1)",
                             {"--set", "PRINTERKIND=1", "--set", "PAPER=Letter"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_GT(service.HeldQuestions(), 0);
}

// A system printer that is not named, or whose print service is not installed, cannot be opened: nothing is
// printed, and the user is told to choose another.
TEST_F(PrintingTest, WithoutAPrinterTheJobDoesNotStart) {
    TPrintHandler& handler = *OpenImage(NewFlatImage(kModeGrayscale, {10, 10}, {99})).GetPrintHandler();
    const std::string path = SearchPath();
    const OnExit restorePath([&] { setenv("PATH", path.c_str(), 1); });
    WriteWholeFile(folder.Path("lp"), "#!/bin/sh\ntouch " + folder.Path("asked") + "\n");
    std::filesystem::permissions(folder.Path("lp"), std::filesystem::perms::owner_all);
    for (const auto& [name, service] : {std::pair{"Office", "/nowhere"}, {"", folder.Path().c_str()}}) {
        setenv("PATH", service, 1);
        UsePrinterDevice(Device(host::PrinterKind::system, "A4", false, name));
        EXPECT_EQ(FailureOf([&] { handler.PerformPrintCommand(kCmdPrint); }), kErrNoPrinter) << name;
        EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("asked")));
}

}  // namespace
}  // namespace kv
