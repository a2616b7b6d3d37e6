#include "gui/draw/BMFontLoader.h"

#include "gui/draw/FlexibleFont.h"
#include "gui/draw/LoadTextureFile.h"

#include <IFileSystem.h>
#include <ILogger.h>
#include <IReadFile.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <coreutil.h>
#include <fast_atof.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using namespace irr;

namespace {

constexpr long kMaxDescriptorBytes = 16L * 1024 * 1024;

// One descriptor line: a tag and its key=value attributes.
struct Record {
    std::string tag;
    std::map<std::string, std::string> attributes;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits the descriptor text (ending in a newline) into records. The list
// always ends with an empty record.
std::vector<Record> tokenize(const std::vector<char>& bytes) {
    enum State { BeforeTag, InTag, BetweenAttributes, InKey, ValueStart, InQuotedValue };
    std::vector<Record> records(1);
    State state = BeforeTag;
    size_t start = 0;
    std::string pendingKey;
    auto text = [&](size_t end) { return std::string(bytes.data() + start, bytes.data() + end); };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        switch (state) {
            case BeforeTag:
                if (!isBlank(c) && c != '\n') {
                    start = i;
                    state = InTag;
                }
                break;
            case InTag:
                // A newline does not end a tag: only a blank does.
                if (isBlank(c)) {
                    records.back().tag = text(i);
                    state = BetweenAttributes;
                }
                break;
            case BetweenAttributes:
                if (c == '\n') {
                    records.emplace_back();
                    state = BeforeTag;
                } else if (!isBlank(c)) {
                    start = i;
                    state = InKey;
                }
                break;
            case InKey:
                if (c == '=') {
                    pendingKey = text(i);
                    start = i + 1;
                    state = ValueStart;
                }
                break;
            case ValueStart:
                if (c == '"') {
                    start = i + 1;
                    state = InQuotedValue;
                } else if (isBlank(c) || c == '\n') {
                    records.back().attributes[pendingKey] = text(i);
                    if (c == '\n') {
                        records.emplace_back();
                        state = BeforeTag;
                    } else {
                        state = BetweenAttributes;
                    }
                }
                break;
            case InQuotedValue:
                if (c == '"') {
                    records.back().attributes[pendingKey] = text(i);
                    state = BetweenAttributes;
                }
                break;
        }
    }
    return records;
}

// Values of the named keys, or false when one is missing.
bool getValues(const Record& r, std::initializer_list<const char*> keys, std::vector<const char*>& values) {
    values.clear();
    for (const char* key : keys) {
        auto it = r.attributes.find(key);
        if (it == r.attributes.end()) return false;
        values.push_back(it->second.c_str());
    }
    return true;
}

u32 parseUnsigned(const char* s) { return core::strtoul10(s); }
s32 parseSigned(const char* s) { return core::strtol10(s); }

// A page image must be a plain file name in the descriptor's folder: a path
// from a descriptor may not reach other files.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

}  // namespace

BMFontLoader::BMFontLoader(FlexibleFontManager* manager_) {
    manager = manager_;
    device = manager_->getDevice();
    fileSystem = device->getFileSystem();
}

bool BMFontLoader::isALoadableFileExtension(const core::stringc& fileName) const {
    return core::hasFileExtension(fileName, "fnt");
}

