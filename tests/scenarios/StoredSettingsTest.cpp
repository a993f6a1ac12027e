// The preferences file keeps its bytes from one version of the program to the next. The files in
// tests/scenarios/settings were written by the program: what it wrote at its first start, a file whose
// records hold whatever values the program accepts in them, many of them out of range, and what it wrote
// after it had read that one. Run with KELVANDOR_WRITE_SETTINGS_FILES=1 to make them anew, once a change of
// the stored bytes is meant.
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "support/Fonts.h"
#include "support/Locales.h"
#include "support/Scenario.h"

namespace kv {
namespace {

constexpr char kQuit[] = "menu 36";
constexpr int kHeaderBytes = 8;
constexpr int kEntryBytes = 14;

struct RecordPlace {
    std::string code;
    size_t offset = 0;
    size_t length = 0;
    uint32_t version = 0;
};

uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes.at(at + i));
    return value;
}

std::vector<RecordPlace> RecordPlaces(const std::string& file) {
    std::vector<RecordPlace> places;
    const uint32_t count = LittleEndian(file, 6, 2);
    for (uint32_t n = 0; n < count; ++n) {
        const size_t entry = kHeaderBytes + kEntryBytes * n;
        places.push_back({std::string{file[entry + 3], file[entry + 2], file[entry + 1], file[entry]},
                          LittleEndian(file, entry + 6, 4), LittleEndian(file, entry + 10, 4),
                          LittleEndian(file, entry + 4, 2)});
    }
    return places;
}

// Each record of the model is in the file, of the same version and with the same bytes. Records that units
// added since the model was written may be there too.
void ExpectRecordsOf(const std::string& model, const std::string& file) {
    std::map<std::string, std::pair<uint32_t, std::string>> found;
    for (const RecordPlace& record : RecordPlaces(file))
        found[record.code] = {record.version, file.substr(record.offset, record.length)};
    for (const RecordPlace& record : RecordPlaces(model)) {
        const auto entry = found.find(record.code);
        if (entry == found.end()) {
            ADD_FAILURE() << record.code << " is missing";
            continue;
        }
        EXPECT_EQ(entry->second.first, record.version) << record.code;
        EXPECT_TRUE(entry->second.second == model.substr(record.offset, record.length)) << record.code;
    }
}

class StoredSettings : public testing::Test {
protected:
    StoredSettings() { std::filesystem::create_directories(std::filesystem::path(path).parent_path()); }

    // What a run that starts with these preferences and quits leaves in the file.
    std::string AfterRun(const std::string& contents) {
        WriteWholeFile(path, contents);
        EXPECT_TRUE(scenario.Run(kQuit, options));
        return ReadWholeFile(path);
    }

    bool IsAccepted(const std::string& contents) {
        WriteWholeFile(path, contents);
        return scenario.Run(kQuit, options);
    }

    static std::string Fixture(std::string_view name) {
        return SourcePath("tests/scenarios/settings/" + std::string(name));
    }

    // The palettes' first places, which the model holds, follow the height of the dialogs' lines.
    const ChildSansSerif font{"DejaVu Sans"};
    Scenario scenario;
    const std::vector<std::string> options{"--config", "config"};
    const std::string path = scenario.Path("config/kelvandor/preferences");
};

// Changes one record after another, keeping each change that the program accepts: bytes at random, or
// bytes that read as large values or as negative ones. The general record is left alone: what it holds
// decides how the rest is read.
std::string VaryRecords(const std::string& defaults, int filler,
                        const std::function<bool(const std::string&)>& accepts) {
    std::string varied = defaults;
    std::mt19937 random(18 + filler);
    for (const RecordPlace& record : RecordPlaces(defaults)) {
        if (record.code == "pref") continue;
        // All of the bytes, half of them, and failing that a few.
        for (int attempt = 0; attempt < 24; ++attempt) {
            const uint32_t oneIn = attempt == 0 ? 1 : attempt < 8 ? 2 : 2 * uint32_t(record.length);
            std::string trial = varied;
            for (size_t at = record.offset; at < record.offset + record.length; ++at)
                if (random() % oneIn == 0) trial[at] = char(filler < 0 ? random() : filler);
            if (trial != varied && accepts(trial)) {
                varied = trial;
                break;
            }
        }
    }
    return varied;
}

