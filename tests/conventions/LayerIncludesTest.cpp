// Includes point down the layers. Every include of a program source is
// resolved as the compiler would (a quoted name beside the including file
// first, then from src/; an angle-bracket name from src/), so a relative
// path or angle brackets cannot slip past; the file it names is placed in
// its layer, and the pair must be one the layer table allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The layers a source folder belongs to, most specific prefix first.
const std::vector<std::pair<std::string, std::string>> kLayerOfFolder = {
    {"platform/os/", "os"},
    {"platform/runtime/", "runtime"},
    {"platform/figures/", "figures"},
    {"platform/services/", "services"},
    {"platform/db/sql/", "sql"},
    {"platform/db/", "db"},
    {"platform/ui/qt/", "qt"},
    {"platform/ui/headless/", "headless"},
    {"platform/ui/", "ui"},
    {"platform/libs/", "libs"},
    {"startup/", "startup"},
    {"database/", "database"},
    {"shell/", "shell"},
    {"company/", "company"},
    {"years/", "years"},
    {"partners/", "partners"},
    {"partner_editor/", "partner_editor"},
    {"period_close/", "period_close"},
    {"app/", "app"},
    {"tools/", "tools"},
};

const std::set<std::string> kPlatform = {"os", "runtime", "figures", "services", "db", "sql", "ui", "libs"};

// What each layer may include besides itself. The platform: os at the
// bottom; the runtime on it; the published figures on the runtime (the
// dictionary's reference rows are made from them); services and the table
// layer beside each other, the SQL manager on both; windows on those; the
// front-ends on windows; the maker's libraries on all of the platform but
// the front-ends. Subsystems use the platform and call each other only at
// the seams listed with their reason.
std::map<std::string, std::set<std::string>> allowedLayers()
{
    std::map<std::string, std::set<std::string>> allowed = {
        {"os", {}},
        {"runtime", {"os"}},
        {"figures", {"os", "runtime"}},
        {"services", {"os", "runtime"}},
        {"db", {"os", "runtime", "figures"}},
        {"sql", {"os", "runtime", "figures", "services", "db"}},
        {"ui", {"os", "runtime", "figures", "services", "db", "sql"}},
        {"qt", {"os", "runtime", "figures", "services", "db", "sql", "ui"}},
        {"headless", {"os", "runtime", "figures", "services", "db", "sql", "ui"}},
        {"libs", kPlatform},
        {"tools", kPlatform},
    };
    const struct {
        const char *from;
        std::vector<const char *> to;
    } seams[] = {
        // The start uses the database run, the main window, company data,
        // year creation and the partner editor.
        {"startup", {"database", "shell", "company", "years", "partner_editor"}},
        // The database run and year creation use each other (a restore
        // without a year makes one; a new year is indexed).
        {"database", {"years"}},
        // Year creation opens the company editor for the first year, and
        // reaches the main window.
        {"years", {"database", "company", "shell"}},
        // The archive reminder of the main window opens the backup window.
        {"shell", {"database"}},
        // Company data opens the owner entry and records the company
        // summary for the office after a save.
        {"company", {"partners", "startup"}},
        // The partner list opens the partner editor.
        {"partners", {"partner_editor"}},
        // The partner editor builds its share fields from the partner
        // register and asks company data to refresh the start date.
        {"partner_editor", {"partners", "company"}},
        {"period_close", {"shell"}},
    };
    const std::set<std::string> subsystems = {"startup", "database", "shell",          "company",
                                              "years",   "partners", "partner_editor", "period_close"};
    for (const std::string &subsystem : subsystems)
        allowed[subsystem] = kPlatform;
    for (const auto &seam : seams)
        for (const char *to : seam.to)
            allowed[seam.from].insert(to);
    // main() wires everything together.
    std::set<std::string> everything = kPlatform;
    everything.insert({"qt", "headless"});
    everything.insert(subsystems.begin(), subsystems.end());
    allowed["app"] = everything;
    return allowed;
}

std::string layerOf(const std::string &fromSrc)
{
    for (const auto &[prefix, layer] : kLayerOfFolder)
        if (fromSrc.rfind(prefix, 0) == 0)
            return layer;
    return "";
}

