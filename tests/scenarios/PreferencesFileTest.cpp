// Whatever has happened to the preferences file, the program says so at most once and then starts.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <ranges>
#include <string>
#include <vector>

#include "support/Scenario.h"

namespace kv {
namespace {

class PreferencesFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu Quit", options));
        whole = ReadWholeFile(path);
        ASSERT_GT(whole.size(), 500u);
    }

    // True when the start was refused, with the alert that says why.
    bool IsReported(const std::string& contents) {
        constexpr char kWork[] = "menu New \n press cncl";
        WriteWholeFile(path, contents);
        if (scenario.Run(kWork, options)) return false;
        EXPECT_EQ(scenario.status, 1);
        EXPECT_NE(scenario.errors.find("the preferences file was damaged"), std::string::npos)
            << scenario.errors;
        EXPECT_TRUE(scenario.Run(kWork, options));
        return true;
    }

    // Another copy of the program on the same settings, playing that script while the test goes on.
    pid_t StartCopy(const std::string& script) {
        const std::string name = "copy-" + std::to_string(++copies) + ".script";
        WriteWholeFile(scenario.Path(name), script);
        std::vector<std::string> words{BuiltProgram("kelvandor-drive"), "--config", "config", name};
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, scenario.Path().c_str());
        pid_t copy = 0;
        EXPECT_EQ(posix_spawn(&copy, arguments[0], &actions, nullptr, arguments.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return copy;
    }

    // Whether that copy is writing a file of the settings folder now: a file without a name, as long as it is
    // being written.
    bool WritesSettings(pid_t copy) {
        const std::string successor =
            std::filesystem::canonical(scenario.Path("config/kelvandor")).string() + "/#";
        std::error_code error;
        for (const auto& descriptor :
             std::filesystem::directory_iterator("/proc/" + std::to_string(copy) + "/fd", error))
            if (std::filesystem::read_symlink(descriptor.path(), error).string().starts_with(successor))
                return true;
        return false;
    }

    // Permissions do not hold root back, so root plays a user without its privileges.
    static bool CanPlayAUser() { return geteuid() != 0 || std::system("command -v setpriv >/dev/null") == 0; }

    // The settings become that user's, who may also read the scripts and has a temporary folder.
    void HandToTheUser() {
        ASSERT_EQ(chmod(scenario.Path().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(scenario.Path("temporary").c_str(), 01777), 0);
        ASSERT_EQ(chmod(scenario.Path("temporary").c_str(), 01777), 0);
        if (geteuid() != 0) return;
        ASSERT_EQ(chown(scenario.Path("config").c_str(), kUser, kUser), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scenario.Path("config")))
            ASSERT_EQ(chown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
    }

    // The exit status of the shell that ran the script as that user, with the errors in the file "errors".
    int RunAsTheUser(const std::string& script) {
        WriteWholeFile(scenario.Path("script"), script);
        EXPECT_EQ(chmod(scenario.Path("script").c_str(), 0644), 0);
        const std::string command =
            "cd '" + scenario.Path() + "' && " +
            (geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
            "env HOME=\"$PWD\" TMPDIR=\"$PWD/temporary\" '" + BuiltProgram("kelvandor-drive") +
            "' --config config script 2>errors";
        return std::system(command.c_str());
    }

    static constexpr uid_t kUser = 65534;

    static bool EndsWell(pid_t copy) {
        int outcome = 0;
        waitpid(copy, &outcome, 0);
        return WIFEXITED(outcome) && WEXITSTATUS(outcome) == 0;
    }

    Scenario scenario;
    int copies = 0;
    const std::vector<std::string> options{"--config", "config"};
    const std::string path = scenario.Path("config/kelvandor/preferences");
    std::string whole;
};

TEST_F(PreferencesFile, ACutOneIsReportedOnce) {
    EXPECT_TRUE(IsReported(whole.substr(0, whole.size() - 1)));
    EXPECT_TRUE(IsReported(whole.substr(0, 20)));
    EXPECT_FALSE(IsReported("something else altogether"));
    EXPECT_FALSE(IsReported(""));
}

// The start that was refused ends as a failure, also when the user has only read the alert and closed it.
TEST_F(PreferencesFile, ARefusedStartEndsWithAFailingStatus) {
    WriteWholeFile(path, whole.substr(0, 20));
    EXPECT_FALSE(scenario.Run("expect alert \"the preferences file was damaged\" \n answer ok", options));
    EXPECT_EQ(scenario.status, 1);
    EXPECT_EQ(scenario.errors, "");
}

TEST_F(PreferencesFile, AGarbledOneIsReportedOrPutRight) {
    const size_t dataStart = 8 + 14 * uint8_t(whole[6]);
    std::mt19937 random;
    for (int oneIn : {1, 4, 30, 200}) {
        SCOPED_TRACE(oneIn);
        std::string garbled = whole;
        for (size_t at = dataStart; at < garbled.size(); ++at)
            if (random() % oneIn == 0) garbled[at] = char(random());
        IsReported(garbled);
    }
}

// The layout that files of earlier runs have: a big-endian tag and version, then a little-endian count and
// directory, and each record's data on a boundary of four, those the others rely on first.
TEST_F(PreferencesFile, KeepsItsLayout) {
    const auto byte = [&](size_t at) { return uint32_t(uint8_t(whole.at(at))); };
    const auto little = [&](size_t at, int size) {
        uint32_t value = 0;
        for (int index = size - 1; index >= 0; --index) value = value << 8 | byte(at + index);
        return value;
    };
    ASSERT_EQ(whole.substr(0, 6), std::string("win \0\x15", 6));
    const size_t count = little(6, 2);
    struct Entry {
        std::string code;
        uint32_t offset, length;
    };
    std::vector<Entry> entries;
    for (size_t at = 8; at < 8 + 14 * count; at += 14) {
        std::string code = whole.substr(at, 4);  // a little-endian four-character code
        std::ranges::reverse(code);
        EXPECT_NE(code, "    ");
        EXPECT_GE(little(at + 4, 2), 1u) << code;
        entries.push_back({code, little(at + 6, 4), little(at + 10, 4)});
    }
    std::ranges::sort(entries, {}, &Entry::offset);
    EXPECT_EQ(entries.front().length, 546u + 8 + 4);  // the general record, the screen it was on, a zero
    std::vector<std::string> first;
    for (const Entry& entry : entries | std::views::take(5)) first.push_back(entry.code);
    EXPECT_EQ(first, (std::vector<std::string>{"pref", "moni", "inks", "sepa", "tool"}));
    size_t end = 8 + 14 * count;
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.offset % 4, 0u) << entry.code;
        EXPECT_LT(entry.offset - end, 4u) << entry.code;  // and not before the end of the one before
        for (; end < entry.offset; ++end) EXPECT_EQ(byte(end), 0u) << entry.code;
        end = entry.offset + entry.length;
    }
    EXPECT_EQ(end, whole.size());
}

// A session that changes nothing kept leaves the file alone; one that changes something replaces it.
TEST_F(PreferencesFile, IsReplacedOnlyWhenSomethingKeptHasChanged) {
    const auto identity = [&] {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return std::pair(info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1'000'000'000);
    };
    const auto before = identity();
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu Quit", options));
    EXPECT_EQ(identity(), before);
    EXPECT_EQ(ReadWholeFile(path), whole);

    ASSERT_TRUE(scenario.Run("menu Units \n set rule 2 \n press ok \n menu Quit", options));
    EXPECT_NE(identity(), before);
    EXPECT_NE(ReadWholeFile(path), whole);
    EXPECT_TRUE(scenario.Run("menu Units \n expect item rule inches", options));
}

// What a later version of the program kept in a record of its own version, which this one reads as the
// defaults, stays in the file for that version until this one changes the record; other changes replace
// the file around it.
TEST_F(PreferencesFile, KeepsARecordOfAnotherVersionThatThisRunLeftAlone) {
    const auto little = [](const std::string& bytes, size_t at, int size) {
        uint32_t value = 0;
        for (int index = size - 1; index >= 0; --index) value = value << 8 | uint8_t(bytes.at(at + index));
        return value;
    };
    // The version, the place and the data of the general record in the directory.
    const auto general = [&](const std::string& bytes) {
        for (size_t at = 8; at < 8 + 14 * little(bytes, 6, 2); at += 14)
            if (bytes.substr(at, 4) == "ferp")
                return std::tuple(at, little(bytes, at + 4, 2),
                                  bytes.substr(little(bytes, at + 6, 4), little(bytes, at + 10, 4)));
        ADD_FAILURE() << "no general record";
        return std::tuple(size_t{0}, 0u, std::string());
    };
    constexpr size_t kBeep = 11;
    std::string later = whole;
    const size_t entry = std::get<0>(general(later));
    ASSERT_EQ(std::get<1>(general(later)), 1u);
    later[entry + 4] = 2;
    later[little(later, entry + 6, 4) + kBeep] = 1;
    WriteWholeFile(path, later);

    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu Quit", options)) << scenario.errors;
    EXPECT_EQ(ReadWholeFile(path), later);

    ASSERT_TRUE(scenario.Run("tool 12 \n menu Quit", options)) << scenario.errors;
    const std::string replaced = ReadWholeFile(path);
    EXPECT_NE(replaced, later);
    EXPECT_EQ(std::get<1>(general(replaced)), 2u);
    EXPECT_EQ(std::get<2>(general(replaced)), std::get<2>(general(later)));

    ASSERT_TRUE(
        scenario.Run("menu General \n expect item beep 0 \n set beep 1 \n press ok \n menu Quit", options))
        << scenario.errors;
    EXPECT_EQ(std::get<1>(general(ReadWholeFile(path))), 1u);
    EXPECT_TRUE(scenario.Run("menu General \n expect item beep 1", options)) << scenario.errors;
}

// A file of another version, which this one reads as no file, stays for that version while nothing kept
// changes, and is replaced by a session that changes something.
TEST_F(PreferencesFile, OfAnotherVersionIsReplacedOnlyWhenSomethingKeptHasChanged) {
    std::string later = whole;
    later[5] = 22;
    WriteWholeFile(path, later);
    ASSERT_TRUE(scenario.Run("menu Quit", options)) << scenario.errors;
    EXPECT_EQ(ReadWholeFile(path), later);

    ASSERT_TRUE(scenario.Run("menu Units \n set rule 3 \n press ok \n menu Quit", options))
        << scenario.errors;
    EXPECT_EQ(ReadWholeFile(path).substr(0, 6), std::string("win \0\x15", 6));
    EXPECT_TRUE(scenario.Run("menu Units \n expect item rule cm", options)) << scenario.errors;
}

// A record of a kind that this version does not know, as a later version keeps, stays in the file that a
// change replaces, with its version; it went with the first change.
TEST_F(PreferencesFile, KeepsARecordOfAKindThisVersionDoesNotKnow) {
    const auto little = [](const std::string& bytes, size_t at, int size) {
        uint32_t value = 0;
        for (int index = size - 1; index >= 0; --index) value = value << 8 | uint8_t(bytes.at(at + index));
        return value;
    };
    const auto number = [](uint32_t value, int size) {
        std::string bytes;
        for (int index = 0; index < size; ++index) bytes += char(value >> 8 * index);
        return bytes;
    };
    // The version and the data of a record, by its code as the directory holds it, last character first.
    const auto record = [&](const std::string& bytes, const std::string& code) {
        for (size_t at = 8; at < 8 + 14 * little(bytes, 6, 2); at += 14)
            if (bytes.substr(at, 4) == code)
                return std::pair(little(bytes, at + 4, 2),
                                 bytes.substr(little(bytes, at + 6, 4), little(bytes, at + 10, 4)));
        return std::pair(0u, std::string());
    };
    // One more entry, and two bytes, keep every record's data where it was, four bytes further on.
    const size_t count = little(whole, 6, 2), directoryEnd = 8 + 14 * count;
    std::string later = whole.substr(0, 6) + number(uint32_t(count + 1), 2);
    for (size_t at = 8; at < directoryEnd; at += 14)
        later += whole.substr(at, 6) + number(little(whole, at + 6, 4) + 16, 4) + whole.substr(at + 10, 4);
    const std::string data = "kept by a later version";
    later +=
        "Lzzz" + number(3, 2) + number(uint32_t(whole.size() + 16), 4) + number(uint32_t(data.size()), 4);
    later += std::string(2, '\0') + whole.substr(directoryEnd) + data;
    ASSERT_EQ(record(later, "Lzzz"), std::pair(3u, data));
    ASSERT_EQ(record(later, "ferp"), record(whole, "ferp"));
    WriteWholeFile(path, later);

    ASSERT_TRUE(scenario.Run("menu Units \n set rule 2 \n press ok \n menu Quit", options))
        << scenario.errors;
    const std::string replaced = ReadWholeFile(path);
    EXPECT_EQ(record(replaced, "Lzzz"), std::pair(3u, data));
    EXPECT_TRUE(scenario.Run("menu Units \n expect item rule inches", options)) << scenario.errors;
}

// A copy of the program that ran beside another and changed nothing kept leaves what the other kept when it
// quit, whichever of them quits last.
TEST_F(PreferencesFile, OneCopyKeepsWhatAnotherKeptWhileItRan) {
    const pid_t idle = StartCopy(
        "menu New \n press ok \n dump started.pam \n"
        "menu New \n set colU 1 \n set rowU 1 \n set cols 3000 \n set rows 3000 \n press ok \n"
        "menu \"Gaussian Blur\" \n set rad 100 \n press ok \n"
        "shell while [ ! -e other-quit ]; do sleep 0.01; done \n menu Quit \n answer no");

    // Once it has started, the other copy runs and quits, and only then may this one quit: held by a signal
    // once it was seen to start, it could have quit already on a busy machine, and nothing was tested.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (access(scenario.Path("started.pam").c_str(), F_OK) != 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(scenario.Run("menu Units \n set rule 3 \n press ok \n menu Quit", options));
    WriteWholeFile(scenario.Path("other-quit"), "");
    EXPECT_TRUE(EndsWell(idle));
    EXPECT_TRUE(scenario.Run("menu Units \n expect item rule cm", options)) << scenario.errors;
}

// The same when the other copy quits while this one is still reading the file at its start: the file it then
// finds holds what the other kept, and this one read the records from the file as it was before. What the
// other kept was written over with what this one had read.
TEST_F(PreferencesFile, OneCopyKeepsWhatAnotherKeptWhileItStarted) {
    const pid_t starting = StartCopy("menu New \n press ok \n menu Quit");

    // Held while it has the file open, which it has for the whole of its start.
    const std::string stored = std::filesystem::canonical(path).string();
    const auto holdsFile = [&] {
        std::error_code error;
        for (const auto& descriptor :
             std::filesystem::directory_iterator("/proc/" + std::to_string(starting) + "/fd", error))
            if (std::filesystem::read_symlink(descriptor.path(), error) == stored) return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holdsFile() && std::chrono::steady_clock::now() < deadline) {
    }
    kill(starting, SIGSTOP);
    EXPECT_TRUE(scenario.Run("menu Units \n set rule 3 \n press ok \n menu Quit", options));
    kill(starting, SIGCONT);
    EXPECT_TRUE(EndsWell(starting));
    EXPECT_TRUE(scenario.Run("menu Units \n expect item rule cm", options)) << scenario.errors;
}

// Two copies that quit together, as when the session ends, each keep what they changed: the second to write
// the file waits for the first, and takes in what the first kept. It wrote what it had read before the
// first one's file was in place.
TEST_F(PreferencesFile, TwoCopiesThatQuitTogetherKeepWhatEachChanged) {
    const pid_t first = StartCopy(
        "menu New \n press ok \n menu \"Gaussian Blur\" \n set rad 77 \n press ok \n dump quitting.pam \n"
        "menu Quit \n answer no");

    // Held while it writes the file, having read the one that stood there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (access(scenario.Path("quitting.pam").c_str(), F_OK) != 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (!WritesSettings(first) && kill(first, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    }
    kill(first, SIGSTOP);
    std::thread goOn([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kill(first, SIGCONT);
    });
    EXPECT_TRUE(scenario.Run("menu Units \n set rule 3 \n press ok \n menu Quit", options));
    goOn.join();
    EXPECT_TRUE(EndsWell(first));
    EXPECT_TRUE(
        scenario.Run("menu Units \n expect item rule cm \n press ok \n menu New \n press ok \n"
                     "menu \"Gaussian Blur\" \n expect item rad 77.0 \n press cncl",
                     options))
        << scenario.errors;
}

// The same for the settings file, which a copy writes as it starts and whenever a setting in it changes.
TEST_F(PreferencesFile, ASettingKeptWhileAnotherCopyWritesTheSettingsFileStays) {
    const pid_t starting = StartCopy("menu New \n press ok \n menu Quit");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!WritesSettings(starting) && kill(starting, 0) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
    }
    kill(starting, SIGSTOP);
    std::thread goOn([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kill(starting, SIGCONT);
    });
    EXPECT_TRUE(
        scenario.Run("menu \"Memory and Scratch Disks\" \n set perc 60 \n press ok \n menu Quit", options));
    goOn.join();
    EXPECT_TRUE(EndsWell(starting));
    EXPECT_TRUE(
        scenario.Run("menu \"Memory and Scratch Disks\" \n expect item perc 60 \n press cncl", options))
        << scenario.errors;
}

// Changes that cannot be kept are not lost without a word; the word comes once, where it happens.
TEST_F(PreferencesFile, WhenItCannotBeWrittenTheUserIsToldOnce) {
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_TRUE(scenario.Run(R"(menu Units
        set rule 2
        press ok
        menu Quit
        expect alert "config/kelvandor/preferences”, because that is not the name of an ordinary file"
        answer ok)",
                             options));
    ASSERT_EQ(rmdir(path.c_str()), 0);

