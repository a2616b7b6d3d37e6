// The shipped manual in media/doc: every page reads whole, every link names a
// page that exists, every picture loads with the engine's loaders, every page
// is reachable from the index, and the exported pages link to each other.
#include "DocsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string kDocDir = std::string(QUARVEN_SOURCE_DIR) + "/media/doc/";

std::vector<std::string> manualPages() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kDocDir)) {
        if (entry.path().extension() == ".hti") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lines of the print that begin with the prefix (after the depth hyphens), the rest of each.
std::vector<std::string> printedAfter(const std::string& print, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream lines(print);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of('-');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
            out.push_back(line.substr(start + prefix.size()));
    }
    return out;
}

// Occurrences of a construct's introducer in the page text, outside comment lines.
size_t introducers(const std::string& text, const std::string& introducer) {
    size_t n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '#') continue;
        for (size_t at = line.find(introducer); at != std::string::npos; at = line.find(introducer, at + 1)) ++n;
    }
    return n;
}

class ManualTest : public DocsTest {};

TEST_F(ManualTest, HasTheStartPageAndThePagesTheCockpitOpens) {
    const std::vector<std::string> pages = manualPages();
    for (const char* needed : {"index.hti", "PanelSetup.hti", "CustomSensorSetup.hti", "Forwarding.hti"})
        EXPECT_NE(std::find(pages.begin(), pages.end(), needed), pages.end()) << needed;
}

// The names in double quotation marks in a text that end with the extension.
std::vector<std::string> quotedNames(const std::string& text, const std::string& extension) {
    std::vector<std::string> names;
    if (text.find(extension + "\"") == std::string::npos) return names;  // the regex is slow on every source file
    const std::regex quoted("\"([A-Za-z0-9_./-]+\\" + extension + ")\"");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

// A Help button, a form's help page, a manual link or an AML link that names a
// missing page opens nothing, and the manual would show whatever page it showed
// last: every page the program's sources and the pages under media/ name exists.
TEST_F(ManualTest, EveryPageTheProgramOrAPageNamesExists) {
    const std::string root = std::string(QUARVEN_SOURCE_DIR) + "/";
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(root + "src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = TempDir::read(entry.path().string());
        const std::string where = entry.path().string().substr(root.size());
        for (const std::string& page : quotedNames(text, ".hti")) {
            named.insert(page);
            EXPECT_TRUE(fs::is_regular_file(kDocDir + page)) << where << " names the manual page " << page;
        }
        // AML pages are named by their path under the application home.
        for (const std::string& page : quotedNames(text, ".aml")) {
            named.insert(page);
            EXPECT_TRUE(fs::is_regular_file(root + page)) << where << " names the AML page " << page;
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(root + "media")) {
        if (entry.path().extension() != ".aml") continue;
        const std::string text = TempDir::read(entry.path().string());
        const std::regex link("href=\"([^\"]*)\"");
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            named.insert(target);
            EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / target))
                << entry.path().filename() << " links to " << target;
        }
    }
    // The search itself works: the pages of the map's buttons and the set-up windows are among those found.
    for (const char* known : {"index.hti", "Map2D.hti", "Map2DOptions.hti", "PanelSetup.hti", "CustomSensorSetup.hti",
                              "media/amlDoc/welcome.aml", "welcome-sensors.aml"})
        EXPECT_EQ(named.count(known), 1u) << known;
}

TEST_F(ManualTest, EveryPageReadsWholeItsLinksExistAndItsPicturesLoad) {
    for (const std::string& name : manualPages()) {
        SCOPED_TRACE(name);
        Document page(device, name, kDocDir.c_str());
        ASSERT_NE(page.getRoot(), nullptr) << "no construct completes";
        const std::string print = printed(page);
        const std::string text = TempDir::read(kDocDir + name);
        const std::vector<std::string> links = printedAfter(print, "Link: ");
        const std::vector<std::string> figures = printedAfter(print, "Figure: ");
        // Nothing after a broken construct is lost: every link and picture written is in the page.
        EXPECT_EQ(links.size(), introducers(text, "\\L"));
        EXPECT_EQ(figures.size(), introducers(text, "\\F"));
        for (const std::string& target : links) {
            EXPECT_TRUE(Document::isSafeRelativeName(target)) << target;
            EXPECT_TRUE(fs::is_regular_file(kDocDir + target)) << target;
        }
        for (const std::string& figure : figures) {
            const std::string path = figure.substr(0, figure.find(" hspace:"));
            EXPECT_EQ(path.rfind(kDocDir, 0), 0u) << path;
            irr::video::IImage* image = driver->createImageFromFile(path.c_str());
            EXPECT_NE(image, nullptr) << path;
            if (image) image->drop();
        }
    }
}

TEST_F(ManualTest, EveryPageIsReachableFromTheIndex) {
    std::set<std::string> reached{"index.hti"};
    std::vector<std::string> todo{"index.hti"};
    while (!todo.empty()) {
        Document page(device, todo.back(), kDocDir.c_str());
        todo.pop_back();
        for (const std::string& target : printedAfter(printed(page), "Link: ")) {
            if (reached.insert(target).second) todo.push_back(target);
        }
    }
    for (const std::string& name : manualPages()) EXPECT_EQ(reached.count(name), 1u) << name;
}

TEST_F(ManualTest, ExportedPagesLinkToExportedFiles) {
    TempDir site;
    std::set<std::string> exported;
    for (const std::string& name : manualPages()) {
        Document page(device, name, kDocDir.c_str());
        const std::string file = name.substr(0, name.find('.')) + ".html";
        site.write(file, page.toHTML(name));
        exported.insert(file);
    }
    const std::regex reference("href=\"([^\"]*)\"");
    int links = 0;
    for (const std::string& file : exported) {
        const std::string html = TempDir::read(site.path(file));
        EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u) << file;
        for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target == "css/style.css") continue;
            ++links;
            EXPECT_TRUE(exported.count(target)) << file << " links to " << target;
        }
    }
    EXPECT_GT(links, 6);
}

}  // namespace