constexpr std::pair<const char*, int> kVarieties[] = {{"random", -1}, {"high", 0x7F}, {"low", 0x80}};

TEST_F(StoredSettings, AreWrittenAsBefore) {
    if (std::getenv("KELVANDOR_WRITE_SETTINGS_FILES")) {
        std::filesystem::create_directories(Fixture(""));
        std::filesystem::remove(path);
        ASSERT_TRUE(scenario.Run(kQuit, options));
        const std::string defaults = ReadWholeFile(path);
        WriteWholeFile(Fixture("defaults"), defaults);
        for (const auto& [name, filler] : kVarieties) {
            const std::string varied =
                VaryRecords(defaults, filler, [&](const std::string& trial) { return IsAccepted(trial); });
            WriteWholeFile(Fixture(std::string(name) + ".in"), varied);
            WriteWholeFile(Fixture(std::string(name) + ".out"), AfterRun(varied));
        }
    }
    const std::string defaults = ReadWholeFile(Fixture("defaults"));
    ASSERT_GT(defaults.size(), 1000u);

    // A first start, and the defaults read back.
    std::filesystem::remove(path);
    ASSERT_TRUE(scenario.Run(kQuit, options));
    ExpectRecordsOf(defaults, ReadWholeFile(path));
    ExpectRecordsOf(defaults, AfterRun(defaults));

    for (const auto& [name, filler] : kVarieties) {
        SCOPED_TRACE(name);
        const std::string varied = ReadWholeFile(Fixture(std::string(name) + ".in"));
        const std::string expected = ReadWholeFile(Fixture(std::string(name) + ".out"));
        ASSERT_NE(varied, expected);
        // What was written is read back as it was, and values out of range are put right as before.
        ExpectRecordsOf(expected, AfterRun(expected));
        ExpectRecordsOf(expected, AfterRun(varied));
    }
}

// The elliptical marquee offers neither of the single-pixel styles, so a record that holds one reads as the
// last style that it offers, which its options then show.
TEST_F(StoredSettings, AnEllipseReadsOnlyTheStylesOfItsOptions) {
    ASSERT_TRUE(scenario.Run(kQuit, options));
    std::string file = ReadWholeFile(path);
    for (const RecordPlace& record : RecordPlaces(file))
        if (record.code == "ellp") file.at(record.offset + 1) = 5;  // a single column, after the current byte
    WriteWholeFile(path, file);
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 200
        set rows 100
        set mode 2
        press ok
        tool 1 options
        expect item mode "Fixed size in pixels"
        press ok
        click 100 50
        menu Fill
        press ok
        expect pixel 130 80 0
        expect pixel 100 10 255
    )",
                             options))
        << scenario.errors;
}

// A number is stored as a number: typed with a comma under a locale that writes one, or with a full stop, it
// shows with the comma there and with a full stop under the C locale, where a comma is no separator.
TEST(StoredNumbers, KeepTheirValueFromOneLocaleToAnother) {
    const std::optional<std::string> comma = DecimalCommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    Scenario s;
    const std::vector<std::string> options{"--config", s.Path("config")};
    constexpr char kGaussianBlur[] = "menu -25603\n";
    const auto run = [&](const std::string& locale, const std::string& script) {
        const ChildLocale under(locale);
        return s.Run("menu New \n press ok \n" + script + kQuit + "\n answer no", options);
    };
    ASSERT_TRUE(run(*comma, std::string(kGaussianBlur) + "set rad 1,5 \n press ok \n" + kGaussianBlur +
                                "expect item rad 1,5 \n set rad 2.5 \n press ok \n"));
    ASSERT_TRUE(run("C.UTF-8", std::string(kGaussianBlur) + R"(expect item rad 2.5
        set rad 0,5
        press ok
        expect alert "Enter a number from 0.1 to 250"
        answer ok
        set rad 0.5
        press ok
    )"));
    ASSERT_TRUE(run(*comma, std::string(kGaussianBlur) + R"(expect item rad 0,5
        set rad 1.000
        press ok
    )" + kGaussianBlur + "expect item rad 1,0 \n press cncl \n"));
}

}  // namespace
}  // namespace kv