FlexibleFont* BMFontLoader::loadFont(io::IReadFile* file) {
    if (!file) return nullptr;
    const long size = file->getSize();
    // Descriptors are a few hundred kilobytes; anything far larger (a folder
    // opened as a file reports an absurd size) is no descriptor.
    if (size < 0 || size > kMaxDescriptorBytes) {
        std::fprintf(stderr, "Font %s: not a font descriptor (size %ld)\n", file->getFileName().c_str(), size);
        return nullptr;
    }
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    const s32 got = size > 0 ? file->read(bytes.data(), static_cast<u32>(size)) : 0;
    bytes.resize(static_cast<size_t>(got > 0 ? got : 0) + 1);
    bytes.back() = '\n';  // ends a last line that lacks one
    const std::vector<Record> records = tokenize(bytes);

    const std::string descriptor = file->getFileName().c_str();
    const size_t slash = descriptor.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : descriptor.substr(0, slash + 1);

    FlexibleFont* font = new FlexibleFont(manager);
    IFontLoader::Font& def = font->getFontDefintion();
    def.texture = nullptr;
    auto fail = [&](const std::string& why) -> FlexibleFont* {
        std::fprintf(stderr, "Font %s: %s\n", descriptor.c_str(), why.c_str());
        font->drop();
        return nullptr;
    };
    auto skip = [&](const Record& r) {
        std::fprintf(stderr, "Font %s: incomplete %s record ignored\n", descriptor.c_str(), r.tag.c_str());
    };

    std::vector<const char*> v;
    for (const Record& r : records) {
        if (r.tag == "info") {
            if (!getValues(r, {"size"}, v)) {
                skip(r);
                continue;
            }
            def.size = parseUnsigned(v[0]);
        } else if (r.tag == "common") {
            if (!getValues(r, {"lineHeight", "base"}, v)) {
                skip(r);
                continue;
            }
            def.lineHeight = parseUnsigned(v[0]);
            def.base = parseUnsigned(v[1]);
        } else if (r.tag == "page") {
            if (!getValues(r, {"id", "file"}, v)) {
                skip(r);
                continue;
            }
            const std::string name = v[1];
            if (!isPlainFileName(name)) {
                return fail("page image \"" + name + "\" is not a file in the font's folder");
            }
            const std::string path = folder + name;
            device->getLogger()->log(("Loading tex for font: " + path).c_str(), ELL_INFORMATION);
            def.texture = loadTextureFile(device->getVideoDriver(), path.c_str());
            if (!def.texture) return fail("page image " + path + " cannot be loaded");
        } else if (r.tag == "char") {
            if (!getValues(r, {"id", "x", "y", "width", "height", "xadvance", "xoffset", "yoffset"}, v)) {
                skip(r);
                continue;
            }
            IFontLoader::FontCharacter c;
            c.x = parseUnsigned(v[1]);
            c.y = parseUnsigned(v[2]);
            c.width = parseUnsigned(v[3]);
            c.height = parseUnsigned(v[4]);
            c.xadvance = parseUnsigned(v[5]);
            c.xoffset = parseSigned(v[6]);
            c.yoffset = parseSigned(v[7]);
            def.characters.set(parseUnsigned(v[0]), c);
        } else if (r.tag == "kerning") {
            if (!getValues(r, {"first", "second", "amount"}, v)) {
                skip(r);
                continue;
            }
            const wchar_t pair[3] = {static_cast<wchar_t>(parseUnsigned(v[0])),
                                     static_cast<wchar_t>(parseUnsigned(v[1])), 0};
            def.kerning.set(core::stringw(pair), parseSigned(v[2]));
        }
    }

    if (!def.characters.empty() && !def.texture) return fail("glyphs without a page image");
    // The space glyph is the tab unit and stands in for every missing character.
    auto* space = def.characters.find(32);
    if (!space || space->getValue().xadvance == 0) return fail("no space character with an advance");

    convertFontCoords2TexCoords(def, false);
    return font;
}

void convertFontCoords2TexCoords(IFontLoader::Font& font, bool inset) {
    if (font.characters.empty() || !font.texture) return;
    const core::dimension2d<u32>& size = font.texture->getOriginalSize();
    // A texture without size (the null driver's) gives no coordinates.
    if (size.Width == 0 || size.Height == 0) return;
    const f32 invW = 1.0f / static_cast<f32>(size.Width);
    const f32 invH = 1.0f / static_cast<f32>(size.Height);
    const u32 i = inset ? 1 : 0;
    for (auto it = font.characters.getIterator(); !it.atEnd(); it++) {
        IFontLoader::FontCharacter& c = it->getValue();
        c.texLeft = static_cast<f32>(c.x + i) * invW;
        c.texTop = static_cast<f32>(c.y + i) * invH;
        c.texRight = static_cast<f32>(c.x + c.width) * invW;
        c.texBottom = static_cast<f32>(c.y + c.height) * invH;
    }
}
