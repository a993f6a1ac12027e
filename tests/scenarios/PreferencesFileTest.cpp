// Whatever has happened to the preferences file, the program says so at most once and then starts.
#include <sys/stat.h>

#include <cstdio>
#include <random>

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

    Scenario scenario;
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

}  // namespace
}  // namespace kv