struct Include {
    std::string where;  // "src/...:line: text"
    std::string target; // the included file, from src/
};

// The project's own files that `file` includes, resolved as the compiler
// finds them; system headers resolve to nothing and are left out.
std::vector<Include> projectIncludes(const fs::path &src, const fs::path &file)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude))
            continue;
        const fs::path named = m[2].str();
        std::vector<fs::path> candidates;
        if (m[1] == "\"")
            candidates.push_back(file.parent_path() / named);
        candidates.push_back(src / named);
        for (const fs::path &candidate : candidates) {
            if (!fs::is_regular_file(candidate))
                continue;
            const std::string target = fs::relative(fs::weakly_canonical(candidate), src).generic_string();
            out.push_back({"src/" + fs::relative(file, src).generic_string() + ":" + std::to_string(number) +
                               ": " + line,
                           target});
            break;
        }
    }
    return out;
}

// Every include under `src` that the layer table does not allow, one line each.
std::vector<std::string> includesAgainstTheLayers(const fs::path &src)
{
    const auto allowed = allowedLayers();
    std::vector<std::string> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string from = layerOf(fs::relative(entry.path(), src).generic_string());
        for (const Include &include : projectIncludes(src, entry.path())) {
            const std::string to = layerOf(include.target);
            if (from.empty() || to.empty()) {
                found.push_back(include.where + "  (a folder outside the layer table)");
                continue;
            }
            const auto rule = allowed.find(from);
            if (to != from && (rule == allowed.end() || !rule->second.count(to)))
                found.push_back(include.where + "  (" + from + " -> " + to + ")");
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

void writeSource(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    out << text;
    ASSERT_TRUE(out.flush()) << path;
}

// The scan itself, on a small tree: each way of naming a header reaches
// its layer; a comment, a text, a system header and a non-source file do
// not count.
TEST(LayerIncludes, EveryFormOfIncludeIsResolvedToItsLayer)
{
    const fs::path src = fs::temp_directory_path() / ("zv-layers-" + std::to_string(::getpid())) / "src";
    writeSource(src / "platform/ui/Gui.h", "");
    writeSource(src / "platform/libs/core/Network.h", "");
    writeSource(src / "platform/db/Table.h", "");
    writeSource(src / "shell/Okno.h", "");
    writeSource(src / "platform/db/Uses.cpp", "#include \"platform/ui/Gui.h\"\n"          // quoted, from src/
                                              "#include <platform/libs/core/Network.h>\n" // angle brackets
                                              "#  include \"../ui/Gui.h\"\n"              // relative
                                              "#include \"Table.h\"\n" // beside it: same layer
                                              "#include <vector>\n"    // system header
                                              "// #include \"platform/ui/Gui.h\" is said in a comment\n"
                                              "const char *t = \"#include <shell/Okno.h>\";\n");
    writeSource(src / "period_close/Uses.cpp", "#include \"../shell/Okno.h\"\n"
                                               "#include \"platform/libs/core/Network.h\"\n");
    writeSource(src / "platform/os/Notes.txt", "#include \"platform/ui/Gui.h\"\n");
    const std::vector<std::string> found = includesAgainstTheLayers(src);
    fs::remove_all(src.parent_path());
    const std::vector<std::string> expected = {
        "src/platform/db/Uses.cpp:1: #include \"platform/ui/Gui.h\"  (db -> ui)",
        "src/platform/db/Uses.cpp:2: #include <platform/libs/core/Network.h>  (db -> libs)",
        "src/platform/db/Uses.cpp:3: #  include \"../ui/Gui.h\"  (db -> ui)",
    };
    EXPECT_EQ(found, expected);
}

TEST(LayerIncludes, NoSourceIncludesALayerItMayNotUse)
{
    std::string lines;
    for (const std::string &line : includesAgainstTheLayers(fs::path(ZV_SOURCE_DIR) / "src"))
        lines += line + "\n";
    EXPECT_EQ(lines, "");
}

} // namespace
