#include "core/LanguageManager.h"

#include "core/LeadingNumber.h"

#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/UnicodeCfgParser.h"
#include "util/utf8.h"

#include <IGUIElement.h>
#include <IrrlichtDevice.h>

LanguageManager* lmgr = nullptr;

LanguageManager::LanguageManager(ICommonAppContext* context, const std::string& folder,
                                 const std::string& settingsFile, int defaultIndex)
    : languageFolder(folder), settingsPath(settingsFile), settings(settingsFile) {
    if (languageFolder.empty() || languageFolder.back() != '/') languageFolder += '/';
    fileSystem = context->getIrrlichtDevice()->getFileSystem();

    UnicodeCfgParser parser(2);
    parser.parseFromUTF8File(fileSystem, (languageFolder + "languages.cfg").c_str());
    for (const std::vector<std::wstring>& record : parser.getResult())
        languages.push_back({convertWStringToUtf8String(record[0]), record[1]});

    const unsigned long stored = readLeadingUnsigned(settings.get("", "langIndex", std::to_string(defaultIndex)));
    currentIndex = stored < languages.size() ? static_cast<unsigned int>(stored) : 0u;
    loadPhrases();
}

std::string LanguageManager::currentFolder() const {
    return languageFolder + languages[currentIndex].folderName + "/";
}

void LanguageManager::loadPhrases() {
    // Without any language there is no phrase file: every lookup falls back.
    const std::string path = languages.empty() ? std::string() : currentFolder() + "phrases.bla";
    phrases = std::make_unique<ConstantLanguagePhrases>(fileSystem, path.c_str());
}

bool LanguageManager::changeLanguage(unsigned int index) {
    if (index == currentIndex || index >= languages.size()) return false;
    currentIndex = index;
    settings.set("", "langIndex", std::to_string(index));
    settings.save(settingsPath);
    loadPhrases();
    return true;
}

void LanguageManager::applyLabels(GUI* window, const std::string& name) {
    if (languages.empty() || !window) return;
    UnicodeCfgParser parser(2);
    if (!parser.parseFromUTF8File(fileSystem, (currentFolder() + name + ".labels").c_str())) return;
    for (const std::vector<std::wstring>& record : parser.getResult()) {
        if (irr::gui::IGUIElement* element = window->getElement(convertWStringToUtf8String(record[0])))
            element->setText(record[1].c_str());
    }
}
