/*
 * Runs a script through the driver in a child process, and reads the PAM images that it leaves
 * behind. Run keeps the script and the captured output in a folder of their own, starts the driver
 * in the scenario's folder, waits for it to end, and then fills status, output and errors for the
 * test to look at.
 */
#include "support/Scenario.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace kv {

void PrintTo(const PamImage& image, std::ostream* out) {
    *out << image.width << " x " << image.height << " x " << image.depth << " "
         << testing::PrintToString(image.samples);
}

PamImage ReadPam(const std::string& path) {
    std::istringstream file(ReadWholeFile(path));
    PamImage image;
    // Words that match none of the names, such as the format's opening mark, are read and passed
    // over.
    for (std::string word; file >> word && word != "ENDHDR";) {
        if (word == "WIDTH") file >> image.width;
        if (word == "HEIGHT") file >> image.height;
        if (word == "DEPTH") file >> image.depth;
        if (word == "MAXVAL") file >> image.maxValue;
    }
    // Skips the single newline after ENDHDR. The next byte is already a sample, even if it looks
    // like white space.
    file.ignore();
    image.samples.resize(size_t(image.width) * image.height * image.depth);
    for (uint16_t& sample : image.samples) {
        sample = uint16_t(file.get());
        // Wide samples have their high byte first: 0x12 and then 0x34 give 0x1234.
        if (image.maxValue > 255) sample = uint16_t(sample << 8 | (file.get() & 0xFF));
    }
    // Reading past the end puts the stream in a failed state, so a file cut short is caught here,
    // as is a header that gives a size of zero.
    if (!file || image.samples.empty()) throw std::runtime_error(path + " is not a whole PAM file");
    return image;
}

std::string BuiltProgram(const std::string& name) {
    // Takes the test's own executable and changes the last part of its path, so the programs must
    // lie in the same directory.
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

std::string OnXServerOfItsOwn(std::string_view screen, std::string_view serverOptions) {
    return "sh '" + SourcePath("tests/support/on-x-server") + "' " + std::string(serverOptions) + " " +
           std::string(screen) + " ";
}

testing::AssertionResult Scenario::Run(const std::string& script, const std::vector<std::string>& options) {
    const TemporaryFolder talk;  // so that the scenario's folder holds only what the script makes
    WriteWholeFile(talk.Path("script"), script);
    std::vector<std::string> words{BuiltProgram("kelvandor-drive")};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(talk.Path("script"));
    std::vector<char*> arguments;
    // These point into the strings of words, which must not change or grow until the child has
    // been started.
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the directory of the child alone; the test's own stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, Path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, talk.Path("out").c_str(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, talk.Path("err").c_str(), O_WRONLY | O_CREAT,
                                     0600);
    pid_t child = 0;
    const int error = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) throw std::runtime_error("cannot start " + words[0]);

    int outcome = 0;
    waitpid(child, &outcome, 0);
    // An exit code of 3 gives 3, and an end by signal 11 gives 139.
    status = WIFEXITED(outcome) ? WEXITSTATUS(outcome) : 128 + WTERMSIG(outcome);
    // Read after the child has ended, so the text is whole. Being files, they cannot fill up and
    // block the child as an unread pipe would.
    output = ReadWholeFile(talk.Path("out"));
    errors = ReadWholeFile(talk.Path("err"));
    if (status == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the driver ended with status " << status << "\n" << errors;
}

}  // namespace kv