    const std::string settings = scenario.Path("config/kelvandor/kelvandor.ini");
    ASSERT_EQ(std::remove(settings.c_str()), 0);
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    EXPECT_TRUE(scenario.Run(R"(expect alert "kelvandor.ini"
        answer ok
        menu New
        press ok
        menu Quit)",
                             options));
}

// A file that is there but cannot be read, here for want of permission, is not taken for a missing one:
// quitting wrote the defaults over all that it held. A change that cannot be kept for it is reported.
TEST_F(PreferencesFile, ThatCannotBeReadIsNotWrittenOver) {
    if (!CanPlayAUser()) GTEST_SKIP() << "setpriv is missing";
    ASSERT_TRUE(scenario.Run("menu Units \n set rule 2 \n press ok \n menu Quit", options));
    const std::string kept = ReadWholeFile(path);
    HandToTheUser();
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);

    EXPECT_EQ(RunAsTheUser("menu Quit"), 0) << ReadWholeFile(scenario.Path("errors"));
    EXPECT_TRUE(ReadWholeFile(path) == kept);
    EXPECT_EQ(RunAsTheUser("menu Units \n set rule 3 \n press ok \n menu Quit \n"
                           "expect alert \"preferences”, because you do not have permission\" \n answer ok"),
              0)
        << ReadWholeFile(scenario.Path("errors"));
    EXPECT_TRUE(ReadWholeFile(path) == kept);

    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_TRUE(scenario.Run("menu Units \n expect item rule inches", options)) << scenario.errors;
}

