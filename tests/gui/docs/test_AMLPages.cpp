// The AML pages the product ships under media/: well-formed XML (xmllint), built
// without a note in every language, every link naming a page that exists, and
// every picture loading.
#include "AMLTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kMedia = std::string(QUARVEN_SOURCE_DIR) + "/media";

// Exit code of the program (its output dropped), -1 when it cannot be started. No shell.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> shippedPages() {
    std::vector<std::string> pages;
    for (const auto& entry : fs::recursive_directory_iterator(kMedia))
        if (entry.is_regular_file() && entry.path().extension() == ".aml") pages.push_back(entry.path().string());
    return pages;
}

// "" and every language folder of the product.
std::vector<std::string> labels() {
    std::vector<std::string> out = {""};
    for (const auto& entry : fs::directory_iterator(kMedia + "/GUI/lang"))
        if (entry.is_directory()) out.push_back(entry.path().filename().string());
    return out;
}

using AMLPagesTest = AMLTest;

TEST(AMLPages, WellFormed) {
    if (run({"xmllint", "--version"}) != 0) GTEST_SKIP() << "xmllint is not installed (Debian libxml2-utils)";
    const std::vector<std::string> pages = shippedPages();
    ASSERT_FALSE(pages.empty());
    for (const std::string& page : pages) EXPECT_EQ(run({"xmllint", "--noout", page}), 0) << page;
}

TEST_F(AMLPagesTest, BuildInEveryLanguageWithWorkingLinksAndPictures) {
    const std::vector<std::string> pages = shippedPages();
    ASSERT_NE(std::find(pages.begin(), pages.end(), kMedia + "/amlDoc/welcome.aml"), pages.end());
    for (const std::string& label : labels()) {
        for (const std::string& page : pages) {
            AMLGUIElement* view = makeView(label);
            testing::internal::CaptureStderr();
            const bool ok = view->setCodeFromFile(page, true, true);
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(ok) << page << " in \"" << label << "\": " << errors;
            EXPECT_EQ(errors, "") << page << " in \"" << label << "\"";
            for (const auto& [link, params] : view->getLinks()) {
                if (params.href.rfind("http:", 0) == 0 || params.href.rfind("https:", 0) == 0) continue;
                const std::string target = params.href[0] == '/' ? params.href : view->getWorkingFolder() + params.href;
                EXPECT_TRUE(fs::is_regular_file(target)) << page << " links to " << params.href;
            }
            view->remove();
        }
    }
}

TEST_F(AMLPagesTest, WelcomePageShowsEachLanguageAndItsPicture) {
    std::set<std::string> firstTexts;
    for (const std::string& label : labels()) {
        AMLGUIElement* view = makeView(label);
        view->gotoFile(kMedia + "/amlDoc/welcome.aml");
        EXPECT_EQ(view->getPageTextures().size(), 1u) << label;
        ASSERT_NE(view->getElementById("more"), nullptr) << label;
        auto* root = dynamic_cast<AggregateGUIElement*>(pageRoot(view)->getSubElement(0));
        ASSERT_NE(root, nullptr);
        auto* title = dynamic_cast<BeautifulGUIText*>(root->getSubElement(0));
        ASSERT_NE(title, nullptr) << label;
        firstTexts.insert(convertWStringToUtf8String(title->getText()));
        view->remove();
    }
    EXPECT_EQ(firstTexts.size(), labels().size() - 1) << "English for the empty label and its own folder";
}

}  // namespace
