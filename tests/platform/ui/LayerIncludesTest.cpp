// Includes point down the layers: the window layer (with its front-ends)
// knows nothing of the libraries above it, and the table layer (with the SQL
// manager) nothing of windows. A source file that reaches up fails here with
// its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every `#include "<forbidden>..."` line under `folder`, as "file:line: text".
std::vector<std::string> includesReachingUp(const fs::path &folder, const std::string &forbidden)
{
    std::vector<std::string> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::size_t hash = line.find_first_not_of(" \t");
            if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0)
                continue;
            if (line.find("\"" + forbidden) != std::string::npos)
                found.push_back(fs::relative(entry.path(), ZV_SOURCE_DIR).string() + ":" +
                                std::to_string(number) + ": " + line);
        }
    }
    return found;
}

// The scan itself: a file reaching up is found with its line, a comment or a
// text naming the folder is not.
TEST(LayerIncludes, ScanFindsAnIncludeReachingUp)
{
    const fs::path folder = fs::temp_directory_path() / ("zv-layers-" + std::to_string(::getpid()));
    fs::create_directories(folder / "qt");
    std::ofstream(folder / "qt" / "Peer.cpp") << "#include \"platform/ui/Gui.h\"\n"
                                                 "// see platform/libs/core/Network.h\n"
                                                 "  #include \"platform/libs/core/Network.h\"\n";
    std::ofstream(folder / "Notes.txt") << "#include \"platform/libs/core/Network.h\"\n";
    const std::vector<std::string> found = includesReachingUp(folder, "platform/libs/");
    fs::remove_all(folder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("Peer.cpp:3: "), std::string::npos) << found[0];
}

TEST(LayerIncludes, NoLayerIncludesTheLayersAboveIt)
{
    const struct {
        const char *layer;
        const char *forbidden;
    } cases[] = {
        {"src/platform/ui", "platform/libs/"},
        {"src/platform/db", "platform/ui/"},
        {"src/platform/db", "platform/libs/"},
    };
    for (const auto &c : cases) {
        const fs::path folder = fs::path(ZV_SOURCE_DIR) / c.layer;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        std::string lines;
        for (const std::string &line : includesReachingUp(folder, c.forbidden))
            lines += line + "\n";
        EXPECT_EQ(lines, "") << c.layer << " includes " << c.forbidden;
    }
}

} // namespace