// The recent files stay in a settings file that could not be read at the start and can be by the time the
// program quits; they were written over with the empty list of that start.
TEST_F(PreferencesFile, RecentFilesThatCouldNotBeReadAtTheStartStay) {
    if (!CanPlayAUser()) GTEST_SKIP() << "setpriv is missing";
    const std::string settings = scenario.Path("config/kelvandor/kelvandor.ini");
    ASSERT_TRUE(scenario.Run("menu Quit", {"--config", "config", "--set", "FILE1=/pictures/a.tif"}));
    HandToTheUser();
    ASSERT_EQ(chmod(settings.c_str(), 0200), 0);

    EXPECT_EQ(RunAsTheUser("expect alert kelvandor.ini \n answer ok \n"
                           "shell chmod 600 config/kelvandor/kelvandor.ini \n menu Quit"),
              0)
        << ReadWholeFile(scenario.Path("errors"));
    EXPECT_NE(ReadWholeFile(settings).find("FILE1=/pictures/a.tif\n"), std::string::npos)
        << ReadWholeFile(settings);
}

// Nor are they lost when this run opens a file: they follow it, where the file kept only this run's.
TEST_F(PreferencesFile, RecentFilesThatCouldNotBeReadAtTheStartFollowThoseOfTheRun) {
    if (!CanPlayAUser()) GTEST_SKIP() << "setpriv is missing";
    const std::string settings = scenario.Path("config/kelvandor/kelvandor.ini");
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu Save \n file a.kvd \n menu Close \n menu Quit",
                             {"--config", "config", "--set", "FILE1=/pictures/b.tif"}))
        << scenario.errors;
    HandToTheUser();
    ASSERT_EQ(chmod(settings.c_str(), 0200), 0);

    EXPECT_EQ(RunAsTheUser(
                  "expect alert kelvandor.ini \n answer ok \n"
                  "shell chmod 600 config/kelvandor/kelvandor.ini \n open a.kvd \n menu Close \n menu Quit"),
              0)
        << ReadWholeFile(scenario.Path("errors"));
    const std::string kept = ReadWholeFile(settings);
    EXPECT_NE(kept.find("a.kvd\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("FILE2=/pictures/b.tif\n"), std::string::npos) << kept;
}

// A figure that the settings file could not give at the start is not missing from it: the default that stood
// in for it for the run went into the file with the first write once it could be read, over the user's own.
TEST_F(PreferencesFile, AFigureThatCouldNotBeReadAtTheStartIsNotWrittenOver) {
    if (!CanPlayAUser()) GTEST_SKIP() << "setpriv is missing";
    const std::string settings = scenario.Path("config/kelvandor/kelvandor.ini");
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu Save \n file a.kvd \n menu Close \n menu Quit",
                             {"--config", "config", "--set", "MEMORYUSAGE=80"}))
        << scenario.errors;
    HandToTheUser();
    ASSERT_EQ(chmod(settings.c_str(), 0200), 0);

    EXPECT_EQ(RunAsTheUser(
                  "expect alert kelvandor.ini \n answer ok \n"
                  "shell chmod 600 config/kelvandor/kelvandor.ini \n open a.kvd \n menu Close \n menu Quit"),
              0)
        << ReadWholeFile(scenario.Path("errors"));
    const std::string kept = ReadWholeFile(settings);
    EXPECT_NE(kept.find("FILE1="), std::string::npos) << kept;
    EXPECT_NE(kept.find("MEMORYUSAGE=80\n"), std::string::npos) << kept;
}

