#include "core/BackgroundReindex.h"

#include "chart/store/ChartBackgrounds.h"
#include "core/Context.h"
#include "core/Logger.h"
#include "core/ProgressDialog.h"

void reindexBackgroundsAtStart(Context* context) {
    const std::string images = context->getPath("Images/");
    if (dirtyBackgroundVendors(images).empty()) return;
    // Nothing may be cancelled here: the store must not open half an index.
    ProgressDialog dialog(context);
    reindexDirtyBackgrounds(
        images, [&dialog](double fraction) { dialog.putOutProgress(L"Indexing the background charts...", fraction); },
        [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); });
}
