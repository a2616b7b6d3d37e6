// The move of one kind of stored data (terrain, images, chart data) to
// another storage location: renamed within one file system, copied across
// file systems after a space check. Nothing is lost: the storage path
// switches only after a complete move, a copy that fails or comes out
// incomplete is taken away again (the files that were in the target before
// stay), and the old files are only listed for deletion at the next start.
#include "online/packages/UpdateManager.h"

#include "gui/widgets/CMBox.h"
#include "util/HumanReadableSpace.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using namespace irr;

namespace {

const char* folderOf(IUpdateManagerHost::DataKind kind) {
    return kind == IUpdateManagerHost::TERRAIN_DATA ? "Terrain/"
           : kind == IUpdateManagerHost::IMAGE_DATA ? "Images/"
                                                    : "ChartData/";
}

const wchar_t* wordOf(IUpdateManagerHost::DataKind kind) {
    return kind == IUpdateManagerHost::TERRAIN_DATA ? L"terrain" : kind == IUpdateManagerHost::IMAGE_DATA ? L"image" : L"chart";
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Whether path is folder or lies below it ("/a/b" in "/a", not "/ab" in "/a").
bool isWithin(const std::string& path, const std::string& folder) {
    const std::string p = withoutTrailingSlashes(path), f = withoutTrailingSlashes(folder);
    if (p.compare(0, f.size(), f) != 0) return false;
    return p.size() == f.size() || f == "/" || p[f.size()] == '/';
}

// The regular files below the folder (paths as the walk gives them) and their bytes.
std::set<std::string> filesBelow(const std::string& folder, uint64_t* bytes = nullptr) {
    std::set<std::string> files;
    std::error_code error;
    if (bytes) *bytes = 0;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        files.insert(it->path().lexically_normal().string());
        if (bytes) *bytes += it->file_size(error);
    }
    return files;
}

std::wstring spaceText(double bytes) { return convertUtf8ToWString(getHumanReadableSpace<char>(bytes, 1000)); }

}  // namespace

IUpdateManagerHost::DataKind UpdateManager::chosenKind() const {
    if (terrainCheck && terrainCheck->isChecked()) return IUpdateManagerHost::TERRAIN_DATA;
    if (imageCheck && imageCheck->isChecked()) return IUpdateManagerHost::IMAGE_DATA;
    return IUpdateManagerHost::CHART_DATA;
}

void UpdateManager::updateSpace() {
    if (usableDirs.empty()) return;
    const s32 chosen = locationList ? locationList->getSelected() : -1;
    selectedDir = usableDirs[chosen > 0 && static_cast<size_t>(chosen) < usableDirs.size() ? chosen : 0];
    if (newFreeText)
        newFreeText->setText((spaceText(selectedDir.freeBytes) + L" free of " + spaceText(selectedDir.totalBytes)).c_str());
}

void UpdateManager::requestMove() {
    const s32 chosen = locationList ? locationList->getSelected() : -1;
    if (chosen < 0 || static_cast<size_t>(chosen) >= usableDirs.size()) return;
    const IUpdateManagerHost::DataKind kind = chosenKind();
    moveSourcePath = host->getPath(folderOf(kind));
    selectedDir = usableDirs[chosen];
    moveTargetBase = selectedDir.path;
    std::printf("source: %s, target: %s\n", moveSourcePath.c_str(), moveTargetBase.c_str());
    if (moveSourcePath.compare(0, moveTargetBase.size(), moveTargetBase) == 0) {
        showMessage(L"Error: Files are already located at the given position.", 0.75f, 0.75f, false);
        return;
    }
    // A copy into its own source would never end.
    if (isWithin(moveTargetBase, moveSourcePath)) {
        showMessage(L"Error: The chosen location lies inside the data folder.", 0.75f, 0.75f, false);
        return;
    }
    IrrlichtDevice* device = host->getDevice();
    moveConfirmBox = new CMBox(device,
                               L"Do you really want to move " + std::wstring(wordOf(kind)) + L" data to:\n" +
                                   convertUtf8ToWString(selectedDir.name) + L"\n",
                               0.5f, 0.5f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
}

void UpdateManager::moveData() {
    moveConfirmBox = nullptr;
    const IUpdateManagerHost::DataKind kind = chosenKind();
    std::error_code error;
    // The location may have gone (a card taken out) since the screen listed it.
    if (!fs::is_directory(moveTargetBase, error)) {
        showMessage(L"Error: The chosen storage location is not available any more.\nNothing was moved.", 0.75f, 0.75f,
                    true);
        return;
    }
    moveTargetBase += "/.Quarven/";
    moveTargetPath = moveTargetBase + folderOf(kind);
    if (!fs::create_directories(moveTargetBase, error) && !fs::is_directory(moveTargetBase, error)) {
        showMessage(L"Error while creating directories.\nPlease check your write permissions.", 0.75f, 0.75f, true);
        return;
    }
    if (host->renameFolder(withoutTrailingSlashes(moveSourcePath), withoutTrailingSlashes(moveTargetPath))) {
        host->setStoragePath(kind, moveTargetBase);
        showMessage(L"Files successfully moved.", 0.75f, 0.75f, true);
        return;
    }
    uint64_t bytes = 0;
    const uint64_t files = host->countFileSize(moveSourcePath, bytes);
    const uint64_t required = bytes + files * host->getFileSystemBlockSize(moveSourcePath);
    if (static_cast<double>(required) < selectedDir.freeBytes) {
        copyConfirmBox = new CMBox(host->getDevice(),
                                   L"Moving accross filesystems may take a long time.\nDo you whish to continue?\n"
                                   L"Space required: " +
                                       spaceText(static_cast<double>(required)) + L"\nSpace available: " +
                                       spaceText(selectedDir.freeBytes) + L" of " + spaceText(selectedDir.totalBytes),
                                   0.5f, 0.5f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    } else {
        showMessage(L"Error: Not enough space available.", 0.75f, 0.75f, true);
    }
}

void UpdateManager::copyData() {
    copyConfirmBox = nullptr;
    std::printf("copy files from: %s to %s\n", moveSourcePath.c_str(), moveTargetPath.c_str());
    uint64_t sourceBytes = 0;
    const std::set<std::string> sourceFiles = filesBelow(moveSourcePath, &sourceBytes);
    const std::set<std::string> before = filesBelow(moveTargetPath);
    const auto copied = host->copyFiles(moveSourcePath, moveTargetPath);
    uint64_t copiedBytes = 0;
    std::error_code error;
    for (const auto& pair : copied) copiedBytes += fs::file_size(pair.second, error);
    // Only a complete copy counts: every file of the source, byte for byte as many.
    if (copied.empty() || copied.size() != sourceFiles.size() || copiedBytes != sourceBytes) {
        for (const std::string& file : filesBelow(moveTargetPath))
            if (!before.count(file)) fs::remove(file, error);
        showMessage(L"Error while copying files.\n", 0.75f, 0.75f, true);
        return;
    }
    std::ofstream removals(host->getPath("data/remList.txt"), std::ios::app);
    if (removals)
        for (const auto& pair : copied) removals << pair.first << "\n";
    host->setStoragePath(chosenKind(), moveTargetBase);
    showMessage(L"Files successfully copied.\nOld files will be deleted on next start.", 0.75f, 0.75f, true);
}