// A settings folder that cannot be made gives the reason; the alert said that the folder does not exist.
TEST(SettingsFolder, ThatCannotBeMadeIsReportedWithTheReason) {
    Scenario scenario;
    ASSERT_EQ(mkdir(scenario.Path("closed").c_str(), 0555), 0);
    // Permissions do not hold root back, so root plays a user without its privileges.
    const bool root = geteuid() == 0;
    if (root && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is missing";
    ASSERT_EQ(chmod(scenario.Path().c_str(), 0755), 0);
    WriteWholeFile(scenario.Path("script"), "menu New \n press cncl");
    // That user reads the script whatever the umask, and has a temporary folder that it may write in.
    ASSERT_EQ(chmod(scenario.Path("script").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(scenario.Path("temporary").c_str(), 0700), 0);
    ASSERT_EQ(chmod(scenario.Path("temporary").c_str(), 01777), 0);
    const std::string command = "cd '" + scenario.Path() + "' && " +
                                (root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                                "env HOME=\"$PWD\" TMPDIR=\"$PWD/temporary\" '" +
                                BuiltProgram("kelvandor-drive") + "' --config closed script 2>errors";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string errors = ReadWholeFile(scenario.Path("errors"));
    EXPECT_NE(errors.find("kelvandor.ini”, because you do not have permission"), std::string::npos) << errors;
}

// A file where the settings folder, or a folder above it, should be is named as what is in the way; the alert
// said that the folder does not exist.
TEST(SettingsFolder, ThatAFileStandsInTheWayOfIsReportedAsSuch) {
    for (const std::string in : {"config/kelvandor", "config"}) {
        SCOPED_TRACE(in);
        Scenario scenario;
        ASSERT_EQ(mkdir(scenario.Path("config").c_str(), 0755), 0);
        if (in == "config") {
            ASSERT_EQ(rmdir(scenario.Path("config").c_str()), 0);
        }
        WriteWholeFile(scenario.Path(in), "not a folder");
        EXPECT_FALSE(scenario.Run("menu New \n press cncl", {"--config", "config"}));
        EXPECT_NE(scenario.errors.find(
                      "kelvandor.ini”, because a file stands where a folder of its path should be"),
                  std::string::npos)
            << scenario.errors;
        EXPECT_EQ(ReadWholeFile(scenario.Path(in)), "not a folder");
    }
}

// A link in the settings folder's place that leads nowhere, as to a folder of settings kept elsewhere that
// has been moved or whose disk is not there, is told as a folder that does not exist, and nothing is made
// where it leads; the alert said that an unexpected error had happened.
TEST(SettingsFolder, InPlaceOfALinkThatLeadsNowhereIsReportedAsMissing) {
    Scenario scenario;
    ASSERT_EQ(mkdir(scenario.Path("config").c_str(), 0755), 0);
    ASSERT_EQ(symlink(scenario.Path("moved/kelvandor").c_str(), scenario.Path("config/kelvandor").c_str()),
              0);
    EXPECT_FALSE(scenario.Run("menu New \n press cncl", {"--config", "config"}));
    EXPECT_NE(scenario.errors.find("kelvandor.ini”, because the folder does not exist"), std::string::npos)
        << scenario.errors;
    EXPECT_FALSE(std::filesystem::exists(scenario.Path("moved")));
}

}  // namespace
}  // namespace kv
